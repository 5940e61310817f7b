/*
 * Tests how actors are linked into the regions their bounding sphere reaches. Each test builds a
 * world from a spec, either three slabs split at x = 0 and x = 10 or a comb of planes. A
 * LinkedActor registers an actor record, and each move finds the actor's region and then relinks
 * it. Two views are then compared. holding() lists the regions whose object lists contain the
 * actor's slot. listed() is the actor's own regions array, which never includes the region it
 * stands in. FailingMemory forces allocation failures, and the checks confirm that the two views
 * still agree afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/region_link_internal.h"
#include "engine/r3x.h"
#include "tests/support/failing_memory.h"
#include "tests/support/test_world_builder.h"

namespace {

// Lets unique_ptr destroy the world with r3xDestroyWorld, so a failed ASSERT that returns early
// still frees it.
struct WorldDeleter {
  void operator()(R3xWorld* world) const { r3xDestroyWorld(world); }
};
using WorldPtr = std::unique_ptr<R3xWorld, WorldDeleter>;

// A registered actor record with only what linking reads: slot, flags, position, region,
// radius, scale and the region list.
class LinkedActor {
 public:
  // The record comes from r3xMalloc because the engine frees it with r3xFree, and FailingMemory
  // counts it. Order matters: the header is filled before registration, and moveTo runs after
  // registration, because entryOf matches region entries by header.slot. The region starts at -1,
  // so the first moveTo relinks from no previous region. Static actors get no regions array.
  LinkedActor(R3xWorld* world, float x, float radius, bool isStatic = false) : world_(world) {
    actor_ = static_cast<R3xActor*>(r3xMalloc(sizeof(R3xActor)));
    actor_->header = {R3X_TYPE_ACTOR, -1, nullptr, isStatic ? R3X_FLAG_STATIC : 0, 0};
    actor_->placement.region = -1;
    actor_->scale = 1;
    actor_->radius = radius;
    if (!isStatic) {
      actor_->regionCapacity = 8;
      actor_->regions = static_cast<std::int32_t*>(r3xMalloc(8 * sizeof(std::int32_t)));
    }
    r3xRegisterObject(world, &actor_->header);
    moveTo(x);
  }
  // Unlinks before unregistering, so no region list keeps a slot whose record is freed on the next
  // two lines.
  ~LinkedActor() {
    r3xUnlinkObjectRegions(world_, actor_);
    r3xUnregisterObject(world_, &actor_->header);
    r3xFree(actor_->regions);
    r3xFree(actor_);
  }
  LinkedActor(const LinkedActor&) = delete;
  LinkedActor& operator=(const LinkedActor&) = delete;

  // Moves as actor placement does: the new region first, then the relink.
  std::int32_t moveTo(float x) {
    // The old region is read before placement.region is overwritten, because the relink needs both
    // the old and the new region. The tests expect 1 from a successful relink.
    const std::int32_t old = actor_->placement.region;
    actor_->placement.x = x;
    // Only x varies, because every test world is split by planes along x.
    const float point[3] = {x, 0, 0};
    actor_->placement.region = r3xFindRegionIndexAt(world_, point);
    return r3xRelinkObjectRegions(world_, actor_, old);
  }
  R3xActor* get() const { return actor_; }
  // Sorted so comparisons do not depend on the order in which the engine appends regions.
  std::vector<std::int32_t> listed() const {
    std::vector<std::int32_t> regions(actor_->regions, actor_->regions + actor_->regionCount);
    std::sort(regions.begin(), regions.end());
    return regions;
  }

 private:
  R3xWorld* world_;
  R3xActor* actor_;
};

// Scans the region's object list for the entry whose object equals the actor's slot. Returns null
// when the actor is absent or when the region has no info record (see regionsWithoutInfo).
const R3xObjectEntry* entryOf(R3xWorld* world, std::int32_t region, const R3xActor* actor) {
  const R3xRegionInfo* info = r3xGetRegion(world, region)->info;
  if (info == nullptr) {
    return nullptr;
  }
  for (std::uint32_t i = 0; i < info->objectCount; ++i) {
    if (info->objects[i].object == actor->header.slot) {
      return &info->objects[i];
    }
  }
  return nullptr;
}

// The regions whose object lists hold the actor.
std::vector<std::int32_t> holding(R3xWorld* world, const R3xActor* actor) {
  std::vector<std::int32_t> regions;
  // Walks regions from 0 until r3xGetRegion returns null, so the result is in ascending order.
  for (std::int32_t i = 0; r3xGetRegion(world, i) != nullptr; ++i) {
    if (entryOf(world, i, actor) != nullptr) {
      regions.push_back(i);
    }
  }
  return regions;
}

// Requires a non-null entry. Callers pass entryOf results that the test expects to exist.
std::vector<std::uint32_t> pathOf(const R3xObjectEntry* entry) {
  return {entry->path, entry->path + entry->pathCount};
}

// The sphere at x = 5 with radius 1 spans [4, 6], which touches neither plane. The actor sits in
// region 1, and the only list holding it is region 1's.
TEST(RegionLinkTest, AnObjectInsideOneRegionIsLinkedThereAndListsNoOther) {
  WorldPtr world(MakeTestWorld(MakeThreeSlabs()));
  ASSERT_NE(world, nullptr);
  LinkedActor actor(world.get(), 5, 1);
  EXPECT_EQ(actor.get()->placement.region, 1);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(actor.listed().empty());
}

// The sphere at x = 9.5 spans [8.5, 10.5], which crosses x = 10. The actor is in both lists, but
// its own array holds only region 2, the one it does not stand in.
TEST(RegionLinkTest, AnObjectSpanningTwoRegionsIsLinkedIntoBothAndLeavesWhenItMovesAway) {
  WorldPtr world(MakeTestWorld(MakeThreeSlabs()));
  ASSERT_NE(world, nullptr);
  LinkedActor actor(world.get(), 9.5f, 1);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(actor.listed(), (std::vector<std::int32_t>{2}));
  // Region 2 lies in front of the straddled plane x = 10 at depth 1; region 1 behind it.
  EXPECT_EQ(pathOf(entryOf(world.get(), 2, actor.get())), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(pathOf(entryOf(world.get(), 1, actor.get())).empty());

  // Moving away must drop the region 2 entry and clear the actor's array, not just add new links.
  EXPECT_EQ(actor.moveTo(5), 1);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(actor.listed().empty());

  // At x = 0.5 the sphere spans [-0.5, 1.5] and now crosses x = 0 instead.
  EXPECT_EQ(actor.moveTo(0.5f), 1);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(actor.listed(), (std::vector<std::int32_t>{0}));

  EXPECT_EQ(actor.moveTo(-5), 1);
  EXPECT_EQ(actor.get()->placement.region, 0);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{0}));
  EXPECT_TRUE(actor.listed().empty());

  // Unlinking returns 0, and afterwards no region lists the actor.
  EXPECT_EQ(r3xUnlinkObjectRegions(world.get(), actor.get()), 0);
  EXPECT_TRUE(holding(world.get(), actor.get()).empty());
}

// A mirrored object (a negative scale) or a negative radius reaches as far as its magnitude.
TEST(RegionLinkTest, ANegativeRadiusOrScaleReachesAsFarAsItsMagnitude) {
  // Every case has a reach of magnitude 1, so each should link exactly like the positive case.
  struct Case {
    const char* name;
    float radius;
    float scale;
  };
  for (const Case& c : {Case{"positive", 1, 1}, Case{"negative scale", 1, -1},
                        Case{"negative radius", -1, 1}, Case{"both negative", -1, -1}}) {
    SCOPED_TRACE(c.name);
    WorldPtr world(MakeTestWorld(MakeThreeSlabs()));
    ASSERT_NE(world, nullptr);
    LinkedActor actor(world.get(), 5, c.radius);
    actor.get()->scale = c.scale;
    // Just in front of the plane x = 0 and just behind x = 10.
    EXPECT_EQ(actor.moveTo(0.5f), 1);
    EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(actor.moveTo(9.5f), 1);
    EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{1, 2}));
  }
}

// A reach that is no number (a NaN radius or scale, or an infinite one times zero) links the
// object as a point: into its own region, wherever that is.
TEST(RegionLinkTest, AReachThatIsNoNumberLinksTheObjectAsAPoint) {
  // Infinity times a scale of 0 gives NaN under IEEE rules, so the last case is a NaN reach as
  // well.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float radius;
    float scale;
  };
  for (const Case& c :
       {Case{"NaN radius", nan, 1}, Case{"negative NaN radius", -nan, 1}, Case{"NaN scale", 1, nan},
        Case{"infinite radius, no scale", infinity, 0}}) {
    SCOPED_TRACE(c.name);
    WorldPtr world(MakeTestWorld(MakeThreeSlabs()));
    ASSERT_NE(world, nullptr);
    LinkedActor actor(world.get(), 5, c.radius);
    actor.get()->scale = c.scale;
    // The positions 15 and -5 put the actor in regions 2 and 0. At each position only its own
    // region may hold it.
    for (const float x : {5.0f, 0.5f, 15.0f, -5.0f}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(actor.moveTo(x), 1);
      EXPECT_EQ(holding(world.get(), actor.get()),
                (std::vector<std::int32_t>{actor.get()->placement.region}));
      EXPECT_TRUE(actor.listed().empty());
    }
  }
}

// The sphere at x = 9.5 crosses x = 10, yet a static actor is held only by region 1, and its
// regionCount stays 0.
TEST(RegionLinkTest, AStaticObjectIsLinkedOnlyIntoItsCurrentRegion) {
  WorldPtr world(MakeTestWorld(MakeThreeSlabs()));
  ASSERT_NE(world, nullptr);
  LinkedActor actor(world.get(), 9.5f, 1, true);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(actor.get()->regionCount, 0u);
}

// Each region's entry path lists planes by the numbers shown. Region 4's path is {3, 2}: deepest
// first. Region 3's path is {2}. The region the actor stands in has an empty path.
TEST(RegionLinkTest, PathsListTheStraddledPlanesDeepestFirst) {
  WorldPtr world(MakeTestWorld(MakeComb(8)));
  ASSERT_NE(world, nullptr);
  // Around x = 2.5 the sphere straddles x = 2 (depth 2) and x = 3 (depth 3).
  LinkedActor actor(world.get(), 2.5f, 1);
  EXPECT_EQ(actor.get()->placement.region, 3);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(pathOf(entryOf(world.get(), 4, actor.get())), (std::vector<std::uint32_t>{3, 2}));
  EXPECT_EQ(pathOf(entryOf(world.get(), 3, actor.get())), (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(pathOf(entryOf(world.get(), 2, actor.get())).empty());
}

// With radius 10 at x = 39.5, the entry in region 40 records the 10 planes from 30 to 39 within a
// capacity of 16.
TEST(RegionLinkTest, APathArrayGrowsToTheDepthOfTheTreeWhateverItHeldBefore) {
  WorldPtr world(MakeTestWorld(MakeComb(64)));
  ASSERT_NE(world, nullptr);
  LinkedActor actor(world.get(), 39.5f, 10);
  const R3xObjectEntry* entry = entryOf(world.get(), 40, actor.get());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->pathCapacity, 16u);
  EXPECT_EQ(entry->pathCount, 10u);  // x = 30 ... 39

  // Same place, far larger sphere: 40 planes behind region 40 are straddled.
  actor.get()->radius = 45;
  // With radius 45 the path must grow to 40 entries from its earlier capacity of 16. path[i] = 39
  // - i, so path[0] is 39, the deepest plane.
  EXPECT_EQ(actor.moveTo(39.5f), 1);
  entry = entryOf(world.get(), 40, actor.get());
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->pathCount, 40u);
  EXPECT_GE(entry->pathCapacity, 40u);
  for (std::uint32_t i = 0; i < 40; ++i) {
    EXPECT_EQ(entry->path[i], 39 - i);
  }
  // The sphere now spans [-5.5, 84.5], and the actor's own array grows past its initial capacity
  // of 8 to 64 regions.
  EXPECT_EQ(actor.listed().size(), 64u);
}

TEST(RegionLinkTest, ObjectListsGrowAndEveryEntryStaysFindable) {
  WorldPtr world(MakeTestWorld(MakeThreeSlabs()));
  ASSERT_NE(world, nullptr);
  std::vector<std::unique_ptr<LinkedActor>> actors;
  // Forty actors at x = 9.5 force both region lists past their starting capacity.
  for (int i = 0; i < 40; ++i) {
    actors.push_back(std::make_unique<LinkedActor>(world.get(), 9.5f, 1));
  }
  EXPECT_EQ(r3xGetRegion(world.get(), 2)->info->objectCount, 40u);
  EXPECT_GE(r3xGetRegion(world.get(), 2)->info->objectCapacity, 40u);
  // Destroying the fourth actor unlinks it from the middle of each list. Every remaining actor
  // must still be found in both regions.
  actors.erase(actors.begin() + 3);
  EXPECT_EQ(r3xGetRegion(world.get(), 1)->info->objectCount, 39u);
  for (const auto& actor : actors) {
    EXPECT_EQ(holding(world.get(), actor->get()), (std::vector<std::int32_t>{1, 2}));
  }
}

TEST(RegionLinkTest, UnlinkingAnAbsentObjectChangesNothingAndAnEmptyListIsReported) {
  WorldPtr world(MakeTestWorld(MakeThreeSlabs()));
  ASSERT_NE(world, nullptr);
  LinkedActor inside(world.get(), 5, 1);
  LinkedActor elsewhere(world.get(), -5, 1);
  R3xRegion* middle = r3xGetRegion(world.get(), 1);
  // Unlinking an object the region does not hold reports R3X_DONE and leaves the count at 1.
  EXPECT_EQ(_r3xUnlinkObjectRegion(world.get(), middle, elsewhere.get()), R3X_DONE);
  EXPECT_EQ(middle->info->objectCount, 1u);
  EXPECT_EQ(_r3xUnlinkObjectRegion(world.get(), middle, inside.get()), R3X_DONE);
  EXPECT_EQ(middle->info->objectCount, 0u);
  // The vacated entry is cleared to object 0 and a null path.
  EXPECT_EQ(middle->info->objects[0].object, 0);
  EXPECT_EQ(middle->info->objects[0].path, nullptr);
  // A second unlink from the now-empty list is reported as R3X_ERR_REGION_LIST_EMPTY rather than
  // R3X_DONE.
  EXPECT_EQ(_r3xUnlinkObjectRegion(world.get(), middle, inside.get()), R3X_ERR_REGION_LIST_EMPTY);
}

TEST(RegionLinkTest, ARegionWithoutDynamicInformationLinksNothing) {
  TestWorldSpec spec = MakeThreeSlabs();
  // Region 2 gets no dynamic information, so the actor's sphere crossing x = 10 can link only
  // region 1, and region 2 is absent from the actor's own array too.
  spec.regionsWithoutInfo = {2};
  WorldPtr world(MakeTestWorld(spec));
  ASSERT_NE(world, nullptr);
  LinkedActor actor(world.get(), 9.5f, 1);
  EXPECT_EQ(holding(world.get(), actor.get()), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(actor.listed().empty());
}

TEST(RegionLinkTest, AFailedGrowthLeavesRegionsAndListsInAgreement) {
  WorldPtr world(MakeTestWorld(MakeComb(64)));
  ASSERT_NE(world, nullptr);
  // FailingMemory(after) lets the first `after` allocations succeed and fails the rest. Eight
  // rounds move the first failure through the growth of the region lists and the path arrays.
  for (long after = 0; after < 8; ++after) {
    // The actor is created at x = 0 with radius 0. Its x, radius and region are then changed
    // directly, so the single relink under failure moves it to x = 32 with radius 40, into region
    // 33.
    LinkedActor actor(world.get(), 0, 0);
    actor.get()->placement.x = 32;
    actor.get()->radius = 40;
    const std::int32_t old = actor.get()->placement.region;
    std::int32_t result = 0;
    {
      test_support::FailingMemory failing(after);
      actor.get()->placement.region = 33;
      result = r3xRelinkObjectRegions(world.get(), actor.get(), old);
    }
    // Every round is expected to fail, reporting either -1 or R3X_ERR_FAILED.
    EXPECT_TRUE(result == -1 || result == R3X_ERR_FAILED) << after << " " << result;
    // Whatever got linked, each region holding the actor must appear in its own array, except
    // region 33, the region it stands in.
    std::vector<std::int32_t> expected = actor.listed();
    if (entryOf(world.get(), 33, actor.get()) != nullptr) {
      expected.push_back(33);
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(holding(world.get(), actor.get()), expected) << after;
  }
}

}  // namespace
