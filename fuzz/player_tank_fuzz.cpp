// The player's own tank in the demo arena under any sequence of the server's messages to it and to
// the player's input mailbox: hits and mine blasts of any damage, side and kind, scores, respawns,
// destructions, corrections, raises and flag events on the tank's mailbox; parameter sets (of
// any row and value), sounds, the parameter editor, chat, design mode, status and cockpit
// requests on the input mailbox; remote tanks (which the hit rule asks whether the hitter is
// dead); loadouts that give the tank its shields, armor and crits; and frames in the tick's order.
//
// The input: records one after another, each a tag byte (modulo kTagCount) and its fields. A
// payload is a length (u8 for the tank's messages, u16 for the input mailbox's, taken modulo the
// longest payload plus one) and that many bytes. The first two bytes pick the tank's chassis and
// team.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/arena/tank_records.h"
#include "battle/core/arena_sound.h"
#include "battle/core/frame_time.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "fuzz/demo_arena_fuzz.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using demo_arena_fuzz::Take;

// Not one of the remote tanks' ids (0 to 3) nor the arena's stand-in for the own tank.
constexpr std::uint32_t kPlayerTank = KIND_TANK | 4;

enum Tag : std::uint8_t {
  kLoadout = 0,       // u8 damage level, u16 shield maximum, u16 front and rear shield, u16 armor
                      // and its maximum, u16 crits and its maximum, u8 spare batteries
  kOwnMessage = 1,    // an op (below), a payload of at most 255 bytes
  kInputMessage = 2,  // an op (below), a payload of at most 400 bytes
  kFrame = 3,         // u16: the frame's milliseconds less 1
  kTankMessage = 4,   // a remote tank's message, as the arena-message target's
  kTagCount = 5,
};

// An own message's op: modulo the table's size, the type. With bit 7 clear a hit or blast is
// written from its fields instead of the payload: i32 damage, u8 hitter (a remote tank, or with
// bit 2 set the u32 that follows), u8 sides, u8 kind (modulo 32).
constexpr std::uint32_t kOwnTypes[] = {
    MSG_TANK_HIT,   MSG_MINE_DETONATE, MSG_TANK_SCORE, MSG_TANK_RESPAWN, MSG_TANK_DESTROYED,
    MSG_TANK_STATE, MSG_RAISED,        MSG_FLAG_TAKEN, MSG_FLAG_DROPPED,
};
// An input message's op: modulo the table's size, the type. With bit 7 clear a parameter set is
// written from u16 row (modulo 512: some rows past the table) and u32 value.
constexpr std::uint32_t kInputTypes[] = {
    MSG_PARAM_SET,   MSG_PLAY_SOUND,    MSG_PARAM_EDITOR,    MSG_TOGGLE_RESTRICTED_KEYS,
    MSG_CHAT,        MSG_CHAT_TEAM,     MSG_CHAT_COMMAND,    MSG_CHAT_REPORT,
    MSG_DESIGN_MODE, MSG_STATUS_REPORT, MSG_COCKPIT_REFRESH,
};
constexpr std::uint8_t kRawPayload = 0x80;

// The sounds the tank asks for, added to the input's digest.
std::uint64_t gSoundDigest = 0;

int RecordSound(std::uint32_t owner, std::uint32_t code, float, float) {
  gSoundDigest = (gSoundDigest ^ owner) * 0x100000001B3u;
  gSoundDigest = (gSoundDigest ^ code) * 0x100000001B3u;
  return 1;
}

std::unique_ptr<CPlayerTank> MakeTank(arena::ByteReader& reader,
                                      test_support::TestPlayerTankSession& session) {
  arena::ByteWriter record;
  for (const std::int16_t value : {3200, 3200, 32}) {  // at (100, 100, 1), level
    record.U16(static_cast<std::uint16_t>(value));
  }
  for (int i = 0; i < 3 + 6 + 6; ++i) {
    record.U16(0);
  }
  record.U32(reader.U8() % kTankChassisCount);
  record.U32(reader.U8());  // a team outside 0-3 is built too
  record.U32(kPlayerTank);
  record.U8(0);
  const std::optional<TankCreateRecord> parsed = ParseTankCreateRecord(record.bytes());
  if (!parsed.has_value()) {
    std::abort();
  }
  static test_support::QuietPlayerTankHooks hooks;
  auto tank = std::make_unique<CPlayerTank>(*parsed, hooks, session.View());
  if (!tank->Works()) {
    std::abort();
  }
  return tank;
}

void Loadout(CPlayerTank& tank, arena::ByteReader& reader) {
  tank.damageLevel = reader.U8() % 3;
  tank.alive = 1;
  tank.shieldMaximum = reader.U16();
  tank.frontShield = reader.U16() % (2 * tank.shieldMaximum + 1);
  tank.rearShield = reader.U16() % (2 * tank.shieldMaximum + 1);
  tank.armor = reader.U16();
  tank.armorMaximum = reader.U16();
  tank.crits = reader.U16();
  tank.critsMaximum = reader.U16();
  tank.stocks[kSpareBatteryStock] = reader.U8() % 4;
}

void OwnMessage(arena::ByteReader& reader) {
  const std::uint8_t op = reader.U8();
  const std::uint32_t type = kOwnTypes[op % std::size(kOwnTypes)];
  std::vector<std::uint8_t> payload;
  if ((op & kRawPayload) == 0 && (type == MSG_TANK_HIT || type == MSG_MINE_DETONATE)) {
    arena::ByteWriter hit;
    hit.U32(static_cast<std::uint32_t>(reader.I32()));
    const std::uint8_t hitter = reader.U8();
    hit.U32((hitter & 4) != 0 ? reader.U32() : KIND_TANK | (hitter & 3));
    hit.U32(reader.U8());
    hit.U32(reader.U8() % 32);
    payload = hit.bytes();
  } else {
    payload = Take(reader, 255);
  }
  CMailbox::PostAnonymous(kPlayerTank, type, static_cast<std::uint32_t>(payload.size()),
                          payload.data());
}

void InputMessage(demo_arena_fuzz::DemoArena& arena, arena::ByteReader& reader) {
  const std::uint8_t op = reader.U8();
  const std::uint32_t type = kInputTypes[op % std::size(kInputTypes)];
  std::vector<std::uint8_t> payload;
  if ((op & kRawPayload) == 0 && type == MSG_PARAM_SET) {
    arena::ByteWriter set;
    set.U32(reader.U16() % 512);
    set.U32(reader.U32());
    payload = set.bytes();
  } else {
    payload = Take(reader, 400);
  }
  // From the network's mailbox: a sound plays for its sender.
  arena.network.Post(KIND_PLAYER_INPUT, type, static_cast<std::uint32_t>(payload.size()),
                     payload.data());
}

std::uint64_t Run(demo_arena_fuzz::DemoArena& arena, const std::uint8_t* data, std::size_t size) {
  gSoundDigest = 0;
  gArenaSound.playAt = RecordSound;
  test_support::TestPlayerTankSession session;
  const std::uint32_t& noDrawUntil = session.noDrawUntil;
  arena::ByteReader reader(data, size);
  std::unique_ptr<CPlayerTank> tank = MakeTank(reader, session);
  while (reader.remaining() > 0) {
    switch (reader.U8() % kTagCount) {
      case kLoadout:
        Loadout(*tank, reader);
        break;
      case kOwnMessage:
        OwnMessage(reader);
        break;
      case kInputMessage:
        InputMessage(arena, reader);
        break;
      case kFrame:
        gFrameTime += 1 + reader.U16();
        demo_arena_fuzz::UpdateObjectsBeforeTanks();
        tank->Update();
        UpdateAllTanks(500.0f);
        tank->ProcessMessages();
        demo_arena_fuzz::CheckTanks();
        break;
      default:
        demo_arena_fuzz::TankMessage(reader);
        break;
    }
  }
  tank.reset();
  gArenaSound = {};
  return demo_arena_fuzz::Drain(arena.network, gSoundDigest ^ noDrawUntil);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  demo_arena_fuzz::RunInput(data, size, Run);
  return 0;
}
