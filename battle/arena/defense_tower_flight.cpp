// The defense tower's flight (climb, level flight, descent and arrival), its sinking when
// destroyed, and its tracking and firing at its target.
#include <cmath>

#include "base/byte_writer.h"
#include "battle/arena/arena_targets.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/explosion.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "platform/kernel/random.h"

namespace {

// Place launches the tower's descent at this speed.
constexpr float kPlaceSpeed = 12.0f;
// Hover heights above the ground: Place uses 28 while carrying and 33 otherwise, and Arrive lowers
// a carrier to 26 for the carry phase.
constexpr float kCarryHover = 28.0f;
constexpr float kHover = 33.0f;
constexpr float kCarriedArrivalHover = 26.0f;
// A hover height above the ceiling minus 1.5 is replaced by the ceiling minus 3.5. For example,
// with a ceiling of 50 and ground at 20, a hover of 53 is over 48.5, so the height becomes 46.5.
constexpr float kCeilingMargin = 1.5f;
constexpr float kCeilingHover = 3.5f;
// Sink parks a sunk tower this far below the ceiling.
constexpr float kStartBelowCeiling = 3.0f;
// FlyLevel places the tower once it is closer than 0.8 to the destination, and steers it on each
// update from 60 in.
constexpr float kArrivalDistance = 0.8f;
constexpr float kSteeringDistance = 60.0f;
// The lead is the target's forward speed times 0.75, applied as a forward offset through
// ComposeTransform.
constexpr float kLeadFactor = 0.75f;
// The gap in frame time between the blasts of a sinking tower.
constexpr std::uint32_t kSinkExplosionInterval = 400;

bool IsInRegion(const R3xPlacement& pose) {
  return gWorld != nullptr && r3xFindRegionAt(gWorld, &pose.x) != nullptr;
}

// Speeds below 0.001 in magnitude count as none.
float SpeedOrZero(float speed) { return std::fabs(speed) < 0.001f ? 0.0f : speed; }

// The sinking tower's blasts, where a region holds the point.
void SpawnSinkExplosion(const R3xPlacement& at) {
  if (IsInRegion(at)) {
    CExplosion::Spawn(1, &at.x);
  }
}

float MovingSpeed() { return SpeedOrZero(GetGameParamFloat(PARAM_DEFENSE_MOVING_SPEED)); }

}  // namespace

// Sets the destination height but not the destination's x and y; FlyLevel passes the destination's
// own x and y.
void CDefenseTower::Place(float x, float y) {
  pose_.x = x;
  pose_.y = y;
  phase_ = kDescent;
  pose_.pitch = -128.0f;
  pose_.heading = 0.0f;
  motion_.pose = pose_;
  PlaceActor();
  Launch(kPlaceSpeed);
  // The ground must be read at the new x and y before the hover height is derived from it.
  UpdateGround();
  destination_.z = ground_ + (carrying_ != 0 ? kCarryHover : kHover);
  if (destination_.z > gWorldCeiling - kCeilingMargin) {
    destination_.z = gWorldCeiling - kCeilingHover;
  }
}

// Each phase handler checks whether the step just integrated went past its limit.
void CDefenseTower::Fly() {
  PlaceActor();
  motion_.Integrate(&pose_);
  switch (phase_) {
    case kClimb:
      Climb();
      break;
    case kLevel:
      FlyLevel();
      break;
    default:
      Descend();
      break;
  }
}

void CDefenseTower::Climb() {
  // The climb ends when the step rises above the cruising height or leaves every region. The step
  // is undone, and the tower then flies level at the destination height toward it at the moving
  // speed.
  const bool outside = !IsInRegion(pose_);
  if (pose_.z <= destination_.z && !outside) {
    return;
  }
  motion_.Revert(&pose_);
  if (outside) {
    destination_.z = pose_.z;  // the climb ends at the last point inside
  }
  pose_.z = destination_.z;
  phase_ = kLevel;
  pose_.pitch = 0.0f;
  float pitch = 0.0f;
  GetHeadingPitch(&pose_.x, &destination_.x, &pose_.heading, &pitch);
  Launch(MovingSpeed());
  PlaceActor();
}

void CDefenseTower::FlyLevel() {
  const float d = FastDistance2D(&pose_.x, &destination_.x);
  if (d < kArrivalDistance) {
    Place(destination_.x, destination_.y);
    return;
  }
  if (d >= kSteeringDistance) {
    return;  // on at the cruising speed and heading
  }
  float pitch = 0.0f;
  GetHeadingPitch(&pose_.x, &destination_.x, &pose_.heading, &pitch);
  // Speed bands within the steering distance: half the moving speed from 20 up to 60, 16 from 8 up
  // to 20, and 6 under 8. For example, at d = 10 the speed is 16. All three speeds and the push
  // are reset so the model runs on from the current pose with the new heading.
  float speed = MovingSpeed() * 0.5f;
  if (d < 8.0f) {
    speed = 6.0f;
  } else if (d < 20.0f) {
    speed = 16.0f;
  }
  speed = SpeedOrZero(speed);
  motion_.targetSpeed = speed;
  motion_.speed = speed;
  motion_.previousSpeed = speed;
  motion_.push[0] = motion_.push[1] = motion_.push[2] = 0.0f;
  motion_.pose = pose_;
}

void CDefenseTower::Descend() {
  // The descent integrates downward, so passing below the hover height means it has arrived.
  if (pose_.z < destination_.z) {
    Arrive();
  } else if (!IsInRegion(pose_)) {
    motion_.Revert(&pose_);
    destination_.z = pose_.z;  // a descent that leaves the world arrives where it is
    Arrive();
  }
}

void CDefenseTower::Arrive() {
  pose_.x = destination_.x;
  pose_.y = destination_.y;
  pose_.z = destination_.z;
  Launch(0.0f);
  PlaceActor();
  arena::ByteWriter arrived;
  arrived.U32(Address());
  Post(kNetworkAddress, MSG_DEFENSE_ARRIVED, static_cast<std::uint32_t>(arrived.size()),
       arrived.bytes().data());
  // The next state is chosen in order of priority: carrying first, then raising, then tracking if
  // there is a target, otherwise idle.
  if (carrying_ != 0) {
    state_ = kCarrying;
    destination_.z = ground_ + kCarriedArrivalHover;
  } else if (raising_ != 0) {
    beamOn_ = 1;
    state_ = kRaising;
  } else {
    state_ = target_ != 0 ? kTracking : kIdle;
  }
  ShowActor();
  // Puts back the volume saved for the actor.
  if (savedVolume_ != nullptr) {
    r3xSetActorVolume(gWorld, actor_, savedVolume_);
  }
}

void CDefenseTower::Track(float range) {
  // Only a target whose high 16 bits are KIND_TANK is looked up. Any other target, or a tank
  // without a body actor, drops the target and sets the tower idle.
  const ArenaTarget* tank =
      (target_ & 0xFFFF0000u) == KIND_TANK ? FindArenaTarget(target_) : nullptr;
  if (tank == nullptr || tank->bodyActor == nullptr) {
    state_ = kIdle;
    target_ = 0;
    return;
  }
  R3xPlacement aim{};
  r3xGetActorPlacement(tank->bodyActor, &aim);
  // Fires only within the range: a range or distance that is no number holds the fire.
  if (!(std::hypot(aim.x - pose_.x, aim.y - pose_.y) <= range) || gArenaMap == nullptr ||
      gArenaMap->IsSegmentClear(&pose_.x, &aim.x) < 1) {
    return;
  }
  if (tank->moving) {
    const float lead[6] = {tank->forwardSpeed * kLeadFactor, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ComposeTransform(&aim, lead);
  }
  Fire(aim);
}

void CDefenseTower::Fire(const R3xPlacement& aim) {
  // Aims the tower's own heading and pitch before firing, so the bullet leaves along the pose.
  // Bullet kind 2 is for a personal tower and 1 for any other.
  GetHeadingPitch(&pose_.x, &aim.x, &pose_.heading, &pose_.pitch);
  CBulletPool::Fire(personal_ != 0 ? 2 : 1, pose_, Address(),
                    GetGameParamInt(PARAM_DEFENSE_LAZER_DAMAGE),
                    GetGameParamFloat(PARAM_DEFENSE_LAZER_SPEED), 1, 0);
  const std::uint32_t sound = personal_ != 0 ? kSoundSatFire : kSoundFireDefense;
  PlayArenaSoundAt(Address(), SOUND_POSITIONAL | sound, pose_.x, pose_.y);
}

void CDefenseTower::Sink() {
  motion_.Integrate(&pose_);
  // Once the tower is within 1.0 of the ground, it spawns blasts at 0.3 and 2.3 above it, then is
  // hidden, loses its volume and is parked under the ceiling.
  if (pose_.z <= ground_ + 1.0f) {
    motion_.Revert(&pose_);
    pose_.z = ground_ + 0.3f;
    SpawnSinkExplosion(pose_);
    pose_.z += 2.0f;
    SpawnSinkExplosion(pose_);
    sunk_ = 1;
    descending_ = 0;
    state_ = kSunk;
    pose_.z = gWorldCeiling - kStartBelowCeiling;
    motion_.pose = pose_;
    PlaceActor();
    r3xSetActorVolume(gWorld, actor_, r3xEmptyVolume());
    r3xSetActorHidden(actor_, 1);
    return;
  }
  // The region is asked at the pose itself; the blast's shifted point is the explosion's own
  // concern.
  if (FrameTimeAfter(nextTrackTime_)) {
    // nextTrackTime_ serves as the blast timer while sinking.
    nextTrackTime_ = gFrameTime + kSinkExplosionInterval;
    if (IsInRegion(pose_)) {
      R3xPlacement at = pose_;
      // Offsets of 0 to 4.5 in steps of 0.5, on each of x and y.
      at.x += static_cast<float>(platform::CrtRand() % 10) * 0.5f;
      at.y += static_cast<float>(platform::CrtRand() % 10) * 0.5f;
      CExplosion::Spawn(1, &at.x);
    }
  }
}
