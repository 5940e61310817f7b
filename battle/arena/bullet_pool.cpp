#include "battle/arena/bullet_pool.h"

#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"

namespace {

// A bullet without an actor is never shown or moved: its node is emptied.
void KeepWithActor(std::unique_ptr<CBullet>& bullet) {
  if (bullet != nullptr && !bullet->HasActor()) {
    bullet.reset();
  }
}

bool TakesCamera(std::uint32_t kind, std::uint32_t camera) {
  const auto whole = static_cast<std::int32_t>(kind);
  return camera != 0 && whole >= 8 && whole <= 10;
}

// One more node at the head of the pool, deleted with the pool; none when memory runs out.
void GrowPool() { NewListed<CBulletPool>(); }

}  // namespace

CBulletPool::CBulletPool() : bullet(NewOrNull<CBullet>()) {
  link_.LinkHead(&gBulletPool, this);
  KeepWithActor(bullet);
}

void CBulletPool::Fire(std::uint32_t kind, const R3xPlacement& pose, std::uint32_t owner,
                       std::int32_t damage, float speed, std::uint32_t report,
                       std::uint32_t camera) {
  if (gBulletPool == nullptr) {
    return;  // no world: no pool
  }
  std::unique_ptr<CBullet>* shot = nullptr;
  std::unique_ptr<CBullet>& head = ListMembers<CBulletPool>(gBulletPool).front()->bullet;
  if (head == nullptr) {
    head.reset(NewOrNull<CBullet>(kind, pose, owner, damage, speed, report));
    shot = &head;
  } else {
    for (CBulletPool* node : ListMembers<CBulletPool>(gBulletPool)) {
      if (node->bullet != nullptr && node->bullet->IsFinished()) {
        node->bullet->Relaunch(kind, pose, owner, damage, speed, report);
        shot = &node->bullet;
        break;
      }
    }
  }
  if (shot == nullptr) {
    GrowPool();
    return;  // lost; the pool has one more bullet for later shots
  }
  KeepWithActor(*shot);
  // Only a flying shell takes the camera: a shot that was dropped has nothing to follow.
  if (*shot != nullptr && !(*shot)->IsFinished() && TakesCamera(kind, camera)) {
    (*shot)->FollowWithCamera();
  }
}

void MakeBulletPool() {
  for (CBulletPool* node : ListMembers<CBulletPool>(gBulletPool)) {
    if (node->bullet != nullptr) {
      node->bullet->ForgetActor();
    }
  }
  DeleteBulletPool();
  for (int i = 0; i < CBulletPool::kWorldStartSize; ++i) {
    GrowPool();
  }
}

void DeleteBulletPool() { DeleteMembers<CBulletPool>(gBulletPool); }

void UpdateAllBullets() {
  for (const CBulletPool* node : ListMembers<CBulletPool>(gBulletPool)) {
    if (node->bullet != nullptr && !node->bullet->IsFinished()) {
      node->bullet->Update();
    }
  }
}
