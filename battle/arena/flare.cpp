/*
 * Runs flares on gFlareList. LaunchFlare lists a flare that flies straight at the flare speed;
 * each update it integrates its own pose and moves its actor through the mover's sweep. A hit or
 * the end of the fuse ignites it. Ignition stops the flare, attaches a shared point light and
 * restarts the timer for the burn. When the burn time is over the flare is marked done and
 * UpdateAllFlares deletes it.
 */
#include "battle/arena/flare.h"

#include <cmath>

#include "battle/arena/actor_owner.h"
#include "battle/arena/arena_models.h"
#include "battle/arena/mover.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"
#include "common/messages.h"

namespace {

// Passed as all five motion limits.
constexpr float kMotionLimit = 500.0f;
// The backoff reported for every contact.
constexpr float kStopBackoff = 0.8f;

// Speeds below 0.001 in magnitude count as none.
float SpeedOrZero(float speed) { return std::fabs(speed) < 0.001f ? 0.0f : speed; }

// The kinds that stop a flare: defense towers, personal defense towers and recon guns.
bool IsStoppingKind(std::uint32_t kind) {
  return kind == KIND_PERSONAL_DEFENSE || kind == KIND_DEFENSE || kind == KIND_RECON_GUN;
}

void Stop(CMotionModel& motion) {
  motion.targetSpeed = 0.0f;
  motion.speed = 0.0f;
  motion.previousSpeed = 0.0f;
  motion.push[0] = motion.push[1] = motion.push[2] = 0.0f;
}

}  // namespace

CFlare::CFlare(float x, float y, float z, float heading, float pitch) {
  // The fuse runs from launch time.
  timer_ = TimeAfter(gFrameTime, GetGameParamInt(PARAM_FLARE_FUSE));
  R3xActorDef* definition = FindArenaModel(kModelFlare);
  if (definition == nullptr) {
    return;
  }
  // The tank's values come from the wire: an angle that is not a number or infinite keeps the
  // listener's.
  pose = gListenerPlacement;
  SetPose(x, y, z, heading, pitch, pose.roll);
  SetLimits(kMotionLimit, kMotionLimit, kMotionLimit, kMotionLimit, kMotionLimit);
  const float speed = SpeedOrZero(GetGameParamFloat(PARAM_FLARE_SPEED));
  targetSpeed = speed;
  this->speed = speed;
  previousSpeed = speed;
  push[0] = push[1] = push[2] = 0.0f;
  actor_ = r3xCreateActor(gWorld, definition, "Flare", &pose, r3xNoCollisionVolume(), nullptr, 1.0f,
                          1.0f, 0);
  if (actor_ == nullptr) {
    return;
  }
  r3xSetActorCurrentAction(actor_, 0);
  // Listed only once the actor exists, so a flare without a model or actor stays unlisted.
  listLink.LinkTail(&gFlareList, this);
}

CFlare::~CFlare() {
  // The actor's point light holds the shared light, which the engine refuses to destroy while
  // held: the hold goes first, so that the last lamp takes the light and its definition along.
  if (lights_ != nullptr && actor_ != nullptr && gWorld != nullptr) {
    r3xSetActorPointLight(gWorld, actor_, nullptr);
  }
  lights_.reset();
  if (actor_ != nullptr && gWorld != nullptr) {
    r3xDestroyActor(gWorld, actor_);
  }
}

UpdateOutcome CFlare::Update() {
  if (done_ != 0) {
    return UpdateOutcome::kDelete;
  }
  // When the timer runs out, an unlit flare ignites and starts its burn timer, and a lit one is
  // done.
  if (FrameTimeAfter(timer_)) {
    if (lit_ == 0) {
      Ignite();
      return UpdateOutcome::kKeep;
    }
    done_ = 1;
    return UpdateOutcome::kDelete;
  }
  // A lit flare stays where it stopped.
  if (lit_ != 0) {
    return UpdateOutcome::kKeep;
  }
  R3xPlacement q{};
  // The step starts from the actor's actual placement, so Revert can return to it.
  r3xGetActorPlacement(actor_, &q);
  pose = q;
  Integrate(&q);
  const MoverCallbacks callbacks{FlareSweepFilter, FlareSweepHit, this, R3X_SWEEP_EXACT};
  // Without a mover there is never a contact, and the flare flies on unchecked until its fuse
  // ends.
  const R3xContact* contact = gMover != nullptr ? gMover->MoveTo(actor_, &q.x, callbacks) : nullptr;
  if (contact != nullptr) {
    // On a contact the step is undone, and the flare is placed and ignited at its point before the
    // step.
    Revert(&q);
  }
  r3xSetActorPlacement(gWorld, actor_, &q);
  if (contact != nullptr) {
    Ignite();
  }
  return UpdateOutcome::kKeep;
}

void CFlare::Ignite() {
  // The lights are made once per flare. Lights that could not get a light are dropped, and the
  // flare burns unlit.
  if (lights_ == nullptr) {
    lights_.reset(NewOrNull<CSharedLights>(gWorld));
    if (lights_ != nullptr && !lights_->HasLight()) {
      lights_.reset();  // no light to be had: the flare burns unlit
    }
  }
  if (lights_ != nullptr) {
    lights_->AttachFixed(actor_, GetGameParamFloat(PARAM_FLARE_LIGHT_RADIUS));
  }
  timer_ = TimeAfter(gFrameTime, GetGameParamInt(PARAM_FLARE_DURATION));
  Stop(*this);
  lit_ = 1;
}

void LaunchFlare(float x, float y, float z, float heading, float pitch) {
  NewListed<CFlare>(x, y, z, heading, pitch);
}

void UpdateAllFlares() {
  for (CFlare* flare : ListMembers<CFlare>(gFlareList)) {
    if (flare->Update() == UpdateOutcome::kDelete) {
      delete flare;
    }
  }
}

void DeleteAllFlares() { DeleteMembers<CFlare>(gFlareList); }

std::uint32_t FlareSweepFilter(R3xActor* actor, void* /*flare*/) {
  // Stopping kinds are swept by their parts; every other actor is ignored.
  return IsStoppingKind(ActorOwnerKind(actor)) ? R3X_SWEEP_PARTS : R3X_SWEEP_IGNORE;
}

// A touch against something impassable stops the flare, and so does any contact with an actor of a
// stopping kind. A stop also sets the mover's hitFlag, which Update reads as a contact.
std::int32_t FlareSweepHit(R3xContact* contact, void* /*flare*/, std::int32_t* pass,
                           std::int32_t* reportRemaining, float* backoff) {
  *pass = contact->phase == R3X_CONTACT_TOUCH && contact->passable == 0 ? 0 : 1;
  *reportRemaining = 0;
  *backoff = kStopBackoff;
  if (contact->contactClass == R3X_CONTACT_OBJECT &&
      IsStoppingKind(ActorOwnerKind(static_cast<const R3xActor*>(contact->target)))) {
    *pass = 0;
  }
  if (*pass == 0 && gMover != nullptr) {
    gMover->hitFlag = 1;
  }
  return 0;
}

void UpdateAllFlares(CGameSession& /*session*/) { UpdateAllFlares(); }

void DeleteAllFlares(CGameSession& /*session*/) { DeleteAllFlares(); }
