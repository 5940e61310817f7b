// The 1-based numbers of a world file (regions, vertices, frames, actions) as the engine's
// 0-based indexes.
// Results: an index.
#pragma once

#include <cstdint>

#include "engine/world/parser_value.h"

// number - 1 in 32-bit words. INT_MIN, below which no int lies, gives INT_MAX: an index outside
// every list, which the code that takes it refuses as it refuses any other number outside its
// list.
inline std::int32_t parIndexOfNumber(std::int32_t number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) - 1u);
}

// The index of an optional clause's number (CURRENTFRAME, CURRENTACTION), 0 when it is absent.
inline std::uint32_t parIndexOrZero(const R3xParserValue* value) {
  return parHasValue(value) ? static_cast<std::uint32_t>(parIndexOfNumber(value->number)) : 0;
}
