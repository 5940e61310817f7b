/*
 * Defines the sound hook record; each request forwards to its installed call.
 */
#include "battle/core/arena_sound.h"

ArenaSound gArenaSound;

int PlayArenaSoundAt(std::uint32_t owner, SoundCode code, float x, float y) {
  // Gives 0 while no call is installed.
  return gArenaSound.playAt != nullptr ? gArenaSound.playAt(owner, code, x, y) : 0;
}

void PlayArenaSoundAtDistance(std::uint32_t owner, SoundCode code, int distance) {
  if (gArenaSound.playAtDistance != nullptr) {
    gArenaSound.playAtDistance(owner, code, distance);
  }
}
