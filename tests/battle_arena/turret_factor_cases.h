// The turret factor rows' edge values, and where a turret and barrel aimed at 90 from 0 end after
// forty steps of 50 ms: a factor of 0, below 0 or not a number moves them nowhere, where a reach
// below 0 would send them away from their targets for good; a factor of 1 or infinity reaches the
// target.
#pragma once

#include <limits>

struct TurretFactorCase {
  float factor;
  float after;
};

inline constexpr TurretFactorCase kTurretFactorCases[] = {
    {1.0f, 90.0f},
    {std::numeric_limits<float>::infinity(), 90.0f},
    {0.0f, 0.0f},
    {-1.0f, 0.0f},
    {-std::numeric_limits<float>::infinity(), 0.0f},
    {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
