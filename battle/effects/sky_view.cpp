/*
 * Turns world points into the renderer's clip space relative to the camera, tests them against the
 * view volume and projects them to screen vertices with W-buffer depth. A corner's attributes go
 * to work set 0, and its clip position goes to set 1 at the same index; PutCorner keeps the two in
 * step. IsReadyForSky gates the work on a set glide flag and handle and on a mode that is not
 * palettised.
 */
#include "battle/effects/sky_view.h"

#include "battle/core/vector3.h"
#include "engine/r3x_core.h"

namespace {

// The W-buffer holds z x 65528 / far: 65528 at the far distance.
constexpr float kDepthRange = 65528.0f;

}  // namespace

bool IsReadyForSky(const R3xRenderContext* context) {
  return context != nullptr && context->glideFlag != 0 && context->glide != nullptr &&
         context->mode != R3X_MODE_PALETTISED;
}

ClipPoint ToClipSpace(const R3xRenderContext& context, const R3xCamera& camera,
                      const float point[3]) {
  const float d[3] = {point[0] - camera.x, point[1] - camera.y, point[2] - camera.z};
  const float* v = context.view;
  return {Dot(context.clipColumns[0], d), Dot(context.clipColumns[1], d),
          v[2] * d[0] + v[5] * d[1] + v[8] * d[2]};
}

void PutSourceCorner(R3xRenderContext& context, std::int32_t index, const float world[3], float u,
                     float v, float red, float green, float blue) {
  R3xClipVertex& source = context.work.clip[0][index];
  source.x = world[0];
  source.y = world[1];
  source.z = world[2];
  source.u = u;
  source.v = v;
  source.red = red;
  source.green = green;
  source.blue = blue;
}

void PutClipCorner(R3xRenderContext& context, std::int32_t index, const ClipPoint& clip) {
  R3xClipVertex& input = context.work.clip[1][index];
  input.x = clip.x;
  input.y = clip.y;
  input.z = clip.z;
}

void PutCorner(R3xRenderContext& context, const R3xCamera& camera, std::int32_t index,
               const float world[3], float u, float v, float red, float green, float blue) {
  PutSourceCorner(context, index, world, u, v, red, green, blue);
  PutClipCorner(context, index, ToClipSpace(context, camera, world));
}

// Inside means |x| <= z, |y| <= z and near <= z <= far. With near 1 and far 100, clip (3, -2, 5)
// passes and (6, 0, 5) fails.
bool InViewVolume(const R3xRenderContext& context, const ClipPoint& clip) {
  // Every plane is tested, without a branch on each: rain drops lie inside and outside at random.
  const bool rows = (clip.z + clip.y >= 0.0f) & (clip.z - clip.y >= 0.0f);
  const bool columns = (clip.z + clip.x >= 0.0f) & (clip.z - clip.x >= 0.0f);
  const bool depth =
      (clip.z - context.nearDistance >= 0.0f) & (context.farDistance - clip.z >= 0.0f);
  return rows & columns & depth;
}

GrVertex ProjectToScreen(const R3xRenderContext& context, const ClipPoint& clip) {
  GrVertex vertex{};
  // z is nonzero for any point that passed InViewVolume with a positive near distance.
  const float q = 1.0f / clip.z;
  // x/z of -1 maps to 0 and +1 to the full width; y is flipped, so y/z of +1 maps to the top.
  vertex.x = (1.0f + clip.x * q) * context.halfViewWidth;
  vertex.y = (1.0f - clip.y * q) * context.halfViewHeight;
  // far / (65528 z), the reciprocal of the W-buffer value: 1/65528 at the far distance.
  vertex.oow = q * context.farDistance / kDepthRange;
  return vertex;
}
