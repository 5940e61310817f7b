// Remote tanks of every chassis driven by random state streams for 10,000 frames, in the test
// arena and in the depot, never end a frame inside a wall or below the floor. The body each tank
// moves through the world is judged after every frame: its centre lies in the world and in the
// height map's open space (above the map's ground under it, out of its solid cells); the sweep
// from its centre to each of its spheres' centres meets no solid face (no sphere beyond a wall or
// floor), and a sweep of no length finds no sphere overlapping one. The states are what a server
// relays: poses where such a body is clear, as they arrive in the state's units, with any
// momenta, commands, tilts and rocket flights.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>

#include "battle/arena/mover.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "common/messages.h"
#include "engine/r3x.h"
#include "tests/battle_arena/tank_arena.h"

namespace {

using tank_test::StatePayload;
using tank_test::StateSpec;
using tank_test::TankArena;
using tank_test::TankArenaKind;

constexpr int kFrames = 10000;
constexpr int kTanks = static_cast<int>(kTankChassisCount);

struct InvariantArena {
  const char* name;
  TankArenaKind kind;
  // The square the states' places are drawn from.
  float low;
  float high;
  R3xPlacement camera;
  // The height map holds the world's ground exactly. The test arena's map raises the cells of
  // its post and its ramp whole, above the world's thin post and triangle: there a tank stands
  // where the world lets it, above the arena's floor at z = 0.
  bool exactMap;
};

// A value as a state carries it: in whole 1/32 units, cut toward 0.
float OnTheWire(float value) {
  return static_cast<float>(static_cast<std::int16_t>(value * 32.0f)) / 32.0f;
}

void PrintTo(const InvariantArena& arena, std::ostream* out) { *out << arena.name; }

const InvariantArena kArenas[] = {
    {"TestArena", TankArenaKind::kTest, 20.0f, 380.0f, {200, 200, 20, 0, 0, 0, 0}, false},
    {"Depot", TankArenaKind::kDepot, -232.0f, 232.0f, {0, 0, 40, 0, 0, 0, 0}, true},
};

class TankInvariantTest : public TankArena, public ::testing::WithParamInterface<InvariantArena> {
 protected:
  TankInvariantTest() : TankArena(GetParam().kind) {}

  void SetUp() override {
    TankArena::SetUp();
    query_ = r3xCreateSweepQuery();
    ASSERT_NE(query_, nullptr);
    point_ = r3xCreateSphereVolume(0.01f);
    ASSERT_NE(point_, nullptr);
  }
  void TearDown() override {
    r3xFreeVolumeRecord(reinterpret_cast<R3xVolume*>(point_));
    r3xDestroySweepQuery(query_);
    TankArena::TearDown();
  }

  // Whether the volume swept from `at` to `to` meets a solid face of the world (faces that lead
  // into another region are open); a sweep of no length reports every face the volume overlaps.
  bool MeetsASolidFace(R3xVolume* volume, R3xPlacement at, const float* to) {
    if (r3xSweepActor(gWorld, nullptr, volume, 1.0f, &at, to, nullptr, 0.0f, 1, 0, MoverSweepFilter,
                      KeepOn, query_, nullptr, nullptr, nullptr, 0) != 0) {
      return true;
    }
    const R3xContactList* contacts = r3xGetSweepContacts(query_);
    for (std::uint32_t i = 0; i < contacts->count; ++i) {
      const R3xContact& contact = contacts->contacts[i];
      if (contact.contactClass == R3X_CONTACT_OBSTACLE && contact.passable == 0) {
        return true;
      }
    }
    return false;
  }

  // A pose where a tank can be, drawn until one is clear, as it arrives (in the state's units).
  bool DrawPlace(const CTank& tank, std::mt19937& random, StateSpec& state) {
    std::uniform_real_distribution<float> place(GetParam().low, GetParam().high);
    std::uniform_real_distribution<float> height(1.5f, 40.0f);
    std::uniform_real_distribution<float> angle(0.0f, 511.0f);
    std::uniform_int_distribution<int> chance(0, 99);
    for (int attempt = 0; attempt < 1000; ++attempt) {
      R3xPlacement at{};
      at.x = OnTheWire(place(random));
      at.y = OnTheWire(place(random));
      at.z = OnTheWire(height(random));
      at.heading = OnTheWire(angle(random));
      at.pitch = chance(random) < 20 ? OnTheWire(angle(random)) : 0.0f;
      at.roll = chance(random) < 20 ? OnTheWire(angle(random)) : 0.0f;
      if (!Fault(tank, at).empty()) {
        continue;
      }
      state.position[0] = at.x;
      state.position[1] = at.y;
      state.position[2] = at.z;
      state.angles[0] = at.heading;
      state.angles[1] = at.pitch;
      state.angles[2] = at.roll;
      return true;
    }
    return false;
  }

  // What is wrong with the tank's medium body placed at `at`, or "". Its centre lies in the
  // world and, below the top of the height map's open space, in that open space: above the map's
  // ground under it and out of its solid cells. Its spheres lie in the world on the centre's side
  // of every wall and floor, and none overlaps a solid face.
  std::string Fault(const CTank& tank, R3xPlacement at) {
    const std::string where =
        std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z);
    at.region = r3xFindRegionIndexAt(gWorld, &at.x);
    if (at.region < 0) {
      return where + " outside the world";
    }
    float top = 0.0f;
    float surface = 0.0f;
    float ground = 0.0f;
    MapCell(at.x, at.y, &top, &surface);
    const bool raised = !GetParam().exactMap && surface > 0.0f && at.z > 0.0f;
    if (at.z < top && map_->GroundHeight(&at.x, &ground) != 0 && !raised) {
      return where + " below the height map's ground or in its solid";
    }
    const auto* spheres =
        reinterpret_cast<const R3xSphereList*>(r3xGetActorVolume(tank.mediumCollisionActor));
    for (std::uint32_t i = 0; i < spheres->definition->sphereCount; ++i) {
      float local[3] = {};
      r3xGetSphereCenter(spheres, i, local);
      R3xPlacement centre = at;
      MoveAlongLocal(&centre, local, 1.0f);
      if (r3xFindRegionIndexAt(gWorld, &centre.x) < 0 ||
          MeetsASolidFace(reinterpret_cast<R3xVolume*>(point_), at, &centre.x)) {
        return where + ": sphere " + std::to_string(i) + " beyond a wall or floor";
      }
    }
    if (MeetsASolidFace(r3xGetActorVolume(tank.mediumCollisionActor), at, &at.x)) {
      return where + ": a sphere inside a wall or floor";
    }
    return "";
  }

  R3xSweepQuery* query_ = nullptr;
  // A point's volume, swept from a tank's centre to its spheres' centres.
  R3xSphereVolume* point_ = nullptr;

 private:
  // The top of the open space of the map's cell under (x, y), above which the map has no say (the
  // map's ceiling for a cell without open space or outside the grid), and its highest surface.
  // The cells are 16 units square, centred on the origin, their columns counting toward -x and
  // their rows toward +y.
  void MapCell(float x, float y, float* top, float* surface) const {
    const auto column = static_cast<std::int32_t>(std::floor(map_->GetWidth() / 2.0f - x / 16.0f));
    const auto row = static_cast<std::int32_t>(std::floor(map_->GetHeight() / 2.0f + y / 16.0f));
    *surface = 0.0f;
    if (!map_->GetLayerHeights(column, row, 0, top, surface) || *top <= *surface) {
      *top = map_->GetMaxHeight();
    }
  }
  static std::int32_t KeepOn(R3xContact*, void*, std::int32_t* pass, std::int32_t*, float*) {
    *pass = 1;
    return 0;
  }
};

TEST_P(TankInvariantTest, RandomStatesNeverEndInsideAWallOrBelowTheFloor) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<float> push(-200.0f, 200.0f);
  std::uniform_real_distribution<float> turn(-20.0f, 20.0f);
  std::uniform_int_distribution<int> chance(0, 99);
  CTank* tanks[kTanks] = {};
  for (int i = 0; i < kTanks; ++i) {
    const std::uint32_t id = KIND_TANK | static_cast<std::uint32_t>(i + 1);
    const float x = GetParam().low + 40.0f;
    const float y = GetParam().low + 40.0f + 20.0f * static_cast<float>(i);
    tanks[i] = Create({.id = id,
                       .chassis = static_cast<std::uint32_t>(i),
                       .team = static_cast<std::uint32_t>(i) % kTankTeamCount,
                       .x = x,
                       .y = y,
                       .z = 2.0f});
    ASSERT_NE(tanks[i], nullptr);
  }
  gListenerPlacement = GetParam().camera;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int i = 0; i < kTanks; ++i) {
      if (chance(random) >= 10) {
        continue;
      }
      StateSpec state;
      ASSERT_TRUE(DrawPlace(*tanks[i], random, state)) << "frame " << frame;
      for (int k = 0; k < 3; ++k) {
        state.momentum[k] = push(random);
        state.angularMomentum[k] = turn(random);
      }
      state.drive = push(random) * 0.2f;
      state.turn = turn(random);
      state.rockets = chance(random) < 5 ? 3 : 0;
      Send(tanks[i]->Address(), MSG_TANK_STATE, StatePayload(state));
    }
    Frame(static_cast<std::uint32_t>(16 + chance(random) % 40));
    for (const CTank* tank : tanks) {
      R3xPlacement at{};
      r3xGetActorPlacement(tank->mediumCollisionActor, &at);
      ASSERT_EQ(Fault(*tank, at), "") << "frame " << frame << ": tank of chassis " << tank->chassis;
    }
  }
  EXPECT_EQ(ListLength(), static_cast<std::size_t>(kTanks));
}

INSTANTIATE_TEST_SUITE_P(Arenas, TankInvariantTest, ::testing::ValuesIn(kArenas),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
