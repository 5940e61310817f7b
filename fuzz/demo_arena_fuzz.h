// The demo arena for the fuzz targets that drive the arena's objects: its world, equipment models
// and height map are loaded once per process; between inputs only what an input can change is put
// back (the objects' lists and pools, the shared placements and globals, the random generators),
// so that every input starts from the same arena. Helpers read the inputs' common fields.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/arena_neighbours.h"
#include "battle/arena/bullet.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/explosion.h"
#include "battle/arena/flare.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/mover.h"
#include "battle/arena/own_tank.h"
#include "battle/arena/smoke.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "common/socket/net_incoming.h"
#include "engine/r3x.h"
#include "fuzz/message_digest.h"
#include "platform/kernel/random.h"
#include "tools/mkdata/arena_fuzz_input.h"
#include "tools/mkdata/arena_map_writer.h"
#include "tools/mkdata/demo_arena_map.h"

namespace demo_arena_fuzz {

inline constexpr std::uint32_t kOwnTank = KIND_TANK | 5;
inline constexpr std::uint32_t kStartTime = 1000;
inline constexpr R3xPlacement kOwnTankStart = {100.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0};

using message_digest::AddToDigest;
using message_digest::Drain;

// Adds where every listed tank is and whether it lives.
inline std::uint64_t AddTanksToDigest(std::uint64_t digest) {
  for (const CTank* tank : ListMembers<CTank>(gTankList)) {
    digest =
        AddToDigest(digest, {tank->Address(), std::bit_cast<std::uint32_t>(tank->position[0]),
                             std::bit_cast<std::uint32_t>(tank->position[1]),
                             std::bit_cast<std::uint32_t>(tank->position[2]),
                             std::bit_cast<std::uint32_t>(tank->heading), tank->alive, tank->dead});
  }
  return digest;
}

struct DemoArena {
  DemoArena() {
    if (r3xInit() != R3X_DONE) {
      std::abort();
    }
    InitGameParams();
    gGravity = -40.0f;
    pack = r3xOpenWad(ARENA_DEMO_PACK, 64);
    world = r3xCreateWorld(nullptr, 0, nullptr);
    if (pack == nullptr ||
        r3xLoadWorldFile("arena.wld", world, pack, nullptr, nullptr, nullptr) != 0) {
      std::abort();
    }
    equip = r3xOpenWad(ARENA_DEMO_EQUIP, 64);
    if (equip == nullptr ||
        r3xLoadWorldFile("equip.wld", world, equip, nullptr, nullptr, nullptr) != 0) {
      std::abort();
    }
    map = std::make_unique<CArenaMap>(mkdata::EncodeArenaMap(mkdata::BuildDemoArenaMap()));
    if (!map->IsValid()) {
      std::abort();
    }
    gWorld = world;
    gArenaMap = map.get();
    gWorldCeiling = map->GetMaxHeight();
    mover.neighbourSource = CollectArenaNeighbours;
    gMover = &mover;
    gameParams.assign(GameParamTable.begin(), GameParamTable.end());
    arenaParams.assign(ArenaParamTable.begin(), ArenaParamTable.end());
    Reset();
  }

  // Run after each input (so that what it allocated is freed within it): the objects it made go,
  // the pools are made anew (a used member keeps its actor where its last run left it, and a pool
  // grows), and the state every object reads is as at the start.
  void Reset() {
    gSteeredMissile = nullptr;
    DeleteAllTanks();
    DeleteAllMissiles();
    DeleteAllMines();
    DeleteAllFlares();
    DeleteBulletPool();
    DeleteAllSmoke();
    // An explosion leaves its actor to the world's end; here the world stays.
    for (const std::unique_ptr<CExplosion>& member : PoolMembers<CExplosionNode>(gExplosionList)) {
      if (member != nullptr && member->Actor() != nullptr) {
        r3xDestroyActor(world, member->Actor());
      }
    }
    DeleteAllExplosions();
    MakePools();
    gCameraFollow = nullptr;
    gSeeCloaked = 0;
    std::copy(gameParams.begin(), gameParams.end(), GameParamTable.begin());
    std::copy(arenaParams.begin(), arenaParams.end(), ArenaParamTable.begin());
    gFrameTime = kStartTime;
    gOwnTankId = kOwnTank;
    gOwnTankPlacement = kOwnTankStart;
    gListenerPlacement = kOwnTankStart;
    std::srand(1);
    platform::CrtSrand(1);
    Drain(network);
    Drain(ownTank);
  }

  CMover mover;
  R3xWad* pack = nullptr;
  R3xWad* equip = nullptr;
  R3xWorld* world = nullptr;
  std::unique_ptr<CArenaMap> map;
  std::vector<CParam> gameParams;
  std::vector<CParam> arenaParams;
  // The reports the objects send out.
  CMailbox network{kNetworkAddress};
  CMailbox ownTank{kOwnTank};

 private:
  static void MakePools() {
    MakeSmokePool();
    MakeBulletPool();
    MakeExplosionPool();
  }
};

// A payload field: its length (a u8, or a u16 where `most` needs it) modulo most + 1, then the
// bytes.
inline std::vector<std::uint8_t> Take(arena::ByteReader& reader, std::size_t most) {
  const std::size_t length = (most <= 0xFF ? reader.U8() : reader.U16()) % (most + 1);
  const std::span<const std::uint8_t> bytes = reader.Span(std::min(length, reader.remaining()));
  return {bytes.begin(), bytes.end()};
}

// One frame of every kind of object that runs before the tanks, in the tick's order.
inline void UpdateObjectsBeforeTanks() {
  UpdateAllMissiles();
  UpdateAllBullets();
  UpdateAllMines();
  UpdateAllSmoke();
  UpdateAllExplosions();
}

// Runs every input on the process's arena with `run`, which gives a digest of what the input made
// the objects send, and puts the arena back after it; the tanks left at the end join the digest.
// Every 16th input runs a second time right after itself: both digests must agree, whatever the
// input before left behind.
template <typename Run>
void RunInput(const std::uint8_t* data, std::size_t size, Run run) {
  static DemoArena arena;
  static std::uint64_t inputs = 0;
  const auto once = [&] {
    const std::uint64_t digest = AddTanksToDigest(run(arena, data, size));
    arena.Reset();
    return digest;
  };
  const std::uint64_t digest = once();
  if (++inputs % 16 == 0 && once() != digest) {
    std::abort();
  }
}

// A tank message to one of four tank ids; creations keep their ids among those four.
inline void TankMessage(arena::ByteReader& reader) {
  const std::uint8_t op = reader.U8();
  const std::uint32_t type =
      mkdata::kArenaInputTankTypes[op % std::size(mkdata::kArenaInputTankTypes)];
  const std::uint32_t id = KIND_TANK | (reader.U8() & 3);
  std::vector<std::uint8_t> payload = Take(reader, 255);
  const bool local = (op & mkdata::kArenaInputLocalPost) != 0;
  if (!local && ClassifyIncoming(type, payload).action == NetIncoming::Action::kShort) {
    return;
  }
  if (type == MSG_CREATE_TANK) {
    if (payload.size() >= 48) {
      payload[44] = static_cast<std::uint8_t>(id & 3);
      payload[45] = 0;
      payload[46] = static_cast<std::uint8_t>(KIND_TANK >> 16);
      payload[47] = 0;
    }
    CreateTankFromMessage(payload);
  } else if (type == MSG_REMOVE_TANK) {
    RemoveTankFromMessage(payload);
  } else {
    CMailbox::PostAnonymous(id, type, static_cast<std::uint32_t>(payload.size()), payload.data());
  }
}

// Every listed tank's chassis lies in its table (a tank of any team is built).
inline void CheckTanks() {
  for (const CTank* tank : ListMembers<CTank>(gTankList)) {
    if (tank->chassis >= kTankChassisCount) {
      std::abort();
    }
  }
}

}  // namespace demo_arena_fuzz
