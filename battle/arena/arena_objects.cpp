#include "battle/arena/arena_objects.h"

#include <utility>

#include "battle/arena/bullet.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/explosion.h"
#include "battle/arena/flag.h"
#include "battle/arena/flare.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/arena/smoke.h"

ArenaObjects gArenaObjects;

ArenaObjects::ArenaObjects() = default;
ArenaObjects::~ArenaObjects() = default;
ArenaObjects::ArenaObjects(ArenaObjects&&) noexcept = default;
ArenaObjects& ArenaObjects::operator=(ArenaObjects&&) noexcept = default;

void ResetArenaObjects() {
  // The pool's bullets forget their actors at the next world start, which the world stop's
  // destruction of the world has freed.
  std::list<std::unique_ptr<CBullet>> bullets = std::move(gArenaObjects.bullets);
  gArenaObjects = ArenaObjects{};
  gArenaObjects.bullets = std::move(bullets);
}
