#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>
#include <vector>

#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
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

constexpr std::uint32_t kOwnId = KIND_TANK | 5;
const int kFitted = 0;

void SetRow(std::size_t row, float value) {
  GameParamTable[row].SetConfirmed(std::bit_cast<std::uint32_t>(value));
}

class PlayerTankEnergyTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    TankSpec spec;
    spec.id = kOwnId;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    ASSERT_TRUE(record.has_value());
    tank_ =
        std::make_unique<CPlayerTank>(*record, hooks_, test_support::DefaultPlayerTankSession());
    tank_->designScreenOpen = 0;
    tank_->battery = 10.0f;
    tank_->momentum[0] = tank_->momentum[1] = tank_->momentum[2] = 0.0f;
    SetRow(PARAM_BASE_CHARGE_RATE, 10.0f);
    tank_->chargeZones[4] = 1;  // in the own base
  }
  void TearDown() override {
    tank_.reset();
    TankArena::TearDown();
  }

  test_support::QuietPlayerTankHooks hooks_;
  std::unique_ptr<CPlayerTank> tank_;
  CMailbox network_{kNetworkAddress};
};

// A late step charges for all the time that passed, also a step 2 s late, and the next is
// 250 ms on.
TEST_F(PlayerTankEnergyTest, ALateStepChargesForTheTimeThatPassed) {
  const struct {
    std::uint32_t late;
    float battery;
  } cases[] = {{0, 12.5f}, {100, 13.5f}, {250, 15.0f}, {1750, 30.0f}};
  for (const auto& c : cases) {
    tank_->battery = 10.0f;
    tank_->nextEnergyTick = gFrameTime - c.late;
    tank_->UpdateEnergy();
    EXPECT_FLOAT_EQ(tank_->battery, c.battery) << c.late;
    EXPECT_EQ(tank_->nextEnergyTick, gFrameTime + 250);
  }
  tank_->battery = 10.0f;
  tank_->UpdateEnergy();  // not due yet
  EXPECT_EQ(tank_->battery, 10.0f);
}

TEST_F(PlayerTankEnergyTest, TheChargeGaugeShowsTheRateTimesTen) {
  const struct {
    float rate;
    std::int32_t gauge;
  } cases[] = {{10.0f, 100},   {0.05f, 1}, {-0.05f, -1},  {25.0f, 100},
               {-25.0f, -100}, {0.0f, 0},  {1.0e9f, 100}, {-1.0e9f, -100}};
  for (const auto& c : cases) {
    SetRow(PARAM_BASE_CHARGE_RATE, c.rate);
    tank_->nextEnergyTick = gFrameTime;
    tank_->UpdateEnergy();
    EXPECT_EQ(tank_->chargeGauge, c.gauge) << c.rate;
  }
}

// The Controller's charge comes only once the server confirmed the raise.
TEST_F(PlayerTankEnergyTest, TheControllerChargesARaisedTank) {
  SetRow(PARAM_BASE_CHARGE_RATE, 0.0f);
  SetRow(PARAM_CONTROLLER_CHARGE_RATE, 8.0f);
  const struct {
    std::int32_t raise;
    float battery;
    std::int32_t gauge;
  } cases[] = {{0, 10.0f, 0}, {1, 10.0f, 0}, {2, 12.0f, 80}};
  for (const auto& c : cases) {
    tank_->raiseState = c.raise;
    tank_->battery = 10.0f;
    tank_->nextEnergyTick = gFrameTime;
    tank_->UpdateEnergy();
    EXPECT_FLOAT_EQ(tank_->battery, c.battery) << c.raise;
    EXPECT_EQ(tank_->chargeGauge, c.gauge) << c.raise;
  }
}

// Inside the design screen the step heals and charges at the recon rows' rates: a negative charge
// rate takes from the battery, never below empty; a heal rate below 0 or not a number heals
// nothing, so that the armor and the crits keep their points.
TEST_F(PlayerTankEnergyTest, TheDesignScreenHealsAndChargesAtTheServersRates) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float charge;  // per second
    float battery;
    float heal;  // percent per second
    std::int32_t maximum;
    float batteryAfter;
    std::int32_t armorAfter;
  } cases[] = {
      {20.0f, 50.0f, 40.0f, 1000, 55.0f, 600},     {-20.0f, 50.0f, 40.0f, 1000, 45.0f, 600},
      {-400.0f, 50.0f, 0.0f, 1000, 0.0f, 500},     {-20.0f, 0.0f, 200.0f, 1000, 0.0f, 1000},
      {0.0f, 50.0f, -40.0f, 1000, 50.0f, 500},     {0.0f, 50.0f, -1.0e8f, 1000, 50.0f, 500},
      {0.0f, 50.0f, -kInfinity, 1000, 50.0f, 500}, {0.0f, 50.0f, kNoNumber, 1000, 50.0f, 500},
      {0.0f, 50.0f, kInfinity, 1000, 50.0f, 1000},
  };
  for (const auto& c : cases) {
    SetRow(PARAM_RECON_INTERIOR_CHARGE_RATE, c.charge);
    SetRow(PARAM_IN_RECON_ARMOR_HEAL_RATE, c.heal);
    SetRow(PARAM_IN_RECON_CRITS_HEAL_RATE, c.heal);
    tank_->designScreenOpen = 1;
    tank_->batteryCapacity = 100;
    tank_->battery = c.battery;
    tank_->armorMaximum = c.maximum;
    tank_->critsMaximum = c.maximum;
    tank_->armorPercent = 50.0f;
    tank_->critsPercent = 50.0f;
    tank_->nextEnergyTick = gFrameTime;
    tank_->UpdateEnergy();
    EXPECT_FLOAT_EQ(tank_->battery, c.batteryAfter) << c.charge << " " << c.battery;
    EXPECT_EQ(tank_->armor, c.armorAfter) << c.heal << " " << c.maximum;
    EXPECT_EQ(tank_->crits, c.armorAfter) << c.heal << " " << c.maximum;
  }
}

TEST_F(PlayerTankEnergyTest, ShieldsChargeToTheirShareAndShowAsNibbles) {
  SetRow(PARAM_BASE_CHARGE_RATE, 0.0f);
  tank_->shieldMaximum = 100;
  tank_->shieldChargeRate = 30;
  tank_->shieldDrain = 4.0f;
  tank_->battery = 50.0f;
  tank_->frontShieldOn = 1;
  tank_->rearShieldOn = 1;
  tank_->shieldAllocation = 1.5f;  // front 150, rear 50
  for (int step = 0; step < 6; ++step) {
    tank_->nextEnergyTick = gFrameTime;
    tank_->UpdateEnergy();
  }
  EXPECT_EQ(tank_->frontShield, 150);
  EXPECT_EQ(tank_->rearShield, 50);
  EXPECT_EQ(tank_->shieldBits, 0x53);
  // Seven charging steps of 1.0 each: five front, two rear.
  EXPECT_FLOAT_EQ(tank_->battery, 50.0f - 7.0f);
  // A shield maximum of 0, or below 0 (a row's), holds no shield: the bits show none.
  for (const std::int32_t maximum : {0, -100}) {
    tank_->shieldMaximum = maximum;
    tank_->nextEnergyTick = gFrameTime;
    tank_->UpdateEnergy();
    EXPECT_EQ(tank_->shieldBits, 0) << maximum;
  }
  // A front share beyond the 32-bit range charges as a large one does.
  tank_->shieldMaximum = 2000000000;
  tank_->shieldAllocation = 2.0f;
  tank_->frontShield = 0;
  tank_->rearShieldOn = 0;
  tank_->nextEnergyTick = gFrameTime;
  tank_->UpdateEnergy();
  EXPECT_EQ(tank_->frontShield, 30);
}

// The rates are sums of the server's rows and may be anything: a charge or a transfer that would
// leave the 32-bit range stops at its end (and the shield's ceiling); a rate below 0 moves
// nothing, of a shield on or switched off, so that no shield falls below 0 or rises for good; and
// a shield's share of a maximum past 21,474,836 still shows as its nibble.
TEST_F(PlayerTankEnergyTest, ShieldStepsOfExtremeRatesStopAtTheEndsOfTheRange) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* what;
    std::int32_t maximum;
    float allocation;
    std::uint32_t frontOn;
    std::uint32_t rearOn;
    std::int32_t charge;
    std::int32_t transfer;
    std::int32_t decay;
    std::int32_t front;
    std::int32_t rear;
    std::int32_t frontAfter;
    std::int32_t rearAfter;
    std::uint8_t bits;
  } cases[] = {
      {"the charge stops at the front's ceiling", 2000000000, 1.0f, 1, 0, kMost, 0, 0, 100, 0,
       2000000000, 0, 0x50},
      {"the transfer stops at the rear's ceiling", 2000000000, 0.0f, 1, 1, 0, kMost, 0, 2000000000,
       2000000000, 0, kMost, 0x05},
      {"a negative charge charges nothing", 100, 1.0f, 1, 1, -30, 0, 0, 0, 40, 0, 40, 0x02},
      {"the lowest charge charges nothing", 100, 1.0f, 1, 0, kLeast, 0, 0, 20, 0, 20, 0, 0x10},
      {"a negative transfer moves nothing", 100, 1.5f, 1, 1, 0, -10, 0, 200, 20, 200, 20, 0x51},
      {"a negative decay takes nothing", 100, 1.0f, 1, 0, 0, 0, -5, 200, 0, 200, 0, 0x50},
      {"the lowest decay takes nothing", 100, 1.0f, 1, 0, 0, 0, kLeast, 200, 0, 200, 0, 0x50},
      {"a negative decay of shields switched off takes nothing", 100, 0.5f, 0, 0, 0, 0, kLeast, 20,
       30, 20, 30, 0x12},
      {"half a large maximum", 2000000000, 1.0f, 1, 0, 0, 0, 0, 1000000000, 0, 1000000000, 0, 0x30},
  };
  SetRow(PARAM_BASE_CHARGE_RATE, 0.0f);
  for (const auto& c : cases) {
    tank_->shieldMaximum = c.maximum;
    tank_->shieldAllocation = c.allocation;
    tank_->shieldChargeRate = c.charge;
    tank_->shieldTransferRate = c.transfer;
    tank_->shieldDecayRate = c.decay;
    tank_->shieldDrain = 0.0f;
    tank_->frontShieldOn = c.frontOn;
    tank_->rearShieldOn = c.rearOn;
    tank_->frontShield = c.front;
    tank_->rearShield = c.rear;
    tank_->nextEnergyTick = gFrameTime;
    tank_->UpdateEnergy();
    EXPECT_EQ(tank_->frontShield, c.frontAfter) << c.what;
    EXPECT_EQ(tank_->rearShield, c.rearAfter) << c.what;
    EXPECT_EQ(tank_->shieldBits, c.bits) << c.what;
  }
}

TEST_F(PlayerTankEnergyTest, FallDamageNeedsAHardLandingFromHighEnough) {
  SetRow(PARAM_FALLING_DAMAGE_MINIMUM_FALL_HEIGHT, 18.0f);
  SetRow(PARAM_FALLING_DAMAGE_MINIMUM_SPEED, 10.0f);
  SetRow(PARAM_FALLING_DAMAGE_FACTOR_LINEAR, 1.0f);
  SetRow(PARAM_FALLING_DAMAGE_FACTOR_CONSTANT, 5.0f);
  const struct {
    float peak;
    float impulse;
    bool dampener;
    std::int32_t damage;
  } cases[] = {
      {20.0f, 15.0f * 1.0f, false, -1},  // computed below from the mass
      {20.0f, 0.0f, false, 0},
      {10.0f, 1.0e6f, false, 0},
      {20.0f, 1.0e6f, true, 0},
  };
  for (const auto& c : cases) {
    tank_->modules[kDampenerModule] = c.dampener ? &kFitted : nullptr;
    tank_->armor = 100000;
    tank_->fallHeight = 0.0f;
    tank_->fallPeakHeight = -1.0f;
    tank_->position[2] = c.peak;
    tank_->airborne = 1;
    tank_->contactImpulse[2] = 0.0f;
    EXPECT_EQ(tank_->CheckFallDamage(), 0);
    tank_->position[2] = 0.0f;
    tank_->airborne = 0;
    const float minimum = tank_->mass * 10.0f;
    const float impulse = c.damage < 0 ? minimum + 15.0f : c.impulse;
    tank_->contactImpulse[2] = impulse;
    const std::int32_t expected = c.damage < 0 ? 15 + 5 : c.damage;
    EXPECT_EQ(tank_->CheckFallDamage(), expected) << c.peak << " " << c.dampener;
    EXPECT_EQ(tank_->armor, 100000 - expected);
  }
}

// A least fall height that is no number admits no fall, where every bump was one: a bump of half
// a unit with a hard landing does no damage. The ends of the range are compared as they are.
TEST_F(PlayerTankEnergyTest, ALeastFallHeightOfNoNumberAdmitsNoFall) {
  SetRow(PARAM_FALLING_DAMAGE_MINIMUM_SPEED, 10.0f);
  SetRow(PARAM_FALLING_DAMAGE_FACTOR_LINEAR, 1.0f);
  SetRow(PARAM_FALLING_DAMAGE_FACTOR_CONSTANT, 5.0f);
  const struct {
    float least;
    bool fall;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), false},
               {std::numeric_limits<float>::infinity(), false},
               {std::numeric_limits<float>::max(), false},
               {1.0f, false},
               {0.4f, true},
               {-std::numeric_limits<float>::infinity(), true}};
  for (const auto& c : cases) {
    SetRow(PARAM_FALLING_DAMAGE_MINIMUM_FALL_HEIGHT, c.least);
    tank_->armor = 100000;
    tank_->fallHeight = 0.0f;
    tank_->fallPeakHeight = -1.0f;
    tank_->position[2] = 0.5f;
    tank_->airborne = 1;
    tank_->contactImpulse[2] = 0.0f;
    EXPECT_EQ(tank_->CheckFallDamage(), 0);
    tank_->position[2] = 0.0f;
    tank_->airborne = 0;
    tank_->contactImpulse[2] = tank_->mass * 10.0f + 15.0f;
    EXPECT_EQ(tank_->CheckFallDamage(), c.fall ? 20 : 0) << c.least;
  }
}

// A fall that uses up armor and crits reports the fall as the destroyer; factors so large that
// the damage leaves the 32-bit range destroy the tank as a large one does.
TEST_F(PlayerTankEnergyTest, AFatalFallReportsTheFallAsDestroyer) {
  SetRow(PARAM_FALLING_DAMAGE_MINIMUM_FALL_HEIGHT, 1.0f);
  SetRow(PARAM_FALLING_DAMAGE_MINIMUM_SPEED, 0.0f);
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  const struct {
    float linear;
    float constant;
    std::int32_t damage;
  } cases[] = {{1.0f, 0.0f, 50},
               {1.0e8f, 0.0f, kMost},
               {1.0e9f, 0.0f, kMost},
               {1.0f, 3.0e9f, kMost},
               {1.0e9f, 1.0e9f, kMost}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "factors " << c.linear << ", " << c.constant);
    SetRow(PARAM_FALLING_DAMAGE_FACTOR_LINEAR, c.linear);
    SetRow(PARAM_FALLING_DAMAGE_FACTOR_CONSTANT, c.constant);
    tank_->armor = 5;
    tank_->crits = 5;
    tank_->fallHeight = 30.0f;
    tank_->contactImpulse[2] = 50.0f;
    EXPECT_EQ(tank_->CheckFallDamage(), c.damage);
    EXPECT_EQ(tank_->armor, 0);
    EXPECT_EQ(tank_->crits, 0);
    const std::vector<ReceivedMessage> sent = Drain(network_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSG_TANK_DESTROYED);
    EXPECT_EQ(sent[0].payload, (std::vector<std::uint8_t>{0xF0, 0x0F, 0, 0}));
  }
}

TEST_F(PlayerTankEnergyTest, ARocketBurnsItsFuelAndIsUsedUp) {
  SetRow(PARAM_ROCKET_DRAIN_PER_200_MIL, 4.0f);
  tank_->rocketThrust = 1;
  tank_->rocketFlight = 1;
  tank_->rocketFuel = 6.0f;
  tank_->rocketFuelSet = 1;
  tank_->stocks[kRocketStock] = 2;
  tank_->nextRocketDrain = gFrameTime;
  tank_->UpdateRockets();
  EXPECT_FLOAT_EQ(tank_->rocketFuel, 2.0f);
  EXPECT_EQ(tank_->nextRocketDrain, gFrameTime + 200);
  tank_->UpdateRockets();  // not due
  EXPECT_FLOAT_EQ(tank_->rocketFuel, 2.0f);
  gFrameTime += 200;
  tank_->UpdateRockets();
  EXPECT_EQ(tank_->rocketThrust, 0u);
  EXPECT_EQ(tank_->nextRocketDrain, 0u);
  EXPECT_EQ(tank_->rocketFuelSet, 0u);
  EXPECT_EQ(tank_->stocks[kRocketStock], 1);
  tank_->airborne = 0;
  tank_->UpdateRockets();
  EXPECT_EQ(tank_->rocketFlight, 0u);
}

}  // namespace
