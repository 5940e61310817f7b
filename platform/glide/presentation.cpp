// Swapping and showing frames. A swap exchanges the two colour buffers (both keep their
// contents) and takes a picture of the new front buffer for the display backend. A swap interval
// of 1 ties the frames to a 60 Hz display, as the board does: each swap is given its own retrace,
// the first free one after the swap, and its picture is handed to the backend at that retrace, so
// that the backend sees the frames as the display shows them. The board lets the game run ahead
// of the display by two swaps: a swap returns at once while no more than kMostPendingSwaps wait
// for their retraces, and otherwise sleeps on the process clock, handing each waiting picture to
// the backend as its retrace comes, until only that many are left. Running ahead lets a frame
// that comes late (the system kept the game from running for a while) use the retraces the
// frames queued before it hold, so a late frame costs the display a retrace only when the queue
// ran dry. The backend is driven from the game's thread only (a window is), so a picture whose
// retrace passes while the game is busy goes to the backend at the game's next clear, pending
// count or swap, and is shown at the retrace then current. A display shows no two pictures in
// one retrace: when a hold-up outlasts several retraces, the oldest overdue picture is handed
// over at once and each after it at the retrace that follows the one before. The backend learns
// the retrace each picture is shown at.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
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

// Swaps left waiting for their retraces when grBufferSwap returns: the game's present spins while
// more than two are pending, so it never needs to.
constexpr std::size_t kMostPendingSwaps = 2;

// A swapped picture waiting for the retrace it is shown at.
struct QueuedSwap {
  std::int64_t slot = 0;
  platform::Frame frame;
};

struct Pacing {
  std::optional<bool> on;
  // The clock the retraces are counted on (none before the first paced swap), its performance
  // counter at retrace 0, and the retrace the last swap is shown at.
  ProcessClock* clock = nullptr;
  std::int64_t firstRetrace = 0;
  std::int64_t lastSlot = 0;
  // The swaps not yet handed to the backend, oldest first.
  std::deque<QueuedSwap> queued;
  // Pixel storage of pictures the backend no longer holds, filled with the next swaps: a frame's
  // worth of memory is neither allocated nor cleared for every swap.
  std::vector<std::vector<BYTE>> sparePixels;
};

Pacing& GetPacing() {
  static Pacing pacing;
  return pacing;
}

// ARENA_GLIDE_PACING: 1 paces the swaps and 0 does not; unset or empty it is 1. Any other value
// is said on standard error and taken as 1.
bool PacingAsked() {
  const char* setting = std::getenv("ARENA_GLIDE_PACING");
  const std::string_view value = setting != nullptr ? setting : "";
  if (value == "0") {
    return false;
  }
  if (!value.empty() && value != "1") {
    std::fprintf(stderr, "ARENA_GLIDE_PACING=%s: unknown setting (1 or 0), the frames are paced\n",
                 setting);
  }
  return true;
}

bool PacingOn() {
  Pacing& pacing = GetPacing();
  if (!pacing.on) {
    pacing.on = PacingAsked();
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

// A picture of the front buffer, in storage a shown picture gave back when there is some.
platform::Frame TakeFrontPicture(Board& board) {
  Pacing& pacing = GetPacing();
  platform::Frame frame;
  frame.width = kScreenWidth;
  frame.height = kScreenHeight;
  frame.bitsPerPixel = 16;
  if (!pacing.sparePixels.empty()) {
    frame.pixels = std::move(pacing.sparePixels.back());
    pacing.sparePixels.pop_back();
  }
  const auto* front = reinterpret_cast<const BYTE*>(board.Front());
  frame.pixels.assign(front, front + kScreenPixels * 2);
  return frame;
}

void Show(platform::Frame frame) {
  std::vector<BYTE> spare = platform::ShowFrame(std::move(frame));
  if (spare.capacity() > 0) {
    GetPacing().sparePixels.push_back(std::move(spare));
  }
}

// Shows the oldest queued picture, noting how long ago its retrace came.
void ShowOldestQueued(Pacing& pacing, std::chrono::nanoseconds sinceRetrace) {
  platform::Frame frame = std::move(pacing.queued.front().frame);
  pacing.queued.pop_front();
  frame.shownBefore = sinceRetrace;
  Show(std::move(frame));
}

void ShowAllQueued(Pacing& pacing) {
  while (!pacing.queued.empty()) {
    ShowOldestQueued(pacing, std::chrono::nanoseconds{0});
  }
}

// Hands the backend the oldest queued swap when its retrace has come, showing it at the retrace
// now current, and moves the swaps after it to a retrace each after that one. All of them at
// once when the retraces are no longer counted on the process clock.
void ShowDue(Pacing& pacing) {
  ProcessClock& clock = GetProcessClock();
  if (!Counting(pacing, clock)) {
    ShowAllQueued(pacing);
    return;
  }
  const std::int64_t retrace = RetraceNow(pacing, clock);
  if (pacing.queued.empty() || pacing.queued.front().slot > retrace) {
    return;
  }
  const std::int64_t since =
      clock.PerformanceCounter() - (pacing.firstRetrace + retrace * RetracePeriod(clock));
  ShowOldestQueued(pacing,
                   std::chrono::nanoseconds{since * 1000000000 / clock.PerformanceFrequency()});
  std::int64_t previous = retrace;
  for (QueuedSwap& swap : pacing.queued) {
    swap.slot = std::max(swap.slot, previous + 1);
    previous = swap.slot;
  }
  pacing.lastSlot = std::max(pacing.lastSlot, previous);
}

// Sleeps until the oldest queued swap's retrace and shows it.
void ShowOldestAtItsRetrace(Pacing& pacing) {
  ProcessClock& clock = GetProcessClock();
  if (Counting(pacing, clock)) {
    const std::int64_t frequency = clock.PerformanceFrequency();
    const std::int64_t showAt =
        pacing.firstRetrace + pacing.queued.front().slot * RetracePeriod(clock);
    const std::int64_t now = clock.PerformanceCounter();
    if (now < showAt) {
      // Rounded up: the retrace has passed when the sleep ends.
      clock.Sleep(static_cast<DWORD>(((showAt - now) * 1000 + frequency - 1) / frequency));
    }
  }
  ShowDue(pacing);
}

// Gives the swap the first free retrace after now, then shows the queued swaps at their
// retraces until at most kMostPendingSwaps wait. The first swap after pacing starts is shown at
// once, at retrace 0.
void QueueSwap(platform::Frame frame) {
  Pacing& pacing = GetPacing();
  ProcessClock& clock = GetProcessClock();
  ShowDue(pacing);
  if (!Counting(pacing, clock)) {
    pacing.clock = &clock;
    pacing.firstRetrace = clock.PerformanceCounter();
    pacing.lastSlot = 0;
    Show(std::move(frame));
    return;
  }
  pacing.lastSlot = std::max(pacing.lastSlot + 1, RetraceNow(pacing, clock) + 1);
  pacing.queued.push_back({pacing.lastSlot, std::move(frame)});
  while (pacing.queued.size() > kMostPendingSwaps) {
    ShowOldestAtItsRetrace(pacing);
  }
}

}  // namespace

void SetSwapPacing(bool on) {
  Pacing& pacing = GetPacing();
  ShowAllQueued(pacing);
  pacing.clock = nullptr;
  pacing.on = on;
}

void ResetSwapPacing() {
  SetSwapPacing(false);
  GetPacing().on.reset();
}

void ShowDueSwaps() { ShowDue(GetPacing()); }

int PendingSwaps() {
  Pacing& pacing = GetPacing();
  ShowDue(pacing);
  return static_cast<int>(pacing.queued.size());
}

void ShowQueuedSwaps() {
  Pacing& pacing = GetPacing();
  ShowDue(pacing);
  while (!pacing.queued.empty()) {
    ShowOldestAtItsRetrace(pacing);
  }
}

}  // namespace platform::glide

using namespace platform::glide;

void grBufferSwap(int swapInterval) {
  Record("grBufferSwap", {static_cast<double>(swapInterval)});
  Board& board = GetBoard();
  if (!board.open) {
    return;
  }
  board.front = 1 - board.front;
  platform::Frame frame = TakeFrontPicture(board);
  if (swapInterval > 0 && PacingOn()) {
    QueueSwap(std::move(frame));
    return;
  }
  // Shown behind the swaps queued before it.
  ShowAllQueued(GetPacing());
  Show(std::move(frame));
}
