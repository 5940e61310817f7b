// Clipping a polygon against the planes of the view volume that it may cross, one pass per
// plane (Sutherland-Hodgman), interpolating only the intersection vertices.
#include <bit>
#include <cstdint>

#include "engine/core/render_context.h"
#include "engine/core/render_work_arrays.h"
#include "engine/core/render_work_arrays_internal.h"
#include "engine/core/vertex_lighting.h"
#include "engine/core/view_volume_clip.h"

namespace {

constexpr int kPlaneCount = 6;
// Each plane adds at most one vertex.
constexpr std::uint32_t kClipGrowth = kPlaneCount;

bool SignBit(float d) { return (std::bit_cast<std::uint32_t>(d) & 0x80000000u) != 0; }

// Not negative: the sign bit clear, or negative zero.
bool Kept(float d) { return !SignBit(d) || d == 0.0f; }

// An edge whose ends lie on the two sides of the plane by their sign bits.
bool Crosses(float d, float dNext) { return SignBit(d) != SignBit(dNext); }

// The signed distance into the kept side of each plane, in mask bit order.
float Distance(int plane, const R3xClipVertex& v, float nearDistance, float farDistance) {
  switch (plane) {
    case 0:
      return v.y + v.z;
    case 1:
      return v.z - v.y;
    case 2:
      return v.z + v.x;
    case 3:
      return v.z - v.x;
    case 4:
      return v.z - nearDistance;
    default:
      return farDistance - v.z;
  }
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Interpolates the words the routine carries and puts the vertex on the plane.
void Intersect(int plane, const R3xClipVertex& a, const R3xClipVertex& b, float t,
               R3xClipWords words, float nearDistance, float farDistance, R3xClipVertex& out) {
  out.x = Lerp(a.x, b.x, t);
  out.y = Lerp(a.y, b.y, t);
  out.z = Lerp(a.z, b.z, t);
  if (words.red) {
    out.red = Lerp(a.red, b.red, t);
  }
  if (words.greenBlue) {
    out.green = Lerp(a.green, b.green, t);
    out.blue = Lerp(a.blue, b.blue, t);
  }
  if (words.uv) {
    out.u = Lerp(a.u, b.u, t);
    out.v = Lerp(a.v, b.v, t);
  }
  if (words.normal) {
    for (int k = 0; k < 3; ++k) {
      out.normal[k] = Lerp(a.normal[k], b.normal[k], t);
    }
  }
  switch (plane) {
    case 0:
      out.y = -out.z;
      break;
    case 1:
      out.y = out.z;
      break;
    case 2:
      out.x = -out.z;
      break;
    case 3:
      out.x = out.z;
      break;
    case 4:
      out.z = nearDistance;
      break;
    default:
      out.z = farDistance;
      break;
  }
}

}  // namespace

std::int32_t _r3xClipToViewVolume(R3xRenderContext* context, std::int32_t count,
                                  R3xClipVertex** out, R3xClipWords words) {
  R3xRenderWorkArrays& work = context->work;
  *out = work.clip[1];
  if (count < 3) {
    return 0;
  }
  const std::uint32_t mask = context->clipMask;
  if (mask == 0) {
    return count;
  }
  if (static_cast<std::uint32_t>(count) + kClipGrowth > work.vertexCapacity) {
    return R3X_ERR_FAILED;
  }
  const float nearDistance = context->nearDistance;
  const float farDistance = context->farDistance;
  // The arrays may move when they grow: the current polygon and the target are named by their
  // places in the group.
  int current = 1;
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    if ((mask & (1u << plane)) == 0) {
      continue;
    }
    // The plane's distances go to its word of the scratch records.
    for (std::int32_t i = 0; i < count; ++i) {
      work.transformed[i].words[plane] =
          Distance(plane, work.clip[current][i], nearDistance, farDistance);
    }
    const auto distance = [&](std::int32_t i) {
      return work.transformed[i == count ? 0 : i].words[plane];
    };
    // A convex polygon gains at most one vertex a plane, so n + 6 hold it to the last pass; one
    // that is not convex gains a vertex for every run of corners the plane cuts off, and the
    // arrays then grow to what the pass writes.
    std::int32_t needed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      needed += (Kept(distance(i)) ? 1 : 0) + (Crosses(distance(i), distance(i + 1)) ? 1 : 0);
    }
    if (static_cast<std::uint32_t>(needed) > work.vertexCapacity &&
        _r3xGrowVertexArrays(&work, static_cast<std::uint32_t>(needed) + kClipGrowth) != R3X_DONE) {
      *out = work.clip[1];
      return R3X_ERR_FAILED;
    }
    const R3xClipVertex* from = work.clip[current];
    R3xClipVertex* target = work.clip[3 - current];
    std::int32_t written = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const float d = distance(i);
      const float dNext = distance(i + 1);
      if (Kept(d)) {
        target[written++] = from[i];
      }
      if (Crosses(d, dNext)) {
        Intersect(plane, from[i], from[i + 1 == count ? 0 : i + 1], d / (d - dNext), words,
                  nearDistance, farDistance, target[written++]);
      }
    }
    if (written < 3) {
      *out = target;
      return 0;
    }
    count = written;
    current = 3 - current;
  }
  *out = work.clip[current];
  return count;
}

std::int32_t _r3xClipPolygonRGB(R3xRenderContext* context, std::int32_t count,
                                R3xClipVertex** out) {
  return _r3xClipToViewVolume(context, count, out, {true, true, false, false});
}

std::int32_t _r3xClipPolygon(R3xRenderContext* context, std::int32_t count, R3xClipVertex** out) {
  return _r3xClipToViewVolume(context, count, out, {true, true, true, false});
}
