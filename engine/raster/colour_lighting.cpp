/*
 * Lights the colour drawer's vertices by their own normals and recolours a face's palette through
 * the modulation table. LightNormals sets every source vertex to the base colour and adds each
 * permitted point and directional light. It then has _r3xCapColoursToClipInput move the capped
 * colours on to the clip input array, and copies the normals there after them. The palette
 * routines map each palette channel through a table row picked by a level word. They write the
 * colour buffer and repoint the palette colours at it, so a later fog pass works on the lit
 * colours.
 */
#include <algorithm>
#include <cstdint>

#include "engine/core/directional_light.h"
#include "engine/core/math_sqrt.h"
#include "engine/core/math_vector.h"
#include "engine/core/object.h"
#include "engine/core/point_light.h"
#include "engine/core/render_context.h"
#include "engine/core/vertex_lighting.h"
#include "engine/raster/colour_lighting_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"

namespace {

// Closer to a light than the root of this (the float 0x38800001) a vertex gains nothing.
constexpr float kNearestLightDistance2 = 6.1035164e-05f;
// A point light's strength k is its radius squared times this; radius 10 gives k = 5.
constexpr float kRadiusFactor = 0.05f;
constexpr std::uint32_t kIdentityRow = 32 * 256;

// Each channel gets its colour x k x f, multiplied in that order (k 1 for a directional light).
void AddColour(R3xClipVertex& vertex, const R3xLightColour& colour, float k, float f) {
  // With colour red 1, k 5 and f 0.125, red gains 0.625; the sum is left uncapped here and only
  // limited when it moves to the clip input.
  vertex.red += colour.red * k * f;
  vertex.green += colour.green * k * f;
  vertex.blue += colour.blue * k * f;
}

std::int32_t LightNormals(R3xRenderContext* context, std::int32_t count, float red, float green,
                          float blue, R3xRenderMethod method, bool textured) {
  // Checked before the source vertices are touched, so a rejected count leaves the work arrays as
  // they were.
  if (count < 0 || static_cast<std::uint32_t>(count) > context->work.vertexCapacity) {
    return R3X_ERR_FAILED;
  }
  R3xClipVertex* source = context->work.clip[0];
  // Every call restarts from the base colour, so lighting a face again does not pile light on the
  // earlier result.
  for (std::int32_t i = 0; i < count; ++i) {
    source[i].red = red;
    source[i].green = green;
    source[i].blue = blue;
  }
  const bool points = (method & R3X_METHOD_SMOOTH) != 0;
  const bool directional = (method & R3X_METHOD_DIRECTIONAL) != 0;
  for (std::uint32_t l = 0; l < context->lightCount; ++l) {
    R3xObjectHeader* object = context->lights[l];
    // Point lights count only under R3X_METHOD_SMOOTH and directional lights only under
    // R3X_METHOD_DIRECTIONAL; the excluded light is skipped even when its type is allowed.
    if (points && object->type == R3X_TYPE_POINT_LIGHT && object != context->excludedLight) {
      const auto& light = *reinterpret_cast<const R3xPointLight*>(object);
      const R3xLightColour colour = _r3xCurrentLightColor(light.light, context->worldTime);
      const float k = light.radius * light.radius * kRadiusFactor;
      for (std::int32_t i = 0; i < count; ++i) {
        R3xClipVertex& vertex = source[i];
        const float d[3] = {light.position[0] - vertex.x, light.position[1] - vertex.y,
                            light.position[2] - vertex.z};
        const float d2 = r3xDot3(d, d);
        // Written as a negated comparison so a NaN distance is skipped along with a vertex almost
        // on the light.
        if (!(d2 > kNearestLightDistance2)) {
          continue;
        }
        // The normal's dot product with the offset, divided by the offset's length; only a
        // positive value, a normal turned toward the light, adds anything.
        const float c = r3xDot3(vertex.normal, d) * r3xInvSqrt(d2);
        if (c > 0.0f) {
          // The falloff is c / (d2 + 1): c 0.5 at d2 3 gives f = 0.125, and the +1 keeps f finite
          // and at most c near the light.
          AddColour(vertex, colour, k, c / (d2 + 1.0f));
        }
      }
    } else if (directional && object->type == R3X_TYPE_DIRECTIONAL_LIGHT) {
      const auto& light = *reinterpret_cast<const R3xDirectionalLight*>(object);
      const R3xLightColour colour = _r3xCurrentLightColor(light.light, context->worldTime);
      for (std::int32_t i = 0; i < count; ++i) {
        // Negated so that a normal pointing against the light's direction gives a positive value
        // and is lit.
        const float c = -r3xDot3(source[i].normal, light.direction);
        if (c > 0.0f) {
          AddColour(source[i], colour, 1.0f, c);
        }
      }
    }
  }
  // The colours must be capped here, before the normals are copied into the same clip input
  // vertices.
  _r3xCapColoursToClipInput(context, count, textured);
  R3xClipVertex* input = context->work.clip[1];
  for (std::int32_t i = 0; i < count; ++i) {
    // The viewer light added after clipping reads these normals from the clipped vertices.
    std::copy(source[i].normal, source[i].normal + 3, input[i].normal);
  }
  return R3X_DONE;
}

// Keeps bits 15 to 20, the level, and shifts it to a row offset of level x 256: a word of 32 << 15
// gives 8192, the identity row.
std::uint32_t LevelRow(std::int32_t word) {
  return (static_cast<std::uint32_t>(word) & 0x1F8000u) >> 7;
}

}  // namespace

std::int32_t _r3xLightVerticesNormalsRGB(R3xRenderContext* context, std::int32_t count, float red,
                                         float green, float blue, R3xRenderMethod method) {
  return LightNormals(context, count, red, green, blue, method, false);
}

std::int32_t _r3xLightTexturedVerticesNormalsRGB(R3xRenderContext* context, std::int32_t count,
                                                 float red, float green, float blue,
                                                 R3xRenderMethod method) {
  return LightNormals(context, count, red, green, blue, method, true);
}

void _r3xModulatePaletteRGB(R3xRenderContext* context, float red, float green, float blue) {
  R3xSpanState& span = context->span;
  const std::uint8_t* m = context->modulation;
  // The three rows are worked out once per face instead of once per palette entry.
  const std::uint32_t rows[3] = {LevelRow(_r3xLevelWord(red)), LevelRow(_r3xLevelWord(green)),
                                 LevelRow(_r3xLevelWord(blue))};
  const std::uint8_t* from = span.paletteColours;
  std::uint8_t* to = span.colourBuffer;
  // The fourth byte of each entry is cleared. Each entry's three channels are read before any is
  // written, so this still holds when the palette colours already point at the buffer.
  for (std::int32_t i = 0; i < R3X_COLOUR_BUFFER_BYTES; i += R3X_PALETTE_COLOUR_BYTES) {
    const std::uint8_t r = from[i];
    const std::uint8_t g = from[i + 1];
    const std::uint8_t b = from[i + 2];
    to[i] = m[rows[0] + r];
    to[i + 1] = m[rows[1] + g];
    to[i + 2] = m[rows[2] + b];
    to[i + 3] = 0;
  }
  // From here the face draws with the modulated colours, and a following _r3xFogPaletteRGB reads
  // them.
  span.paletteColours = to;
}

void _r3xFogPaletteRGB(R3xRenderContext* context, std::int32_t fog) {
  R3xSpanState& span = context->span;
  const std::uint8_t* m = context->modulation;
  // Capped at the identity row so keep never wraps below 0. Fog level 8 gives f = 2048 and keep =
  // 6144, that is rows 24 and 8, which together make the identity row.
  const std::uint32_t f = std::min(LevelRow(fog), kIdentityRow);
  const std::uint32_t keep = kIdentityRow - f;
  const std::uint32_t fogColour = context->raster.fogColour;
  // The fog colour's share is the same for every entry, so it is looked up once; the fog colour
  // holds red in its low byte and blue in bits 16 to 23.
  const std::uint8_t fogged[3] = {m[f + (fogColour & 0xFF)], m[f + (fogColour >> 8 & 0xFF)],
                                  m[f + (fogColour >> 16 & 0xFF)]};
  const std::uint8_t* from = span.paletteColours;
  std::uint8_t* to = span.colourBuffer;
  for (std::int32_t i = 0; i < R3X_COLOUR_BUFFER_BYTES; i += R3X_PALETTE_COLOUR_BYTES) {
    const std::uint8_t r = from[i];
    const std::uint8_t g = from[i + 1];
    const std::uint8_t b = from[i + 2];
    // Each channel is its own colour at the keep row plus the fog colour at the fog row, so more
    // fog moves the weight from the palette toward the fog colour.
    to[i] = static_cast<std::uint8_t>(m[keep + r] + fogged[0]);
    to[i + 1] = static_cast<std::uint8_t>(m[keep + g] + fogged[1]);
    to[i + 2] = static_cast<std::uint8_t>(m[keep + b] + fogged[2]);
    to[i + 3] = 0;
  }
  span.paletteColours = to;
}
