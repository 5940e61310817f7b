// The player's tank's frame: drive, turret, zoom, the own mailbox, the move, the flag, the state
// report, firing and the camera; the death wait and the contact sounds.
#include <algorithm>
#include <cmath>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/flag.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/list_members.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "engine/r3x_core.h"

namespace {

float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The steered missile is deleted here rather than by the missiles' update-all; deleting it takes
// it off the missile list.
void DeleteSteeredMissile() {
  // IsListed guards the delete: a missile no longer on the list is not deleted here, but the
  // global is cleared either way.
  if (gSteeredMissile != nullptr && gSteeredMissile->IsListed()) {
    delete gSteeredMissile;
  }
  gSteeredMissile = nullptr;
}

}  // namespace

// report is passed on to CFlag::Drop: the tank's own losses pass 1, the answer to MSG_FLAG_DROPPED
// passes 0. The carried state, contact and catcher are cleared even when no flag is found at that
// address.
void CPlayerTank::DropCarriedFlag(int report) {
  if (CFlag* flag = FindFlag(carriedFlag)) {
    flag->Drop(report);
  }
  carriedFlag = 0;
  flagContact = 0;
  flagCatcherOn = 0;
  weaponsDirty = 1;
}

// Called every frame while dead. A deathWaitEnd of 0 marks the first frame of the wait, so the
// teardown below runs once before the end time is set. Returns dead, which drops to 0 once the
// wait has passed, letting Update carry on in that same frame.
std::uint32_t CPlayerTank::WaitRespawn() {
  if (deathWaitEnd == 0) {
    shieldBits = 0;
    ResetMotion(1, 1);
    StopThrusters();
    // A steered missile holds the camera: the camera goes back to the barrel and the weapon feed
    // is restored before the missile is deleted.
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
      // The flag is cleared with the close: left set, the next frame would open the screen again
      // over the given-back view, showing the closed loadout's built-ins as fitted modules.
      designScreenOpen = 0;
      RestoreHostView();
    }
    // The last damage level is posted before damageLevel becomes -1; Update sends no state report
    // while it is negative.
    arena::ByteWriter level;
    level.I32(damageLevel);
    Post(kNetworkAddress, MSG_TANK_DAMAGE_LEVEL, static_cast<std::uint32_t>(level.size()),
         level.bytes().data());
    // Example: at gFrameTime 50000 with a restart time of 5000, the wait ends at 55000, and
    // reactivationTime is set to the same time.
    deathWaitEnd =
        gFrameTime + static_cast<std::uint32_t>(GetGameParamInt(PARAM_DEATH_RESTART_TIME));
    reactivationTime = deathWaitEnd;
    damageLevel = -1;
    alive = 0;
    UpdateEngineSound();
    // Only chassis values below kTankChassisCount play the death sound.
    if (chassis < kTankChassisCount) {
      PlayArenaSoundAt(Address(), kSoundTankDied, 0.0f, 0.0f);
    }
  }
  // With a rockets module fitted, the thrusters are stopped on every frame of the wait, not only
  // the first.
  if (modules[kRocketsModule] != nullptr) {
    StopThrusters();
  }
  // Move still runs each frame with a zeroed pose buffer, and the camera is placed from the barrel
  // each frame.
  float pose[6] = {};
  Move(pose);
  PlaceCamera();
  // Only the request is posted here; alive is set again when a MSG_TANK_RESPAWN message is handled
  // in HandleOwnMessages.
  if (FrameTimePassed(deathWaitEnd)) {
    Post(kNetworkAddress, MSG_TANK_RESPAWN, 0, nullptr);
    dead = 0;
    deathWaitEnd = 0;
  }
  return dead;
}

// Drains the mailbox each frame and skips messages TakesTankMessage refuses. On MSG_TANK_DESTROYED
// it sets destroyed and returns at once, so any later messages wait for the next frame.
void CPlayerTank::HandleOwnMessages(bool& destroyed) {
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    if (!TakesTankMessage(*message)) {
      continue;
    }
    arena::ByteReader reader(message->Bytes());
    switch (message->type) {
      case MSG_TANK_SCORE:
        // One 32-bit word per score entry, in array order.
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
        KeepReceivedState(message->Bytes());
        ApplyReceivedState();
        break;
      case MSG_TANK_HIT:
      case MSG_MINE_DETONATE: {
        // A hit is ignored while the parameter editor is open, while not alive, or when it is
        // shorter than the 16 bytes of the four fields read below.
        if (paramEditorOpen != 0 || alive == 0 || message->length < 16) {
          break;
        }
        // Any hit that gets this far cuts a rocket flight and sets the lockout, even a hit later
        // dropped because its hitter is dead.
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
        // The top 16 bits of the hitter's address give its kind. A tank hitter found in the list
        // and already dead does no damage.
        if ((hitter & 0xFFFF0000u) == KIND_TANK) {
          bool hitterDead = false;
          for (const CTank* tank : ListMembers<CTank>(gTankList)) {
            hitterDead = hitterDead || (tank->Address() == hitter && tank->dead != 0);
          }
          if (hitterDead) {
            break;
          }
        }
        // A nonzero TakeHit result is handled as the tank's destruction: the flag is dropped,
        // rockets stop, and the kill is posted with the hitter's address.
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
      // Position and angles are zeroed before the received state is applied, so the state lands on
      // a zeroed pose.
      case MSG_TANK_RESPAWN:
        alive = 1;
        rocketFuel = 0.0f;
        for (int i = 0; i < 3; ++i) {
          position[i] = 0.0f;
        }
        heading = pitch = roll = 0.0f;
        SetOrientationFromAngles();
        KeepReceivedState(message->Bytes());
        ApplyReceivedState();
        ResetView();
        // nextFlagReport is pushed ahead, so the respawned tank does not report a flag contact
        // straight away.
        if (carriedFlag != 0) {
          DropCarriedFlag(1);
          nextFlagReport = gFrameTime + kFlagReportHoldOff;
        }
        break;
      case MSG_RAISED:
        // Only moves from 1 to 2; a MSG_RAISED in any other state changes nothing.
        if (raiseState == 1) {
          raiseState = 2;
        }
        break;
      case MSG_FLAG_TAKEN:
        // The flag's address comes in the message; the throttle is reapplied to its target.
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

// v is the momentum before the move; jl and ja are the contact impulses. rebound is the share of
// the incoming momentum that the linear impulse turned back, divided by the row's factor. Below
// 0.001 squared speed it is taken as 1. Example: v = (10,0,0) and jl = (-6,0,0) give -(-60/100) =
// 0.6; with a factor of 2 that is 0.3, which passes the wall's 0.2 test.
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
    // Wall loudness weighs the horizontal linear impulse three times and adds the spin about the
    // third axis. The 0.001 keeps s above zero.
    const float s = std::sqrt(jl[0] * jl[0] + jl[1] * jl[1]) * 3.0f + std::fabs(ja[2]) + 0.001f;
    if (rebound(PARAM_WALL_REBOUND_IMPULSE_FACTOR) > 0.2f) {
      PlayArenaSoundAtDistance(Address(), kSoundBumpSqueak3, BumpSoundDistance(10000.0f, s));
    }
  } else if (contact == kTankContactSlope || contact == kTankContactFloor) {
    // Floor and slope loudness weighs the third-axis impulse three times and adds the spin about
    // the first two axes.
    const float s = std::fabs(jl[2]) * 3.0f + std::sqrt(ja[0] * ja[0] + ja[1] * ja[1]) + 0.001f;
    if (rebound(PARAM_FLOOR_REBOUND_IMPULSE_FACTOR) > 0.5f) {
      PlayArenaSoundAtDistance(Address(), kSoundCollision, BumpSoundDistance(10000.0f, s));
    }
  } else if (contact == kTankContactRemoteTank) {
    // Tank contacts sound with no rebound test and at twice the distance scale of the others.
    const float s = Length(jl) * 3.0f + Length(ja) + 0.001f;
    PlayArenaSoundAtDistance(Address(), kSoundBumpSqueak3, BumpSoundDistance(20000.0f, s));
  }
}

// The order matters. The death wait comes first, then the drive, turret and zoom steps only while
// alive, then the mailbox, which may end the frame. After that come the move, flag, reports,
// firing, camera and energy.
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
  // momentum is copied before Move, so the contact sound compares the incoming momentum with the
  // impulse Move applied.
  const float momentumBefore[3] = {momentum[0], momentum[1], momentum[2]};
  float pose[6] = {};
  const std::int32_t contact = Move(pose);
  // In a frame with fall damage, the damage sound replaces the contact sound.
  if (CheckFallDamage() > 0) {
    PlayArenaSoundAt(Address(), kSoundBumpDamage, 0.0f, 0.0f);
  } else {
    PlayContactSound(contact, momentumBefore);
  }
  if (barrelActor != nullptr) {
    r3xGetActorPlacement(barrelActor, &gOwnTankPlacement);
  }
  // A carried flag is moved to the pose Move wrote. Otherwise a flag contact is reported, while
  // the catcher is on, at most once per kFlagReportHoldOff.
  if (carriedFlag != 0) {
    if (CFlag* flag = FindFlag(carriedFlag)) {
      const R3xPlacement at{pose[0], pose[1], pose[2], pose[3], pose[4], pose[5], 0};
      flag->PlaceAt(at);
    }
  } else if (flagCatcherOn != 0 && flagContact != 0 && FrameTimePassed(nextFlagReport)) {
    arena::ByteWriter report;
    report.U32(flagContact);
    Post(kNetworkAddress, MSG_FLAG_TAKEN, static_cast<std::uint32_t>(report.size()),
         report.bytes().data());
    nextFlagReport = gFrameTime + kFlagReportHoldOff;
  }
  // raiseState clears once every momentum axis is within 0.001 of zero.
  if (raiseState != 0 &&
      std::all_of(momentum, momentum + 3, [](float m) { return m > -0.001f && m < 0.001f; })) {
    raiseState = 0;
    weaponsDirty = 1;
  }
  UpdateEngineSound();
  // State reports stop while damageLevel is negative, as it is set during the death wait.
  if (FrameTimePassed(nextStateReport) && damageLevel >= 0) {
    SendState(MSG_TANK_STATE, 1);
  }
  // Example: with lastFire at 1000 and fireInterval at 500, the weapon is ready again at
  // gFrameTime 1501.
  if (weaponReady == 0 && gFrameTime - lastFire > fireInterval) {
    weaponReady = 1;
    SetCrosshairReady(1);
  }
  // fireTrigger fires once and is cleared in FireWeapon; fireHeld fires again each time the
  // interval ends.
  if (weaponReady != 0 && (fireTrigger != 0 || fireHeld != 0)) {
    FireWeapon();
    weaponsDirty = 1;
  }
  // A steered missile keeps the camera until it is finished or no longer steered. In either case
  // the camera returns to the barrel, but only a finished missile is deleted.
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
