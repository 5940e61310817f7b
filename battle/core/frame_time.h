// The frame time in milliseconds: every game timer compares against it. Only the frame tick and
// the world start set it, from the process clock.
#pragma once

#include <cstdint>

extern std::uint32_t gFrameTime;

// Whether the millisecond time `now` has reached `due` (TimeReached) or gone past it (TimeAfter),
// across the clock's wrap at 2^32: two times less than 2^31 ms (24.8 days) apart compare by their
// wrapping difference.
inline bool TimeReached(std::uint32_t now, std::uint32_t due) {
  return static_cast<std::int32_t>(now - due) >= 0;
}
inline bool TimeAfter(std::uint32_t now, std::uint32_t due) {
  return static_cast<std::int32_t>(now - due) > 0;
}

// Whether the frame time reached `due`, across the clock's wrap.
inline bool FrameTimePassed(std::uint32_t due) { return TimeReached(gFrameTime, due); }
// Whether the frame time is past `due`, across the clock's wrap.
inline bool FrameTimeAfter(std::uint32_t due) { return TimeAfter(gFrameTime, due); }
