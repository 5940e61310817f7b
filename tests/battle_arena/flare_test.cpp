#include "battle/arena/flare.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "arena_object_fixture.h"
#include "battle/arena/actor_owner.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "common/messages.h"
#include "tests/battle_arena/demo_arena_fixture.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/failing_memory.h"

namespace {

// "!Flare Speed" 40 per 500 ms: 8 units in a 100 ms step, along +x at heading 0 and pitch 0.
constexpr std::uint32_t kStepMs = 100;
constexpr float kStepLength = 8.0f;

class FlareTest : public ArenaObjectTest {
 protected:
  void SetUp() override {
    ArenaObjectTest::SetUp();
    MakeModel("FLARE_DEF", 1, 0.5f, 0.5f);
    MakeModel("OBSTACLE_DEF", 1, 2.0f, 2.0f);
  }
  void TearDown() override {
    DeleteAllFlares();
    for (R3xActor* actor : obstacles_) {
      r3xDestroyActor(world_, actor);
    }
    owners_.clear();
    ArenaObjectTest::TearDown();
  }
  static void SetParam(std::size_t row, std::uint32_t bits) {
    GameParamTable[row].SetConfirmed(bits);
  }
  // An object of the address's kind whose actor's part is a sphere of radius 2 at the point.
  void PlaceObstacle(std::uint32_t address, float x, float y, float z) {
    owners_.push_back(std::make_unique<CMailbox>(address));
    const R3xPlacement at{x, y, z, 0.0f, 0.0f, 0.0f, -1};
    auto* definition = reinterpret_cast<R3xActorDef*>(r3xFindTag(world_, "OBSTACLE_DEF"));
    R3xActor* actor = r3xCreateActor(world_, definition, nullptr, &at, r3xNoCollisionVolume(),
                                     nullptr, 1.0f, 2.0f, ActorUserData(owners_.back().get()));
    ASSERT_NE(actor, nullptr);
    obstacles_.push_back(actor);
  }
  CFlare* Launch(float x = 100.0f, float y = 100.0f, float z = 10.0f) {
    LaunchFlare(x, y, z, 0.0f, 0.0f);
    return !ListMembers<CFlare>(gFlareList).empty() ? ListMembers<CFlare>(gFlareList).front()
                                                    : nullptr;
  }
  // Steps the frame clock and the flares until the flare is lit; the steps taken.
  int FlyUntilLit(const CFlare* flare, int limit) {
    for (int step = 1; step <= limit; ++step) {
      Step(kStepMs);
      UpdateAllFlares();
      if (flare->IsLit()) {
        return step;
      }
    }
    return -1;
  }

  std::vector<std::unique_ptr<CMailbox>> owners_;
  std::vector<R3xActor*> obstacles_;
};

// Dropped at the fixture's time, or one second before the clock's wrap, when the fuse runs out.
TEST_F(FlareTest, AFlareFliesAlongItsHeadingUntilTheFuseEnds) {
  for (const std::uint32_t start : {FrameTime(), test_support::kBeforeTheWrap}) {
    SCOPED_TRACE(start);
    SetFrameTime(start);
    const CFlare* flare = Launch();
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->Timer(), start + 1000);
    Step(kStepMs);
    UpdateAllFlares();
    EXPECT_FLOAT_EQ(PlacementOf(flare->Actor()).x, 100.0f + kStepLength);
    EXPECT_FLOAT_EQ(PlacementOf(flare->Actor()).y, 100.0f);
    // The fuse runs out after 1000 ms: the first update past that (the 11th) ignites.
    EXPECT_EQ(FlyUntilLit(flare, 20), 10);
    DeleteAllFlares();
  }
}

TEST_F(FlareTest, TanksNeverStopAFlare) {
  PlaceObstacle(KIND_TANK | 1, 100.0f + 2.5f * kStepLength, 100.0f, 10.0f);
  const CFlare* flare = Launch();
  ASSERT_NE(flare, nullptr);
  EXPECT_EQ(FlyUntilLit(flare, 20), 11);  // the fuse, not the tank
  EXPECT_GT(PlacementOf(flare->Actor()).x, 100.0f + 5.0f * kStepLength);
}

TEST_F(FlareTest, ADefenseTowerOrReconGunIgnitesItOneStepBack) {
  for (const std::uint32_t kind : {KIND_DEFENSE, KIND_PERSONAL_DEFENSE, KIND_RECON_GUN}) {
    PlaceObstacle(kind | 1, 100.0f + 2.5f * kStepLength, 100.0f, 10.0f);
    const CFlare* flare = Launch();
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(FlyUntilLit(flare, 20), 3) << kind;
    // Struck in the third step: back where the second step ended.
    EXPECT_FLOAT_EQ(PlacementOf(flare->Actor()).x, 100.0f + 2.0f * kStepLength) << kind;
    EXPECT_TRUE(flare->HasLamp());
    EXPECT_NE(flare->Actor()->pointLight, nullptr);
    DeleteAllFlares();
    r3xDestroyActor(world_, obstacles_.back());
    obstacles_.pop_back();
  }
}

// In the demo arena, with the equipment's flare: a flare dropped straight down (pitch 384) meets
// the floor, a region obstacle, in its third step and ignites one step back, 4 above the floor.
class FlareInArenaTest : public DemoArenaFixture {
 protected:
  void TearDown() override {
    DeleteAllFlares();
    DemoArenaFixture::TearDown();
  }
};

TEST_F(FlareInArenaTest, AFlareStoppedByTheFloorIgnitesOneStepBack) {
  LaunchFlare(100.0f, 100.0f, 20.0f, 0.0f, 384.0f);
  ASSERT_FALSE(ListMembers<CFlare>(gFlareList).empty());
  const auto* flare = ListMembers<CFlare>(gFlareList).front();
  int steps = 0;
  while (!flare->IsLit() && steps < 20) {
    gFrameTime += kStepMs;
    UpdateAllFlares();
    ++steps;
  }
  EXPECT_EQ(steps, 3);
  const R3xPlacement at = PlacementOf(flare->Actor());
  EXPECT_FLOAT_EQ(at.x, 100.0f);
  EXPECT_NEAR(at.z, 20.0f - 2.0f * kStepLength, 1e-3f);
}

TEST_F(FlareTest, ALitFlareBurnsForExactlyItsDurationThenIsDeleted) {
  SetParam(PARAM_FLARE_SPEED, std::bit_cast<std::uint32_t>(0.0f));
  const CFlare* flare = Launch();
  ASSERT_NE(flare, nullptr);
  ASSERT_EQ(FlyUntilLit(flare, 20), 11);
  const float x = PlacementOf(flare->Actor()).x;
  EXPECT_EQ(x, 100.0f);  // no speed: it ignites where it was dropped
  const std::uint32_t litAt = FrameTime();
  EXPECT_EQ(flare->Timer(), litAt + 10000);
  EXPECT_EQ(CSharedLights::Users(), 1u);
  SetFrameTime(litAt + 10000);
  UpdateAllFlares();
  ASSERT_FALSE(ListMembers<CFlare>(gFlareList).empty());
  Step(1);
  UpdateAllFlares();
  EXPECT_TRUE(ListMembers<CFlare>(gFlareList).empty());
  EXPECT_EQ(CSharedLights::Users(), 0u);
}

// A fuse or a burn below 0 is over at once, the lowest too, whose unsigned word would keep the
// flare flying or burning for 24.8 days: it ignites at its first step and goes at its next.
TEST_F(FlareTest, AFuseAndABurnBelowZeroAreOverAtOnce) {
  for (const std::int32_t time : {-1, -100000, std::numeric_limits<std::int32_t>::min()}) {
    SetParam(PARAM_FLARE_FUSE, static_cast<std::uint32_t>(time));
    SetParam(PARAM_FLARE_DURATION, static_cast<std::uint32_t>(time));
    const CFlare* flare = Launch();
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(FlyUntilLit(flare, 20), 1) << time;
    Step(kStepMs);
    UpdateAllFlares();
    EXPECT_TRUE(ListMembers<CFlare>(gFlareList).empty()) << time;
    DeleteAllFlares();
  }
}

// Flares made and burnt out as the game does, each lit through its actor's point light: the
// last burning lamp takes the shared light and its definition along, so that the world holds
// the lights it held before and the definition's count does not grow from flare to flare.
struct LampCase {
  const char* name;
  int flares;
  // Whether each flare lights up while the one before still burns.
  bool overlapping;
};

TEST_F(FlareTest, BurntOutFlaresLeaveNoLightBehind) {
  const LampCase cases[] = {
      {"five flares one after another", 5, false},
      {"three flares burning together", 3, true},
  };
  SetParam(PARAM_FLARE_SPEED, std::bit_cast<std::uint32_t>(0.0f));
  const std::uint32_t lights = world_->lights.count;
  const std::uint32_t lightDefs = world_->lightDefs.count;
  for (const LampCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int made = 1; made <= c.flares; ++made) {
      SCOPED_TRACE(made);
      LaunchFlare(100.0f, 100.0f, 10.0f, 0.0f, 0.0f);
      const CFlare* flare = LastMember<CFlare>(gFlareList);
      ASSERT_NE(flare, nullptr);
      ASSERT_GT(FlyUntilLit(flare, 20), 0);
      ASSERT_NE(flare->Actor()->pointLight, nullptr);
      const R3xLight* light = flare->Actor()->pointLight->light;
      EXPECT_EQ(light, CSharedLights::Light());
      // The definition's default light and the one shared light.
      EXPECT_EQ(light->definition->header.refCount, 2);
      EXPECT_EQ(light->header.refCount, c.overlapping ? made : 1);
      if (!c.overlapping) {
        SetFrameTime(flare->Timer() + 1);
        UpdateAllFlares();
        ASSERT_TRUE(ListMembers<CFlare>(gFlareList).empty());
        EXPECT_EQ(world_->lights.count, lights);
        EXPECT_EQ(world_->lightDefs.count, lightDefs);
      }
    }
    // The burning flares go out one by one; the light stays until the last.
    while (!ListMembers<CFlare>(gFlareList).empty()) {
      const CFlare* first = ListMembers<CFlare>(gFlareList).front();
      SetFrameTime(first->Timer() + 1);
      UpdateAllFlares();
      EXPECT_EQ(CSharedLights::Light() != nullptr, !ListMembers<CFlare>(gFlareList).empty());
    }
    EXPECT_EQ(CSharedLights::Users(), 0u);
    EXPECT_EQ(world_->lights.count, lights);
    EXPECT_EQ(world_->lightDefs.count, lightDefs);
    EXPECT_EQ(r3xFindTag(world_, "LIGHTDEF"), nullptr);
  }
}

TEST_F(FlareTest, AFlareWhoseLightCannotBeMadeBurnsUnlitForItsDuration) {
  const CFlare* flare = Launch();
  ASSERT_NE(flare, nullptr);
  SetFrameTime(flare->Timer() + 1);
  {
    test_support::FailingMemory noMemory(0);
    UpdateAllFlares();
  }
  ASSERT_TRUE(flare->IsLit());
  EXPECT_FALSE(flare->HasLamp());
  EXPECT_EQ(flare->Actor()->pointLight, nullptr);
  EXPECT_EQ(CSharedLights::Users(), 0u);
  const std::uint32_t end = flare->Timer();
  SetFrameTime(end);
  UpdateAllFlares();
  ASSERT_FALSE(ListMembers<CFlare>(gFlareList).empty());
  Step(1);
  UpdateAllFlares();
  EXPECT_TRUE(ListMembers<CFlare>(gFlareList).empty());
}

// Memory that runs out anywhere in a launch, the flare itself, its actor or its list node, skips
// that one flare and leaves nothing of it behind; the next launch flies. The flare's own
// allocation is refused alone first, so that a flare made without asking is seen.
TEST_F(FlareTest, AFlareThatCannotBeAllocatedOrListedIsSkipped) {
  long asked = 0;
  {
    test_support::FailingMemory plenty(std::numeric_limits<long>::max());
    ASSERT_NE(Launch(), nullptr);
    asked = plenty.Asked();
  }
  DeleteAllFlares();
  const std::uint32_t actors = world_->actors.count;
  {
    test_support::OneFailedAllocation noFlare(
        [](std::size_t size) { return size == sizeof(CFlare); });
    EXPECT_EQ(Launch(), nullptr);
    EXPECT_TRUE(noFlare.Refused());
  }
  EXPECT_EQ(world_->actors.count, actors);
  for (long allowed = 0; allowed < asked; ++allowed) {
    SCOPED_TRACE(allowed);
    {
      test_support::FailingMemory failing(allowed);
      EXPECT_EQ(Launch(), nullptr);
      EXPECT_GT(failing.Refused(), 0);
    }
    EXPECT_EQ(world_->actors.count, actors);
  }
  EXPECT_NE(Launch(), nullptr);
}

// An angle that is no number or infinite is the listener's; a finite one far past a turn is kept.
TEST_F(FlareTest, AnglesThatAreNoNumberAreTheListeners) {
  gListenerPlacement = {0.0f, 0.0f, 0.0f, 100.0f, 20.0f, 5.0f, 0};
  LaunchFlare(100.0f, 100.0f, 10.0f, std::numeric_limits<float>::quiet_NaN(),
              std::numeric_limits<float>::infinity());
  LaunchFlare(100.0f, 100.0f, 10.0f, 2000000.0f, 0.0f);
  ASSERT_EQ(ListMembers<CFlare>(gFlareList).size(), 2u);
  const auto* flare = ListMembers<CFlare>(gFlareList).front();
  EXPECT_EQ(flare->pose.heading, 100.0f);
  EXPECT_EQ(flare->pose.pitch, 20.0f);
  EXPECT_EQ(flare->pose.roll, 5.0f);
  EXPECT_EQ(PlacementOf(flare->Actor()).heading, 100.0f);
  const auto* turned = *std::next(ListMembers<CFlare>(gFlareList).begin());
  EXPECT_EQ(turned->pose.heading, 2000000.0f);
  EXPECT_EQ(turned->pose.pitch, 0.0f);
  gListenerPlacement = {};
}

TEST_F(FlareTest, WithoutItsModelNoFlareIsListed) {
  r3xRemoveTag(world_, "FLARE_DEF");
  EXPECT_EQ(Launch(), nullptr);
}

}  // namespace
