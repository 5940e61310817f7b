// The player's tank's drive and turret: the movement controls, the throttle's and the turret's
// steps of the frame, and the drive and turret commands.
#include <algorithm>
#include <cmath>

#include "base/saturating.h"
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

}  // namespace

void CPlayerTank::SetTurn(std::int32_t percent) {
  if (turboOn == 0 && notUpright == 0) {
    const float force = static_cast<float>(percent) *
                        (precisionAiming != 0 ? fineTurningThrust : maxTurningThrust) * 0.01f;
    // A thrust row of infinity, or one whose product overflows, would make the whole motion step
    // no number, which the mover refuses: the tank would stand still for as long as it turns. Such
    // a turn takes no force, and the drive goes on.
    turnForce = std::isfinite(force) ? force : 0.0f;
  } else {
    turnForce = 0.0f;
  }
}

void CPlayerTank::SetThrottle(std::int32_t percent) {
  if (deactivated != 0 || notUpright != 0 || turboOn != 0) {
    return;
  }
  // Each limit holds the target to -limit..limit; a limit below 0 (a server's row) holds it at 0,
  // so that the target stays within the throttle's range.
  throttleTarget = percent;
  if (battery == 0.0f) {
    throttleTarget =
        arena::HeldWithinReach(throttleTarget, GetGameParamInt(PARAM_NO_POWER_MOVE_MAX));
  }
  if (carriedFlag != 0) {
    throttleTarget =
        arena::HeldWithinReach(throttleTarget, GetGameParamInt(PARAM_WITH_FLAG_MOVE_MAX));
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
      driveForce = HeldForce(turboForceMultiplier * maxForwardThrust);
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
  // A frame shorter than one step leaves the step time alone, so that such frames add up (were
  // the time restarted, the throttle would never move at those frame rates); every other
  // frame drops what is left of its last step.
  if (step == 0) {
    return;
  }
  // However long the frame, the throttle stops at its target.
  throttle = throttle < throttleTarget
                 ? std::min(arena::SumHeld(throttle, step), throttleTarget)
                 : std::max(arena::DifferenceHeld(throttle, step), throttleTarget);
  throttleDirty = 1;
  driveForce = HeldForce(static_cast<float>(throttle) *
                         (throttle >= 0 ? maxForwardThrust : maxReverseThrust) * 0.01f);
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
    // A factor row below 0 or not a number gives the step no reach: the turret holds, where a
    // reach below 0 would send it away from its target for good.
    barrelPitch += arena::HeldWithinReach(barrelPitchTarget - barrelPitch, vertical);
    turretHeading += arena::HeldWithinReach(turretHeadingTarget - turretHeading, horizontal);
  }
  turretStepTime = gFrameTime;
}

void CPlayerTank::SetTurnStep(std::uint32_t command) {
  SetTurn(kSteps[command - kCommandTurnRight100]);
}

void CPlayerTank::SetThrottleStep(std::uint32_t command) {
  SetThrottle(kSteps[command - kCommandThrottleReverse100]);
}

// Forward while reversing first stops, and Reverse while driving forward.
void CPlayerTank::DriveForward() { SetThrottle(throttle < 0 ? 0 : 100); }

void CPlayerTank::DriveReverse() { SetThrottle(throttle > 0 ? 0 : -100); }

void CPlayerTank::HoldThrottle() { SetThrottle(throttle); }

void CPlayerTank::TurnLeft() { SetTurn(100); }

void CPlayerTank::TurnRight() { SetTurn(-100); }

void CPlayerTank::StopTurning() { SetTurn(0); }

void CPlayerTank::StartRockets() {
  if (!Fitted(kRocketsModule) || stocks[kRocketStock] <= 0 || dead != 0 || upsideDown != 0) {
    return;
  }
  if (nextRocketDrain == 0) {
    if (rocketLockout != 0 && airborne != 0) {
      return;
    }
    rocketLockout = 0;
    nextRocketDrain = gFrameTime;
    angularMomentum[0] = angularMomentum[1] = angularMomentum[2] = 0.0f;
    rocketThrust = 1;
    rocketFlight = 1;
    rocketBarDirty = 1;
  }
  if (rocketFuelSet == 0) {
    rocketFuel = GetGameParamFloat(PARAM_ROCKET_FUEL_MAX);
    rocketFuelSet = 1;
  }
  if (carriedFlag != 0) {
    DropCarriedFlag(1);
    nextFlagReport = gFrameTime + kFlagReportHoldOff;
  }
}

void CPlayerTank::ReleaseRockets() {
  if (Fitted(kRocketsModule)) {
    StopThrusters();
  }
}

void CPlayerTank::StartTurbo() {
  if (Fitted(kTurboModule) && battery > 0.0f && stocks[kTurboStock] > 0 && turboOn == 0 &&
      upsideDown == 0 && airborne == 0) {
    // The half is of the signed row: half of a row below 0 is a turbo already over, where half
    // of its unsigned word would put the end 24.8 days ahead.
    const std::int32_t duration = GetGameParamInt(PARAM_TURBO_BOOST_DURATION);
    turboEnd = TimeAfter(gFrameTime, DrainBattery(GetGameParamFloat(PARAM_TURBO_BOOST_DRAIN))
                                         ? duration
                                         : duration / 2);
    turboOn = 1;
    --stocks[kTurboStock];
    throttle = 0;
    turnForce = 0.0f;
    weaponsDirty = 1;
  }
}

// A halt in a recon's reach: the tank stops at once and tells the server.
void CPlayerTank::EnterRecon() {
  float forward = 0.0f;
  for (int i = 0; i < 3; ++i) {
    forward += orientation[0][i] * momentum[i];
  }
  forward *= inverseMass;
  if (forward > -17.0f && forward < 17.0f && reconRelation == 1) {
    momentum[0] = momentum[1] = momentum[2] = 0.0f;
    angularMomentum[0] = angularMomentum[1] = angularMomentum[2] = 0.0f;
    throttleTarget = 0;
    throttle = 0;
    driveForce = 0.0f;
    throttleDirty = 1;
    PostWords(kNetworkAddress, MSG_TANK_HALT, {});
  }
}

std::span<const PlayerCommandHandler> CPlayerTank::DriveCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandTurnRight100, kCommandTurnLeft100, &CPlayerTank::SetTurnStep},
      {kCommandThrottleReverse100, kCommandThrottleForward100, &CPlayerTank::SetThrottleStep},
      {kCommandForward, &CPlayerTank::DriveForward},
      {kCommandReverse, &CPlayerTank::DriveReverse},
      {kCommandThrottleHold, &CPlayerTank::HoldThrottle},
      {kCommandLeft, &CPlayerTank::TurnLeft},
      {kCommandRight, &CPlayerTank::TurnRight},
      {kCommandTurnStop, &CPlayerTank::StopTurning},
      {kCommandRockets, &CPlayerTank::StartRockets},
      {kCommandRocketsRelease, &CPlayerTank::ReleaseRockets},
      {kCommandTurbo, &CPlayerTank::StartTurbo},
      {kCommandEnterRecon, &CPlayerTank::EnterRecon},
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

void CPlayerTank::RaiseBarrel() { SetTurretTargets(90.0f, 0.0f, true, false); }

// Chassis 0 lowers the barrel all the way only while the turret faces ahead.
void CPlayerTank::LowerBarrel() {
  const bool deep = chassis == 0 && turretHeadingTarget > -8.0f && turretHeadingTarget < 8.0f;
  SetTurretTargets(deep ? -90.0f : -20.0f, 0.0f, true, false);
}

void CPlayerTank::SwivelLeft() { SetTurretTargets(0.0f, SwivelTarget(), false, true); }

void CPlayerTank::SwivelRight() { SetTurretTargets(0.0f, -SwivelTarget(), false, true); }

void CPlayerTank::HoldTurret() { SetTurretTargets(barrelPitch, turretHeading, true, true); }

void CPlayerTank::CenterTurret() { SetTurretTargets(0.0f, 0.0f, true, true); }

void CPlayerTank::HoldPitch() { SetTurretTargets(barrelPitch, 0.0f, true, false); }

void CPlayerTank::HoldSwivel() { SetTurretTargets(0.0f, turretHeading, false, true); }

void CPlayerTank::StartPrecisionAiming() { precisionAiming = 1; }

void CPlayerTank::EndPrecisionAiming() { precisionAiming = 0; }

void CPlayerTank::LockPrecision() { precisionLock = 1; }

void CPlayerTank::UnlockPrecision() { precisionLock = 0; }

std::span<const PlayerCommandHandler> CPlayerTank::TurretCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandRaise, &CPlayerTank::RaiseBarrel},
      {kCommandLower, &CPlayerTank::LowerBarrel},
      {kCommandSwivelLeft, &CPlayerTank::SwivelLeft},
      {kCommandSwivelRight, &CPlayerTank::SwivelRight},
      {kCommandTurretHold, &CPlayerTank::HoldTurret},
      {kCommandCenterTurret, &CPlayerTank::CenterTurret},
      {kCommandPitchHold, &CPlayerTank::HoldPitch},
      {kCommandSwivelHold, &CPlayerTank::HoldSwivel},
      {kCommandPrecisionAiming, &CPlayerTank::StartPrecisionAiming},
      {kCommandPrecisionAimingRelease, &CPlayerTank::EndPrecisionAiming},
      {kCommandPrecisionLockOn, &CPlayerTank::LockPrecision},
      {kCommandPrecisionLockOff, &CPlayerTank::UnlockPrecision},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kTurret));
  return kRows;
}
