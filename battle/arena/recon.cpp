/*
 * Builds recon drones from the server's creation records and keeps those that get an engine actor
 * on gReconList. Each update first drains a drone's mailbox for capture and team messages, then
 * steps its animation frame. The frame range depends on the team, and a capture splices in the
 * neutral frames. Drones are never deleted by their own update; only DeleteAllRecons removes them.
 */
#include "battle/arena/recon.h"

#include "base/byte_reader.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/arena_models.h"
#include "battle/arena/sprite_parts.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"
#include "common/messages.h"

namespace {

// Each drone steps its animation frame at most once per interval.
constexpr std::uint32_t kFrameInterval = 100;  // ms
constexpr std::int32_t kFramesPerTeam = 3;

}  // namespace

CRecon::CRecon(float x, float y, float z, std::uint32_t id, std::int32_t team,
               std::uint32_t deployed)
    : CMailbox(id), team_(team), deployed_(deployed) {
  const R3xPlacement pose{x, y, z + kHoverHeight, 0.0f, 0.0f, 0.0f, 0};
  R3xActorDef* definition = FindArenaModel(kModelRecon);
  // An early return leaves actor_ null and the drone unlinked, so IsListed is false and the
  // destructor skips r3xDestroyActor.
  if (definition == nullptr || r3xFindRegionAt(gWorld, &pose.x) == nullptr) {
    return;
  }
  actor_ = r3xCreateActor(gWorld, definition, "Recon", &pose, r3xEmptyVolume(), nullptr, 1.0f, 1.0f,
                          ActorUserData(this));
  if (actor_ == nullptr) {
    return;
  }
  // The team's frames are set before the first action is applied, so the actor starts on the
  // team's first frame.
  SetTeamFrames();
  nextFrameTime_ = gFrameTime + kFrameInterval;
  r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
  r3xSetActorRadius(actor_, CurrentPartRadius(actor_, 1.0f), 0);
  r3xSetActorScale(actor_, ModelTable[kModelRecon].scale, 1);
  // Linking comes last, so only a drone that has an actor joins gReconList.
  listLink_.LinkTail(&gReconList, this);
}

CRecon::~CRecon() {
  if (actor_ != nullptr && gWorld != nullptr) {
    r3xDestroyActor(gWorld, actor_);
  }
}

int CRecon::IsActive() const { return deployed_ != 0 && capturing_ == 0 && carried_ == 0 ? 1 : 0; }

int CRecon::IsVisibleToTeam(std::int32_t team) const {
  return carried_ == 0 && (team_ == team || team_ == kEveryTeam) ? 1 : 0;
}

void CRecon::SetTeamFrames() {
  frame_ = TeamFrame(0);
  lastFrame_ = TeamFrame(kFramesPerTeam - 1);
}

std::int32_t CRecon::TeamFrame(std::int32_t offset) const {
  // The product is formed in 64 bits so that a large team cannot overflow int32 before FrameWord
  // gets it; team 2 gives frames 6 to 8.
  return FrameWord(std::int64_t{team_} * kFramesPerTeam + offset);
}

void CRecon::Update() {
  // Every pending message is handled before the frame steps, so a capture and a team change in one
  // update both apply first.
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    arena::ByteReader reader(message->Bytes());
    // A capture record is {capturing, team}. The team is taken only while capturing is nonzero; an
    // end of capture keeps the team but still resets the frames to its first.
    if (message->type == MSG_RECON_CAPTURE) {
      const std::uint32_t capturing = reader.U32();
      const auto team = static_cast<std::int32_t>(reader.U32());
      capturing_ = capturing;
      if (capturing != 0) {
        team_ = team;
      }
      SetTeamFrames();
    } else if (message->type == MSG_RECON_TEAM) {
      team_ = static_cast<std::int32_t>(reader.U32());
      SetTeamFrames();
      capturing_ = 0;
    }
  }
  if (FrameTimeAfter(nextFrameTime_)) {
    NextFrame();
    r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
    // The next step is timed from the current frame time rather than from the missed deadline, so
    // a late update steps only once.
    nextFrameTime_ = gFrameTime + kFrameInterval;
  }
}

// Without capture the frames cycle through the team's range: team 1 gives 3, 4, 5, 3. During
// capture the frame leaves lastFrame_ for the neutral frames 13 to 15 and comes back at
// TeamFrame(1), skipping the first: 3, 4, 5, 13, 14, 15, 4, 5, 13.
void CRecon::NextFrame() {
  if (capturing_ == 0) {
    frame_ = frame_ >= lastFrame_ ? TeamFrame(0) : frame_ + 1;
  } else if (frame_ == lastFrame_) {
    frame_ = kFirstNeutralFrame;
  } else if (frame_ == kLastNeutralFrame) {
    frame_ = TeamFrame(1);
  } else {
    frame_ = FrameWord(std::int64_t{frame_} + 1);
  }
}

CRecon* FindRecon(std::uint32_t id) {
  // This is a linear search of the list by mailbox address.
  for (CRecon* recon : ListMembers<CRecon>(gReconList)) {
    if (recon->Address() == id) {
      return recon;
    }
  }
  return nullptr;
}

void CreateRecon(std::span<const std::uint8_t> payload) {
  // The size is checked once up front; the six fields are then read in record order.
  if (!HoldsReceivedSize(MSG_CREATE_RECON, payload)) {
    return;
  }
  arena::ByteReader reader(payload);
  const float x = reader.F32();
  const float y = reader.F32();
  const float z = reader.F32();
  const std::uint32_t id = reader.U32();
  const auto team = static_cast<std::int32_t>(reader.U32());
  const std::uint32_t deployed = reader.U32();
  NewListed<CRecon>(x, y, z, id, team, deployed);
}

void UpdateAllRecons() {
  for (CRecon* recon : ListMembers<CRecon>(gReconList)) {
    recon->Update();
  }
}

void DeleteAllRecons() { DeleteMembers<CRecon>(gReconList); }

// The session is unused; this form only fits the session's handler signature.
void CreateRecon(CGameSession& /*session*/, std::span<const std::uint8_t> payload) {
  CreateRecon(payload);
}

void UpdateAllRecons(CGameSession& /*session*/) { UpdateAllRecons(); }

void DeleteAllRecons(CGameSession& /*session*/) { DeleteAllRecons(); }
