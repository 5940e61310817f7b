/*
 * Checks the vertex clipping routines against the planes selected by `render_->clipMask`. Each
 * case loads a polygon into the fixture's input array with `SetInput` or `Input()` and calls a
 * clip routine with the vertex count and an out-pointer. It then checks the returned count and the
 * array that `out` is left pointing at. The cases cover where cuts land on each plane, which array
 * holds the result, degenerate and wholly outside input, signed zero on a plane, the attributes
 * each routine variant interpolates, the UV copy, and the limit of 32 vertices per array.
 */
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/raster/clip_vertices_internal.h"
#include "tests/engine_raster/raster_fixture.h"

namespace {

// Adds nothing to `RasterTest`; `render_`, `SetInput`, `Input`, `Alternate`, `Source` and `At` all
// come from it.
class ClipVerticesTest : public RasterTest {};

// Only the position is compared, so the other words of the clipped vertex are not checked in the
// plane cases.
struct Corner {
  float x, y, z;
};

// A triangle reaching past each plane in turn, its first vertex outside: the plane's vertices
// come out exactly on the plane.
TEST_F(ClipVerticesTest, EachPlaneCutsInBitOrder) {
  // The output polygon must match `expected` in order. A single outside vertex is replaced by two
  // crossings, one before the kept vertices and one after them.
  struct Case {
    std::uint32_t mask;
    std::vector<R3xClipVertex> input;
    std::vector<Corner> expected;
  };
  // Worked cut for the bottom case: the edge from (0,-20,10) to (5,0,10) meets y = -z at y = -10,
  // halfway along, giving (2.5,-10,10). For near, the edge (0,0,0) to (1,0,3) reaches z = 1 a
  // third of the way, giving (1/3,0,1). For far, the edge (0,0,120) to (1,0,80) reaches z = 100
  // halfway, giving (0.5,0,100).
  const std::vector<Case> cases = {
      {R3X_CLIP_BOTTOM,
       {At(0, -20, 10), At(5, 0, 10), At(-5, 0, 10)},
       {{2.5f, -10, 10}, {5, 0, 10}, {-5, 0, 10}, {-2.5f, -10, 10}}},
      {R3X_CLIP_TOP,
       {At(0, 20, 10), At(5, 0, 10), At(-5, 0, 10)},
       {{2.5f, 10, 10}, {5, 0, 10}, {-5, 0, 10}, {-2.5f, 10, 10}}},
      {R3X_CLIP_LEFT,
       {At(-20, 0, 10), At(0, 5, 10), At(0, -5, 10)},
       {{-10, 2.5f, 10}, {0, 5, 10}, {0, -5, 10}, {-10, -2.5f, 10}}},
      {R3X_CLIP_RIGHT,
       {At(20, 0, 10), At(0, 5, 10), At(0, -5, 10)},
       {{10, 2.5f, 10}, {0, 5, 10}, {0, -5, 10}, {10, -2.5f, 10}}},
      {R3X_CLIP_NEAR,
       {At(0, 0, 0), At(1, 0, 3), At(-1, 0, 3)},
       {{1.0f / 3.0f, 0, 1}, {1, 0, 3}, {-1, 0, 3}, {-1.0f / 3.0f, 0, 1}}},
      {R3X_CLIP_FAR,
       {At(0, 0, 120), At(1, 0, 80), At(-1, 0, 80)},
       {{0.5f, 0, 100}, {1, 0, 80}, {-1, 0, 80}, {-0.5f, 0, 100}}},
      // Left then right: the left cut's vertices are cut again by the right plane.
      {R3X_CLIP_LEFT | R3X_CLIP_RIGHT,
       {At(-20, 0, 10), At(20, 0, 10), At(0, 5, 10)},
       {{-10, 0, 10}, {10, 0, 10}, {10, 2.5f, 10}, {0, 5, 10}, {-10, 2.5f, 10}}},
  };
  for (const Case& c : cases) {
    // Labels any failure with the plane mask of the case.
    SCOPED_TRACE(c.mask);
    render_->clipMask = c.mask;
    SetInput(c.input);
    R3xClipVertex* out = nullptr;
    // An assert, not an expect, so the loop below never indexes `out` beyond a polygon of the
    // wrong size.
    ASSERT_EQ(_r3xClipVertices(render_, 3, &out), static_cast<std::int32_t>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_FLOAT_EQ(out[i].x, c.expected[i].x) << i;
      EXPECT_FLOAT_EQ(out[i].y, c.expected[i].y) << i;
      EXPECT_FLOAT_EQ(out[i].z, c.expected[i].z) << i;
    }
  }
}

TEST_F(ClipVerticesTest, AnInsideTriangleKeepsItsVerticesInTheArrayOfThePlaneCount) {
  const std::vector<R3xClipVertex> triangle = {At(0, 0, 10), At(1, 0, 10), At(0, 1, 10)};
  // Masks with one, two and three planes set, none of which cuts this triangle.
  for (std::uint32_t mask : {R3X_CLIP_LEFT, R3X_CLIP_LEFT | R3X_CLIP_RIGHT,
                             R3X_CLIP_BOTTOM | R3X_CLIP_TOP | R3X_CLIP_NEAR}) {
    SetInput(triangle);
    render_->clipMask = mask;
    R3xClipVertex* out = nullptr;
    ASSERT_EQ(_r3xClipVertices(render_, 3, &out), 3);
    // The result array alternates with each plane in the mask, even when nothing is cut. An odd
    // count of set bits leaves the polygon in `Alternate()`, an even count leaves it back in
    // `Input()`.
    EXPECT_EQ(out, std::popcount(mask) % 2 == 1 ? Alternate() : Input()) << mask;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(out[i].x, triangle[i].x);
      EXPECT_EQ(out[i].y, triangle[i].y);
    }
  }
}

TEST_F(ClipVerticesTest, FewVerticesNoMaskAndWhollyOutside) {
  R3xClipVertex* out = nullptr;
  render_->clipMask = 0;
  SetInput({At(0, 0, 10), At(1, 0, 10), At(0, 1, 10)});
  // Fewer than three vertices gives zero, and `out` still points at the input array.
  EXPECT_EQ(_r3xClipVertices(render_, 2, &out), 0);
  EXPECT_EQ(out, Input());
  // With no planes selected, the count and the array come back unchanged.
  EXPECT_EQ(_r3xClipVertices(render_, 3, &out), 3);
  EXPECT_EQ(out, Input());
  render_->clipMask = R3X_CLIP_NEAR;
  SetInput({At(0, 0, 0.5f), At(1, 0, 0.5f), At(0, 1, 0.5f)});
  // Every z is 0.5, below the near plane's z = 1, so nothing remains.
  EXPECT_EQ(_r3xClipVertices(render_, 3, &out), 0);
  // Beyond the far distance, but the far bit is clear.
  SetInput({At(0, 0, 200), At(1, 0, 200), At(0, 1, 200)});
  EXPECT_EQ(_r3xClipVertices(render_, 3, &out), 3);
}

// Left-plane distance z + x: +0 keeps the vertex alone, -0 also adds the repeated vertices.
TEST_F(ClipVerticesTest, AVertexOnThePlaneStaysAndNegativeZeroRepeatsIt) {
  render_->clipMask = R3X_CLIP_LEFT;
  R3xClipVertex* out = nullptr;
  SetInput({At(-1, 0, 1), At(1, 0, 1), At(0, 1, 1)});
  // (-1,0,1) has distance -1 + 1 = +0, so it counts as inside and no cut is added.
  EXPECT_EQ(_r3xClipVertices(render_, 3, &out), 3);
  // Here the distance is -0 + -0 = -0, which the routine treats as outside. Both edges touching
  // that vertex then add a crossing at the origin, and the polygon grows to five.
  SetInput({At(-0.0f, 0, -0.0f), At(1, 0, 1), At(0, 1, 1)});
  ASSERT_EQ(_r3xClipVertices(render_, 3, &out), 5);
  // Outputs 0, 1 and 4 all sit at the origin; (1,0,1) and (0,1,1) follow them at 2 and 3.
  for (int i : {0, 1, 4}) {
    EXPECT_EQ(out[i].x, 0.0f) << i;
    EXPECT_EQ(out[i].z, 0.0f) << i;
  }
  EXPECT_EQ(out[2].x, 1.0f);
  EXPECT_EQ(out[3].y, 1.0f);
}

TEST_F(ClipVerticesTest, EachRoutineInterpolatesItsOwnWords) {
  using Clip = std::int32_t (*)(R3xRenderContext*, std::int32_t, R3xClipVertex**);
  // A routine paired with the attribute groups it is expected to interpolate.
  struct Case {
    Clip clip;
    bool light;
    bool uv;
    bool normal;
  };
  // The lambdas adapt the routines that take an extra flag to the shared `Clip` signature. The
  // flag passed in matches the `uv` column of each case.
  const Case cases[] = {
      {_r3xClipVertices, false, false, false},
      {_r3xClipVerticesUV, false, true, false},
      {_r3xClipVerticesLit, true, false, false},
      {_r3xClipVerticesLitUV, true, true, false},
      {[](R3xRenderContext* context, std::int32_t count, R3xClipVertex** out) {
         return _r3xClipVerticesLitNormals(context, count, false, out);
       },
       true, false, true},
      {[](R3xRenderContext* context, std::int32_t count, R3xClipVertex** out) {
         return _r3xClipVerticesLitNormals(context, count, true, out);
       },
       true, true, true},
      {[](R3xRenderContext* context, std::int32_t count, R3xClipVertex** out) {
         return _r3xClipColoursNormals(context, count, true, out);
       },
       true, true, true},
  };
  // A single plane, so the cut vertex lands in `Alternate()` at index 0.
  render_->clipMask = R3X_CLIP_LEFT;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    const Case& c = cases[k];
    // Edge from (-20, 0, 10) to (0, 0, 30): x = -z at t = 0.25 in clip space.
    std::vector<R3xClipVertex> triangle = {At(-20, 0, 10, 0.2f, 4, 8), At(0, 0, 30, 0.6f, 8, 16),
                                           At(0, 5, 30, 0.6f, 8, 16)};
    // Distinct normals give the interpolated normal a value to check.
    triangle[0].normal[0] = 1.0f;
    triangle[1].normal[1] = 1.0f;
    SetInput(triangle);
    // Sentinels: any word a routine does not interpolate keeps this preloaded -1 (or the zero
    // normal words) in the alternate array.
    Alternate()[0] = At(7, 7, 7, -1.0f, -1.0f, -1.0f);
    Alternate()[0].normal[2] = -1.0f;
    R3xClipVertex* out = nullptr;
    ASSERT_GE(c.clip(render_, 3, &out), 3);
    EXPECT_EQ(out[0].x, -out[0].z);
    // At t = 0.25: z = 10 + 0.25·20 = 15, red = 0.2 + 0.25·0.4 = 0.3, u = 4 + 0.25·4 = 5, v = 8 +
    // 0.25·8 = 10, and the normal is (0.75, 0.25, 0).
    EXPECT_FLOAT_EQ(out[0].z, 15.0f);
    EXPECT_FLOAT_EQ(out[0].red, c.light ? 0.3f : -1.0f);
    EXPECT_FLOAT_EQ(out[0].u, c.uv ? 5.0f : -1.0f);
    EXPECT_FLOAT_EQ(out[0].v, c.uv ? 10.0f : -1.0f);
    EXPECT_FLOAT_EQ(out[0].normal[0], c.normal ? 0.75f : 0.0f);
    EXPECT_FLOAT_EQ(out[0].normal[1], c.normal ? 0.25f : 0.0f);
    EXPECT_FLOAT_EQ(out[0].normal[2], c.normal ? 0.0f : -1.0f);
  }
}

TEST_F(ClipVerticesTest, CopyingTextureCoordinatesTakesTheSourceWords) {
  Source()[0] = At(0, 0, 0, 0, 3, 4);
  Source()[1] = At(0, 0, 0, 0, 5, 6);
  // Copies the UV words of the first two source vertices into the input array.
  EXPECT_EQ(_r3xCopyVertexUV(render_, 2), R3X_DONE);
  EXPECT_EQ(Input()[1].u, 5.0f);
  EXPECT_EQ(Input()[1].v, 6.0f);
  // 33 is one more than the arrays hold, so the copy is refused.
  EXPECT_EQ(_r3xCopyVertexUV(render_, 33), R3X_ERR_FAILED);
}

// The arrays hold 32 vertices: a polygon is clipped only when six more fit.
TEST_F(ClipVerticesTest, APolygonThatCouldOutgrowTheArraysIsRefused) {
  constexpr float kPi = 3.14159265f;
  // A circle of radius 20 at z = 10 reaches past x = ±z and y = ±z, so the clip does cut it.
  render_->clipMask = 0x3F;
  // 26 + 6 = 32 fits the arrays; 27 + 6 = 33 does not.
  for (std::int32_t count : {26, 27}) {
    for (std::int32_t i = 0; i < count; ++i) {
      const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
      Input()[i] = At(20.0f * std::cos(angle), 20.0f * std::sin(angle), 10.0f);
    }
    R3xClipVertex* out = nullptr;
    const std::int32_t result = _r3xClipVertices(render_, count, &out);
    if (count == 26) {
      EXPECT_GT(result, 3);
    } else {
      EXPECT_EQ(result, R3X_ERR_FAILED);
      // A refused polygon leaves `out` on the untouched input array.
      EXPECT_EQ(out, Input());
    }
  }
}

}  // namespace
