/*
 * Checks the size tables that turn a span routine family and a texture level's size into a routine
 * made for that size. Per-family lists name the members made for each size. Expected derives which
 * routine a block's square or tall slot should hold, and the block tests compare every slot of
 * blocks 0 to 19 against it. The look-up tests build a span state with Level. They check that the
 * opaque, keyed and colour look-ups swap a block's generic routine for the member of the level's
 * size, and otherwise return the given routine unchanged.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/raster/affine_spans_internal.h"
#include "engine/raster/exact_spans_internal.h"
#include "engine/raster/persp_spans_internal.h"
#include "engine/raster/span_size_tables_internal.h"

namespace {

// Pairs a level size with the opaque routine made for it; Expected matches the width and height
// against the size it derives for a slot.
struct OpaqueMember {
  std::uint32_t width;
  std::uint32_t height;
  R3xSpanRoutine routine;
};
// Keyed counterpart of OpaqueMember, holding a keyed routine for one size.
struct KeyedMember {
  std::uint32_t width;
  std::uint32_t height;
  R3xKeyedSpanRoutine routine;
};

// The size members each family has, as the routines name them.
template <int Mode>
std::vector<OpaqueMember> PerspOpaqueMembers() {
  // Ten sizes, each either square or twice as tall as wide, from 8 x 16 to 256 x 256; every other
  // size up to 512 high expects the generic routine.
  return {{8, 16, &_r3xSpanPerspOpaque<Mode, 8, 16>},
          {16, 16, &_r3xSpanPerspOpaque<Mode, 16, 16>},
          {16, 32, &_r3xSpanPerspOpaque<Mode, 16, 32>},
          {32, 32, &_r3xSpanPerspOpaque<Mode, 32, 32>},
          {32, 64, &_r3xSpanPerspOpaque<Mode, 32, 64>},
          {64, 64, &_r3xSpanPerspOpaque<Mode, 64, 64>},
          {64, 128, &_r3xSpanPerspOpaque<Mode, 64, 128>},
          {128, 128, &_r3xSpanPerspOpaque<Mode, 128, 128>},
          {128, 256, &_r3xSpanPerspOpaque<Mode, 128, 256>},
          {256, 256, &_r3xSpanPerspOpaque<Mode, 256, 256>}};
}
// Keyed families have only the five sizes from 32 x 32 to 128 x 128, so keyed 8 x 16 or 256 x 256
// spans keep the generic routine, as the look-up cases below expect.
template <int Mode>
std::vector<KeyedMember> PerspKeyedMembers() {
  return {{32, 32, &_r3xSpanPerspKeyed<Mode, 32, 32>},
          {32, 64, &_r3xSpanPerspKeyed<Mode, 32, 64>},
          {64, 64, &_r3xSpanPerspKeyed<Mode, 64, 64>},
          {64, 128, &_r3xSpanPerspKeyed<Mode, 64, 128>},
          {128, 128, &_r3xSpanPerspKeyed<Mode, 128, 128>}};
}

// The same ten sizes as the perspective opaque list, so the affine and perspective blocks differ
// only in the routines they hold.
template <int Mode>
std::vector<OpaqueMember> AffineOpaqueMembers() {
  return {{8, 16, &_r3xSpanAffineOpaque<Mode, 8, 16>},
          {16, 16, &_r3xSpanAffineOpaque<Mode, 16, 16>},
          {16, 32, &_r3xSpanAffineOpaque<Mode, 16, 32>},
          {32, 32, &_r3xSpanAffineOpaque<Mode, 32, 32>},
          {32, 64, &_r3xSpanAffineOpaque<Mode, 32, 64>},
          {64, 64, &_r3xSpanAffineOpaque<Mode, 64, 64>},
          {64, 128, &_r3xSpanAffineOpaque<Mode, 64, 128>},
          {128, 128, &_r3xSpanAffineOpaque<Mode, 128, 128>},
          {128, 256, &_r3xSpanAffineOpaque<Mode, 128, 256>},
          {256, 256, &_r3xSpanAffineOpaque<Mode, 256, 256>}};
}
// The same five keyed sizes as the perspective keyed list.
template <int Mode>
std::vector<KeyedMember> AffineKeyedMembers() {
  return {{32, 32, &_r3xSpanAffineKeyed<Mode, 32, 32>},
          {32, 64, &_r3xSpanAffineKeyed<Mode, 32, 64>},
          {64, 64, &_r3xSpanAffineKeyed<Mode, 64, 64>},
          {64, 128, &_r3xSpanAffineKeyed<Mode, 64, 128>},
          {128, 128, &_r3xSpanAffineKeyed<Mode, 128, 128>}};
}

// What a slot of a family's block holds: the member of its size, the generic member for a size
// without one, nothing for 512 x 1024.
template <class Member, class Routine>
Routine Expected(const std::vector<Member>& members, Routine generic, std::int32_t index,
                 bool tall) {
  // Slot i covers width 2^i; for example, index 6 gives 64, with height 64 in the square row and
  // 128 in the tall row.
  const std::uint32_t width = 1u << index;
  const std::uint32_t height = tall ? 2 * width : width;
  // Only the tall row can pass 512: index 9 gives 512 x 1024 there, which must hold null, while
  // square index 9 (512 x 512) holds the generic routine.
  if (height > 512) {
    return nullptr;
  }
  // A linear search suffices for lists of at most ten members; if a size were listed twice, the
  // first match would win.
  for (const Member& member : members) {
    if (member.width == width && member.height == height) {
      return member.routine;
    }
  }
  // Sizes without a member, such as 8 x 8 or 256 x 512, expect the family's generic routine.
  return generic;
}

// Compares every slot of block b's square and tall rows with Expected, reading only the opaque
// field; the streamed block, row and index identify the failing slot.
void ExpectOpaqueBlock(std::int32_t b, R3xSpanRoutine generic,
                       const std::vector<OpaqueMember>& members) {
  for (std::int32_t i = 0; i < R3X_SPAN_SIZE_SLOTS; ++i) {
    EXPECT_EQ(_r3xSpanSizeTables[b].square[i].opaque, Expected(members, generic, i, false))
        << "block " << b << " square " << i;
    EXPECT_EQ(_r3xSpanSizeTables[b].tall[i].opaque, Expected(members, generic, i, true))
        << "block " << b << " tall " << i;
  }
}
// Keyed counterpart of ExpectOpaqueBlock, reading the keyed field of each slot.
void ExpectKeyedBlock(std::int32_t b, R3xKeyedSpanRoutine generic,
                      const std::vector<KeyedMember>& members) {
  for (std::int32_t i = 0; i < R3X_SPAN_SIZE_SLOTS; ++i) {
    EXPECT_EQ(_r3xSpanSizeTables[b].square[i].keyed, Expected(members, generic, i, false))
        << "block " << b << " square " << i;
    EXPECT_EQ(_r3xSpanSizeTables[b].tall[i].keyed, Expected(members, generic, i, true))
        << "block " << b << " tall " << i;
  }
}

// Blocks 9 to 13 hold perspective opaque modes 1 to 5 and blocks 14 to 17 hold keyed modes 1 to 4;
// block 19 repeats the mode 1 opaque family.
TEST(SpanSizeTablesTest, EveryPerspectiveBlockNamesItsFamilysMembers) {
  ExpectOpaqueBlock(9, _r3xSpanPerspOpaqueMode1, PerspOpaqueMembers<1>());
  ExpectOpaqueBlock(10, _r3xSpanPerspOpaqueMode2, PerspOpaqueMembers<2>());
  ExpectOpaqueBlock(11, _r3xSpanPerspOpaqueMode3, PerspOpaqueMembers<3>());
  ExpectOpaqueBlock(12, _r3xSpanPerspOpaqueMode4, PerspOpaqueMembers<4>());
  ExpectOpaqueBlock(13, _r3xSpanPerspOpaqueMode5, PerspOpaqueMembers<5>());
  ExpectKeyedBlock(14, _r3xSpanPerspKeyedMode1, PerspKeyedMembers<1>());
  ExpectKeyedBlock(15, _r3xSpanPerspKeyedMode2, PerspKeyedMembers<2>());
  ExpectKeyedBlock(16, _r3xSpanPerspKeyedMode3, PerspKeyedMembers<3>());
  ExpectKeyedBlock(17, _r3xSpanPerspKeyedMode4, PerspKeyedMembers<4>());
  ExpectOpaqueBlock(19, _r3xSpanPerspOpaqueMode1, PerspOpaqueMembers<1>());
}

// The affine blocks follow the same layout at 0 to 8, and block 18 repeats mode 1 opaque.
TEST(SpanSizeTablesTest, EveryAffineBlockNamesItsFamilysMembers) {
  ExpectOpaqueBlock(0, _r3xSpanAffineOpaqueMode1, AffineOpaqueMembers<1>());
  ExpectOpaqueBlock(1, _r3xSpanAffineOpaqueMode2, AffineOpaqueMembers<2>());
  ExpectOpaqueBlock(2, _r3xSpanAffineOpaqueMode3, AffineOpaqueMembers<3>());
  ExpectOpaqueBlock(3, _r3xSpanAffineOpaqueMode4, AffineOpaqueMembers<4>());
  ExpectOpaqueBlock(4, _r3xSpanAffineOpaqueMode5, AffineOpaqueMembers<5>());
  ExpectKeyedBlock(5, _r3xSpanAffineKeyedMode1, AffineKeyedMembers<1>());
  ExpectKeyedBlock(6, _r3xSpanAffineKeyedMode2, AffineKeyedMembers<2>());
  ExpectKeyedBlock(7, _r3xSpanAffineKeyedMode3, AffineKeyedMembers<3>());
  ExpectKeyedBlock(8, _r3xSpanAffineKeyedMode4, AffineKeyedMembers<4>());
  ExpectOpaqueBlock(18, _r3xSpanAffineOpaqueMode1, AffineOpaqueMembers<1>());
}

// Builds a zeroed span state with only the level size and log2 width set; the explicit shift lets
// a test give a shift that disagrees with the width.
R3xSpanState Level(std::uint32_t width, std::uint32_t height, std::int32_t widthShift) {
  R3xSpanState span{};
  span.spanTexWidth = width;
  span.spanTexHeight = height;
  span.spanTexLog2Width = widthShift;
  return span;
}
// Derives the shift from the width's trailing zeros (64 gives 6), so it matches a power-of-two
// width.
R3xSpanState Level(std::uint32_t width, std::uint32_t height) {
  return Level(width, height, std::countr_zero(width));
}

// Sizes without a member (8 x 8, 256 x 512, 512 x 512), heights neither equal to nor twice the
// width (32 x 16, 16 x 64), and routines no block holds as its generic member (an exact routine,
// or a sized member itself) all return the given routine.
TEST(SpanSizeTablesTest, ALookUpFindsTheMemberOfTheLevelsSizeOrKeepsTheRoutine) {
  struct OpaqueCase {
    std::uint32_t width;
    std::uint32_t height;
    R3xSpanRoutine routine;
    R3xSpanRoutine found;
  };
  const std::vector<OpaqueCase> opaque = {
      {64, 64, _r3xSpanPerspOpaqueMode3, _r3xSpanPerspOpaqueMode3_64x64},
      {64, 128, _r3xSpanPerspOpaqueMode3, _r3xSpanPerspOpaqueMode3_64x128},
      {8, 16, _r3xSpanPerspOpaqueMode1, _r3xSpanPerspOpaqueMode1_8x16},
      {16, 16, _r3xSpanPerspOpaqueMode2, _r3xSpanPerspOpaqueMode2_16x16},
      {128, 256, _r3xSpanPerspOpaqueMode4, _r3xSpanPerspOpaqueMode4_128x256},
      {256, 256, _r3xSpanPerspOpaqueMode5, _r3xSpanPerspOpaqueMode5_256x256},
      {256, 512, _r3xSpanPerspOpaqueMode1, _r3xSpanPerspOpaqueMode1},
      {512, 512, _r3xSpanPerspOpaqueMode2, _r3xSpanPerspOpaqueMode2},
      {8, 8, _r3xSpanPerspOpaqueMode3, _r3xSpanPerspOpaqueMode3},
      {4, 8, _r3xSpanPerspOpaqueMode3, _r3xSpanPerspOpaqueMode3},
      {32, 16, _r3xSpanPerspOpaqueMode1, _r3xSpanPerspOpaqueMode1},
      {16, 64, _r3xSpanPerspOpaqueMode1, _r3xSpanPerspOpaqueMode1},
      // A routine that no block holds as its generic member.
      {64, 64, _r3xSpanExactOpaqueMode1, _r3xSpanExactOpaqueMode1},
      {64, 64, _r3xSpanPerspOpaqueMode1_32x32, _r3xSpanPerspOpaqueMode1_32x32},
  };
  for (const OpaqueCase& c : opaque) {
    EXPECT_EQ(_r3xSpanSizeMemberOpaque(Level(c.width, c.height), c.routine), c.found)
        << c.width << "x" << c.height;
  }
  struct KeyedCase {
    std::uint32_t width;
    std::uint32_t height;
    R3xKeyedSpanRoutine routine;
    R3xKeyedSpanRoutine found;
  };
  const std::vector<KeyedCase> keyed = {
      {8, 16, _r3xSpanPerspKeyedMode1, _r3xSpanPerspKeyedMode1},
      {16, 16, _r3xSpanPerspKeyedMode2, _r3xSpanPerspKeyedMode2},
      {32, 64, _r3xSpanPerspKeyedMode3, _r3xSpanPerspKeyedMode3_32x64},
      {128, 128, _r3xSpanPerspKeyedMode4, _r3xSpanPerspKeyedMode4_128x128},
      {128, 256, _r3xSpanPerspKeyedMode1, _r3xSpanPerspKeyedMode1},
      {256, 256, _r3xSpanPerspKeyedMode2, _r3xSpanPerspKeyedMode2},
      {64, 64, _r3xSpanExactKeyedMode1, _r3xSpanExactKeyedMode1},
  };
  for (const KeyedCase& c : keyed) {
    EXPECT_EQ(_r3xSpanSizeMemberKeyed(Level(c.width, c.height), c.routine), c.found)
        << c.width << "x" << c.height;
  }
  // The colour drawer looks up its own block only.
  EXPECT_EQ(_r3xSpanSizeMemberColour(Level(64, 128), _r3xSpanPerspOpaqueMode1),
            _r3xSpanPerspOpaqueMode1_64x128);
  // Mode 3 is generic in block 11, but the colour look-up does not search that block, so the
  // routine comes back unchanged although 64 x 128 has a mode 3 member.
  EXPECT_EQ(_r3xSpanSizeMemberColour(Level(64, 128), _r3xSpanPerspOpaqueMode3),
            _r3xSpanPerspOpaqueMode3);
}

// Includes 512 x 1024, whose tall slot is null; both the opaque and the keyed look-ups return the
// given routine rather than null.
TEST(SpanSizeTablesTest, AnAffineLookUpFindsTheMemberOfTheLevelsSize) {
  struct OpaqueCase {
    std::uint32_t width;
    std::uint32_t height;
    R3xSpanRoutine routine;
    R3xSpanRoutine found;
  };
  const std::vector<OpaqueCase> opaque = {
      {64, 64, _r3xSpanAffineOpaqueMode5, _r3xSpanAffineOpaqueMode5_64x64},
      {64, 128, _r3xSpanAffineOpaqueMode5, _r3xSpanAffineOpaqueMode5_64x128},
      {8, 16, _r3xSpanAffineOpaqueMode1, _r3xSpanAffineOpaqueMode1_8x16},
      {256, 256, _r3xSpanAffineOpaqueMode3, _r3xSpanAffineOpaqueMode3_256x256},
      {8, 8, _r3xSpanAffineOpaqueMode2, _r3xSpanAffineOpaqueMode2},
      {256, 512, _r3xSpanAffineOpaqueMode4, _r3xSpanAffineOpaqueMode4},
      {512, 512, _r3xSpanAffineOpaqueMode1, _r3xSpanAffineOpaqueMode1},
      {4, 4, _r3xSpanAffineOpaqueMode1, _r3xSpanAffineOpaqueMode1},
      {32, 16, _r3xSpanAffineOpaqueMode1, _r3xSpanAffineOpaqueMode1},
      {16, 64, _r3xSpanAffineOpaqueMode5, _r3xSpanAffineOpaqueMode5},
      {512, 1024, _r3xSpanAffineOpaqueMode3, _r3xSpanAffineOpaqueMode3},
  };
  for (const OpaqueCase& c : opaque) {
    EXPECT_EQ(_r3xSpanSizeMemberOpaque(Level(c.width, c.height), c.routine), c.found)
        << c.width << "x" << c.height;
  }
  struct KeyedCase {
    std::uint32_t width;
    std::uint32_t height;
    R3xKeyedSpanRoutine routine;
    R3xKeyedSpanRoutine found;
  };
  const std::vector<KeyedCase> keyed = {
      {8, 16, _r3xSpanAffineKeyedMode1, _r3xSpanAffineKeyedMode1},
      {32, 32, _r3xSpanAffineKeyedMode2, _r3xSpanAffineKeyedMode2_32x32},
      {64, 128, _r3xSpanAffineKeyedMode3, _r3xSpanAffineKeyedMode3_64x128},
      {128, 128, _r3xSpanAffineKeyedMode4, _r3xSpanAffineKeyedMode4_128x128},
      {128, 256, _r3xSpanAffineKeyedMode4, _r3xSpanAffineKeyedMode4},
      {256, 256, _r3xSpanAffineKeyedMode1, _r3xSpanAffineKeyedMode1},
      {512, 1024, _r3xSpanAffineKeyedMode2, _r3xSpanAffineKeyedMode2},
  };
  for (const KeyedCase& c : keyed) {
    EXPECT_EQ(_r3xSpanSizeMemberKeyed(Level(c.width, c.height), c.routine), c.found)
        << c.width << "x" << c.height;
  }
  // The colour drawer gets from its affine block what the 8-bit drawer gets from block 0, and
  // nothing for another family.
  for (const std::uint32_t width : {4u, 8u, 16u, 64u, 256u}) {
    // Square and tall sizes from 4 to 256 wide cover slots with and without a member, including
    // the 256 x 512 slot.
    for (const std::uint32_t height : {width, 2 * width}) {
      // Compares against the 8-bit look-up rather than a fixed routine, so for mode 1 the colour
      // block must match block 0 slot by slot.
      EXPECT_EQ(_r3xSpanSizeMemberColour(Level(width, height), _r3xSpanAffineOpaqueMode1),
                _r3xSpanSizeMemberOpaque(Level(width, height), _r3xSpanAffineOpaqueMode1));
    }
  }
  // Mode 2 is generic only in block 1, so the colour look-up returns it unchanged even for a size
  // that has a mode 2 member.
  EXPECT_EQ(_r3xSpanSizeMemberColour(Level(64, 64), _r3xSpanAffineOpaqueMode2),
            _r3xSpanAffineOpaqueMode2);
}

// 512 x 1024's slot is empty, and a log2 width above 9 indexes past the arrays: the look-up
// keeps the generic member there rather than calling whatever the slot holds.
TEST(SpanSizeTablesTest, AnEmptySlotOrAnIndexPastTheArraysKeepsTheGenericMember) {
  EXPECT_EQ(_r3xSpanSizeMemberOpaque(Level(512, 1024), _r3xSpanPerspOpaqueMode1),
            _r3xSpanPerspOpaqueMode1);
  EXPECT_EQ(_r3xSpanSizeMemberKeyed(Level(512, 1024), _r3xSpanPerspKeyedMode2),
            _r3xSpanPerspKeyedMode2);
  EXPECT_EQ(_r3xSpanSizeMemberColour(Level(512, 1024), _r3xSpanPerspOpaqueMode1),
            _r3xSpanPerspOpaqueMode1);
  // Level gives width 1024 a log2 width of 10, one past the last slot index of 9.
  EXPECT_EQ(_r3xSpanSizeMemberOpaque(Level(1024, 1024), _r3xSpanPerspOpaqueMode2),
            _r3xSpanPerspOpaqueMode2);
  // The size 64 x 64 has a member, but the shift of 4096 is what indexes the arrays, so the
  // generic routine must come back.
  EXPECT_EQ(_r3xSpanSizeMemberOpaque(Level(64, 64, 4096), _r3xSpanPerspOpaqueMode5),
            _r3xSpanPerspOpaqueMode5);
}

}  // namespace
