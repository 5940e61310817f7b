// Clipping a polygon on the render context's vertex work arrays against the planes of the view
// volume that the clip mask names (bottom, top, left, right, near, far, in that order): one
// Sutherland-Hodgman pass per plane, inside vertices copied whole, intersection vertices
// interpolated and put exactly on their plane. Shared by the board's polygon path and the
// software drawers, which carry different words of a vertex through the clip.
#pragma once

#include <cstdint>

#include "engine/core/error.h"

struct R3xClipVertex;
struct R3xRenderContext;

// The words beside x, y and z that intersection vertices interpolate.
struct R3xClipWords {
  bool red;
  bool greenBlue;
  bool uv;
  bool normal;
};

// Clips the clip input polygon (clip[1]) and stores through out the array holding the result:
// the clip input array when the count is below 3 (result 0) or the mask is 0 (the count
// unchanged), else the array the last enabled plane wrote, with the count left or 0 as soon as a
// plane leaves fewer than 3. A pass that writes more vertices than the work arrays hold (only a
// polygon that is not convex can) first grows them, keeping what they hold. Count + 6 above their
// capacity, or arrays that cannot grow, give R3X_ERR_FAILED with out at the clip input array.
std::int32_t _r3xClipToViewVolume(R3xRenderContext* context, std::int32_t count,
                                  R3xClipVertex** out, R3xClipWords words);
