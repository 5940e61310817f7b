/*
 * Keeps the team flags on gFlagList, each a mailbox with an actor. CreateFlag reads the server's
 * record and lists a new flag, UpdateAllFlags runs each flag's Update once a frame, and carriers
 * call PlaceAt to move it. A drop can report to the server, marks the flag free, starts the
 * pick-up delay and allocates a motion model. The next Update uses that model for one ballistic
 * step and then lands the flag. Taking the flag empties its actor's volume; the saved copy is
 * restored on landing and again when the delay ends.
 */
#include "battle/arena/flag.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/arena_models.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"
#include "common/messages.h"

namespace {

// Teams 0 to 15 are accepted.
constexpr std::int32_t kTeamCount = 16;

bool IsInRegion(const R3xPlacement& pose) {
  return gWorld != nullptr && r3xFindRegionAt(gWorld, &pose.x) != nullptr;
}

}  // namespace

CFlag::CFlag(std::uint32_t id, std::int32_t team, float x, float y, float z, std::uint32_t carrier)
    : CMailbox(id), team_(team), action_(team % 4) {
  // A team out of range leaves the flag without an actor and unlisted.
  if (team < 0 || team >= kTeamCount) {
    return;
  }
  pose_ = {x, y, z, 0.0f, 0.0f, 0.0f, 0};
  R3xActorDef* definition = FindArenaModel(kModelFlag);
  if (definition == nullptr) {
    return;
  }
  actor_ = r3xCreateActor(gWorld, definition, "Flag", &pose_, r3xNoCollisionVolume(), nullptr, 1.0f,
                          1.0f, ActorUserData(this));
  if (actor_ == nullptr) {
    return;
  }
  r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(action_));
  r3xSetActorRadius(actor_, CurrentPartRadius(actor_, 1.0f), 0);
  // A copy of the volume as made, kept for restoring after a take empties it.
  savedVolume_ = r3xCopyVolume(gWorld, r3xGetActorVolume(actor_));
  if (carrier != 0) {
    arena::ByteWriter taken;
    taken.U32(Address());
    Post(carrier, MSG_FLAG_TAKEN, static_cast<std::uint32_t>(taken.size()), taken.bytes().data());
  }
  Drop(0);
  // Linked only after every step has succeeded, so only a fully made flag is listed.
  listLink_.LinkTail(&gFlagList, this);
}

CFlag::~CFlag() {
  // Without a world, nothing is destroyed.
  if (gWorld == nullptr) {
    return;
  }
  if (actor_ != nullptr) {
    r3xDestroyActor(gWorld, actor_);
  }
  if (savedVolume_ != nullptr) {
    r3xDestroyVolume(gWorld, savedVolume_);
  }
}

void CFlag::Drop(int report) {
  if (report != 0) {
    arena::ByteWriter dropped;
    dropped.F32(pose_.x);
    dropped.F32(pose_.y);
    dropped.F32(pose_.z);
    Post(kNetworkAddress, MSG_FLAG_DROPPED, static_cast<std::uint32_t>(dropped.size()),
         dropped.bytes().data());
  }
  free_ = 1;
  pickUpTimer_ = gFrameTime + kPickUpDelay;
  if (gArenaMap != nullptr) {
    // Without an arena map, ground_ keeps its last value.
    gArenaMap->GroundHeight(&pose_.x, &ground_);
  }
  motion_.reset(NewOrNull<CMotionModel>());
  if (motion_ == nullptr) {
    // Without memory for its fall the flag lands at once where the fall ends.
    Land();
    return;
  }
  motion_->pose = pose_;
  motion_->floorHeight = 0.0f;
}

void CFlag::Land() {
  pose_.z = ground_ + kDropHeight;
  RestoreVolume();
  PlaceActor();
}

void CFlag::Update() {
  if (motion_ != nullptr) {
    // The ballistic step may move x and y, and Land then sets the height at the drop height above
    // the ground.
    motion_->IntegrateBallistic(&pose_);
    motion_.reset();
    Land();
  }
  // Only what was queued before: a carrier id naming this flag would otherwise feed the loop
  // its own posts for ever.
  std::uint32_t length = 0;
  // Counts the queue once, so posts made during the loop wait for the next update.
  for (std::uint32_t queued = Count(); queued > 0; --queued) {
    const MailboxMessagePtr message = Receive(length);
    if (message == nullptr) {
      break;
    }
    if (!HoldsReceivedSize(message->type, message->Bytes())) {
      continue;
    }
    arena::ByteReader reader(message->Bytes());
    // A repeated create record moves the flag and drops it there without reporting to the server.
    if (message->type == MSG_CREATE_FLAG) {
      pose_.x = reader.F32();
      pose_.y = reader.F32();
      pose_.z = reader.F32();
      Drop(0);
    } else if (message->type == MSG_FLAG_TAKEN) {
      // Relays the take to the named carrier. The flag stops being free and loses its volume so it
      // no longer collides.
      const std::uint32_t carrier = reader.U32();
      arena::ByteWriter taken;
      taken.U32(Address());
      Post(carrier, MSG_FLAG_TAKEN, static_cast<std::uint32_t>(taken.size()), taken.bytes().data());
      free_ = 0;
      r3xSetActorVolume(gWorld, actor_, r3xEmptyVolume());
    }
  }
  // A pickUpTimer_ of 0 means no pick-up delay is running.
  if (free_ != 0 && pickUpTimer_ != 0 && FrameTimeAfter(pickUpTimer_)) {
    RestoreVolume();
    pickUpTimer_ = 0;
  }
}

void CFlag::PlaceAt(const R3xPlacement& carrierPose) {
  if (free_ != 0) {
    return;
  }
  R3xPlacement pose = carrierPose;
  pose.z += kCarryHeight;
  // Heights tried are the carrier's z plus 3.0 minus 0.2 times k, for k from 0 to 15. For a
  // carrier at z 10, that runs from 13.0 down to 10.0, so the carrier's own point is tried last.
  for (int lowering = 0; !IsInRegion(pose); ++lowering) {
    if (lowering == kMaxLowerings) {
      return;  // the carrier is outside the world: the flag stays where it was
    }
    pose.z -= kLowerStep;
  }
  pose_ = pose;
  PlaceActor();
}

void CFlag::PlaceActor() { r3xSetActorPlacement(gWorld, actor_, &pose_); }

void CFlag::RestoreVolume() {
  if (savedVolume_ != nullptr) {
    r3xSetActorVolume(gWorld, actor_, savedVolume_);
  }
}

CFlag* FindFlag(std::uint32_t id) {
  // A linear search by mailbox address.
  for (CFlag* flag : ListMembers<CFlag>(gFlagList)) {
    if (flag->Address() == id) {
      return flag;
    }
  }
  return nullptr;
}

void CreateFlag(std::span<const std::uint8_t> payload) {
  if (!HoldsRecord(MSG_CREATE_FLAG, payload, LongestReceivedPayload(MSG_CREATE_FLAG))) {
    return;
  }
  arena::ByteReader reader(payload);
  const std::uint32_t id = reader.U32();
  // The team is read unsigned and cast; a value with the top bit set turns negative and the
  // constructor rejects it.
  const auto team = static_cast<std::int32_t>(reader.U32());
  const float x = reader.F32();
  const float y = reader.F32();
  const float z = reader.F32();
  const std::uint32_t carrier = reader.U32();
  NewListed<CFlag>(id, team, x, y, z, carrier);
}

void UpdateAllFlags() {
  for (CFlag* flag : ListMembers<CFlag>(gFlagList)) {
    flag->Update();
  }
}

void DeleteAllFlags() { DeleteMembers<CFlag>(gFlagList); }

// The session is unused by every session overload here.
void CreateFlag(CGameSession& /*session*/, std::span<const std::uint8_t> payload) {
  CreateFlag(payload);
}

void UpdateAllFlags(CGameSession& /*session*/) { UpdateAllFlags(); }

void DeleteAllFlags(CGameSession& /*session*/) { DeleteAllFlags(); }
