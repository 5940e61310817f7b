// What the cockpit reads of the player's tank: the tank's change flags become the gauges' dirty
// flags, the gauges' values come from the tank and its target on the tank list, and the weapons
// list from its loadout.
#include "battle/cockpit/own_tank_gauges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/cockpit/text_block.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/ui/hud_text.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/battle_cockpit/cockpit_on_empty_world.h"
#include "tests/battle_cockpit/radar_fixture.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;

// Catalogue records as the design screen's: the name first.
struct Record {
  const char* name;
};
const char* RecordName(const void* record) { return static_cast<const Record*>(record)->name; }

const Record kCannon{"Cannon"};
const Record kHeat{"HEAT Shells"};
const Record kGuided{"Guided Missile"};
const Record kCloak{"Cloak"};
const Record kCatcher{"Flag Catcher"};

class OwnTankGaugesTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    TankSpec spec;
    spec.id = KIND_TANK | 5;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    ASSERT_TRUE(record.has_value());
    tank_ =
        std::make_unique<CPlayerTank>(*record, hooks_, test_support::DefaultPlayerTankSession());
  }
  void TearDown() override {
    tank_.reset();
    TankArena::TearDown();
  }

  test_support::QuietPlayerTankHooks hooks_;
  std::unique_ptr<CPlayerTank> tank_;
  CMailbox network_{kNetworkAddress};
};

TEST_F(OwnTankGaugesTest, TheTanksChangesBecomeTheGaugesFlags) {
  struct Case {
    std::uint32_t CPlayerTank::*changed;
    bool CCockpit::GaugeFlags::*dirty;
  };
  const Case cases[] = {
      {&CPlayerTank::batteryDirty, &CCockpit::GaugeFlags::power},
      {&CPlayerTank::chargeGaugeDirty, &CCockpit::GaugeFlags::flow},
      {&CPlayerTank::armorDirty, &CCockpit::GaugeFlags::armor},
      {&CPlayerTank::frontShieldDirty, &CCockpit::GaugeFlags::frontShield},
      {&CPlayerTank::rearShieldDirty, &CCockpit::GaugeFlags::rearShield},
      {&CPlayerTank::critsDirty, &CCockpit::GaugeFlags::crits},
      {&CPlayerTank::throttleDirty, &CCockpit::GaugeFlags::throttle},
      {&CPlayerTank::weaponsDirty, &CCockpit::GaugeFlags::weapons},
      {&CPlayerTank::scoreDirty, &CCockpit::GaugeFlags::score},
      {&CPlayerTank::targetDirty, &CCockpit::GaugeFlags::target},
  };
  for (const Case& c : cases) {
    CCockpit::GaugeFlags flags{};
    CCockpit::GaugeFlags none{};
    TakeGaugeChanges(*tank_, none);
    (*tank_).*c.changed = 1;
    TakeGaugeChanges(*tank_, flags);
    EXPECT_TRUE(flags.*c.dirty);
    EXPECT_EQ((*tank_).*c.changed, 0u);
    int set = 0;
    for (const bool flag : {flags.statusLine, flags.log, flags.power, flags.flow, flags.armor,
                            flags.frontShield, flags.rearShield, flags.crits, flags.throttle,
                            flags.weapons, flags.score, flags.target}) {
      set += flag ? 1 : 0;
    }
    EXPECT_EQ(set, 1);
    // A flag the drawer has not cleared yet stays set.
    TakeGaugeChanges(*tank_, flags);
    EXPECT_TRUE(flags.*c.dirty);
  }
}

TEST_F(OwnTankGaugesTest, ValuesComeFromTheTankAndItsTargetOnTheTankList) {
  TankSpec rival;
  rival.id = KIND_TANK | 9;
  rival.team = 2;
  rival.name = "Rival";
  CTank* target = Create(rival);
  ASSERT_NE(target, nullptr);
  target->score[3] = 4500;
  target->shieldBits = 0x41;
  tank_->score[0] = 3;
  tank_->score[1] = 1;
  tank_->score[2] = 250;
  tank_->armor = 40;
  tank_->battery = 12.5f;
  tank_->chargeGauge = -20;
  tank_->throttle = 75;
  struct Case {
    std::uint32_t target;
    bool found;
  };
  for (const Case c : {Case{0, false}, Case{rival.id, true}, Case{KIND_TANK | 77, false}}) {
    tank_->target = c.target;
    const CockpitGaugeValues values = ReadGaugeValues(*tank_);
    EXPECT_EQ(values.kills, 3);
    EXPECT_EQ(values.deaths, 1);
    EXPECT_EQ(values.score, 250);
    EXPECT_EQ(values.armor, 40);
    EXPECT_EQ(values.power, 12.5f);
    EXPECT_EQ(values.flow, -20);
    EXPECT_EQ(values.throttle, 75);
    EXPECT_EQ(values.targetId, c.target);
    ASSERT_EQ(values.targetTank.has_value(), c.found) << c.target;
    if (c.found) {
      EXPECT_STREQ(values.targetTank->name, "Rival");
      EXPECT_EQ(values.targetTank->team, 2);
      EXPECT_EQ(values.targetTank->bounty, 4500);
      EXPECT_EQ(values.targetTank->shieldLevels, 0x41);
    }
  }
}

// The radar picks the target while the player's own targeting is off, as it is on a new tank.
TEST_F(OwnTankGaugesTest, AutoTargetingIsOnWhileTheTanksOwnTargetingIsOff) {
  EXPECT_TRUE(ReadGaugeValues(*tank_).autoTarget) << "a new tank";
  struct Case {
    std::uint32_t targetingOff;
    bool autoTarget;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    tank_->targetingOff = c.targetingOff;
    EXPECT_EQ(ReadGaugeValues(*tank_).autoTarget, c.autoTarget) << c.targetingOff;
  }
}

TEST_F(OwnTankGaugesTest, WeaponsListFollowsTheLoadout) {
  LoadoutConfig config;
  config.bays[0] = {&kCannon, 13, 0};
  config.bays[1] = {&kHeat, 14, 10};
  config.bays[2] = {&kGuided, 17, 14};
  config.bays[3] = {&kCloak, 7, 0};
  config.bays[4] = {&kCatcher, 19, 0};
  tank_->ApplyLoadout(config);
  // The loadout selects the cannon and its only shells.
  ASSERT_EQ(tank_->selectedWeapon, &kCannon);
  ASSERT_EQ(tank_->selectedShell, &kHeat);
  const WeaponsListState state = ReadWeaponsList(*tank_, RecordName);
  EXPECT_STREQ(state.cannon.name, "Cannon");
  EXPECT_TRUE(state.cannonSelected);
  EXPECT_STREQ(state.shells[1].name, "HEAT Shells");
  EXPECT_EQ(state.shells[1].count, GetGameParamInt(PARAM_HEAT_SHELLS_QUANTITY));
  EXPECT_EQ(state.shells[0].name, nullptr);
  EXPECT_EQ(state.selectedShell, 1);
  EXPECT_STREQ(state.missiles[1].name, "Guided Missile");
  EXPECT_EQ(state.missiles[1].count, GetGameParamInt(PARAM_GUIDED_QUANTITY_PER_PACK));
  EXPECT_STREQ(state.cloak.name, "Cloak");
  EXPECT_STREQ(state.flagCatcher.name, "Flag Catcher");
  EXPECT_EQ(state.stealth.name, nullptr);
  EXPECT_FALSE(state.noPower);
  tank_->battery = 0.0f;
  EXPECT_TRUE(ReadWeaponsList(*tank_, RecordName).noPower);
}

// The target box of the demo's cockpit, drawn from what the cockpit reads of a tank.
class OwnTankTargetBoxTest : public CockpitOnEmptyWorld<RadarFixture> {
 protected:
  // Whether the box holds the text as a text block over its whole source rectangle shows it.
  static bool Shows(const CPanel& box, const char* text) {
    const RECT& area = box.source();
    CPanel shown(area.left, area.top, area.right, area.bottom);
    EXPECT_EQ(shown.Create(), 1);
    DrawTextBlock(shown, shown.source(), text);
    const std::size_t count = static_cast<std::size_t>(box.rowLength()) * box.height();
    return std::equal(box.pixels(), box.pixels() + count, shown.pixels());
  }
};

// A new tank has no target and its own targeting off: the box says the radar picks the target,
// in every layout; with its own targeting on and no target, that targeting is off.
TEST_F(OwnTankTargetBoxTest, ANewTankWithoutATargetShowsAutoTarget) {
  struct Case {
    bool newTank;
    const char* text;
    const char* other;
  };
  const Case cases[] = {
      {true, "\afAuto Target", "\afTargeting Off"},
      {false, "\afTargeting Off", "\afAuto Target"},
  };
  for (const Case& c : cases) {
    if (!c.newTank) {
      tank_->targetingOff = 0;
    }
    for (const CockpitLayout layout :
         {CockpitLayout::kCockpitPicture, CockpitLayout::kSeparateBoxes, CockpitLayout::kSmall}) {
      const bool small = layout == CockpitLayout::kSmall;
      cockpit_.BuildCockpit(layout, small ? 320 : 640, small ? 240 : 480, ARENA_DEMO_GAME);
      cockpit_.InvalidateCockpit();
      cockpit_.DrawTargetInfo(ReadGaugeValues(*tank_));
      const CPanel& box = *cockpit_.slot(kSlotTargetBox);
      EXPECT_TRUE(Shows(box, c.text)) << static_cast<int>(layout) << " " << c.newTank;
      EXPECT_FALSE(Shows(box, c.other)) << static_cast<int>(layout) << " " << c.newTank;
    }
  }
}

}  // namespace
