// The player's tank's drive and turret: the movement controls, the throttle's and the turret's
// steps of the frame, and the drive and turret commands.
#include <algorithm>

#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "common/messages.h"

namespace {

constexpr std::uint32_t kThrottleStepMs = 4;

// The steps of the turn and throttle ranges, from kCommandTurnRight100 and
// kCommandThrottleReverse100 on.
constexpr std::int32_t kSteps[15] = {-100, -90, -75, -60, -45, -30, -15, 0,
                                     15,   30,  45,  60,  75,  90,  100};

std::size_t ChassisRow(std::size_t first, std::uint32_t chassis) {
  return first + std::min<std::uint32_t>(chassis, kTankChassisCount - 1);
}

}  // namespace

void CPlayerTank::SetTurn(std::int32_t percent) {
  if (turboOn == 0 && notUpright == 0) {
    turnForce = static_cast<float>(percent) *
                (precisionAiming != 0 ? fineTurningThrust : maxTurningThrust) * 0.01f;
  } else {
    turnForce = 0.0f;
  }
}

void CPlayerTank::SetThrottle(std::int32_t percent) {
  if (deactivated != 0 || notUpright != 0 || turboOn != 0) {
    return;
  }
  throttleTarget = percent;
  if (battery == 0.0f) {
    const std::int32_t n = GetGameParamInt(PARAM_NO_POWER_MOVE_MAX);
    throttleTarget = std::clamp(throttleTarget, -n, n);
  }
  if (carriedFlag != 0) {
    const std::int32_t f = GetGameParamInt(PARAM_WITH_FLAG_MOVE_MAX);
    throttleTarget = std::clamp(throttleTarget, -f, f);
  }
}

void CPlayerTank::StopThrusters() {
  rocketBarDirty = 1;
  rocketThrust = 0;
  nextRocketDrain = 0;
  turboEnd = 0;
  turboOn = 0;
  throttleTarget = 0;
}

void CPlayerTank::StepDrive() {
  if (turboOn != 0) {
    if (!FrameTimePassed(turboEnd)) {
      driveForce = turboForceMultiplier * maxForwardThrust;
      if (throttle != 100) {
        throttle = 100;
        throttleDirty = 1;
      }
    } else {
      turboOn = 0;
      throttleTarget = 0;
      throttle = 0;
      driveForce = 0.0f;
      throttleDirty = 1;
    }
    lastThrottleStep = gFrameTime;
    return;
  }
  if (notUpright != 0 && throttleTarget != 0) {
    throttleTarget = 0;
    throttle = 0;
    driveForce = 0.0f;
    throttleDirty = 1;
  }
  const std::uint32_t elapsed = gFrameTime - lastThrottleStep;
  if (throttle == throttleTarget) {
    lastThrottleStep = gFrameTime;
    return;
  }
  const std::int32_t step = static_cast<std::int32_t>(elapsed / kThrottleStepMs);
  // A frame shorter than one step leaves the step time alone, so that such frames add up (the
  // original restarted the time and the throttle never moved at those frame rates); every other
  // frame drops what is left of its last step.
  if (step == 0) {
    return;
  }
  throttle = throttle < throttleTarget ? std::min(throttle + step, throttleTarget)
                                       : std::max(throttle - step, throttleTarget);
  throttleDirty = 1;
  driveForce =
      static_cast<float>(throttle) * (throttle >= 0 ? maxForwardThrust : maxReverseThrust) * 0.01f;
  lastThrottleStep = gFrameTime;
}

void CPlayerTank::StepTurret() {
  const float dt = static_cast<float>(gFrameTime - turretStepTime);
  if (satelliteView != 0) {
    if (satellitePanHeading != 0 || satellitePanPitch != 0) {
      satelliteHeading += dt * static_cast<float>(satellitePanHeading) * 0.06f;
      while (satelliteHeading < 0.0f) satelliteHeading += 512.0f;
      while (satelliteHeading >= 512.0f) satelliteHeading -= 512.0f;
      satellitePitch = std::clamp(
          satellitePitch + dt * static_cast<float>(satellitePanPitch) * 0.06f, -70.0f, 45.0f);
    }
  } else if ((barrelPitchTarget != barrelPitch || turretHeadingTarget != turretHeading) &&
             dt != 0.0f) {
    float step = precisionLock != 0 ? 0.001f : dt * (precisionAiming != 0 ? 0.01f : 0.06f);
    if (zoomLevel > 0) {
      step /= static_cast<float>(zoomLevel);
    }
    const auto full = static_cast<float>(GetGameParamInt(PARAM_TURRET_TIME_TO_FULL_SPEED));
    const float t = static_cast<float>(gFrameTime - turretCommandTime);
    // "A target" is the turret's own: the ramp spares only a return to the centre.
    if ((barrelPitchTarget != 0.0f || turretHeadingTarget != 0.0f) && full > 0.0f && t < full) {
      step *= (t / full) * (t / full);
    }
    const float vertical =
        step * GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_VERTICAL_TURRET_FACTOR, chassis));
    const float horizontal =
        step * GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_HORIZONTAL_TURRET_FACTOR, chassis));
    barrelPitch += std::clamp(barrelPitchTarget - barrelPitch, -vertical, vertical);
    turretHeading += std::clamp(turretHeadingTarget - turretHeading, -horizontal, horizontal);
  }
  turretStepTime = gFrameTime;
}

std::span<const PlayerCommandHandler> CPlayerTank::DriveCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandTurnRight100, kCommandTurnLeft100,
       [](CPlayerTank& tank, std::uint32_t command) {
         tank.SetTurn(kSteps[command - kCommandTurnRight100]);
       }},
      {kCommandThrottleReverse100, kCommandThrottleForward100,
       [](CPlayerTank& tank, std::uint32_t command) {
         tank.SetThrottle(kSteps[command - kCommandThrottleReverse100]);
       }},
      // Forward while reversing first stops, and Reverse while driving forward.
      {kCommandForward,
       [](CPlayerTank& tank, std::uint32_t) { tank.SetThrottle(tank.throttle < 0 ? 0 : 100); }},
      {kCommandReverse,
       [](CPlayerTank& tank, std::uint32_t) { tank.SetThrottle(tank.throttle > 0 ? 0 : -100); }},
      {kCommandThrottleHold,
       [](CPlayerTank& tank, std::uint32_t) { tank.SetThrottle(tank.throttle); }},
      {kCommandLeft, [](CPlayerTank& tank, std::uint32_t) { tank.SetTurn(100); }},
      {kCommandRight, [](CPlayerTank& tank, std::uint32_t) { tank.SetTurn(-100); }},
      {kCommandTurnStop, [](CPlayerTank& tank, std::uint32_t) { tank.SetTurn(0); }},
      {kCommandRockets,
       [](CPlayerTank& tank, std::uint32_t) {
         if (!tank.Fitted(kRocketsModule) || tank.stocks[kRocketStock] <= 0 || tank.dead != 0 ||
             tank.upsideDown != 0) {
           return;
         }
         if (tank.nextRocketDrain == 0) {
           if (tank.rocketLockout != 0 && tank.airborne != 0) {
             return;
           }
           tank.rocketLockout = 0;
           tank.nextRocketDrain = gFrameTime;
           tank.angularMomentum[0] = tank.angularMomentum[1] = tank.angularMomentum[2] = 0.0f;
           tank.rocketThrust = 1;
           tank.rocketFlight = 1;
           tank.rocketBarDirty = 1;
         }
         if (tank.rocketFuelSet == 0) {
           tank.rocketFuel = GetGameParamFloat(PARAM_ROCKET_FUEL_MAX);
           tank.rocketFuelSet = 1;
         }
         if (tank.carriedFlag != 0) {
           tank.DropCarriedFlag(1);
           tank.nextFlagReport = gFrameTime + kFlagReportHoldOff;
         }
       }},
      {kCommandRocketsRelease,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.Fitted(kRocketsModule)) {
           tank.StopThrusters();
         }
       }},
      {kCommandTurbo,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.Fitted(kTurboModule) && tank.battery > 0.0f && tank.stocks[kTurboStock] > 0 &&
             tank.turboOn == 0 && tank.upsideDown == 0 && tank.airborne == 0) {
           const auto duration =
               static_cast<std::uint32_t>(GetGameParamInt(PARAM_TURBO_BOOST_DURATION));
           tank.turboEnd =
               gFrameTime + (tank.DrainBattery(GetGameParamFloat(PARAM_TURBO_BOOST_DRAIN))
                                 ? duration
                                 : duration / 2);
           tank.turboOn = 1;
           --tank.stocks[kTurboStock];
           tank.throttle = 0;
           tank.turnForce = 0.0f;
           tank.weaponsDirty = 1;
         }
       }},
      // A halt in a recon's reach: the tank stops at once and tells the server.
      {kCommandEnterRecon,
       [](CPlayerTank& tank, std::uint32_t) {
         float forward = 0.0f;
         for (int i = 0; i < 3; ++i) {
           forward += tank.orientation[0][i] * tank.momentum[i];
         }
         forward *= tank.inverseMass;
         if (forward > -17.0f && forward < 17.0f && tank.reconRelation == 1) {
           tank.momentum[0] = tank.momentum[1] = tank.momentum[2] = 0.0f;
           tank.angularMomentum[0] = tank.angularMomentum[1] = tank.angularMomentum[2] = 0.0f;
           tank.throttleTarget = 0;
           tank.throttle = 0;
           tank.driveForce = 0.0f;
           tank.throttleDirty = 1;
           tank.PostWords(kNetworkAddress, MSG_TANK_HALT, {});
         }
       }},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kDrive));
  return kRows;
}

void CPlayerTank::SetTurretTargets(float pitch, float heading, bool setPitch, bool setHeading) {
  if (setPitch) {
    barrelPitchTarget = pitch;
  }
  if (setHeading) {
    turretHeadingTarget = heading;
  }
  turretStepTime = gFrameTime;
  turretCommandTime = gFrameTime;
}

float CPlayerTank::SwivelTarget() const {
  if (chassis == 0 && barrelPitchTarget < -20.0f) {
    return 8.0f;
  }
  return turretRange * 512.0f / 360.0f;
}

std::span<const PlayerCommandHandler> CPlayerTank::TurretCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandRaise,
       [](CPlayerTank& tank, std::uint32_t) { tank.SetTurretTargets(90.0f, 0.0f, true, false); }},
      // Chassis 0 lowers the barrel all the way only while the turret faces ahead.
      {kCommandLower,
       [](CPlayerTank& tank, std::uint32_t) {
         const bool deep = tank.chassis == 0 && tank.turretHeadingTarget > -8.0f &&
                           tank.turretHeadingTarget < 8.0f;
         tank.SetTurretTargets(deep ? -90.0f : -20.0f, 0.0f, true, false);
       }},
      {kCommandSwivelLeft,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.SetTurretTargets(0.0f, tank.SwivelTarget(), false, true);
       }},
      {kCommandSwivelRight,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.SetTurretTargets(0.0f, -tank.SwivelTarget(), false, true);
       }},
      {kCommandTurretHold,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.SetTurretTargets(tank.barrelPitch, tank.turretHeading, true, true);
       }},
      {kCommandCenterTurret,
       [](CPlayerTank& tank, std::uint32_t) { tank.SetTurretTargets(0.0f, 0.0f, true, true); }},
      {kCommandPitchHold,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.SetTurretTargets(tank.barrelPitch, 0.0f, true, false);
       }},
      {kCommandSwivelHold,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.SetTurretTargets(0.0f, tank.turretHeading, false, true);
       }},
      {kCommandPrecisionAiming, [](CPlayerTank& tank, std::uint32_t) { tank.precisionAiming = 1; }},
      {kCommandPrecisionAimingRelease,
       [](CPlayerTank& tank, std::uint32_t) { tank.precisionAiming = 0; }},
      {kCommandPrecisionLockOn, [](CPlayerTank& tank, std::uint32_t) { tank.precisionLock = 1; }},
      {kCommandPrecisionLockOff, [](CPlayerTank& tank, std::uint32_t) { tank.precisionLock = 0; }},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kTurret));
  return kRows;
}
