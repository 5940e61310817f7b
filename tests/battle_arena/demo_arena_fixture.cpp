/*
 * Builds two gtest fixtures and their helpers. DemoArenaFixture loads the demo arena and equipment
 * packs into one engine world, parses an encoded demo map, and publishes the world, map, mover,
 * ceiling, frame time and camera distance through globals. HalfSpaceWorldTest instead builds a
 * minimal one-split world. Each TearDown releases what its SetUp created, ending with r3xShutdown.
 */
#include "tests/battle_arena/demo_arena_fixture.h"

#include <vector>

#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "engine/r3x_world.h"
#include "tests/support/test_world_builder.h"
#include "tools/mkdata/arena_map_writer.h"
#include "tools/mkdata/demo_arena_map.h"

void DemoArenaFixture::SetUp() {
  arena_.emplace();
  // The engine must be initialised before any pack or world call; a failing ASSERT returns from
  // SetUp at once, so later members stay unset for TearDown.
  ASSERT_EQ(r3xInit(), R3X_DONE);
  InitGameParams();
  pack_ = r3xOpenWad(ARENA_DEMO_PACK, 64);
  ASSERT_NE(pack_, nullptr);
  world_ = r3xCreateWorld(nullptr, 0, nullptr);
  ASSERT_EQ(r3xLoadWorldFile("arena.wld", world_, pack_, nullptr, nullptr, nullptr), 0);
  // The arena objects' models, read after the arena's own file as the world start reads them.
  equipPack_ = r3xOpenWad(ARENA_DEMO_EQUIP, 64);
  ASSERT_NE(equipPack_, nullptr);
  ASSERT_EQ(r3xLoadWorldFile("equip.wld", world_, equipPack_, nullptr, nullptr, nullptr), 0);
  // The demo map is encoded with the data tool's writer and parsed back, so the test reads the
  // same encoded form; its maximum height must match kCeiling, which is then also published as the
  // world ceiling.
  map_ = std::make_unique<CArenaMap>(mkdata::EncodeArenaMap(mkdata::BuildDemoArenaMap()));
  ASSERT_TRUE(map_->IsValid());
  ASSERT_EQ(map_->GetMaxHeight(), kCeiling);
  // The globals are set only once every load and check above has passed.
  gWorld = world_;
  gArenaMap = map_.get();
  gWorldCeiling = kCeiling;
  mover_ = std::make_unique<CMover>();
  gMover = mover_.get();
  gFrameTime = 1000;
  // The camera's far distance as the world start gives it, before any zoom.
  gCameraFarDistance = gFarDistance;
}

void DemoArenaFixture::TearDown() {
  arena_.reset();
  mover_.reset();
  if (world_ != nullptr) {
    r3xDestroyWorld(world_);
  }
  r3xCloseWad(equipPack_);
  r3xCloseWad(pack_);
  r3xShutdown();
}

R3xPlacement DemoArenaFixture::PlacementOf(const R3xActor* actor) {
  R3xPlacement placement{};
  r3xGetActorPlacement(actor, &placement);
  return placement;
}

R3xWorld* MakeHalfSpaceWorld() {
  TestWorldSpec spec;
  spec.regionCount = 1;
  // One split on x at 0.0, with node 1, a leaf for region 0, as one child and -1 as the other.
  spec.nodes = {MakeTestSplitX(0.0f, 1, -1), MakeTestLeaf(0)};
  return MakeTestWorld(spec);
}

R3xActorDef* MakeBareActorDef(R3xWorld* world, const char* tag, std::uint32_t actions) {
  // Each action gets one LOD level, from distance 0 to R3X_LOD_LAST_UPPER, naming part index i;
  // every part pointer is null, so with actions = 3 the levels name parts 0, 1 and 2, all null.
  auto* table = static_cast<R3xAction*>(r3xMalloc(sizeof(R3xAction) * actions));
  std::vector<R3xObjectHeader*> parts(actions, nullptr);
  for (std::uint32_t i = 0; i < actions; ++i) {
    table[i].levelCount = 1;
    table[i].levels = static_cast<R3xLodLevel*>(r3xMalloc(sizeof(R3xLodLevel)));
    table[i].levels[0] = {0.0f, R3X_LOD_LAST_UPPER, static_cast<std::int32_t>(i)};
  }
  const R3xPlacement origin{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1};
  return r3xCreateActorDef(world, tag, actions, table, nullptr, &origin, nullptr, nullptr, 1.0f,
                           1.0f, 0, parts.data(), 0);
}

void HalfSpaceWorldTest::SetUp() {
  arena_.emplace();
  ASSERT_EQ(r3xInit(), R3X_DONE);
  world_ = MakeHalfSpaceWorld();
  ASSERT_NE(world_, nullptr);
  gWorld = world_;
  gFrameTime = 1000;
}

void HalfSpaceWorldTest::TearDown() {
  arena_.reset();
  r3xDestroyWorld(world_);
  r3xShutdown();
}
