/*
 * Chooses, for the face being drawn, the point light whose own light at its foot point on the face
 * is strongest, and keeps a list of light edges, sorted by x, that join that spot to the face's
 * vertices. FindLightSpot writes the spot's screen position, row and light into the span state and
 * empties the edge list. It may then split polygon edges that the spot sees under a wide angle.
 * For each scan line, AdvanceLightEdges and AddLightEdgeToSpot keep the list current, and the two
 * span drivers cut each span at the edges and give every piece its own linear light gradient.
 * Templates on N serve the 8-bit path (N = 1) and the colour path (N = 3).
 */
#include <array>
#include <cstdint>

#include "engine/core/light.h"
#include "engine/core/light_internal.h"
#include "engine/core/math_sqrt.h"
#include "engine/core/math_vector.h"
#include "engine/core/memory.h"
#include "engine/core/object.h"
#include "engine/core/point_light.h"
#include "engine/core/region.h"
#include "engine/core/render_context.h"
#include "engine/core/vertex_lighting.h"
#include "engine/raster/light_spot_internal.h"
#include "engine/raster/raster_numeric_internal.h"

namespace {

// The float 0x38800001: a light nearer its foot than this adds no other lights' terms.
constexpr float kNearestLightDistance2 = 6.1035164e-05f;
// Turns radius² · intensity / (distance² + 1) into a light term, both for the spot's own light and
// for the other lights' terms; radius 10, intensity 1, distance 3 gives 100 / 10 · 0.05 = 0.5.
constexpr float kRadiusFactor = 0.05f;
// Keeps a light edge's interpolated light short of the value at its end.
constexpr float kEdgeLightFactor = 0.995f;
// Subdivision runs only when the context's subdivision cosine is above this, so -1 turns it off.
constexpr float kNoSubdivision = -1.0f;

// The light's intensity in its current frame, which is not advanced here.
float FrameIntensity(const R3xLight* light) {
  const R3xLightDef* definition = light->definition;
  // A single-frame definition reads its one intensity field without asking for the shown frame.
  if (definition->frameCount <= 1) {
    return definition->intensity;
  }
  return definition->intensities[_r3xLightShownFrame(light)];
}

// The 8-bit path's one light value, or the colour path's three channels.
template <int N>
using Channels = std::array<float, N>;

// The light's intensity per channel in its current frame: the colour path takes the frame's
// colour where the definition has colours.
template <int N>
Channels<N> FrameLight(const R3xLight* light) {
  // Every channel starts at the frame's intensity, so the 8-bit path and a light without colours
  // give the same value in each channel.
  Channels<N> out{};
  const float intensity = FrameIntensity(light);
  out.fill(intensity);
  const R3xLightDef* definition = light->definition;
  if (N == 3 && definition->colours != nullptr) {
    // Colours hold three floats per frame, so frame 2 reads colours[6], colours[7] and colours[8].
    const std::uint32_t frame = definition->frameCount <= 1 ? 0 : _r3xLightShownFrame(light);
    for (int k = 0; k < N; ++k) {
      out[static_cast<std::size_t>(k)] = definition->colours[3 * std::size_t{frame} + k];
    }
  }
  return out;
}

// The 8-bit limit 0.99999, or 1.99999 for every colour channel.
template <int N>
float Limit(float value) {
  // The colour path caps only from above; a negative channel passes through unchanged.
  if constexpr (N == 1) {
    return _r3xLimitLight(value);
  } else {
    return value >= R3X_LIGHT_CHANNEL_LIMIT ? R3X_LIGHT_CHANNEL_LIMIT : value;
  }
}

// A vertex's light channel: red, green, blue.
float VertexLight(const R3xClipVertex& v, int k) {
  // Any k other than 0 or 1 reads blue.
  return k == 0 ? v.red : k == 1 ? v.green : v.blue;
}
void SetVertexLight(R3xClipVertex& v, int k, float value) {
  (k == 0 ? v.red : k == 1 ? v.green : v.blue) = value;
}

// The + 1 keeps the factor finite for a light lying in the face's plane: at dist 0 it is radius².
float OwnFactor(const R3xPointLight& light, float dist) {
  return light.radius * light.radius / (dist * dist + 1.0f);
}

struct Screen {
  float x;
  float y;
};

// The foot point on the screen; false when its depth lies outside the near and far distances.
bool Project(const R3xRenderContext* context, const float* point, Screen* out) {
  // The point is moved by the context's translation before its depth (view elements 2, 5 and 8) is
  // taken; the negated range test also rejects a NaN depth.
  const float p[3] = {point[0] + context->translation[0], point[1] + context->translation[1],
                      point[2] + context->translation[2]};
  const float depthRow[3] = {context->view[2], context->view[5], context->view[8]};
  const float depth = r3xDot3(depthRow, p);
  if (!(depth >= context->nearDistance && depth <= context->farDistance)) {
    return false;
  }
  // x / depth in -1..1 maps onto 0..2·(halfViewWidth - 0.5): with halfViewWidth 160, a ratio of 0
  // gives 159.5. y is flipped, so a positive ratio gives a smaller row.
  out->x = (r3xDot3(context->clipColumns[0], p) / depth + 1.0f) * (context->halfViewWidth - 0.5f);
  out->y = (1.0f - r3xDot3(context->clipColumns[1], p) / depth) * (context->halfViewHeight - 0.5f);
  return true;
}

// Squared distance, with no root, because every weight built from it is an inverse square.
float Distance2(float ax, float ay, float bx, float by) {
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// Where a spot lies against the polygon: inside, or moved onto the edge it lies beyond (with a
// weight for its own light and the edge's blended light), or not usable.
template <int N>
struct Placement {
  // A rejected placement is value-initialised, so usable is false and every other field is zero.
  bool usable;
  bool moved;
  Screen at;
  // The share of the spot's own light; edgeLight has already been divided by the same weight sum,
  // so the two add to a blend.
  float weight;
  Channels<N> edgeLight;
};

// The first edge that has the spot on its positive-cross side decides the placement. With the
// context's point-light mode 0, or when the perpendicular foot falls outside the edge's open
// interval (0, 1), the spot is rejected; otherwise it moves to that foot q. The weights are
// inverse squares of q's distances to the spot, a and b. For example, with q at the middle of an
// edge of length 4 and the spot 1 away, wa = 1 and wb = wc = 1/4, so weight = 2/3 and each end
// contributes a sixth of its light.
template <int N>
Placement<N> Place(const R3xRenderContext* context, const R3xClipVertex* v, std::int32_t count,
                   Screen s) {
  for (std::int32_t i = 0; i < count; ++i) {
    const R3xClipVertex& a = v[i];
    const R3xClipVertex& b = v[i + 1 == count ? 0 : i + 1];
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    // A spot exactly on the edge's line gives 0 and counts as inside. A zero-length edge also
    // gives 0, so it never reaches the division by ex² + ey².
    const float cross = (s.x - a.x) * ey - (s.y - a.y) * ex;
    if (!(cross > 0.0f)) {
      continue;
    }
    if (context->pointLightMode == 0) {
      return {};
    }
    const float t = ((s.x - a.x) * ex + (s.y - a.y) * ey) / (ex * ex + ey * ey);
    if (!(t > 0.0f && t < 1.0f)) {
      return {};
    }
    const Screen q{a.x + t * ex, a.y + t * ey};
    // Because cross > 0 puts the spot off the edge's line, and t is never 0 or 1, none of the
    // three distances is zero.
    const float wa = 1.0f / Distance2(q.x, q.y, s.x, s.y);
    const float wb = 1.0f / Distance2(q.x, q.y, a.x, a.y);
    const float wc = 1.0f / Distance2(q.x, q.y, b.x, b.y);
    const float sum = wa + wb + wc;
    Channels<N> edge{};
    for (int k = 0; k < N; ++k) {
      edge[static_cast<std::size_t>(k)] = (wb * VertexLight(a, k) + wc * VertexLight(b, k)) / sum;
    }
    return {true, true, q, wa / sum, edge};
  }
  return {true, false, s, 0.0f, {}};
}

// The other point lights' terms at the foot point.
template <int N>
Channels<N> OtherLights(const R3xRenderContext* context, const R3xPointLight* spotLight,
                        const float* normal, const float* foot) {
  // Sums every other point light (the spot's own light is skipped by header address) at the foot
  // point, each scaled by the cosine between the face normal and the direction to it.
  Channels<N> sum{};
  for (std::uint32_t l = 0; l < context->lightCount; ++l) {
    const R3xObjectHeader* object = context->lights[l];
    if (object->type != R3X_TYPE_POINT_LIGHT || object == &spotLight->header) {
      continue;
    }
    const auto& other = *reinterpret_cast<const R3xPointLight*>(object);
    const float g[3] = {other.position[0] - foot[0], other.position[1] - foot[1],
                        other.position[2] - foot[2]};
    const float gg = r3xDot3(g, g);
    // A light at the foot point itself has no direction to shine from.
    if (!(gg > 0.0f)) {
      continue;
    }
    const float cosine = r3xDot3(normal, g) / r3xSqrt(gg);
    if (cosine > 0.0f) {
      const Channels<N> light = FrameLight<N>(other.light);
      for (std::size_t k = 0; k < N; ++k) {
        // This is the same falloff as OwnFactor, but over the full 3D squared distance and scaled
        // by the cosine.
        sum[k] += other.radius * other.radius * light[k] * kRadiusFactor * cosine / (gg + 1.0f);
      }
    }
  }
  return sum;
}

// For each edge a→b, this takes the cosine of the angle the spot sees between its ends. While it
// is below the limit, a midpoint is inserted after a and the later vertices shift up one place.
// Each pass halves a→(latest midpoint) again and estimates the new cosine by the half-angle
// formula: from 0 it goes to 0.707, then 0.924, so a limit of 0.9 takes two splits. An end lying
// on the spot gives a NaN cosine, and the comparison then fails, so that edge is not split.
template <int N>
void Subdivide(R3xRenderContext* context, R3xClipVertex* v, std::int32_t* count) {
  const R3xSpanState& span = context->span;
  const float limit = context->subdivisionCosine;
  const auto capacity = static_cast<std::int32_t>(context->work.vertexCapacity);
  for (std::int32_t i = 0; i < *count; ++i) {
    const R3xClipVertex& a = v[i];
    const std::int32_t j = i + 1 == *count ? 0 : i + 1;
    const float ax = a.x - span.spotX;
    const float ay = a.y - span.spotY;
    const float bx = v[j].x - span.spotX;
    const float by = v[j].y - span.spotY;
    float cosine = (ax * bx + ay * by) / (r3xSqrt(ax * ax + ay * ay) * r3xSqrt(bx * bx + by * by));
    while (cosine < limit) {
      // Once the work arrays are full, the remaining edges stay unsplit.
      if (*count >= capacity) {
        return;
      }
      const R3xClipVertex& b = v[i + 1 == *count ? 0 : i + 1];
      // The copy keeps a's other fields; only position, fog and texture coordinates are averaged.
      R3xClipVertex m = a;
      m.x = (a.x + b.x) * 0.5f;
      m.y = (a.y + b.y) * 0.5f;
      m.fog = (a.fog + b.fog) * 0.5f;
      m.u = (a.u + b.u) * 0.5f;
      m.v = (a.v + b.v) * 0.5f;
      const float toSpot = 1.0f / Distance2(m.x, m.y, span.spotX, span.spotY);
      // m is equally far from a and b, so 2 / d(m, a) counts both ends' inverse-square weights
      // against the spot's.
      const float w = toSpot / (2.0f / Distance2(m.x, m.y, a.x, a.y) + toSpot);
      for (int k = 0; k < N; ++k) {
        SetVertexLight(m, k,
                       Limit<N>((1.0f - w) * (VertexLight(a, k) + VertexLight(b, k)) * 0.5f +
                                w * span.spotLight[k]));
      }
      for (std::int32_t k = *count; k > i + 1; --k) {
        v[k] = v[k - 1];
      }
      v[i + 1] = m;
      ++*count;
      cosine = r3xSqrt(cosine * 0.5f + 0.5f);
    }
  }
}

// Room for one more edge: the list grows by 8 records, or stays as it was.
bool ReserveEdge(R3xSpanState& span) {
  // If growth fails, the span keeps its old pointer and capacity, so the list is unchanged.
  if (span.edgeCount < span.edgeCapacity) {
    return true;
  }
  constexpr std::uint32_t kEdgeGrowth = 8;
  const std::uint32_t capacity = span.edgeCapacity + kEdgeGrowth;
  auto* edges = static_cast<R3xLightEdge*>(
      r3xRealloc(span.edges, std::size_t{capacity} * sizeof(R3xLightEdge)));
  if (edges == nullptr) {
    return false;
  }
  span.edges = edges;
  span.edgeCapacity = capacity;
  return true;
}

// Inserts before the first edge whose x is not below the new one's.
std::int32_t InsertEdge(R3xSpanState& span, const R3xLightEdge& edge) {
  if (!ReserveEdge(span)) {
    return R3X_ERR_FAILED;
  }
  std::uint32_t at = 0;
  // An edge with an equal x goes before the ones already there.
  while (at < span.edgeCount && span.edges[at].x < edge.x) {
    ++at;
  }
  for (std::uint32_t k = span.edgeCount; k > at; --k) {
    span.edges[k] = span.edges[k - 1];
  }
  span.edges[at] = edge;
  ++span.edgeCount;
  return 0;
}

template <int N>
R3xLightEdge MakeEdge(float x, float toX, const float* light, const float* toLight,
                      std::int32_t rows, std::int32_t endRow) {
  // Both callers pass rows ≥ 1. The light steps are cut to 99.5%, so 0.2→0.6 over 4 rows steps
  // 0.0995 per row and reaches 0.598.
  const float k = 1.0f / static_cast<float>(rows);
  R3xLightEdge edge{};
  edge.endRow = endRow;
  edge.x = x;
  edge.xStep = (toX - x) * k;
  for (int c = 0; c < N; ++c) {
    edge.light[c] = light[c];
    edge.lightStep[c] = (toLight[c] - light[c]) * k * kEdgeLightFactor;
  }
  return edge;
}

template <int N>
void Lights(const R3xClipVertex& v, float* out) {
  for (int k = 0; k < N; ++k) {
    out[k] = VertexLight(v, k);
  }
}

// The light gradient of a piece from (fromX, fromLight) toward (toX, toLight), in the span
// state.
void SetPiece(R3xSpanState& span, float fromX, float fromLight, float toX, float toLight) {
  // The + 0.5 keeps the width nonzero when the piece's ends meet. spanLight is rebased to
  // spanLightOriginX so that the value at fromX is fromLight; 0.2→0.6 over 10 pixels gives a
  // gradient of 0.4 / 10.5.
  const float gradient = (toLight - fromLight) / ((toX - fromX) + 0.5f);
  span.spanLightStep = gradient;
  span.spanLightStepFixed = _r3xStepFixed20(gradient);
  span.spanLight = fromLight - (fromX - span.spanLightOriginX) * gradient;
}

// The colour path's piece: the three gradients from (fromX, fromLight) toward (toX, toLight),
// their steps without the bias toward zero.
void SetPieceRGB(R3xSpanState& span, float fromX, const float* fromLight, float toX,
                 const float* toLight) {
  const float width = (toX - fromX) + 0.5f;
  float gradients[3];
  for (int k = 0; k < 3; ++k) {
    gradients[k] = (toLight[k] - fromLight[k]) / width;
  }
  span.spanLightStep = gradients[0];
  span.spanLightStepFixed = _r3xFixed20(gradients[0]);
  span.spanLight = fromLight[0] - (fromX - span.spanLightOriginX) * gradients[0];
  span.greenStep = gradients[1];
  span.greenStepFixed = _r3xFixed20(gradients[1]);
  span.green = fromLight[1] - (fromX - span.spanLightOriginX) * gradients[1];
  span.blueStep = gradients[2];
  span.blueStepFixed = _r3xFixed20(gradients[2]);
  span.blue = fromLight[2] - (fromX - span.spanLightOriginX) * gradients[2];
}

template <int N>
std::int32_t FindLightSpot(R3xRenderContext* context, const float* base, R3xClipVertex* vertices,
                           std::int32_t* count) {
  const R3xRegionFace* face = context->raster.currentFace;
  // Without a current face there is no spot, and the span state is left untouched.
  if (face == nullptr) {
    return 0;
  }
  R3xSpanState& span = context->span;
  const float* normal = face->polygon.normal;
  // best is raised to each accepted f, so a later light must be strictly brighter; on a tie the
  // earlier light stays.
  float best = context->spotThreshold;
  std::int32_t found = 0;
  for (std::uint32_t l = 0; l < context->lightCount; ++l) {
    const R3xObjectHeader* object = context->lights[l];
    if (object->type != R3X_TYPE_POINT_LIGHT) {
      continue;
    }
    const auto& light = *reinterpret_cast<const R3xPointLight*>(object);
    const float dist = r3xDot3(normal, light.position) + face->polygon.distance;
    // A light behind the face's plane cannot be the spot.
    if (dist < 0.0f) {
      continue;
    }
    const float own = OwnFactor(light, dist);
    const Channels<N> colour = FrameLight<N>(light.light);
    Channels<N> fs{};
    float f = 0.0f;
    for (std::size_t k = 0; k < N; ++k) {
      fs[k] = own * colour[k] * kRadiusFactor;
      // f becomes the brightest channel, and that channel is what gets compared with the
      // threshold.
      f = k == 0 || fs[k] > f ? fs[k] : f;
    }
    if (!(f > best)) {
      continue;
    }
    const float foot[3] = {light.position[0] - normal[0] * dist,
                           light.position[1] - normal[1] * dist,
                           light.position[2] - normal[2] * dist};
    Screen screen{};
    if (!Project(context, foot, &screen)) {
      continue;
    }
    const Placement<N> place = Place<N>(context, vertices, *count, screen);
    if (!place.usable) {
      continue;
    }
    Channels<N> spotLight = fs;
    if (dist > kNearestLightDistance2) {
      const Channels<N> others = OtherLights<N>(context, &light, normal, foot);
      for (std::size_t k = 0; k < N; ++k) {
        spotLight[k] += others[k];
      }
    }
    for (std::size_t k = 0; k < N; ++k) {
      // base is added before the edge blend, and the sum is limited both before and after it.
      spotLight[k] = Limit<N>(spotLight[k] + base[k]);
      if (place.moved) {
        spotLight[k] = Limit<N>(place.weight * spotLight[k] + place.edgeLight[k]);
      }
    }
    span.spotX = place.at.x;
    span.spotY = place.at.y;
    span.spotRow = _r3xCeilRow(place.at.y);
    for (std::size_t k = 0; k < N; ++k) {
      span.spotLight[k] = spotLight[k];
    }
    // Edges built for an earlier face or spot are discarded with each new spot.
    span.edgeCount = 0;
    best = f;
    found = 1;
  }
  // Subdivision runs once, for the final spot only.
  if (found != 0 && context->subdivisionCosine > kNoSubdivision) {
    Subdivide<N>(context, vertices, count);
  }
  return found;
}

template <int N>
std::int32_t AdvanceLightEdges(R3xRenderContext* context, const R3xClipVertex* vertices,
                               std::int32_t count, std::int32_t row) {
  R3xSpanState& span = context->span;
  std::uint32_t kept = 0;
  // Finished edges are dropped, and the rest are stepped one row and insertion-sorted into the
  // kept prefix. Writing at indices ≤ i is possible because each edge is copied before its slot
  // can be overwritten.
  for (std::uint32_t i = 0; i < span.edgeCount; ++i) {
    R3xLightEdge edge = span.edges[i];
    if (edge.endRow < row) {
      continue;
    }
    edge.x += edge.xStep;
    for (int k = 0; k < N; ++k) {
      edge.light[k] += edge.lightStep[k];
    }
    std::uint32_t at = kept;
    while (at > 0 && edge.x < span.edges[at - 1].x) {
      span.edges[at] = span.edges[at - 1];
      --at;
    }
    span.edges[at] = edge;
    ++kept;
  }
  span.edgeCount = kept;
  // Only on the spot's own row are edges added, from the spot down to every vertex whose row lies
  // below.
  if (row != span.spotRow) {
    return 0;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const R3xClipVertex& v = vertices[i];
    const std::int32_t r = _r3xCeilRow(v.y);
    float light[3];
    Lights<N>(v, light);
    if (r > row &&
        InsertEdge(span, MakeEdge<N>(span.spotX, v.x, span.spotLight, light, r - row, r)) != 0) {
      return R3X_ERR_FAILED;
    }
  }
  return 0;
}

template <int N>
std::int32_t AddLightEdgeToSpot(R3xRenderContext* context, const R3xClipVertex* vertex,
                                std::int32_t row) {
  R3xSpanState& span = context->span;
  // Only vertices above the spot's row get an edge. Its endRow is spotRow, so it stays on the
  // spot's row and is dropped on the row after.
  if (!(row < span.spotRow)) {
    return 0;
  }
  float light[3];
  Lights<N>(*vertex, light);
  return InsertEdge(span, MakeEdge<N>(vertex->x, span.spotX, light, span.spotLight,
                                      span.spotRow - row, span.spotRow));
}

}  // namespace

// The edges are read in x order. Each is snapped to the nearest multiple of 16 from spanGridX: for
// gridX 3 and edge x 20.4, ceil gives 21, (21 - 3 + 8) & ~15 gives 16, and b = 19. Edges at or
// left of x only update the previous point. An edge at or past the span's end becomes the target
// of the last piece. Only spanLight is restored; the step fields keep the last piece's values.
void _r3xSpanLightEdges(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  R3xSpanState& span = context->span;
  const float entryLight = span.spanLight;
  float prevX = span.spanLightOriginX;
  float prevLight = span.spanLight;
  float targetX = span.spanEndX;
  float targetLight = span.spanEndLight[0];
  for (std::uint32_t i = 0; i < span.edgeCount; ++i) {
    const R3xLightEdge& edge = span.edges[i];
    const std::int32_t b =
        span.spanGridX + ((_r3xCeilRow(edge.x) - span.spanGridX + 8) & ~std::int32_t{15});
    if (b > x) {
      const std::int32_t n = b - x;
      if (n >= count) {
        targetX = static_cast<float>(b);
        targetLight = edge.light[0];
        break;
      }
      SetPiece(span, prevX, prevLight, static_cast<float>(b), edge.light[0]);
      span.spanRoutine(context, x, n);
      count -= n;
      x = b;
    }
    prevX = static_cast<float>(b);
    prevLight = edge.light[0];
  }
  if (count > 0) {
    SetPiece(span, prevX, prevLight, targetX, targetLight);
    span.spanRoutine(context, x, count);
  }
  span.spanLight = entryLight;
}

// The single value is passed as a one-element channel array.
std::int32_t _r3xFindLightSpot8(R3xRenderContext* context, float base, R3xClipVertex* vertices,
                                std::int32_t* count) {
  return FindLightSpot<1>(context, &base, vertices, count);
}

std::int32_t _r3xFindLightSpotRGB(R3xRenderContext* context, float red, float green, float blue,
                                  R3xClipVertex* vertices, std::int32_t* count) {
  const float base[3] = {red, green, blue};
  return FindLightSpot<3>(context, base, vertices, count);
}

std::int32_t _r3xAdvanceLightEdges(R3xRenderContext* context, const R3xClipVertex* vertices,
                                   std::int32_t count, std::int32_t row) {
  return AdvanceLightEdges<1>(context, vertices, count, row);
}

std::int32_t _r3xAdvanceLightEdgesRGB(R3xRenderContext* context, const R3xClipVertex* vertices,
                                      std::int32_t count, std::int32_t row) {
  return AdvanceLightEdges<3>(context, vertices, count, row);
}

std::int32_t _r3xAddLightEdgeToSpot(R3xRenderContext* context, const R3xClipVertex* vertex,
                                    std::int32_t row) {
  return AddLightEdgeToSpot<1>(context, vertex, row);
}

std::int32_t _r3xAddLightEdgeToSpotRGB(R3xRenderContext* context, const R3xClipVertex* vertex,
                                       std::int32_t row) {
  return AddLightEdgeToSpot<3>(context, vertex, row);
}

// This works like the 8-bit driver, but the breaks fall at each edge's own ceiling pixel and all
// three channels are stepped and restored.
void _r3xSpanLightEdgesRGB(R3xRenderContext* context, std::int32_t x, std::int32_t count) {
  R3xSpanState& span = context->span;
  const float entry[3] = {span.spanLight, span.green, span.blue};
  float prevX = span.spanLightOriginX;
  float prevLight[3] = {entry[0], entry[1], entry[2]};
  float targetX = span.spanEndX;
  const float* targetLight = span.spanEndLight;
  for (std::uint32_t i = 0; i < span.edgeCount; ++i) {
    const R3xLightEdge& edge = span.edges[i];
    const std::int32_t b = _r3xCeilRow(edge.x);
    if (b > x) {
      const std::int32_t n = b - x;
      if (n >= count) {
        targetX = static_cast<float>(b);
        targetLight = edge.light;
        break;
      }
      SetPieceRGB(span, prevX, prevLight, static_cast<float>(b), edge.light);
      span.savedColourRoutine(context, x, n);
      count -= n;
      x = b;
    }
    prevX = static_cast<float>(b);
    for (int k = 0; k < 3; ++k) {
      prevLight[k] = edge.light[k];
    }
  }
  if (count > 0) {
    SetPieceRGB(span, prevX, prevLight, targetX, targetLight);
    span.savedColourRoutine(context, x, count);
  }
  span.spanLight = entry[0];
  span.green = entry[1];
  span.blue = entry[2];
}
