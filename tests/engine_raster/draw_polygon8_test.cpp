// The 8-bit polygon drawer whole: its registration, the base light and fog levels, the flat
// fall-back, the automatic kind, its results, and the faults it keeps away from (a quad's rows
// outside the image or without its routine, a level no routine serves, edges of no height).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/raster/flat_spans_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"
#include "tests/engine_raster/draw_polygon8_fixture.h"
#include "tests/support/failing_memory.h"

namespace {

using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The engine's start-up, which the fixture runs, registers the drawers.
TEST_F(DrawPolygon8Test, RenderContextsHoldTheDrawerTheStartUpRegisters) {
  R3xRenderContext* context = CreateRenderContext(0, nullptr);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->drawPolygon, &_r3xDrawPolygon8);
  context->drawPolygon = nullptr;
  EXPECT_EQ(r3xAttachRenderDevice(context, R3X_MODE_PALETTISED, nullptr, nullptr), 0);
  EXPECT_EQ(context->drawPolygon, &_r3xDrawPolygon8);
  r3xDestroyRenderContext(nullptr, context, 0);
}

TEST_F(DrawPolygon8Test, AFlatFaceShowsItsBaseLightLevel) {
  struct Case {
    R3xRenderMethod lighting;
    std::uint8_t pixel;
  };
  render_->raster.ambientLight = 0.3f;
  surface_.ambientScale = 2.5f;
  const Case cases[] = {
      {R3X_LIGHTING_ZERO, 0},
      // Full light draws the pen itself.
      {R3X_LIGHTING_FULL, kPen},
      {R3X_LIGHTING_CONSTANT, 8},
      {R3X_LIGHTING_AMBIENT, 4},
      {R3X_LIGHTING_SCALED_AMBIENT, 12},
      // A code that names no light gives 0.
      {0x0C, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    EXPECT_EQ(Draw(Square(10, 10, 20, 20), kSolid | c.lighting), 4);
    EXPECT_EQ(At8(15, 15), c.pixel) << c.lighting;
  }
}

TEST_F(DrawPolygon8Test, DirectionalLightsAtTheHeadOfTheListLightTheFace) {
  R3xDirectionalLight down{};
  down.header.type = R3X_TYPE_DIRECTIONAL_LIGHT;
  down.light = &light_;
  down.direction[2] = -0.25f;
  R3xPointLight point = MakePointLight(0, 0, 1, 1);
  R3xDirectionalLight late = down;
  R3xObjectHeader* lights[] = {&down.header, &point.header, &late.header};
  render_->lights = lights;
  render_->lightCount = 3;
  render_->polygonNormal[2] = 1.0f;
  // 0.5 + 0.25: level 12; the light after the point light is not reached.
  ASSERT_EQ(Draw(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_DIRECTIONAL),
            4);
  EXPECT_EQ(At8(15, 15), 12);
}

TEST_F(DrawPolygon8Test, ASmoothFaceOfOneLevelIsFilledFlatAndOfSeveralIsShaded) {
  const R3xRenderMethod smooth = kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH;
  ASSERT_EQ(Draw(Square(0, 0, 40, 40), smooth), 4);
  for (std::int32_t x = 0; x < 40; ++x) {
    EXPECT_EQ(At8(x, 20), 8) << x;
  }
  // A point light over the left edge: the vertex lights differ, the row is shaded across.
  R3xPointLight point = MakePointLight(-1.2f, 0.0f, 0.5f, 6.0f);
  R3xObjectHeader* lights[] = {&point.header};
  render_->lights = lights;
  render_->lightCount = 1;
  render_->polygonNormal[2] = -1.0f;
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  ASSERT_EQ(Draw(Square(0, 0, 40, 40), smooth), 4);
  EXPECT_GE(At8(0, 20), 14);
  EXPECT_LT(At8(39, 20), At8(0, 20));
  EXPECT_GT(At8(39, 20), 8);
}

TEST_F(DrawPolygon8Test, AFlatFaceIsFoggedFromOneSixteenth) {
  render_->fogMode = R3X_FOG_MODE_2;
  render_->fogDistance = 100.0f;
  render_->fogScale = 0.99999f / 100.0f;
  // At 6 the fog amount is 0.06, below 1/16: no fog; at 7, fog level 1.
  ASSERT_EQ(Draw(Square(10, 10, 20, 20, 6.0f), kSolid | R3X_LIGHTING_CONSTANT), 4);
  EXPECT_EQ(At8(15, 15), 0x08);
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  ASSERT_EQ(Draw(Square(10, 10, 20, 20, 7.0f), kSolid | R3X_LIGHTING_CONSTANT), 4);
  EXPECT_EQ(At8(15, 15), 0x18);
}

TEST_F(DrawPolygon8Test, AnObjectsFlatFaceIsFoggedByTheObjectsDistance) {
  render_->fogMode = R3X_FOG_MODE_2;
  render_->fogDistance = 100.0f;
  render_->fogScale = 0.99999f / 100.0f;
  const float objectDistance = 7.0f;
  render_->raster.currentObject = &objectDistance;
  render_->raster.currentObjectDistance = objectDistance;
  // The face itself lies at 1, too near for fog.
  ASSERT_EQ(Draw(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT), 4);
  EXPECT_EQ(At8(15, 15), 0x18);
}

// A vertex beyond the integer rows or columns limits the face's rows and spans to the image
// instead of wrapping them: the rows inside the image are drawn to the image's side, and nothing
// past it.
TEST_F(DrawPolygon8Test, AFaceReachingPastTheIntegerRangeDrawsItsRowsInsideTheImage) {
  struct Case {
    std::vector<R3xClipVertex> polygon;
    std::int32_t firstRow;
    std::int32_t lastRow;
    Runs runs;
  };
  const Case cases[] = {
      {{Screen(10, 40), Screen(30, 40), Screen(20, 3e10f)}, 40, kHeight - 1, {{10, 30}}},
      {{Screen(10, 40), Screen(30, 40), Screen(20, 4e17f)}, 40, kHeight - 1, {{10, 30}}},
      {{Screen(20, -3e10f), Screen(30, 5), Screen(10, 5)}, 0, 5, {{10, 30}}},
      {{Screen(10, 5), Screen(3e10f, 5), Screen(3e10f, 40), Screen(10, 40)}, 5, 40, {{10, kWidth}}},
      {{Screen(-3e10f, 5), Screen(30, 5), Screen(30, 40), Screen(-3e10f, 40)}, 5, 40, {{0, 30}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(Draw(c.polygon, kSolid | R3X_LIGHTING_FULL),
              static_cast<std::int32_t>(c.polygon.size()));
    EXPECT_TRUE(GuardsIntact());
    for (std::int32_t y = 0; y < kHeight; ++y) {
      const bool inside = y >= c.firstRow && y <= c.lastRow;
      EXPECT_EQ(RowRuns(y), inside ? c.runs : Runs{}) << y;
    }
  }
}

TEST_F(DrawPolygon8Test, AnAutomaticFaceBeyondTheFlatDistanceIsFilledFlat) {
  UseTexture();
  const R3xRenderMethod automatic = kSolid | R3X_LIGHTING_FULL | (R3X_KIND_AUTOMATIC);
  render_->raster.flatDistance = 0.5f;
  ASSERT_EQ(Draw(Square(10, 10, 20, 20), automatic), 4);
  EXPECT_EQ(At8(15, 15), kPen);
  // Nearer: textured (texel 5 on the left half of the texture).
  render_->raster.flatDistance = 2.0f;
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  ASSERT_EQ(Draw(Square(10, 10, 20, 20), automatic), 4);
  EXPECT_EQ(At8(15, 15), 5);
  // A keyed one beyond the distance stays textured.
  render_->raster.flatDistance = 0.5f;
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  ASSERT_EQ(Draw(Square(30, 10, 40, 20), automatic | R3X_METHOD_KEYED), 4);
  EXPECT_EQ(At8(31, 15), 5);
  EXPECT_EQ(At8(35, 15), 0);
}

// Nearer than the flat distance, an automatic face is drawn affine (from its vertices' u and v)
// when its box's area is below the perspective area, else in perspective (from the texture
// plane). The square [10, 20] x [5.5, 17.5] projects exactly: its area is 120. Its vertices' u are
// the plane's moved 32 texels on, so that pixel (15, 12) shows texel column 47 (the key colour)
// affine and column 15 (colour 5) in perspective.
TEST_F(DrawPolygon8Test, AnAutomaticFaceIsAffineBelowThePerspectiveAreaAndPerspectiveFromIt) {
  struct Case {
    float perspectiveArea;
    std::uint8_t pixel;
  };
  const Case cases[] = {
      {120.5f, R3X_DEFAULT_TRANSPARENT_INDEX},
      {120.0f, 5},
      {119.5f, 5},
  };
  UseTexture();
  std::vector<R3xClipVertex> square = Square(10, 5.5f, 20, 17.5f);
  for (R3xClipVertex& v : square) {
    v.u += 32.0f;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perspectiveArea);
    render_->raster.perspectiveArea = c.perspectiveArea;
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(Draw(square, kSolid | R3X_LIGHTING_FULL | R3X_KIND_AUTOMATIC), 4);
    EXPECT_EQ(At8(15, 12), c.pixel);
  }
}

TEST_F(DrawPolygon8Test, AFaceClippedAwayDrawsNothingAndCountsNothing) {
  render_->clipMask = R3X_CLIP_NEAR;
  render_->raster.drawnPixelCount = 77;
  EXPECT_EQ(Draw(Square(10, 10, 20, 20, 0.5f), kSolid | R3X_LIGHTING_FULL), R3X_DRAW8_NOTHING);
  EXPECT_EQ(render_->raster.drawnPixelCount, 77u);
  EXPECT_EQ(At8(15, 15), 0);
  ASSERT_EQ(Draw(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_FULL), 4);
  EXPECT_EQ(render_->raster.drawnPixelCount, 77u + 11u * 10u);
}

TEST_F(DrawPolygon8Test, ARowThatCannotGrowEndsTheFaceWithTheRowsBeforeKept) {
  // Row 15 full of one-pixel runs right of the face.
  R3xSpanList& list = render_->work.spanLists[15];
  for (std::uint32_t i = 0; i < list.capacity; ++i) {
    list.records[i] = {30 + static_cast<std::int32_t>(i), 31 + static_cast<std::int32_t>(i),
                       R3X_RUN_DEPTH_OPAQUE, 0.0f};
  }
  render_->work.spanWords[15] = list.capacity;
  test_support::FailingMemory failing(0);
  EXPECT_EQ(Draw(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_FULL), R3X_DRAW8_FAILED);
  EXPECT_EQ(RowRuns(14), (Runs{{10, 20}}));
  EXPECT_EQ(At8(15, 14), kPen);
  EXPECT_EQ(At8(15, 16), 0);
  EXPECT_TRUE(RowRuns(16).empty());
  EXPECT_EQ(render_->raster.drawnPixelCount, 5u * 10u);
}

TEST_F(DrawPolygon8Test, OverlappingOpaqueAndKeyedFacesShareTheirRowsRuns) {
  ASSERT_EQ(Draw(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_FULL), 4);
  UseTexture();
  // Exact, keyed: texels left of column 32 are drawn, the others are the key.
  const R3xRenderMethod keyed = kSolid | R3X_LIGHTING_FULL | R3X_KIND_EXACT | R3X_METHOD_KEYED;
  ASSERT_EQ(Draw(Square(5, 10, 40, 20), keyed), 4);
  EXPECT_EQ(RowRuns(12), (Runs{{6, 32}}));
  EXPECT_EQ(At8(7, 12), 5);
  EXPECT_EQ(At8(15, 12), kPen);
  EXPECT_EQ(At8(25, 12), 5);
  EXPECT_EQ(At8(35, 12), 0);
  // An opaque face over both fills only what they left.
  surface_.texture = nullptr;
  ASSERT_EQ(Draw(Square(0, 12, 50, 12.5f), kSolid | R3X_LIGHTING_CONSTANT), 4);
  EXPECT_EQ(RowRuns(12), (Runs{{0, 50}}));
  EXPECT_EQ(At8(35, 12), 8);
  EXPECT_EQ(At8(25, 12), 5);
}

TEST_F(DrawPolygon8Test, AFaceTurningTheOtherWayDrawsNothing) {
  const std::vector<R3xClipVertex> clockwise = {Screen(10, 10), Screen(30, 12), Screen(20, 25)};
  const std::vector<R3xClipVertex> reversed = {clockwise[2], clockwise[1], clockwise[0]};
  Draw(reversed, kSolid | R3X_LIGHTING_FULL);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    EXPECT_TRUE(RowRuns(y).empty()) << y;
  }
  EXPECT_EQ(render_->raster.drawnPixelCount, 0u);
  Draw(clockwise, kSolid | R3X_LIGHTING_FULL);
  EXPECT_EQ(At8(20, 15), kPen);
}

TEST_F(DrawPolygon8Test, AnEdgeOfNoHeightIsPassedOver) {
  // The top edge lies on row 10 exactly.
  ASSERT_EQ(Draw({Screen(10, 10), Screen(30, 10), Screen(20, 20)}, kSolid | R3X_LIGHTING_FULL), 3);
  EXPECT_EQ(RowRuns(10), (Runs{{10, 30}}));
  // Each edge's x + 0.5 rounded to the nearest even: 15.5 and 25.5.
  EXPECT_EQ(RowRuns(15), (Runs{{16, 26}}));
}

// Levels of 1024 x 1024 and 512 x 1024, which no size member serves, are drawn by the generic
// members: the 10.22 coordinates wrap by 1024 texels, which both sides divide. The texture is
// moved 600 rows down the plane, so that the face shows rows past 512.
TEST_F(DrawPolygon8Test, LevelsBeyond512TexelsAreDrawnByTheGenericMembers) {
  constexpr float kRows = 600.0f;
  surface_.uvOrigin[1] += kRows / 24.0f;
  for (const std::int32_t width : {1024, 512}) {
    std::vector<std::uint8_t> large(static_cast<std::size_t>(width) * 1024);
    for (std::size_t i = 0; i < large.size(); ++i) {
      large[i] = static_cast<std::uint8_t>((i % width + 7 * (i / width)) % 251);
    }
    bitmap_.pixels = large.data();
    bitmap_.width = width;
    bitmap_.widthLog2 = static_cast<std::int16_t>(width == 1024 ? 10 : 9);
    bitmap_.height = 1024;
    UseTexture();
    for (const std::int32_t kind : {R3X_KIND_EXACT, R3X_KIND_AFFINE, R3X_KIND_PERSPECTIVE}) {
      SCOPED_TRACE(testing::Message() << width << " wide, kind " << kind);
      std::vector<R3xClipVertex> square = Square(10, 10, 20, 20);
      for (R3xClipVertex& v : square) {
        v.v += kRows;
      }
      ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
      ASSERT_EQ(Draw(square, kSolid | R3X_LIGHTING_FULL | kind), 4);
      for (const auto& [x, y] : {std::pair{12, 12}, std::pair{15, 15}, std::pair{18, 17}}) {
        const std::size_t texel = static_cast<std::size_t>(y + 600) * width + x;
        EXPECT_EQ(At8(x, y), large[texel]) << x << ", " << y;
      }
    }
  }
}

// Every pixel byte of a bitmap is a texel, whatever its depth.
TEST_F(DrawPolygon8Test, ABitmapOfAnyDepthShowsItsPixelBytesAsTexels) {
  UseTexture();
  constexpr std::uint8_t kUndrawn = 0x77;
  for (const std::int32_t depth : {4, 16, 24}) {
    bitmap_.bitCount = depth;
    for (const std::int32_t kind : {R3X_KIND_EXACT, R3X_KIND_AFFINE, R3X_KIND_PERSPECTIVE}) {
      SCOPED_TRACE(testing::Message() << depth << " bits, kind " << kind);
      std::fill(guarded_.begin() + kGuardRows * kWidth, guarded_.end() - kGuardRows * kWidth,
                kUndrawn);
      ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
      ASSERT_EQ(Draw(Square(24, 10, 40, 20), kSolid | R3X_LIGHTING_FULL | kind), 4);
      EXPECT_EQ(At8(28, 15), 5);
      EXPECT_EQ(At8(36, 15), R3X_DEFAULT_TRANSPARENT_INDEX);
    }
  }
}

// A texture whose sides are not both powers of two is not drawn, as the 3D board takes textures:
// the masks and the shift of its level would read rows past its pixels (a 48 x 48 bitmap has the
// width shift of 64). Its sides powers of two, it is drawn.
TEST_F(DrawPolygon8Test, ATextureWhoseSidesAreNotPowersOfTwoIsNotDrawn) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int16_t widthShift;
    bool drawn;
  };
  const Case cases[] = {{48, 48, 6, false}, {64, 48, 6, false}, {48, 64, 6, false},
                        {3, 64, 2, false},  {64, 64, 6, true},  {16, 64, 4, true}};
  constexpr std::uint8_t kUndrawn = 0x77;
  UseTexture();
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height, 5);
    bitmap_.pixels = pixels.data();
    bitmap_.pixelBytes = pixels.size();
    bitmap_.width = c.width;
    bitmap_.height = c.height;
    bitmap_.widthLog2 = c.widthShift;
    for (const std::int32_t kind :
         {R3X_KIND_EXACT, R3X_KIND_DEPTH_LINES, R3X_KIND_AFFINE, R3X_KIND_PERSPECTIVE}) {
      for (const R3xRenderMethod keyed : {R3xRenderMethod{0}, R3X_METHOD_KEYED}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", kind " << kind
                                        << (keyed != 0 ? ", keyed" : ""));
        std::fill(guarded_.begin() + kGuardRows * kWidth, guarded_.end() - kGuardRows * kWidth,
                  kUndrawn);
        ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
        // Texel rows 0 to 47 at the face's rows 0 to 47.
        const std::int32_t drawn =
            Draw(Square(2, 0, 62, 47), kSolid | R3X_LIGHTING_FULL | kind | keyed);
        EXPECT_EQ(drawn, c.drawn ? 4 : R3X_DRAW8_NOTHING);
        EXPECT_EQ(At8(10, 40), c.drawn ? 5 : kUndrawn);
      }
    }
  }
}

// A level wider than 2^22 texels, whose v shift would be below 0, draws its own texels: a
// 2^23 x 1 texture shows its one row.
TEST_F(DrawPolygon8Test, ALevelWiderThan2To22TexelsDrawsItsOwnRow) {
  constexpr std::int32_t kWide = 1 << 23;
  std::vector<std::uint8_t> wide(kWide);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<std::uint8_t>(i % 251);
  }
  bitmap_.pixels = wide.data();
  bitmap_.pixelBytes = wide.size();
  bitmap_.width = kWide;
  bitmap_.widthLog2 = 23;
  bitmap_.height = 1;
  UseTexture();
  for (const std::int32_t kind : {R3X_KIND_EXACT, R3X_KIND_AFFINE, R3X_KIND_PERSPECTIVE}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(Draw(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_FULL | kind), 4);
    EXPECT_GE(render_->span.spanVShift, 0);
    for (const auto& [x, y] : {std::pair{12, 12}, std::pair{15, 15}, std::pair{18, 17}}) {
      EXPECT_EQ(At8(x, y), wide[static_cast<std::size_t>(x)]) << x << ", " << y;
    }
  }
}

// A flat face lit however far below zero (here by a constant light, or by an ambient scale that
// gives it) shows level 0 of its colour, as a light just below zero does.
TEST_F(DrawPolygon8Test, AFlatFaceLitFarBelowZeroShowsLevelZero) {
  constexpr std::uint8_t kUndrawn = 0x77;
  render_->raster.ambientLight = 1.0f;
  for (const float light :
       {-0.5f, -1.0e8f, -1.4e8f, -1.0e9f, -3.0e38f, -std::numeric_limits<float>::infinity()}) {
    for (const R3xRenderMethod lighting : {R3X_LIGHTING_CONSTANT, R3X_LIGHTING_SCALED_AMBIENT}) {
      SCOPED_TRACE(testing::Message() << light << ", lighting " << lighting);
      surface_.intensity = light;
      surface_.ambientScale = light;
      std::fill(guarded_.begin() + kGuardRows * kWidth, guarded_.end() - kGuardRows * kWidth,
                kUndrawn);
      ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
      ASSERT_EQ(Draw(Square(10, 10, 20, 20), kSolid | lighting), 4);
      // The shade table's level-0 row.
      EXPECT_EQ(At8(15, 15), 0);
    }
  }
}

// A face lit by its vertices' normals and cut by the clip takes the viewer light at the cut
// vertices from the normals of the corners they lie between: its picture is the same whatever
// the work arrays held before it.
TEST_F(DrawPolygon8Test, AClippedFaceLitByItsNormalsIsTheSameWhateverTheArraysHeld) {
  render_->raster.viewerLight = 0.5f;
  render_->clipMask = R3X_CLIP_LEFT | R3X_CLIP_RIGHT;
  // Past both sides of the view, every corner's normal facing the eye.
  std::vector<R3xClipVertex> square = Square(-20, 4, 84, 44);
  for (R3xClipVertex& v : square) {
    v.normal[2] = -1.0f;
  }
  const R3xRenderMethod method =
      kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH | R3X_METHOD_VERTEX_NORMALS;
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const float earlier : {-1.0f, 1.0f}) {
    std::fill(guarded_.begin() + kGuardRows * kWidth, guarded_.end() - kGuardRows * kWidth, 0);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    PlaceOverEarlierNormals(square, earlier);
    ASSERT_EQ(_r3xDrawPolygon8(render_, 4, &surface_, method), 4);
    pictures.push_back(guarded_);
  }
  // The viewer light brightens the face above its base level, 8.
  EXPECT_GT(pictures[0][(kGuardRows + 24) * kWidth + 32], 8);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < pictures[0].size(); ++i) {
    differing += pictures[0][i] != pictures[1][i] ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u);
}

std::vector<std::pair<std::int32_t, const std::uint8_t*>> gQuadRows;

void RecordQuadRow(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  gQuadRows.emplace_back(context->span.currentRow, context->span.spanTexels);
  _r3xSpanFill8(context, x, count);
}

TEST_F(DrawPolygon8Test, APreProjectedQuadKeepsToTheImageRows) {
  UseTexture();
  const R3xRenderMethod quad = kSolid | R3X_KIND_QUAD;
  // Screen space, vertex 0 at the top and vertex 3 at the bottom.
  const std::vector<R3xClipVertex> tall = {At(10, -6, 1), At(40, -6, 1), At(40, 52, 1),
                                           At(10, 52, 1)};
  EXPECT_EQ(Draw(tall, quad), R3X_DRAW8_NOTHING);
  EXPECT_EQ(At8(20, 20), 0);
  render_->raster.quadRoutine = RecordQuadRow;
  render_->span.flatColour = 9;
  render_->span.spanTexels = texels_.data() + 1000;
  gQuadRows.clear();
  EXPECT_EQ(Draw(tall, quad), R3X_DRAW8_QUAD);
  EXPECT_TRUE(GuardsIntact());
  ASSERT_EQ(gQuadRows.size(), static_cast<std::size_t>(kHeight));
  // The quad's first row is -6 + 0.999999 truncated, -5: row 0 has its texels moved back five
  // texture rows.
  EXPECT_EQ(gQuadRows[0].first, 0);
  EXPECT_EQ(gQuadRows[0].second, texels_.data() + 1000 - 5 * 64);
  EXPECT_EQ(gQuadRows[1].second, texels_.data() + 1000 - 6 * 64);
  EXPECT_EQ(At8(20, kHeight - 1), 9);
  EXPECT_EQ(RowRuns(0), (Runs{{10, 40}}));
}

TEST_F(DrawPolygon8Test, DepthSortedFacesWinWhereTheyAreNearer) {
  render_->raster.depthSorting = 1;
  // Planes facing the view: the depth line is 1/z.
  render_->raster.facePlane[2] = 1.0f;
  ASSERT_EQ(Draw(Square(10, 10, 30, 20, 4.0f), kSolid | R3X_LIGHTING_CONSTANT), 4);
  ASSERT_EQ(Draw(Square(20, 10, 40, 20, 2.0f), kSolid | R3X_LIGHTING_FULL), 4);
  ASSERT_EQ(Draw(Square(0, 10, 50, 20, 8.0f), kSolid | R3X_LIGHTING_ZERO), 4);
  // The near face took [20, 30) from the far run it split, and [30, 40) past it.
  EXPECT_EQ(RowRuns(15), (Runs{{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}}));
  EXPECT_EQ(At8(5, 15), 0);
  EXPECT_EQ(At8(15, 15), 8);
  EXPECT_EQ(At8(25, 15), kPen);
  EXPECT_EQ(At8(45, 15), 0);
  // Every pixel of the row counted once: the near face's pixels over the far one were hidden.
  EXPECT_EQ(render_->raster.drawnPixelCount, 11u * 50u);
}

TEST_F(DrawPolygon8Test, AnOutlineDrawsTheBorderOfItsRows) {
  ASSERT_EQ(Draw(Square(10, 10, 30, 12), R3X_RENDER_FILL_OUTLINE | R3X_LIGHTING_FULL), 4);
  EXPECT_EQ(RowRuns(10), (Runs{{10, 30}}));
  EXPECT_EQ(RowRuns(11), (Runs{{10, 11}, {29, 30}}));
  EXPECT_EQ(RowRuns(12), (Runs{{10, 30}}));
  EXPECT_EQ(At8(20, 11), 0);
  EXPECT_EQ(At8(29, 11), kPen);
}

// Outline rows keep no light: a smooth outline, its right vertices lit to the full by a
// directional light along their normals, is drawn flat at its base light (level 8 of 0.5),
// whatever light an earlier face left in the span state.
TEST_F(DrawPolygon8Test, ASmoothOutlineIsDrawnFlatAtItsBaseLight) {
  ShineAlongMinusX();
  std::vector<R3xClipVertex> square = Square(10, 10, 30, 12);
  square[1].normal[0] = 1.0f;
  square[2].normal[0] = 1.0f;
  render_->span.spanLight = 0.9f;
  render_->span.spanLightStep = 0.0f;
  const R3xRenderMethod smooth = R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH |
                                 R3X_METHOD_VERTEX_NORMALS | R3X_METHOD_DIRECTIONAL;
  ASSERT_EQ(Draw(square, R3X_RENDER_FILL_OUTLINE | smooth), 4);
  EXPECT_EQ(RowRuns(11), (Runs{{10, 11}, {29, 30}}));
  for (const auto& [x, y] : {std::pair{20, 10}, std::pair{10, 11}, std::pair{29, 11}}) {
    EXPECT_EQ(At8(x, y), 8) << x << ", " << y;
  }
}

TEST_F(DrawPolygon8Test, TheDepthBiasWinsOverTheSamePlane) {
  render_->raster.depthSorting = 1;
  render_->raster.facePlane[2] = 1.0f;
  ASSERT_EQ(Draw(Square(10, 10, 30, 20, 2.0f), kSolid | R3X_LIGHTING_CONSTANT), 4);
  // Coplanar: not strictly nearer, nothing drawn over the run.
  ASSERT_EQ(Draw(Square(10, 10, 30, 20, 2.0f), kSolid | R3X_LIGHTING_FULL), 4);
  EXPECT_EQ(At8(20, 15), 8);
  ASSERT_EQ(Draw(Square(10, 10, 30, 20, 2.0f), kSolid | R3X_LIGHTING_FULL | R3X_METHOD_DEPTH_BIAS),
            4);
  EXPECT_EQ(At8(20, 15), kPen);
}

// A bright point light 0.2 in front of the plane z = 1 over the view centre, on a dim face.
class LightSpot8Test : public DrawPolygon8Test {
 protected:
  void SetUp() override {
    DrawPolygon8Test::SetUp();
    spotDefinition_.frameCount = 1;
    spotDefinition_.intensity = 4.0f;
    spotLight_.definition = &spotDefinition_;
    LightThePlaneCentre(0.8f, 2.0f, &spotLight_);
    surface_.intensity = 0.1f;
  }

  R3xLightDef spotDefinition_{};
  R3xLight spotLight_{};
};

TEST_F(LightSpot8Test, ASmoothFaceTakesItsLightSpot) {
  const R3xRenderMethod smooth = kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH;
  ASSERT_EQ(Draw(Square(4, 2, 60, 46), smooth), 4);
  const std::uint8_t without = At8(31, 23);
  render_->raster.currentFace = &plane_;
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  EXPECT_GE(Draw(Square(4, 2, 60, 46), smooth), 4);
  EXPECT_LE(without, 4);
  EXPECT_GE(At8(31, 23), 10);
  EXPECT_LT(At8(6, 23), At8(31, 23));
  // Depth-sorted faces keep no light edges: drawn without the spot.
  render_->raster.depthSorting = 1;
  render_->raster.facePlane[2] = 1.0f;
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  ASSERT_EQ(Draw(Square(4, 2, 60, 46), smooth), 4);
  EXPECT_EQ(At8(31, 23), without);
}

// The light spot breaks an affine face's rows on 16-pixel boundaries counted from each row's
// first pixel: the face's picture is the same whichever face was drawn before it (here a face
// whose last row starts at 0, and one whose last row starts at 8).
TEST_F(LightSpot8Test, AnAffineFacesLightSpotIsTheSameAfterAnyEarlierFace) {
  UseTexture();
  const R3xRenderMethod affine =
      kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH | R3X_KIND_AFFINE;
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const float earlierX : {0.0f, 8.0f}) {
    render_->raster.currentFace = nullptr;
    ASSERT_EQ(Draw(Square(earlierX, 44, earlierX + 4, 46), kSolid | R3X_LIGHTING_FULL), 4);
    std::fill(guarded_.begin() + kGuardRows * kWidth, guarded_.end() - kGuardRows * kWidth, 0);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    render_->raster.currentFace = &plane_;
    ASSERT_GE(Draw(Square(4, 2, 60, 40), affine), 4);
    pictures.push_back(guarded_);
  }
  // The spot lights the middle of the face.
  EXPECT_GT(pictures[0][(kGuardRows + 23) * kWidth + 31],
            pictures[0][(kGuardRows + 23) * kWidth + 5]);
  // The first byte that differs, if any.
  const auto same =
      std::mismatch(pictures[0].begin(), pictures[0].end(), pictures[1].begin()).first -
      pictures[0].begin();
  EXPECT_EQ(same, static_cast<std::ptrdiff_t>(pictures[0].size()));
}

}  // namespace
