#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/byte_writer.h"
#include "battle/core/arena_map_format.h"
#include "tests/tools/tool_folder_test.h"
#include "tools/mkdata/arena_map_writer.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/r3xtool/picture_blocks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class R3xToolTest : public ToolFolderTest {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) const {
    folder_.Write(name, bytes);
    return Arg(name);
  }
};

TEST_F(R3xToolTest, ListsMembersInDirectoryOrderWithOffsetAndSize) {
  const std::string pack =
      Write("game.r3x", mkdata::BuildPack({{"Zed.bmp", Bytes(300, 1)}, {"a.wld", Bytes(7, 2)}},
                                          mkdata::PackLayout::kHeader));
  const CommandResult run = RunCommand(std::string(R3XTOOL_PATH) + " pack list " + pack);
  EXPECT_EQ(run.status, 0);
  // Header, directory and end word take 36 bytes, the names 14.
  EXPECT_EQ(run.out,
            "member                       offset       size\n"
            "a.wld                            50          7\n"
            "Zed.bmp                          57        300\n");
}

TEST_F(R3xToolTest, ExtractsAMemberByAnyCase) {
  const Bytes data = {'w', 'o', 'r', 'l', 'd', 0, 0xFF};
  const std::string pack = Write(
      "game.r3x", mkdata::BuildPack({{"a.wld", data}, {"b", {}}}, mkdata::PackLayout::kPlain));
  EXPECT_EQ(
      RunCommand(std::string(R3XTOOL_PATH) + " pack extract " + pack + " A.WLD " + Arg("out.wld"))
          .status,
      0);
  EXPECT_EQ(mkdata::ReadFileBytes(Path("out.wld")), data);
}

TEST_F(R3xToolTest, DamagedOrMissingDataExitsWithOne) {
  Bytes damaged = mkdata::BuildPack({{"a", Bytes(4, 1)}}, mkdata::PackLayout::kPlain);
  damaged[4] = 0xF0;  // the member's data offset lies past the file
  const std::string bad = Write("bad.r3x", damaged);
  // Header layout: the entry of "a" at 16, its name's offset at 20, which here leaves the
  // directory.
  Bytes nameOutside = mkdata::BuildPack({{"a", Bytes(4, 1)}}, mkdata::PackLayout::kHeader);
  nameOutside[21] = 0x10;
  const std::string good =
      Write("good.r3x", mkdata::BuildPack({{"a", {}}}, mkdata::PackLayout::kPlain));
  const std::string tool = R3XTOOL_PATH;
  const std::vector<std::string> commands = {
      tool + " pack list " + Write("junk.r3x", Bytes(3, 0)),
      tool + " pack list " + Arg("none.r3x"),
      tool + " pack list " + bad,
      tool + " pack extract " + bad + " a " + Arg("out"),
      tool + " pack extract " + good + " missing " + Arg("out"),
  };
  for (const std::string& command : commands) {
    EXPECT_EQ(RunCommand(command).status, 1) << command;
  }
  EXPECT_EQ(RunCommand(tool + " pack frobnicate " + good).status, 2);
  // A name that leaves the directory is said as such, not read from where it points.
  const CommandResult named = RunCommand(tool + " pack list " + Write("name.r3x", nameOutside));
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.out.find("the name of member 0 lies outside its directory"), std::string::npos)
      << named.out;
}

// A member the pack lacks, and one whose bytes the file does not hold (a pack cut short), are said
// of the pack by every command that reads a member, never as the member's own fault.
TEST_F(R3xToolTest, AMemberMissingOrCutShortIsSaidOfThePack) {
  const Bytes whole = mkdata::BuildPack({{"a.wld", Bytes(64, 'x')}, {"b.bmp", Bytes(64, 'y')}},
                                        mkdata::PackLayout::kHeader);
  const std::string pack = Write("game.r3x", whole);
  const std::string cut = Write("cut.r3x", Bytes(whole.begin(), whole.end() - 100));
  const std::string tool = R3XTOOL_PATH;
  const struct {
    std::string command;
    std::string said;
  } cases[] = {
      {tool + " world none.wld " + pack, Path("game.r3x") + ": no member \"none.wld\""},
      {tool + " bmp none.bmp " + pack, Path("game.r3x") + ": no member \"none.bmp\""},
      {tool + " pack extract " + pack + " none " + Arg("out"),
       Path("game.r3x") + ": no member \"none\""},
      {tool + " world a.wld " + cut, Path("cut.r3x") + ": member \"a.wld\" lies outside the file"},
      {tool + " bmp b.bmp " + cut, Path("cut.r3x") + ": member \"b.bmp\" lies outside the file"},
      {tool + " pack extract " + cut + " a.wld " + Arg("out"),
       Path("cut.r3x") + ": member \"a.wld\" lies outside the file"},
  };
  for (const auto& each : cases) {
    const CommandResult run = RunCommand(each.command);
    EXPECT_EQ(run.status, 1) << each.command;
    EXPECT_EQ(run.out, "r3xtool: " + each.said + "\n") << each.command;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out")));
}

// A pack cut short inside its second member: the listing fails with the error alone on standard
// error, and prints nothing on standard output, neither its heading nor the first member's line.
TEST_F(R3xToolTest, AListingOfAPackCutShortPrintsNoPartOfIt) {
  const Bytes whole = mkdata::BuildPack({{"a.wld", Bytes(64, 'x')}, {"b.bmp", Bytes(64, 'y')}},
                                        mkdata::PackLayout::kHeader);
  const std::string cut = Write("cut.r3x", Bytes(whole.begin(), whole.end() - 10));
  const CommandResult run = RunCommand("{ " + std::string(R3XTOOL_PATH) + " pack list " + cut +
                                       " 2> " + Arg("error.txt") + "; }");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const Bytes error = mkdata::ReadFileBytes(Path("error.txt"));
  EXPECT_EQ(std::string(error.begin(), error.end()),
            "r3xtool: " + Path("cut.r3x") + ": member \"b.bmp\" lies outside the file\n");
}

// A map of two columns and one row: column 0 (at +x, printed first) flat at 0, column 1 a deck at
// 20 over a second layer; the counts, the ceiling and the picture follow.
TEST_F(R3xToolTest, AmpShowsSizeLayerCountsAndGround) {
  mkdata::AmpMap map;
  map.width = 2;
  map.height = 1;
  map.scale = 3;
  map.top[0] = 100.0f;
  map.top[1] = 10.0f;
  map.base[1] = 20.0f;
  map.cells = {mkdata::AmpCell{1, {{0, 0, 0, 0}}},
               mkdata::AmpCell{2, {{0, 0, 1, 0}, {0, 1, 0, 0}}}};
  const std::string file = Write("arena.amp", mkdata::EncodeArenaMap(map));
  const CommandResult run = RunCommand(std::string(R3XTOOL_PATH) + " amp " + file);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Path("arena.amp") +
                         ": 2 x 1 cells, height scale 3, ceiling 48.0\n"
                         "1 cells with 1 layer\n"
                         "1 cells with 2 layers\n"
                         "ground from 0.00 to 20.00, one character per 1 x 1 cells\n"
                         "09\n");
  Bytes cut = mkdata::EncodeArenaMap(map);
  cut.pop_back();
  EXPECT_EQ(RunCommand(std::string(R3XTOOL_PATH) + " amp " + Write("cut.amp", cut)).status, 1);
  EXPECT_EQ(RunCommand(std::string(R3XTOOL_PATH) + " amp").status, 2);
}

// A long map (a sparse file of 4096 x 4096 cells of one zero layer, 96 MB) is summed up as it is
// read, never held: the tool's peak memory, as the kernel counts it, stays far below the 192 MB
// its cells would take, and the picture is at most 64 characters across and down.
TEST_F(R3xToolTest, AmpLooksThroughALongMapWithoutHoldingIt) {
  // The version, the sides and the scale; the zeros of every cell and table follow.
  arena::ByteWriter header;
  header.Bytes(kArenaMapVersion.data(), kArenaMapVersion.size());
  header.I32(4096);
  header.I32(4096);
  header.I32(0);
  const std::string file = Write("long.amp", header.Take());
  std::filesystem::resize_file(Path("long.amp"), 17 + std::uintmax_t{4096} * 4096 * 6 + 4096);
  const CommandResult run = RunCommand("/usr/bin/time -f %M -o " + Arg("memory.txt") + " " +
                                       R3XTOOL_PATH + " amp " + file);
  EXPECT_EQ(run.status, 0);
  std::string expected = Path("long.amp") +
                         ": 4096 x 4096 cells, height scale 0, ceiling 0.0\n"
                         "16777216 cells with 1 layer\n"
                         "ground from 0.00 to 0.00, one character per 64 x 64 cells\n";
  for (int row = 0; row < 64; ++row) {
    expected += std::string(64, '#') + "\n";
  }
  EXPECT_EQ(run.out, expected);
  const Bytes memory = mkdata::ReadFileBytes(Path("memory.txt"));
  const long kilobytes = std::stol(std::string(memory.begin(), memory.end()));
  EXPECT_LT(kilobytes, 64 * 1024);
}

// The picture's blocks over grids up to sides of 2^31 - 1 cells (a map that long takes a file of
// 12 GB, read cell by cell): the smallest square block that leaves at most 64 across and down.
TEST(PictureBlocksTest, AreAtMost64AcrossAndDownForEverySide) {
  constexpr std::int32_t kLongest = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::int32_t width;
    std::int32_t height;
    PictureBlocks blocks;
  } cases[] = {
      {1, 1, {1, 1, 1}},
      {64, 3, {1, 64, 3}},
      {65, 1, {2, 33, 1}},
      {4096, 4096, {64, 64, 64}},
      {kLongest, 1, {33554432, 64, 1}},
      {1, kLongest, {33554432, 1, 64}},
      {kLongest, kLongest, {33554432, 64, 64}},
      {kLongest, kLongest - 33554432, {33554432, 64, 63}},
  };
  for (const auto& c : cases) {
    const PictureBlocks blocks = BlocksOver(c.width, c.height);
    EXPECT_EQ(std::tuple(blocks.side, blocks.columns, blocks.rows),
              std::tuple(c.blocks.side, c.blocks.columns, c.blocks.rows))
        << c.width << " x " << c.height;
  }
}

// Ground heights at the float's edges: the picture spans any two finite heights, and a height
// that is not a finite number is named, with the cell, on standard error alone, no part of the
// summary on standard output, and fails the command (a ground at the infinite top of its layer is
// no open ground).
struct AmpGround {
  const char* name;
  float low;
  float high;
  // The picture's line, or the error when empty.
  const char* picture;
};

class R3xToolAmpGround : public R3xToolTest, public ::testing::WithParamInterface<AmpGround> {};

TEST_P(R3xToolAmpGround, IsShownOrNamed) {
  const AmpGround& ground = GetParam();
  mkdata::AmpMap map;
  map.width = 2;
  map.height = 1;
  map.scale = 3;
  map.top[0] = std::numeric_limits<float>::infinity();
  map.base[0] = ground.low;
  map.base[1] = ground.high;
  map.cells = {mkdata::AmpCell{1, {{0, 0, 0, 0}}}, mkdata::AmpCell{1, {{0, 0, 1, 0}}}};
  const std::string file = Write("arena.amp", mkdata::EncodeArenaMap(map));
  // The standard output alone; the standard error in a file.
  const CommandResult run = RunCommand("{ " + std::string(R3XTOOL_PATH) + " amp " + file + " 2> " +
                                       Arg("error.txt") + "; }");
  const Bytes error = mkdata::ReadFileBytes(Path("error.txt"));
  if (*ground.picture != '\0') {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1),
              std::string(ground.picture) + "\n")
        << run.out;
  } else {
    // The error alone: no part of the summary, which the file's first cells would begin.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::string(error.begin(), error.end()),
              Path("arena.amp") + ": the ground height of cell (1, 0) is not a finite number\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Heights, R3xToolAmpGround,
    ::testing::Values(
        AmpGround{"Ordinary", 0.0f, 20.0f, "09"}, AmpGround{"FloatsEdges", -FLT_MAX, FLT_MAX, "09"},
        AmpGround{"Level", 5.0f, 5.0f, "00"},
        AmpGround{"NaN", 0.0f, std::numeric_limits<float>::quiet_NaN(), ""},
        AmpGround{"InfiniteUnderItsTop", 0.0f, std::numeric_limits<float>::infinity(), "0#"},
        AmpGround{"MinusInfinite", 0.0f, -std::numeric_limits<float>::infinity(), ""}),
    [](const ::testing::TestParamInfo<AmpGround>& info) { return std::string(info.param.name); });

// Standard output and error: the parser's message boxes are kept off both.
CommandResult RunWorld(const std::string& arguments) {
  return RunCommand(std::string(R3XTOOL_PATH) + " world " + arguments);
}

TEST_F(R3xToolTest, WorldPrintsTheFirstErrorOnceWithFileAndLine) {
  // Long enough not to be taken for a precompiled world cut short.
  const std::string text = "\n\n~\n~\n// a text world file with two faults\n";
  mkdata::WriteFileBytes(Path("bad.wld"), Bytes(text.begin(), text.end()));
  const CommandResult bad = RunWorld(Arg("bad.wld"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, Path("bad.wld") + ":3: ascii scanner: illegal character in file\n");

  const CommandResult missing = RunWorld(Arg("none.wld"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out,
            "r3xtool: cannot open " + Path("none.wld") + ": No such file or directory\n");
}

TEST_F(R3xToolTest, WorldCountsTheObjectsOfAGoodWorld) {
  const std::string light =
      "LIGHTDEFINITION TAG lamp NUMFRAMES 1 LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n";
  mkdata::WriteFileBytes(Path("good.wld"), Bytes(light.begin(), light.end()));
  const CommandResult precompiled = RunWorld("arenapc.wld '" + std::string(ARENA_DEMO_PACK) + "'");
  EXPECT_EQ(precompiled.status, 0);
  EXPECT_EQ(precompiled.out.rfind("form: precompiled\n", 0), 0u) << precompiled.out;
  EXPECT_NE(precompiled.out.find("regions: 5\n"), std::string::npos) << precompiled.out;
  const CommandResult good = RunWorld(Arg("good.wld"));
  EXPECT_EQ(good.status, 0);
  EXPECT_NE(good.out.find("light definitions: 1\n"), std::string::npos) << good.out;
  // No error line before the form and the counts.
  EXPECT_EQ(good.out.rfind("form: text\nsphere list definitions: 0\n", 0), 0u) << good.out;
}

// Each kind of definition is followed by its tags, one to a line in the order read; the objects
// made from them are counted only.
TEST_F(R3xToolTest, WorldListsTheDefinitionsByTag) {
  const std::string text =
      "SPHERELISTDEFINITION TAG wide BOUNDINGRADIUS 2.0 SCALEFACTOR 1.0 NUMSPHERES 1\n"
      "  SPHERE 0.0 0.0 0.0 2.0\nENDSPHERELISTDEFINITION\n"
      "SPHERELISTDEFINITION TAG narrow BOUNDINGRADIUS 1.0 SCALEFACTOR 1.0 NUMSPHERES 1\n"
      "  SPHERE 0.0 0.0 0.0 1.0\nENDSPHERELISTDEFINITION\n"
      "LIGHTDEFINITION TAG lamp NUMFRAMES 1 LIGHTLEVELS 1.0 ENDLIGHTDEFINITION\n";
  mkdata::WriteFileBytes(Path("tags.wld"), Bytes(text.begin(), text.end()));
  const CommandResult run = RunWorld(Arg("tags.wld"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("form: text\nsphere list definitions: 2\n  wide\n  narrow\n"
                          "polyhedron definitions: 0\n",
                          0),
            0u)
      << run.out;
  EXPECT_NE(run.out.find("\nsphere lists: 2\npolyhedra: 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nlight definitions: 1\n  lamp\nlights: 1\n"), std::string::npos)
      << run.out;
}

// The equipment world lists the models of the arena's objects: the tanks' bodies and parts among
// its actor definitions, each kind's count matching the tags listed under it.
TEST_F(R3xToolTest, WorldListsTheEquipmentModels) {
  const CommandResult run = RunWorld("equip.wld '" + std::string(ARENA_DEMO_EQUIP) + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  std::map<std::string, std::vector<std::string>> tags;
  std::map<std::string, unsigned long> counts;
  std::string kind;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) == 0) {
      tags[kind].push_back(line.substr(2));
    } else if (const std::size_t colon = line.find(": "); line.rfind("form: ", 0) != 0) {
      kind = line.substr(0, colon);
      counts[kind] = std::stoul(line.substr(colon + 2));
    }
  }
  for (const char* listed : {"sphere list definitions", "2D sprite definitions",
                             "3D sprite definitions", "actor definitions"}) {
    EXPECT_EQ(tags[listed].size(), counts[listed]) << listed;
  }
  EXPECT_GT(counts["actor definitions"], 0u);
  for (const char* model : {"TANK_ACTORDEF", "TURRET_ACTORDEF", "BARRELL_ACTORDEF",
                            "FSHIELD_ACTORDEF", "BULLETS_ACTORDEF", "MISSILE_ACTORDEF"}) {
    EXPECT_NE(std::find(tags["actor definitions"].begin(), tags["actor definitions"].end(), model),
              tags["actor definitions"].end())
        << model;
  }
  EXPECT_TRUE(tags["actors"].empty());
}

TEST_F(R3xToolTest, MkdataPacksFilesUnderTheirBaseNames) {
  folder_.Write("Sky.bmp", Bytes(5, 9));
  folder_.Write("arena.wld", Bytes(2, 8));
  ASSERT_EQ(RunCommand(std::string(MKDATA_PATH) + " pack --layout 2 " + Arg("p.r3x") + " " +
                       Arg("Sky.bmp") + " " + Arg("arena.wld"))
                .status,
            0);
  EXPECT_EQ(mkdata::ReadFileBytes(Path("p.r3x")),
            mkdata::BuildPack({{"Sky.bmp", Bytes(5, 9)}, {"arena.wld", Bytes(2, 8)}},
                              mkdata::PackLayout::kPlain));
  EXPECT_EQ(RunCommand(std::string(MKDATA_PATH) + " pack --layout 3 " + Arg("p.r3x")).status, 2);
}

}  // namespace
