// The span routines of the constant-depth line method: per pixel only fixed-point additions
// and one table look-up; each segment's quadratic is evaluated once where the span enters it.
#include <cstdint>

#include "engine/core/render_context.h"
#include "engine/raster/depth_lines_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/span_pixel_internal.h"

namespace {

// u, v and their first and second differences across the lines, 10.22.
struct Walk {
  std::int32_t u;
  std::int32_t v;
  std::int32_t du;
  std::int32_t dv;
  std::int32_t ddu;
  std::int32_t ddv;
};

// The segment's values t lines past its first line.
Walk Evaluate(const R3xLineSegment& s, float t) {
  // At the segment's first line the stored differences apply as they are, with no products to
  // round.
  if (t == 0.0f) {
    return {_r3xFixed22(s.u),  _r3xFixed22(s.v),   _r3xFixed22(s.du),
            _r3xFixed22(s.dv), _r3xFixed22(s.ddu), _r3xFixed22(s.ddv)};
  }
  // These are the forward differences of the fitted quadratic f(t) = u + bu t + cu t². With du =
  // bu + cu and ddu = 2 cu, du + ddu t equals f(t + 1) - f(t). For bu 1, cu 0.5 and t 2 that is
  // 1.5 + 2 = 3.5 = 7.5 - 4.
  return {_r3xFixed22(s.u + s.bu * t + s.cu * t * t),
          _r3xFixed22(s.v + s.bv * t + s.cv * t * t),
          _r3xFixed22(s.du + s.ddu * t),
          _r3xFixed22(s.dv + s.ddv * t),
          _r3xFixed22(s.ddu),
          _r3xFixed22(s.ddv)};
}

// Where a run of pixels lies: rows step by one byte, columns by the pitch and read their levels
// back from the image.
struct Axis {
  bool columns;
  std::int32_t fraction;
};

std::int32_t Position(const R3xLineSegment& s, bool columns) {
  return columns ? s.columnPosition : s.rowPosition;
}

template <int Mode>
std::uint8_t ColumnPixel(const R3xSpanState& span, std::uint8_t texel, std::uint8_t levels) {
  // Modes 1 and 2 use the texel alone, directly or through the shade row. Modes 3 and 4 take the
  // levels byte the recording pass wrote into this image pixel, and use it to select a 256-entry
  // block of the shade table.
  if constexpr (Mode == 1) {
    return texel;
  } else if constexpr (Mode == 2) {
    return span.spanShadeRow[texel];
  } else {
    return span.spanShadeTable[(static_cast<std::uint32_t>(levels) << 8) | texel];
  }
}

// Draws count pixels from pixel index first (x, or the row of the column) at out, stride bytes
// apart, walking the segments from the one that holds first.
template <int Mode, bool Columns, int Fraction>
void WalkSegments(R3xSpanState& span, std::uint8_t* out, std::int32_t stride, std::int32_t first,
                  std::int32_t count) {
  // lineSegments is the second record, so the decrement below never steps before the first. The
  // sentinel is the record after the last segment.
  const R3xLineSegment* segment = span.lineSegments;
  const R3xLineSegment* sentinel = span.lineSegments - 1 + span.depthLines.segmentCount;
  const std::int64_t target = std::int64_t{first} << Fraction;
  // Stops at the first segment starting at or past first; the one before it holds first. A pixel
  // exactly on a segment's first line is therefore drawn by the previous segment at its full
  // length t.
  while (segment < sentinel && Position(*segment, Columns) < target) {
    ++segment;
  }
  --segment;
  constexpr float kUnit = static_cast<float>(1 << Fraction);
  // Example with Fraction 20: a segment at 5 << 20 and first 7 give t 2.
  float t = static_cast<float>(target - Position(*segment, Columns)) / kUnit;
  // The pixel where the next segment takes over. For that segment with pixelCount 4, end is 5 + 1
  // + 4 = 10, so pixels 7 to 9 come from it.
  std::int32_t end = (Position(*segment, Columns) >> Fraction) + 1 + segment->pixelCount;
  R3xShadeWords words{};
  if constexpr (!Columns && Mode >= 3) {
    words = _r3xShadeWordsAt(span, first);
  }
  std::int32_t pixel = first;
  while (count > 0) {
    Walk w = Evaluate(*segment, t);
    // Pixels left in this segment. Only a segment followed by a real segment hands over; the last
    // one takes the rest of the span.
    std::int32_t n = end - pixel;
    if (n > count || segment + 1 >= sentinel) {
      // The last segment draws on with its own quadratic.
      n = count;
    }
    // The column pass keeps no light words: its levels are in the image.
    _r3xDrawLitRun<Columns ? 1 : Mode>(words, n, [&](std::int32_t pixels) {
      for (std::int32_t i = 0; i < pixels; ++i) {
        const std::uint8_t texel = _r3xTexel(span, w.u, w.v);
        if constexpr (Columns) {
          *out = ColumnPixel<Mode>(span, texel, *out);
        } else {
          *out = _r3xShadePixel<Mode>(span, texel, words);
        }
        out += stride;
        // Second-order forward differencing with wrapping adds, so u and v follow the quadratic
        // using additions only.
        w.u = _r3xWrapAdd(w.u, w.du);
        w.du = _r3xWrapAdd(w.du, w.ddu);
        w.v = _r3xWrapAdd(w.v, w.dv);
        w.dv = _r3xWrapAdd(w.dv, w.ddv);
      }
      return 0;
    });
    pixel += n;
    count -= n;
    // Segments follow each other without gaps, so end grows by the new segment's pixelCount. t is
    // recomputed from the new segment's position: pixel 10 against a segment at 9 << 20 gives t 1.
    if (count > 0) {
      ++segment;
      t = static_cast<float>((std::int64_t{pixel} << Fraction) - Position(*segment, Columns)) /
          kUnit;
      end += segment->pixelCount;
    }
  }
}

// Fraction must match the precision the row set-up chose: 20 for 12.20 positions, 16 for 16.16.
// Pixels are written one byte apart from x.
template <int Mode, int Fraction>
void SpanRows(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  R3xSpanState& span = context->span;
  WalkSegments<Mode, false, Fraction>(span, span.spanDestRow + x, 1, x, count);
}

// Column positions are always built with 20 fraction bits. The run starts row pitches below the
// column's top in spanDestRow and steps down by the image pitch.
template <int Mode>
void SpanColumn(R3xRenderContext* context, std::int32_t row, std::int32_t count) {
  R3xSpanState& span = context->span;
  WalkSegments<Mode, true, 20>(span, span.spanDestRow + std::int64_t{row} * span.columnPitch,
                               span.columnPitch, row, count);
}

// No segments are used here: u and v start from the span's values at x and step by the constant
// spanUStep and spanVStep each pixel.
template <int Mode>
void SpanHoriz(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  R3xSpanState& span = context->span;
  const auto at = static_cast<float>(x);
  std::int32_t u = _r3xFixed22(at * span.spanUOverZStep + span.spanUOverZ);
  std::int32_t v = _r3xFixed22(at * span.spanVOverZStep + span.spanVOverZ);
  R3xShadeWords words{};
  if constexpr (Mode >= 3) {
    words = _r3xShadeWordsAt(span, x);
  }
  std::uint8_t* out = span.spanDestRow + x;
  _r3xDrawLitRun<Mode>(words, count, [&](std::int32_t pixels) {
    for (std::uint8_t* const end = out + pixels; out < end; ++out) {
      *out = _r3xShadePixel<Mode>(span, _r3xTexel(span, u, v), words);
      u = _r3xWrapAdd(u, span.spanUStep);
      v = _r3xWrapAdd(v, span.spanVStep);
    }
    return 0;
  });
}

}  // namespace

// Row routines for 12.20 positions, one per shading mode.
void _r3xSpanDepthRowsMode1(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<1, 20>(c, x, n);
}
void _r3xSpanDepthRowsMode2(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<2, 20>(c, x, n);
}
void _r3xSpanDepthRowsMode3(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<3, 20>(c, x, n);
}
void _r3xSpanDepthRowsMode4(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<4, 20>(c, x, n);
}
// The same row routines for 16.16 positions.
void _r3xSpanDepthRows16Mode1(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<1, 16>(c, x, n);
}
void _r3xSpanDepthRows16Mode2(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<2, 16>(c, x, n);
}
void _r3xSpanDepthRows16Mode3(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<3, 16>(c, x, n);
}
void _r3xSpanDepthRows16Mode4(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanRows<4, 16>(c, x, n);
}
void _r3xSpanDepthHorizMode1(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanHoriz<1>(c, x, n);
}
void _r3xSpanDepthHorizMode2(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanHoriz<2>(c, x, n);
}
void _r3xSpanDepthHorizMode3(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanHoriz<3>(c, x, n);
}
void _r3xSpanDepthHorizMode4(R3xRenderContext* c, std::int32_t x, std::int32_t n) {
  SpanHoriz<4>(c, x, n);
}
// Column routines: row and n are the start and length of one recorded run, as _r3xDrawDepthColumns
// passes them.
void _r3xSpanDepthColumnMode1(R3xRenderContext* c, std::int32_t row, std::int32_t n) {
  SpanColumn<1>(c, row, n);
}
void _r3xSpanDepthColumnMode2(R3xRenderContext* c, std::int32_t row, std::int32_t n) {
  SpanColumn<2>(c, row, n);
}
void _r3xSpanDepthColumnMode3(R3xRenderContext* c, std::int32_t row, std::int32_t n) {
  SpanColumn<3>(c, row, n);
}
void _r3xSpanDepthColumnMode4(R3xRenderContext* c, std::int32_t row, std::int32_t n) {
  SpanColumn<4>(c, row, n);
}
