/*
 * Runs the operations that span all of gTankList. It creates a remote tank from a create message,
 * kills tanks by id, runs each tank's frame and deletes those that finish, and deletes them all.
 * It also builds two views others read: targets for the guns and neighbours for the mover. Both
 * views live in function-static vectors that are cleared and refilled on each request, and the
 * targets span points into its vector, so the next ListTankTargets call overwrites it.
 */
#include "battle/arena/tank_list.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/arena_targets.h"
#include "battle/arena/tank.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/core/new_or_null.h"
#include "battle/core/vector3.h"

namespace {

// The neighbour records handed to the mover; rebuilt at each request.
std::vector<MoverNeighbour>& NeighbourStore() {
  static std::vector<MoverNeighbour> store;
  return store;
}

// The guns' view of the tanks; rebuilt at each request.
std::vector<ArenaTarget>& TargetStore() {
  static std::vector<ArenaTarget> store;
  return store;
}

}  // namespace

std::span<const ArenaTarget> ListTankTargets() {
  std::vector<ArenaTarget>& store = TargetStore();
  store.clear();
  for (const CTank* tank : ListMembers<CTank>(gTankList)) {
    const bool moving = std::any_of(std::begin(tank->momentum), std::end(tank->momentum),
                                    [](float m) { return std::fabs(m) >= 0.001f; });
    // Momentum along orientation row 0, times the inverse mass, is the forward speed. Momentum
    // (20, 0, 0) on a row (1, 0, 0) with inverse mass 0.1 gives 2.0, and the value is negative
    // when the tank reverses.
    const float forwardSpeed = Dot(tank->orientation[0], tank->momentum) * tank->inverseMass;
    store.push_back({tank->Address(), tank->bodyActor, static_cast<std::int32_t>(tank->team),
                     tank->dead != 0, moving, forwardSpeed});
  }
  return store;
}

CTank* CreateTankFromMessage(std::span<const std::uint8_t> payload) {
  const std::optional<TankCreateRecord> record = ParseBuildableTankRecord(payload, "tank");
  if (!record) {
    return nullptr;
  }
  // Local flag 0: every tank made from a server message is remote. The return at the parse check
  // gives null for a record that does not parse.
  return NewListed<CTank>(*record, 0);
}

void RemoveTankFromMessage(std::span<const std::uint8_t> payload) {
  arena::ByteReader reader(payload);
  KillTank(reader.U32());
}

void UpdateAllTanks(float farDistance) {
  // Stored before any Update runs, so every tank updated this frame sees the same value.
  gTankZoneFarDistance = farDistance;
  for (CTank* tank : ListMembers<CTank>(gTankList)) {
    if (tank->Update() == UpdateOutcome::kDelete) {
      // A tank whose Update reports kDelete is freed here.
      delete tank;
    }
  }
}

void KillTank(std::uint32_t id) {
  // The scan goes on past a match, so every listed tank with that address is killed.
  for (CTank* tank : ListMembers<CTank>(gTankList)) {
    if (tank->Address() != id) {
      continue;
    }
    // Killing the player's tank would end its death wait unasked and leave it a wreck.
    if (tank->isLocal != 0) {
      LogPrintf(0, "tank removal 0x%08X refused: the address of the player's tank", id);
      continue;
    }
    tank->Kill();
  }
}

void DeleteAllTanks() { DeleteMembers<CTank>(gTankList); }

MoverNeighbours CollectTankNeighbours() {
  std::vector<MoverNeighbour>& store = NeighbourStore();
  store.clear();
  for (const CTank* tank : ListMembers<CTank>(gTankList)) {
    // A tank is near by where its first (small) collision actor stands.
    R3xPlacement body{};
    // Tanks without a small collision actor, or whose placement query fails, are left out.
    if (tank->smallCollisionActor == nullptr ||
        r3xGetActorPlacement(tank->smallCollisionActor, &body) != 0) {
      continue;
    }
    store.push_back(
        {{body.x, body.y, body.z}, tank->smallCollisionActor, tank->mediumCollisionActor});
  }
  return {{}, {}, store};
}
