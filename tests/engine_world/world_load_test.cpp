/*
 * Loads worlds through r3xLoadWorldFile and checks what lands in the R3xWorld: region records,
 * obstacles, visible lists, world-tree lookups, recorded errors and the bounds on include files.
 * The WorldLoad fixture makes a scratch folder the working folder, writes each world there as
 * test.wld and loads it into one world created with fresh math tables. Most parameterised cases
 * start from the kRooms text and replace the first occurrence of some of its texts. They then
 * compare either the loaded records or the messages drained by TakeMessages with the error that
 * r3xGetLoadError records. One test reads the demo pack on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/bsp.h"
#include "engine/core/error.h"
#include "engine/core/light.h"
#include "engine/core/light_internal.h"
#include "engine/core/math_tables.h"
#include "engine/core/math_tables_internal.h"
#include "engine/core/obstacle.h"
#include "engine/core/region.h"
#include "engine/core/region_internal.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/wad.h"
#include "engine/core/world.h"
#include "engine/world/token_source.h"
#include "engine/world/world_loading.h"
#include "tests/support/test_world_builder.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/mkdata/world_binary_writer.h"
#include "world_fixture.h"

namespace world_test {
namespace {

// Loads text worlds written to a temporary folder through the engine's loading entry.
class WorldLoad : public ::testing::Test {
 protected:
  // folder_ is declared before working_, so the folder exists when its path becomes the working
  // folder; that is why the bare name test.wld resolves. The math tables are set up before the
  // world is created. TakeMessages then drops whatever creation showed, so each test sees only its
  // own messages.
  WorldLoad() : working_(folder_.Path()) {
    _r3xInitMathTables();
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
    TakeMessages();
  }
  // Teardown runs in reverse order: the world goes before the math tables it was built with.
  ~WorldLoad() override {
    r3xDestroyWorld(world_);
    _r3xFreeMathTables();
  }

  // Every call overwrites the same test.wld and loads it into the same world_, so a second call
  // adds to what the first loaded. The result is 0 on success and R3X_ERR_FAILED on a fault; no
  // pack is given, so the file is read from the working folder.
  std::int32_t Load(const std::string& text) {
    folder_.Write("test.wld", text);
    return r3xLoadWorldFile("test.wld", world_, nullptr, nullptr, nullptr, nullptr);
  }

  // Must stay declared above working_, whose initialiser reads folder_.Path().
  test_support::ScratchFolder folder_;
  test_support::ScopedWorkingFolder working_;
  // Owned by the fixture and destroyed in its destructor; EachLoadStartsWithoutAnError swaps in a
  // new world, which the destructor then frees.
  R3xWorld* world_;
};

// The world's recorded load error in the form its message box shows it.
std::string RecordedAsShown(const R3xLoadError* error) {
  // A null error gives "(none)", so a mismatch prints readably instead of dereferencing null.
  if (error == nullptr) {
    return "(none)";
  }
  std::string shown = error->text;
  if (error->file[0] != '\0') {
    shown += std::string("\nfile: ") + error->file + "\n";
  }
  if (error->line != 0) {
    shown += "line: " + std::to_string(error->line) + "\n";
  }
  return shown;
}

// Two rooms along x, split at x = 10, under one world tree.
const char kRooms[] =
    "QZVWORLD rooms\n"
    "NUMVERTICES 6\n"
    "XYZ 0.0 0.0 0.0 XYZ 10.0 0.0 0.0 XYZ 20.0 0.0 0.0\n"
    "XYZ 0.0 10.0 0.0 XYZ 10.0 10.0 0.0 XYZ 20.0 10.0 0.0\n"
    "NUMREGIONS 2\n"
    "REGION 1 REGIONTAG west NUMRENDERVERTICES 6 NUMWALLS 1\n"
    "  WALL 1 FLOOR NUMVERTICES 4 VERTEXLIST 1 4 5 2 RENDERMETHOD SOLIDFILL ENDWALL 1\n"
    "  NUMOBSTACLES 2 NUMCUTTINGOBSTACLES 1\n"
    "  OBSTACLE 1 GEOMETRYCUTTINGOBSTACLE XY_LINE 0 5 2 NEXTREGION 2 ENDOBSTACLE 1\n"
    "  OBSTACLE 2 PLANE 0 1 NEXTREGION 0 FLOOR ENDOBSTACLE 2\n"
    "  VISTREE NUMVISNODE 1 NUMVISLIST 1\n"
    "  VISNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 ENDVISNODE 1\n"
    "  VISIBLELIST 1 RANGE 2 1 2 ENDVISIBLELIST 1 ENDVISTREE\n"
    "ENDREGION 1\n"
    "REGION 2 REGIONTAG east NUMRENDERVERTICES 6 NUMWALLS 1\n"
    "  WALL 1 FLOOR NUMVERTICES 4 VERTEXLIST 2 5 6 3 RENDERMETHOD SOLIDFILL ENDWALL 1\n"
    "  NUMOBSTACLES 1 NUMCUTTINGOBSTACLES 0\n"
    "  OBSTACLE 1 XY_LINE 0 2 5 NEXTREGION 1 ENDOBSTACLE 1\n"
    "  VISTREE NUMVISNODE 1 NUMVISLIST 1\n"
    "  VISNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 ENDVISNODE 1\n"
    "  VISIBLELIST 1 RANGE 1 2 ENDVISIBLELIST 1 ENDVISTREE\n"
    "  SPHERE 15.0 5.0 0.0 8.0\n"
    "ENDREGION 2\n"
    "WORLDTREE NUMWORLDNODES 3\n"
    "  WORLDNODE 1 NORMALABCD 1.0 0.0 0.0 -10.0 WORLDREGIONTAG 0 FRONTTREE 2 BACKTREE 3 "
    "ENDWORLDNODE 1\n"
    "  WORLDNODE 2 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 2 FRONTTREE 0 BACKTREE 0 ENDWORLDNODE "
    "2\n"
    "  WORLDNODE 3 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 1 FRONTTREE 0 BACKTREE 0 ENDWORLDNODE "
    "3\n"
    "ENDWORLDTREE\n"
    "ENDWORLD rooms\n";

// Region numbers in the file start at 1 and indices in the world start at 0: REGION 1 (west) is
// index 0 and REGION 2 (east) is index 1.
TEST_F(WorldLoad, RoomsBuildTheirRecordsAndTheTreeLocatesPoints) {
  ASSERT_EQ(Load(kRooms), 0) << ::testing::PrintToString(TakeMessages());
  ASSERT_EQ(world_->regions.count, 2u);
  const R3xRegion* west = r3xGetRegion(world_, 0);
  const R3xRegion* east = r3xGetRegion(world_, 1);
  // A tag resolves to the region's own header, not to a copy.
  EXPECT_EQ(r3xFindTag(world_, "east"), &east->header);
  // The bounds come from the SPHERE line, whose centre x is 15.0.
  EXPECT_EQ(east->bounds.x, 15);
  ASSERT_EQ(west->obstacles->obstacleCount, 2u);
  const R3xObstacle& portal = west->obstacles->obstacles[0];
  // NEXTREGION 2 in the file becomes the zero-based neighbour 1.
  EXPECT_EQ(portal.neighbour, 1);
  EXPECT_EQ(portal.neighbourGiven, -1);
  // GEOMETRYCUTTINGOBSTACLE gives the cutting flag and the FLOOR keyword gives the floor flag.
  EXPECT_EQ(portal.flags, R3X_OBSTACLE_CUTTING);
  EXPECT_EQ(west->obstacles->obstacles[1].flags, R3X_OBSTACLE_FLOOR);
  // The line runs from vertex 5 at (10,10,0) to vertex 2 at (10,0,0), along x = 10; its stored nx
  // is -1.
  EXPECT_EQ(static_cast<const R3xXYLine*>(portal.geometry)->nx, -1);
  // East's list "RANGE 1 2" holds one entry, region 2, which is stored as index 1.
  EXPECT_EQ(_r3xMeshGeometry(east)->visLists[0].regions[0], 1);
  // The root plane is x - 10. The point (5,5,1) gives -5, so it goes back to node 3, tag 1, index
  // 0. The point (15,5,1) gives +5, so it goes front to node 2, tag 2, index 1. The point (10,3,0)
  // lies on the plane and is expected in east. The point (-50,0,0) goes back, to west.
  const float points[][3] = {{5, 5, 1}, {15, 5, 1}, {10, 3, 0}, {-50, 0, 0}};
  const std::int32_t expected[] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r3xFindRegionIndexAt(world_, points[i]), expected[i]) << i;
  }
}

// A world file may give two nodes one child. In a chain of 40 nodes whose front and back are
// both the next node, every sphere straddles every plane: the loader tells the walks to enter each
// node once, or a query (a point light's, say) would take 2^40 steps.
TEST_F(WorldLoad, AChainOfSharedChildrenIsWalkedOnce) {
  // Nodes 1 to 39 send both children to the next node, and node 40 sends front to 41 and back to
  // 42. Every plane is all zero, so no query can choose a side.
  std::string tree = "WORLDTREE NUMWORLDNODES 42\n";
  for (int k = 1; k <= 40; ++k) {
    const int next = k + 1;
    const std::string n = std::to_string(k);
    tree += "  WORLDNODE " + n + " NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 0 FRONTTREE " +
            std::to_string(next) + " BACKTREE " + std::to_string(k < 40 ? next : 42) +
            " ENDWORLDNODE " + n + "\n";
  }
  // Node 41 is the east leaf (tag 2) and node 42 the west leaf (tag 1).
  tree +=
      "  WORLDNODE 41 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 2 FRONTTREE 0 BACKTREE 0 "
      "ENDWORLDNODE 41\n"
      "  WORLDNODE 42 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 1 FRONTTREE 0 BACKTREE 0 "
      "ENDWORLDNODE 42\n"
      "ENDWORLDTREE\n";
  std::string text = kRooms;
  // The rooms' three-node tree, from WORLDTREE through ENDWORLDTREE and its newline, is replaced
  // by the chain; the regions stay as they are.
  const std::size_t begin = text.find("WORLDTREE NUMWORLDNODES");
  const std::size_t end = text.find("ENDWORLDTREE\n") + std::string("ENDWORLDTREE\n").size();
  text.replace(begin, end - begin, tree);
  ASSERT_EQ(Load(text), 0) << ::testing::PrintToString(TakeMessages());
  // A node with two parents makes the loader set this flag, which tells the walks to mark the
  // nodes they have entered.
  EXPECT_NE(world_->bspSharesNodes, 0u);
  const float centre[3] = {5, 5, 1};
  // Node 40 gives front 41 (east, 1) and then back 42 (west, 0); each region appears once,
  // although there are 2^40 paths to it.
  EXPECT_EQ(FindRegionsInSphere(world_, centre, 1), (std::vector<std::int32_t>{1, 0}));
}

TEST_F(WorldLoad, RoomsWithATreeOfSingleParentsNeedNoMarks) {
  ASSERT_EQ(Load(kRooms), 0) << ::testing::PrintToString(TakeMessages());
  // In kRooms every node has at most one parent, so the flag stays zero.
  EXPECT_EQ(world_->bspSharesNodes, 0u);
}

// A sky region with no SPHERE and no FOG still loads; its bounds and fog come from the defaults
// checked below.
TEST_F(WorldLoad, SkyWithoutSphereOrFogTakesTheBoxOfItsVerticesAndNoFog) {
  ASSERT_EQ(
      Load("// a sky alone, with a surface level\n"
           "NUMREGIONS 1 SKYREGION 1 REGIONTAG sky NUMREGIONVERTEX 2\n"
           "XYZ 0.0 0.0 0.0 XYZ 2.0 4.0 4.0\n"
           "NUMACTIONS 1 ACTION 1 NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 RENDERMETHOD SOLIDFILL\n"
           "ENDLEVELOFDETAIL 1 ENDACTION 1 CURRENTACTION 1 ENDREGION 1\n"),
      0)
      << ::testing::PrintToString(TakeMessages());
  // The vertices (0,0,0) and (2,4,4) give the box centre (1,2,2). The half diagonal is
  // sqrt(4+16+16)/2 = 3, which is the expected radius.
  const R3xRegion* sky = r3xGetRegion(world_, 0);
  EXPECT_EQ(sky->bounds.x, 1);
  EXPECT_EQ(sky->bounds.y, 2);
  EXPECT_EQ(sky->bounds.z, 2);
  EXPECT_NEAR(sky->bounds.radius, 3, 1e-5);
  const R3xIndexedGeometry* model = _r3xIndexedGeometry(sky);
  // Without FOG the distance is 1e30, so fog never starts within the world.
  EXPECT_EQ(model->fogDistance, 1e30f);
  // CURRENTACTION 1 in the file is stored as the zero-based 0.
  EXPECT_EQ(model->currentAction, 0);
  EXPECT_EQ(model->ambient, nullptr);
  EXPECT_EQ(model->surfaces[0].type, R3X_TYPE_SURFACE);
}

// One rejected world: name labels the case, from is the text whose first occurrence is replaced,
// to is what replaces it, and message is the error as it is shown.
struct BadWorld {
  const char* name;
  const char* from;
  const char* to;
  const char* message;
};

// gtest prints the parameter through this, so a failing case shows its name instead of raw bytes.
void PrintTo(const BadWorld& bad, std::ostream* out) { *out << bad.name; }

class WorldLoadErrors : public WorldLoad, public ::testing::WithParamInterface<BadWorld> {};

// Each case changes the first occurrence of one text of the rooms and names the line that the
// fault is reported at.
TEST_P(WorldLoadErrors, StopsAtTheFaultWithFileAndLine) {
  const BadWorld& bad = GetParam();
  std::string text = kRooms;
  const std::size_t at = text.find(bad.from);
  // Stops the case before replace could be handed npos; replace would throw on npos, and an
  // unchanged text would not test the fault.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string(bad.from).size(), bad.to);
  EXPECT_EQ(Load(text), R3X_ERR_FAILED);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_FALSE(messages.empty());
  // The first message shown and the recorded error must read alike, file and line included.
  EXPECT_EQ(messages[0], bad.message);
  EXPECT_EQ(RecordedAsShown(r3xGetLoadError(world_)), bad.message);
}

const BadWorld kBadWorlds[] = {
    {"MissingRegion", "NUMREGIONS 2", "NUMREGIONS 3",
     "NUMREGIONS is invalid\nfile: test.wld\nline: 24\n"},
    {"SameTag", "REGIONTAG east", "REGIONTAG west",
     "region tag is already in use\nfile: test.wld\nline: 23\n"},
    {"WallVertex", "VERTEXLIST 1 4 5 2", "VERTEXLIST 1 4 5 7",
     "wall vertex 7 is out of range\nfile: test.wld\nline: 7\n"},
    {"Walls", "NUMWALLS 1", "NUMWALLS 2", "NUMWALLS is invalid\nfile: test.wld\nline: 8\n"},
    {"Cutting", "NUMCUTTINGOBSTACLES 1", "NUMCUTTINGOBSTACLES 3",
     "NUMCUTTINGOBSTACLES is invalid\nfile: test.wld\nline: 8\n"},
    {"Obstacles", "NUMOBSTACLES 2", "NUMOBSTACLES 3",
     "NUMOBSTACLES is invalid\nfile: test.wld\nline: 11\n"},
    {"OtherRegion", "XY_LINE 0 5 2", "XY_LINE 1 5 2",
     "other regions no longer supported\nfile: test.wld\nline: 9\n"},
    {"NextRegion", "NEXTREGION 2", "NEXTREGION 3",
     "NEXTREGION 3 is out of range\nfile: test.wld\nline: 9\n"},
    {"ObstacleVertex", "XY_LINE 0 5 2", "XY_LINE 0 5 9",
     "obstacle vertex 9 is out of range\nfile: test.wld\nline: 9\n"},
    {"PlaneFace", "PLANE 0 1", "PLANE 0 2",
     "obstacle face 2 is out of range\nfile: test.wld\nline: 10\n"},
    {"Polygon", "XY_LINE 0 5 2", "EDGEPOLYGON 0 NUMVERTICES 2 5 2",
     "invalid number of vertices in polygon\nfile: test.wld\nline: 9\n"},
    {"Range", "RANGE 2 1 2", "RANGE 3 1 2", "RANGE is invalid\nfile: test.wld\nline: 13\n"},
    // Whether a list holds regions or run codes is known at the region's end.
    {"VisibleRegion", "RANGE 2 1 2", "RANGE 2 1 4",
     "VISIBLELIST region 4 is out of range\nfile: test.wld\nline: 14\n"},
    {"PlainListOfCodes", "RANGE 2 1 2", "RANGE 2 49156 2",
     "VISIBLELIST region 49156 is out of range\nfile: test.wld\nline: 14\n"},
    {"VisibleEntryBeyondSixteenBits", "RANGE 2 1 2", "RANGE 2 65537 2",
     "VISIBLELIST region 65537 is out of range\nfile: test.wld\nline: 13\n"},
    {"VisibleEntryZero", "RANGE 2 1 2", "RANGE 2 0 2",
     "VISIBLELIST region 0 is out of range\nfile: test.wld\nline: 13\n"},
    {"VisLists", "NUMVISLIST 1", "NUMVISLIST 2",
     "NUMVISLIST is invalid\nfile: test.wld\nline: 13\n"},
    {"WorldNodes", "NUMWORLDNODES 3", "NUMWORLDNODES 4",
     "NUMWORLDNODES is invalid\nfile: test.wld\nline: 28\n"},
    {"WorldLeaf", "WORLDREGIONTAG 2", "WORLDREGIONTAG 3",
     "WORLDREGIONTAG 3 is out of range\nfile: test.wld\nline: 28\n"},
    {"WorldLoop", "FRONTTREE 2 BACKTREE 3", "FRONTTREE 1 BACKTREE 3",
     "invalid world tree\nfile: test.wld\nline: 28\n"},
    {"WorldSelfLoop", "WORLDREGIONTAG 2 FRONTTREE 0", "WORLDREGIONTAG 2 FRONTTREE 2",
     "invalid world tree\nfile: test.wld\nline: 28\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorldLoadErrors, ::testing::ValuesIn(kBadWorlds),
                         [](const ::testing::TestParamInfo<BadWorld>& info) {
                           return std::string(info.param.name);
                         });

// Records that stored worlds carry and that load as they are: each case changes texts of the
// rooms (the first occurrence of each) and the world still loads, with the record as checked.
struct AcceptedWorld {
  // Shown by PrintTo and used as the instance name.
  const char* name;
  // Applied in order, each to the first occurrence in the text as changed so far.
  std::vector<std::pair<std::string, std::string>> changes;
  // Runs on the loaded world; the load itself must already have returned 0.
  void (*check)(const R3xWorld* world);
};

void PrintTo(const AcceptedWorld& accepted, std::ostream* out) { *out << accepted.name; }

class WorldLoadAccepts : public WorldLoad, public ::testing::WithParamInterface<AcceptedWorld> {};

TEST_P(WorldLoadAccepts, LoadsWhatStoredWorldsHold) {
  const AcceptedWorld& accepted = GetParam();
  std::string text = kRooms;
  // A later change can match text that an earlier change produced.
  for (const auto& [from, to] : accepted.changes) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  ASSERT_EQ(Load(text), 0) << ::testing::PrintToString(TakeMessages());
  accepted.check(world_);
}

// Region 0 is west; the index is not checked, so a case must ask only for obstacles the rooms
// have.
const R3xObstacle& WestObstacle(const R3xWorld* world, std::uint32_t i) {
  return r3xGetRegion(world, 0)->obstacles->obstacles[i];
}

// ENCODEDVISIBILITY marks the list as run codes, and each entry is stored one less than written:
// 49156 becomes 0xC003 and 65536 becomes 0xFFFF.
void ExpectCodedWestList(const R3xWorld* world) {
  const R3xMeshGeometry* west = _r3xMeshGeometry(r3xGetRegion(world, 0));
  EXPECT_EQ(west->encodedVisibility, 1);
  ASSERT_EQ(west->visLists[0].count, 2u);
  EXPECT_EQ(west->visLists[0].regions[0], 0xC003);
  EXPECT_EQ(west->visLists[0].regions[1], 0xFFFF);
}

// The west room's list as run codes (each written as the code + 1): 0xC003, 0xFFFF.
const std::pair<std::string, std::string> kCodedWestList = {
    "RANGE 2 1 2 ENDVISIBLELIST 1 ENDVISTREE",
    "RANGE 2 49156 65536 ENDVISIBLELIST 1 ENDVISTREE ENCODEDVISIBILITY"};

// A world tree of one leaf, the east room.
const char kEastTree[] =
    "WORLDTREE NUMWORLDNODES 1\n"
    "  WORLDNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 2 FRONTTREE 0 BACKTREE 0 ENDWORLDNODE "
    "1\n"
    "ENDWORLDTREE\n";

// The leaf keeps the file's tag 2, not the index; a point inside the west room still resolves to
// index 1, because the one leaf is east.
void ExpectEverywhereEast(const R3xWorld* world) {
  ASSERT_NE(world->bspRoot, nullptr);
  EXPECT_EQ(world->bspRoot->leaf, 2u);
  const float west[3] = {5, 5, 1};
  EXPECT_EQ(r3xFindRegionIndexAt(world, west), 1);
}

const AcceptedWorld kAcceptedWorlds[] = {
    {"CodedVisibleList", {kCodedWestList}, ExpectCodedWestList},
    {"RenderVerticesBeyondTheWorld",
     {{"REGIONTAG east NUMRENDERVERTICES 6", "REGIONTAG east NUMRENDERVERTICES 1000000"},
      {"SPHERE 15.0 5.0 0.0 8.0", "SPHERE 15.0 5.0 0.0 8.0 ENABLEGOURAUD2"}},
     [](const R3xWorld* world) {
       // NUMRENDERVERTICES is kept as given even though it is far above the six world vertices;
       // ENABLEGOURAUD2 makes the loader build vertex normals.
       const R3xMeshGeometry* east = _r3xMeshGeometry(r3xGetRegion(world, 1));
       EXPECT_EQ(east->renderVertexCount, 1000000u);
       // Normals only for the world's six vertices.
       EXPECT_EQ(east->vertexNormalCount, 6u);
       ASSERT_NE(east->vertexNormals, nullptr);
       // There are three floats per vertex, so 3 * 4 + 2 is the z of zero-based vertex 4,
       // (10,10,0). That vertex is a corner of the east floor in the plane z = 0, so its normal's
       // z is 1.
       EXPECT_FLOAT_EQ(east->vertexNormals[3 * 4 + 2], 1.0f);
     }},
    {"PointXYZEdge",
     {{"XY_LINE 0 5 2", "XYZ_EDGE 0 5 5"}},
     [](const R3xWorld* world) {
       // An edge from vertex 5 to itself loads with length 0 instead of failing.
       EXPECT_EQ(static_cast<const R3xXYZEdge*>(WestObstacle(world, 0).geometry)->length, 0);
     }},
    {"PointXYLine",
     {{"XY_LINE 0 5 2", "XY_LINE 0 5 5"}},
     [](const R3xWorld* world) {
       // A line between one vertex and itself gets a zero normal and a zero length.
       const auto* line = static_cast<const R3xXYLine*>(WestObstacle(world, 0).geometry);
       EXPECT_EQ(line->nx, 0);
       EXPECT_EQ(line->ny, 0);
       EXPECT_EQ(line->length, 0);
     }},
    {"PointXYEdge",
     {{"XY_LINE 0 5 2", "XY_EDGE 0 2 2"}},
     [](const R3xWorld* world) {
       // The XY_EDGE keeps its own type, with a zero normal and offset, when both ends are vertex
       // 2.
       const auto* edge = static_cast<const R3xXYEdge*>(WestObstacle(world, 0).geometry);
       EXPECT_EQ(edge->type, R3X_TYPE_XY_EDGE);
       EXPECT_EQ(edge->nx, 0);
       EXPECT_EQ(edge->offset, 0);
     }},
    {"LightFrameBeyondItsFrames",
     {{"NUMREGIONS 2",
       "LIGHTDEFINITION TAG lamp NUMFRAMES 2 LIGHTLEVELS 0.5 1.0 CURRENTFRAME 7 "
       "ENDLIGHTDEFINITION\nNUMREGIONS 2"}},
     [](const R3xWorld* world) {
       // Tags resolve to headers, so the light definition is reached by a reinterpret_cast.
       // r3xFindTag takes a non-const world, hence the const_cast.
       const auto* lamp =
           reinterpret_cast<const R3xLightDef*>(r3xFindTag(const_cast<R3xWorld*>(world), "lamp"));
       ASSERT_NE(lamp, nullptr);
       // CURRENTFRAME 7 is stored as 6 even though the light has only two frames, while the frame
       // shown is 0.
       EXPECT_EQ(lamp->defaultInstance->currentFrame, 6u);
       EXPECT_EQ(_r3xLightShownFrame(lamp->defaultInstance), 0u);
     }},
    {"SecondTreeReplacesTheFirst",
     {{"ENDWORLD rooms", kEastTree + std::string("ENDWORLD rooms")}},
     [](const R3xWorld* world) { ExpectEverywhereEast(world); }},
    {"WorldNodesShareAChild",
     {{"FRONTTREE 2 BACKTREE 3", "FRONTTREE 2 BACKTREE 2"}},
     [](const R3xWorld* world) {
       // FRONTTREE 2 BACKTREE 2 gives one child to both sides. Every point then reaches node 2,
       // the east leaf.
       EXPECT_EQ(world->bspRoot->front, world->bspRoot->back);
       const float west[3] = {5, 5, 1};
       EXPECT_EQ(r3xFindRegionIndexAt(world, west), 1);
     }},
    {"VisNodesShareAChild",
     {{"NUMVISNODE 1 NUMVISLIST 1\n"
       "  VISNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 ENDVISNODE 1",
       "NUMVISNODE 2 NUMVISLIST 1\n"
       "  VISNODE 1 NORMALABCD 1.0 0.0 0.0 -5.0 VISLISTINDEX 0 FRONTTREE 2 BACKTREE 2 ENDVISNODE "
       "1\n"
       "  VISNODE 2 NORMALABCD 0.0 0.0 0.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 ENDVISNODE "
       "2"}},
     [](const R3xWorld* world) {
       // The second vis node is shared by both sides of the first, and both pointers must point to
       // that same node.
       const R3xMeshGeometry* west = _r3xMeshGeometry(r3xGetRegion(world, 0));
       ASSERT_EQ(west->visNodeCount, 2u);
       EXPECT_EQ(west->visNodes[0].front, &west->visNodes[1]);
       EXPECT_EQ(west->visNodes[0].back, &west->visNodes[1]);
     }},
    {"EdgeWallOverTwoCorners",
     {{"NUMWALLS 1\n  WALL 1 FLOOR NUMVERTICES 4 VERTEXLIST 1 4 5 2 RENDERMETHOD SOLIDFILL ENDWALL "
       "1",
       "NUMWALLS 2\n  WALL 1 FLOOR NUMVERTICES 4 VERTEXLIST 1 4 5 2 RENDERMETHOD SOLIDFILL ENDWALL "
       "1\n"
       "  WALL 2 NORMALABCD 0.0 1.0 0.0 0.0 NUMVERTICES 2 VERTEXLIST 1 2 RENDERMETHOD SOLIDFILL "
       "ENDWALL 2"},
      {"PLANE 0 1", "EDGEWALL 0 2"}},
     [](const R3xWorld* world) {
       // EDGEWALL 0 2 names the two-vertex wall 2, from (0,0,0) to (10,0,0). It loads as an edge
       // polygon of two edges that run there and back, so the second edge ends where the first
       // begins.
       const R3xObstacle& wall = WestObstacle(world, 1);
       EXPECT_EQ(wall.kind, R3X_OBSTACLE_EDGEPOLYGON);
       const auto* polygon = static_cast<const R3xEdgePolygon*>(wall.geometry);
       ASSERT_EQ(polygon->edgeCount, 2);
       EXPECT_EQ(polygon->edges[1].second, polygon->edges[0].first);
       // The wall's NORMALABCD 0 1 0 gives the normal's y of 1 and the Y axis code.
       EXPECT_EQ(polygon->normal[1], 1.0f);
       EXPECT_EQ(polygon->axisCode, R3X_AXIS_CODE_Y);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorldLoadAccepts, ::testing::ValuesIn(kAcceptedWorlds),
                         [](const ::testing::TestParamInfo<AcceptedWorld>& info) {
                           return std::string(info.param.name);
                         });

// The game reads a second world file into its world; a tree there replaces the world's.
TEST_F(WorldLoad, TreeOfALaterFileReplacesTheWorldsTree) {
  // The second Load overwrites test.wld with a file that holds only the one-leaf tree, and loads
  // it into the world that already has the rooms.
  ASSERT_EQ(Load(kRooms), 0) << ::testing::PrintToString(TakeMessages());
  ASSERT_EQ(Load(std::string("// the rooms seen as one\n") + kEastTree), 0)
      << ::testing::PrintToString(TakeMessages());
  ExpectEverywhereEast(world_);
}

TEST_F(WorldLoad, CodedVisibleListLoadsFromTheBinaryForm) {
  std::string text = kRooms;
  // The run-code change is applied to the rooms before they are encoded, so the binary carries the
  // coded list.
  text.replace(text.find(kCodedWestList.first), kCodedWestList.first.size(), kCodedWestList.second);
  // The writer takes the path of source.wld that Write returns and yields the binary bytes, which
  // are then stored under the name the loader is given.
  const std::vector<std::uint8_t> binary =
      mkdata::EncodeBinaryWorld(folder_.Write("source.wld", text));
  folder_.Write("test.wld", std::string(binary.begin(), binary.end()));
  // The same entry reads the binary form, with no flag saying which form the file is in.
  ASSERT_EQ(r3xLoadWorldFile("test.wld", world_, nullptr, nullptr, nullptr, nullptr), 0)
      << ::testing::PrintToString(TakeMessages());
  ExpectCodedWestList(world_);
}

TEST_F(WorldLoad, FileThatCannotBeOpenedIsRecordedWithoutALine) {
  EXPECT_EQ(r3xLoadWorldFile("missing.wld", world_, nullptr, nullptr, nullptr, nullptr),
            R3X_ERR_FAILED);
  // The precompiled reader, which tries every file first, fails it without a message box.
  EXPECT_TRUE(TakeMessages().empty());
  const R3xLoadError* error = r3xGetLoadError(world_);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->file, "missing.wld");
  EXPECT_EQ(error->line, 0);
  EXPECT_STREQ(error->text, "cannot open world file: missing.wld");
}

TEST_F(WorldLoad, ErrorInAnIncludeFileNamesTheIncludeFile) {
  folder_.Write("head.wld", "\n~\n");
  EXPECT_EQ(Load("INCLUDE \"head.wld\"    // parsed, being long enough\n"), R3X_ERR_FAILED);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_FALSE(messages.empty());
  const R3xLoadError* error = r3xGetLoadError(world_);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->text, "ascii scanner: illegal character in file");
  // Only the last eight characters are compared, so a path before the include's name does not
  // matter.
  EXPECT_EQ(std::string(error->file).substr(std::string(error->file).size() - 8), "head.wld");
  EXPECT_EQ(error->line, 2);
  EXPECT_EQ(RecordedAsShown(error), messages[0]);
}

// Later errors of the same load are shown but do not replace the first.
TEST_F(WorldLoad, OnlyTheFirstErrorIsKept) {
  // The context is driven directly to record two errors in one load.
  R3xParseContext* context = parCreateContext(world_, nullptr);
  ASSERT_NE(context, nullptr);
  // The context's file name is what the recorded error names.
  context->fileName = "asked.wld";
  // Both errors reach the message queue, but only the first is kept as the world's error.
  parError(context, "first %d", 1);
  parError(context, "second");
  parDestroyContext(context);
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"first 1", "second"}));
  EXPECT_EQ(RecordedAsShown(r3xGetLoadError(world_)), "first 1\nfile: asked.wld\n");
}

// The include files one load opens are bounded however they nest: the bound's count loads, one
// more fails the load with its line, and sixteen pack members each including the next four times
// (4^15 files at the bottom alone) fail at the bound instead of reading for ever. So are their
// bytes: a large file included again and again, within the count, fails at the bytes' bound.
struct IncludeCount {
  // Shown by PrintTo and used as the instance name.
  const char* name;
  // The first member is the file that the load opens.
  std::vector<mkdata::PackMember> members;
  // The load's error as shown, or null when the world loads.
  const char* error;
};

void PrintTo(const IncludeCount& count, std::ostream* out) { *out << count.name; }

// Wraps the text's bytes, unchanged, as a pack member.
mkdata::PackMember Member(const std::string& name, const std::string& text) {
  return {name, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// Writes times lines of "INCLUDE name". For example, ("leaf", 3) gives three identical lines, so
// the bound counts each line, not each distinct name.
std::string Includes(const std::string& name, std::int32_t times) {
  std::string text;
  for (std::int32_t k = 0; k < times; ++k) {
    text += "INCLUDE " + name + "\n";
  }
  return text;
}

// Members m0 to m14 each include the next one four times, and m15 is empty. A full walk would open
// 4^15 copies of m15 alone.
std::vector<mkdata::PackMember> IncludeBomb() {
  std::vector<mkdata::PackMember> members;
  for (int k = 0; k < 15; ++k) {
    members.push_back(Member("m" + std::to_string(k), Includes("m" + std::to_string(k + 1), 4)));
  }
  members.push_back(Member("m15", ""));
  return members;
}

class WorldLoadIncludeCounts : public WorldLoad,
                               public ::testing::WithParamInterface<IncludeCount> {};

TEST_P(WorldLoadIncludeCounts, AreBoundedPerLoad) {
  const IncludeCount& count = GetParam();
  // BuildPack lays the members out with a header, and Write returns the pack's path.
  const std::string pack =
      folder_.Write("world.r3x", mkdata::BuildPack(count.members, mkdata::PackLayout::kHeader));
  // A member slot for every level of the bomb, as the game's packs have.
  R3xWad* wad = r3xOpenWad(pack.c_str(), 20);
  ASSERT_NE(wad, nullptr);
  const std::int32_t result =
      r3xLoadWorldFile(count.members[0].name.c_str(), world_, wad, nullptr, nullptr, nullptr);
  // The pack is closed before the messages and the error are read; the recorded error must still
  // be there afterwards.
  r3xCloseWad(wad);
  const std::vector<std::string> messages = TakeMessages();
  // A null error means the case must load with no message and no recorded error.
  if (count.error == nullptr) {
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(r3xGetLoadError(world_), nullptr);
  } else {
    EXPECT_EQ(result, R3X_ERR_FAILED);
    EXPECT_EQ(messages, std::vector<std::string>{count.error});
    EXPECT_EQ(RecordedAsShown(r3xGetLoadError(world_)), count.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldLoadIncludeCounts,
    ::testing::Values(
        IncludeCount{
            "AtTheBound",
            {Member("main.wld", Includes("leaf", R3X_MAX_INCLUDES_PER_LOAD)), Member("leaf", "")},
            nullptr},
        IncludeCount{"PastTheBound",
                     {Member("main.wld", Includes("leaf", R3X_MAX_INCLUDES_PER_LOAD + 1)),
                      Member("leaf", "")},
                     "more than 4096 include files in one load: leaf\nfile: main.wld\nline: "
                     "4097\n"},
        // Sixteen files of 4 MiB are the bound's bytes; the seventeenth is refused unread.
        IncludeCount{"BytesAtTheBound",
                     {Member("main.wld", Includes("big", 16)),
                      Member("big", std::string(std::size_t{4} << 20, '\n'))},
                     nullptr},
        IncludeCount{"BytesPastTheBound",
                     {Member("main.wld", Includes("big", 17)),
                      Member("big", std::string(std::size_t{4} << 20, '\n'))},
                     "more than 67108864 bytes of include files in one load: big\nfile: "
                     "main.wld\nline: 17\n"},
        // Depth first, the 4097th file opened is the second m15 under the third m14 under the
        // fourth m13, m12 and m11, the third m10 and the first of the rest.
        IncludeCount{"Bomb", IncludeBomb(),
                     "more than 4096 include files in one load: m15\nfile: m14\nline: 2\n"}),
    [](const ::testing::TestParamInfo<IncludeCount>& info) {
      return std::string(info.param.name);
    });

// A null world has no error, and a fresh world starts without one even after another world's load
// failed.
TEST_F(WorldLoad, EachLoadStartsWithoutAnError) {
  EXPECT_EQ(r3xGetLoadError(nullptr), nullptr);
  EXPECT_EQ(r3xGetLoadError(world_), nullptr);
  std::string text = kRooms;
  // "NUMWALLS 1" is ten characters, replaced by the same length.
  text.replace(text.find("NUMWALLS 1"), 10, "NUMWALLS 2");
  ASSERT_EQ(Load(text), R3X_ERR_FAILED);
  ASSERT_NE(r3xGetLoadError(world_), nullptr);
  // The failed world is destroyed and a new one takes its place; the fixture's destructor frees
  // the new one.
  r3xDestroyWorld(world_);
  world_ = r3xCreateWorld(nullptr, 0, nullptr);
  EXPECT_EQ(Load(kRooms), 0) << ::testing::PrintToString(TakeMessages());
  EXPECT_EQ(r3xGetLoadError(world_), nullptr);
}

// No fixture here, so the math tables, the pack and the world are set up and released by the test
// itself, in the same order as in the fixture.
TEST(DemoArena, LoadsFromItsPackWithoutAMessage) {
  _r3xInitMathTables();
  // ARENA_DEMO_PACK is the pack's path, opened with 64 member slots.
  R3xWad* pack = r3xOpenWad(ARENA_DEMO_PACK, 64);
  ASSERT_NE(pack, nullptr);
  R3xWorld* world = r3xCreateWorld(nullptr, 0, nullptr);
  // Drops the messages from creating the world, so the check after loading sees only the load's
  // messages.
  TakeMessages();
  EXPECT_EQ(r3xLoadWorldFile("arena.wld", world, pack, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  // Regions 0 to 3 are the four cells checked below; index 4 is the sky.
  EXPECT_EQ(world->regions.count, 5u);
  for (const char* tag : {"BOX_ACTORDEF", "CARD_ACTORDEF", "TANK_COLLISION_ACTORDEF",
                          "LMCOL_SPHRLDEF", "MSCOL_SPHRLDEF", "LIGHTDEF", "sky"}) {
    EXPECT_NE(r3xFindTag(world, tag), nullptr) << tag;
  }
  // The sky: its own vertices, one textured surface, no collision data or dynamic information.
  const R3xRegion* sky = r3xGetRegion(world, 4);
  const R3xIndexedGeometry* model = _r3xIndexedGeometry(sky);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->actionCount, 1u);
  EXPECT_EQ(model->surfaceCount, 1u);
  EXPECT_NE(model->surfaces[0].texture, nullptr);
  EXPECT_EQ(model->currentAction, 0);
  EXPECT_EQ(model->unused, -1);
  EXPECT_EQ(model->fogDistance, 3000);
  EXPECT_NE(model->ambient, nullptr);
  EXPECT_EQ(sky->vertexCount, 4u);
  EXPECT_EQ(sky->bounds.x, 200);
  EXPECT_EQ(sky->bounds.z, 1000);
  EXPECT_NEAR(sky->bounds.radius, 3111.27f, 0.1f);
  EXPECT_EQ(sky->obstacles, nullptr);
  EXPECT_EQ(sky->info, nullptr);
  EXPECT_NE(_r3xMeshGeometry(r3xGetRegion(world, 0))->vertexNormals, nullptr);
  // Each cell's centre at z = 1 must resolve to that cell's region: (100,100) to 0, (300,100) to
  // 1, (100,300) to 2 and (300,300) to 3.
  const float cells[][3] = {{100, 100, 1}, {300, 100, 1}, {100, 300, 1}, {300, 300, 1}};
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r3xFindRegionIndexAt(world, cells[i]), i) << i;
  }
  // Teardown runs in reverse order: the world, then the pack, then the tables.
  r3xDestroyWorld(world);
  r3xCloseWad(pack);
  _r3xFreeMathTables();
}

}  // namespace
}  // namespace world_test
