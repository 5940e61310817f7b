/*
 * Turns a server's seven-word mine record into a mine on this client and runs it each frame. The
 * constructor unpacks the record, builds the actor through CreateActor, starts a motion model so
 * the mine can fall, looks up the ground height from the arena map and links the mine onto
 * gMineList. Update lets the mine fall until it rests, then drains its mailbox. A detonate order
 * runs Detonate once, and a remove order ends the mine; either one makes UpdateAllMines delete it.
 * ReportHit only posts the touch to the network address, and Detonate runs only on a received
 * MSG_MINE_DETONATE.
 */
#include "battle/arena/mine.h"

#include <array>
#include <bit>
#include <optional>

#include "base/byte_reader.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/explosion.h"
#include "battle/arena/model_table.h"
#include "battle/arena/own_tank.h"
#include "battle/arena/sprite_parts.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"

namespace {

// Words in a mine record. CreateMine reads exactly this many, matching the constructor's span
// extent of 7.
constexpr std::size_t kRecordWords = 7;
// Height above the ground at which the fall stops.
constexpr float kRestAboveGround = 0.1f;
// Both raises add to pose_.z, so they stack. For a mine resting at ground 10 (z 10.1), the
// line-of-sight test starts at 13.1 and the explosion appears at 15.6; if the own tank is out of
// reach, the explosion appears at 12.6.
constexpr float kReportRaise = 3.0f;
constexpr float kExplosionRaise = 2.5f;
// Only a detonate payload of exactly one word carries a replacement owner word.
constexpr std::uint32_t kOwnerWordBytes = 4;

struct MineKind {
  const char* tag;
  std::int32_t modelCode;
};

// The tag names the actor, and the model code indexes ModelTable.
MineKind KindOf(std::int32_t kind) {
  switch (kind) {
    case CMine::kDetonation:
      return {"DETONATE", kModelDetonationMine};
    case CMine::kDeactivator:
      return {"DEACTIVE", kModelDeactivatorMine};
    default:
      // Every other record shows the proximity mine.
      return {"MINE", kModelProximityMine};
  }
}

// The same radius later sets both the part volume and the actor radius. The detonation mine's
// radius is fixed at 1.
float TriggerRadius(std::int32_t kind) {
  switch (kind) {
    case CMine::kDetonation:
      return 1.0f;
    case CMine::kDeactivator:
      return GetGameParamFloat(PARAM_DEACTIVATOR_MINE_TRIGGER_RADIUS);
    default:
      return GetGameParamFloat(PARAM_PROXIMITY_TRIGGER_RADIUS);
  }
}

}  // namespace

// Words 4 to 6 hold raw float bits, so they are reinterpreted with bit_cast rather than converted
// by value.
CMine::CMine(R3xWorld* world, std::span<const std::uint32_t, 7> record)
    : CMailbox(record[1]),
      kind_(static_cast<std::int32_t>(record[0])),
      team_(static_cast<std::int32_t>(record[2])),
      owner_(record[3]),
      world_(world) {
  pose_ = {std::bit_cast<float>(record[4]),
           std::bit_cast<float>(record[5]),
           std::bit_cast<float>(record[6]),
           0.0f,
           0.0f,
           0.0f,
           0};
  // The actor is created at the record's z, before the ground is known.
  CreateActor();
  // Without a map, ground_ stays 0 and the mine comes to rest at z 0.1.
  if (gArenaMap != nullptr) {
    gArenaMap->GroundHeight(&pose_.x, &ground_);
  }
  // Update stops the fall with its own check against ground_, not through the model.
  motion_.reset(NewOrNull<CMotionModel>());
  if (motion_ != nullptr) {
    motion_->pose = pose_;
    motion_->floorHeight = 0.0f;
  } else {
    // Without memory for its fall the mine rests at once where the fall ends.
    pose_.z = ground_ + kRestAboveGround;
    if (actor_ != nullptr) {
      r3xSetActorPlacement(world_, actor_, &pose_);
    }
  }
  // The mine is linked whether or not CreateActor made an actor, so a mine without an actor still
  // takes its orders and is still deleted.
  listLink_.LinkTail(&gMineList, this);
}

CMine::~CMine() {
  if (actor_ != nullptr && world_ != nullptr) {
    r3xDestroyActor(world_, actor_);
  }
}

// modelCode_ is set before the world check, so ModelCode is valid even when no actor can be made.
void CMine::CreateActor() {
  const MineKind kind = KindOf(kind_);
  modelCode_ = kind.modelCode;
  const float trigger = TriggerRadius(kind_);
  if (world_ == nullptr) {
    return;
  }
  R3xObjectHeader* object = r3xFindTagOfType(
      world_, ModelTable[static_cast<std::size_t>(modelCode_)].definition, R3X_TYPE_ACTOR_DEF);
  if (object == nullptr) {
    return;
  }
  actor_ = r3xCreateActor(world_, reinterpret_cast<R3xActorDef*>(object), kind.tag, &pose_,
                          r3xNoCollisionVolume(), nullptr, 1.0f, 1.0f, ActorUserData(this));
  if (actor_ == nullptr) {
    return;
  }
  // The team number picks both the actor's action and the part whose volume gets the trigger
  // radius. If the part query fails, the model's own volume is kept.
  r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(team_));
  R3xVolume* volume = nullptr;
  if (r3xGetPartVolume(r3xGetActorPart(actor_, static_cast<std::uint32_t>(team_), 0), &volume) ==
          0 &&
      volume != nullptr) {
    r3xSetVolumeRadius(volume, trigger);
  }
  r3xSetActorRadius(actor_, trigger, 0);
}

UpdateOutcome CMine::Update() {
  if (motion_ != nullptr) {
    // Once a step drops below ground + 0.1, the mine snaps to that height and its model is
    // released. IsFalling then turns false, and later frames skip this block.
    motion_->IntegrateBallistic(&pose_);
    if (ground_ + kRestAboveGround > pose_.z) {
      pose_.z = ground_ + kRestAboveGround;
      motion_.reset();
    }
    if (actor_ != nullptr) {
      r3xSetActorPlacement(world_, actor_, &pose_);
    }
  }
  bool detonate = false;
  // Every waiting message is read in one frame. A remove order sets done_ first, so a detonate and
  // a remove in the same frame, in either order, delete the mine with no blast.
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    if (message->type == MSG_MINE_DETONATE) {
      detonate = true;
      if (message->length == kOwnerWordBytes) {
        owner_ = arena::ByteReader(message->Bytes()).U32();
      }
    } else if (message->type == MSG_MINE_REMOVE) {
      done_ = 1;
    }
  }
  if (detonate && done_ == 0) {
    Detonate();
    done_ = 1;
  }
  return done_ != 0 ? UpdateOutcome::kDelete : UpdateOutcome::kKeep;
}

// A same-team touch posts nothing. The report is {mine address, tank id, 1, model code}.
void CMine::ReportHit(std::uint32_t tankId, std::int32_t tankTeam) {
  if (tankTeam == team_) {
    return;
  }
  PostWords(kNetworkAddress, MSG_MINE_DETONATE,
            {Address(), tankId, 1, static_cast<std::uint32_t>(modelCode_)});
  triggered_ = 1;
}

void CMine::Detonate() {
  // The optional separates "no radius" from a radius row of 0, which still reaches a tank standing
  // at the same point.
  std::optional<float> radius;
  std::int32_t damage = 0;
  switch (kind_) {
    case kDetonation:
      radius = GetGameParamFloat(PARAM_DETONATION_MINE_RADIUS);
      damage = GetGameParamInt(PARAM_DETONATION_MINE_DAMAGE);
      break;
    case kProximity:
      radius = GetGameParamFloat(PARAM_PROXIMITY_MINE_RADIUS);
      damage = GetGameParamInt(PARAM_PROXIMITY_MINE_DAMAGE);
      break;
    // The deactivator's report carries damage 0; its effect comes only from the model code.
    case kDeactivator:
      radius = GetGameParamFloat(PARAM_DEACTIVATOR_MINE_EFFECT_RADIUS);
      break;
    default:
      // A kind without a radius row of its own has no radius to blast with: it blasts no
      // one.
      break;
  }
  // The reach compares squares, so a radius row below 0 blasts as far as its magnitude.
  if (radius && IsNearOwnTank(&pose_.x, *radius) != 0) {
    pose_.z += kReportRaise;
    // Only a result of exactly 1 counts as a clear line from the raised point to the own tank.
    if (gArenaMap != nullptr && gArenaMap->IsSegmentClear(&pose_.x, &gOwnTankPlacement.x) == 1) {
      // The high half of the mine's address is kept and the owner's low half is put in its place.
      // For example, address 0x00230005 with owner 0x00010042 gives 0x00230042.
      const std::uint32_t blaster = (Address() & 0xFFFF0000u) | (owner_ & 0xFFFFu);
      PostWords(gOwnTankId, MSG_MINE_DETONATE,
                {static_cast<std::uint32_t>(damage), blaster, kBlastSides,
                 static_cast<std::uint32_t>(modelCode_)});
    }
  }
  // The sound plays at every detonation, wherever the mine is.
  PlayArenaSoundAt(Address(), kSoundExpDetonation | SOUND_POSITIONAL, pose_.x, pose_.y);
  // The explosion is spawned only within the camera's far distance.
  if (IsNearCamera(&pose_.x, gCameraFarDistance) != 0) {
    pose_.z += kExplosionRaise;
    CExplosion::Spawn(1, &pose_.x);
  }
}

// A payload that fails the size check makes no mine.
void CreateMine(std::span<const std::uint8_t> payload) {
  if (!HoldsReceivedSize(MSG_CREATE_MINE, payload)) {
    return;
  }
  arena::ByteReader reader(payload);
  std::array<std::uint32_t, kRecordWords> record{};
  for (std::uint32_t& word : record) {
    word = reader.U32();
  }
  NewListed<CMine>(gWorld, record);  // the mines' update-all or delete-all deletes it
}

// Each mine is deleted right after its own Update returns kDelete.
void UpdateAllMines() {
  for (CMine* mine : ListMembers<CMine>(gMineList)) {
    if (mine->Update() == UpdateOutcome::kDelete) {
      delete mine;
    }
  }
}

void DeleteAllMines() { DeleteMembers<CMine>(gMineList); }
