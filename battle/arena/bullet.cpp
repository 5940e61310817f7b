/*
 * Runs each shot from launch to end. SetKind picks the kind's row and moves the pose to the
 * muzzle. StartFlight loads speed, limits, duration, decay and splash from that row and the game
 * parameters. Update then moves the actor through the mover each frame until a contact, expiry or
 * decay ends it; a hit on a tank becomes ShotTankOrders, and a splash becomes SplashOrders for
 * each listed tank. Pooled bullets are made once, hidden, and reused through Relaunch, while End
 * parks a bullet below the world ceiling with an empty volume.
 */
#include "battle/arena/bullet.h"

#include <cmath>

#include "base/saturating.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/bullet_kinds.h"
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
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/sound_code.h"
#include "common/messages.h"

namespace {

// The low 16 bits of every shot address; it is unsigned, so after 65536 shots it wraps to 0 and
// addresses repeat.
std::uint16_t gShotCounter = 0;

// How far SetKind moves the launch pose forward along its own axes, to the muzzle.
constexpr float kMuzzleReach = 4.0f;
// Floor height for ballistic kinds' motion; other kinds get no floor.
constexpr float kShellFloor = 0.05f;
// Lifetime and first damage-decay delay, in gFrameTime units, for a kind whose row names no
// parameter.
constexpr std::uint32_t kDefaultDuration = 10000;
constexpr std::uint32_t kDefaultDecay = 30000;
// Speeds smaller than this in magnitude start the flight at 0.
constexpr float kStill = 0.001f;
constexpr float kTurn = 512.0f;
// The back-off the sweep-hit callback hands the mover for every contact.
constexpr float kBackoff = 0.8f;
// The sprites of the lasers' glows (actions 20 to 22) are drawn additive.
constexpr R3xRenderMethod kGlowRenderBits = 0x11B0000;
constexpr std::uint32_t kGlowActions[] = {20, 21, 22};

constexpr std::int32_t kParticleBurst = 3;
constexpr float kParticleSpeed = -0.2f;
constexpr float kParticleSpread = 0.0125f;
constexpr std::uint32_t kParticleLife = 20;

struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};
// Hit classes 2 to 6.
constexpr Colour kClassColours[] = {
    {255, 196, 0}, {100, 255, 100}, {255, 100, 100}, {60, 60, 255}, {255, 255, 60}};

// No bounds check: kind_ is only set by SetKind after it has checked the range.
const BulletKind& KindRow(std::int32_t kind) {
  return kBulletKinds[static_cast<std::size_t>(kind)];
}

// Subtracts whole turns only, so it expects an angle of 0 or more; a negative one comes back
// unchanged.
float WrapTurn(float angle) {
  while (angle >= kTurn) {
    angle -= kTurn;
  }
  return angle;
}

}  // namespace

// The kind in the high bits, the counter in the low; the counter advances on every call.
std::uint32_t NextShotAddress() { return KIND_BULLET | gShotCounter++; }

CBullet::CBullet() {
  // The pooled bullet bears the bare kind; the counter still advances.
  NextShotAddress();
  SetAddress(KIND_BULLET);
  // Parked just below the world ceiling, where End keeps every idle bullet.
  launchPose_ = {0.0f, 0.0f, gWorldCeiling - 1.0f, 0.0f, 0.0f, 0.0f, -1};
  // On failure the bullet has no actor and End never runs for it.
  if (!SetKind(8)) {
    return;
  }
  CreateActor();
  if (actor_ == nullptr) {
    return;
  }
  for (std::uint32_t action : kGlowActions) {
    AddPartRenderBits(actor_, action, kGlowRenderBits);
  }
  // Hides and parks the fresh pool bullet and sets finished_ until Relaunch.
  End();
}

CBullet::CBullet(std::uint32_t kind, const R3xPlacement& pose, std::uint32_t owner,
                 std::int32_t damage, float speed, std::uint32_t report)
    : launchPose_(pose), owner_(owner), report_(report), speed_(speed), damage_(damage) {
  SetAddress(NextShotAddress());
  // With no valid kind or no region at the muzzle, the bullet gets no actor and never flies.
  if (!SetKind(kind)) {
    return;
  }
  CreateActor();
  if (actor_ == nullptr) {
    return;
  }
  StartFlight();
  finished_ = 0;
}

CBullet::~CBullet() {
  // The world may already be gone at the world stop, taking its actors with it.
  if (actor_ != nullptr && gWorld != nullptr) {
    r3xDestroyActor(gWorld, actor_);
  }
  // The camera may still hold a pointer into this bullet's pose; clearing it keeps that pointer
  // from outliving the bullet.
  if (gCameraFollow == &motion_.pose) {
    gCameraFollow = nullptr;
  }
}

void CBullet::CreateActor() {
  // modelCode_ comes from the kind's row, so SetKind must succeed first; with no definition actor_
  // stays null.
  R3xActorDef* definition =
      FindActorDef(ModelTable[static_cast<std::size_t>(modelCode_)].definition);
  if (definition == nullptr) {
    return;
  }
  // Made without a collision volume, which StartFlight later takes from the part; the user data
  // lets ActorOwner resolve the actor to this bullet.
  actor_ = r3xCreateActor(gWorld, definition, "BULLET", &motion_.pose, r3xNoCollisionVolume(),
                          nullptr, 1.0f, 1.0f, ActorUserData(this));
}

// Reuses a pooled bullet for a new shot: a fresh address, firer and numbers, then the same kind
// check and flight start as the launching constructor.
void CBullet::Relaunch(std::uint32_t kind, const R3xPlacement& pose, std::uint32_t owner,
                       std::int32_t damage, float speed, std::uint32_t report) {
  SetAddress(NextShotAddress());
  launchPose_ = pose;
  owner_ = owner;
  damage_ = damage;
  speed_ = speed;
  report_ = report;
  // A kind outside the tables ends the shot at once: flown, it would read past them and place
  // the actor at a muzzle in no region.
  if (!SetKind(kind)) {
    End();
    return;
  }
  // Shown again and placed at the muzzle that SetKind left in motion_.pose.
  r3xSetActorHidden(actor_, 0);
  r3xSetActorPlacement(gWorld, actor_, &motion_.pose);
  StartFlight();
  finished_ = 0;
}

bool CBullet::SetKind(std::uint32_t kind) {
  // Only the low 16 bits name the kind, so 0x00010003 gives 3; the sharpshooter flag is read even
  // when the check below fails.
  const auto k = static_cast<std::int32_t>(kind & 0xFFFF);
  sharpshooter_ = (kind & kSharpshooterBit) != 0 ? 1 : 0;
  if (k <= 0 || static_cast<std::size_t>(k) >= kBulletKindCount || !KindRow(k).valid) {
    return false;
  }
  kind_ = k;
  modelCode_ = KindRow(k).modelCode;
  const float forward[3] = {kMuzzleReach, 0.0f, 0.0f};
  MoveAlongLocal(&launchPose_, forward, 1.0f);
  motion_.pose = launchPose_;
  // A muzzle outside every world region fails the kind, though kind_ and the pose are already set
  // by then.
  return gWorld != nullptr && r3xFindRegionAt(gWorld, &launchPose_.x) != nullptr;
}

void CBullet::StartFlight() {
  const BulletKind& row = KindRow(kind_);
  decay_ = gFrameTime + kDefaultDecay;
  effects_ = 1;
  const float speed = std::abs(speed_) < kStill ? 0.0f : speed_;
  motion_.targetSpeed = speed;
  motion_.speed = speed;
  motion_.previousSpeed = speed;
  motion_.push[0] = motion_.push[1] = motion_.push[2] = 0.0f;
  motion_.SetClockBack(0);
  const float mass = GetGameParamFloat(PARAM_FRAG_SHELL_MASS);
  // Every limit is the frag shell mass parameter, whatever the kind.
  motion_.SetLimits(mass, mass, mass, mass, mass);
  motion_.floorHeight = row.ballistic ? kShellFloor : CMotionModel::kNoFloor;
  splashRadius_ = 0.0f;
  noSplash_ = 1;
  hitClass_ = row.hitClass;
  sound_ = row.sound;
  action_ = row.action;
  std::uint32_t duration = kDefaultDuration;
  if (row.durationRow != kNoRow) {
    duration =
        static_cast<std::uint32_t>(GetGameParamInt(static_cast<std::size_t>(row.durationRow)));
  }
  if (row.splashRow != kNoRow) {
    splashRadius_ = GetGameParamFloat(static_cast<std::size_t>(row.splashRow));
    // The shells splash only with a radius; the defense laser always.
    noSplash_ = row.ballistic && splashRadius_ <= 0.0f ? 1 : 0;
  }
  // Kinds with apDecay begin losing damage after the parameter's delay instead of the default.
  if (row.apDecay) {
    decay_ =
        gFrameTime + static_cast<std::uint32_t>(GetGameParamInt(PARAM_AP_MINUS_1_DAMAGE_DURATION));
  }
  if (sharpshooter_ != 0) {
    // Example: a duration of 10000 with a multiplier of 1.5 gives 15000 before expiry.
    duration = static_cast<std::uint32_t>(r3xFloatToInt(
        static_cast<float>(duration) * GetGameParamFloat(PARAM_SHARPSHOOTER_RANGE_MULTIPLIER)));
  }
  expiry_ = gFrameTime + duration;
  r3xSetActorCurrentAction(actor_, action_);
  // Radius and volume come from part 0 of the flight action; the radius is left as it was when the
  // part gives none.
  R3xObjectHeader* part = r3xGetActorPart(actor_, action_, 0);
  float radius = 0.0f;
  if (r3xGetPartRadius(part, &radius) == 0) {
    r3xSetActorRadius(actor_, radius, 0);
  }
  volume_ = nullptr;
  if (r3xGetPartVolume(part, &volume_) == 0 && volume_ != nullptr) {
    r3xSetActorVolume(gWorld, actor_, volume_);
  }
}

// The push strength named by the kind's parameter row, or 0 when the row names none.
float CBullet::Impulse() const {
  const std::int32_t row = KindRow(kind_).impulseRow;
  return row == kNoRow ? 0.0f : GetGameParamFloat(static_cast<std::size_t>(row));
}

// Moves the shot one step and handles what it met; returns true once End has run, false while the
// shot still flies.
bool CBullet::Update() {
  R3xPlacement s{};
  if (KindRow(kind_).ballistic) {
    motion_.IntegrateBallistic(&s);
  } else {
    motion_.Integrate(&s);
  }
  const MoverCallbacks callbacks{BulletSweepFilter, BulletSweepHit, this, R3X_SWEEP_EXACT};
  // The mover may stop short at a contact, so the placement is read back from the actor.
  R3xContact* contact = gMover->MoveTo(actor_, &s.x, callbacks);
  r3xGetActorPlacement(actor_, &s);
  // spin_ grows by 1 each step and is added to the roll, so the roll steps grow 0, 1, 2, 3 and the
  // spin quickens.
  if (KindRow(kind_).spins) {
    s.roll = WrapTurn(s.roll + spin_);
    spin_ = WrapTurn(spin_ + 1.0f);
  }
  r3xSetActorPlacement(gWorld, actor_, &s);
  if (contact == nullptr) {
    // Each time decay_ passes, damage falls by 1 and the next decay comes one parameter's length
    // later; a damage of 3 ends the shot on the third decay.
    if (decay_ < gFrameTime) {
      // A damage at the bottom of the range (a server's row, or its product with the firing
      // multiplier) stays there rather than wrapping to the top.
      damage_ = arena::DifferenceHeld(damage_, 1);
      if (damage_ == 0) {
        End();
        return true;
      }
      decay_ += static_cast<std::uint32_t>(GetGameParamInt(PARAM_AP_MINUS_1_DAMAGE_DURATION));
    }
    if (expiry_ < gFrameTime) {
      End();
      return true;
    }
    return false;
  }
  bool pushed = false;
  // Only object contacts hit anything directly; any other contact still splashes and shows effects
  // below.
  if (contact->contactClass == R3X_CONTACT_OBJECT) {
    auto* touched = static_cast<R3xActor*>(contact->target);
    switch (ActorOwnerKind(touched)) {
      case KIND_TANK:
        // pushed tells the splash below that a tank was already pushed.
        if (CTank* tank = CTank::FromActor(touched); tank != nullptr) {
          pushed = CarryOutShotOrders(*tank, HitTank(TankFactsForShot(*tank, &s.x, splashRadius_)));
        }
        break;
      default:
        // An object that is no tank is reported only when the shot carries a report word, with its
        // damage as decayed so far.
        if (report_ != 0) {
          ReportShotOnTeamObject(touched, static_cast<std::uint32_t>(damage_));
        }
        break;
    }
  }
  // With pushed true, no tank's splash orders carry a push, the hit tank's included.
  if (noSplash_ == 0) {
    ApplySplash(s, pushed);
  }
  ShowHitEffects(s);
  End();
  return true;
}

ShotTankOrders CBullet::HitTank(const ShotTankFacts& tank) {
  // A hit on the local player's tank shows no particles, explosion or sound.
  if (tank.isLocal) {
    effects_ = 0;
  }
  if (ShieldCoversSide(tank.shieldBits, tank.side)) {
    hitClass_ = kHitClassShield;
  }
  ShotTankOrders orders;
  // A splashing shot leaves the report to its splash orders.
  orders.report = report_ != 0 && noSplash_ != 0;
  orders.damage = damage_;
  orders.owner = owner_;
  orders.side = tank.side;
  orders.modelCode = modelCode_;
  // No push while the tank's design is open.
  if (!tank.designOpen) {
    orders.push = true;
    orders.velocity = DirectHitPush(Impulse(), motion_.pose.heading, motion_.pose.pitch);
  }
  return orders;
}

// Copies a blast share into orders; the push is dropped when the design is open or a direct hit
// already pushed.
SplashOrders OrdersOfShare(const BlastShare& share, bool report, std::uint32_t owner,
                           std::int32_t side, std::int32_t modelCode, bool designOpen,
                           bool pushed) {
  SplashOrders orders;
  orders.report = report;
  orders.damage = share.damage;
  orders.owner = owner;
  orders.side = side;
  orders.modelCode = modelCode;
  if (!designOpen && !pushed) {
    orders.push = true;
    orders.velocity = share.velocity;
    orders.angularVelocity = share.angularVelocity;
  }
  return orders;
}

std::optional<SplashOrders> CBullet::SplashOnTank(const Vector3& centre, const Vector3& position,
                                                  float bodyRadius, const ShotTankFacts& tank,
                                                  bool pushed) const {
  // The blast reaches as far as the tank's body radius plus the splash radius.
  const std::optional<BlastShare> share = BlastShareAt(
      centre, position, SplashPoint(position), bodyRadius + splashRadius_, damage_, Impulse());
  if (!share || !SplashReaches(centre, position)) {
    return std::nullopt;
  }
  return OrdersOfShare(*share, report_ != 0, owner_, tank.side, modelCode_, tank.designOpen,
                       pushed);
}

void CBullet::ApplySplash(const R3xPlacement& at, bool pushed) {
  const Vector3 centre{at.x, at.y, at.z};
  // Every listed tank is tried, the one hit directly among them; a tank without a body actor
  // counts with radius 0.
  for (CTank* tank : ListMembers<CTank>(gTankList)) {
    const float bodyRadius = tank->bodyActor != nullptr ? r3xGetActorRadius(tank->bodyActor) : 0.0f;
    const std::optional<SplashOrders> orders =
        SplashOnTank(centre, {tank->position[0], tank->position[1], tank->position[2]}, bodyRadius,
                     TankFactsForShot(*tank, centre.data(), splashRadius_), pushed);
    if (orders) {
      CarryOutSplashOrders(*tank, *orders);
    }
  }
}

void CBullet::ShowHitEffects(const R3xPlacement& at) {
  if (effects_ == 0 || IsNearCamera(&motion_.pose.x, gCameraFarDistance) == 0) {
    return;
  }
  // Classes from the shield class to 6 burst into coloured particles; any other class spawns an
  // explosion.
  if (hitClass_ >= kHitClassShield && hitClass_ <= 6) {
    float matrix[9];
    r3xAnglesToMatrix(motion_.pose.heading, motion_.pose.pitch, motion_.pose.roll, matrix);
    const Colour colour = kClassColours[hitClass_ - kHitClassShield];
    ParticleBurst burst;
    burst.kind = kParticleBurst;
    burst.attempts = KindRow(kind_).particles;
    burst.position[0] = at.x;
    burst.position[1] = at.y;
    burst.position[2] = at.z;
    for (int i = 0; i < 3; ++i) {
      // Particles leave along the first three matrix entries, scaled by -0.2.
      burst.velocity[i] = kParticleSpeed * matrix[i];
    }
    burst.spread = kParticleSpread;
    burst.maxLife = kParticleLife;
    burst.red = colour.red;
    burst.green = colour.green;
    burst.blue = colour.blue;
    EmitArenaParticles(burst);
  } else {
    CExplosion::Spawn(hitClass_, &at.x);
  }
  PlayArenaSoundAt(Address(), static_cast<std::uint32_t>(sound_) | SOUND_POSITIONAL, at.x, at.y);
}

// Ends the flight without freeing anything: the actor loses its volume so sweeps pass it, is
// hidden, and is parked below the ceiling, and the camera is released.
void CBullet::End() {
  finished_ = 1;
  if (gCameraFollow == &motion_.pose) {
    gCameraFollow = nullptr;
  }
  launchPose_.z = gWorldCeiling - 1.0f;
  r3xSetActorHidden(actor_, 1);
  r3xSetActorVolume(gWorld, actor_, r3xEmptyVolume());
  motion_.pose = launchPose_;
  r3xSetActorPlacement(gWorld, actor_, &motion_.pose);
}

// The camera rides this pose until End or the destructor clears it.
void CBullet::FollowWithCamera() { gCameraFollow = &motion_.pose; }

std::uint32_t BulletSweepFilter(R3xActor* actor, void* user) {
  return ShotSweepChoice(actor, static_cast<const CBullet*>(user)->Owner(), false);
}

// Stops the sweep only at a touch on something not passable, setting the mover's hit flag then;
// every other contact is passed through.
std::int32_t BulletSweepHit(R3xContact* contact, void* /*user*/, std::int32_t* pass,
                            std::int32_t* reportRemaining, float* backoff) {
  *pass = contact->phase == R3X_CONTACT_TOUCH && contact->passable == 0 ? 0 : 1;
  *reportRemaining = 0;
  *backoff = kBackoff;
  if (*pass == 0) {
    gMover->hitFlag = 1;
  }
  return 0;
}
