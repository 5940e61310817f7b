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
      frameTime_(std::exchange(gFrameTime, 0)) {}

ScopedArena::~ScopedArena() {
  const ArenaObjects left = std::exchange(gArenaObjects, std::move(objects_));
  gArenaWorld = world_;
  gArenaView = view_;
  gArenaTools = tools_;
  gArenaSound = sound_;
  gArenaParticles = particles_;
  gSharedPlacements = placements_;
  gArenaGlobalParams = globalParams_;
  gFrameTime = frameTime_;
}
