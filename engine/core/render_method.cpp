/*
 * Checks that a render method word resolves: direct words always, indirect ones when their index
 * fits.
 */
#include "engine/core/render_method.h"

#include "engine/core/render_context.h"
#include "engine/core/render_method_internal.h"

bool _r3xIsRenderMethodResolvable(const R3xRenderContext* context, R3xRenderMethod method) {
  if ((method & R3X_RENDER_INDIRECT) == 0) {
    return true;
  }
  return context != nullptr && (method & R3X_RENDER_INDIRECT_INDEX) < context->indirect.count;
}
