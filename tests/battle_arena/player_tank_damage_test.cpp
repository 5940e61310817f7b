#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/bullet.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/core/arena_sound.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "tests/battle_arena/arena_object_fixture.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;

constexpr std::uint32_t kOwnId = KIND_TANK | 5;
constexpr std::uint32_t kFront = 1;
constexpr std::uint32_t kRear = 2;

void SetRow(std::size_t row, int value) {
  GameParamTable[row].SetConfirmed(static_cast<std::uint32_t>(value));
}

// Every shield share row at 0: a hit that read another kind's row would then pass its damage by.
void ClearShieldShares() {
  for (CParam& row : GameParamTable) {
    const std::string_view name = row.name != nullptr ? row.name : "";
    if (name.starts_with("!Shield ") && name.ends_with(" Damage %")) {
      row.SetConfirmed(0);
    }
  }
}

// The sounds the tank played, by their names in the sound table.
std::vector<std::string_view> gSounds;
std::uint32_t gSoundOwner = 0;

int RecordSound(std::uint32_t owner, std::uint32_t code, float, float) {
  gSounds.push_back(code < kSoundTable.size() ? kSoundTable[code].name : "?");
  gSoundOwner = owner;
  return 1;
}

class PlayerTankDamageTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    MakeTank();
    SetRow(PARAM_SHIELD_CHARGE_DOWNTIME, 1000);
    SetRow(PARAM_FRONT_BACK_DOWNTIME_LINK, 0);
    SetRow(PARAM_DIZURORUV_SHIELD_MIN_DOWN_TIME, 3000);
    gSounds.clear();
    gArenaSound.playAt = RecordSound;
  }
  void TearDown() override {
    tank_.reset();
    TankArena::TearDown();
  }

  // The own tank after its loadout, with a shield maximum of 100.
  void MakeTank() {
    TankSpec spec;
    spec.id = kOwnId;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    ASSERT_TRUE(record.has_value());
    tank_.reset();
    tank_ = std::make_unique<CPlayerTank>(*record, hooks_, session_.View());
    tank_->damageLevel = 0;
    tank_->shieldMaximum = 100;
  }

  std::vector<std::int32_t> DamageLevels() {
    std::vector<std::int32_t> levels;
    for (const ReceivedMessage& message : Drain(network_)) {
      if (message.type == MSG_TANK_DAMAGE_LEVEL) {
        levels.push_back(arena::ByteReader(message.payload).I32());
      }
    }
    return levels;
  }

  test_support::QuietPlayerTankHooks hooks_;
  test_support::TestPlayerTankSession session_;
  std::unique_ptr<CPlayerTank> tank_;
  CMailbox network_{kNetworkAddress};
};

// One hit per row, from full armor and crits unless the row says otherwise, with only the row's
// kind's shield share set: where the damage goes and the sound it makes (HITPLASMA whenever a
// shield on a hit side takes a share). The server's damage word may be any 32-bit value: the share
// of the largest hit is still its share, points that would leave the 32-bit range stop at its
// ends, and a negative hit heals the armor or crits no further than their maxima of 100 and a
// shield no further than its ceiling of 100.
TEST_F(PlayerTankDamageTest, HitsSplitBetweenShieldsAndArmor) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* what;
    std::int32_t kind;
    GameParamRow shareRow;
    std::int32_t share;
    std::int32_t damage;
    std::uint32_t sides;
    std::int32_t front;
    std::int32_t rear;
    std::int32_t frontAfter;
    std::int32_t rearAfter;
    std::int32_t armorAfter;
    std::uint32_t frontDown;
    std::string_view sound;
    std::int32_t armor = 100;
    std::int32_t crits = 100;
    std::int32_t critsAfter = 100;
  } cases[] = {
      {"chain gun through a weak front shield", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 100, 100, kFront,
       30, 0, 0, 0, 30, 3000, "HITPLASMA"},
      {"odd share on both sides loses a point", 7, PARAM_SHIELD_FRAG_DAMAGE_PERCENT, 50, 10,
       kFront | kRear, 50, 50, 48, 48, 95, 0, "HITPLASMA"},
      {"plasma takes five times its share", 10, PARAM_SHIELD_PLASMA_DAMAGE_PERCENT, 100, 10, kFront,
       80, 0, 30, 0, 100, 0, "HITPLASMA"},
      {"plasma's overflow counts the plain share", 10, PARAM_SHIELD_PLASMA_DAMAGE_PERCENT, 100, 10,
       kFront, 20, 0, 0, 0, 100, 3000, "HITPLASMA"},
      {"AP with share 0 passes everything", 9, PARAM_SHIELD_AP_DAMAGE_PERCENT, 0, 40,
       kFront | kRear, 60, 60, 60, 60, 60, 0, "METALHIT"},
      {"no side: the share passes too", 8, PARAM_SHIELD_HEAT_DAMAGE_PERCENT, 100, 30, 0, 60, 60, 60,
       60, 70, 0, "HITSHRIKE"},
      {"rear only", 0, PARAM_SHIELD_LAZER1_DAMAGE_PERCENT, 50, 20, kRear, 60, 60, 60, 50, 90, 0,
       "HITPLASMA"},
      {"a share that rounds to nothing spares the shield", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 50, 1,
       kFront, 60, 0, 60, 0, 99, 0, "HITSHRIKE"},
      {"a share above 100 is held to 100", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 150, 20, kFront, 60,
       0, 40, 0, 100, 0, "HITPLASMA"},
      {"a negative share is held to 0", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, -50, 20, kFront, 60, 0,
       60, 0, 80, 0, "HITSHRIKE"},
      {"enhanced Mark I", 1, PARAM_SHIELD_LAZER1_DAMAGE_PERCENT, 40, 50, kFront, 60, 0, 40, 0, 70,
       0, "HITPLASMA"},
      {"Mark II", 2, PARAM_SHIELD_LAZER2_DAMAGE_PERCENT, 30, 50, kFront, 60, 0, 45, 0, 65, 0,
       "HITPLASMA"},
      {"enhanced Mark II on both sides", 3, PARAM_SHIELD_LAZER2_DAMAGE_PERCENT, 60, 50,
       kFront | kRear, 60, 60, 45, 45, 80, 0, "HITPLASMA"},
      {"Mark IV from behind", 4, PARAM_SHIELD_LAZER4_DAMAGE_PERCENT, 20, 50, kRear, 60, 60, 60, 50,
       60, 0, "HITPLASMA"},
      {"enhanced Mark IV", 5, PARAM_SHIELD_LAZER4_DAMAGE_PERCENT, 80, 50, kFront, 60, 0, 20, 0, 90,
       0, "HITPLASMA"},
      {"defense laser", 11, PARAM_SHIELD_RECON_BASE_BOLT_DAMAGE_PERCENT, 40, 50, kFront, 60, 0, 40,
       0, 70, 0, "HITPLASMA"},
      {"personal defense laser", 12, PARAM_SHIELD_DRONE_BOLT_DAMAGE_PERCENT, 30, 50, kFront, 60, 0,
       45, 0, 65, 0, "HITPLASMA"},
      {"detonation mine through a weak shield", 19, PARAM_SHIELD_DETONATE_MINE_DAMAGE_PERCENT, 60,
       50, kFront, 20, 0, 0, 0, 70, 3000, "HITPLASMA"},
      {"proximity mine from behind", 20, PARAM_SHIELD_PROXIMITY_MINE_DAMAGE_PERCENT, 40, 50, kRear,
       0, 60, 0, 40, 70, 0, "HITPLASMA"},
      {"guided missile", 22, PARAM_SHIELD_MISSILE_GUIDED_DAMAGE_PERCENT, 40, 50, kFront, 60, 0, 40,
       0, 70, 0, "HITPLASMA"},
      {"deactivator missile", 23, PARAM_SHIELD_MISSILE_DEACTIVATOR_DAMAGE_PERCENT, 30, 50, kFront,
       60, 0, 45, 0, 65, 0, "HITPLASMA"},
      {"battery-drain missile", 24, PARAM_SHIELD_MISSILE_DRAIN_DAMAGE_PERCENT, 60, 50, kFront, 60,
       0, 30, 0, 80, 0, "HITPLASMA"},
      {"deactivator mine", 21, PARAM_SHIELD_DEACTIVATOR_MINE_DAMAGE_PERCENT, 20, 50, kFront, 60, 0,
       50, 0, 60, 0, "HITPLASMA"},
      {"flash missile", 25, PARAM_SHIELD_MISSILE_FLASH_DAMAGE_PERCENT, 40, 50, kRear, 0, 60, 0, 40,
       70, 0, "HITPLASMA"},
      {"the largest chain-gun hit, half on the shield", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 50,
       kMost, kFront, 60, 0, 0, 0, 0, 3000, "HITPLASMA", 100, 100, 0},
      {"the largest plasma hit", 10, PARAM_SHIELD_PLASMA_DAMAGE_PERCENT, 100, kMost, kFront, 60, 0,
       0, 0, 0, 3000, "HITPLASMA", 100, 100, 0},
      {"the most negative plasma hit fills the shield to its ceiling", 10,
       PARAM_SHIELD_PLASMA_DAMAGE_PERCENT, 100, kLeast, kFront, 60, 0, 100, 0, 100, 0, "HITPLASMA"},
      {"a negative hit raises the front shield up to its ceiling", 6,
       PARAM_SHIELD_MG_DAMAGE_PERCENT, 100, -30, kFront, 90, 0, 100, 0, 100, 0, "HITPLASMA"},
      {"a negative hit leaves a shield above its ceiling alone", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT,
       100, -5, kFront, 120, 0, 120, 0, 100, 0, "HITPLASMA"},
      {"a negative hit on both sides raises each shield to its ceiling", 7,
       PARAM_SHIELD_FRAG_DAMAGE_PERCENT, 100, -40, kFront | kRear, 100, 70, 100, 90, 100, 0,
       "HITPLASMA"},
      {"a negative hit heals the armor up to its maximum", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 0,
       -30, kFront, 0, 0, 0, 0, 100, 0, "HITSHRIKE", 90},
      {"a negative hit leaves armor above its maximum alone", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 0,
       -3, kFront, 0, 0, 0, 0, 120, 0, "HITSHRIKE", 120},
      {"the most negative hit fills the armor", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 0, kLeast,
       kFront, 0, 0, 0, 0, 100, 0, "HITSHRIKE", 40},
      {"the most negative hit on no armor fills the crits", 6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 0,
       kLeast, kFront, 0, 0, 0, 0, 0, 0, "HITSHRIKE", 0, 40, 100},
  };
  for (const auto& c : cases) {
    ClearShieldShares();
    SetRow(c.shareRow, c.share);
    tank_->armor = c.armor;
    tank_->crits = c.crits;
    tank_->frontShield = c.front;
    tank_->rearShield = c.rear;
    tank_->frontShieldDownTime = 0;
    gSounds.clear();
    EXPECT_EQ(tank_->TakeHit(c.damage, c.sides, c.kind), c.critsAfter == 0 ? 1u : 0u) << c.what;
    EXPECT_EQ(tank_->frontShield, c.frontAfter) << c.what;
    EXPECT_EQ(tank_->rearShield, c.rearAfter) << c.what;
    EXPECT_EQ(tank_->armor, c.armorAfter) << c.what;
    EXPECT_EQ(tank_->crits, c.critsAfter) << c.what;
    EXPECT_EQ(tank_->frontShieldDownTime, c.frontDown) << c.what;
    EXPECT_EQ(gSounds, std::vector<std::string_view>{c.sound}) << c.what;
  }
}

// Shield times below 0 are none: a hit leaves no charge delay and a shield knocked down no down
// time, where the rows' unsigned words would hold the shield for 49 days.
TEST_F(PlayerTankDamageTest, ShieldTimesBelowZeroAreNone) {
  ClearShieldShares();
  SetRow(PARAM_SHIELD_MG_DAMAGE_PERCENT, 100);
  for (const int time : {-1000, -100000, std::numeric_limits<std::int32_t>::min()}) {
    SetRow(PARAM_SHIELD_CHARGE_DOWNTIME, time);
    SetRow(PARAM_DIZURORUV_SHIELD_MIN_DOWN_TIME, time);
    tank_->armor = 100;
    tank_->frontShield = 60;
    tank_->frontShieldChargeDelay = 0;
    tank_->frontShieldDownTime = 0;
    tank_->TakeHit(30, kFront, 6);
    EXPECT_EQ(tank_->frontShield, 30) << time;
    EXPECT_EQ(tank_->frontShieldChargeDelay, 0u) << time;
    tank_->TakeHit(100, kFront, 6);
    EXPECT_EQ(tank_->frontShield, 0) << time;
    EXPECT_EQ(tank_->frontShieldDownTime, 0u) << time;
  }
}

// A negative hit raises each shield at most to its own ceiling under the shield allocation: with
// the allocation at 1.5, 150 for the front and 50 for the rear.
TEST_F(PlayerTankDamageTest, NegativeHitRaisesEachShieldToItsAllocatedCeiling) {
  ClearShieldShares();
  SetRow(PARAM_SHIELD_MG_DAMAGE_PERCENT, 100);
  tank_->shieldAllocation = 1.5f;
  tank_->frontShield = 60;
  tank_->rearShield = 40;
  tank_->armor = 100;
  EXPECT_EQ(tank_->TakeHit(-200, kFront | kRear, 6), 0u);
  EXPECT_EQ(tank_->frontShield, 150);
  EXPECT_EQ(tank_->rearShield, 50);
  EXPECT_EQ(tank_->armor, 100);
}

// With no shield to take a share, every hit kind plays its own sound for the own tank, and its
// whole damage reaches the armor.
TEST_F(PlayerTankDamageTest, EveryHitKindPlaysItsOwnSoundWithoutAShield) {
  const struct {
    std::int32_t kind;
    std::string_view sound;
  } cases[] = {
      {0, "HITLASER1"},    {1, "HITLASER2"},      {2, "HITLASER1"},      {3, "HITLASER2"},
      {4, "HITLASER1"},    {5, "HITLASER2"},      {6, "HITSHRIKE"},      {7, "HITSHRIKE"},
      {8, "HITSHRIKE"},    {9, "METALHIT"},       {10, "HITPLASMA"},     {11, "HITPLASMA"},
      {12, "HITPLASMA"},   {19, "HITSHRIKE"},     {20, "HITSHRIKE"},     {21, "HITDEACTIVATE"},
      {22, "MISSILEHIT1"}, {23, "HITDEACTIVATE"}, {24, "HITDEACTIVATE"}, {25, "HITDEACTIVATE"},
  };
  for (const auto& c : cases) {
    tank_->armor = 100;
    tank_->crits = 100;
    tank_->frontShield = 0;
    tank_->rearShield = 0;
    gSounds.clear();
    gSoundOwner = 0;
    EXPECT_EQ(tank_->TakeHit(10, kFront, c.kind), 0u) << c.kind;
    EXPECT_EQ(tank_->armor, 90) << c.kind;
    EXPECT_EQ(gSounds, std::vector<std::string_view>{c.sound}) << c.kind;
    EXPECT_EQ(gSoundOwner, kOwnId) << c.kind;
  }
}

// The battery-drain missile drains "!Battery Drain Amount" weakened by the shield on the hit
// side; a shield above its maximum (allocation above even) makes the drain negative, which adds
// charge as a charge does, never past the capacity.
TEST_F(PlayerTankDamageTest, TheBatteryDrainMissileWeakensWithTheShield) {
  SetRow(PARAM_SHIELD_MISSILE_DRAIN_DAMAGE_PERCENT, 0);
  GameParamTable[PARAM_BATTERY_DRAIN_AMOUNT].SetConfirmed(std::bit_cast<std::uint32_t>(20.0f));
  const struct {
    std::uint32_t sides;
    std::int32_t front;
    std::int32_t rear;
    std::int32_t maximum;
    float batteryAfter;
  } cases[] = {
      {kFront, 0, 0, 100, 30.0f},   {kFront, 50, 0, 100, 40.0f},   {kFront, 100, 0, 100, 50.0f},
      {kFront, 150, 0, 100, 60.0f}, {kRear, 150, 175, 100, 65.0f}, {kRear, 150, 25, 100, 35.0f},
      {0, 50, 50, 100, 30.0f},      {kFront, 30, 0, 0, 30.0f},
  };
  for (const auto& c : cases) {
    tank_->battery = 50.0f;
    tank_->frontShield = c.front;
    tank_->rearShield = c.rear;
    tank_->shieldMaximum = c.maximum;
    tank_->TakeHit(0, c.sides, 24);
    EXPECT_FLOAT_EQ(tank_->battery, c.batteryAfter)
        << c.sides << " " << c.front << " " << c.rear << " " << c.maximum;
  }
}

TEST_F(PlayerTankDamageTest, ArmorThenCritsPostDamageLevelsOneAndTwo) {
  SetRow(PARAM_SHIELD_HEAT_DAMAGE_PERCENT, 0);
  tank_->armor = 10;
  tank_->crits = 40;
  EXPECT_EQ(tank_->TakeHit(25, kFront, 8), 0u);
  EXPECT_EQ(tank_->armor, 0);
  EXPECT_EQ(tank_->crits, 25);
  EXPECT_EQ(DamageLevels(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(tank_->TakeHit(5, kFront, 8), 0u);
  EXPECT_TRUE(DamageLevels().empty());
  EXPECT_EQ(tank_->TakeHit(20, kFront, 8), 1u);
  EXPECT_EQ(tank_->crits, 0);
}

// Fall damage can empty the armor without a level 1: the first crits damage below 30 still
// reports level 2, as the last posted level starts at 0.
TEST_F(PlayerTankDamageTest, TheFirstCritsWarningIsPostedOnAFreshTank) {
  SetRow(PARAM_SHIELD_HEAT_DAMAGE_PERCENT, 0);
  tank_->armor = 0;
  tank_->crits = 40;
  tank_->TakeHit(15, kFront, 8);
  EXPECT_EQ(DamageLevels(), (std::vector<std::int32_t>{2}));
}

TEST_F(PlayerTankDamageTest, PercentagesOfAZeroMaximumAreFull) {
  SetRow(PARAM_SHIELD_HEAT_DAMAGE_PERCENT, 0);
  tank_->armorMaximum = 0;
  tank_->critsMaximum = 0;
  tank_->armor = 10;
  tank_->crits = 50;
  tank_->TakeHit(15, kFront, 8);
  EXPECT_EQ(tank_->armorPercent, 100.0f);
  EXPECT_EQ(tank_->critsPercent, 100.0f);
  tank_->armorMaximum = 100;
  tank_->critsMaximum = 100;
  tank_->armor = 10;
  tank_->TakeHit(15, kFront, 8);
  EXPECT_EQ(tank_->armorPercent, 0.0f);
  EXPECT_EQ(tank_->critsPercent, 40.0f);
}

TEST_F(PlayerTankDamageTest, HitsAreIgnoredBeforeTheLoadoutAndForUnknownKinds) {
  tank_->armor = 100;
  for (const std::int32_t kind : {13, 18, 26, -1}) {
    EXPECT_EQ(tank_->TakeHit(50, kFront, kind), 0u);
  }
  tank_->damageLevel = -1;
  EXPECT_EQ(tank_->TakeHit(50, kFront, 8), 0u);
  tank_->damageLevel = 0;
  tank_->alive = 0;
  EXPECT_EQ(tank_->TakeHit(50, kFront, 8), 0u);
  EXPECT_EQ(tank_->armor, 100);
}

// The deactivators weaken with the shield on the hit side: a full shield gives no deactivation,
// none gives the full time, one above its maximum none.
TEST_F(PlayerTankDamageTest, TheDeactivatorMineWeakensWithTheShield) {
  SetRow(PARAM_SHIELD_DEACTIVATOR_MINE_DAMAGE_PERCENT, 0);
  SetRow(PARAM_DEACTIVATOR_MINE_DEACTIVATION_TIME, 8000);
  const struct {
    std::int32_t front;
    std::int32_t maximum;
    std::uint32_t deactivated;
    std::uint32_t time;
  } cases[] = {
      {100, 100, 0, 0}, {0, 100, 1, 8000},    {50, 100, 1, 4000},
      {30, 0, 1, 8000}, {1 << 30, 100, 0, 0},  // far above its maximum: 100 x the shield needs more
                                               // than 32 bits
  };
  for (const auto& c : cases) {
    tank_->deactivated = 0;
    tank_->reactivationTime = 0;
    tank_->frontShield = c.front;
    tank_->shieldMaximum = c.maximum;
    tank_->TakeHit(0, kFront, 21);
    EXPECT_EQ(tank_->deactivated, c.deactivated) << c.front << " " << c.maximum;
    EXPECT_EQ(tank_->reactivationTime, c.deactivated != 0 ? gFrameTime + c.time : 0u);
  }
}

// A flash blanks the view for its time, weakened by the shield; not while the camera follows
// something else.
TEST_F(PlayerTankDamageTest, AFlashBlanksTheViewUnlessTheCameraFollowsAShot) {
  SetRow(PARAM_SHIELD_MISSILE_FLASH_DAMAGE_PERCENT, 0);
  SetRow(PARAM_FLASH_MISSILE_NORMAL_EFFECT_TIME, 3000);
  SetRow(PARAM_FLASH_MISSILE_INFRA_RED_EFFECT_TIME, 1000);
  std::uint32_t& noDrawUntil = session_.noDrawUntil;
  MakeTank();
  tank_->frontShield = 50;
  tank_->TakeHit(0, kFront, 25);
  EXPECT_EQ(noDrawUntil, gFrameTime + 1500);
  tank_->infraRedOn = 1;
  tank_->frontShield = 0;
  tank_->TakeHit(0, kFront, 25);
  EXPECT_EQ(noDrawUntil, gFrameTime + 1000);
  R3xPlacement shot{};
  gCameraFollow = &shot;
  noDrawUntil = 0;
  tank_->TakeHit(0, kFront, 25);
  EXPECT_EQ(noDrawUntil, 0u);
}

// The effect times are rows the server may set to any value, and a shield above its maximum turns
// the strength negative: a time past the ends of its range stops there, and one below 0 is a
// time already past, however far below (an unsigned word would put it 24.8 days ahead).
TEST_F(PlayerTankDamageTest, EffectTimesAtTheEndsOfTheRangeStayInRange) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  std::uint32_t& noDrawUntil = session_.noDrawUntil;
  MakeTank();
  for (const GameParamRow row :
       {PARAM_SHIELD_MISSILE_FLASH_DAMAGE_PERCENT, PARAM_SHIELD_MISSILE_DEACTIVATOR_DAMAGE_PERCENT,
        PARAM_SHIELD_DEACTIVATOR_MINE_DAMAGE_PERCENT}) {
    SetRow(row, 0);
  }
  const struct {
    const char* what;
    std::int32_t kind;
    GameParamRow timeRow;
    std::int32_t time;
    std::int32_t front;
    std::optional<std::uint32_t> after;  // the no-draw or reactivation time less the frame
                                         // time; none for a time already past
  } cases[] = {
      {"the longest flash", 25, PARAM_FLASH_MISSILE_NORMAL_EFFECT_TIME, kMost, 0, 0x7FFFFFFFu},
      {"a flash through a shield ten times its maximum", 25, PARAM_FLASH_MISSILE_NORMAL_EFFECT_TIME,
       1000000000, 1000, std::nullopt},
      {"a negative deactivation time", 23, PARAM_DEACTIVATION_TIME, -100, 0, std::nullopt},
      {"the lowest deactivation time", 23, PARAM_DEACTIVATION_TIME,
       std::numeric_limits<std::int32_t>::min(), 0, std::nullopt},
      {"the longest deactivation", 21, PARAM_DEACTIVATOR_MINE_DEACTIVATION_TIME, kMost, 0,
       0x7FFFFFFFu},
  };
  for (const std::uint32_t clock : {50000u, 0xF0000000u}) {
    gFrameTime = clock;
    for (const auto& c : cases) {
      SetRow(c.timeRow, c.time);
      tank_->frontShield = c.front;
      noDrawUntil = gFrameTime;
      tank_->reactivationTime = gFrameTime;
      tank_->TakeHit(0, kFront, c.kind);
      const std::uint32_t until = c.kind == 25 ? noDrawUntil : tank_->reactivationTime;
      if (c.after) {
        EXPECT_EQ(until - gFrameTime, *c.after) << c.what;
      } else {
        EXPECT_LE(until, gFrameTime) << c.what << " at " << clock;
        EXPECT_TRUE(FrameTimePassed(until)) << c.what << " at " << clock;
      }
    }
  }
}

TEST_F(PlayerTankDamageTest, AChargeOverCapacityBecomesASpareBattery) {
  const struct {
    float battery;
    std::int32_t spares;
    std::int32_t maximum;
    float amount;
    float after;
    std::int32_t sparesAfter;
  } cases[] = {
      {90.0f, 0, 2, 20.0f, 10.0f, 1}, {90.0f, 2, 2, 20.0f, 100.0f, 2},
      {50.0f, 0, 2, 20.0f, 70.0f, 0}, {50.0f, 0, 2, -20.0f, 30.0f, 0},
      {50.0f, 0, 2, -80.0f, 0.0f, 0}, {50.0f, 0, 2, 0.0f, 50.0f, 0},
  };
  for (const auto& c : cases) {
    tank_->battery = c.battery;
    tank_->stocks[kSpareBatteryStock] = c.spares;
    tank_->stocks[kSpareBatteryMaximum] = c.maximum;
    tank_->ChargeBattery(c.amount);
    EXPECT_FLOAT_EQ(tank_->battery, c.after) << c.battery << " " << c.amount;
    EXPECT_EQ(tank_->stocks[kSpareBatteryStock], c.sparesAfter);
  }
}

// The battery stays between empty and its capacity whatever the rows give a charge or a drain:
// an infinite charge fills it, and a drain below 0 raises it as a charge does, never past the
// capacity (100 here), turning a full battery into a spare while the spares are below their
// maximum.
TEST_F(PlayerTankDamageTest, ChargesAndDrainsOfAnySizeKeepTheBatteryInItsRange) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    bool drain;
    float amount;
    std::int32_t maximum;  // of the spares
    float after;
    std::int32_t sparesAfter;
  } cases[] = {
      {false, kInfinity, 0, 100.0f, 0}, {false, kInfinity, 2, 0.0f, 1},
      {true, -30.0f, 0, 80.0f, 0},      {true, -80.0f, 0, 100.0f, 0},
      {true, -80.0f, 2, 30.0f, 1},      {true, -1.0e30f, 0, 100.0f, 0},
      {true, -kInfinity, 0, 100.0f, 0}, {true, -kInfinity, 2, 0.0f, 1},
  };
  for (const auto& c : cases) {
    tank_->batteryCapacity = 100;
    tank_->battery = 50.0f;
    tank_->stocks[kSpareBatteryStock] = 0;
    tank_->stocks[kSpareBatteryMaximum] = c.maximum;
    if (c.drain) {
      EXPECT_TRUE(tank_->DrainBattery(c.amount)) << c.amount;
    } else {
      tank_->ChargeBattery(c.amount);
    }
    EXPECT_EQ(tank_->battery, c.after) << c.drain << " " << c.amount << " " << c.maximum;
    EXPECT_EQ(tank_->stocks[kSpareBatteryStock], c.sparesAfter) << c.drain << " " << c.amount;
  }
}

TEST_F(PlayerTankDamageTest, AnEmptyBatteryPowersTheTankDown) {
  tank_->battery = 1.0f;
  tank_->stocks[kSpareBatteryStock] = 2;
  EXPECT_TRUE(tank_->DrainBattery(150.0f));
  EXPECT_FLOAT_EQ(tank_->battery, 51.0f);
  tank_->battery = 1.0f;
  tank_->stocks[kSpareBatteryStock] = 2;
  tank_->stealthOn = 1;
  tank_->phaseMultiplierOn = 1;
  EXPECT_FALSE(tank_->DrainBattery(250.0f));
  EXPECT_EQ(tank_->battery, 0.0f);
  EXPECT_EQ(tank_->stealthOn, 0u);
  EXPECT_EQ(tank_->phaseMultiplierOn, 0u);
  const std::vector<ReceivedMessage> sent = Drain(network_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MSG_TANK_STEALTH);
}

// The server's hit reaches TakeHit through the own mailbox; a fatal one reports the hitter.
TEST_F(PlayerTankDamageTest, AFatalHitFromTheServerReportsTheDestroyer) {
  SetRow(PARAM_SHIELD_AP_DAMAGE_PERCENT, 0);
  tank_->armor = 0;
  tank_->crits = 10;
  Send(kOwnId, MSG_TANK_HIT, {20, 0, 0, 0, 0x33, 0, 0x0C, 0, 1, 0, 0, 0, 9, 0, 0, 0});
  clock_.Advance(33);
  gFrameTime = timeGetTime();
  tank_->Update();
  bool destroyed = false;
  for (const ReceivedMessage& message : Drain(network_)) {
    if (message.type == MSG_TANK_DESTROYED) {
      destroyed = true;
      EXPECT_EQ(arena::ByteReader(message.payload).U32(), 0x0C0033u);
    }
  }
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(tank_->crits, 0);
}

}  // namespace
