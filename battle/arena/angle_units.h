// Angles of the arena's objects, in units of 512 to a full turn.
#pragma once

#include <cmath>

// The angle brought into [0, 512). Equal to adding or subtracting whole turns one at a time, but
// in one step, so that it ends for any value; an angle that is not a number becomes 0.
inline float WrapAngleUnits(float angle) {
  if (!std::isfinite(angle)) {
    return 0.0f;
  }
  if (angle >= 0.0f && angle < 512.0f) {
    return angle;
  }
  float wrapped = std::fmod(angle, 512.0f);
  if (wrapped < 0.0f) {
    wrapped += 512.0f;
  }
  // A tiny negative angle plus a turn rounds to 512 itself.
  return wrapped >= 512.0f ? wrapped - 512.0f : wrapped;
}
