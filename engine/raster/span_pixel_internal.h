// What every 8-bit span routine shares: the texel of a pixel and the pixel value of each
// shading mode (1 the texel, 2 the polygon's shade row, 3 the shade data at the light level, 4
// at the fog and light levels), with the light and fog words stepped per pixel.
// Results: values; no failure.
#pragma once

#include <cstdint>

#include "engine/core/span_state.h"
#include "engine/raster/raster_numeric_internal.h"

// Texel u mod width plus (v mod height) x width from 10.22 coordinates, with the level's masks
// and shift: (height - 1) << 22 leaves the sign bit clear, so the row needs no sign.
inline std::uint8_t _r3xTexelAt(const std::uint8_t* texels, std::uint32_t uMask,
                                std::uint32_t vMask, std::int32_t vShift, std::int32_t u,
                                std::int32_t v) {
  const std::uint32_t column = static_cast<std::uint32_t>(u >> 22) & uMask;
  const std::uint32_t row = (static_cast<std::uint32_t>(v) & vMask) >> vShift;
  return texels[column + row];
}

// The texel of the span state's level.
inline std::uint8_t _r3xTexel(const R3xSpanState& span, std::int32_t u, std::int32_t v) {
  return _r3xTexelAt(span.spanTexels, span.spanUMask, span.spanVMask, span.spanVShift, u, v);
}

// The 12.20 light and fog words of a span's first pixel, and their steps.
struct R3xShadeWords {
  std::int32_t light;
  std::int32_t lightStep;
  std::int32_t fog;
  std::int32_t fogStep;
};

// The light and fog at pixel x from their values at the origin x and their gradients.
inline R3xShadeWords _r3xShadeWordsAt(const R3xSpanState& span, std::int32_t x) {
  const float offset = static_cast<float>(x) - span.spanLightOriginX;
  return {_r3xLevelWord(span.spanLight + offset * span.spanLightStep), span.spanLightStepFixed,
          _r3xLevelWord(span.spanFog + offset * span.spanFogStep), span.spanFogStepFixed};
}

// Draws a run of `count` pixels with draw(pixels), which draws the next `pixels` of them and
// steps the words, and returns 0 or a negative result that ends the run. In the lit modes (3 and
// 4) the run goes in two parts: the pixels before the light word (the first at 0 or above) falls
// below 0, and then the rest with the light held at level 0, where the level bits of a negative
// word would be a bright level; so the loops step no clamp per pixel.
template <int Mode, class Draw>
inline std::int32_t _r3xDrawLitRun(R3xShadeWords& words, std::int32_t count, Draw&& draw) {
  if constexpr (Mode < 3) {
    return draw(count);
  } else {
    std::int32_t lit = count;
    if (words.lightStep < 0) {
      const std::int64_t aboveZero =
          words.light < 0 ? 0 : std::int64_t{words.light} / -std::int64_t{words.lightStep} + 1;
      lit = aboveZero < count ? static_cast<std::int32_t>(aboveZero) : count;
    }
    const std::int32_t result = draw(lit);
    if (result != 0 || lit >= count) {
      return result;
    }
    words.light = 0;
    words.lightStep = 0;
    return draw(count - lit);
  }
}

// Moves the words of modes 3 and 4 on by one pixel.
template <int Mode>
inline void _r3xStepShadeWords(R3xShadeWords& words) {
  if constexpr (Mode >= 3) {
    words.light = _r3xWrapAdd(words.light, words.lightStep);
  }
  if constexpr (Mode == 4) {
    words.fog = _r3xWrapAdd(words.fog, words.fogStep);
  }
}

// The pixel value of shading mode Mode for a texel; steps the words of modes 3 and 4.
template <int Mode>
inline std::uint8_t _r3xShadePixel(const R3xSpanState& span, std::uint8_t texel,
                                   R3xShadeWords& words) {
  static_assert(Mode >= 1 && Mode <= 4);
  if constexpr (Mode == 1) {
    return texel;
  } else if constexpr (Mode == 2) {
    return span.spanShadeRow[texel];
  } else if constexpr (Mode == 3) {
    const std::uint8_t value = span.spanShadeTable[_r3xLightRowOffset(words.light) | texel];
    words.light = _r3xWrapAdd(words.light, words.lightStep);
    return value;
  } else {
    const std::uint8_t value = span.spanShadeTable[_r3xFogBlockOffset(words.fog) |
                                                   _r3xLightRowOffset(words.light) | texel];
    words.light = _r3xWrapAdd(words.light, words.lightStep);
    words.fog = _r3xWrapAdd(words.fog, words.fogStep);
    return value;
  }
}
