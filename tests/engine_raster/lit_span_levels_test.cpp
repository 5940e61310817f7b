// The light level of every lit 8-bit span routine along a span whose light falls below 0: it
// stays at level 0, where the level bits of the negative 12.20 words would be bright levels.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/raster/affine_spans_internal.h"
#include "engine/raster/depth_lines_internal.h"
#include "engine/raster/flat_spans_internal.h"
#include "engine/raster/persp_spans_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "tests/engine_raster/affine_span_fixture.h"

namespace {

constexpr std::uint8_t kKey = 253;
constexpr std::int32_t kCount = 20;

// A lit routine: opaque or colour-keyed, one level per block of 16 pixels or per pixel, with the
// fog level or without.
struct LitRoutine {
  const char* name;
  R3xSpanRoutine opaque;
  R3xKeyedSpanRoutine keyed;
  bool perBlock;
  bool fogged;
};

const LitRoutine kLitRoutines[] = {
    {"persp opaque 3", _r3xSpanPerspOpaqueMode3, nullptr, true, false},
    {"persp opaque 4", _r3xSpanPerspOpaqueMode4, nullptr, true, true},
    {"persp opaque 5", _r3xSpanPerspOpaqueMode5, nullptr, false, false},
    {"persp keyed 3", nullptr, _r3xSpanPerspKeyedMode3, true, false},
    {"persp keyed 4", nullptr, _r3xSpanPerspKeyedMode4, true, true},
    {"affine opaque 3", _r3xSpanAffineOpaqueMode3, nullptr, true, false},
    {"affine opaque 4", _r3xSpanAffineOpaqueMode4, nullptr, true, true},
    {"affine opaque 5", _r3xSpanAffineOpaqueMode5, nullptr, false, false},
    {"affine keyed 3", nullptr, _r3xSpanAffineKeyedMode3, true, false},
    {"affine keyed 4", nullptr, _r3xSpanAffineKeyedMode4, true, true},
    {"flat lit", _r3xSpanFlatLit8, nullptr, false, false},
    {"flat lit fog", _r3xSpanFlatLitFog8, nullptr, false, true},
    {"exact opaque 3", _r3xSpanExactOpaqueMode3, nullptr, false, false},
    {"exact opaque 4", _r3xSpanExactOpaqueMode4, nullptr, false, true},
    {"exact keyed 3", nullptr, _r3xSpanExactKeyedMode3, false, false},
    {"exact keyed 4", nullptr, _r3xSpanExactKeyedMode4, false, true},
    {"depth horizontal 3", _r3xSpanDepthHorizMode3, nullptr, false, false},
    {"depth horizontal 4", _r3xSpanDepthHorizMode4, nullptr, false, true},
    {"depth rows 3", _r3xSpanDepthRowsMode3, nullptr, false, false},
    {"depth rows 4", _r3xSpanDepthRowsMode4, nullptr, false, true},
    // The column pass's recording leaves the levels themselves in the image.
    {"column record 3", _r3xSpanRecordColumnRunsMode3, nullptr, false, false},
    {"column record 4", _r3xSpanRecordColumnRunsMode4, nullptr, false, true},
};

// A texture of one texel value, u rising by one texel a pixel, the shades' byte its levels, fog
// 0.5 (level 8), and two constant-depth line segments, the second from column 2.
class LitSpanLevelsTest : public AffineSpanTest {
 protected:
  void SetUp() override {
    AffineSpanTest::SetUp();
    SetTexture(Bytes(256, 7), 256, 1);
    SetAffine(0.0f, 0.5f, 1.0f, 0.0f, 0.0f);
    render_->span.spanOneOverZ = 1.0f;
    render_->span.spanGridX = 0;
    render_->span.flatColour = 7;
    SetLevelShades();
    SetFog(0.5f, 0.0f, 0);
    // Positions 0, 2 and the sentinel's, 20; the first segment covers columns 0 and 1.
    R3xLineSegment* segments = render_->work.edges;
    const std::int32_t positions[] = {0, 2, 20};
    for (std::int32_t i = 0; i < 3; ++i) {
      segments[i] = R3xLineSegment{};
      segments[i].rowPosition = positions[i] << 20;
    }
    segments[0].pixelCount = 1;
    segments[1].pixelCount = 18;
    render_->span.lineSegments = segments + 1;
    render_->span.depthLines.segmentCount = 2;
    ASSERT_EQ(_r3xResetColumnRuns(render_), R3X_DONE);
  }
  // Each routine's first kCount pixels of row 0 against the block or the pixel levels.
  void ExpectLevels(const Bytes& blocks, const Bytes& pixels) {
    for (const LitRoutine& routine : kLitRoutines) {
      SCOPED_TRACE(routine.name);
      image_.assign(image_.size(), kUntouched);
      ResetRuns(0);
      if (routine.opaque != nullptr) {
        routine.opaque(render_, 0, kCount);
      } else {
        ASSERT_EQ(Keyed(routine.keyed, 0, 0, kCount, kKey, 0), 0);
      }
      Bytes expected = routine.perBlock ? blocks : pixels;
      for (std::uint8_t& level : expected) {
        level = static_cast<std::uint8_t>(level | (routine.fogged ? 0x80 : 0));
      }
      EXPECT_EQ(Row(0, 0, kCount), expected);
    }
  }
};

Bytes Levels(std::initializer_list<std::pair<std::int32_t, std::uint8_t>> runs) {
  Bytes levels;
  for (const auto& [count, level] : runs) {
    levels.insert(levels.end(), static_cast<std::size_t>(count), level);
  }
  return levels;
}

// From 0.3 at column 0, falling by 1/16 a pixel: the pixels take levels 4 3 2 1 0 and then stay
// at 0 (the words' level bits would give 15 14 13 ...); the second block starts at -0.7, whose
// word's level bits would give 4 again.
TEST_F(LitSpanLevelsTest, ALightFallingBelowZeroStaysAtLevelZero) {
  SetLight(0.3f, -0.0625f, _r3xStepFixed20(-0.0625f));
  ExpectLevels(Levels({{16, 4}, {4, 0}}), Levels({{1, 4}, {1, 3}, {1, 2}, {1, 1}, {16, 0}}));
}

}  // namespace
