// Vertex lighting: the base colour plus every point light of the region, and the view light.
#include "engine/core/vertex_lighting.h"

#include <cstdint>

#include "engine/core/math_sqrt.h"
#include "engine/core/math_vector.h"
#include "engine/core/object.h"
#include "engine/core/point_light.h"
#include "engine/core/render_context.h"
#include "engine/core/render_work_arrays.h"

namespace {

// The single-precision number just above 2^-14: closer than 2^-7 a light gives nothing.
constexpr float kNearestLightDistance2 = 6.1035164e-05f;
// The scale on a light's squared radius: a light of radius 10 gives k = 10 * 10 * 0.05 = 5.
constexpr float kRadiusFactor = 0.05f;

// A normal in clip space: rotated by the view and scaled by the projection, no offset.
void ToClipSpace(const R3xRenderContext* context, const float* normal, float* out) {
  const float* view = context->view;
  out[0] = r3xDot3(normal, context->clipColumns[0]);
  out[1] = r3xDot3(normal, context->clipColumns[1]);
  // Depth comes from the view matrix alone (entries 2, 5 and 8, the ones CullSphere uses for view
  // depth), so it is rotated but not scaled by the projection.
  out[2] = normal[0] * view[2] + normal[1] * view[5] + normal[2] * view[8];
}

// Adds one light to the first count source vertices. Each channel gains colour * k * cos / (d2 +
// 1), using the one normal shared by all the vertices. The colour is fetched once per call, so the
// light's frame advances at most once per call.
void AddPointLight(R3xRenderContext* context, R3xPointLight* light, std::int32_t count,
                   const float* normal) {
  const R3xLightColour colour = _r3xCurrentLightColor(light->light, context->worldTime);
  const float k = light->radius * light->radius * kRadiusFactor;
  R3xClipVertex* vertices = context->work.clip[0];
  for (std::int32_t i = 0; i < count; ++i) {
    R3xClipVertex& vertex = vertices[i];
    const float toLight[3] = {light->position[0] - vertex.x, light->position[1] - vertex.y,
                              light->position[2] - vertex.z};
    const float d2 = r3xDot3(toLight, toLight);
    // A vertex this close is skipped rather than normalised by a near-zero length.
    if (d2 <= kNearestLightDistance2) {
      continue;
    }
    // Multiplying by the inverse length turns the dot product into the cosine when the normal has
    // unit length.
    const float c = r3xDot3(normal, toLight) * r3xInvSqrt(d2);
    // Vertices the light lies behind or beside gain nothing.
    if (c <= 0.0f) {
      continue;
    }
    // Example with k = 5, a facing normal (c = 1) and d2 = 4: f = 1 / 5, so each channel gains its
    // colour times 1.
    const float f = c / (d2 + 1.0f);
    vertex.red += colour.red * k * f;
    vertex.green += colour.green * k * f;
    vertex.blue += colour.blue * k * f;
  }
}

std::int32_t LightVertices(R3xRenderContext* context, std::int32_t count, const float* normal,
                           float red, float green, float blue, bool textured) {
  // A count beyond the work arrays is refused before any vertex is written; a count of 0 writes
  // nothing.
  if (count < 0 || static_cast<std::uint32_t>(count) > context->work.vertexCapacity) {
    return R3X_ERR_FAILED;
  }
  // The sums accumulate uncapped in clip[0], and the cap is applied once to the total rather than
  // after each light.
  R3xClipVertex* source = context->work.clip[0];
  for (std::int32_t i = 0; i < count; ++i) {
    source[i].red = red;
    source[i].green = green;
    source[i].blue = blue;
  }
  for (std::uint32_t l = 0; l < context->lightCount; ++l) {
    R3xObjectHeader* object = context->lights[l];
    // Only point lights are added; other objects in the region's light list and the excluded light
    // are passed over.
    if (object->type != R3X_TYPE_POINT_LIGHT || object == context->excludedLight) {
      continue;
    }
    AddPointLight(context, reinterpret_cast<R3xPointLight*>(object), count, normal);
  }
  _r3xCapColoursToClipInput(context, count, textured);
  return R3X_DONE;
}

}  // namespace

// Example: a source channel of 2.5 arrives as 1.99999 and one of 0.7 unchanged. The source array
// itself is left as it is.
void _r3xCapColoursToClipInput(R3xRenderContext* context, std::int32_t count, bool textured) {
  const R3xClipVertex* source = context->work.clip[0];
  R3xClipVertex* input = context->work.clip[1];
  for (std::int32_t i = 0; i < count; ++i) {
    input[i].red = _r3xCapLightChannel(source[i].red);
    input[i].green = _r3xCapLightChannel(source[i].green);
    input[i].blue = _r3xCapLightChannel(source[i].blue);
    if (textured) {
      input[i].u = source[i].u;
      input[i].v = source[i].v;
    }
  }
}

std::int32_t _r3xLightVerticesRGB(R3xRenderContext* context, std::int32_t count,
                                  const float* normal, float red, float green, float blue) {
  return LightVertices(context, count, normal, red, green, blue, false);
}

std::int32_t _r3xLightTexturedVerticesRGB(R3xRenderContext* context, std::int32_t count,
                                          const float* normal, float red, float green, float blue) {
  return LightVertices(context, count, normal, red, green, blue, true);
}

// Unlike the source-vertex lighting, this works in place on vertices the caller supplies and caps
// each channel as it adds.
std::int32_t _r3xAddViewLightRGB(R3xRenderContext* context, R3xClipVertex* vertices,
                                 std::int32_t count, const float* faceNormal) {
  float clipNormal[3];
  // A face normal is carried into clip space once for all vertices; without one, each vertex's own
  // normal is converted inside the loop.
  if (faceNormal != nullptr) {
    ToClipSpace(context, faceNormal, clipNormal);
  }
  const float* light = context->viewLight;
  for (std::int32_t i = 0; i < count; ++i) {
    R3xClipVertex& vertex = vertices[i];
    if (faceNormal == nullptr) {
      ToClipSpace(context, vertex.normal, clipNormal);
    }
    // The viewer is the origin here, so the direction to the light is -q, which is why the dot
    // product below is negated.
    const float q[3] = {vertex.x, vertex.y, vertex.z};
    const float d2 = r3xDot3(q, q);
    // A vertex within the near limit gets a cosine of 0: it gains nothing but is still capped.
    const float c = d2 <= kNearestLightDistance2 ? 0.0f : -r3xDot3(clipNormal, q) * r3xInvSqrt(d2);
    // Vertices facing away are left untouched, not even capped.
    if (c < 0.0f) {
      continue;
    }
    const float f = c / (d2 + 1.0f);
    vertex.red = _r3xCapLightChannel(vertex.red + light[0] * f);
    vertex.green = _r3xCapLightChannel(vertex.green + light[1] * f);
    vertex.blue = _r3xCapLightChannel(vertex.blue + light[2] * f);
  }
  return R3X_DONE;
}
