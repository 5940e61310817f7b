/*
 * Reads the kernel's counters from /proc/self/status, which are in kilobytes, and gives them in
 * bytes. PeakMemoryGrowthOf resets the resident high-water mark, runs the call and subtracts the
 * resident size from before. LimitMemoryGrowth sets the soft address-space limit to the present
 * virtual size plus the allowance.
 */
#include "tests/support/process_memory.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace test_support {

namespace {

// A "Vm..." line of /proc/self/status in bytes; 0 when it is not there.
std::uint64_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  // Reads one token at a time. For each line that does not match, the rest of the line, up to
  // 65536 characters, is skipped.
  while (status >> name) {
    if (name == field + ":") {
      std::uint64_t kilobytes = 0;
      status >> kilobytes;
      // For example, "VmRSS: 2048 kB" gives 2097152.
      return kilobytes * 1024;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

}  // namespace

std::uint64_t PeakMemoryGrowthOf(const std::function<void()>& call) {
  // "5" resets the peak resident size to the present one.
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::uint64_t before = StatusBytes("VmRSS");
  call();
  const std::uint64_t peak = StatusBytes("VmHWM");
  // Clamped to 0 when the peak ends below the starting resident size.
  return peak > before ? peak - before : 0;
}

void LimitMemoryGrowth(std::uint64_t bytes) {
  rlimit lowered{};
  getrlimit(RLIMIT_AS, &lowered);
  // For example, a VmSize of 100 MB and bytes of 50 MB give a limit of 150 MB.
  lowered.rlim_cur = static_cast<rlim_t>(StatusBytes("VmSize") + bytes);
  if (setrlimit(RLIMIT_AS, &lowered) != 0) {
    std::perror("setrlimit");
    std::exit(3);
  }
}

// Decided at compile time: first from the GCC sanitizer macros, then from clang's __has_feature.
bool SanitizersHoldMemory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace test_support
