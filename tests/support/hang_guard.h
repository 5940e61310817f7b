// How long a test waits for the game, a server or another thread before it gives up: a hang guard
// far beyond what any such wait takes however slowly a busy machine runs, never a judge of the
// time something took. A test waits for what it checks (a message, a frame, a condition) and
// meets this bound only when the code under test hangs.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

inline constexpr std::chrono::minutes kHangGuard{2};

// Calls `done` until it gives true, a millisecond apart: false when `guard` has passed first.
template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds guard = kHangGuard) {
  const auto end = std::chrono::steady_clock::now() + guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace test_support
