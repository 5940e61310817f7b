/*
 * Runs one test case in a forked child and turns how it ended into a verdict. RunInChild makes a
 * pipe and forks through ForkGuarded, which arms a parent-death kill, a processor-time limit and a
 * wall-clock alarm in the child. The child's stdout and stderr go into the pipe; the parent reads
 * all of it, then waits for the child. An exit of 0 or of a listed passing status returns that
 * status. Anything else prints one line giving the name, the set and the reason, and returns
 * nothing; setting ARENA_SWEEP_REPORT also copies the captured output to stderr.
 */
#include "sweep/case_runner.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sweep_runner {
namespace {

// The line of a child's output that says what failed: our check's line, the sanitizer's
// summary or runtime error, or the last line.
std::string ReportLine(const std::string& output) {
  // Marks are tried in this order, so our own check line wins over the sanitizer summary, which
  // wins over a runtime error. The whole line holding the first match is returned, with our mark
  // stripped from its front.
  for (const char* mark : {kCheckMark, "SUMMARY: ", "runtime error: ", "ERROR: "}) {
    if (const std::size_t at = output.find(mark); at != std::string::npos) {
      const std::size_t begin = output.rfind('\n', at);
      const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
      const std::size_t end = output.find('\n', at);
      std::string line = output.substr(from, end == std::string::npos ? end : end - from);
      if (line.starts_with(kCheckMark)) {
        line.erase(0, std::strlen(kCheckMark));
      }
      return line;
    }
  }
  // Otherwise the last non-empty line is returned, skipping trailing newlines; for example,
  // "a\nb\n\n" gives "b", and output made only of newlines gives "".
  const std::size_t end = output.find_last_not_of('\n');
  if (end == std::string::npos) {
    return "";
  }
  const std::size_t begin = output.rfind('\n', end);
  return output.substr(begin == std::string::npos ? 0 : begin + 1,
                       end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

}  // namespace

bool GuardCase(pid_t parent) {
  // Fails if the parent died before the death signal was armed, because getppid then differs from
  // the recorded parent; the child then exits with status 2.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
    return false;
  }
  // The kernel sends SIGXCPU at the soft limit, which the case's line tells as a hang; at the
  // hard limit it kills without a word, so that one lies a few seconds beyond.
  const rlimit processor{kCaseProcessorSeconds, kCaseProcessorSeconds + 5};
  setrlimit(RLIMIT_CPU, &processor);
  // After kCaseSeconds of wall time the alarm's SIGALRM ends the child, which HowItEnded reports
  // as a time limit.
  alarm(kCaseSeconds);
  return true;
}

pid_t ForkGuarded() {
  // SIGCHLD is reset so that an ignore setting elsewhere cannot make the child's status
  // unavailable to waitpid. Buffers are flushed first so the child does not write the parent's
  // pending output a second time.
  std::signal(SIGCHLD, SIG_DFL);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0 && !GuardCase(parent)) {
    _exit(2);
  }
  return child;
}

std::optional<int> WaitForCase(pid_t child) {
  int status = 0;
  // Retries when a signal interrupts the wait; any other error returns nothing and leaves errno
  // for the caller's message.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  return status;
}

std::string ReadAll(int descriptor) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    // Reading ends at end of file, once every write end is closed; a read error also ends it,
    // keeping what was read so far.
    const ssize_t got = read(descriptor, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return text;
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

std::string HowItEnded(int status) {
  if (!WIFSIGNALED(status)) {
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }
  switch (WTERMSIG(status)) {
    case SIGXCPU:
      return "no end within " + std::to_string(kCaseProcessorSeconds) + " s of processor time";
    case SIGALRM:
      return "no end within " + std::to_string(kCaseSeconds) + " s";
    default:
      return "killed by signal " + std::to_string(WTERMSIG(status));
  }
}

std::optional<int> RunInChild(const std::string& name, const std::string& set,
                              std::span<const int> passing, const std::function<int()>& play) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    std::printf("%s: %s: cannot make a pipe\n", name.c_str(), set.c_str());
    return std::nullopt;
  }
  const pid_t child = ForkGuarded();
  if (child == 0) {
    close(pipeEnds[0]);
    // Both streams go into the one pipe, so their output interleaves in the order it was written.
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[1]);
    const int status = play();
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit skips exit handlers and any stdio buffers copied by fork; the flushes just above push
    // out what the case wrote.
    _exit(status);
  }
  // The parent closes its write end at once, so ReadAll sees end of file when the child exits.
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    std::printf("%s: %s: cannot start the case\n", name.c_str(), set.c_str());
    return std::nullopt;
  }
  // The pipe is drained before waiting, because a child blocked on a full pipe would otherwise
  // never exit.
  const std::string output = ReadAll(pipeEnds[0]);
  close(pipeEnds[0]);
  const std::optional<int> waited = WaitForCase(child);
  if (!waited) {
    std::printf("%s: %s: its end could not be waited for (%s)\n", name.c_str(), set.c_str(),
                std::strerror(errno));
    std::fflush(stdout);
    return std::nullopt;
  }
  const int status = *waited;
  const bool reported = std::getenv("ARENA_SWEEP_REPORT") != nullptr;
  // Status 0 always passes; other exit statuses pass only if they are listed.
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 ||
                            std::ranges::find(passing, WEXITSTATUS(status)) != passing.end())) {
    if (reported) {
      std::fprintf(stderr, "%s: passes with status %d\n%s", name.c_str(), WEXITSTATUS(status),
                   output.c_str());
    }
    return WEXITSTATUS(status);
  }
  std::string reason = ReportLine(output);
  // For a signal, the cause comes first with the report line appended; an exit that left a report
  // line uses that line alone.
  if (WIFSIGNALED(status)) {
    reason = HowItEnded(status) + (reason.empty() ? "" : "; " + reason);
  } else if (reason.empty()) {
    reason = HowItEnded(status);
  }
  std::printf("%s: %s: %s\n", name.c_str(), set.c_str(), reason.c_str());
  std::fflush(stdout);
  if (reported) {
    std::fputs(output.c_str(), stderr);
  }
  return std::nullopt;
}

}  // namespace sweep_runner
