// ScopedArena: fresh arena records for a test's life. It installs empty records of the arena's
// world, objects, view, tools, sound, particles, shared placements, global parameters and team
// bases and a frame time of 0, and puts back the records it found when it goes. Objects still
// listed in the test's record (the own tank too) are deleted after the other records are back,
// so they never reach the test's world.
#pragma once

#include <array>
#include <cstdint>

#include "battle/arena/arena_objects.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_particles.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_tools.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/global_params.h"
#include "battle/core/team_bases.h"

class ScopedArena {
 public:
  ScopedArena();
  ~ScopedArena();
  ScopedArena(const ScopedArena&) = delete;
  ScopedArena& operator=(const ScopedArena&) = delete;

 private:
  ArenaWorld world_;
  ArenaObjects objects_;
  ArenaView view_;
  ArenaTools tools_;
  ArenaSound sound_;
  ArenaParticles particles_;
  SharedPlacements placements_;
  ArenaGlobalParams globalParams_;
  std::array<TeamBase, kTeamCount> teamBases_;
  std::uint32_t frameTime_ = 0;
};
