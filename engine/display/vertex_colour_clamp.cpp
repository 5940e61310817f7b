// Vertices that carry their own colours: copied to the clip input instead of being lit.
#include <cstdint>

#include "engine/core/render_context.h"
#include "engine/core/render_work_arrays.h"
#include "engine/core/vertex_lighting.h"

std::int32_t _r3xClampVertexColors(R3xRenderContext* context, std::int32_t count,
                                   const float* /*normal*/, float /*red*/, float /*green*/,
                                   float /*blue*/) {
  if (count < 0 || static_cast<std::uint32_t>(count) > context->work.vertexCapacity) {
    return R3X_ERR_FAILED;
  }
  _r3xCapColoursToClipInput(context, count, true);
  return R3X_DONE;
}
