#include "tests/support/scoped_arena.h"

#include <utility>

#include "battle/core/frame_time.h"

ScopedArena::ScopedArena()
    : world_(std::exchange(gArenaWorld, {})),
      objects_(std::exchange(gArenaObjects, {})),
      view_(std::exchange(gArenaView, {})),
      tools_(std::exchange(gArenaTools, {})),
      sound_(std::exchange(gArenaSound, {})),
      particles_(std::exchange(gArenaParticles, {})),
      placements_(std::exchange(gSharedPlacements, {})),
      globalParams_(std::exchange(gArenaGlobalParams, {})),
      teamBases_(std::exchange(gTeamBases, {})),
      frameTime_(std::exchange(gFrameTime, 0)) {}

// The test's records change places with those put back; its objects go with the guard's members,
// after the records are back.
ScopedArena::~ScopedArena() {
  std::swap(gArenaWorld, world_);
  std::swap(gArenaObjects, objects_);
  std::swap(gArenaView, view_);
  std::swap(gArenaTools, tools_);
  std::swap(gArenaSound, sound_);
  std::swap(gArenaParticles, particles_);
  std::swap(gSharedPlacements, placements_);
  std::swap(gArenaGlobalParams, globalParams_);
  std::swap(gTeamBases, teamBases_);
  std::swap(gFrameTime, frameTime_);
}
