// How the sweeps run one case: in a child process of its own, whose output is collected, so that a
// sanitizer's report, a crash or a failed check ends only that case and is told in one line,
// "NAME: what was set: what failed".
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace sweep_runner {

// The mark before a failed check's line on the child's standard error.
inline constexpr char kCheckMark[] = "sweep check: ";

// Hang guards: a case spends a few seconds of processor time (sanitized), however busy the
// machine; one that has spent this much, or has not ended in this wall-clock time, hangs.
inline constexpr rlim_t kCaseProcessorSeconds = 300;
inline constexpr unsigned kCaseSeconds = 3600;

// In a case's child: the case ends with its sweep (`parent`), which a stopped sweep then leaves
// no case running, and under the hang guards. False when the sweep has ended already.
bool GuardCase(pid_t parent);

// Forks a case's child, the standard streams flushed first and SIGCHLD at its default, so that the
// child's end waits to be waited for however the sweep was started; the child runs guarded
// (GuardCase) or ends at once when the sweep has ended already. The child's id, 0 in the child,
// -1 when none.
pid_t ForkGuarded();

// The wait status of the case's child `child` once it has ended; nothing when it cannot be waited
// for (it is not the sweep's child, or was reaped unseen), which is a failed case.
std::optional<int> WaitForCase(pid_t child);

// All a descriptor gives until its end.
std::string ReadAll(int descriptor);

// How a case's child ended, from its wait status: a hang guard, a signal or an exit status.
std::string HowItEnded(int status);

// Runs `play` in a guarded child process, which ends with the status `play` returns (a failed
// check written after kCheckMark first). A status of 0 or one in `passing` passes; otherwise, or
// when the child is killed or cannot be waited for, the case's one line goes to the standard
// output. Returns the child's
// status when it passed, nothing when it failed. With ARENA_SWEEP_REPORT set, every case's whole
// output goes to the standard error after its line.
std::optional<int> RunInChild(const std::string& name, const std::string& set,
                              std::span<const int> passing, const std::function<int()>& play);

}  // namespace sweep_runner
