/*
 * Fires a tank's weapons, reports the hits it takes, drops its flares and runs its death.
 * LaunchDebris throws the turret and barrel off on CMotionModel flights and lights a fire on the
 * hull. Each frame UpdateDebris steps both flights and the wreck's smoke until each part lands or
 * leaves the world, and Die ends any flight still under way and stops the fire. FireShell picks a
 * weapon table entry, kicks the tank back through Recoil and hands the shot to CBulletPool. Hits
 * and the local tank's flares are posted to kNetworkAddress as messages.
 */
#include <cmath>
#include <cstdlib>

#include "base/byte_writer.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/explosion.h"
#include "battle/arena/flare.h"
#include "battle/arena/motion_model.h"
#include "battle/arena/smoke.h"
#include "battle/arena/tank.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/new_or_null.h"
#include "battle/core/sound_code.h"
#include "common/messages.h"

namespace {

// A weapon kind that fires: its sound, and the rows of its speed, launch impulse and damage.
struct TankWeapon {
  std::uint32_t kind;
  std::uint32_t sound;
  GameParamRow speed;
  GameParamRow impulse;
  GameParamRow damage;
};

// Kinds 4-6 and 12-14 share their speed, impulse and damage rows pairwise and differ only in
// sound. Kinds below 3 and kind 11 have no entry, so FireShell fires nothing for them.
constexpr TankWeapon kTankWeapons[] = {
    {3, 22, PARAM_MG_BULLET_SPEED, PARAM_CHAIN_GUN_LAUNCH_IMPULSE, PARAM_MG_BULLET_DAMAGE},
    {4, 37, PARAM_TANK_LAZER_SPEED, PARAM_MARK_I_LAUNCH_IMPULSE, PARAM_MARK_I_DAMAGE},
    {5, 38, PARAM_TANK_LAZER_SPEED, PARAM_MARK_II_LAUNCH_IMPULSE, PARAM_MARK_II_DAMAGE},
    {6, 39, PARAM_TANK_LAZER_SPEED, PARAM_MARK_IV_LAUNCH_IMPULSE, PARAM_MARK_IV_DAMAGE},
    {7, 31, PARAM_TANK_LAZER_SPEED, PARAM_PLASMA_CANNON_LAUNCH_IMPULSE, PARAM_PLASMA_CANNON_DAMAGE},
    {8, 29, PARAM_FRAG_SHELL_SPEED, PARAM_FRAG_SHELL_LAUNCH_IMPULSE, PARAM_FRAG_SHELL_DAMAGE},
    {9, 29, PARAM_HEAT_SHELL_SPEED, PARAM_HEAT_SHELL_LAUNCH_IMPULSE, PARAM_HEAT_SHELL_DAMAGE},
    {10, 36, PARAM_AP_SHELL_SPEED, PARAM_AP_SHELL_LAUNCH_IMPULSE, PARAM_AP_SHELL_DAMAGE},
    {12, 40, PARAM_TANK_LAZER_SPEED, PARAM_MARK_I_LAUNCH_IMPULSE, PARAM_MARK_I_DAMAGE},
    {13, 41, PARAM_TANK_LAZER_SPEED, PARAM_MARK_II_LAUNCH_IMPULSE, PARAM_MARK_II_DAMAGE},
    {14, 42, PARAM_TANK_LAZER_SPEED, PARAM_MARK_IV_LAUNCH_IMPULSE, PARAM_MARK_IV_DAMAGE},
};

// Linear search of the table; null for any kind it lacks.
const TankWeapon* FindWeapon(std::uint32_t kind) {
  for (const TankWeapon& weapon : kTankWeapons) {
    if (weapon.kind == kind) {
      return &weapon;
    }
  }
  return nullptr;
}

// The part thrown off: drawn from its placement at death on, it flies out along the heading and
// pitch of `flight` at v, pulled down by gravity.
void LaunchPart(CMotionModel*& debris, R3xPlacement& pose, const R3xPlacement& death,
                const R3xPlacement& flight, float limits, float speedFactor) {
  // On null, debris and pose stay as they were.
  CMotionModel* model = NewOrNull<CMotionModel>();
  if (model == nullptr) {
    return;  // that part then throws no debris
  }
  debris = model;
  // The drawn placement starts at the death pose while the model flies from the flight pose;
  // StepDebris copies only the model's position into the drawn one and turns its angles by the
  // spin itself.
  pose = death;
  model->SetPose(flight.x, flight.y, flight.z, flight.heading, flight.pitch, flight.roll);
  model->velocity = {};
  // Every motion channel starts at rest, so the flight's speed comes only from the value set
  // below.
  model->headingRate = model->previousHeadingRate = model->targetHeadingRate = 0.0f;
  model->SetLimits(limits, limits, limits, limits, limits);
  // The launch speed scales with the world gravity: with gGravity -10 the turret (factor 14)
  // leaves at 14 and the barrel (factor 16) at 16. A speed under 0.001 is zeroed.
  float v = std::fabs(gGravity) * 0.1f * speedFactor;
  if (v < 0.001f) {
    v = 0.0f;
  }
  model->speed = model->previousSpeed = model->targetSpeed = v;
  model->push[0] = model->push[1] = model->push[2] = 0.0f;
  model->floorHeight = 0.0f;
}

// Where the wreck burns: the hull 5.0 higher.
R3xPlacement HullFirePoint(R3xActor* body) {
  // Without a body actor the point stays at the origin, so the fire sits 5.0 above it.
  R3xPlacement point{};
  if (body != nullptr) {
    r3xGetActorPlacement(body, &point);
  }
  point.z += 5.0f;
  return point;
}

}  // namespace

std::uint32_t CTank::Fire(float multiplier) {
  R3xPlacement muzzle{};
  // A tank without a barrel actor fires from the zeroed placement: the origin, with heading and
  // pitch 0.
  if (barrelActor != nullptr) {
    r3xGetActorPlacement(barrelActor, &muzzle);
  }
  return FireShell(weaponWord, muzzle, multiplier);
}

std::uint32_t CTank::FireShell(std::uint32_t word, const R3xPlacement& muzzle, float multiplier) {
  // The low 16 bits pick the weapon kind; the high 16 bits are flags passed untouched to the
  // bullet and to the return value.
  std::uint32_t kind = word & 0xFFFF;
  const std::uint32_t flags = word & 0xFFFF0000u;
  // Kinds 11 and up always fire at double damage, whatever the multiplier. The Mark kinds then go
  // to 4-6 at a multiplier of exactly 1.0 and to 12-14 at any other. Kind 5 at 1.5 becomes 13,
  // kind 5 at 1.0 stays 5, and kind 13 stays 13 because its m is 2.0.
  float m = kind >= 11 ? 2.0f : multiplier;
  if ((kind >= 4 && kind <= 6) || (kind >= 12 && kind <= 14)) {
    const std::uint32_t mark = kind >= 12 ? kind - 8 : kind;
    kind = m == 1.0f ? mark : mark + 8;
  }
  const TankWeapon* weapon = FindWeapon(kind);
  if (weapon == nullptr) {
    return 0;
  }
  // The sound is positional for every tank but the local one.
  PlayArenaSoundAt(Address(), weapon->sound | (isLocal != 0 ? 0 : SOUND_POSITIONAL), muzzle.x,
                   muzzle.y);
  // The recoil comes from the entry's launch-impulse row, along the muzzle's heading and pitch,
  // and is applied before the shot enters the pool.
  Recoil(GetGameParamFloat(weapon->impulse), muzzle.heading, muzzle.pitch);
  // Only the shooter's own client reports the hits of its shots. A server's damage row times the
  // multiplier may leave the integer range: it is converted as the engine converts.
  CBulletPool::Fire(kind | flags, muzzle, Address(),
                    r3xFloatToInt(static_cast<float>(GetGameParamInt(weapon->damage)) * m),
                    GetGameParamFloat(weapon->speed), isLocal, followShot);
  // The kind actually fired, with the original flags; the return at the lookup gives 0 when no
  // entry matched.
  return kind | flags;
}

void CTank::Recoil(float impulse, float heading, float pitch) {
  const float air = GetGameParamFloat(PARAM_IMPULSE_RECOIL_AIR_FACTOR);
  // Velocity is added against the firing direction. The heading splits the horizontal part,
  // cos(pitch) shrinks it as the barrel points up, and the air recoil factor scales the vertical
  // part. A shot at heading 0 and pitch 0 pushes back only along -x, by the full impulse.
  AddVelocity(-impulse * r3xCosUnits(pitch) * r3xCosUnits(heading),
              -impulse * r3xCosUnits(pitch) * r3xSinUnits(heading),
              -impulse * r3xSinUnits(pitch) * air);
}

std::uint32_t CTank::GetHitSide(const float* point, float radius) const {
  // Two points, 2.0 ahead of and behind the body along its local x axis, stand for the front and
  // the rear; the one nearer in the horizontal plane names the side.
  R3xPlacement front{};
  if (bodyActor != nullptr) {
    r3xGetActorPlacement(bodyActor, &front);
  }
  R3xPlacement rear = front;
  const float ahead[3] = {2.0f, 0.0f, 0.0f};
  MoveAlongLocal(&front, ahead, 1.0f);
  MoveAlongLocal(&rear, ahead, -1.0f);
  auto square = [&](const R3xPlacement& p) {
    const float dx = point[0] - p.x;
    const float dy = point[1] - p.y;
    return dx * dx + dy * dy;
  };
  const float dA = square(front);
  const float dB = square(rear);
  const bool blast = radius > 0.0f;
  // Ties go to the rear (2), otherwise the front (1). A blast whose radius strictly exceeds the
  // distance to the nearer point reports 3 instead. A point 1.0 ahead of centre gives dA 1 and dB
  // 9: side 1 for a plain hit, 3 for a blast of radius 2.
  if (dB <= dA) {
    return blast && radius * radius > dA ? 3 : 2;
  }
  return blast && radius * radius > dB ? 3 : 1;
}

void CTank::ReportHit(std::uint32_t damage, std::uint32_t hitter, std::uint32_t side,
                      std::uint32_t modelCode) {
  // The high 16 bits of the hitter word are its kind. Hits on a remote tank from the defense,
  // personal defense and recon gun kinds are dropped; every other hit is reported, whichever tank
  // takes it.
  const std::uint32_t kind = hitter & 0xFFFF0000u;
  if (isLocal == 0 &&
      (kind == KIND_DEFENSE || kind == KIND_PERSONAL_DEFENSE || kind == KIND_RECON_GUN)) {
    return;
  }
  // Payload: five 32-bit words in this order: the hit tank's address, damage, side, hitter and
  // model code.
  arena::ByteWriter writer;
  writer.U32(Address());
  writer.U32(damage);
  writer.U32(side);
  writer.U32(hitter);
  writer.U32(modelCode);
  Post(kNetworkAddress, MSG_TANK_HIT, static_cast<std::uint32_t>(writer.bytes().size()),
       writer.bytes().data());
}

void CTank::DropFlares(float x, float y, float z, float heading, float pitch) {
  // Every tank shows its flares and takes their recoil, but only the local one tells the server,
  // sending the five floats in argument order.
  LaunchFlare(x, y, z, heading, pitch);
  Recoil(GetGameParamFloat(PARAM_FLARE_LAUNCH_IMPULSE), heading, pitch);
  if (isLocal != 0) {
    arena::ByteWriter writer;
    for (float value : {x, y, z, heading, pitch}) {
      writer.F32(value);
    }
    Post(kNetworkAddress, MSG_FIRE_FLARES, static_cast<std::uint32_t>(writer.bytes().size()),
         writer.bytes().data());
  }
}

void CTank::ResetState() {
  // Clears the weapon, cloak, damage, turret and flag state; the barrel and turret targets and the
  // team keep their values.
  fireTrigger = stealthOn = cloakState = 0;
  damageLevel = 0;
  barrelPitch = turretHeading = 0.0f;
  flagContact = carriedFlag = 0;
  shieldBits = 0;
  // Both timers start at the current frame, so both count from the reset.
  uncloakedUntil = nextSmokeTime = gFrameTime;
}

void CTank::LaunchDebris() {
  // A wreck neither drives nor turns, and its damage level goes to -1.
  driveForce = turnForce = 0.0f;
  damageLevel = -1;
  // A part already in flight is not relaunched, so a repeated call leaves both flights as they
  // were.
  if (turretActor != nullptr && turretDebris == nullptr) {
    R3xPlacement death{};
    r3xGetActorPlacement(turretActor, &death);
    R3xPlacement flight = death;
    // The pitch lands in 98-127. The turret gets an absolute heading of 0-510, while the barrel's
    // random 0-510 is added to its current heading. The spin per step is 3-8.
    flight.pitch = static_cast<float>(std::rand() % 30 - 30 + 128);
    flight.heading = static_cast<float>(std::rand() % 511);
    r3xSetActorPlacement(gWorld, turretActor, &flight);
    turretDebrisSpin = static_cast<float>(8 - std::rand() % 6);
    // The turret flies with limits 2000 and speed factor 14, the barrel with 1000 and 16.
    LaunchPart(turretDebris, turretDebrisPose, death, flight, 2000.0f, 14.0f);
  }
  if (barrelActor != nullptr && barrelDebris == nullptr) {
    R3xPlacement death{};
    r3xGetActorPlacement(barrelActor, &death);
    R3xPlacement flight = death;
    flight.pitch = static_cast<float>(std::rand() % 30 - 30 + 128);
    flight.heading += static_cast<float>(std::rand() % 511);
    r3xSetActorPlacement(gWorld, barrelActor, &flight);
    barrelDebrisSpin = static_cast<float>(8 - std::rand() % 6);
    LaunchPart(barrelDebris, barrelDebrisPose, death, flight, 1000.0f, 16.0f);
  }
  R3xPlacement e = HullFirePoint(bodyActor);
  // A kind 1 explosion goes off on every call; only the kind 0 one is kept in hullExplosion, for
  // UpdateDebris to move and Die to stop.
  CExplosion::Spawn(1, &e.x);
  e.heading = e.pitch = e.roll = 0.0f;
  // One fire a wreck: a destroyed message repeated before the respawn or the removal finds the
  // fire burning, and a second one would loop on unowned until the world stops.
  if (hullExplosion == nullptr) {
    hullExplosion = CExplosion::Spawn(0, &e.x);
  }
  dead = 1;
}

void CTank::StepDebris(CMotionModel*& debris, R3xPlacement& pose, float spin, R3xActor* actor,
                       bool spinHeading) {
  if (debris == nullptr) {
    return;
  }
  R3xPlacement out{};
  // The model's next ballistic step; the part keeps flying while it stays above z 0 and inside a
  // world region.
  debris->IntegrateBallistic(&out);
  const float at[3] = {out.x, out.y, out.z};
  if (out.z > 0.0f && r3xFindRegionAt(gWorld, at) != nullptr) {
    // Angles wrap once at 512, which is enough for a spin of at most 8.
    auto turn = [spin](float& angle) {
      angle += spin;
      if (angle >= 512.0f) {
        angle -= 512.0f;
      }
    };
    // Only the turret turns about its heading; both parts tumble in pitch.
    if (spinHeading) {
      turn(pose.heading);
    }
    turn(pose.pitch);
    pose.x = out.x;
    pose.y = out.y;
    pose.z = out.z;
    r3xSetActorPlacement(gWorld, actor, &pose);
    return;
  }
  // Landing or leaving the world hides the part, sets off an explosion there with smoke 4.0 above
  // it for 3000, and frees the flight, so later steps do nothing.
  r3xSetActorHidden(actor, 1);
  CExplosion::Spawn(1, &out.x);
  const float above[3] = {out.x, out.y, out.z + 4.0f};
  CSmoke::Spawn(1, above, 3000);
  delete debris;
  debris = nullptr;
}

void CTank::UpdateDebris() {
  StepDebris(turretDebris, turretDebrisPose, turretDebrisSpin, turretActor, true);
  StepDebris(barrelDebris, barrelDebrisPose, barrelDebrisSpin, barrelActor, false);
  // Every 400 of frame time a growing smoke rises 7.0 up the hull's local z axis. It is skipped
  // where that point lies outside every region, but the timer advances either way.
  if (FrameTimeAfter(nextSmokeTime)) {
    R3xPlacement point{position[0], position[1], position[2], heading, pitch, roll, 0};
    const float above[3] = {0.0f, 0.0f, 7.0f};
    MoveAlongLocal(&point, above, 1.0f);
    if (r3xFindRegionAt(gWorld, &point.x) != nullptr) {
      CSmoke::SpawnGrowing(2, &point.x, 3000);
    }
    nextSmokeTime = gFrameTime + 400;
  }
  // The hull fire moves only while some momentum component is at least 0.001, so a wreck at rest
  // keeps the fire where it last stood.
  const bool moving = std::fabs(momentum[0]) >= 0.001f || std::fabs(momentum[1]) >= 0.001f ||
                      std::fabs(momentum[2]) >= 0.001f;
  if (hullExplosion != nullptr && moving) {
    R3xPlacement e = HullFirePoint(bodyActor);
    e.heading = e.pitch = e.roll = 0.0f;
    hullExplosion->SetPosition(e);
  }
}

void CTank::EndDebris(CMotionModel*& debris) {
  if (debris == nullptr) {
    return;
  }
  // A flight cut short explodes where its model last stood.
  CExplosion::Spawn(1, &debris->pose.x);
  delete debris;
  debris = nullptr;
}

void CTank::Die() {
  // The hull fire is stopped but not freed, since it belongs to the explosion pool.
  dead = 0;
  if (hullExplosion != nullptr) {
    hullExplosion->Stop();
    hullExplosion = nullptr;
  }
  SpawnDeathExplosions();
  EndDebris(turretDebris);
  EndDebris(barrelDebris);
  if (turretActor != nullptr) {
    r3xSetActorHidden(turretActor, 0);
  }
  if (barrelActor != nullptr) {
    r3xSetActorHidden(barrelActor, 0);
  }
}

void CTank::SpawnDeathExplosions() {
  if (bodyActor == nullptr) {
    return;
  }
  // The points are the centre and 8.0 behind and ahead along the local x axis, each 3.0 up. Each
  // starts from a fresh placement because MoveAlongLocal shifts the point it is given, and a point
  // outside every region is skipped.
  const float offsets[3][3] = {{0.0f, 0.0f, 3.0f}, {-8.0f, 0.0f, 3.0f}, {8.0f, 0.0f, 3.0f}};
  for (const auto& offset : offsets) {
    R3xPlacement point{};
    r3xGetActorPlacement(bodyActor, &point);
    MoveAlongLocal(&point, offset, 1.0f);
    const float at[3] = {point.x, point.y, point.z};
    if (r3xFindRegionAt(gWorld, at) != nullptr) {
      CExplosion::Spawn(1, at);
      CSmoke::SpawnGrowing(2, at, 6000);
    }
  }
}
