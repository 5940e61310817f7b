// The 8-bit drawer's scan conversion of faces given on the screen: the rows a face's bottom
// vertex reaches, and the border pieces of an outline whose rows go on past the image.
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/raster/covered_runs_internal.h"
#include "engine/raster/face_draw8_internal.h"
#include "engine/raster/scan_convert8_internal.h"
#include "tests/engine_raster/raster_fixture.h"

namespace {

// The pieces handed to the face's routine: row, first x, count.
using Pieces = std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;
Pieces gPieces;
void RecordPiece(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  gPieces.emplace_back(context->span.currentRow, x, count);
}

class ScanConvert8Test : public RasterTest {
 protected:
  // The flat square [x0, x1) x [y0, y1] on the screen, clockwise, drawn by RecordPiece.
  std::int32_t Scan(float x0, float y0, float x1, float y1, bool outline) {
    EXPECT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    square_ = {At(x0, y0, 1.0f), At(x1, y0, 1.0f), At(x1, y1, 1.0f), At(x0, y1, 1.0f)};
    R3xFaceDraw face{};
    face.kind = R3X_KIND_FLAT;
    face.outline = outline;
    face.vertices = square_.data();
    face.count = 4;
    face.minY = y0;
    face.maxY = y1;
    face.opaque = RecordPiece;
    gPieces.clear();
    return _r3xScanConvert8(render_, &face);
  }

  std::vector<R3xClipVertex> square_;
};

// The last row is the one below bottom y + 1 taken whole: a bottom one float below 32 ends at
// row 31 (its sum with 1 in float would round up to 33).
TEST_F(ScanConvert8Test, TheBottomVertexEndsTheRowsBelowItPlusOne) {
  struct Case {
    float bottom;
    std::int32_t lastRow;
  };
  const Case cases[] = {
      {31.5f, 31},
      {std::nextafter(32.0f, 0.0f), 31},
      {32.0f, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottom);
    ASSERT_EQ(Scan(10, 10, 30, c.bottom, false), 0);
    ASSERT_FALSE(gPieces.empty());
    EXPECT_EQ(std::get<0>(gPieces.front()), 10);
    EXPECT_EQ(std::get<0>(gPieces.back()), c.lastRow);
    EXPECT_EQ(gPieces.size(), static_cast<std::size_t>(c.lastRow - 9));
  }
}

// An outline cut off by the image's bottom: its last row in the image has the face's row below
// it, and so only its two border pieces; its first row is whole.
TEST_F(ScanConvert8Test, AnOutlineCutOffByTheImagesBottomKeepsItsLastRowsBorder) {
  ASSERT_EQ(Scan(10, 40, 30, 60, true), 0);
  Pieces expected = {{40, 10, 20}};
  for (std::int32_t row = 41; row < kHeight; ++row) {
    expected.emplace_back(row, 10, 1);
    expected.emplace_back(row, 29, 1);
  }
  EXPECT_EQ(gPieces, expected);
}

// The gradients of a row's span state: light, fog, u and v per pixel.
std::vector<std::vector<float>> gGradients;
void RecordGradients(R3xRenderContext* context, std::int32_t, std::int32_t) {
  const R3xSpanState& span = context->span;
  gGradients.push_back(
      {span.spanLightStep, span.spanFogStep, span.spanUOverZStep, span.spanVOverZStep});
}

// A row a quarter of a pixel wide or narrower takes no gradients (the difference across it over
// its width would be many times the face's); a wider one the differences over the width. The
// smooth, fogged, affine face [10.9, 10.9 + w) x [10, 12] covers pixel 11 on each row; its light
// goes from 0.2 to 0.7 across, its fog from 0.1 to 0.3, u from 0 to 1, v from 2 to 1.
TEST_F(ScanConvert8Test, RowsAQuarterPixelWideOrLessTakeNoGradients) {
  struct Case {
    float width;
    std::vector<float> gradients;
  };
  const Case cases[] = {
      {1.0f, {0.5f, 0.2f, 1.0f, -1.0f}},
      {0.5f, {1.0f, 0.4f, 2.0f, -2.0f}},
      {0.3f, {0.5f / 0.3f, 0.2f / 0.3f, 1.0f / 0.3f, -1.0f / 0.3f}},
      {0.25f, {0.0f, 0.0f, 0.0f, 0.0f}},
      {0.2f, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    const float x0 = 10.9f;
    const float x1 = x0 + c.width;
    square_ = {At(x0, 10, 1, 0.2f, 0, 2), At(x1, 10, 1, 0.7f, 1, 1), At(x1, 12, 1, 0.7f, 1, 1),
               At(x0, 12, 1, 0.2f, 0, 2)};
    for (R3xClipVertex& v : square_) {
      v.fog = v.x == x0 ? 0.1f : 0.3f;
    }
    R3xFaceDraw face{};
    face.kind = R3X_KIND_AFFINE;
    face.shading.smooth = true;
    face.shading.fog = true;
    face.vertices = square_.data();
    face.count = 4;
    face.minY = 10;
    face.maxY = 12;
    face.opaque = RecordGradients;
    gGradients.clear();
    ASSERT_EQ(_r3xScanConvert8(render_, &face), 0);
    ASSERT_EQ(gGradients.size(), 3u);
    for (const std::vector<float>& row : gGradients) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_NEAR(row[i], c.gradients[i], 1e-4f * std::abs(c.gradients[i])) << i;
      }
    }
  }
}

}  // namespace
