#include "platform/backend/display_backend.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/unique_file.h"
#include "platform/backend/headless_backend.h"
#include "platform/backend/input_script.h"
#include "platform/backend/sdl_module.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"

namespace platform {
namespace {

// The longest input script read: many times any script a test plays, so that a file of sparse
// bytes is refused rather than read into memory.
constexpr std::uint64_t kLongestInputScript = std::uint64_t{64} << 20;

struct BackendRecord {
  std::mutex mutex;
  std::unique_ptr<DisplayBackend> backend;
  // Whether GetDisplayBackend made the backend from the environment (not a test's own).
  bool fromEnvironment = false;
  // Where the input script counts from when not from the process's start (ReplayInputScript).
  std::optional<DWORD> scriptStart;
  std::optional<Frame> lastFrame;
  std::size_t frameCount = 0;
};

BackendRecord& Record() {
  static BackendRecord record;
  return record;
}

// The headless backend with the input script's times counted from `start`.
std::unique_ptr<DisplayBackend> CreateHeadlessFromEnvironment(DWORD start) {
  const char* path = std::getenv("ARENA_INPUT_SCRIPT");
  if (path == nullptr || *path == '\0') {
    return std::make_unique<HeadlessBackend>();
  }
  // Only a regular file: a pipe would hold the game up until it had a writer, a device never ends.
  const arena::UniqueFile file(OpenRegularFile(path, "rb"));
  if (!file) {
    std::fprintf(stderr, "ARENA_INPUT_SCRIPT: cannot open %s: %s; running without input\n", path,
                 DescribeFileError(errno));
    return std::make_unique<HeadlessBackend>();
  }
  // Refused by its size unread; one that grows while it is read, once it is read that far.
  struct stat status {};
  const bool tooLong = ::fstat(::fileno(file.get()), &status) == 0 &&
                       static_cast<std::uint64_t>(status.st_size) > kLongestInputScript;
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while (!tooLong && text.size() <= kLongestInputScript &&
         (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    text.append(chunk, got);
  }
  if (tooLong || text.size() > kLongestInputScript) {
    std::fprintf(stderr,
                 "ARENA_INPUT_SCRIPT: %s holds more than %llu MB, more than any input script; "
                 "running without input\n",
                 path, static_cast<unsigned long long>(kLongestInputScript >> 20));
    return std::make_unique<HeadlessBackend>();
  }
  InputScript script = ParseInputScript(text);
  for (const std::string& error : script.errors) {
    std::fprintf(stderr, "input script %s: %s (skipped)\n", path, error.c_str());
  }
  return std::make_unique<HeadlessBackend>(std::move(script.steps), start, path);
}

// The backend the environment asks for, with the headless backend's input script counted from
// `scriptStart`.
std::unique_ptr<DisplayBackend> CreateFromEnvironment(DWORD scriptStart) {
  const char* display = std::getenv("ARENA_DISPLAY");
  const std::string_view choice = display != nullptr ? display : "";
  if (choice == "sdl") {
    std::string whyNot;
    if (const SdlModuleExports* module = LoadSdlModule(whyNot)) {
      if (auto sdl = module->createBackend(whyNot)) {
        return sdl;
      }
    }
    std::fprintf(stderr, "ARENA_DISPLAY=sdl: %s; running headless\n", whyNot.c_str());
  } else if (!choice.empty() && choice != "headless") {
    std::fprintf(stderr, "ARENA_DISPLAY=%s: unknown display, running headless\n", display);
  }
  return CreateHeadlessFromEnvironment(scriptStart);
}

}  // namespace

std::unique_ptr<DisplayBackend> CreateDisplayBackendFromEnvironment() {
  return CreateFromEnvironment(GetProcessClock().StartMilliseconds());
}

DisplayBackend& GetDisplayBackend() {
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  if (!record.backend) {
    record.backend =
        CreateFromEnvironment(record.scriptStart.value_or(GetProcessClock().StartMilliseconds()));
    record.fromEnvironment = true;
  }
  return *record.backend;
}

std::unique_ptr<DisplayBackend> SetDisplayBackend(std::unique_ptr<DisplayBackend> backend) {
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  record.fromEnvironment = false;
  record.scriptStart.reset();
  return std::exchange(record.backend, std::move(backend));
}

void ReplayInputScript(DWORD start) {
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  record.scriptStart = start;
  if (record.fromEnvironment && dynamic_cast<HeadlessBackend*>(record.backend.get()) != nullptr) {
    record.backend = CreateHeadlessFromEnvironment(start);
  }
}

void ReportInputScript() {
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  if (auto* headless = dynamic_cast<HeadlessBackend*>(record.backend.get());
      headless != nullptr && record.fromEnvironment) {
    headless->ReportUnfinished();
  }
}

std::vector<BYTE> ShowFrame(Frame frame) {
  GetDisplayBackend().Present(frame);
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  std::vector<BYTE> spare;
  if (record.lastFrame) {
    spare = std::move(record.lastFrame->pixels);
  }
  record.lastFrame = std::move(frame);
  ++record.frameCount;
  return spare;
}

std::optional<Frame> LastShownFrame() {
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  return record.lastFrame;
}

std::size_t ShownFrameCount() {
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  return record.frameCount;
}

void ClearShownFrames() {
  BackendRecord& record = Record();
  std::lock_guard lock(record.mutex);
  record.lastFrame.reset();
  record.frameCount = 0;
}

}  // namespace platform
