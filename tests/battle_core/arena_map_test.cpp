/*
 * Checks CArenaMap, the reader of a layered height grid, by building maps in memory as mkdata
 * AmpMap values, encoding them with EncodeArenaMap and asking the reader about validity, layers,
 * ground heights, slopes and whether segments and boxes are clear. Most maps are the 2 x 2 fixture
 * with a deck and two ramps, or open grids from FlatMap. Some tests load from bytes in memory and
 * others from files in a ScratchFolder. Every test runs between r3xInit in SetUp and r3xShutdown
 * in TearDown. Some tests also watch how many bytes the process reads, or cap its memory, to show
 * what the reader refuses to read or allocate.
 */
#include "battle/core/arena_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/byte_writer.h"
#include "battle/core/log.h"
#include "engine/r3x.h"
#include "tests/support/process_memory.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"
#include "tools/mkdata/arena_map_writer.h"
#include "tools/mkdata/demo_arena_map.h"

namespace {

using mkdata::AmpCell;
using mkdata::AmpMap;

// Used with kInf to show that coordinates which are not numbers find no cell at all, unlike finite
// points beyond the grid, which clamp into it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Table entries of the fixture map.
constexpr std::uint8_t kHighTop = 1;  // 100
// Each constant indexes its own table (top, base or slope), so kHighTop, kDeck and kSteep can all
// be 1 without meeting.
constexpr std::uint8_t kLowTop = 2;   // 10
constexpr std::uint8_t kFloor = 0;    // 0
constexpr std::uint8_t kDeck = 1;     // 20
constexpr std::uint8_t kSteep = 1;    // slope 16 per cell

// The count is set from the layers here; tests that need a count of 0 or below overwrite it
// afterwards, while the layers stay written.
AmpCell Cell(std::vector<ArenaMapLayer> layers) {
  AmpCell cell;
  cell.count = static_cast<std::int16_t>(layers.size());
  cell.layers = std::move(layers);
  return cell;
}

// A 2 x 2 grid (x from +16 to -16, y from -16 to +16, cell centres at (+-8, +-8)):
// column 0 row 0 (8, -8): a deck from 20 to 100 over ground from 0 to 10;
// column 1 row 0 (-8, -8): flat ground at 0, open to 100;
// column 0 row 1 (8, 8): a ramp along x rising 16 across the cell;
// column 1 row 1 (-8, 8): a ramp along y rising 16 across the cell.
AmpMap FixtureMap() {
  AmpMap map;
  map.width = 2;
  map.height = 2;
  // The reader reports GetMaxHeight as scale times 16, so 7 gives 112.
  map.scale = 7;
  map.top[kHighTop] = 100.0f;
  map.top[kLowTop] = 10.0f;
  map.base[kFloor] = 0.0f;
  map.base[kDeck] = 20.0f;
  map.xSlope[kSteep] = 16.0f;
  map.ySlope[kSteep] = 16.0f;
  // Cells run row by row with the column varying fastest, so index = row * width + column. Each
  // layer is {kind, topIndex, baseIndex, slopeIndex}, and a cell lists its upper layer first. Kind
  // 0 is flat, 1 ramps along x and 3 ramps along y.
  map.cells = {
      Cell({{0, kHighTop, kDeck, 0}, {0, kLowTop, kFloor, 0}}),
      Cell({{0, kHighTop, kFloor, 0}}),
      Cell({{1, kHighTop, kFloor, kSteep}}),
      Cell({{3, kHighTop, kFloor, kSteep}}),
  };
  return map;
}

// A flat open map of 8 x 8 cells from z = 0 to 100.
AmpMap FlatMap(std::int32_t side) {
  AmpMap map;
  map.width = side;
  map.height = side;
  map.scale = 7;
  map.top[kHighTop] = 100.0f;
  // Every cell is one open layer from floor 0 up to top 100. The top table is the only one filled;
  // the other tables keep their defaults.
  map.cells.assign(static_cast<std::size_t>(side * side), Cell({{0, kHighTop, kFloor, 0}}));
  return map;
}

class ArenaMapTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp ends the test before its body runs if r3x cannot start.
  void SetUp() override { ASSERT_EQ(r3xInit(), R3X_DONE); }
  void TearDown() override { r3xShutdown(); }
};

// One row of ValidityTable: the map is edited first, then encoded, then cut or padded to the
// length chosen by cut.
struct ValidityCase {
  const char* name;
  // Changes the fixture map or cuts its bytes.
  void (*edit)(AmpMap& map);
  // How many bytes of the written file are kept.
  std::size_t (*cut)(const mkdata::AmpLayout& layout);
  bool valid;
};

// layout.end is the end of the y-slope table, the last bytes the reader needs.
std::size_t KeepAll(const mkdata::AmpLayout& layout) { return layout.end; }
void NoEdit(AmpMap&) {}

TEST_F(ArenaMapTest, ValidityTable) {
  // The offsets come from the AmpLayout of the file as written. Each table is 1024 bytes, so
  // xSlope + 1023 stops one byte short of it. A count of 0 or below, a width of 0 and a negative
  // height each still load, with no cells to read.
  const ValidityCase cases[] = {
      {"good", NoEdit, KeepAll, true},
      {"trailing bytes are not read", NoEdit, [](const auto& l) { return l.end + 9; }, true},
      {"bad version",
       [](AmpMap& m) {
         // Any version other than the writer's own is refused.
         m.version = {'0', '.', '9', '2', 0};
       },
       KeepAll, false},
      {"fifth byte not zero", [](AmpMap& m) { m.version[4] = 'x'; }, KeepAll, false},
      {"empty file", NoEdit, [](const auto&) -> std::size_t { return 0; }, false},
      {"cut in the version", NoEdit, [](const auto&) -> std::size_t { return 3; }, false},
      {"cut in the header", NoEdit, [](const auto& l) { return l.header + 6; }, false},
      {"cut in the cells", NoEdit, [](const auto& l) { return l.cells + 7; }, false},
      {"cut in the top table", NoEdit, [](const auto& l) { return l.top + 100; }, false},
      {"cut in the base table", NoEdit, [](const auto& l) { return l.base + 1; }, false},
      {"cut in the x-slope table", NoEdit, [](const auto& l) { return l.xSlope + 1023; }, false},
      {"cut in the y-slope table", NoEdit, [](const auto& l) { return l.end - 1; }, false},
      {"layer count 0", [](AmpMap& m) { m.cells[1].count = 0; }, KeepAll, true},
      {"negative layer count", [](AmpMap& m) { m.cells[1].count = -5; }, KeepAll, true},
      {"width 0",
       [](AmpMap& m) {
         m.width = 0;
         m.cells.clear();
       },
       KeepAll, true},
      {"negative height",
       [](AmpMap& m) {
         m.height = -3;
         m.cells.clear();
       },
       KeepAll, true},
  };
  for (const ValidityCase& c : cases) {
    SCOPED_TRACE(c.name);
    AmpMap map = FixtureMap();
    c.edit(map);
    mkdata::AmpLayout layout;
    std::vector<std::uint8_t> bytes = mkdata::EncodeArenaMap(map, &layout);
    // resize either drops bytes past the cut or pads past layout.end with 0xEE. The padding is
    // never parsed, which is what makes the trailing-bytes case valid.
    bytes.resize(c.cut(layout), 0xEE);
    const CArenaMap arenaMap(bytes);
    EXPECT_EQ(arenaMap.IsValid(), c.valid);
  }
}

TEST_F(ArenaMapTest, ReadsHeaderAndLayersFromAFile) {
  AmpMap map = FixtureMap();
  // Cells with counts of 0 and -2 still read one layer each, as the checks on GetLayers(1, 0) and
  // GetLayers(0, 1) show.
  map.cells[1].count = 0;
  map.cells[2].count = -2;
  // The third layer's fields are read back as written, with no range check against the tables or
  // the kinds.
  AmpCell three = Cell({{0, kHighTop, kDeck, 0}, {0, kLowTop, kFloor, 0}, {4, 3, 4, 5}});
  map.cells[3] = three;
  test_support::ScratchFolder folder("arena_map");
  const std::string file = folder.Write("arena.amp", mkdata::EncodeArenaMap(map));
  // This overload takes a path, where the other tests pass the encoded bytes directly.
  const CArenaMap arenaMap(file);
  ASSERT_TRUE(arenaMap.IsValid());
  EXPECT_EQ(arenaMap.GetWidth(), 2);
  EXPECT_EQ(arenaMap.GetHeight(), 2);
  EXPECT_FLOAT_EQ(arenaMap.GetMaxHeight(), 7 * 16.0f);
  EXPECT_EQ(arenaMap.GetLayers(0, 0).size(), 2u);
  // Counts 0 and below hold one layer.
  EXPECT_EQ(arenaMap.GetLayers(1, 0).size(), 1u);
  EXPECT_EQ(arenaMap.GetLayers(0, 1).size(), 1u);
  const auto last = arenaMap.GetLayers(1, 1);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[2].kind, 4);
  EXPECT_EQ(last[2].topIndex, 3);
  EXPECT_EQ(last[2].baseIndex, 4);
  EXPECT_EQ(last[2].slopeIndex, 5);
  // Column 2 is past the width of 2, so GetLayers answers with an empty list rather than clamping.
  EXPECT_TRUE(arenaMap.GetLayers(2, 0).empty());
}

TEST_F(ArenaMapTest, MissingFileIsNotValid) {
  test_support::ScratchFolder folder("arena_map");
  EXPECT_FALSE(CArenaMap(folder / "none.amp").IsValid());
}

// Far more than the map's own bytes and the file's buffer.
constexpr std::uint64_t kMostBytesRead = 1 << 20;

// A pipe, a socket, a folder or a device is never opened: the map is not valid at once and the
// log names the file and why. A huge file of zeros is read for its version only.
TEST_F(ArenaMapTest, WhatIsNoFileIsNamedAndAHugeFileIsReadForItsHeaderOnly) {
  using test_support::UnusableFile;
  // Each kind is made at the same name in a fresh folder, with its own log, so no case sees
  // another's file or lines.
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::ScratchFolder folder("arena_map");
    const std::string name = folder / "arena.amp";
    test_support::MakeUnusableFile(name, kind);
    OpenLog((folder / "arena.log").c_str());
    bool valid = true;
    const std::uint64_t before = test_support::BytesReadByProcess();
    // The query runs under ReturnsWithinGuard, which must report that the constructor returned. A
    // reader that blocked on a pipe or a device would fail the test here.
    ASSERT_TRUE(test_support::ReturnsWithinGuard([&] { valid = CArenaMap(name).IsValid(); }, name));
    EXPECT_LT(test_support::BytesReadByProcess() - before, kMostBytesRead);
    CloseLog();
    EXPECT_FALSE(valid);
    const std::string reason = kind == UnusableFile::kFolder
                                   ? "it is a folder, not a file"
                                   : "it is a pipe, a socket or a device, not a regular file";
    // The huge sparse file is a regular file, so the reader opens it and logs nothing. It is
    // refused from its version bytes, all zeros, within the byte budget.
    EXPECT_EQ(
        test_support::ReadTestFile(folder / "arena.log"),
        kind == UnusableFile::kHugeSparseFile ? "" : "00 " + name + " not used: " + reason + "\n");
  }
}

// A map followed by a huge run of zeros is read up to its y-slope table and no further.
TEST_F(ArenaMapTest, BytesAfterTheTablesAreNeverRead) {
  test_support::ScratchFolder folder("arena_map");
  const std::string file = folder.Write("arena.amp", mkdata::EncodeArenaMap(FixtureMap()));
  // The file grows to 64 MiB of zeros after the tables. It stays valid and costs under 1 MiB of
  // reads, so the reader stops at layout.end.
  std::filesystem::resize_file(file, std::uintmax_t{64} << 20);
  const std::uint64_t before = test_support::BytesReadByProcess();
  const CArenaMap arenaMap(file);
  EXPECT_LT(test_support::BytesReadByProcess() - before, kMostBytesRead);
  ASSERT_TRUE(arenaMap.IsValid());
  EXPECT_EQ(arenaMap.GetLayers(0, 0).size(), 2u);
}

TEST_F(ArenaMapTest, SizesTheFileCannotHoldAreRefusedBeforeAllocating) {
  // Each pair overwrites the width and height of a one-cell file. None of the grids fits in the
  // bytes that follow: 8192 x 8192 alone needs 67,108,864 cells, about 400 MB.
  const std::int32_t sizes[][2] = {{0x7FFFFFFF, 0x7FFFFFFF},
                                   {8192, 8192},
                                   // 6 bytes a cell and the tables come to 2^64 + 4092 bytes:
                                   // the size must not wrap to what the file holds.
                                   {0x7FFFFFFF, 1431655766}};
  for (const auto& size : sizes) {
    AmpMap map = FlatMap(1);
    std::vector<std::uint8_t> bytes = mkdata::EncodeArenaMap(map);
    arena::ByteWriter header;
    header.I32(size[0]);
    header.I32(size[1]);
    const std::vector<std::uint8_t> patch = header.Take();
    // Offset 5 is just past the five version bytes, where the header starts with width and then
    // height as 32-bit integers.
    std::copy(patch.begin(), patch.end(), bytes.begin() + 5);
    const CArenaMap arenaMap(bytes);
    EXPECT_FALSE(arenaMap.IsValid()) << size[0] << " x " << size[1];
  }
}

// A file long enough for its grid whose cells need more memory than the process can get (a huge
// sparse file): the map is not valid, and the program goes on.
TEST_F(ArenaMapTest, AMapLargerThanTheMemoryIsNotValid) {
  // Under the sanitizers a failed allocation ends the process, so the EXPECT_EXIT below could
  // never see the reader return.
  if (test_support::SanitizersHoldMemory()) {
    GTEST_SKIP() << "the sanitizers end the process rather than fail an allocation: the "
                    "unsanitized build runs this case";
  }
  AmpMap map = FlatMap(1);
  std::vector<std::uint8_t> bytes = mkdata::EncodeArenaMap(map);
  // 16384 x 16384 cells: 1.5 GB of the file at 6 bytes a cell, 3 GB of memory at 12.
  arena::ByteWriter header;
  // 16384 x 16384 is 268,435,456 cells.
  header.I32(16384);
  header.I32(16384);
  const std::vector<std::uint8_t> patch = header.Take();
  std::copy(patch.begin(), patch.end(), bytes.begin() + 5);
  test_support::ScratchFolder folder("arena_map");
  const std::string name = folder.Write("arena.amp", bytes);
  // Growing the file to kHugeSparseFileBytes makes it long enough for every cell, so the size
  // check passes and only the allocation can fail.
  std::filesystem::resize_file(name, test_support::kHugeSparseFileBytes);
  // The block runs in a child process with memory growth capped at 1 GiB, well below the 3 GB the
  // cells need. Exit code 0 means the reader returned and refused the map. Code 1 means it
  // accepted the map, and a crash fails the test too.
  EXPECT_EXIT(
      {
        test_support::LimitMemoryGrowth(std::uint64_t{1} << 30);
        std::exit(CArenaMap(name).IsValid() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ArenaMapTest, LongSidesAreReadWhenTheFileHoldsEveryCell) {
  // Sides of 8193 and 20000 load, so the refusals above come from the file's size, not from a
  // limit on a side. 20000 x 3 is 60,000 cells.
  const std::int32_t sizes[][2] = {{8193, 1}, {1, 8193}, {20000, 3}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    AmpMap map = FlatMap(1);
    map.width = size[0];
    map.height = size[1];
    // FlatMap fills only the top table, so the deck's top and base entries are set here for the
    // last cell.
    map.top[kLowTop] = 10.0f;
    map.base[kDeck] = 20.0f;
    map.cells.assign(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]),
                     Cell({{0, kHighTop, kFloor, 0}}));
    // The last index, width * height - 1, is column width - 1 in row height - 1.
    map.cells.back() = Cell({{0, kHighTop, kDeck, 0}, {0, kLowTop, kFloor, 0}});
    const CArenaMap arenaMap(mkdata::EncodeArenaMap(map));
    ASSERT_TRUE(arenaMap.IsValid());
    EXPECT_EQ(arenaMap.GetWidth(), size[0]);
    EXPECT_EQ(arenaMap.GetHeight(), size[1]);
    // The last cell, at the -x and +y corner, holds the deck over the floor.
    EXPECT_EQ(arenaMap.GetLayers(size[0] - 1, size[1] - 1).size(), 2u);
    // Column c is centred at x = 8 * width - 16c - 8, and row r at y = -8 * height + 16r + 8. For
    // 8193 x 1 the last cell's centre is (-65536, 0). At z = 30 the point is above the deck, so
    // the ground is at 20.
    const float corner[3] = {-static_cast<float>(size[0]) * 8.0f + 8.0f,
                             static_cast<float>(size[1]) * 8.0f - 8.0f, 30.0f};
    float height = 0.0f;
    EXPECT_EQ(arenaMap.GroundHeight(corner, &height), 0);
    EXPECT_EQ(height, 20.0f);
  }
}

// A map with no cells is still valid, and each query below gives its "no" answer rather than
// reading a cell.
TEST_F(ArenaMapTest, MapWithoutCellsAnswersNo) {
  AmpMap map = FixtureMap();
  map.width = 0;
  map.cells.clear();
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(map));
  ASSERT_TRUE(arenaMap.IsValid());
  const float point[3] = {0.0f, 0.0f, 50.0f};
  float height = 0.0f;
  float normal[3];
  float sx = 0.0f;
  float sy = 0.0f;
  EXPECT_EQ(arenaMap.LayerAtPoint(point), 0);
  EXPECT_EQ(arenaMap.GroundHeight(point, &height), -1);
  EXPECT_EQ(arenaMap.GetSurface(point, normal, &sx, &sy, &height), -1);
  EXPECT_EQ(arenaMap.IsSegmentClear(point, point), 0);
  EXPECT_EQ(arenaMap.IsBoxClear(point, point), 0);
}

// layer is the 1-based index of the layer holding the point, 0 for none and -1 for bad data.
// result is 0 when ground is found and -1 otherwise, and height is the ground the query writes.
struct GroundCase {
  const char* name;
  float point[3];
  int layer;
  int result;
  float height;
};

// On the deck cell, the ground is found from up to 2 below the deck's base at 20. At 18.5 it is
// the deck, and at 17.5 it drops to the ground at 0 with result -1. Above the first layer's top,
// height still gets that layer's base, 20. The ramp along x is centred at x = 8, where it is at 8
// of its 16. The ramp along y starts at y = 0, so y = 4 gives 4. x = -16 falls in column 1, and x
// = 500 clamps to column 0.
TEST_F(ArenaMapTest, LayerAndGroundHeight) {
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(FixtureMap()));
  ASSERT_TRUE(arenaMap.IsValid());
  const GroundCase cases[] = {
      {"on the deck", {8, -8, 30}, 1, 0, 20.0f},
      {"1.5 below the deck counts as on it", {8, -8, 18.5f}, 0, 0, 20.0f},
      {"2.5 below the deck falls to the ground, in solid", {8, -8, 17.5f}, 0, -1, 0.0f},
      {"under the deck", {8, -8, 5}, 2, 0, 0.0f},
      {"above the first layer's top", {8, -8, 150}, 0, -1, 20.0f},
      {"open ground", {-8, -8, 1}, 1, 0, 0.0f},
      {"below all ground", {-8, -8, -3}, 0, -1, 0.0f},
      {"ramp along x, halfway up", {8, 8, 9}, 1, 0, 8.0f},
      {"ramp along y, a quarter up", {-8, 4, 5}, 1, 0, 4.0f},
      {"the -x edge is the last column", {-16, -8, 1}, 1, 0, 0.0f},
      {"beyond the grid clamps into it", {500, -8, 30}, 1, 0, 20.0f},
  };
  for (const GroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(arenaMap.LayerAtPoint(c.point), c.layer);
    // 123 is not the answer in any case, so every case shows that GroundHeight writes the height
    // even when its result is -1.
    float height = 123.0f;
    EXPECT_EQ(arenaMap.GroundHeight(c.point, &height), c.result);
    EXPECT_FLOAT_EQ(height, c.height);
  }
}

TEST_F(ArenaMapTest, PointsThatAreNotNumbersHaveNoGround) {
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(FixtureMap()));
  // The NaN z is at the deck cell's centre, so the refusal there comes from z alone.
  const float points[][3] = {{kNaN, 0, 10}, {0, kInf, 10}, {8, -8, kNaN}, {-kInf, 0, 10}};
  for (const auto& point : points) {
    float height = 0.0f;
    EXPECT_EQ(arenaMap.LayerAtPoint(point), 0);
    EXPECT_EQ(arenaMap.GroundHeight(point, &height), -1);
    EXPECT_EQ(arenaMap.IsSegmentClear(point, point), 0);
    EXPECT_EQ(arenaMap.IsBoxClear(point, point), 0);
  }
}

// The normal is (-sx, -sy, 1) divided by sqrt(1 + sx^2 + sy^2). For sx = -1 and sy = 0 that is (1,
// 0, 1) / 1.4142, or 0.7071 on x and z.
TEST_F(ArenaMapTest, SurfaceNormalsAndSlopes) {
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(FixtureMap()));
  struct {
    float point[3];
    float slopeX;
    float slopeY;
    float normal[3];
    float height;
  } const cases[] = {
      {{8, 8, 9}, -1.0f, 0.0f, {0.70710677f, 0.0f, 0.70710677f}, 8.0f},
      {{-8, 8, 9}, 0.0f, 1.0f, {0.0f, -0.70710677f, 0.70710677f}, 8.0f},
      {{-8, -8, 1}, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f}, 0.0f},
  };
  for (const auto& c : cases) {
    float normal[3];
    float sx = 5.0f;
    float sy = 5.0f;
    float height = 0.0f;
    ASSERT_EQ(arenaMap.GetSurface(c.point, normal, &sx, &sy, &height), 0);
    EXPECT_FLOAT_EQ(sx, c.slopeX);
    EXPECT_FLOAT_EQ(sy, c.slopeY);
    EXPECT_FLOAT_EQ(height, c.height);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(normal[i], c.normal[i], 1e-4f);
    }
  }
  float sx = 5.0f;
  float sy = 5.0f;
  float height = 0.0f;
  const float point[3] = {8, 8, 9};
  // With no normal to write, GetSurface fails, yet it still resets sx to 0 and height to -1.
  EXPECT_EQ(arenaMap.GetSurface(point, nullptr, &sx, &sy, &height), -1);
  EXPECT_EQ(sx, 0.0f);
  EXPECT_EQ(height, -1.0f);
}

// Kinds 5 and -1 load without complaint, so the map is valid. Only the queries that reach those
// cells report -1. The box from (-12, -12) to (-4, -4) lies wholly in the bad cell.
TEST_F(ArenaMapTest, BadKindIsBadData) {
  AmpMap map = FixtureMap();
  map.cells[1].layers[0].kind = 5;
  map.cells[2].layers[0].kind = -1;
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(map));
  ASSERT_TRUE(arenaMap.IsValid());
  const float bad[3] = {-8, -8, 5};
  const float badNegative[3] = {8, 8, 50};
  float height = 0.0f;
  EXPECT_EQ(arenaMap.LayerAtPoint(bad), -1);
  EXPECT_EQ(arenaMap.LayerAtPoint(badNegative), -1);
  EXPECT_EQ(arenaMap.GroundHeight(bad, &height), -1);
  EXPECT_EQ(arenaMap.IsSegmentClear(bad, bad), -1);
  const float low[3] = {-12, -12, 5};
  const float high[3] = {-4, -4, 6};
  EXPECT_EQ(arenaMap.IsBoxClear(low, high), -1);
  EXPECT_EQ(arenaMap.IsSweptBoxClear(bad, bad, 1.0f), -1);
}

// clear is 1 when the path stays in open space inside the grid, and 0 when it meets solid, the top
// or the edge.
struct SegmentCase {
  const char* name;
  float start[3];
  float end[3];
  int clear;
};

TEST_F(ArenaMapTest, SegmentClearance) {
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(FixtureMap()));
  // A path from z 5 to 50 in the deck cell crosses the solid from 10 to 20. Moving from the deck's
  // lower layer to the open cell at the same height is clear, although the layer index changes. x
  // = -16 is blocked here, though GroundHeight clamps it into column 1.
  const SegmentCase cases[] = {
      {"zero length in open space", {-8, -8, 50}, {-8, -8, 50}, 1},
      {"zero length in solid", {8, -8, 15}, {8, -8, 15}, 0},
      {"one cell, two layers", {8, -8, 5}, {8, -8, 50}, 0},
      {"across all four cells above the ramps", {8, -8, 50}, {-8, 8, 50}, 1},
      {"from under the deck into the open cell: a layer change at a border",
       {8, -8, 5},
       {-8, -8, 5},
       1},
      {"from the open cell into the deck's solid", {-8, -8, 15}, {8, -8, 15}, 0},
      {"into the ramp along x", {-8, -8, 5}, {12, 8, 5}, 0},
      {"along one row", {15, -4, 50}, {-15, -4, 50}, 1},
      {"along one column", {-4, -15, 50}, {-4, 15, 50}, 1},
      {"on the -x edge", {-16, -8, 50}, {-8, -8, 50}, 0},
      {"leaving the grid", {-8, -8, 50}, {-8, -30, 50}, 0},
      {"above the top", {-8, -8, 50}, {-8, -8, 150}, 0},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(arenaMap.IsSegmentClear(c.start, c.end), c.clear);
    // A cube of half size 0 is the segment eight times.
    EXPECT_EQ(arenaMap.IsSweptBoxClear(c.start, c.end, 0.0f), c.clear);
  }
  const float start[3] = {-8, -8, 50};
  const float end[3] = {-8, -8, 96};
  // With half size 3 the cube's top reaches 96 + 3 = 99, under the top of 100. With 5 it reaches
  // 101, while x and y stay inside the cell, so only the top blocks it.
  EXPECT_EQ(arenaMap.IsSweptBoxClear(start, end, 3.0f), 1);
  EXPECT_EQ(arenaMap.IsSweptBoxClear(start, end, 5.0f), 0);
}

// Every direction through a larger open map, including runs along rows, columns and cell
// borders, ends the walk with clear.
TEST_F(ArenaMapTest, SegmentWalkEndsInEveryDirection) {
  // There are 720 steps of half a degree each, covering the whole circle. Lengths are 60 on every
  // third step and 12.3 * (i % 5) otherwise, including 0. Starting from x between -3 and 3, even
  // length 60 stays inside the map's span of -64 to 64, so only a walk that failed to end could
  // fail a case.
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(FlatMap(8)));
  for (int i = 0; i < 720; ++i) {
    const float angle = static_cast<float>(i) * 0.5f * 3.14159265f / 180.0f;
    const float length = i % 3 == 0 ? 60.0f : 12.3f * static_cast<float>(i % 5);
    const float start[3] = {static_cast<float>(i % 7) - 3.0f, 0.0f, 40.0f};
    const float end[3] = {start[0] + std::cos(angle) * length, std::sin(angle) * length, 60.0f};
    EXPECT_EQ(arenaMap.IsSegmentClear(start, end), 1) << "angle step " << i;
  }
  // The cases run along the column border x = 0, along the row border y = 16, through the corners
  // on the diagonal at multiples of 16, and across x = 0 a millionth off the border.
  const float borders[][2][3] = {{{0, -60, 50}, {0, 60, 50}},
                                 {{-60, 16, 50}, {60, 16, 50}},
                                 {{48, -48, 50}, {-48, 48, 50}},
                                 {{1e-6f, -60, 50}, {-1e-6f, 60, 50}}};
  for (const auto& segment : borders) {
    EXPECT_EQ(arenaMap.IsSegmentClear(segment[0], segment[1]), 1);
  }
}

struct BoxCase {
  const char* name;
  float low[3];
  float high[3];
  int clear;
};

TEST_F(ArenaMapTest, BoxClearance) {
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(FixtureMap()));
  // The box reaching 150 is clear although a segment to 150 is not, because the first layer's top
  // is not tested for boxes. The box under the deck and beside it spans two cells at z 5 to 8,
  // below the deck's ground top of 10. A box edge on x = -16 or y = 16 is blocked.
  const BoxCase cases[] = {
      {"inside the open cell", {-12, -12, 5}, {-4, -4, 50}, 1},
      {"first layer: the high height is not tested", {-12, -12, 50}, {-4, -4, 150}, 1},
      {"under the deck reaching into its solid", {4, -12, 5}, {12, -4, 15}, 0},
      {"under the deck and beside it", {-12, -12, 5}, {12, -4, 8}, 1},
      {"low height in solid", {4, -12, 15}, {12, -4, 16}, 0},
      {"over all four cells above the ramps", {-15, -15, 40}, {15, 15, 60}, 1},
      {"one corner on the -x edge", {-16, -12, 40}, {-4, -4, 60}, 0},
      {"beyond the +y edge", {-12, 4, 40}, {-4, 16, 60}, 0},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(arenaMap.IsBoxClear(c.low, c.high), c.clear);
  }
}

// The demo arena's map follows its world: open floor inside the walls, solid outside, the post's
// cell raised to the post's top and the ramp rising toward +x.
TEST_F(ArenaMapTest, DemoArenaMapMatchesItsWorld) {
  // Outside the walls GroundHeight gives -1 with a height of -1000. Above the top, at z 101, it
  // gives -1 with the floor's 0.
  const CArenaMap arenaMap(mkdata::EncodeArenaMap(mkdata::BuildDemoArenaMap()));
  ASSERT_TRUE(arenaMap.IsValid());
  EXPECT_GE(arenaMap.GetMaxHeight(), 100.0f);
  struct {
    float point[3];
    int result;
    float height;
  } const cases[] = {
      {{100, 100, 1}, 0, 0.0f},       {{399, 399, 1}, 0, 0.0f},     {{1, 1, 1}, 0, 0.0f},
      {{-100, 100, 1}, -1, -1000.0f}, {{100, -5, 1}, -1, -1000.0f}, {{300, 100, 21}, 0, 20.0f},
      {{100, 100, 99}, 0, 0.0f},      {{100, 100, 101}, -1, 0.0f},
  };
  for (const auto& c : cases) {
    float height = 0.0f;
    EXPECT_EQ(arenaMap.GroundHeight(c.point, &height), c.result)
        << c.point[0] << ", " << c.point[1] << ", " << c.point[2];
    EXPECT_FLOAT_EQ(height, c.height);
  }
  // On the ramp the ground follows the triangle's plane, z = (x - 250) x 0.2, to within one
  // cell's step.
  for (const float x : {262.0f, 278.0f, 290.0f}) {
    const float point[3] = {x, 295.0f, 15.0f};
    float height = 0.0f;
    ASSERT_EQ(arenaMap.GroundHeight(point, &height), 0) << x;
    // For x = 278 the plane gives (278 - 250) * 0.2 = 5.6.
    EXPECT_NEAR(height, (x - 250.0f) * 0.2f, 0.01f) << x;
  }
  // The diagonal climbs from 10 to 60 over the open floor from one corner to the other without
  // meeting the post or the ramp.
  const float across[2][3] = {{20, 20, 10}, {380, 380, 60}};
  EXPECT_EQ(arenaMap.IsSegmentClear(across[0], across[1]), 1);
  const float low[3] = {20, 20, 1};
  const float high[3] = {60, 60, 10};
  EXPECT_EQ(arenaMap.IsBoxClear(low, high), 1);
}

}  // namespace
