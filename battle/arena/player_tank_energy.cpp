// CPlayerTank: the energy step (battery charge and drain, the two shields), the rocket fuel and
// the damage of hard landings; the shield commands.

#include <algorithm>
#include <cmath>

#include "base/saturating.h"
#include "battle/arena/charge_zones.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "common/messages.h"

namespace {

// Each energy step runs at most once per 250 ms of frame time, because UpdateEnergy sets the next
// tick this far past the frame that ran it.
constexpr std::uint32_t kEnergyStep = 250;
// Every energy step takes this much off each shield timer, however long the step really was.
constexpr std::uint32_t kTimerStep = 249;
// While rockets fire, fuel drains once per this many milliseconds.
constexpr std::uint32_t kRocketDrainStep = 200;
constexpr std::uint32_t kFallDestroyer = 0xFF0;
// UpdateEnergy charges no stealth or cloak drain to the chassis with this index.
constexpr std::size_t kVodidorir = 3;

// Counts a timer down without wrapping below 0: 300 becomes 51, then 0.
void RunTimer(std::uint32_t& timer) { timer = timer > kTimerStep ? timer - kTimerStep : 0; }

// A shield's percentage of the maximum as a nibble 0-5; the product needs 64 bits.
std::uint8_t ShieldNibble(std::int32_t shield, std::int32_t maximum) {
  // Example: shield 37 of 80 gives 46 percent and nibble (46+19)/20 = 3. Any shield at or above
  // the maximum gives 5, and any nonzero share rounds up, so 1 percent still gives 1. The only
  // caller passes a maximum above 0.
  const std::int64_t percent = shield >= maximum ? 100 : std::int64_t{100} * shield / maximum;
  return static_cast<std::uint8_t>((percent + 19) / 20);
}

}  // namespace

// Marks the weapons for resending only when a cloak is fitted and both shields are empty.
void CPlayerTank::CloakCheck() {
  if (modules[kCloakModule] != nullptr && frontShield == 0 && rearShield == 0) {
    weaponsDirty = 1;
  }
}

// Armor and crits heal as percentages, and the points are recomputed from the percentage each
// time. Example: maximum 200, 40 percent plus 5 gives 45 percent and 90 points; a percentage past
// 100 stops at exactly the maximum.
void CPlayerTank::HealInRecon(float seconds) {
  // A heal rate below 0 or not a number (a row's) heals nothing: it would take the points below 0.
  const auto heal = [seconds](float& percent, std::int32_t& points, std::int32_t maximum,
                              GameParamRow rate) {
    if (percent < 100.0f) {
      percent += seconds * arena::NoneBelowZero(GetGameParamFloat(rate));
      if (percent > 100.0f) {
        percent = 100.0f;
        points = maximum;
      } else {
        points = arena::TruncatedToInt32(static_cast<float>(maximum) * percent * 0.01f);
      }
    }
  };
  heal(armorPercent, armor, armorMaximum, PARAM_IN_RECON_ARMOR_HEAL_RATE);
  heal(critsPercent, crits, critsMaximum, PARAM_IN_RECON_CRITS_HEAL_RATE);
  const float charge = seconds * GetGameParamFloat(PARAM_RECON_INTERIOR_CHARGE_RATE);
  if (charge != 0.0f) {
    ChargeBattery(charge);
  }
}

// The rates are the server's rows summed over the modules and may be anything: the shields stop
// at the ends of the 32-bit range, and a rate below 0 moves nothing, where it would take a
// charging shield below 0, or lift a decaying one, or one that gives, for good.
void CPlayerTank::StepShield(ShieldSide& own, ShieldSide& other, float seconds) {
  const std::int32_t chargeRate = arena::NoneBelowZero(shieldChargeRate);
  const std::int32_t transferRate = arena::NoneBelowZero(shieldTransferRate);
  const std::int32_t decayRate = arena::NoneBelowZero(shieldDecayRate);
  // A shield that is on and not down charges by the flat rate per step, and only once its charge
  // delay has run out and the battery drain succeeds.
  if (*own.on != 0 && *own.downTime == 0) {
    if (*own.value < own.maximum) {
      if (*own.chargeDelay == 0 && DrainBattery(shieldDrain * seconds)) {
        CloakCheck();
        *own.value = std::min(arena::SumHeld(*own.value, chargeRate), own.maximum);
        *own.dirty = 1;
      }
    } else if (*own.value > own.maximum) {
      // Above its ceiling, the excess flows to the other shield when that one is on, up and short.
      // Example: own 150 of 100, other 60 of 100, transfer 30: own becomes 120 and other 90.
      if (*other.value < other.maximum && *other.downTime == 0 && *other.on != 0) {
        const std::int32_t x =
            std::min(transferRate, arena::DifferenceHeld(*own.value, own.maximum));
        *own.value = arena::DifferenceHeld(*own.value, x);
        *other.value = std::min(arena::SumHeld(*other.value, x), other.maximum);
        *other.dirty = 1;
      } else {
        *own.value = arena::DifferenceHeld(*own.value, decayRate);
        // Decay that would pass the ceiling stops at the ceiling, and that step gives nothing back
        // to the battery.
        if (*own.value < own.maximum) {
          *own.value = own.maximum;
        } else if (shieldRecover * seconds != 0.0f) {
          ChargeBattery(shieldRecover * seconds);
        }
      }
      *own.dirty = 1;
    }
  } else if (*own.on == 0 && *own.value > 0) {
    // A shield that is off loses its charge. The front pays back the battery only if some charge
    // is left after decay; the rear pays back before it decays.
    if (own.front) {
      *own.value = arena::DifferenceHeld(*own.value, decayRate);
      if (*own.value < 0) {
        *own.value = 0;
      } else if (shieldRecover * seconds != 0.0f) {
        ChargeBattery(shieldRecover * seconds);
      }
    } else {
      if (shieldRecover * seconds != 0.0f) {
        ChargeBattery(shieldRecover * seconds);
      }
      *own.value = std::max(arena::DifferenceHeld(*own.value, decayRate), 0);
    }
    *own.dirty = 1;
    CloakCheck();
  }
}

void CPlayerTank::UpdateEnergy() {
  // The signed difference keeps this test right when the 32-bit frame time wraps.
  if (static_cast<std::int32_t>(gFrameTime - nextEnergyTick) < 0) {
    return;
  }
  if (target != 0) {
    targetDirty = 1;
  }
  // The time since the last step: due at 1000 and run at 1030 gives 280 ms, or 0.28 s, with the
  // next tick at 1280.
  const std::uint32_t elapsed = gFrameTime - nextEnergyTick + kEnergyStep;
  nextEnergyTick = gFrameTime + kEnergyStep;
  const float seconds = static_cast<float>(elapsed) * 0.001f;
  RunTimer(frontShieldChargeDelay);
  RunTimer(rearShieldChargeDelay);
  RunTimer(frontShieldDownTime);
  RunTimer(rearShieldDownTime);
  // With the design screen open, the shield timers still run, but charge zones, drains and shields
  // wait.
  if (designScreenOpen != 0) {
    HealInRecon(seconds);
    return;
  }
  // The rate holds only charges and leeches, and the gauge shows it; the drains for motion and
  // devices go into net alone.
  float rate = 0.0f;
  if (raiseState == 2) {
    rate += GetGameParamFloat(PARAM_CONTROLLER_CHARGE_RATE);
  }
  if (modules[kPowerReceiverModule] != nullptr && chargeZones[kZonePowerReceiver] != 0) {
    rate += GetGameParamFloat(PARAM_POWER_RECEIVER_CHARGE_RATE);
  }
  if (chargeZones[kZoneOwnDrone] != 0) {
    rate += GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_DRONE_CHARGE_RATE, chassis));
  }
  if (chargeZones[kZoneOwnBase] != 0) {
    rate += GetGameParamFloat(PARAM_BASE_CHARGE_RATE);
  }
  if (chargeZones[kZoneReconCharge] != 0) {
    rate += GetGameParamFloat(PARAM_RECON_CHARGE_RATE);
  }
  if (chargeZones[kZoneEnemyBase] != 0) {
    rate -= GetGameParamFloat(PARAM_BASE_LEECH_RATE);
  }
  if (chargeZones[kZoneReconLeech] != 0) {
    rate -= GetGameParamFloat(PARAM_RECON_LEECH_RATE);
  }
  float net = rate;
  // The tank counts as moving if any momentum component is at least 0.001.
  if (std::any_of(momentum, momentum + 3, [](float m) { return std::fabs(m) >= 0.001f; })) {
    net -= GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MOVE_DRAIN_RATE, chassis));
  }
  if (chassis != kVodidorir) {
    net -= stealthOn != 0 ? GetGameParamFloat(PARAM_STEALTH_DRAIN) : 0.0f;
    net -= cloakOn != 0 ? GetGameParamFloat(PARAM_CLOAK_DRAIN) : 0.0f;
  }
  net -= infraRedOn != 0 ? GetGameParamFloat(PARAM_INFRA_RED_DRAIN) : 0.0f;
  net -= zoomLevel != 0 ? GetGameParamFloat(PARAM_SHARPSHOOTER_DRAIN) : 0.0f;
  const float amount = net * seconds;
  // A positive net charges the battery, a negative one drains its size, and zero skips both.
  if (amount != 0.0f) {
    if (net > 0.0f) {
      ChargeBattery(amount);
    } else {
      DrainBattery(-amount);
    }
  }
  // The ceilings come from the current allocation, so a lowered allocation shows up as excess on
  // the next step.
  ShieldSide front{&frontShield,
                   ShieldCeiling(true),
                   &frontShieldOn,
                   &frontShieldDownTime,
                   &frontShieldChargeDelay,
                   &frontShieldDirty,
                   true};
  ShieldSide rear{&rearShield,
                  ShieldCeiling(false),
                  &rearShieldOn,
                  &rearShieldDownTime,
                  &rearShieldChargeDelay,
                  &rearShieldDirty,
                  false};
  // The front steps first, so the rear's step sees any charge the front has just passed to it.
  StepShield(front, rear, seconds);
  StepShield(rear, front, seconds);
  // A shield maximum below 0 (a row's) holds no shield, as one of 0 does.
  std::uint8_t bits = 0;
  // The front's nibble goes high and the rear's low: front 5 and rear 2 give 82.
  if (shieldMaximum > 0) {
    bits = static_cast<std::uint8_t>(ShieldNibble(frontShield, shieldMaximum) * 16 +
                                     ShieldNibble(rearShield, shieldMaximum));
  }
  // Any change resends both shields and refreshes how they are shown.
  if (bits != shieldBits) {
    frontShieldDirty = 1;
    rearShieldDirty = 1;
    shieldBits = bits;
    UpdateShieldVisibility();
  }
  // A nonzero rate that truncates to 0 still shows its sign: 0.05 shows 1. Larger rates stop at
  // 100: 12.5 gives 125, which shows 100.
  std::int32_t gauge = arena::TruncatedToInt32(rate * 10.0f);
  if (gauge == 0 && rate != 0.0f) {
    gauge = rate > 0.0f ? 1 : -1;
  } else {
    gauge = std::clamp(gauge, -100, 100);
  }
  chargeGauge = gauge;
  if (gauge != previousChargeGauge) {
    chargeGaugeDirty = 1;
  }
  previousChargeGauge = gauge;
}

// Once thrust stops, rocketFlight stays set until the tank is no longer airborne.
void CPlayerTank::UpdateRockets() {
  if (rocketThrust == 0) {
    if (rocketFlight != 0 && airborne == 0) {
      rocketFlight = 0;
    }
    return;
  }
  // StartRockets sets the first drain at its own frame, so fuel drops on the first run after
  // firing.
  if (nextRocketDrain == 0 || static_cast<std::int32_t>(gFrameTime - nextRocketDrain) < 0) {
    return;
  }
  if (carriedFlag != 0) {
    DropCarriedFlag(1);
  }
  nextRocketDrain = gFrameTime + kRocketDrainStep;
  rocketFuel -= GetGameParamFloat(PARAM_ROCKET_DRAIN_PER_200_MIL);
  rocketBarDirty = 1;
  // Running dry stops the thrusters and uses up one rocket stock. Clearing rocketFuelSet makes the
  // next start refill the tank.
  if (rocketFuel <= 0.0f) {
    StopThrusters();
    rocketFuelSet = 0;
    weaponsDirty = 1;
    --stocks[kRocketStock];
  }
}

std::int32_t CPlayerTank::CheckFallDamage() {
  const float height = position[2];
  // A peak below 0 means no fall is being tracked. Tracking starts on leaving the ground, and
  // landing records the drop and resets the peak.
  if (fallPeakHeight < 0.0f) {
    if (airborne != 0) {
      fallPeakHeight = height;
    }
  } else {
    fallPeakHeight = std::max(fallPeakHeight, height);
    if (airborne == 0) {
      fallHeight = fallPeakHeight - height;
      fallPeakHeight = -1.0f;
    }
  }
  // A dampener prevents the damage, but the fall heights are still tracked above.
  if (modules[kDampenerModule] != nullptr) {
    return 0;
  }
  // The impulse the contacts gave, against that of the mass the body kept.
  const float s =
      contactImpulse[2] - CRigidBody::mass * GetGameParamFloat(PARAM_FALLING_DAMAGE_MINIMUM_SPEED);
  // The vertical contact impulse must exceed the mass times the least speed, or the landing does
  // no harm.
  if (s < 0.0f) {
    return 0;
  }
  if (fallPeakHeight - height > fallHeight) {
    fallHeight = fallPeakHeight - height;
  }
  // A least height that is no number admits no fall, where no height would be below it and
  // every bump would be one.
  const float leastFall = GetGameParamFloat(PARAM_FALLING_DAMAGE_MINIMUM_FALL_HEIGHT);
  if (std::isnan(leastFall) || fallHeight < leastFall) {
    return 0;
  }
  // The server's factors may be anything: each part and their sum stop at the ends of the range.
  const std::int32_t damage = arena::DifferenceHeld(
      arena::TruncatedToInt32(s * GetGameParamFloat(PARAM_FALLING_DAMAGE_FACTOR_LINEAR)),
      -std::int64_t{
          arena::TruncatedToInt32(GetGameParamFloat(PARAM_FALLING_DAMAGE_FACTOR_CONSTANT))});
  // The constant factor is added to the linear part, so a sum at or below 0 does no damage.
  if (damage <= 0) {
    return 0;
  }
  // Armor takes the damage first, then crits. Example: armor 30, crits 50, damage 45 leaves armor
  // 0 and crits 35. Crits that reach exactly 0 destroy the tank; the full damage is returned
  // either way.
  std::int32_t rest = damage;
  if (armor > 0) {
    armorDirty = 1;
    if (rest <= armor) {
      armor -= rest;
      return damage;
    }
    rest -= armor;
    armor = 0;
  }
  if (crits > 0) {
    critsDirty = 1;
    if (rest < crits) {
      crits -= rest;
      return damage;
    }
    crits = 0;
    if (carriedFlag != 0) {
      DropCarriedFlag(1);
    }
    if (modules[kRocketsModule] != nullptr) {
      StopThrusters();
    }
    PostWords(kNetworkAddress, MSG_TANK_DESTROYED, {kFallDestroyer});
  }
  return damage;
}

void CPlayerTank::ToggleShield(std::uint32_t& on, std::uint32_t& dirty) {
  // A shield cannot be toggled while cloaked or when the shield maximum is 0 or below.
  if (shieldMaximum > 0 && cloakOn == 0) {
    on = on == 0 ? 1 : 0;
    dirty = 1;
  }
}

void CPlayerTank::ToggleFrontShield() { ToggleShield(frontShieldOn, frontShieldDirty); }

void CPlayerTank::ToggleRearShield() { ToggleShield(rearShieldOn, rearShieldDirty); }

// The allocation moves in quarters between the rear (0) and the front (8), even at 4.
std::int32_t CPlayerTank::ShieldCeiling(bool front) const {
  // The ceilings of the two sides always sum to twice the maximum. Example: maximum 200 at step 6
  // (allocation 1.5) gives a front of 300 and a rear of 100.
  const float share = front ? shieldAllocation : 2.0f - shieldAllocation;
  return arena::TruncatedToInt32(static_cast<float>(shieldMaximum) * share);
}

void CPlayerTank::SetShieldAllocation(std::int32_t step) {
  shieldAllocationStep = step;
  shieldAllocation = static_cast<float>(step) * 0.25f;
  shieldAllocationDirty = 1;
}

void CPlayerTank::AllocateForward() {
  // These guards keep the step within 0..8.
  if (shieldAllocationStep <= 7) {
    SetShieldAllocation(shieldAllocationStep + 1);
  }
}

void CPlayerTank::AllocateRear() {
  if (shieldAllocationStep >= 1) {
    SetShieldAllocation(shieldAllocationStep - 1);
  }
}

void CPlayerTank::EqualizeAllocation() {
  if (shieldAllocationStep != 4) {
    SetShieldAllocation(4);
  }
}

std::span<const PlayerCommandHandler> CPlayerTank::ShieldCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandToggleForwardShield, &CPlayerTank::ToggleFrontShield},
      {kCommandToggleRearShield, &CPlayerTank::ToggleRearShield},
      {kCommandAllocateForward, &CPlayerTank::AllocateForward},
      {kCommandAllocateRear, &CPlayerTank::AllocateRear},
      {kCommandEqualizeAllocation, &CPlayerTank::EqualizeAllocation},
  };
  // The compile-time check fails the build if any row here does not belong to the shield group.
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kShields));
  return kRows;
}
