#include "platform/backend/headless_backend.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/backend/frame_png.h"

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
               path.c_str(), error != 0 ? std::strerror(error) : "the picture cannot be made");
  std::fflush(stderr);
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<BackendEvent> script) : script_(std::move(script)) {
  const char* path = std::getenv("ARENA_FRAME_TIMES");
  if (path != nullptr && *path != '\0') {
    frameTimes_ = arena::OpenFile(path, "a");
    if (!frameTimes_) {
      std::fprintf(stderr, "ARENA_FRAME_TIMES: cannot write %s: %s; the frame times are not kept\n",
                   path, std::strerror(errno));
    }
  }
}

HeadlessBackend::~HeadlessBackend() { WritePendingFrame(); }

bool HeadlessBackend::PollEvent(DWORD now, BackendEvent& event) {
  // Wrap-safe: the clock wraps at 2^32 ms.
  if (next_ == script_.size() || static_cast<std::int32_t>(script_[next_].time - now) > 0) {
    return false;
  }
  event = script_[next_++];
  return true;
}

std::optional<DWORD> HeadlessBackend::NextEventTime() const {
  if (next_ == script_.size()) {
    return std::nullopt;
  }
  return script_[next_].time;
}

// Nothing is displayed: the frames are kept by ShowFrame, the window and cursor exist only as
// state of the window services. When ARENA_FRAME_FILE names a file, the frames shown are written
// to it as a PNG picture, each replacing the one before; a file that cannot be written is said
// once on standard error. When ARENA_FRAME_TIMES names a file, the time of each frame shown is
// added to it, so that a test can count the frames of any stretch of a game.
void HeadlessBackend::ShowWindow(const std::string& /*title*/, int /*width*/, int /*height*/) {}
void HeadlessBackend::HideWindow() {
  WritePendingFrame();
  if (frameTimes_) {
    std::fflush(frameTimes_.get());
  }
}
void HeadlessBackend::SetCursorVisible(bool /*visible*/) {}

void HeadlessBackend::Present(const Frame& frame) {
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
