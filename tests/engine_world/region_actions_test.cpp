/*
 * Tests the parser actions that build regions. They drive the par* begin/add/end calls to build
 * regions and a world BSP tree, then read back the mesh, obstacle list, region info, bounds,
 * visibility tree and world tree they produce. Region, wall and tree numbers are passed 1-based
 * with 0 for none; the tests show them stored 0-based or as pointers into the owning arrays. Other
 * tests cover bounding spheres, Gouraud vertex normals, region-count and tag checks, and freeing
 * an unfinished region. A table of bad inputs, run by one parameterized test, expects each listed
 * fault to yield exactly one message and an error count of one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/bsp.h"
#include "engine/core/light.h"
#include "engine/core/region_internal.h"
#include "engine/core/tag_dictionary.h"
#include "engine/world/region_geometry.h"
#include "region_fixture.h"
#include "world_fixture.h"

namespace world_test {
namespace {

using RegionActions = RegionFixture;

// Plane argument for walls and nodes that take no given plane; wall 2 below, passed with flag 0,
// gets its plane computed from its vertices instead.
const float kNoPlane[4] = {0, 0, 0, 0};

TEST_F(RegionActions, RegionBuildsItsGeometryCollisionInfoAndVisibility) {
  const float level = 0.5f;
  // One light level; the region's ambient light looks this definition up by its tag "amb".
  ASSERT_NE(r3xCreateLightDef(world_, "amb", 1, &level, 0, 0, 0), nullptr);
  // Declares a block of two regions while only one is built, so region numbers 1 and 2 are in
  // range for the proximal and visible lists below.
  BeginBlock(2);
  ASSERT_EQ(parBeginRegion(context_, R3X_TYPE_REGION_INFO_B, Text("room")), 0);
  ASSERT_NE(parCurrentRegion(context_), nullptr);
  // The open region is numbered from 1, while r3xGetRegion later reaches it at index 0.
  EXPECT_EQ(context_->currentRegionNumber, 1);
  ASSERT_EQ(parSetRegionAmbientLight(context_, Text("amb")), 0);
  ASSERT_EQ(parBeginProximalRegions(context_, 1), 0);
  // Region number 2 at distance 7.5 is stored 0-based, so proximal[0].region is read back as 1.
  ASSERT_EQ(parAddProximalRegion(context_, 2, 7.5f), 0);
  ASSERT_EQ(parEndProximalRegions(context_), 0);
  ASSERT_EQ(parSetRenderVertexCount(context_, 8), 0);
  ASSERT_EQ(parBeginWalls(context_, 2), 0);
  // Given plane for the floor wall: normal (0,0,1) with distance -5, which reappears as the face
  // distance and as the obstacle list's floor.
  const float given[4] = {0, 0, 1, -5};
  R3xSurface floor = Surface(7);
  // Flag 1 takes the given plane; vertex numbers are 1-based, so vertex 4 is stored as
  // vertexIndexes[3] == 3.
  ASSERT_EQ(parAddWall(context_, 1, given, Ints({1, 2, 3, 4}), &floor), 0);
  R3xSurface side = Surface(9);
  ASSERT_EQ(parAddWall(context_, 0, kNoPlane, Ints({1, 2, 5}), &side), 0);
  ASSERT_EQ(parEndWalls(context_), 0);
  // One obstacle, one of which cuts; the cutting count may not exceed the obstacle count (see
  // CuttingAboveObstacles).
  ASSERT_EQ(parBeginObstacles(context_, 1, 1), 0);
  // The plane obstacle names wall 2, whose computed normal (0,1,0) appears as plane->b == 1.
  ASSERT_EQ(Obstacle(R3X_OBSTACLE_PLANE, {2}), 0);
  ASSERT_EQ(parEndObstacles(context_), 0);
  // Two vis nodes and one visible list.
  ASSERT_EQ(parBeginVisTree(context_, 2, 1), 0);
  // Node 1 names node 2 before it exists.
  ASSERT_EQ(parAddVisNode(context_, given, 1, 2, 0), 0);
  // The second node has no list, so its list pointer stays null.
  ASSERT_EQ(parAddVisNode(context_, kNoPlane, 0, 0, 3), 0);
  // Region numbers 2 and 1 come back 0-based, as regions[0] == 1 and regions[1] == 0.
  ASSERT_EQ(parAddVisibleList(context_, 2, Ints({2, 1})), 0);
  ASSERT_EQ(parEndVisTree(context_), 0);
  // The tail supplies fog, an explicit bounding sphere with centre x = 1 and radius 6, and user
  // data, all checked below.
  R3xRegionTail tail{};
  tail.regionFog = 1;
  tail.sphereGiven = 1;
  tail.sphere[0] = 1;
  tail.sphere[3] = 6;
  tail.userData = Text("data");
  ASSERT_EQ(parEndRegion(context_, &tail), 0);
  // Ending the region clears the current region.
  EXPECT_EQ(parCurrentRegion(context_), nullptr);

  R3xRegion* region = r3xGetRegion(world_, 0);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(r3xFindTag(world_, "room"), &region->header);
  EXPECT_EQ(region->vertexCount, 0u);
  // With no vertices of its own, the region's vertex pointer is expected to be the world's shared
  // vertex array.
  EXPECT_EQ(region->vertices, world_->vertices);
  EXPECT_EQ(region->bounds.type, R3X_TYPE_VOLUME_5W);
  EXPECT_EQ(region->bounds.x, 1);
  EXPECT_EQ(region->bounds.radius, 6);
  EXPECT_STREQ(static_cast<char*>(region->userData), "data");

  R3xMeshGeometry* mesh = _r3xMeshGeometry(region);
  ASSERT_NE(mesh, nullptr);
  // The mesh's ambient light refers to the definition registered under "amb".
  EXPECT_EQ(mesh->ambient->definition, reinterpret_cast<R3xLightDef*>(r3xFindTag(world_, "amb")));
  EXPECT_EQ(mesh->renderVertexCount, 8u);
  // Vertex normals are only built when the tail asks for Gouraud shading (see the Gouraud test).
  EXPECT_EQ(mesh->vertexNormals, nullptr);
  EXPECT_EQ(mesh->regionFog, 1);
  ASSERT_EQ(mesh->faceCount, 2u);
  const R3xIndexedPolygon& first = mesh->faces[0].polygon;
  EXPECT_EQ(mesh->faces[0].surface.pen, 7u);
  EXPECT_EQ(first.type, R3X_TYPE_3D_SPRITE_FACE);
  EXPECT_EQ(first.vertexCount, 4);
  EXPECT_EQ(first.vertexIndexes[3], 3);
  EXPECT_EQ(first.distance, -5);
  // (1,2,5): (0,0,0) (4,0,0) (0,0,4) gives the normal (0, 1, 0) through the origin.
  const R3xIndexedPolygon& second = mesh->faces[1].polygon;
  EXPECT_NEAR(second.normal[1], 1, 1e-6);
  EXPECT_NEAR(second.distance, 0, 1e-6);

  ASSERT_EQ(mesh->visNodeCount, 2u);
  // Node links resolve to pointers: node 1's front number 2 becomes &visNodes[1], and its list
  // number 1 becomes &visLists[0].
  EXPECT_EQ(mesh->visNodes[0].front, &mesh->visNodes[1]);
  EXPECT_EQ(mesh->visNodes[0].list, &mesh->visLists[0]);
  EXPECT_EQ(mesh->visNodes[1].list, nullptr);
  EXPECT_EQ(mesh->visNodes[1].back, nullptr);
  ASSERT_EQ(mesh->visLists[0].count, 2u);
  EXPECT_EQ(mesh->visLists[0].regions[0], 1);
  EXPECT_EQ(mesh->visLists[0].regions[1], 0);

  const R3xObstacleList* obstacles = region->obstacles;
  ASSERT_NE(obstacles, nullptr);
  EXPECT_EQ(obstacles->type, R3X_TYPE_OBSTACLE_LIST);
  // The floor plane here is the given plane of the first wall.
  EXPECT_EQ(obstacles->floor[2], 1);
  EXPECT_EQ(obstacles->floor[3], -5);
  EXPECT_EQ(obstacles->obstacleCount, 1u);
  EXPECT_EQ(obstacles->cuttingCount, 1u);
  ASSERT_EQ(obstacles->proximalCount, 1u);
  EXPECT_EQ(obstacles->proximal[0].one, 1);
  EXPECT_EQ(obstacles->proximal[0].region, 1);
  EXPECT_EQ(obstacles->proximal[0].distance, 7.5f);
  const auto* plane = static_cast<const R3xPlane*>(obstacles->obstacles[0].geometry);
  EXPECT_NEAR(plane->b, 1, 1e-6);

  const R3xRegionInfo* info = region->info;
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->type, R3X_TYPE_REGION_INFO_B);
  // A region begun as R3X_TYPE_REGION_INFO_B gets these object and light capacities.
  EXPECT_EQ(info->objectCapacity, 16u);
  EXPECT_EQ(info->lightCapacity, 3u);
  EXPECT_NE(info->objects, nullptr);
  EXPECT_NE(info->lights, nullptr);
  // The full build must leave no messages.
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(RegionActions, RegionWithoutSphereSitsAtTheOriginAndSkyGetsTheBoxSphere) {
  BeginBlock(1);
  BeginRegion("plain");
  Walls({{1, 2, 3}});
  // Without an explicit sphere or proximal list, the bounds stay at the origin with radius 0 and
  // the proximal pointer stays null.
  ASSERT_EQ(EndRegion(false), 0);
  const R3xRegion* region = r3xGetRegion(world_, 0);
  EXPECT_EQ(region->bounds.x, 0);
  EXPECT_EQ(region->bounds.radius, 0);
  EXPECT_EQ(region->obstacles->proximal, nullptr);

  // Two corners, (0,0,0) and (2,4,4): the sphere centre is their midpoint (1,2,2), and its radius
  // is half the diagonal, sqrt(4+16+16)/2 = 3.
  float corners[] = {0, 0, 0, 2, 4, 4};
  R3xRegion sky{};
  sky.vertexCount = 2;
  sky.vertices = corners;
  ASSERT_EQ(CreateBoundingSphere(context_, &sky), 0);
  EXPECT_EQ(sky.bounds.x, 1);
  EXPECT_EQ(sky.bounds.y, 2);
  EXPECT_EQ(sky.bounds.z, 2);
  EXPECT_NEAR(sky.bounds.radius, 3, 1e-5);
  sky.vertices = nullptr;
  // A missing vertex list or a missing region fails with 1 and its own message.
  EXPECT_EQ(CreateBoundingSphere(context_, &sky), 1);
  EXPECT_EQ(CreateBoundingSphere(context_, nullptr), 1);
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"CreateBoundingSphere: invalid vertex list",
                                                      "CreateBoundingSphere: invalid region"}));
}

TEST_F(RegionActions, GouraudNormalsSumSharedFacesAndKeepSingleOnes) {
  BeginBlock(1);
  BeginRegion("smooth");
  // Through vertex 1: the floor (normal -z), the wall y = 0 and the wall x = 0;
  // vertex 3 belongs to the floor alone, and face 1 names vertex 1 twice.
  Walls({{1, 2, 3, 1}, {1, 2, 5}, {1, 5, 4}});
  // Zero obstacles and a single vis node whose list has no regions, the minimum the region needs
  // before its tail.
  const float none[4] = {0, 0, 0, 0};
  ASSERT_EQ(parBeginObstacles(context_, 0, 0), 0);
  ASSERT_EQ(parBeginVisTree(context_, 1, 1), 0);
  ASSERT_EQ(parAddVisNode(context_, none, 1, 0, 0), 0);
  ASSERT_EQ(parAddVisibleList(context_, 0, nullptr), 0);
  ASSERT_EQ(parEndVisTree(context_), 0);
  R3xRegionTail tail{};
  // Gouraud shading in the tail makes the region build per-vertex normals.
  tail.gouraud = 1;
  ASSERT_EQ(parEndRegion(context_, &tail), 0);
  const R3xMeshGeometry* mesh = _r3xMeshGeometry(r3xGetRegion(world_, 0));
  ASSERT_NE(mesh->vertexNormals, nullptr);
  float sum[3] = {0, 0, 0};
  // Vertex 1 lies on all three faces; face 0 names it twice, yet the expected normal sums each
  // face's normal once before normalizing.
  for (std::uint32_t f = 0; f < 3; ++f) {
    for (int axis = 0; axis < 3; ++axis) {
      sum[axis] += mesh->faces[f].polygon.normal[axis];
    }
  }
  const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh->vertexNormals[axis], sum[axis] / length, 1e-3) << axis;
    // Vertex 3 belongs only to face 0, so it takes that face's normal exactly; vertex 6 is on no
    // face and stays zero.
    EXPECT_EQ(mesh->vertexNormals[3 * 2 + axis], mesh->faces[0].polygon.normal[axis]) << axis;
    EXPECT_EQ(mesh->vertexNormals[3 * 5 + axis], 0) << axis;
  }
  // A visible list of zero regions keeps a null region pointer.
  EXPECT_EQ(mesh->visLists[0].regions, nullptr);
}

TEST_F(RegionActions, RegionCountMustMatchTheBlock) {
  BeginBlock(2);
  ASSERT_EQ(SimpleRegion("a"), 0);
  // Ending a two-region block after one region fails, yet the block stays open for the second
  // region.
  EXPECT_EQ(parEndRegionBlock(context_), 1);
  ASSERT_EQ(SimpleRegion("b"), 0);
  // A third region in a two-region block is refused with the same message.
  EXPECT_EQ(parBeginRegion(context_, R3X_TYPE_REGION_INFO, Text("c")), 1);
  EXPECT_EQ(TakeMessages(),
            (std::vector<std::string>{"NUMREGIONS is invalid", "NUMREGIONS is invalid"}));
  EXPECT_EQ(parEndRegionBlock(context_), 0);
  EXPECT_EQ(world_->regions.count, 2u);
  // Slots are 0-based, so the second region's header slot is 1.
  EXPECT_EQ(r3xGetRegion(world_, 1)->header.slot, 1);
}

TEST_F(RegionActions, TagInUseRefusesTheRegionButKeepsItRegistered) {
  BeginBlock(2);
  ASSERT_EQ(SimpleRegion("same"), 0);
  // The duplicate tag fails the second region with 1, but the region is still counted in the
  // block.
  EXPECT_EQ(SimpleRegion("same"), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"region tag is already in use"});
  EXPECT_EQ(world_->regions.count, 2u);
}

TEST_F(RegionActions, UnfinishedRegionsAreFreedWithTheWork) {
  BeginBlock(3);
  BeginRegion("open");
  Walls({{1, 2, 3}});
  // Declares two obstacles but adds one, leaving the region unfinished.
  ASSERT_EQ(parBeginObstacles(context_, 2, 0), 0);
  ASSERT_EQ(Obstacle(R3X_OBSTACLE_XY_LINE, {1, 2}), 0);
  // The fixture frees the work: the sanitizers see any leak.
  EXPECT_EQ(world_->regions.count, 0u);
}

TEST_F(RegionActions, WorldTreeLocatesPointsInItsRegions) {
  BeginBlock(2);
  ASSERT_EQ(SimpleRegion("west"), 0);
  ASSERT_EQ(SimpleRegion("east"), 0);
  ASSERT_EQ(parEndRegionBlock(context_), 0);
  // Split plane x = 10, tested as 1*x + 0*y + 0*z - 10.
  const float split[4] = {1, 0, 0, -10};
  ASSERT_EQ(parBeginWorldTree(context_, 3), 0);
  // Root node: no leaf, front node 2, back node 3.
  ASSERT_EQ(parAddWorldNode(context_, split, 0, 2, 3), 0);
  // Leaf nodes hold 1-based region numbers: node 2 holds region 2 and node 3 holds region 1.
  ASSERT_EQ(parAddWorldNode(context_, kNoPlane, 2, 0, 0), 0);
  ASSERT_EQ(parAddWorldNode(context_, kNoPlane, 1, 0, 0), 0);
  ASSERT_EQ(parEndWorldTree(context_), 0);
  ASSERT_NE(world_->bspRoot, nullptr);
  EXPECT_EQ(world_->bspOffset, 0u);
  EXPECT_EQ(world_->bspRoot->front, world_->bspRoot + 1);
  EXPECT_EQ(world_->bspRoot[1].leaf, 2u);
  const float west[3] = {5, 5, 1};
  const float east[3] = {15, 5, 1};
  const float onPlane[3] = {10, 0, 0};
  // x = 5 gives 5 - 10 = -5, so the back side, node 3, region 1, index 0; x = 15 gives +5, so the
  // front side and index 1.
  EXPECT_EQ(r3xFindRegionIndexAt(world_, west), 0);
  EXPECT_EQ(r3xFindRegionIndexAt(world_, east), 1);
  // A point on the plane gives 0 and goes to the front side, index 1.
  EXPECT_EQ(r3xFindRegionIndexAt(world_, onPlane), 1);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(RegionActions, LongNamesAreCutToTheMessageSize) {
  BeginBlock(1);
  BeginRegion("r");
  const std::string name(1000, 'x');
  // A 1000-character light name fails the lookup, and its message is expected to be cut to its
  // first 255 characters.
  EXPECT_EQ(parSetRegionAmbientLight(context_, Text(name.c_str())), 1);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], ("no definition for light: " + name).substr(0, 255));
}

// One bad input: a name for the test, a setup that ends in the faulty call, and the single message
// expected.
struct BadInput {
  const char* name;
  void (*run)(RegionFixture& fixture);
  const char* message;
};

// Lets the test framework print a parameter by its name.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

void InRegion(RegionFixture& f) {
  // Two regions, so region numbers 1 and 2 are in range and 3 is not.
  f.BeginBlock(2);
  f.BeginRegion("r");
}

// Leaves an open region with one wall and no obstacles, ready for its vis tree.
void InObstacles(RegionFixture& f) {
  InRegion(f);
  f.Walls({{1, 2, 3}});
  ASSERT_EQ(parBeginObstacles(f.context_, 0, 0), 0);
}

// Builds a root whose front is node 2, then node 2 with the given leaf and front, for the
// world-tree error cases.
void TreeNodes(RegionFixture& f, std::int32_t count, std::int32_t leaf, std::int32_t front) {
  ASSERT_EQ(parBeginWorldTree(f.context_, count), 0);
  ASSERT_EQ(parAddWorldNode(f.context_, kNoPlane, 0, 2, 0), 0);
  ASSERT_EQ(parAddWorldNode(f.context_, kNoPlane, leaf, front, 0), 0);
}

// Each entry's setup may stop right after its faulty call, leaving the rest of the work for the
// fixture to free.
const BadInput kBadInputs[] = {
    {"BlockTooSmall", [](RegionFixture& f) { parBeginRegionBlock(f.context_, 0); },
     "NUMREGIONS is invalid"},
    {"BlockTooLarge", [](RegionFixture& f) { parBeginRegionBlock(f.context_, 65537); },
     "NUMREGIONS is invalid"},
    {"SecondBlock",
     [](RegionFixture& f) {
       // The fixture's block is the one allowed; a second parBeginRegionBlock is refused.
       f.BeginBlock(1);
       parBeginRegionBlock(f.context_, 1);
     },
     "only one region block is allowed in a world"},
    {"UnknownLight",
     [](RegionFixture& f) {
       InRegion(f);
       parSetRegionAmbientLight(f.context_, Text("dark"));
     },
     "no definition for light: dark"},
    {"ProximalRegionOutOfRange",
     [](RegionFixture& f) {
       InRegion(f);
       parBeginProximalRegions(f.context_, 1);
       parAddProximalRegion(f.context_, 3, 1.0f);
     },
     "PROXIMALREGION 3 is out of range"},
    {"ProximalCount",
     [](RegionFixture& f) {
       InRegion(f);
       parBeginProximalRegions(f.context_, 2);
       parAddProximalRegion(f.context_, 1, 1.0f);
       // Declares two proximal regions but ends after one.
       parEndProximalRegions(f.context_);
     },
     "NUMPROXIMALREGIONS is invalid"},
    {"WallVertexOutOfRange",
     [](RegionFixture& f) {
       InRegion(f);
       parBeginWalls(f.context_, 1);
       R3xSurface surface = RegionFixture::Surface(1);
       parAddWall(f.context_, 0, kNoPlane, f.Ints({1, 2, 9}), &surface);
     },
     "wall vertex 9 is out of range"},
    {"WallOfTwoVertices",
     [](RegionFixture& f) {
       InRegion(f);
       parBeginWalls(f.context_, 1);
       R3xSurface surface = RegionFixture::Surface(1);
       // Two vertices cannot define a plane.
       parAddWall(f.context_, 0, kNoPlane, f.Ints({1, 2}), &surface);
     },
     "could not calculate normal"},
    {"WallCount",
     [](RegionFixture& f) {
       InRegion(f);
       parBeginWalls(f.context_, 2);
       parEndWalls(f.context_);
     },
     "NUMWALLS is invalid"},
    {"CuttingAboveObstacles",
     [](RegionFixture& f) {
       InRegion(f);
       f.Walls({});
       parBeginObstacles(f.context_, 1, 2);
     },
     "NUMCUTTINGOBSTACLES is invalid"},
    {"ObstacleCount",
     [](RegionFixture& f) {
       InRegion(f);
       f.Walls({});
       parBeginObstacles(f.context_, 1, 0);
       parEndObstacles(f.context_);
     },
     "NUMOBSTACLES is invalid"},
    {"VisibleRegionOutOfRange",
     [](RegionFixture& f) {
       InObstacles(f);
       parBeginVisTree(f.context_, 1, 1);
       parAddVisNode(f.context_, kNoPlane, 1, 0, 0);
       // Region 3 is beyond the two-region block.
       parAddVisibleList(f.context_, 2, f.Ints({1, 3}));
       parEndVisTree(f.context_);
       R3xRegionTail tail{};
       parEndRegion(f.context_, &tail);
     },
     "VISIBLELIST region 3 is out of range"},
    {"VisibleEntryBeyondSixteenBits",
     [](RegionFixture& f) {
       InObstacles(f);
       parBeginVisTree(f.context_, 1, 1);
       // 65537 does not fit in 16 bits and is refused.
       parAddVisibleList(f.context_, 1, f.Ints({65537}));
     },
     "VISIBLELIST region 65537 is out of range"},
    {"RangeCount",
     [](RegionFixture& f) {
       InObstacles(f);
       parBeginVisTree(f.context_, 1, 1);
       // The list claims two entries, but only one is given.
       parAddVisibleList(f.context_, 2, f.Ints({1}));
     },
     "RANGE is invalid"},
    {"VisNodeCount",
     [](RegionFixture& f) {
       InObstacles(f);
       parBeginVisTree(f.context_, 2, 0);
       parAddVisNode(f.context_, kNoPlane, 0, 0, 0);
       parEndVisTree(f.context_);
     },
     "NUMVISNODE is invalid"},
    {"VisListCount",
     [](RegionFixture& f) {
       InObstacles(f);
       parBeginVisTree(f.context_, 1, 2);
       parAddVisNode(f.context_, kNoPlane, 0, 0, 0);
       parAddVisibleList(f.context_, 1, f.Ints({1}));
       parEndVisTree(f.context_);
     },
     "NUMVISLIST is invalid"},
    {"VisTreeLoop",
     [](RegionFixture& f) {
       InObstacles(f);
       parBeginVisTree(f.context_, 2, 0);
       // Node 1's front is node 2, and node 2 points back to node 1, so the tree loops.
       parAddVisNode(f.context_, kNoPlane, 0, 2, 0);
       parAddVisNode(f.context_, kNoPlane, 0, 0, 1);
       parEndVisTree(f.context_);
     },
     "invalid visibility tree"},
    {"WorldNodeCount",
     [](RegionFixture& f) {
       // Declares three world nodes but adds only two.
       TreeNodes(f, 3, 1, 0);
       parEndWorldTree(f.context_);
     },
     "NUMWORLDNODES is invalid"},
    {"WorldTreeLoop",
     [](RegionFixture& f) {
       // Node 2's front is node 2 itself.
       TreeNodes(f, 2, 0, 2);
       parEndWorldTree(f.context_);
     },
     "invalid world tree"},
    {"LeafBeyondTheRegions",
     [](RegionFixture& f) {
       f.BeginBlock(1);
       f.SimpleRegion("r");
       parEndRegionBlock(f.context_);
       TreeNodes(f, 2, 2, 0);
       parEndWorldTree(f.context_);
     },
     "WORLDREGIONTAG 2 is out of range"},
    {"LeafBeyondRegionsThatComeLater",
     [](RegionFixture& f) {
       // The tree comes before any region block, yet leaf 4 is still reported against the
       // one-region block read later.
       TreeNodes(f, 2, 4, 0);
       parEndWorldTree(f.context_);
       f.BeginBlock(1);
       f.SimpleRegion("r");
       parEndRegionBlock(f.context_);
     },
     "WORLDREGIONTAG 4 is out of range"},
};

class RegionErrors : public RegionFixture, public ::testing::WithParamInterface<BadInput> {};

// Each fault yields exactly one message and one error, with no follow-on messages.
TEST_P(RegionErrors, ReportsTheFaultOnce) {
  GetParam().run(*this);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{GetParam().message});
  EXPECT_EQ(context_->errorCount, 1);
}

// Names each test instance after its table entry.
INSTANTIATE_TEST_SUITE_P(Cases, RegionErrors, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace world_test
