// The arena's objects in the demo arena under any sequence of the server's messages to them: tank
// creations, removals and tank messages (passed through the network client's size gate as the
// server's are, some posted locally past it), missile and mine records, missile state reports,
// mine orders and touches, the player's own missiles, and frames of every kind's update in the
// tick's order. Tanks fire into the bullet pool, shots hit and splash the tanks, mines are the
// tanks' neighbours; every record of any length and content.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/own_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/list_members.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "fuzz/demo_arena_fuzz.h"
#include "tools/mkdata/arena_fuzz_input.h"

namespace {

using demo_arena_fuzz::kOwnTank;
using demo_arena_fuzz::Take;

// An address the objects bear, or one from the bytes.
std::uint32_t Address(arena::ByteReader& reader) {
  const std::uint8_t pick = reader.U8();
  if (pick % 4 == 0 && !ListMembers<CMissile>(gMissileList).empty()) {
    return ListMembers<CMissile>(gMissileList).front()->Address();
  }
  if (pick % 4 == 1 && !ListMembers<CMine>(gMineList).empty()) {
    return LastMember<CMine>(gMineList)->Address();
  }
  if (pick % 4 == 2) {
    return kMissileAddressPhoenix + (pick >> 2) % 4 * 0x1000;
  }
  return reader.U32();
}

// Runs one input from the arena's start; the digest of the reports the objects sent.
std::uint64_t Run(demo_arena_fuzz::DemoArena& arena, const std::uint8_t* data, std::size_t size) {
  arena::ByteReader reader(data, size);
  while (reader.remaining() > 0) {
    switch (reader.U8() % mkdata::kArenaInputTagCount) {
      case mkdata::kArenaInputMissileRecord:
        CreateMissile(Take(reader, 47));
        break;
      case mkdata::kArenaInputMineRecord:
        CreateMine(Take(reader, 47));
        break;
      case mkdata::kArenaInputMissileState: {
        const std::uint32_t to = Address(reader);
        const std::vector<std::uint8_t> payload = Take(reader, 47);
        CMailbox::PostAnonymous(to, MSG_MISSILE_STATE, static_cast<std::uint32_t>(payload.size()),
                                payload.data());
        break;
      }
      case mkdata::kArenaInputMineDetonate: {
        const std::uint32_t to = Address(reader);
        const std::vector<std::uint8_t> payload = Take(reader, 47);
        CMailbox::PostAnonymous(to, MSG_MINE_DETONATE, static_cast<std::uint32_t>(payload.size()),
                                payload.data());
        break;
      }
      case mkdata::kArenaInputMineRemove:
        CMailbox::PostAnonymous(Address(reader), MSG_MINE_REMOVE, 0, nullptr);
        break;
      case mkdata::kArenaInputFrame:
        gFrameTime += 1 + reader.U16();
        demo_arena_fuzz::UpdateObjectsBeforeTanks();
        UpdateAllTanks(500.0f);
        demo_arena_fuzz::CheckTanks();
        break;
      case mkdata::kArenaInputMineTouch:
        if (!ListMembers<CMine>(gMineList).empty()) {
          ListMembers<CMine>(gMineList).front()->ReportHit(kOwnTank, reader.I32());
        }
        break;
      case mkdata::kArenaInputMissileReport:
        if (!ListMembers<CMissile>(gMissileList).empty()) {
          CMissile& missile = *LastMember<CMissile>(gMissileList);
          missile.SendState();
          if (reader.U8() % 2 == 0 && missile.IsSteered()) {
            gSteeredMissile = &missile;
          }
        }
        break;
      case mkdata::kArenaInputTankMessage:
        demo_arena_fuzz::TankMessage(reader);
        break;
      default: {
        // A player's own missile (reported, the guided one steered).
        const std::vector<std::uint8_t> record = Take(reader, 47);
        arena::ByteReader fields(record);
        R3xPlacement pose{
            fields.F32(), fields.F32(), fields.F32(), fields.F32(), fields.F32(), 0.0f, 0};
        ListMissile(std::make_unique<CMissile>(pose, fields.I32(), kOwnTank, 1));
        break;
      }
    }
  }
  return demo_arena_fuzz::Drain(arena.ownTank, demo_arena_fuzz::Drain(arena.network));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  demo_arena_fuzz::RunInput(data, size, Run);
  return 0;
}
