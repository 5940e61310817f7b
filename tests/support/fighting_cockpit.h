// The gauges and weapons list of a tank in a fight, as the cockpit shows them: the cockpit's
// reference frames, its tests and its benchmark draw this one fight.
#pragma once

#include "battle/cockpit/gauge_values.h"
#include "battle/cockpit/weapons_list.h"

namespace test_support {

inline CockpitGaugeValues FightingGauges() {
  CockpitGaugeValues gauges;
  gauges.kills = 7;
  gauges.deaths = 2;
  gauges.score = 1250;
  gauges.armor = 72;
  gauges.armorMaximum = 100;
  gauges.crits = 35;
  gauges.critsMaximum = 100;
  gauges.frontShield = 60;
  gauges.rearShield = 40;
  gauges.shieldMaximum = 100;
  gauges.shieldLevels = 0x32;
  gauges.power = 68.0f;
  gauges.powerMaximum = 100;
  gauges.flow = 35;
  gauges.throttle = 60;
  gauges.turretSwivel = 40.0f;
  gauges.turretPitch = 12.0f;
  gauges.targetId = 0x2001;
  gauges.targetRange = 420;
  gauges.targetTank = CockpitTargetTank{"Vandal", 0, 0x42, 900};
  return gauges;
}

inline WeaponsListState FightingWeapons() {
  WeaponsListState weapons;
  weapons.cannon = {"Cannon"};
  weapons.cannonSelected = true;
  weapons.shells = {{{"Frag Shells", 10}, {"HEAT Shells", 6}, {"AP Shells", 4}}};
  weapons.selectedShell = 1;
  weapons.energyWeapons[1] = {"Mark II Laser"};
  weapons.missiles[1] = {"Guided Missile", 4};
  weapons.mines[1] = {"Proximity Mine", 3};
  weapons.reservePower = {"Reserve Power", 1};
  weapons.reservePowerTotal = 2;
  weapons.cloak = {"Cloak"};
  weapons.frontShield = FightingGauges().frontShield;
  weapons.infraRed = {"Infra-red"};
  weapons.infraRedOn = true;
  weapons.flagCatcher = {"Flag Catcher"};
  weapons.flagCatcherArmed = true;
  weapons.rockets = {"Rockets", 2};
  return weapons;
}

}  // namespace test_support
