/*
 * Copies the player's tank state into the plain records the cockpit draws from. ReadGaugeValues
 * fills the gauge values and looks the target up on the tank list for its name, team, shield bits
 * and fourth score entry. ReadWeaponsList turns the loadout's module and weapon slots, stocks and
 * toggles into list items, naming each fitted record through the caller's ModuleNamer.
 * TakeGaugeChanges moves the tank's change flags into the cockpit's gauge flags and zeroes the
 * tank's. The two readers only read the tank; TakeGaugeChanges is the one that writes it.
 */
#include "battle/cockpit/own_tank_gauges.h"

#include <cstddef>
#include <cstdint>

#include "battle/arena/charge_zones.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/frame_time.h"
#include "battle/core/list_members.h"

namespace {

// The tank on the tank list with the mailbox address; null for none.
const CTank* FindListedTank(std::uint32_t address) {
  // A linear walk of the list that skips null entries; the first matching address wins.
  for (const CTank* tank : ListMembers<CTank>(gTankList)) {
    if (tank != nullptr && tank->Address() == address) {
      return tank;
    }
  }
  return nullptr;
}

int Score(const CTank& tank, std::size_t index) { return static_cast<int>(tank.score[index]); }

// Takes a tank's flag into a gauge's, leaving the gauge's set when it already was.
void Take(std::uint32_t& changed, bool& dirty) {
  // ORs rather than copies, so a gauge flag still set from before stays set, and the tank's flag
  // is zeroed either way. For example, changed 1 and dirty false gives dirty true; changed 0 and
  // dirty true keeps dirty true.
  dirty = dirty || changed != 0;
  changed = 0;
}

}  // namespace

CockpitGaugeValues ReadGaugeValues(const CPlayerTank& tank) {
  CockpitGaugeValues values;
  // Score entries 0 to 2 fill kills, deaths and score. Entry 3 is read only for the target tank
  // below.
  values.kills = Score(tank, 0);
  values.deaths = Score(tank, 1);
  values.score = Score(tank, 2);
  values.armor = tank.armor;
  values.armorMaximum = tank.armorMaximum;
  values.crits = tank.crits;
  values.critsMaximum = tank.critsMaximum;
  values.frontShield = tank.frontShield;
  values.rearShield = tank.rearShield;
  values.shieldMaximum = tank.shieldMaximum;
  values.shieldLevels = tank.shieldBits;
  values.power = tank.battery;
  values.powerMaximum = tank.batteryCapacity;
  values.flow = tank.chargeGauge;
  values.throttle = tank.throttle;
  values.turretSwivel = tank.turretHeading;
  values.turretPitch = tank.barrelPitch;
  values.targetId = tank.target;
  // autoTarget is true whenever targetingOff is nonzero, the same test the radar's tank pass uses.
  values.autoTarget = tank.targetingOff != 0;
  values.targetRange = static_cast<int>(tank.targetRange);
  // A target id of 0 skips the search. A target no longer on the list leaves targetTank at its
  // default.
  if (const CTank* target = tank.target != 0 ? FindListedTank(tank.target) : nullptr) {
    values.targetTank = CockpitTargetTank{target->name, static_cast<int>(target->team),
                                          target->shieldBits, Score(*target, 3)};
  }
  return values;
}

WeaponsListState ReadWeaponsList(const CPlayerTank& tank, ModuleNamer moduleName) {
  // A null record gives a null name but keeps the count, so an empty slot still reports its stock.
  const auto item = [&](const void* record, std::int32_t count = 0) {
    return WeaponsListItem{record != nullptr ? moduleName(record) : nullptr, count};
  };
  const auto module = [&](PlayerModuleKind kind, std::int32_t count = 0) {
    return item(tank.modules[kind], count);
  };
  WeaponsListState state;
  // No power is a battery of exactly 0.
  state.noPower = tank.battery == 0.0f;
  const void* cannon = tank.weaponSlots[kSlotCannon];
  state.cannon = item(cannon);
  state.cannonSelected = cannon != nullptr && tank.selectedWeapon == cannon;
  constexpr PlayerModuleKind kShells[] = {kFragShellModule, kHeatShellModule, kApShellModule};
  constexpr PlayerStockKind kShellStocks[] = {kFragShellStock, kHeatShellStock, kApShellStock};
  // Starts at -1 when no shell is selected, else at 3, one past the three shells. The loop
  // replaces it only when the selected shell is one of the three module records.
  state.selectedShell = tank.selectedShell == nullptr ? -1 : static_cast<int>(std::size(kShells));
  // kShells and kShellStocks are parallel: index i pairs a shell module with its stock.
  for (std::size_t i = 0; i < std::size(kShells); ++i) {
    state.shells[i] = module(kShells[i], tank.stocks[kShellStocks[i]]);
    if (tank.selectedShell != nullptr && tank.selectedShell == tank.modules[kShells[i]]) {
      state.selectedShell = static_cast<int>(i);
    }
  }
  for (std::size_t i = 0; i < state.energyWeapons.size(); ++i) {
    // Energy weapons sit in consecutive slots starting at kSlotMarkI. selectedEnergyWeapon is set
    // only on a match.
    const void* weapon = tank.weaponSlots[kSlotMarkI + i];
    state.energyWeapons[i] = item(weapon);
    if (weapon != nullptr && tank.selectedWeapon == weapon) {
      state.selectedEnergyWeapon = static_cast<int>(i);
    }
  }
  for (std::size_t i = 0; i < state.missiles.size(); ++i) {
    // Missile modules and stocks are consecutive kinds from kPhoenixModule and kPhoenixStock,
    // indexed together.
    state.missiles[i] = item(tank.modules[kPhoenixModule + i], tank.stocks[kPhoenixStock + i]);
  }
  state.mines = {module(kDetonationMineModule, tank.stocks[kDetonationMineStock]),
                 module(kProximityMineModule, tank.stocks[kProximityMineStock]),
                 module(kDeactivatorMineModule, tank.stocks[kDeactivatorMineStock])};
  state.reservePower = module(kReservePowerModule, tank.stocks[kSpareBatteryStock]);
  state.reservePowerTotal = tank.stocks[kSpareBatteryMaximum];
  state.stealth = module(kStealthModule);
  state.stealthOn = tank.stealthOn != 0;
  state.cloak = module(kCloakModule);
  state.cloakOn = tank.cloakOn != 0;
  // The difference is read as a signed 32-bit value, so the test holds across a wrap of the
  // counter. For example, with a frame time of 0xFFFFFFFE and uncloakedUntil 5, the difference is
  // -7, so the cloak is still recharging.
  state.cloakRecharging = static_cast<std::int32_t>(gFrameTime - tank.uncloakedUntil) < 0;
  state.frontShield = tank.frontShield;
  state.rearShield = tank.rearShield;
  state.dopplerRadar = module(kDopplerRadarModule);
  state.infraRed = module(kInfraRedModule);
  state.infraRedOn = tank.infraRedOn != 0;
  state.phaseMultiplier = module(kPhaseMultiplierModule);
  state.phaseMultiplierOn = tank.phaseMultiplierOn != 0;
  state.supercharger = module(kSuperchargerModule);
  state.sharpShooter = module(kSharpshooterModule);
  state.zoomFactor = tank.zoomLevel;
  state.flagCatcher = module(kFlagCatcherModule);
  state.flagCatcherArmed = tank.flagCatcherOn != 0;
  // A carried-flag id of 0 skips the lookup. A flag not found leaves carriedFlagTeam at its
  // default.
  if (const CFlag* flag = tank.carriedFlag != 0 ? FindFlag(tank.carriedFlag) : nullptr) {
    state.carriedFlagTeam = flag->Action();
  }
  state.controller = module(kControllerModule);
  state.canRise = tank.CanRise(0) != 0;
  state.powerReceiver = module(kPowerReceiverModule);
  // Reads the flag the radar's defense pass stores through SetZone, so it reflects that pass's
  // latest run.
  state.receivingPower = tank.chargeZones[kZonePowerReceiver] != 0;
  state.mineSweeper = module(kMineSweeperModule, tank.stocks[kMineSweepStock]);
  state.satelliteCamera = module(kSatelliteCameraModule);
  state.satelliteViewOn = tank.satelliteView != 0;
  // The camera number is filled only while the satellite view is on and the followed tower is
  // found.
  if (const CDefenseTower* followed =
          state.satelliteViewOn ? FindTower(tank.followedObject) : nullptr) {
    state.satelliteCameraNumber = followed->ViewNumber();
  }
  state.rockets = module(kRocketsModule, tank.stocks[kRocketStock]);
  state.turboBoost = module(kTurboModule, tank.stocks[kTurboStock]);
  state.dampener = module(kDampenerModule);
  state.reconCapture = module(kReconCaptureModule, tank.stocks[kReconCaptureStock]);
  // Set by the radar's recon pass: an enemy recon within reach, active, with a capture module and
  // stock.
  state.reconCapturePossible = tank.chargeZones[kZoneReconCapture] != 0;
  return state;
}

void TakeGaugeChanges(CPlayerTank& tank, CCockpit::GaugeFlags& flags) {
  // Ten tank flags map one-to-one onto gauge flags, and all ten are 0 afterwards. The radar sets
  // weaponsDirty and targetDirty, so calling this after its pass carries those changes into the
  // same frame.
  Take(tank.batteryDirty, flags.power);
  Take(tank.chargeGaugeDirty, flags.flow);
  Take(tank.armorDirty, flags.armor);
  Take(tank.frontShieldDirty, flags.frontShield);
  Take(tank.rearShieldDirty, flags.rearShield);
  Take(tank.critsDirty, flags.crits);
  Take(tank.throttleDirty, flags.throttle);
  Take(tank.weaponsDirty, flags.weapons);
  Take(tank.scoreDirty, flags.score);
  Take(tank.targetDirty, flags.target);
}
