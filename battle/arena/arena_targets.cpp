/*
 * Reads the guns' targets through the replaceable lister and searches them by address, one by one.
 */
#include "battle/arena/arena_targets.h"

#include "battle/arena/arena_objects.h"

std::span<const ArenaTarget> ListArenaTargets() {
  return gListArenaTargets != nullptr ? gListArenaTargets() : std::span<const ArenaTarget>{};
}

// The first match wins; null when no lister is set.
const ArenaTarget* FindArenaTarget(std::uint32_t id) {
  for (const ArenaTarget& target : ListArenaTargets()) {
    if (target.id == id) {
      return &target;
    }
  }
  return nullptr;
}
