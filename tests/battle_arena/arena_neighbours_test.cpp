// The flags and mines among a tank's neighbours: the mover is handed them beside the tanks, and
// the local tank that touches an enemy's mine reports it once.
#include "battle/arena/arena_neighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/arena/flag.h"
#include "battle/arena/mine.h"
#include "battle/arena/shot_tank_orders.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "common/messages.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/word_payload.h"

namespace {

using tank_test::TankArena;

constexpr std::uint32_t kMineId = KIND_MINE_A | 0x0031;
constexpr std::uint32_t kLocalId = KIND_TANK | 8;
constexpr std::uint32_t kFlagId = KIND_FLAG | 1;

CMine* Lay(std::uint32_t team, float x, float y, std::uint32_t id = kMineId,
           std::int32_t kind = CMine::kProximity) {
  const std::array<std::uint32_t, 7> words{static_cast<std::uint32_t>(kind),
                                           id,
                                           team,
                                           KIND_TANK | 9,
                                           std::bit_cast<std::uint32_t>(x),
                                           std::bit_cast<std::uint32_t>(y),
                                           std::bit_cast<std::uint32_t>(0.5f)};
  std::vector<std::uint8_t> bytes(sizeof words);
  std::memcpy(bytes.data(), words.data(), sizeof words);
  CreateMine(bytes);
  return LastMember<CMine>(gMineList);
}

class ArenaNeighboursTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    mover_->neighbourSource = CollectArenaNeighbours;
  }
  void TearDown() override {
    local_.reset();
    DeleteAllFlags();
    TankArena::TearDown();
  }
  // Settled on the ground with its parts placed there, as its first move leaves them (a tank
  // just built still shows them at its record's height).
  CTank* MakeLocal(float x, float y, std::uint32_t chassis = 0) {
    local_ = std::make_unique<CTank>(*ParseTankCreateRecord(tank_test::CreatePayload(
                                         {.id = kLocalId, .chassis = chassis, .x = x, .y = y})),
                                     1);
    if (local_->constructed != 1) {
      return nullptr;
    }
    local_->PlaceParts();
    return local_.get();
  }
  // The mine-touch reports waiting for the server: {mine, tank, 1, model code} each.
  std::vector<std::array<std::uint32_t, 4>> Touches() {
    std::vector<std::array<std::uint32_t, 4>> touches;
    std::uint32_t length = 0;
    while (MailboxMessagePtr message = network_.Receive(length)) {
      if (message->type == MSG_MINE_DETONATE && length == 16) {
        std::array<std::uint32_t, 4> words{};
        std::memcpy(words.data(), message->Payload(), sizeof words);
        touches.push_back(words);
      }
    }
    return touches;
  }
  static R3xPlacement PlacementOf(const R3xActor* actor) {
    R3xPlacement placement{};
    r3xGetActorPlacement(actor, &placement);
    return placement;
  }
  // The hit answer for a touch of the mine by the tank.
  static std::int32_t Touch(CTank& tank, CMine& mine) {
    R3xContact contact{};
    contact.phase = R3X_CONTACT_TOUCH;
    contact.contactClass = R3X_CONTACT_OBJECT;
    contact.target = mine.Actor();
    std::int32_t pass = -1;
    std::int32_t report = -1;
    float backoff = 0.0f;
    TankSweepHit(&contact, static_cast<CMailbox*>(&tank), &pass, &report, &backoff);
    return pass;
  }

  // The tank driven along +x at `speed` units a second in frames of 20 ms, its own moves through
  // the world, until `met` holds after a frame; false after `limit` frames.
  bool DriveUntil(CTank& tank, float speed, const std::function<bool()>& met, int limit = 200) {
    for (int frame = 0; frame < limit; ++frame) {
      tank.momentum[0] = tank.mass * speed;
      clock_.Advance(20);
      gFrameTime = timeGetTime();
      float pose[6];
      tank.Move(pose);
      if (met()) {
        return true;
      }
    }
    return false;
  }
  // The least distance from the centres of the tank's moving spheres to the point.
  static float NearestSphere(const CTank& tank, const float* point) {
    const auto* list =
        reinterpret_cast<const R3xSphereList*>(r3xGetActorVolume(tank.mediumCollisionActor));
    float nearest = 1e30f;
    for (std::uint32_t i = 0; i < 6; ++i) {
      float centre[3];
      EXPECT_EQ(r3xGetSphereWorldPosition(list, i, centre), 0);
      nearest = std::min(
          nearest, std::hypot(centre[0] - point[0], centre[1] - point[1], centre[2] - point[2]));
    }
    return nearest;
  }
  // The local tank settled on the floor at (x, 100).
  CTank* SettleLocal(float x) {
    CTank* local = MakeLocal(x, 100.0f);
    if (local != nullptr) {
      for (int step = 0; step < 30; ++step) {
        local->SimulatePhysics(0.02f);
      }
      local->lastMoveTime = gFrameTime;
    }
    return local;
  }

  CMailbox network_{kNetworkAddress};
  std::unique_ptr<CTank> local_;
};

TEST_F(ArenaNeighboursTest, TheMoversNeighboursAreTheFlagsMinesAndTanks) {
  CMine* mine = Lay(1, 120.0f, 100.0f);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(mine->Actor(), nullptr);
  CTank* tank = Create({.id = KIND_TANK | 2, .x = 150, .y = 150});
  ASSERT_NE(tank, nullptr);
  CreateFlag(test_support::WordPayload({kFlagId, 1, std::bit_cast<std::uint32_t>(140.0f),
                                        std::bit_cast<std::uint32_t>(120.0f),
                                        std::bit_cast<std::uint32_t>(5.0f), 0}));
  const CFlag* flag = FindFlag(kFlagId);
  ASSERT_NE(flag, nullptr);
  ASSERT_NE(flag->Actor(), nullptr);
  const MoverNeighbours neighbours = CollectArenaNeighbours();
  ASSERT_EQ(neighbours.flags.size(), 1u);
  EXPECT_EQ(neighbours.flags[0].actor, flag->Actor());
  EXPECT_EQ(neighbours.flags[0].position[0], flag->Pose().x);
  EXPECT_EQ(neighbours.flags[0].position[1], flag->Pose().y);
  EXPECT_EQ(neighbours.flags[0].position[2], flag->Pose().z);
  EXPECT_EQ(neighbours.flags[0].mover, nullptr);
  ASSERT_EQ(neighbours.mines.size(), 1u);
  EXPECT_EQ(neighbours.mines[0].actor, mine->Actor());
  EXPECT_EQ(neighbours.mines[0].position[0], mine->Pose().x);
  EXPECT_EQ(neighbours.mines[0].position[1], mine->Pose().y);
  EXPECT_EQ(neighbours.mines[0].position[2], mine->Pose().z);
  EXPECT_EQ(neighbours.mines[0].mover, nullptr);
  ASSERT_EQ(neighbours.tanks.size(), 1u);
  EXPECT_EQ(neighbours.tanks[0].actor, tank->smallCollisionActor);
}

// Only the local tank, alive, reports an enemy's mine it touches, and only once; the tank passes
// over the mine either way.
TEST_F(ArenaNeighboursTest, TheLocalTankReportsAnEnemysMineItTouchesOnce) {
  CMine* mine = Lay(1, 120.0f, 100.0f);
  ASSERT_NE(mine, nullptr);
  CTank* remote = Create({.id = KIND_TANK | 2, .team = 0, .x = 150, .y = 150});
  ASSERT_NE(remote, nullptr);
  CTank* local = MakeLocal(110.0f, 100.0f);
  ASSERT_NE(local, nullptr);

  EXPECT_EQ(Touch(*remote, *mine), 1);
  EXPECT_TRUE(Touches().empty());
  local->damageLevel = -1;
  EXPECT_EQ(Touch(*local, *mine), 1);
  EXPECT_TRUE(Touches().empty());
  local->team = 1;
  local->damageLevel = 0;
  EXPECT_EQ(Touch(*local, *mine), 1);
  EXPECT_TRUE(Touches().empty());
  EXPECT_FALSE(mine->IsTriggered());

  local->team = 0;
  EXPECT_EQ(Touch(*local, *mine), 1);
  const auto touches = Touches();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0][0], kMineId);
  EXPECT_EQ(touches[0][1], kLocalId);
  EXPECT_EQ(touches[0][2], 1u);
  EXPECT_EQ(touches[0][3], static_cast<std::uint32_t>(mine->ModelCode()));
  EXPECT_TRUE(mine->IsTriggered());
  EXPECT_EQ(Touch(*local, *mine), 1);
  EXPECT_TRUE(Touches().empty());
}

// A local tank of any chassis resting on the floor reports the enemy's mine it touches: every
// chassis rests its hull above the floor, so the line from the mine to the hull stays in open
// space. A line through the post's raised cell hides the mine, and so does a hull sunk into the
// floor: the line starts where the hull is.
TEST_F(ArenaNeighboursTest, ATankRestingOnTheFloorReportsTheMineItTouches) {
  struct Case {
    std::uint32_t chassis;
    float mineX;
    float sunk;
    std::size_t reports;
  };
  const Case cases[] = {
      {0, 120.0f, 0.0f, 1},
      {1, 120.0f, 0.0f, 1},
      {2, 120.0f, 0.0f, 1},
      {3, 120.0f, 0.0f, 1},
      {4, 120.0f, 0.0f, 1},
      // The tank at x = 110, the mine beyond the post's cell (x 288 to 304 at y = 100).
      {0, 320.0f, 0.0f, 0},
      {4, 120.0f, 0.5f, 0},
  };
  std::uint32_t instance = 0x40;
  for (const Case& c : cases) {
    SCOPED_TRACE("chassis " + std::to_string(c.chassis) + ", mine at " + std::to_string(c.mineX) +
                 ", sunk " + std::to_string(c.sunk));
    CMine* mine = Lay(1, c.mineX, 100.0f, KIND_MINE_A | ++instance);
    ASSERT_NE(mine, nullptr);
    for (int frame = 0; frame < 20 && mine->Update() == UpdateOutcome::kKeep; ++frame) {
    }
    CTank* local = MakeLocal(c.mineX < 200.0f ? 110.0f : 280.0f, 100.0f, c.chassis);
    ASSERT_NE(local, nullptr);
    for (int step = 0; step < 30; ++step) {
      local->SimulatePhysics(0.02f);
    }
    ASSERT_EQ(local->airborne, 0u);
    local->position[2] -= c.sunk;
    local->PlaceParts();
    R3xPlacement hull{};
    r3xGetActorPlacement(local->bodyActor, &hull);
    EXPECT_EQ(hull.z<0.0f, c.sunk> 0.0f) << hull.z;  // the floor lies at z = 0
    EXPECT_EQ(Touch(*local, *mine), 1);
    EXPECT_EQ(Touches().size(), c.reports);
    EXPECT_EQ(mine->IsTriggered(), c.reports == 1);
  }
}

// Another tank is near a tank's move by where its small collision body stands, 13 units around
// the box of the move: pitched straight up or down, a light tank's body lies 1.4 units ahead of
// or behind its centre. Only a tank near the move is swept against.
TEST_F(ArenaNeighboursTest, AnotherTankIsNearByItsSmallBody) {
  CTank* moving = Create({.id = KIND_TANK | 2, .x = 100, .y = 100});
  CTank* other = Create({.id = KIND_TANK | 3, .x = 150, .y = 100});
  ASSERT_NE(moving, nullptr);
  ASSERT_NE(other, nullptr);
  const R3xPlacement start = PlacementOf(moving->mediumCollisionActor);
  const auto* spheres =
      reinterpret_cast<const R3xSphereList*>(r3xGetActorVolume(moving->mediumCollisionActor));
  float r = 0.0f;
  ASSERT_EQ(r3xGetSphereWorldRadius(spheres, 0, &r), 0);
  float front = -1e30f;
  for (std::uint32_t i = 0; i < 6; ++i) {
    float centre[3];
    ASSERT_EQ(r3xGetSphereWorldPosition(spheres, i, centre), 0);
    front = std::max(front, centre[0]);
  }
  constexpr float kStep = 1.0f;
  // The far side of the move's box along x.
  const float edge = front + kStep + r;
  struct Case {
    float pitch;
    float bodyBeyondEdge;
    bool swept;
  };
  const Case cases[] = {
      {128.0f, 12.9f, true},
      {128.0f, 13.1f, false},
      {384.0f, 12.9f, true},
      {384.0f, 13.1f, false},
  };
  const MoverCallbacks callbacks{TankSweepFilter, TankSweepHit, static_cast<CMailbox*>(moving)};
  for (const Case& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", body " + std::to_string(c.bodyBeyondEdge) +
                 " beyond");
    r3xSetActorPlacement(gWorld, moving->mediumCollisionActor, &start);
    other->position[0] = 150.0f;
    other->position[2] = start.z;
    other->pitch = c.pitch;
    other->SetOrientationFromAngles();
    other->PlaceParts();
    const float ahead = PlacementOf(other->smallCollisionActor).x - other->position[0];
    ASSERT_GT(std::fabs(ahead), 1.0f);
    other->position[0] = edge + c.bodyBeyondEdge - ahead;
    other->PlaceParts();
    R3xPlacement to = start;
    to.x += kStep;
    float fraction = -1.0f;
    float stop[3];
    mover_->lastResult = 12345;
    EXPECT_EQ(
        mover_->MoveWithCollision(moving->mediumCollisionActor, &to, &fraction, stop, callbacks),
        nullptr);
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_EQ(mover_->lastResult != 12345, c.swept);
  }
}

// The local tank driven over open ground at an enemy's mine touches it at the mine's trigger
// radius, which each kind has its own, and reports it before the tank reaches the mine's centre.
TEST_F(ArenaNeighboursTest, ATankDrivenAtAMineOnOpenGroundReportsItAtItsTriggerRadius) {
  GameParamTable[PARAM_PROXIMITY_TRIGGER_RADIUS].SetConfirmed(std::bit_cast<std::uint32_t>(3.0f));
  GameParamTable[PARAM_DEACTIVATOR_MINE_TRIGGER_RADIUS].SetConfirmed(
      std::bit_cast<std::uint32_t>(5.0f));
  struct Case {
    std::int32_t kind;
    float trigger;
  };
  const Case cases[] = {
      {CMine::kDetonation, 1.0f}, {CMine::kProximity, 3.0f}, {CMine::kDeactivator, 5.0f}};
  constexpr float kMineX = 140.0f;
  std::uint32_t instance = 0x50;
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    CMine* mine = Lay(1, kMineX, 100.0f, KIND_MINE_A | ++instance, c.kind);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->Actor(), nullptr);
    CTank* local = SettleLocal(110.0f);
    ASSERT_NE(local, nullptr);
    const float* centre = &mine->Pose().x;
    const auto* spheres =
        reinterpret_cast<const R3xSphereList*>(r3xGetActorVolume(local->mediumCollisionActor));
    float r = 0.0f;
    ASSERT_EQ(r3xGetSphereWorldRadius(spheres, 0, &r), 0);
    float before = NearestSphere(*local, centre);
    float at = before;
    const bool reported = DriveUntil(*local, 10.0f, [&] {
      before = at;
      at = NearestSphere(*local, centre);
      return !Touches().empty();
    });
    ASSERT_TRUE(reported);
    EXPECT_TRUE(mine->IsTriggered());
    EXPECT_LT(local->position[0], kMineX);
    // Spheres and trigger radius meet during the frame that reports it (0.2 units of travel).
    EXPECT_GT(before, c.trigger + r - 0.05f) << before;
    EXPECT_LE(at, c.trigger + r + 0.05f) << at;
    DeleteAllMines();
  }
}

// The tank driven over open ground at a lying flag touches it before it reaches the flag.
TEST_F(ArenaNeighboursTest, ATankDrivenAtAFlagOnOpenGroundTouchesIt) {
  constexpr float kFlagX = 140.0f;
  CreateFlag(test_support::WordPayload({kFlagId, 1, std::bit_cast<std::uint32_t>(kFlagX),
                                        std::bit_cast<std::uint32_t>(100.0f),
                                        std::bit_cast<std::uint32_t>(5.0f), 0}));
  CFlag* flag = FindFlag(kFlagId);
  ASSERT_NE(flag, nullptr);
  flag->Update();  // it stands on the ground
  CTank* local = SettleLocal(110.0f);
  ASSERT_NE(local, nullptr);
  ASSERT_TRUE(DriveUntil(*local, 10.0f, [&] { return local->flagContact != 0; }));
  EXPECT_EQ(local->flagContact, kFlagId);
  EXPECT_LT(local->position[0], kFlagX);
}

// The server names the objects: a mine bearing a tank's address is still no tank, and a tank
// bearing a mine's is no mine. Shots and tanks pass them by their kind without taking one for the
// other.
TEST_F(ArenaNeighboursTest, AnAddressOfAnotherKindMakesNoTankOrMine) {
  CMine* mine = Lay(1, 120.0f, 100.0f, KIND_TANK | 0x31);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(mine->Actor(), nullptr);
  CTank* posing = Create({.id = kMineId, .x = 150, .y = 150});
  CTank* local = MakeLocal(110.0f, 100.0f);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(CTank::FromActor(mine->Actor()), nullptr);
  EXPECT_FALSE(IsTanksSmallBody(mine->Actor()));
  EXPECT_EQ(TankSweepFilter(mine->Actor(), static_cast<CMailbox*>(local)), R3X_SWEEP_IGNORE);
  R3xContact contact{};
  contact.phase = R3X_CONTACT_TOUCH;
  contact.contactClass = R3X_CONTACT_OBJECT;
  contact.target = mine->Actor();
  std::int32_t pass = -1;
  std::int32_t report = -1;
  float backoff = 0.0f;
  TankSweepHit(&contact, static_cast<CMailbox*>(local), &pass, &report, &backoff);
  EXPECT_EQ(pass, 0);
  if (posing != nullptr) {
    EXPECT_EQ(Touch(*local, *mine), 0);
    contact.target = posing->smallCollisionActor;
    TankSweepHit(&contact, static_cast<CMailbox*>(local), &pass, &report, &backoff);
    EXPECT_EQ(pass, 1);
  }
  EXPECT_TRUE(Touches().empty());
}

}  // namespace
