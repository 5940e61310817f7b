/*
 * Builds the neighbour records the mover sweeps against. Tank records come from
 * CollectTankNeighbours; one record is added for each flag and each mine that has an actor,
 * holding its pose position and that actor. The flag and mine records sit in function-local static
 * vectors that every call clears and refills.
 */
#include "battle/arena/arena_neighbours.h"

#include <vector>

#include "battle/arena/flag.h"
#include "battle/arena/mine.h"
#include "battle/arena/tank_list.h"
#include "battle/core/list_members.h"

namespace {

// The records handed to the mover; rebuilt at each request.
std::vector<MoverNeighbour>& FlagStore() {
  // Static so the storage outlives the call, and clear() keeps its capacity from one request to
  // the next.
  static std::vector<MoverNeighbour> store;
  return store;
}

std::vector<MoverNeighbour>& MineStore() {
  static std::vector<MoverNeighbour> store;
  return store;
}

}  // namespace

MoverNeighbours CollectArenaNeighbours() {
  std::vector<MoverNeighbour>& flags = FlagStore();
  flags.clear();
  for (const CFlag* flag : ListMembers<CFlag>(gFlagList)) {
    // A flag without an actor gets no record.
    if (flag->Actor() == nullptr) {
      continue;
    }
    const R3xPlacement& pose = flag->Pose();
    flags.push_back({{pose.x, pose.y, pose.z}, flag->Actor(), nullptr});
  }
  std::vector<MoverNeighbour>& mines = MineStore();
  mines.clear();
  for (const CMine* mine : ListMembers<CMine>(gMineList)) {
    if (mine->Actor() == nullptr) {
      continue;
    }
    const R3xPlacement& pose = mine->Pose();
    mines.push_back({{pose.x, pose.y, pose.z}, mine->Actor(), nullptr});
  }
  // The tank records come first; the flag and mine lists are then set on that result.
  MoverNeighbours neighbours = CollectTankNeighbours();
  neighbours.flags = flags;
  neighbours.mines = mines;
  return neighbours;
}
