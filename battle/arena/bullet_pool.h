// The bullet pool: every shot of the arena flies as one of its bullets. A shot re-arms the first
// finished bullet; when none is finished the shot is lost and the pool grows by one idle bullet
// for later shots. The pool only grows while a world runs.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/arena/arena_objects.h"
#include "battle/arena/bullet.h"
#include "battle/core/list_link.h"

// A node of the pool (gBulletPool) and its bullet.
class CBulletPool {
 public:
  static constexpr int kWorldStartSize = 31;

  // Links the node at the head of the pool with a new idle bullet (null when it has no actor or
  // cannot be allocated). A node that cannot be linked is not listed, and its maker deletes it.
  CBulletPool();

  // A shot: kind word (low 16 bits the kind, bit 24 sharpshooter), the muzzle pose, the firing
  // object's address, damage, speed (world units per 500 ms), whether this client reports its
  // hits, and whether a shell (kinds 8 to 10 without the sharpshooter bit) takes the camera.
  static void Fire(std::uint32_t kind, const R3xPlacement& pose, std::uint32_t owner,
                   std::int32_t damage, float speed, std::uint32_t report, std::uint32_t camera);

  std::unique_ptr<CBullet> bullet;
  const std::unique_ptr<CBullet>& Member() const { return bullet; }
  bool IsListed() const { return link_.GetNode() != nullptr; }

 private:
  CListLink link_;
};

// The world start's pool of 31 bullets (fewer when memory runs out). The bullets of an earlier
// world are dropped first: their actors went with that world.
void MakeBulletPool();
// Deletes every node with its bullet (and the bullet's actor).
void DeleteBulletPool();
// One frame of every flying bullet.
void UpdateAllBullets();
