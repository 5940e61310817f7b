// The player's tank's guns (by their weapon word: the fire rate row, the battery drain row of an
// energy weapon or the stock of an ammunition weapon) and its missiles (by their command: the
// kind, the stock, the launch impulse and fire rate rows).
#pragma once

#include <cstddef>
#include <cstdint>

#include "battle/arena/missile.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/controls/player_commands.h"
#include "battle/core/game_param_rows.h"

struct GunRow {
  std::uint32_t type;
  GameParamRow fireRate;
  // Energy weapons: the battery drain; ammunition weapons: kNoDrain and their stock.
  GameParamRow drain;
  std::size_t stock;
};
inline constexpr GameParamRow kNoDrain = static_cast<GameParamRow>(-1);
inline constexpr GunRow kGuns[] = {
    {3, PARAM_CHAIN_GUN_FIRE_RATE, kNoDrain, kChainGunBulletStock},
    {4, PARAM_MARK_I_FIRE_RATE, PARAM_MARK_I_DRAIN, 0},
    {5, PARAM_MARK_II_FIRE_RATE, PARAM_MARK_II_DRAIN, 0},
    {6, PARAM_MARK_IV_FIRE_RATE, PARAM_MARK_IV_DRAIN, 0},
    {7, PARAM_PLASMA_CANNON_FIRE_RATE, PARAM_PLASMA_CANNON_DRAIN, 0},
    {8, PARAM_CANNON_FRAG_FIRE_RATE, kNoDrain, kFragShellStock},
    {9, PARAM_CANNON_HEAT_FIRE_RATE, kNoDrain, kHeatShellStock},
    {10, PARAM_CANNON_AP_FIRE_RATE, kNoDrain, kApShellStock},
};

struct MissileRow {
  std::uint32_t command;
  std::int32_t kind;
  std::size_t stock;
  GameParamRow impulse;
  GameParamRow fireRate;
};
inline constexpr MissileRow kMissiles[] = {
    {kCommandGuided, CMissile::kGuided, kGuidedStock, PARAM_GUIDED_MISSILE_LAUNCH_IMPULSE,
     PARAM_GUIDED_MISSILE_FIRE_RATE},
    {kCommandPhoenix, CMissile::kPhoenix, kPhoenixStock, PARAM_PHOENIX_MISSILE_LAUNCH_IMPULSE,
     PARAM_PHOENIX_MISSILE_FIRE_RATE},
    {kCommandDeactivatorMissile, CMissile::kDeactivator, kDeactivatorMissileStock,
     PARAM_DEACTIVATOR_MISSILE_LAUNCH_IMPULSE, PARAM_OTHER_MISSILE_FIRE_RATE},
    {kCommandFlash, CMissile::kFlash, kFlashStock, PARAM_FLASH_MISSILE_LAUNCH_IMPULSE,
     PARAM_OTHER_MISSILE_FIRE_RATE},
    {kCommandBatteryDrain, CMissile::kBatteryDrain, kBatteryDrainStock,
     PARAM_BATTERY_DRAIN_MISSILE_LAUNCH_IMPULSE, PARAM_OTHER_MISSILE_FIRE_RATE},
};
