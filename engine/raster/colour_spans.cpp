/*
 * Shades, packs and writes the colour drawer's spans a column range at a time. A compose routine
 * runs the span state's stages in order. The texel stage fills the index row, the colour stage
 * turns indices or the flat colour into packed 32-bit colours in the colour row, and the output
 * stage packs those into the 16-bit destination. Light and fog follow the modulation table. Each
 * span's level words start at the pixel's own offset and step per pixel in fixed point. The keyed
 * compose draws only the runs whose texels differ from the key and records them as covered runs.
 */
#include <algorithm>
#include <cstdint>

#include "base/pixel16.h"
#include "engine/core/render_context.h"
#include "engine/raster/colour_spans_internal.h"
#include "engine/raster/covered_runs_internal.h"
#include "engine/raster/raster_numeric_internal.h"

namespace {

// A 12.20 word's level 0 .. 63 (bits 15 to 20) as a modulation table row offset; level 32 is
// the identity row.
constexpr std::uint32_t kIdentityRow = 32 * 256;
// Level 32, the word 0x100000, masks to 0x100000 and shifts to 8192, the identity row; level 0
// gives row 0.
inline std::uint32_t levelRow(std::int32_t word) {
  return (static_cast<std::uint32_t>(word) & 0x1F8000u) >> 7;
}
// A light stepped below 0 along its span is level 0, not the bright level of a negative word.
inline std::uint32_t lightRow(std::int32_t word) { return levelRow(word < 0 ? 0 : word); }
// Fog levels run 0 to 31; a word stepped past the range counts as full fog, so that the
// complementary row never lies before the table.
inline std::uint32_t fogRow(std::int32_t word) { return std::min(levelRow(word), kIdentityRow); }

// Colours hold red in bits 0 to 7, green in 8 to 15 and blue in 16 to 23.
inline std::uint32_t channel(std::uint32_t colour, int shift) { return colour >> shift & 0xFFu; }
inline std::uint32_t makeColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | green << 8 | blue << 16;
}
// A palette entry is R3X_PALETTE_COLOUR_BYTES long; only its first three bytes are used.
inline std::uint32_t paletteColour(const std::uint8_t* palette, std::uint8_t index) {
  const std::uint8_t* entry = palette + std::size_t{index} * R3X_PALETTE_COLOUR_BYTES;
  return makeColour(entry[0], entry[1], entry[2]);
}

// The three light words and the fog word of a span's first pixel and their steps.
struct ColourWords {
  std::int32_t red, green, blue, fog;
  std::int32_t redStep, greenStep, blueStep, fogStep;
};

// The float values are taken at pixel x itself, so a span that starts partway along gets its true
// start. At x 10 with origin 4 and light step 0.5, the light word is made from spanLight + 3. The
// steps are the precomputed fixed-point ones.
ColourWords wordsAt(const R3xSpanState& span, std::int32_t x) {
  const float offset = static_cast<float>(x) - span.spanLightOriginX;
  return {_r3xLevelWord(span.spanLight + offset * span.spanLightStep),
          _r3xLevelWord(span.green + offset * span.greenStep),
          _r3xLevelWord(span.blue + offset * span.blueStep),
          _r3xLevelWord(span.spanFog + offset * span.spanFogStep),
          span.spanLightStepFixed,
          span.greenStepFixed,
          span.blueStepFixed,
          span.spanFogStepFixed};
}

// Lit applies the three light levels, Fog only the fog level, and LitFog both, light first.
enum class Shade { Lit, Fog, LitFog };

// One colour through the light levels and then the fog level of the words, which move on by one
// pixel.
template <Shade S>
inline std::uint32_t shadeColour(const std::uint8_t* m, std::uint32_t fogColour, std::uint32_t c,
                                 ColourWords& w) {
  std::uint32_t r = channel(c, 0);
  std::uint32_t g = channel(c, 8);
  std::uint32_t b = channel(c, 16);
  // Only the light stepping moves the three light words, so under Fog they stay unused.
  if constexpr (S != Shade::Fog) {
    r = m[lightRow(w.red) + r];
    g = m[lightRow(w.green) + g];
    b = m[lightRow(w.blue) + b];
    w.red = _r3xWrapAdd(w.red, w.redStep);
    w.green = _r3xWrapAdd(w.green, w.greenStep);
    w.blue = _r3xWrapAdd(w.blue, w.blueStep);
  }
  if constexpr (S != Shade::Lit) {
    const std::uint32_t f = fogRow(w.fog);
    const std::uint32_t keep = kIdentityRow - f;
    // The keep and fog rows always add up to the identity row, so the colour and the fog colour
    // share one whole between them.
    r = m[keep + r] + m[f + channel(fogColour, 0)];
    g = m[keep + g] + m[f + channel(fogColour, 8)];
    b = m[keep + b] + m[f + channel(fogColour, 16)];
    w.fog = _r3xWrapAdd(w.fog, w.fogStep);
  }
  return makeColour(r, g, b);
}

template <Shade S>
void colourSpan(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  const std::uint8_t* m = context->modulation;
  const std::uint32_t fogColour = context->raster.fogColour;
  ColourWords words = wordsAt(span, x);
  for (std::int32_t i = x; i < x + count; ++i) {
    span.colourRow[i] = shadeColour<S>(
        m, fogColour, paletteColour(span.paletteColours, span.spanIndexRow[i]), words);
  }
}

template <Shade S>
void flatColourSpan(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  const std::uint8_t* m = context->modulation;
  const std::uint32_t fogColour = context->raster.fogColour;
  ColourWords words = wordsAt(span, x);
  for (std::int32_t i = x; i < x + count; ++i) {
    span.colourRow[i] = shadeColour<S>(m, fogColour, span.flatColour, words);
  }
}

// A colour packed by pixel format code: the RGB forms from the colour with red on top, the BGR
// forms from it as it is (blue on top).
template <int Format>
inline std::uint16_t pack(std::uint32_t colour) {
  // Only formats 1 to 4 compile; any other code is rejected at build time.
  static_assert(Format >= 1 && Format <= 4);
  if constexpr (Format == 1) {
    return static_cast<std::uint16_t>(arena::Pack555(arena::SwapRedBlue(colour)));
  } else if constexpr (Format == 2) {
    return static_cast<std::uint16_t>(arena::Pack565(arena::SwapRedBlue(colour)));
  } else if constexpr (Format == 3) {
    return static_cast<std::uint16_t>(arena::Pack555(colour));
  } else {
    return static_cast<std::uint16_t>(arena::Pack565(colour));
  }
}

template <int Format>
void output16(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  for (std::int32_t i = x; i < x + count; ++i) {
    span.destination16[i] = pack<Format>(span.colourRow[i]);
  }
}

template <int Format>
void output16b(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  for (std::int32_t i = x; i < x + count; ++i) {
    span.destination16[i] = pack<Format>(paletteColour(span.paletteColours, span.spanIndexRow[i]));
  }
}

template <int Format>
void fill16(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  if (count < 1) {
    return;
  }
  std::fill_n(span.destination16 + x, count, pack<Format>(span.flatColour));
}

}  // namespace

// Unshaded: each index becomes its palette colour as it is.
void _r3xSpanColorCopy(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  for (std::int32_t i = x; i < x + count; ++i) {
    span.colourRow[i] = paletteColour(span.paletteColours, span.spanIndexRow[i]);
  }
}
void _r3xSpanColorLit(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  colourSpan<Shade::Lit>(context, x, count);
}
void _r3xSpanColorFog(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  colourSpan<Shade::Fog>(context, x, count);
}
void _r3xSpanColorLitFog(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  colourSpan<Shade::LitFog>(context, x, count);
}
void _r3xSpanFlatColorLit(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  flatColourSpan<Shade::Lit>(context, x, count);
}
void _r3xSpanFlatColorFog(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  flatColourSpan<Shade::Fog>(context, x, count);
}
void _r3xSpanFlatColorLitFog(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  flatColourSpan<Shade::LitFog>(context, x, count);
}

void _r3xSpanOut16Fmt1(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16<1>(context, x, count);
}
void _r3xSpanOut16Fmt2(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16<2>(context, x, count);
}
void _r3xSpanOut16Fmt3(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16<3>(context, x, count);
}
void _r3xSpanOut16Fmt4(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16<4>(context, x, count);
}
void _r3xSpanOut16bFmt1(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16b<1>(context, x, count);
}
void _r3xSpanOut16bFmt2(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16b<2>(context, x, count);
}
void _r3xSpanOut16bFmt3(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16b<3>(context, x, count);
}
void _r3xSpanOut16bFmt4(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  output16b<4>(context, x, count);
}
void _r3xSpanFill16Fmt1(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  fill16<1>(context, x, count);
}
void _r3xSpanFill16Fmt2(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  fill16<2>(context, x, count);
}
void _r3xSpanFill16Fmt3(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  fill16<3>(context, x, count);
}
void _r3xSpanFill16Fmt4(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  fill16<4>(context, x, count);
}

// The texel stage writes through destination, which points at the scratch row while the colour
// path draws, so its pixel x lands in the scratch row's column x.
void _r3xSpanComposeRGB(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  // The order matters, because each stage reads the row the stage before it wrote.
  span.spanRoutine(context, x, count);
  span.colourRoutine(context, x, count);
  span.outputRoutine(context, x, count);
}

void _r3xSpanComposeDirect16(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  // Only the texel and colour stages run; nothing here calls the output routine.
  const R3xSpanState& span = context->span;
  span.spanRoutine(context, x, count);
  span.colourRoutine(context, x, count);
}

void _r3xSpanComposeFlatRGB(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  // No texel stage: the colour comes from the flat colour, not from an index row.
  const R3xSpanState& span = context->span;
  span.colourRoutine(context, x, count);
  span.outputRoutine(context, x, count);
}

// Texels equal to the key are holes. For example, with x 0, count 5, texels key, a, b, key, c, and
// startsInside 0, a run is recorded at 1 and drawn over columns 1 to 2. A second run starts at 4
// and is drawn to 5, so drawn grows by 3 and endsInside is 1.
std::int32_t _r3xSpanComposeKeyedRGB(R3xRenderContext* context, std::int32_t x, std::int32_t count,
                                     R3xCoveredRun** cursor, R3xCoveredRun** last,
                                     std::uint32_t* runCount, std::uint32_t* drawn,
                                     std::int32_t key, std::int32_t startsInside,
                                     std::int32_t* endsInside, R3xSpanList* list) {
  const R3xSpanState& span = context->span;
  span.spanRoutine(context, x, count);
  // Only the key's low byte is compared, since the texels are bytes.
  const auto keyTexel = static_cast<std::uint8_t>(key);
  const std::uint8_t* texels = span.spanIndexRow;
  R3xCoveredRun* at = *cursor;
  std::uint32_t pixels = *drawn;
  // A run carried in from the previous span starts at x, so it is drawn from the start of this
  // span.
  bool inside = startsInside != 0;
  std::int32_t runStart = x;
  const std::int32_t end = x + count;
  // The shading and output run only for a non-empty run, but the covered run is closed at stop in
  // every case.
  const auto drawRun = [&](std::int32_t stop) {
    if (stop > runStart) {
      pixels += static_cast<std::uint32_t>(stop - runStart);
      span.colourRoutine(context, runStart, stop - runStart);
      span.outputRoutine(context, runStart, stop - runStart);
    }
    _r3xEndCoveredRun(stop, &at);
  };
  for (std::int32_t px = x; px < end; ++px) {
    const bool isKey = texels[px] == keyTexel;
    if (inside && isKey) {
      drawRun(px);
      inside = false;
    } else if (!inside && !isKey) {
      // When a run cannot be recorded, the cursor and drawn count so far are stored before
      // returning. No run is open at that point, so nothing drawn is lost.
      if (_r3xRecordCoveredRun(list, px, runCount, &at, last) != 0) {
        *cursor = at;
        *drawn = pixels;
        return R3X_RUNS_CANNOT_GROW;
      }
      runStart = px;
      inside = true;
    }
  }
  // A run still open at the end is drawn up to the end of the span, and endsInside reports that
  // the span ended inside a run.
  if (inside) {
    drawRun(end);
  }
  *endsInside = inside ? 1 : 0;
  *cursor = at;
  *drawn = pixels;
  // 0 means every run in the span was recorded.
  return 0;
}
