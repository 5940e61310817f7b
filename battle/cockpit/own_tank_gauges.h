// What the cockpit reads of the player's tank each frame: the gauges' values (with the target
// found on the tank list), the weapons list from the loadout, and the tank's change flags, which
// become the gauges' dirty flags.
#pragma once

#include "battle/cockpit/cockpit.h"
#include "battle/cockpit/gauge_values.h"
#include "battle/cockpit/weapons_list.h"

class CPlayerTank;

// The name of a loadout's catalogue record.
using ModuleNamer = const char* (*)(const void* record);

CockpitGaugeValues ReadGaugeValues(const CPlayerTank& tank);
WeaponsListState ReadWeaponsList(const CPlayerTank& tank, ModuleNamer moduleName);
// Passes the tank's change flags on to the gauges and clears the tank's.
void TakeGaugeChanges(CPlayerTank& tank, CCockpit::GaugeFlags& flags);
