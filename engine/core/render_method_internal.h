// The engine's own functions of render_method.h, which the public header leaves out.
// Results: true or false.
#pragma once

#include "engine/core/render_method.h"

struct R3xRenderContext;

// True for a direct method, and for an indirect one whose index lies inside the render context's
// indirect table (none without a context).
bool _r3xIsRenderMethodResolvable(const R3xRenderContext* context, R3xRenderMethod method);
