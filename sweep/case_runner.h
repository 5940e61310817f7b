// How the world and login sweeps run one case: in a child process of its own, whose output is
// collected, so that a sanitizer's report, a crash or a failed check ends only that case and is
// told in one line, "NAME: what was set: what failed".
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace sweep_runner {

// The mark before a failed check's line on the child's standard error.
inline constexpr char kCheckMark[] = "sweep check: ";

// Runs `play` in a child process, which ends with the status `play` returns (a failed check
// written after kCheckMark first). A status of 0 or one in `passing` passes; otherwise, or when
// the child is killed or outlasts `hangSeconds`, the case's one line goes to the standard output.
// Returns the child's status when it passed, nothing when it failed. With ARENA_SWEEP_REPORT set,
// every case's whole output goes to the standard error after its line.
std::optional<int> RunInChild(const std::string& name, const std::string& set,
                              std::span<const int> passing, unsigned hangSeconds,
                              const std::function<int()>& play);

}  // namespace sweep_runner
