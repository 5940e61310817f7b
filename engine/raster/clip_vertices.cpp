// The software drawers' clip entry points: each carries its own words of a vertex through the
// shared view-volume clip.
#include <cstdint>

#include "engine/core/render_context.h"
#include "engine/core/render_work_arrays.h"
#include "engine/core/view_volume_clip.h"
#include "engine/raster/clip_vertices_internal.h"

// Holds the software drawers' clip entry points. _r3xCopyVertexUV copies u and v from the source
// array into the clip input array. Each _r3xClip routine forwards to _r3xClipToViewVolume with
// four flags fixed by its name. The first flag is set by every Lit, LitNormals and Colours
// routine, and the second only by _r3xClipColoursNormals. The third is set by the UV routines or
// by the caller's uv, and the fourth by the two Normals routines.
std::int32_t _r3xCopyVertexUV(R3xRenderContext* context, std::int32_t count) {
  // A negative count, or one above the work arrays' capacity, fails before anything is written; a
  // count of 0 copies nothing and gives R3X_DONE.
  if (count < 0 || static_cast<std::uint32_t>(count) > context->work.vertexCapacity) {
    return R3X_ERR_FAILED;
  }
  const R3xClipVertex* source = context->work.clip[0];
  R3xClipVertex* input = context->work.clip[1];
  for (std::int32_t i = 0; i < count; ++i) {
    input[i].u = source[i].u;
    input[i].v = source[i].v;
  }
  return R3X_DONE;
}

std::int32_t _r3xClipVertices(R3xRenderContext* context, std::int32_t count, R3xClipVertex** out) {
  return _r3xClipToViewVolume(context, count, out, {false, false, false, false});
}

std::int32_t _r3xClipVerticesUV(R3xRenderContext* context, std::int32_t count,
                                R3xClipVertex** out) {
  return _r3xClipToViewVolume(context, count, out, {false, false, true, false});
}

std::int32_t _r3xClipVerticesLit(R3xRenderContext* context, std::int32_t count,
                                 R3xClipVertex** out) {
  return _r3xClipToViewVolume(context, count, out, {true, false, false, false});
}

std::int32_t _r3xClipVerticesLitUV(R3xRenderContext* context, std::int32_t count,
                                   R3xClipVertex** out) {
  return _r3xClipToViewVolume(context, count, out, {true, false, true, false});
}

std::int32_t _r3xClipVerticesLitNormals(R3xRenderContext* context, std::int32_t count, bool uv,
                                        R3xClipVertex** out) {
  // uv passes through as the third flag, so this one entry serves both textured and untextured
  // faces.
  return _r3xClipToViewVolume(context, count, out, {true, false, uv, true});
}

std::int32_t _r3xClipColoursNormals(R3xRenderContext* context, std::int32_t count, bool uv,
                                    R3xClipVertex** out) {
  return _r3xClipToViewVolume(context, count, out, {true, true, uv, true});
}
