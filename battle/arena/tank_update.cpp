/*
 * Runs each remote tank's frame from its mailbox. Update drains every waiting message through
 * HandleMessage, which acts at once on fire, cloak, score, flag and shield news but only stores a
 * state record and raises stateReceived. Update applies that stored state once, before Move, so
 * the step starts from the received pose; with several records in one frame the last one wins.
 * Then come the bump and engine sounds, the cloak's timing after a shot, and damage smoke; local
 * tanks return kKeep at once.
 */
#include <algorithm>
#include <cmath>

#include "base/byte_reader.h"
#include "battle/arena/flare.h"
#include "battle/arena/smoke.h"
#include "battle/arena/tank.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "battle/core/vector3.h"
#include "common/messages.h"

namespace {

constexpr float kLeastBumpStrength = 0.001f;
constexpr std::uint32_t kRocketFrequency = 11000;

// The engine loop of each chassis; chassis 4 has none (its code stops the owner's loop).
struct EngineLoop {
  std::uint32_t index;
  std::uint32_t frequency;
};
constexpr EngineLoop kEngineLoops[kTankChassisCount] = {{kSoundLoopLTank, 13000},
                                                        {kSoundLoopVTank, 11000},
                                                        {kSoundLoopDTank, 11000},
                                                        {kSoundLoopCTank, 11000},
                                                        {kSoundStopIndex, 0}};

}  // namespace

// A stronger hit gives a shorter distance: reach 20000 and strength 8 give 2500. A strength under
// 0.001, or one that is no number (its comparison is false), takes the farthest distance, 20000000
// for that reach.
int BumpSoundDistance(float reach, float strength) {
  const float distance = reach / strength;
  const float farthest = reach / kLeastBumpStrength;
  return static_cast<int>(distance < farthest ? distance : farthest);
}

// A flag-taken message counts only when its sender's high 16 bits are the flag kind; every other
// type passes.
bool TakesTankMessage(const MailboxMessage& message) {
  return message.type != MSG_FLAG_TAKEN || (message.sender & 0xFFFF0000u) == KIND_FLAG;
}

UpdateOutcome CTank::Update() {
  if (isLocal != 0) {
    return UpdateOutcome::kKeep;
  }
  stateReceived = 0;
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    if (TakesTankMessage(*message)) {
      HandleMessage(message->type, message->Bytes());
    }
  }
  if (dead != 0) {
    float pose[6];
    Move(pose);
    UpdateDebris();
    return Outcome();
  }
  if (stateReceived != 0) {
    ApplyReceivedState();
  }
  float pose[6];
  if (Move(pose) == kTankContactLocalTank) {
    // Only a contact with the local tank squeaks. A linear impulse of 2 and an angular one of 1
    // give 3 x 2 + 1 + 0.001 = 7.001, heard up to 2856; the added 0.001 keeps the strength above
    // zero.
    const float strength = 3.0f * std::sqrt(Dot(contactImpulse, contactImpulse)) +
                           std::sqrt(Dot(contactAngularImpulse, contactAngularImpulse)) +
                           kLeastBumpStrength;
    PlayArenaSoundAtDistance(Address(), kSoundBumpSqueak3, BumpSoundDistance(20000.0f, strength));
  }
  UpdateEngineSound();
  UpdateCloakAfterFiring();
  EmitDamageSmoke(pose);
  return Outcome();
}

void CTank::KeepReceivedState(std::span<const std::uint8_t> payload) {
  // A later record in the same drain overwrites this one.
  std::copy_n(payload.begin(), kTankStateRecordSize, receivedState.begin());
}

void CTank::ApplyReceivedState() {
  ApplyState(receivedState);
  // Move adds this frame's time and one frame to these counts before asking IsStepDue, so the
  // zone's interval is measured from the received pose.
  framesSinceStep = 0;
  timeSinceStep = 0.0f;
}

void CTank::HandleMessage(std::uint32_t type, std::span<const std::uint8_t> payload) {
  arena::ByteReader reader(payload);
  switch (type) {
    case MSG_TANK_DESTROYED:
      LaunchDebris();
      UpdateEngineSound();
      rocketThrust = 0;
      rocketFlight = 0;
      if (chassis < kTankChassisCount) {
        PlayArenaSoundAt(Address(), kSoundTankDied | SOUND_POSITIONAL, position[0], position[1]);
      }
      break;
    case MSG_TANK_STATE:
      if (alive != 0) {
        KeepReceivedState(payload);
        stateReceived = 1;
        // Byte 31 is the shield byte that ReadTankState also reads; taking it now shows a shield
        // change before the state is applied.
        if (receivedState[31] != shieldBits) {
          shieldBits = receivedState[31];
          UpdateShieldVisibility();
        }
      }
      break;
    case MSG_TANK_FIRE: {
      R3xPlacement muzzle{};
      muzzle.x = reader.F32();
      muzzle.y = reader.F32();
      muzzle.z = reader.F32();
      muzzle.heading = reader.F32();
      muzzle.pitch = reader.F32();
      weaponWord = reader.U32();
      FireShell(weaponWord, muzzle, 1.0f);
      // UpdateCloakAfterFiring reads this later in the frame and shows a cloaked tank for the fire
      // uncloak duration.
      fireTrigger = 1;
      break;
    }
    case MSG_TANK_STEALTH:
      stealthOn = reader.U32();
      break;
    case MSG_TANK_CLOAK:
      cloakState = reader.U32();
      ApplyCloakRule();
      break;
    case MSG_TANK_CHASSIS:
      CreateCollisionSpheres(reader.U32());
      break;
    case MSG_TANK_SCORE:
      for (std::uint32_t& value : score) {
        value = reader.U32();
      }
      break;
    case MSG_TANK_DAMAGE_LEVEL:
      damageLevel = reader.I32();
      break;
    case MSG_TANK_APPEARANCE: {
      stealthOn = reader.U32();
      const std::uint32_t cloak = reader.U32();
      damageLevel = reader.I32();
      cloakState = cloak;
      const std::uint8_t shields = reader.U8();
      if (shields != shieldBits) {
        shieldBits = shields;
        UpdateShieldVisibility();
      }
      ApplyCloakRule();
      break;
    }
    case MSG_FIRE_FLARES: {
      // Another client's flare: made here the same, with nothing pushed or reported.
      float flare[5] = {};
      for (float& value : flare) {
        value = reader.F32();
      }
      LaunchFlare(flare[0], flare[1], flare[2], flare[3], flare[4]);
      break;
    }
    case MSG_TANK_RESPAWN:
      // Die runs first, then the record is kept like a state record and alive is raised, so state
      // and flag-taken messages are accepted again.
      Die();
      KeepReceivedState(payload);
      stateReceived = 1;
      alive = 1;
      break;
    case MSG_FLAG_TAKEN:
      if (alive != 0) {
        carriedFlag = reader.U32();
      }
      break;
    case MSG_FLAG_DROPPED:
      carriedFlag = 0;
      flagContact = 0;
      break;
    default:
      break;
  }
}

// A cloaked tank becomes state 4 when gSeeCloaked is set, leaving its parts as they are, and is
// hidden otherwise.
void CTank::ApplyCloakRule() {
  if (cloakState == 0) {
    ShowMainParts();
    UpdateShieldVisibility();
  } else if (gSeeCloaked != 0) {
    cloakState = 4;
  } else {
    HideAllParts();
  }
}

void CTank::ApplyState(const TankStateRecord& record) {
  const TankState state = ReadTankState(record);
  for (int i = 0; i < 3; ++i) {
    position[i] = state.position[i];
    momentum[i] = state.momentum[i];
    angularMomentum[i] = state.angularMomentum[i];
  }
  heading = state.angles[0];
  pitch = state.angles[1];
  roll = state.angles[2];
  SetOrientationFromAngles();
  driveForce = state.drive;
  turnForce = state.turn;
  // The command time moves only when a target changes, so SmoothControls' ramp, (elapsed / ramp)
  // squared, restarts for a new aim but not a repeated one; the step time always restarts.
  if (state.turretHeadingTarget != turretHeadingTarget ||
      state.barrelPitchTarget != barrelPitchTarget) {
    turretCommandTime = gFrameTime;
  }
  turretHeadingTarget = state.turretHeadingTarget;
  barrelPitchTarget = state.barrelPitchTarget;
  turretStepTime = gFrameTime;
  rocketFlight = rocketThrust = state.rockets != 0 ? 1 : 0;
  PlaceParts();
}

void CTank::UpdateEngineSound() {
  const EngineLoop loop =
      kEngineLoops[chassis < kTankChassisCount ? chassis : kTankChassisCount - 1];
  const std::uint32_t code = SOUND_LOOP | loop.index;
  // Upside down, or with damage below 0, the plain loop code is played without a frequency.
  if (upsideDown != 0 || damageLevel < 0) {
    PlayArenaSoundAt(Address(), code, position[0], position[1]);
    return;
  }
  const std::uint32_t placement = isLocal != 0 ? SOUND_QUIET : SOUND_POSITIONAL;
  if (rocketFlight != 0) {
    if (rocketThrust != 0) {
      PlayArenaSoundAt(Address(), LoopCode(kSoundLoopRocket, kRocketFrequency) | placement,
                       position[0], position[1]);
    } else if (airborne != 0) {
      PlayArenaSoundAt(Address(), code, position[0], position[1]);
    }
    return;
  }
  const float speed = Dot(orientation[0], momentum) * inverseMass;
  const auto base = static_cast<std::int32_t>(loop.frequency);
  // A pitch beyond any integer (or of a speed that is no number) takes the lowest one, as the
  // conversion's out-of-range result did.
  const double pitch = std::fabs(static_cast<double>(base * speed * 0.075f));
  std::int32_t frequency = pitch < 2147483648.0 ? static_cast<std::int32_t>(pitch) : 0;
  // For chassis 0 (base 13000), speed 10 gives 13000 x 10 x 0.075 = 9750; speed 2 gives 1950,
  // raised to the floor of 3250, a quarter of the base. The absolute value makes reverse sound
  // like forward.
  if (frequency < base / 4) {
    frequency = base / 4;
  }
  PlayArenaSoundAt(Address(),
                   LoopCode(loop.index, static_cast<std::uint32_t>(frequency)) | placement,
                   position[0], position[1]);
}

void CTank::UpdateCloakAfterFiring() {
  if (fireTrigger != 0) {
    fireTrigger = 0;
    if (cloakState != 0) {
      cloakState = 2;
      uncloakedUntil = TimeAfter(gFrameTime, GetGameParamInt(PARAM_CLOAK_FIRE_UNCLOAK_DURATION));
      ShowMainParts();
      UpdateShieldVisibility();
    }
  } else if (cloakState >= 2 && FrameTimeAfter(uncloakedUntil)) {
    if (gSeeCloaked != 0) {
      cloakState = 4;
    } else {
      cloakState = 1;
      HideAllParts();
    }
  } else if (cloakState == 1 && gSeeCloaked != 0) {
    cloakState = 4;
    ShowMainParts();
    UpdateShieldVisibility();
  }
}

void CTank::EmitDamageSmoke(const float* pose) {
  if (damageLevel <= 0 || !FrameTimeAfter(nextSmokeTime)) {
    return;
  }
  R3xPlacement point{pose[0], pose[1], pose[2], pose[3], pose[4], pose[5], 0};
  // The point is the pose moved by (-8, 0, 3.5) through MoveAlongLocal; smoke spawns only where
  // gWorld has a region at it.
  const float behind[3] = {-8.0f, 0.0f, 3.5f};
  MoveAlongLocal(&point, behind, 1.0f);
  const float at[3] = {point.x, point.y, point.z};
  if (r3xFindRegionAt(gWorld, at) != nullptr) {
    CSmoke::SpawnGrowing(damageLevel == 1 ? 1 : 2, &point.x, 3000);
  }
  // Frame time counts milliseconds, so the gap is 400 at damage 1, 200 at 2 and 100 at 4.
  nextSmokeTime = gFrameTime + 400 / static_cast<std::uint32_t>(damageLevel);
}
