// Operations on 3-vectors of floats. The output may be one of the inputs.
// Results: values, or 0 from the operations that write their output.
#pragma once

// Inline: the drawers and the sweeps take it per vertex and per face.
inline float r3xDot3(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// out = a x b; returns 0.
int r3xCross3(const float* a, const float* b, float* out);
// out = in / |in| through the inverse square root; a zero vector stays zero. Returns 0.
int r3xNormalize3(const float* in, float* out);
