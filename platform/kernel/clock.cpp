/*
 * Implements the process clock behind the Windows and C runtime time functions. A real clock reads
 * the system's monotonic and wall clocks, and a virtual clock moves only when told. One atomic
 * replacement pointer chooses which clock every call reads: GetProcessClock returns the
 * replacement when one is set, and otherwise the real clock, a function-local static made on first
 * use.
 */
#include "platform/kernel/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// Virtual wall clock start: 2000-01-01 00:00:00 UTC.
constexpr std::int64_t kVirtualEpoch = 946684800;

// The steady clock is the system's monotonic clock, which counts from the system's start.
using SystemClock = std::chrono::steady_clock;

// Taken when the platform library is loaded, before the host program runs.
const SystemClock::time_point gProcessStart = SystemClock::now();

// Like Windows' millisecond timer: milliseconds since the system started, wrapping
// at 2^32 (every 49.7 days). The game's schedules rely on it, such as the first frame-rate report
// going out at the first frame.
DWORD SystemMilliseconds(SystemClock::time_point when) {
  // Truncation to 32 bits produces the wrap: 2^32 + 5 ms since the system started reads as 5.
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
}

class RealClock : public ProcessClock {
 public:
  DWORD Milliseconds() override { return SystemMilliseconds(SystemClock::now()); }
  DWORD StartMilliseconds() override { return SystemMilliseconds(gProcessStart); }
  std::int64_t PerformanceCounter() override {
    const auto ns = Elapsed<std::chrono::nanoseconds>();
    // The 128-bit product keeps ns x 1193182 within range; in 64 bits it would overflow after
    // about 7.7e12 ns, roughly two hours.
    return static_cast<std::int64_t>(static_cast<__int128>(ns) * kPerformanceFrequency /
                                     1000000000);
  }
  std::int64_t PerformanceFrequency() override { return kPerformanceFrequency; }
  std::int64_t WallSeconds() override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void Sleep(DWORD milliseconds) override {
    if (milliseconds == 0) {
      // Sleep(0) gives up the rest of the time slice without sleeping.
      std::this_thread::yield();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  bool WaitFor(std::condition_variable& signal, std::unique_lock<std::mutex>& lock,
               DWORD milliseconds, const std::function<bool()>& ready) override {
    // Returns ready()'s value when the wait ends, so a time-out at which ready has just become
    // true still returns true.
    return signal.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
  }

 private:
  template <typename Unit>
  std::uint64_t Elapsed() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<Unit>(SystemClock::now() - start_).count());
  }
  // Counted from the real clock's first use, not from gProcessStart, so the performance counter
  // starts near 0 then.
  const SystemClock::time_point start_ = SystemClock::now();
};

RealClock& Real() {
  static RealClock clock;
  return clock;
}

std::atomic<ProcessClock*> gReplacement{nullptr};

}  // namespace

bool ProcessClock::WaitFor(std::condition_variable&, std::unique_lock<std::mutex>& lock,
                           DWORD milliseconds, const std::function<bool()>& ready) {
  // Zero milliseconds checks once and never sleeps; otherwise ready is checked once before and
  // once after the 1 ms Sleep.
  if (const bool readyNow = ready(); readyNow || milliseconds == 0) {
    return readyNow;
  }
  lock.unlock();
  Sleep(1);
  lock.lock();
  return ready();
}

DWORD VirtualClock::Milliseconds() {
  std::lock_guard lock(mutex_);
  // The 64-bit count is truncated, so the virtual clock wraps at 2^32 like the real one.
  return static_cast<DWORD>(milliseconds_);
}

std::int64_t VirtualClock::PerformanceCounter() {
  std::lock_guard lock(mutex_);
  // Uses elapsed time rather than milliseconds_, so the counter starts at 0 whatever the start
  // value; 1000 ms elapsed gives 1193182.
  return static_cast<std::int64_t>(elapsed_) * kPerformanceFrequency / 1000;
}

std::int64_t VirtualClock::PerformanceFrequency() { return kPerformanceFrequency; }

std::int64_t VirtualClock::WallSeconds() {
  std::lock_guard lock(mutex_);
  // Whole seconds only: 1999 ms elapsed is one second past the virtual epoch.
  return kVirtualEpoch + static_cast<std::int64_t>(elapsed_ / 1000);
}

void VirtualClock::Sleep(DWORD milliseconds) { Advance(milliseconds); }

void VirtualClock::Advance(DWORD milliseconds) {
  std::lock_guard lock(mutex_);
  // Both counts move together, so they always differ by the start value.
  milliseconds_ += milliseconds;
  elapsed_ += milliseconds;
}

// Returning the previous pointer lets ScopedProcessClock put back whatever was installed before
// it.
ProcessClock* SetProcessClock(ProcessClock* clock) { return gReplacement.exchange(clock); }

ProcessClock& GetProcessClock() {
  ProcessClock* replacement = gReplacement.load();
  return replacement != nullptr ? *replacement : Real();
}

std::int32_t CrtClock() {
  // Counted from the first call, which the host makes at start-up.
  static const DWORD start = GetProcessClock().Milliseconds();
  // Unsigned subtraction keeps the difference right across a wrap of the millisecond clock.
  return static_cast<std::int32_t>(GetProcessClock().Milliseconds() - start);
}

std::int64_t CrtTime() { return GetProcessClock().WallSeconds(); }

}  // namespace platform

// Each call reads the installed clock anew, so a clock set later is seen by the next call.
DWORD timeGetTime() { return platform::GetProcessClock().Milliseconds(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = platform::GetProcessClock().PerformanceCounter();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = platform::GetProcessClock().PerformanceFrequency();
  return TRUE;
}

void Sleep(DWORD milliseconds) { platform::GetProcessClock().Sleep(milliseconds); }
