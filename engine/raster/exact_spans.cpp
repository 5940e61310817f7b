// One division per pixel: the exact routines are for faces where the other methods are not
// precise enough, so they have no size-specialised copies.
#include <cstdint>

#include "engine/core/render_context.h"
#include "engine/raster/covered_runs_internal.h"
#include "engine/raster/exact_spans_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/span_pixel_internal.h"

namespace {

// u/z, v/z and 1/z stepped along the row, giving each pixel's texel.
struct ExactWalk {
  // Running u/z at the current pixel; Texel multiplies it by z to get the texture coordinate back.
  float u;
  float v;
  // Running 1/z; its reciprocal is the z that turns u and v into perspective-correct coordinates.
  float w;

  // Starts the walk at column x as x * step + start, so it begins at the absolute column rather
  // than the span's left end; for example x = 3, step 0.5 and start 1 give 2.5.
  ExactWalk(const R3xSpanState& span, std::int32_t x)
      : u(static_cast<float>(x) * span.spanUOverZStep + span.spanUOverZ),
        v(static_cast<float>(x) * span.spanVOverZStep + span.spanVOverZ),
        w(static_cast<float>(x) * span.spanOneOverZStep + span.spanOneOverZ) {}

  std::uint8_t Texel(const R3xSpanState& span) const {
    // A zero 1/z would divide by zero, so such a pixel takes the first texel instead.
    if (w == 0.0f) {
      return span.spanTexels[0];
    }
    // The one division per pixel; u * z and v * z are converted by _r3xFixed22 before the texel
    // lookup.
    const float z = 1.0f / w;
    return _r3xTexel(span, _r3xFixed22(u * z), _r3xFixed22(v * z));
  }

  // Advances all three values by one column; it must run once after every pixel, drawn or skipped,
  // or later texels shift.
  void Step(const R3xSpanState& span) {
    u += span.spanUOverZStep;
    v += span.spanVOverZStep;
    w += span.spanOneOverZStep;
  }
};

template <int Mode>
R3xShadeWords WordsAt(const R3xSpanState& span, std::int32_t x) {
  // Only modes 3 and 4 start shade words from column x; modes 1 and 2 get value-initialised words.
  if constexpr (Mode >= 3) {
    return _r3xShadeWordsAt(span, x);
  } else {
    return {};
  }
}

template <int Mode>
void SpanOpaque(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  const R3xSpanState& span = context->span;
  ExactWalk walk(span, x);
  R3xShadeWords words = WordsAt<Mode>(span, x);
  std::uint8_t* out = span.spanDestRow + x;
  // out and walk are captured by reference, so each piece _r3xDrawLitRun hands the lambda
  // continues where the previous piece stopped.
  _r3xDrawLitRun<Mode>(words, count, [&](std::int32_t pixels) {
    for (std::uint8_t* const end = out + pixels; out < end; ++out) {
      *out = _r3xShadePixel<Mode>(span, walk.Texel(span), words);
      walk.Step(span);
    }
    return 0;
  });
}

template <int Mode>
std::int32_t SpanKeyed(R3xRenderContext* context, std::int32_t x, std::int32_t count,
                       R3xCoveredRun** cursor, R3xCoveredRun** last, std::uint32_t* runCount,
                       std::uint32_t* drawn, std::int32_t key, std::int32_t startsInside,
                       std::int32_t* endsInside, R3xSpanList* list) {
  const R3xSpanState& span = context->span;
  ExactWalk walk(span, x);
  R3xShadeWords words = WordsAt<Mode>(span, x);
  // Only the key's low byte is compared, since texels are bytes.
  const auto keyTexel = static_cast<std::uint8_t>(key);
  // True while a covered run is open: it starts from the caller's flag, is set on each drawn pixel
  // and is cleared on each keyed one.
  bool inside = startsInside != 0;
  std::uint32_t pixels = *drawn;
  R3xCoveredRun* at = *cursor;
  const std::int32_t end = x + count;
  std::int32_t px = x;
  // A nonzero return from the lambda becomes result and stops the span early.
  const std::int32_t result = _r3xDrawLitRun<Mode>(words, count, [&](std::int32_t run) {
    for (const std::int32_t stop = px + run; px < stop; ++px) {
      const std::uint8_t texel = walk.Texel(span);
      walk.Step(span);
      if (texel == keyTexel) {
        // Keyed pixels still advance the shade words, so the next drawn pixel gets the light and
        // fog of its own column.
        _r3xStepShadeWords<Mode>(words);
        if (inside) {
          // The first keyed pixel after drawn ones ends the open run at px, one past its last
          // drawn pixel; for example, pixels 10 to 12 drawn and a key at 13 give a run ending at
          // 13.
          _r3xEndCoveredRun(px, &at);
          inside = false;
        }
        continue;
      }
      span.spanDestRow[px] = _r3xShadePixel<Mode>(span, texel, words);
      ++pixels;
      if (!inside) {
        // A drawn pixel with no open run starts a new run at px; if the list cannot take it, the
        // span stops with R3X_RUNS_CANNOT_GROW and the pixels written so far stay.
        if (_r3xRecordCoveredRun(list, px, runCount, &at, last) != 0) {
          return R3X_RUNS_CANNOT_GROW;
        }
        inside = true;
      }
    }
    return 0;
  });
  // On that early stop the drawn count and insertion point are still stored, but endsInside is not
  // written and no open run is closed.
  if (result != 0) {
    *drawn = pixels;
    *cursor = at;
    return result;
  }
  // A run still open at the end is closed at x + count, and endsInside = 1 then tells the next
  // span to extend it.
  if (inside) {
    _r3xEndCoveredRun(end, &at);
  }
  *endsInside = inside ? 1 : 0;
  *cursor = at;
  *drawn = pixels;
  return 0;
}

}  // namespace

// One exported entry per shading mode, each a plain call into the matching template instance.
void _r3xSpanExactOpaqueMode1(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanOpaque<1>(c, x, n);
}
void _r3xSpanExactOpaqueMode2(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanOpaque<2>(c, x, n);
}
void _r3xSpanExactOpaqueMode3(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanOpaque<3>(c, x, n);
}
void _r3xSpanExactOpaqueMode4(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanOpaque<4>(c, x, n);
}

std::int32_t _r3xSpanExactKeyedMode1(R3xRenderContext* context, std::int32_t x, std::int32_t count,
                                     R3xCoveredRun** cursor, R3xCoveredRun** last,
                                     std::uint32_t* runCount, std::uint32_t* drawn,
                                     std::int32_t key, std::int32_t startsInside,
                                     std::int32_t* endsInside, R3xSpanList* list) {
  return SpanKeyed<1>(context, x, count, cursor, last, runCount, drawn, key, startsInside,
                      endsInside, list);
}
std::int32_t _r3xSpanExactKeyedMode2(R3xRenderContext* context, std::int32_t x, std::int32_t count,
                                     R3xCoveredRun** cursor, R3xCoveredRun** last,
                                     std::uint32_t* runCount, std::uint32_t* drawn,
                                     std::int32_t key, std::int32_t startsInside,
                                     std::int32_t* endsInside, R3xSpanList* list) {
  return SpanKeyed<2>(context, x, count, cursor, last, runCount, drawn, key, startsInside,
                      endsInside, list);
}
std::int32_t _r3xSpanExactKeyedMode3(R3xRenderContext* context, std::int32_t x, std::int32_t count,
                                     R3xCoveredRun** cursor, R3xCoveredRun** last,
                                     std::uint32_t* runCount, std::uint32_t* drawn,
                                     std::int32_t key, std::int32_t startsInside,
                                     std::int32_t* endsInside, R3xSpanList* list) {
  return SpanKeyed<3>(context, x, count, cursor, last, runCount, drawn, key, startsInside,
                      endsInside, list);
}
std::int32_t _r3xSpanExactKeyedMode4(R3xRenderContext* context, std::int32_t x, std::int32_t count,
                                     R3xCoveredRun** cursor, R3xCoveredRun** last,
                                     std::uint32_t* runCount, std::uint32_t* drawn,
                                     std::int32_t key, std::int32_t startsInside,
                                     std::int32_t* endsInside, R3xSpanList* list) {
  return SpanKeyed<4>(context, x, count, cursor, last, runCount, drawn, key, startsInside,
                      endsInside, list);
}
