/*
 * Computes one 8-bit light value per vertex. Light sets the red field of the work array clip[0]
 * vertices to a base value, adds each qualifying light from the context's list, then writes the
 * limited values (and, on request, u, v and normals) into clip[1]. After clipping,
 * _r3xAddViewLight8 adds a light at the eye, and _r3xPolygonFogFactor turns the vertices' mean
 * weighted distance into one fog amount per polygon. The four public lighting routines differ only
 * in the Options they pass.
 */
#include <algorithm>
#include <cstdint>

#include "engine/core/directional_light.h"
#include "engine/core/light_internal.h"
#include "engine/core/math_sqrt.h"
#include "engine/core/math_vector.h"
#include "engine/core/object.h"
#include "engine/core/point_light.h"
#include "engine/core/render_context.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"

namespace {

// Closer to a light than the root of this (the float 0x38800001) a vertex gains nothing.
constexpr float kNearestLightDistance2 = 6.1035164e-05f;
constexpr float kRadiusFactor = 0.05f;

// Both work arrays are indexed by vertex up to count, so a negative count or one past
// vertexCapacity is refused before either is touched.
bool FitsWorkArrays(const R3xRenderContext* context, std::int32_t count) {
  return count >= 0 && static_cast<std::uint32_t>(count) <= context->work.vertexCapacity;
}

// The point light's term at a vertex with the unit normal.
float PointTerm(const R3xPointLight& light, float intensity, const R3xClipVertex& vertex,
                const float* normal) {
  const float d[3] = {light.position[0] - vertex.x, light.position[1] - vertex.y,
                      light.position[2] - vertex.z};
  const float dd = r3xDot3(d, d);
  // The negated test also returns 0 for a NaN squared distance, not only for a vertex nearer than
  // the minimum.
  if (!(dd > kNearestLightDistance2)) {
    return 0.0f;
  }
  // With a unit normal, c is the cosine between the normal and the direction to the light; a
  // back-facing or edge-on vertex gets nothing.
  const float c = r3xDot3(normal, d) * r3xInvSqrt(dd);
  if (!(c > 0.0f)) {
    return 0.0f;
  }
  // The term falls off as 1/(dd+1). For example, with radius 10 and intensity 1, a vertex 2 units
  // from the light straight along its normal has dd 4 and c 1, giving 100 * 0.05 / 5 = 1.
  return c * light.radius * light.radius * intensity * kRadiusFactor / (dd + 1.0f);
}

struct Options {
  bool vertexNormals;
  bool points;
  bool directional;
  bool textured;
};

std::int32_t Light(R3xRenderContext* context, std::int32_t count, const float* faceNormal,
                   float base, Options options) {
  if (!FitsWorkArrays(context, count)) {
    return R3X_ERR_FAILED;
  }
  R3xClipVertex* source = context->work.clip[0];
  for (std::int32_t i = 0; i < count; ++i) {
    // Red is reset to base first, so the lights accumulate from scratch on each call.
    source[i].red = base;
  }
  for (std::uint32_t l = 0; l < context->lightCount; ++l) {
    R3xObjectHeader* object = context->lights[l];
    if (options.points && object->type == R3X_TYPE_POINT_LIGHT &&
        object != context->excludedLight) {
      const auto& light = *reinterpret_cast<const R3xPointLight*>(object);
      const float intensity = _r3xCurrentLightIntensity(light.light, context->worldTime);
      for (std::int32_t i = 0; i < count; ++i) {
        const float* normal = options.vertexNormals ? source[i].normal : faceNormal;
        source[i].red += PointTerm(light, intensity, source[i], normal);
      }
    } else if (options.directional && object->type == R3X_TYPE_DIRECTIONAL_LIGHT) {
      const auto& light = *reinterpret_cast<const R3xDirectionalLight*>(object);
      const float intensity = _r3xCurrentLightIntensity(light.light, context->worldTime);
      for (std::int32_t i = 0; i < count; ++i) {
        // The direction points away from the light, so the negated dot product is positive for a
        // vertex that faces it; directional lights are enabled only together with vertex normals,
        // so the per-vertex normal is the right one here.
        const float c = -r3xDot3(source[i].normal, light.direction);
        if (c > 0.0f) {
          source[i].red += intensity * c;
        }
      }
    }
  }
  R3xClipVertex* input = context->work.clip[1];
  for (std::int32_t i = 0; i < count; ++i) {
    // Only the total is limited, so several lights may together exceed the limit before the clamp.
    input[i].red = _r3xLimitLight(source[i].red);
    if (options.textured) {
      input[i].u = source[i].u;
      input[i].v = source[i].v;
    }
    if (options.vertexNormals) {
      std::copy(source[i].normal, source[i].normal + 3, input[i].normal);
    }
  }
  return R3X_DONE;
}

// A normal carried into clip space: rotated by the view and scaled by the projection.
void ToClipSpace(const R3xRenderContext* context, const float* normal, float* out) {
  const float* view = context->view;
  out[0] = r3xDot3(normal, context->clipColumns[0]);
  out[1] = r3xDot3(normal, context->clipColumns[1]);
  out[2] = normal[0] * view[2] + normal[1] * view[5] + normal[2] * view[8];
}

void AddViewLight(const R3xRenderContext* context, R3xClipVertex& vertex, const float* normal) {
  // A vertex already at or above the limit cannot gain more; the bit patterns of non-negative
  // floats order like their values.
  if (_r3xFloatBits(vertex.red) >= R3X_LIGHT_LIMIT_BITS) {
    return;
  }
  const float e[3] = {vertex.x, vertex.y, vertex.z};
  const float dd = r3xDot3(e, e);
  if (!(dd > kNearestLightDistance2)) {
    return;
  }
  // For example, a vertex at (0, 0, 3) with normal (0, 0, -1) has dd 9 and c 1, and gains
  // viewerLight / 10 before the limit.
  const float c = -r3xDot3(normal, e) * r3xInvSqrt(dd);
  if (c < 0.0f) {
    return;
  }
  vertex.red = _r3xLimitLight(vertex.red + context->raster.viewerLight * c / (dd + 1.0f));
}

}  // namespace

std::int32_t _r3xLightVertices8(R3xRenderContext* context, std::int32_t count,
                                const float* faceNormal, float base) {
  return Light(context, count, faceNormal, base, {false, true, false, false});
}

std::int32_t _r3xLightTexturedVertices8(R3xRenderContext* context, std::int32_t count,
                                        const float* faceNormal, float base) {
  return Light(context, count, faceNormal, base, {false, true, false, true});
}

std::int32_t _r3xLightVerticesNormals8(R3xRenderContext* context, std::int32_t count, float base,
                                       R3xRenderMethod method) {
  return Light(
      context, count, nullptr, base,
      {true, (method & R3X_METHOD_SMOOTH) != 0, (method & R3X_METHOD_DIRECTIONAL) != 0, false});
}

std::int32_t _r3xLightTexturedVerticesNormals8(R3xRenderContext* context, std::int32_t count,
                                               float base, R3xRenderMethod method) {
  return Light(
      context, count, nullptr, base,
      {true, (method & R3X_METHOD_SMOOTH) != 0, (method & R3X_METHOD_DIRECTIONAL) != 0, true});
}

std::int32_t _r3xAddViewLight8(R3xRenderContext* context, R3xClipVertex* vertices,
                               std::int32_t count, const float* faceNormal) {
  float normal[3];
  // A face normal is carried into clip space once for all vertices; otherwise each vertex's own
  // normal is carried inside the loop.
  if (faceNormal != nullptr) {
    ToClipSpace(context, faceNormal, normal);
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (faceNormal == nullptr) {
      ToClipSpace(context, vertices[i].normal, normal);
    }
    AddViewLight(context, vertices[i], normal);
  }
  return R3X_DONE;
}

float _r3xPolygonFogFactor(R3xRenderContext* context, std::int32_t count,
                           const R3xClipVertex* vertices) {
  const R3xRasterInputs& raster = context->raster;
  float sum = 0.0f;
  for (std::int32_t i = 0; i < count; ++i) {
    const R3xClipVertex& v = vertices[i];
    sum += r3xSqrt(v.x * v.x * raster.fogWeights[0] + v.y * v.y * raster.fogWeights[1] + v.z * v.z);
  }
  static constexpr float kInverseCounts[] = {1.0f / 3.0f, 1.0f / 4.0f, 1.0f / 5.0f, 1.0f / 6.0f};
  // Counts 3 to 6 multiply by a tabled reciprocal and other counts divide; a count of 0 gives a
  // NaN mean, which ends at the limit below.
  const float mean =
      count >= 3 && count <= 6 ? sum * kInverseCounts[count - 3] : sum / static_cast<float>(count);
  const float f = mean - raster.fogStart;
  if (f <= 0.0f) {
    return 0.0f;
  }
  // A distance that is no number lies past the range, as on a smooth face: its amount stays one
  // of the fog blocks.
  if (!(f < context->fogDistance)) {
    return R3X_LIGHT_LIMIT;
  }
  // For example, a mean of 150 with fog start 100 gives f = 50, returned as 50 * fogScale while it
  // stays below fogDistance.
  return f * context->fogScale;
}
