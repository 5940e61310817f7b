// The frame time in milliseconds: every game timer compares against it. Only the frame tick and
// the world start set it, from the process clock.
#pragma once

#include <algorithm>
#include <cstdint>

extern std::uint32_t gFrameTime;

// The clock time `ms` milliseconds after `from`, for a span a server's row gives. A span below 0
// is a time already come, put back no further than the clock's start nor than 2^30 ms (12.4
// days): the wrapping comparison below then sees it as passed until 2^30 ms after `from` at the
// least, where a time put back 2^31 - 1 ms would read as 24.8 days ahead a millisecond later. As
// an unsigned word it would lie up to 2^32 ms ahead.
inline std::uint32_t TimeAfter(std::uint32_t from, std::int32_t ms) {
  if (ms >= 0) {
    return from + static_cast<std::uint32_t>(ms);
  }
  constexpr std::uint32_t kLongestPast = std::uint32_t{1} << 30;
  return from - std::min({from, static_cast<std::uint32_t>(-std::int64_t{ms}), kLongestPast});
}

// Whether the millisecond time `now` has reached `due` (TimeReached) or gone past it (TimeBeyond),
// across the clock's wrap at 2^32: two times less than 2^31 ms (24.8 days) apart compare by their
// wrapping difference.
inline bool TimeReached(std::uint32_t now, std::uint32_t due) {
  return static_cast<std::int32_t>(now - due) >= 0;
}
inline bool TimeBeyond(std::uint32_t now, std::uint32_t due) {
  return static_cast<std::int32_t>(now - due) > 0;
}

// Whether the frame time reached `due`, across the clock's wrap.
inline bool FrameTimePassed(std::uint32_t due) { return TimeReached(gFrameTime, due); }
// Whether the frame time is past `due`, across the clock's wrap.
inline bool FrameTimeAfter(std::uint32_t due) { return TimeBeyond(gFrameTime, due); }
