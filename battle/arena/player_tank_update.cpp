// The player's tank's frame: drive, turret, zoom, the own mailbox, the move, the flag, the state
// report, firing and the camera; the movement controls and the camera and view operations; the
// drive, turret and view commands.
#include <algorithm>
#include <cmath>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/bullet.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "engine/r3x_core.h"

namespace {

constexpr std::uint32_t kThrottleStepMs = 4;
constexpr std::uint32_t kZoomStepMs = 60;
constexpr float kNormalViewAngle = 85.0f;
constexpr float kNarrowestViewAngle = 3.0f;
constexpr std::uint32_t kFlagReportHoldOff = 2000;
constexpr std::uint32_t kRosterShowTime = 10000;
// The crosshair row that hides it.
constexpr std::int32_t kCrosshairHidden = -1;
constexpr float kSatelliteStartPitch = -30.0f;
constexpr std::uint32_t kGroundMethodA = 0x80000001;
constexpr std::uint32_t kGroundMethodB = 0x80000006;
constexpr const char* kVersionLine = "Ver .91 Wed Jul 23 14:17:40 1997";

// The steps of the turn and throttle ranges, from kCommandTurnRight100 and
// kCommandThrottleReverse100 on.
constexpr std::int32_t kSteps[15] = {-100, -90, -75, -60, -45, -30, -15, 0,
                                     15,   30,  45,  60,  75,  90,  100};

bool Passed(std::uint32_t due) { return static_cast<std::int32_t>(gFrameTime - due) >= 0; }

std::size_t ChassisRow(std::size_t first, std::uint32_t chassis) {
  return first + std::min<std::uint32_t>(chassis, kTankChassisCount - 1);
}

std::int32_t ZoomLevelOf(float viewAngle) {
  if (viewAngle == kNormalViewAngle) {
    return 0;
  }
  const int n = static_cast<int>(kNormalViewAngle - viewAngle);
  if (n < 20) return 1;
  if (n < 46) return 2;
  if (n < 59) return 3;
  if (n < 71) return 4;
  if (n < 77) return 8;
  if (n < 80) return 12;
  return 16;
}

float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The steered missile is deleted here rather than by the missiles' update-all; deleting it takes
// it off the missile list.
void DeleteSteeredMissile() {
  if (gSteeredMissile != nullptr && gSteeredMissile->IsListed()) {
    delete gSteeredMissile;
  }
  gSteeredMissile = nullptr;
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

void CPlayerTank::SetProjection() {
  const float far = std::clamp(
      zoomLevel > 0 ? static_cast<float>(zoomLevel) * gFarDistance : gFarDistance, 50.0f, 3000.0f);
  if (session_.viewAngle != nullptr) {
    *session_.viewAngle = viewAngle;
  }
  if (session_.farDistance != nullptr) {
    *session_.farDistance = far;
  }
  r3xSetCameraProjection(gCamera, viewAngle, session_.aspect, session_.nearDistance, far);
}

void CPlayerTank::ResetZoom() {
  zoomLevel = 0;
  viewAngle = kNormalViewAngle;
  targetViewAngle = kNormalViewAngle;
  SetProjection();
}

void CPlayerTank::EndSatelliteView() {
  gCameraFollow = nullptr;
  satelliteView = 0;
  weaponsDirty = 1;
  gSeeCloaked = infraRedOn != 0 && GetGameParamInt(PARAM_INFRA_RED_SEES_CLOAKED) != 0 ? 1 : 0;
  SetSessionInfraRed(infraRedOn);
  UpdateWeaponFeed();
  HideParts();
}

void CPlayerTank::PlaceCamera() {
  if (gCamera != nullptr) {
    r3xSetCameraActor(gCamera, outsideView != 0 ? nullptr : barrelActor);
  }
  if (barrelActor != nullptr) {
    r3xGetActorPlacement(barrelActor, &gListenerPlacement);
  }
  if (viewPitchOffset != 0.0f) {
    const float relative[6] = {viewPitchOffset, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ComposeTransform(&gListenerPlacement, relative);
  }
  r3xSetCameraPlacement(gWorld, gCamera, &gListenerPlacement);
}

void CPlayerTank::DropCarriedFlag(int report) {
  if (CFlag* flag = FindFlag(carriedFlag)) {
    flag->Drop(report);
  }
  carriedFlag = 0;
  flagContact = 0;
  flagCatcherOn = 0;
  weaponsDirty = 1;
}

std::uint32_t CPlayerTank::WaitRespawn() {
  if (deathWaitEnd == 0) {
    shieldBits = 0;
    ResetMotion(1, 1);
    StopThrusters();
    if (gSteeredMissile != nullptr) {
      PlaceCamera();
      UpdateWeaponFeed();  // the steering ends with the missile
      DeleteSteeredMissile();
    }
    if (carriedFlag != 0) {
      DropCarriedFlag(1);
    }
    if (designScreenOpen != 0) {
      hooks_.closeDesignScreen();
      // The original left the flag set, so the next frame opened the screen again over the
      // given-back view, showing the closed loadout's built-ins as fitted modules.
      designScreenOpen = 0;
      RestoreHostView();
    }
    arena::ByteWriter level;
    level.I32(damageLevel);
    Post(kNetworkAddress, MSG_TANK_DAMAGE_LEVEL, static_cast<std::uint32_t>(level.size()),
         level.bytes().data());
    deathWaitEnd =
        gFrameTime + static_cast<std::uint32_t>(GetGameParamInt(PARAM_DEATH_RESTART_TIME));
    reactivationTime = deathWaitEnd;
    damageLevel = -1;
    alive = 0;
    UpdateEngineSound();
    if (chassis < kTankChassisCount) {
      PlayArenaSoundAt(Address(), kSoundTankDied, 0.0f, 0.0f);
    }
  }
  if (modules[kRocketsModule] != nullptr) {
    StopThrusters();
  }
  float pose[6] = {};
  Move(pose);
  PlaceCamera();
  if (Passed(deathWaitEnd)) {
    Post(kNetworkAddress, MSG_TANK_RESPAWN, 0, nullptr);
    dead = 0;
    deathWaitEnd = 0;
  }
  return dead;
}

void CPlayerTank::StepDrive() {
  if (turboOn != 0) {
    if (!Passed(turboEnd)) {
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

void CPlayerTank::StepZoom() {
  if (viewAngle == targetViewAngle || !Passed(nextZoomStep)) {
    return;
  }
  nextZoomStep = gFrameTime + kZoomStepMs;
  if (targetViewAngle > viewAngle) {
    viewAngle += 2.0f;
    if (viewAngle > kNormalViewAngle) {
      viewAngle = targetViewAngle = kNormalViewAngle;
    }
  } else {
    viewAngle -= 2.0f;
    if (viewAngle <= kNarrowestViewAngle) {
      viewAngle = targetViewAngle = kNarrowestViewAngle;
    }
  }
  const std::int32_t level = ZoomLevelOf(viewAngle);
  if (level != zoomLevel) {
    weaponsDirty = 1;
  }
  zoomLevel = level;
  SetProjection();
}

void CPlayerTank::HandleOwnMessages(bool& destroyed) {
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    arena::ByteReader reader(message->Bytes());
    switch (message->type) {
      case MSG_TANK_SCORE:
        for (std::uint32_t& word : score) {
          word = reader.U32();
        }
        scoreDirty = 1;
        break;
      case MSG_TANK_DESTROYED:
        dead = 1;
        destroyed = true;
        return;
      case MSG_TANK_STATE:
        std::copy_n(message->Payload(), kTankStateRecordSize, receivedState.begin());
        ApplyState(receivedState);
        framesSinceStep = 0;
        timeSinceStep = 0.0f;
        break;
      case MSG_TANK_HIT:
      case MSG_MINE_DETONATE: {
        if (paramEditorOpen != 0 || alive == 0 || message->length < 16) {
          break;
        }
        if (rocketFlight == 1) {
          rocketLockout = 1;
          rocketFlight = 0;
          rocketBarDirty = 1;
          StopThrusters();
        }
        const std::int32_t damage = reader.I32();
        const std::uint32_t hitter = reader.U32();
        const std::uint32_t sides = reader.U32();
        const std::int32_t kind = reader.I32();
        if ((hitter & 0xFFFF0000u) == KIND_TANK) {
          bool hitterDead = false;
          for (const CTank* tank : ListMembers<CTank>(gTankList)) {
            hitterDead = hitterDead || (tank->Address() == hitter && tank->dead != 0);
          }
          if (hitterDead) {
            break;
          }
        }
        if (TakeHit(damage, sides, kind) != 0) {
          if (carriedFlag != 0) {
            DropCarriedFlag(1);
          }
          if (modules[kRocketsModule] != nullptr) {
            rocketFlight = 0;
            rocketBarDirty = 1;
            StopThrusters();
          }
          PostWords(kNetworkAddress, MSG_TANK_DESTROYED, {hitter});
        }
        break;
      }
      case MSG_TANK_RESPAWN:
        alive = 1;
        rocketFuel = 0.0f;
        for (int i = 0; i < 3; ++i) {
          position[i] = 0.0f;
        }
        heading = pitch = roll = 0.0f;
        SetOrientationFromAngles();
        std::copy_n(message->Payload(), kTankStateRecordSize, receivedState.begin());
        ApplyState(receivedState);
        framesSinceStep = 0;
        timeSinceStep = 0.0f;
        ResetView();
        if (carriedFlag != 0) {
          DropCarriedFlag(1);
          nextFlagReport = gFrameTime + kFlagReportHoldOff;
        }
        break;
      case MSG_RAISED:
        if (raiseState == 1) {
          raiseState = 2;
        }
        break;
      case MSG_FLAG_TAKEN:
        carriedFlag = reader.U32();
        SetThrottle(throttleTarget);
        weaponsDirty = 1;
        break;
      case MSG_FLAG_DROPPED:
        if (carriedFlag != 0) {
          DropCarriedFlag(0);
        }
        break;
      default:
        break;
    }
  }
}

void CPlayerTank::PlayContactSound(std::int32_t contact, const float* v) {
  const float vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const float* jl = contactImpulse;
  const float* ja = contactAngularImpulse;
  const auto rebound = [&](std::size_t row) {
    if (vv <= 0.001f) {
      return 1.0f;
    }
    return -((v[0] * jl[0] + v[1] * jl[1] + v[2] * jl[2]) / vv) / GetGameParamFloat(row);
  };
  if (contact == kTankContactWall) {
    const float s = std::sqrt(jl[0] * jl[0] + jl[1] * jl[1]) * 3.0f + std::fabs(ja[2]) + 0.001f;
    if (rebound(PARAM_WALL_REBOUND_IMPULSE_FACTOR) > 0.2f) {
      PlayArenaSoundAtDistance(Address(), kSoundBumpSqueak3, static_cast<int>(10000.0f / s));
    }
  } else if (contact == kTankContactSlope || contact == kTankContactFloor) {
    const float s = std::fabs(jl[2]) * 3.0f + std::sqrt(ja[0] * ja[0] + ja[1] * ja[1]) + 0.001f;
    if (rebound(PARAM_FLOOR_REBOUND_IMPULSE_FACTOR) > 0.5f) {
      PlayArenaSoundAtDistance(Address(), kSoundCollision, static_cast<int>(10000.0f / s));
    }
  } else if (contact == kTankContactRemoteTank) {
    const float s = Length(jl) * 3.0f + Length(ja) + 0.001f;
    PlayArenaSoundAtDistance(Address(), kSoundBumpSqueak3, static_cast<int>(20000.0f / s));
  }
}

void CPlayerTank::PlaceFollowCamera() {
  gListenerPlacement = *gCameraFollow;
  if (satelliteView != 0) {
    const CDefenseTower* tower = FindTower(followedObject);
    if (tower == nullptr || !tower->IsActive()) {
      EndSatelliteView();
      PlaceCamera();
      return;
    }
    if (gCamera != nullptr) {
      r3xSetCameraActor(gCamera, tower->Actor());
    }
    gListenerPlacement.heading = satelliteHeading;
    gListenerPlacement.pitch = satellitePitch;
  } else {
    gListenerPlacement.pitch = 0.0f;
  }
  r3xSetCameraPlacement(gWorld, gCamera, &gListenerPlacement);
}

void CPlayerTank::Update() {
  if (dead != 0 && WaitRespawn() != 0) {
    return;
  }
  if (alive != 0) {
    StepDrive();
    StepTurret();
    StepZoom();
  }
  bool destroyed = false;
  HandleOwnMessages(destroyed);
  if (destroyed || alive == 0) {
    return;
  }
  UpdateRockets();
  const float momentumBefore[3] = {momentum[0], momentum[1], momentum[2]};
  float pose[6] = {};
  const std::int32_t contact = Move(pose);
  if (CheckFallDamage() > 0) {
    PlayArenaSoundAt(Address(), kSoundBumpDamage, 0.0f, 0.0f);
  } else {
    PlayContactSound(contact, momentumBefore);
  }
  if (barrelActor != nullptr) {
    r3xGetActorPlacement(barrelActor, &gOwnTankPlacement);
  }
  if (carriedFlag != 0) {
    if (CFlag* flag = FindFlag(carriedFlag)) {
      const R3xPlacement at{pose[0], pose[1], pose[2], pose[3], pose[4], pose[5], 0};
      flag->PlaceAt(at);
    }
  } else if (flagCatcherOn != 0 && flagContact != 0 && Passed(nextFlagReport)) {
    arena::ByteWriter report;
    report.U32(flagContact);
    Post(kNetworkAddress, MSG_FLAG_TAKEN, static_cast<std::uint32_t>(report.size()),
         report.bytes().data());
    nextFlagReport = gFrameTime + kFlagReportHoldOff;
  }
  if (raiseState != 0 &&
      std::all_of(momentum, momentum + 3, [](float m) { return m > -0.001f && m < 0.001f; })) {
    raiseState = 0;
    weaponsDirty = 1;
  }
  UpdateEngineSound();
  if (Passed(nextStateReport) && damageLevel >= 0) {
    SendState(MSG_TANK_STATE, 1);
  }
  if (weaponReady == 0 && gFrameTime - lastFire > fireInterval) {
    weaponReady = 1;
    SetCrosshairReady(1);
  }
  if (weaponReady != 0 && (fireTrigger != 0 || fireHeld != 0)) {
    FireWeapon();
    weaponsDirty = 1;
  }
  if (gSteeredMissile != nullptr) {
    if (gSteeredMissile->IsFinished() || !gSteeredMissile->IsSteered()) {
      PlaceCamera();
      UpdateWeaponFeed();
      if (gSteeredMissile->IsFinished()) {
        DeleteSteeredMissile();
      }
    }
  } else if (gCameraFollow != nullptr) {
    PlaceFollowCamera();
  } else {
    PlaceCamera();
  }
  UpdateEnergy();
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

CDefenseTower* CPlayerTank::NextTeamTower(std::uint32_t after) const {
  const ListMembers<CDefenseTower> towers(gTowerList);
  const auto eligible = [this](const CDefenseTower* tower) {
    return tower->IsActive() && tower->Team() == static_cast<std::int32_t>(team);
  };
  // The original went on from the followed tower's own list link; one that is no longer listed
  // starts the search at the list's start instead.
  auto start = towers.begin();
  if (after != 0) {
    const auto followed =
        std::find_if(towers.begin(), towers.end(),
                     [after](const CDefenseTower* tower) { return tower->Address() == after; });
    if (followed != towers.end()) {
      start = std::next(followed);
    }
  }
  if (const auto found = std::find_if(start, towers.end(), eligible); found != towers.end()) {
    return *found;
  }
  const auto found = std::find_if(towers.begin(), start, eligible);
  return found != start ? *found : nullptr;
}

void CPlayerTank::FollowTower(CDefenseTower& tower) {
  tower.SetCameraFollow();
  followedObject = tower.Address();
  satelliteView = 1;
  weaponsDirty = 1;
  gSeeCloaked = 1;
  SetSessionInfraRed(1);
  SetCrosshairFrame(kCrosshairHidden);
  satellitePanHeading = 0;
  satellitePanPitch = 0;
  satellitePitch = kSatelliteStartPitch;
  ShowParts();
  followedTeam = tower.Team();
}

std::span<const PlayerCommandHandler> CPlayerTank::ViewCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      // Long, short, medium, long ...; a range that is none of them goes to long.
      {kCommandRadarDepth,
       [](CPlayerTank& tank, std::uint32_t) {
         const float longRange = GetGameParamFloat(PARAM_RADAR_RANGE_LONG);
         const float shortRange = GetGameParamFloat(PARAM_RADAR_RANGE_SHORT);
         if (tank.radarRange == longRange) {
           tank.radarRange = shortRange;
         } else if (tank.radarRange == shortRange) {
           tank.radarRange = GetGameParamFloat(PARAM_RADAR_RANGE_MEDIUM);
         } else {
           tank.radarRange = longRange;
         }
       }},
      {kCommandPositionReport,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.hooks_.reportPosition(tank.position, tank.heading, tank.pitch, tank.roll);
       }},
      {kCommandGroundTextureToggle,
       [](CPlayerTank& tank, std::uint32_t) {
         ++tank.groundTextureCycle;
         if (gRenderContext != nullptr) {
           // The ground's two indirect methods: textured, flat, or one of each.
           const std::int32_t step = tank.groundTextureCycle % 3;
           r3xSetIndirectRenderMethod(gRenderContext, kGroundMethodA, step == 2 ? 0x53 : 0x553);
           r3xSetIndirectRenderMethod(gRenderContext, kGroundMethodB, step == 0 ? 0x553 : 0x53);
         }
       }},
      {kCommandTeamRoster,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.rosterPresses =
             tank.rosterShown != 0 && !Passed(tank.rosterShownUntil) ? tank.rosterPresses + 1 : 0;
         if (tank.rosterPresses < 3) {
           tank.hooks_.collectScoreboard();
           tank.rosterShown = 1;
           tank.rosterShownUntil = gFrameTime + kRosterShowTime;
         } else {
           // Shown until now: the cockpit draws the roster only before its time.
           tank.rosterShown = 0;
           tank.rosterShownUntil = gFrameTime;
         }
         tank.rosterDirty = 1;
       }},
      {kCommandShellCameraToggle,
       [](CPlayerTank& tank, std::uint32_t) { tank.followShot = tank.followShot == 0 ? 1 : 0; }},
      {kCommandSatelliteCamera,
       [](CPlayerTank& tank, std::uint32_t) {
         if (!tank.Fitted(kSatelliteCameraModule)) {
           return;
         }
         if (tank.satelliteView != 0) {
           tank.EndSatelliteView();
         } else if (gCameraFollow == nullptr && tank.stealthOn == 0 && tank.cloakOn == 0) {
           // The own personal tower, or while it is down the first active one of the team.
           if (CDefenseTower* own = FindTower(KIND_PERSONAL_DEFENSE | (tank.Address() & 0xFFFFu))) {
             if (CDefenseTower* tower = own->IsActive() ? own : tank.NextTeamTower(0)) {
               tank.FollowTower(*tower);
             }
           }
         }
       }},
      {kCommandGridMap,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.weaponsDirty = 1;
         tank.gridMapShown = tank.gridMapShown == 0 ? 1 : 0;
       }},
      {kCommandVersion,
       [](CPlayerTank& tank, std::uint32_t) { tank.AddMessage(kVersionLine, "\af"); }},
      {kCommandSharpshooterZoomIn,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.Fitted(kSharpshooterModule) && tank.battery > 0.0f) {
           tank.targetViewAngle = kNarrowestViewAngle;
         }
       }},
      // Releasing a zoom key stops the zoom where it is.
      {kCommandSharpshooterZoomInRelease,
       [](CPlayerTank& tank, std::uint32_t) { tank.targetViewAngle = tank.viewAngle; }},
      {kCommandSharpshooterZoomOut,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.Fitted(kSharpshooterModule) && tank.battery > 0.0f) {
           tank.targetViewAngle = kNormalViewAngle;
         }
       }},
      {kCommandSharpshooterZoomOutRelease,
       [](CPlayerTank& tank, std::uint32_t) { tank.targetViewAngle = tank.viewAngle; }},
      {kCommandSharpshooterOff,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.zoomLevel != 0) {
           tank.ResetZoom();
           tank.weaponsDirty = 1;
         }
       }},
      {kCommandScrollUp, kCommandScrollDown,
       [](CPlayerTank& tank, std::uint32_t command) {
         tank.hooks_.scrollLog(command == kCommandScrollUp);
       }},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kView));
  return kRows;
}
