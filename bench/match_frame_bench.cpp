// Whole in-play frames through the session's frame tick: the player's tank out of the design
// screen with its cockpit, remote tanks circling their spots on states at 30 a second, and the
// software board to the headless display. The matches are played in the depot, the demo's arena;
// the busy match's frames also in the test arena.
// - The busy match: 16 remote tanks, 64 shots (lasers and shells, re-fired as they end),
//   8 missiles and 30 explosions kept up, and full rain with its lightning. With the board's
//   60 Hz pacing off, one iteration is one frame. Goal: 400 frames a second or more on one core
//   in the depot.
// - Paced at 60 Hz, the busy match and the demo's match (3 remote tanks, 2 shots and an
//   explosion at a time, the demo's full day with its weather fading in): the process's
//   processor time over the wall time, in percent of one core. Goal: under 15 for the demo's
//   match. Each match sets its own day and weather, so neither inherits the other's.
// - Paced at 60 Hz, the load match of the game under load (the load test, tests/end_to_end/
//   load_test.sh, which judges only what holds on a busy machine): 64 remote tanks in the test
//   arena, nothing fired. Goal: 55 frames a second or more; the flood of garbage datagrams that
//   comes with it is the socket thread's, beside the frames.
// Peak RSS is the process's after the run. Goal: under 96 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/byte_writer.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/explosion.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/cockpit/cockpit.h"
#include "battle/controls/input_event.h"
#include "battle/core/list_members.h"
#include "battle/main/game_session.h"
#include "battle/main/object_kinds.h"
#include "battle/screens/design_screen.h"
#include "common/messages.h"
#include "platform/glide/board_control.h"
#include "tests/support/demo_world_session.h"

namespace {

constexpr std::uint32_t kOwnTank = KIND_TANK | 4;
constexpr std::uint32_t kFirstRemote = 0x10;

struct Scene {
  int remoteTanks = 0;
  int shots = 0;
  int missiles = 0;
  int explosions = 0;
  bool rain = false;
};
constexpr Scene kBusyMatch{16, 64, 8, 30, true};
constexpr Scene kDemoMatch{3, 2, 0, 1, false};
constexpr Scene kLoadMatch{64, 0, 0, 0, false};

// Where a match is played: the player's tank's place and heading (512 to the turn, 0 toward +x),
// the remote tanks' spots in rows of eight on open floor, and the square of 320 units from whose
// corner shots and explosions are spread.
struct Ground {
  test_support::DemoArena arena;
  float ownX;
  float ownY;
  float ownHeading;
  float firstSpotX;
  float firstSpotY;
  float spotStepX;
  float rowStepY;
  float spreadCorner;
};
constexpr Ground kTestArena{.arena = test_support::DemoArena::kTestArena,
                            .ownX = 62.0f,
                            .ownY = 62.0f,
                            .ownHeading = 0.0f,
                            .firstSpotX = 40.0f,
                            .firstSpotY = 85.0f,
                            .spotStepX = 45.0f,
                            .rowStepY = 45.0f,
                            .spreadCorner = 40.0f};
// At the depot's south start facing the platform: a row of tanks between the pillars and the
// crates in front of it, another behind the platform.
constexpr Ground kDepot{.arena = test_support::DemoArena::kDepot,
                        .ownX = 0.0f,
                        .ownY = -200.0f,
                        .ownHeading = 128.0f,
                        .firstSpotX = -150.0f,
                        .firstSpotY = -96.0f,
                        .spotStepX = 43.0f,
                        .rowStepY = 192.0f,
                        .spreadCorner = -160.0f};

void WriteWire(arena::ByteWriter& writer, float value) {
  writer.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32.0f)));
}

// The 48-byte tank record and an empty name, as the server creates a tank.
std::vector<std::uint8_t> TankRecord(std::uint32_t id, std::uint32_t chassis, float x, float y,
                                     float heading = 0.0f) {
  arena::ByteWriter writer;
  WriteWire(writer, x);
  WriteWire(writer, y);
  WriteWire(writer, 1.0f);
  WriteWire(writer, heading);
  writer.Zeros(2 * 2 + 12 + 12);
  writer.U32(chassis);
  writer.U32(id & 3);
  writer.U32(id);
  writer.U8(0);
  return writer.bytes();
}

// On a circle of radius 6 around (cx, cy), moving along it.
std::vector<std::uint8_t> StateRecord(float cx, float cy, float angle) {
  arena::ByteWriter writer;
  WriteWire(writer, cx + 6.0f * std::cos(angle));
  WriteWire(writer, cy + 6.0f * std::sin(angle));
  WriteWire(writer, 1.4f);
  WriteWire(writer, std::fmod((angle + 1.5708f) * 256.0f / 3.14159265f, 512.0f));
  WriteWire(writer, 0.0f);
  WriteWire(writer, 0.0f);
  WriteWire(writer, -12.0f * std::sin(angle));
  WriteWire(writer, 12.0f * std::cos(angle));
  writer.Zeros(2 * 4 + 4 + 8);
  return writer.bytes();
}

void PostWords(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
  arena::ByteWriter writer;
  for (const std::uint32_t word : words) {
    writer.U32(word);
  }
  CMailbox::PostAnonymous(kSessionAddress, type, static_cast<std::uint32_t>(writer.size()),
                          writer.bytes().data());
}

R3xPlacement Spread(const Ground& ground, int i, float z) {
  const float x = ground.spreadCorner + static_cast<float>((i * 37) % 320);
  const float y = ground.spreadCorner + static_cast<float>((i * 61) % 320);
  return {x, y, z, static_cast<float>((i * 53) % 512), 0.0f, 0.0f, 0};
}

class Match {
 public:
  Match(const Scene& scene, const Ground& ground)
      : scene_(scene), ground_(ground), world_(ground.arena) {}
  ~Match() { DropSent(); }
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  // The tanks made, the design screen left and the weather set, as a session's messages do; false
  // when the world, the player's tank or its cockpit did not come.
  bool Start() {
    if (!world_.Started()) {
      return false;
    }
    // The cockpit's pack in the working folder, where the player's tank builds its cockpit from.
    std::filesystem::copy_file(ARENA_DEMO_GAME, std::filesystem::path(ARENA_DEMO_GAME).filename(),
                               std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::uint8_t> own =
        TankRecord(kOwnTank, 0, ground_.ownX, ground_.ownY, ground_.ownHeading);
    DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK, own);
    CPlayerTank* tank = gGameSession.ownTank;
    if (tank == nullptr) {
      return false;
    }
    PostInputEvent(*tank, {kInputKeyPress, kDesignLeaveKey});
    for (int i = 0; i < scene_.remoteTanks; ++i) {
      spots_.push_back({ground_.firstSpotX + ground_.spotStepX * static_cast<float>(i % 8),
                        ground_.firstSpotY + ground_.rowStepY * static_cast<float>(i / 8)});
      DispatchObjectMessage(
          gGameSession, MSG_CREATE_TANK,
          TankRecord(KIND_TANK | (kFirstRemote + static_cast<std::uint32_t>(i)),
                     static_cast<std::uint32_t>(i % 5), spots_.back()[0], spots_.back()[1]));
    }
    if (scene_.rain) {
      // A day of ten hours at dusk with rain through all of it.
      PostWords(MSG_TIME_BASE, {0, 3, 0, 3600000});
      PostWords(MSG_WEATHER_EVENT, {2, 0, 3600000});
    } else {
      // The demo's day: full day, the weather fading in from 598 s to 608 s of the day clock.
      PostWords(MSG_TIME_BASE, {60000, 2, 0, 360000});
      PostWords(MSG_TIME_OF_DAY, {14, 14, 0, 0, 0, 0});
      PostWords(MSG_WEATHER_EVENT, {1, 59800, 60800});
    }
    for (int i = 0; i < 3; ++i) {
      Frame();
    }
    // The cockpit's panels are drawn on every frame, as in the game.
    return tank->designScreenOpen == 0 && gGameSession.cockpit.slot(kSlotCockpitPicture) != nullptr;
  }

  // One frame: the remote tanks' states every other frame, the shots, missiles and explosions
  // kept at their counts, the tick, and the client's messages taken off as its socket would.
  void Frame() {
    if (frame_++ % 2 == 0) {
      angle_ += 0.05f;
      for (std::size_t i = 0; i < spots_.size(); ++i) {
        const std::vector<std::uint8_t> state =
            StateRecord(spots_[i][0], spots_[i][1], angle_ + static_cast<float>(i));
        CMailbox::PostAnonymous(KIND_TANK | (kFirstRemote + static_cast<std::uint32_t>(i)),
                                MSG_TANK_STATE, static_cast<std::uint32_t>(state.size()),
                                state.data());
      }
    }
    Refill();
    gGameSession.Tick();
    DropSent();
  }

  // What the frame was measured at: the tanks listed (the player's included), the shots,
  // missiles and explosions in flight, and the weather level.
  void Count(benchmark::State& state) const {
    const auto tanks = static_cast<int>(ListMembers<CTank>(gTankList).size());
    int shots = 0;
    for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
      shots += node != nullptr && !node->IsFinished() ? 1 : 0;
    }
    int explosions = 0;
    for (const auto& member : PoolMembers<CExplosionNode>(gExplosionList)) {
      explosions += member != nullptr && !member->IsFinished() ? 1 : 0;
    }
    state.counters["tanks"] = tanks;
    state.counters["shots"] = shots;
    state.counters["missiles"] = static_cast<double>(ListMembers<CMissile>(gMissileList).size());
    state.counters["explosions"] = explosions;
    state.counters["rain"] = gGameSession.atmosphere.Sky().weatherLevel;
  }

 private:
  void Refill() {
    int shots = 0;
    for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
      shots += node != nullptr && !node->IsFinished() ? 1 : 0;
    }
    for (; shots < scene_.shots; ++shots) {
      ++next_;
      const std::uint32_t kind = next_ % 4 == 0 ? 9u : 4u + next_ % 3;
      CBulletPool::Fire(kind, Spread(ground_, next_, 2.0f), KIND_TANK | kFirstRemote, 20, 60.0f, 0,
                        0);
    }
    for (auto missiles = static_cast<int>(ListMembers<CMissile>(gMissileList).size());
         missiles < scene_.missiles; ++missiles) {
      ++next_;
      ListMissile(
          std::make_unique<CMissile>(Spread(ground_, next_, 6.0f), 1, KIND_TANK | kFirstRemote, 0));
    }
    int explosions = 0;
    for (const auto& member : PoolMembers<CExplosionNode>(gExplosionList)) {
      explosions += member != nullptr && !member->IsFinished() ? 1 : 0;
    }
    for (; explosions < scene_.explosions; ++explosions) {
      ++next_;
      const R3xPlacement at = Spread(ground_, next_, 3.0f);
      CExplosion::Spawn(1, &at.x);
    }
  }

  static void DropSent() {
    std::uint32_t length = 0;
    while (gGameSession.netSocket.Receive(length) != nullptr) {
    }
  }

  Scene scene_;
  Ground ground_;
  test_support::DemoWorldSession world_;
  std::vector<std::array<float, 2>> spots_;
  float angle_ = 0.0f;
  std::uint32_t frame_ = 0;
  int next_ = 0;
};

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The process's processor time, all threads, in seconds.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_BusyMatchFrame(benchmark::State& state, const Ground& ground) {
  platform::glide::SetSwapPacing(false);
  Match match(kBusyMatch, ground);
  if (!match.Start()) {
    state.SkipWithError("the demo world, the player's tank or its cockpit did not start");
    return;
  }
  for (auto _ : state) {
    match.Frame();
  }
  match.Count(state);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak RSS MB"] = PeakRssMegabytes();
}
BENCHMARK_CAPTURE(BM_BusyMatchFrame, depot, kDepot)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_BusyMatchFrame, test_arena, kTestArena)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Five seconds of paced frames.
void RunPaced(benchmark::State& state, const Scene& scene, const Ground& ground) {
  platform::glide::SetSwapPacing(true);
  Match match(scene, ground);
  if (!match.Start()) {
    state.SkipWithError("the demo world, the player's tank or its cockpit did not start");
    return;
  }
  const double processorStart = ProcessorSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    match.Frame();
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  state.counters["core %"] = 100.0 * (ProcessorSeconds() - processorStart) / wall;
  state.counters["frames/s"] = static_cast<double>(state.iterations()) / wall;
  state.counters["peak RSS MB"] = PeakRssMegabytes();
  platform::glide::SetSwapPacing(false);
}

void BM_BusyMatchPaced(benchmark::State& state) { RunPaced(state, kBusyMatch, kDepot); }
BENCHMARK(BM_BusyMatchPaced)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_DemoMatchPaced(benchmark::State& state) { RunPaced(state, kDemoMatch, kDepot); }
BENCHMARK(BM_DemoMatchPaced)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_LoadMatchPaced(benchmark::State& state) { RunPaced(state, kLoadMatch, kTestArena); }
BENCHMARK(BM_LoadMatchPaced)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
