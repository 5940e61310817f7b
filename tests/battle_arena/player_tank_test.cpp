#include "battle/arena/player_tank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_writer.h"
#include "battle/arena/bullet.h"
#include "battle/arena/missile.h"
#include "battle/arena/own_tank.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "host/process_record.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/battle_arena/turret_factor_cases.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/scoped_window_system.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;

constexpr std::uint32_t kOwnId = KIND_TANK | 5;
// The ends of the 32-bit range, where a server's row may lie.
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();

// A mailbox that notes, in one shared sequence, the messages posted to it.
class RecordingMailbox : public CMailbox {
 public:
  RecordingMailbox(std::uint32_t address, std::vector<std::uint32_t>& sequence)
      : CMailbox(address), sequence_(sequence) {}

 protected:
  bool Posted(std::uint32_t /*type*/) override {
    sequence_.push_back(Address());
    return false;
  }

 private:
  std::vector<std::uint32_t>& sequence_;
};

// A shown window with the system keyboard opened for it, given to the game as its host.
struct KeyboardHost {
  KeyboardHost() {
    host.window = test_support::CreateShownWindow("player_tank_wc", DefWindowProcA);
    gHostRecord = &host;
    opened = host.window != nullptr && host.keyboard.Open();
  }
  ~KeyboardHost() {
    host.keyboard.Close();
    gHostRecord = nullptr;
  }
  bool Opened() const { return opened; }

  test_support::ScopedWindowSystem windowSystem;
  HostRecord host{};
  bool opened = false;
};

std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words) {
  arena::ByteWriter writer;
  for (const std::uint32_t word : words) {
    writer.U32(word);
  }
  return writer.bytes();
}

class PlayerTankTest : public TankArena {
 protected:
  std::unique_ptr<CPlayerTank> MakeTank(
      std::uint32_t team = 0,
      PlayerTankSession session = test_support::DefaultPlayerTankSession()) {
    return MakeTankOn(quiet_, team, session);
  }
  // The tank on the session `hooks`, which outlives it.
  std::unique_ptr<CPlayerTank> MakeTankOn(
      PlayerTankHooks& hooks, std::uint32_t team,
      PlayerTankSession session = test_support::DefaultPlayerTankSession()) {
    TankSpec spec;
    spec.id = kOwnId;
    spec.team = team;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    EXPECT_TRUE(record.has_value());
    return std::make_unique<CPlayerTank>(*record, hooks, session);
  }

  // Advances the clock and the frame time by `ms` and runs the tank's update.
  void Step(CPlayerTank& tank, std::uint32_t ms) {
    clock_.Advance(ms);
    gFrameTime = timeGetTime();
    tank.Update();
  }

  static void Input(std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
    Send(kPlayerInputAddress, type, bytes);
  }

  // The tank's joystick held far forward and far left, read at its next poll.
  void HoldStick(CPlayerTank& tank) {
    tank.maxTurningThrust = 10.0f;
    tank.joystickPresent = true;
    tank.joystickCaps = {0, 200, 0, 200, 32};
    platform::SetJoystick(
        0, platform::AttachedJoystick{tank.joystickCaps, {20, 20, 0, 0}, JOY_POVCENTERED, 0});
    clock_.Advance(200);
  }

  test_support::QuietPlayerTankHooks quiet_;
};

TEST_F(PlayerTankTest, ConstructionSetsTheOwnIdAndTheStartingState) {
  auto tank = MakeTank();
  ASSERT_TRUE(tank->Works());
  EXPECT_EQ(gOwnTankId, kOwnId);
  EXPECT_EQ(tank->damageLevel, -1);
  EXPECT_EQ(tank->designScreenOpen, 1u);
  EXPECT_EQ(tank->InputMailbox().Address(), KIND_PLAYER_INPUT);
  EXPECT_EQ(tank->radarRange, GetGameParamFloat(PARAM_RADAR_RANGE_LONG));
  tank.reset();
  EXPECT_EQ(gOwnTankId, 0u);
}

// The macros come from "macro.dat" in the working folder, and a missing "control.dat" leaves the
// built-in bindings.
TEST_F(PlayerTankTest, MacrosAndBindingsComeFromTheWorkingFolder) {
  test_support::ScopedWorkingFolder working(folder_.Path());
  test_support::WriteTestFile(folder_.Path() / "macro.dat", "Hello\r\nGo left\n");
  auto tank = MakeTank();
  EXPECT_EQ(tank->chatMacros[0], "Hello");
  EXPECT_EQ(tank->chatMacros[1], "Go left");
  EXPECT_EQ(tank->chatMacros[2], "");
  EXPECT_TRUE(tank->keyBindings->IsBuiltIn());
  std::filesystem::remove(folder_.Path() / "macro.dat");
  EXPECT_EQ(MakeTank()->chatMacros[0], "");
}

TEST_F(PlayerTankTest, TheTargetMarkerIsHiddenAndBelongsToTheTank) {
  auto tank = MakeTank();
  ASSERT_NE(tank->targetMarker, nullptr);
  EXPECT_EQ(r3xIsActorHidden(tank->targetMarker), 1);
  EXPECT_EQ(r3xGetActorUserData(tank->targetMarker),
            reinterpret_cast<std::uintptr_t>(static_cast<CMailbox*>(tank.get())));
  tank.reset();
  EXPECT_EQ(r3xFindTag(world_, "Target"), nullptr);
  ASSERT_EQ(r3xRemoveTag(world_, "TARGET_POINTER_DEF"), 0);
  EXPECT_EQ(MakeTank()->targetMarker, nullptr);
}

TEST_F(PlayerTankTest, AnUnfinishedTankPartLeavesATankThatDoesNotWork) {
  ASSERT_EQ(r3xRemoveTag(world_, "TURRET_ACTORDEF"), 0);
  auto unfinished = MakeTank();
  EXPECT_FALSE(unfinished->Works());
  EXPECT_EQ(gOwnTankId, 0u);
  ASSERT_EQ(r3xRemoveTag(world_, "TANK_ACTORDEF"), 0);
  auto bodiless = MakeTank();
  EXPECT_FALSE(bodiless->Works());
}

TEST_F(PlayerTankTest, ParamEditorPayloadLengthsChooseTheTable) {
  struct Case {
    std::size_t length;
    CParam* table;
    std::uint32_t rows;
  };
  const Case cases[] = {
      {0, GameParamTable.data(), GAME_PARAM_COUNT},
      {396, ArenaParamTable.data(), 104},
      {392, nullptr, 0},
      {400, nullptr, 0},
      {4, nullptr, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> payload(c.length);
    for (std::size_t i = 0; i < c.length; i += 4) {
      payload[i] = static_cast<std::uint8_t>(i / 4 + 1);
    }
    const ParamEditorTable table = PrepareParamEditorTable(payload);
    EXPECT_EQ(table.table, c.table) << c.length;
    EXPECT_EQ(table.rowCount, c.rows) << c.length;
  }
  // The 396 bytes: row 0 to -1, rows 1 to 99 from the words, all confirmed.
  EXPECT_EQ(ArenaParamTable[0].value, 0xFFFFFFFFu);
  EXPECT_EQ(ArenaParamTable[0].savedValue, 0xFFFFFFFFu);
  EXPECT_EQ(ArenaParamTable[1].value, 1u);
  EXPECT_EQ(ArenaParamTable[99].value, 99u);
  EXPECT_EQ(ArenaParamTable[99].savedValue, 99u);
  EXPECT_EQ(ArenaParamTable[99].modified, 0u);
}

TEST_F(PlayerTankTest, ParamSetIgnoresRowsOutsideTheTableAndShortPayloads) {
  auto tank = MakeTank();
  const std::uint32_t before = GameParamTable[5].value;
  struct Case {
    std::vector<std::uint8_t> payload;
    std::uint32_t expected5;
  };
  const Case cases[] = {
      {Words({5, 77}), 77}, {Words({500, 1}), 77},        {Words({0xFFFFFFFFu, 1}), 77},
      {Words({5}), 77},     {Words({5, before}), before},
  };
  for (const Case& c : cases) {
    Input(MSG_PARAM_SET, c.payload);
    tank->ProcessMessages();
    EXPECT_EQ(GameParamTable[5].value, c.expected5);
    EXPECT_EQ(GameParamTable[5].savedValue, c.expected5);
  }
}

TEST_F(PlayerTankTest, QuitTimerClearsAndPostsToTheServerThenTheSession) {
  std::vector<std::uint32_t> sequence;
  RecordingMailbox network(kNetworkAddress, sequence);
  RecordingMailbox session(kSessionAddress, sequence);
  auto tank = MakeTank();
  tank->quitTime = gFrameTime + 10;
  tank->ProcessMessages();
  EXPECT_TRUE(sequence.empty());
  clock_.Advance(10);
  gFrameTime = timeGetTime();
  tank->ProcessMessages();
  EXPECT_EQ(tank->quitTime, 0u);
  EXPECT_EQ(sequence, (std::vector<std::uint32_t>{kNetworkAddress, kSessionAddress}));
  tank->ProcessMessages();
  EXPECT_EQ(sequence.size(), 2u);
}

// The lines the tank gave the cockpit's log, prefix first.
class LogHooks : public test_support::QuietPlayerTankHooks {
 public:
  void addMessage(const char* text, const char* prefix) override {
    logged.push_back(std::string(prefix) + text);
  }

  std::vector<std::string> logged;
};

TEST_F(PlayerTankTest, ChatLinesTakeTheColourOfTheirTypeAndTheOwnTeam) {
  struct Case {
    std::uint32_t team;
    std::uint32_t type;
    const char* expected;  // null: nothing logged
  };
  const Case cases[] = {
      {0, MSG_CHAT, "\aehi"},        {0, MSG_CHAT_TEAM, "\aahi"},    {1, MSG_CHAT_TEAM, "\abhi"},
      {2, MSG_CHAT_TEAM, "\achi"},   {3, MSG_CHAT_TEAM, "\adhi"},    {1, MSG_CHAT_COMMAND, "\afhi"},
      {2, MSG_CHAT_REPORT, "\afhi"}, {0, MSG_CHAT_IGNORED, nullptr},
  };
  LogHooks log;
  for (const Case& c : cases) {
    log.logged.clear();
    auto tank = MakeTankOn(log, c.team);
    Input(c.type, {'h', 'i', 0});
    tank->ProcessMessages();
    if (c.expected == nullptr) {
      EXPECT_TRUE(log.logged.empty());
    } else {
      EXPECT_EQ(log.logged, std::vector<std::string>{c.expected});
    }
  }
}

struct SoundCall {
  std::uint32_t owner;
  std::uint32_t code;
};
std::vector<SoundCall> gSounds;

TEST_F(PlayerTankTest, PlaySoundDropsShortPayloadsAndBoundsTheIndex) {
  gSounds.clear();
  const ArenaSound saved = gArenaSound;
  gArenaSound.playAt = [](std::uint32_t owner, std::uint32_t code, float, float) {
    gSounds.push_back({owner, code});
    return 0;
  };
  auto tank = MakeTank();
  Input(MSG_PLAY_SOUND, Words({7, 0}));
  Input(MSG_PLAY_SOUND, Words({kSoundCount, 0, 0}));
  Input(MSG_PLAY_SOUND, Words({SOUND_POSITIONAL | 0xFE, 0, 0}));
  Input(MSG_PLAY_SOUND, Words({7, 0, 0}));
  Input(MSG_PLAY_SOUND, Words({SOUND_POSITIONAL | (kSoundCount - 1), 0, 0}));
  Input(MSG_PLAY_SOUND, Words({SOUND_LOOP | kSoundStopIndex, 0, 0}));
  tank->ProcessMessages();
  gArenaSound = saved;
  ASSERT_EQ(gSounds.size(), 3u);
  EXPECT_EQ(gSounds[0].code, 7u);
  EXPECT_EQ(gSounds[1].code, SOUND_POSITIONAL | (kSoundCount - 1));
  EXPECT_EQ(gSounds[2].code, SOUND_LOOP | kSoundStopIndex);
  EXPECT_EQ(gSounds[0].owner, 0u) << "the sender of an anonymous post";
}

TEST_F(PlayerTankTest, TheStickAndTheQuitKeyDriveTheTankThroughThePoll) {
  KeyboardHost keyboard;
  ASSERT_TRUE(keyboard.Opened());
  test_support::TestPlayerTankSession session;
  auto tank = MakeTank(0, session.View(keyboard.host));
  tank->designScreenOpen = 0;
  HoldStick(*tank);
  PlayerInputTank view = tank->InputPollView();
  PollPlayerInput(view, tank->InputPollState());
  EXPECT_EQ(tank->throttleTarget, 100);
  EXPECT_FLOAT_EQ(tank->turnForce, 10.0f);

  platform::DeliverKeyToKeyboards(DIK_LMENU, true, timeGetTime());
  platform::DeliverKeyToKeyboards(DIK_Q, true, timeGetTime());
  view = tank->InputPollView();
  PollPlayerInput(view, tank->InputPollState());
  EXPECT_NE(tank->quitTime, 0u);
  EXPECT_EQ(tank->throttleTarget, 0);
  platform::SetJoystick(0, std::nullopt);
}

// Behind either full-screen screen (the design screen, the parameter editor) the stick drives
// nothing, whether or not the chat line was open as the screen came up.
TEST_F(PlayerTankTest, TheStickDrivesNothingBehindAFullScreenScreen) {
  KeyboardHost keyboard;
  ASSERT_TRUE(keyboard.Opened());
  test_support::TestPlayerTankSession session;
  for (const bool editor : {false, true}) {
    for (const bool chatOpen : {false, true}) {
      auto tank = MakeTank(0, session.View(keyboard.host));
      ASSERT_EQ(tank->designScreenOpen, 1u);
      if (editor) {
        tank->designScreenOpen = 0;
        tank->paramEditorOpen = 1;
      }
      HoldStick(*tank);
      PlayerInputTank view = tank->InputPollView();
      if (chatOpen) {
        view.chat->Open(false);
      }
      PollPlayerInput(view, tank->InputPollState());
      EXPECT_EQ(tank->throttleTarget, 0) << editor << chatOpen;
      EXPECT_FLOAT_EQ(tank->turnForce, 0.0f) << editor << chatOpen;
    }
  }
  platform::SetJoystick(0, std::nullopt);
}

// The steered missile takes the keys' rates, reports its state once per 250 ms and flies on
// alone after Space, on its curve and without a report, even when one is due.
TEST_F(PlayerTankTest, TheSteeredMissileTakesTheKeysAndReportsEvery250Ms) {
  KeyboardHost keyboard;
  ASSERT_TRUE(keyboard.Opened());
  test_support::TestPlayerTankSession session;
  auto tank = MakeTank(0, session.View(keyboard.host));
  tank->designScreenOpen = 0;
  const R3xPlacement pose{};
  auto missile = std::make_unique<CMissile>(pose, CMissile::kGuided, kOwnId, 1);
  ASSERT_TRUE(missile->IsSteered());
  gSteeredMissile = missile.get();
  CMailbox network(kNetworkAddress);
  const auto reports = [&network] {
    std::size_t count = 0;
    std::uint32_t length = 0;
    while (const MailboxMessagePtr message = network.Receive(length)) {
      count += message->type == MSG_MISSILE_STATE ? 1 : 0;
    }
    return count;
  };
  const auto poll = [&tank] {
    PlayerInputTank view = tank->InputPollView();
    PollPlayerInput(view, tank->InputPollState());
  };
  missile->nextStateTime = gFrameTime;
  platform::DeliverKeyToKeyboards(DIK_RIGHT, true, timeGetTime());
  poll();
  EXPECT_FLOAT_EQ(missile->Motion().targetHeadingRate, tank->InputPollState().missileTurnRate);
  EXPECT_NE(missile->Motion().targetHeadingRate, 0.0f);
  EXPECT_EQ(reports(), 1u);
  EXPECT_EQ(missile->nextStateTime, gFrameTime + 250);
  poll();
  EXPECT_EQ(reports(), 0u);
  const float curve = missile->Motion().targetHeadingRate;
  missile->nextStateTime = gFrameTime;
  platform::DeliverKeyToKeyboards(DIK_SPACE, true, timeGetTime());
  poll();
  EXPECT_FALSE(missile->IsSteered());
  EXPECT_FLOAT_EQ(missile->Motion().targetHeadingRate, curve);
  EXPECT_EQ(reports(), 0u);
}

// The satellite view takes the keys only while it follows an object. When a shell it followed
// has ended, the keys go to their bindings again: an arrow turns the tank and V leaves the view.
TEST_F(PlayerTankTest, TheSatelliteViewTakesTheKeysOnlyWhileItFollowsAnObject) {
  KeyboardHost keyboard;
  ASSERT_TRUE(keyboard.Opened());
  test_support::TestPlayerTankSession session;
  const int fitted = 0;
  R3xPlacement followed{};
  const struct {
    const char* what;
    R3xPlacement* follow;
    std::int32_t panHeading;
    float turnForce;
  } cases[] = {
      {"following a tower", &followed, 1, 0.0f},
      {"its followed shell ended", nullptr, 0, 10.0f},
  };
  for (const auto& c : cases) {
    auto tank = MakeTank(0, session.View(keyboard.host));
    tank->designScreenOpen = 0;
    tank->alive = 1;
    tank->maxTurningThrust = 10.0f;
    tank->modules[kSatelliteCameraModule] = &fitted;
    tank->satelliteView = 1;
    gCameraFollow = c.follow;
    const auto press = [&tank](std::uint8_t key) {
      platform::DeliverKeyToKeyboards(key, true, timeGetTime());
      PlayerInputTank view = tank->InputPollView();
      PollPlayerInput(view, tank->InputPollState());
      tank->ProcessMessages();
    };
    press(DIK_LEFT);
    EXPECT_EQ(tank->satellitePanHeading, c.panHeading) << c.what;
    EXPECT_FLOAT_EQ(tank->turnForce, c.turnForce) << c.what;
    press(DIK_V);
    EXPECT_EQ(tank->satelliteView, 0u) << c.what;
    EXPECT_EQ(gCameraFollow, nullptr) << c.what;
  }
}

TEST_F(PlayerTankTest, AnotherTankPushesTheOwnTankOnlyOutsideTheDesignScreen) {
  auto own = MakeTank();
  CTank* other = Create({.id = KIND_TANK | 9, .x = 90, .y = 100});
  ASSERT_NE(other, nullptr);
  R3xContact touch{};
  touch.contactClass = R3X_CONTACT_OBJECT;
  touch.target = own->smallCollisionActor;
  const float q[3] = {96, 100, own->position[2]};
  for (const std::uint32_t open : {1u, 0u}) {
    own->designScreenOpen = open;
    std::fill(own->momentum, own->momentum + 3, 0.0f);
    other->momentum[0] = 200.0f;
    EXPECT_EQ(other->ApplyContacts(&touch, q), kTankContactLocalTank);
    EXPECT_LT(other->momentum[0], 200.0f) << open;
    EXPECT_EQ(own->momentum[0] > 0.0f, open == 0) << open;
  }
}

TEST_F(PlayerTankTest, AFinishedSteeredMissileGivesTheCameraBackAndLeavesTheList) {
  auto tank = MakeTank();
  const R3xPlacement launch{100.0f, 110.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0};
  CMissile* missile = ListMissile(std::make_unique<CMissile>(launch, CMissile::kGuided, kOwnId, 1));
  ASSERT_NE(missile, nullptr);
  EXPECT_FALSE(tank->InputPollView().steeringMissile);
  gSteeredMissile = missile;
  EXPECT_TRUE(tank->InputPollView().steeringMissile) << "the poll steers it";
  Step(*tank, 33);
  EXPECT_EQ(gSteeredMissile, missile) << "steered and flying: the camera rides it";
  EXPECT_EQ(missile->Explode(), UpdateOutcome::kKeep);
  Step(*tank, 33);
  EXPECT_EQ(gSteeredMissile, nullptr);
  EXPECT_TRUE(ListMembers<CMissile>(gMissileList).empty());
  EXPECT_FALSE(tank->InputPollView().steeringMissile);
  R3xPlacement barrel{};
  r3xGetActorPlacement(tank->barrelActor, &barrel);
  EXPECT_EQ(gListenerPlacement.x, barrel.x);
  EXPECT_EQ(gListenerPlacement.y, barrel.y);
}

// The throttle moves 1 percent per whole 4 ms of a frame, and each frame drops what is left of
// its last step: 0 to 100 takes 400 ms only at frame lengths divisible by 4. Frames shorter
// than 4 ms add up until they make a step.
TEST_F(PlayerTankTest, ThrottleTimeToFullDependsOnTheFrameLength) {
  const struct {
    std::uint32_t frameMs;
    std::uint32_t fullAfterMs;
  } cases[] = {{4, 400}, {15, 510}, {11, 550}, {33, 429}, {3, 600}, {1, 400}};
  for (const auto& c : cases) {
    auto tank = MakeTank();
    tank->maxForwardThrust = 10.0f;
    gFrameTime = timeGetTime();
    tank->lastThrottleStep = gFrameTime;
    tank->SetThrottle(100);
    std::uint32_t elapsed = 0;
    while (tank->throttle < 100 && elapsed < 1000) {
      EXPECT_FLOAT_EQ(tank->driveForce, static_cast<float>(tank->throttle) * 0.1f) << c.frameMs;
      Step(*tank, c.frameMs);
      elapsed += c.frameMs;
    }
    EXPECT_EQ(elapsed, c.fullAfterMs) << c.frameMs;
    EXPECT_FLOAT_EQ(tank->driveForce, 10.0f) << c.frameMs;
  }
}

// "!Turret Time To Full Speed" is a count of milliseconds: after a command the turret speeds up
// with the square of the share of that time gone, and moves at full step once it has passed.
TEST_F(PlayerTankTest, TheTurretSpeedsUpOverTheTimeToFullSpeed) {
  GameParamTable[PARAM_TURRET_TIME_TO_FULL_SPEED].SetConfirmed(500);
  // The ramp follows the turret's own targets; no enemy is selected here.
  auto tank = MakeTank();
  tank->target = 0;
  const float full = 0.06f * GetGameParamFloat(PARAM_DIZURORUV_HORIZONTAL_TURRET_FACTOR);
  gFrameTime = timeGetTime();
  tank->turretHeadingTarget = 500.0f;
  tank->turretStepTime = gFrameTime;
  tank->turretCommandTime = gFrameTime;
  Step(*tank, 50);
  EXPECT_NEAR(tank->turretHeading, 50 * full * 0.1f * 0.1f, 1e-4f);
  tank->turretHeading = 0.0f;
  tank->turretCommandTime = gFrameTime - 500;
  Step(*tank, 50);
  EXPECT_NEAR(tank->turretHeading, 50 * full, 1e-4f);
  // Centring (both targets 0) moves at full step from the first frame.
  tank->turretHeading = 100.0f;
  tank->turretHeadingTarget = 0.0f;
  tank->turretCommandTime = gFrameTime;
  Step(*tank, 50);
  EXPECT_NEAR(tank->turretHeading, 100.0f - 50 * full, 1e-4f);
}

TEST_F(PlayerTankTest, TurboForcesFullThrottleUntilItsEnd) {
  auto tank = MakeTank();
  tank->turboForceMultiplier = 3.0f;
  tank->maxForwardThrust = 10.0f;
  tank->turboOn = 1;
  tank->turboEnd = gFrameTime + 100;
  tank->SetThrottle(-50);  // ignored in turbo
  Step(*tank, 33);
  EXPECT_EQ(tank->throttle, 100);
  EXPECT_FLOAT_EQ(tank->driveForce, 30.0f);
  Step(*tank, 100);
  EXPECT_EQ(tank->turboOn, 0u);
  EXPECT_EQ(tank->throttle, 0);
  EXPECT_EQ(tank->throttleTarget, 0);
  EXPECT_FLOAT_EQ(tank->driveForce, 0.0f);
}

TEST_F(PlayerTankTest, NoPowerAndACarriedFlagClampTheThrottle) {
  GameParamTable[PARAM_WITH_FLAG_MOVE_MAX].SetConfirmed(30);
  auto tank = MakeTank();
  tank->battery = 0.0f;
  tank->SetThrottle(100);
  EXPECT_EQ(tank->throttleTarget, GetGameParamInt(PARAM_NO_POWER_MOVE_MAX));
  tank->SetThrottle(-100);
  EXPECT_EQ(tank->throttleTarget, -GetGameParamInt(PARAM_NO_POWER_MOVE_MAX));
  tank->carriedFlag = 1;
  tank->SetThrottle(100);
  EXPECT_EQ(tank->throttleTarget, 30);
  tank->battery = 1.0f;
  tank->carriedFlag = 0;
  tank->SetThrottle(100);
  EXPECT_EQ(tank->throttleTarget, 100);
}

// Each limit holds the target to -limit..limit: a limit below 0, the lowest of all included,
// holds it at 0, as a limit of 0 does, so that the target stays within -100..100.
TEST_F(PlayerTankTest, ThrottleLimitsAtTheEndsOfTheRange) {
  const struct {
    std::int32_t limit;
    std::int32_t percent;
    std::int32_t target;
  } cases[] = {{kLeast, 100, 0}, {kLeast, -100, 0}, {kMost, 100, 100}, {kMost, -100, -100},
               {-1, 100, 0},     {-1, -100, 0},     {0, 100, 0},       {0, -100, 0},
               {50, 100, 50},    {50, -100, -50},   {50, 30, 30}};
  for (const bool flag : {false, true}) {
    for (const auto& c : cases) {
      InitGameParams();
      GameParamTable[flag ? PARAM_WITH_FLAG_MOVE_MAX : PARAM_NO_POWER_MOVE_MAX].SetConfirmed(
          static_cast<std::uint32_t>(c.limit));
      auto tank = MakeTank();
      tank->battery = flag ? 1.0f : 0.0f;
      tank->carriedFlag = flag ? 1 : 0;
      tank->SetThrottle(c.percent);
      EXPECT_EQ(tank->throttleTarget, c.target) << flag << " " << c.limit << " " << c.percent;
    }
  }
}

// The throttle steps toward its target and stops there, a target a step from an end of the
// range included: 40 ms make 10 steps.
TEST_F(PlayerTankTest, TheThrottleStopsAtItsTargetAtTheEndsOfTheRange) {
  const struct {
    std::int32_t throttle;
    std::int32_t target;
    std::int32_t after;
  } cases[] = {{kLeast + 1, kLeast, kLeast},
               {kMost - 1, kMost, kMost},
               {-1, kLeast, -11},
               {0, -1, -1},
               {0, 100, 10},
               {95, 100, 100}};
  for (const auto& c : cases) {
    auto tank = MakeTank();
    gFrameTime = timeGetTime();
    tank->lastThrottleStep = gFrameTime;
    tank->throttle = c.throttle;
    tank->throttleTarget = c.target;
    Step(*tank, 40);
    EXPECT_EQ(tank->throttle, c.after) << c.throttle << " " << c.target;
  }
}

// The flag the tank carries is named by the flag's own post, made when the tank touches it; the
// same message from the server names nothing and leaves the throttle alone.
TEST_F(PlayerTankTest, OnlyAFlagNamesTheFlagTheTankCarries) {
  GameParamTable[PARAM_WITH_FLAG_MOVE_MAX].SetConfirmed(30);
  constexpr std::uint32_t kFlagId = KIND_FLAG | 4;
  const struct {
    const char* what;
    bool fromFlag;
    std::uint32_t carried;
    std::int32_t throttleTarget;
  } cases[] = {{"from the server", false, 0, 100}, {"from the flag", true, kFlagId, 30}};
  for (const auto& c : cases) {
    auto tank = MakeTank();
    tank->SetThrottle(100);
    const std::vector<std::uint8_t> word = Words({kFlagId});
    if (c.fromFlag) {
      CMailbox(kFlagId).Post(kOwnId, MSG_FLAG_TAKEN, static_cast<std::uint32_t>(word.size()),
                             word.data());
    } else {
      Send(kOwnId, MSG_FLAG_TAKEN, word);
    }
    Step(*tank, 33);
    EXPECT_EQ(tank->carriedFlag, c.carried) << c.what;
    EXPECT_EQ(tank->throttleTarget, c.throttleTarget) << c.what;
  }
}

struct DistantSound {
  std::uint32_t code;
  int distance;
  bool operator==(const DistantSound&) const = default;
};
std::vector<DistantSound> gDistantSounds;

// A wall's squeak needs a rebound above 0.2 of the wall's factor, a floor's crash one above 0.5
// of the floor's, a tank always squeaks; the harder the contact, the nearer the sound. A tank
// that was at rest rebounds fully.
TEST_F(PlayerTankTest, ContactSoundsFollowTheReboundAndTheImpulse) {
  const ArenaSound saved = gArenaSound;
  gArenaSound.playAtDistance = [](std::uint32_t, std::uint32_t code, int distance) {
    gDistantSounds.push_back({code, distance});
  };
  auto tank = MakeTank();
  constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();
  constexpr float kEndless = std::numeric_limits<float>::infinity();
  struct Vector {
    float x, y, z;
  };
  const struct {
    const char* what;
    std::int32_t contact;
    float factor;
    Vector before;
    Vector linear;
    Vector angular;
    std::vector<DistantSound> sounds;
  } cases[] = {
      {"wall, rebound 0.3",
       kTankContactWall,
       1.0f,
       {10, 0, 0},
       {-3, 0, 0},
       {0, 0, 1},
       {{kSoundBumpSqueak3, 999}}},
      {"wall, rebound 0.2", kTankContactWall, 1.0f, {10, 0, 0}, {-2, 0, 0}, {0, 0, 1}, {}},
      {"wall, rebound 0.3 of factor 2",
       kTankContactWall,
       2.0f,
       {10, 0, 0},
       {-3, 0, 0},
       {0, 0, 1},
       {}},
      {"wall, from rest",
       kTankContactWall,
       1.0f,
       {0, 0, 0},
       {0, 4, 0},
       {0, 0, 0},
       {{kSoundBumpSqueak3, 833}}},
      {"floor, rebound 0.6",
       kTankContactFloor,
       1.0f,
       {0, 0, -10},
       {0, 0, 6},
       {3, 4, 0},
       {{kSoundCollision, 434}}},
      {"slope, rebound 0.6",
       kTankContactSlope,
       1.0f,
       {0, 0, -10},
       {0, 0, 6},
       {0, 0, 0},
       {{kSoundCollision, 555}}},
      {"floor, rebound 0.5", kTankContactFloor, 1.0f, {0, 0, -10}, {0, 0, 5}, {0, 0, 0}, {}},
      {"another tank",
       kTankContactRemoteTank,
       1.0f,
       {10, 0, 0},
       {3, 4, 0},
       {0, 0, 2},
       {{kSoundBumpSqueak3, 1176}}},
      // Impulses that are no number or out of range (the server's rows may make them so):
      // the farthest bump, or the nearest.
      {"wall, turning by no number",
       kTankContactWall,
       1.0f,
       {10, 0, 0},
       {-3, 0, 0},
       {0, 0, kNoNumber},
       {{kSoundBumpSqueak3, 10000000}}},
      {"floor, turning by no number",
       kTankContactFloor,
       1.0f,
       {0, 0, -10},
       {0, 0, 6},
       {kNoNumber, 0, 0},
       {{kSoundCollision, 10000000}}},
      {"another tank, turning by no number",
       kTankContactRemoteTank,
       1.0f,
       {10, 0, 0},
       {3, 4, 0},
       {0, 0, kNoNumber},
       {{kSoundBumpSqueak3, 20000000}}},
      {"another tank, turning without end",
       kTankContactRemoteTank,
       1.0f,
       {10, 0, 0},
       {3, 4, 0},
       {0, 0, kEndless},
       {{kSoundBumpSqueak3, 0}}},
      {"another tank, turning by the most",
       kTankContactRemoteTank,
       1.0f,
       {10, 0, 0},
       {3, 4, 0},
       {0, 0, -3.0e38f},
       {{kSoundBumpSqueak3, 0}}},
      {"the own tank", kTankContactLocalTank, 1.0f, {10, 0, 0}, {3, 4, 0}, {0, 0, 2}, {}},
      {"an object", kTankContactOtherObject, 1.0f, {10, 0, 0}, {3, 4, 0}, {0, 0, 2}, {}},
      {"none", kTankContactNone, 1.0f, {10, 0, 0}, {3, 4, 0}, {0, 0, 2}, {}},
  };
  for (const auto& c : cases) {
    gDistantSounds.clear();
    GameParamTable[PARAM_WALL_REBOUND_IMPULSE_FACTOR].SetConfirmed(
        std::bit_cast<std::uint32_t>(c.factor));
    GameParamTable[PARAM_FLOOR_REBOUND_IMPULSE_FACTOR].SetConfirmed(
        std::bit_cast<std::uint32_t>(c.factor));
    const float before[3] = {c.before.x, c.before.y, c.before.z};
    tank->contactImpulse[0] = c.linear.x;
    tank->contactImpulse[1] = c.linear.y;
    tank->contactImpulse[2] = c.linear.z;
    tank->contactAngularImpulse[0] = c.angular.x;
    tank->contactAngularImpulse[1] = c.angular.y;
    tank->contactAngularImpulse[2] = c.angular.z;
    tank->PlayContactSound(c.contact, before);
    EXPECT_EQ(gDistantSounds, c.sounds) << c.what;
  }
  gArenaSound = saved;
  InitGameParams();
}

// The server's MSG_RAISED confirms only a raise the tank asked for; the raise ends when the tank
// comes to rest.
TEST_F(PlayerTankTest, TheServersRaiseHoldsUntilTheTankIsAtRest) {
  const struct {
    std::int32_t before;
    bool raised;
    bool moving;
    std::int32_t after;
  } cases[] = {{1, true, true, 2},
               {0, true, true, 0},
               {2, false, true, 2},
               {2, false, false, 0},
               {1, false, false, 0}};
  for (const auto& c : cases) {
    auto tank = MakeTank();
    tank->designScreenOpen = 0;
    tank->raiseState = c.before;
    tank->weaponsDirty = 0;
    std::fill_n(tank->momentum, 3, 0.0f);
    std::fill_n(tank->angularMomentum, 3, 0.0f);
    if (c.moving) {
      tank->momentum[0] = 50.0f * tank->mass;
    }
    if (c.raised) {
      Send(kOwnId, MSG_RAISED, {});
    }
    Step(*tank, 33);
    EXPECT_EQ(tank->raiseState, c.after) << c.before << (c.moving ? " moving" : " at rest");
    EXPECT_EQ(tank->weaponsDirty, c.before != 0 && c.after == 0 ? 1u : 0u) << c.before;
  }
}

// The precision lock creeps the turret a fixed step a frame, however long the frame; without it
// the step follows the frame's length.
TEST_F(PlayerTankTest, ThePrecisionLockCreepsTheTurretAFixedStepAFrame) {
  auto tank = MakeTank();
  tank->designScreenOpen = 0;
  tank->target = 0;
  const float factor = GetGameParamFloat(PARAM_DIZURORUV_HORIZONTAL_TURRET_FACTOR);
  const struct {
    bool lock;
    std::uint32_t frameMs;
    float step;
  } cases[] = {{true, 20, 0.001f * factor},
               {true, 80, 0.001f * factor},
               {false, 20, 20 * 0.06f * factor},
               {false, 80, 80 * 0.06f * factor}};
  for (const auto& c : cases) {
    tank->PerformCommand(c.lock ? kCommandPrecisionLockOn : kCommandPrecisionLockOff);
    EXPECT_EQ(tank->precisionLock, c.lock ? 1u : 0u);
    tank->turretHeading = 0.0f;
    tank->turretHeadingTarget = 500.0f;
    tank->turretStepTime = gFrameTime;
    tank->turretCommandTime = gFrameTime - 100000;
    Step(*tank, c.frameMs);
    EXPECT_NEAR(tank->turretHeading, c.step, 1e-5f) << c.lock << " " << c.frameMs;
  }
}

// The barrel and the turret move toward their targets by at most the step times the chassis's
// factor row: a row of 0, below 0 or not a number moves them nowhere, where a reach below 0 would
// send them away from their targets for good; an infinite row reaches the target at once. Forty
// frames of 50 ms at a factor of 1 move 120 units, past the target of 90.
TEST_F(PlayerTankTest, TheTurretMovesOnlyTowardItsTargetWhateverTheFactorRows) {
  for (const auto& c : kTurretFactorCases) {
    for (const std::size_t row :
         {PARAM_DIZURORUV_VERTICAL_TURRET_FACTOR, PARAM_DIZURORUV_HORIZONTAL_TURRET_FACTOR}) {
      GameParamTable[row].SetConfirmed(std::bit_cast<std::uint32_t>(c.factor));
    }
    auto tank = MakeTank();
    tank->designScreenOpen = 0;
    tank->target = 0;
    gFrameTime = timeGetTime();
    tank->barrelPitchTarget = 90.0f;
    tank->turretHeadingTarget = 90.0f;
    tank->turretStepTime = gFrameTime;
    tank->turretCommandTime = gFrameTime;
    for (int frame = 0; frame < 40; ++frame) {
      Step(*tank, 50);
      ASSERT_GE(tank->barrelPitch, 0.0f) << c.factor << " frame " << frame;
      ASSERT_LE(tank->barrelPitch, 90.0f) << c.factor << " frame " << frame;
      ASSERT_GE(tank->turretHeading, 0.0f) << c.factor << " frame " << frame;
      ASSERT_LE(tank->turretHeading, 90.0f) << c.factor << " frame " << frame;
    }
    EXPECT_FLOAT_EQ(tank->barrelPitch, c.after) << c.factor;
    EXPECT_FLOAT_EQ(tank->turretHeading, c.after) << c.factor;
  }
}

TEST_F(PlayerTankTest, ZoomTakes41StepsOf60MsFrom85To3) {
  auto tank = MakeTank();
  tank->targetViewAngle = 3.0f;
  Step(*tank, 60);
  EXPECT_EQ(tank->viewAngle, 83.0f);
  EXPECT_EQ(tank->zoomLevel, 1);
  int steps = 1;
  while (tank->viewAngle != 3.0f && steps < 100) {
    const float before = tank->viewAngle;
    Step(*tank, 59);
    EXPECT_EQ(tank->viewAngle, before);  // a step every 60 ms
    Step(*tank, 1);
    EXPECT_EQ(tank->viewAngle, before - 2.0f);
    ++steps;
  }
  EXPECT_EQ(steps, 41);
  EXPECT_EQ(tank->zoomLevel, 16);
  tank->ResetZoom();
  EXPECT_EQ(tank->zoomLevel, 0);
  EXPECT_EQ(tank->viewAngle, 85.0f);
}

// The zoom's projection takes the session's aspect ratio as it is when the zoom moves: a view
// rebuilt since the tank was made (the cockpit switched off) keeps its shape.
TEST_F(PlayerTankTest, TheZoomProjectsWithTheViewsCurrentAspect) {
  test_support::TestPlayerTankSession session;
  session.aspect = 640.0f / 264.0f;
  auto tank = MakeTank(0, session.View());
  gCamera = CreateCamera();
  ASSERT_NE(gCamera, nullptr);
  session.aspect = 640.0f / 480.0f;
  tank->targetViewAngle = 3.0f;
  Step(*tank, 60);
  ASSERT_EQ(tank->viewAngle, 83.0f);
  EXPECT_FLOAT_EQ(gCamera->aspect, 640.0f / 480.0f) << "a zoom step";
  session.aspect = 320.0f / 200.0f;
  tank->ResetZoom();
  EXPECT_FLOAT_EQ(gCamera->aspect, 320.0f / 200.0f) << "the zoom's end";
  EXPECT_EQ(session.viewAngle, 85.0f);
  r3xDestroyCamera(gCamera);
  gCamera = nullptr;
}

// A hit or a blast that meets the tank rising on its rockets stops them and locks them out until
// the tank is on the ground again; a hit reported by a dead tank does that too before it is
// ignored. A hit while the parameter editor is open is dropped whole.
TEST_F(PlayerTankTest, AHitStopsARocketFlight) {
  constexpr std::uint32_t kDeadTank = KIND_TANK | 9;
  CTank* other = Create({.id = kDeadTank, .x = 90, .y = 100});
  ASSERT_NE(other, nullptr);
  other->dead = 1;
  const struct {
    const char* what;
    std::uint32_t type;
    std::uint32_t flight;
    std::uint32_t hitter;
    std::uint32_t editorOpen;
    bool stops;
  } cases[] = {
      {"a hit", MSG_TANK_HIT, 1, 0, 0, true},
      {"a blast", MSG_MINE_DETONATE, 1, 0, 0, true},
      {"a dead tank's hit", MSG_TANK_HIT, 1, kDeadTank, 0, true},
      {"a hit on the ground", MSG_TANK_HIT, 0, 0, 0, false},
      {"a hit in the editor", MSG_TANK_HIT, 1, 0, 1, false},
  };
  for (const auto& c : cases) {
    auto tank = MakeTank();
    tank->alive = 1;
    tank->damageLevel = 0;
    tank->paramEditorOpen = c.editorOpen;
    tank->rocketThrust = 1;
    tank->rocketFlight = c.flight;
    tank->rocketFuel = 100.0f;
    tank->rocketFuelSet = 1;
    tank->nextRocketDrain = gFrameTime + 1000;
    tank->throttleTarget = 40;
    tank->rocketBarDirty = 0;
    const auto armor = tank->armor;
    // {damage, hitter, sides, hit kind}: a chain-gun hit of 5 on the front.
    Send(kOwnId, c.type, Words({5, c.hitter, 1, 6}));
    Step(*tank, 10);
    EXPECT_EQ(tank->rocketLockout, c.stops ? 1u : 0u) << c.what;
    EXPECT_EQ(tank->rocketThrust, c.stops ? 0u : 1u) << c.what;
    EXPECT_EQ(tank->throttleTarget, c.stops ? 0 : 40) << c.what;
    if (c.stops) {
      EXPECT_EQ(tank->rocketFlight, 0u) << c.what;
      EXPECT_EQ(tank->nextRocketDrain, 0u) << c.what;
      EXPECT_EQ(tank->rocketBarDirty, 1u) << c.what;
    }
    const bool damaged = c.editorOpen == 0 && c.hitter != kDeadTank;
    EXPECT_EQ(tank->armor < armor, damaged) << c.what;
  }
}

TEST_F(PlayerTankTest, DestroyedEndsTheUpdateAndLeavesLaterMessages) {
  auto tank = MakeTank();
  Send(kOwnId, MSG_TANK_DESTROYED, Words({KIND_TANK | 9}));
  Send(kOwnId, MSG_TANK_SCORE, Words({1, 2, 3, 4}));
  Step(*tank, 33);
  EXPECT_EQ(tank->dead, 1u);
  EXPECT_EQ(tank->score[0], 0u);
  EXPECT_EQ(tank->Count(), 1u);
}

TEST_F(PlayerTankTest, ShortOwnMessagesAreDropped) {
  auto tank = MakeTank();
  tank->alive = 0;
  Send(kOwnId, MSG_TANK_SCORE, Words({1, 2}));
  Send(kOwnId, MSG_TANK_RESPAWN, Words({1, 2}));
  Send(kOwnId, MSG_FLAG_TAKEN, {});
  Step(*tank, 33);
  EXPECT_EQ(tank->score[0], 0u);
  EXPECT_EQ(tank->alive, 0u);
  EXPECT_EQ(tank->carriedFlag, 0u);
  EXPECT_EQ(tank->Count(), 0u);
}

// A death wait below 0 is one already over, the lowest too, whose unsigned word would hold the
// tank a wreck for 24.8 days: the tank asks for its respawn at once.
TEST_F(PlayerTankTest, ADeathWaitBelowZeroEndsAtOnce) {
  for (const std::int32_t wait : {-1, -100000, std::numeric_limits<std::int32_t>::min()}) {
    GameParamTable[PARAM_DEATH_RESTART_TIME].SetConfirmed(static_cast<std::uint32_t>(wait));
    auto tank = MakeTank();
    tank->dead = 1;
    Step(*tank, 33);
    EXPECT_EQ(tank->dead, 0u) << wait;
  }
}

TEST_F(PlayerTankTest, TheRespawnWaitPostsItsReportsAndEnds) {
  std::vector<std::uint32_t> sequence;
  RecordingMailbox network(kNetworkAddress, sequence);
  auto tank = MakeTank();
  tank->dead = 1;
  Step(*tank, 33);
  EXPECT_EQ(tank->alive, 0u);
  EXPECT_EQ(tank->damageLevel, -1);
  EXPECT_EQ(network.Count(), 1u);  // MSG_TANK_DAMAGE_LEVEL
  Step(*tank, static_cast<std::uint32_t>(GetGameParamInt(PARAM_DEATH_RESTART_TIME)));
  EXPECT_EQ(tank->dead, 0u);
  EXPECT_EQ(tank->deathWaitEnd, 0u);
  std::uint32_t length = 0;
  EXPECT_EQ(network.Receive(length)->type, MSG_TANK_DAMAGE_LEVEL);
  EXPECT_EQ(network.Receive(length)->type, MSG_TANK_RESPAWN);
}

}  // namespace
