/*
 * Keeps a pool of smoke puffs on gSmokeList, each node owning one CSmoke and its engine actor.
 * Spawn restarts the first finished puff, or adds a node when none is free. Init places the actor
 * (creating it on first use) and picks the frames, drift and rise. Each frame UpdateAllSmoke calls
 * Animate on the running puffs: they step sprite frames every 200 ms and drift and rise. At the
 * end time, or on leaving the map's layer, they play four dissolve frames. Then they hide, lose
 * their volume and park just under the world ceiling, ready for reuse.
 */
#include "battle/arena/smoke.h"

#include "battle/arena/model_table.h"
#include "battle/arena/sprite_parts.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"
#include "platform/kernel/random.h"

namespace {

// Only the starting count: Spawn grows the pool past it when every puff is running.
constexpr int kPoolSize = 50;
constexpr std::uint32_t kFrameStep = 200;
// Actions 0 to 15 cover every frame used. Kind 2 rises on 8 to 11 and dissolves on 12 to 15.
constexpr std::uint32_t kRenderedActions = 16;
constexpr R3xRenderMethod kSmokeRenderBits = 0x1080000;

// Gives 0 to 0.036 in steps of 0.004, never negative, so puffs drift only toward +x and +y.
float RandomDrift() { return static_cast<float>(platform::CrtRand() % 10) * 0.004f; }

}  // namespace

CSmoke::CSmoke() {
  // Two below the map's highest point, or at z 0 when no map is loaded. A puff parked here starts
  // finished, with a duration of 1 ms.
  const float parking[3] = {0.0f, 0.0f,
                            gArenaMap != nullptr ? gArenaMap->GetMaxHeight() - 2.0f : 0.0f};
  Init(0, parking, 1);
}

CSmoke::~CSmoke() {
  // Once the world is gone, the actor is no longer destroyed here.
  if (actor_ != nullptr && gWorld != nullptr) {
    r3xDestroyActor(gWorld, actor_);
  }
}

CSmoke* CSmoke::Spawn(std::int32_t kind, const float* position, std::uint32_t duration) {
  // The first finished puff in list order is reused. Nodes whose puff is null are skipped.
  for (const CSmokeNode* node : ListMembers<CSmokeNode>(gSmokeList)) {
    if (node->puff != nullptr && node->puff->IsFinished()) {
      node->puff->Init(kind, position, duration);
      return node->puff.get();
    }
  }
  CSmokeNode* node = NewListed<CSmokeNode>();  // the pool's node, deleted with the pool
  if (node == nullptr || node->puff == nullptr) {
    return nullptr;  // out of memory
  }
  node->puff->Init(kind, position, duration);
  // A new puff with no actor is dropped from its node, and that node's null puff is skipped by
  // every later loop.
  if (node->puff->actor_ == nullptr) {
    node->puff.reset();
    return nullptr;
  }
  return node->puff.get();
}

CSmoke* CSmoke::SpawnGrowing(std::int32_t kind, const float* position, std::uint32_t duration) {
  CSmoke* puff = Spawn(kind, position, duration);
  if (puff != nullptr) {
    // Set after Spawn, because Init clears it on every start.
    puff->growing_ = 1;
  }
  return puff;
}

void CSmoke::Init(std::int32_t kind, const float* position, std::uint32_t duration) {
  kind_ = kind;
  // Marked finished first, so every early return leaves the puff reusable. kind_ and the timers
  // are already overwritten by then.
  finished_ = 1;
  growing_ = 0;
  phase_ = 0;
  endTime_ = gFrameTime + duration;
  nextFrameTime_ = gFrameTime + kFrameStep;
  platform::CrtSrand(gFrameTime);
  // A point in no region, or no world, leaves the puff finished with its old actor and placement.
  if (gWorld == nullptr || r3xFindRegionAt(gWorld, position) == nullptr) {
    return;
  }
  const R3xPlacement at{position[0], position[1], position[2], 0.0f, 0.0f, 0.0f, -1};
  // The first start creates the actor. A reused puff is instead reset to scale 1, moved, and shown
  // again, since parking hid it.
  if (actor_ == nullptr) {
    R3xActorDef* definition = FindActorDef(ModelTable[kModelSmoke].definition);
    if (definition == nullptr) {
      return;
    }
    // No user data: a puff has no mailbox (it receives nothing), and the sweeps' filters take
    // an actor's user data for its owner's.
    actor_ = r3xCreateActor(gWorld, definition, "Smoke", &at, r3xNoCollisionVolume(), nullptr, 1.0f,
                            1.0f, 0);
    if (actor_ == nullptr) {
      return;
    }
  } else {
    r3xSetActorScale(actor_, 1.0f, 0);
    r3xSetActorPlacement(gWorld, actor_, &at);
    r3xSetActorHidden(actor_, 0);
  }
  // Kind 2 rises on frames 8 to 11 and every other kind on 0 to 3. Dissolving adds 4 to both ends.
  firstFrame_ = kind == 2 ? 8 : 0;
  lastFrame_ = firstFrame_ + 3;
  frame_ = firstFrame_;
  driftX_ = RandomDrift();
  driftY_ = RandomDrift();
  // Rise per update: 0.04 for kinds 1 and 2, 0.15 for every other kind.
  rise_ = kind == 1 || kind == 2 ? 0.04f : 0.15f;
  for (std::uint32_t action = 0; action < kRenderedActions; ++action) {
    AddPartRenderBits(actor_, action, kSmokeRenderBits);
  }
  Select();
  float radius = 0.0f;
  // The radius comes from the level-0 part of action 0. It is set only when the engine reports
  // success (0).
  if (r3xGetPartRadius(r3xGetActorPart(actor_, 0, 0), &radius) == 0) {
    r3xSetActorRadius(actor_, radius, 0);
  }
  // Only a start that got this far makes the puff run.
  finished_ = 0;
}

void CSmoke::Select() { r3xSetActorCurrentAction(actor_, static_cast<std::uint32_t>(frame_)); }

// Runs only on a started puff, which has its actor.
void CSmoke::Animate() {
  if (phase_ == 3) {
    return;
  }
  if (FrameTimeAfter(nextFrameTime_)) {
    // Cycles within the current four frames, for example 0, 1, 2, 3, 0.
    frame_ = frame_ < lastFrame_ ? frame_ + 1 : firstFrame_;
    Select();
    nextFrameTime_ = gFrameTime + kFrameStep;
  }
  // Entered on the update after the end time or after the puff left the layer. The frame step
  // above may already have run in this call.
  if (phase_ == 1) {
    // The dissolving frames follow the rising ones.
    firstFrame_ += 4;
    lastFrame_ += 4;
    frame_ = firstFrame_;
    Select();
    phase_ = 2;
  }
  if (phase_ == 2) {
    // Frame stepping has to carry the frame from firstFrame_ to lastFrame_, 3 steps or about 600
    // ms, before the puff parks. phase_ stays 2 until the next Init.
    if (frame_ == lastFrame_) {
      finished_ = 1;
      r3xSetActorScale(actor_, 1.0f, 0);
      r3xSetActorHidden(actor_, 1);
      r3xSetActorVolume(gWorld, actor_, r3xEmptyVolume());
      R3xPlacement placement{};
      r3xGetActorPlacement(actor_, &placement);
      // Parked just below the world ceiling, with no volume, so a finished puff meets no sweep.
      placement.z = gWorldCeiling - 1.0f;
      r3xSetActorPlacement(gWorld, actor_, &placement);
    }
    return;
  }
  if (FrameTimeAfter(endTime_)) {
    phase_ = 1;
    return;
  }
  R3xPlacement placement{};
  r3xGetActorPlacement(actor_, &placement);
  placement.x += driftX_;
  placement.y += driftY_;
  placement.z += rise_;
  // With no map, or once the new point lies in no layer, the puff starts dissolving instead of
  // moving there.
  if (gArenaMap == nullptr || gArenaMap->LayerAtPoint(&placement.x) == 0) {
    phase_ = 1;
    return;
  }
  r3xSetActorPlacement(gWorld, actor_, &placement);
}

CSmokeNode::CSmokeNode() {
  // The node links itself before making its puff. NewOrNull leaves the puff null when allocation
  // fails.
  link_.LinkHead(&gSmokeList, this);
  puff.reset(NewOrNull<CSmoke>());
}

void MakeSmokePool() {
  for (int i = 0; i < kPoolSize; ++i) {
    // Failures are ignored: a short pool just grows later through Spawn.
    NewListed<CSmokeNode>();  // the pool's node, deleted with the pool
  }
}

void UpdateAllSmoke() {
  for (const CSmokeNode* node : ListMembers<CSmokeNode>(gSmokeList)) {
    // Finished puffs are not animated: they stay parked until Spawn restarts them.
    if (node->puff != nullptr && !node->puff->IsFinished()) {
      node->puff->Animate();
    }
  }
}

void DeleteAllSmoke() { DeleteMembers<CSmokeNode>(gSmokeList); }
