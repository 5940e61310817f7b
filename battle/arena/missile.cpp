/*
 * Builds, flies and ends missiles from a five-row kind table. The constructor reads its kind's row
 * for address, model, blast radius, damage, expiry and speed, starts the motion model 2 ahead of
 * the launch pose, and creates the body and exhaust actors. The missile is listed only when both
 * actors exist. Each Update applies state reports, integrates the motion and sweeps the body
 * through gMover with MissileSweepFilter and MissileSweepHit, then places the exhaust and emits a
 * trail. A contact goes to the shot-order helpers and ApplyBlast before Explode. SendState and
 * ApplyState carry a ten-value state from the steering client to the others, and gSteeredMissile
 * is shared with the player's vehicle.
 */
#include "battle/arena/missile.h"

#include <array>
#include <bit>
#include <cmath>

#include "base/byte_reader.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/explosion.h"
#include "battle/arena/model_table.h"
#include "battle/arena/mover.h"
#include "battle/arena/shot_hits.h"
#include "battle/arena/shot_tank_orders.h"
#include "battle/arena/sprite_parts.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_particles.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_tools.h"
#include "battle/core/arena_view.h"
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

// Distance along the local forward axis from the launch pose to the missile's start.
constexpr float kLaunchReach = 2.0f;
constexpr float kExhaustBehind = -2.5f;
// Added to the exhaust roll each frame. Since angles wrap at kTurn, the exhaust roll repeats every
// 512 / 4 = 128 frames.
constexpr float kExhaustSpin = 4.0f;
constexpr float kExplosionRaise = 2.0f;
// Added to the proximity radius to give the reach of the blast over tanks.
constexpr float kBlastMargin = 20.0f;
// Values with a magnitude below this are treated as 0 by Still.
constexpr float kStill = 0.001f;
constexpr float kTurn = 512.0f;
// The backoff MissileSweepHit hands back for every contact.
constexpr float kBackoff = 0.8f;
constexpr R3xRenderMethod kExhaustRenderBits = 0x11B0000;

// Trail settings: attempts per frame, velocity scale per unit of speed, spread, and maximum life.
constexpr std::uint32_t kTrailParticles = 80;
constexpr float kTrailSpeed = 0.01f;
constexpr float kTrailSpread = 0.025f;
constexpr std::uint32_t kTrailLife = 20;

// A -1 in radiusRow or damageRow skips the parameter lookup entirely.
struct MissileKind {
  std::uint32_t address;  // 0: the guided missile's, from its owner
  std::int32_t modelCode;
  std::int32_t radiusRow;  // -1: no blast
  std::int32_t damageRow;  // -1: no damage
  std::size_t durationRow;
  std::size_t speedRow;
  std::size_t impulseRow;
};

// Rows are indexed by the kind value, so their order must follow kGuided through kBatteryDrain.
// Only the guided row has address 0, so its address comes from the owner.
constexpr std::array<MissileKind, 5> kMissileKinds{{
    {0, 22, PARAM_GUIDED_MISSILE_PROXIMITY_RADIUS, PARAM_GUIDED_MISSILE_DAMAGE,
     PARAM_GUIDED_DURATION, PARAM_GUIDED_MISSILE_SPEED, PARAM_GUIDED_MISSILE_HIT_IMPULSE},
    {kMissileAddressPhoenix, 22, PARAM_PHOENIX_MISSILE_PROXIMITY_RADIUS,
     PARAM_PHOENIX_MISSILE_DAMAGE, PARAM_PHOENIX_DURATION, PARAM_PHOENIX_MISSILE_SPEED,
     PARAM_PHOENIX_MISSILE_HIT_IMPULSE},
    {kMissileAddressDeactivator, 23, -1, -1, PARAM_DEACTIVATOR_DURATION,
     PARAM_DEACTIVATOR_MISSILE_SPEED, PARAM_DEACTIVATOR_MISSILE_HIT_IMPULSE},
    {kMissileAddressFlash, 25, -1, -1, PARAM_FLASH_MISSILE_DURATION, PARAM_FLASH_MISSILE_SPEED,
     PARAM_FLASH_MISSILE_HIT_IMPULSE},
    {kMissileAddressBatteryDrain, 24, -1, -1, PARAM_BATTERY_DRAIN_MISSILE_DURATION,
     PARAM_BATTERY_DRAIN_MISSILE_SPEED, PARAM_BATTERY_DRAIN_MISSILE_HIT_IMPULSE},
}};

// For example, 0.0005 gives 0, while -0.002 is returned unchanged.
float Still(float value) { return std::abs(value) < kStill ? 0.0f : value; }

// The loop only wraps downward, so 515 gives 3 and an angle below 0 is returned as is.
float WrapTurn(float angle) {
  while (angle >= kTurn) {
    angle -= kTurn;
  }
  return angle;
}

// A point counts as inside the world only when the world has a region at that point.
bool InsideWorld(const float* point) {
  return gWorld != nullptr && r3xFindRegionAt(gWorld, point) != nullptr;
}

// The kinds that MissileSweepHit always stops on.
bool IsTarget(std::uint32_t kind) {
  return kind == KIND_TANK || kind == KIND_PERSONAL_DEFENSE || kind == KIND_DEFENSE ||
         kind == KIND_RECON_GUN;
}

}  // namespace

CMissile::CMissile(const R3xPlacement& pose, std::int32_t kind, std::uint32_t owner,
                   std::uint32_t report)
    : nextStateTime(gFrameTime), kind_(kind), report_(report), owner_(owner) {
  // An out-of-range kind leaves the missile without an address, actors or listing; only kind_,
  // owner_ and report_ are kept.
  if (kind < kGuided || kind > kBatteryDrain) {
    return;
  }
  const MissileKind& row = kMissileKinds[static_cast<std::size_t>(kind)];
  // For example, owner 0x00070012 gives the guided missile the address KIND_MISSILE | 0x0012.
  SetAddress(row.address != 0 ? row.address : KIND_MISSILE | (owner & 0xFFFFu));
  modelCode_ = row.modelCode;
  // noBlast_ starts at 1. It is cleared only by a positive radius row, which only the guided and
  // phoenix rows have.
  if (row.radiusRow >= 0) {
    proximityRadius_ = GetGameParamFloat(static_cast<std::size_t>(row.radiusRow));
    noBlast_ = proximityRadius_ <= 0.0f ? 1 : 0;
  }
  damage_ = row.damageRow >= 0 ? GetGameParamInt(static_cast<std::size_t>(row.damageRow)) : 0;
  expiry_ = gFrameTime + static_cast<std::uint32_t>(GetGameParamInt(row.durationRow));
  // Only a guided missile launched by the reporting client is steered. CreateMissile passes report
  // 0, so copies made from the session are never steered.
  steered_ = kind == kGuided && report != 0 ? 1 : 0;

  motion_.floorHeight = CMotionModel::kNoFloor;
  // Target, current and previous speed are all set to the same value, so the missile starts at
  // full speed with no ramp.
  const float speed = Still(GetGameParamFloat(row.speedRow));
  motion_.targetSpeed = speed;
  motion_.speed = speed;
  motion_.previousSpeed = speed;
  motion_.push[0] = motion_.push[1] = motion_.push[2] = 0.0f;
  // Every kind uses the guided missile's mass rows.
  const float forward = GetGameParamFloat(PARAM_GUIDED_MISSILE_FWD_MASS);
  const float turn = GetGameParamFloat(PARAM_GUIDED_MISSILE_TURN_MASS);
  motion_.SetLimits(forward, forward, turn, turn,
                    GetGameParamFloat(PARAM_GUIDED_MISSILE_LINK_MASS));

  // The roll, an angle no turn could come from, stays 0, as in a state report: its sines and
  // cosines never come from whatever the record held there.
  motion_.SetPose(pose.x, pose.y, pose.z, pose.heading, pose.pitch, 0.0f);
  R3xPlacement start = motion_.pose;
  const float ahead[3] = {kLaunchReach, 0.0f, 0.0f};
  MoveAlongLocal(&start, ahead, 1.0f);
  motion_.pose = start;
  // A start point outside the world marks the missile finished before any actor exists.
  if (!InsideWorld(&start.x)) {
    finished_ = 1;
    return;
  }
  R3xActorDef* model = FindActorDef(ModelTable[static_cast<std::size_t>(modelCode_)].definition);
  R3xActorDef* flare = FindActorDef("EXFLARE_DEF");
  if (model == nullptr || flare == nullptr) {
    return;
  }
  actor_ = r3xCreateActor(gWorld, model, "MISSILE", &start, r3xNoCollisionVolume(), nullptr, 1.0f,
                          1.0f, ActorUserData(this));
  if (actor_ == nullptr) {
    return;
  }
  float radius = 0.0f;
  // The body's radius comes from part 0, but only when that query succeeds.
  if (r3xGetPartRadius(r3xGetActorPart(actor_, 0, 0), &radius) == 0) {
    r3xSetActorRadius(actor_, radius, 0);
  }
  // The exhaust carries user data 0, so contacts never map it back to the missile. Listing waits
  // for the exhaust, so a missile whose exhaust failed keeps its body but stays unlisted.
  exhaust_ = r3xCreateActor(gWorld, flare, "EXFLARE", &start, r3xNoCollisionVolume(), nullptr, 1.0f,
                            1.0f, 0);
  if (exhaust_ != nullptr) {
    AddPartRenderBits(exhaust_, 0, kExhaustRenderBits);
    motion_.listLink.LinkTail(&gMissileList, this);
  }
}

CMissile::~CMissile() {
  if (gWorld != nullptr) {
    if (exhaust_ != nullptr) {
      r3xDestroyActor(gWorld, exhaust_);
    }
    if (actor_ != nullptr) {
      r3xDestroyActor(gWorld, actor_);
    }
  }
  // The steered pointer is cleared here so the player's vehicle never holds a deleted missile.
  if (gSteeredMissile == this) {
    gSteeredMissile = nullptr;
  }
}

float CMissile::Impulse() const {
  return GetGameParamFloat(kMissileKinds[static_cast<std::size_t>(kind_)].impulseRow);
}

R3xPlacement CMissile::PlaceExhaust(const R3xPlacement& pose) {
  R3xPlacement exhaust = pose;
  const float behind[3] = {kExhaustBehind, 0.0f, 0.0f};
  MoveAlongLocal(&exhaust, behind, 1.0f);
  exhaust.roll = WrapTurn(pose.roll + spin_);
  r3xSetActorPlacement(gWorld, exhaust_, &exhaust);
  return exhaust;
}

// A finished missile is kept but does nothing. This is how an exploded steered missile waits for
// the player's vehicle to delete it.
UpdateOutcome CMissile::Update() {
  if (finished_ != 0) {
    return UpdateOutcome::kKeep;
  }
  // The check is strict: the missile still flies in the frame whose time equals its expiry.
  if (expiry_ < gFrameTime) {
    return Explode();
  }
  R3xPlacement m{};
  r3xGetActorPlacement(actor_, &m);
  while (const MailboxMessagePtr message = ReceiveChecked(*this)) {
    if (message->type == MSG_MISSILE_STATE) {
      ApplyState(message->Bytes());
    }
  }
  // Leaving the world before or after integration explodes the missile at its last actor
  // placement, because MoveTo has not yet run.
  if (!InsideWorld(&m.x)) {
    return Explode();
  }
  motion_.Integrate(&m);
  if (!InsideWorld(&m.x)) {
    return Explode();
  }
  // A null contact means the swept path was clear.
  const MoverCallbacks callbacks{MissileSweepFilter, MissileSweepHit, this, R3X_SWEEP_EXACT};
  R3xContact* contact = gMover->MoveTo(actor_, &m.x, callbacks);
  motion_.pose = m;

  // The exhaust is placed with the current spin, and the spin advances afterwards.
  const R3xPlacement e = PlaceExhaust(m);
  spin_ = WrapTurn(spin_ + kExhaustSpin);

  ParticleBurst trail;
  trail.kind = 3;
  trail.attempts = kTrailParticles;
  trail.position[0] = e.x;
  trail.position[1] = e.y;
  trail.position[2] = e.z;
  // The body-exhaust difference is scaled by speed × 0.01, so a speed of 50 gives a factor of 0.5.
  const Vector3 back = Scaled(Difference(&e.x, &m.x), motion_.speed * kTrailSpeed);
  for (int i = 0; i < 3; ++i) {
    trail.velocity[i] = back[static_cast<std::size_t>(i)];
  }
  trail.spread = kTrailSpread;
  trail.maxLife = kTrailLife;
  trail.red = 255;
  trail.green = 128;
  trail.blue = 0;
  EmitArenaParticles(trail);

  // Only while there is no contact does the steered missile carry the camera and the listener.
  if (contact == nullptr) {
    if (steered_ != 0) {
      if (gCamera != nullptr) {
        r3xSetCameraPlacement(gWorld, gCamera, &m);
      }
      gListenerPlacement = motion_.pose;
    }
    return UpdateOutcome::kKeep;
  }
  bool pushed = false;
  // World contacts skip this block; they still blast and explode.
  if (contact->contactClass == R3X_CONTACT_OBJECT) {
    auto* touched = static_cast<R3xActor*>(contact->target);
    switch (ActorOwnerKind(touched)) {
      case KIND_TANK:
        if (CTank* tank = CTank::FromActor(touched); tank != nullptr) {
          pushed = CarryOutShotOrders(*tank, HitTank(TankFactsForShot(*tank, &m.x, 0.0f)));
        }
        break;
      default:
        // A non-tank object is reported only by the reporting client, and with the missile's
        // damage.
        if (report_ != 0) {
          ReportShotOnTeamObject(touched, static_cast<std::uint32_t>(damage_));
        }
        break;
    }
  }
  // The blast follows even a direct hit. Passing `pushed` keeps the touched tank from being pushed
  // a second time.
  if (noBlast_ == 0) {
    ApplyBlast(m, pushed);
  }
  return Explode();
}

ShotTankOrders CMissile::HitTank(const ShotTankFacts& tank) const {
  ShotTankOrders orders;
  // A blasting missile leaves the report to its blast, so only a missile without blast reports a
  // direct hit.
  orders.report = report_ != 0 && noBlast_ != 0;
  orders.damage = damage_;
  orders.owner = owner_;
  orders.side = tank.side;
  orders.modelCode = modelCode_;
  if (!tank.designOpen) {
    orders.push = true;
    orders.velocity = DirectHitPush(Impulse(), motion_.pose.heading, motion_.pose.pitch);
  }
  return orders;
}

std::optional<SplashOrders> CMissile::BlastOnTank(const Vector3& centre, const Vector3& position,
                                                  const ShotTankFacts& tank, bool pushed) const {
  // The tank's position serves as both points of the share, and the reach is the proximity radius
  // + 20.
  const std::optional<BlastShare> share =
      BlastShareAt(centre, position, position, proximityRadius_ + kBlastMargin, damage_, Impulse());
  if (!share) {
    return std::nullopt;
  }
  return OrdersOfShare(*share, report_ != 0, owner_, tank.side, modelCode_, tank.designOpen,
                       pushed);
}

void CMissile::ApplyBlast(const R3xPlacement& at, bool pushed) {
  const Vector3 centre{at.x, at.y, at.z};
  for (CTank* tank : ListMembers<CTank>(gTankList)) {
    const std::optional<SplashOrders> orders =
        BlastOnTank(centre, {tank->position[0], tank->position[1], tank->position[2]},
                    TankFactsForShot(*tank, centre.data(), proximityRadius_), pushed);
    if (orders) {
      CarryOutSplashOrders(*tank, *orders);
    }
  }
}

UpdateOutcome CMissile::Explode() {
  R3xPlacement at{};
  // The explosion is placed from the actor's placement, raised by 2, and appears only inside the
  // world; the sound always plays.
  r3xGetActorPlacement(actor_, &at);
  at.z += kExplosionRaise;
  if (InsideWorld(&at.x)) {
    CExplosion::Spawn(1, &at.x);
  }
  finished_ = 1;
  PlayArenaSoundAt(Address(), kSoundExplosion | SOUND_POSITIONAL, at.x, at.y);
  return this == gSteeredMissile ? UpdateOutcome::kKeep : UpdateOutcome::kDelete;
}

void CMissile::SendState() {
  // Word 0 holds the address converted to a float by value. ApplyState skips it.
  const std::array<float, 10> state{static_cast<float>(Address()),
                                    motion_.pose.x,
                                    motion_.pose.y,
                                    motion_.pose.z,
                                    motion_.pose.heading,
                                    motion_.pose.pitch,
                                    motion_.targetHeadingRate,
                                    motion_.headingRate,
                                    motion_.targetPitchRate,
                                    motion_.pitchRate};
  std::array<std::uint32_t, 10> words{};
  for (std::size_t i = 0; i < state.size(); ++i) {
    words[i] = std::bit_cast<std::uint32_t>(state[i]);
  }
  // Ten words make the 40 bytes of kStateBytes.
  PostWords(kNetworkAddress, MSG_MISSILE_STATE, words);
}

void CMissile::ApplyState(std::span<const std::uint8_t> payload) {
  if (!HoldsRecord(MSG_MISSILE_STATE, payload, kStateBytes)) {
    return;
  }
  arena::ByteReader reader(payload);
  std::array<float, 10> w{};
  for (float& word : w) {
    word = reader.F32();
  }
  // Roll is forced to 0, as at launch. Previous rates are set equal to current rates, so the turn
  // continues without a jump.
  motion_.SetPose(w[1], w[2], w[3], w[4], w[5], 0.0f);
  motion_.targetHeadingRate = Still(w[6]);
  motion_.headingRate = Still(w[7]);
  motion_.previousHeadingRate = Still(w[7]);
  motion_.targetPitchRate = Still(w[8]);
  motion_.pitchRate = Still(w[9]);
  motion_.previousPitchRate = Still(w[9]);
  // The body and exhaust are moved at once, not at the next Update.
  r3xSetActorPlacement(gWorld, actor_, &motion_.pose);
  PlaceExhaust(motion_.pose);
}

// An unlisted missile is destroyed when the unique pointer leaves scope, which frees its mailbox.
CMissile* ListMissile(std::unique_ptr<CMissile> missile) {
  if (!missile->IsListed()) {
    return nullptr;
  }
  return missile.release();  // the missiles' update-all or delete-all deletes it
}

void CreateMissile(std::span<const std::uint8_t> payload) {
  if (!HoldsReceivedSize(MSG_CREATE_MISSILE, payload)) {
    return;
  }
  arena::ByteReader reader(payload);
  const std::uint32_t owner = reader.U32();
  const auto kind = reader.I32();
  R3xPlacement pose{};
  pose.x = reader.F32();
  pose.y = reader.F32();
  pose.z = reader.F32();
  pose.heading = reader.F32();
  pose.pitch = reader.F32();
  // Report 0 means this copy never reports hits or steers.
  NewListed<CMissile>(pose, kind, owner, 0);
}

void UpdateAllMissiles() {
  for (CMissile* missile : ListMembers<CMissile>(gMissileList)) {
    if (missile->Update() == UpdateOutcome::kDelete) {
      delete missile;
    }
  }
}

void DeleteAllMissiles() { DeleteMembers<CMissile>(gMissileList); }

std::uint32_t MissileSweepFilter(R3xActor* actor, void* user) {
  // `true` is passed for every missile, along with its owner's id.
  return ShotSweepChoice(actor, static_cast<const CMissile*>(user)->Owner(), true);
}

std::int32_t MissileSweepHit(R3xContact* contact, void* /*user*/, std::int32_t* pass,
                             std::int32_t* reportRemaining, float* backoff) {
  *pass = contact->phase == R3X_CONTACT_TOUCH && contact->passable == 0 ? 0 : 1;
  *reportRemaining = 0;
  *backoff = kBackoff;
  if (contact->contactClass == R3X_CONTACT_OBJECT &&
      IsTarget(ActorOwnerKind(static_cast<const R3xActor*>(contact->target)))) {
    *pass = 0;
  }
  if (*pass == 0) {
    gMover->hitFlag = 1;
  }
  return 0;
}
