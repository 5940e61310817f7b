/*
 * Tests CAmbientLight against a one-room world: SetAmbientLight writes a level into every frame of
 * the light definition tagged kTag, and StepAmbientLight moves the level by 0.01 up or down. The
 * fixture's ambient_ lives across loop iterations, so each case first sets its own starting level.
 * The SetUp world has no definition until MakeAmbient is called.
 */
#include "battle/effects/ambient_light.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/effects/ambient_table.h"
#include "engine/r3x.h"
#include "world_fixture.h"

namespace {

constexpr const char* kTag = "GLOBALAMBIENT_LIGHTDEF";

class AmbientLightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = MakeOneRoomWorld();
    ASSERT_NE(world_, nullptr);
  }
  // The world's ambient light definition with `frames` frames of 0.25.
  R3xLightDef* MakeAmbient(std::uint32_t frames) {
    // Every frame starts at 0.25, so a frame the setter missed would still show 0.25.
    const std::vector<float> levels(frames, 0.25f);
    return r3xCreateLightDef(world_.get(), kTag, frames, levels.data(), 0, 0, 0);
  }
  // Collects the definition's per-frame levels into one vector, so one-frame and many-frame
  // definitions compare the same way.
  static std::vector<float> Frames(const R3xLightDef* definition) {
    // A one-frame definition keeps its level in intensity, not in the intensities array.
    if (definition->frameCount == 1) {
      return {definition->intensity};
    }
    return {definition->intensities, definition->intensities + definition->frameCount};
  }

  WorldPtr world_;
  CAmbientLight ambient_;
};

TEST_F(AmbientLightTest, StartsAtTheFirstStepsLevel) {
  EXPECT_EQ(ambient_.gAmbientLevel, AmbientTable[kInitialTimeOfDayStep]);
}

TEST_F(AmbientLightTest, SetsEveryFrameOfTheDefinition) {
  for (std::uint32_t frames : {1u, 4u}) {
    SCOPED_TRACE(frames);
    // Each case starts from a new world, so only this case's definition carries the tag.
    world_ = MakeOneRoomWorld();
    R3xLightDef* definition = MakeAmbient(frames);
    ASSERT_NE(definition, nullptr);
    ambient_.SetAmbientLight(world_.get(), 0.4f);
    EXPECT_EQ(ambient_.gAmbientLevel, 0.4f);
    EXPECT_EQ(Frames(definition), std::vector<float>(frames, 0.4f));
  }
}

TEST_F(AmbientLightTest, WithoutTheDefinitionSettingChangesNothingButStepsStillMove) {
  ambient_.SetAmbientLight(world_.get(), 0.4f);
  // The setter leaves the level alone both with no definition in the world and with no world at
  // all.
  ambient_.SetAmbientLight(nullptr, 0.4f);
  EXPECT_EQ(ambient_.gAmbientLevel, AmbientTable[kInitialTimeOfDayStep]);
  // Stepping changes the level even with no definition; 0 steps down and 1 steps up.
  ambient_.StepAmbientLight(world_.get(), 0);
  EXPECT_EQ(ambient_.gAmbientLevel, AmbientTable[kInitialTimeOfDayStep] - 0.01f);
  ambient_.StepAmbientLight(nullptr, 1);
  EXPECT_EQ(ambient_.gAmbientLevel, AmbientTable[kInitialTimeOfDayStep] - 0.01f + 0.01f);
}

TEST_F(AmbientLightTest, ATagOnAnotherKindOfObjectIsNoLight) {
  // The tag is put on a region header rather than a light definition, so the setter finds no
  // light.
  ASSERT_EQ(r3xSetTag(world_.get(), &r3xGetRegion(world_.get(), 0)->header, kTag), 0);
  ambient_.SetAmbientLight(world_.get(), 0.4f);
  EXPECT_EQ(ambient_.gAmbientLevel, AmbientTable[kInitialTimeOfDayStep]);
  ambient_.StepAmbientLight(world_.get(), 1);
  EXPECT_EQ(ambient_.gAmbientLevel, AmbientTable[kInitialTimeOfDayStep] + 0.01f);
}

struct StepCase {
  float from;
  int up;
  float to;
};

TEST_F(AmbientLightTest, StepsByAHundredthInSinglePrecision) {
  // From 1.0 an upward step stays at 1.0; from 0.0 it reaches 0.01.
  const StepCase cases[] = {
      {1.0f, 1, 1.0f},
      {0.5f, 0, 0.5f - 0.01f},
      {0.0f, 1, 0.01f},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.from);
    world_ = MakeOneRoomWorld();
    R3xLightDef* definition = MakeAmbient(3);
    ASSERT_NE(definition, nullptr);
    ambient_.SetAmbientLight(world_.get(), c.from);
    ambient_.StepAmbientLight(world_.get(), c.up);
    EXPECT_EQ(ambient_.gAmbientLevel, c.to);
    EXPECT_EQ(Frames(definition), std::vector<float>(3, c.to));
  }
}

// The bound is tested before the step: one step from just inside goes past the bound and is
// kept, and only the next step stops. Down from 0.02 lands on the stored 0.01, where it stops.
TEST_F(AmbientLightTest, TheBoundIsTestedBeforeTheStep) {
  struct BoundCase {
    float from;
    int up;
    bool past;  // whether the first step goes past the bound
  };
  // 0.995 up gives 1.005 and 0.015 down gives 0.005, both past the bound; 0.02 down gives 0.01,
  // which is not.
  const BoundCase cases[] = {{0.995f, 1, true}, {0.015f, 0, true}, {0.02f, 0, false}};
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.from);
    world_ = MakeOneRoomWorld();
    R3xLightDef* definition = MakeAmbient(3);
    ASSERT_NE(definition, nullptr);
    ambient_.SetAmbientLight(world_.get(), c.from);
    ambient_.StepAmbientLight(world_.get(), c.up);
    const float stepped = ambient_.gAmbientLevel;
    EXPECT_NE(stepped, c.from);
    if (c.up != 0) {
      EXPECT_EQ(stepped > 1.0f, c.past) << stepped;
    } else {
      EXPECT_EQ(stepped < 0.01f, c.past) << stepped;
    }
    // This second step in the same direction is refused, and the frames hold the first step's
    // level.
    ambient_.StepAmbientLight(world_.get(), c.up);
    EXPECT_EQ(ambient_.gAmbientLevel, stepped);
    EXPECT_EQ(Frames(definition), std::vector<float>(3, stepped));
  }
}

}  // namespace
