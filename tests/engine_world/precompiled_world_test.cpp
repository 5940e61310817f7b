/*
 * Checks how binary world files load. A fixture makes an empty world in a scratch working folder.
 * Each test builds a file with PrecompiledFile and loads it from disk or from a pack that may also
 * hold its ".VIS" member. Cases cover version handling, record and name references, bad files that
 * must fail without messages, tree nodes that share children, visibility lists read from the
 * member, the light and obstacle records, the ".VIS" name rule, and the byte ring filled by the
 * reader thread. The parameterised suites inherit the fixture, so gtest gives every case its own
 * world and math tables.
 */
#include "engine/world/precompiled_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/bitmap.h"
#include "engine/core/bsp.h"
#include "engine/core/directional_light.h"
#include "engine/core/error.h"
#include "engine/core/light.h"
#include "engine/core/math_plane.h"
#include "engine/core/math_tables.h"
#include "engine/core/math_tables_internal.h"
#include "engine/core/obstacle.h"
#include "engine/core/point_light.h"
#include "engine/core/polyhedron.h"
#include "engine/core/region.h"
#include "engine/core/region_internal.h"
#include "engine/core/sprite_3d.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/vis_data.h"
#include "engine/core/volume.h"
#include "engine/core/wad.h"
#include "engine/core/world.h"
#include "engine/world/vis_member_name.h"
#include "engine/world/world_loading.h"
#include "engine/world/world_reader.h"
#include "engine/world/world_string_key.h"
#include "precompiled_file.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/pack_writer.h"
#include "world_fixture.h"

namespace world_test {
namespace {

// Copies each character into a byte vector with no terminator added, so text can be stored as a
// pack member.
std::vector<std::uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

// folder_ is declared before working_, and members are built in declaration order. That is why the
// initialiser can pass folder_.Path() to working_, which then makes the bare file names in the
// loads resolve inside the scratch folder.
class PrecompiledWorld : public ::testing::Test {
 protected:
  PrecompiledWorld() : working_(folder_.Path()) {
    // The math tables are set up before the world is created, and the destructor frees them only
    // after the world and pack are gone.
    _r3xInitMathTables();
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
    // The result is dropped, so that a later TakeMessages().empty() check sees only what the load
    // itself reported.
    TakeMessages();
  }
  ~PrecompiledWorld() override {
    // Teardown runs in the reverse order of setup: the world goes first, then the pack, then the
    // tables.
    r3xDestroyWorld(world_);
    r3xCloseWad(pack_);
    _r3xFreeMathTables();
  }

  // Each call overwrites "test.wld" but loads into the same world, so a second Load in one test
  // adds to what the first left behind. A null pack makes the loader read the file from the
  // working folder.
  std::int32_t Load(const std::string& bytes) {
    folder_.Write("test.wld", bytes);
    return r3xLoadWorldFile("test.wld", world_, nullptr, nullptr, nullptr, nullptr);
  }
  // Loads "test.wld" out of a pack holding the file and, when given, its ".VIS" member; a member
  // of `padding` bytes goes before them.
  std::int32_t LoadFromPack(const std::string& bytes, const std::string* vis,
                            std::size_t padding = 0) {
    // The ".VIS" member is added only when vis is given, so passing nullptr yields an archive
    // without the member, which is how the missing-visibility case is built.
    std::vector<mkdata::PackMember> members{{"test.wld", AsBytes(bytes)}};
    if (vis != nullptr) {
      members.push_back({"test.VIS", AsBytes(*vis)});
    }
    if (padding != 0) {
      members.push_back({"a.pad", std::vector<std::uint8_t>(padding, 0)});
    }
    const std::vector<std::uint8_t> pack =
        mkdata::BuildPack(std::move(members), mkdata::PackLayout::kHeader);
    const std::string path = folder_.Write("test.r3x", std::string(pack.begin(), pack.end()));
    // pack_ is kept so the destructor closes it. A test that loads from a pack twice closes the
    // old pack itself first.
    pack_ = r3xOpenWad(path.c_str(), 8);
    // The member is looked up by the same name used on disk, so the same bytes can be loaded
    // either way.
    return r3xLoadWorldFile("test.wld", world_, pack_, nullptr, nullptr, nullptr);
  }

  // A file with the world's vertices, a light definition "glow" and the regions.
  static PrecompiledFile WithVertices() {
    // Only the vertices record is added here: the four corners of a 10 by 10 square in z = 0, with
    // indexes 0 to 3. Callers add the regions and lights they need.
    PrecompiledFile file;
    file.Add(R3X_RECORD_VERTICES, VerticesPayload({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}));
    return file;
  }

  test_support::ScratchFolder folder_;
  test_support::ScopedWorkingFolder working_;
  R3xWorld* world_;
  R3xWad* pack_ = nullptr;
};

TEST_F(PrecompiledWorld, ShortFileFailsWithoutBeingParsed) {
  // The nine bytes are too few to hold the header, so the load fails before the text parser could
  // produce any message.
  EXPECT_EQ(Load("// 10 b\n\n"), R3X_ERR_FAILED);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PrecompiledWorld, TextFileIsNotPrecompiledAndIsParsedInstead) {
  const std::string text =
      "// a light\nLIGHTDEFINITION TAG lamp NUMFRAMES 1 LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n";
  folder_.Write("test.wld", text);
  // The binary reader rejects text with its own code and creates nothing. r3xLoadWorldFile uses
  // that code to hand the same file to the text parser, which then defines "lamp".
  EXPECT_EQ(_r3xReadPrecompiledWorld("test.wld", world_, nullptr, nullptr, nullptr),
            R3X_ERR_NOT_BINARY_WORLD);
  EXPECT_EQ(world_->lightDefs.count, 0u);
  EXPECT_EQ(Load(text), 0);
  EXPECT_NE(r3xFindTag(world_, "lamp"), nullptr);
}

TEST_F(PrecompiledWorld, VersionsOtherThanTheOneWithItsVisibilityBitFail) {
  PrecompiledFile file;
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(file.Name("lamp")));
  // Only the base version is accepted here. Version + 2 and a value 0x100 below it both fail
  // before any record is applied, as the zero definition count shows. Version + 1 is the
  // visibility variant tested next.
  EXPECT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION + 2)), R3X_ERR_BAD_WORLD_VERSION);
  EXPECT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION - 0x100)), R3X_ERR_BAD_WORLD_VERSION);
  EXPECT_EQ(world_->lightDefs.count, 0u);
  EXPECT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION)), 0);
  EXPECT_NE(r3xFindTag(world_, "lamp"), nullptr);
}

TEST_F(PrecompiledWorld, VisibilityBitNeedsTheVisMemberOfAnArchive) {
  PrecompiledFile file;
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(file.Name("lamp")));
  // The visibility variant fails with its own code both when there is no archive at all and when
  // the archive lacks "test.VIS". In both cases no record is applied.
  EXPECT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION + 1)), R3X_ERR_NO_VIS_DATA);
  EXPECT_EQ(LoadFromPack(file.Bytes(R3X_PRECOMPILED_VERSION + 1), nullptr), R3X_ERR_NO_VIS_DATA);
  EXPECT_EQ(world_->lightDefs.count, 0u);
}

TEST_F(PrecompiledWorld, UnknownRecordTypeFailsKeepingWhatCameBefore) {
  PrecompiledFile file;
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(file.Name("lamp")));
  // Type 10 with an empty payload is not a known record. Reading stops there: "lamp" before it
  // stays in the world, while "later" after it is never read.
  file.Add(10, arena::ByteWriter());
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(file.Name("later")));
  EXPECT_EQ(Load(file.Bytes()), R3X_ERR_FAILED);
  EXPECT_NE(r3xFindTag(world_, "lamp"), nullptr);
  EXPECT_EQ(r3xFindTag(world_, "later"), nullptr);
}

TEST_F(PrecompiledWorld, MissingFileFails) {
  EXPECT_EQ(r3xLoadWorldFile("absent.wld", world_, nullptr, nullptr, nullptr, nullptr),
            R3X_ERR_FAILED);
}

TEST_F(PrecompiledWorld, NameReferenceFindsTheNameAtItsOffset) {
  PrecompiledFile file;
  const std::int32_t lamp = file.Name("lamp");
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(lamp));
  arena::ByteWriter light;
  light.I32(file.Name("bulb"));
  // A reference field holds either a record number (positive, counted from 1) or a name offset as
  // returned by Name. Here the light's definition is given by its name and is resolved to the
  // object tagged "lamp".
  light.I32(lamp);
  file.Add(R3X_RECORD_LIGHT, light);
  ASSERT_EQ(Load(file.Bytes()), 0);
  const auto* made = reinterpret_cast<const R3xLight*>(r3xFindTag(world_, "bulb"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->definition, reinterpret_cast<R3xLightDef*>(r3xFindTag(world_, "lamp")));
}

TEST_F(PrecompiledWorld, ProgressIsReportedPerRecord) {
  PrecompiledFile file;
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(file.Name("a")));
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(file.Name("b")));
  folder_.Write("test.wld", file.Bytes());
  std::vector<std::uint32_t> calls;
  ASSERT_EQ(r3xLoadWorldFile(
                "test.wld", world_, nullptr, nullptr,
                [](void* user, std::int32_t phase, std::uint32_t done, std::uint32_t total) {
                  // The callback receives the user pointer it was given, phase 1 for the record
                  // pass, the number of records done so far, and a total equal to the file's
                  // record count, which is 2 here.
                  EXPECT_EQ(phase, 1);
                  EXPECT_EQ(total, 2u);
                  static_cast<std::vector<std::uint32_t>*>(user)->push_back(done);
                },
                &calls),
            0);
  // One call comes after each record, so two records yield done values 1 and 2 and no call with 0.
  EXPECT_EQ(calls, (std::vector<std::uint32_t>{1, 2}));
}

// Faults of untrusted files, each of which must fail the load and leave the world sound (the
// sanitizer build checks that nothing is freed twice, read out of bounds or leaked).
struct BadFile {
  const char* name;
  PrecompiledFile (*build)();
  // Written into the file header as the region count. Mesh-region records need slots counted here,
  // and one case sets it to 65537.
  std::uint32_t regionCount;
};

// gtest calls this overload to print a failing parameter by its case name rather than as raw
// bytes.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

std::vector<std::uint8_t> Obstacle(std::uint32_t neighbour, std::int32_t kind,
                                   std::vector<std::uint32_t> numbers) {
  // Layout of the payload: a leading zero word, the neighbour region, the obstacle kind, then the
  // numbers that kind reads.
  arena::ByteWriter out;
  out.U32(0);
  out.U32(neighbour);
  out.I32(kind);
  for (const std::uint32_t number : numbers) {
    out.U32(number);
  }
  return out.Take();
}

// A world tree record over nodes given as {leaf region, front, back} (numbered from 1, 0 none),
// interior nodes split at x = 5 and leaves without a plane.
arena::ByteWriter WorldNodes(const std::vector<std::array<std::uint32_t, 3>>& nodes) {
  // A leading zero word and the node count come before the nodes.
  arena::ByteWriter out;
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(nodes.size()));
  for (const auto& [leaf, front, back] : nodes) {
    // Each node's plane is written as a, b, c, d. For an interior node (leaf 0) this is 1, 0, 0,
    // -5, i.e. x - 5 = 0. For a leaf it is all zero. So {0, 2, 3} is an interior node with node 2
    // in front and node 3 behind.
    for (const float value : {leaf == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, leaf == 0 ? -5.0f : 0.0f}) {
      out.F32(value);
    }
    out.U32(leaf);
    out.U32(front);
    out.U32(back);
  }
  return out;
}

PrecompiledFile RegionFile(const MeshRegionSpec& spec) {
  // The spec's region is placed over the four square vertices. Callers must also pass a header
  // region count to Bytes so the region has a slot.
  PrecompiledFile file;
  file.Add(R3X_RECORD_VERTICES, VerticesPayload({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}));
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload(spec));
  return file;
}

// Every builder returns a file that must fail with R3X_ERR_FAILED and report no message. Cases
// after the ninth also need the header region count stored alongside them.
const BadFile kBadFiles[] = {
    {"ReferenceToALaterRecord",
     [] {
       PrecompiledFile file;
       arena::ByteWriter light;
       light.I32(0);
       // The definition reference 2 names the record added on the next line. A reference must
       // point to an earlier record, so this one cannot resolve.
       light.I32(2);
       file.Add(R3X_RECORD_LIGHT, light);
       file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(0));
       return file;
     },
     0},
    {"ReferenceToARecordOfAnotherType",
     [] {
       PrecompiledFile file;
       file.Add(R3X_RECORD_SPHERE_VOLUME, SphereVolumePayload(1));
       arena::ByteWriter light;
       light.I32(0);
       // Record 1 is a sphere volume, not a light definition, so the light's reference is of the
       // wrong type.
       light.I32(1);
       file.Add(R3X_RECORD_LIGHT, light);
       return file;
     },
     0},
    {"NameReferenceOfAnotherType",
     [] {
       PrecompiledFile file;
       const std::int32_t name = file.Name("shape");
       file.Add(R3X_RECORD_3D_SPRITE_DEF, Sprite3DDefPayload(name, 0));
       arena::ByteWriter light;
       light.I32(0);
       // The name tags a 3D sprite definition, so resolving it as the light's definition finds the
       // wrong type.
       light.I32(name);
       file.Add(R3X_RECORD_LIGHT, light);
       return file;
     },
     0},
    {"NameOutsideTheBlock",
     [] {
       PrecompiledFile file;
       file.Name("lamp");
       // The tag -100 points far before a name block that holds only "lamp".
       file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(-100));
       return file;
     },
     0},
    {"NameWithoutItsTerminator",
     [] {
       PrecompiledFile file;
       // The block is a zero byte followed by "lamp" with no closing zero, so the name the tag
       // points at runs to the end of the block.
       file.SetNameBlock(std::string(1, '\0') + "lamp");
       file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(-1));
       return file;
     },
     0},
    {"PositiveTagField",
     [] {
       PrecompiledFile file;
       // A tag field takes only a name or zero. The positive value 3 is rejected.
       file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(3));
       return file;
     },
     0},
    {"CountLargerThanThePayload",
     [] {
       PrecompiledFile file;
       arena::ByteWriter spheres;
       spheres.I32(0);
       spheres.U32(0);
       // A count of 2^30 spheres against a payload that holds a single float. The load must fail
       // instead of reading past the payload. Multiplied by an element size of four bytes, this
       // count would wrap a 32-bit size to 0.
       spheres.U32(0x40000000);
       spheres.F32(1);
       file.Add(R3X_RECORD_SPHERE_LIST_DEF, spheres);
       return file;
     },
     0},
    {"PayloadSizeFarBeyondTheFile",
     [] {
       PrecompiledFile file;
       // A hand-written record whose size field is far larger than the few bytes that follow it.
       file.AddRaw({0xF0, 0xFF, 0xFF, 0xFF, 27, 0, 0, 0, 1, 2, 3}, 1);
       return file;
     },
     0},
    {"WallVertexOutOfRange",
     [] {
       // Corner 9 is outside the four vertices, whose indexes run from 0 to 3.
       return RegionFile({.corners = {0, 1, 9}});
     },
     1},
    {"UVPairsThatDoNotMatchTheCorners", [] { return RegionFile({.uvPairs = 2}); }, 1},
    {"ObstacleVertexOutOfRange",
     [] {
       // Kind 10 lists vertex 4, one past the last vertex. The one-line cases after this one give
       // a face number kind 13 does not have, neighbour 2 when the header counts one region, and
       // the unknown kind 7.
       return RegionFile({.obstacleCount = 1, .obstacles = Obstacle(0, 10, {0, 4})});
     },
     1},
    {"ObstacleFaceOutOfRange",
     [] { return RegionFile({.obstacleCount = 1, .obstacles = Obstacle(0, 13, {1})}); }, 1},
    {"NeighbourOutOfRange",
     [] { return RegionFile({.obstacleCount = 1, .obstacles = Obstacle(2, 8, {0})}); }, 1},
    {"UnknownObstacleKind",
     [] { return RegionFile({.obstacleCount = 1, .obstacles = Obstacle(0, 7, {0})}); }, 1},
    {"MoreCuttingObstaclesThanObstacles",
     [] {
       // Two cutting obstacles are claimed while only one obstacle exists.
       return RegionFile({.obstacleCount = 1, .cuttingCount = 2, .obstacles = Obstacle(0, 8, {0})});
     },
     1},
    {"VisibleRegionOutOfRange",
     [] {
       // The list names region 1, but only region 0 exists.
       return RegionFile({.visLists = {{0, 1}}});
     },
     1},
    {"RegionBeyondTheHeaderCount",
     [] {
       // A second mesh region when the header counts one. The case after this gives a header count
       // of 65537, more than the 65536 regions a 16-bit index can number.
       PrecompiledFile file = RegionFile({});
       file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
       return file;
     },
     1},
    {"RegionCountBeyondSixteenBitIndexes", [] { return RegionFile({}); }, 65537},
    {"WorldTreeWithACycle",
     [] {
       PrecompiledFile file = RegionFile({});
       // Node 1 leads to node 2, node 2 to node 3, and the leaf node 3 points back to 2, so a walk
       // would loop between nodes 2 and 3.
       file.Add(R3X_RECORD_WORLD_NODES, WorldNodes({{0, 2, 0}, {0, 3, 0}, {1, 0, 2}}));
       return file;
     },
     1},
    {"WorldTreeNamingItsRoot",
     [] {
       PrecompiledFile file = RegionFile({});
       // The leaf node 2 has node 1, the root, as its back child.
       file.Add(R3X_RECORD_WORLD_NODES, WorldNodes({{0, 2, 0}, {1, 0, 1}}));
       return file;
     },
     1},
    {"VisTreeWithACycle",
     [] {
       // Vis links are {front, back}: 1 leads to 2, 2 to 3, and 3 back to 2, forming a cycle.
       return RegionFile({.visLists = {{0}}, .visLinks = {{2, 0}, {3, 0}, {0, 2}}});
     },
     1},
    {"VisTreeNamingItsRoot",
     [] {
       // Vis node 2's back child is node 1, the root of the vis tree.
       return RegionFile({.visLists = {{0}}, .visLinks = {{2, 0}, {0, 1}}});
     },
     1},
    {"WorldNodeLeafBeyondTheRegions",
     [] {
       PrecompiledFile file = RegionFile({});
       arena::ByteWriter nodes;
       nodes.U32(0);
       nodes.U32(1);
       for (int i = 0; i < 4; ++i) {
         nodes.F32(0);
       }
       // The only node is a leaf naming region 2, while the header counts a single region.
       nodes.U32(2);
       nodes.U32(0);
       nodes.U32(0);
       file.Add(R3X_RECORD_WORLD_NODES, nodes);
       return file;
     },
     1},
};

class PrecompiledBadFile : public PrecompiledWorld,
                           public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrecompiledBadFile, FailsTheLoad) {
  // Every case is loaded with the base version and its own region count, and must fail without
  // reporting a message.
  EXPECT_EQ(Load(GetParam().build().Bytes(R3X_PRECOMPILED_VERSION, GetParam().regionCount)),
            R3X_ERR_FAILED);
  EXPECT_TRUE(TakeMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrecompiledBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           // The case name becomes the test name, so each name must be a valid
                           // gtest identifier made of letters and digits.
                           return std::string(info.param.name);
                         });

TEST_F(PrecompiledWorld, VolumeTakenByOneRecordCannotBeTakenByAnother) {
  PrecompiledFile file;
  file.Add(R3X_RECORD_SPHERE_VOLUME, SphereVolumePayload(2));
  file.Add(R3X_RECORD_3D_SPRITE_DEF, Sprite3DDefPayload(file.Name("first"), 1));
  file.Add(R3X_RECORD_3D_SPRITE_DEF, Sprite3DDefPayload(file.Name("second"), 1));
  // Record 1 is a sphere of radius 2. Both sprite definitions give 1 as their volume. The first
  // takes the sphere, and the second's claim fails the load.
  EXPECT_EQ(Load(file.Bytes()), R3X_ERR_FAILED);
  const auto* first = reinterpret_cast<const R3x3DSpriteDef*>(r3xFindTag(world_, "first"));
  ASSERT_NE(first, nullptr);
  // The first definition keeps the radius-2 sphere, and "second" is never entered.
  EXPECT_EQ(r3xGetVolumeRadius(first->defaultInstance->volume), 2);
  EXPECT_EQ(r3xFindTag(world_, "second"), nullptr);
}

TEST_F(PrecompiledWorld, SpriteFacesOfFewerThanThreeCornersLoadWithAZeroPlane) {
  const std::vector<std::vector<std::uint32_t>> shortFaces = {{}, {2}, {0, 1}};
  PrecompiledFile file;
  for (std::size_t i = 0; i < shortFaces.size(); ++i) {
    arena::ByteWriter sprite;
    sprite.I32(file.Name("sprite" + std::to_string(i)));
    sprite.U32(0);
    // Three vertices follow as nine floats (the origin, x = 1 and y = 1), and the 2 after them is
    // the face count asserted below.
    sprite.U32(3);
    sprite.U32(2);
    sprite.I32(0);
    for (const float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) {
      sprite.F32(value);
    }
    // A triangle with the short face behind it; each face ends with a plain surface.
    for (const std::vector<std::uint32_t>& corners :
         {std::vector<std::uint32_t>{0, 1, 2}, shortFaces[i]}) {
      // Each face writes its corner count, a zero, and a back-face number. The triangle names 2,
      // which is the short face (asserted below as faces[1]). The short face names 0, for none.
      sprite.U32(static_cast<std::uint32_t>(corners.size()));
      sprite.U32(0);
      sprite.U32(corners.size() == 3 ? 2 : 0);
      for (const std::uint32_t corner : corners) {
        sprite.U32(corner);
      }
      sprite.U32(1);
      sprite.U32(0);
    }
    file.Add(R3X_RECORD_3D_SPRITE_DEF, sprite);
  }
  ASSERT_EQ(Load(file.Bytes()), 0);
  for (std::size_t i = 0; i < shortFaces.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* definition = reinterpret_cast<const R3x3DSpriteDef*>(
        r3xFindTag(world_, ("sprite" + std::to_string(i)).c_str()));
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(definition->faceCount, 2u);
    const R3xIndexedPolygon& triangle = definition->faces[0].polygon;
    // The triangle lies in z = 0, so its normal is ±z. Only the magnitude is checked, not which
    // way it faces.
    EXPECT_EQ(std::fabs(triangle.normal[2]), 1.0f);
    EXPECT_EQ(definition->faces[0].back, &definition->faces[1]);
    const R3xIndexedPolygon& face = definition->faces[1].polygon;
    ASSERT_EQ(face.vertexCount, static_cast<std::int32_t>(shortFaces[i].size()));
    EXPECT_TRUE(std::equal(face.vertexIndexes, face.vertexIndexes + face.vertexCount,
                           shortFaces[i].begin()));
    // With fewer than three corners there is no plane to compute, so the face keeps all-zero
    // values and the load still succeeds.
    EXPECT_EQ(face.normal[0], 0.0f);
    EXPECT_EQ(face.normal[1], 0.0f);
    EXPECT_EQ(face.normal[2], 0.0f);
    EXPECT_EQ(face.distance, 0.0f);
  }
}

TEST_F(PrecompiledWorld, RegionFacesWithoutAStoredPlaneTakeTheirCornersPlaneOrAZeroOne) {
  struct Case {
    std::vector<std::uint32_t> corners;
    // Expected plane as normal x, y, z and then distance.
    std::array<float, 4> plane;
  };
  // The vertices lie in the plane z = 0; corners turning about +z face -z.
  const std::vector<Case> cases = {
      {{0, 1, 2}, {0, 0, -1, 0}}, {{}, {0, 0, 0, 0}}, {{2}, {0, 0, 0, 0}}, {{0, 1}, {0, 0, 0, 0}}};
  PrecompiledFile file = WithVertices();
  for (const Case& c : cases) {
    file.Add(R3X_RECORD_MESH_REGION,
             MeshRegionPayload({.corners = c.corners, .planeGiven = false}));
  }
  // The header counts the four regions, one per case. Region i holds case i's single face.
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, static_cast<std::uint32_t>(cases.size()))), 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const R3xIndexedPolygon& face =
        _r3xMeshGeometry(r3xGetRegion(world_, static_cast<std::int32_t>(i)))->faces[0].polygon;
    ASSERT_EQ(face.vertexCount, static_cast<std::int32_t>(cases[i].corners.size()));
    // The x and y components and the distance are compared by magnitude, but z keeps its sign, so
    // the triangle's expected -1 also checks the winding rule.
    EXPECT_EQ((std::array<float, 4>{std::fabs(face.normal[0]), std::fabs(face.normal[1]),
                                    face.normal[2], std::fabs(face.distance)}),
              cases[i].plane);
  }
}

TEST_F(PrecompiledWorld, RecordCountBeyondTheFileFailsKeepingTheRecordsRead) {
  PrecompiledFile file;
  file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(file.Name("lamp")));
  // The third argument sets the header's record count to 0xFFFFFFFF. Reading runs out of file
  // after the one real record, and that record stays applied.
  EXPECT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 0, 0xFFFFFFFF)), R3X_ERR_FAILED);
  EXPECT_NE(r3xFindTag(world_, "lamp"), nullptr);
}

TEST_F(PrecompiledWorld, SecondWorldWithRegionsFails) {
  ASSERT_EQ(Load(RegionFile({}).Bytes(R3X_PRECOMPILED_VERSION, 1)), 0);
  EXPECT_EQ(world_->regions.count, 1u);
  // A world that already has regions refuses a second set, and the region count stays at one.
  EXPECT_EQ(Load(RegionFile({}).Bytes(R3X_PRECOMPILED_VERSION, 1)), R3X_ERR_FAILED);
  EXPECT_EQ(world_->regions.count, 1u);
}

// Walks mark the nodes they visit, so nodes that share a child do no harm.
TEST_F(PrecompiledWorld, WorldTreeNodesMayShareAChild) {
  PrecompiledFile file = WithVertices();
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
  // Node 3 (region 1) is the back child of the root and of node 2.
  file.Add(R3X_RECORD_WORLD_NODES, WorldNodes({{0, 2, 3}, {0, 4, 3}, {1, 0, 0}, {2, 0, 0}}));
  // Regions are numbered from 1 in leaves. For x = 1, the root's x - 5 gives -4, so the walk goes
  // back to node 3, region index 0. For x = 9, it gives +4 at the root and again at node 2,
  // reaching node 4, region index 1.
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 2)), 0);
  const R3xWorldNode* root = world_->bspRoot;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->back, root->front->back);
  // Sphere walks over this tree must remember the nodes they reached.
  EXPECT_NE(world_->bspSharesNodes, 0u);
  const float west[3] = {1, 0, 0};
  const float east[3] = {9, 0, 0};
  EXPECT_EQ(r3xFindRegionIndexAt(world_, west), 0);
  EXPECT_EQ(r3xFindRegionIndexAt(world_, east), 1);
}

TEST_F(PrecompiledWorld, VisibilityNodesMayShareAChild) {
  // Vis links as {front, back}: node 1 has front 2 and back 3, node 2 has front 3, and node 3 has
  // no children, so node 3 is reached twice.
  ASSERT_EQ(Load(RegionFile({.visLists = {{0}}, .visLinks = {{2, 3}, {3, 0}, {0, 0}}})
                     .Bytes(R3X_PRECOMPILED_VERSION, 1)),
            0);
  const R3xMeshGeometry* mesh = _r3xMeshGeometry(r3xGetRegion(world_, 0));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->visNodeCount, 3u);
  // Node numbers in the file count from 1, while visNodes is indexed from 0, so link 2 becomes
  // visNodes[1].
  EXPECT_EQ(mesh->visNodes[0].front, &mesh->visNodes[1]);
  EXPECT_EQ(mesh->visNodes[0].back, &mesh->visNodes[2]);
  EXPECT_EQ(mesh->visNodes[1].front, &mesh->visNodes[2]);
}

// A later vertex array replaces the world's while regions point into the earlier one, which
// stays until the world goes (the sanitizer build checks that neither is leaked).
TEST_F(PrecompiledWorld, VertexArrayReplacedUnderRegionsKeepsTheEarlierOne) {
  PrecompiledFile file = WithVertices();
  // The first region's face uses corners 1 to 3 of the square's array.
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({.corners = {1, 2, 3}}));
  // This three-vertex array replaces the world's array. The second region is read against the new
  // one.
  file.Add(R3X_RECORD_VERTICES, VerticesPayload({100, 0, 0, 100, 50, 0, 150, 50, 0}));
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({.corners = {0, 1, 2}}));
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 2)), 0);
  // The world now reports only the second array. Region 0 still points at the first, which the
  // destructor must still release.
  EXPECT_EQ(world_->vertexCount, 3u);
  const auto corners = [&](std::int32_t index) {
    const R3xRegion* region = r3xGetRegion(world_, index);
    const R3xIndexedPolygon& face = _r3xMeshGeometry(region)->faces[0].polygon;
    EXPECT_EQ(face.vertices, region->vertices);
    std::vector<float> xyz;
    for (std::int32_t i = 0; i < face.vertexCount; ++i) {
      const float* vertex = face.vertices + 3 * face.vertexIndexes[i];
      xyz.insert(xyz.end(), vertex, vertex + 3);
    }
    return xyz;
  };
  // Corners 1, 2 and 3 of the square: (10, 0, 0), (10, 10, 0) and (0, 10, 0).
  EXPECT_EQ(corners(0), (std::vector<float>{10, 0, 0, 10, 10, 0, 0, 10, 0}));
  EXPECT_EQ(corners(1), (std::vector<float>{100, 0, 0, 100, 50, 0, 150, 50, 0}));
  EXPECT_EQ(r3xGetRegion(world_, 1)->vertices, world_->vertices);
  // The bounds were worked out from the first array (x from 0 to 10), so the centre x is 5.
  EXPECT_EQ(r3xGetRegion(world_, 0)->bounds.x, 5);
}

// Stored worlds carry such counts, and the text form keeps them too.
TEST_F(PrecompiledWorld, RenderVertexCountBeyondTheWorldsVerticesIsKept) {
  // The count far exceeds the four vertices, yet it loads and is kept unchanged.
  ASSERT_EQ(Load(RegionFile({.renderVertexCount = 1000000}).Bytes(R3X_PRECOMPILED_VERSION, 1)), 0);
  EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 0))->renderVertexCount, 1000000u);
}

// The text form keeps such a sky too; nothing indexes the actions with it unbounded.
TEST_F(PrecompiledWorld, SkyCurrentActionBeyondItsActionsIsKept) {
  PrecompiledFile file;
  arena::ByteWriter sky;
  sky.I32(file.Name("sky"));
  sky.U32(0x01);  // the current action follows
  for (int field = 0; field < 4; ++field) {
    sky.U32(0);  // no ambient light, vertices, actions or surfaces
  }
  // The current action is 5 although the action count is zero.
  sky.U32(5);
  sky.U32(0);  // no user data
  file.Add(R3X_RECORD_INDEXED_REGION, sky);
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 1)), 0);
  const R3xIndexedGeometry* model = _r3xIndexedGeometry(r3xGetRegion(world_, 0));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->currentAction, 5);
  EXPECT_EQ(model->actionCount, 0u);
}

TEST_F(PrecompiledWorld, RegionWithoutSphereTakesTheBoxOfItsFaceVertices) {
  // Corners (0, 0, 0), (10, 0, 0) and (10, 10, 0) span 0 to 10 in x and y, which gives the centre
  // (5, 5). The radius is half the diagonal: sqrt(5² + 5²) = sqrt(50) ≈ 7.07.
  ASSERT_EQ(Load(RegionFile({.corners = {0, 1, 2}}).Bytes(R3X_PRECOMPILED_VERSION, 1)), 0);
  const R3xRegion* region = r3xGetRegion(world_, 0);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->bounds.x, 5);
  EXPECT_EQ(region->bounds.y, 5);
  EXPECT_FLOAT_EQ(region->bounds.radius, std::sqrt(50.0f));
}

TEST_F(PrecompiledWorld, VisibleListsPastTheVisMemberFail) {
  MeshRegionSpec spec{.visLists = {{0, 0, 0}}, .listsInVis = true};
  // Only the member's first four bytes are kept, so the lists the region points at lie past its
  // end. The load fails and no region stays.
  const std::string vis = VisMember({spec}).substr(0, 4);
  EXPECT_EQ(LoadFromPack(RegionFile(spec).Bytes(R3X_PRECOMPILED_VERSION + 1, 1), &vis),
            R3X_ERR_FAILED);
  EXPECT_EQ(world_->regions.count, 0u);
}

TEST_F(PrecompiledWorld, VisibleListsPointIntoTheVisMemberUntilTheLastRegionGoes) {
  const std::vector<MeshRegionSpec> regions = {
      {.visLists = {{0, 1}, {}}, .listsInVis = true},
      {.visLists = {{1}}, .listsInVis = true},
      {},
  };
  PrecompiledFile file = WithVertices();
  for (const MeshRegionSpec& spec : regions) {
    file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload(spec));
  }
  const std::string vis = VisMember(regions);
  // Three regions: the first has two lists in the member, the second has one, and the third has
  // none.
  ASSERT_EQ(LoadFromPack(file.Bytes(R3X_PRECOMPILED_VERSION + 1, 3), &vis), 0);
  R3xRegion* first = r3xGetRegion(world_, 0);
  R3xRegion* second = r3xGetRegion(world_, 1);
  const R3xMeshGeometry* mesh = _r3xMeshGeometry(first);
  ASSERT_NE(mesh->visData, nullptr);
  R3xVisData* data = mesh->visData;
  EXPECT_EQ(_r3xMeshGeometry(second)->visData, data);
  EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 2))->visData, nullptr);
  // One reference per region with lists; the read's own is gone.
  EXPECT_EQ(data->refCount, 2);
  ASSERT_EQ(mesh->visLists[0].count, 2u);
  // The first region's first list is viewed directly at the start of the shared data, not copied
  // out of it.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(mesh->visLists[0].regions), data->data);
  EXPECT_EQ(mesh->visLists[0].regions[1], 1);
  EXPECT_EQ(mesh->visLists[1].count, 0u);
  EXPECT_EQ(_r3xMeshGeometry(second)->visLists[0].regions[0], 1);
  // The view outlives the archive.
  r3xCloseWad(pack_);
  pack_ = nullptr;
  EXPECT_EQ(_r3xMeshGeometry(second)->visLists[0].regions[0], 1);
  // Destroying one region drops one reference, and the other region's list still reads correctly.
  r3xDestroyRegionData(world_, first);
  EXPECT_EQ(data->refCount, 1);
  EXPECT_EQ(_r3xMeshGeometry(second)->visLists[0].regions[0], 1);
  // The last region releases it: the sanitizer build sees it unmapped and freed once.
  r3xDestroyRegionData(world_, second);
}

TEST_F(PrecompiledWorld, VisibleListsAreReadAlikeFromAVisMemberAtAnEvenOrOddOffset) {
  const std::vector<MeshRegionSpec> regions = {
      {.visLists = {{0, 1}}, .listsInVis = true},
      {.visLists = {{1, 0, 1}}, .listsInVis = true},
  };
  PrecompiledFile file = WithVertices();
  for (const MeshRegionSpec& spec : regions) {
    file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload(spec));
  }
  const std::string vis = VisMember(regions);
  // Paddings of one and two bytes put the member at offsets of both parities.
  std::vector<bool> oddOffsets;
  // Each round starts from a fresh world and closes the previous pack, because LoadFromPack opens
  // a new one.
  for (const std::size_t padding : {1u, 2u}) {
    SCOPED_TRACE(padding);
    r3xDestroyWorld(world_);
    r3xCloseWad(pack_);
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
    ASSERT_EQ(LoadFromPack(file.Bytes(R3X_PRECOMPILED_VERSION + 1, 2), &vis, padding), 0);
    R3xWadMember* member = r3xOpenWadMember(pack_, "test.VIS");
    ASSERT_NE(member, nullptr);
    // The member's start offset in the archive decides whether its 16-bit words can be viewed in
    // place.
    const bool odd = member->start % 2 != 0;
    oddOffsets.push_back(odd);
    r3xCloseWadMember(member);
    const R3xVisibleList& first = _r3xMeshGeometry(r3xGetRegion(world_, 0))->visLists[0];
    const R3xVisibleList& second = _r3xMeshGeometry(r3xGetRegion(world_, 1))->visLists[0];
    // The lists are 16-bit words: read in place on an even offset, from a copy on an odd one.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first.regions) % alignof(std::uint16_t), 0u);
    // A copy is owned only when the member starts at an odd offset.
    EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 0))->visData->ownedCopy != nullptr, odd);
    ASSERT_EQ(first.count, 2u);
    EXPECT_EQ(first.regions[0], 0);
    EXPECT_EQ(first.regions[1], 1);
    ASSERT_EQ(second.count, 3u);
    EXPECT_EQ(second.regions[0], 1);
    EXPECT_EQ(second.regions[1], 0);
    EXPECT_EQ(second.regions[2], 1);
  }
  // The two paddings must really have produced both parities, or the test would cover only one
  // path.
  EXPECT_NE(oddOffsets[0], oddOffsets[1]);
}

// A light definition and a light of it (records 1 and 2 of the file, or later), the light
// tagged when tag is nonzero; returns the light's record.
std::int32_t AddLight(PrecompiledFile& file, std::int32_t tag) {
  // The definition is untagged. The light refers to it by its record number, as returned by Add.
  const std::int32_t definition = file.Add(R3X_RECORD_LIGHT_DEF, LightDefPayload(0));
  arena::ByteWriter light;
  light.I32(tag);
  light.I32(definition);
  return file.Add(R3X_RECORD_LIGHT, light);
}

// The world's vertices, one region over them and a world tree of that region alone, in which
// point lights can stand.
void AddRoom(PrecompiledFile& file) {
  // A single leaf naming region 1 lets the point light's position be located in the room's region.
  file.Add(R3X_RECORD_VERTICES, VerticesPayload({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}));
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
  file.Add(R3X_RECORD_WORLD_NODES, WorldNodes({{1, 0, 0}}));
}

arena::ByteWriter PointLightPayload(std::int32_t tag, std::int32_t light,
                                    std::array<float, 3> position, float radius) {
  // Layout: tag, light reference, position x, y, z, then the radius.
  arena::ByteWriter out;
  out.I32(tag);
  out.I32(light);
  for (const float value : position) {
    out.F32(value);
  }
  out.F32(radius);
  return out;
}

// Records 37 (a direction) and 42 (a word not read) end in the regions the light reaches.
arena::ByteWriter RegionLightPayload(std::int32_t tag, std::int32_t light,
                                     const std::vector<std::uint32_t>& words,
                                     const std::vector<std::uint32_t>& regions) {
  // The kind-specific words go between the light reference and the region count. The region
  // numbers that follow are counted from 0.
  arena::ByteWriter out;
  out.I32(tag);
  out.I32(light);
  for (const std::uint32_t word : words) {
    out.U32(word);
  }
  out.U32(static_cast<std::uint32_t>(regions.size()));
  for (const std::uint32_t region : regions) {
    out.U32(region);
  }
  return out;
}

// Float fields are passed as their bit patterns so they can go through the U32 word lists.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A name as a record holds it: scrambled, with its terminator.
std::vector<std::uint8_t> ScrambledName(const std::string& name) {
  // The terminator is added before the key is applied, so the zero byte is scrambled along with
  // the text.
  std::vector<std::uint8_t> bytes(name.begin(), name.end());
  bytes.push_back(0);
  _r3xApplyWorldStringKey(bytes.data(), bytes.size());
  return bytes;
}

// Two objects that one record kind tags alike are both entered, as the text form enters its
// lights: the dictionary finds the first, and the second once the first's entry is gone.
struct TwinCase {
  const char* name;
  // Receives the name to use as the shared tag, so that both objects carry it.
  void (*add)(PrecompiledFile& file, std::int32_t twin);
  // The header region count that the case's records need.
  std::uint32_t regionCount;
};

void PrintTo(const TwinCase& c, std::ostream* out) { *out << c.name; }

const TwinCase kTwinCases[] = {
    {"Lights",
     [](PrecompiledFile& file, std::int32_t twin) {
       AddLight(file, twin);
       AddLight(file, twin);
     },
     0},
    {"PointLights",
     [](PrecompiledFile& file, std::int32_t twin) {
       AddRoom(file);
       const std::int32_t light = AddLight(file, 0);
       file.Add(R3X_RECORD_POINT_LIGHT, PointLightPayload(twin, light, {0, 0, 0}, 1));
       file.Add(R3X_RECORD_POINT_LIGHT, PointLightPayload(twin, light, {1, 0, 0}, 1));
     },
     1},
    {"DirectionalLights",
     [](PrecompiledFile& file, std::int32_t twin) {
       const std::int32_t light = AddLight(file, 0);
       const std::vector<std::uint32_t> down = {Bits(0), Bits(0), Bits(-1)};
       file.Add(R3X_RECORD_DIRECTIONAL_LIGHT, RegionLightPayload(twin, light, down, {}));
       file.Add(R3X_RECORD_DIRECTIONAL_LIGHT, RegionLightPayload(twin, light, down, {}));
     },
     0},
    {"AmbientLightNamedAsAnotherLight",
     [](PrecompiledFile& file, std::int32_t twin) {
       AddLight(file, twin);
       // The ambient light's definition comes from a second, untagged AddLight, while an ordinary
       // light carries the same tag. Both end up with type R3X_TYPE_LIGHT, which the type check
       // below relies on.
       file.Add(R3X_RECORD_AMBIENT_LIGHT, RegionLightPayload(twin, AddLight(file, 0), {0}, {}));
     },
     0},
    {"Regions",
     [](PrecompiledFile& file, std::int32_t twin) {
       file.Add(R3X_RECORD_VERTICES, VerticesPayload({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}));
       file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({.tag = twin}));
       file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({.tag = twin}));
     },
     2},
};

class PrecompiledTwinTags : public PrecompiledWorld,
                            public ::testing::WithParamInterface<TwinCase> {};

TEST_P(PrecompiledTwinTags, AreBothEntered) {
  PrecompiledFile file;
  // The name is written once and passed to both records, so they carry the same tag offset.
  GetParam().add(file, file.Name("twin"));
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, GetParam().regionCount)), 0);
  R3xObjectHeader* first = r3xFindTag(world_, "twin");
  ASSERT_NE(first, nullptr);
  // Only the object currently found is checked for the dictionary flag.
  EXPECT_NE(first->flags & R3X_FLAG_IN_DICTIONARY, 0u);
  // Removing the tag must make the other object, entered under the same name, reachable.
  ASSERT_EQ(r3xRemoveTag(world_, "twin"), 0);
  R3xObjectHeader* second = r3xFindTag(world_, "twin");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->type, first->type);
  EXPECT_STREQ(second->tag, "twin");
}

INSTANTIATE_TEST_SUITE_P(Cases, PrecompiledTwinTags, ::testing::ValuesIn(kTwinCases),
                         [](const ::testing::TestParamInfo<TwinCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PrecompiledWorld, PointLightRecordPlacesATaggedLight) {
  PrecompiledFile file;
  AddRoom(file);
  // "bulb" tags the light, and "spot" tags the point light built on it.
  const std::int32_t light = AddLight(file, file.Name("bulb"));
  file.Add(R3X_RECORD_POINT_LIGHT, PointLightPayload(file.Name("spot"), light, {1, 2, 3}, 4));
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 1)), 0);
  const auto* point = reinterpret_cast<const R3xPointLight*>(r3xFindTag(world_, "spot"));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->header.type, R3X_TYPE_POINT_LIGHT);
  EXPECT_EQ(point->light, reinterpret_cast<R3xLight*>(r3xFindTag(world_, "bulb")));
  // The position and radius are copied from the record unchanged.
  EXPECT_EQ(std::vector<float>(point->position, point->position + 3),
            (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(point->radius, 4);
  // Its influence is worked out: it reaches the room it stands in.
  EXPECT_EQ(std::vector<std::int32_t>(point->regions, point->regions + point->regionCount),
            (std::vector<std::int32_t>{0}));
}

TEST_F(PrecompiledWorld, DirectionalLightRecordReachesItsRegions) {
  PrecompiledFile file = WithVertices();
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
  const std::int32_t light = AddLight(file, file.Name("glow"));
  file.Add(R3X_RECORD_DIRECTIONAL_LIGHT,
           RegionLightPayload(file.Name("sun"), light, {Bits(0), Bits(0.6f), Bits(-0.8f)}, {1}));
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 2)), 0);
  const auto* sun = reinterpret_cast<const R3xDirectionalLight*>(r3xFindTag(world_, "sun"));
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->header.type, R3X_TYPE_DIRECTIONAL_LIGHT);
  EXPECT_EQ(sun->light, reinterpret_cast<R3xLight*>(r3xFindTag(world_, "glow")));
  EXPECT_EQ(std::vector<float>(sun->direction, sun->direction + 3),
            (std::vector<float>{0, 0.6f, -0.8f}));
  EXPECT_EQ(std::vector<std::int32_t>(sun->regions, sun->regions + sun->regionCount),
            (std::vector<std::int32_t>{1}));
}

TEST_F(PrecompiledWorld, AmbientLightRecordNamesTheLightAndLightsItsRegions) {
  PrecompiledFile file = WithVertices();
  for (int i = 0; i < 3; ++i) {
    file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
  }
  const std::int32_t light = AddLight(file, file.Name("glow"));
  // The word 7 is passed but not read. Regions 0 and 2 take the light.
  file.Add(R3X_RECORD_AMBIENT_LIGHT, RegionLightPayload(file.Name("ambient"), light, {7}, {0, 2}));
  ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 3)), 0);
  auto* made = reinterpret_cast<R3xLight*>(r3xFindTag(world_, "ambient"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->header.type, R3X_TYPE_LIGHT);
  // The ambient record gives its own name to the light it refers to, so "glow" no longer finds
  // anything.
  EXPECT_EQ(r3xFindTag(world_, "glow"), nullptr);
  EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 0))->ambient, made);
  // Region 1 is not listed in the record, so it gets no ambient light.
  EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 1))->ambient, nullptr);
  EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 2))->ambient, made);
}

TEST_F(PrecompiledWorld, RegionLightsNamingNoRegionFail) {
  // Region 1 is listed while the header counts one region, so both record kinds must fail and
  // create nothing.
  for (const std::uint32_t type : {R3X_RECORD_DIRECTIONAL_LIGHT, R3X_RECORD_AMBIENT_LIGHT}) {
    PrecompiledFile file = RegionFile({});
    const std::int32_t light = AddLight(file, 0);
    const std::vector<std::uint32_t> words = type == R3X_RECORD_DIRECTIONAL_LIGHT
                                                 ? std::vector<std::uint32_t>{0, 0, Bits(1)}
                                                 : std::vector<std::uint32_t>{0};
    file.Add(type, RegionLightPayload(file.Name("late"), light, words, {0, 1}));
    EXPECT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 1)), R3X_ERR_FAILED) << type;
    EXPECT_EQ(r3xFindTag(world_, "late"), nullptr) << type;
    // Each kind gets a fresh world, so the second round does not see the first round's light.
    r3xDestroyWorld(world_);
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
  }
}

// Kind 14 is an edge polygon over the listed world vertices with the plane they give; kind 18
// one over a face of the region, with the face's plane; both are kept as kind 14.
TEST_F(PrecompiledWorld, EdgePolygonObstaclesFromVerticesOrFromAFace) {
  // Kind 14 numbers start with a corner count: 3, then vertices 0, 1 and 3.
  std::vector<std::uint8_t> obstacles = Obstacle(0, 14, {3, 0, 1, 3});
  // Kind 18 names face 0, whose corners are 0, 1 and 2.
  const std::vector<std::uint8_t> wall = Obstacle(0, 18, {0});
  obstacles.insert(obstacles.end(), wall.begin(), wall.end());
  ASSERT_EQ(Load(RegionFile({.corners = {0, 1, 2}, .obstacleCount = 2, .obstacles = obstacles})
                     .Bytes(R3X_PRECOMPILED_VERSION, 1)),
            0);
  const R3xRegion* region = r3xGetRegion(world_, 0);
  ASSERT_EQ(region->obstacles->obstacleCount, 2u);
  const auto corners = [&](const R3xObstacle& obstacle) {
    EXPECT_EQ(obstacle.kind, R3X_OBSTACLE_EDGEPOLYGON);
    const auto* polygon = static_cast<const R3xEdgePolygon*>(obstacle.geometry);
    std::vector<std::int64_t> starts;
    for (std::int32_t i = 0; i < polygon->edgeCount; ++i) {
      // The offset of each edge's start from the world's vertex array, divided by three floats,
      // gives its vertex index.
      starts.push_back((polygon->edges[i].first - world_->vertices) / 3);
    }
    EXPECT_EQ(std::fabs(polygon->normal[2]), 1.0f);
    EXPECT_EQ(polygon->distance, 0.0f);
    // With the plane normal along z, the polygon is coded for the z axis.
    EXPECT_EQ(polygon->axisCode, R3X_AXIS_CODE_Z);
    return starts;
  };
  EXPECT_EQ(corners(region->obstacles->obstacles[0]), (std::vector<std::int64_t>{0, 1, 3}));
  EXPECT_EQ(corners(region->obstacles->obstacles[1]), (std::vector<std::int64_t>{0, 1, 2}));
  const auto* wallPolygon =
      static_cast<const R3xEdgePolygon*>(region->obstacles->obstacles[1].geometry);
  // The face-built polygon takes the face's own normal sign.
  EXPECT_EQ(wallPolygon->normal[2], _r3xMeshGeometry(region)->faces[0].polygon.normal[2]);
}

// Without a stored plane, an edge polygon of fewer than three corners (an obstacle of kind 14 or
// a polyhedron's face) has no plane to compute and keeps a zero plane; the load goes on.
TEST_F(PrecompiledWorld, EdgePolygonsOfFewerThanThreeCornersLoadWithAZeroPlane) {
  const std::vector<std::vector<std::uint32_t>> shortPolygons = {{}, {2}, {0, 1}};
  for (const std::vector<std::uint32_t>& corners : shortPolygons) {
    SCOPED_TRACE(corners.size());
    // Numbers start with the corner count, so one list serves as both the obstacle and the
    // polyhedron face.
    std::vector<std::uint32_t> numbers = {static_cast<std::uint32_t>(corners.size())};
    numbers.insert(numbers.end(), corners.begin(), corners.end());
    PrecompiledFile file = RegionFile({.obstacleCount = 1, .obstacles = Obstacle(0, 14, numbers)});
    arena::ByteWriter shape;
    shape.I32(file.Name("shape"));
    shape.U32(0);
    // Three vertices and one face follow. The nine floats are the vertices: the origin, x = 1 and
    // y = 1.
    shape.U32(3);
    shape.U32(1);
    shape.F32(1.0f);
    for (const float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) {
      shape.F32(value);
    }
    for (const std::uint32_t number : numbers) {
      shape.U32(number);
    }
    file.Add(R3X_RECORD_POLYHEDRON_DEF, shape);
    ASSERT_EQ(Load(file.Bytes(R3X_PRECOMPILED_VERSION, 1)), 0);
    const auto* definition = reinterpret_cast<const R3xPolyhedronDef*>(r3xFindTag(world_, "shape"));
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(definition->faceCount, 1u);
    const R3xObstacleList* list = r3xGetRegion(world_, 0)->obstacles;
    ASSERT_EQ(list->obstacleCount, 1u);
    ASSERT_EQ(list->obstacles[0].kind, R3X_OBSTACLE_EDGEPOLYGON);
    const auto* obstacle = static_cast<const R3xEdgePolygon*>(list->obstacles[0].geometry);
    const R3xEdgePolygon* face = definition->faces;
    for (const R3xEdgePolygon* polygon : {obstacle, face}) {
      EXPECT_EQ(polygon->edgeCount, static_cast<std::int32_t>(corners.size()));
      EXPECT_EQ(polygon->normal[0], 0.0f);
      EXPECT_EQ(polygon->normal[1], 0.0f);
      EXPECT_EQ(polygon->normal[2], 0.0f);
      EXPECT_EQ(polygon->distance, 0.0f);
    }
    // Reset the world so the next size starts without the "shape" tag or the region.
    r3xDestroyWorld(world_);
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
  }
}

// With more further levels than a bitmap can have, only the first file is read: the names after
// it may name nothing.
TEST_F(PrecompiledWorld, BitmapRecordBeyondTheMostLevelsLoadsTheFirstFileAlone) {
  const std::vector<std::uint8_t> bmp = mkdata::BuildBmp(mkdata::MakePatternImage(8, 8, 16));
  folder_.Write("b.bmp", std::string(bmp.begin(), bmp.end()));
  for (const std::uint32_t levels : {15u, 16u, 40u}) {
    PrecompiledFile file;
    arena::ByteWriter record;
    record.I32(file.Name("pic"));
    record.U32(levels);
    // Writes min(levels, 16) + 1 names: 16 names for 15 levels, and 17 for both 16 and 40. Only
    // the first name is a real file.
    for (std::uint32_t i = 0; i <= std::min(levels, 16u); ++i) {
      const std::string name = i == 0 ? "b.bmp" : "absent.bmp";
      // The length field counts the terminator that ScrambledName appends.
      record.U16(static_cast<std::uint16_t>(name.size() + 1));
      record.Bytes(ScrambledName(name));
    }
    file.Add(R3X_RECORD_BITMAP, record);
    // With 15 levels every further name is read, and the missing "absent.bmp" fails the load. With
    // 16 or 40 only "b.bmp" is read.
    EXPECT_EQ(Load(file.Bytes()), levels == 15 ? R3X_ERR_FAILED : 0) << levels;
    const auto* bitmap = reinterpret_cast<const R3xBitmap*>(r3xFindTag(world_, "pic"));
    if (levels == 15) {
      EXPECT_EQ(bitmap, nullptr);
      continue;
    }
    ASSERT_NE(bitmap, nullptr) << levels;
    // Only one frame was loaded, and its width matches the 8 by 8 image.
    EXPECT_EQ(bitmap->lastFrame, 0) << levels;
    EXPECT_EQ(bitmap->width, 8) << levels;
    r3xDestroyWorld(world_);
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
  }
}

// A region's visible lists as its record or the ".VIS" member holds them: a coded list's entries
// are run codes and load whatever their value; a plain list's entries must name regions.
struct VisibleListCase {
  const char* name;
  std::vector<std::uint16_t> entries;
  // True for run codes, which load whatever their value. False for plain region indexes, which
  // must name a region.
  bool encoded;
  // True when the lists are stored in the ".VIS" member, which requires the visibility version and
  // a pack.
  bool inVis;
  // The expected load result: 0 or R3X_ERR_FAILED.
  std::int32_t result;
};

void PrintTo(const VisibleListCase& c, std::ostream* out) { *out << c.name; }

class VisibleListEntries : public PrecompiledWorld,
                           public ::testing::WithParamInterface<VisibleListCase> {};

TEST_P(VisibleListEntries, LoadOrFailByTheirKind) {
  const VisibleListCase& c = GetParam();
  const MeshRegionSpec spec{
      .visLists = {c.entries}, .listsInVis = c.inVis, .encodedVisibility = c.encoded};
  PrecompiledFile file = RegionFile(spec);
  // A second region makes indexes 0 and 1 valid for plain entries.
  file.Add(R3X_RECORD_MESH_REGION, MeshRegionPayload({}));
  const std::string vis = VisMember({spec});
  // Lists in the member need version + 1 and the pack. Otherwise the base version is loaded from
  // disk.
  const std::int32_t result = c.inVis
                                  ? LoadFromPack(file.Bytes(R3X_PRECOMPILED_VERSION + 1, 2), &vis)
                                  : Load(file.Bytes(R3X_PRECOMPILED_VERSION, 2));
  ASSERT_EQ(result, c.result);
  if (result != 0) {
    // A failed load leaves no region behind.
    EXPECT_EQ(world_->regions.count, 0u);
    return;
  }
  const R3xMeshGeometry* mesh = _r3xMeshGeometry(r3xGetRegion(world_, 0));
  EXPECT_EQ(mesh->encodedVisibility, c.encoded ? 1 : 0);
  ASSERT_EQ(mesh->visLists[0].count, c.entries.size());
  // The entries are kept exactly as stored, whether they are codes or indexes.
  EXPECT_EQ(std::vector<std::uint16_t>(mesh->visLists[0].regions,
                                       mesh->visLists[0].regions + c.entries.size()),
            c.entries);
}

// The last three cases fail: 0xC003 read as a plain index names neither region 0 nor 1, and 2 is
// one past the last region index, both in the record and in the member.
const VisibleListCase kVisibleListCases[] = {
    {"CodedStampRun", {0xC003}, true, false, 0},
    {"CodedSkipAndStampRuns", {0x0001, 0x4000 | 2 << 7 | 1, 0x8000 | 1 << 7 | 5}, true, false, 0},
    {"CodedRunsInTheVisMember", {0xC003, 0x3FFF}, true, true, 0},
    {"PlainRegions", {1, 0}, false, false, 0},
    {"PlainRegionsInTheVisMember", {1, 0}, false, true, 0},
    {"PlainCodeValue", {0xC003}, false, false, R3X_ERR_FAILED},
    {"PlainRegionJustBeyond", {0, 2}, false, false, R3X_ERR_FAILED},
    {"PlainRegionBeyondInTheVisMember", {2}, false, true, R3X_ERR_FAILED},
};

INSTANTIATE_TEST_SUITE_P(Cases, VisibleListEntries, ::testing::ValuesIn(kVisibleListCases),
                         [](const ::testing::TestParamInfo<VisibleListCase>& info) {
                           return std::string(info.param.name);
                         });

// A world file name and the expected member name, with null meaning no name can be made.
struct VisName {
  const char* world;
  const char* vis;
};

class VisMemberName : public ::testing::TestWithParam<VisName> {};

TEST_P(VisMemberName, ReplacesTheExtensionWithinThirteenCharacters) {
  // The buffer has the size the function writes into.
  char name[R3X_VIS_NAME_SIZE] = {};
  const bool made = r3xVisMemberName(GetParam().world, name);
  // The return value alone tells whether a name was made.
  EXPECT_EQ(made, GetParam().vis != nullptr);
  if (made) {
    EXPECT_STREQ(name, GetParam().vis);
  }
}

// "abcdefghi.VIS" is 9 + 4 = 13 characters and fits, while "abcdefghij.VIS" would be 14. The cut
// is at the first dot, so "a.b.wld" gives "a.VIS". A name with no dot yields no name.
INSTANTIATE_TEST_SUITE_P(
    Names, VisMemberName,
    ::testing::Values(VisName{"arena1.wld", "arena1.VIS"}, VisName{"a.b.wld", "a.VIS"},
                      VisName{"abcdefghi.wld", "abcdefghi.VIS"}, VisName{"abcdefghij.wld", nullptr},
                      VisName{"averylongname.wld", nullptr}, VisName{"noextension", nullptr},
                      VisName{".wld", ".VIS"}));

// The ring between the reader thread and the loader.
class WorldRing : public ::testing::Test {
 protected:
  // Fills the buffer and writes it to "ring.bin". The i / 251 term shifts the bytes every 251
  // positions, so a chunk delivered twice or out of place does not match by chance.
  std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    }
    folder_.Write("ring.bin", std::string(bytes.begin(), bytes.end()));
    return bytes;
  }

  test_support::ScratchFolder folder_;
};

TEST_F(WorldRing, DeliversAPatternedStreamByteExactInOddSizedReads) {
  const std::vector<std::uint8_t> expected = Pattern(100 * 1024);
  const std::string path = (folder_.Path() / "ring.bin").string();
  // The reader thread runs only after the start call. Each read blocks until the requested count
  // has arrived.
  R3xWorldReader* reader = _r3xCreateWorldReader(path.c_str(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(_r3xStartWorldReader(reader), 0);
  std::vector<std::uint8_t> got;
  // The sizes cycle from one byte to 32767, so reads begin and end at many positions in the
  // stream.
  const std::size_t sizes[] = {1, 3, 7, 4093, 13, 30001, 32767, 5, 9999};
  for (std::size_t i = 0; got.size() < expected.size(); ++i) {
    // The last read is clipped to the bytes still expected.
    const std::size_t n = std::min(sizes[i % std::size(sizes)], expected.size() - got.size());
    std::vector<std::uint8_t> piece(n);
    ASSERT_EQ(_r3xReadWorldBytes(reader, piece.data(), n), 0) << got.size();
    got.insert(got.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(got, expected);
  std::uint8_t more = 0;
  // Once the stream is exhausted, any further read fails.
  EXPECT_EQ(_r3xReadWorldBytes(reader, &more, 1), R3X_ERR_FAILED);
  _r3xDestroyWorldReader(reader);
}

TEST_F(WorldRing, ExactlyOneRingOfBytesComesOnceThenTheEnd) {
  // A file of exactly one ring's size must come through once, in full, and not be taken for an
  // empty ring.
  const std::vector<std::uint8_t> expected = Pattern(R3X_WORLD_RING_SIZE);
  const std::string path = (folder_.Path() / "ring.bin").string();
  R3xWorldReader* reader = _r3xCreateWorldReader(path.c_str(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(_r3xStartWorldReader(reader), 0);
  std::vector<std::uint8_t> got(expected.size());
  ASSERT_EQ(_r3xReadWorldBytes(reader, got.data(), got.size()), 0);
  EXPECT_EQ(got, expected);
  // Even two more bytes fail after the end.
  EXPECT_EQ(_r3xReadWorldBytes(reader, got.data(), 2), R3X_ERR_FAILED);
  _r3xDestroyWorldReader(reader);
}

TEST_F(WorldRing, StoppingBeforeTheEndEndsTheThread) {
  Pattern(200 * 1024);
  const std::string path = (folder_.Path() / "ring.bin").string();
  R3xWorldReader* reader = _r3xCreateWorldReader(path.c_str(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(_r3xStartWorldReader(reader), 0);
  std::uint8_t first[10];
  // Most of the 200 KiB is still unread when the reader is destroyed, so destroying it must stop
  // the thread.
  ASSERT_EQ(_r3xReadWorldBytes(reader, first, sizeof first), 0);
  _r3xDestroyWorldReader(reader);
}

TEST_F(WorldRing, MissingFileEndsAtOnce) {
  R3xWorldReader* reader = _r3xCreateWorldReader("absent.bin", nullptr, nullptr, nullptr, nullptr);
  // Starting succeeds even though the file is missing, and the failure shows up at the first read
  // instead.
  ASSERT_EQ(_r3xStartWorldReader(reader), 0);
  std::uint8_t header[28];
  EXPECT_EQ(_r3xReadWorldBytes(reader, header, sizeof header), R3X_ERR_FAILED);
  _r3xDestroyWorldReader(reader);
}

}  // namespace
}  // namespace world_test
