// The own tank's motion under server rows that are no number or infinite where the physics needs
// a number: the thrusts, the leveling and drag rows, the no-gravity zone height, the chassis's
// mass, the rebound factors and the pushes' impulses. Each row is set before the tank is made,
// which copies it, and the tank is then driven through its whole frames.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "battle/arena/player_loadout.h"
#include "battle/arena/player_tank.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "common/messages.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;

constexpr std::uint32_t kOwnId = KIND_TANK | 5;
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kOddValues[] = {kNaN, kInfinity, -kInfinity, kMax};
// The largest drive force, 2^63.
constexpr float kMostDrive = 0x1p63f;

void SetRow(std::size_t row, float value) {
  GameParamTable[row].SetConfirmed(std::bit_cast<std::uint32_t>(value));
}

// The tank's pose and momenta are numbers, and it stands inside the arena's walls.
bool IsInTheArena(const CTank& tank) {
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(tank.momentum[i]) || !std::isfinite(tank.angularMomentum[i])) {
      return false;
    }
  }
  return std::isfinite(tank.heading) && tank.position[0] > 0.0f && tank.position[0] < 400.0f &&
         tank.position[1] > 0.0f && tank.position[1] < 400.0f && tank.position[2] > 0.0f &&
         tank.position[2] < 100.0f;
}

class TankMotionRowsTest : public TankArena {
 protected:
  // The own tank at (100, 100) facing +x, fitted with the light chassis's bare loadout, out of the
  // design screen, with power; made after the rows are set.
  std::unique_ptr<CPlayerTank> MakeTank(float z = 1.0f) { return MakeTankAt({.z = z}); }
  std::unique_ptr<CPlayerTank> MakeTankAt(tank_test::TankSpec spec) {
    spec.id = kOwnId;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    EXPECT_TRUE(record.has_value());
    auto tank =
        std::make_unique<CPlayerTank>(*record, quiet_, test_support::DefaultPlayerTankSession());
    tank->ApplyLoadout(LoadoutConfig{});
    tank->designScreenOpen = 0;
    tank->battery = 100.0f;
    gFrameTime = timeGetTime();
    tank->lastThrottleStep = gFrameTime;
    tank->lastMoveTime = gFrameTime;
    return tank;
  }

  // Runs the tank's whole update, and the other tanks' frames, for `frames` frames of 33 ms.
  void Run(CPlayerTank& tank, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      Frame(33);
      tank.Update();
    }
  }

  // Drives the tank `frames` frames at the throttle: how far across the ground it went.
  float Driven(CPlayerTank& tank, std::int32_t throttle, int frames) {
    const float startX = tank.position[0];
    const float startY = tank.position[1];
    tank.SetThrottle(throttle);
    Run(tank, frames);
    return std::hypot(tank.position[0] - startX, tank.position[1] - startY);
  }

  test_support::QuietPlayerTankHooks quiet_;
};

// A thrust row of infinity, or one whose product overflows, drives with the largest force (2^63) of
// the product's sign, and the tank moves that way and stays in the arena; a row that is no number
// drives with none, and so does an infinite row at an idle throttle (0 x infinity). Before, such a
// force made the motion step no number and the tank stood still while driven.
TEST_F(TankMotionRowsTest, AThrustRowOfNoFiniteNumberDrivesAtTheLargestForce) {
  struct Case {
    std::size_t row;
    float thrust;
    std::int32_t throttle;
    float force;
  };
  const Case cases[] = {
      {PARAM_DIZURORUV_MAX_FORWARD_THRUST, kInfinity, 100, kMostDrive},
      {PARAM_DIZURORUV_MAX_FORWARD_THRUST, kMax, 100, kMostDrive},
      {PARAM_DIZURORUV_MAX_FORWARD_THRUST, -kInfinity, 100, -kMostDrive},
      {PARAM_DIZURORUV_MAX_FORWARD_THRUST, kNaN, 100, 0.0f},
      {PARAM_DIZURORUV_MAX_REVERSE_THRUST, kInfinity, -100, -kMostDrive},
      {PARAM_DIZURORUV_MAX_REVERSE_THRUST, kMax, -100, -kMostDrive},
      {PARAM_DIZURORUV_MAX_REVERSE_THRUST, -kInfinity, -100, kMostDrive},
      {PARAM_DIZURORUV_MAX_REVERSE_THRUST, kNaN, -100, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " thrust " << c.thrust);
    InitGameParams();
    SetRow(c.row, c.thrust);
    auto tank = MakeTank();
    const float startX = tank->position[0];
    tank->SetThrottle(c.throttle);
    Run(*tank, 30);
    ASSERT_EQ(tank->throttle, c.throttle);
    EXPECT_EQ(tank->driveForce, c.force);
    EXPECT_TRUE(IsInTheArena(*tank));
    const float moved = tank->position[0] - startX;
    if (c.force > 0.0f) {
      EXPECT_GT(moved, 1.0f);
    } else if (c.force < 0.0f) {
      EXPECT_LT(moved, -1.0f);
    } else {
      EXPECT_NEAR(moved, 0.0f, 0.01f);
    }
    // Back at an idle throttle, infinity x 0 is no force.
    tank->SetThrottle(0);
    Run(*tank, 30);
    ASSERT_EQ(tank->throttle, 0);
    EXPECT_EQ(tank->driveForce, 0.0f);
  }
}

// A leveling, floor drag, turning thrust point or drive drag row that is no number or infinite
// leaves the tank driving and turning: driven forward while it turns left, it leaves its place and
// its heading, its momenta numbers, where such a row made them no number and held it still. A
// turning thrust point that is no finite number gives the turn no torque: the tank drives on
// without turning.
TEST_F(TankMotionRowsTest, LevelingAndDragRowsOfNoFiniteNumberLeaveTheTankDriving) {
  const std::size_t rows[] = {
      PARAM_LEVELING_TORQUE_OF_GRAVITY,       PARAM_LEVELING_DAMPING_FACTOR,
      PARAM_LEVELING_DRAG_LINEAR_FACTOR,      PARAM_LEVELING_DRAG_CONSTANT_FACTOR,
      PARAM_LINEAR_FLOOR_DRAG_LINEAR_FACTOR,  PARAM_LINEAR_FLOOR_DRAG_CONSTANT_FACTOR,
      PARAM_ANGULAR_FLOOR_DRAG_LINEAR_FACTOR, PARAM_ANGULAR_FLOOR_DRAG_CONSTANT_FACTOR,
      PARAM_DIZURORUV_TURNING_THRUST_POINT,   PARAM_DIZURORUV_DRIVE_DRAG_LINEAR,
      PARAM_DIZURORUV_DRIVE_DRAG_CONSTANT,
  };
  for (const std::size_t row : rows) {
    for (const float value : kOddValues) {
      SCOPED_TRACE(testing::Message() << "row " << row << " value " << value);
      InitGameParams();
      SetRow(row, value);
      auto tank = MakeTank();
      const float startX = tank->position[0];
      const float startY = tank->position[1];
      tank->SetThrottle(100);
      tank->SetTurn(100);
      Run(*tank, 30);
      EXPECT_TRUE(IsInTheArena(*tank));
      EXPECT_GT(std::hypot(tank->position[0] - startX, tank->position[1] - startY), 1.0f);
      EXPECT_EQ(tank->heading != 0.0f, row != PARAM_DIZURORUV_TURNING_THRUST_POINT);
    }
  }
}

// A drag row below 0 speeds the motion up where it should brake it; the largest such row made the
// tank's momentum overflow within a few frames of driving, and the tank left the arena's numbers.
// The motion is held within the largest the mover follows, so the tank stays within the walls.
TEST_F(TankMotionRowsTest, DragRowsBelowZeroKeepTheTankInTheArena) {
  const std::size_t rows[] = {
      PARAM_LINEAR_FLOOR_DRAG_LINEAR_FACTOR,  PARAM_LINEAR_FLOOR_DRAG_CONSTANT_FACTOR,
      PARAM_ANGULAR_FLOOR_DRAG_LINEAR_FACTOR, PARAM_ANGULAR_FLOOR_DRAG_CONSTANT_FACTOR,
      PARAM_DIZURORUV_DRIVE_DRAG_LINEAR,      PARAM_DIZURORUV_DRIVE_DRAG_CONSTANT,
  };
  for (const std::size_t row : rows) {
    for (const float value : {-1.0f, -1e6f, -kMax}) {
      SCOPED_TRACE(testing::Message() << "row " << row << " value " << value);
      InitGameParams();
      SetRow(row, value);
      auto tank = MakeTank();
      tank->SetThrottle(100);
      tank->SetTurn(100);
      Run(*tank, 30);
      EXPECT_TRUE(IsInTheArena(*tank));
    }
  }
}

// A gravity row that is no number pulls with no force: a tank made 12 units up keeps its height.
// An infinite row, or one whose weight overflows, pulls with the largest force the motion can use:
// the tank lands on the ground, or (below 0) rises as any negative gravity lifts it. Before, the
// weight made the momenta no number or infinite, and the tank stood or left the arena.
TEST_F(TankMotionRowsTest, AGravityRowOfNoFiniteNumberPullsWithTheLargestForce) {
  enum class Ends { kWhereItWas, kOnTheGround, kAbove };
  const struct {
    float gravity;
    Ends ends;
  } cases[] = {{kNaN, Ends::kWhereItWas},
               {kInfinity, Ends::kOnTheGround},
               {kMax, Ends::kOnTheGround},
               {-kInfinity, Ends::kAbove}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gravity " << c.gravity);
    InitGameParams();
    SetRow(PARAM_DOWNWARD_FORCE_OF_GRAVITY, c.gravity);
    auto tank = MakeTank(12.0f);
    Run(*tank, 30);
    const float z = tank->position[2];
    const float rest = tank->groundHeight + GetGameParamFloat(PARAM_NO_GRAVITY_ZONE_HEIGHT);
    switch (c.ends) {
      case Ends::kWhereItWas:
        EXPECT_EQ(z, 12.0f);
        EXPECT_TRUE(IsInTheArena(*tank));
        break;
      case Ends::kOnTheGround:
        EXPECT_NEAR(z, rest, 0.01f);
        EXPECT_TRUE(IsInTheArena(*tank));
        break;
      case Ends::kAbove:
        EXPECT_GT(z, 12.0f);
        EXPECT_TRUE(std::isfinite(z) && std::isfinite(tank->momentum[2]));
        break;
    }
  }
}

// A no-gravity zone height that is no number or infinite takes the row's default: a tank made 12
// units up falls and rests where it rests at the default, where NaN turned gravity off, +infinity
// raised the tank to infinity and -infinity kept it in the air, where it cannot drive; there it
// drives.
TEST_F(TankMotionRowsTest, ANoGravityZoneHeightOfNoFiniteNumberTakesTheDefault) {
  for (const float value : {kNaN, kInfinity, -kInfinity}) {
    SCOPED_TRACE(testing::Message() << "zone height " << value);
    InitGameParams();
    SetRow(PARAM_NO_GRAVITY_ZONE_HEIGHT, value);
    auto tank = MakeTank(12.0f);
    Run(*tank, 60);
    EXPECT_TRUE(IsInTheArena(*tank));
    EXPECT_NEAR(tank->position[2],
                tank->groundHeight + GetGameParamDefaultFloat(PARAM_NO_GRAVITY_ZONE_HEIGHT), 0.01f);
    EXPECT_EQ(tank->airborne, 0u);
    const float startX = tank->position[0];
    tank->SetThrottle(100);
    Run(*tank, 30);
    EXPECT_GT(tank->position[0], startX + 1.0f);
  }
}

// A no-gravity zone height whose top lies above the world ceiling (the largest heights, up to
// FLT_MAX) raises a tank to the ceiling and no higher: a tank made 12 units up stands there and
// drives, where it was raised out of the world and drove on above the arena. Far below 0 (to
// -FLT_MAX) the zone's arithmetic holds: the tank falls to the ground and stays in the arena.
TEST_F(TankMotionRowsTest, ANoGravityZoneAboveTheCeilingRaisesTheTankToTheCeiling) {
  ASSERT_GT(gWorldCeiling, 12.0f);
  const struct {
    float height;
    bool atTheCeiling;
  } cases[] = {{kMax, true}, {1e30f, true}, {1000.0f, true}, {-kMax, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zone height " << c.height);
    InitGameParams();
    SetRow(PARAM_NO_GRAVITY_ZONE_HEIGHT, c.height);
    auto tank = MakeTank(12.0f);
    Run(*tank, 60);
    if (c.atTheCeiling) {
      EXPECT_NEAR(tank->position[2], gWorldCeiling, 0.01f);
      EXPECT_GT(Driven(*tank, 100, 30), 1.0f);
      EXPECT_NEAR(tank->position[2], gWorldCeiling, 0.01f);
    } else {
      EXPECT_TRUE(IsInTheArena(*tank));
      EXPECT_LT(tank->position[2], 12.0f);
    }
  }
}

// A chassis's mass row that the rigid body refuses (below 0.0001, or no number) leaves the body
// its mass of 1.0, and the tank moves as one of mass 1.0 does: driven, lifted by its rockets,
// pushed down a steep slope and hurt by a fall. The refused row made the speed of each frame no
// number (the tank started each frame from rest) and the rockets' lift, the slope's push and the
// fall's least impulse none or no number.
TEST_F(TankMotionRowsTest, ARefusedMassRowMovesAsTheMassTheBodyKept) {
  struct Case {
    const char* what;
    std::function<float(CPlayerTank&)> motion;
  };
  const Case cases[] = {
      {"driven",
       [this](CPlayerTank& tank) {
         tank.SetThrottle(100);
         Run(tank, 30);
         return tank.position[0];
       }},
      {"rockets",
       [](CPlayerTank& tank) {
         tank.position[2] = 50.0f;
         tank.rocketFlight = tank.rocketThrust = 1;
         tank.SimulatePhysics(0.1f);
         return tank.momentum[2];
       }},
      {"slope",
       [](CPlayerTank& tank) {
         tank.groundNormal[0] = 0.8f;
         tank.groundNormal[2] = 0.6f;
         tank.SimulatePhysics(0.1f);
         return tank.momentum[0];
       }},
      {"fall",
       [](CPlayerTank& tank) {
         SetRow(PARAM_FALLING_DAMAGE_MINIMUM_FALL_HEIGHT, 1.0f);
         SetRow(PARAM_FALLING_DAMAGE_MINIMUM_SPEED, 10.0f);
         tank.armor = 1000;
         tank.fallHeight = 30.0f;
         tank.contactImpulse[2] = 12.0f;
         return static_cast<float>(tank.CheckFallDamage());
       }},
  };
  for (const Case& c : cases) {
    const auto motion = [&](float mass) {
      InitGameParams();
      SetRow(PARAM_DIZURORUV_MASS, mass);
      auto tank = MakeTank();
      return c.motion(*tank);
    };
    const float kept = motion(1.0f);
    for (const float mass : {0.0f, kNaN, -1.0f, 0.00005f, -kInfinity}) {
      EXPECT_EQ(motion(mass), kept) << c.what << " " << mass;
    }
  }
}

// A rebound factor row below 0 or no number answers as a factor of 0, and one of infinity, or
// whose impulses overflow, with the largest impulse the motion can use: a remote tank falling onto
// the ramp (a slope: the wall factor across, the floor factor up) stays in the arena with its
// momenta numbers; the own tank driven into it does too, and so does the tank it ran into; then it
// drives away. Before, such a factor made the momenta and the pose of the tanks no number or
// infinite.
TEST_F(TankMotionRowsTest, ReboundRowsOfNoUsableNumberKeepTheTanksInTheArena) {
  const std::size_t rows[] = {PARAM_WALL_REBOUND_IMPULSE_FACTOR, PARAM_FLOOR_REBOUND_IMPULSE_FACTOR,
                              PARAM_TANK_REBOUND_IMPULSE_FACTOR};
  constexpr std::uint32_t kOtherId = KIND_TANK | 7;
  for (const std::size_t row : rows) {
    for (const float value : {kNaN, kInfinity, -kInfinity, kMax, -kMax, -1.0f}) {
      SCOPED_TRACE(testing::Message() << "row " << row << " value " << value);
      InitGameParams();
      SetRow(row, value);
      CTank* other = Create({.id = kOtherId, .x = 280.0f, .y = 292.0f});
      ASSERT_NE(other, nullptr);
      other->position[2] = 5.0f;
      other->PlaceParts();
      other->momentum[0] = 30.0f;
      other->momentum[2] = -50.0f;
      // The camera near it, where the own tank of the case before left it: the tank moves every
      // frame.
      gListenerPlacement = {280.0f, 260.0f, 10.0f, 128.0f, 0.0f, 0.0f, 0};
      for (int frame = 0; frame < 30; ++frame) {
        Frame();
      }
      EXPECT_TRUE(IsInTheArena(*other));

      Send(kOtherId, MSG_TANK_STATE, tank_test::StatePayload({.position = {109.0f, 100.0f, 1.5f}}));
      auto tank = MakeTank();
      Driven(*tank, 100, 30);
      EXPECT_TRUE(IsInTheArena(*tank));
      EXPECT_TRUE(IsInTheArena(*other));
      EXPECT_LT(tank->position[0], other->position[0]);
      EXPECT_GT(Driven(*tank, -100, 60), 1.0f);
      tank.reset();
      RemoveAndFrame(kOtherId);
    }
  }
}

// A launch impulse or recoil air factor row that is no number kicks a tank back with none, and one
// of infinity, or whose kick overflows, with the largest impulse the motion can use, up with none:
// a remote tank dropping flares ahead and up stays in the arena with its momenta numbers. Before,
// the kick made its momenta and its pose no number or infinite, and a row of -infinity or -FLT_MAX
// (a kick forward and up) carried the tank above the world.
TEST_F(TankMotionRowsTest, AnImpulseRowOfNoFiniteNumberKeepsTheTankInTheArena) {
  const std::size_t rows[] = {PARAM_FLARE_LAUNCH_IMPULSE, PARAM_IMPULSE_RECOIL_AIR_FACTOR};
  constexpr std::uint32_t kOtherId = KIND_TANK | 7;
  for (const std::size_t row : rows) {
    for (const float value : {kNaN, kInfinity, kMax, -kInfinity, -kMax}) {
      SCOPED_TRACE(testing::Message() << "row " << row << " value " << value);
      InitGameParams();
      SetRow(row, value);
      CTank* tank = Create({.id = kOtherId, .x = 150.0f, .y = 150.0f});
      ASSERT_NE(tank, nullptr);
      tank->DropFlares(150.0f, 150.0f, 4.0f, 64.0f, 20.0f);
      for (int frame = 0; frame < 30; ++frame) {
        Frame();
      }
      EXPECT_TRUE(IsInTheArena(*tank));
      RemoveAndFrame(kOtherId);
    }
  }
}

// A rocket thrust factor row of infinity, or one whose lift overflows, lifts a remote tank in
// rocket flight with none (an upward force beyond the largest the motion can use): it stays in the
// arena, where the lift held at the largest force carried it above the world for good. An ordinary
// row lifts it.
TEST_F(TankMotionRowsTest, ARocketThrustRowOfNoFiniteNumberLiftsWithNone) {
  constexpr std::uint32_t kOtherId = KIND_TANK | 7;
  const struct {
    float factor;
    bool rises;
  } cases[] = {{kInfinity, false}, {kMax, false}, {1.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rocket thrust factor " << c.factor);
    InitGameParams();
    SetRow(PARAM_ROCKET_Z_THRUST_FACTOR, c.factor);
    CTank* tank = Create({.id = kOtherId, .x = 150.0f, .y = 150.0f});
    ASSERT_NE(tank, nullptr);
    // The camera near it: the tank moves every frame.
    gListenerPlacement = {150.0f, 120.0f, 10.0f, 128.0f, 0.0f, 0.0f, 0};
    const float startZ = tank->position[2];
    tank->rocketFlight = tank->rocketThrust = 1;
    for (int frame = 0; frame < 30; ++frame) {
      Frame();
    }
    EXPECT_TRUE(IsInTheArena(*tank));
    EXPECT_EQ(tank->position[2] > startZ + 1.0f, c.rises);
    RemoveAndFrame(kOtherId);
  }
}

}  // namespace
