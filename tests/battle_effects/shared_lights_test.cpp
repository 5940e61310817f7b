/*
 * Tests the light that every CSharedLights instance shares through static state. The first lamp
 * finds or creates a light definition under the LIGHTDEF tag, and each later lamp raises a user
 * count instead of making a new light. The last lamp to go takes the light away, and it removes
 * the definition too unless keep-light is set or the definition belonged to the world. A lamp that
 * failed to make its light is never counted. Attach reads the game parameter table to set the
 * switches on the global render context and to decide whether the actor gets the light and which
 * radius it gets.
 */
#include "battle/arena/shared_lights.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "battle/core/arena_view.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "engine/core/math_tables_internal.h"
#include "engine/r3x.h"
#include "tests/support/scoped_arena.h"
#include "world_fixture.h"

namespace {

// The tag under which the shared light's definition is looked up in the world.
constexpr const char* kTag = "LIGHTDEF";

class SharedLightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Math tables are set up before any world exists and freed in TearDown only after the world is
    // gone.
    ASSERT_EQ(_r3xInitMathTables(), R3X_DONE);
    InitGameParams();
    // The keep-light flag is static, so it is cleared on both sides of each test to stop it
    // carrying into the next one.
    CSharedLights::SetKeepLight(false);
    world_ = MakeOneRoomWorld();
    ASSERT_NE(world_, nullptr);
  }
  void TearDown() override {
    CSharedLights::SetKeepLight(false);
    world_.reset();
    _r3xFreeMathTables();
  }

  // An actor at x = 5 of one part (a 2D sprite without frames), in engine memory as a world
  // loader hands it over; later actors share the first one's definition.
  R3xActor* MakeActor() {
    const R3xPlacement origin{5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0};
    // After the first call the FLARE definition is found by its tag, so each later call only
    // creates an actor.
    if (R3xObjectHeader* made = r3xFindTag(world_.get(), "FLARE")) {
      return r3xCreateActor(world_.get(), reinterpret_cast<R3xActorDef*>(made), nullptr, &origin,
                            nullptr, nullptr, 1.0f, 1.0f, 0);
    }
    const float offset[3] = {0.0f, 0.0f, 0.0f};
    R3x2DSpriteDef* spriteDef =
        r3xCreate2DSpriteDef(world_.get(), nullptr, 0, 0, nullptr, 1.0f, 1.0f, 1.0f, nullptr, 0, 0,
                             0, offset, nullptr, 1.0f);
    R3xObjectHeader* part = &r3xCreate2DSprite(world_.get(), spriteDef, nullptr)->header;
    // The action and its level are allocated with r3xMalloc, matching the note above about how a
    // loader hands data to the engine.
    auto* action = static_cast<R3xAction*>(r3xMalloc(sizeof(R3xAction)));
    action->levelCount = 1;
    action->levels = static_cast<R3xLodLevel*>(r3xMalloc(sizeof(R3xLodLevel)));
    action->levels[0] = {0.0f, R3X_LOD_LAST_UPPER, 0};
    R3xActorDef* definition =
        r3xCreateActorDef(world_.get(), "FLARE", 1, action, r3xMalloc(16), &origin,
                          reinterpret_cast<R3xVolume*>(r3xCreateSphereVolume(1.0f)), nullptr, 1.0f,
                          1.0f, 0, &part, 0);
    if (definition == nullptr) {
      return nullptr;
    }
    return r3xCreateActor(world_.get(), definition, nullptr, &origin, nullptr, nullptr, 1.0f, 1.0f,
                          0);
  }

  std::unique_ptr<CSharedLights> MakeLamp() {
    return std::make_unique<CSharedLights>(world_.get());
  }
  // Returns null once the definition has left the world.
  R3xObjectHeader* FindDefinition() { return r3xFindTag(world_.get(), kTag); }

  WorldPtr world_;
};

// The default definition starts at intensity 1.0, and the light outlives the first lamp but not
// the last.
TEST_F(SharedLightsTest, LampsShareOneLightThatGoesWithTheLast) {
  auto first = MakeLamp();
  R3xLight* light = CSharedLights::Light();
  ASSERT_NE(light, nullptr);
  auto second = MakeLamp();
  EXPECT_EQ(CSharedLights::Light(), light);
  EXPECT_EQ(CSharedLights::Users(), 2u);
  EXPECT_EQ(light->definition->intensity, 1.0f);
  first.reset();
  EXPECT_EQ(CSharedLights::Light(), light);
  EXPECT_NE(FindDefinition(), nullptr);
  second.reset();
  EXPECT_EQ(CSharedLights::Users(), 0u);
  EXPECT_EQ(CSharedLights::Light(), nullptr);
  EXPECT_EQ(FindDefinition(), nullptr);
}

// With keep-light set, the last lamp still drops the user count to zero but leaves the definition
// in the world.
TEST_F(SharedLightsTest, TheWorldStopLeavesTheLightToTheWorld) {
  auto lamp = MakeLamp();
  CSharedLights::SetKeepLight(true);
  lamp.reset();
  EXPECT_EQ(CSharedLights::Users(), 0u);
  EXPECT_NE(FindDefinition(), nullptr);
}

TEST_F(SharedLightsTest, AWorldsOwnDefinitionKeepsItsIntensity) {
  const float dim = 0.3f;
  R3xLightDef* own = r3xCreateLightDef(world_.get(), kTag, 1, &dim, 0, 0, 0);
  ASSERT_NE(own, nullptr);
  auto lamp = MakeLamp();
  ASSERT_NE(CSharedLights::Light(), nullptr);
  EXPECT_EQ(CSharedLights::Light()->definition, own);
  EXPECT_EQ(own->intensity, dim);
  // The last lamp takes its light and leaves the world's definition, which the next lamp finds.
  const std::uint32_t lights = world_->lights.count;
  lamp.reset();
  EXPECT_EQ(world_->lights.count, lights - 1);
  EXPECT_EQ(FindDefinition(), &own->header);
  auto next = MakeLamp();
  ASSERT_NE(CSharedLights::Light(), nullptr);
  EXPECT_EQ(CSharedLights::Light()->definition, own);
}

TEST_F(SharedLightsTest, AttachingGivesTheActorTheSharedLightWithTheRadius) {
  R3xActor* flare = MakeActor();
  ASSERT_NE(flare, nullptr);
  auto lamp = MakeLamp();
  lamp->AttachFixed(flare, 500.0f);
  ASSERT_NE(flare->pointLight, nullptr);
  EXPECT_EQ(flare->pointLight->light, CSharedLights::Light());
  EXPECT_EQ(flare->pointLight->radius, 500.0f);
}

// A lamp whose creation failed must not lower the count held by a lamp that succeeded.
TEST_F(SharedLightsTest, ALampThatMadeNoLightIsNotCountedDown) {
  // The tag held by a region: no light definition can be made under it.
  ASSERT_EQ(r3xSetTag(world_.get(), &r3xGetRegion(world_.get(), 0)->header, kTag), 0);
  auto failed = MakeLamp();
  EXPECT_EQ(CSharedLights::Users(), 0u);
  R3xActor* flare = MakeActor();
  ASSERT_NE(flare, nullptr);
  failed->AttachFixed(flare, 500.0f);
  EXPECT_EQ(flare->pointLight, nullptr);
  ASSERT_EQ(r3xRemoveTag(world_.get(), kTag), 0);
  auto burning = MakeLamp();
  ASSERT_NE(CSharedLights::Light(), nullptr);
  EXPECT_EQ(CSharedLights::Users(), 1u);
  failed.reset();
  EXPECT_EQ(CSharedLights::Users(), 1u);
  EXPECT_NE(CSharedLights::Light(), nullptr);
  burning.reset();
  EXPECT_EQ(CSharedLights::Light(), nullptr);
}

// Stores the float's bit pattern as the confirmed value of the given row.
void SetParam(std::size_t row, float value) {
  GameParamTable[row].SetConfirmed(std::bit_cast<std::uint32_t>(value));
}

// The lamps switch the game's render context.
class SharedLightsAttachTest : public SharedLightsTest {
 protected:
  void SetUp() override {
    SharedLightsTest::SetUp();
    context_ = CreateRenderContext(0, nullptr);
    ASSERT_NE(context_, nullptr);
    // The lamps switch gRenderContext, so this test's context is installed there.
    gRenderContext = context_;
  }
  void TearDown() override {
    r3xDestroyRenderContext(nullptr, context_, 0);
    SharedLightsTest::TearDown();
  }
  ScopedArena arena_;
  R3xRenderContext* context_ = nullptr;
};

struct AttachCase {
  const char* name;
  float lighting;      // "Light & Tessellation"
  float tessellation;  // "TessellationMultiPolygon"
  int mode;
  std::uint32_t pointLightMode;
  std::int32_t dynamicLighting;
  // Whether the actor should end up holding the shared light.
  bool lit;
  float radius;
};

TEST_F(SharedLightsAttachTest, SwitchesAndRadiusFollowTheParametersAndTheMode) {
  // Mode 1's expected radius of 3.0 comes from the table set by InitGameParams, as only the two
  // rows above are written. Minus zero is off even though its bit pattern is not zero.
  const AttachCase cases[] = {
      {"mode 1: the high radius", 0.05f, 0.05f, 1, 1, 1, true, 3.0f},
      {"mode 2: the tessellation value as radius", 0.05f, 0.05f, 2, 1, 1, true, 0.05f},
      {"mode 0 takes the light away", 0.05f, 0.05f, 0, 1, 1, false, 0.0f},
      {"another mode attaches without a radius", 0.05f, 0.05f, 7, 1, 1, true, 0.0f},
      {"no tessellation: point-light mode 0", 0.05f, 0.0f, 1, 0, 1, true, 3.0f},
      {"lighting off removes the light whatever the mode", 0.0f, 0.05f, 1, 1, 0, false, 0.0f},
      {"minus zero counts as off", -0.0f, -0.0f, 2, 0, 0, false, 0.0f},
  };
  // One lamp serves every case, while each case gets a new actor.
  auto lamp = MakeLamp();
  for (const AttachCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetParam(PARAM_LIGHT_AND_TESSELLATION, c.lighting);
    SetParam(PARAM_TESSELLATION_MULTI_POLYGON, c.tessellation);
    R3xActor* flare = MakeActor();
    ASSERT_NE(flare, nullptr);
    // An actor that had the light before, so that removing it shows.
    lamp->AttachFixed(flare, 9.0f);
    lamp->Attach(flare, c.mode);
    EXPECT_EQ(context_->pointLightMode, c.pointLightMode);
    EXPECT_EQ(context_->dynamicLighting, c.dynamicLighting);
    ASSERT_EQ(flare->pointLight != nullptr, c.lit);
    if (c.lit) {
      EXPECT_EQ(flare->pointLight->light, CSharedLights::Light());
      // Mode 7 leaves the light attached but does not touch the radius, so the 9.0 set by
      // AttachFixed remains.
      EXPECT_EQ(flare->pointLight->radius, c.mode == 7 ? 9.0f : c.radius);
    }
  }
}

TEST_F(SharedLightsAttachTest, EveryFrameOfAWorldsDefinitionTakesTheIntensity) {
  const float frames[3] = {0.3f, 0.4f, 0.5f};
  R3xLightDef* own = r3xCreateLightDef(world_.get(), kTag, 3, frames, 0, 0, 0);
  ASSERT_NE(own, nullptr);
  auto lamp = MakeLamp();
  SetParam(PARAM_LIGHT_INTENSITY_HIGH, 0.75f);
  // With a null actor, Attach still writes the high intensity into every frame of the definition;
  // the first and last of the three are checked.
  lamp->Attach(nullptr, 1);
  ASSERT_NE(own->intensities, nullptr);
  EXPECT_EQ(own->intensities[0], 0.75f);
  EXPECT_EQ(own->intensities[2], 0.75f);
  EXPECT_EQ(context_->dynamicLighting, 1);
}

TEST_F(SharedLightsAttachTest, ALampWithoutALightOnlySetsTheSwitches) {
  ASSERT_EQ(r3xSetTag(world_.get(), &r3xGetRegion(world_.get(), 0)->header, kTag), 0);
  auto failed = MakeLamp();
  R3xActor* flare = MakeActor();
  ASSERT_NE(flare, nullptr);
  failed->Attach(flare, 1);
  // Without a render context nothing is switched.
  gRenderContext = nullptr;
  // The second Attach runs with no context, so the values checked below are still those set by the
  // first call in mode 1.
  failed->Attach(nullptr, 2);
  EXPECT_EQ(flare->pointLight, nullptr);
  EXPECT_EQ(context_->dynamicLighting, 1);
  EXPECT_EQ(context_->pointLightMode, 1u);
}

}  // namespace
