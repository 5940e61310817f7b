// The kinds of hit the player's tank takes (the model code of the hitting object, the last word of
// a hit report): each with the game parameter row holding the percentage of the damage that a
// shield takes, and the sound of the hit.
#pragma once

#include <cstdint>

#include "battle/core/game_param_rows.h"
#include "battle/core/sound_table.h"

struct HitKind {
  std::int32_t kind;
  GameParamRow shieldShare;
  std::uint32_t sound;
};

inline constexpr std::int32_t kPlasmaHitKind = 10;

inline constexpr HitKind kHitKinds[] = {
    {0, PARAM_SHIELD_LAZER1_DAMAGE_PERCENT, kSoundHitLaser1},
    {1, PARAM_SHIELD_LAZER1_DAMAGE_PERCENT, kSoundHitLaser2},
    {2, PARAM_SHIELD_LAZER2_DAMAGE_PERCENT, kSoundHitLaser1},
    {3, PARAM_SHIELD_LAZER2_DAMAGE_PERCENT, kSoundHitLaser2},
    {4, PARAM_SHIELD_LAZER4_DAMAGE_PERCENT, kSoundHitLaser1},
    {5, PARAM_SHIELD_LAZER4_DAMAGE_PERCENT, kSoundHitLaser2},
    {6, PARAM_SHIELD_MG_DAMAGE_PERCENT, kSoundHitShrike},
    {7, PARAM_SHIELD_FRAG_DAMAGE_PERCENT, kSoundHitShrike},
    {8, PARAM_SHIELD_HEAT_DAMAGE_PERCENT, kSoundHitShrike},
    {9, PARAM_SHIELD_AP_DAMAGE_PERCENT, kSoundMetalHit},
    {kPlasmaHitKind, PARAM_SHIELD_PLASMA_DAMAGE_PERCENT, kSoundHitPlasma},
    {11, PARAM_SHIELD_RECON_BASE_BOLT_DAMAGE_PERCENT, kSoundHitPlasma},
    {12, PARAM_SHIELD_DRONE_BOLT_DAMAGE_PERCENT, kSoundHitPlasma},
    {19, PARAM_SHIELD_DETONATE_MINE_DAMAGE_PERCENT, kSoundHitShrike},
    {20, PARAM_SHIELD_PROXIMITY_MINE_DAMAGE_PERCENT, kSoundHitShrike},
    {21, PARAM_SHIELD_DEACTIVATOR_MINE_DAMAGE_PERCENT, kSoundHitDeactivate},
    {22, PARAM_SHIELD_MISSILE_GUIDED_DAMAGE_PERCENT, kSoundMissileHit1},
    {23, PARAM_SHIELD_MISSILE_DEACTIVATOR_DAMAGE_PERCENT, kSoundHitDeactivate},
    {24, PARAM_SHIELD_MISSILE_DRAIN_DAMAGE_PERCENT, kSoundHitDeactivate},
    {25, PARAM_SHIELD_MISSILE_FLASH_DAMAGE_PERCENT, kSoundHitDeactivate},
};
