/*
 * Span routines for faces of one colour: a plain fill, a lit fill and a lit, fogged fill. The lit
 * routines look up each pixel in the span's shade table by light row, colour low byte and, when
 * fogged, fog block, stepping light and fog once per pixel.
 */
#include <cstdint>
#include <cstring>

#include "engine/core/render_context.h"
#include "engine/raster/flat_spans_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/span_pixel_internal.h"

void _r3xSpanFill8(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  // A zero or negative count would turn into a huge size_t for memset, so it is refused.
  if (count < 1) {
    return;
  }
  const R3xSpanState& span = context->span;
  std::memset(span.spanDestRow + x, static_cast<int>(span.flatColour & 0xFFu),
              static_cast<std::size_t>(count));
}

void _r3xSpanFlatLit8(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  const std::uint8_t* shade = span.spanShadeTable;
  // The colour's low byte picks the entry within the row that the light chooses.
  const std::uint32_t colour = span.flatColour & 0xFFu;
  std::uint8_t* row = span.spanDestRow;
  R3xShadeWords words = _r3xShadeWordsAt(span, x);
  std::uint8_t* out = row + x;
  // out is captured by reference, so each piece handed to the lambda continues where the previous
  // piece ended.
  _r3xDrawLitRun<3>(words, count, [&](std::int32_t pixels) {
    for (std::uint8_t* const end = out + pixels; out < end; ++out) {
      *out = shade[_r3xLightRowOffset(words.light) | colour];
      words.light = _r3xWrapAdd(words.light, words.lightStep);
    }
    return 0;
  });
}

void _r3xSpanFlatLitFog8(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  const std::uint8_t* shade = span.spanShadeTable;
  const std::uint32_t colour = span.flatColour & 0xFFu;
  std::uint8_t* row = span.spanDestRow;
  R3xShadeWords words = _r3xShadeWordsAt(span, x);
  std::uint8_t* out = row + x;
  // Mode 4 carries fog words as well; the fog block offset, light row and colour together choose
  // one shade-table byte.
  _r3xDrawLitRun<4>(words, count, [&](std::int32_t pixels) {
    for (std::uint8_t* const end = out + pixels; out < end; ++out) {
      *out = shade[_r3xFogBlockOffset(words.fog) | _r3xLightRowOffset(words.light) | colour];
      words.light = _r3xWrapAdd(words.light, words.lightStep);
      words.fog = _r3xWrapAdd(words.fog, words.fogStep);
    }
    return 0;
  });
}
