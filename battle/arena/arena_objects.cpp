#include "battle/arena/arena_objects.h"

#include "battle/arena/tank_list.h"

ArenaObjects gArenaObjects;

ArenaObjects::ArenaObjects() : listTargets(ListTankTargets) {}

void ResetArenaObjects() {
  // The pool's bullets forget their actors at the next world start, which the world stop's
  // destruction of the world has freed.
  LinkNode* bullets = gArenaObjects.bullets;
  gArenaObjects = ArenaObjects{};
  gArenaObjects.bullets = bullets;
}
