// The frame time in milliseconds: every game timer compares against it. Only the frame tick and
// the world start set it, from the process clock.
#pragma once

#include <cstdint>

extern std::uint32_t gFrameTime;

// Whether the frame time reached `due`, across the clock's wrap.
inline bool FrameTimePassed(std::uint32_t due) {
  return static_cast<std::int32_t>(gFrameTime - due) >= 0;
}
