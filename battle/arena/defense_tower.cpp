/*
 * Runs the defense towers: each is made from a create payload, linked into gTowerList and stepped
 * once per frame by UpdateAllTowers. A tower's Update first cycles its three animation frames,
 * pulls fallen beams back up and drains its mailbox, then works out whether it is near the own
 * tank before RunState acts on that. Mailbox messages only set fields such as state_, target_ and
 * destination_; RunState then moves the tower through tracking, flying, raising, carrying, sinking
 * and sunk. When RunState reports the sinking or sunk case, Update skips placing the actor and its
 * own hum, because RunState has already played it.
 */
#include "battle/arena/defense_tower.h"

#include <cmath>
#include <memory>
#include <optional>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/arena_models.h"
#include "battle/arena/bullet.h"
#include "battle/arena/explosion.h"
#include "battle/arena/recon.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_particles.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/core/new_or_null.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"

namespace {

constexpr std::uint32_t kFrameInterval = 100;
constexpr float kMotionLimit = 500.0f;
constexpr float kDroneScaleFactor = 1.2f;
constexpr float kStartBelowCeiling = 3.0f;
constexpr float kCruiseBelowCeiling = 10.5f;
constexpr float kMoveSpeed = 11.0f;
constexpr float kSinkSpeed = 8.0f;
constexpr float kUp = 128.0f;
constexpr float kDown = -128.0f;
constexpr int kBeamKind = 7;
constexpr float kBeamDrift = -2.0f;

constexpr const char* kTowerTags[] = {"DEFENSE TOWER RED", "DEFENSE TOWER GREEN",
                                      "DEFENSE TOWER BLUE", "DEFENSE TOWER GRAY"};

// The payload's x, y and z; null when the payload is too short for them.
std::optional<R3xPlacement> ReadPoint(std::span<const std::uint8_t> payload) {
  arena::ByteReader reader(payload);
  R3xPlacement point{};
  point.x = reader.F32();
  point.y = reader.F32();
  point.z = reader.F32();
  if (!reader.ok()) {
    return std::nullopt;
  }
  return point;
}

// Whether the point's x and y, the place a tower flies to or reappears over, are numbers.
bool HasPlace(const R3xPlacement& point) {
  // Only x and y are checked; z may be a non-number here, and each caller decides what to do with
  // it.
  return std::isfinite(point.x) && std::isfinite(point.y);
}

// A beam explosion drifting down from the point; null when none started.
CExplosion* SpawnBeam(const R3xPlacement& at) {
  CExplosion* beam = CExplosion::Spawn(kBeamKind, &at.x);
  if (beam != nullptr) {
    beam->SetDrift(0.0f, 0.0f, kBeamDrift);
  }
  return beam;
}

}  // namespace

// A colour outside 0 to 3, or a missing drone model, returns before the actor is made and before
// the tower is linked into gTowerList. Frames run colour*3 to colour*3+2, so colour 2 gives 6, 7,
// 8. viewNumber_ for a personal tower with low byte 12 and colour 2 is 12-10+1 = 3; for another
// tower with low byte 4 and colour 1 it is 4+2*2 = 8.
CDefenseTower::CDefenseTower(std::uint32_t address, std::int32_t colour, float x, float y)
    : CMailbox(address), colour_(colour) {
  pose_ = {x, y, gWorldCeiling - kStartBelowCeiling, 0.0f, 0.0f, 0.0f, 0};
  nextFrameTime_ = gFrameTime + kFrameInterval;
  if (colour < 0 || colour > 3) {
    return;
  }
  firstFrame_ = colour * 3;
  lastFrame_ = firstFrame_ + 2;
  frame_ = firstFrame_;
  personal_ = (address & 0xFFFF0000u) == KIND_PERSONAL_DEFENSE ? 1 : 0;
  const auto lowByte = static_cast<std::int32_t>(address & 0xFF);
  viewNumber_ = personal_ != 0 ? lowByte - 5 * colour + 1 : lowByte + 2 * (3 - colour);
  R3xActorDef* definition = FindArenaModel(kModelDrone);
  if (definition == nullptr) {
    return;
  }
  actor_ = r3xCreateActor(gWorld, definition, kTowerTags[colour], &pose_, r3xNoCollisionVolume(),
                          nullptr, 1.0f, 1.0f, ActorUserData(this));
  if (actor_ == nullptr) {
    return;
  }
  // Release puts this copy back on the actor after the tower has sunk.
  savedVolume_ = r3xCopyVolume(gWorld, r3xGetActorVolume(actor_));
  r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
  r3xSetActorRadius(actor_, CurrentPartRadius(actor_, 1.0f), 0);
  r3xSetActorScale(actor_, ModelTable[kModelDrone].scale * kDroneScaleFactor, 1);
  motion_.SetLimits(kMotionLimit, kMotionLimit, kMotionLimit, kMotionLimit, kMotionLimit);
  motion_.pose = pose_;
  PlaceActor();
  r3xGetActorPlacement(actor_, &destination_);
  UpdateGround();
  Place(x, y);
  // Linking comes last, so only a fully built tower is ever stepped by UpdateAllTowers.
  motion_.listLink.LinkTail(&gTowerList, this);
}

CDefenseTower::~CDefenseTower() {
  // The camera may point at this tower's pose; it is cleared first so it never follows freed
  // memory, even when the world is already gone.
  if (gCameraFollow == &motion_.pose) {
    gCameraFollow = nullptr;
  }
  // With no world left, the actor and volume are not destroyed here.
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

void CDefenseTower::Update() {
  Animate();
  ReturnFallenBeam();
  HandleMessages();
  // The camera's far distance, which the own tank's zoom widens, not the arena's.
  near_ = static_cast<std::uint32_t>(IsNearOwnTank(&pose_.x, gCameraFarDistance));
  if (RunState()) {
    return;
  }
  PlaceActor();
  if (near_ != 0) {
    PlayHum();
  }
}

void CDefenseTower::Animate() {
  if (!FrameTimeAfter(nextFrameTime_)) {
    return;
  }
  // Wraps back to the first frame after the last, so colour 1 shows 3, 4, 5, 3, and so on, one
  // step each 100 ms.
  frame_ = frame_ < lastFrame_ ? frame_ + 1 : firstFrame_;
  r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
  nextFrameTime_ = gFrameTime + kFrameInterval;
}

void CDefenseTower::HandleMessages() {
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    switch (message->type) {
      case MSG_RAISE:
      case MSG_DEFENSE_MOVE: {
        // The flight needs x and y only: it climbs to the cruising height whatever z says.
        const std::optional<R3xPlacement> point = ReadPoint(message->Bytes());
        // A payload shorter than 12 bytes is dropped without a log line; only a readable but
        // non-number place is logged.
        if (point && HasPlace(*point)) {
          if (message->type == MSG_RAISE) {
            // raising_ is set before StartMove, which does not clear it.
            raising_ = 1;
          }
          StartMove(*point);
        } else if (point) {
          LogPrintf(0, "tower 0x%08X: %s refused: its place is no number", Address(),
                    message->type == MSG_RAISE ? "raise" : "move");
        }
        break;
      }
      case MSG_RAISE_END:
        raising_ = 0;
        beamOn_ = 0;
        StopBeam();
        // A tower that is flying keeps flying; in any other state it goes back to idle.
        if (state_ != kFlying) {
          state_ = kIdle;
        }
        break;
      case MSG_DEFENSE_DESCEND:
        // The tower sinks at any length of the destroy; only the point where it reappears needs
        // the 12 bytes, and a shorter one keeps the last.
        StartDescent(
            HoldsRecord(message->type, message->Bytes(), LongestReceivedPayload(message->type))
                ? ReadPoint(message->Bytes())
                : std::nullopt);
        break;
      case MSG_DEFENSE_IDLE:
        state_ = kIdle;
        target_ = 0;
        break;
      case MSG_DEFENSE_TARGET: {
        target_ = arena::ByteReader(message->Bytes()).U32();
        // Set one tick before now so that the next tracking check is already due.
        nextTrackTime_ = gFrameTime - 1;
        break;
      }
      case MSG_DEFENSE_RELEASE:
        Release();
        break;
      case MSG_DEFENSE_CARRY_RECON: {
        carriedRecon_ = arena::ByteReader(message->Bytes()).U32();
        carrying_ = 1;
        if (CRecon* drone = FindRecon(carriedRecon_)) {
          drone->SetCarried(1);
        }
        break;
      }
      default:
        break;  // MSG_DEFENSE_MODULE and the family's other types are not the tower's
    }
  }
}

// The current pose is read back from the actor before the pitch and heading are overwritten, so
// the climb starts where the tower really is. The cruising z is set after PlaceActor, from the
// ceiling and not from the message.
void CDefenseTower::StartMove(const R3xPlacement& point) {
  target_ = 0;
  destination_.x = point.x;
  destination_.y = point.y;
  StopBeam();
  ReleaseRecon();
  state_ = kFlying;
  phase_ = kClimb;
  r3xGetActorPlacement(actor_, &pose_);
  ShowActor();
  pose_.pitch = kUp;
  pose_.heading = 0.0f;
  Launch(kMoveSpeed);
  PlaceActor();
  destination_.z = gWorldCeiling - kCruiseBelowCeiling;
}

void CDefenseTower::StartDescent(const std::optional<R3xPlacement>& point) {
  descending_ = 1;
  state_ = kSinking;
  r3xGetActorPlacement(actor_, &pose_);
  pose_.pitch = kDown;
  pose_.heading = 0.0f;
  Launch(kSinkSpeed);
  ReleaseRecon();
  StopBeam();
  raising_ = 0;
  // The tower sinks whatever the point holds; no point, or a place or a z that is no number,
  // keeps the last.
  if (point && HasPlace(*point)) {
    destination_.x = point->x;
    destination_.y = point->y;
  }
  if (point && std::isfinite(point->z)) {
    destination_.z = point->z;
  }
  // Tracking timing is reset, and the ground is read again for the tower's current x and y.
  nextTrackTime_ = gFrameTime - 1;
  UpdateGround();
}

// Undoes a sink: the tower is shown again, its saved volume is put back and the sunk and
// descending flags are cleared, then it is placed over the last destination and left in the flying
// state.
void CDefenseTower::Release() {
  target_ = 0;
  ShowActor();
  if (savedVolume_ != nullptr) {
    r3xSetActorVolume(gWorld, actor_, savedVolume_);
  }
  sunk_ = 0;
  descending_ = 0;
  state_ = kFlying;
  UpdateGround();
  Place(destination_.x, destination_.y);
}

void CDefenseTower::ReleaseRecon() {
  carrying_ = 0;
  if (CRecon* drone = FindRecon(carriedRecon_)) {
    drone->SetCarried(0);
  }
}

void CDefenseTower::ReturnFallenBeam() {
  for (CExplosion* beam : beamExplosions_) {
    if (beam == nullptr || beam->Actor() == nullptr) {
      continue;
    }
    R3xPlacement at{};
    r3xGetActorPlacement(beam->Actor(), &at);
    // The beams drift down at 2 units per step; once one falls below destination_.z it is moved
    // back to the tower's position, so the beam loops for as long as it runs.
    if (at.z < destination_.z) {
      r3xGetActorPlacement(actor_, &at);
      beam->SetPosition(at);
    }
  }
}

void CDefenseTower::SetCameraFollow() { gCameraFollow = &motion_.pose; }

void CDefenseTower::StopBeam() {
  // The reference lets each slot be cleared, so RunState can start a new pair of beams afterwards.
  for (CExplosion*& beam : beamExplosions_) {
    if (beam != nullptr) {
      beam->Stop();
      beam = nullptr;
    }
  }
}

bool CDefenseTower::RunState() {
  switch (state_) {
    case kTracking:
      if (FrameTimePassed(nextTrackTime_)) {
        nextTrackTime_ = TimeAfter(gFrameTime, GetGameParamInt(PARAM_DEFENSE_FIRE_RATE));
        if (near_ != 0) {
          Track(gDefenseRange);
        }
      }
      break;
    case kFlying:
      Fly();
      break;
    case kRaising:
      // A new pair starts only when both slots are empty, so a running beam is never spawned
      // twice.
      if (beamOn_ != 0 && beamExplosions_[0] == nullptr && beamExplosions_[1] == nullptr) {
        StartRaiseBeam();
      }
      break;
    case kCarrying:
      EmitCarrySparks();
      break;
    case kSinking:
      Sink();
      PlayHum();
      // Returns true only once Sink has reached kSunk; until then Update still places the actor.
      return state_ == kSunk;
    case kSunk:
      PlayHum();
      return true;
    default:  // idle, and any state beyond the seven
      // An idle tower with a target switches to tracking, but fires no earlier than the next
      // frame.
      if (target_ != 0) {
        state_ = kTracking;
      }
      break;
  }
  return false;
}

void CDefenseTower::StartRaiseBeam() {
  R3xPlacement at{};
  r3xGetActorPlacement(actor_, &at);
  destination_.z = at.z - 29.0f;
  beamExplosions_[0] = SpawnBeam(at);
  // With the tower at z 100, the destination becomes 71 and the second beam starts at 100 + 29*0.5
  // = 114.5, above the tower. It is made only if that point lies in a region.
  at.z += (at.z - destination_.z) * 0.5f;
  if (r3xFindRegionAt(gWorld, &at.x) != nullptr) {
    beamExplosions_[1] = SpawnBeam(at);
  }
}

void CDefenseTower::EmitCarrySparks() {
  R3xPlacement top{};
  r3xGetActorPlacement(actor_, &top);
  top.z -= 2.0f;
  float ground = 0.0f;
  // Any non-zero result from GroundHeight, or a missing map, means no sparks this frame.
  if (gArenaMap == nullptr || gArenaMap->GroundHeight(&top.x, &ground) != 0) {
    return;
  }
  const float bottom[3] = {top.x, top.y, ground};
  EmitArenaSparks(&top.x, bottom);
}

void CDefenseTower::PlayHum() {
  std::uint32_t index = kSoundLoopDefense;
  std::uint32_t frequency = 10000;
  // The first matching flag wins: sunk, then descending, then beam, then carrying, then personal.
  // A non-personal tower in none of these cases plays the defense loop at 10000.
  if (sunk_ != 0) {
    index = kSoundStopIndex;
    frequency = 0;
  } else if (descending_ != 0) {
    index = kSoundStopIndex;
    frequency = 11000;
  } else if (beamOn_ != 0) {
    index = kSoundLoopCharge;
    frequency = 11000;
  } else if (state_ == kCarrying) {
    index = kSoundLoopCharge;
    frequency = 10000;
  } else if (personal_ != 0) {
    frequency = state_ == kFlying ? 12000 : 11000;
  }
  PlayArenaSoundAt(Address(), SOUND_POSITIONAL | LoopCode(index, frequency), motion_.pose.x,
                   motion_.pose.y);
}

void CDefenseTower::ReportHit(std::uint32_t damage) {
  arena::ByteWriter hit;
  hit.U32(Address());
  hit.U32(damage);
  // The payload is 8 bytes: the tower's address, then the damage.
  Post(kNetworkAddress, MSG_DEFENSE_HIT, static_cast<std::uint32_t>(hit.size()),
       hit.bytes().data());
}

void CDefenseTower::Launch(float speed) {
  // Resets the motion model to the current pose with all three speeds equal and no leftover push,
  // so each flight starts clean.
  motion_.SetClockBack(0);
  motion_.pose = pose_;
  motion_.targetSpeed = speed;
  motion_.speed = speed;
  motion_.previousSpeed = speed;
  motion_.push[0] = motion_.push[1] = motion_.push[2] = 0.0f;
}

void CDefenseTower::PlaceActor() { r3xSetActorPlacement(gWorld, actor_, &pose_); }

void CDefenseTower::UpdateGround() {
  if (gArenaMap != nullptr) {
    gArenaMap->GroundHeight(&pose_.x, &ground_);
  }
}

void CDefenseTower::ShowActor() { r3xSetActorHidden(actor_, 0); }

CDefenseTower* FindTower(std::uint32_t address) {
  for (CDefenseTower* tower : ListMembers<CDefenseTower>(gTowerList)) {
    if (tower->Address() == address) {
      return tower;
    }
  }
  return nullptr;
}

void CreateTower(std::span<const std::uint8_t> payload) {
  // The size is checked first, so the reads below never run past the payload: it holds the
  // address, the colour, two skipped words, then x and y.
  if (!HoldsReceivedSize(MSG_CREATE_DEFENSE, payload)) {
    return;
  }
  arena::ByteReader reader(payload);
  const std::uint32_t address = reader.U32();
  const auto colour = static_cast<std::int32_t>(reader.U32());
  reader.U32();  // two words the client does not use
  reader.U32();
  const float x = reader.F32();
  const float y = reader.F32();
  NewListed<CDefenseTower>(address, colour, x, y);
}

void UpdateAllTowers() {
  for (CDefenseTower* tower : ListMembers<CDefenseTower>(gTowerList)) {
    tower->Update();
  }
}

void DeleteAllTowers() { DeleteMembers<CDefenseTower>(gTowerList); }

// These session overloads ignore the session and forward to the plain functions.
void CreateTower(CGameSession& /*session*/, std::span<const std::uint8_t> payload) {
  CreateTower(payload);
}

void UpdateAllTowers(CGameSession& /*session*/) { UpdateAllTowers(); }

void DeleteAllTowers(CGameSession& /*session*/) { DeleteAllTowers(); }
