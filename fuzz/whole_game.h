// The whole game in one of the demo's arenas, started once per process, and what puts it back
// between runs: what a run made is taken down after it (the objects, the own tank with its
// cockpit, the design screen and the editor), and the shared records, the atmosphere, the palette,
// the view, the clock, the network client's receive state and the random generators are put back.
// The whole-game fuzz targets and the server sweep play their runs in it.
//
// What leaks or deafens rather than crashes is checked after every run, and a difference aborts
// with what differs: at the run's end the client's fixed addresses (the session's and the network
// client's) still reach their owners, and every looping explosion (a wreck's fire, a tower's beam)
// is held by the tank or tower that stops it; once the run is taken down, the world holds as many
// actors, lights and light definitions as at the start, and the session answers a sync ping that
// the server sends through the network client. The checks and the take-down are functions of their
// own too, each returning what failed: the stored-world sweep reports it rather than aborting.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "battle/arena/arena_objects.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/explosion.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank.h"
#include "battle/cockpit/cockpit.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/team_bases.h"
#include "battle/effects/weather_messages.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/object_kinds.h"
#include "battle/screens/design_screen.h"
#include "battle/screens/param_editor.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "engine/r3x.h"
#include "fuzz/message_digest.h"
#include "host/interface/host_record.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/random.h"
#include "tests/support/demo_world_session.h"

namespace whole_game {

// The game clock's time at the start of every run.
inline constexpr std::uint32_t kStartTime = 100000;

using message_digest::Drain;

// What a run must leave as the start had it.
struct Counts {
  std::uint32_t unheldLoopingExplosions = 0;
  std::uint32_t actors = 0;
  std::uint32_t lights = 0;
  std::uint32_t lightDefinitions = 0;
};
struct CountRow {
  const char* name;
  std::uint32_t Counts::*field;
};
// At the run's end: a looping explosion (a wreck's fire, a tower's beam) runs only while the tank
// or tower that stops it holds it.
inline constexpr CountRow kRunEndRows[] = {
    {"looping explosions that no tank or tower holds", &Counts::unheldLoopingExplosions}};
// Once the run is taken down, the world is as the start left it.
inline constexpr CountRow kTakenDownRows[] = {
    {"world actors", &Counts::actors},
    {"world lights", &Counts::lights},
    {"world light definitions", &Counts::lightDefinitions}};

inline Counts CountNow() {
  std::set<const CExplosion*> held;
  for (const CTank* tank : ListMembers<CTank>(gTankList)) {
    held.insert(tank->hullExplosion);
  }
  if (const CPlayerTank* own = gGameSession.ownTank; own != nullptr) {
    held.insert(own->hullExplosion);
  }
  for (const CDefenseTower* tower : ListMembers<CDefenseTower>(gTowerList)) {
    held.insert(tower->BeamExplosion(0));
    held.insert(tower->BeamExplosion(1));
  }
  Counts counts;
  for (const std::unique_ptr<CExplosion>& member : PoolMembers<CExplosionNode>(gExplosionList)) {
    if (member != nullptr && !member->IsFinished() && member->IsLooping() &&
        !held.contains(member.get())) {
      ++counts.unheldLoopingExplosions;
    }
  }
  counts.actors = gWorld->actors.count;
  counts.lights = gWorld->lights.count;
  counts.lightDefinitions = gWorld->lightDefs.count;
  return counts;
}

// One line for each of the rows in which `now` differs from `start`.
inline std::vector<std::string> CountDifferences(const char* when, const Counts& start,
                                                 const Counts& now,
                                                 std::span<const CountRow> rows) {
  std::vector<std::string> differences;
  for (const CountRow& row : rows) {
    if (now.*row.field != start.*row.field) {
      differences.push_back(std::string(when) + ", " + row.name + ": " +
                            std::to_string(start.*row.field) + " at the start, now " +
                            std::to_string(now.*row.field));
    }
  }
  return differences;
}

// The server's sync ping to the session, through the network client, reaches the session's
// mailbox, and what the game posts to the network address reaches the network client's: no
// object the run created holds either address.
inline std::optional<std::string> CheckFixedAddresses() {
  CGameSession& session = gGameSession;
  Drain(session);
  Drain(session.netSocket);
  session.netSocket.HandleMessage({kSessionAddress, MSG_SYNC_PING, {}});
  if (session.Count() != 1) {
    return "the session's address no longer reaches the session";
  }
  session.Post(kNetworkAddress, MSG_SYNC_PING, 0, nullptr);
  if (session.netSocket.Count() != 1) {
    return "the network address no longer reaches the network client";
  }
  Drain(session);
  Drain(session.netSocket);
  return std::nullopt;
}

// A frame after the server's sync ping answers it to the server.
inline std::optional<std::string> CheckSyncPing(const char* when) {
  CGameSession& session = gGameSession;
  session.netSocket.HandleMessage({kSessionAddress, MSG_SYNC_PING, {}});
  session.Tick();
  bool answered = false;
  std::uint32_t length = 0;
  while (const MailboxMessagePtr message = session.netSocket.Receive(length)) {
    answered = answered || message->type == MSG_SYNC_PING;
  }
  if (!answered) {
    return std::string(when) + ", a frame does not answer the server's sync ping";
  }
  return std::nullopt;
}

// Every object, the own tank with its cockpit, the design screen and the editor go, and the
// pools are made anew.
inline void TakeDown() {
  CGameSession& session = gGameSession;
  // What the run left unread goes first, so that nothing it sent acts on the next.
  Drain(session);
  session.paramEditor.reset();
  session.CloseDesignScreen();
  // An explosion leaves its actor to the world's end, and the bullets keep theirs in the pool;
  // here the world stays. The tanks stop their explosions as they go.
  std::vector<R3xActor*> explosionActors;
  for (const std::unique_ptr<CExplosion>& member : PoolMembers<CExplosionNode>(gExplosionList)) {
    if (member != nullptr && member->Actor() != nullptr) {
      explosionActors.push_back(member->Actor());
    }
  }
  DeleteBulletPool();
  TearDownObjects(session);
  for (R3xActor* actor : explosionActors) {
    r3xDestroyActor(gWorld, actor);
  }
  gArenaObjects = ArenaObjects{};
  MakeObjectPools(session);
  session.designScreen = std::make_unique<CDesignScreen>();
  session.designScreen->SetPalettes(&session.palettes);
}

// The game as the world start left it, and what puts it back. The session plays in its own
// folder, beside the cockpit's pictures (`kCockpitArchive`, copied from `demoFolder`).
class WholeGame {
 public:
  WholeGame(test_support::DemoArena arena, const std::filesystem::path& demoFolder) {
    platform::glide::SetSwapPacing(false);
    StartClock();
    // The session plays in its own folder, beside the cockpit's pictures; between inputs the
    // fuzzer reads and writes its files in its own.
    const std::filesystem::path home = std::filesystem::current_path();
    world_.emplace(arena);
    if (!world_->Started()) {
      std::abort();
    }
    folder_ = std::filesystem::current_path();
    std::filesystem::copy_file(demoFolder / kCockpitArchive, folder_ / kCockpitArchive);
    std::filesystem::current_path(home);
    camera_ = *gCamera;
    host_ = *gHostRecord;
    gameParams_ = GameParamTable;
    arenaParams_ = ArenaParamTable;
    globalParams_ = gArenaGlobalParams;
    sessionParams_ = gGameSession.globalParams;
    teamBases_ = gTeamBases;
    placements_ = gSharedPlacements;
    TakeDown();
    Restore();
    start_ = CountNow();
    FailOn(CheckSyncPing("after the take-down"));
    Restore();
  }
  ~WholeGame() {
    std::filesystem::current_path(folder_);
    world_.reset();
    platform::SetProcessClock(nullptr);
  }
  WholeGame(const WholeGame&) = delete;
  WholeGame& operator=(const WholeGame&) = delete;

  // Takes down what an input made and puts the shared state back; aborts, saying what differs,
  // when the input left the client deaf or the game holding more than it started with.
  void Reset() {
    FailOn(CheckFixedAddresses());
    FailOn(CountDifferences("at the input's end", start_, CountNow(), kRunEndRows));
    TakeDown();
    Restore();
    FailOn(CountDifferences("after the take-down", start_, CountNow(), kTakenDownRows));
    FailOn(CheckSyncPing("after the take-down"));
    Restore();
  }

  platform::VirtualClock& Clock() { return *clock_; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  // Aborts, saying what failed, when a check failed.
  static void FailOn(const std::optional<std::string>& failure) {
    if (failure) {
      FailOn(std::vector<std::string>{*failure});
    }
  }
  static void FailOn(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) {
      std::fprintf(stderr, "whole game check: %s\n", failure.c_str());
    }
    if (!failures.empty()) {
      std::abort();
    }
  }

  // The shared state as the start left it.
  void Restore() {
    CGameSession& session = gGameSession;
    StartClock();
    gFrameTime = kStartTime;
    session.quitFlag = 0;
    session.inPlay = 0;
    session.syncPingPending = 0;
    session.networkNoticeTime = 0;
    session.noDrawUntil = 0;
    session.frameStart = kStartTime;
    session.atmosphereCounter = 0;
    session.skySwitch = 0;
    session.timing = {};
    session.frameRate = {};

    GameParamTable = gameParams_;
    ArenaParamTable = arenaParams_;
    gArenaGlobalParams = globalParams_;
    session.globalParams = sessionParams_;
    gTeamBases = teamBases_;
    gSharedPlacements = placements_;
    ResetAtmosphere(session);
    session.SetInfraRed(0);
    if (gHostRecord->viewFlags != host_.viewFlags ||
        gHostRecord->screenWidth != host_.screenWidth ||
        gHostRecord->screenHeight != host_.screenHeight) {
      gHostRecord->viewFlags = host_.viewFlags;
      gHostRecord->screenWidth = host_.screenWidth;
      gHostRecord->screenHeight = host_.screenHeight;
      session.ChooseDisplayMode();
      session.SetViewRect((host_.viewFlags & kViewFlagCockpit) != 0 ? 0 : 1);
    }
    const R3xPlacement start{camera_.x,     camera_.y,    camera_.z, camera_.heading,
                             camera_.pitch, camera_.roll, 0};
    r3xSetCameraPlacement(gWorld, gCamera, &start);
    r3xSetCameraActor(gCamera, nullptr);

    std::srand(1);
    platform::CrtSrand(1);
    Drain(session);
    session.netSocket.ForgetConnection();
  }

  // No weather, none waiting, no flash, the day clock and its step as the world start leaves them
  // to the server: every waiting event is made due and taken, then the weather ends.
  static void ResetAtmosphere(CGameSession& session) {
    CAtmosphere& atmosphere = session.atmosphere;
    Post(MSG_TIME_BASE, {0xFFFF0000u, 0, 0, 1});
    session.DispatchMessages();
    for (std::size_t i = 0; atmosphere.QueuedWeather() > 0 && i < 1000; ++i) {
      atmosphere.UpdateAtmosphere(gFrameTime, false);
    }
    Post(MSG_WEATHER_ENABLE, {0});
    Post(MSG_WEATHER_EVENT, {kWeatherNone, 1000, 1000});
    Post(MSG_TIME_BASE, {1000, 0, 0, 1});
    Post(MSG_TIME_OF_DAY, {14, 14, 0, 0, 0, 0});
    session.DispatchMessages();
    atmosphere.EndLightningFlash(0xFFFFFFFFu);
    atmosphere.Sky().weatherLevel = 0.0f;
    atmosphere.Particles().Reset(*gCamera);
  }
  static void Post(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
    CMailbox::PostWordsAnonymous(kSessionAddress, type, words);
  }

  // The process's clock anew at the start time.
  void StartClock() {
    platform::SetProcessClock(nullptr);
    clock_.emplace(kStartTime);
    platform::SetProcessClock(&*clock_);
  }

  std::optional<platform::VirtualClock> clock_;
  std::optional<test_support::DemoWorldSession> world_;
  std::filesystem::path folder_;
  R3xCamera camera_{};
  HostRecord host_{};
  std::array<CParam, GAME_PARAM_COUNT> gameParams_{};
  std::array<CParam, ARENA_PARAM_COUNT> arenaParams_{};
  ArenaGlobalParams globalParams_{};
  GlobalParamValues sessionParams_{};
  std::array<TeamBase, kTeamCount> teamBases_{};
  SharedPlacements placements_{};
  Counts start_{};
};

}  // namespace whole_game
