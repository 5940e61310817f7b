// Faces drawn along lines of constant depth by the 8-bit drawer whole: a wall whose lines run
// down the rows, a level floor whose depth is constant along each row, and a tilted floor drawn
// column by column; also reaching far past the image.
#include <cstdint>
#include <vector>

#include "tests/engine_raster/draw_polygon8_fixture.h"
#include "tests/support/failing_memory.h"

namespace {

// Texel (u, v) of the 64 x 64 texture is u + 64 (v mod 4): a pixel shows its u and v mod 4.
// The view: a pixel (X, Y) looks along (x', y', 1), x' = (X - 31.5) / 32, y' = (23.5 - Y) / 24.
class DepthLineFacesTest : public DrawPolygon8Test {
 protected:
  struct Plane {
    float origin[3];
    float uAxis[3];
    float vAxis[3];
  };
  // The wall 0.004 x + 0.003 y + z = 1: z = 1 / (1 + 0.004 x' + 0.003 y'), u = z (X - 31.5),
  // v = z (Y - 23.5). Lines of constant depth slant one pixel a row.
  static constexpr Plane kWall = {
      {0.0f, 0.0f, 1.0f}, {1.0f / 32, 0.0f, -0.004f / 32}, {0.0f, -1.0f / 24, 0.003f / 24}};
  // The floor y = -1: z = 24 / (Y - 23.5), u = z (X - 31.5), v = 4 z.
  static constexpr Plane kFloor = {
      {0.0f, -1.0f, 0.0f}, {1.0f / 32, 0.0f, 0.0f}, {0.0f, 0.0f, 0.25f}};
  // The floor y = -1 - 0.05 x, tilted sideways: z = 1 / (-0.05 x' - y'), u = z (X - 31.5),
  // v = 4 z. Lines of constant depth cross 26.7 pixels a row: drawn by columns.
  static constexpr Plane kTilted = {
      {0.0f, -1.0f, 0.0f}, {1.0f / 32, -0.05f / 32, 0.0f}, {0.0f, 0.0f, 0.25f}};

  void SetUp() override {
    DrawPolygon8Test::SetUp();
    for (std::size_t i = 0; i < texels_.size(); ++i) {
      texels_[i] = static_cast<std::uint8_t>(i % 64 + 64 * (i / 64 % 4));
    }
    UseTexture();
  }
  std::int32_t DrawOn(const Plane& plane, const std::vector<R3xClipVertex>& polygon) {
    for (int i = 0; i < 3; ++i) {
      surface_.uvOrigin[i] = plane.origin[i];
      surface_.uAxis[i] = plane.uAxis[i];
      surface_.vAxis[i] = plane.vAxis[i];
    }
    return Draw(polygon, kSolid | R3X_LIGHTING_FULL | R3X_KIND_DEPTH_LINES);
  }
};

struct Sample {
  std::int32_t x;
  std::int32_t y;
  std::uint8_t texel;
};

// Each sample's u and v worked from the plane (z, u, v), all at least a quarter texel from the
// texel's sides.
const std::vector<Sample> kWallSamples = {
    {54, 6, 150},   // 0.995, 22.388, -17.413
    {17, 10, 177},  // 1.0001, -14.502, -13.502
    {44, 13, 76},   // 0.9971, 12.464, -10.470
    {51, 30, 147},  // 0.9984, 19.468, 6.489
    {41, 37, 73},   // 1.0005, 9.505, 13.507
    {4, 41, 100},   // 1.0057, -27.656, 17.599
    {58, 47, 218},  // 0.9996, 26.490, 23.491
};
const std::vector<Sample> kFloorSamples = {
    {1, 28, 93},    // 5.3333, -162.667, 21.333
    {55, 29, 102},  // 4.3636, 102.545, 17.455
    {38, 32, 210},  // 2.8235, 18.353, 11.294
    {23, 35, 46},   // 2.087, -17.739, 8.348
    {0, 36, 195},   // 1.92, -60.48, 7.68
    {21, 41, 113},  // 1.3714, -14.4, 5.486
    {54, 44, 26},   // 1.1707, 26.341, 4.683
    {19, 46, 50},   // 1.0667, -13.333, 4.267
};
const std::vector<Sample> kTiltedSamples = {
    {6, 34, 10},    // 2.0949, -53.421, 8.38
    {47, 34, 101},  // 2.4197, 37.505, 9.679
    {20, 36, 234},  // 1.856, -21.344, 7.424
    {41, 37, 209},  // 1.826, 17.347, 7.304
    {60, 39, 175},  // 1.6631, 47.397, 6.652
    {17, 41, 108},  // 1.3301, -19.286, 5.32
    {9, 43, 37},    // 1.1797, -26.544, 4.719
    {62, 47, 32},   // 1.0735, 32.743, 4.294
};

// The wall's lines start 2100 pixels left of the image: positions in 16.16, moved by the slope
// shifted by 4 a row. The level floor's u and v at the row's start move by their row gradients.
// The tilted floor's lines move by their column changes. A wall beginning above the image has
// its lines placed at the image's first row.
TEST_F(DepthLineFacesTest, ConstantDepthFacesShowTheirPlanesTexels) {
  struct Case {
    const char* what;
    const Plane& plane;
    std::vector<R3xClipVertex> polygon;
    std::int32_t kind;
    const std::vector<Sample>& samples;
  };
  const Case cases[] = {
      {"wall", kWall, Square(-2100, 3, 64, 47), R3X_DEPTHLINE_ROWS, kWallSamples},
      {"wall from above", kWall, Square(-20, -40, 64, 47), R3X_DEPTHLINE_ROWS, kWallSamples},
      {"level floor", kFloor, Square(0, 27, 64, 47), R3X_DEPTHLINE_HORIZONTAL, kFloorSamples},
      {"tilted floor", kTilted, Square(0, 31, 64, 47), R3X_DEPTHLINE_COLUMNS, kTiltedSamples},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(DrawOn(c.plane, c.polygon), 4);
    EXPECT_EQ(render_->span.depthLines.kind, c.kind);
    for (const Sample& s : c.samples) {
      EXPECT_EQ(At8(s.x, s.y), s.texel) << s.x << ", " << s.y;
    }
  }
  EXPECT_TRUE(GuardsIntact());
}

// The tilted floor beginning 300 and 3000 columns left of the image has its lines set up at its
// own first column and carried over the columns before the image one by one, as the column pass
// always has. Near the horizon the segments' fits miss the plane by up to a few tenths of a
// texel, so where the lines begin decides which side of a texel's edge a pixel falls on: set up
// at the image's first column, they would show another texel at every sample. Each sample's z,
// u and v from the plane; the last two of each case lie where the carried lines round across an
// edge (the plane's texel in brackets), the others at least a tenth of a texel inside it.
TEST_F(DepthLineFacesTest, AFaceBeginningLeftOfTheImageHasItsLinesCarriedToIt) {
  struct Case {
    float left;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      {-300,
       {
           {57, 31, 157},  // 3.6676, 93.524, 14.670
           {47, 31, 117},  // 3.4688, 53.767, 13.875
           {13, 32, 143},  // 2.6105, -48.294, 10.442
           {44, 33, 161},  // 2.6574, 33.218, 10.630
           {55, 33, 193},  // 2.7846, 65.439, 11.139
           {62, 34, 142},  // 2.5651, 78.236, 10.261
           {0, 31, 233},   // 2.7646, -87.084, 11.058 (232)
           {19, 31, 218},  // 3.0118, -37.647, 12.047 (26)
       }},
      {-3000,
       {
           {4, 31, 242},   // 2.8132, -77.363, 11.253
           {6, 31, 247},   // 2.8381, -72.373, 11.353
           {8, 31, 252},   // 2.8635, -67.293, 11.454
           {13, 31, 201},  // 2.9291, -54.188, 11.716
           {58, 31, 161},  // 3.6888, 97.752, 14.755
           {63, 31, 247},  // 3.7982, 119.644, 15.193
           {18, 31, 23},   // 2.9977, -40.468, 11.991 (215)
           {27, 34, 118},  // 2.2496, -10.123, 8.998 (53)
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(DrawOn(kTilted, Square(c.left, 31, 64, 47)), 4);
    EXPECT_EQ(render_->span.depthLines.kind, R3X_DEPTHLINE_COLUMNS);
    for (const Sample& s : c.samples) {
      EXPECT_EQ(At8(s.x, s.y), s.texel) << s.x << ", " << s.y;
    }
  }
}

// A face reaching a million pixels past the image's sides needs no more segments than the image
// shows (no allocation at all) and walks the image's columns only; it shows the same texels. So
// does the tilted floor reaching 100000 pixels right only: at column 0 its lines reach 3750 rows
// above the image, past the 2048 that their 12.20 positions hold.
TEST_F(DepthLineFacesTest, AFaceReachingFarPastTheImageCostsNoMoreThanTheImage) {
  struct Case {
    const char* what;
    const Plane& plane;
    std::vector<R3xClipVertex> polygon;
    const std::vector<Sample>& samples;
  };
  const Case cases[] = {
      {"wall", kWall, Square(-1e6f, 3, 1e6f, 47), kWallSamples},
      {"tilted floor", kTilted, Square(-1e6f, 31, 1e6f, 47), kTiltedSamples},
      {"tilted floor to the right", kTilted, Square(0, 31, 1e5f, 47), kTiltedSamples},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    {
      test_support::FailingMemory failing(0);
      EXPECT_EQ(DrawOn(c.plane, c.polygon), 4);
    }
    const R3xDepthLines& depth = render_->span.depthLines;
    // Segments of the lines the image shows, some short near the horizon.
    EXPECT_LE(depth.segmentCount, 16u);
    if (depth.kind == R3X_DEPTHLINE_COLUMNS) {
      EXPECT_EQ(depth.firstColumn, 0);
      EXPECT_EQ(depth.lastColumn, kWidth - 1);
    }
    for (const Sample& s : c.samples) {
      EXPECT_EQ(At8(s.x, s.y), s.texel) << s.x << ", " << s.y;
    }
  }
}

}  // namespace
