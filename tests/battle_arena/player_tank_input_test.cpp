/*
 * Tests how CPlayerTank turns input events and commands into changes of its own fields and into
 * records sent to the server, together with the free functions that map control codes, scroll the
 * message log and drain the battery. The fixture builds one own tank on quiet hooks, with a
 * mailbox at the network address that catches what the tank sends. Each test sets tank fields
 * directly, sends commands through HandleInput or the mailbox, then reads the fields back or
 * drains the network mailbox. Hook subclasses near the end record or fake the editor,
 * design-screen, session and cockpit calls; MakeTankOn installs them before the tank is built on
 * them. State shared between cases includes gFrameTime, the parameter tables, gSteeredMissile and
 * gRenderContext, and some tests put parts of it back when they finish.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_writer.h"
#include "battle/arena/charge_zones.h"
#include "battle/arena/flag.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_view.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "common/messages.h"
#include "engine/core/render_context.h"
#include "engine/r3x_core.h"
#include "tests/battle_arena/arena_object_fixture.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"
#include "tests/support/word_payload.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;
using test_support::WordPayload;

// Id of the tank under test. MakeTank stamps it onto every spec, so each rebuilt tank carries the
// same id, and the other tanks created in the targeting tests use low parts 7 to 10 so they never
// clash with it.
constexpr std::uint32_t kOwnId = KIND_TANK | 5;
// Only the address of this constant is used: storing &kFitted in a modules[] slot marks that
// module fitted, and nullptr unfits it. The stored value is never read here.
const int kFitted = 0;

// Fixture whose tank_ exists from SetUp to TearDown. Tests may rebuild it through MakeTank or
// MakeTankOn.
class PlayerTankInputTest : public TankArena {
 protected:
  // The arena base is set up first, so the world exists before the tank's actors are created in
  // it.
  void SetUp() override {
    TankArena::SetUp();
    MakeTank();
  }
  // A new own tank in place of the last one, out of the design screen.
  void MakeTank(TankSpec spec = {}) {
    // Any id in the caller's spec is overwritten, so every tank built here is the own tank.
    spec.id = kOwnId;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    ASSERT_TRUE(record.has_value());
    // The old tank is destroyed before the new one is constructed, so two own tanks with the same
    // id never exist at once.
    tank_.reset();
    tank_ =
        std::make_unique<CPlayerTank>(*record, *hooks_, test_support::DefaultPlayerTankSession());
    // The constructor leaves the design screen open, as TheDesignScreenTranslatesEventsFirst
    // checks. Closing it here lets commands reach the tank directly.
    tank_->designScreenOpen = 0;
  }
  // A new own tank from `record` in place of the last one, on a session of `Hooks`.
  template <typename Hooks>
  Hooks& MakeTankOn(const TankCreateRecord& record) {
    // The old tank was built on the old hooks, so it is destroyed while those hooks still exist,
    // before hooks_ is replaced.
    tank_.reset();
    auto hooks = std::make_unique<Hooks>();
    // The typed reference is taken before the move, because afterwards `hooks` is empty. It stays
    // valid for as long as hooks_ owns the object, that is, until the next MakeTankOn.
    Hooks& session = *hooks;
    hooks_ = std::move(hooks);
    tank_ =
        std::make_unique<CPlayerTank>(record, *hooks_, test_support::DefaultPlayerTankSession());
    return session;
  }
  // The tank is released before the arena is torn down, in the reverse order of SetUp.
  void TearDown() override {
    tank_.reset();
    TankArena::TearDown();
  }

  // Wraps a bare command code as a kInputCommand event. HandleInput takes a non-const reference,
  // so the event has to be a local that it may rewrite.
  void Command(std::uint32_t code) {
    InputEvent event{kInputCommand, code};
    tank_->HandleInput(event);
  }

  // Declared before tank_, so it is destroyed after the tank that was built on it. Tests that need
  // to observe hook calls swap it through MakeTankOn.
  std::unique_ptr<PlayerTankHooks> hooks_ = std::make_unique<test_support::QuietPlayerTankHooks>();
  std::unique_ptr<CPlayerTank> tank_;
  // Collects every record the tank sends to the server. Tests call Drain on it to read those
  // records and to empty it between steps.
  CMailbox network_{kNetworkAddress};
};

// Codes below the first control code pass through unchanged (none, a turn step, a throttle step).
// The ten codes from kFirstControlCode map to the commands listed. A command value fed in as a
// code, such as kCommandRaise, maps to kCommandNone, and so does 0.
TEST(MapControlCodeTest, PassesStepsMapsTenCodesAndDropsTheRest) {
  const struct {
    std::uint32_t code;
    std::uint32_t command;
  } cases[] = {
      {kCommandNone, kCommandNone},
      {kCommandTurnRight100, kCommandTurnRight100},
      {kCommandThrottleForward100, kCommandThrottleForward100},
      {kFirstControlCode, kCommandTurretHold},
      {kFirstControlCode + 1, kCommandRaise},
      {kFirstControlCode + 2, kCommandLower},
      {kFirstControlCode + 3, kCommandSwivelRight},
      {kFirstControlCode + 4, kCommandSwivelLeft},
      {kFirstControlCode + 5, kCommandFire},
      {kFirstControlCode + 6, kCommandFireRelease},
      {kFirstControlCode + 7, kCommandNextWeapon},
      {kFirstControlCode + 8, kCommandRadarDepth},
      {kFirstControlCode + 9, kCommandCenterTurret},
      {kCommandRaise, kCommandNone},
      {0, kCommandNone},
  };
  for (const auto& c : cases) {
    // Streaming in hex makes a failure print the code in the same form as the constants.
    EXPECT_EQ(MapControlCode(c.code), c.command) << std::hex << c.code;
  }
}

// Keys and mouse buttons reaching the tank as events of their own perform nothing, even with the
// value of a command: the poll posts a key's command through its binding.
TEST_F(PlayerTankInputTest, KeyAndMouseEventsPerformNothing) {
  // Set once for every row. Only the last row, a true command, sets fireHeld under this same
  // state, so the rows before it show that key and mouse events are dropped even when their value
  // equals kCommandFire.
  tank_->weaponWord = 3;
  const struct {
    const char* what;
    InputEvent event;
    std::uint32_t fireHeld;
  } cases[] = {
      {"key press", {kInputKeyPress, kCommandFire}, 0},
      {"key release", {kInputKeyRelease, kCommandFire}, 0},
      {"left button", {kInputMouse, kCommandFire, 1}, 0},
      {"middle button", {kInputMouse, 0, 16}, 0},
      {"the command", {kInputCommand, kCommandFire}, 1},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so a fire held by an earlier row cannot pass for this row's result.
    tank_->fireHeld = 0;
    InputEvent event = c.event;
    tank_->HandleInput(event);
    EXPECT_EQ(tank_->fireHeld, c.fireHeld) << c.what;
  }
  // Both filters turn every code tried, kCommandFire's value included, into kCommandNone. This is
  // why keys only take effect through their bindings.
  for (const std::uint32_t code : {0u, 1u, 2u, 16u, kCommandFire}) {
    EXPECT_EQ(KeyFilterNone(code), kCommandNone) << code;
    EXPECT_EQ(MapMouseButton(code), kCommandNone) << code;
  }
}

// Worked rows: with newest 10, shown 10 moves up to 3, seven lines back. Shown 3 moving up wraps
// below zero to 60, and 60 moving down wraps to 3, so the ring closes between 63 and 0. Moving
// down from 3 or 5 stops at the newest, 10, and newest 60 with shown 50 moves down to 57. The
// remaining rows fix where scrolling stops at each end of the ring.
TEST(ScrollMessageLogTest, MovesSevenLinesWithinTheRing) {
  const struct {
    std::int32_t newest;
    std::int32_t shown;
    bool up;
    std::int32_t after;
  } cases[] = {
      {10, 10, true, 3},  {10, 3, true, 60},   {5, 3, true, 60},   {20, 14, true, 7},
      {10, 15, true, 17}, {10, 12, true, 17},  {60, 62, true, 3},  {10, 18, true, 18},
      {10, 17, true, 18}, {10, 10, false, 10}, {10, 3, false, 10}, {10, 60, false, 3},
      {10, 5, false, 10}, {60, 50, false, 57}, {2, 60, false, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScrollMessageLog(c.newest, c.shown, c.up), c.after)
        << c.newest << " " << c.shown << " " << c.up;
  }
}

// Forward while reversing first stops; pressed again it drives forward. Reverse mirrors it.
TEST_F(PlayerTankInputTest, ForwardAndReverseStopFirstWhenGoingTheOtherWay) {
  // Throttle -50 with Forward gives a target of 0, a stop. From 0 or 30 Forward gives 100. Reverse
  // mirrors this with 50 to 0 and 0 or -30 to -100.
  const struct {
    std::int32_t throttle;
    std::uint32_t command;
    std::int32_t target;
  } cases[] = {
      {-50, kCommandForward, 0},      {0, kCommandForward, 100},  {30, kCommandForward, 100},
      {50, kCommandReverse, 0},       {0, kCommandReverse, -100}, {-30, kCommandReverse, -100},
      {40, kCommandThrottleHold, 40},
  };
  for (const auto& c : cases) {
    // Only throttle is set, so throttleTarget carries over from the row before. The hold row
    // therefore shows that the hold copies the current throttle of 40 and does not keep the
    // earlier -100.
    tank_->throttle = c.throttle;
    Command(c.command);
    EXPECT_EQ(tank_->throttleTarget, c.target) << c.throttle << " " << std::hex << c.command;
  }
}

// Chassis 0 lowers to -90 only while the turret heading target is under 8 either side: 7.9 goes
// deep, while 8.0 and -8.0 get -20. Chassis 1 and 4 get -20 even with the turret straight ahead.
TEST_F(PlayerTankInputTest, LowerGoesDeepOnlyForTheFirstChassisWithTheTurretAhead) {
  const struct {
    std::uint32_t chassis;
    float heading;
    float pitch;
  } cases[] = {
      {0, 0.0f, -90.0f},  {0, 7.9f, -90.0f}, {0, 8.0f, -20.0f},
      {0, -8.0f, -20.0f}, {1, 0.0f, -20.0f}, {4, 0.0f, -20.0f},
  };
  for (const auto& c : cases) {
    tank_->chassis = c.chassis;
    tank_->turretHeadingTarget = c.heading;
    // The clock moves on for every row, so a matching turretCommandTime proves that this press
    // stamped it.
    gFrameTime += 5;
    Command(kCommandLower);
    EXPECT_EQ(tank_->barrelPitchTarget, c.pitch) << c.chassis << " " << c.heading;
    EXPECT_EQ(tank_->turretCommandTime, gFrameTime);
  }
}

// A pending detonation makes the detonator send a single MSG_MINE_DETONATE with no payload and
// clear the pending flag. The detonation mine stock stays at 3, so no mine is laid.
TEST_F(PlayerTankInputTest, TheDetonatorSetsOffAPendingMineInsteadOfLayingOne) {
  tank_->detonationPending = 1;
  tank_->stocks[kDetonationMineStock] = 3;
  Command(kCommandDetonator);
  const std::vector<ReceivedMessage> sent = Drain(network_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MSG_MINE_DETONATE);
  EXPECT_TRUE(sent[0].payload.empty());
  EXPECT_EQ(tank_->detonationPending, 0u);
  EXPECT_EQ(tank_->stocks[kDetonationMineStock], 3);
}

// A turbo whose drain empties the battery with no spare left lasts half as long.
TEST_F(PlayerTankInputTest, TurboOnAnExhaustedBatteryLastsHalfItsDuration) {
  // Both parameters are read from the live table, so the rows scale with whatever values it holds.
  const auto duration = static_cast<std::uint32_t>(GetGameParamInt(PARAM_TURBO_BOOST_DURATION));
  const float drain = GetGameParamFloat(PARAM_TURBO_BOOST_DRAIN);
  ASSERT_GT(drain, 0.0f);
  // A battery holding more than the drain keeps the full duration and is left with 10. A battery
  // of exactly the drain, or of half of it, lasts duration / 2 and ends at 0.
  const struct {
    float battery;
    std::uint32_t lasts;
    float batteryAfter;
  } cases[] = {
      {drain + 10.0f, duration, 10.0f},
      {drain, duration / 2, 0.0f},
      {drain * 0.5f, duration / 2, 0.0f},
  };
  // Fitted once before all rows. Each row then restores the fields that a turbo changes.
  tank_->modules[kTurboModule] = &kFitted;
  for (const auto& c : cases) {
    tank_->battery = c.battery;
    tank_->turboOn = 0;
    // Stock 2 falling to 1 shows that each turbo uses one charge. Throttle 60 falling to 0 shows
    // that starting the turbo stops the throttle.
    tank_->stocks[kTurboStock] = 2;
    tank_->throttle = 60;
    Command(kCommandTurbo);
    EXPECT_EQ(tank_->turboOn, 1u);
    // gFrameTime does not move within this test, so the end is the current clock plus the row's
    // duration.
    EXPECT_EQ(tank_->turboEnd, gFrameTime + c.lasts) << c.battery;
    EXPECT_FLOAT_EQ(tank_->battery, c.batteryAfter);
    EXPECT_EQ(tank_->stocks[kTurboStock], 1);
    EXPECT_EQ(tank_->throttle, 0);
  }
}

// A "!Turbo Boost Duration" below 0 is a turbo already over, whether the drain succeeded or
// emptied the battery: the next frame ends it, and the throttle and turn keys work again.
TEST_F(PlayerTankInputTest, ATurboOfANegativeDurationEndsAtTheNextFrame) {
  const float drain = GetGameParamFloat(PARAM_TURBO_BOOST_DRAIN);
  ASSERT_GT(drain, 0.0f);
  tank_->modules[kTurboModule] = &kFitted;
  tank_->maxTurningThrust = 10.0f;
  for (const std::int32_t duration : {-1, -3, -1000, std::numeric_limits<std::int32_t>::min()}) {
    for (const float battery : {drain + 10.0f, drain * 0.5f}) {
      // A negative duration is stored as its two's-complement bits, so -1 is stored as 0xFFFFFFFF.
      // The expectation that the next Update ends the turbo shows these bits are taken as a time
      // already past, not as a huge duration.
      GameParamTable[PARAM_TURBO_BOOST_DURATION].SetConfirmed(static_cast<std::uint32_t>(duration));
      tank_->battery = battery;
      // With no spare, the half-drain battery row really empties the battery instead of being
      // topped up.
      tank_->stocks[kSpareBatteryStock] = 0;
      tank_->turboOn = 0;
      tank_->stocks[kTurboStock] = 1;
      Command(kCommandTurbo);
      ASSERT_EQ(tank_->turboOn, 1u) << duration;
      // One frame of 20 ms, then Update, which is where a turbo that is over gets switched off.
      gFrameTime += 20;
      tank_->Update();
      EXPECT_EQ(tank_->turboOn, 0u) << duration << " battery " << battery;
      EXPECT_EQ(tank_->throttle, 0) << duration << " battery " << battery;
      // The battery and the deactivated flag are restored, so the throttle and turn checks test
      // only whether the ended turbo still blocks those keys.
      tank_->battery = 50.0f;
      tank_->deactivated = 0;
      tank_->SetThrottle(40);
      tank_->SetTurn(100);
      EXPECT_EQ(tank_->throttleTarget, 40) << duration << " battery " << battery;
      EXPECT_NE(tank_->turnForce, 0.0f) << duration << " battery " << battery;
    }
  }
}

// A turning thrust row of infinity, or one whose product overflows, turns with no force rather
// than an infinite one, which would hold the tank still for as long as it turns; a finite product
// is the turn's force, the largest included, with the fine thrust under precision aiming too.
TEST_F(PlayerTankInputTest, ATurnWhoseForceIsNoNumberTakesNone) {
  // Examples: 24 at -50 % gives -12. kMax at 1 % is finite. kMax at 100 % overflows to infinity
  // and so gets 0. Infinity at 0 % makes NaN and also gets 0.
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float thrust;
    std::int32_t percent;
    float force;
  };
  const Case cases[] = {{24.0f, 100, 24.0f},    {24.0f, -50, -12.0f}, {kMax, 1, kMax * 0.01f},
                        {kMax, 100, 0.0f},      {-kMax, -100, 0.0f},  {kInfinity, 100, 0.0f},
                        {-kInfinity, 15, 0.0f}, {kInfinity, 0, 0.0f}, {kNaN, 100, 0.0f}};
  for (const std::uint32_t fine : {0u, 1u}) {
    for (const Case& c : cases) {
      tank_->precisionAiming = fine;
      // With precision aiming the row's thrust goes into the fine field, and the coarse field gets
      // a harmless 24. The same table therefore checks both fields.
      tank_->maxTurningThrust = fine != 0 ? 24.0f : c.thrust;
      tank_->fineTurningThrust = fine != 0 ? c.thrust : 24.0f;
      tank_->SetTurn(c.percent);
      // Exact equality holds here because every finite expected value, -12 included, is exactly
      // representable.
      EXPECT_EQ(tank_->turnForce, c.force) << c.thrust << " at " << c.percent << "% fine " << fine;
    }
  }
}

// Four presses within ten seconds hide the roster, the next press shows it again, and so does a
// press after the roster's time; at any clock, also past 2^31 ms (a machine up for 25 days).
TEST_F(PlayerTankInputTest, TheRosterHidesOnTheFourthPressWithinTenSeconds) {
  // The last clock, 0xFFFFF000, lies 4096 ms before the 32-bit counter wraps. Three presses put
  // the clock at 0xFFFFFBB8, and their 10 s deadlines wrap past zero, so the window check must use
  // wrapping arithmetic.
  for (const std::uint32_t clock : {5000u, 0x80000000u + 5000u, 0xFFFFF000u}) {
    gFrameTime = clock;
    // Each of the first three presses, 1 s apart, shows the roster and moves its deadline to 10 s
    // after that press.
    for (int press = 1; press <= 3; ++press) {
      gFrameTime += 1000;
      Command(kCommandTeamRoster);
      EXPECT_EQ(tank_->rosterShown, 1u) << clock << " press " << press;
      EXPECT_EQ(tank_->rosterShownUntil, gFrameTime + 10000) << clock << " press " << press;
    }
    gFrameTime += 1000;
    // Cleared so the check below can see that the fourth press marks the roster for redraw when it
    // hides it.
    tank_->rosterDirty = 0;
    Command(kCommandTeamRoster);
    EXPECT_EQ(tank_->rosterShown, 0u) << clock;
    EXPECT_EQ(tank_->rosterDirty, 1u) << clock;
    // The fifth press shows the roster again and resets the press count to 0.
    gFrameTime += 1000;
    Command(kCommandTeamRoster);
    EXPECT_EQ(tank_->rosterShown, 1u) << clock << " shown again";
    EXPECT_EQ(tank_->rosterPresses, 0) << clock;
    // The roster's time ends it, and a press after that starts over.
    gFrameTime += 10000;
    tank_->rosterDirty = 0;
    tank_->ProcessMessages();
    EXPECT_EQ(tank_->rosterShown, 0u) << clock;
    EXPECT_EQ(tank_->rosterDirty, 1u) << clock;
    gFrameTime += 1000;
    Command(kCommandTeamRoster);
    EXPECT_EQ(tank_->rosterShown, 1u) << clock;
    EXPECT_EQ(tank_->rosterPresses, 0) << clock;
    EXPECT_EQ(tank_->rosterShownUntil, gFrameTime + 10000) << clock;
    // The roster is let expire again, so the next clock value starts with it hidden.
    gFrameTime += 10000;
    tank_->ProcessMessages();
  }
}

TEST_F(PlayerTankInputTest, TheSatelliteViewRewritesItsKeys) {
  // The out event {} means the view consumed the key. Key values are used as given. Presses set a
  // pan of 1 or -1 and releases set 0. The turn control codes pan the heading as the arrow keys
  // do. The last two rows leave both pans at 7, so those inputs are swallowed without panning.
  const struct {
    InputEvent in;
    InputEvent out;
    std::int32_t panHeading;
    std::int32_t panPitch;
  } cases[] = {
      {{kInputKeyPress, 0x0F}, {kInputCommand, kCommandNextShell}, 7, 7},
      {{kInputCharacter, '~'}, {kInputCommand, kCommandNextShell}, 7, 7},
      {{kInputKeyPress, 0x01}, {kInputCommand, kCommandSatelliteCamera}, 7, 7},
      {{kInputKeyPress, 0x1C}, {kInputCommand, kCommandSatelliteCamera}, 7, 7},
      {{kInputKeyPress, 0x39}, {kInputCommand, kCommandSatelliteCamera}, 7, 7},
      {{kInputKeyPress, 0x2F}, {kInputCommand, kCommandSatelliteCamera}, 7, 7},
      {{kInputControlCode, kFirstControlCode + 5}, {kInputCommand, kCommandSatelliteCamera}, 7, 7},
      {{kInputKeyPress, 0x1E}, {}, 7, 1},
      {{kInputKeyPress, 0x2C}, {}, 7, -1},
      {{kInputKeyRelease, 0x1E}, {}, 7, 0},
      {{kInputKeyPress, 0xCB}, {}, 1, 7},
      {{kInputKeyPress, 0xCD}, {}, -1, 7},
      {{kInputKeyRelease, 0xCD}, {}, 0, 7},
      {{kInputControlCode, kCommandTurnRight90}, {}, -1, 7},
      {{kInputControlCode, kCommandTurnStraight}, {}, 0, 7},
      {{kInputKeyPress, 0x1F}, {}, 7, 0},
      {{kInputKeyPress, 0x30}, {}, 7, 7},
      {{kInputCommand, kCommandFire}, {}, 7, 7},
  };
  for (const auto& c : cases) {
    // Both pans start at 7 for each row, so any write, including a write of 0, shows in the
    // result.
    tank_->satellitePanHeading = 7;
    tank_->satellitePanPitch = 7;
    InputEvent event = c.in;
    tank_->HandleFollowCameraInput(event);
    EXPECT_EQ(event, c.out) << c.in.kind << " " << std::hex << c.in.value;
    EXPECT_EQ(tank_->satellitePanHeading, c.panHeading) << std::hex << c.in.value;
    EXPECT_EQ(tank_->satellitePanPitch, c.panPitch) << std::hex << c.in.value;
  }
}

// A dead or deactivated tank performs only events that a screen routed.
TEST_F(PlayerTankInputTest, DeadOrDeactivatedTanksPerformOnlyScreenEvents) {
  // Rows in field order: a live, active tank performs. A dead or deactivated tank does not, unless
  // the design screen is open, and then even a tank that is both dead and deactivated performs.
  const struct {
    std::uint32_t alive;
    std::uint32_t deactivated;
    std::uint32_t designScreen;
    std::uint32_t performed;
  } cases[] = {
      {1, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 1, 1}, {1, 0, 1, 1},
  };
  for (const auto& c : cases) {
    tank_->alive = c.alive;
    tank_->deactivated = c.deactivated;
    tank_->designScreenOpen = c.designScreen;
    // Cleared for each row, so a 1 can only come from this row's command.
    tank_->precisionAiming = 0;
    Command(kCommandPrecisionAiming);
    EXPECT_EQ(tank_->precisionAiming, c.performed) << c.alive << c.deactivated << c.designScreen;
  }
}

TEST_F(PlayerTankInputTest, APendingQuitIgnoresEvents) {
  // A quit 100 ms ahead already counts as pending, and the command is ignored.
  tank_->quitTime = gFrameTime + 100;
  Command(kCommandPrecisionAiming);
  EXPECT_EQ(tank_->precisionAiming, 0u);
}

TEST_F(PlayerTankInputTest, ShieldAllocationStepsStayWithinZeroToEight) {
  // The allocation is the step divided by 4: step 5 gives 1.25, 8 gives 2.0, 3 gives 0.75, 0 gives
  // 0, and equalizing to 4 gives 1.0. A step already at its limit, or equalizing while at 4,
  // leaves the sentinel -1, so nothing is recomputed.
  const struct {
    std::int32_t step;
    std::uint32_t command;
    std::int32_t after;
    float allocation;
  } cases[] = {
      {4, kCommandAllocateForward, 5, 1.25f},   {7, kCommandAllocateForward, 8, 2.0f},
      {8, kCommandAllocateForward, 8, -1.0f},   {4, kCommandAllocateRear, 3, 0.75f},
      {1, kCommandAllocateRear, 0, 0.0f},       {0, kCommandAllocateRear, 0, -1.0f},
      {6, kCommandEqualizeAllocation, 4, 1.0f}, {4, kCommandEqualizeAllocation, 4, -1.0f},
  };
  for (const auto& c : cases) {
    tank_->shieldAllocationStep = c.step;
    // Sentinel -1, which no step produces, shows whether the command wrote the allocation at all.
    tank_->shieldAllocation = -1.0f;
    Command(c.command);
    EXPECT_EQ(tank_->shieldAllocationStep, c.after);
    EXPECT_EQ(tank_->shieldAllocation, c.allocation) << c.step << " " << std::hex << c.command;
  }
}

// The sharpshooter's zoom keys set where the view angle goes: in to 3, out to 85, and a release
// stops it where it is; each press needs the device and power. Off resets a running zoom.
TEST_F(PlayerTankInputTest, SharpshooterKeysSetWhereTheZoomGoes) {
  // A failing press keeps the target at its starting 40. A release sets the target to the current
  // angle of 31 whether or not the device is fitted or powered.
  const struct {
    const char* what;
    std::uint32_t command;
    bool fitted;
    float battery;
    float target;
  } cases[] = {
      {"in", kCommandSharpshooterZoomIn, true, 50.0f, 3.0f},
      {"in without the device", kCommandSharpshooterZoomIn, false, 50.0f, 40.0f},
      {"in without power", kCommandSharpshooterZoomIn, true, 0.0f, 40.0f},
      {"out", kCommandSharpshooterZoomOut, true, 50.0f, 85.0f},
      {"out without the device", kCommandSharpshooterZoomOut, false, 50.0f, 40.0f},
      {"out without power", kCommandSharpshooterZoomOut, true, 0.0f, 40.0f},
      {"in released", kCommandSharpshooterZoomInRelease, false, 0.0f, 31.0f},
      {"out released", kCommandSharpshooterZoomOutRelease, false, 0.0f, 31.0f},
  };
  for (const auto& c : cases) {
    tank_->modules[kSharpshooterModule] = c.fitted ? &kFitted : nullptr;
    tank_->battery = c.battery;
    // The current angle and the target start different, so a release, which copies the current
    // angle, can be told apart from a press that did nothing.
    tank_->viewAngle = 31.0f;
    tank_->targetViewAngle = 40.0f;
    Command(c.command);
    EXPECT_EQ(tank_->targetViewAngle, c.target) << c.what;
  }
  // At zoom level 2, Off resets the view to 85 and marks the weapons display for redraw. At level
  // 0 it changes neither.
  for (const std::int32_t level : {0, 2}) {
    tank_->zoomLevel = level;
    tank_->viewAngle = 31.0f;
    tank_->weaponsDirty = 0;
    Command(kCommandSharpshooterOff);
    EXPECT_EQ(tank_->zoomLevel, 0);
    EXPECT_EQ(tank_->viewAngle, level != 0 ? 85.0f : 31.0f) << level;
    EXPECT_EQ(tank_->weaponsDirty, level != 0 ? 1u : 0u) << level;
  }
}

// Shell Camera Toggle switches whether the next shells fired take the camera along.
TEST_F(PlayerTankInputTest, ShellCameraToggleSwitchesTheShellCamera) {
  // A new tank starts with the shell camera off, so two presses turn it on and then back off.
  ASSERT_EQ(tank_->followShot, 0u);
  Command(kCommandShellCameraToggle);
  EXPECT_EQ(tank_->followShot, 1u);
  Command(kCommandShellCameraToggle);
  EXPECT_EQ(tank_->followShot, 0u);
}

TEST_F(PlayerTankInputTest, RadarDepthCyclesLongShortMedium) {
  const float longRange = GetGameParamFloat(PARAM_RADAR_RANGE_LONG);
  const float shortRange = GetGameParamFloat(PARAM_RADAR_RANGE_SHORT);
  const float mediumRange = GetGameParamFloat(PARAM_RADAR_RANGE_MEDIUM);
  // Starting at the long range, each press steps to the next: short, then medium, then back to
  // long.
  tank_->radarRange = longRange;
  Command(kCommandRadarDepth);
  EXPECT_EQ(tank_->radarRange, shortRange);
  Command(kCommandRadarDepth);
  EXPECT_EQ(tank_->radarRange, mediumRange);
  Command(kCommandRadarDepth);
  EXPECT_EQ(tank_->radarRange, longRange);
}

TEST_F(PlayerTankInputTest, DevicesNeedTheirModuleAndBattery) {
  // With no module fitted, then with the module but a battery of 0, the press does nothing. Only
  // with the module and power does stealth turn on.
  Command(kCommandStealth);
  EXPECT_EQ(tank_->stealthOn, 0u);
  tank_->modules[kStealthModule] = &kFitted;
  tank_->battery = 0.0f;
  Command(kCommandStealth);
  EXPECT_EQ(tank_->stealthOn, 0u);
  tank_->battery = 50.0f;
  Command(kCommandStealth);
  EXPECT_EQ(tank_->stealthOn, 1u);
  const std::vector<ReceivedMessage> sent = Drain(network_);
  // Exactly one record, so the two refused presses sent nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MSG_TANK_STEALTH);
  EXPECT_EQ(sent[0].payload, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// The Rockets press lights the rockets once (a press while they burn lights nothing again) and
// fills a new rocket's fuel only once. It needs the module, a rocket, a live tank on its wheels,
// and after a hit stopped a flight the ground under the tank.
TEST_F(PlayerTankInputTest, RocketsLightOnceAndFillANewRocketOnce) {
  const float fuelMax = GetGameParamFloat(PARAM_ROCKET_FUEL_MAX);
  // Each setup adjusts the freshly built tank for one row. Captureless lambdas convert to the
  // plain function pointer that the table holds.
  const auto none = [](CPlayerTank&) {};
  const auto unfitted = [](CPlayerTank& tank) { tank.modules[kRocketsModule] = nullptr; };
  const auto noRockets = [](CPlayerTank& tank) { tank.stocks[kRocketStock] = 0; };
  const auto dead = [](CPlayerTank& tank) { tank.dead = 1; };
  const auto upsideDown = [](CPlayerTank& tank) { tank.upsideDown = 1; };
  const auto lockedInTheAir = [](CPlayerTank& tank) {
    tank.rocketLockout = 1;
    tank.airborne = 1;
  };
  const auto lockedOnTheGround = [](CPlayerTank& tank) { tank.rocketLockout = 1; };
  const auto inTheAir = [](CPlayerTank& tank) { tank.airborne = 1; };
  const auto burning = [](CPlayerTank& tank) {
    // A drain time 50 ms in the past together with thrust on is a burn already running. The second
    // press must not relight it or refill its fuel of 7.
    tank.nextRocketDrain = gFrameTime - 50;
    tank.rocketThrust = 1;
    tank.rocketFlight = 1;
    tank.rocketFuel = 7.0f;
    tank.rocketFuelSet = 1;
  };
  // A burn whose fuel is below 0 and not marked filled is not relit, but its rocket is refilled to
  // the maximum.
  const auto burningUsedUp = [](CPlayerTank& tank) {
    tank.nextRocketDrain = gFrameTime - 50;
    tank.rocketThrust = 1;
    tank.rocketFuel = -1.0f;
  };
  const auto filled = [](CPlayerTank& tank) {
    tank.rocketFuel = 7.0f;
    tank.rocketFuelSet = 1;
  };
  const struct {
    const char* what;
    void (*setup)(CPlayerTank&);
    bool lights;
    float fuel;
    std::uint32_t lockout;
  } cases[] = {
      {"fitted", none, true, fuelMax, 0},
      {"without the module", unfitted, false, 0.0f, 0},
      {"without rockets", noRockets, false, 0.0f, 0},
      {"dead", dead, false, 0.0f, 0},
      {"upside down", upsideDown, false, 0.0f, 0},
      {"locked out in the air", lockedInTheAir, false, 0.0f, 1},
      {"locked out on the ground", lockedOnTheGround, true, fuelMax, 0},
      {"in the air", inTheAir, true, fuelMax, 0},
      {"burning", burning, false, 7.0f, 0},
      {"burning, its rocket used up", burningUsedUp, false, fuelMax, 0},
      {"a filled rocket", filled, true, 7.0f, 0},
  };
  for (const auto& c : cases) {
    // A new tank for each row, so fields set by one setup cannot leak into the next.
    MakeTank();
    tank_->modules[kRocketsModule] = &kFitted;
    tank_->stocks[kRocketStock] = 2;
    // Lighting the rockets zeroes the z angular momentum. Every refused row leaves it at 3.
    tank_->angularMomentum[2] = 3.0f;
    c.setup(*tank_);
    // Read after the setup, so the burning rows compare against the drain time they set
    // themselves.
    const std::uint32_t drainBefore = tank_->nextRocketDrain;
    Command(kCommandRockets);
    EXPECT_EQ(tank_->nextRocketDrain, c.lights ? gFrameTime : drainBefore) << c.what;
    if (c.lights) {
      EXPECT_EQ(tank_->rocketThrust, 1u) << c.what;
      EXPECT_EQ(tank_->rocketFlight, 1u) << c.what;
      EXPECT_EQ(tank_->rocketBarDirty, 1u) << c.what;
    }
    EXPECT_EQ(tank_->angularMomentum[2], c.lights ? 0.0f : 3.0f) << c.what;
    EXPECT_EQ(tank_->rocketFuel, c.fuel) << c.what;
    // Every row expects the fuel to be marked set exactly when its fuel is nonzero.
    EXPECT_EQ(tank_->rocketFuelSet, c.fuel != 0.0f ? 1u : 0u) << c.what;
    EXPECT_EQ(tank_->rocketLockout, c.lockout) << c.what;
  }
}

// Lighting the rockets drops a carried flag, tells the server and keeps the catcher off it for
// 2 s; a press that a lockout stops keeps the flag.
TEST_F(PlayerTankInputTest, RocketsDropACarriedFlag) {
  constexpr std::uint32_t kFlagId = KIND_FLAG | 1;
  // The flag's fields go in as 32-bit words, with the floats passed as their bit patterns.
  CreateFlag(
      WordPayload({kFlagId, 1, std::bit_cast<std::uint32_t>(140.0f),
                   std::bit_cast<std::uint32_t>(120.0f), std::bit_cast<std::uint32_t>(5.0f), 0}));
  ASSERT_NE(FindFlag(kFlagId), nullptr);
  // The locked case runs first while airborne. It must keep the flag, send nothing and leave the
  // next flag report alone. The unlocked pass then drops the flag.
  for (const bool locked : {true, false}) {
    tank_->modules[kRocketsModule] = &kFitted;
    tank_->stocks[kRocketStock] = 1;
    tank_->rocketLockout = locked ? 1 : 0;
    tank_->airborne = 1;
    tank_->carriedFlag = kFlagId;
    tank_->flagContact = kFlagId;
    tank_->flagCatcherOn = 1;
    tank_->weaponsDirty = 0;
    const std::uint32_t nextReport = tank_->nextFlagReport;
    Command(kCommandRockets);
    const std::vector<ReceivedMessage> sent = Drain(network_);
    if (locked) {
      EXPECT_EQ(tank_->carriedFlag, kFlagId);
      EXPECT_EQ(tank_->flagCatcherOn, 1u);
      EXPECT_EQ(tank_->nextFlagReport, nextReport);
      EXPECT_TRUE(sent.empty());
      continue;
    }
    EXPECT_EQ(tank_->carriedFlag, 0u);
    EXPECT_EQ(tank_->flagContact, 0u);
    EXPECT_EQ(tank_->flagCatcherOn, 0u);
    EXPECT_EQ(tank_->weaponsDirty, 1u);
    // The catcher is kept off for 2000 ms from now, which is the 2 s in the comment above.
    EXPECT_EQ(tank_->nextFlagReport, gFrameTime + 2000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSG_FLAG_DROPPED);
  }
  // Removes the flag, so later tests do not find it.
  DeleteAllFlags();
}

// Letting go of Rockets switches the thrust and the turbo off and stops the throttle; the flight
// goes on until the tank lands.
TEST_F(PlayerTankInputTest, RocketsReleaseStopsTheThrusters) {
  // Without the module the release changes nothing. With it, thrust, drain time, turbo and
  // throttle target are all zeroed and the rocket bar is marked for redraw. In both cases the
  // flight flag stays 1.
  for (const bool fitted : {false, true}) {
    tank_->modules[kRocketsModule] = fitted ? &kFitted : nullptr;
    tank_->rocketThrust = 1;
    tank_->rocketFlight = 1;
    tank_->nextRocketDrain = gFrameTime + 100;
    tank_->turboOn = 1;
    tank_->turboEnd = gFrameTime + 500;
    tank_->throttleTarget = 60;
    tank_->rocketBarDirty = 0;
    Command(kCommandRocketsRelease);
    EXPECT_EQ(tank_->rocketThrust, fitted ? 0u : 1u);
    EXPECT_EQ(tank_->nextRocketDrain, fitted ? 0u : gFrameTime + 100);
    EXPECT_EQ(tank_->turboOn, fitted ? 0u : 1u);
    EXPECT_EQ(tank_->turboEnd, fitted ? 0u : gFrameTime + 500);
    EXPECT_EQ(tank_->throttleTarget, fitted ? 0 : 60);
    EXPECT_EQ(tank_->rocketBarDirty, fitted ? 1u : 0u);
    EXPECT_EQ(tank_->rocketFlight, 1u);
  }
}

// Ground Texture Toggle steps the ground's two indirect methods through one of each, flat and
// textured.
TEST_F(PlayerTankInputTest, GroundTextureToggleCyclesTheGroundsMethods) {
  // The context is installed globally, because the toggle finds it through gRenderContext.
  R3xRenderContext* context = CreateRenderContext(16, nullptr);
  ASSERT_NE(context, nullptr);
  gRenderContext = context;
  const struct {
    R3xRenderMethod first;
    R3xRenderMethod sixth;
  } steps[] = {{0x553, 0x53}, {0x53, 0x53}, {0x553, 0x553}, {0x553, 0x53}};
  for (const auto& step : steps) {
    Command(kCommandGroundTextureToggle);
    EXPECT_EQ(context->indirect.methods[1], step.first) << tank_->groundTextureCycle;
    EXPECT_EQ(context->indirect.methods[6], step.sixth) << tank_->groundTextureCycle;
  }
  // The global is cleared before the context is destroyed, so nothing afterwards can reach freed
  // memory through it.
  gRenderContext = nullptr;
  r3xDestroyRenderContext(nullptr, context, 0);
  // Without a render context only the cycle moves on.
  Command(kCommandGroundTextureToggle);
  // Five presses in all, the last with no context, leave the cycle at 5. That press still advances
  // the counter.
  EXPECT_EQ(tank_->groundTextureCycle, 5);
}

// Fire Flare drops flares from the barrel and tells the server where; it needs the flare module
// and flares.
TEST_F(PlayerTankInputTest, FireFlareDropsFlaresFromTheBarrel) {
  // The expected payload is the barrel's x, y, z, heading and pitch as 32-bit floats in that
  // order. It is built once, because the tank does not move between rows.
  R3xPlacement barrel{};
  r3xGetActorPlacement(tank_->barrelActor, &barrel);
  arena::ByteWriter where;
  for (const float value : {barrel.x, barrel.y, barrel.z, barrel.heading, barrel.pitch}) {
    where.F32(value);
  }
  const struct {
    bool fitted;
    std::int32_t flares;
    std::uint32_t code;
    bool drops;
  } cases[] = {
      {false, 2, kCommandFireFlare, false},
      {true, 0, kCommandFireFlare, false},
      {true, 2, kCommandFireFlare, true},
      {true, 2, kCommandFireFlareAlternate, true},
  };
  for (const auto& c : cases) {
    tank_->modules[kFlaresModule] = c.fitted ? &kFitted : nullptr;
    tank_->stocks[kFlareStock] = c.flares;
    tank_->weaponsDirty = 0;
    Command(c.code);
    const std::vector<ReceivedMessage> sent = Drain(network_);
    // A drop uses one flare, 2 becoming 1, and marks the weapons display for redraw. A refused
    // press leaves both unchanged.
    EXPECT_EQ(tank_->stocks[kFlareStock], c.drops ? c.flares - 1 : c.flares);
    EXPECT_EQ(tank_->weaponsDirty, c.drops ? 1u : 0u);
    if (!c.drops) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSG_FIRE_FLARES);
    EXPECT_EQ(sent[0].payload, where.bytes());
  }
}

TEST_F(PlayerTankInputTest, TheDrainUsesSpareBatteriesAndFailsWhenTheyRunOut) {
  // With the tank's default capacity, which the 50-drained-by-50 row shows to be 100: 50 - 260 =
  // -210, and two spares bring it to -10, a failure that ends at 0. Three spares bring it to 90.
  // An empty battery refuses any positive drain, and even a negative one, and keeps its spares,
  // yet a drain of 0 succeeds. A negative drain on a charged battery raises it, 50 to 80.
  const struct {
    float battery;
    std::int32_t spares;
    float amount;
    bool succeeds;
    float after;
    std::int32_t sparesAfter;
  } cases[] = {
      {50.0f, 0, 0.0f, true, 50.0f, 0},   {0.0f, 2, 0.0f, true, 0.0f, 2},
      {0.0f, 2, 1.0f, false, 0.0f, 2},    {50.0f, 0, 20.0f, true, 30.0f, 0},
      {50.0f, 1, 50.0f, true, 100.0f, 0}, {50.0f, 2, 260.0f, false, 0.0f, 0},
      {50.0f, 3, 260.0f, true, 90.0f, 0}, {50.0f, 0, 60.0f, false, 0.0f, 0},
      {50.0f, 1, -30.0f, true, 80.0f, 1}, {0.0f, 1, -30.0f, false, 0.0f, 1},
  };
  for (const auto& c : cases) {
    tank_->battery = c.battery;
    tank_->stocks[kSpareBatteryStock] = c.spares;
    EXPECT_EQ(tank_->DrainBattery(c.amount), c.succeeds) << c.battery << " " << c.amount;
    EXPECT_FLOAT_EQ(tank_->battery, c.after) << c.battery << " " << c.amount;
    EXPECT_EQ(tank_->stocks[kSpareBatteryStock], c.sparesAfter);
  }
}

// Each spare battery a drain uses adds the capacity while the battery stays at 0.0 or less. A
// capacity of 0 or less, or a drain that adding the capacity leaves where it is, uses up every
// spare in vain, and costs no more than an ordinary drain however many spares are held.
TEST_F(PlayerTankInputTest, TheDrainUsesTheSparesThatLiftTheBattery) {
  // Traces: 10 - 100 = -90, and three spares of 30 reach exactly 0, which is not above zero. A
  // fourth spare lifts it to 30 and leaves 1 of 5. With kMost spares, 20 - 1000 = -980 needs 10
  // spares to return to 20. At -1.0e10, adding 100 leaves the float unchanged, so every spare is
  // used in vain.
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    float battery;
    std::int32_t spares;
    std::int32_t capacity;
    float amount;
    bool succeeds;
    float after;
    std::int32_t sparesAfter;
  } cases[] = {
      {10.0f, 5, 30, 100.0f, true, 30.0f, 1},
      {10.0f, 3, 30, 100.0f, false, 0.0f, 0},
      {20.0f, 1, 250, 20.0f, true, 250.0f, 0},
      {20.0f, 3, 100, 20.5f, true, 99.5f, 2},
      {0.5f, 2, 1, 2.25f, true, 0.25f, 0},
      {20.0f, 7, 0, 30.0f, false, 0.0f, 0},
      {20.0f, 7, -100, 30.0f, false, 0.0f, 0},
      {100.0f, 2, 100, kInfinity, false, 0.0f, 0},
      {20.0f, kMost, 100, 1000.0f, true, 20.0f, kMost - 10},
      {20.0f, kMost, 0, 30.0f, false, 0.0f, 0},
      {20.0f, kMost, -100, 30.0f, false, 0.0f, 0},
      {20.0f, kMost, 100, 1.0e10f, false, 0.0f, 0},
      {20.0f, kMost, 100, kInfinity, false, 0.0f, 0},
  };
  for (const auto& c : cases) {
    tank_->battery = c.battery;
    tank_->stocks[kSpareBatteryStock] = c.spares;
    tank_->batteryCapacity = c.capacity;
    // Cleared for each row. Every row, failing ones included, expects the drain to mark the
    // weapons display for redraw.
    tank_->weaponsDirty = 0;
    EXPECT_EQ(tank_->DrainBattery(c.amount), c.succeeds) << c.spares << " " << c.capacity;
    EXPECT_EQ(tank_->battery, c.after) << c.spares << " " << c.capacity;
    EXPECT_EQ(tank_->stocks[kSpareBatteryStock], c.sparesAfter) << c.spares << " " << c.capacity;
    EXPECT_EQ(tank_->weaponsDirty, 1u) << c.spares << " " << c.capacity;
  }
}

// Over ordinary batteries, capacities and drains the drain ends exactly as adding one spare at a
// time does.
TEST_F(PlayerTankInputTest, TheDrainEndsAsAddingOneSpareAtATimeDoes) {
  // Reference model: a spare is added only while the battery is at or below 0. A result still not
  // above 0 is reported as 0. Spares are never used once the battery is positive.
  const auto oneAtATime = [](float battery, std::int32_t spares, std::int32_t capacity) {
    while (battery <= 0.0f && spares > 0) {
      battery += static_cast<float>(capacity);
      --spares;
    }
    return std::pair{battery > 0.0f ? battery : 0.0f, spares};
  };
  for (const float battery : {0.25f, 1.0f, 37.5f, 100.0f, 1234.75f}) {
    for (const std::int32_t capacity : {1, 3, 7, 100, 250, 100000}) {
      for (const float amount : {0.5f, 1.0f, 37.5f, 99.75f, 100.0f, 250.0f, 1234.5f, 5000.3f}) {
        // Spare counts stay small enough that the model's loop runs fast.
        for (const std::int32_t spares : {0, 1, 2, 5, 50, 5000}) {
          tank_->battery = battery;
          tank_->stocks[kSpareBatteryStock] = spares;
          tank_->batteryCapacity = capacity;
          // The model starts from the same float difference the tank computes, so exact float
          // equality is a fair expectation.
          const auto [after, sparesAfter] = oneAtATime(battery - amount, spares, capacity);
          // A drain succeeds exactly when the model ends above zero.
          EXPECT_EQ(tank_->DrainBattery(amount), after > 0.0f);
          EXPECT_EQ(tank_->battery, after)
              << battery << " " << capacity << " " << amount << " " << spares;
          EXPECT_EQ(tank_->stocks[kSpareBatteryStock], sparesAfter)
              << battery << " " << capacity << " " << amount << " " << spares;
        }
      }
    }
  }
}

TEST_F(PlayerTankInputTest, InputEventsFromTheMailboxArePerformed) {
  // The event is posted through a second mailbox of tank kind. ProcessMessages on the tank picks
  // it up and performs it as if it had arrived through HandleInput.
  CMailbox poll{KIND_TANK | 99};
  PostInputEvent(poll, {kInputCommand, kCommandPrecisionAiming});
  tank_->ProcessMessages();
  EXPECT_EQ(tank_->precisionAiming, 1u);
}

TEST_F(PlayerTankInputTest, ReconCaptureNeedsAReconInRangeAndACapture) {
  tank_->stocks[kReconCaptureStock] = 1;
  // The capture stock alone is not enough: nothing is sent until chargeZones[6] is set.
  Command(kCommandReconCapture);
  EXPECT_TRUE(Drain(network_).empty());
  tank_->chargeZones[6] = 1;
  Command(kCommandReconCapture);
  const std::vector<ReceivedMessage> sent = Drain(network_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MSG_DEFENSE_CALL);
  // One 12-byte MSG_DEFENSE_CALL uses the single capture. A third press with the stock at 0 sends
  // nothing.
  EXPECT_EQ(sent[0].payload.size(), 12u);
  EXPECT_EQ(tank_->stocks[kReconCaptureStock], 0);
  Command(kCommandReconCapture);
  EXPECT_TRUE(Drain(network_).empty());
}

TEST_F(PlayerTankInputTest, TheQuickRaiseCheckNeedsTheControllerAndNoDisguise) {
  const struct {
    bool controller;
    std::int32_t raise;
    std::uint32_t cloak;
    std::uint32_t stealth;
    std::uint32_t result;
  } cases[] = {
      {true, 0, 0, 0, 1}, {false, 0, 0, 0, 0}, {true, 1, 0, 0, 0},
      {true, 0, 1, 0, 0}, {true, 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    tank_->modules[kControllerModule] = c.controller ? &kFitted : nullptr;
    tank_->raiseState = c.raise;
    tank_->cloakOn = c.cloak;
    tank_->stealthOn = c.stealth;
    EXPECT_EQ(tank_->CanRise(0), c.result);
  }
}

// The records the commands send the server, byte for byte, and the conditions that keep them
// back. The body actor stands at (120.5, 80.25, z) on a tank at rest unless a row moves it.
TEST_F(PlayerTankInputTest, CommandsPostTheirRecordsByteForByte) {
  using Bytes = std::vector<std::uint8_t>;
  // The expected payloads for the body at z 4 and at z 79. They share their first eight bytes and
  // differ only in the last four, just as those rows differ only in bodyZ.
  const Bytes bodyAt4 = {0x00, 0x00, 0xF1, 0x42, 0x00, 0x80, 0xA0, 0x42, 0x00, 0x00, 0x80, 0x40};
  const Bytes bodyAt79 = {0x00, 0x00, 0xF1, 0x42, 0x00, 0x80, 0xA0, 0x42, 0x00, 0x00, 0x9E, 0x42};
  const auto controller = [](CPlayerTank& tank) { tank.modules[kControllerModule] = &kFitted; };
  // A sideways momentum as small as 0.001 counts as moving. It blocks the raise but not the
  // satellite call.
  const auto moving = [](CPlayerTank& tank) {
    tank.modules[kControllerModule] = &kFitted;
    tank.momentum[1] = 0.001f;
  };
  const auto raising = [](CPlayerTank& tank) {
    tank.modules[kControllerModule] = &kFitted;
    tank.raiseState = 1;
  };
  const auto cloaked = [](CPlayerTank& tank) {
    tank.modules[kControllerModule] = &kFitted;
    tank.cloakOn = 1;
  };
  const auto sweeper = [](CPlayerTank& tank) {
    tank.modules[kMineSweeperModule] = &kFitted;
    tank.stocks[kMineSweepStock] = 2;
  };
  const auto noSweeps = [](CPlayerTank& tank) { tank.modules[kMineSweeperModule] = &kFitted; };
  // The halt needs the recon relation and a forward speed within 17, whatever the sideways one.
  const auto reconSlow = [](CPlayerTank& tank) {
    tank.reconRelation = 1;
    for (int i = 0; i < 3; ++i) {
      // The momentum equals the wanted velocity divided by inverseMass: 16 along orientation row
      // 0, which is within 17, and 90 along row 1, which must not matter.
      tank.momentum[i] =
          (16.0f * tank.orientation[0][i] + 90.0f * tank.orientation[1][i]) / tank.inverseMass;
    }
  };
  const auto reconFast = [](CPlayerTank& tank) {
    tank.reconRelation = 1;
    for (int i = 0; i < 3; ++i) {
      // -18 along row 0, backwards and faster than 17, is refused. The limit therefore applies to
      // the size of the speed.
      tank.momentum[i] = -18.0f * tank.orientation[0][i] / tank.inverseMass;
    }
  };
  const auto noRecon = [](CPlayerTank& tank) { tank.reconRelation = 0; };
  const auto cloak = [](CPlayerTank& tank) {
    tank.modules[kCloakModule] = &kFitted;
    tank.battery = 50.0f;
  };
  const auto cloakOff = [](CPlayerTank& tank) {
    tank.modules[kCloakModule] = &kFitted;
    tank.battery = 50.0f;
    tank.cloakOn = 1;
  };
  const auto cloakShielded = [](CPlayerTank& tank) {
    tank.modules[kCloakModule] = &kFitted;
    tank.battery = 50.0f;
    // A rear shield of 3 is enough to block the cloak.
    tank.rearShield = 3;
  };
  const auto capture = [](CPlayerTank& tank) {
    tank.chargeZones[kZoneReconCapture] = 1;
    tank.stocks[kReconCaptureStock] = 1;
    // Sets the position whose floats make up the 12-byte call record in the capture row.
    tank.position[0] = 150.25f;
    tank.position[1] = 60.5f;
    tank.position[2] = 2.0f;
  };
  const struct {
    const char* what;
    void (*setup)(CPlayerTank&);
    float bodyZ;
    std::uint32_t code;
    // Rows with a type of 0 must send nothing, and their payloads are ignored.
    std::uint32_t type;  // 0: nothing is sent
    Bytes payload;
  } cases[] = {
      {"call satellite", controller, 4.0f, kCommandCallSatellite, MSG_DEFENSE_MOVE, bodyAt4},
      {"call satellite while moving", moving, 4.0f, kCommandCallSatellite, MSG_DEFENSE_MOVE,
       bodyAt4},
      {"call satellite while raising", raising, 4.0f, kCommandCallSatellite, 0, {}},
      {"call satellite cloaked", cloaked, 4.0f, kCommandCallSatellite, 0, {}},
      {"raise at rest", controller, 4.0f, kCommandRecharge, MSG_RAISE, bodyAt4},
      {"raise 33 below the ceiling", controller, 79.0f, kCommandRecharge, MSG_RAISE, bodyAt79},
      {"raise nearer the ceiling", controller, 79.5f, kCommandRecharge, 0, {}},
      {"raise while moving", moving, 4.0f, kCommandRecharge, 0, {}},
      {"raise while raising", raising, 4.0f, kCommandRecharge, 0, {}},
      {"mine sweep", sweeper, 4.0f, kCommandMineSweeper, MSG_MINE_SWEEP, {0x00, 0x00, 0x16, 0x42}},
      {"mine sweep without sweeps", noSweeps, 4.0f, kCommandMineSweeper, 0, {}},
      {"halt", reconSlow, 4.0f, kCommandEnterRecon, MSG_TANK_HALT, {}},
      {"halt too fast", reconFast, 4.0f, kCommandEnterRecon, 0, {}},
      {"halt without the recon", noRecon, 4.0f, kCommandEnterRecon, 0, {}},
      {"cloak", cloak, 4.0f, kCommandCloak, MSG_TANK_CLOAK, {0x01, 0x00, 0x00, 0x00}},
      {"uncloak", cloakOff, 4.0f, kCommandCloak, MSG_TANK_CLOAK, {0x00, 0x00, 0x00, 0x00}},
      {"cloak with a shield up", cloakShielded, 4.0f, kCommandCloak, 0, {}},
      {"recon capture",
       capture,
       4.0f,
       kCommandReconCapture,
       MSG_DEFENSE_CALL,
       {0x00, 0x40, 0x16, 0x43, 0x00, 0x00, 0x72, 0x42, 0x00, 0x00, 0x00, 0x40}},
  };
  // Sets the sweep radius that the mine sweep row expects to find in its four-byte payload. The
  // value is stored as its float bit pattern.
  GameParamTable[PARAM_MINE_SWEEPER_RADIUS].SetConfirmed(std::bit_cast<std::uint32_t>(37.5f));
  for (const auto& c : cases) {
    // A new tank for each row at x 120.5 and y 80.25, so one row's setup cannot leak into the
    // next.
    MakeTank({.x = 120.5f, .y = 80.25f});
    ASSERT_NE(tank_->bodyActor, nullptr);
    // The body actor is placed explicitly at the row's height. The raise rows near 79 depend on
    // this z and not on the tank's own position.
    const R3xPlacement body{120.5f, 80.25f, c.bodyZ, 0.0f, 0.0f, 0.0f, 0};
    ASSERT_EQ(r3xSetActorPlacement(world_, tank_->bodyActor, &body), 0);
    c.setup(*tank_);
    // Records sent while the tank was built are discarded, so only the command's own record is
    // counted.
    Drain(network_);
    Command(c.code);
    const std::vector<ReceivedMessage> sent = Drain(network_);
    if (c.type == 0) {
      EXPECT_TRUE(sent.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].type, c.type) << c.what;
    EXPECT_EQ(sent[0].payload, c.payload) << c.what;
  }
}

// A raise sent waits for the server in raise state 1: the Controller line is no longer ready and
// a second press sends nothing.
TEST_F(PlayerTankInputTest, ASentRaiseWaitsForTheServer) {
  // The controller is fitted and the body set at z 4, the same state in which "raise at rest"
  // sends, so the first press is allowed.
  tank_->modules[kControllerModule] = &kFitted;
  const R3xPlacement body{tank_->position[0], tank_->position[1], 4.0f, 0.0f, 0.0f, 0.0f, 0};
  ASSERT_EQ(r3xSetActorPlacement(world_, tank_->bodyActor, &body), 0);
  ASSERT_EQ(tank_->CanRise(1), 1u);
  tank_->weaponsDirty = 0;
  Command(kCommandRecharge);
  const std::vector<ReceivedMessage> sent = Drain(network_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MSG_RAISE);
  // Raise state 1 and a redraw of the weapons display follow the send. CanRise then fails, and the
  // repeat press finds nothing to send.
  EXPECT_EQ(tank_->raiseState, 1);
  EXPECT_EQ(tank_->weaponsDirty, 1u);
  EXPECT_EQ(tank_->CanRise(0), 0u);
  Command(kCommandRecharge);
  EXPECT_TRUE(Drain(network_).empty());
}

// While a guided missile is steered the poll steers it, and the events reaching the tank do
// nothing; the open design screen still translates them first.
TEST_F(PlayerTankInputTest, ASteeredMissileSwallowsTheEvents) {
  const R3xPlacement launch{100.0f, 100.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0};
  const struct {
    const char* what;
    InputEvent event;
    // A pointer to member selects which field the row checks, so one loop covers both precision
    // aiming and fire.
    std::uint32_t CPlayerTank::*field;
    bool steered;
    std::uint32_t designScreen;
    std::uint32_t after;
  } cases[] = {
      {"precision aiming",
       {kInputCommand, kCommandPrecisionAiming},
       &CPlayerTank::precisionAiming,
       true,
       0,
       0},
      {"fire", {kInputCommand, kCommandFire}, &CPlayerTank::fireHeld, true, 0, 0},
      {"fire by control code",
       {kInputControlCode, kFirstControlCode + 5},
       &CPlayerTank::fireHeld,
       true,
       0,
       0},
      {"precision aiming, missile let go",
       {kInputCommand, kCommandPrecisionAiming},
       &CPlayerTank::precisionAiming,
       false,
       0,
       1},
      {"fire, missile let go", {kInputCommand, kCommandFire}, &CPlayerTank::fireHeld, false, 0, 1},
      {"precision aiming in the design screen",
       {kInputCommand, kCommandPrecisionAiming},
       &CPlayerTank::precisionAiming,
       true,
       1,
       1},
  };
  for (const auto& c : cases) {
    // A new guided missile owned by the own tank for each row. Rows that need a released missile
    // let go of its steering before the check.
    auto steered = std::make_unique<CMissile>(launch, CMissile::kGuided, kOwnId, 1);
    if (!c.steered) {
      steered->ReleaseSteering();
    }
    ASSERT_EQ(steered->IsSteered(), c.steered) << c.what;
    // The tank reads the missile through this global during HandleInput.
    gSteeredMissile = steered.get();
    tank_->designScreenOpen = c.designScreen;
    tank_->weaponWord = 3;
    tank_->precisionAiming = 0;
    tank_->fireHeld = 0;
    InputEvent event = c.event;
    tank_->HandleInput(event);
    EXPECT_EQ((*tank_).*c.field, c.after) << c.what;
  }
}

// Target Enemy/Next and Target Prior Enemy walk the eligible tanks of the tank list (newest
// first), skipping one out of range; without a target the marker is hidden.
TEST_F(PlayerTankInputTest, TargetingStepsThroughTheEligibleTanks) {
  ASSERT_NE(tank_->targetMarker, nullptr);
  const float x = tank_->position[0];
  const float y = tank_->position[1];
  // Tank 8 is placed far away at (700, 300) so that it is out of range. The others lie 50 to 60
  // away. Newest first, the eligible order is 10, 9, 7.
  ASSERT_NE(Create({.id = KIND_TANK | 7, .x = x + 50.0f, .y = y}), nullptr);
  ASSERT_NE(Create({.id = KIND_TANK | 8, .x = x + 700.0f, .y = y + 300.0f}), nullptr);
  ASSERT_NE(Create({.id = KIND_TANK | 9, .x = x, .y = y + 60.0f}), nullptr);
  ASSERT_NE(Create({.id = KIND_TANK | 10, .x = x - 40.0f, .y = y - 40.0f}), nullptr);
  const std::uint32_t first = KIND_TANK | 10;
  const std::uint32_t second = KIND_TANK | 9;
  const std::uint32_t third = KIND_TANK | 7;
  const struct {
    std::uint32_t code;
    std::uint32_t targetingOff;
    std::uint32_t target;
  } presses[] = {
      // Prior from targeting off: the first eligible tank, then on down the list, then none,
      // then off.
      {kCommandTargetPriorEnemy, 0, first},
      {kCommandTargetPriorEnemy, 0, second},
      {kCommandTargetPriorEnemy, 0, third},
      {kCommandTargetPriorEnemy, 0, 0},
      {kCommandTargetPriorEnemy, 1, 0},
      // Next from targeting off: on with no target; then the last eligible tank, back up the
      // list, and off after the first.
      {kCommandTargetEnemyNext, 0, 0},
      {kCommandTargetEnemyNext, 0, third},
      {kCommandTargetEnemyNext, 0, second},
      {kCommandTargetEnemyNext, 0, first},
      {kCommandTargetEnemyNext, 1, 0},
  };
  tank_->targetingOff = 1;
  tank_->target = 0;
  for (const auto& p : presses) {
    // The marker is shown before each press, so a hidden marker after the press proves that this
    // press hid it. Each press also marks the target for redraw.
    r3xSetActorHidden(tank_->targetMarker, 0);
    tank_->targetDirty = 0;
    Command(p.code);
    EXPECT_EQ(tank_->targetingOff, p.targetingOff) << std::hex << p.code << " " << p.target;
    EXPECT_EQ(tank_->target, p.target) << std::hex << p.code << " " << p.target;
    EXPECT_EQ(r3xIsActorHidden(tank_->targetMarker), p.target == 0 ? 1 : 0);
    EXPECT_EQ(tank_->targetDirty, 1u);
  }
}

// Target Enemy/Next with no eligible tank in range: from targeting on it turns targeting off,
// from off it turns it on with no target.
TEST_F(PlayerTankInputTest, NextTargetWithNoneEligible) {
  // The only other tank is out of range. The rows below check that a press ends with no target and
  // a hidden marker.
  ASSERT_NE(Create({.id = KIND_TANK | 8,
                    .x = tank_->position[0] + 700.0f,
                    .y = tank_->position[1] + 300.0f}),
            nullptr);
  const struct {
    std::uint32_t targetingOff;
    std::uint32_t target;
    std::uint32_t offAfter;
  } cases[] = {{0, 0, 1}, {0, KIND_TANK | 8, 1}, {1, 0, 0}};
  for (const auto& c : cases) {
    tank_->targetingOff = c.targetingOff;
    tank_->target = c.target;
    r3xSetActorHidden(tank_->targetMarker, 0);
    Command(kCommandTargetEnemyNext);
    EXPECT_EQ(tank_->targetingOff, c.offAfter) << c.targetingOff << " " << c.target;
    EXPECT_EQ(tank_->target, 0u);
    EXPECT_EQ(r3xIsActorHidden(tank_->targetMarker), 1);
  }
}

// An editor that always opens; its closes counted.
class EditorHooks : public test_support::QuietPlayerTankHooks {
 public:
  bool openParamEditor(CParam*, std::uint32_t) override { return true; }
  void closeParamEditor() override { ++closed; }

  int closed = 0;
};

// Closing the editor posts the changed rows of the game table one by one and confirms them; of
// the arena table it posts rows 1-99 whole when any row changed.
TEST_F(PlayerTankInputTest, ClosingTheParameterEditorPostsItsChanges) {
  TankSpec spec;
  spec.id = kOwnId;
  const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
  EditorHooks& session = MakeTankOn<EditorHooks>(*record);
  tank_->designScreenOpen = 0;
  session.closed = 0;

  // An editor message with no payload opens the editor. The second half of the test opens it with
  // a 396-byte payload.
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 0, nullptr);
  tank_->ProcessMessages();
  ASSERT_EQ(tank_->paramEditorOpen, 1u);
  // Row 7 is changed before row 3, yet the records go out in ascending row order: row 3 first.
  // Each payload holds the row number, then the value.
  GameParamTable[7].value = 1234;
  GameParamTable[7].modified = 1;
  GameParamTable[3].value = 55;
  GameParamTable[3].modified = 1;
  Drain(network_);
  Command(kCommandCloseParamEditor);
  std::vector<ReceivedMessage> sent;
  // Other records may arrive on the network mailbox, so only parameter records and editor records
  // are kept.
  for (ReceivedMessage& message : Drain(network_)) {
    if (message.type == MSG_PARAM_SET || message.type == MSG_PARAM_EDITOR) {
      sent.push_back(std::move(message));
    }
  }
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].payload, (std::vector<std::uint8_t>{3, 0, 0, 0, 55, 0, 0, 0}));
  EXPECT_EQ(sent[1].payload, (std::vector<std::uint8_t>{7, 0, 0, 0, 0xD2, 0x04, 0, 0}));
  EXPECT_EQ(sent[2].type, MSG_PARAM_EDITOR);
  // After posting, a game row is confirmed: its modified flag is cleared and its saved value
  // becomes the new value.
  EXPECT_EQ(GameParamTable[7].modified, 0u);
  EXPECT_EQ(GameParamTable[7].savedValue, 1234u);
  EXPECT_EQ(tank_->paramEditorOpen, 0u);
  EXPECT_EQ(session.closed, 1);

  // Opening with 396 bytes covers rows 1 to 99 at four bytes each. Row 5 therefore starts at
  // offset (5 - 1) * 4 = 16.
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 396,
                          std::vector<std::uint8_t>(396, 0).data());
  tank_->ProcessMessages();
  ASSERT_EQ(tank_->paramEditorOpen, 1u);
  ArenaParamTable[5].value = 9;
  ArenaParamTable[5].modified = 1;
  Drain(network_);
  Command(kCommandCloseParamEditor);
  sent.clear();
  for (ReceivedMessage& message : Drain(network_)) {
    if (message.type == MSG_PARAM_SET || message.type == MSG_PARAM_EDITOR) {
      sent.push_back(std::move(message));
    }
  }
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_EQ(sent[0].payload.size(), 396u);
  EXPECT_EQ(sent[0].payload[16], 9);  // row 5
  // Unlike the game table, the arena row keeps its modified flag after it is posted, so the test
  // clears it itself for later tests.
  EXPECT_EQ(ArenaParamTable[5].modified, 1u);
  EXPECT_EQ(sent[1].type, MSG_PARAM_EDITOR);
  ArenaParamTable[5].modified = 0;
}

// A design screen on which Enter becomes its exit command and everything else is consumed.
class DesignKeyHooks : public test_support::QuietPlayerTankHooks {
 public:
  // Every event is wiped to zeros, which consumes it. Only a press of key 0x1C is rewritten into
  // the leave-design-mode command.
  void translateDesignKey(std::array<std::uint32_t, 12>& words) override {
    const bool enter = words[0] == kInputKeyPress && words[1] == 0x1C;
    words = {};
    if (enter) {
      words[0] = kInputCommand;
      words[1] = kCommandLeaveDesignMode;
    }
  }
};

// The open design screen translates every event first.
TEST_F(PlayerTankInputTest, TheDesignScreenTranslatesEventsFirst) {
  TankSpec spec;
  spec.id = kOwnId;
  const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
  // The tank is built without clearing designScreenOpen, so the screen is open as the constructor
  // leaves it.
  MakeTankOn<DesignKeyHooks>(*record);
  ASSERT_EQ(tank_->designScreenOpen, 1u);
  // The screen wipes this command, so precision aiming stays off and the screen stays open.
  Command(kCommandPrecisionAiming);
  EXPECT_EQ(tank_->precisionAiming, 0u);
  EXPECT_EQ(tank_->designScreenOpen, 1u);
  InputEvent enter{kInputKeyPress, 0x1C};
  tank_->HandleInput(enter);
  EXPECT_EQ(tank_->designScreenOpen, 0u);
  // Leaving the design screen applies the loadout, which leaves the damage level at 0.
  EXPECT_EQ(tank_->damageLevel, 0);  // the loadout was applied
}

// The session's commands the tank asked for, in order.
class CommandHooks : public test_support::QuietPlayerTankHooks {
 public:
  // Each hook appends a fixed name, so the test compares the order of the calls as a list of
  // strings.
  void toggleTiming() override { commands.emplace_back("timing"); }
  void stepLightLevel(bool up) override { commands.emplace_back(up ? "light up" : "light down"); }
  void setRenderQuality(std::uint32_t alternateRender) override {
    commands.push_back("render " + std::to_string(alternateRender));
  }
  void toggleSky() override { commands.emplace_back("sky"); }
  void toggleCockpit() override { commands.emplace_back("cockpit"); }
  void enterConsoleMode() override { commands.emplace_back("console"); }
  void captureScreen() override { commands.emplace_back("capture"); }

  std::vector<std::string> commands;
};

TEST_F(PlayerTankInputTest, SessionCommandsGoToTheSession) {
  TankSpec spec;
  spec.id = kOwnId;
  const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
  CommandHooks& session = MakeTankOn<CommandHooks>(*record);
  tank_->designScreenOpen = 0;
  session.commands.clear();
  // The code given twice toggles render quality, first to 1 and then to 0. Ten codes produce nine
  // entries, so one of the codes calls none of these hooks.
  for (const std::uint32_t code :
       {0x1049u, 0x104Au, 0x104Bu, 0x1053u, 0x1053u, 0x1075u, 0x107Bu, 0x107Cu, 0x1082u, 0x1070u}) {
    Command(code);
  }
  EXPECT_EQ(session.commands,
            (std::vector<std::string>{"timing", "light up", "light down", "render 1", "render 0",
                                      "sky", "cockpit", "console", "capture"}));
}

// What the tank asked of the cockpit, in order.
class CockpitHooks : public test_support::QuietPlayerTankHooks {
 public:
  // The prefix is stored in front of the text, so the expected entry is the two strings joined.
  void addMessage(const char* text, const char* prefix) override {
    calls.push_back(std::string(prefix) + text);
  }
  void scrollLog(bool up) override { calls.push_back(up ? "up" : "down"); }
  // Only the x coordinate is recorded, which is enough to match the spec's 101.5.
  void reportPosition(const float (&position)[3], float, float, float) override {
    calls.push_back("position " + std::to_string(position[0]));
  }
  void collectScoreboard() override { calls.push_back("roster"); }

  std::vector<std::string> calls;
};

TEST_F(PlayerTankInputTest, LogAndRosterCommandsGoToTheCockpit) {
  TankSpec spec;
  spec.id = kOwnId;
  spec.x = 101.5f;
  const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
  CockpitHooks& session = MakeTankOn<CockpitHooks>(*record);
  tank_->designScreenOpen = 0;
  session.calls.clear();
  // The four codes give, in order, a log message, a scroll up, a scroll down and a position
  // report.
  for (const std::uint32_t code : {0x1072u, 0x1083u, 0x1084u, 0x103Fu}) {
    Command(code);
  }
  // The roster presses come in quick succession on the same clock, so the first three collect the
  // scoreboard and the fourth, within the window, hides the roster.
  for (int press = 0; press < 4; ++press) {
    Command(kCommandTeamRoster);
  }
  // The fourth press closes the roster without collecting it.
  EXPECT_EQ(session.calls, (std::vector<std::string>{"\afVer .91 Wed Jul 23 14:17:40 1997", "up",
                                                     "down", "position " + std::to_string(101.5f),
                                                     "roster", "roster", "roster"}));
}

}  // namespace
