/*
 * The constructor moves each global arena record into a member with std::exchange, which leaves
 * the global value-initialised and the frame time 0. The destructor swaps the records back,
 * deletes every kind of arena object, and only then restores the object lists. Members therefore
 * hold the test's records after the swaps, and they are destroyed with the ScopedArena.
 */
#include "tests/support/scoped_arena.h"

#include <utility>

#include "battle/arena/bullet_pool.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/explosion.h"
#include "battle/arena/flag.h"
#include "battle/arena/flare.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/arena/smoke.h"
#include "battle/arena/tank_list.h"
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

// The test's records change places with those put back. Its objects go after the other records
// are back, while their lists are still the installed ones, which they leave as they go.
ScopedArena::~ScopedArena() {
  // Each record is swapped rather than assigned, so the test's record ends up in the member and
  // goes when the ScopedArena is destroyed.
  std::swap(gArenaWorld, world_);
  std::swap(gArenaView, view_);
  std::swap(gArenaTools, tools_);
  std::swap(gArenaSound, sound_);
  std::swap(gArenaParticles, particles_);
  std::swap(gSharedPlacements, placements_);
  std::swap(gArenaGlobalParams, globalParams_);
  std::swap(gTeamBases, teamBases_);
  std::swap(gFrameTime, frameTime_);
  DeleteAllTanks();
  DeleteAllTowers();
  DeleteAllReconGuns();
  DeleteAllMissiles();
  DeleteAllMines();
  DeleteAllRecons();
  DeleteAllFlags();
  DeleteAllFlares();
  DeleteAllSmoke();
  DeleteAllExplosions();
  DeleteBulletPool();
  // This comes after every delete, so the deletes walk and empty the test's object lists, not the
  // restored ones.
  gArenaObjects = objects_;
}
