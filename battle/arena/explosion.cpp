/*
 * Runs a pool of sprite explosions on gExplosionList. MakeExplosionPool links 30 nodes, each
 * holding an explosion. Spawn restarts the first finished member or grows the pool by one node,
 * and UpdateAllExplosions animates every running member each frame, parking a one-shot when its
 * frames run out. A member makes its actor on its first Init inside a region, then reuses it; Stop
 * hides the actor and moves it under the ceiling. Each kind's frames, rate, looping and scale come
 * from kExplosionKinds.
 */
#include "battle/arena/explosion.h"

#include <array>

#include "battle/arena/sprite_parts.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"

namespace {

// The pool's starting size; Spawn adds nodes beyond it when every member is running.
constexpr int kPoolSize = 30;
// Added by Init to every action from 0 to lastFrame of kinds 0 to 6; kind 7 keeps its own render
// bits.
constexpr R3xRenderMethod kBlastRenderBits = 0x1170000;

// One row per kind: the frame range, the rate in frames per millisecond, whether it loops, and the
// actor's scale.
struct ExplosionKind {
  std::int32_t firstFrame;
  std::int32_t lastFrame;
  float rate;
  std::uint32_t looping;
  float scale;
};

// 0: a wreck's fire; 1: every other blast; 7: a tower's raise beam; 2 to 6 have no caller.
constexpr std::array<ExplosionKind, CExplosion::kKindCount> kExplosionKinds{{
    {0, 5, 0.012f, 1, 5.0f},
    {6, 15, 0.012f, 0, 6.0f},
    {18, 24, 0.012f, 0, 6.0f},
    {25, 27, 0.016f, 0, 4.0f},
    {28, 30, 0.016f, 0, 6.0f},
    {36, 38, 0.016f, 0, 4.0f},
    {39, 40, 0.016f, 0, 4.0f},
    {39, 42, 0.016f, 1, 1.0f},
}};

bool InsideWorld(const float* point) {
  return gWorld != nullptr && r3xFindRegionAt(gWorld, point) != nullptr;
}

}  // namespace

CExplosion::CExplosion() {
  looping_ = kExplosionKinds[1].looping;
  if (gArenaMap == nullptr) {
    return;
  }
  // A newly made member runs kind 1 once at 2 below the map's top height, where there is open
  // space, which creates its actor. UpdateAllExplosions parks it when that run ends.
  const float parking[3] = {0.0f, 0.0f, gArenaMap->GetMaxHeight() - 2.0f};
  if (gArenaMap->LayerAtPoint(parking) != 0) {
    Init(1, parking);
  }
}

CExplosion* CExplosion::Spawn(int kind, const float* position) {
  if (kind < 0 || kind >= kKindCount) {
    return nullptr;
  }
  CExplosion* chosen = nullptr;
  // Takes the first finished member in list order. A member whose Init returned early is still
  // finished and can be chosen again.
  for (const CExplosionNode* node : ListMembers<CExplosionNode>(gExplosionList)) {
    if (node->explosion != nullptr && node->explosion->IsFinished()) {
      chosen = node->explosion.get();
      break;
    }
  }
  if (chosen == nullptr) {
    CExplosionNode* node = NewListed<CExplosionNode>();  // the pool's node, deleted with the pool
    if (node == nullptr || node->explosion == nullptr) {
      return nullptr;  // out of memory
    }
    node->explosion->Init(kind, position);
    // A node whose explosion made no actor keeps its link with a null explosion, which Spawn and
    // UpdateAllExplosions skip.
    if (node->explosion->actor_ == nullptr) {
      node->explosion.reset();
      return nullptr;
    }
    chosen = node->explosion.get();
    if (!InsideWorld(position)) {
      // The grown member may be running its parking blast, now with the kind's looping: it
      // parks, so that nothing runs for a request that started nothing.
      chosen->Stop();
    }
  } else {
    // On a reused member, Init at a point outside every region leaves finished_ set, so Spawn
    // returns null.
    chosen->Init(kind, position);
  }
  // A point outside every region leaves the member parked: nothing started.
  return chosen->IsFinished() ? nullptr : chosen;
}

void CExplosion::Init(int kind, const float* position) {
  const ExplosionKind& row = kExplosionKinds[static_cast<std::size_t>(kind)];
  // Looping and scale are set even when the point lies outside the world.
  looping_ = row.looping;
  scale_ = row.scale;
  if (!InsideWorld(position)) {
    return;
  }
  const R3xPlacement at{position[0], position[1], position[2], 0.0f, 0.0f, 0.0f, -1};
  if (actor_ == nullptr) {
    R3xActorDef* definition = FindActorDef("EXPLODE_DEF");
    if (definition == nullptr) {
      return;
    }
    // No user data: an explosion has no mailbox, and the sweeps' filters take an actor's user
    // data for its owner's.
    actor_ = r3xCreateActor(gWorld, definition, "2DSprite", &at, r3xNoCollisionVolume(), nullptr,
                            scale_, scale_, 0);
    if (actor_ == nullptr) {
      return;
    }
  } else {
    r3xSetActorHidden(actor_, 0);
  }
  SetKind(kind);
  r3xSetActorPlacement(gWorld, actor_, &at);
  if (kind <= 6) {
    for (std::int32_t action = 0; action <= lastFrame_; ++action) {
      AddPartRenderBits(actor_, static_cast<std::uint32_t>(action), kBlastRenderBits);
    }
  }
  r3xSetActorScale(actor_, scale_, 0);
  // The member counts as running only once its actor has been placed.
  finished_ = 0;
}

void CExplosion::SetKind(int kind) {
  const ExplosionKind& row = kExplosionKinds[static_cast<std::size_t>(kind)];
  rate_ = row.rate;
  firstFrame_ = row.firstFrame;
  lastFrame_ = row.lastFrame;
  frame_ = firstFrame_;
  // Restarting the clock here starts the frame count from firstFrame_.
  startTime_ = gFrameTime;
  if (actor_ != nullptr) {
    r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
  }
}

// Runs only on a started member, which has its actor.
int CExplosion::Animate() {
  // The frame is the first frame plus the elapsed time times the rate, truncated. For kind 1
  // (frames 6 to 15, rate 0.012), 500 ms gives frame 12, and the run ends at about 834 ms.
  const std::int32_t frame =
      firstFrame_ + static_cast<std::int32_t>(static_cast<float>(gFrameTime - startTime_) * rate_);
  if (frame == frame_) {
    return 0;
  }
  if (frame > lastFrame_) {
    // Restarting the clock sends a looping kind back to its first frame; its caller ignores the
    // returned 1.
    startTime_ = gFrameTime;
    return 1;
  }
  frame_ = frame;
  r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_));
  // The drift is applied only when the frame changes. A step that would leave the world returns 1
  // and leaves the actor where it was.
  if (drifting_ != 0) {
    R3xPlacement placement{};
    r3xGetActorPlacement(actor_, &placement);
    placement.x += drift_[0];
    placement.y += drift_[1];
    placement.z += drift_[2];
    if (!InsideWorld(&placement.x)) {
      return 1;
    }
    r3xSetActorPlacement(gWorld, actor_, &placement);
  }
  return 0;
}

void CExplosion::Stop() {
  finished_ = 1;
  drift_[0] = drift_[1] = drift_[2] = 0.0f;
  if (actor_ == nullptr) {
    return;
  }
  r3xSetActorHidden(actor_, 1);
  r3xSetActorVolume(gWorld, actor_, r3xEmptyVolume());
  R3xPlacement placement{};
  r3xGetActorPlacement(actor_, &placement);
  // The parked actor waits 2 below the ceiling.
  placement.z = gWorldCeiling - 2.0f;
  r3xSetActorPlacement(gWorld, actor_, &placement);
}

void CExplosion::SetDrift(float x, float y, float z) {
  drift_[0] = x;
  drift_[1] = y;
  drift_[2] = z;
  drifting_ = 1;
}

void CExplosion::SetPosition(const R3xPlacement& placement) {
  if (actor_ != nullptr) {
    r3xSetActorPlacement(gWorld, actor_, &placement);
  }
}

CExplosionNode::CExplosionNode() {
  link_.LinkHead(&gExplosionList, this);
  // The node is linked before its explosion is allocated, so a listed node may hold a null
  // explosion.
  explosion.reset(NewOrNull<CExplosion>());
}

void MakeExplosionPool() {
  for (int i = 0; i < kPoolSize; ++i) {
    NewListed<CExplosionNode>();  // the pool's node, deleted with the pool
  }
}

void UpdateAllExplosions() {
  for (const CExplosionNode* node : ListMembers<CExplosionNode>(gExplosionList)) {
    CExplosion* member = node->explosion.get();
    if (member == nullptr || member->IsFinished()) {
      continue;
    }
    if (member->IsLooping()) {
      member->Animate();
    } else if (member->Animate() == 1) {
      member->Stop();
    }
  }
}

void DeleteAllExplosions() { DeleteMembers<CExplosionNode>(gExplosionList); }
