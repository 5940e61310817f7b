// The arena objects: the list of each object kind the server or a tank makes in the running
// arena, and the arena-wide state the objects share. Owner of the record: the game session. Its
// world stop deletes each kind in the object kinds' teardown order and then resets the record as
// a whole; only the bullet pool outlives the world, and the next world start refills it. The
// names the arena objects use are references to the members.
//
// Each list is a head of CListLink nodes (list_link.h) and owns nothing: an object links itself
// in when its construction succeeds and leaves as it is destroyed, whoever destroys it. The kind
// owns its objects: its factory makes them, its update-all deletes the ones whose update ends
// them and its delete-all deletes the rest at the world stop. The pools' nodes (bullets,
// explosions, smoke) belong to their kind in the same way, and each node owns its member. The one
// exception is the own tank, which the game session deletes.
#pragma once

#include <cstdint>

#include "battle/arena/arena_targets.h"
#include "battle/core/list_link.h"
#include "engine/r3x_core.h"

class CMissile;

// What an object's update asks of the update-all that runs it.
enum class UpdateOutcome {
  kKeep,
  kDelete,
};

struct ArenaObjects {
  ArenaObjects();

  // Every tank, newest first; each tank's `listLink`.
  LinkNode* tanks = nullptr;
  // Towers, flags, flares, recon drones and recon guns, each in creation order.
  LinkNode* towers = nullptr;
  LinkNode* flags = nullptr;
  LinkNode* flares = nullptr;
  LinkNode* recons = nullptr;
  LinkNode* reconGuns = nullptr;
  // The bullet pool's nodes (CBulletPool), newest first; a node whose bullet could not be made
  // (or has no actor) holds null.
  LinkNode* bullets = nullptr;
  // The explosion pool's nodes (CExplosionNode), newest first; a member that could not make its
  // actor leaves its node empty.
  LinkNode* explosions = nullptr;
  // The mines in the order laid.
  LinkNode* mines = nullptr;
  // The listed missiles, in the order made.
  LinkNode* missiles = nullptr;
  // The smoke pool's nodes (CSmokeNode), newest first; a grown puff without an actor leaves its
  // node empty.
  LinkNode* smoke = nullptr;

  // The missile the player steers; it stays listed when it ends until the player's tank deletes
  // it.
  CMissile* steeredMissile = nullptr;
  // The pose that the camera follows, or null: a shell's motion-model pose while the player's
  // camera rides it. The player's vehicle camera reads it.
  R3xPlacement* cameraFollow = nullptr;
  // The local player's tank id, to which the arena objects address the reports meant for the
  // player's own vehicle (a mine's blast report). The player's tank sets it when it is made; 0
  // until then, which no mailbox bears.
  std::uint32_t ownTankId = 0;
  // 1 while the local player sees cloaked tanks (infra-red or the satellite view); set by the
  // player's tank.
  std::uint32_t seeCloaked = 0;
  // The camera's far distance beyond which remote tanks step least often; set by UpdateAllTanks.
  float tankZoneFarDistance = 0.0f;
  // What the defense towers and recon guns see of the tanks: every listed tank unless a test
  // sets its own lister.
  ArenaTargetLister listTargets;
};

extern ArenaObjects gArenaObjects;

// The world stop's reset, once every kind is deleted: the record starts again empty but for the
// bullet pool.
void ResetArenaObjects();

inline LinkNode*& gTankList = gArenaObjects.tanks;
inline LinkNode*& gTowerList = gArenaObjects.towers;
inline LinkNode*& gFlagList = gArenaObjects.flags;
inline LinkNode*& gFlareList = gArenaObjects.flares;
inline LinkNode*& gReconList = gArenaObjects.recons;
inline LinkNode*& gReconGunList = gArenaObjects.reconGuns;
inline LinkNode*& gBulletPool = gArenaObjects.bullets;
inline LinkNode*& gExplosionList = gArenaObjects.explosions;
inline LinkNode*& gMineList = gArenaObjects.mines;
inline LinkNode*& gMissileList = gArenaObjects.missiles;
inline LinkNode*& gSmokeList = gArenaObjects.smoke;
inline CMissile*& gSteeredMissile = gArenaObjects.steeredMissile;
inline R3xPlacement*& gCameraFollow = gArenaObjects.cameraFollow;
inline std::uint32_t& gOwnTankId = gArenaObjects.ownTankId;
inline std::uint32_t& gSeeCloaked = gArenaObjects.seeCloaked;
inline float& gTankZoneFarDistance = gArenaObjects.tankZoneFarDistance;
inline ArenaTargetLister& gListArenaTargets = gArenaObjects.listTargets;
