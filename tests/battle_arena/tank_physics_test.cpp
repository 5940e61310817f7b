#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "battle/arena/player_tank.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;

constexpr std::uint32_t kId = KIND_TANK | 5;

void SetPose(CTank* tank, float x, float y, float z, float heading, float roll) {
  tank->position[0] = x;
  tank->position[1] = y;
  tank->position[2] = z;
  tank->heading = heading;
  tank->pitch = 0.0f;
  tank->roll = roll;
  tank->SetOrientationFromAngles();
  tank->PlaceParts();
}

float Length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

using TankPhysicsTest = TankArena;

TEST_F(TankPhysicsTest, AFrameWithoutElapsedTimeMovesNothing) {
  CTank* tank = Create({.id = kId});
  ASSERT_NE(tank, nullptr);
  tank->momentum[0] = 100.0f;
  tank->lastMoveTime = gFrameTime;
  float pose[6];
  EXPECT_EQ(tank->Move(pose), kTankContactNone);
  EXPECT_EQ(pose[0], 100.0f);
  EXPECT_EQ(tank->momentum[0], 100.0f);
}

// A remote tank is stepped as often as the zone it lies in from the camera asks: every frame
// within 64 units or in sight ahead, every 4th frame ahead but hidden, every 100th behind the
// camera or beyond the far distance (frames of 10 ms, so the frame counts decide).
TEST_F(TankPhysicsTest, RemoteTanksAreSteppedByZone) {
  struct Case {
    const char* what;
    R3xPlacement camera;
    std::uint32_t everyFrames;
  };
  const Case cases[] = {
      {"within 64 units", {150, 150, 10, 256, 0, 0, 0}, 1},
      {"in sight ahead", {30, 100, 10, 0, 0, 0, 0}, 1},
      {"ahead but hidden", {-100, 100, 10, 0, 0, 0, 0}, 4},
      {"behind", {250, 100, 10, 0, 0, 0, 0}, 100},
      {"beyond the far distance", {100, 100, 900, 0, 0, 0, 0}, 100},
  };
  CTank* tank = Create({.id = kId, .x = 150, .y = 100});
  ASSERT_NE(tank, nullptr);
  for (const Case& c : cases) {
    gListenerPlacement = c.camera;
    Frame(10);
    tank->framesSinceStep = 0;
    tank->timeSinceStep = 0.0f;
    for (std::uint32_t frame = 1; frame < c.everyFrames; ++frame) {
      Frame(10);
      EXPECT_EQ(tank->framesSinceStep, frame) << c.what;
    }
    Frame(10);
    EXPECT_EQ(tank->framesSinceStep, 0u) << c.what;
  }
}

// A zone's frame count below 0 compares as its unsigned word, beyond any count of frames: the
// tank is never stepped by frames, only once the zone's time (2.0 s behind the camera) has passed.
// Frames of 10 ms reach it at the 200th.
TEST_F(TankPhysicsTest, AZoneFrameCountBelowZeroStepsByTimeAlone) {
  CTank* tank = Create({.id = kId, .x = 150, .y = 100});
  ASSERT_NE(tank, nullptr);
  gListenerPlacement = {250, 100, 10, 0, 0, 0, 0};  // behind the camera: zone 1
  ASSERT_EQ(GetGameParamFloat(PARAM_ZONE_0_MAX_TIME_BETWEEN_TANK_MOVES + 2), 2.0f);
  for (const std::int32_t frames : {-1, std::numeric_limits<std::int32_t>::min()}) {
    GameParamTable[PARAM_ZONE_0_MAX_FRAMES_BETWEEN_TANK_MOVES + 2].SetConfirmed(
        static_cast<std::uint32_t>(frames));
    Frame(10);
    tank->framesSinceStep = 0;
    tank->timeSinceStep = 0.0f;
    std::uint32_t frame = 0;
    while (frame < 250 && (frame == 0 || tank->framesSinceStep != 0)) {
      Frame(10);
      ++frame;
    }
    EXPECT_GE(frame, 199u) << frames;
    EXPECT_LE(frame, 201u) << frames;
  }
}

// Beyond 64 units a remote tank counts as ahead of the camera within a cone of cos 0.707 (45
// degrees) about its view: 44.5 degrees off the view it is stepped within 4 frames (in sight or
// hidden), 45.5 degrees off only every 100th.
TEST_F(TankPhysicsTest, TheZoneConeAheadOfTheCameraIs45Degrees) {
  struct Case {
    float degrees;
    bool ahead;
  };
  CTank* tank = Create({.id = kId, .x = 250, .y = 200});
  ASSERT_NE(tank, nullptr);
  for (const Case& c :
       {Case{44.5f, true}, Case{45.5f, false}, Case{-44.5f, true}, Case{-45.5f, false}}) {
    const float a = c.degrees * 3.14159265f / 180.0f;
    gListenerPlacement = {tank->position[0] - 100.0f * std::cos(a),
                          tank->position[1] - 100.0f * std::sin(a),
                          tank->position[2],
                          0.0f,
                          0.0f,
                          0.0f,
                          0};
    Frame(10);
    tank->framesSinceStep = 0;
    tank->timeSinceStep = 0.0f;
    bool stepped = false;
    for (int frame = 0; frame < 4 && !stepped; ++frame) {
      Frame(10);
      stepped = tank->framesSinceStep == 0;
    }
    EXPECT_EQ(stepped, c.ahead) << c.degrees;
  }
}

// A tank created in the air keeps its height at first; gravity then brings it down to the ground
// it probed, where it stays.
TEST_F(TankPhysicsTest, AFloatingTankFallsToItsGround) {
  CTank* tank = Create({.id = kId, .x = 150, .y = 150, .z = 12.0f});
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->position[2], 12.0f);
  gListenerPlacement = {150, 120, 10, 128, 0, 0, 0};
  for (int frame = 0; frame < 120; ++frame) {
    Frame(33);
  }
  const float rest = tank->groundHeight + GetGameParamFloat(PARAM_NO_GRAVITY_ZONE_HEIGHT);
  EXPECT_NEAR(tank->position[2], rest, 0.05f);
  EXPECT_EQ(tank->airborne, 0u);
}

// A frame of 2 s counts as 0.5 s; a distant tank moves its whole accumulated time in one step.
TEST_F(TankPhysicsTest, LongFramesAreCutAndDistantTanksCatchUp) {
  CTank* tank = Create({.id = kId, .x = 150, .y = 100});
  ASSERT_NE(tank, nullptr);
  gListenerPlacement = {100, 100, 900, 0, 0, 0, 0};
  Frame(2000);
  Frame(2000);
  Frame(2000);
  EXPECT_FLOAT_EQ(tank->timeSinceStep, 1.5f);
  Frame(2000);
  EXPECT_EQ(tank->timeSinceStep, 0.0f);
}

// A tank in the air over flat ground, at rest and level, its actors where its body is.
CTank* AirborneTank(CTank* tank) {
  SetPose(tank, 150.0f, 150.0f, 50.0f, 0.0f, 0.0f);
  std::fill(tank->momentum, tank->momentum + 3, 0.0f);
  std::fill(tank->angularMomentum, tank->angularMomentum + 3, 0.0f);
  return tank;
}

// Upright and flying with its rockets burning, a tank is lifted by its weight times
// "!Rocket Z Thrust Factor" against gravity (40): over 0.1 s its vertical speed changes by
// 40 x (factor - 1) x 0.1. Without thrust, without flight or turned over it only falls.
TEST_F(TankPhysicsTest, RocketsLiftByTheirFactorOfTheWeight) {
  const struct {
    float factor;
    std::uint32_t flight;
    std::uint32_t thrust;
    float roll;
    float speed;
  } cases[] = {
      {1.5f, 1, 1, 0.0f, 2.0f},    {2.5f, 1, 1, 0.0f, 6.0f},  {1.0f, 1, 1, 0.0f, 0.0f},
      {0.0f, 1, 1, 0.0f, -4.0f},   {1.5f, 1, 0, 0.0f, -4.0f}, {1.5f, 0, 1, 0.0f, -4.0f},
      {1.5f, 1, 1, 256.0f, -4.0f},
  };
  CTank* tank = Create({.id = kId, .x = 150, .y = 150, .z = 50});
  ASSERT_NE(tank, nullptr);
  for (const auto& c : cases) {
    GameParamTable[PARAM_ROCKET_Z_THRUST_FACTOR].SetConfirmed(
        std::bit_cast<std::uint32_t>(c.factor));
    AirborneTank(tank);
    SetPose(tank, 150.0f, 150.0f, 50.0f, 0.0f, c.roll);
    tank->rocketFlight = c.flight;
    tank->rocketThrust = c.thrust;
    tank->SimulatePhysics(0.1f);
    EXPECT_NEAR(tank->momentum[2] / tank->mass, c.speed, 1e-4f)
        << c.factor << " " << c.flight << " " << c.thrust << " " << c.roll;
  }
}

// Over flat ground (normal z above 0.999) a pitch or roll between 0.02 and 1.0 loses 0.02 a pass
// and one between 511.0 and 511.98 gains 0.02; other tilts, and any tilt over a sloped ground,
// stay.
TEST_F(TankPhysicsTest, SmallTiltsFadeOverFlatGround) {
  const struct {
    float normal[3];
    float pitch;
    float roll;
    float pitchAfter;
    float rollAfter;
  } cases[] = {
      {{0.0f, 0.0f, 1.0f}, 0.5f, 0.9f, 0.48f, 0.88f},
      {{0.0f, 0.0f, 1.0f}, 0.02f, 0.01f, 0.02f, 0.01f},
      {{0.0f, 0.0f, 1.0f}, 1.0f, 511.0f, 1.0f, 511.0f},
      {{0.0f, 0.0f, 1.0f}, 511.5f, 511.97f, 511.52f, 511.99f},
      {{0.0f, 0.0f, 1.0f}, 511.98f, 0.99f, 511.98f, 0.97f},
      {{0.03f, 0.0f, 0.9995f}, 0.5f, 511.5f, 0.48f, 511.52f},
      {{0.1f, 0.0f, 0.995f}, 0.5f, 511.5f, 0.5f, 511.5f},
  };
  CTank* tank = Create({.id = kId, .x = 150, .y = 150, .z = 50});
  ASSERT_NE(tank, nullptr);
  for (const auto& c : cases) {
    AirborneTank(tank);
    tank->pitch = c.pitch;
    tank->roll = c.roll;
    tank->SetOrientationFromAngles();
    tank->PlaceParts();
    std::copy(c.normal, c.normal + 3, tank->groundNormal);
    tank->SimulatePhysics(0.01f);
    EXPECT_FLOAT_EQ(tank->pitch, c.pitchAfter) << c.pitch << " " << c.normal[2];
    EXPECT_FLOAT_EQ(tank->roll, c.rollAfter) << c.roll << " " << c.normal[2];
  }
}

// A move reports the first answer of its steps and contacts that is not "nothing", "blocked" or
// "another object": a later one replaces those three, and nothing replaces the others.
TEST_F(TankPhysicsTest, TheFirstTellingContactResultIsKept) {
  const struct {
    std::int32_t kept;
    std::int32_t later;
    std::int32_t result;
  } cases[] = {
      {kTankContactNone, kTankContactFloor, kTankContactFloor},
      {kTankContactBlocked, kTankContactWall, kTankContactWall},
      {kTankContactOtherObject, kTankContactSlope, kTankContactSlope},
      {kTankContactOtherObject, kTankContactNone, kTankContactNone},
      {kTankContactBlocked, kTankContactOtherObject, kTankContactOtherObject},
      {kTankContactNone, kTankContactBlocked, kTankContactBlocked},
      {kTankContactWall, kTankContactFloor, kTankContactWall},
      {kTankContactFloor, kTankContactNone, kTankContactFloor},
      {kTankContactSlope, kTankContactBlocked, kTankContactSlope},
      {kTankContactLocalTank, kTankContactOtherObject, kTankContactLocalTank},
      {kTankContactRemoteTank, kTankContactLocalTank, kTankContactRemoteTank},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MergeTankContact(c.kept, c.later), c.result) << c.kept << " " << c.later;
  }
}

// Turned over, a tank locks its drive for the disable duration; once unlocked (the player's
// status line clears the flag), drive and turn rock it through the flipping thrust.
TEST_F(TankPhysicsTest, ATankTurnedOverWaitsAndThenFlips) {
  CTank* tank = Create({.id = kId, .x = 150, .y = 150});
  ASSERT_NE(tank, nullptr);
  SetPose(tank, 150, 150, 3.0f, 0, 256);
  tank->moveTime = 7000;
  tank->driveForce = 50.0f;
  tank->SimulatePhysics(0.02f);
  EXPECT_EQ(tank->upsideDown, 1u);
  EXPECT_EQ(tank->notUpright, 1u);
  EXPECT_EQ(tank->flipUnlockTime, 7000u + static_cast<std::uint32_t>(
                                              GetGameParamInt(PARAM_UPSIDE_DOWN_DISABLE_DURATION)));
  const float locked = Length3(tank->angularMomentum);

  SetPose(tank, 150, 150, 3.0f, 0, 256);
  std::fill(tank->angularMomentum, tank->angularMomentum + 3, 0.0f);
  std::fill(tank->momentum, tank->momentum + 3, 0.0f);
  tank->notUpright = 0;
  tank->SimulatePhysics(0.02f);
  EXPECT_EQ(locked, 0.0f);
  EXPECT_GT(Length3(tank->angularMomentum), 0.1f);
}

// The flipping thrust of a turned-over tank is held to the limit (floor drag + gravity) x the
// multiplier row x the mass: a limit below 0 or not a number is none, and the tank is pushed
// neither without input nor with it, where bounds the wrong way round pushed it with none.
TEST_F(TankPhysicsTest, AFlipLimitBelowZeroOrNoNumberPushesNothing) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  CTank* tank = Create({.id = kId, .x = 150, .y = 150});
  ASSERT_NE(tank, nullptr);
  const struct {
    float multiplier;
    float drive;
    bool pushed;
  } cases[] = {
      {1.1f, 50.0f, true},
      {1.1f, 0.0f, false},
      {0.0f, 50.0f, false},
      {-1.1f, 0.0f, false},
      {-1.1f, 50.0f, false},
      {-kInfinity, 0.0f, false},
      {-kInfinity, 50.0f, false},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, false},
      {std::numeric_limits<float>::quiet_NaN(), 50.0f, false},
  };
  for (const auto& c : cases) {
    tank->flipThrustMultiplier = c.multiplier;
    tank->driveForce = c.drive;
    SetPose(tank, 150, 150, 3.0f, 0, 256);
    std::fill(tank->angularMomentum, tank->angularMomentum + 3, 0.0f);
    std::fill(tank->momentum, tank->momentum + 3, 0.0f);
    tank->upsideDown = 1;
    tank->notUpright = 0;
    tank->SimulatePhysics(0.02f);
    const float spin = Length3(tank->angularMomentum);
    EXPECT_TRUE(std::isfinite(spin)) << c.multiplier << " " << c.drive;
    EXPECT_EQ(spin > 0.1f, c.pushed) << c.multiplier << " " << c.drive << ": " << spin;
  }
}

// A disable duration below 0 is over at once, the lowest too, whose unsigned word would lock the
// drive 24.8 days on the vehicle clock: the unlock time has come when the tank turns over.
TEST_F(TankPhysicsTest, ADisableDurationBelowZeroUnlocksAtOnce) {
  CTank* tank = Create({.id = kId, .x = 150, .y = 150});
  ASSERT_NE(tank, nullptr);
  for (const std::int32_t duration : {-1, -100000, std::numeric_limits<std::int32_t>::min()}) {
    GameParamTable[PARAM_UPSIDE_DOWN_DISABLE_DURATION].SetConfirmed(
        static_cast<std::uint32_t>(duration));
    SetPose(tank, 150, 150, 20.0f, 0, 0);
    tank->SimulatePhysics(0.02f);
    ASSERT_EQ(tank->upsideDown, 0u);
    SetPose(tank, 150, 150, 3.0f, 0, 256);
    tank->moveTime = 7000;
    tank->SimulatePhysics(0.02f);
    ASSERT_EQ(tank->upsideDown, 1u);
    // As the status line compares them, across the clock's wrap.
    EXPECT_GE(static_cast<std::int32_t>(tank->moveTime - tank->flipUnlockTime), 0) << duration;
  }
}

struct WallCase {
  const char* what;
  float momentum[3];
  bool spins;
};

// A world contact at a corner point one unit below the contact point: the normal is +y.
class TankContactTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    tank_ = Create({.id = kId, .x = 150, .y = 150});
    ASSERT_NE(tank_, nullptr);
    obstacle_.kind = R3X_OBSTACLE_EDGEPOLYGON;
    wall_.contactClass = R3X_CONTACT_OBSTACLE;
    wall_.obstacle = &obstacle_;
  }
  std::int32_t Touch(const float* q, const float* corner) {
    wall_.point = {R3X_TYPE_XYZ_VERTEX, corner[0], corner[1], corner[2]};
    return tank_->ApplyContacts(&wall_, q);
  }
  CTank* tank_ = nullptr;
  R3xObstacle obstacle_{};
  R3xContact wall_{};
};

TEST_F(TankContactTest, HeadOnAndGlancingWallContacts) {
  const WallCase cases[] = {
      {"head-on", {0, -300, 0}, false},
      {"glancing", {300, -300, 0}, true},
  };
  const float wall = GetGameParamFloat(PARAM_WALL_REBOUND_IMPULSE_FACTOR);
  for (const WallCase& c : cases) {
    std::copy(c.momentum, c.momentum + 3, tank_->momentum);
    std::fill(tank_->angularMomentum, tank_->angularMomentum + 3, 0.0f);
    const float q[3] = {tank_->position[0] + 3.0f, tank_->position[1] - 2.0f, 1.0f};
    const float corner[3] = {q[0], q[1] - 1.0f, q[2]};
    EXPECT_EQ(Touch(q, corner), kTankContactWall) << c.what;
    // The push along the normal reverses the approach, times the rebound factor.
    EXPECT_NEAR(tank_->momentum[1], -300.0f + 300.0f * wall, 1e-3f) << c.what;
    EXPECT_EQ(tank_->momentum[0], c.momentum[0]) << c.what;
    EXPECT_EQ(Length3(tank_->angularMomentum) > 1.0f, c.spins) << c.what;
  }
}

// The spin across a world contact's normal is reversed and damped by the floor rebound factor
// across (1.2) and by the wall rebound factor about the normal (1.1), and pushes the tank off the
// surface by 0.2 x the wall factor x its size, horizontally only. A tank at rest spinning at
// (2, 3, 5): on a floor (normal +z) the spin across is (2, 3, 0); on a wall (normal +y) it is
// (2, 0, 5), and the push 0.22 x sqrt(29).
TEST_F(TankContactTest, TheSpinAcrossAWorldContactIsReversedAndPushesOffTheSurface) {
  struct Case {
    const char* what;
    float below[3];
    float spin[3];
    float push[3];
  };
  const float wallPush = 0.22f * std::sqrt(29.0f);
  const Case cases[] = {
      {"floor", {0, 0, 1}, {-0.4f, -0.6f, 5.0f}, {0, 0, 0}},
      {"wall", {0, 1, 0}, {-0.4f, 3.0f, -0.5f}, {0, wallPush, 0}},
  };
  for (const Case& c : cases) {
    std::fill(tank_->momentum, tank_->momentum + 3, 0.0f);
    tank_->angularMomentum[0] = 2.0f;
    tank_->angularMomentum[1] = 3.0f;
    tank_->angularMomentum[2] = 5.0f;
    const float q[3] = {tank_->position[0] + 3.0f, tank_->position[1] - 2.0f, 1.0f};
    const float corner[3] = {q[0] - c.below[0], q[1] - c.below[1], q[2] - c.below[2]};
    Touch(q, corner);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(tank_->angularMomentum[i], c.spin[i], 1e-4f) << c.what << " " << i;
      EXPECT_NEAR(tank_->momentum[i], c.push[i], 1e-4f) << c.what << " " << i;
    }
  }
}

// A rebound factor below 0 answers as a factor of 0, which with the other factors at 0 gives no
// answer at all: a tank moving and spinning into a wall, the floor or another tank keeps its
// momenta, and the other tank stays at rest. Below 0 the push of the spin across the normal pressed
// the tank on into the wall or the other tank, and the spin's answer grew the spin at each contact
// instead of damping it.
TEST_F(TankContactTest, AReboundFactorBelowZeroGivesNoAnswer) {
  CTank* other = Create({.id = kId + 1, .x = 160, .y = 150});
  ASSERT_NE(other, nullptr);
  R3xContact touch{};
  touch.contactClass = R3X_CONTACT_OBJECT;
  touch.target = other->smallCollisionActor;
  const float onOther[3] = {156, 150, other->position[2]};
  const struct {
    std::size_t row;
    float below[3];
  } cases[] = {
      {PARAM_WALL_REBOUND_IMPULSE_FACTOR, {0, 1, 0}},
      {PARAM_FLOOR_REBOUND_IMPULSE_FACTOR, {0, 0, 1}},
      {PARAM_TANK_REBOUND_IMPULSE_FACTOR, {}},
  };
  const float momentum[3] = {40.0f, -30.0f, -20.0f};
  const float spin[3] = {2.0f, 3.0f, 5.0f};
  for (const auto& c : cases) {
    for (const float factor :
         {-1.0f, -std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(testing::Message() << "row " << c.row << " factor " << factor);
      for (const auto& row : cases) {
        GameParamTable[row.row].SetConfirmed(std::bit_cast<std::uint32_t>(0.0f));
      }
      GameParamTable[c.row].SetConfirmed(std::bit_cast<std::uint32_t>(factor));
      std::copy(momentum, momentum + 3, tank_->momentum);
      std::copy(spin, spin + 3, tank_->angularMomentum);
      std::fill(other->momentum, other->momentum + 3, 0.0f);
      if (c.row == PARAM_TANK_REBOUND_IMPULSE_FACTOR) {
        tank_->ApplyContacts(&touch, onOther);
      } else {
        const float q[3] = {tank_->position[0] + 3.0f, tank_->position[1] - 2.0f, 1.0f};
        const float corner[3] = {q[0] - c.below[0], q[1] - c.below[1], q[2] - c.below[2]};
        Touch(q, corner);
      }
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tank_->momentum[i], momentum[i]) << i;
        EXPECT_EQ(tank_->angularMomentum[i], spin[i]) << i;
        EXPECT_EQ(other->momentum[i], 0.0f) << i;
      }
    }
  }
}

// On the ground the slope pushes the tank downhill by its weight times the normal's horizontal
// part, unless the ground is flatter than n.z = 0.7 and the drive is gentle: |drive x n.z| at
// most the weight times the normal's horizontal part. Facing +y on a slope falling toward +x,
// without drag, the push is all that moves the tank along x in a step of 0.1 s.
TEST_F(TankContactTest, TheSlopeHoldsAnIdleOrGentlyDrivenTankUpToNormalZ07) {
  struct Case {
    float nz;
    // The drive as a share of the largest that the slope holds.
    float drive;
    bool pushed;
  };
  const Case cases[] = {
      {0.69f, 0.0f, true},  {0.71f, 0.0f, false}, {0.71f, 0.95f, false},
      {0.71f, 1.05f, true}, {0.9f, 0.0f, false},
  };
  const float weight = tank_->mass * tank_->gravity;
  const float z = tank_->position[2];
  for (const Case& c : cases) {
    SetPose(tank_, 150, 150, z, 128, 0);
    std::fill(tank_->momentum, tank_->momentum + 3, 0.0f);
    std::fill(tank_->angularMomentum, tank_->angularMomentum + 3, 0.0f);
    tank_->driveDrag = {};
    tank_->linearFloorDrag = {};
    const float across = std::sqrt(1.0f - c.nz * c.nz);
    tank_->groundNormal[0] = across;
    tank_->groundNormal[1] = 0.0f;
    tank_->groundNormal[2] = c.nz;
    tank_->driveForce = c.drive * across * weight / c.nz;
    tank_->SimulatePhysics(0.1f);
    EXPECT_NEAR(tank_->momentum[0], c.pushed ? across * weight * 0.1f : 0.0f, 1e-3f)
        << c.nz << " " << c.drive;
  }
}

// Through the world: a tank falling onto the arena's ramp (an edge polygon rising toward +x)
// meets it as a slope and bounces up off it.
TEST_F(TankContactTest, ATankFallingOntoTheRampBouncesOffIt) {
  SetPose(tank_, 280, 292, 5.0f, 0, 0);
  tank_->momentum[0] = 30.0f;
  tank_->momentum[2] = -50.0f;
  EXPECT_EQ(tank_->SimulatePhysics(0.05f), kTankContactSlope);
  EXPECT_GT(tank_->momentum[2], 0.0f);
  EXPECT_LT(tank_->momentum[0], 30.0f);
}

TEST_F(TankContactTest, AFloorContactAndAnObstacleOfAnotherKind) {
  tank_->momentum[2] = -100.0f;
  const float q[3] = {150, 150, 0};
  const float below[3] = {150, 150, -1};
  EXPECT_EQ(Touch(q, below), kTankContactFloor);
  EXPECT_NEAR(tank_->momentum[2],
              -100.0f + 100.0f * GetGameParamFloat(PARAM_FLOOR_REBOUND_IMPULSE_FACTOR), 1e-3f);
  obstacle_.kind = R3X_OBSTACLE_XY_LINE;
  tank_->momentum[0] = 50.0f;
  EXPECT_EQ(Touch(q, below), kTankContactBlocked);
  EXPECT_EQ(tank_->momentum[0], 0.0f);
}

// A contact whose normal has no length (the contact point on the corner, or on the other tank's
// centre) gives no push at all.
TEST_F(TankContactTest, ZeroLengthNormalsGiveNoPush) {
  tank_->momentum[0] = 40.0f;
  tank_->angularMomentum[2] = 3.0f;
  const float q[3] = {152, 150, 1};
  EXPECT_EQ(Touch(q, q), kTankContactNone);
  CTank* other = Create({.id = kId + 1, .x = 160, .y = 150});
  ASSERT_NE(other, nullptr);
  R3xContact touch{};
  touch.contactClass = R3X_CONTACT_OBJECT;
  touch.target = other->smallCollisionActor;
  EXPECT_EQ(tank_->ApplyContacts(&touch, other->position), kTankContactNone);
  EXPECT_EQ(tank_->momentum[0], 40.0f);
  EXPECT_EQ(tank_->angularMomentum[2], 3.0f);
  EXPECT_EQ(other->momentum[0], 0.0f);
}

// A tank running into another pushes it by 1 / the tank rebound factor of its own push.
TEST_F(TankContactTest, TanksPushEachOther) {
  CTank* other = Create({.id = kId + 1, .x = 160, .y = 150});
  ASSERT_NE(other, nullptr);
  tank_->momentum[0] = 200.0f;
  R3xContact touch{};
  touch.contactClass = R3X_CONTACT_OBJECT;
  touch.target = other->smallCollisionActor;
  const float q[3] = {156, 150, other->position[2]};
  EXPECT_EQ(tank_->ApplyContacts(&touch, q), kTankContactRemoteTank);
  const float rebound = GetGameParamFloat(PARAM_TANK_REBOUND_IMPULSE_FACTOR);
  const float push = 200.0f * rebound;
  EXPECT_NEAR(tank_->momentum[0], 200.0f - push, 1e-3f);
  EXPECT_NEAR(other->momentum[0], push / rebound, 1e-3f);
}

// The other tank takes 1 / the rebound factor of each push, the push of this tank's spin across
// the normal too (0.2 x its size); with its design screen open the local tank takes neither, and a
// factor of 0 from the server gives no push at all rather than 0 / 0.
TEST_F(TankContactTest, TheOtherTanksShareOfThePushes) {
  struct Case {
    const char* what;
    bool designing;
    float rebound;
    float pushed;
  };
  const float spin = 3.0f;
  const Case cases[] = {
      {"remote", false, GetGameParamFloat(PARAM_TANK_REBOUND_IMPULSE_FACTOR), 200.0f + 0.2f * spin},
      {"local, designing", true, GetGameParamFloat(PARAM_TANK_REBOUND_IMPULSE_FACTOR), 0.0f},
      {"factor 0", false, 0.0f, 0.0f},
  };
  test_support::TestPlayerTankSession session;
  test_support::QuietPlayerTankHooks hooks;
  for (const Case& c : cases) {
    GameParamTable[PARAM_TANK_REBOUND_IMPULSE_FACTOR].SetConfirmed(
        std::bit_cast<std::uint32_t>(c.rebound));
    const auto record =
        ParseTankCreateRecord(tank_test::CreatePayload({.id = kId + 1, .x = 160, .y = 150}));
    ASSERT_TRUE(record.has_value());
    std::unique_ptr<CTank> other;
    if (c.designing) {
      auto own = std::make_unique<CPlayerTank>(*record, hooks, session.View());
      own->designScreenOpen = 1;
      other = std::move(own);
    } else {
      other = std::make_unique<CTank>(*record, 0);
    }
    ASSERT_EQ(other->constructed, 1u) << c.what;
    std::fill(other->momentum, other->momentum + 3, 0.0f);
    std::fill(tank_->angularMomentum, tank_->angularMomentum + 3, 0.0f);
    tank_->momentum[0] = 200.0f;
    tank_->angularMomentum[2] = spin;
    R3xContact touch{};
    touch.contactClass = R3X_CONTACT_OBJECT;
    touch.target = other->smallCollisionActor;
    const float q[3] = {156, 150, other->position[2]};
    tank_->ApplyContacts(&touch, q);
    EXPECT_NEAR(other->momentum[0], c.pushed, 1e-3f) << c.what;
    EXPECT_EQ(other->momentum[1], 0.0f) << c.what;
    EXPECT_EQ(other->momentum[2], 0.0f) << c.what;
  }
}

// Driven into the other tank through the world, the tank stops against it and both get pushes.
TEST_F(TankContactTest, ATankDrivenIntoAnotherStopsAndPushes) {
  CTank* other = Create({.id = kId + 1, .x = 162, .y = 150});
  ASSERT_NE(other, nullptr);
  tank_->momentum[0] = tank_->mass * 120.0f;
  // The light tank's small body lies 1.4 below its medium one: the other tank stands that much
  // higher, so that the bodies meet level.
  other->position[2] += 1.4f;
  other->PlaceParts();
  const std::int32_t result = tank_->SimulatePhysics(0.1f);
  EXPECT_EQ(result, kTankContactRemoteTank);
  EXPECT_GT(other->momentum[0], 0.0f);
  EXPECT_LT(tank_->position[0], 162.0f - 4.0f);
}

// A step long enough to carry the tank past the other tank's centre still stops at it, whether the
// tank starts 2 units away or rests within the sweep's back-off of it: the tank closes on the other
// from where its move starts, not from where the step would end. Backing away, even from a start
// inside the other's body, passes freely.
TEST_F(TankContactTest, ALongStepStopsAtATankItRestsAgainst) {
  struct Case {
    float x;
    float speed;
    bool stops;
  };
  const Case cases[] = {
      {150.0f, 120.0f, true},    {151.5f, 120.0f, true},   {151.99f, 120.0f, true},
      {151.99f, -120.0f, false}, {152.5f, -120.0f, false},
  };
  CTank* other = Create({.id = kId + 1, .x = 160, .y = 150});
  ASSERT_NE(other, nullptr);
  other->position[2] += 1.4f;
  other->PlaceParts();
  const float z = tank_->position[2];
  for (const Case& c : cases) {
    SetPose(tank_, c.x, 150, z, 0, 0);
    std::fill(tank_->angularMomentum, tank_->angularMomentum + 3, 0.0f);
    std::fill(tank_->momentum, tank_->momentum + 3, 0.0f);
    std::fill(other->momentum, other->momentum + 3, 0.0f);
    tank_->momentum[0] = tank_->mass * c.speed;
    const std::int32_t result = tank_->SimulatePhysics(0.1f);
    if (c.stops) {
      EXPECT_EQ(result, kTankContactRemoteTank) << c.x;
      EXPECT_LT(tank_->position[0], 153.0f) << c.x;
      EXPECT_GT(other->momentum[0], 0.0f) << c.x;
    } else {
      EXPECT_EQ(result, kTankContactNone) << c.x;
      EXPECT_LT(tank_->position[0], c.x - 5.0f) << c.x;
      EXPECT_EQ(other->momentum[0], 0.0f) << c.x;
    }
  }
}

// A contact that is there again at every check of the contact pose: the other tank closes in by
// 0.3 units each time the mover asks for the neighbours, which it does once per move.
CTank* gClosingTank = nullptr;
int gNeighbourQueries = 0;

MoverNeighbours ClosingNeighbours() {
  ++gNeighbourQueries;
  if (gClosingTank != nullptr) {
    gClosingTank->position[0] -= 0.3f;
    gClosingTank->PlaceParts();
  }
  return CollectTankNeighbours();
}

// Driven into a tank that keeps closing in, the tank meets it on its first move and then again at
// every try's check of the contact pose; at the twelfth try it gives up: back at its start,
// stopped, blocked, after 13 moves. A weak rebound keeps it heading for the other tank, so that
// every check meets it.
TEST_F(TankContactTest, APersistentContactGivesUpAtItsTwelfthTry) {
  gClosingTank = Create({.id = kId + 1, .x = 162, .y = 150});
  ASSERT_NE(gClosingTank, nullptr);
  gClosingTank->position[2] += 1.4f;
  gClosingTank->PlaceParts();
  GameParamTable[PARAM_TANK_REBOUND_IMPULSE_FACTOR].SetConfirmed(
      std::bit_cast<std::uint32_t>(0.1f));
  mover_->neighbourSource = ClosingNeighbours;
  gNeighbourQueries = 0;
  tank_->momentum[0] = tank_->mass * 120.0f;
  const float start[3] = {tank_->position[0], tank_->position[1], tank_->position[2]};
  const std::int32_t result = tank_->SimulatePhysics(0.1f);
  gClosingTank = nullptr;
  EXPECT_EQ(result, kTankContactBlocked);
  EXPECT_EQ(gNeighbourQueries, 13);
  EXPECT_EQ(tank_->momentum[0], 0.0f);
  EXPECT_EQ(tank_->position[0], start[0]);
  EXPECT_EQ(tank_->position[1], start[1]);
}

// The own tank's sub-steps are bounded per frame, and a speed that is not a finite number counts
// as 0: the tank stands where it was, and lifted off the ground it falls through the whole frame
// as a tank at rest does.
TEST_F(TankPhysicsTest, TheOwnTanksSubStepsAlwaysEnd) {
  CTank local(*ParseTankCreateRecord(tank_test::CreatePayload({.id = kId, .x = 150, .y = 150})), 1);
  ASSERT_EQ(local.constructed, 1u);
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  for (const float m : {1e30f, kInfinity, kNaN}) {
    local.momentum[0] = m;
    local.lastMoveTime = gFrameTime;
    clock_.Advance(33);
    gFrameTime = timeGetTime();
    float pose[6];
    local.Move(pose);
    EXPECT_NEAR(pose[0], 150.0f, 0.01f) << m;
    EXPECT_TRUE(std::isfinite(pose[2])) << m;
  }
  // A frame of 120 ms from 10 units up: the first momentum is that of a tank at rest.
  auto fall = [&](float m) {
    SetPose(&local, 150.0f, 150.0f, 10.0f, 0.0f, 0.0f);
    std::fill(local.momentum, local.momentum + 3, 0.0f);
    std::fill(local.angularMomentum, local.angularMomentum + 3, 0.0f);
    local.momentum[0] = m;
    local.lastMoveTime = gFrameTime;
    clock_.Advance(120);
    gFrameTime = timeGetTime();
    float pose[6];
    local.Move(pose);
    return pose[2];
  };
  const float atRest = fall(0.0f);
  EXPECT_LT(atRest, 10.0f);
  for (const float m : {kInfinity, kNaN}) {
    EXPECT_EQ(fall(m), atRest) << m;
  }
}

// At a speed whose 2-unit steps would need more than the 256 a frame allows, the steps grow so that
// the frame's whole time passes. The steps see a speed of 10000 (momentum over mass) while the
// body, given a vanishing inverse mass, barely moves and stays in the air: gravity then adds to its
// momentum for the whole 120 ms frame, mass x gravity x 0.12.
TEST_F(TankPhysicsTest, AFastOwnTankLivesTheWholeFrame) {
  CTank local(*ParseTankCreateRecord(tank_test::CreatePayload({.id = kId, .x = 150, .y = 150})), 1);
  ASSERT_EQ(local.constructed, 1u);
  SetPose(&local, 150.0f, 150.0f, 10.0f, 0.0f, 0.0f);
  std::fill(local.momentum, local.momentum + 3, 0.0f);
  std::fill(local.angularMomentum, local.angularMomentum + 3, 0.0f);
  local.momentum[0] = 10000.0f * local.mass;
  local.inverseMass = 1e-9f;
  local.lastMoveTime = gFrameTime;
  clock_.Advance(120);
  gFrameTime = timeGetTime();
  float pose[6];
  local.Move(pose);
  EXPECT_NEAR(pose[0], 150.0f, 0.01f);
  EXPECT_EQ(local.airborne, 1u);
  EXPECT_NEAR(local.momentum[2] / local.mass, -local.gravity * 0.12f, 0.01f);
}

std::vector<int> gBumpDistances;

void RecordBump(std::uint32_t, SoundCode code, int distance) {
  if (code == kSoundBumpSqueak3) {
    gBumpDistances.push_back(distance);
  }
}

// A remote tank that runs into the local tank squeaks nearer the harder the bump: at the distance
// 20000 / (3 x |the contact's impulse| + |its angular impulse| + 0.001), whether it bumps head-on
// (no angular impulse) or spinning.
TEST_F(TankPhysicsTest, ABumpIntoTheLocalTankSqueaksNearerTheHarderItIs) {
  struct Case {
    const char* what;
    float spin;
  };
  gArenaSound.playAtDistance = RecordBump;
  gListenerPlacement = {150, 120, 10, 128, 0, 0, 0};
  for (const Case& c : {Case{"head-on", 0.0f}, Case{"spinning", 40.0f}}) {
    CTank local(
        *ParseTankCreateRecord(tank_test::CreatePayload({.id = kId + 1, .x = 158, .y = 150})), 1);
    ASSERT_EQ(local.constructed, 1u);
    // Its small body level with the remote tank's moving spheres.
    local.position[2] += 1.4f;
    local.PlaceParts();
    CTank* remote = Create({.id = kId, .x = 150, .y = 150});
    ASSERT_NE(remote, nullptr);
    gBumpDistances.clear();
    for (int frame = 0; frame < 10 && gBumpDistances.empty(); ++frame) {
      remote->momentum[0] = remote->mass * 120.0f;
      remote->angularMomentum[2] = c.spin;
      Frame(33);
    }
    ASSERT_EQ(gBumpDistances.size(), 1u) << c.what;
    const float impulse = Length3(remote->contactImpulse);
    const float angular = Length3(remote->contactAngularImpulse);
    EXPECT_GT(impulse, 1.0f) << c.what;
    EXPECT_EQ(angular > 0.1f, c.spin != 0.0f) << c.what;
    EXPECT_EQ(gBumpDistances[0], static_cast<int>(20000.0f / (3.0f * impulse + angular + 0.001f)))
        << c.what;
    KillTank(kId);
    Frame(33);
  }
}

// The own tank's steps keep the length the speed at the frame's start gives, though the speed
// grows past 40 within the frame: falling from rest at a gravity of 400, a 500 ms frame is ten
// steps of 0.05 s, each adding 400 x 0.05 to the speed before it moves, so the tank drops
// 400 x 0.05^2 x (1 + 2 + ... + 10) = 55 units.
TEST_F(TankPhysicsTest, TheOwnTanksStepLengthIsSetAtTheFramesStart) {
  GameParamTable[PARAM_DOWNWARD_FORCE_OF_GRAVITY].SetConfirmed(
      std::bit_cast<std::uint32_t>(400.0f));
  CTank local(*ParseTankCreateRecord(tank_test::CreatePayload({.id = kId, .x = 150, .y = 150})), 1);
  ASSERT_EQ(local.constructed, 1u);
  SetPose(&local, 150.0f, 150.0f, 90.0f, 0.0f, 0.0f);
  std::fill(local.momentum, local.momentum + 3, 0.0f);
  std::fill(local.angularMomentum, local.angularMomentum + 3, 0.0f);
  local.lastMoveTime = gFrameTime;
  clock_.Advance(500);
  gFrameTime = timeGetTime();
  float pose[6];
  local.Move(pose);
  EXPECT_NEAR(pose[2], 35.0f, 0.01f);
  EXPECT_NEAR(local.momentum[2] / local.mass, -200.0f, 0.01f);
}

}  // namespace
