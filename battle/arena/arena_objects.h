// The arena objects: the list of each object kind the server or a tank makes in the running
// arena. Owner: the game session. Its world stop deletes each kind in the object kinds' teardown
// order and then resets the record as a whole; only the bullet pool outlives the world, and the
// next world start refills it. The names the arena objects use are references to the members.
#pragma once

#include <list>
#include <memory>

class CBullet;
class CDefenseTower;
class CExplosion;
class CFlag;
class CFlare;
class CMine;
class CMissile;
class CRecon;
class CReconGun;
class CSmoke;
class CTank;

struct ArenaObjects {
  // The special members are out of line: they need every object's class.
  ArenaObjects();
  ~ArenaObjects();
  ArenaObjects(ArenaObjects&&) noexcept;
  ArenaObjects& operator=(ArenaObjects&&) noexcept;

  // Every tank, newest first. The list does not own them: the own tank belongs to the game
  // session, which deletes it, while the others are deleted through the list; so each tank joins
  // the list as it is built and leaves it as it is destroyed, whoever deletes it.
  std::list<CTank*> tanks;
  // Listed towers, flags, flares, recon drones and recon guns, each in creation order.
  std::list<std::unique_ptr<CDefenseTower>> towers;
  std::list<std::unique_ptr<CFlag>> flags;
  std::list<std::unique_ptr<CFlare>> flares;
  std::list<std::unique_ptr<CRecon>> recons;
  std::list<std::unique_ptr<CReconGun>> reconGuns;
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

// A delete-all of a kind the list owns: the objects go front first, each leaving the list before
// it is destroyed.
template <class Object>
void DeleteFrontFirst(std::list<std::unique_ptr<Object>>& list) {
  while (!list.empty()) {
    list.pop_front();
  }
}

// The update of a kind whose objects end themselves: each in list order, and one whose update
// returns non-zero is deleted there.
template <class Object>
void UpdateDeletingEnded(std::list<std::unique_ptr<Object>>& list) {
  for (auto it = list.begin(); it != list.end();) {
    if ((*it)->Update() != 0) {
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

inline std::list<CTank*>& gTankList = gArenaObjects.tanks;
inline std::list<std::unique_ptr<CDefenseTower>>& gTowerList = gArenaObjects.towers;
inline std::list<std::unique_ptr<CFlag>>& gFlagList = gArenaObjects.flags;
inline std::list<std::unique_ptr<CFlare>>& gFlareList = gArenaObjects.flares;
inline std::list<std::unique_ptr<CRecon>>& gReconList = gArenaObjects.recons;
inline std::list<std::unique_ptr<CReconGun>>& gReconGunList = gArenaObjects.reconGuns;
inline std::list<std::unique_ptr<CBullet>>& gBulletPool = gArenaObjects.bullets;
inline std::list<std::unique_ptr<CExplosion>>& gExplosionList = gArenaObjects.explosions;
inline std::list<std::unique_ptr<CMine>>& gMineList = gArenaObjects.mines;
inline std::list<std::unique_ptr<CMissile>>& gMissileList = gArenaObjects.missiles;
inline std::list<std::unique_ptr<CSmoke>>& gSmokeList = gArenaObjects.smoke;
