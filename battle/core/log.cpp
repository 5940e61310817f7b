#include "battle/core/log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/kernel/file.h"
#include "platform/kernel/whole_file.h"

namespace {

constexpr int kLineTextSize = 20000;

// The socket thread logs beside the main thread: the stream, its writes and its switch to
// standard error are taken under the lock, so that no write meets a stream another closed.
std::mutex gLogLock;
std::FILE* gLogStream = nullptr;
std::string gLogName;

}  // namespace

void OpenLog(const char* fileName) {
  if (fileName == nullptr) {
    return;
  }
  const std::lock_guard lock(gLogLock);
  gLogName = fileName;
  // Only a regular file: a pipe would hold the game up at the open until it had a reader.
  gLogStream = platform::OpenRegularFile(fileName, "a");
  if (gLogStream == nullptr) {
    const int error = errno;
    // A name where no file can be made passes in silence; what stands there and is no file is
    // named.
    if (error == EISDIR || error == ENXIO) {
      std::fprintf(stderr, "cannot open %s: %s; the log follows here\n", fileName,
                   platform::DescribeFileError(error));
    }
    gLogStream = stderr;
  }
}

void LogPrintf(int level, const char* format, ...) {
  // The level's digits and a blank, the text cut at kLineTextSize - 1 bytes, the newline.
  char line[kLineTextSize + 16];
  const int prefix = std::snprintf(line, sizeof line, "%02d ", level);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line + prefix, kLineTextSize, format, arguments);
  va_end(arguments);
  std::size_t length = std::strlen(line);
  line[length++] = '\n';
  const std::string_view whole(line, length);
  const std::lock_guard lock(gLogLock);
  if (gLogStream == nullptr) {
    return;
  }
  if (gLogStream == stderr) {
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    return;
  }
  // Written at once, whole or not at all: a full disk or the file-size limit leaves the log at
  // its last whole line, and the lines go on to standard error.
  if (!platform::AppendWhole(gLogStream, whole)) {
    std::fprintf(stderr,
                 "cannot write %s: %s; the log ends at its last whole line, the rest follows "
                 "here\n",
                 gLogName.c_str(), std::strerror(errno));
    std::fclose(gLogStream);
    gLogStream = stderr;
    std::fwrite(whole.data(), 1, whole.size(), stderr);
  }
}

void CloseLog() {
  const std::lock_guard lock(gLogLock);
  if (gLogStream != nullptr && gLogStream != stderr) {
    std::fclose(gLogStream);
  }
  gLogStream = nullptr;
}
