// Swapping and showing frames. A swap exchanges the two colour buffers (both keep their
// contents) and hands the new front buffer to the display backend. A swap interval of 1 ties the
// frames to a 60 Hz display, as the board does: each swap is shown at its own retrace, the first
// free one after the swap, and the board lets the game run ahead of the display by a few swaps.
// Instead of the game spinning on the pending count, a swap sleeps on the process clock until no
// more than kMostPendingSwaps are left waiting for their retraces. Running ahead lets a frame that
// comes late (the system kept the game from running for a while) use the retraces the frames
// queued before it hold, so a late frame costs the display a retrace only when the queue ran dry.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend/display_backend.h"
#include "platform/glide/board.h"
#include "platform/glide/board_control.h"
#include "platform/glide/call_log.h"
#include "platform/glide/glide_calls.h"
#include "platform/kernel/clock.h"

namespace platform::glide {
namespace {

// The pixel storage of the frame shown before the last, filled with the next frame shown: a
// frame's worth of memory is neither allocated nor cleared for every swap.
std::vector<BYTE>& SpareFramePixels() {
  static std::vector<BYTE> pixels;
  return pixels;
}

// Swaps left waiting for their retraces when grBufferSwap returns: the game's present spins while
// more than two are pending, so it never needs to.
constexpr std::int64_t kMostPendingSwaps = 2;

struct Pacing {
  std::optional<bool> on;
  // The clock the retraces are counted on (none before the first paced swap), its performance
  // counter at retrace 0, and the retrace the last swap is shown at.
  ProcessClock* clock = nullptr;
  std::int64_t firstRetrace = 0;
  std::int64_t lastSlot = 0;
};

Pacing& GetPacing() {
  static Pacing pacing;
  return pacing;
}

bool PacingOn() {
  Pacing& pacing = GetPacing();
  if (!pacing.on) {
    const char* setting = std::getenv("ARENA_GLIDE_PACING");
    pacing.on = setting == nullptr || std::string_view(setting) != "0";
  }
  return *pacing.on;
}

std::int64_t RetracePeriod(ProcessClock& clock) { return clock.PerformanceFrequency() / 60; }

// Whether the retraces are counted on this clock: pacing started on it, and it has not gone back
// past retrace 0 (a clock replaced by another).
bool Counting(const Pacing& pacing, ProcessClock& clock) {
  return pacing.clock == &clock && clock.PerformanceCounter() >= pacing.firstRetrace;
}

// The last retrace at or before now.
std::int64_t RetraceNow(const Pacing& pacing, ProcessClock& clock) {
  return (clock.PerformanceCounter() - pacing.firstRetrace) / RetracePeriod(clock);
}

// Gives the swap the first free retrace after now, then sleeps until at most kMostPendingSwaps
// swaps wait for theirs. The first swap after pacing starts is shown at once, at retrace 0.
void QueueSwap() {
  Pacing& pacing = GetPacing();
  ProcessClock& clock = GetProcessClock();
  if (!Counting(pacing, clock)) {
    pacing.clock = &clock;
    pacing.firstRetrace = clock.PerformanceCounter();
    pacing.lastSlot = 0;
    return;
  }
  pacing.lastSlot = std::max(pacing.lastSlot + 1, RetraceNow(pacing, clock) + 1);
  const std::int64_t frequency = clock.PerformanceFrequency();
  const std::int64_t wakeAt =
      pacing.firstRetrace + (pacing.lastSlot - kMostPendingSwaps) * RetracePeriod(clock);
  const std::int64_t now = clock.PerformanceCounter();
  if (now < wakeAt) {
    // Rounded up: the retrace has passed when the sleep ends.
    clock.Sleep(static_cast<DWORD>(((wakeAt - now) * 1000 + frequency - 1) / frequency));
  }
}

}  // namespace

void SetSwapPacing(bool on) {
  GetPacing().on = on;
  GetPacing().clock = nullptr;
}

int PendingSwaps() {
  Pacing& pacing = GetPacing();
  ProcessClock& clock = GetProcessClock();
  if (!PacingOn() || !Counting(pacing, clock)) {
    return 0;
  }
  return static_cast<int>(std::max<std::int64_t>(0, pacing.lastSlot - RetraceNow(pacing, clock)));
}

}  // namespace platform::glide

using namespace platform::glide;

void grBufferSwap(int swapInterval) {
  Record("grBufferSwap", {static_cast<double>(swapInterval)});
  Board& board = GetBoard();
  if (!board.open) {
    return;
  }
  if (swapInterval > 0 && PacingOn()) {
    QueueSwap();
  }
  board.front = 1 - board.front;
  platform::Frame frame;
  frame.width = kScreenWidth;
  frame.height = kScreenHeight;
  frame.bitsPerPixel = 16;
  frame.pixels = std::move(SpareFramePixels());
  const auto* front = reinterpret_cast<const BYTE*>(board.Front());
  frame.pixels.assign(front, front + kScreenPixels * 2);
  SpareFramePixels() = platform::ShowFrame(std::move(frame));
}
