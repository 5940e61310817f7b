#include "sweep/case_runner.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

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
    volatile unsigned long spin = 0;
    for (;;) {
      spin = spin + 1;
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(sweep_runner::HowItEnded(status),
            "no end within " + std::to_string(sweep_runner::kCaseProcessorSeconds) +
                " s of processor time");
}

// Each case's outcome is its child's, whether the sweep was started with SIGCHLD at its default
// or ignored (as a parent may leave it, which would have the kernel reap the child unseen).
TEST(CaseRunnerTest, ACaseIsJudgedByItsChildsEndHoweverSigchldWasLeft) {
  struct Row {
    const char* name;
    void (*disposition)(int);
    int childStatus;
    std::optional<int> judged;
  };
  const Row rows[] = {
      {"default_passes", SIG_DFL, 0, 0},         {"default_fails", SIG_DFL, 1, std::nullopt},
      {"ignored_passes", SIG_IGN, 0, 0},         {"ignored_fails", SIG_IGN, 1, std::nullopt},
      {"ignored_passing_status", SIG_IGN, 4, 4},
  };
  const int passing[] = {4};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto previous = std::signal(SIGCHLD, row.disposition);
    testing::internal::CaptureStdout();
    const std::optional<int> judged =
        sweep_runner::RunInChild(row.name, "nothing", passing, [&row] { return row.childStatus; });
    const std::string lines = testing::internal::GetCapturedStdout();
    std::signal(SIGCHLD, previous);
    EXPECT_EQ(judged, row.judged);
    EXPECT_EQ(lines.empty(), row.judged.has_value()) << lines;
  }
}

// A child that cannot be waited for (here: one already reaped) is a failed case, never a status of
// 0.
TEST(CaseRunnerTest, AChildThatCannotBeWaitedForIsAFailedCase) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(sweep_runner::WaitForCase(child), std::nullopt);
}

}  // namespace
