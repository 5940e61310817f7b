// The arena objects: the list of each object kind the server or a tank makes in the running
// arena. Owner: the game session. Its world stop deletes each kind in the object kinds' teardown
// order and then resets the record as a whole; only the bullet pool outlives the world, and the
// next world start refills it. The names the arena objects use are references to the members.
#pragma once

#include <list>
#include <memory>

#include "battle/core/list_link.h"

class CBullet;
class CExplosion;
class CMine;
class CMissile;
class CSmoke;

struct ArenaObjects {
  // The special members are out of line: they need every object's class.
  ArenaObjects();
  ~ArenaObjects();
  ArenaObjects(ArenaObjects&&) noexcept;
  ArenaObjects& operator=(ArenaObjects&&) noexcept;

  // Every tank, newest first.
  LinkNode* tanks = nullptr;
  // Listed towers, flags, flares, recon drones and recon guns, each in creation order.
  LinkNode* towers = nullptr;
  LinkNode* flags = nullptr;
  LinkNode* flares = nullptr;
  LinkNode* recons = nullptr;
  LinkNode* reconGuns = nullptr;
  // Newest node first; a node whose bullet could not be made (or has no actor) holds null.
  std::list<std::unique_ptr<CBullet>> bullets;
  // The pool, newest member first; a member that could not make its actor leaves its node empty.
  std::list<std::unique_ptr<CExplosion>> explosions;
  // The mines in the order laid.
  std::list<std::unique_ptr<CMine>> mines;
  // The listed missiles, in the order made.
  std::list<std::unique_ptr<CMissile>> missiles;
  // The pool, newest first; a grown puff without an actor leaves its node empty.
  std::list<std::unique_ptr<CSmoke>> smoke;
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
inline std::list<std::unique_ptr<CBullet>>& gBulletPool = gArenaObjects.bullets;
inline std::list<std::unique_ptr<CExplosion>>& gExplosionList = gArenaObjects.explosions;
inline std::list<std::unique_ptr<CMine>>& gMineList = gArenaObjects.mines;
inline std::list<std::unique_ptr<CMissile>>& gMissileList = gArenaObjects.missiles;
inline std::list<std::unique_ptr<CSmoke>>& gSmokeList = gArenaObjects.smoke;
