// CPlayerTank: what hits do to the shields, armor and crits, the battery's charge, and the stop
// and power-down of ResetMotion.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/saturating.h"
#include "battle/arena/bullet.h"
#include "battle/arena/hit_kinds.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/core/arena_sound.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "engine/r3x_core.h"

namespace {

constexpr std::int32_t kCritsWarning = 30;

// A percentage of `value` of `maximum`; a maximum of 0 counts as full.
float Percent(std::int32_t value, std::int32_t maximum) {
  if (maximum == 0) {
    return 100.0f;
  }
  return static_cast<float>(value) * 100.0f / static_cast<float>(maximum);
}

// Points after a hit: a negative damage word (the server's) heals, but never past the maximum;
// points that were already above it are not lowered by it.
std::int32_t HealedAtMost(std::int32_t before, std::int32_t after, std::int32_t maximum) {
  return after > before ? std::max(before, std::min(after, maximum)) : after;
}

}  // namespace

void CPlayerTank::ChargeBattery(float amount) {
  // A charge that is not a number has no amount to apply.
  if (amount == 0.0f || std::isnan(amount)) {
    return;
  }
  if (battery == 0.0f) {
    weaponsDirty = 1;
  }
  // A negative charge (a server's rate below 0) takes from the battery, never below empty; a
  // charge without end (an infinite rate's) fills it, where the battery would stay infinite.
  battery = std::isinf(amount) && amount > 0.0f ? static_cast<float>(batteryCapacity)
                                                : std::max(battery + amount, 0.0f);
  batteryDirty = 1;
  if (battery >= static_cast<float>(batteryCapacity)) {
    if (stocks[kSpareBatteryStock] < stocks[kSpareBatteryMaximum]) {
      battery -= static_cast<float>(batteryCapacity);
      ++stocks[kSpareBatteryStock];
      weaponsDirty = 1;
    } else {
      battery = static_cast<float>(batteryCapacity);
    }
  }
}

void CPlayerTank::PostDamageLevel(std::int32_t level) {
  lastPostedDamageLevel = level;
  PostWords(kNetworkAddress, MSG_TANK_DAMAGE_LEVEL, {static_cast<std::uint32_t>(level)});
}

std::int32_t CPlayerTank::HitShield(std::int32_t& shield, std::int32_t share, std::int32_t kind,
                                    std::uint32_t& downTime, bool front) {
  const std::int32_t before = shield;
  if (before <= 0) {
    return std::max(share, 0);
  }
  shield = HealedAtMost(
      before,
      arena::DifferenceHeld(shield, kind == kPlasmaHitKind ? std::int64_t{5} * share : share),
      ShieldCeiling(front));
  if (shield < 1) {
    shield = 0;
    downTime = GetGameParamSpan(ChassisRow(PARAM_DIZURORUV_SHIELD_MIN_DOWN_TIME, chassis));
  } else {
    // The sum of the signed row: a delay below 0 is none, where its unsigned word is 49 days.
    const auto delay = static_cast<std::uint32_t>(std::max<std::int64_t>(
        std::int64_t{GetGameParamInt(PARAM_SHIELD_CHARGE_DOWNTIME)} + (front ? 200 : 0), 0));
    (front ? frontShieldChargeDelay : rearShieldChargeDelay) = delay;
    if (GetGameParamInt(PARAM_FRONT_BACK_DOWNTIME_LINK) != 0) {
      (front ? rearShieldChargeDelay : frontShieldChargeDelay) = delay;
    }
  }
  (front ? frontShieldDirty : rearShieldDirty) = 1;
  return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{share} - before, 0));
}

std::uint32_t CPlayerTank::TakeHit(std::int32_t damage, std::uint32_t sides, std::int32_t kind) {
  if (damageLevel < 0 || alive == 0) {
    return 0;
  }
  const HitKind* row = std::find_if(std::begin(kHitKinds), std::end(kHitKinds),
                                    [kind](const HitKind& r) { return r.kind == kind; });
  if (row == std::end(kHitKinds)) {
    return 0;
  }
  std::uint32_t sound = row->sound;
  // The share is a percentage: a table value outside 0-100 would let a shield take more than the
  // hit or give the armor back points.
  const std::int32_t share = std::clamp(GetGameParamInt(row->shieldShare), 0, 100);
  // The share of any damage word is at most the damage itself; only the product needs 64 bits.
  const auto absorbed = static_cast<std::int32_t>(std::int64_t{damage} * share / 100);
  std::int32_t passing = damage - absorbed;
  const bool frontSide = (sides & 1) != 0;
  const bool rearSide = (sides & 2) != 0;
  if (absorbed != 0) {
    const std::int32_t frontShare = frontSide ? (rearSide ? absorbed / 2 : absorbed) : 0;
    const std::int32_t rearShare = rearSide ? (frontSide ? absorbed / 2 : absorbed) : 0;
    if (!frontSide && !rearSide) {
      passing += absorbed;
    }
    if (frontSide) {
      if (frontShield > 0) {
        sound = kSoundHitPlasma;
      }
      passing += HitShield(frontShield, frontShare, kind, frontShieldDownTime, true);
    }
    if (rearSide) {
      if (rearShield > 0) {
        sound = kSoundHitPlasma;
      }
      passing += HitShield(rearShield, rearShare, kind, rearShieldDownTime, false);
    }
  }
  ApplyHitEffect(kind, sides);
  if (passing != 0) {
    if (armor > 0) {
      armor = HealedAtMost(armor, arena::DifferenceHeld(armor, passing), armorMaximum);
      if (armor > 0) {
        passing = 0;
      } else {
        passing = -armor;
        armor = 0;
        PostDamageLevel(1);
      }
      armorDirty = 1;
      armorPercent = Percent(armor, armorMaximum);
    }
    if (passing != 0) {
      if (passing >= crits) {
        crits = 0;
        critsDirty = 1;
      } else {
        crits = HealedAtMost(crits, arena::DifferenceHeld(crits, passing), critsMaximum);
        if (crits < kCritsWarning && lastPostedDamageLevel < 2) {
          PostDamageLevel(2);
        }
        critsDirty = 1;
        critsPercent = Percent(crits, critsMaximum);
      }
    }
  }
  PlayArenaSoundAt(Address(), sound, 0.0f, 0.0f);
  return crits == 0 ? 1 : 0;
}

float CPlayerTank::HitEffectStrength(std::uint32_t sides) const {
  std::int32_t shield = 0;
  if ((sides & 1) != 0 && frontShield != 0) {
    shield = frontShield;
  } else if ((sides & 2) != 0 && rearShield != 0) {
    shield = rearShield;
  }
  // Without a shield maximum no shield can weaken the effect, and there is nothing to divide by.
  if (shield == 0 || shieldMaximum == 0) {
    return 1.0f;
  }
  return static_cast<float>(100 - std::int64_t{100} * shield / shieldMaximum) * 0.01f;
}

void CPlayerTank::ApplyHitEffect(std::int32_t kind, std::uint32_t sides) {
  if (kind < 21 || kind == 22) {
    return;
  }
  const float strength = HitEffectStrength(sides);
  switch (kind) {
    case 21:
    case 23:
      if (Deactivates(strength)) {
        deactivated = 1;
        turboOn = 0;
        const float time = static_cast<float>(GetGameParamInt(
            kind == 21 ? PARAM_DEACTIVATOR_MINE_DEACTIVATION_TIME : PARAM_DEACTIVATION_TIME));
        // A time past the 32-bit range holds at its ends, and one below 0 is already past.
        reactivationTime = TimeAfter(gFrameTime, arena::TruncatedToInt32(time * strength));
        ResetMotion(0, 1);
      }
      break;
    case 24:
      DrainBattery(strength * GetGameParamFloat(PARAM_BATTERY_DRAIN_AMOUNT));
      break;
    case 25:
      if (gCameraFollow == nullptr) {
        const auto time = static_cast<float>(
            GetGameParamInt(infraRedOn != 0 ? PARAM_FLASH_MISSILE_INFRA_RED_EFFECT_TIME
                                            : PARAM_FLASH_MISSILE_NORMAL_EFFECT_TIME));
        // A negative strength (a shield above its maximum) gives a time already past.
        session_.noDrawUntil = TimeAfter(gFrameTime, arena::TruncatedToInt32(strength * time));
      }
      break;
    default:
      break;
  }
}

void CPlayerTank::SwitchShieldsOff() {
  if (frontShieldOn != 0) {
    frontShieldOn = 0;
    frontShieldDirty = 1;
  }
  if (rearShieldOn != 0) {
    rearShieldOn = 0;
    rearShieldDirty = 1;
  }
}

void CPlayerTank::ResetMotion(std::uint32_t shieldsOff, std::uint32_t fullStop) {
  if (shieldsOff != 0) {
    SwitchShieldsOff();
  }
  if (fullStop != 0) {
    barrelPitchTarget = barrelPitch;
    turretHeadingTarget = turretHeading;
    turretStepTime = gFrameTime;
    turretCommandTime = gFrameTime;
    throttleTarget = 0;
    throttle = 0;
    driveForce = 0.0f;
    turnForce = 0.0f;
    turboOn = 0;
    turboEnd = 0;
    throttleDirty = 1;
    if (satelliteView != 0) {
      EndSatelliteView();
    }
    gCameraFollow = nullptr;
    gridMapShown = 0;
  } else if (battery == 0.0f) {
    SetThrottle(throttleTarget);
  }
  if (zoomLevel != 0) {
    ResetZoom();
  }
  if (stealthOn != 0) {
    PostWords(kNetworkAddress, MSG_TANK_STEALTH, {0});
  }
  if (cloakOn != 0) {
    PostWords(kNetworkAddress, MSG_TANK_CLOAK, {0});
  }
  if (satelliteView == 0) {
    SetSessionInfraRed(0);
  }
  if (modules[kRocketsModule] != nullptr) {
    rocketThrust = 0;
    nextRocketDrain = 0;
    turboEnd = 0;
    turboOn = 0;
    throttleTarget = 0;
    rocketFlight = 0;
    rocketBarDirty = 1;
  }
  fireHeld = 0;
  stealthOn = 0;
  cloakOn = 0;
  infraRedOn = 0;
  gSeeCloaked = 0;
  phaseMultiplierOn = 0;
  raiseState = 0;
  weaponsDirty = 1;
  outsideView = 0;
}
