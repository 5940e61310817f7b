#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/player_tank.h"
#include "battle/cockpit/cockpit.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_view.h"
#include "battle/core/game_params.h"
#include "battle/effects/ambient_table.h"
#include "battle/effects/weather_messages.h"
#include "battle/main/game_session.h"
#include "battle/main/game_window_proc.h"
#include "battle/main/main_loop.h"
#include "battle/main/object_kinds.h"
#include "battle/ui/panel.h"
#include "battle/ui/ui_toolkit.h"
#include "common/messages.h"
#include "engine/r3x.h"
#include "host/interface/host_record.h"
#include "platform/backend/display_backend.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/clock.h"
#include "tests/battle_main/test_server_login.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/hang_guard.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/word_payload.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"
#include "tools/testserver/test_server.h"

namespace {

struct Taken {
  std::uint32_t sender;
  std::uint32_t type;
  std::vector<std::uint8_t> payload;
};

class FrameTickTest : public testing::Test {
 protected:
  FrameTickTest() { Reset(); }
  ~FrameTickTest() override { Reset(); }

  static void Reset() {
    std::uint32_t length = 0;
    while (gGameSession.Receive(length) != nullptr) {
    }
    while (gGameSession.netSocket.Receive(length) != nullptr) {
    }
    gGameSession.quitFlag = 0;
    gGameSession.syncPingPending = 0;
    gGameSession.networkNoticeTime = 0;
    gGameSession.frameRate = {};
    gGameSession.timing = {};
    gFrameTime = 0;
  }

  // What the game gave the network client to send.
  static std::vector<Taken> ToServer() {
    std::vector<Taken> taken;
    std::uint32_t length = 0;
    while (const MailboxMessagePtr message = gGameSession.netSocket.Receive(length)) {
      const auto bytes = message->Bytes();
      taken.push_back({message->sender, message->type, {bytes.begin(), bytes.end()}});
    }
    return taken;
  }

  platform::VirtualClock clock_{5000};
  platform::ScopedProcessClock scopedClock_{clock_};
};

TEST_F(FrameTickTest, SyncPingIsAnsweredOnceByTheNextFrame) {
  CMailbox::PostAnonymous(kSessionAddress, MSG_SYNC_PING, 0, nullptr);
  gGameSession.Tick();
  const std::vector<Taken> sent = ToServer();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sender, kSessionAddress);
  EXPECT_EQ(sent[0].type, MSG_SYNC_PING);
  EXPECT_TRUE(sent[0].payload.empty());
  gGameSession.Tick();
  EXPECT_TRUE(ToServer().empty());
}

// MSG_QUIT ends the frame in the dispatch: nothing of the render path runs (no sync-ping
// answer, no frame counted for the report), and the main loop ends after that frame.
TEST_F(FrameTickTest, QuitEndsTheFrameAtTheDispatchAndTheLoopAfterIt) {
  CMailbox::PostAnonymous(kSessionAddress, MSG_SYNC_PING, 0, nullptr);
  CMailbox::PostAnonymous(kSessionAddress, MSG_QUIT, 0, nullptr);
  RunMainLoop(gGameSession);
  EXPECT_EQ(gGameSession.quitFlag, 1u);
  EXPECT_EQ(gGameSession.syncPingPending, 1u);
  EXPECT_EQ(gGameSession.frameRate.frames, 0u);
  EXPECT_TRUE(ToServer().empty());
  EXPECT_EQ(gFrameTime, 5000u);
}

// The first report goes out at the first frame once the clock reads 30000, as a datagram from the
// network client's own mailbox.
TEST_F(FrameTickTest, FrameRateIsReportedFromTheNetworkClient) {
  std::vector<Taken> reports;
  for (int frame = 0; frame < 2501 && reports.empty(); ++frame) {  // 5000 ms to 30000 ms
    gGameSession.Tick();
    reports = ToServer();
    clock_.Advance(10);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(gFrameTime, 30000u);
  EXPECT_EQ(reports[0].sender, kNetworkAddress);
  EXPECT_EQ(reports[0].type, MSG_FRAME_RATE);
  EXPECT_TRUE(IsDatagramMessage(MSG_FRAME_RATE));
  ASSERT_EQ(reports[0].payload.size(), 4u);
  // 2501 frames since the library loaded at 0 ms.
  EXPECT_EQ(arena::ByteReader(reports[0].payload).U32(), 2501u * 100000u / 30000u);
}

// On the real clock, which counts from the system's start, the first frame of a game is past the
// report time set when the library loaded: the server gets a frame rate with the first frame.
TEST(FrameRateOnTheWire, FirstFrameAfterTheLoginSendsTheFrameRate) {
  timespec sinceSystemStart{};
  clock_gettime(CLOCK_MONOTONIC, &sinceSystemStart);
  if (sinceSystemStart.tv_sec < kFrameRateReportInterval / 1000 + 1) {
    GTEST_SKIP() << "the system started less than 30 s ago";
  }
  std::array<std::uint32_t, GAME_PARAM_COUNT> words{};
  testserver::TestServer server(words, MakeServerGlobalParamsPayload());
  const ScopedTestServerGame game(server);
  ASSERT_TRUE(LogInToTestServer(server));
  gGameSession.frameRate = {};  // as the library's load left it
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.frameRate.frames, 0u);  // counted and reported
  EXPECT_TRUE(server.WaitForMessage(MSG_FRAME_RATE, test_support::kHangGuard).has_value());
  gGameSession.frameRate = {};
}

TEST_F(FrameTickTest, LostConnectionIsNoticedOnceAndPlayGoesOn) {
  ASSERT_FALSE(gGameSession.netSocket.IsConnected());
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.networkNoticeTime, 11000u);
  clock_.Advance(7000);
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.networkNoticeTime, 11000u);
  EXPECT_EQ(gFrameTime, 12000u);
}

// Timing switched on by the player's key measures its first phases from the switch: between
// frames the time until the next tick, inside a frame the rest of the phase in progress.
TEST_F(FrameTickTest, TimingSwitchedOnMeasuresFromTheSwitch) {
  struct Case {
    const char* name;
    std::function<std::uint32_t()> firstPhase;
  };
  const Case cases[] = {
      {"between frames",
       [] {
         gGameSession.Tick();
         return gGameSession.timing.last[kPhaseLoop];
       }},
      {"inside a frame",
       [] {
         gGameSession.CloseTimedPhase(kPhaseOwnMessages);
         return gGameSession.timing.current[kPhaseOwnMessages];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    clock_.Advance(1000);
    gGameSession.ToggleTiming();
    clock_.Advance(3);
    EXPECT_EQ(c.firstPhase(), 3u);
  }
}

// A clock that moves on by 1 ms at every reading, so that every timed phase takes time.
class SteppingClock : public platform::VirtualClock {
 public:
  using VirtualClock::VirtualClock;
  DWORD Milliseconds() override {
    Advance(1);
    return VirtualClock::Milliseconds();
  }
};

// The frame time, notice, input poll and dispatch are a phase of their own.
TEST_F(FrameTickTest, DispatchIsTimedAsItsOwnPhase) {
  SteppingClock clock{5000};
  platform::ScopedProcessClock scopedClock{clock};
  gGameSession.ToggleTiming();
  gGameSession.Tick();
  EXPECT_GT(gGameSession.timing.last[kPhaseDispatch], 0u);
}

}  // namespace

namespace {

// Frames of the started demo world, on a virtual clock.
class WorldFrameTest : public FrameTickTest {
 protected:
  WorldFrameTest() {
    // Each swap reaches the display at once, whatever pacing an earlier test left: the frames
    // counted are those presented, not those whose retrace has come.
    platform::glide::SetSwapPacing(false);
    platform::ClearShownFrames();
    gGameSession.timing = {};
  }
  ~WorldFrameTest() override { gGameSession.timing = {}; }

  test_support::DemoWorldSession world_;
};

TEST_F(WorldFrameTest, EachFrameIsShownOnce) {
  ASSERT_TRUE(world_.Started());
  platform::ClearShownFrames();
  for (int i = 0; i < 3; ++i) {
    clock_.Advance(20);
    gGameSession.Tick();
  }
  EXPECT_EQ(platform::ShownFrameCount(), 3u);
}

TEST_F(WorldFrameTest, QuitEndsTheLoopWithoutAPresent) {
  ASSERT_TRUE(world_.Started());
  platform::ClearShownFrames();
  clock_.Advance(20);
  CMailbox::PostAnonymous(kSessionAddress, MSG_QUIT, 0, nullptr);
  RunMainLoop(gGameSession);
  EXPECT_EQ(gGameSession.quitFlag, 1u);
  EXPECT_EQ(platform::ShownFrameCount(), 0u);
}

// The view waits until the frame time is past the world start's: meanwhile the camera's image
// is cleared, and the first later frame draws the arena.
TEST_F(WorldFrameTest, ViewIsDrawnOnceTheFrameTimeIsPastTheStart) {
  ASSERT_TRUE(world_.Started());
  gGameSession.timing.on = 1;
  gGameSession.noDrawUntil = timeGetTime();
  r3xGetCameraImageBuffer(gCamera)[0] = 0;
  gGameSession.Tick();
  EXPECT_NE(gGameSession.noDrawUntil, 0u);
  EXPECT_EQ(gGameSession.timing.last[kPhasePolygons], 0u);
  EXPECT_EQ(r3xGetCameraImageBuffer(gCamera)[0], 0xFF);
  clock_.Advance(1);
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.noDrawUntil, 0u);
  EXPECT_GT(gGameSession.timing.last[kPhasePolygons], 0u);
  EXPECT_GT(gGameSession.timing.last[kPhaseRegions], 0u);
}

// Shortly before the clock's wrap a view without a blank-out is drawn, and a blank-out that ends
// after the wrap keeps the view blank until then.
TEST_F(WorldFrameTest, ABlankOutAcrossTheClocksWrapLastsItsTime) {
  ASSERT_TRUE(world_.Started());
  clock_.Advance(test_support::kBeforeTheWrap + 900 - timeGetTime());
  gGameSession.timing.on = 1;
  const auto drawn = [] {
    r3xGetCameraImageBuffer(gCamera)[0] = 0;
    gGameSession.Tick();
    return gGameSession.timing.last[kPhasePolygons] > 0 &&
           r3xGetCameraImageBuffer(gCamera)[0] != 0xFF;
  };
  gGameSession.noDrawUntil = 0;
  EXPECT_TRUE(drawn());
  gGameSession.noDrawUntil = timeGetTime() + 300;
  for (const std::uint32_t step : {10u, 140u, 149u}) {
    clock_.Advance(step);
    EXPECT_FALSE(drawn()) << timeGetTime();
  }
  clock_.Advance(2);
  EXPECT_TRUE(drawn());
  EXPECT_EQ(gGameSession.noDrawUntil, 0u);
}

// The answer to a sync ping keeps the loop entry a time between ticks; the frame counts and
// the sums grow only with timed frames.
TEST_F(WorldFrameTest, TimedFramesFillTheTables) {
  ASSERT_TRUE(world_.Started());
  gGameSession.timing.on = 1;
  gGameSession.timing.StampLoop(timeGetTime());
  clock_.Advance(7);
  CMailbox::PostAnonymous(kSessionAddress, MSG_SYNC_PING, 0, nullptr);
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.timing.frameCount, 1u);
  EXPECT_EQ(gGameSession.timing.last[kPhaseLoop], 7u);
  clock_.Advance(5);
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.timing.frameCount, 2u);
  EXPECT_EQ(gGameSession.timing.last[kPhaseLoop], 5u);
  EXPECT_EQ(gGameSession.timing.sum[kPhaseLoop], 12u);
  EXPECT_EQ(gGameSession.timing.largest[kPhaseLoop], 7u);
  gGameSession.timing.on = 0;
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.timing.frameCount, 2u);
}

// A palette switch (the infra-red view) is installed at the end of the next frame drawn.
TEST_F(WorldFrameTest, SwitchedPaletteIsInstalledByTheNextFrame) {
  ASSERT_TRUE(world_.Started());
  clock_.Advance(1);
  gGameSession.Tick();
  EXPECT_EQ(gAppliedPalette, gNormalPalette);
  gGameSession.SetInfraRed(1);
  EXPECT_TRUE(gGameSession.palettes.paletteDirty);
  clock_.Advance(1);
  gGameSession.Tick();
  EXPECT_EQ(gAppliedPalette, gInfraRedPalette);
  EXPECT_FALSE(gGameSession.palettes.paletteDirty);
  gGameSession.SetInfraRed(0);
}

}  // namespace

namespace {

// The player's tank of the demo arena, made as the server makes it.
CPlayerTank* CreateOwnTank() {
  const float place[3] = {100.0f, 100.0f, 1.0f};
  const testserver::Action create =
      testserver::MakePlayerTankCreate(KIND_TANK | 4, 0, 0, "me", place, 0.0f);
  DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                        testserver::BuildPayload(create.payload, testserver::PayloadSources{}));
  return gGameSession.ownTank;
}

// The player's Framerate key switches timing on inside a frame. At that frame's end its table
// holds no time between ticks and none of the phases that ran before the key (nor what an
// earlier timed stretch measured), and the sums and maxima get only what the frame measured; the
// next frame's loop entry is the time between the two ticks.
TEST_F(WorldFrameTest, TheFrameInWhichTheKeySwitchesTimingOnKeepsOnlyItsOwnTimes) {
  ASSERT_TRUE(world_.Started());
  CPlayerTank* tank = CreateOwnTank();
  ASSERT_NE(tank, nullptr);
  tank->designScreenOpen = 0;
  SteppingClock clock{5000};
  platform::ScopedProcessClock scopedClock{clock};
  struct Case {
    const char* name;
    bool timedBefore;
  };
  for (const Case c : {Case{"first switch", false}, Case{"switched on again", true}}) {
    SCOPED_TRACE(c.name);
    gGameSession.timing = {};
    if (c.timedBefore) {
      gGameSession.ToggleTiming();
      gGameSession.Tick();
      gGameSession.Tick();
      ASSERT_GT(gGameSession.timing.last[kPhaseDispatch], 0u);
      gGameSession.ToggleTiming();
    }
    gGameSession.Tick();
    const PhaseTiming before = gGameSession.timing;
    PostInputEvent(*tank, {kInputCommand, kCommandFramerate});
    clock.Advance(20);
    gGameSession.Tick();
    const PhaseTiming& timing = gGameSession.timing;
    ASSERT_EQ(timing.on, 1u);
    EXPECT_EQ(timing.frameCount, before.frameCount + 1);
    EXPECT_GE(timing.last[kPhaseFrame], 20u);
    for (std::size_t entry = kPhaseLoop; entry < kPhaseOwnMessages; ++entry) {
      EXPECT_EQ(timing.last[entry], 0u) << "entry " << entry;
    }
    for (std::size_t entry = kPhaseLoop; entry < kTimedPhases; ++entry) {
      EXPECT_LE(timing.sum[entry] - before.sum[entry], timing.last[kPhaseFrame])
          << "entry " << entry;
      EXPECT_LE(timing.largest[entry], std::max(before.largest[entry], timing.last[kPhaseFrame]))
          << "entry " << entry;
    }
    clock.Advance(7);
    gGameSession.Tick();
    EXPECT_GE(timing.last[kPhaseLoop], 7u);
    EXPECT_LE(timing.last[kPhaseLoop], timing.last[kPhaseFrame]);
    gGameSession.ToggleTiming();
  }
}

// While the parameter editor is open its frames replace the render path: nothing is presented
// and a sync ping waits for the editor to close; the own tank's messages go on each frame.
TEST_F(WorldFrameTest, TheParameterEditorsFramesReplaceTheRenderPath) {
  ASSERT_TRUE(world_.Started());
  CPlayerTank* tank = CreateOwnTank();
  ASSERT_NE(tank, nullptr);
  tank->designScreenOpen = 0;
  tank->paramEditorOpen = 1;
  platform::ClearShownFrames();
  CMailbox::PostAnonymous(kSessionAddress, MSG_SYNC_PING, 0, nullptr);
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_TOGGLE_RESTRICTED_KEYS, 0, nullptr);
  clock_.Advance(20);
  gGameSession.Tick();
  EXPECT_EQ(platform::ShownFrameCount(), 0u);
  EXPECT_EQ(tank->restrictedKeys, 1u);
  for (const Taken& taken : ToServer()) {
    EXPECT_NE(taken.type, MSG_SYNC_PING);
  }
  tank->paramEditorOpen = 0;
  clock_.Advance(20);
  gGameSession.Tick();
  EXPECT_EQ(platform::ShownFrameCount(), 1u);
  bool answered = false;
  for (const Taken& taken : ToServer()) {
    answered = answered || taken.type == MSG_SYNC_PING;
  }
  EXPECT_TRUE(answered);
}

// The world start has made the design screen; while the own tank's design flag is set (as the
// server's new tank has it) the frames run the screen instead of the render path, and the
// toolkit takes the window's messages while the screen is up.
TEST_F(WorldFrameTest, TheDesignScreensFramesReplaceTheRenderPath) {
  ASSERT_TRUE(world_.Started());
  ASSERT_NE(gGameSession.designScreen, nullptr);
  EXPECT_FALSE(gGameSession.DesignScreenUp());
  test_support::ScratchFolder folder;
  test_support::ScopedWorkingFolder working(folder.Path());
  test_support::WriteTestFile(
      folder / "Design.r3x",
      mkdata::BuildPack({{"readme.txt", {'x'}}}, mkdata::PackLayout::kHeader));
  CPlayerTank* tank = CreateOwnTank();
  ASSERT_NE(tank, nullptr);
  ASSERT_NE(tank->designScreenOpen, 0u);
  clock_.Advance(20);
  gGameSession.Tick();
  EXPECT_TRUE(gGameSession.DesignScreenUp());
  // Opening borrowed the primary's DC for the fonts, whose return shows the primary again.
  platform::ClearShownFrames();
  CMailbox::PostAnonymous(kSessionAddress, MSG_SYNC_PING, 0, nullptr);
  clock_.Advance(20);
  gGameSession.Tick();
  EXPECT_EQ(platform::ShownFrameCount(), 1u) << "the screen's own present";
  for (const Taken& taken : ToServer()) {
    EXPECT_NE(taken.type, MSG_SYNC_PING) << "the render path answers the ping";
  }
  const int events = CountUiEvents();
  GameWindowProc(gGameSession.window, WM_CHAR, 'a', 0);
  EXPECT_EQ(CountUiEvents(), events + 1) << "the key went to the toolkit";
  gGameSession.CloseDesignScreen();
  EXPECT_FALSE(gGameSession.DesignScreenUp());
  tank->designScreenOpen = 0;
  clock_.Advance(20);
  gGameSession.Tick();
  EXPECT_EQ(platform::ShownFrameCount(), 2u);
  bool answered = false;
  for (const Taken& taken : ToServer()) {
    answered = answered || taken.type == MSG_SYNC_PING;
  }
  EXPECT_TRUE(answered);
}

}  // namespace

namespace {

// The own tank's log, position report and scoreboard reach its cockpit; a frame draws the status
// line from the tank (clearing the flags it owns) and a lost connection shows the notice.
TEST_F(WorldFrameTest, TheOwnTanksCockpitShowsItsLogStatusAndNotice) {
  ASSERT_TRUE(world_.Started());
  CPlayerTank* tank = CreateOwnTank();
  ASSERT_NE(tank, nullptr);
  tank->designScreenOpen = 0;
  // The scratch working folder has no cockpit pictures: the demo's are used.
  CCockpit& cockpit = gGameSession.cockpit;
  cockpit.BuildCockpit(CockpitLayout::kCockpitPicture, 640, 480, ARENA_DEMO_DIR "/game.r3x");
  cockpit.InvalidateCockpit();
  CPanel* box = cockpit.slot(kSlotMessageBox);
  ASSERT_NE(box, nullptr);
  const std::vector<std::uint16_t> before(box->pixels(),
                                          box->pixels() + box->rowLength() * box->height());
  tank->PerformCommand(kCommandVersion);
  tank->PerformCommand(kCommandPositionReport);
  tank->PerformCommand(kCommandTeamRoster);
  EXPECT_EQ(cockpit.log().line(1), "\afVer .91 Wed Jul 23 14:17:40 1997");
  EXPECT_EQ(cockpit.log().line(2).rfind("\aeXYZ(100.00,100.00,", 0), 0u) << cockpit.log().line(2);
  EXPECT_NE(std::ranges::count(cockpit.roster().PageColumns(0)[0], "me"), 0);
  tank->notUpright = 1;
  tank->flipUnlockTime = tank->moveTime;
  gGameSession.networkNoticeTime = 0;
  ASSERT_FALSE(gGameSession.netSocket.IsConnected());
  clock_.Advance(20);
  gGameSession.Tick();
  EXPECT_EQ(tank->notUpright, 0u) << "the flip time had passed";
  EXPECT_NE(
      std::vector<std::uint16_t>(box->pixels(), box->pixels() + box->rowLength() * box->height()),
      before)
      << "the network notice";
}

}  // namespace

namespace {

// A clock that reads `jump` ms further on once a frame has been shown after it was made: with
// timing on, the frame time the tick takes after the present lies past what the frame read
// before it.
class JumpAtPresentClock : public platform::VirtualClock {
 public:
  JumpAtPresentClock(DWORD start, DWORD jump)
      : VirtualClock(start), shown_(platform::ShownFrameCount()), jump_(jump) {}
  DWORD Milliseconds() override {
    return VirtualClock::Milliseconds() + (platform::ShownFrameCount() > shown_ ? jump_ : 0);
  }

 private:
  const std::size_t shown_;
  const DWORD jump_;
};

void PostWords(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
  const std::vector<std::uint8_t> payload = test_support::WordPayload(words);
  CMailbox::PostAnonymous(kSessionAddress, type, static_cast<std::uint32_t>(payload.size()),
                          payload.data());
}

// The colour of the last clear before the present among the recorded board calls.
std::optional<std::uint32_t> ClearColourShown() {
  std::optional<std::uint32_t> colour;
  for (const platform::glide::RecordedCall& call : platform::glide::RecordedCalls()) {
    if (call.name == "grBufferSwap") {
      return colour;
    }
    if (call.name == "grBufferClear") {
      colour = static_cast<std::uint32_t>(call.args[0]);
    }
  }
  return std::nullopt;
}

// A lightning flash that outlives the lightning step is ended by the frame tick after the present:
// the frame shows the flash's white, the grey of the time of day comes back after it, and the own
// tank's messages are not taken a second time in that frame. A frame without a flash takes them
// a second time. With timing on, the tick reads the frame time again after the present, here
// past the flash's end and past the roster's time, which only a second pass sees.
TEST_F(WorldFrameTest, TheFrameTickEndsAFlashThatOutlivesTheFrame) {
  ASSERT_TRUE(world_.Started());
  CPlayerTank* tank = CreateOwnTank();
  ASSERT_NE(tank, nullptr);
  tank->designScreenOpen = 0;
  CParticlePool& pool = gGameSession.atmosphere.Particles();
  const std::vector<Particle> savedParticles = pool.gParticles;
  const std::int32_t savedCount = pool.gParticleCount;
  // The day clock at 1000 with no phase running: only the flash and its end change the light.
  PostWords(MSG_TIME_BASE, {1000, 0, 0, 1});
  gGameSession.Tick();
  const struct {
    const char* what;
    bool flash;
  } cases[] = {{"no flash", false}, {"a flash", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.flash) {
      PostWords(MSG_WEATHER_EVENT, {kWeatherFull, 1000, 0xFFFFFFF0u});
      PostWords(MSG_WEATHER_ENABLE, {1});
      // A strike comes at once and then every 10 to 20 s; most flash.
      for (int frame = 0; frame < 100 && !gLightningFlash; ++frame) {
        clock_.Advance(5000);
        gGameSession.Tick();
      }
      ASSERT_TRUE(gLightningFlash);
    }
    const std::uint8_t before = gSkyClearColor;
    ASSERT_EQ(before == 255, c.flash);
    clock_.Advance(CLightning::kFlashLength / 2);
    tank->rosterShown = 1;
    tank->rosterShownUntil = timeGetTime() + 500;
    {
      JumpAtPresentClock jumping(timeGetTime(), 1000);
      platform::ScopedProcessClock scopedJump(jumping);
      gGameSession.timing.on = 1;
      platform::glide::StartRecording();
      gGameSession.Tick();
      platform::glide::StopRecording();
      gGameSession.timing = {};
    }
    clock_.Advance(1000);
    EXPECT_EQ(ClearColourShown(), before * 0x010101u);
    EXPECT_FALSE(gLightningFlash);
    const float level =
        AmbientTable[static_cast<std::size_t>(gGameSession.atmosphere.DayClock().TimeOfDayStep())];
    EXPECT_EQ(gSkyClearColor, c.flash ? static_cast<std::uint8_t>(level * 180.0f) : before);
    EXPECT_EQ(tank->rosterShown, c.flash ? 1u : 0u);
  }
  PostWords(MSG_WEATHER_ENABLE, {0});
  PostWords(MSG_WEATHER_EVENT, {kWeatherNone, 1000, 1000});
  gGameSession.DispatchMessages();
  pool.gParticles = savedParticles;
  pool.gParticleCount = savedCount;
}

}  // namespace
