// The colour polygon drawer whole: its slot in the colour attachment, the base light through the
// palette (unchanged near 1.0, modulated otherwise), the keyed face's colour stage, fog toward the
// fog colour, and the faults it keeps away from (no rows, no 16-bit image, an image wider than
// the rows, pixels past the image).
#include <array>
#include <cstdint>
#include <vector>

#include "base/pixel16.h"
#include "engine/core/render_device_record.h"
#include "engine/raster/affine_spans_internal.h"
#include "engine/raster/draw_polygon_rgb_internal.h"
#include "engine/raster/persp_spans_internal.h"
#include "engine/raster/software_drawers_internal.h"
#include "engine/raster/span_size_tables_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"
#include "tests/engine_raster/draw_polygon8_fixture.h"

namespace {

constexpr std::uint16_t kGuard16 = 0xBEEF;
constexpr std::uint8_t kTexel = 5;

class DrawPolygonRGBTest : public DrawPolygon8Test {
 protected:
  void SetUp() override {
    DrawPolygon8Test::SetUp();
    for (int i = 0; i < R3X_PALETTE_ENTRIES; ++i) {
      palette_.entries[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i / 2), 0};
    }
    R3xRenderDevice device{};
    device.bitsPerPixel = 16;
    device.pixelFormat = 2;
    ASSERT_EQ(r3xAttachRenderDevice(render_, R3X_MODE_COLOUR, &device, &palette_), 0);
    image16_.assign(static_cast<std::size_t>(kWidth) * (kHeight + 2 * kGuardRows), kGuard16);
    std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth, 0);
    render_->raster.image16 = image16_.data() + kGuardRows * kWidth;
  }
  std::int32_t DrawRGB(const std::vector<R3xClipVertex>& polygon, R3xRenderMethod method) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      Source()[i] = polygon[i];
      Input()[i] = polygon[i];
    }
    return _r3xDrawPolygonRGB(render_, static_cast<std::uint32_t>(polygon.size()), &surface_,
                              method);
  }
  std::uint16_t At16(std::int32_t x, std::int32_t y) const {
    return image16_[static_cast<std::size_t>(y + kGuardRows) * kWidth +
                    static_cast<std::size_t>(x)];
  }
  // The palette entry as a 565 pixel, each channel first through modulation row level.
  std::uint16_t Entry565(std::uint8_t index, std::uint32_t level = 32) const {
    return Lit565(index, {level, level, level});
  }
  // The same with a level per channel: red, green, blue.
  std::uint16_t Lit565(std::uint8_t index, const std::array<std::uint32_t, 3>& levels) const {
    const PALETTEENTRY& e = palette_.entries[index];
    return arena::Rgb565(Modulate(levels[0], e.peRed), Modulate(levels[1], e.peGreen),
                         Modulate(levels[2], e.peBlue));
  }
  std::uint8_t Modulate(std::uint32_t level, std::uint8_t channel) const {
    return render_->modulation[level * 256 + channel];
  }
  // Fog mode 2 toward white, from distance 0 to 8.
  void FogTowardWhite() {
    render_->fogMode = R3X_FOG_MODE_2;
    render_->fogDistance = 8.0f;
    render_->fogScale = 0.99999f / 8.0f;
    render_->raster.fogWeights[0] = 1.0f;
    render_->raster.fogWeights[1] = 1.0f;
    render_->raster.fogColour = 0xFFFFFF;
  }
  // The vertices that `far` picks moved to depth 7 at the same place on the screen.
  template <class Far>
  static void Recede(std::vector<R3xClipVertex>& polygon, Far far) {
    for (R3xClipVertex& v : polygon) {
      const float z = far(v) ? 7.0f : 1.0f;
      v.x *= z;
      v.y *= z;
      v.z = z;
    }
  }
  bool Guards16Intact() const {
    for (std::int32_t i = 0; i < kGuardRows * kWidth; ++i) {
      if (image16_[static_cast<std::size_t>(i)] != kGuard16 ||
          image16_[image16_.size() - 1 - static_cast<std::size_t>(i)] != kGuard16) {
        return false;
      }
    }
    return true;
  }

  R3xPalette palette_{};
  std::vector<std::uint16_t> image16_;
};

constexpr R3xRenderMethod kExact = 0x100;

TEST_F(DrawPolygonRGBTest, TheColourAttachmentInstallsTheColourDrawer) {
  EXPECT_EQ(render_->drawPolygon, &_r3xDrawPolygonRGB);
}

TEST_F(DrawPolygonRGBTest, LightNearOneDrawsThePaletteColoursAndOtherLightModulatesThem) {
  struct Case {
    R3xRenderMethod lighting;
    float intensity;
    std::uint32_t level;
  };
  const Case cases[] = {
      {R3X_LIGHTING_FULL, 0.0f, 32},
      {R3X_LIGHTING_CONSTANT, 1.0f, 32},
      {R3X_LIGHTING_CONSTANT, 0.5f, 16},
      {R3X_LIGHTING_CONSTANT, 1.5f, 48},
      // Above the cap: 1.99999, level 63.
      {R3X_LIGHTING_CONSTANT, 7.0f, 63},
  };
  for (const bool textured : {false, true}) {
    if (textured) {
      UseTexture();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << textured << " " << c.intensity);
      surface_.intensity = c.intensity;
      ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
      EXPECT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | c.lighting | (textured ? kExact : 0)), 4);
      EXPECT_EQ(At16(15, 15), Entry565(textured ? kTexel : kPen, c.level));
      EXPECT_EQ(At16(25, 15), 0);
    }
  }
}

TEST_F(DrawPolygonRGBTest, AKeyedFaceDrawsItsColoursOnlyWhereTheTexelIsNotTheKey) {
  UseTexture();
  surface_.intensity = 1.0f;
  // Texel columns 0-31 are colour 5, 32-63 the key.
  ASSERT_EQ(
      DrawRGB(Square(20, 10, 44, 20), kSolid | R3X_LIGHTING_CONSTANT | kExact | R3X_METHOD_KEYED),
      4);
  EXPECT_EQ(At16(25, 15), Entry565(kTexel));
  EXPECT_EQ(At16(40, 15), 0);
  EXPECT_EQ(RowRuns(15), (std::vector<std::pair<std::int32_t, std::int32_t>>{{20, 32}}));
}

TEST_F(DrawPolygonRGBTest, ASmoothFaceInterpolatesEachChannelOnItsOwn) {
  // A red directional light shining straight onto the right edge's normals and past the left's.
  float red[3] = {1.0f, 0.0f, 0.0f};
  definition_.colours = red;
  ShineAlongMinusX();
  surface_.intensity = 0.5f;
  std::vector<R3xClipVertex> square = Square(4, 10, 60, 20);
  for (R3xClipVertex& v : square) {
    v.normal[0] = v.x > 0.0f ? 1.0f : 0.0f;
  }
  const R3xRenderMethod method = kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH |
                                 R3X_METHOD_VERTEX_NORMALS | R3X_METHOD_DIRECTIONAL;
  ASSERT_EQ(DrawRGB(square, method), 4);
  const std::uint32_t left = arena::Widen565(At16(5, 15));
  const std::uint32_t middle = arena::Widen565(At16(32, 15));
  const std::uint32_t right = arena::Widen565(At16(58, 15));
  // Red rises from about half the pen's red to about one and a half times it; green and blue stay
  // at half.
  EXPECT_LT(left >> 16, middle >> 16);
  EXPECT_LT(middle >> 16, right >> 16);
  EXPECT_EQ(left & 0xFFFF, right & 0xFFFF);
  EXPECT_EQ(left & 0xFFFF, arena::Widen565(Entry565(kPen, 16)) & 0xFFFF);
}

// A smooth face whose vertices keep within one of the 32 levels in every channel is drawn flat
// at the largest values: at 0.98, within 1/32 of 1.0, with the colours themselves, where per
// pixel it would take level 31.
TEST_F(DrawPolygonRGBTest, ASmoothFaceWithinOneLevelIsDrawnFlat) {
  surface_.intensity = 0.98f;
  const R3xRenderMethod smooth = kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH;
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured);
    if (textured) {
      UseTexture();
    }
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(DrawRGB(Square(10, 10, 20, 20), smooth | (textured ? kExact : 0)), 4);
    EXPECT_EQ(At16(15, 15), Entry565(textured ? kTexel : kPen));
  }
}

TEST_F(DrawPolygonRGBTest, AFlatFaceAcrossFogLevelsIsFoggedPerPixelAndOneLevelOnce) {
  FogTowardWhite();
  surface_.intensity = 1.0f;
  // Near on the left, far on the right: the fog grows toward white along the row.
  std::vector<R3xClipVertex> square = Square(4, 10, 60, 20);
  Recede(square, [](const R3xClipVertex& v) { return v.x >= 0.0f; });
  ASSERT_EQ(DrawRGB(square, kSolid | R3X_LIGHTING_CONSTANT), 4);
  const std::uint32_t near = arena::Widen565(At16(5, 15));
  const std::uint32_t far = arena::Widen565(At16(58, 15));
  EXPECT_LT(near & 0xFF, far & 0xFF);
  EXPECT_LT(near >> 8 & 0xFF, far >> 8 & 0xFF);
  // A small face straight ahead lies within one fog level: one fogged colour throughout.
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  ASSERT_EQ(DrawRGB(Square(30, 14, 34, 18, 3.0f), kSolid | R3X_LIGHTING_CONSTANT), 4);
  EXPECT_NE(At16(30, 15), Entry565(kPen));
  for (std::int32_t x = 30; x < 34; ++x) {
    EXPECT_EQ(At16(x, 15), At16(30, 15)) << x;
  }
}

// With R3X_METHOD_DIRECTIONAL the directional lights at the head of the list add to a flat
// face's base light (0.5, level 16) their colour times -(direction . face normal), each channel
// at most 1.99999 (level 63). The pen's channels go through those levels.
TEST_F(DrawPolygonRGBTest, DirectionalLightsAtTheHeadOfTheListLightAFlatFacesChannels) {
  R3xLightDef redDefinition = definition_;
  float red[3] = {1.0f, 0.0f, 0.0f};
  redDefinition.colours = red;
  R3xLight redLight{};
  redLight.definition = &redDefinition;
  R3xLightDef brightDefinition = definition_;
  brightDefinition.intensity = 4.0f;
  R3xLight brightLight{};
  brightLight.definition = &brightDefinition;
  // White, red and four times white, shining onto the face (normal +z) with cos 0.25 or 0.5, and
  // white shining from behind it.
  const auto directional = [](R3xLight* light, float z) {
    R3xDirectionalLight d{};
    d.header.type = R3X_TYPE_DIRECTIONAL_LIGHT;
    d.light = light;
    d.direction[2] = z;
    return d;
  };
  R3xDirectionalLight white = directional(&light_, -0.25f);
  R3xDirectionalLight behind = directional(&light_, 0.25f);
  R3xDirectionalLight redHalf = directional(&redLight, -0.5f);
  R3xDirectionalLight redQuarter = directional(&redLight, -0.25f);
  R3xDirectionalLight bright = directional(&brightLight, -0.5f);
  R3xPointLight point = MakePointLight(0.0f, 0.0f, 0.5f, 4.0f);
  render_->polygonNormal[2] = 1.0f;
  surface_.intensity = 0.5f;
  struct Case {
    R3xRenderMethod directionalBit;
    std::vector<R3xObjectHeader*> lights;
    std::array<std::uint32_t, 3> levels;
  };
  const Case cases[] = {
      {0, {&white.header}, {16, 16, 16}},
      {R3X_METHOD_DIRECTIONAL, {&white.header}, {24, 24, 24}},
      {R3X_METHOD_DIRECTIONAL, {&redQuarter.header}, {24, 16, 16}},
      {R3X_METHOD_DIRECTIONAL, {&behind.header}, {16, 16, 16}},
      // The walk stops at the first light of another type.
      {R3X_METHOD_DIRECTIONAL, {&white.header, &point.header, &white.header}, {24, 24, 24}},
      // 0.5 + 0.25 + 0.5 red: 1.25, level 40.
      {R3X_METHOD_DIRECTIONAL, {&white.header, &redHalf.header}, {40, 24, 24}},
      // 0.5 + 2.0: at most 1.99999.
      {R3X_METHOD_DIRECTIONAL, {&bright.header}, {63, 63, 63}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    std::vector<R3xObjectHeader*> lights = c.lights;
    render_->lights = lights.data();
    render_->lightCount = static_cast<std::uint32_t>(lights.size());
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT | c.directionalBit),
              4);
    EXPECT_EQ(At16(15, 15), Lit565(kPen, c.levels));
  }
  render_->lights = nullptr;
  render_->lightCount = 0;
}

// A flat face below 1/32 in every channel (level 0: black) is filled with its colour's level 0,
// however it is textured: drawn even with a texture that has nothing to show, which a face of
// 1/32 in a channel, or a keyed one, is not.
TEST_F(DrawPolygonRGBTest, AFlatFaceDarkerThanOneThirtySecondIsFilledWhateverItsTexture) {
  R3xSimpleSprite empty{};
  empty.header.type = R3X_TYPE_SIMPLE_SPRITE;
  surface_.texture = &empty.header;
  constexpr std::uint16_t kUntouched = 0x1234;
  struct Case {
    R3xRenderMethod method;
    std::array<float, 3> light;
    bool filled;
  };
  const Case cases[] = {
      {R3X_LIGHTING_ZERO, {0.0f, 0.0f, 0.0f}, true},
      {R3X_LIGHTING_AMBIENT, {0.03f, 0.03f, 0.03f}, true},
      {R3X_LIGHTING_AMBIENT, {0.03f, 0.03125f, 0.03f}, false},
      {R3X_LIGHTING_AMBIENT, {0.03f, 0.03f, 0.5f}, false},
      {R3X_LIGHTING_AMBIENT | R3X_METHOD_KEYED, {0.03f, 0.03f, 0.03f}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    std::copy(c.light.begin(), c.light.end(), render_->ambient);
    std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth,
              kUntouched);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    EXPECT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | kExact | c.method), c.filled ? 4 : 0);
    EXPECT_EQ(At16(15, 15), c.filled ? Entry565(kPen, 0) : kUntouched);
    using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;
    const Runs runs = c.filled ? Runs{{10, 20}} : Runs{};
    EXPECT_EQ(RowRuns(15), runs);
  }
}

// A face straight ahead at 3 lies within fog level 12 (fog 0.385 to 0.404 of the way to white).
// Drawn flat at 0.75 (level 24), its colour is fogged once (the fill's one colour, red in the low
// byte): fog over light, 20/32 of the lit colour and 12/32 of white. Drawn smooth (red rising to
// the right under a red light, green and blue at 0.75), it is fogged per pixel over the per-pixel
// light: green and blue the same.
TEST_F(DrawPolygonRGBTest, OnlyAFlatFaceInOneFogLevelIsFoggedOnceButBothOverTheirLight) {
  FogTowardWhite();
  float red[3] = {1.0f, 0.0f, 0.0f};
  definition_.colours = red;
  ShineAlongMinusX();
  surface_.intensity = 0.75f;
  std::vector<R3xClipVertex> square = Square(30, 14, 34, 18, 3.0f);
  square[1].normal[0] = 1.0f;
  square[2].normal[0] = 1.0f;
  const PALETTEENTRY& pen = palette_.entries[kPen];
  const auto fogged = [&](std::uint8_t channel) {
    return static_cast<std::uint8_t>(Modulate(20, Modulate(24, channel)) + Modulate(12, 0xFF));
  };
  const std::uint32_t flat = arena::Rgb(fogged(pen.peRed), fogged(pen.peGreen), fogged(pen.peBlue));
  const std::uint32_t fill = arena::Rgb(fogged(pen.peBlue), fogged(pen.peGreen), fogged(pen.peRed));
  struct Case {
    R3xRenderMethod method;
    // The channels compared: the 565 pixel's widened colour masked.
    std::uint32_t mask;
    bool once;
  };
  const Case cases[] = {
      {kSolid | R3X_LIGHTING_CONSTANT, 0xFFFFFF, true},
      {kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH | R3X_METHOD_VERTEX_NORMALS |
           R3X_METHOD_DIRECTIONAL,
       0x00FFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    render_->span.flatColour = 0;
    ASSERT_EQ(DrawRGB(square, c.method), 4);
    EXPECT_EQ(render_->span.flatColour == fill, c.once);
    for (const std::int32_t x : {30, 33}) {
      EXPECT_EQ(arena::Widen565(At16(x, 16)) & c.mask,
                arena::Widen565(arena::Pack565(flat)) & c.mask)
          << x;
    }
  }
}

TEST_F(DrawPolygonRGBTest, ABitmapWithItsOwnColoursIsDrawnWithThemForItsFaceOnly) {
  std::vector<std::uint8_t> colours(256 * 4, 0);
  colours[kTexel * 4 + 0] = 0x10;
  colours[kTexel * 4 + 1] = 0x20;
  colours[kTexel * 4 + 2] = 0xF0;
  bitmap_.colourTable = colours.data();
  UseTexture();
  surface_.intensity = 1.0f;
  ASSERT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT | kExact), 4);
  EXPECT_EQ(At16(15, 15), arena::Pack565(arena::Rgb(0x10, 0x20, 0xF0)));
  surface_.texture = nullptr;
  ASSERT_EQ(DrawRGB(Square(30, 10, 40, 20), kSolid | R3X_LIGHTING_CONSTANT), 4);
  EXPECT_EQ(At16(35, 15), Entry565(kPen));
}

// Every pixel byte of a bitmap is a texel, whatever its depth.
TEST_F(DrawPolygonRGBTest, ABitmapOfAnyDepthShowsItsPixelBytesAsTexels) {
  UseTexture();
  surface_.intensity = 1.0f;
  for (const std::int32_t depth : {4, 16, 24}) {
    SCOPED_TRACE(testing::Message() << depth << " bits");
    bitmap_.bitCount = depth;
    std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth, 0);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT | kExact), 4);
    EXPECT_EQ(At16(15, 15), Entry565(kTexel));
  }
}

// A texture whose sides are not both powers of two is not drawn, as the 3D board takes textures;
// its sides powers of two, it is drawn.
TEST_F(DrawPolygonRGBTest, ATextureWhoseSidesAreNotPowersOfTwoIsNotDrawn) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int16_t widthShift;
    bool drawn;
  };
  const Case cases[] = {
      {48, 48, 6, false}, {64, 48, 6, false}, {48, 64, 6, false}, {64, 64, 6, true}};
  constexpr std::uint16_t kUndrawn = 0x7777;
  UseTexture();
  surface_.intensity = 1.0f;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height, kTexel);
    bitmap_.pixels = pixels.data();
    bitmap_.pixelBytes = pixels.size();
    bitmap_.width = c.width;
    bitmap_.height = c.height;
    bitmap_.widthLog2 = c.widthShift;
    for (const std::int32_t kind : {R3X_KIND_EXACT, R3X_KIND_AFFINE, R3X_KIND_PERSPECTIVE}) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", kind " << kind);
      std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth,
                kUndrawn);
      ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
      const std::int32_t drawn =
          DrawRGB(Square(2, 0, 62, 47), kSolid | R3X_LIGHTING_CONSTANT | kind);
      EXPECT_EQ(drawn, c.drawn ? 4 : R3X_DRAW8_NOTHING);
      EXPECT_EQ(At16(10, 40), c.drawn ? Entry565(kTexel) : kUndrawn);
    }
  }
}

// A face lit by its vertices' normals and cut by the clip takes the viewer light at the cut
// vertices from the normals of the corners they lie between: its picture is the same whatever
// the work arrays held before it.
TEST_F(DrawPolygonRGBTest, AClippedFaceLitByItsNormalsIsTheSameWhateverTheArraysHeld) {
  for (float& channel : render_->viewLight) {
    channel = 0.5f;
  }
  render_->clipMask = R3X_CLIP_LEFT | R3X_CLIP_RIGHT;
  surface_.intensity = 0.5f;
  // Past both sides of the view, every corner's normal facing the eye.
  std::vector<R3xClipVertex> square = Square(-20, 4, 84, 44);
  for (R3xClipVertex& v : square) {
    v.normal[2] = -1.0f;
  }
  const R3xRenderMethod method =
      kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH | R3X_METHOD_VERTEX_NORMALS;
  std::vector<std::vector<std::uint16_t>> pictures;
  for (const float earlier : {-1.0f, 1.0f}) {
    std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth, 0);
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    PlaceOverEarlierNormals(square, earlier);
    ASSERT_EQ(_r3xDrawPolygonRGB(render_, 4, &surface_, method), 4);
    pictures.push_back(image16_);
  }
  // The viewer light brightens the face above its base light.
  EXPECT_NE(At16(32, 24), Entry565(kPen, 16));
  std::size_t differing = 0;
  for (std::size_t i = 0; i < pictures[0].size(); ++i) {
    differing += pictures[0][i] != pictures[1][i] ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u);
}

TEST_F(DrawPolygonRGBTest, ConstantDepthLinesAreDrawnAsPerspectiveEvery16Pixels) {
  UseTexture();
  surface_.intensity = 1.0f;
  ASSERT_EQ(DrawRGB(Square(3, 5, 61, 40), kSolid | R3X_LIGHTING_CONSTANT | 0x500), 4);
  const std::vector<std::uint16_t> perspective = image16_;
  std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth, 0);
  ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
  ASSERT_EQ(DrawRGB(Square(3, 5, 61, 40), kSolid | R3X_LIGHTING_CONSTANT | 0x300), 4);
  EXPECT_EQ(image16_, perspective);
  EXPECT_EQ(At16(10, 20), Entry565(kTexel));
}

TEST_F(DrawPolygonRGBTest, TheLightSpotBrightensTheChannelsOfItsLightUnderIt) {
  LightThePlaneCentre(0.5f, 4.0f, &light_);
  surface_.intensity = 0.5f;
  const R3xRenderMethod method = kSolid | R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH;
  // A red, then a blue point light half a unit in front of the plane z = 1, over the centre:
  // the spot raises that channel only (the 565 colour's blue is bits 0-7, red bits 16-23).
  for (const int channel : {0, 2}) {
    SCOPED_TRACE(channel);
    float colour[3] = {0.0f, 0.0f, 0.0f};
    colour[channel] = 1.0f;
    definition_.colours = colour;
    const std::uint32_t shift = channel == 0 ? 16 : 0;
    const std::uint32_t others = ~(0xFFu << shift) & 0xFFFFFFu;
    render_->raster.currentFace = nullptr;
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(DrawRGB(Square(4, 4, 60, 44), method), 4);
    const std::uint32_t plain = arena::Widen565(At16(32, 24));
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    render_->raster.currentFace = &plane_;
    EXPECT_EQ(DrawRGB(Square(4, 4, 60, 44), method), 4);
    const std::uint32_t spot = arena::Widen565(At16(32, 24));
    EXPECT_GT(spot >> shift & 0xFF, plain >> shift & 0xFF);
    EXPECT_EQ(spot & others, plain & others);
  }
}

// The spot is searched only for faces that are not keyed, not depth-sorted and not outlines: such
// faces are drawn as without the render context's current face.
TEST_F(DrawPolygonRGBTest, KeyedDepthSortedAndOutlineFacesTakeNoLightSpot) {
  LightThePlaneCentre(0.5f, 4.0f, &light_);
  render_->raster.facePlane[2] = 1.0f;
  surface_.intensity = 0.5f;
  UseTexture();
  const R3xRenderMethod smooth = R3X_LIGHTING_CONSTANT | R3X_METHOD_SMOOTH;
  struct Case {
    R3xRenderMethod method;
    std::uint32_t depthSorting;
  };
  const Case cases[] = {
      {kSolid | smooth | kExact | R3X_METHOD_KEYED, 0},
      {kSolid | smooth, 1},
      {R3X_RENDER_FILL_OUTLINE | smooth, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    render_->raster.depthSorting = c.depthSorting;
    std::vector<std::uint16_t> pictures[2];
    for (std::vector<std::uint16_t>& picture : pictures) {
      std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth, 0);
      ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
      EXPECT_EQ(DrawRGB(Square(4, 4, 60, 44), c.method), 4);
      picture = image16_;
      render_->raster.currentFace = &plane_;
    }
    render_->raster.currentFace = nullptr;
    EXPECT_EQ(pictures[1], pictures[0]);
  }
}

// An outline's rows each take the fog of their own ends: a face that recedes down the screen is
// fogged more on its lower rows.
TEST_F(DrawPolygonRGBTest, AnOutlineIsFoggedRowByRow) {
  FogTowardWhite();
  surface_.intensity = 1.0f;
  std::vector<R3xClipVertex> square = Square(10, 4, 50, 44);
  Recede(square, [](const R3xClipVertex& v) { return v.y <= 0.0f; });
  ASSERT_EQ(DrawRGB(square, R3X_RENDER_FILL_OUTLINE | R3X_LIGHTING_CONSTANT), 4);
  const std::uint32_t top = arena::Widen565(At16(30, 4));
  const std::uint32_t bottom = arena::Widen565(At16(30, 44));
  EXPECT_LT(top & 0xFF, bottom & 0xFF);
  EXPECT_EQ(At16(30, 24), 0);
}

// Levels wider or higher than 512 texels are drawn by the generic texel members.
TEST_F(DrawPolygonRGBTest, LevelsBeyond512TexelsAreDrawn) {
  std::vector<std::uint8_t> large(1024 * 1024, kTexel);
  bitmap_.pixels = large.data();
  bitmap_.width = 1024;
  bitmap_.widthLog2 = 10;
  bitmap_.height = 1024;
  UseTexture();
  surface_.intensity = 1.0f;
  for (const R3xRenderMethod kind : {kExact, R3xRenderMethod{0x400}, R3xRenderMethod{0x500}}) {
    ASSERT_EQ(_r3xPrepareRowRuns(render_), R3X_DONE);
    ASSERT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT | kind), 4);
    EXPECT_EQ(At16(15, 15), Entry565(kTexel)) << kind;
    std::fill(image16_.begin() + kGuardRows * kWidth, image16_.end() - kGuardRows * kWidth, 0);
  }
}

// The texel stage is the member of the level's size from the colour drawer's own blocks.
TEST_F(DrawPolygonRGBTest, TheTexelStageIsTheMemberOfTheLevelsSize) {
  UseTexture();
  surface_.intensity = 1.0f;
  ASSERT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT | 0x500), 4);
  EXPECT_EQ(render_->span.spanRoutine, _r3xSpanPerspOpaqueMode1_64x64);
  EXPECT_EQ(render_->span.spanRoutine,
            _r3xSpanSizeTables[R3X_SPAN_BLOCK_COLOUR_PERSP].square[6].opaque);
  ASSERT_EQ(DrawRGB(Square(30, 10, 40, 20), kSolid | R3X_LIGHTING_CONSTANT | 0x400), 4);
  EXPECT_EQ(render_->span.spanRoutine, _r3xSpanAffineOpaqueMode1_64x64);
  EXPECT_EQ(render_->span.spanRoutine,
            _r3xSpanSizeTables[R3X_SPAN_BLOCK_COLOUR_AFFINE].square[6].opaque);
}

TEST_F(DrawPolygonRGBTest, AFaceBeyondTheFogRangeIsFilledWithTheFogColour) {
  UseTexture();
  render_->fogMode = R3X_FOG_MODE_2;
  render_->fogDistance = 1.0f;
  render_->fogScale = 0.99999f;
  render_->raster.fogStart = 1.0f;
  render_->raster.fogWeights[0] = 1.0f;
  render_->raster.fogWeights[1] = 1.0f;
  render_->raster.fogColour = 0x204060;
  ASSERT_EQ(DrawRGB(Square(10, 10, 20, 20, 8.0f), kSolid | R3X_LIGHTING_FULL | kExact), 4);
  EXPECT_EQ(At16(15, 15), arena::Pack565(0x604020));
}

TEST_F(DrawPolygonRGBTest, AFaceLargerThanTheImageDrawsNothingPastIt) {
  surface_.intensity = 1.0f;
  EXPECT_GT(DrawRGB(Square(-40, -30, 100, 90), kSolid | R3X_LIGHTING_CONSTANT), 0);
  EXPECT_EQ(At16(0, 0), Entry565(kPen));
  EXPECT_EQ(At16(kWidth - 1, kHeight - 1), Entry565(kPen));
  EXPECT_TRUE(Guards16Intact());
}

// Without rows or an image nothing is drawn, rather than writing through whatever the rows held.
TEST_F(DrawPolygonRGBTest, WithoutRowsOrImageOrForAWiderImageNothingIsDrawn) {
  surface_.intensity = 1.0f;
  render_->raster.image16 = nullptr;
  EXPECT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT), 0);
  render_->raster.image16 = image16_.data() + kGuardRows * kWidth;
  render_->raster.width = render_->span.rowCapacity + 1;
  EXPECT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT), 0);
  render_->raster.width = kWidth;
  render_->span.rowCapacity = 0;
  EXPECT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_CONSTANT), 0);
  EXPECT_EQ(At16(15, 15), 0);
  render_->span.rowCapacity = R3X_COLOUR_ROW_CAPACITY;
}

TEST_F(DrawPolygonRGBTest, APreProjectedQuadHasNoColourForm) {
  EXPECT_EQ(DrawRGB(Square(10, 10, 20, 20), kSolid | R3X_LIGHTING_FULL | 0xFF00), 0);
  EXPECT_EQ(At16(15, 15), 0);
}

}  // namespace
