/*
 * Checks how CPlayerTank::ApplyLoadout turns a chassis and a list of module bays into shield,
 * battery, armor, stock and weapon state, using the game-parameter table as its source of numbers.
 * Each test builds a LoadoutConfig with Config, often rewrites parameter rows with SetRow first,
 * applies it to the fixture's tank, and reads the tank's public fields or the messages drained
 * from the network and input mailboxes. Later tests cover refits, design mode, the view reset and
 * a respawn, driving time through the arena clock and gFrameTime. Parameter rows are shared table
 * state, so each test sets the rows it depends on before applying a loadout.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "common/messages.h"
#include "tests/battle_arena/arena_object_fixture.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;

// The id joins the tank kind bits with instance 5; SetUp builds the tank from it, and the respawn
// test addresses its message to it.
constexpr std::uint32_t kOwnId = KIND_TANK | 5;
// The tests compare record pointers only, so what matters is that these three are distinct objects
// with distinct addresses; their values are never read.
const int kRecordA = 0;
const int kRecordB = 0;
const int kRecordC = 0;

// The cast keeps the two's-complement bits of a negative value, so a row set to -180 is stored as
// that pattern rather than being rejected.
void SetRow(std::size_t row, int value) {
  GameParamTable[row].SetConfirmed(static_cast<std::uint32_t>(value));
}

// Bays are copied in list order from index 0. Entries past the list keep whatever LoadoutConfig
// gives them by default.
LoadoutConfig Config(std::uint32_t chassis, std::initializer_list<LoadoutBay> bays) {
  LoadoutConfig config;
  config.chassis = chassis;
  std::size_t i = 0;
  for (const LoadoutBay& bay : bays) {
    config.bays[i++] = bay;
  }
  return config;
}

class PlayerTankLoadoutTest : public TankArena {
 protected:
  void SetUp() override {
    // The arena must be set up first, because the tank is built on top of it.
    TankArena::SetUp();
    TankSpec spec;
    spec.id = kOwnId;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    // If the create payload does not parse, the assertion ends SetUp and no tank is built.
    ASSERT_TRUE(record.has_value());
    tank_ =
        std::make_unique<CPlayerTank>(*record, hooks_, test_support::DefaultPlayerTankSession());
  }
  void TearDown() override {
    // The tank is released before the arena's own teardown runs.
    tank_.reset();
    TankArena::TearDown();
  }

  test_support::QuietPlayerTankHooks hooks_;
  std::unique_ptr<CPlayerTank> tank_;
  // Messages the tank posts to kNetworkAddress collect here until a test drains them.
  CMailbox network_{kNetworkAddress};
};

TEST_F(PlayerTankLoadoutTest, ARivavaruWithOneShield) {
  tank_->ApplyLoadout(Config(1, {{&kRecordA, 1, 0}}));
  EXPECT_EQ(tank_->chassis, 1u);
  EXPECT_EQ(tank_->shieldMaximum, GetGameParamInt(PARAM_SHIELD_AMOUNT));
  EXPECT_EQ(tank_->shieldChargeRate, GetGameParamInt(PARAM_RIVAVARU_SHIELD_CHARGE_RATE) / 10);
  EXPECT_EQ(tank_->shieldTransferRate, GetGameParamInt(PARAM_RIVAVARU_SHIELD_TRANSFER_RATE) / 10);
  EXPECT_EQ(tank_->shieldDecayRate, GetGameParamInt(PARAM_RIVAVARU_SHIELD_DECAY_RATE) / 10);
  EXPECT_EQ(tank_->batteryCapacity, GetGameParamInt(PARAM_RIVAVARU_BATTERY));
  EXPECT_EQ(tank_->armor, GetGameParamInt(PARAM_RIVAVARU_ARMOR));
  EXPECT_EQ(tank_->damageLevel, 0);
}

// The first loadout fills up; a refit keeps the spare count within the new maximum.
TEST_F(PlayerTankLoadoutTest, ReservePowerFillsFirstAndIsOnlyCutByARefit) {
  const std::int32_t q = GetGameParamInt(PARAM_RESERVE_POWER_QUANTITY);
  ASSERT_GT(q, 0);
  // Two reserve-power bays give 2 × q spares. The module pointer is the later bay's record,
  // kRecordB, so the later bay wins.
  tank_->ApplyLoadout(Config(0, {{&kRecordA, 4, 0}, {&kRecordB, 4, 0}}));
  EXPECT_EQ(tank_->stocks[kSpareBatteryStock], 2 * q);
  EXPECT_EQ(tank_->stocks[kSpareBatteryMaximum], 2 * q);
  EXPECT_EQ(tank_->modules[kReservePowerModule], &kRecordB);
  // With one bay the maximum becomes q, and the stock of 2 × q is cut down to fit it.
  tank_->ApplyLoadout(Config(0, {{&kRecordA, 4, 0}}));
  EXPECT_EQ(tank_->stocks[kSpareBatteryStock], q);
  tank_->stocks[kSpareBatteryStock] = 0;
  // Raising the maximum back to 2 × q does not refill a stock of 0; only the first loadout fills
  // it.
  tank_->ApplyLoadout(Config(0, {{&kRecordA, 4, 0}, {&kRecordB, 4, 0}}));
  EXPECT_EQ(tank_->stocks[kSpareBatteryStock], 0);
  EXPECT_EQ(tank_->stocks[kSpareBatteryMaximum], 2 * q);
}

TEST_F(PlayerTankLoadoutTest, ASuperchargerMultipliesTheCapacity) {
  SetRow(PARAM_VODIDORIR_BATTERY, 75);
  SetRow(PARAM_SUPERCHARGED_BATTERY_PERCENT, 180);
  tank_->ApplyLoadout(Config(3, {{&kRecordA, 5, 0}}));
  // 75 × 180 / 100 = 135, and the battery starts full at that capacity.
  EXPECT_EQ(tank_->batteryCapacity, 135);
  EXPECT_EQ(tank_->battery, 135.0f);
}

// The server's rows may be anything: a capacity, a stock or a shield maximum that several modules
// carry past the 32-bit range stops at its end; a capacity or a quantity below 0 holds nothing.
TEST_F(PlayerTankLoadoutTest, ModuleSumsAndProductsStopAtTheEndsOfTheRange) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  const struct {
    std::int32_t battery;
    std::int32_t percent;
    std::int32_t amount;  // the shield amount and the stock quantities
    int modules;          // of each kind
    std::int32_t capacity;
    std::int32_t sum;  // of the shield amounts
    std::int32_t stock;
  } cases[] = {
      {75, 180, 50, 1, 135, 50, 50},
      {75, 180, 50, 2, 243, 100, 100},
      {2000000000, 180, 2000000000, 1, kMost, 2000000000, 2000000000},
      {75, 1000000, 2000000000, 2, kMost, kMost, kMost},
      {2000000000, -180, -2000000000, 1, 0, -2000000000, 0},
      {75, 100, -2000000000, 2, 75, kLeast, 0},
  };
  for (const auto& c : cases) {
    SetRow(PARAM_DIZURORUV_BATTERY, c.battery);
    SetRow(PARAM_SUPERCHARGED_BATTERY_PERCENT, c.percent);
    SetRow(PARAM_SHIELD_AMOUNT, c.amount);
    SetRow(PARAM_RESERVE_POWER_QUANTITY, c.amount);
    SetRow(PARAM_MG_BULLET_QUANTITY, c.amount);
    const std::initializer_list<LoadoutBay> one = {
        {&kRecordA, 5, 0}, {&kRecordA, 1, 0}, {&kRecordA, 4, 0}, {&kRecordA, 12, 12}};
    const std::initializer_list<LoadoutBay> two = {
        {&kRecordA, 5, 0}, {&kRecordA, 1, 0}, {&kRecordA, 4, 0}, {&kRecordA, 12, 12},
        {&kRecordA, 5, 0}, {&kRecordA, 1, 0}, {&kRecordA, 4, 0}, {&kRecordA, 12, 12}};
    const LoadoutConfig config = Config(0, c.modules == 1 ? one : two);
    tank_->ApplyLoadout(config);
    EXPECT_EQ(tank_->batteryCapacity, c.capacity) << c.battery << " x " << c.percent;
    EXPECT_EQ(tank_->shieldMaximum, c.sum) << c.amount;
    EXPECT_EQ(tank_->stocks[kSpareBatteryMaximum], c.stock) << c.amount;
    EXPECT_EQ(tank_->stocks[kChainGunBulletStock], c.stock) << c.amount;
  }
}

TEST_F(PlayerTankLoadoutTest, AnEmptyBayEndsTheWalk) {
  // The null record ends the walk, so the kRecordB bay after it is never fitted to the chain gun
  // slot.
  tank_->ApplyLoadout(Config(0, {{&kRecordA, 13, 2}, {nullptr, 0, 0}, {&kRecordB, 11, 1}}));
  EXPECT_EQ(tank_->weaponSlots[kSlotCannon], &kRecordA);
  EXPECT_EQ(tank_->weaponSlots[kSlotChainGun], nullptr);
}

TEST_F(PlayerTankLoadoutTest, WeaponsAndShellsAreSelectedAfterTheLoadout) {
  tank_->ApplyLoadout(Config(0, {{&kRecordA, 13, 2}, {&kRecordB, 14, 10}, {&kRecordC, 15, 5}}));
  EXPECT_EQ(tank_->weaponSlots[kSlotMarkIV], &kRecordC);
  EXPECT_EQ(tank_->selectedShell, &kRecordB);
  EXPECT_EQ(tank_->selectedWeapon, &kRecordA);
  // The weapon word is checked as the exact value that this three-weapon loadout gives.
  EXPECT_EQ(tank_->weaponWord, 9u);
  EXPECT_EQ(tank_->stocks[kHeatShellStock], GetGameParamInt(PARAM_HEAT_SHELLS_QUANTITY));
}

TEST_F(PlayerTankLoadoutTest, ARefitKeepsTheArmorPercentage) {
  // The first loadout sets the maxima, so the later percentage write has something to scale.
  tank_->ApplyLoadout(Config(0, {}));
  tank_->armorPercent = 50.0f;
  tank_->battery = 1.0e6f;
  tank_->ApplyLoadout(Config(0, {}));
  // A 50 % percentage is applied to the new maximum. The battery, set far above capacity, is cut
  // down to the capacity.
  EXPECT_EQ(tank_->armor, tank_->armorMaximum / 2);
  EXPECT_EQ(tank_->battery, static_cast<float>(tank_->batteryCapacity));
}

// A negative hit can raise the armor and crits past their maxima; a refit with a large maximum
// then keeps the points at the end of the 32-bit range.
TEST_F(PlayerTankLoadoutTest, ARefitAboveFullStopsAtTheEndOfTheRange) {
  SetRow(PARAM_DIZURORUV_ARMOR, 2000000000);
  SetRow(PARAM_DIZURORUV_CRITS, 2000000000);
  tank_->ApplyLoadout(Config(0, {}));
  tank_->armorPercent = 150.0f;
  tank_->critsPercent = 150.0f;
  // 2,000,000,000 × 1.5 = 3,000,000,000, which passes the maximum, so both armor and crits clamp
  // there.
  tank_->ApplyLoadout(Config(0, {}));
  EXPECT_EQ(tank_->armor, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(tank_->crits, std::numeric_limits<std::int32_t>::max());
}

// Whatever the heal and maximum rows, the armor and the crits stay between 0 and their maxima
// through the design screen's heal and the refit that ends it: a heal rate below 0 or not a
// number heals nothing, and a maximum below 0 holds nothing. Four energy steps heal for 1 s.
TEST_F(PlayerTankLoadoutTest, TheHealAndTheRefitKeepArmorAndCritsInTheirRange) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    float heal;  // percent per second
    std::int32_t maximum;
    std::int32_t after;
  } cases[] = {
      {40.0f, 100, 90},      {-40.0f, 100, 50}, {std::numeric_limits<float>::quiet_NaN(), 100, 50},
      {-kInfinity, 100, 50}, {40.0f, -100, 0},
  };
  for (const auto& c : cases) {
    SetRow(PARAM_DIZURORUV_ARMOR, c.maximum);
    SetRow(PARAM_DIZURORUV_CRITS, c.maximum);
    for (const std::size_t row : {PARAM_IN_RECON_ARMOR_HEAL_RATE, PARAM_IN_RECON_CRITS_HEAL_RATE}) {
      // The heal rows are read as floats, so the float's bit pattern is stored in the row.
      GameParamTable[row].SetConfirmed(std::bit_cast<std::uint32_t>(c.heal));
    }
    tank_->damageLevel = -1;
    tank_->ApplyLoadout(Config(0, {}));
    // EnterDesignMode acts only when the screen is closed, which the last test shows. The loadout
    // leaves the screen open, so it is closed here.
    tank_->designScreenOpen = 0;
    tank_->armor = tank_->armorMaximum / 2;
    tank_->crits = tank_->critsMaximum / 2;
    tank_->EnterDesignMode(1);
    for (int step = 0; step < 4; ++step) {
      // Setting the next tick to the current frame time makes each UpdateEnergy call find a step
      // due.
      tank_->nextEnergyTick = gFrameTime;
      tank_->UpdateEnergy();
    }
    // The refit that ends the design screen must keep the healed values, still within 0 and the
    // maximum.
    tank_->ApplyLoadout(Config(0, {}));
    EXPECT_EQ(tank_->armor, c.after) << c.heal << " " << c.maximum;
    EXPECT_EQ(tank_->crits, c.after) << c.heal << " " << c.maximum;
  }
}

// What the loadout tells the server, in order and byte for byte: the chassis, the damage level
// (0 after the loadout, also on a refit of a damaged tank), whether a Recon Capture and whether a
// Controller module is fitted.
TEST_F(PlayerTankLoadoutTest, TheLoadoutTellsTheServer) {
  using Sent = std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>;
  const struct {
    LoadoutConfig config;
    std::int32_t damageLevel;
    Sent sent;
  } cases[] = {
      {Config(2, {{&kRecordA, 20, 0}}),
       -1,
       {{MSG_TANK_CHASSIS, {0x02, 0x00, 0x00, 0x00}},
        {MSG_TANK_DAMAGE_LEVEL, {0x00, 0x00, 0x00, 0x00}},
        {MSG_DESIGN_MODE, {0x01, 0x00, 0x00, 0x00}},
        {MSG_DEFENSE_MODULE, {0x00, 0x00, 0x00, 0x00}}}},
      {Config(4, {{&kRecordA, 21, 0}}),
       2,
       {{MSG_TANK_CHASSIS, {0x04, 0x00, 0x00, 0x00}},
        {MSG_TANK_DAMAGE_LEVEL, {0x00, 0x00, 0x00, 0x00}},
        {MSG_DESIGN_MODE, {0x00, 0x00, 0x00, 0x00}},
        {MSG_DEFENSE_MODULE, {0x01, 0x00, 0x00, 0x00}}}},
  };
  for (const auto& c : cases) {
    tank_->damageLevel = c.damageLevel;
    tank_->ApplyLoadout(c.config);
    Sent sent;
    for (ReceivedMessage& message : Drain(network_)) {
      sent.emplace_back(message.type, std::move(message.payload));
    }
    EXPECT_EQ(sent, c.sent) << c.config.chassis;
  }
}

// The view reset posts the device toggles, the Vodidorir's cloak last.
TEST_F(PlayerTankLoadoutTest, TheViewResetPostsTheToggleCommandsInOrder) {
  CMailbox& input = tank_->InputMailbox();
  for (const std::uint32_t chassis : {0u, 3u}) {
    tank_->ApplyLoadout(Config(chassis, {}));
    // Drops what the loadout itself posted, so only the view reset's events are counted.
    Drain(input);
    tank_->ResetView();
    std::vector<std::uint32_t> commands;
    for (const ReceivedMessage& message : Drain(input)) {
      // Only input events carry toggle commands; other message types are skipped.
      if (message.type == MSG_INPUT_EVENT) {
        commands.push_back(ReadInputEvent(message.payload).value);
      }
    }
    std::vector<std::uint32_t> expected = {kCommandToggleForwardShield, kCommandToggleRearShield,
                                           kCommandStealth, kCommandPhaseMultiplier};
    if (chassis == 3) {
      expected.push_back(kCommandCloak);
    }
    EXPECT_EQ(commands, expected) << chassis;
  }
}

// A tank worn down in battle and destroyed comes back from the server's respawn with armor,
// crits, battery and spare batteries full, although the design screen was never opened since
// the first loadout.
TEST_F(PlayerTankLoadoutTest, ARespawnRefillsWithoutTheDesignScreen) {
  tank_->ApplyLoadout(Config(1, {{&kRecordA, 4, 0}}));
  tank_->designScreenOpen = 0;
  const std::int32_t armorMaximum = tank_->armorMaximum;
  const std::int32_t critsMaximum = tank_->critsMaximum;
  const std::int32_t spareMaximum = tank_->stocks[kSpareBatteryMaximum];
  ASSERT_GT(spareMaximum, 0);
  tank_->armor = armorMaximum / 4;
  tank_->armorPercent = 25.0f;
  tank_->crits = 20;
  tank_->critsPercent = 100.0f * 20.0f / static_cast<float>(critsMaximum);
  tank_->battery = 3.0f;
  tank_->stocks[kSpareBatteryStock] = 0;
  // Each step advances the fixture clock, copies the new time into gFrameTime and runs one tank
  // update.
  const auto step = [this](std::uint32_t ms) {
    clock_.Advance(ms);
    gFrameTime = timeGetTime();
    tank_->Update();
  };
  tank_->dead = 1;
  step(33);
  // One 33 ms update after the dead flag is set takes the tank out of the alive state.
  ASSERT_EQ(tank_->alive, 0u);
  step(static_cast<std::uint32_t>(GetGameParamInt(PARAM_DEATH_RESTART_TIME)));
  // Once the restart time has passed, the dead flag is cleared and the tank waits for the server's
  // respawn.
  ASSERT_EQ(tank_->dead, 0u);
  // The respawn arrives as a server message addressed to the tank's own id, with a default state
  // payload.
  Send(kOwnId, MSG_TANK_RESPAWN, tank_test::StatePayload({}));
  step(33);
  EXPECT_EQ(tank_->alive, 1u);
  EXPECT_EQ(tank_->damageLevel, 0);
  EXPECT_EQ(tank_->armor, armorMaximum);
  EXPECT_EQ(tank_->crits, critsMaximum);
  EXPECT_EQ(tank_->battery, static_cast<float>(tank_->batteryCapacity));
  EXPECT_EQ(tank_->stocks[kSpareBatteryStock], spareMaximum);
  // The refill happened without the design screen being opened.
  EXPECT_EQ(tank_->designScreenOpen, 0u);
}

TEST_F(PlayerTankLoadoutTest, EnteringDesignModeStopsTheTankAndKeepsThePercentages) {
  tank_->ApplyLoadout(Config(0, {}));
  tank_->designScreenOpen = 0;
  tank_->armor = tank_->armorMaximum / 4;
  tank_->frontShield = 20;
  tank_->throttle = 50;
  tank_->EnterDesignMode(1);
  EXPECT_EQ(tank_->designScreenOpen, 1u);
  EXPECT_EQ(tank_->frontShield, 0);
  EXPECT_EQ(tank_->throttle, 0);
  // Armor at a quarter of its maximum is stored as 25 %. This percentage is the one a later refit
  // scales by.
  EXPECT_FLOAT_EQ(tank_->armorPercent, 25.0f);
  tank_->designScreenOpen = 0;
  // A deactivated tank does not open the design screen, so the flag stays 0.
  tank_->deactivated = 1;
  tank_->EnterDesignMode(1);
  EXPECT_EQ(tank_->designScreenOpen, 0u);
}

}  // namespace
