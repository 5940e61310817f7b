// The depot, the second arena, as the game loads it: its precompiled world out of "depot.r3x"
// with the equipment's models, and its height map "depot.amp" beside it. The world and the map
// agree on the ground (the floor, the platform, the ramps, crates and barriers), the pillars and
// the ring outside the walls are solid in the map, the eight starting places are clear, and the
// view from a tank's eye at the south wall's start is kept as a reference picture
// (ARENA_UPDATE_REFERENCES=1 rewrites it).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "battle/arena/mover.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "common/messages.h"
#include "engine/core/math_tables_internal.h"
#include "engine/r3x.h"
#include "platform/glide.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/reference_picture.h"
#include "tests/support/scoped_arena.h"
#include "tools/mkdata/depot_layout.h"

namespace {

constexpr float kProbeRadius = 0.5f;
// Where nothing is drawn: the atmosphere's sky is not part of the world draw.
constexpr std::uint8_t kSkyColour[3] = {96, 144, 208};

class DepotArena : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_.emplace();
    platform::glide::SetSwapPacing(false);
    ASSERT_EQ(_r3xInitMathTables(), R3X_DONE);
    InitGameParams();
    pack_ = r3xOpenWad(ARENA_DEPOT_PACK, 64);
    ASSERT_NE(pack_, nullptr);
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
    ASSERT_EQ(r3xLoadWorldFile("depotpc.wld", world_, pack_, nullptr, nullptr, nullptr), 0);
    equipPack_ = r3xOpenWad(ARENA_DEMO_EQUIP, 64);
    ASSERT_NE(equipPack_, nullptr);
    ASSERT_EQ(r3xLoadWorldFile("equip.wld", world_, equipPack_, nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(map_.IsValid());
    gWorld = world_;
    gArenaMap = &map_;
    gWorldCeiling = map_.GetMaxHeight();
    gGravity = -40.0f;
    mover_.neighbourSource = CollectTankNeighbours;
    gMover = &mover_;
    gFrameTime = 1000;
  }
  void TearDown() override {
    DeleteAllTanks();
    arena_.reset();
    if (glide_ != nullptr) {
      r3xGlideFreeTextures(glide_);
      r3xGlideShutdown(glide_);
    }
    if (render_ != nullptr) {
      r3xDestroyRenderContext(nullptr, render_, 0);
    }
    if (world_ != nullptr) {
      r3xDestroyWorld(world_);
    }
    r3xCloseWad(equipPack_);
    r3xCloseWad(pack_);
    _r3xFreeMathTables();
  }

  // An actor of one sphere of kProbeRadius at (x, y, z).
  R3xActor* MakeProbe(float x, float y, float z) {
    if (probeList_ == nullptr) {
      const float centre[3] = {0, 0, 0};
      const float radius[1] = {kProbeRadius};
      probeList_ = r3xCreateSphereListDef(world_, "probe_list", 1.0f, 1, centre, radius, 1.0f);
    }
    const R3xPlacement at{x, y, z, 0.0f, 0.0f, 0.0f, -1};
    auto* definition =
        reinterpret_cast<R3xActorDef*>(r3xFindTag(world_, "TANK_COLLISION_ACTORDEF"));
    return r3xCreateActor(world_, definition, nullptr, &at,
                          reinterpret_cast<R3xVolume*>(probeList_->defaultInstance), nullptr, 1.0f,
                          kProbeRadius, 0);
  }

  // The world's ground under (x, y): where a sphere let down from above first touches, less the
  // sphere's reach on a surface of that normal.
  float WorldGround(float x, float y, float* normal) {
    R3xActor* probe = MakeProbe(x, y, mkdata::kDepotWallHeight - 2.0f);
    EXPECT_NE(probe, nullptr);
    const float stop = mover_.ProbeGround(probe, normal, callbacks_);
    r3xDestroyActor(world_, probe);
    return stop - kProbeRadius / normal[2];
  }

  std::string DrawAndCompare(const R3xCamera& camera, const char* name) {
    const R3xPalette* palette = r3xCreatePalette(world_, pack_, "palette.bmp", 1);
    render_ = CreateRenderContext(0, nullptr);
    EXPECT_NE(palette, nullptr);
    EXPECT_NE(render_, nullptr);
    EXPECT_EQ(r3xGlideInit(&glide_), 0);
    EXPECT_EQ(r3xGlideAttach(glide_, render_, palette), 0);
    r3xSetDepthBuffering(render_, 1);
    r3xGlideClear(glide_, 1, 1, kSkyColour[0], kSkyColour[1], kSkyColour[2]);
    R3xCamera view = camera;
    EXPECT_GE(r3xGlideBeginFrame(world_, render_, &view), 0);
    EXPECT_EQ(r3xGlideDrawWorld(world_, render_, &view), 0);
    return test_support::CompareWithReferencePicture(
        std::string(ARENA_REFERENCE_DIR) + "/" + name + ".png", 0, 0, 320, 240);
  }

  R3xWad* pack_ = nullptr;
  R3xWad* equipPack_ = nullptr;
  R3xWorld* world_ = nullptr;
  R3xSphereListDef* probeList_ = nullptr;
  R3xGlideContext* glide_ = nullptr;
  R3xRenderContext* render_ = nullptr;
  CArenaMap map_{std::string(ARENA_DEPOT_MAP)};
  CMover mover_;
  const MoverCallbacks callbacks_{MoverSweepFilter, MoverSweepHit};
  // Ends in TearDown, before the mover and the world go.
  std::optional<ScopedArena> arena_;
};

TEST_F(DepotArena, WorldHoldsTheYardTheSkyAndTheTanksBodies) {
  EXPECT_NE(r3xGetRegion(world_, 0), nullptr);
  EXPECT_NE(r3xGetRegion(world_, 1), nullptr);
  EXPECT_EQ(r3xGetRegion(world_, 2), nullptr);
  for (const char* tag : {"TANK_COLLISION_ACTORDEF", "LSCOL_SPHRLDEF", "MMCOL_SPHRLDEF", "LIGHTDEF",
                          "GLOBALAMBIENT_LIGHTDEF", "concrete_tex", "stone_tex", "metal_tex",
                          "grass_tex", "dirt_tex"}) {
    EXPECT_NE(r3xFindTag(world_, tag), nullptr) << tag;
  }
  // Inside the walls every point lies in the yard.
  const float middle[3] = {0, 0, 20};
  EXPECT_EQ(r3xFindRegionIndexAt(world_, middle), 0);
}

// At points on each kind of ground the map's height, the world's (a sphere let down onto it) and
// the plan's agree, and so do the map's and the world's slopes.
TEST_F(DepotArena, HeightMapAgreesWithTheWorld) {
  struct Sample {
    const char* what;
    float x;
    float y;
    float ground;
  } const samples[] = {
      {"floor by the south wall", 8, -220, 0},
      {"concrete yard", -90, 30, 0},
      {"platform", 10, 20, 16},
      {"platform's corner", -40, 40, 16},
      {"south ramp, low", 0, -100, 3},
      {"south ramp, high", 5, -60, 13},
      {"north ramp", -8, 80, 8},
      {"east ramp", 100, 4, 3},
      {"west ramp", -72, -6, 10},
      {"crate", 72, 72, 16},
      {"barrier", 88, -168, 12},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.what);
    EXPECT_FLOAT_EQ(mkdata::DepotGroundHeight(s.x, s.y), s.ground);
    const float point[3] = {s.x, s.y, s.ground + 1.0f};
    float mapHeight = 0.0f;
    ASSERT_EQ(map_.GroundHeight(point, &mapHeight), 0);
    EXPECT_NEAR(mapHeight, s.ground, 1e-4f);
    float mapNormal[3];
    float slopeX = 0.0f;
    float slopeY = 0.0f;
    ASSERT_EQ(map_.GetSurface(point, mapNormal, &slopeX, &slopeY, &mapHeight), 0);
    float worldNormal[3] = {};
    EXPECT_NEAR(WorldGround(s.x, s.y, worldNormal), s.ground, 0.01f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(worldNormal[i], mapNormal[i], 1e-3f) << i;
    }
  }
  // The pillars reach the walls' top and the ring outside the walls is solid: no ground there.
  for (const auto& at : {std::array<float, 3>{128, 128, 10}, std::array<float, 3>{-130, -120, 10},
                         std::array<float, 3>{-250, 0, 10}, std::array<float, 3>{0, 250, 10}}) {
    float height = 0.0f;
    EXPECT_EQ(map_.GroundHeight(at.data(), &height), -1) << at[0] << ", " << at[1];
  }
  // Up the south ramp onto the platform and down the north one the map sees open ground.
  const float up[3] = {0, -110, 3};
  const float over[3] = {0, 110, 3};
  EXPECT_EQ(map_.IsSegmentClear(up, over), 0);
  const float above[2][3] = {{0, -110, 20}, {0, 110, 20}};
  EXPECT_EQ(map_.IsSegmentClear(above[0], above[1]), 1);
}

// Each start stands on open floor with room for a tank all round, clear of the others, and a
// tank placed there rests on the world's floor.
TEST_F(DepotArena, StartingPlacesAreClear) {
  constexpr float kRoom = 12.0f;
  auto* spheres = reinterpret_cast<R3xSphereListDef*>(r3xFindTag(world_, "LMCOL_SPHRLDEF"));
  ASSERT_NE(spheres, nullptr);
  auto* definition = reinterpret_cast<R3xActorDef*>(r3xFindTag(world_, "TANK_COLLISION_ACTORDEF"));
  for (const mkdata::DepotSpawn& spawn : mkdata::kDepotSpawns) {
    SCOPED_TRACE(std::to_string(spawn.x) + ", " + std::to_string(spawn.y));
    const float low[3] = {spawn.x - kRoom, spawn.y - kRoom, 0.5f};
    const float high[3] = {spawn.x + kRoom, spawn.y + kRoom, 20.0f};
    EXPECT_EQ(map_.IsBoxClear(low, high), 1);
    const R3xPlacement at{spawn.x, spawn.y, 5.0f, spawn.heading, 0, 0, -1};
    R3xActor* tank = r3xCreateActor(world_, definition, nullptr, &at,
                                    reinterpret_cast<R3xVolume*>(spheres->defaultInstance), nullptr,
                                    1.0f, 4.9f, 0);
    ASSERT_NE(tank, nullptr);
    float normal[3] = {};
    // The light tank's lowest spheres, of radius 0.9 and 0.05 under the list's centre.
    EXPECT_NEAR(mover_.ProbeGround(tank, normal, callbacks_), 0.95f, 1e-3f);
    EXPECT_EQ(normal[2], 1.0f);
    r3xDestroyActor(world_, tank);
    for (const mkdata::DepotSpawn& other : mkdata::kDepotSpawns) {
      if (&other != &spawn) {
        EXPECT_GE(std::hypot(other.x - spawn.x, other.y - spawn.y), 4 * kRoom);
      }
    }
  }
}

// A tank driven north from the south start climbs the ramp onto the platform and drives on across
// it: its ground, from the height map under its collision body, follows the plan under its centre
// all the way (its lowest spheres, of radius 0.9 and 0.05 under its centre, on the ground), to
// within the ramp's rise over the 3.5 units from its centre to its front and rear spheres, and
// nothing in the world stops it.
TEST_F(DepotArena, ATankDrivesUpTheRampOntoThePlatform) {
  constexpr float kCentreHeight = 0.9f + 0.05f;
  CTank* tank = CreateTankFromMessage(tank_test::CreatePayload({.id = KIND_TANK | 3,
                                                                .chassis = 0,
                                                                .team = 1,
                                                                .x = 0,
                                                                .y = -150,
                                                                .z = 1.4f,
                                                                .heading = 128}));
  ASSERT_NE(tank, nullptr);
  for (int step = 0; step < 400; ++step) {
    tank->momentum[1] = tank->mass * 20.0f;
    ASSERT_NE(tank->SimulatePhysics(0.02f), kTankContactBlocked) << step;
    const float plan = mkdata::DepotGroundHeight(tank->position[0], tank->position[1]);
    ASSERT_NEAR(tank->groundHeight, plan + kCentreHeight, 3.5f * 0.25f)
        << step << ": at y = " << tank->position[1];
  }
  EXPECT_GT(tank->position[1], -10.0f);
  EXPECT_NEAR(tank->groundHeight, mkdata::kDepotPlatformTop + kCentreHeight, 0.01f);
}

// From the eye of a tank at the south wall's start, looking north up the ramp at the platform,
// with a tank on either side of the ramp, the pillars and crates beyond.
TEST_F(DepotArena, ViewFromATanksEye) {
  ASSERT_NE(CreateTankFromMessage(tank_test::CreatePayload({.id = KIND_TANK | 1,
                                                            .chassis = 4,
                                                            .team = 1,
                                                            .x = -2,
                                                            .y = -176,
                                                            .z = 1,
                                                            .heading = 40})),
            nullptr);
  ASSERT_NE(CreateTankFromMessage(tank_test::CreatePayload({.id = KIND_TANK | 2,
                                                            .chassis = 0,
                                                            .team = 2,
                                                            .x = 30,
                                                            .y = -150,
                                                            .z = 1,
                                                            .heading = 150})),
            nullptr);
  const mkdata::DepotSpawn& start = mkdata::kDepotSpawns[5];
  R3xCamera camera{};
  camera.x = start.x + 6.0f;
  camera.y = start.y;
  camera.z = 3.5f;
  camera.heading = start.heading;
  camera.pitch = 4.0f;
  const float position[3] = {camera.x, camera.y, camera.z};
  camera.region = r3xFindRegionIndexAt(world_, position);
  camera.halfFieldOfView = 48.0f;
  camera.aspect = 320.0f / 240.0f;
  camera.nearDistance = 1.0f;
  camera.farDistance = 2000.0f;
  camera.viewWidth = 320;
  camera.viewHeight = 240;
  EXPECT_EQ(DrawAndCompare(camera, "depot_tank_eye"), "");
}

}  // namespace
