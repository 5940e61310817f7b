// Arithmetic held to a range, for values that the server or a parameter row may set to anything:
// a result past the range stops at its end, where plain arithmetic would wrap or be undefined.
// Results inside the range are those of the plain arithmetic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace arena {

// trunc(value) held to [least, most]; NaN gives least.
inline std::int64_t TruncatedToRange(float value, std::int64_t least, std::int64_t most) {
  if (!(value > static_cast<float>(least))) {
    return least;
  }
  if (value >= static_cast<float>(most)) {
    return most;
  }
  return static_cast<std::int64_t>(value);
}

// trunc(value) held to the 32-bit range.
inline std::int32_t TruncatedToInt32(float value) {
  return static_cast<std::int32_t>(TruncatedToRange(value, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

// A wide result (a sum or a product of 32-bit values worked out in 64 bits) held to the 32-bit
// range.
inline std::int32_t HeldToInt32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

// value + amount held to the 32-bit range.
inline std::int32_t SumHeld(std::int32_t value, std::int64_t amount) {
  return HeldToInt32(value + amount);
}

// value - amount held to the 32-bit range.
inline std::int32_t DifferenceHeld(std::int32_t value, std::int64_t amount) {
  return HeldToInt32(value - amount);
}

// A rate, a limit or a reach that a row may set below 0 or to no number: those count as none. A
// band -reach..reach of a reach below 0 would stand the wrong way round, and a rate below 0 would
// move a state the other way.
template <typename T>
T NoneBelowZero(T value) {
  return value > T{0} ? value : T{0};
}

// value held to -reach..reach; a reach below 0 or not a number holds it at 0.
template <typename T>
T HeldWithinReach(T value, T reach) {
  const T held = NoneBelowZero(reach);
  return std::clamp(value, -held, held);
}

}  // namespace arena
