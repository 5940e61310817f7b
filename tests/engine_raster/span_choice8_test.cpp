// The 8-bit drawer's span routine choice: by texture kind, shading, key and the texture level's
// size, with the size tables' members in place of the generic ones.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/raster/affine_spans_internal.h"
#include "engine/raster/depth_lines_internal.h"
#include "engine/raster/exact_spans_internal.h"
#include "engine/raster/flat_spans_internal.h"
#include "engine/raster/persp_spans_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/span_choice8_internal.h"
#include "engine/raster/span_size_tables_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"
#include "tests/engine_raster/draw_polygon8_fixture.h"

namespace {

class SpanChoice8Test : public DrawPolygon8Test {
 protected:
  void SetUp() override {
    DrawPolygon8Test::SetUp();
    large_.assign(256 * 256, 5);
    bitmap_.pixels = large_.data();
    UseTexture();
    const std::vector<R3xClipVertex> square = Square(10, 10, 20, 20);
    for (std::size_t i = 0; i < square.size(); ++i) {
      Input()[i] = square[i];
    }
  }
  void SetSize(std::int32_t width, std::int32_t height) {
    bitmap_.width = width;
    bitmap_.height = height;
    bitmap_.widthLog2 = static_cast<std::int16_t>(std::countr_zero(static_cast<unsigned>(width)));
  }
  // The choice for a face of the kind, lit to `light`, smooth and fogged as asked.
  R3xFaceDraw Choose(std::int32_t kind, float light, bool smooth, bool keyed, bool fog = false,
                     R3xRenderMethod extra = 0, float fogAmount = 0.0f) {
    R3xFaceDraw face{};
    face.kind = kind;
    face.keyed = keyed;
    face.shading.method = extra;
    face.shading.smooth = smooth;
    face.shading.fog = fog;
    face.shading.fogAmount = fogAmount;
    face.shading.light = light;
    face.vertices = Input();
    face.count = 4;
    face.top = 0;
    face.right = 1;
    face.bottom = 2;
    face.left = 3;
    render_->span.spanShadeTable = shade_.data();
    _r3xChooseShadingMode8(&face);
    EXPECT_EQ(_r3xChooseSpanRoutines8(render_, &surface_, &face), 0);
    return face;
  }

  std::vector<std::uint8_t> large_;
};

TEST_F(SpanChoice8Test, APerspectiveFaceTakesTheMemberOfItsLevelsSize) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    R3xSpanRoutine expected;
  };
  const Case cases[] = {
      {64, 64, _r3xSpanPerspOpaqueMode1_64x64},
      {64, 128, _r3xSpanPerspOpaqueMode1_64x128},
      // Height half the width: no member of its own.
      {64, 32, _r3xSpanPerspOpaqueMode1},
      {16, 16, _r3xSpanPerspOpaqueMode1_16x16},
      {4, 4, _r3xSpanPerspOpaqueMode1},
  };
  for (const Case& c : cases) {
    SetSize(c.width, c.height);
    const R3xFaceDraw face = Choose(R3X_KIND_PERSPECTIVE, R3X_LIGHT_LIMIT, false, false);
    EXPECT_EQ(face.mode, 1);
    EXPECT_EQ(face.opaque, c.expected) << c.width << " x " << c.height;
  }
}

TEST_F(SpanChoice8Test, KeyedMembersStartAt32) {
  SetSize(16, 16);
  R3xFaceDraw face = Choose(R3X_KIND_PERSPECTIVE, R3X_LIGHT_LIMIT, false, true);
  EXPECT_EQ(face.keyedRoutine, _r3xSpanPerspKeyedMode1);
  SetSize(32, 32);
  face = Choose(R3X_KIND_PERSPECTIVE, R3X_LIGHT_LIMIT, false, true);
  EXPECT_EQ(face.keyedRoutine, _r3xSpanPerspKeyedMode1_32x32);
}

TEST_F(SpanChoice8Test, TheShadingPicksTheMode) {
  SetSize(64, 64);
  struct Case {
    float light;
    bool smooth;
    bool keyed;
    bool fog;
    R3xRenderMethod extra;
    std::int32_t mode;
  };
  const Case cases[] = {
      {R3X_LIGHT_LIMIT, false, false, false, 0, 1},
      {0.5f, false, false, false, 0, 2},
      {R3X_LIGHT_LIMIT, false, false, true, 0, 2},
      {0.5f, true, false, false, 0, 3},
      {0.5f, true, false, true, 0, 4},
      // Light stepped every pixel: opaque faces only, and not with fog.
      {0.5f, true, false, false, R3X_METHOD_LIGHT_PER_PIXEL, 5},
      {0.5f, true, true, false, R3X_METHOD_LIGHT_PER_PIXEL, 3},
      {0.5f, true, true, true, R3X_METHOD_LIGHT_PER_PIXEL, 4},
  };
  for (const Case& c : cases) {
    const R3xFaceDraw face =
        Choose(R3X_KIND_PERSPECTIVE, c.light, c.smooth, c.keyed, c.fog, c.extra);
    EXPECT_EQ(face.mode, c.mode) << c.mode;
  }
  R3xFaceDraw face =
      Choose(R3X_KIND_PERSPECTIVE, 0.5f, true, false, false, R3X_METHOD_LIGHT_PER_PIXEL);
  EXPECT_EQ(face.opaque, _r3xSpanPerspOpaqueMode5_64x64);
  face = Choose(R3X_KIND_PERSPECTIVE, 0.5f, true, true, false, R3X_METHOD_LIGHT_PER_PIXEL);
  EXPECT_EQ(face.keyedRoutine, _r3xSpanPerspKeyedMode3_64x64);
  // Mode 2: the one shade row of the face's level.
  face = Choose(R3X_KIND_PERSPECTIVE, 0.5f, false, false);
  EXPECT_EQ(render_->span.spanShadeRow, shade_.data() + 8 * 256);
}

// The one shade row of a fogged mode-2 face lies in the shade table for every light and fog
// value: below zero, however far (-1e9 once read 1.4 GB away), or no number, level 0; 1 or more,
// level 15.
TEST_F(SpanChoice8Test, TheShadeRowOfAnyLightAndFogLiesInTheTable) {
  SetSize(64, 64);
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    std::size_t level;
  };
  const Case cases[] = {{-kInfinity, 0},
                        {-1.0e9f, 0},
                        {-1.4e8f, 0},
                        {-1.0e8f, 0},
                        {-1.0f, 0},
                        {-0.0f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {0.5f, 8},
                        {R3X_LIGHT_LIMIT, 15},
                        {1.0f, 15},
                        {1.0e9f, 15},
                        {kInfinity, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    // As the light of a keyed face (which stays textured however dim) at fog level 2, and as the
    // fog at light level 4.
    EXPECT_EQ(Choose(R3X_KIND_PERSPECTIVE, c.value, false, true, true, 0, 0.125f).mode, 2);
    EXPECT_EQ(render_->span.spanShadeRow, shade_.data() + (0x20 + c.level) * 256);
    EXPECT_EQ(Choose(R3X_KIND_PERSPECTIVE, 0.25f, false, false, true, 0, c.value).mode, 2);
    EXPECT_EQ(render_->span.spanShadeRow, shade_.data() + (c.level * 16 + 4) * 256);
  }
}

TEST_F(SpanChoice8Test, ADimFlatFaceIsFilledWithLevelZero) {
  SetSize(64, 64);
  const R3xFaceDraw face = Choose(R3X_KIND_PERSPECTIVE, 0.05f, false, false);
  EXPECT_EQ(face.kind, R3X_KIND_FLAT);
  EXPECT_EQ(face.opaque, _r3xSpanFill8);
  EXPECT_EQ(render_->span.flatColour, shade_[kPen]);
  // A keyed one stays textured.
  EXPECT_EQ(Choose(R3X_KIND_PERSPECTIVE, 0.05f, false, true).kind, R3X_KIND_PERSPECTIVE);
}

TEST_F(SpanChoice8Test, UntexturedFacesFillOrShadeTheirColour) {
  R3xFaceDraw face = Choose(R3X_KIND_FLAT, R3X_LIGHT_LIMIT, false, false);
  EXPECT_EQ(face.opaque, _r3xSpanFill8);
  EXPECT_EQ(render_->span.flatColour, kPen);
  face = Choose(R3X_KIND_FLAT, 0.5f, true, false);
  EXPECT_EQ(face.opaque, _r3xSpanFlatLit8);
  face = Choose(R3X_KIND_FLAT, 0.5f, true, false, true);
  EXPECT_EQ(face.opaque, _r3xSpanFlatLitFog8);
}

TEST_F(SpanChoice8Test, ExactAndConstantDepthFacesKeepTheirRoutines) {
  SetSize(64, 64);
  R3xFaceDraw face = Choose(R3X_KIND_EXACT, R3X_LIGHT_LIMIT, false, false);
  EXPECT_EQ(face.opaque, _r3xSpanExactOpaqueMode1);
  face = Choose(R3X_KIND_EXACT, 0.5f, true, true, false, R3X_METHOD_LIGHT_PER_PIXEL);
  EXPECT_EQ(face.keyedRoutine, _r3xSpanExactKeyedMode3);
  // The face lies at one depth: its lines of constant depth run along the rows of the screen.
  face = Choose(R3X_KIND_DEPTH_LINES, 0.5f, false, true);
  EXPECT_FALSE(face.keyed);
  EXPECT_EQ(face.opaque, _r3xSpanDepthHorizMode2);
}

// An affine face takes the member of its level's size from its family's block.
TEST_F(SpanChoice8Test, AnAffineFaceTakesTheMemberOfItsLevelsSize) {
  SetSize(64, 64);
  const R3xFaceDraw face = Choose(R3X_KIND_AFFINE, R3X_LIGHT_LIMIT, false, false);
  EXPECT_EQ(face.kind, R3X_KIND_AFFINE);
  EXPECT_EQ(face.opaque, _r3xSpanAffineOpaqueMode1_64x64);
}

}  // namespace
