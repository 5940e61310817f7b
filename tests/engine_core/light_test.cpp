/*
 * Exercises the engine's light objects in a world of three slabs. It covers light definitions with
 * one or several intensity frames, the lights made from them, and point and directional lights
 * placed in regions. Each test starts from a fixture world that holds one definition tagged
 * LIGHTDEF and one light made from it. Point lights are checked from both sides: the regions the
 * light records, and the regions whose info lists hold it, which must agree. References run from
 * each light to its definition and from each point or directional light to its light, and
 * destruction is refused while a count is above zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/light_internal.h"
#include "engine/core/point_light_internal.h"
#include "engine/r3x.h"
#include "tests/support/failing_memory.h"
#include "tests/support/test_world_builder.h"

namespace {

// Lets a unique_ptr pass the world to r3xDestroyWorld, so a world is torn down even when an ASSERT
// ends a test early.
struct WorldDeleter {
  void operator()(R3xWorld* world) const { r3xDestroyWorld(world); }
};
using WorldPtr = std::unique_ptr<R3xWorld, WorldDeleter>;

// Intensity tables for r3xCreateLightDef, one with one frame and one with three frames.
const float kOne[] = {0.75f};
const float kThree[] = {0.1f, 0.5f, 0.9f};

// A placement at x along the axis the slabs are cut on; a moved light reads it back as
// position[0].
R3xPlacement at(float x) { return {x, 0, 0, 0, 0, 0, -1}; }

// Copies a region's light list in stored order so it can be compared with an expected vector; the
// region must exist and have info.
std::vector<const R3xObjectHeader*> lightsOf(R3xWorld* world, std::int32_t region) {
  const R3xRegionInfo* info = r3xGetRegion(world, region)->info;
  return {info->lights, info->lights + info->lightCount};
}

// Copies the regions the point light records for itself, in stored order.
std::vector<std::int32_t> regionsOf(const R3xPointLight* light) {
  return {light->regions, light->regions + light->regionCount};
}

// The regions whose light lists hold the light.
std::vector<std::int32_t> regionsListing(R3xWorld* world, const R3xObjectHeader* light) {
  std::vector<std::int32_t> regions;
  // Walks regions from 0 until r3xGetRegion returns null and skips regions without info. A region
  // that lists the light more than once is left out, so a duplicate entry shows up as a mismatch.
  for (std::int32_t i = 0; r3xGetRegion(world, i) != nullptr; ++i) {
    const R3xRegionInfo* info = r3xGetRegion(world, i)->info;
    if (info != nullptr && std::count(info->lights, info->lights + info->lightCount, light) == 1) {
      regions.push_back(i);
    }
  }
  return regions;
}

// Fixture: a three-slab world with definition LIGHTDEF holding one frame of 0.75 and current frame
// 0. Its 30 is added to world time to give each light's startTime, and its 5 is copied into each
// light's word.
class LightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ASSERTs end SetUp early, so a test body never runs with a null world, definition or
    // light.
    world_.reset(MakeTestWorld(MakeThreeSlabs()));
    ASSERT_NE(world_, nullptr);
    definition_ = r3xCreateLightDef(world_.get(), "LIGHTDEF", 1, kOne, 0, 30, 5);
    ASSERT_NE(definition_, nullptr);
    light_ = r3xCreateLight(world_.get(), definition_);
    ASSERT_NE(light_, nullptr);
  }
  R3xWorld* world() { return world_.get(); }

  WorldPtr world_;
  R3xLightDef* definition_ = nullptr;
  R3xLight* light_ = nullptr;
};

TEST_F(LightTest, AOneFrameDefinitionKeepsItsIntensityInPlace) {
  // A single frame lives in intensity and no intensities array is made; setting new intensities on
  // it overwrites that field.
  EXPECT_EQ(definition_->frameCount, 1u);
  EXPECT_EQ(definition_->intensity, 0.75f);
  EXPECT_EQ(definition_->intensities, nullptr);
  const float brighter[] = {0.9f};
  EXPECT_EQ(r3xSetLightDefIntensities(definition_, brighter), 0);
  EXPECT_EQ(definition_->intensity, 0.9f);

  // Three frames are copied into intensities, and the fifth argument becomes the default
  // instance's current frame.
  R3xLightDef* frames = r3xCreateLightDef(world(), "FLICKER", 3, kThree, 2, 0, 0);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(std::vector<float>(frames->intensities, frames->intensities + 3),
            std::vector<float>(kThree, kThree + 3));
  EXPECT_EQ(frames->defaultInstance->currentFrame, 2u);
}

TEST_F(LightTest, ADefinitionIsFoundByItsTagAndRefusedForAnotherKindOrNoFrames) {
  // Asking for a tag a definition already holds returns that definition unchanged, so the frame
  // count stays 1 although three frames were passed.
  EXPECT_EQ(r3xCreateLightDef(world(), "LIGHTDEF", 3, kThree, 0, 0, 0), definition_);
  EXPECT_EQ(definition_->frameCount, 1u);
  EXPECT_EQ(r3xFindTag(world(), "LIGHTDEF"), &definition_->header);
  // Region 0 is tagged ROOM. A definition under a tag held by another kind of object is refused,
  // as is one with no frames, and neither adds to lightDefs.
  r3xSetTag(world(), &r3xGetRegion(world(), 0)->header, "ROOM");
  r3xAddTag(world(), &r3xGetRegion(world(), 0)->header);
  EXPECT_EQ(r3xCreateLightDef(world(), "ROOM", 1, kOne, 0, 0, 0), nullptr);
  EXPECT_EQ(r3xCreateLightDef(world(), "NONE", 0, kOne, 0, 0, 0), nullptr);
  EXPECT_EQ(world()->lightDefs.count, 1u);
  // r3xIsLightDef returns 0 for a definition and R3X_ERR_FAILED for a light header or for null.
  EXPECT_EQ(r3xIsLightDef(&definition_->header), 0);
  EXPECT_EQ(r3xIsLightDef(&light_->header), R3X_ERR_FAILED);
  EXPECT_EQ(r3xIsLightDef(nullptr), R3X_ERR_FAILED);
}

TEST_F(LightTest, ACurrentFrameBeyondTheFramesIsKeptAndShowsFrameZero) {
  // Stored worlds hold such lights; the frame they show must lie in the definition.
  R3xLightDef* past = r3xCreateLightDef(world(), "PAST", 3, kThree, 3, 0, 0);
  ASSERT_NE(past, nullptr);
  // Frame 3 of 3 is stored as given, but _r3xLightShownFrame reports 0, both for the default
  // instance and for a light made from it.
  EXPECT_EQ(past->defaultInstance->currentFrame, 3u);
  EXPECT_EQ(_r3xLightShownFrame(past->defaultInstance), 0u);
  R3xLight* light = r3xCreateLight(world(), past);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(_r3xLightShownFrame(light), 0u);
  // r3xSetLightFrame takes only frames below the frame count: 3 fails, while 2 is accepted and
  // shown.
  EXPECT_EQ(r3xSetLightFrame(light, 3), R3X_ERR_FAILED);
  EXPECT_EQ(r3xSetLightFrame(light, 2), 0);
  EXPECT_EQ(_r3xLightShownFrame(light), 2u);
}

TEST_F(LightTest, ColoursAreCopiedReplacedAndFreed) {
  const float red[] = {1, 0, 0};
  const float blue[] = {0, 0, 1};
  // Each set copies the three values. A second set replaces the first copy, and null frees it.
  EXPECT_EQ(r3xSetColoredLightIntensities(definition_, red), 0);
  ASSERT_NE(definition_->colours, nullptr);
  EXPECT_EQ(r3xSetColoredLightIntensities(definition_, blue), 0);
  EXPECT_EQ(std::vector<float>(definition_->colours, definition_->colours + 3),
            std::vector<float>(blue, blue + 3));
  EXPECT_EQ(r3xSetColoredLightIntensities(definition_, nullptr), 0);
  EXPECT_EQ(definition_->colours, nullptr);
  {
    // With FailingMemory in scope the copy cannot be made, so the call fails and colours remains
    // null.
    test_support::FailingMemory failing(0);
    EXPECT_EQ(r3xSetColoredLightIntensities(definition_, red), R3X_ERR_FAILED);
  }
  EXPECT_EQ(definition_->colours, nullptr);
}

TEST_F(LightTest, ALightStartsAfterItsDelayAndCountsInItsDefinition) {
  // With world time 1000, the definition's 30 gives startTime 1030 and its 5 is copied into word;
  // the new light itself holds no references.
  r3xSetWorldTime(world(), 1000);
  R3xLight* second = r3xCreateLight(world(), definition_);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->startTime, 1030u);
  EXPECT_EQ(second->word, 5);
  EXPECT_EQ(second->header.refCount, 0);
  // The definition counts its default instance, light_ and second, giving 3; the count falls back
  // to 2 once second is destroyed.
  EXPECT_EQ(definition_->header.refCount, 3);
  EXPECT_EQ(definition_->defaultInstance->startTime, 0u);
  // A one-frame definition allows frame 0 only.
  EXPECT_EQ(r3xSetLightFrame(second, 0), 0);
  EXPECT_EQ(r3xSetLightFrame(second, 1), R3X_ERR_FAILED);
  EXPECT_EQ(r3xDestroyLight(world(), second), 0);
  EXPECT_EQ(definition_->header.refCount, 2);
}

TEST_F(LightTest, NothingInUseIsDestroyed) {
  const float inside[3] = {5, 0, 0};
  // The point light holds a reference on light_. Because of it, light_ and its definition cannot
  // be destroyed, and destroying the default instance directly is refused too.
  R3xPointLight* lamp = r3xCreatePointLight(world(), light_, inside, 1, 1);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(light_->header.refCount, 1);
  EXPECT_EQ(r3xDestroyLight(world(), light_), R3X_ERR_FAILED);
  EXPECT_EQ(r3xDestroyLight(world(), definition_->defaultInstance), R3X_ERR_FAILED);
  EXPECT_EQ(r3xDestroyLightDef(world(), definition_), R3X_ERR_FAILED);
  // The default instance starts with a count of 1. One release takes it to 0, the next is refused,
  // and AddRef restores it.
  EXPECT_EQ(r3xRelease(&definition_->defaultInstance->header), 0);
  EXPECT_EQ(r3xRelease(&definition_->defaultInstance->header), R3X_ERR_FAILED);  // never below 0
  EXPECT_EQ(r3xAddRef(&definition_->defaultInstance->header), 0);

  // Once the point light is gone the chain unwinds: light_ drops to 0, then the light goes, then
  // the definition, which takes its tag and default instance with it and leaves lights empty.
  EXPECT_EQ(r3xDestroyPointLight(world(), lamp), 0);
  EXPECT_EQ(light_->header.refCount, 0);
  EXPECT_EQ(r3xDestroyLight(world(), light_), 0);
  EXPECT_EQ(r3xDestroyLightDef(world(), definition_), 0);
  EXPECT_EQ(r3xFindTag(world(), "LIGHTDEF"), nullptr);
  EXPECT_EQ(world()->lights.count, 0u);
}

TEST_F(LightTest, APointLightReachesExactlyTheRegionsWithinItsRadius) {
  // As the cases bear out, region 0 lies below x = 0, region 1 between 0 and 10, and region 2
  // above 10. A sphere whose radius equals its distance to a plane reaches across it, so x 5 with
  // radius 5 reaches all three regions, while radius 4.9 stays in region 1.
  const struct {
    float x;
    float radius;
    std::vector<std::int32_t> regions;
  } cases[] = {{5, 2, {1}},     {5, 5, {0, 1, 2}}, {5, 4.9f, {1}},  {9, 1, {1, 2}},
               {9, 0.99f, {1}}, {-3, 3, {0, 1}},   {15, 5, {1, 2}}, {12, 1, {2}}};
  for (const auto& c : cases) {
    const float position[3] = {c.x, 0, 0};
    R3xPointLight* lamp = r3xCreatePointLight(world(), light_, position, c.radius, 1);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(regionsOf(lamp), c.regions) << c.x << " " << c.radius;
    // Both sides must agree: the lamp's own region list and the regions whose light lists hold it.
    EXPECT_EQ(regionsListing(world(), &lamp->header), c.regions) << c.x << " " << c.radius;
    r3xDestroyPointLight(world(), lamp);
    // After destruction no region still lists the lamp.
    EXPECT_TRUE(regionsListing(world(), &lamp->header).empty());
  }
  // Each destroyed point light released its reference on light_.
  EXPECT_EQ(light_->header.refCount, 0);
}

// A radius below 0 lights as far as its magnitude and one that is no number only the light's own
// region, whether given at creation or later; before, the walk sent such a sphere behind every
// plane it lay in front of, and the light was listed beside its own region and not in it.
TEST_F(LightTest, ARadiusBelowZeroOrOfNoNumberReachesItsMagnitudeFromItsOwnRegion) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // For x 5 with radius -5, the magnitude 5 reaches both planes and gives all three regions. NaN
  // keeps only the region holding the position, so x 15 gives region 2, and -infinity reaches
  // everything.
  const struct {
    float x;
    float radius;
    std::vector<std::int32_t> regions;
  } cases[] = {{5, -2, {1}},     {5, -5, {0, 1, 2}},        {9, -1, {1, 2}}, {9, -0.99f, {1}},
               {-3, -3, {0, 1}}, {15, -5, {1, 2}},          {5, kNaN, {1}},  {9, kNaN, {1}},
               {15, kNaN, {2}},  {5, -kInfinity, {0, 1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.radius);
    const float position[3] = {c.x, 0, 0};
    R3xPointLight* lamp = r3xCreatePointLight(world(), light_, position, c.radius, 1);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(regionsListing(world(), &lamp->header), c.regions);
    // Setting 0 and then the radius again runs each case through r3xSetPointLightRadius, which
    // must give the same lists as creation.
    EXPECT_EQ(r3xSetPointLightRadius(world(), lamp, 0), 0);
    EXPECT_EQ(r3xSetPointLightRadius(world(), lamp, c.radius), 0);
    EXPECT_EQ(regionsOf(lamp), c.regions);
    EXPECT_EQ(regionsListing(world(), &lamp->header), c.regions);
    r3xDestroyPointLight(world(), lamp);
  }
  EXPECT_EQ(light_->header.refCount, 0);
}

TEST_F(LightTest, MovingAndResizingAPointLightUpdatesBothSides) {
  const float position[3] = {5, 0, 0};
  R3xPointLight* lamp = r3xCreatePointLight(world(), light_, position, 1, 1);
  ASSERT_NE(lamp, nullptr);
  // At 9.5, radius 1 reaches the plane at 10, giving regions 1 and 2.
  const R3xPlacement near = at(9.5f);
  EXPECT_EQ(r3xMovePointLight(world(), lamp, &near), 0);
  EXPECT_EQ(regionsOf(lamp), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(regionsListing(world(), &lamp->header), (std::vector<std::int32_t>{1, 2}));
  // Radius 20 reaches both planes.
  EXPECT_EQ(r3xSetPointLightRadius(world(), lamp, 20), 0);
  EXPECT_EQ(regionsListing(world(), &lamp->header), (std::vector<std::int32_t>{0, 1, 2}));
  // At 30 with radius 20, the plane at 10 is exactly 20 away and still reached, while the plane at
  // 0 is 30 away, so region 0 drops its entry.
  const R3xPlacement far = at(30);
  EXPECT_EQ(r3xMovePointLight(world(), lamp, &far), 0);
  EXPECT_EQ(regionsListing(world(), &lamp->header), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(lamp->position[0], 30);
}

TEST_F(LightTest, StaticLightsKeepTheirPlaceAndRadius) {
  const float position[3] = {5, 0, 0};
  R3xPointLight* fixed = r3xCreatePointLight(world(), light_, position, 1, 1);
  ASSERT_NE(fixed, nullptr);
  // A static light refuses both moving and resizing, so its position, radius and regions stay as
  // they were.
  EXPECT_EQ(r3xSetLightStatic(fixed), 0);
  const R3xPlacement elsewhere = at(15);
  EXPECT_EQ(r3xMovePointLight(world(), fixed, &elsewhere), R3X_ERR_FAILED);
  EXPECT_EQ(r3xSetPointLightRadius(world(), fixed, 50), R3X_ERR_FAILED);
  EXPECT_EQ(fixed->position[0], 5);
  EXPECT_EQ(fixed->radius, 1);
  EXPECT_EQ(regionsOf(fixed), (std::vector<std::int32_t>{1}));

  // A last argument of 0 leaves the region list empty. Regions can be added by hand only after
  // r3xSetLightStaticInfluence.
  R3xPointLight* given = r3xCreatePointLight(world(), light_, position, 1, 0);
  ASSERT_NE(given, nullptr);
  EXPECT_TRUE(regionsOf(given).empty());
  EXPECT_EQ(r3xAddPointLightToRegion(world(), given, 2), R3X_ERR_FAILED);
  EXPECT_EQ(r3xSetLightStaticInfluence(given), 0);
  // After that, resizing reports success but keeps the radius at 1.
  EXPECT_EQ(r3xSetPointLightRadius(world(), given, 50), 0);
  EXPECT_EQ(given->radius, 1);
  // Adding region 2 again is accepted without a second entry, and region 3 does not exist among
  // three slabs. The list stays in ascending order whatever order the regions were added in.
  EXPECT_EQ(r3xAddPointLightToRegion(world(), given, 2), 0);
  EXPECT_EQ(r3xAddPointLightToRegion(world(), given, 0), 0);
  EXPECT_EQ(r3xAddPointLightToRegion(world(), given, 2), 0);
  EXPECT_EQ(r3xAddPointLightToRegion(world(), given, 3), R3X_ERR_FAILED);
  EXPECT_EQ(regionsOf(given), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(regionsListing(world(), &given->header), (std::vector<std::int32_t>{0, 2}));
  // Moving keeps the regions given by hand.
  EXPECT_EQ(r3xMovePointLight(world(), given, &elsewhere), 0);
  EXPECT_EQ(regionsOf(given), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(LightTest, TheInfluenceCallbackLinksALightIntoEachRegionItIsCalledFor) {
  const float position[3] = {5, 0, 0};
  R3xPointLight* lamp = r3xCreatePointLight(world(), light_, position, 1, 0);
  ASSERT_NE(lamp, nullptr);
  // Calling for regions 2, 0 and 2 links each region once and leaves them in ascending order, on
  // the lamp and in the region lists alike.
  for (const std::int32_t region : {2, 0, 2}) {
    EXPECT_EQ(_r3xAddLightToRegionCallback(world(), r3xGetRegion(world(), region), lamp), 0);
  }
  EXPECT_EQ(regionsOf(lamp), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(regionsListing(world(), &lamp->header), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(LightTest, ARegionListsDirectionalLightsNewestFirstThenPointLightsInOrder) {
  const float down[3] = {0, 0, -1};
  R3xDirectionalLight* sun = r3xCreateDirectionalLight(world(), light_, down);
  R3xDirectionalLight* moon = r3xCreateDirectionalLight(world(), light_, down);
  ASSERT_NE(sun, nullptr);
  ASSERT_NE(moon, nullptr);
  const float position[3] = {5, 0, 0};
  R3xPointLight* first = r3xCreatePointLight(world(), light_, position, 1, 1);
  R3xPointLight* second = r3xCreatePointLight(world(), light_, position, 1, 1);
  // Adding sun to region 1 a second time adds no entry, and region 7 does not exist.
  EXPECT_EQ(r3xAddDirectionalLightToRegion(world(), sun, 1), 0);
  EXPECT_EQ(r3xAddDirectionalLightToRegion(world(), moon, 1), 0);
  EXPECT_EQ(r3xAddDirectionalLightToRegion(world(), sun, 1), 0);
  EXPECT_EQ(r3xAddDirectionalLightToRegion(world(), sun, 7), R3X_ERR_FAILED);
  EXPECT_EQ(sun->regionCount, 1u);
  // Directional lights come before point lights, with moon, added later, ahead of sun, and the
  // point lights in creation order.
  EXPECT_EQ(lightsOf(world(), 1),
            (std::vector<const R3xObjectHeader*>{&moon->header, &sun->header, &first->header,
                                                 &second->header}));
  // Each of the four lights holds a reference on light_; destroying moon removes it from the
  // region and releases one.
  EXPECT_EQ(light_->header.refCount, 4);
  EXPECT_EQ(r3xDestroyDirectionalLight(world(), moon), 0);
  EXPECT_EQ(lightsOf(world(), 1),
            (std::vector<const R3xObjectHeader*>{&sun->header, &first->header, &second->header}));
  EXPECT_EQ(light_->header.refCount, 3);
}

TEST_F(LightTest, APointLightOutsideEveryRegionIsNotMade) {
  TestWorldSpec spec = MakeThreeSlabs();
  // With node 0's back set to -1, x -5 falls in no region, as the refused creation shows, and
  // region 1 is given no info.
  spec.nodes[0].back = -1;
  spec.regionsWithoutInfo = {1};
  WorldPtr open(MakeTestWorld(spec));
  ASSERT_NE(open, nullptr);
  R3xLightDef* definition = r3xCreateLightDef(open.get(), "L", 1, kOne, 0, 0, 0);
  // The default instance's count starts at 1, and the refused creation must leave it there.
  R3xLight* light = definition->defaultInstance;
  const float outside[3] = {-5, 0, 0};
  EXPECT_EQ(r3xCreatePointLight(open.get(), light, outside, 1, 1), nullptr);
  EXPECT_EQ(open->pointLights.count, 0u);
  EXPECT_EQ(light->header.refCount, 1);
  // Regions without dynamic information are passed over.
  const float inside[3] = {9.5f, 0, 0};
  R3xPointLight* lamp = r3xCreatePointLight(open.get(), light, inside, 1, 1);
  ASSERT_NE(lamp, nullptr);
  // Radius 1 from 9.5 reaches across the plane at 10, but region 1 has no info and is left out.
  EXPECT_EQ(regionsOf(lamp), (std::vector<std::int32_t>{2}));
  const R3xPlacement away = at(-5);
  // A move to a point in no region fails, and the lamp keeps its position.
  EXPECT_EQ(r3xMovePointLight(open.get(), lamp, &away), R3X_ERR_FAILED);
  EXPECT_EQ(lamp->position[0], 9.5f);
}

TEST_F(LightTest, AFailedCreationLeavesNoRegistrationNoReferenceAndNoRegion) {
  const float position[3] = {5, 0, 0};
  // Enough regions to make both sides grow.
  WorldPtr wide(MakeTestWorld(MakeComb(20)));
  ASSERT_NE(wide, nullptr);
  R3xLight* light = r3xCreateLightDef(wide.get(), "L", 1, kOne, 0, 0, 0)->defaultInstance;
  bool made = false;
  // Raises the count given to FailingMemory by one on each pass, so creation is tried under each
  // count until one is enough.
  for (long after = 0; !made; ++after) {
    R3xPointLight* lamp = nullptr;
    {
      test_support::FailingMemory failing(after);
      lamp = r3xCreatePointLight(wide.get(), light, position, 30, 1);
    }
    made = lamp != nullptr;
    // A failed creation must leave no registered point light, the light's count at its starting 1,
    // and no entry in any of the 21 regions.
    if (!made) {
      EXPECT_EQ(wide->pointLights.count, 0u) << after;
      EXPECT_EQ(light->header.refCount, 1) << after;
      for (std::int32_t i = 0; i <= 20; ++i) {
        EXPECT_EQ(r3xGetRegion(wide.get(), i)->info->lightCount, 0u) << after;
      }
    } else {
      // Radius 30 from x 5 reaches all 21 regions of the comb.
      EXPECT_EQ(regionsOf(lamp).size(), 21u);
    }
  }
}

TEST_F(LightTest, ALampClearsItsActorWhenDestroyed) {
  auto* actor = static_cast<R3xActor*>(r3xMalloc(sizeof(R3xActor)));
  // A hand-made actor header with slot -1, registered so that it gets a slot the copy can point
  // back to.
  actor->header = {R3X_TYPE_ACTOR, -1, nullptr, 0, 0};
  ASSERT_EQ(r3xRegisterObject(world(), &actor->header), 0);
  const R3xPlacement place = at(5);
  const float position[3] = {5, 0, 0};
  R3xPointLight* lamp = r3xCreatePointLight(world(), light_, position, 2, 1);
  ASSERT_NE(lamp, nullptr);
  // The copy keeps radius 2 and, placed at x 5, lands in region 1, but it has no owner until
  // ownerSlot is set.
  R3xPointLight* copy = _r3xCopyPointLight(world(), lamp, &place, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ownerSlot, -1);
  EXPECT_EQ(copy->radius, 2);
  EXPECT_EQ(regionsOf(copy), (std::vector<std::int32_t>{1}));
  copy->ownerSlot = actor->header.slot;
  actor->pointLight = copy;
  // Destroying the owned copy clears the actor's pointLight. light_ keeps the one reference the
  // original lamp still holds.
  EXPECT_EQ(r3xDestroyPointLight(world(), copy), 0);
  EXPECT_EQ(actor->pointLight, nullptr);
  EXPECT_EQ(light_->header.refCount, 1);
  r3xUnregisterObject(world(), &actor->header);
  r3xFree(actor);
}

TEST_F(LightTest, ARenamedPointLightIsFoundUnderItsNewTag) {
  const float position[3] = {5, 0, 0};
  R3xPointLight* lamp = r3xCreatePointLight(world(), light_, position, 1, 1);
  ASSERT_NE(lamp, nullptr);
  // r3xSetObjectTag names the lamp and r3xAddTag indexes it. Renaming an indexed object moves it
  // to the new tag, and destroying the object drops it.
  EXPECT_EQ(r3xSetObjectTag(world(), &lamp->header, "LAMP"), 0);
  EXPECT_EQ(r3xAddTag(world(), &lamp->header), 0);
  EXPECT_EQ(r3xSetObjectTag(world(), &lamp->header, "TORCH"), 0);
  EXPECT_EQ(r3xFindTag(world(), "TORCH"), &lamp->header);
  EXPECT_EQ(r3xFindTag(world(), "LAMP"), nullptr);
  EXPECT_EQ(r3xDestroyPointLight(world(), lamp), 0);
  EXPECT_EQ(r3xFindTag(world(), "TORCH"), nullptr);
}

TEST_F(LightTest, TheWorldTakesLightsAndRegionsDownInOrder) {
  const float position[3] = {5, 0, 0};
  const float down[3] = {0, 0, -1};
  // light_ gets references from the point light and from sun, while the extra light from the
  // definition adds only to the definition's count.
  ASSERT_NE(r3xCreatePointLight(world(), light_, position, 20, 1), nullptr);
  R3xDirectionalLight* sun = r3xCreateDirectionalLight(world(), light_, down);
  ASSERT_EQ(r3xAddDirectionalLightToRegion(world(), sun, 0), 0);
  ASSERT_NE(r3xCreateLight(world(), definition_), nullptr);
  // Released by each point or directional light before the lights go.
  EXPECT_EQ(light_->header.refCount, 2);
  // Destroying the world must take down the point and directional lights, the lights, the
  // definition and the regions that list them.
  world_.reset();
}

}  // namespace
