// World files parsed through the engine's loading entry: each statement's engine records, the
// error messages with their file and line, and INCLUDE.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/actor.h"
#include "engine/core/actor_def.h"
#include "engine/core/bitmap.h"
#include "engine/core/directional_light.h"
#include "engine/core/error.h"
#include "engine/core/light.h"
#include "engine/core/light_internal.h"
#include "engine/core/part.h"
#include "engine/core/point_light.h"
#include "engine/core/polyhedron.h"
#include "engine/core/region.h"
#include "engine/core/region_internal.h"
#include "engine/core/simple_sprite.h"
#include "engine/core/sphere_list.h"
#include "engine/core/sprite_2d.h"
#include "engine/core/sprite_3d.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/volume.h"
#include "engine/core/wad.h"
#include "engine/core/world.h"
#include "engine/startup.h"
#include "engine/world/parser.h"
#include "engine/world/world_loading.h"
#include "tests/engine_world/world_fixture.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/mkdata/world_binary_writer.h"

namespace world_test {
namespace {

// A world block around the statements: four vertices and one region "room" with a sphere of
// radius 100 around (5, 5, 5), found by a one-node world tree.
std::string InWorld(const std::string& before, const std::string& after = "") {
  // The caller's `before` text goes between the four vertices and NUMREGIONS, and `after` goes
  // between ENDWORLDTREE and ENDWORLD. Definitions that a region or light must refer to can
  // therefore sit in `before`, and statements that need the room, such as lights, actors and
  // USERDATA, go in `after`. Indexes in the text are 1-based: the wall uses vertices 1 2 3, the
  // vis node points to list 1, and the world node names region 1.
  return "QZVWORLD w\nNUMVERTICES 4\nXYZ 0.0 0.0 0.0\nXYZ 10.0 0.0 0.0\nXYZ 10.0 10.0 0.0\n"
         "XYZ 0.0 0.0 10.0\n" +
         before +
         "NUMREGIONS 1\nREGION 1 REGIONTAG room\nNUMRENDERVERTICES 4\nNUMWALLS 1\n"
         "WALL 1 FLOOR NUMVERTICES 3 VERTEXLIST 1 2 3 RENDERMETHOD USERDEFINED 1 ENDWALL 1\n"
         "NUMOBSTACLES 1 NUMCUTTINGOBSTACLES 0\n"
         "OBSTACLE 1 XYZ_VERTEX 0 1 NEXTREGION 0 ENDOBSTACLE 1\n"
         "VISTREE NUMVISNODE 1 NUMVISLIST 1\n"
         "VISNODE 1 NORMALABCD 0.0 0.0 1.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 ENDVISNODE 1\n"
         "VISIBLELIST 1 RANGE 1 1 ENDVISIBLELIST 1\nENDVISTREE\nSPHERE 5.0 5.0 5.0 100.0\n"
         "ENDREGION 1\nWORLDTREE NUMWORLDNODES 1\n"
         "WORLDNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 1 FRONTTREE 0 BACKTREE 0 "
         "ENDWORLDNODE 1\nENDWORLDTREE\n" +
         after + "ENDWORLD w\n";
}

// Tests prepend this text to define the simple sprite tag "brick" and the frame name "brickbmp".
// It reads brick.bmp, which SetUp writes into the scratch folder, so it loads only through Load or
// LoadBinary.
const char* kSimpleSprite =
    "SIMPLESPRITEDEF 1 SIMPLESPRITETAG brick NUMFRAMES 1 FRAME \"brick.bmp\" brickbmp "
    "ENDSIMPLESPRITEDEF 1\n";

// Each test gets its own engine start, its own empty world and a scratch folder that holds
// brick.bmp. Messages are drained at the end of SetUp, so TakeMessages in a test returns only what
// that test's loads produced.
class WorldParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is started before the world is created. TearDown destroys the world before
    // shutting the engine down, which is the reverse order.
    r3xInit();
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
    ASSERT_NE(world_, nullptr);
    // The bitmap is 8 pixels wide and 4 high. SimpleSpriteDefinitionLoadsItsFrames checks the
    // width, and the UV scaling in RenderInfoFillsTheSurfaceAndScalesUVsByTheTexture depends on
    // both sizes.
    mkdata::BmpImage image = mkdata::MakePatternImage(8, 4, 16);
    folder_.Write("brick.bmp", mkdata::BuildBmp(image));
    // Discards anything emitted during startup or world creation so that later exact message
    // comparisons are not disturbed.
    TakeMessages();
  }
  void TearDown() override {
    r3xDestroyWorld(world_);
    r3xShutdown();
  }

  // Writes the text as test.wld and loads it with the scratch folder as the working folder, so
  // relative names such as "brick.bmp" or an INCLUDE target resolve there. The working folder is
  // restored when `here` goes out of scope. The result is 0 on success and R3X_ERR_FAILED when the
  // load fails, as the tests expect.
  std::int32_t Load(const std::string& text, R3xPalette* palette = nullptr) {
    const std::string file = folder_.Write("test.wld", text);
    test_support::ScopedWorkingFolder here(folder_.Path());
    return r3xLoadWorldFile(file.c_str(), world_, nullptr, palette, nullptr, nullptr);
  }
  // Takes world text, writes it as source.wld, encodes it into test.bin with the data tool's
  // binary writer, and reads it through r3xReadWorld. Messages from this path name test.bin, not
  // the source file.
  std::int32_t LoadBinary(const std::string& text) {
    const std::string source = folder_.Write("source.wld", text);
    const std::string file = folder_.Write("test.bin", mkdata::EncodeBinaryWorld(source));
    test_support::ScopedWorkingFolder here(folder_.Path());
    return r3xReadWorld(file.c_str(), world_, nullptr);
  }
  // Looks a tag up in the world and casts the result to the type the caller asks for. No type
  // check is made, so a caller must name the type the tag was defined as. A tag that is absent
  // gives nullptr.
  template <typename T>
  T* Find(const char* tag) {
    // The cast only reinterprets the pointer returned by r3xFindTag; it does not convert the
    // object.
    return reinterpret_cast<T*>(r3xFindTag(world_, tag));
  }
  // Builds the suffix that the engine appends to each message. For example, Where("test.wld", 2)
  // gives "\nfile: <scratch folder>/test.wld\nline: 2\n", so a full expected message is the
  // message text plus this suffix.
  std::string Where(const char* file, int line) const {
    // The path is the scratch folder joined with the file name, so it matches the absolute name
    // the engine reports for a file written by Load.
    return "\nfile: " + (folder_.Path() / file).string() + "\nline: " + std::to_string(line) + "\n";
  }

  // Holds the files written for one test, for the whole length of that test.
  test_support::ScratchFolder folder_;
  // Owned by the fixture. SetUp creates it, TearDown destroys it, and
  // RefuseEveryNumberOutsideTheirList replaces it between loads.
  R3xWorld* world_ = nullptr;
};

// A file holding only a comment loads with result 0 and no message.
TEST_F(WorldParserTest, FileOfCommentsIsAcceptedAndBuildsNothing) {
  // Files shorter than a precompiled world's header fail before they are parsed.
  EXPECT_EQ(Load("// a world file with nothing in it\n"), 0);
  // Nothing was defined, so the world has no light definitions.
  EXPECT_EQ(world_->lightDefs.count, 0u);
  // Loading the empty file left no message for the test to see.
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(WorldParserTest, StrayKeywordGivesOneSyntaxErrorWithFileAndLine) {
  // The load fails at the stray keyword.
  EXPECT_EQ(Load("// first\nENDWORLD\nLIGHTDEFINITION\n"), R3X_ERR_FAILED);
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"parser: Syntax error" + Where("test.wld", 2)});
}

// A precompiled file carries no line positions, so its message ends right after the file name.
TEST_F(WorldParserTest, BinaryFileMessagesNameTheFileWithoutLine) {
  // The name makes the file long enough to be parsed at all.
  EXPECT_EQ(LoadBinary("ENDWORLD a_name_that_makes_the_file_longer\n"), R3X_ERR_FAILED);
  // The whole message must equal the syntax error text and the absolute path of test.bin, with no
  // "line:" part.
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{
                "parser: Syntax error\nfile: " + (folder_.Path() / "test.bin").string() + "\n"});
}

// Binary tokens that no rule accepts: each ends the parse with one syntax error message.
struct UnknownToken {
  // Becomes the suffix of the test name through the name generator, and it is what PrintTo shows.
  const char* name;
  // The raw bytes placed right after the magic. They are held in a std::string so that embedded
  // zero bytes survive.
  std::string bytes;
};

// Makes gtest print only the case name when a check fails, instead of the raw byte content.
void PrintTo(const UnknownToken& token, std::ostream* out) { *out << token.name; }

// Runs the same fixture once for each unknown-token case listed below.
class WorldParserUnknownTokens : public WorldParserTest,
                                 public ::testing::WithParamInterface<UnknownToken> {};

// Writes a precompiled file whose first token after the magic cannot start any statement, and
// checks that the parse stops with a syntax error.
TEST_P(WorldParserUnknownTokens, EndTheParseWithASyntaxError) {
  // The file starts with the whole magic array, so r3xReadWorld treats it as a precompiled world
  // and not as text.
  std::string file(reinterpret_cast<const char*>(R3X_WLD_MAGIC), sizeof R3X_WLD_MAGIC);
  // The bad token follows the magic directly, so it is the first token the parser sees.
  file += GetParam().bytes;
  // Past the length of a precompiled world's header, so that the file is parsed.
  file += std::string(32, '\x01');
  // Only a full path is used and no other file is named, so this test needs no change of working
  // folder.
  const std::string path = folder_.Write("token.bin", file);
  // The read must fail at the unknown token.
  EXPECT_EQ(r3xReadWorld(path.c_str(), world_, nullptr), R3X_ERR_FAILED);
  // Exactly one message must come from the failed read.
  const std::vector<std::string> messages = TakeMessages();
  // A second message would mean the parse did not stop at the first bad token.
  ASSERT_EQ(messages.size(), 1u);
  // `rfind(text, 0) == 0` is a starts-with check. The file suffix after the message text is not
  // compared here.
  EXPECT_EQ(messages[0].rfind("parser: Syntax error", 0), 0u) << messages[0];
}

// The first case's bytes are built from two adjacent literals with an explicit length of 8 (five
// escaped bytes plus "abc"). Without that length the std::string constructor would stop at the
// first zero byte, and the block would lose its length and data.
INSTANTIATE_TEST_SUITE_P(Binary, WorldParserUnknownTokens,
                         ::testing::Values(
                             // Code 28, a block of user data with a one-byte length, where no
                             // statement takes one. Its text is freed even though the automaton
                             // does not know the token (the sanitizer build checks).
                             UnknownToken{"BlockOfUserData", std::string("\x1c\x03\x00\x00\x00"
                                                                         "abc",
                                                                         8)},
                             // Token 256, a two-byte code that names no keyword.
                             UnknownToken{"TwoFiftySix", std::string("\x81\x00", 2)}),
                         [](const ::testing::TestParamInfo<UnknownToken>& info) {
                           // Uses the case name as the test name's suffix, so each case shows up
                           // as
                           // Binary/WorldParserUnknownTokens.EndTheParseWithASyntaxError/<name>.
                           return info.param.name;
                         });

// XYZ takes reals, so the integer 1 ends the parse. The test only counts the messages: there is
// exactly one, whatever its text.
TEST_F(WorldParserTest, IntegerWhereRealIsRequiredIsASyntaxError) {
  // The load must fail at the integer.
  EXPECT_EQ(Load("QZVWORLD w NUMVERTICES 1 XYZ 1 2 3\n"), R3X_ERR_FAILED);
  // Exactly one message is left, whatever its text.
  EXPECT_EQ(TakeMessages().size(), 1u);
}

// BEGINFILE 7 may come before the world block, and USERDATA after the world tree sets the world
// string from its quoted text.
TEST_F(WorldParserTest, WorldBlockGivesVerticesAndWorldString) {
  // On failure, the streamed message list shows why the load was refused.
  ASSERT_EQ(Load("BEGINFILE 7\n" + InWorld("", "USERDATA 3 \"abc\"\n")), 0)
      << ::testing::PrintToString(TakeMessages());
  // Vertices are stored flat, three floats each. Index 3 is vertex 2's x (10.0), and index 11 is
  // vertex 4's z (10.0).
  ASSERT_EQ(world_->vertexCount, 4u);
  EXPECT_EQ(world_->vertices[3], 10.0f);
  EXPECT_EQ(world_->vertices[11], 10.0f);
  // USERDATA 3 "abc" stores the three characters as the world string.
  EXPECT_STREQ(static_cast<const char*>(world_->worldString), "abc");
  // The single room region from InWorld is built.
  EXPECT_EQ(world_->regions.count, 1u);
}

// FRAME gives the file and then the name, while BMINFO gives the name and then the file. Both
// forms add a frame, which gives two frames here.
TEST_F(WorldParserTest, SimpleSpriteDefinitionLoadsItsFrames) {
  ASSERT_EQ(Load("SIMPLESPRITEDEF SIMPLESPRITETAG anim NUMFRAMES 2 FRAME \"brick.bmp\" one "
                 "BMINFO two \"brick.bmp\" CURRENTFRAME 2 SLEEP 40 SKIPFRAMES ON "
                 "ENDSIMPLESPRITEDEF\n"),
            0)
      << ::testing::PrintToString(TakeMessages());
  // The definition is found by its SIMPLESPRITETAG.
  auto* definition = Find<R3xSimpleSpriteDef>("anim");
  ASSERT_NE(definition, nullptr);
  // Both the FRAME and the BMINFO forms were counted.
  ASSERT_EQ(definition->frameCount, 2u);
  // The first frame is read from brick.bmp, so its width is the 8 written in SetUp.
  EXPECT_EQ(r3xGetBitmapWidth(definition->frames[0]), 8);
  // CURRENTFRAME is 1-based in the file and stored 0-based, so CURRENTFRAME 2 becomes startFrame
  // 1.
  EXPECT_EQ(definition->defaultInstance->startFrame, 1u);
  // SLEEP 40 is stored unchanged as the delay.
  EXPECT_EQ(definition->defaultInstance->delay, 40u);
  // SKIPFRAMES ON shows as frameValue 1. SKIPFRAMES OFF in the next test gives 0.
  EXPECT_EQ(definition->defaultInstance->frameValue, 1);
}

// A single triangle whose RENDERINFO names every surface field, including a simple sprite instance
// used as the texture.
TEST_F(WorldParserTest, RenderInfoFillsTheSurfaceAndScalesUVsByTheTexture) {
  ASSERT_EQ(Load(std::string(kSimpleSprite) +
                 "3DSPRITEDEF 3DSPRITETAG tri NUMVERTICES 3 XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 "
                 "XYZ 0.0 1.0 0.0 NUMBSPNODES 1 BSPNODE 1 NUMVERTICES 3 VERTEXLIST 1 2 3 "
                 "RENDERMETHOD USERDEFINED 3 RENDERINFO PEN 300 BRIGHTNESS 0.5 SCALEDAMBIENT 0.25 "
                 "SIMPLESPRITEINST DEFINITION brick SKIPFRAMES OFF ENDSIMPLESPRITEINST "
                 "UVORIGIN 1.0 2.0 3.0 UAXIS 2.0 16.0 0.0 0.0 VAXIS 1.0 0.0 8.0 0.0 "
                 "UV 0.0 0.0 UV 1.0 0.0 UV 0.0 1.0 TWOSIDED ENDRENDERINFO "
                 "FRONTTREE 0 BACKTREE 0 ENDBSPNODE 1 END3DSPRITEDEF\n"),
            0)
      << ::testing::PrintToString(TakeMessages());
  // The definition is found by its 3DSPRITETAG.
  auto* definition = Find<R3x3DSpriteDef>("tri");
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(definition->faceCount, 1u);
  // The one BSP node's render info fills the first surface of the default instance.
  const R3xSurface& surface = definition->defaultInstance->surfaces[0];
  EXPECT_EQ(surface.type, R3X_TYPE_SURFACE);
  // The test fixes the exact value stored for RENDERMETHOD USERDEFINED 3.
  EXPECT_EQ(surface.renderMethod, 0x80000002u);
  // PEN keeps only the low byte, so PEN 300 is stored as 300 & 0xFF = 44.
  EXPECT_EQ(surface.pen, 300u & 0xFFu);
  EXPECT_EQ(surface.intensity, 0.5f);
  EXPECT_EQ(surface.ambientScale, 0.25f);
  // The SIMPLESPRITEINST inside RENDERINFO becomes the surface's texture.
  ASSERT_NE(surface.texture, nullptr);
  EXPECT_EQ(surface.texture->type, R3X_TYPE_SIMPLE_SPRITE);
  // SKIPFRAMES OFF in that instance shows as frameValue 0.
  EXPECT_EQ(reinterpret_cast<R3xSimpleSprite*>(surface.texture)->frameValue, 0);
  // UVORIGIN's three values are kept as given.
  EXPECT_EQ(surface.uvOrigin[2], 3.0f);
  // The brick is 8 x 4: axes divided by the size, UV pairs multiplied by it.
  EXPECT_EQ(surface.uAxis[0], 8.0f / 8.0f);
  // The V axis is divided by the texture height of 4, not by the width.
  EXPECT_EQ(surface.vAxis[1], 8.0f / 4.0f);
  // The UV pairs are stored because the render info listed them.
  ASSERT_NE(surface.uv, nullptr);
  // UV pairs are stored flat, u then v. uv[2] is the second pair's u, 1.0 times the width 8, and
  // uv[5] is the third pair's v, 1.0 times the height 4.
  EXPECT_EQ(surface.uv[2], 8.0f);
  EXPECT_EQ(surface.uv[5], 4.0f);
  // TWOSIDED sets the flag to 1.
  EXPECT_EQ(surface.twoSided, 1u);
  // No NORMALABCD: the plane comes from the first three vertices, n = (P0-P1) x (P2-P1).
  const R3xIndexedPolygon& face = definition->faces[0].polygon;
  // VERTEXLIST 1 2 3 is stored 0-based, so the third index is 2.
  EXPECT_EQ(face.vertexIndexes[2], 2);
  // With P0 = (0,0,0), P1 = (1,0,0) and P2 = (0,1,0): (P0-P1) x (P2-P1) = (-1,0,0) x (-1,1,0) =
  // (0,0,-1). The plane passes through the origin, so the distance is 0.
  EXPECT_FLOAT_EQ(face.normal[2], -1.0f);
  EXPECT_FLOAT_EQ(face.distance, 0.0f);
  // The radius equals the farthest vertex's distance from the origin, which is 1.
  EXPECT_EQ(definition->radius, 1.0f);
}

// Three parallel faces facing +x at x = 1 (the root), 2 (its front) and 0 (its back), and a
// fourth face whose numbers lead nowhere.
const char kFaceTree[] =
    "3DSPRITEDEF 3DSPRITETAG slabs NUMVERTICES 9 "
    "XYZ 0.0 0.0 0.0 XYZ 0.0 1.0 0.0 XYZ 0.0 0.0 1.0 XYZ 1.0 0.0 0.0 XYZ 1.0 1.0 0.0 "
    "XYZ 1.0 0.0 1.0 XYZ 2.0 0.0 0.0 XYZ 2.0 1.0 0.0 XYZ 2.0 0.0 1.0 NUMBSPNODES 4 "
    "BSPNODE 1 NORMALABCD 1.0 0.0 0.0 -1.0 NUMVERTICES 3 VERTEXLIST 4 5 6 RENDERMETHOD SOLIDFILL "
    "FRONTTREE 2 BACKTREE 3 ENDBSPNODE 1 "
    "BSPNODE 2 NORMALABCD 1.0 0.0 0.0 -2.0 NUMVERTICES 3 VERTEXLIST 7 8 9 RENDERMETHOD SOLIDFILL "
    "FRONTTREE 0 BACKTREE 0 ENDBSPNODE 2 "
    "BSPNODE 3 NUMVERTICES 3 VERTEXLIST 1 3 2 RENDERMETHOD SOLIDFILL "
    "FRONTTREE 0 BACKTREE 0 ENDBSPNODE 3 "
    "BSPNODE 4 NORMALABCD 1.0 0.0 0.0 -1.0 NUMVERTICES 3 VERTEXLIST 4 5 6 RENDERMETHOD SOLIDFILL "
    "FRONTTREE 5 BACKTREE 9 ENDBSPNODE 4 "
    "END3DSPRITEDEF\n";

// The faces a viewer sees, in the order the display draws them: walking from the root, a face
// the viewer is in front of comes after its back subtree and before its front subtree; one the
// viewer is behind is not drawn, and its front subtree comes first.
void DrawOrder(const R3x3DSpriteFace* face, const float* viewer, std::vector<std::uint32_t>& out) {
  // A null child ends that branch, so leaves and missing children draw nothing.
  if (face == nullptr) {
    return;
  }
  // The face's plane is n.x + distance = 0, with n taken from the polygon.
  const float* n = face->polygon.normal;
  // The viewer is in front when n.v + distance > 0. For the root plane x = 1 (n = (1,0,0),
  // distance = -1), a viewer at x = 5 gives 5 > 1, which is in front.
  if (n[0] * viewer[0] + n[1] * viewer[1] + n[2] * viewer[2] > -face->polygon.distance) {
    // The back subtree is drawn first because it lies farther from a viewer in front.
    DrawOrder(face->back, viewer, out);
    // The face index records the draw position.
    out.push_back(face->index);
    // The front subtree is nearer the viewer, so it is drawn last.
    DrawOrder(face->front, viewer, out);
  } else {
    // From behind, the face itself is skipped, but both subtrees are still visited, front first.
    DrawOrder(face->front, viewer, out);
    DrawOrder(face->back, viewer, out);
  }
}

// Loads kFaceTree and checks both the links between faces and the order that DrawOrder derives
// from them.
TEST_F(WorldParserTest, SpriteFacesKeepTheirTreeForBackToFrontDrawing) {
  // The four-node tree must load without error.
  ASSERT_EQ(Load(kFaceTree), 0) << ::testing::PrintToString(TakeMessages());
  auto* definition = Find<R3x3DSpriteDef>("slabs");
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(definition->faceCount, 4u);
  const R3x3DSpriteFace* faces = definition->faces;
  // The first BSPNODE is the root.
  EXPECT_EQ(definition->root, &faces[0]);
  for (std::uint32_t i = 0; i < 4; ++i) {
    // Each face keeps its 0-based position in the list as its index.
    EXPECT_EQ(faces[i].index, i);
    EXPECT_EQ(faces[i].polygon.type, R3X_TYPE_3D_SPRITE_FACE);
  }
  // FRONTTREE 2 and BACKTREE 3 are 1-based, so they point at faces[1] and faces[2].
  EXPECT_EQ(faces[0].front, &faces[1]);
  EXPECT_EQ(faces[0].back, &faces[2]);
  // FRONTTREE 0 means no child.
  EXPECT_EQ(faces[1].front, nullptr);
  // 5 and 9 lie beyond NUMBSPNODES: no child.
  EXPECT_EQ(faces[3].front, nullptr);
  EXPECT_EQ(faces[3].back, nullptr);
  // Face 3's plane comes from its vertices: x = 0 facing +x.
  EXPECT_FLOAT_EQ(faces[2].polygon.normal[0], 1.0f);

  struct View {
    float x;
    std::vector<std::uint32_t> order;
  } views[] = {{5.0f, {2, 0, 1}}, {1.5f, {2, 0}}, {0.5f, {2}}, {-5.0f, {}}};
  // Each view puts the viewer at a different x and at the same y and z, just off the faces' edges.
  for (const View& view : views) {
    // The y and z of 0.25 are the same for every view, so only x decides the order.
    const float viewer[3] = {view.x, 0.25f, 0.25f};
    std::vector<std::uint32_t> order;
    DrawOrder(definition->root, viewer, order);
    // On a mismatch, the viewer's x is printed.
    EXPECT_EQ(order, view.order) << view.x;
  }
}

// Pointing node 2's back child at node 1 makes a loop 1 -> 2 -> 1. The whole definition is
// refused, and its tag is not registered.
TEST_F(WorldParserTest, SpriteFacesThatCycleAreRefused) {
  // Starts from the valid tree so that the loop is the only fault.
  std::string text = kFaceTree;
  const std::string from = "FRONTTREE 0 BACKTREE 0 ENDBSPNODE 2";
  // The searched text occurs once in kFaceTree, so only node 2 changes.
  text.replace(text.find(from), from.size(), "FRONTTREE 0 BACKTREE 1 ENDBSPNODE 2");
  // The load must fail at the looping tree.
  EXPECT_EQ(Load(text), R3X_ERR_FAILED);
  // Exactly one message is expected for the refused definition.
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  // Only the start of the message is compared.
  EXPECT_EQ(messages[0].rfind("could not create 3D sprite definition", 0), 0u) << messages[0];
  // The refused definition leaves no tag behind.
  EXPECT_EQ(Find<R3x3DSpriteDef>("slabs"), nullptr);
}

// One pitch holds two headings, each with one frame. SPHERE 2.5 sets the instance volume and not
// the definition radius.
TEST_F(WorldParserTest, TwoDSpriteDefinitionHasItsViewsAndDefaultRadius) {
  ASSERT_EQ(Load(std::string(kSimpleSprite) +
                 "2DSPRITEDEF 2DSPRITETAG tree NUMFRAMES 1 SPRITESIZE 2.0 3.0 NUMPITCHES 1 "
                 "PITCH 1 PITCHCAP 90 TOPORBOTTOMVIEW NUMHEADINGS 2 "
                 "HEADING 1 HEADINGCAP 180 FRAME \"brick.bmp\" a ENDHEADING 1 "
                 "HEADING 2 HEADINGCAP 360 FRAME \"brick.bmp\" b ENDHEADING 2 ENDPITCH 1 "
                 "RENDERMETHOD USERDEFINED 1 SPHERE 2.5 END2DSPRITEDEF\n"),
            0)
      << ::testing::PrintToString(TakeMessages());
  // The definition is found by its 2DSPRITETAG.
  auto* definition = Find<R3x2DSpriteDef>("tree");
  ASSERT_NE(definition, nullptr);
  // One PITCH block gives one view set.
  ASSERT_EQ(definition->viewSetCount, 1u);
  // PITCHCAP 90 is kept as a float.
  EXPECT_EQ(definition->viewSets[0].pitchCap, 90.0f);
  // TOPORBOTTOMVIEW sets the flag to 1.
  EXPECT_EQ(definition->viewSets[0].topOrBottomView, 1u);
  // Each HEADING block adds one view to its pitch's set.
  ASSERT_EQ(definition->viewSets[0].viewCount, 2u);
  // The second view keeps HEADINGCAP 360.
  EXPECT_EQ(definition->viewSets[0].views[1].headingCap, 360.0f);
  // No depth scale was given, and the stored value is 1.0.
  EXPECT_EQ(definition->depthScale, 1.0f);
  // sqrt(ey + max(cz^2 + ex, cx^2 + ez)) with c = 0, s = (2, 3), k = 1: sqrt(4 + 9).
  EXPECT_FLOAT_EQ(definition->radius, std::sqrt(13.0f));
  // The volume radius comes from SPHERE 2.5, while the definition radius stays sqrt(13).
  EXPECT_FLOAT_EQ(r3xGetVolumeRadius(definition->defaultInstance->volume), 2.5f);
}

// One light definition feeds an ambient, a directional and a point light, each tied to the room.
// The point light finds its region from its position.
TEST_F(WorldParserTest, LightsReachTheirRegions) {
  ASSERT_EQ(Load(InWorld("LIGHTDEFINITION TAG lamp NUMFRAMES 2 LIGHTLEVELS 0.5 1.0 CURRENTFRAME 2 "
                         "COLOR 1.0 0.0 0.0 COLOR 0.0 -0.0 1.0 ENDLIGHTDEFINITION\n",
                         "AMBIENTLIGHT TAG glow LIGHT lamp NUMREGIONS 1 REGIONS 1 "
                         "ENDAMBIENTLIGHT\n"
                         "DIRECTIONALLIGHT TAG sun NORMAL 0.0 3.0 4.0 LIGHT lamp STATIC "
                         "NUMREGIONS 1 REGIONS 1 ENDDIRECTIONALLIGHT\n"
                         "POINTLIGHT TAG bulb XYZ 5.0 5.0 5.0 LIGHT lamp RADIUSOFINFLUENCE 2.0 "
                         "STATIC ENDPOINTLIGHT\n")),
            0)
      << ::testing::PrintToString(TakeMessages());
  // The definition is found by its TAG.
  auto* definition = Find<R3xLightDef>("lamp");
  ASSERT_NE(definition, nullptr);
  // NUMFRAMES 2 is matched by the two LIGHTLEVELS and the two COLORs.
  EXPECT_EQ(definition->frameCount, 2u);
  ASSERT_NE(definition->colours, nullptr);
  // Colours are stored flat, three per frame, so index 5 is frame 2's blue, 1.0. Frame 2's green
  // of -0.0 is accepted, unlike the -1.0 in the NegativeColour case.
  EXPECT_EQ(definition->colours[5], 1.0f);
  // CURRENTFRAME 2 is stored 0-based as 1, and the frame shown is that same frame.
  EXPECT_EQ(definition->defaultInstance->currentFrame, 1u);
  EXPECT_EQ(_r3xLightShownFrame(definition->defaultInstance), 1u);
  // The ambient light is found by its TAG.
  auto* glow = Find<R3xLight>("glow");
  ASSERT_NE(glow, nullptr);
  // REGIONS 1 is 1-based and names region 0, whose mesh now holds the ambient light.
  EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 0))->ambient, glow);
  // The directional light is found by its TAG.
  auto* sun = Find<R3xDirectionalLight>("sun");
  ASSERT_NE(sun, nullptr);
  // NORMAL 0 3 4 is normalised by its length 5, giving 3/5 = 0.6 and 4/5 = 0.8.
  EXPECT_FLOAT_EQ(sun->direction[1], 0.6f);
  EXPECT_FLOAT_EQ(sun->direction[2], 0.8f);
  // STATIC sets the static flag in the light's header.
  EXPECT_NE(sun->header.flags & R3X_FLAG_STATIC, 0u);
  // The point light is found by its TAG.
  auto* bulb = Find<R3xPointLight>("bulb");
  ASSERT_NE(bulb, nullptr);
  // RADIUSOFINFLUENCE 2.0 is kept as the radius.
  EXPECT_EQ(bulb->radius, 2.0f);
  // The bulb sits at (5,5,5), inside the room's sphere, so it reaches one region even though no
  // REGIONS list was given.
  EXPECT_EQ(bulb->regionCount, 1u);
}

// Shape definitions are then used as 3D sprite volumes in three ways: as a sphere list instance,
// as a polyhedron instance, and as volume only.
TEST_F(WorldParserTest, ShapesAndVolumes) {
  ASSERT_EQ(Load("SPHERELISTDEFINITION TAG balls BOUNDINGRADIUS 3.0 SCALEFACTOR 1.0 NUMSPHERES 2 "
                 "SPHERE 0.0 0.0 1.0 0.5 SPHERE 0.0 0.0 2.0 0.25 ENDSPHERELISTDEFINITION\n"
                 "POLYHEDRONDEFINITION TAG box BOUNDINGRADIUS 2.0 SCALEFACTOR 1.0 NUMVERTICES 3 "
                 "XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 XYZ 0.0 1.0 0.0 NUMFACES 1 "
                 "FACE 1 NUMVERTICES 3 VERTEXLIST 1 2 3 ENDFACE 1 ENDPOLYHEDRONDEFINITION\n"
                 "3DSPRITEDEF 3DSPRITETAG a NUMVERTICES 0 NUMBSPNODES 0 "
                 "SPHERELIST DEFINITION balls TAG b1 SCALEFACTOR 2.0 ENDSPHERELIST END3DSPRITEDEF\n"
                 "3DSPRITEDEF 3DSPRITETAG b NUMVERTICES 0 NUMBSPNODES 0 "
                 "POLYHEDRON DEFINITION box ENDPOLYHEDRON END3DSPRITEDEF\n"
                 "3DSPRITEDEF 3DSPRITETAG c NUMVERTICES 0 NUMBSPNODES 0 SPRITEVOLUMEONLY "
                 "BOUNDINGRADIUS 4.0 END3DSPRITEDEF\n"),
            0)
      << ::testing::PrintToString(TakeMessages());
  // The sphere list definition is registered under its TAG.
  auto* balls = Find<R3xSphereListDef>("balls");
  ASSERT_NE(balls, nullptr);
  // The polyhedron definition is registered under its TAG.
  auto* box = Find<R3xPolyhedronDef>("box");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->faceCount, 1u);
  // A face of three vertices has three edges.
  EXPECT_EQ(box->faces[0].edgeCount, 3);
  // Sprite "a" has no faces of its own, and its volume comes from the SPHERELIST block.
  const R3xVolume* a = Find<R3x3DSpriteDef>("a")->defaultInstance->volume;
  ASSERT_EQ(a->type, R3X_TYPE_SPHERE_LIST);
  // The instance's SCALEFACTOR 2.0 is kept, not the definition's 1.0.
  EXPECT_EQ(reinterpret_cast<const R3xSphereList*>(a)->scale, 2.0f);
  // Sprite "b" takes its volume from the POLYHEDRON block.
  EXPECT_EQ(Find<R3x3DSpriteDef>("b")->defaultInstance->volume->type, R3X_TYPE_POLYHEDRON);
  // SPRITEVOLUMEONLY gives the shared no-collision volume, and BOUNDINGRADIUS 4.0 becomes the
  // sprite radius.
  EXPECT_EQ(Find<R3x3DSpriteDef>("c")->defaultInstance->volume, r3xNoCollisionVolume());
  EXPECT_EQ(Find<R3x3DSpriteDef>("c")->radius, 4.0f);
}

// An actor with one action and two levels of detail, placed in the room by LOCATION. The world
// block is needed for the region it names.
TEST_F(WorldParserTest, ActorDefinitionAndInstance) {
  ASSERT_EQ(Load(InWorld(std::string(kSimpleSprite),
                         "ACTORDEF 1 ACTORTAG tank ACTIVEGEOMETRY CALLBACK none NUMACTIONS 1 "
                         "ACTION 1 NUMLEVELSOFDETAIL 2 "
                         "LEVELOFDETAIL 1 SIMPLESPRITE brick MAXDISTANCE 10.0 ENDLEVELOFDETAIL 1 "
                         "LEVELOFDETAIL 2 NULLSPRITE DISTANCE 20.0 ENDLEVELOFDETAIL 2 ENDACTION 1 "
                         "SPHERE 1.5 ENDACTORDEF 1\n"
                         "ACTORINST 1 DEFINITION tank TAG t1 ACTIVE CURRENTACTION 1 "
                         "LOCATION 1 5.0 5.0 5.0 10 0 0 BOUNDINGRADIUS 2.0 SCALEFACTOR 1.0 "
                         "ENDACTORINST 1\n")),
            0)
      << ::testing::PrintToString(TakeMessages());
  // The definition is found by its ACTORTAG.
  auto* definition = Find<R3xActorDef>("tank");
  ASSERT_NE(definition, nullptr);
  // NUMACTIONS 1 gives one action.
  ASSERT_EQ(definition->actionCount, 1u);
  // NUMLEVELSOFDETAIL 2 gives two levels.
  ASSERT_EQ(definition->actions[0].levelCount, 2u);
  const R3xLodLevel* levels = definition->actions[0].levels;
  // Each level is held as squared distances. MAXDISTANCE 10 gives an upper value of 100. The next
  // level switches back at the previous upper value (100) and goes up to DISTANCE 20 squared
  // (400).
  EXPECT_EQ(levels[0].switchBackSquared, 0.0f);
  EXPECT_EQ(levels[0].upperSquared, 100.0f);
  EXPECT_EQ(levels[1].switchBackSquared, 100.0f);
  EXPECT_EQ(levels[1].upperSquared, 400.0f);
  // The second level is a NULLSPRITE, and its part index is 1. The actor's part at that position
  // is the shared null part.
  EXPECT_EQ(levels[1].partIndex, 1);
  // The instance is found by its TAG.
  auto* actor = Find<R3xActor>("t1");
  ASSERT_NE(actor, nullptr);
  // Zero-initialised so that only fields filled by r3xGetActorPlacement matter.
  R3xPlacement placement{};
  // Fills the placement from the actor's stored location.
  r3xGetActorPlacement(actor, &placement);
  EXPECT_EQ(placement.x, 5.0f);
  // LOCATION 1 5.0 5.0 5.0 10 0 0 names region 1, then x y z, then the heading 10.
  EXPECT_EQ(placement.heading, 10.0f);
  // The instance's BOUNDINGRADIUS 2.0 is used, not the definition's SPHERE 1.5.
  EXPECT_EQ(r3xGetActorRadius(actor), 2.0f);
  // Action 0, level 0 is the brick simple sprite.
  EXPECT_EQ(r3xGetActorPart(actor, 0, 0)->type, R3X_TYPE_SIMPLE_SPRITE);
  // Action 0, level 1, the NULLSPRITE, is the shared null part.
  EXPECT_EQ(r3xGetActorPart(actor, 0, 1), r3xNullPart());
}

// The callback runs once after each definition, with phase 1 and a total of 0. `done` counts the
// definitions loaded so far.
TEST_F(WorldParserTest, ProgressIsReportedAfterEachDefinition) {
  // Collects the `done` values from each callback call.
  struct Calls {
    std::vector<std::uint32_t> counts;
  } calls;
  // Written as p.wld. The loader is given the full path, so no working folder change is needed.
  const std::string file =
      folder_.Write("p.wld",
                    "LIGHTDEFINITION TAG a NUMFRAMES 1 LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n"
                    "LIGHTDEFINITION TAG b NUMFRAMES 1 LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n");
  // This calls the loader directly so that the progress callback and its user pointer can be
  // passed.
  EXPECT_EQ(r3xLoadWorldFile(
                file.c_str(), world_, nullptr, nullptr,
                [](void* user, std::int32_t phase, std::uint32_t done, std::uint32_t total) {
                  // The lambda captures nothing, so it converts to a plain function pointer. The
                  // user pointer carries `calls`.
                  EXPECT_EQ(phase, 1);
                  // The total stays 0 throughout this text load.
                  EXPECT_EQ(total, 0u);
                  // Records each count in call order.
                  static_cast<Calls*>(user)->counts.push_back(done);
                },
                &calls),
            0);
  // Two definitions give two calls, with done = 1 and then done = 2.
  EXPECT_EQ(calls.counts, (std::vector<std::uint32_t>{1, 2}));
}

// Each error of the language on a minimal bad input: its message and the line it is seen on.
struct ErrorCase {
  // Becomes the test name's suffix and is what PrintTo shows.
  const char* name;
  // The full file text. Its newlines decide which line a message reports.
  std::string text;
  // The message text without the file and line suffix, which Where adds.
  std::string message;
  // The line the engine reports. It can be the line of the token read after the faulty one, not
  // the faulty statement's own line.
  int line;
};

// Prints only the case name, so a failing case is named and its long text is not dumped.
void PrintTo(const ErrorCase& error, std::ostream* out) { *out << error.name; }

// Runs the same fixture once for each error case listed below.
class WorldParserErrorTest : public WorldParserTest,
                             public ::testing::WithParamInterface<ErrorCase> {};

// The message list must match exactly: one message, with the text, file and line. Any extra
// message fails the case.
TEST_P(WorldParserErrorTest, StopsWithTheMessage) {
  // Each case must make the load fail.
  EXPECT_EQ(Load(GetParam().text), R3X_ERR_FAILED);
  // The expected list holds the single message with its full suffix.
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{GetParam().message + Where("test.wld", GetParam().line)});
}

const std::string kLight =
    "LIGHTDEFINITION TAG lamp NUMFRAMES 1 LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n";

INSTANTIATE_TEST_SUITE_P(
    Messages, WorldParserErrorTest,
    ::testing::Values(
        ErrorCase{"WorldVertexCount", "QZVWORLD w NUMVERTICES 2 XYZ 0.0 0.0 0.0\nENDWORLD w",
                  "NUMVERTICES is invalid", 2},
        ErrorCase{"FrameCount",
                  "SIMPLESPRITEDEF SIMPLESPRITETAG s NUMFRAMES 3 FRAME \"brick.bmp\" a\n"
                  "FRAME \"brick.bmp\" b ENDSIMPLESPRITEDEF\n",
                  "NUMFRAMES is invalid", 3},
        ErrorCase{"MissingBitmap",
                  "SIMPLESPRITEDEF SIMPLESPRITETAG s NUMFRAMES 1\nFRAME \"none.bmp\" a b",
                  "cannot define FRAME a from bitmap none.bmp in BMP file", 2},
        ErrorCase{"MissingMipBitmap",
                  "SIMPLESPRITEDEF SIMPLESPRITETAG s NUMFRAMES 1 BMINFO a \"x.bmp\"\n",
                  "cannot define BMINFO a in BMP file", 2},
        ErrorCase{"HeadingFrames",
                  std::string(kSimpleSprite) +
                      "2DSPRITEDEF 2DSPRITETAG t NUMFRAMES 1 SPRITESIZE 1.0 1.0 NUMPITCHES 1 "
                      "PITCH PITCHCAP 1 NUMHEADINGS 2 HEADING HEADINGCAP 1 FRAME \"brick.bmp\" a "
                      "ENDHEADING HEADING HEADINGCAP 2 ENDHEADING ENDPITCH "
                      "RENDERMETHOD USERDEFINED 1 END2DSPRITEDEF",
                  "incorrect number of FRAMEs", 2},
        ErrorCase{"UVPairs",
                  "3DSPRITEDEF 3DSPRITETAG t NUMVERTICES 3 XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 "
                  "XYZ 0.0 1.0 0.0 NUMBSPNODES 1 BSPNODE NUMVERTICES 3 VERTEXLIST 1 2 3\n"
                  "RENDERMETHOD USERDEFINED 1 RENDERINFO UV 0.0 0.0 UV 0.0 0.0 UV 0.0 0.0 "
                  "UV 0.0 0.0 ENDRENDERINFO",
                  "wrong number of UV pairs", 2},
        ErrorCase{"RgbPenWithoutPalette",
                  "2DSPRITEDEF 2DSPRITETAG t NUMFRAMES 0 SPRITESIZE 1.0 1.0 NUMPITCHES 0\n"
                  "RENDERMETHOD USERDEFINED 1 RENDERINFO RGBPEN 1 2 3 ENDRENDERINFO",
                  "no palette specified for RGB values", 2},
        ErrorCase{"NoSimpleSpriteDefinition",
                  "2DSPRITEDEF 2DSPRITETAG t NUMFRAMES 0 SPRITESIZE 1.0 1.0 NUMPITCHES 0\n"
                  "RENDERMETHOD USERDEFINED 1 RENDERINFO SIMPLESPRITEINST TAG nothing "
                  "ENDSIMPLESPRITEINST",
                  "no simple sprite definition for nothing", 2},
        ErrorCase{"FlatFace",
                  "3DSPRITEDEF 3DSPRITETAG t NUMVERTICES 3 XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 "
                  "XYZ 2.0 0.0 0.0 NUMBSPNODES 1 BSPNODE NUMVERTICES 3 VERTEXLIST 1 2 3 "
                  "RENDERMETHOD USERDEFINED 1 FRONTTREE 0 BACKTREE 0 ENDBSPNODE\nEND3DSPRITEDEF",
                  "_r3xCompute3DSpritePlane: zero length normal!", 2},
        ErrorCase{"TwoCornerFace",
                  "3DSPRITEDEF 3DSPRITETAG t NUMVERTICES 2 XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 "
                  "NUMBSPNODES 1 BSPNODE NUMVERTICES 2 VERTEXLIST 1 2 "
                  "RENDERMETHOD USERDEFINED 1 FRONTTREE 0 BACKTREE 0 ENDBSPNODE\nEND3DSPRITEDEF",
                  "_r3xCompute3DSpritePlane: Not a Valid Polygon!", 2},
        ErrorCase{"FaceVertexOutOfRange",
                  "3DSPRITEDEF 3DSPRITETAG t NUMVERTICES 1 XYZ 0.0 0.0 0.0 NUMBSPNODES 1 "
                  "BSPNODE NUMVERTICES 3 VERTEXLIST 1 2 9 RENDERMETHOD USERDEFINED 1 "
                  "FRONTTREE 0 BACKTREE 0 ENDBSPNODE\nEND3DSPRITEDEF",
                  "vertex number 2 is out of range", 2},
        ErrorCase{"BspNodeCount",
                  "3DSPRITEDEF 3DSPRITETAG t NUMVERTICES 0 NUMBSPNODES 1\nEND3DSPRITEDEF",
                  "NUMBSPNODES is invalid", 2},
        ErrorCase{"PitchCount",
                  "2DSPRITEDEF 2DSPRITETAG t NUMFRAMES 0 SPRITESIZE 1.0 1.0 NUMPITCHES 1\n"
                  "RENDERMETHOD USERDEFINED 1 END2DSPRITEDEF",
                  "NUMPITCHES is invalid", 2},
        ErrorCase{"No3DSprite",
                  "ACTORDEF ACTORTAG a NUMACTIONS 1 ACTION NUMLEVELSOFDETAIL 1\n"
                  "LEVELOFDETAIL 3DSPRITE nothing",
                  "no definition for 3D sprite: nothing", 2},
        ErrorCase{"No2DSprite",
                  "ACTORDEF ACTORTAG a NUMACTIONS 1 ACTION NUMLEVELSOFDETAIL 1\n"
                  "LEVELOFDETAIL 2DSPRITE nothing",
                  "no definition for 2D sprite: nothing", 2},
        ErrorCase{"NoSimpleSprite",
                  "ACTORDEF ACTORTAG a NUMACTIONS 1 ACTION NUMLEVELSOFDETAIL 1\n"
                  "LEVELOFDETAIL SIMPLESPRITE nothing",
                  "no definition for simple sprite: nothing", 2},
        ErrorCase{"MixedLevels",
                  std::string(kSimpleSprite) +
                      "ACTORDEF ACTORTAG a NUMACTIONS 1 ACTION NUMLEVELSOFDETAIL 2 "
                      "LEVELOFDETAIL SIMPLESPRITE brick ENDLEVELOFDETAIL LEVELOFDETAIL "
                      "RENDERMETHOD USERDEFINED 1 ENDLEVELOFDETAIL ENDACTION\nENDACTORDEF",
                  "invalid LOD somewhere in action list", 3},
        ErrorCase{"ActionCount",
                  "ACTORDEF ACTORTAG a NUMACTIONS 2 ACTION NUMLEVELSOFDETAIL 1 "
                  "LEVELOFDETAIL NULLSPRITE ENDLEVELOFDETAIL ENDACTION\nENDACTORDEF",
                  "NUMACTIONS is invalid", 2},
        ErrorCase{"LevelCount",
                  "ACTORDEF ACTORTAG a NUMACTIONS 1 ACTION NUMLEVELSOFDETAIL 2 "
                  "LEVELOFDETAIL NULLSPRITE ENDLEVELOFDETAIL ENDACTION\nENDACTORDEF",
                  "NUMLEVELSOFDETAIL is invalid", 2},
        ErrorCase{"NoActorDefinition",
                  "ACTORINST DEFINITION nothing SPRITESIZE 1.0 1.0\nENDACTORINST",
                  "no definition for actor: nothing", 2},
        ErrorCase{"ActorWithoutVolume",
                  "ACTORDEF ACTORTAG a NUMACTIONS 1 ACTION NUMLEVELSOFDETAIL 1 "
                  "LEVELOFDETAIL NULLSPRITE ENDLEVELOFDETAIL ENDACTION ENDACTORDEF\n"
                  "ACTORINST DEFINITION a SPRITESIZE 0.0 0.0\nENDACTORINST",
                  "could not create volume", 3},
        ErrorCase{"ActorOutsideEveryRegion",
                  "ACTORDEF ACTORTAG a NUMACTIONS 1 ACTION NUMLEVELSOFDETAIL 1 "
                  "LEVELOFDETAIL NULLSPRITE ENDLEVELOFDETAIL ENDACTION ENDACTORDEF\n"
                  "ACTORINST DEFINITION a TAG b SPRITESIZE 1.0 1.0\nENDACTORINST",
                  "could not create instance of a for actor: b", 3},
        ErrorCase{"LightLevelCount",
                  "LIGHTDEFINITION TAG l NUMFRAMES 2 LIGHTLEVELS 1.0\nENDLIGHTDEFINITION",
                  "NUMFRAMES is invalid", 2},
        ErrorCase{"ColourCount",
                  "LIGHTDEFINITION TAG l NUMFRAMES 2 LIGHTLEVELS 1.0 1.0 COLOR 1.0 1.0 1.0\n"
                  "ENDLIGHTDEFINITION",
                  "number of COLOR settings must equal NUMFRAMES (or zero)", 2},
        ErrorCase{"NegativeColour",
                  "LIGHTDEFINITION TAG l NUMFRAMES 1 LIGHTLEVELS 1.0 COLOR 1.0 -1.0 1.0\n",
                  "color values must be positive", 1},
        ErrorCase{"LightOfABitmap",
                  std::string(kSimpleSprite) + "AMBIENTLIGHT LIGHT brickbmp\nNUMREGIONS 0",
                  "no definition for light: brickbmp", 2},
        ErrorCase{"RegionListCount",
                  kLight + "AMBIENTLIGHT LIGHT lamp NUMREGIONS 2 REGIONS 1\nENDAMBIENTLIGHT",
                  "NUMREGIONS is invalid", 3},
        ErrorCase{"AmbientRegionMissing",
                  kLight + "AMBIENTLIGHT LIGHT lamp NUMREGIONS 1 REGIONS 4\nENDAMBIENTLIGHT",
                  "could not set ambient light for region", 3},
        ErrorCase{"DirectionalRegionMissing",
                  kLight + "DIRECTIONALLIGHT NORMAL 0.0 0.0 1.0 LIGHT lamp NUMREGIONS 1 "
                           "REGIONS 4\nENDDIRECTIONALLIGHT",
                  "could not add directional light to region", 3},
        ErrorCase{"PointLightOutside",
                  kLight + "POINTLIGHT XYZ 0.0 0.0 0.0 LIGHT lamp RADIUSOFINFLUENCE 1.0\n"
                           "ENDPOINTLIGHT",
                  "could not create point light", 3},
        ErrorCase{"SphereCount",
                  "SPHERELISTDEFINITION TAG s BOUNDINGRADIUS 1.0 SCALEFACTOR 1.0 NUMSPHERES 2 "
                  "SPHERE 0.0 0.0 0.0 1.0\nENDSPHERELISTDEFINITION",
                  "NUMSPHERES is invalid", 2},
        ErrorCase{"FaceCount",
                  "POLYHEDRONDEFINITION TAG p BOUNDINGRADIUS 1.0 SCALEFACTOR 1.0 NUMVERTICES 0 "
                  "NUMFACES 1\nENDPOLYHEDRONDEFINITION",
                  "NUMFACES is invalid", 2},
        ErrorCase{"NoSphereList",
                  "3DSPRITEDEF 3DSPRITETAG t NUMVERTICES 0 NUMBSPNODES 0 SPHERELIST DEFINITION "
                  "nothing\nENDSPHERELIST",
                  "no definition for sphere list: nothing", 2},
        ErrorCase{"NoPolyhedron",
                  "3DSPRITEDEF 3DSPRITETAG t NUMVERTICES 0 NUMBSPNODES 0 POLYHEDRON DEFINITION "
                  "nothing\nENDPOLYHEDRON",
                  "no definition for polyhedron: nothing", 2},
        ErrorCase{"MissingInclude", "INCLUDE \"absent.wld\"    // a longer line\n",
                  "could not open include file: absent.wld", 1}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The file that an INCLUDE names is pushed before the token after its name is read: that
// token comes from the include file, so both definitions load in order.
// Every index field of the language: a 1-based number, counted from 1 in the file, whose number
// outside its list ("@" in the text) is refused with the field's message or held for the code
// that bounds it later, INT_MIN as any other. The in-range number 1 loads without a message.
struct IndexField {
  // Becomes the test name's suffix and is what PrintTo shows.
  const char* name;
  // File text with "@" wherever the index under test goes.
  std::string text;
  // The refusal of a number outside the list, "@" standing for the number; empty when the
  // world loads.
  std::string refusal;
};

// Prints only the field name in failure output.
void PrintTo(const IndexField& field, std::ostream* out) { *out << field.name; }

// Runs the same fixture once for each index field listed below.
class WorldParserIndexFields : public WorldParserTest,
                               public ::testing::WithParamInterface<IndexField> {};

// Replaces every "@" with the decimal number. The search goes on after the inserted text, so the
// text is scanned once from left to right. For example, "RANGE 1 @" with -1 becomes "RANGE 1 -1".
std::string WithNumber(std::string text, std::int64_t number) {
  // The number is formatted once and reused for each "@".
  const std::string value = std::to_string(number);
  // Each search starts where the previous replacement ended.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    // One "@" is replaced by the whole number.
    text.replace(at, 1, value);
    // Skips past the inserted digits.
    at += value.size();
  }
  // Returns the text with every "@" replaced.
  return text;
}

// The in-range value 1 must load first, which shows the text is valid apart from the index. Each
// out-of-range number then gets a fresh world, so that tags from the previous load cannot clash.
TEST_P(WorldParserIndexFields, RefuseEveryNumberOutsideTheirList) {
  // The field under test, shared by each load below.
  const IndexField& field = GetParam();
  ASSERT_EQ(Load(WithNumber(field.text, 1)), 0) << ::testing::PrintToString(TakeMessages());
  for (const std::int64_t number :
       {std::int64_t{INT32_MIN}, std::int64_t{-1}, std::int64_t{5}, std::int64_t{INT32_MAX}}) {
    // Failures report which number was being tested.
    SCOPED_TRACE(number);
    // Created with the same arguments as in SetUp, so each number starts from an empty world.
    r3xDestroyWorld(world_);
    world_ = r3xCreateWorld(nullptr, 0, nullptr);
    // Loads the text with this number in place of "@".
    const std::int32_t result = Load(WithNumber(field.text, number));
    // Collects the messages from this one load.
    std::vector<std::string> messages = TakeMessages();
    for (std::string& message : messages) {
      // Cuts off the file and line suffix, so only the message text is compared with `refusal`.
      // Each message must carry "\nfile: ", because erase from npos throws.
      message.erase(message.find("\nfile: "));
    }
    // An empty refusal means the number is accepted at parse time for every case: the world loads,
    // and no message is left.
    if (field.refusal.empty()) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    } else {
      // Otherwise, the load fails with exactly one message, with "@" in the refusal replaced by
      // the same number.
      EXPECT_EQ(result, R3X_ERR_FAILED);
      EXPECT_EQ(messages, std::vector<std::string>{WithNumber(field.refusal, number)});
    }
  }
}

// Opens a polyhedron with three vertices and NUMFACES 1. The caller adds the FACE block and
// ENDPOLYHEDRONDEFINITION.
const std::string kPolyhedron =
    "POLYHEDRONDEFINITION TAG box BOUNDINGRADIUS 2.0 SCALEFACTOR 1.0 NUMVERTICES 3 "
    "XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 XYZ 0.0 1.0 0.0 NUMFACES 1 ";

// Opens an actor whose one level is the brick sprite, so kSimpleSprite must come first. The caller
// adds fields and ENDACTORDEF.
const std::string kActorDef =
    "ACTORDEF ACTORTAG thing NUMACTIONS 1 ACTION 1 NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 "
    "SIMPLESPRITE brick ENDLEVELOFDETAIL 1 ENDACTION 1 ";

// A complete 2D sprite with "@" at CURRENTFRAME. It reads brick.bmp directly and needs no simple
// sprite definition.
const std::string kTwoDSprite =
    "2DSPRITEDEF 2DSPRITETAG card NUMFRAMES 1 CURRENTFRAME @ SPRITESIZE 1.0 1.0 NUMPITCHES 1 "
    "PITCH 1 PITCHCAP 90 NUMHEADINGS 1 HEADING 1 HEADINGCAP 360 FRAME \"brick.bmp\" a "
    "ENDHEADING 1 ENDPITCH 1 RENDERMETHOD USERDEFINED 1 END2DSPRITEDEF\n";

// The world of InWorld with a sky region after its room.
std::string WithSky(const std::string& sky) {
  // InWorld with an empty `before` holds "NUMREGIONS 1" only once, in the world block, so the
  // replacement raises the region count and leaves nothing else changed. The 12 is the length of
  // that text.
  std::string text = InWorld("");
  text.replace(text.find("NUMREGIONS 1"), 12, "NUMREGIONS 2");
  // The sky region goes after ENDREGION 1 and before WORLDTREE, as region 2. `sky` is placed after
  // its action list, before ENDREGION 2.
  text.insert(text.find("WORLDTREE"),
              "SKYREGION 2 REGIONTAG sky NUMREGIONVERTEX 1 XYZ 0.0 0.0 50.0 NUMACTIONS 1 "
              "ACTION 1 NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 RENDERMETHOD USERDEFINED 1 "
              "ENDLEVELOFDETAIL 1 ENDACTION 1 " +
                  sky + " ENDREGION 2\n");
  // The returned world now holds two regions, the room and the sky.
  return text;
}

// The text of InWorld with `from` replaced by `to`.
std::string InWorldWith(const std::string& from, const std::string& to) {
  // Only the first match is replaced, and `from` must occur in the text, because a failed find
  // gives npos, on which replace throws.
  std::string text = InWorld("");
  // The replacement may differ in length from `from`; the rest of the text shifts to fit.
  text.replace(text.find(from), from.size(), to);
  // The rest of InWorld's world is unchanged.
  return text;
}

// The cases with empty refusals load for every number: the light and 2D sprite current frames,
// both LOCATION regions, the sky's CURRENTACTION, the sprite FRONTTREE (an out-of-range child
// becomes no child, as in kFaceTree) and VISLISTINDEX. ObstacleFace swaps the vertex entry for
// EDGEWALL, whose index names the room's one wall.
INSTANTIATE_TEST_SUITE_P(
    Fields, WorldParserIndexFields,
    ::testing::Values(
        IndexField{"LightCurrentFrame",
                   InWorld("LIGHTDEFINITION TAG lamp NUMFRAMES 1 LIGHTLEVELS 1.0 CURRENTFRAME @ "
                           "ENDLIGHTDEFINITION\n"),
                   ""},
        IndexField{"SimpleSpriteCurrentFrame",
                   "SIMPLESPRITEDEF SIMPLESPRITETAG s NUMFRAMES 1 FRAME \"brick.bmp\" a "
                   "CURRENTFRAME @ ENDSIMPLESPRITEDEF\n",
                   "could not create simple sprite definition"},
        IndexField{"TwoDSpriteCurrentFrame", kTwoDSprite, ""},
        IndexField{"ActorDefCurrentAction",
                   InWorld(kSimpleSprite, kActorDef + "CURRENTACTION @ ENDACTORDEF\n"),
                   "could not define actor"},
        IndexField{
            "ActorInstCurrentAction",
            InWorld(kSimpleSprite, kActorDef + "ENDACTORDEF\nACTORINST DEFINITION thing TAG t1 "
                                               "CURRENTACTION @ BOUNDINGRADIUS 1.0 SCALEFACTOR 1.0 "
                                               "ENDACTORINST\n"),
            "PostActorCreate: could not set actor current action"},
        IndexField{"ActorDefLocationRegion",
                   InWorld(kSimpleSprite, kActorDef + "LOCATION @ 5.0 5.0 5.0 0 0 0 ENDACTORDEF\n"),
                   ""},
        IndexField{
            "ActorInstLocationRegion",
            InWorld(kSimpleSprite, kActorDef + "ENDACTORDEF\nACTORINST DEFINITION thing TAG t1 "
                                               "LOCATION @ 5.0 5.0 5.0 0 0 0 BOUNDINGRADIUS 1.0 "
                                               "SCALEFACTOR 1.0 ENDACTORINST\n"),
            ""},
        IndexField{"SkyCurrentAction", WithSky("CURRENTACTION @"), ""},
        IndexField{"AmbientLightRegion",
                   InWorld(kLight,
                           "AMBIENTLIGHT LIGHT lamp NUMREGIONS 1 REGIONS @ "
                           "ENDAMBIENTLIGHT\n"),
                   "could not set ambient light for region"},
        IndexField{"DirectionalLightRegion",
                   InWorld(kLight,
                           "DIRECTIONALLIGHT NORMAL 0.0 0.0 1.0 LIGHT lamp NUMREGIONS 1 "
                           "REGIONS @ ENDDIRECTIONALLIGHT\n"),
                   "could not add directional light to region"},
        IndexField{"PointLightRegion",
                   InWorld(kLight,
                           "POINTLIGHT XYZ 5.0 5.0 5.0 LIGHT lamp RADIUSOFINFLUENCE 2.0 "
                           "STATICINFLUENCE NUMREGIONS 1 REGIONS @ ENDPOINTLIGHT\n"),
                   "could not add point light to region"},
        IndexField{"PolyhedronFaceVertex",
                   kPolyhedron + "FACE 1 NUMVERTICES 3 VERTEXLIST 1 2 @ ENDFACE 1 "
                                 "ENDPOLYHEDRONDEFINITION\n",
                   "CreateEdgePolygon: index out of range"},
        IndexField{"SpriteFaceVertex",
                   "3DSPRITEDEF 3DSPRITETAG tri NUMVERTICES 3 XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 "
                   "XYZ 0.0 1.0 0.0 NUMBSPNODES 1 BSPNODE 1 NUMVERTICES 3 VERTEXLIST @ 2 3 "
                   "RENDERMETHOD USERDEFINED 1 FRONTTREE 0 BACKTREE 0 ENDBSPNODE 1 "
                   "END3DSPRITEDEF\n",
                   "vertex number @ is out of range"},
        IndexField{"SpriteFaceFrontTree",
                   "3DSPRITEDEF 3DSPRITETAG tri NUMVERTICES 3 XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 "
                   "XYZ 0.0 1.0 0.0 NUMBSPNODES 2 BSPNODE 1 NUMVERTICES 3 VERTEXLIST 1 2 3 "
                   "RENDERMETHOD USERDEFINED 1 FRONTTREE 0 BACKTREE 0 ENDBSPNODE 1 "
                   "BSPNODE 2 NUMVERTICES 3 VERTEXLIST 1 3 2 RENDERMETHOD USERDEFINED 1 "
                   "FRONTTREE @ BACKTREE 0 ENDBSPNODE 2 END3DSPRITEDEF\n",
                   ""},
        IndexField{"WallVertex",
                   InWorldWith("VERTEXLIST 1 2 3 RENDERMETHOD", "VERTEXLIST 1 2 @ RENDERMETHOD"),
                   "wall vertex @ is out of range"},
        IndexField{"ProximalRegion",
                   InWorldWith("REGIONTAG room",
                               "REGIONTAG room NUMPROXIMALREGIONS 1 "
                               "PROXIMALREGION @ 10.0"),
                   "PROXIMALREGION @ is out of range"},
        IndexField{"ObstacleNextRegion", InWorldWith("NEXTREGION 0", "NEXTREGION @"),
                   "NEXTREGION @ is out of range"},
        IndexField{"ObstacleVertex", InWorldWith("XYZ_VERTEX 0 1", "XYZ_VERTEX 0 @"),
                   "obstacle vertex @ is out of range"},
        IndexField{"ObstacleFace", InWorldWith("XYZ_VERTEX 0 1", "EDGEWALL 0 @"),
                   "obstacle face @ is out of range"},
        IndexField{"VisibleListRegion", InWorldWith("RANGE 1 1", "RANGE 1 @"),
                   "VISIBLELIST region @ is out of range"},
        IndexField{"VisNodeList", InWorldWith("VISLISTINDEX 1", "VISLISTINDEX @"), ""},
        IndexField{"WorldNodeRegion", InWorldWith("WORLDREGIONTAG 1", "WORLDREGIONTAG @"),
                   "WORLDREGIONTAG @ is out of range"}),
    [](const ::testing::TestParamInfo<IndexField>& info) { return std::string(info.param.name); });

TEST_F(WorldParserTest, IncludeTakesEffectBeforeTheNextToken) {
  // Written into the scratch folder, where Load's working folder points.
  folder_.Write("inc.wld",
                "LIGHTDEFINITION TAG first NUMFRAMES 1 LIGHTLEVELS 1.0 "
                "ENDLIGHTDEFINITION\n");
  // INCLUDE comes first, then the main file's own definition.
  ASSERT_EQ(Load("INCLUDE \"inc.wld\"\nLIGHTDEFINITION TAG second NUMFRAMES 1 LIGHTLEVELS 1.0 "
                 "ENDLIGHTDEFINITION\n"),
            0)
      << ::testing::PrintToString(TakeMessages());
  // Definitions are kept in load order, so slot 0 holds the included "first".
  ASSERT_EQ(world_->lightDefs.count, 2u);
  // Each slot's object starts with the header that holds its tag.
  EXPECT_STREQ(reinterpret_cast<R3xObjectHeader*>(world_->lightDefs.slots[0].object)->tag, "first");
  // The main file's own definition follows in slot 1.
  EXPECT_STREQ(reinterpret_cast<R3xObjectHeader*>(world_->lightDefs.slots[1].object)->tag,
               "second");
}

// main.wld includes inner.wld from the same pack. other.wld includes disk.wld, which exists only
// on disk in the working folder.
TEST_F(WorldParserTest, IncludeInsideAnArchive) {
  // Turns text into the byte vectors the pack writer takes.
  auto bytes = [](const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  // Exists on disk in the working folder but not in the pack.
  folder_.Write("disk.wld",
                "LIGHTDEFINITION TAG disk NUMFRAMES 1 LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n");
  // The pack holds three entries and is written with a header layout.
  const std::string pack = folder_.Write(
      "w.pak",
      mkdata::BuildPack(
          {{"main.wld", bytes("INCLUDE \"inner.wld\"\nLIGHTDEFINITION TAG outer NUMFRAMES 1 "
                              "LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n")},
           {"inner.wld", bytes("LIGHTDEFINITION TAG inner NUMFRAMES 1 LIGHTLEVELS 1.0 "
                               "ENDLIGHTDEFINITION\n")},
           {"other.wld", bytes("// made on disk\nINCLUDE \"disk.wld\"\n")}},
          mkdata::PackLayout::kHeader));
  // Opened from the scratch folder. It is closed at the end, after every read from it.
  R3xWad* wad = r3xOpenWad(pack.c_str(), 8);
  // Nothing below can run without the opened pack.
  ASSERT_NE(wad, nullptr);
  {
    // The working folder holds disk.wld, so a refusal of that include cannot come from the file
    // being absent.
    test_support::ScopedWorkingFolder here(folder_.Path());
    // With a pack given, "main.wld" is read from the pack, not from disk.
    EXPECT_EQ(r3xReadWorld("main.wld", world_, wad), 0) << ::testing::PrintToString(TakeMessages());
    // The included file's definition loaded.
    EXPECT_NE(r3xFindTag(world_, "inner"), nullptr);
    // The definition after INCLUDE loaded as well.
    EXPECT_NE(r3xFindTag(world_, "outer"), nullptr);
    // Inside an archive, include files come only from the archive.
    EXPECT_EQ(r3xReadWorld("other.wld", world_, wad), R3X_ERR_FAILED);
  }
  // Exactly one message, from the failed INCLUDE of disk.wld, is left after both reads.
  EXPECT_EQ(TakeMessages().size(), 1u);
  // The disk file's light was never defined.
  EXPECT_EQ(r3xFindTag(world_, "disk"), nullptr);
  // Closed only after the world reads that used it are done.
  r3xCloseWad(wad);
}

// The same InWorld text as in the text tests, sent through the binary encoder, gives the same
// vertices, region, sprite tag and ambient link.
TEST_F(WorldParserTest, BinaryWorldBuildsTheSameRecords) {
  // The sprite and the light go before the regions, and the ambient light goes after the world
  // tree.
  ASSERT_EQ(LoadBinary(InWorld(std::string(kSimpleSprite) + kLight,
                               "AMBIENTLIGHT TAG glow LIGHT lamp NUMREGIONS 1 REGIONS 1 "
                               "ENDAMBIENTLIGHT\n")),
            0)
      << ::testing::PrintToString(TakeMessages());
  // The same four vertices as the text world.
  EXPECT_EQ(world_->vertexCount, 4u);
  // The same single room region.
  EXPECT_EQ(world_->regions.count, 1u);
  // The simple sprite tag is registered from the binary form too.
  EXPECT_NE(Find<R3xSimpleSpriteDef>("brick"), nullptr);
  // REGIONS 1 in the binary form still reaches region 0.
  EXPECT_EQ(_r3xMeshGeometry(r3xGetRegion(world_, 0))->ambient, Find<R3xLight>("glow"));
}

// A path in a folder that does not exist.
TEST_F(WorldParserTest, MissingFileFailsInThePrecompiledReaderWithoutMessage) {
  // The read must fail.
  EXPECT_EQ(r3xReadWorld("/nonexistent/x.wld", world_, nullptr), R3X_ERR_FAILED);
  // This failure leaves no message, unlike the parse errors above.
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
}  // namespace world_test
