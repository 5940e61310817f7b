#include "platform/backend/headless_backend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "platform/backend/frame_png.h"
#include "platform/backend/game_points.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"

namespace platform {
namespace {

// Writing a picture costs as much as drawing a few frames: at 60 frames a second the file is
// brought up to date about once a second, and whenever the window goes or the backend is
// replaced or ends, so that it always ends up holding the last frame shown.
constexpr std::size_t kPresentsPerWrite = 60;

// Said once for each file: the game and probex write a frame every few seconds.
void ReportUnwritable(const std::string& path, int error) {
  static std::mutex mutex;
  static std::string reported;
  std::lock_guard lock(mutex);
  if (reported == path) {
    return;
  }
  reported = path;
  std::fprintf(stderr, "ARENA_FRAME_FILE: cannot write %s: %s; the frames shown are not kept\n",
               path.c_str(), error != 0 ? DescribeFileError(error) : "the picture cannot be made");
  std::fflush(stderr);
}

// Whether the clock reading `now` comes before `due`, across the clock's wrap at 2^32 ms.
bool Before(DWORD now, DWORD due) { return static_cast<std::int32_t>(due - now) > 0; }

std::vector<InputStep> AtTheirTimes(std::vector<BackendEvent> events) {
  std::vector<InputStep> steps(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    steps[i].event = events[i];
  }
  return steps;
}

// What a program that never reaches a point does not do.
const char* NeverReached(GamePoint point) {
  switch (point) {
    case GamePoint::kSent:
      return "sends no message";
    case GamePoint::kReceived:
      return "receives no message";
    case GamePoint::kOpened:
      return "opens no screen";
    case GamePoint::kClosed:
      break;
  }
  return "closes no screen or connection";
}

// How soon a message loop that sleeps until the next event looks again at a step that waits for
// the game.
constexpr DWORD kGameWaitPoll = 10;

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<BackendEvent> script)
    : HeadlessBackend(AtTheirTimes(std::move(script)), 0, "") {}

HeadlessBackend::HeadlessBackend(std::vector<InputStep> steps, DWORD start, std::string name)
    : steps_(std::move(steps)),
      start_(start),
      name_(std::move(name)),
      playedTime_(start),
      lastPoll_(start) {
  ResetGamePoints(std::any_of(steps_.begin(), steps_.end(), [](const InputStep& step) {
    return step.timing == InputStep::Timing::kWait;
  }));
  const char* path = std::getenv("ARENA_FRAME_TIMES");
  if (path != nullptr && *path != '\0') {
    // Only a regular file: a pipe would hold the game up until it had a reader.
    frameTimes_ = arena::UniqueFile(OpenRegularFile(path, "a"));
    if (!frameTimes_) {
      std::fprintf(stderr, "ARENA_FRAME_TIMES: cannot write %s: %s; the frame times are not kept\n",
                   path, DescribeFileError(errno));
    } else {
      // A line reaches the file whole as its frame is shown: a reader while the game runs, or
      // after it was killed, never finds half a line.
      std::setvbuf(frameTimes_.get(), nullptr, _IOLBF, 0);
    }
  }
}

HeadlessBackend::~HeadlessBackend() { WritePendingFrame(); }

bool HeadlessBackend::PollEvent(DWORD now, BackendEvent& event) {
  lastPoll_ = now;
  if (!waitsChecked_ && frames_ > 0) {
    RefuseUnreachableWaits();
  }
  while (next_ < steps_.size()) {
    const InputStep& step = steps_[next_];
    switch (step.timing) {
      case InputStep::Timing::kAt:
        if (Before(now, start_ + step.event.time)) {
          return false;
        }
        break;
      case InputStep::Timing::kAfter:
        if (frames_ == playedFrame_ || Before(now, playedTime_ + step.event.time)) {
          return false;
        }
        break;
      case InputStep::Timing::kAfterFrames:
        if (frames_ - playedFrame_ < step.delayFrames) {
          return false;
        }
        break;
      case InputStep::Timing::kWait:
        if (WaitMet(step)) {
          break;
        }
        if (step.limitFrames == 0 || frames_ - playedFrame_ < step.limitFrames) {
          return false;
        }
        // The game did not get there: the script ends, and so does the game.
        Report("not met in its frames: the window is closed");
        next_ = steps_.size();
        event = BackendEvent{};
        event.kind = BackendEventKind::kClose;
        event.time = now;
        return true;
    }
    PassStep(now);
    if (step.timing != InputStep::Timing::kWait) {
      event = step.event;
      event.time = step.timing == InputStep::Timing::kAt ? start_ + step.event.time : now;
      return true;
    }
  }
  return false;
}

// "input script FILE: line N: this program sends no message MSG_NOPE (skipped)", as a line that
// is not understood is said.
void HeadlessBackend::RefuseUnreachableWaits() {
  waitsChecked_ = true;
  const auto unreachable = [](const InputStep& step) {
    return step.timing == InputStep::Timing::kWait && !GamePointDeclared(step.point, step.name);
  };
  const auto left = steps_.begin() + static_cast<std::ptrdiff_t>(next_);
  for (auto step = left; step != steps_.end(); ++step) {
    if (unreachable(*step) && !name_.empty()) {
      std::fprintf(stderr, "input script %s: line %zu: this program %s %s (skipped)\n",
                   name_.c_str(), step->line, NeverReached(step->point), step->name.c_str());
    }
  }
  std::fflush(stderr);
  const bool nextSkipped = left != steps_.end() && unreachable(*left);
  steps_.erase(std::remove_if(left, steps_.end(), unreachable), steps_.end());
  if (nextSkipped) {
    CountFromHere();
  }
}

bool HeadlessBackend::WaitMet(const InputStep& step) const {
  return GamePointCount(step.point, step.name) - countBefore_ >= step.count;
}

void HeadlessBackend::PassStep(DWORD now) {
  ++next_;
  playedTime_ = now;
  playedFrame_ = frames_;
  CountFromHere();
}

void HeadlessBackend::CountFromHere() {
  const bool countsFromHere = next_ < steps_.size() && steps_[next_].countFromStep;
  countBefore_ = countsFromHere ? GamePointCount(steps_[next_].point, steps_[next_].name) : 0;
}

std::optional<DWORD> HeadlessBackend::NextEventTime() const {
  if (next_ == steps_.size()) {
    return std::nullopt;
  }
  const InputStep& step = steps_[next_];
  if (step.timing == InputStep::Timing::kAt) {
    return start_ + step.event.time;
  }
  // A step that waits for the game: looked at again a moment later.
  return timeGetTime() + kGameWaitPoll;
}

void HeadlessBackend::ReportUnfinished() {
  // Waits that the game met after it last took input (the server's quit, which ends the game in
  // the frame that receives it) were reached: only a step the game never got to is said.
  while (next_ < steps_.size() && steps_[next_].timing == InputStep::Timing::kWait &&
         WaitMet(steps_[next_])) {
    PassStep(lastPoll_);
  }
  if (next_ < steps_.size()) {
    Report("not reached when the game ended");
  }
}

// "input script FILE: line N (TEXT) WHAT; the step before it was played 5.2 s into the script,
// 4.6 s and 228 frames before", the lateness counted to the last time the game took input.
void HeadlessBackend::Report(const char* what) const {
  if (name_.empty()) {
    return;
  }
  const InputStep& step = steps_[next_];
  std::fprintf(stderr,
               "input script %s: line %zu (%s) %s; the step before it was played %.1f s into the "
               "script, %.1f s and %zu frames before\n",
               name_.c_str(), step.line, step.text.c_str(), what,
               static_cast<double>(playedTime_ - start_) / 1000.0,
               static_cast<double>(static_cast<std::int32_t>(lastPoll_ - playedTime_)) / 1000.0,
               frames_ - playedFrame_);
  std::fflush(stderr);
}

// Nothing is displayed: the frames are kept by ShowFrame, the window and cursor exist only as
// state of the window services. When ARENA_FRAME_FILE names a file, the frames shown are written
// to it as a PNG picture, each replacing the one before; a file that cannot be written is said
// once on standard error. When ARENA_FRAME_TIMES names a file, the time of each frame shown is
// added to it, so that a test can count the frames of any stretch of a game.
void HeadlessBackend::ShowWindow(const std::string& /*title*/, int /*width*/, int /*height*/) {}
void HeadlessBackend::HideWindow() { WritePendingFrame(); }
void HeadlessBackend::SetCursorVisible(bool /*visible*/) {}

void HeadlessBackend::Present(const Frame& frame) {
  ++frames_;
  NoteFrameTime(frame);
  const char* path = std::getenv("ARENA_FRAME_FILE");
  if (path == nullptr || *path == '\0') {
    return;
  }
  pending_.width = frame.width;
  pending_.height = frame.height;
  pending_.bitsPerPixel = frame.bitsPerPixel;
  pending_.pixels.assign(frame.pixels.begin(), frame.pixels.end());
  pending_.palette.assign(frame.palette.begin(), frame.palette.end());
  pendingPath_ = path;
  pendingWrite_ = true;
  // The first frame is written at once: a picture exists as soon as anything was shown.
  if (presentsSinceWrite_ == 0 || presentsSinceWrite_ >= kPresentsPerWrite) {
    WritePendingFrame();
  }
  ++presentsSinceWrite_;
}

// A line a frame: the milliseconds of the system's steady clock, which every process on the
// machine shares, so that another program's times can be set beside them, at which the display
// shows the frame.
void HeadlessBackend::NoteFrameTime(const Frame& frame) {
  if (frameTimes_) {
    const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(
        (std::chrono::steady_clock::now() - frame.shownBefore).time_since_epoch());
    std::fprintf(frameTimes_.get(), "%lld\n", static_cast<long long>(shown.count()));
  }
}

void HeadlessBackend::WritePendingFrame() {
  if (!pendingWrite_) {
    return;
  }
  pendingWrite_ = false;
  presentsSinceWrite_ = 0;
  errno = 0;
  if (!WriteFramePng(pending_, pendingPath_) && pending_.width > 0 && pending_.height > 0) {
    ReportUnwritable(pendingPath_, errno);
  }
}

}  // namespace platform
