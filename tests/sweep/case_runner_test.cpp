#include "sweep/case_runner.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A guarded case that spins past its processor time is told as a hang, not as a kill: the limits
// the guard sets, moved down to 1 s with the gap between them kept, end the spin with the signal
// the line names.
TEST(CaseRunnerTest, ACaseOutOfProcessorTimeIsToldAsAHang) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!sweep_runner::GuardCase(parent)) {
      _exit(2);
    }
    rlimit guard{};
    getrlimit(RLIMIT_CPU, &guard);
    const rlimit shorter{1, 1 + (guard.rlim_max - guard.rlim_cur)};
    if (setrlimit(RLIMIT_CPU, &shorter) != 0) {
      _exit(3);
    }
    for (volatile unsigned long spin = 0;; spin = spin + 1) {
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(sweep_runner::HowItEnded(status),
            "no end within " + std::to_string(sweep_runner::kCaseProcessorSeconds) +
                " s of processor time");
}

}  // namespace
