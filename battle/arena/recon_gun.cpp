/*
 * Builds recon guns from the server's records and keeps those that get an actor on gReconGunList.
 * Each update drains the gun's mailbox, where a creating record re-places the gun and a destroy
 * message ends it. It then runs three independent timers: one picks a target, one fires and one
 * steps the animation. Fire aims from pose_ at the target's body and sweeps the ray volume through
 * the mover with ReconGunSweepFilter. A bullet is launched unless terrain, another tank or a
 * blocking structure is met first. UpdateAllReconGuns deletes each gun whose update returns
 * kDelete.
 */
#include "battle/arena/recon_gun.h"

#include <cmath>
#include <optional>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/arena_models.h"
#include "battle/arena/arena_targets.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/explosion.h"
#include "battle/arena/mover.h"
#include "battle/arena/object_address.h"
#include "battle/arena/sprite_parts.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_tools.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"

namespace {

constexpr std::uint32_t kFrameInterval = 100;
// Each team has five animation frames, so team 2 cycles through 10 to 14.
constexpr std::int32_t kFramesPerTeam = 5;

// Returns no record when the reader ran past the payload.
std::optional<ReconGunRecord> ReadRecord(std::span<const std::uint8_t> payload) {
  arena::ByteReader reader(payload);
  ReconGunRecord record;
  record.x = reader.F32();
  record.y = reader.F32();
  record.z = reader.F32();
  record.range = reader.F32();
  record.id = reader.U32();
  record.team = static_cast<std::int32_t>(reader.U32());
  if (!reader.ok()) {
    return std::nullopt;
  }
  return record;
}

// These kinds stop a shot when the sweep meets them.
bool IsBlockingKind(std::uint32_t kind) {
  return kind == KIND_PERSONAL_DEFENSE || kind == KIND_DEFENSE || kind == KIND_RECON_GUN;
}

}  // namespace

CReconGun::CReconGun(const ReconGunRecord& record) : CMailbox(record.id), range_(record.range) {
  // The target and fire timers start at the current time, while RestartFrames sets the frame timer
  // one interval ahead.
  nextFireTime_ = gFrameTime;
  nextTargetTime_ = gFrameTime;
  // TakeRecord must run before the region check, because it computes the raised pose_ that the
  // check and the actor both use.
  TakeRecord(record);
  R3xActorDef* definition = FindArenaModel(kModelReconGun);
  if (definition == nullptr || r3xFindRegionAt(gWorld, &pose_.x) == nullptr) {
    return;
  }
  actor_ = r3xCreateActor(gWorld, definition, "ReconGun", &pose_, r3xNoCollisionVolume(), nullptr,
                          1.0f, 1.0f, ActorUserData(this));
  if (actor_ == nullptr) {
    return;
  }
  r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
  r3xSetActorRadius(actor_, CurrentPartRadius(actor_, 1.0f), 0);
  r3xSetActorScale(actor_, ModelTable[kModelReconGun].scale, 1);
  listLink_.LinkTail(&gReconGunList, this);
}

CReconGun::~CReconGun() {
  if (actor_ != nullptr && gWorld != nullptr) {
    r3xDestroyActor(gWorld, actor_);
  }
}

void CReconGun::TakeRecord(const ReconGunRecord& record) {
  // At construction the address already matches, so only a re-place to a new id changes it.
  if (record.id != Address()) {
    SetAddress(record.id);
  }
  team_ = record.team;
  pose_ = {record.x, record.y, record.z + kRaise, 0.0f, 0.0f, 0.0f, 0};
  RestartFrames();
}

void CReconGun::RestartFrames() {
  frame_ = FirstFrame();
  // The last frame is the first plus four; team 1 gives 5 to 9.
  lastFrame_ = FrameWord(std::int64_t{frame_} + kFramesPerTeam - 1);
  nextFrameTime_ = gFrameTime + kFrameInterval;
}

std::int32_t CReconGun::FirstFrame() const {
  return FrameWord(std::int64_t{team_} * kFramesPerTeam);
}

UpdateOutcome CReconGun::Update() {
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    if (message->type == MSG_CREATE_RECON_GUN) {
      std::optional<ReconGunRecord> record = ReadRecord(message->Bytes());
      if (record) {
        // The re-place gives the gun its address too. An address refused (a fixed mailbox's, 0,
        // or the player's tank's or a live object's of another kind) is the one thing not taken:
        // the gun keeps its own and takes its place and team.
        if (!IsFreeObjectAddress("recon gun", record->id)) {
          record->id = Address();
        }
        TakeRecord(*record);
        // Changing pose_ alone does not move the engine actor, so the placement and the restarted
        // frame are pushed to it here.
        r3xSetActorPlacement(gWorld, actor_, &pose_);
        r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
      }
    } else if (message->type == MSG_RECON_GUN_DESTROY) {
      // Returning at once leaves any later messages undrained; the explosion is placed at the
      // gun's current pose.
      CExplosion::Spawn(1, &pose_.x);
      return UpdateOutcome::kDelete;
    }
  }
  if (FrameTimeAfter(nextTargetTime_)) {
    nextTargetTime_ = gFrameTime + kTargetInterval;
    AcquireTarget(range_);
  }
  // target_ may still name a tank that has since died or left until the next acquisition; Fire
  // looks it up again.
  if (target_ != 0 && FrameTimeAfter(nextFireTime_)) {
    nextFireTime_ = gFrameTime + kFireInterval;
    Fire();
  }
  if (FrameTimeAfter(nextFrameTime_)) {
    frame_ = frame_ < lastFrame_ ? frame_ + 1 : FirstFrame();
    r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
    nextFrameTime_ = gFrameTime + kFrameInterval;
  }
  return UpdateOutcome::kKeep;
}

void CReconGun::AcquireTarget(float range) {
  // target_ is cleared first, so a pass that finds no enemy in range leaves no target.
  target_ = 0;
  float best = range;
  for (const ArenaTarget& tank : ListArenaTargets()) {
    if (tank.team == team_ || tank.dead || tank.bodyActor == nullptr) {
      continue;
    }
    R3xPlacement at{};
    r3xGetActorPlacement(tank.bodyActor, &at);
    // Only horizontal distance counts: a tank 30 and 40 units away across and 100 units higher is
    // at 50.
    const float d = std::hypot(at.x - pose_.x, at.y - pose_.y);
    if (d < best) {
      best = d;
      target_ = tank.id;
    }
  }
}

void CReconGun::Fire() {
  const ArenaTarget* tank = FindArenaTarget(target_);
  // If any of these is missing the shot is skipped silently, and the timer still waits a full
  // interval.
  if (tank == nullptr || tank->bodyActor == nullptr || gMover == nullptr || gRayVolume == nullptr) {
    return;
  }
  R3xPlacement aim{};
  r3xGetActorPlacement(tank->bodyActor, &aim);
  R3xPlacement shot = pose_;
  // shot keeps the gun's position and takes the heading and pitch toward the target's body; the
  // bullet leaves along it.
  GetHeadingPitch(&pose_.x, &aim.x, &shot.heading, &shot.pitch);
  R3xPlacement start = pose_;
  float point[3] = {aim.x, aim.y, aim.z};
  const MoverCallbacks callbacks{ReconGunSweepFilter, MoverSweepHit, this, R3X_SWEEP_EXACT};
  // The sweep runs from the gun to the target's body position; no contact means the line is clear.
  const R3xContact* contact =
      gMover->Sweep(reinterpret_cast<R3xVolume*>(gRayVolume), &start, point, callbacks);
  if (contact != nullptr) {
    if (contact->contactClass == R3X_CONTACT_OBSTACLE) {
      return;
    }
    if (contact->contactClass == R3X_CONTACT_OBJECT) {
      const CMailbox* owner = ActorOwner(static_cast<const R3xActor*>(contact->target));
      const std::uint32_t kind = ActorOwnerKind(static_cast<const R3xActor*>(contact->target));
      // Hitting the target tank itself, or an actor of any other kind, still allows the shot.
      if (IsBlockingKind(kind) || (kind == KIND_TANK && owner->Address() != target_)) {
        return;
      }
    }
  }
  // The bullet belongs to the gun's address, and its damage and speed come from the game
  // parameters.
  CBulletPool::Fire(1, shot, Address(), GetGameParamInt(PARAM_DEFENSE_LAZER_DAMAGE),
                    GetGameParamFloat(PARAM_DEFENSE_LAZER_SPEED), 1, 0);
  PlayArenaSoundAt(Address(), SOUND_POSITIONAL | kSoundFireDefense, pose_.x, pose_.y);
}

void CReconGun::ReportHit(std::uint32_t damage) {
  arena::ByteWriter hit;
  // The payload is {gun address, damage}, sent to the network mailbox.
  hit.U32(Address());
  hit.U32(damage);
  Post(kNetworkAddress, MSG_RECON_GUN_HIT, static_cast<std::uint32_t>(hit.size()),
       hit.bytes().data());
}

CReconGun* FindReconGun(std::uint32_t id) {
  for (CReconGun* gun : ListMembers<CReconGun>(gReconGunList)) {
    if (gun->Address() == id) {
      return gun;
    }
  }
  return nullptr;
}

void CreateReconGun(std::span<const std::uint8_t> payload) {
  if (!HoldsReceivedSize(MSG_CREATE_RECON_GUN, payload)) {
    return;
  }
  NewListed<CReconGun>(*ReadRecord(payload));
}

void UpdateAllReconGuns() {
  for (CReconGun* gun : ListMembers<CReconGun>(gReconGunList)) {
    // A gun whose update reports it destroyed is deleted here, and its destructor removes its
    // actor.
    if (gun->Update() == UpdateOutcome::kDelete) {
      delete gun;
    }
  }
}

void DeleteAllReconGuns() { DeleteMembers<CReconGun>(gReconGunList); }

void CreateReconGun(CGameSession& /*session*/, std::span<const std::uint8_t> payload) {
  CreateReconGun(payload);
}

void UpdateAllReconGuns(CGameSession& /*session*/) { UpdateAllReconGuns(); }

void DeleteAllReconGuns(CGameSession& /*session*/) { DeleteAllReconGuns(); }

// The gun argument is unused; the decision depends only on the kind of the actor's owner.
std::uint32_t ReconGunSweepFilter(R3xActor* actor, void* /*gun*/) {
  const std::uint32_t kind = ActorOwnerKind(actor);
  if (kind == KIND_TANK) {
    return R3X_SWEEP_VOLUME;
  }
  return IsBlockingKind(kind) ? R3X_SWEEP_PARTS : R3X_SWEEP_IGNORE;
}
