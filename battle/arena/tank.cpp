/*
 * Builds and runs the scene side of a tank. The constructor reads physics parameters from the game
 * parameters, creates the body, two hidden collision actors, the turret, the barrel and four
 * translucent shield actors, then applies the chassis. CreateCollisionSpheres selects actions,
 * mass, inertia, mounts and sphere volumes by chassis and team. PlaceParts chains placements from
 * ground to hull, turret and barrel mounts, and must follow any change of position, angles, turret
 * heading or barrel pitch. The hide and show helpers and UpdateShieldVisibility keep the parts'
 * visibility in step with cloaking and the shield bits. The destructor removes the actors while a
 * world is installed.
 */
#include "battle/arena/tank.h"

#include <cstdio>
#include <cstring>

#include "battle/arena/actor_owner.h"
#include "battle/arena/explosion.h"
#include "battle/arena/flag.h"
#include "battle/arena/motion_model.h"
#include "battle/arena/mover.h"
#include "battle/arena/sprite_parts.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "platform/win32.h"

namespace {

// One action per chassis row below, since shields select their action by chassis.
constexpr std::uint32_t kShieldActions = 5;
// Translucency level 2 (bits 16-19) and bit 24, ORed into every shield face.
constexpr R3xRenderMethod kShieldTranslucency = 0x01020000;

// The chassis's mounts and collision sphere lists.
struct ChassisShape {
  float hullZ;
  float turretX;
  float turretZ;
  float barrelX;
  float barrelZ;
  const char* smallSpheres;
  const char* mediumSpheres;
  // Upside down the hull sits this much further on the collision body's other side.
  float hullFlip;
};

// Indexed by chassis. For example, chassis 2 mounts its hull 0.8 below the ground placement. The
// last row's hullFlip of 0 leaves that hull where it is upside down.
constexpr ChassisShape kChassisShapes[kTankChassisCount] = {
    {-1.4f, -3.5f, 2.3f, 0.3f, -0.4f, "LSCOL_SPHRLDEF", "LMCOL_SPHRLDEF", -2.1f},
    {-1.35f, -2.0f, 1.9f, 1.2f, 0.7f, "VSCOL_SPHRLDEF", "VMCOL_SPHRLDEF", -2.0f},
    {-0.8f, 0.0f, 1.2f, 1.0f, 1.25f, "DSCOL_SPHRLDEF", "DMCOL_SPHRLDEF", -1.6f},
    {-0.9f, 0.2f, 1.0f, 1.2f, 0.6f, "CSCOL_SPHRLDEF", "CMCOL_SPHRLDEF", -2.8f},
    {-1.2f, -2.0f, 1.9f, 1.2f, 0.8f, "MSCOL_SPHRLDEF", "MMCOL_SPHRLDEF", 0.0f},
};

// An action beyond the model's (a server's team outside 0-3) is refused, and the actor keeps the
// action and radius it had.
void SelectAction(R3xActor* actor, std::uint32_t action) {
  // A nonzero answer means the engine refused the action, so the radius is left alone.
  if (actor == nullptr || r3xSetActorCurrentAction(actor, action) != 0) {
    return;
  }
  float radius = 0.0f;
  // The radius follows the level-0 part of the newly selected action.
  r3xGetPartRadius(r3xGetActorPart(actor, action, 0), &radius);
  r3xSetActorRadius(actor, radius, 0);
}

void SetHidden(R3xActor* actor, std::int32_t hidden) {
  if (actor != nullptr) {
    r3xSetActorHidden(actor, hidden);
  }
}

// Nulls the caller's pointer, so a second call on the same member does nothing.
void DestroyActor(R3xActor*& actor) {
  if (actor != nullptr) {
    r3xDestroyActor(gWorld, actor);
    actor = nullptr;
  }
}

void PlaceActor(R3xActor* actor, const R3xPlacement& at) {
  if (actor != nullptr) {
    r3xSetActorPlacement(gWorld, actor, &at);
  }
}

// The mount's offset and angles are composed onto the placement in place, relative to it.
void ComposeMount(R3xPlacement* placement, const TankMount& mount) {
  const float relative[6] = {mount.x, mount.y, mount.z, mount.heading, mount.pitch, mount.roll};
  ComposeTransform(placement, relative);
}

// Gives a shield actor private copies of its parts, made translucent.
void MakeShieldTranslucent(R3xActor* shield) {
  for (std::uint32_t action = 0; action < kShieldActions; ++action) {
    R3xObjectHeader* part = r3xGetActorPart(shield, action, 0);
    if (part == nullptr || part->type != R3X_TYPE_3D_SPRITE) {
      // A part that is not a 3D sprite, or whose copy fails, stays as it was and is not made
      // translucent.
      continue;
    }
    R3x3DSprite* copy = r3xCopy3DSprite(gWorld, reinterpret_cast<R3x3DSprite*>(part), nullptr);
    if (copy == nullptr) {
      continue;
    }
    r3xReplaceActorPart(shield, action, 0, reinterpret_cast<R3xObjectHeader*>(copy));
    reinterpret_cast<R3xObjectHeader*>(copy)->flags |= R3X_FLAG_TRANSFORM_DIRTY;
    const std::uint32_t faces = r3xGet3DSpriteFaceCount(r3xGet3DSpriteDef(copy));
    // Every face of the copy gets the translucency bits; an indirect face method is resolved
    // first.
    for (std::uint32_t face = 0; face < faces; ++face) {
      r3xSet3DSpriteFaceRenderMethod(
          gRenderContext, copy, face,
          WithRenderBits(r3xGet3DSpriteFaceRenderMethod(copy, face), kShieldTranslucency));
    }
  }
}

}  // namespace

CTank::CTank(const TankCreateRecord& record, std::uint32_t local) {
  // Movement times use the system's millisecond clock; turret, cloak and smoke times use the frame
  // clock.
  moveTime = lastMoveTime = flipUnlockTime = timeGetTime();
  turretStepTime = turretCommandTime = uncloakedUntil = nextSmokeTime = gFrameTime;
  isLocal = local;
  chassis = record.chassis;
  SetAddress(record.id);
  team = record.team;
  gravity = GetGameParamFloat(PARAM_DOWNWARD_FORCE_OF_GRAVITY);
  levelingTorque = GetGameParamFloat(PARAM_LEVELING_TORQUE_OF_GRAVITY);
  levelingDamping = GetGameParamFloat(PARAM_LEVELING_DAMPING_FACTOR);
  levelingDrag = {GetGameParamFloat(PARAM_LEVELING_DRAG_LINEAR_FACTOR),
                  GetGameParamFloat(PARAM_LEVELING_DRAG_CONSTANT_FACTOR)};
  linearFloorDrag = {GetGameParamFloat(PARAM_LINEAR_FLOOR_DRAG_LINEAR_FACTOR),
                     GetGameParamFloat(PARAM_LINEAR_FLOOR_DRAG_CONSTANT_FACTOR)};
  angularFloorDrag = {GetGameParamFloat(PARAM_ANGULAR_FLOOR_DRAG_LINEAR_FACTOR),
                      GetGameParamFloat(PARAM_ANGULAR_FLOOR_DRAG_CONSTANT_FACTOR)};
  flipThrustMultiplier = GetGameParamFloat(PARAM_FLIPPING_THRUST_MULTIPLIER);

  for (int i = 0; i < 3; ++i) {
    position[i] = record.position[i];
    momentum[i] = record.momentum[i];
    angularMomentum[i] = record.angularMomentum[i];
  }
  heading = record.angles[0];
  pitch = record.angles[1];
  roll = record.angles[2];
  // Must follow the three angle assignments, which it turns into the orientation.
  SetOrientationFromAngles();

  // The name field keeps 12 characters; the record's parser has cut it already.
  std::strncpy(name, record.name.c_str(), kTankNameLength);
  // Room for the six characters of the newline and "TANK:" before the name, plus the terminator;
  // snprintf bounds the write either way.
  char tag[sizeof name + 8];
  std::snprintf(tag, sizeof tag, "\nTANK:%s", name);
  const R3xPlacement at{position[0], position[1], position[2], heading, pitch, roll, 0};
  // Any early return leaves the tank off gTankList, with alive and constructed still 0. The
  // destructor still removes whatever actors were made.
  if (gWorld == nullptr || gMover == nullptr || r3xFindRegionAt(gWorld, position) == nullptr ||
      !CreateActors(tag, at)) {
    return;
  }
  CreateCollisionSpheres(chassis);
  // A remote tank shows its main parts and the shields its bits call for. The local tank hides all
  // of its own.
  if (isLocal == 0) {
    ShowMainParts();
    UpdateShieldVisibility();
  } else {
    HideAllParts();
  }
  PlaceParts();
  listLink.LinkHead(&gTankList, this);
  alive = 1;
  // Settling needs the collision actors placed first. The raise then lifts the tank to just below
  // the top of the no-gravity zone over the ground found.
  SettleOnGround();
  RaiseTo(NoGravityZoneTop(groundHeight) - 0.001f);
  constructed = 1;
  // Chassis 3 starts cloaked and hidden, even as a remote tank.
  if (chassis == 3) {
    stealthOn = 1;
    cloakState = 1;
    HideAllParts();
  }
}

bool CTank::CreateActors(const char* tag, const R3xPlacement& at) {
  // The mailbox view of this tank is the user data that ActorOwner and the sweep filters read back
  // as the owner.
  const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(static_cast<CMailbox*>(this));
  auto create = [&](const char* definitionTag, std::uintptr_t user) -> R3xActor* {
    R3xActorDef* definition = FindActorDef(definitionTag);
    if (definition == nullptr) {
      return nullptr;
    }
    return r3xCreateActor(gWorld, definition, tag, &at, nullptr, nullptr, 1.0f, 1.0f, user);
  };
  bodyActor = create("TANK_ACTORDEF", self);
  smallCollisionActor = create("TANK_COLLISION_ACTORDEF", self);
  mediumCollisionActor = create("TANK_COLLISION_ACTORDEF", self);
  // A failure here and below returns at once. The actors already made stay in their members for
  // the destructor.
  if (bodyActor == nullptr || smallCollisionActor == nullptr || mediumCollisionActor == nullptr) {
    return false;
  }
  // The collision bodies are never shown; they exist for sweeps and terrain following.
  r3xSetActorHidden(smallCollisionActor, 1);
  r3xSetActorHidden(mediumCollisionActor, 1);
  turretActor = create("TURRET_ACTORDEF", self);
  if (turretActor == nullptr) {
    return false;
  }
  barrelActor = create("BARRELL_ACTORDEF", self);
  if (barrelActor == nullptr) {
    return false;
  }
  // The shields carry the tank object itself; a tank's sweep filters pass them by, as they are not
  // its small collision body.
  const std::uintptr_t object = reinterpret_cast<std::uintptr_t>(this);
  R3xActor** shields[] = {&frontShieldActor, &rearShieldActor, &barrelShieldActor,
                          &turretShieldActor};
  const char* shieldTags[] = {"FSHIELD_ACTORDEF", "RSHIELD_ACTORDEF", "BSHIELD_ACTORDEF",
                              "TSHIELD_ACTORDEF"};
  for (int i = 0; i < 4; ++i) {
    *shields[i] = create(shieldTags[i], object);
    if (*shields[i] == nullptr) {
      return false;
    }
    MakeShieldTranslucent(*shields[i]);
  }
  return true;
}

void CTank::SettleOnGround() {
  // Terrain following runs on the medium collision actor and also fills groundNormal.
  groundHeight = gMover->FollowTerrain(mediumCollisionActor, groundNormal);
  // Pitch or roll between 1 and 511 counts as tilted. For example, pitch 20 is tilted, while 0.5
  // or 511.5 is level.
  const bool tilted = (pitch > 1.0f && pitch < 511.0f) || (roll > 1.0f && roll < 511.0f);
  // The sweep probe is the fallback when following gave no height above 0, left the tank more than
  // 5 above the ground, or the tank is tilted.
  if (groundHeight <= 0.0f || position[2] - groundHeight > 5.0f || tilted) {
    const MoverCallbacks probe{TankOnlySweepFilter, nullptr, static_cast<CMailbox*>(this)};
    groundHeight = gMover->ProbeGround(mediumCollisionActor, nullptr, probe);
  }
}

CTank::~CTank() {
  // The debris objects are deleted even when no world is installed.
  delete turretDebris;
  delete barrelDebris;
  // With no world installed the actors and the hull's blast are no longer ours to touch.
  if (gWorld == nullptr) {
    return;
  }
  if (hullExplosion != nullptr) {
    hullExplosion->Stop();
    hullExplosion = nullptr;
  }
  DestroyActor(frontShieldActor);
  DestroyActor(rearShieldActor);
  DestroyActor(turretShieldActor);
  DestroyActor(barrelShieldActor);
  DestroyActor(smallCollisionActor);
  DestroyActor(mediumCollisionActor);
  DestroyActor(turretActor);
  DestroyActor(barrelActor);
  DestroyActor(bodyActor);
}

CTank* CTank::FromMailbox(CMailbox* mailbox) {
  // Only the high 16 bits are compared with the tank kind; the low 16 bits are ignored.
  if (mailbox == nullptr || (mailbox->Address() & 0xFFFF0000u) != KIND_TANK) {
    return nullptr;
  }
  // Addresses are the server's words: a mine may bear a tank's kind.
  return dynamic_cast<CTank*>(mailbox);
}

CTank* CTank::FromActor(const R3xActor* actor) { return FromMailbox(ActorOwner(actor)); }

std::int32_t CTank::CreateCollisionSpheres(std::uint32_t newChassis) {
  // A chassis outside the table selects no action and reads no row.
  if (newChassis >= kTankChassisCount) {
    // On this path the chassis, actions and mass keep their previous values.
    return -1;
  }
  chassis = newChassis;
  // For example, team 2 on chassis 3 selects action 14. The barrel selects by team alone and the
  // shields by chassis alone.
  const std::uint32_t action = team + 4 * chassis;
  SelectAction(bodyActor, action);
  SelectAction(turretActor, action);
  SelectAction(barrelActor, team);
  for (R3xActor* shield :
       {frontShieldActor, rearShieldActor, barrelShieldActor, turretShieldActor}) {
    SelectAction(shield, chassis);
  }
  mass = GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MASS, chassis));
  inertia = GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MOMENT_OF_INERTIA, chassis));
  turningThrustPoint = GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_TURNING_THRUST_POINT, chassis));
  driveDrag = {GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_DRIVE_DRAG_LINEAR, chassis)),
               GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_DRIVE_DRAG_CONSTANT, chassis))};
  // The rigid body takes the new chassis's mass and inertia read just above.
  SetMass(mass);
  SetInertia(inertia);
  const ChassisShape& shape = kChassisShapes[chassis];
  // Only the heights and forward offsets are set here. PlaceParts later rebuilds the hull mount
  // and sets the turret heading and barrel pitch each time.
  hullMount = {};
  turretMount = {};
  barrelMount = {};
  hullMount.z = shape.hullZ;
  turretMount.x = shape.turretX;
  turretMount.z = shape.turretZ;
  barrelMount.x = shape.barrelX;
  barrelMount.z = shape.barrelZ;
  const std::pair<const char*, R3xActor*> lists[] = {{shape.smallSpheres, smallCollisionActor},
                                                     {shape.mediumSpheres, mediumCollisionActor}};
  for (const auto& [sphereTag, actor] : lists) {
    auto* definition = reinterpret_cast<R3xSphereListDef*>(
        r3xFindTagOfType(gWorld, sphereTag, R3X_TYPE_SPHERE_LIST_DEF));
    R3xSphereList* instance = r3xCreateSphereList(gWorld, definition);
    // A list whose instance cannot be made, or whose actor is missing, leaves that actor's volume
    // unchanged.
    if (instance == nullptr || actor == nullptr) {
      continue;
    }
    r3xSetActorVolume(gWorld, actor, reinterpret_cast<R3xVolume*>(instance));
    r3xSetActorRadius(actor, definition->radius, 0);
    // Once the actor's volume is set from it, the instance is destroyed.
    r3xDestroySphereList(gWorld, instance);
  }
  return 0;
}

void CTank::PlaceParts() {
  // c is 0 for any upright pose and falls to -1 fully upside down. For chassis 0 that lifts the
  // hull from -1.4 to -1.4 + 2.1 = 0.7.
  float c = r3xCosUnits(pitch) * r3xCosUnits(roll);
  if (c > 0.0f) {
    c = 0.0f;
  }
  // A chassis outside the table borrows row 0's shape.
  const ChassisShape& shape = kChassisShapes[chassis < kTankChassisCount ? chassis : 0];
  hullMount = {};
  hullMount.z = c * shape.hullFlip + shape.hullZ;
  const R3xPlacement ground{position[0], position[1], position[2], heading, pitch, roll, 0};
  // The medium collision body and any carried flag stay at the ground placement, without the hull
  // mount.
  PlaceActor(mediumCollisionActor, ground);
  if (CFlag* flag = carriedFlag != 0 ? FindFlag(carriedFlag) : nullptr) {
    flag->PlaceAt(ground);
  }
  R3xPlacement hull = ground;
  ComposeMount(&hull, hullMount);
  // The body, small collision body and front and rear shields share the hull placement.
  for (R3xActor* actor : {bodyActor, smallCollisionActor, frontShieldActor, rearShieldActor}) {
    PlaceActor(actor, hull);
  }
  turretMount.heading = turretHeading;
  R3xPlacement turret = hull;
  // The turret turns with turretHeading on top of the hull placement. The barrel is then pitched
  // with barrelPitch on top of the turret.
  ComposeMount(&turret, turretMount);
  PlaceActor(turretActor, turret);
  PlaceActor(turretShieldActor, turret);
  barrelMount.pitch = barrelPitch;
  R3xPlacement barrel = turret;
  ComposeMount(&barrel, barrelMount);
  PlaceActor(barrelActor, barrel);
  PlaceActor(barrelShieldActor, barrel);
}

void CTank::HideAllParts() {
  // The collision actors are left out; they stay hidden from creation on.
  for (R3xActor* actor : {bodyActor, turretActor, barrelActor, frontShieldActor, rearShieldActor,
                          barrelShieldActor, turretShieldActor}) {
    SetHidden(actor, 1);
  }
}

void CTank::ShowMainParts() {
  SetHidden(bodyActor, 0);
  SetHidden(turretActor, 0);
  SetHidden(barrelActor, 0);
}

void CTank::HideParts() { HideAllParts(); }

void CTank::ShowParts() {
  ShowMainParts();
  UpdateShieldVisibility();
}

void CTank::UpdateShieldVisibility() {
  // A hidden or missing body, for example a cloaked tank, keeps its shields as they are.
  if (bodyActor == nullptr || r3xIsActorHidden(bodyActor) != 0) {
    return;
  }
  // The front bits (0xF0) show the front and barrel shields, and the rear bits (0x0F) show the
  // rear and turret shields.
  const std::int32_t frontDown = (shieldBits & 0xF0) == 0 ? 1 : 0;
  const std::int32_t rearDown = (shieldBits & 0x0F) == 0 ? 1 : 0;
  SetHidden(frontShieldActor, frontDown);
  SetHidden(barrelShieldActor, frontDown);
  SetHidden(rearShieldActor, rearDown);
  SetHidden(turretShieldActor, rearDown);
}

void CTank::Kill() {
  // The death sound plays only for a chassis in the table; Die and the finished flag follow in
  // every case.
  if (chassis < kTankChassisCount) {
    PlayArenaSoundAt(Address(), kSoundTankDied | SOUND_POSITIONAL, position[0], position[1]);
  }
  Die();
  finished = 1;
}
