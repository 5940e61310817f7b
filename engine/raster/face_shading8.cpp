/*
 * Works out how a face is shaded: its starting light, whether it is drawn smooth or flat, and
 * whether and how fog applies. _r3xFaceBaseLight8 builds an R3xFaceShading from the render method,
 * the ambient or surface light and the directional lights. _r3xDecideFaceFog8 then measures each
 * vertex's fog distance and may give the whole face one fog block of the shade data instead of
 * per-vertex fog. _r3xFlatFallback8 turns a smooth face whose vertex light stays within one level
 * into a flat one, and it reads the shade-data pointer the fog decision may have moved, so the fog
 * decision comes first.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/directional_light.h"
#include "engine/core/light_internal.h"
#include "engine/core/math_convert.h"
#include "engine/core/math_sqrt.h"
#include "engine/core/object.h"
#include "engine/core/render_context.h"
#include "engine/core/surface.h"
#include "engine/raster/face_shading8_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"

namespace {

// A face lit to this or more (the float 0x3F700000) is drawn flat.
constexpr std::int32_t kFlatLightBits = 0x3F700000;
// Light and fog are split into 16 levels of width 1/16, so a value times kLevels gives its level,
// and kTopLevel is the last one.
constexpr float kLevels = 16.0f;
constexpr float kLevelWidth = 1.0f / kLevels;
constexpr std::int32_t kTopLevel = 15;
// Each fog level owns a block of this many bytes in the shade data, so level n starts at shadeData
// + n * 4096.
constexpr std::size_t kFogBlockBytes = 4096;
// Distance given to a vertex whose distance is not a number, so that it compares as lying past any
// fog range.
constexpr float kPastTheRange = std::numeric_limits<float>::infinity();

// Full lighting takes the limit, constant and ambient go through _r3xLimitLight, and scaled
// ambient is capped at R3X_LIGHT_LIMIT here.
float BaseLight(const R3xRenderContext* context, const R3xSurface* surface,
                R3xRenderMethod method) {
  switch (method & R3X_RENDER_LIGHTING_MASK) {
    case R3X_LIGHTING_FULL:
      return R3X_LIGHT_LIMIT;
    case R3X_LIGHTING_CONSTANT:
      return _r3xLimitLight(surface->intensity);
    case R3X_LIGHTING_AMBIENT:
      return _r3xLimitLight(context->raster.ambientLight);
    case R3X_LIGHTING_SCALED_AMBIENT: {
      const float light = context->raster.ambientLight * surface->ambientScale;
      return light > R3X_LIGHT_LIMIT ? R3X_LIGHT_LIMIT : light;
    }
    default:
      // Zero, and the codes that name no light.
      return 0.0f;
  }
}

}  // namespace

R3xFaceShading _r3xFaceBaseLight8(R3xRenderContext* context, const R3xSurface* surface,
                                  R3xRenderMethod method, const float* faceNormal) {
  R3xFaceShading shading{};
  shading.method = method;
  shading.smooth = (method & R3X_METHOD_SMOOTH) != 0;
  // Spot shading needs a smooth, unkeyed method and a current face.
  shading.spot =
      shading.smooth && (method & R3X_METHOD_KEYED) == 0 && context->raster.currentFace != nullptr;
  shading.fog = context->fogMode == R3X_FOG_MODE_2;
  shading.shadeData = context->shadeData;
  shading.light = BaseLight(context, surface, method);
  // Comparing the float's bits as an integer orders non-negative lights like their values; a face
  // this bright is drawn flat and skips directional lights.
  if (_r3xFloatBits(shading.light) >= kFlatLightBits) {
    shading.smooth = false;
    shading.method &= ~R3X_METHOD_DIRECTIONAL;
  }
  if ((shading.method & R3X_METHOD_DIRECTIONAL) == 0) {
    return shading;
  }
  // With vertex normals the directional light is worked out per vertex, so here the face is only
  // marked smooth.
  if ((shading.method & R3X_METHOD_VERTEX_NORMALS) != 0) {
    shading.smooth = true;
    return shading;
  }
  for (std::uint32_t l = 0; l < context->lightCount; ++l) {
    const R3xObjectHeader* object = context->lights[l];
    // The loop stops at the first light that is not directional, so only directional lights at the
    // front of the list count.
    if (object->type != R3X_TYPE_DIRECTIONAL_LIGHT) {
      break;
    }
    const auto& light = *reinterpret_cast<const R3xDirectionalLight*>(object);
    const float intensity = _r3xCurrentLightIntensity(light.light, context->worldTime);
    // The dot product of the reversed light direction with the normal, scaled by the light's
    // current intensity; lights from behind give a term of zero or less and add nothing.
    const float term = -(light.direction[0] * faceNormal[0] + light.direction[1] * faceNormal[1] +
                         light.direction[2] * faceNormal[2]) *
                       intensity;
    if (term > 0.0f) {
      shading.light += term;
      // Once the sum reaches the limit no further light can change it, so the loop stops.
      if (shading.light >= R3X_LIGHT_LIMIT) {
        shading.light = R3X_LIGHT_LIMIT;
        break;
      }
    }
  }
  return shading;
}

void _r3xDecideFaceFog8(R3xRenderContext* context, R3xClipVertex* vertices, std::int32_t count,
                        R3xFaceShading* shading) {
  if (!shading->fog) {
    return;
  }
  const R3xRasterInputs& raster = context->raster;
  const float start = raster.fogStart;
  const float range = context->fogDistance;
  const float scale = context->fogScale;
  // A flat face takes one fog factor for the whole polygon, and fog stays on only if its bits
  // reach R3X_FOG_THRESHOLD.
  if (!shading->smooth) {
    shading->fogAmount = _r3xPolygonFogFactor(context, count, vertices);
    shading->fog = _r3xFloatBits(shading->fogAmount) >= _r3xFloatBits(R3X_FOG_THRESHOLD);
    return;
  }
  float nearest = 0.0f;
  float farthest = 0.0f;
  for (std::int32_t i = 0; i < count; ++i) {
    R3xClipVertex& v = vertices[i];
    // Each vertex's weighted distance is kept in v.fog for the per-vertex pass below.
    const float root =
        r3xSqrt(v.x * v.x * raster.fogWeights[0] + v.y * v.y * raster.fogWeights[1] + v.z * v.z);
    // A distance that is no number lies past the range.
    const float d = std::isnan(root) ? kPastTheRange : root;
    v.fog = d;
    nearest = i == 0 || d < nearest ? d : nearest;
    farthest = i == 0 || d > farthest ? d : farthest;
  }
  const float far = farthest - start;
  // If even the farthest vertex is not past the fog start, the face has no fog.
  if (far <= 0.0f) {
    shading->fog = false;
    shading->fogAmount = 0.0f;
    return;
  }
  // So does a distance past a fog start that is no number: the level stays one of the blocks.
  const std::int32_t high = !(far < range) ? kTopLevel : r3xFloatToInt(far * scale * kLevels);
  const float near = nearest - start;
  const std::int32_t low = near <= 0.0f ? 0 : r3xFloatToInt(near * scale * kLevels);
  // When nearest and farthest fall in one level, the whole face uses that level's fog block and
  // per-vertex fog is off; for example far * scale = 0.25 gives level 4 and shadeData + 4 * 4096,
  // if near is in level 4 too.
  if (high == low) {
    const float amount = far * scale;
    shading->fogAmount = amount > R3X_LIGHT_LIMIT ? R3X_LIGHT_LIMIT : amount;
    shading->fog = false;
    shading->shadeData = context->shadeData + static_cast<std::size_t>(high) * kFogBlockBytes;
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const float f = vertices[i].fog - start;
    // Each vertex's fog becomes 0 before the start, R3X_LIGHT_LIMIT at or past the range, or else
    // its distance past the start times scale; for example start 10, scale 0.01 and distance 60
    // give 0.5.
    vertices[i].fog = f <= 0.0f ? 0.0f : !(f < range) ? R3X_LIGHT_LIMIT : f * scale;
  }
}

void _r3xFlatFallback8(R3xRenderContext* context, const R3xClipVertex* vertices, std::int32_t count,
                       R3xFaceShading* shading) {
  // Only smooth faces without spot shading or per-vertex fog can fall back to flat.
  if (!shading->smooth || shading->spot || shading->fog) {
    return;
  }
  float smallest = R3X_LIGHT_LIMIT;
  float largest = 0.0f;
  for (std::int32_t i = 0; i < count; ++i) {
    smallest = vertices[i].red < smallest ? vertices[i].red : smallest;
    largest = vertices[i].red > largest ? vertices[i].red : largest;
  }
  // Falls back only if the red values span less than one level and sit in the same level; for
  // example 0.26 and 0.28 give 4.16 and 4.48, both level 4.
  if (!(largest - smallest < kLevelWidth) ||
      r3xFloatToInt(smallest * kLevels) != r3xFloatToInt(largest * kLevels)) {
    return;
  }
  shading->smooth = false;
  shading->light = largest;
  // If the fog decision picked a single fog block, the pointer returns to the base shade data and
  // fog is switched on, with fogAmount already set by that decision.
  if (shading->shadeData != context->shadeData) {
    shading->shadeData = context->shadeData;
    shading->fog = true;
  }
}
