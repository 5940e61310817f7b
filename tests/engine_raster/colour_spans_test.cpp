// The colour path's span routines: packing by each pixel format code, the colour stage's light
// and fog through the modulation table, the compose routines, the colour-keyed compose with the
// row's covered runs, and the rows and buffer that the colour attachment makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/render_context.h"
#include "engine/raster/colour_spans_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/row_runs_internal.h"
#include "tests/engine_raster/raster_fixture.h"
#include "tests/support/failing_memory.h"

namespace {

// Red 0xFF, green 0x80, blue 0x10 in the colour layout (red in the low byte).
constexpr std::uint32_t kColour = 0x1080FF;
// Fills the destination row so that any write outside a span shows up.
constexpr std::uint16_t kUntouched = 0xABCD;

// The texels that the stub texel stage writes, by column.
std::vector<std::uint8_t> gTexels;
// Stands in for the texel stage, writing `gTexels` into `spanDestRow` for columns x through x +
// count - 1.
void StubTexels(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  for (std::int32_t i = x; i < x + count; ++i) {
    context->span.spanDestRow[i] = gTexels[static_cast<std::size_t>(i)];
  }
}

class ColourSpansTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    for (int i = 0; i < R3X_PALETTE_ENTRIES; ++i) {
      palette_.entries[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i / 2), 0};
    }
    // Entry 7 carries the channels of `kColour`, so the default texel 7 yields that colour.
    palette_.entries[7] = {0xFF, 0x80, 0x10, 0};
    ASSERT_EQ(r3xAttachRenderDevice(render_, R3X_MODE_COLOUR, nullptr, &palette_), 0);
    row_.assign(kWidth, kUntouched);
    R3xSpanState& span = render_->span;
    span.destination16 = row_.data();
    // Pointing the texel stage's output at the index row is what lets the colour stages read the
    // stub's texels.
    span.spanDestRow = span.spanIndexRow;
    span.paletteColours = reinterpret_cast<const std::uint8_t*>(palette_.entries);
    gTexels.assign(kWidth, 7);
  }
  std::uint8_t M(std::uint32_t level, std::uint32_t value) const {
    return render_->modulation[level * 256 + value];
  }
  // Light (red, green, blue) and fog constant along the span.
  void SetShade(float red, float green, float blue, float fog) {
    R3xSpanState& span = render_->span;
    span.spanLight = red;
    span.green = green;
    span.blue = blue;
    span.spanFog = fog;
  }
  // Colour words have red in the low byte, then green, then blue.
  std::uint32_t Colour(std::int32_t x) const { return render_->span.colourRow[x]; }

  R3xPalette palette_{};
  std::vector<std::uint16_t> row_;
};

struct FormatCase {
  std::int32_t format;
  std::uint16_t pixel;
};
// Red 0xFF -> 31, green 0x80 -> 16 (5 bits) or 32 (6 bits), blue 0x10 -> 2.
constexpr FormatCase kFormats[] = {
    {1, 31 << 10 | 16 << 5 | 2},
    {2, 31 << 11 | 32 << 5 | 2},
    {3, 2 << 10 | 16 << 5 | 31},
    {4, 2 << 11 | 32 << 5 | 31},
};

TEST_F(ColourSpansTest, EachOutputRoutinePacksTheColourRowInItsPixelFormat) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.format);
    row_.assign(kWidth, kUntouched);
    // The top byte is set to show that it is ignored, since the pixel must equal that of `kColour`
    // alone.
    render_->span.colourRow[3] = kColour | 0xFF000000u;
    render_->span.colourRow[4] = 0xFFFFFF;
    // The routine tables are indexed by format code minus one.
    _r3xSpanOut16[c.format - 1](render_, 3, 2);
    EXPECT_EQ(row_[2], kUntouched);
    EXPECT_EQ(row_[3], c.pixel);
    // White packs to 0x7FFF in the 5-bit-green formats and 0xFFFF in the 6-bit ones.
    EXPECT_EQ(row_[4], c.format % 2 == 1 ? 0x7FFF : 0xFFFF);
    EXPECT_EQ(row_[5], kUntouched);
  }
}

TEST_F(ColourSpansTest, EachPaletteRoutinePacksThePaletteColoursOfTheTexels) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.format);
    row_.assign(kWidth, kUntouched);
    render_->span.spanIndexRow[10] = 7;
    render_->span.spanIndexRow[11] = 0;
    _r3xSpanOut16b[c.format - 1](render_, 10, 2);
    EXPECT_EQ(row_[10], c.pixel);
    // Entry 0 is (0, 255, 0), so only green is set, at its full width.
    EXPECT_EQ(row_[11], c.format % 2 == 1 ? 31 << 5 : 63 << 5);
    EXPECT_EQ(row_[12], kUntouched);
  }
}

TEST_F(ColourSpansTest, EachFillRoutineWritesExactlyItsCount) {
  for (const FormatCase& c : kFormats) {
    // A zero count must write nothing, and the full-width case must stop exactly at the row end.
    for (const auto& [x, count] : {std::pair{5, 0}, {5, 1}, {5, 7}, {0, kWidth}}) {
      SCOPED_TRACE(::testing::Message() << c.format << " " << x << " " << count);
      row_.assign(kWidth, kUntouched);
      render_->span.flatColour = kColour;
      _r3xSpanFill16[c.format - 1](render_, x, count);
      for (std::int32_t i = 0; i < kWidth; ++i) {
        EXPECT_EQ(row_[i], i >= x && i < x + count ? c.pixel : kUntouched) << i;
      }
    }
  }
}

TEST_F(ColourSpansTest, TheModulationTableIsTheLevelTimesTheValueOver32Rounded) {
  for (std::uint32_t level = 0; level < 64; ++level) {
    for (std::uint32_t value = 0; value < 256; ++value) {
      const double exact = level * value / 32.0;
      const double entry = M(level, value);
      if (exact >= 255.0) {
        // Products of 255 or more saturate at 255.
        ASSERT_EQ(entry, 255.0) << level << " " << value;
      } else {
        // Within half a step (the table's 1/255 in single precision may tip a half up).
        ASSERT_LE(std::abs(entry - exact), 0.5) << level << " " << value;
      }
    }
    // Level 32 is the identity row.
    EXPECT_EQ(M(32, level * 4), level * 4);
  }
}

TEST_F(ColourSpansTest, LightOfOneLeavesTheColourAndTheCapBrightensBy63Over32) {
  SetShade(1.0f, 1.99999f, 0.5f, 0.0f);
  render_->span.spanIndexRow[0] = 7;
  _r3xSpanColorLit(render_, 0, 1);
  EXPECT_EQ(Colour(0) & 0xFF, 0xFFu);
  // Red at level 32 stays 0xFF; blue at level 16 is 0x10·16/32 = 8; the top byte is cleared.
  EXPECT_EQ(Colour(0) >> 8 & 0xFF, 252u);  // 0x80 x 63 / 32
  EXPECT_EQ(Colour(0) >> 16 & 0xFF, 0x08u);
  EXPECT_EQ(Colour(0) >> 24, 0u);
}

TEST_F(ColourSpansTest, EachChannelStepsByItsOwnLightStep) {
  // Red rises one level a pixel, green falls one, blue stays.
  SetShade(1.0f, 1.0f, 1.0f, 0.0f);
  // Both the float step and its fixed form are set. 1 << 15 corresponds to one level per pixel,
  // matching 1/32.
  render_->span.spanLightStep = 1.0f / 32;
  render_->span.greenStep = -1.0f / 32;
  render_->span.spanLightStepFixed = 1 << 15;
  render_->span.greenStepFixed = -(1 << 15);
  render_->span.spanIndexRow[0] = 7;
  render_->span.spanIndexRow[1] = 7;
  render_->span.spanIndexRow[2] = 7;
  _r3xSpanColorLit(render_, 0, 3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Red goes through levels 32, 33, 34 and green through 32, 31, 30, while blue stays at 0x10.
    EXPECT_EQ(Colour(static_cast<std::int32_t>(i)) & 0xFF, M(32 + i, 0xFF)) << i;
    EXPECT_EQ(Colour(static_cast<std::int32_t>(i)) >> 8 & 0xFF, M(32 - i, 0x80)) << i;
    EXPECT_EQ(Colour(static_cast<std::int32_t>(i)) >> 16 & 0xFF, 0x10u) << i;
  }
}

// Red from 0.3 falling by 1/16 a pixel: levels 9 7 5 3 1 and then 0 in every lit routine (the
// word's level bits would give 63, the brightest, once it is below 0); fog 0 keeps the colour.
TEST_F(ColourSpansTest, ALightFallingBelowZeroStaysAtLevelZero) {
  const R3xSpanRoutine routines[] = {_r3xSpanColorLit, _r3xSpanColorLitFog, _r3xSpanFlatColorLit,
                                     _r3xSpanFlatColorLitFog};
  // 0.3·32 = 9.6 gives level 9; each pixel then drops 0.0625·32 = 2 levels.
  const std::uint32_t levels[] = {9, 7, 5, 3, 1, 0, 0, 0};
  render_->span.flatColour = kColour;
  for (std::size_t r = 0; r < std::size(routines); ++r) {
    SetShade(0.3f, 1.0f, 1.0f, 0.0f);
    render_->span.spanLightStep = -0.0625f;
    render_->span.spanLightStepFixed = _r3xStepFixed20(-0.0625f);
    std::fill_n(render_->span.spanIndexRow, std::size(levels), 7);
    routines[r](render_, 0, static_cast<std::int32_t>(std::size(levels)));
    for (std::size_t i = 0; i < std::size(levels); ++i) {
      const auto x = static_cast<std::int32_t>(i);
      // Only red is lit here; `kColour >> 8 << 8` keeps green and blue as they are.
      EXPECT_EQ(Colour(x), M(levels[i], 0xFF) | kColour >> 8 << 8) << "routine " << r << " x " << x;
    }
  }
}

TEST_F(ColourSpansTest, FogLevelZeroKeepsTheColourAndLevel31IsMostlyFogColour) {
  render_->raster.fogColour = 0x204060;
  render_->span.flatColour = kColour;
  SetShade(1.0f, 1.0f, 1.0f, 0.0f);
  _r3xSpanFlatColorFog(render_, 0, 1);
  EXPECT_EQ(Colour(0), kColour);
  SetShade(1.0f, 1.0f, 1.0f, 31.0f / 32);
  _r3xSpanFlatColorFog(render_, 1, 1);
  // Fog level 31 keeps the colour at level 1 and adds the fog colour at level 31, channel by
  // channel.
  EXPECT_EQ(Colour(1) & 0xFF, M(1, 0xFF) + M(31, 0x60));
  EXPECT_EQ(Colour(1) >> 8 & 0xFF, M(1, 0x80) + M(31, 0x40));
  EXPECT_EQ(Colour(1) >> 16 & 0xFF, M(1, 0x10) + M(31, 0x20));
}

TEST_F(ColourSpansTest, LitFogAppliesTheLightFirst) {
  render_->raster.fogColour = 0x204060;
  SetShade(1.5f, 0.5f, 1.0f, 0.25f);
  render_->span.spanIndexRow[0] = 7;
  _r3xSpanColorLitFog(render_, 0, 1);
  // Red: light 1.5 is level 48 and green 0.5 is level 16. Fog 0.25 is level 8, so the lit value is
  // kept at level 24 and the fog colour is added at level 8.
  EXPECT_EQ(Colour(0) & 0xFF, M(24, M(48, 0xFF)) + M(8, 0x60));
  EXPECT_EQ(Colour(0) >> 8 & 0xFF, M(24, M(16, 0x80)) + M(8, 0x40));
  EXPECT_EQ(Colour(0) >> 16 & 0xFF, M(24, 0x10) + M(8, 0x20));
}

TEST_F(ColourSpansTest, AFogWordSteppedPastTheRangeIsFullFogNotARowBeforeTheTable) {
  render_->raster.fogColour = 0x204060;
  render_->span.flatColour = kColour;
  SetShade(1.0f, 1.0f, 1.0f, 1.5f);
  _r3xSpanFlatColorFog(render_, 0, 1);
  // Fog 1.5 is past the top of the range and gives the pure fog colour.
  EXPECT_EQ(Colour(0), 0x204060u);
}

TEST_F(ColourSpansTest, ComposeRoutinesChainTheStagesOverTheSameColumns) {
  R3xSpanState& span = render_->span;
  span.spanRoutine = StubTexels;
  span.colourRoutine = _r3xSpanColorCopy;
  span.outputRoutine = _r3xSpanOut16[1];
  // Texels, then the colour stage, then the output stage, over columns 20 to 22 only.
  _r3xSpanComposeRGB(render_, 20, 3);
  EXPECT_EQ(row_[19], kUntouched);
  EXPECT_EQ(row_[20], kFormats[1].pixel);
  EXPECT_EQ(row_[22], kFormats[1].pixel);
  EXPECT_EQ(row_[23], kUntouched);

  row_.assign(kWidth, kUntouched);
  span.colourRoutine = _r3xSpanOut16b[2];
  // The direct compose routine writes through `colourRoutine`. It gets format 3's palette packing
  // here, even though `outputRoutine` is still format 2.
  _r3xSpanComposeDirect16(render_, 30, 2);
  EXPECT_EQ(row_[30], kFormats[2].pixel);
  EXPECT_EQ(row_[32], kUntouched);

  row_.assign(kWidth, kUntouched);
  span.flatColour = kColour;
  SetShade(1.0f, 1.0f, 1.0f, 0.0f);
  span.colourRoutine = _r3xSpanFlatColorLit;
  span.outputRoutine = _r3xSpanOut16[3];
  // The flat compose routine takes its colour from `flatColour` and needs no texels.
  _r3xSpanComposeFlatRGB(render_, 0, 1);
  EXPECT_EQ(row_[0], kFormats[3].pixel);
  EXPECT_EQ(row_[1], kUntouched);
}

class KeyedComposeTest : public ColourSpansTest {
 protected:
  void SetUp() override {
    ColourSpansTest::SetUp();
    // The row-run lists must be prepared before any keyed compose.
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    R3xSpanState& span = render_->span;
    span.spanRoutine = StubTexels;
    span.colourRoutine = _r3xSpanColorCopy;
    span.outputRoutine = _r3xSpanOut16[1];
  }
  std::int32_t Compose(std::int32_t x, std::int32_t count, std::int32_t startsInside) {
    // The run cursors point into list 0 at its current run count, so runs from an earlier call are
    // kept and extended.
    R3xSpanList* list = &render_->work.spanLists[0];
    std::uint32_t* runCount = &render_->work.spanWords[0];
    R3xCoveredRun* cursor = list->records + *runCount;
    R3xCoveredRun* last = list->records + *runCount - 1;
    return _r3xSpanComposeKeyedRGB(render_, x, count, &cursor, &last, runCount, &drawn_, kKey,
                                   startsInside, &endsInside_, list);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> Runs() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    for (std::uint32_t i = 0; i < render_->work.spanWords[0]; ++i) {
      const R3xCoveredRun& run = render_->work.spanLists[0].records[i];
      runs.emplace_back(run.startX, run.endX);
    }
    return runs;
  }
  static constexpr std::int32_t kKey = 0;
  // Counts the pixels drawn across calls.
  std::uint32_t drawn_ = 0;
  // -1 shows whether the routine set the flag.
  std::int32_t endsInside_ = -1;
};

TEST_F(KeyedComposeTest, OnlyTheTexelsOtherThanTheKeyAreDrawnAndRecorded) {
  // Columns 10..19: key at 10, 11, 14 and 19.
  for (std::int32_t i : {10, 11, 14, 19}) {
    gTexels[static_cast<std::size_t>(i)] = kKey;
  }
  ASSERT_EQ(Compose(10, 10, 0), 0);
  for (std::int32_t i = 9; i <= 20; ++i) {
    const bool drawn = i >= 12 && i < 19 && i != 14;
    EXPECT_EQ(row_[i], drawn ? kFormats[1].pixel : kUntouched) << i;
  }
  // Runs run from their start up to an end column one past the last drawn one: {12, 14} and {15,
  // 19}.
  EXPECT_EQ(Runs(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{12, 14}, {15, 19}}));
  EXPECT_EQ(drawn_, 6u);
  EXPECT_EQ(endsInside_, 0);
}

TEST_F(KeyedComposeTest, ASpanOfKeyTexelsOnlyDrawsNothing) {
  gTexels.assign(kWidth, kKey);
  ASSERT_EQ(Compose(0, 8, 0), 0);
  EXPECT_EQ(row_, std::vector<std::uint16_t>(kWidth, kUntouched));
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(endsInside_, 0);
}

TEST_F(KeyedComposeTest, ARunOpenAtTheEndEndsWithTheSpan) {
  // No key texels, so columns 4 to 6 form one run still open when the span ends.
  ASSERT_EQ(Compose(4, 3, 0), 0);
  EXPECT_EQ(Runs(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 7}}));
  EXPECT_EQ(endsInside_, 1);
  // Starting inside that run with a key texel first ends it at the span's first column.
  gTexels[7] = kKey;
  ASSERT_EQ(Compose(7, 1, 1), 0);
  EXPECT_EQ(Runs(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 7}}));
  EXPECT_EQ(endsInside_, 0);
}

TEST_F(KeyedComposeTest, ARunListThatCannotGrowEndsTheSpan) {
  // One run per texel pair until the row's 31 runs are used up.
  for (std::int32_t i = 0; i < kWidth; i += 2) {
    // Key texels at even columns leave one single-texel run at each odd column.
    gTexels[static_cast<std::size_t>(i)] = kKey;
  }
  // With every allocation failing, the run list cannot grow beyond its existing capacity.
  test_support::FailingMemory failing(0);
  EXPECT_EQ(Compose(0, kWidth, 0), R3X_RUNS_CANNOT_GROW);
  // The list is left full, not overrun.
  EXPECT_EQ(render_->work.spanWords[0], render_->work.spanLists[0].capacity);
}

// Without them the colour stages would write through null.
TEST_F(ColourSpansTest, TheColourAttachmentMakesTheRowsAndTheColourBuffer) {
  const R3xSpanState& span = render_->span;
  ASSERT_NE(span.spanIndexRow, nullptr);
  ASSERT_NE(span.colourRow, nullptr);
  ASSERT_NE(span.colourBuffer, nullptr);
  // The rows must be at least as wide as the fixture's span width.
  EXPECT_GE(span.rowCapacity, kWidth);
  // The last column of a row as wide as the capacity is written and read.
  span.colourRow[span.rowCapacity - 1] = kColour;
  span.spanIndexRow[span.rowCapacity - 1] = 7;
}

TEST(ColourAttachment, FailsWhenTheRowsCannotBeMade) {
  ASSERT_EQ(r3xInit(), R3X_DONE);
  R3xRenderContext* render = CreateRenderContext(0, nullptr);
  ASSERT_NE(render, nullptr);
  R3xPalette palette{};
  {
    // The modulation table is made, the first row is not.
    test_support::FailingMemory failing(1);
    EXPECT_EQ(r3xAttachRenderDevice(render, R3X_MODE_COLOUR, nullptr, &palette), R3X_ERR_FAILED);
  }
  // After the failure the rows are reported as absent, not as partly made.
  EXPECT_EQ(render->span.rowCapacity, 0);
  // A later attachment makes what is missing.
  EXPECT_EQ(r3xAttachRenderDevice(render, R3X_MODE_COLOUR, nullptr, &palette), 0);
  EXPECT_EQ(render->span.rowCapacity, R3X_COLOUR_ROW_CAPACITY);
  // Destroyed explicitly, since this test does not use the fixture.
  r3xDestroyRenderContext(nullptr, render, 0);
  r3xShutdown();
}

}  // namespace
