// UpdateAllTanks with 64 remote tanks, each receiving states at 30 a second while it circles its
// own spot: one call per 60 Hz frame, the states posted before every other frame (the posting is
// outside the timing), with the camera over the arena's middle so that the tanks fall in every
// zone; and again with every zone stepping its tanks each frame. In the test arena, and in the
// depot, the demo's default arena (its precompiled world and height map, the spots on open ground
// between its platform, pillars, crates and barriers). Goal: all 64 in under 0.5 ms a frame on
// one core.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/byte_writer.h"
#include "battle/arena/mover.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "common/messages.h"
#include "engine/r3x.h"
#include "tests/support/scoped_arena.h"

namespace {

constexpr int kTankCount = 64;
constexpr std::uint32_t kFrameMs = 16;

void WriteWire(arena::ByteWriter& writer, float value) {
  writer.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32.0f)));
}

std::vector<std::uint8_t> CreateRecord(std::uint32_t id, std::uint32_t chassis, float x, float y) {
  arena::ByteWriter writer;
  WriteWire(writer, x);
  WriteWire(writer, y);
  WriteWire(writer, 1.0f);
  writer.Zeros(2 * 3 + 12 + 12);
  writer.U32(chassis);
  writer.U32(id & 3);
  writer.U32(id);
  writer.U8(0);
  return writer.bytes();
}

// On a circle of radius 6 around the tank's spot, moving along it.
std::vector<std::uint8_t> StateRecord(const std::array<float, 2>& spot, float angle) {
  arena::ByteWriter writer;
  WriteWire(writer, spot[0] + 6.0f * std::cos(angle));
  WriteWire(writer, spot[1] + 6.0f * std::sin(angle));
  WriteWire(writer, 1.4f);
  float heading = (angle + 1.5708f) * 256.0f / 3.14159265f;
  heading = std::fmod(heading, 512.0f);
  WriteWire(writer, heading);
  WriteWire(writer, 0.0f);
  WriteWire(writer, 0.0f);
  WriteWire(writer, -12.0f * std::sin(angle));
  WriteWire(writer, 12.0f * std::cos(angle));
  writer.Zeros(2 * 4 + 4 + 8);
  return writer.bytes();
}

// An arena's files, the square the tanks' spots are spread over and the camera.
struct ArenaFiles {
  const char* pack;
  const char* world;
  const char* map;
  float low;
  float high;
  R3xPlacement camera;
};

const ArenaFiles kTestArena{ARENA_DEMO_PACK, "arena.wld", ARENA_DEMO_MAP,
                            30.0f,           345.0f,      {200, 200, 20, 0, 0, 0, 0}};
const ArenaFiles kDepot{ARENA_DEPOT_PACK, "depotpc.wld", ARENA_DEPOT_MAP,
                        -216.0f,          216.0f,        {0, 0, 40, 0, 0, 0, 0}};

// kTankCount spots on the finest even grid over [low, high] that has that many on open floor
// with room for a circling tank, spread over those.
std::vector<std::array<float, 2>> FindSpots(const CArenaMap& map, float low, float high) {
  const auto count = static_cast<std::size_t>(kTankCount);
  for (int side = 8; side <= 64; ++side) {
    std::vector<std::array<float, 2>> open;
    const float step = (high - low) / static_cast<float>(side - 1);
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        const float x = low + step * static_cast<float>(column);
        const float y = low + step * static_cast<float>(row);
        const float boxLow[3] = {x - 12.0f, y - 12.0f, 0.5f};
        const float boxHigh[3] = {x + 12.0f, y + 12.0f, 20.0f};
        if (map.IsBoxClear(boxLow, boxHigh) == 1) {
          open.push_back({x, y});
        }
      }
    }
    if (open.size() >= count) {
      std::vector<std::array<float, 2>> spots;
      for (std::size_t i = 0; i < count; ++i) {
        spots.push_back(open[i * open.size() / count]);
      }
      return spots;
    }
  }
  std::abort();
}

class Arena {
 public:
  explicit Arena(const ArenaFiles& files) : map_(files.map) {
    arena_.emplace();
    r3xInit();
    InitGameParams();
    gGravity = -40.0f;
    pack_ = r3xOpenWad(files.pack, 64);
    equip_ = r3xOpenWad(ARENA_DEMO_EQUIP, 64);
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
    r3xLoadWorldFile(files.world, world_, pack_, nullptr, nullptr, nullptr);
    r3xLoadWorldFile("equip.wld", world_, equip_, nullptr, nullptr, nullptr);
    gWorld = world_;
    gArenaMap = &map_;
    gWorldCeiling = map_.GetMaxHeight();
    mover_.neighbourSource = CollectTankNeighbours;
    gMover = &mover_;
    gFrameTime = 1000;
    gListenerPlacement = files.camera;
    spots_ = FindSpots(map_, files.low, files.high);
    for (int i = 0; i < kTankCount; ++i) {
      const std::array<float, 2>& spot = spots_[static_cast<std::size_t>(i)];
      CreateTankFromMessage(CreateRecord(KIND_TANK | static_cast<std::uint32_t>(i + 1),
                                         static_cast<std::uint32_t>(i % 5), spot[0], spot[1]));
    }
  }
  ~Arena() {
    DeleteAllTanks();
    arena_.reset();
    r3xDestroyWorld(world_);
    r3xCloseWad(equip_);
    r3xCloseWad(pack_);
  }
  void PostStates(float angle) {
    for (int i = 0; i < kTankCount; ++i) {
      const std::vector<std::uint8_t> state =
          StateRecord(spots_[static_cast<std::size_t>(i)], angle + static_cast<float>(i));
      CMailbox::PostAnonymous(KIND_TANK | static_cast<std::uint32_t>(i + 1), MSG_TANK_STATE,
                              static_cast<std::uint32_t>(state.size()), state.data());
    }
  }

 private:
  // Ends in the destructor, before the world goes.
  std::optional<ScopedArena> arena_;
  CArenaMap map_;
  CMover mover_;
  R3xWad* pack_ = nullptr;
  R3xWad* equip_ = nullptr;
  R3xWorld* world_ = nullptr;
  std::vector<std::array<float, 2>> spots_;
};

// everyFrame: every zone steps its tanks each frame (as if all were in sight).
void RunUpdates(benchmark::State& state, const ArenaFiles& files, bool everyFrame) {
  Arena arena(files);
  if (everyFrame) {
    for (std::size_t zone = 0; zone < 3; ++zone) {
      GameParamTable[PARAM_ZONE_0_MAX_FRAMES_BETWEEN_TANK_MOVES + 2 * zone].SetConfirmed(1);
      GameParamTable[PARAM_ZONE_0_MAX_TIME_BETWEEN_TANK_MOVES + 2 * zone].SetConfirmed(0);
    }
  }
  float angle = 0.0f;
  std::uint32_t frame = 0;
  for (auto _ : state) {
    if (frame % 2 == 0) {
      state.PauseTiming();
      angle += 0.05f;
      arena.PostStates(angle);
      state.ResumeTiming();
    }
    gFrameTime += kFrameMs;
    UpdateAllTanks(500.0f);
    ++frame;
  }
  state.counters["tanks"] = static_cast<double>(ListMembers<CTank>(gTankList).size());
}

void BM_UpdateAllTanks64(benchmark::State& state) { RunUpdates(state, kTestArena, false); }
BENCHMARK(BM_UpdateAllTanks64)->Unit(benchmark::kMicrosecond);

void BM_UpdateAllTanks64SteppedEveryFrame(benchmark::State& state) {
  RunUpdates(state, kTestArena, true);
}
BENCHMARK(BM_UpdateAllTanks64SteppedEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_UpdateAllTanks64Depot(benchmark::State& state) { RunUpdates(state, kDepot, false); }
BENCHMARK(BM_UpdateAllTanks64Depot)->Unit(benchmark::kMicrosecond);

void BM_UpdateAllTanks64DepotSteppedEveryFrame(benchmark::State& state) {
  RunUpdates(state, kDepot, true);
}
BENCHMARK(BM_UpdateAllTanks64DepotSteppedEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
