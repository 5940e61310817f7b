// The millisecond clock (timeGetTime, and the frame time taken from it) wraps at 2^32, every
// 49.7 days. A timer a test starts at kBeforeTheWrap runs across the wrap one second later.
#pragma once

#include <cstdint>

namespace test_support {

inline constexpr std::uint32_t kBeforeTheWrap = 0xFFFFFFFFu - 999u;

}  // namespace test_support
