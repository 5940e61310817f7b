#include "battle/core/log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/kernel/file.h"
#include "platform/kernel/whole_file.h"

namespace {

constexpr int kLineTextSize = 20000;

// The socket thread logs beside the main thread: the stream, its writes and its switch to
// standard error are taken under the lock, so that no write meets a stream another closed.
std::mutex gLogLock;
std::FILE* gLogStream = nullptr;
std::string gLogName;
// The last line, and how many times it came again since it was written.
std::string gLastLine;
unsigned long long gRepeats = 0;
// This game's bytes of lines written; once the next would pass kLogGameBytes the log is full,
// and the lines that come then are counted.
std::size_t gGameBytes = 0;
bool gFull = false;
unsigned long long gLeftOut = 0;

// "%02d %s\n": the level's digits and a blank, the text cut at kLineTextSize - 1 bytes, the
// newline.
std::string FormatLine(int level, const char* format, va_list arguments) {
  char line[kLineTextSize + 16];
  const int prefix = std::snprintf(line, sizeof line, "%02d ", level);
  std::vsnprintf(line + prefix, kLineTextSize, format, arguments);
  std::size_t length = std::strlen(line);
  line[length++] = '\n';
  return std::string(line, length);
}

// The log's own lines, at level 0.
std::string OwnLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string OwnLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string line = FormatLine(0, format, arguments);
  va_end(arguments);
  return line;
}

// Writes the line to the stream, under gLogLock.
void WriteLine(std::string_view whole) {
  if (gLogStream == stderr) {
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    return;
  }
  // Written at once, whole or not at all: a full disk or the file-size limit leaves the log at
  // its last whole line, and the lines go on to standard error.
  if (!platform::AppendWhole(gLogStream, gLogName.c_str(), whole)) {
    std::fprintf(stderr,
                 "cannot write %s: %s; the log ends at its last whole line, the rest follows "
                 "here\n",
                 gLogName.c_str(), std::strerror(errno));
    std::fclose(gLogStream);
    gLogStream = stderr;
    std::fwrite(whole.data(), 1, whole.size(), stderr);
  }
}

// Writes a line that stands for `lines` lines of the game within the game's bytes; the first
// that does not fit says the log is full instead, and it and the later ones are counted.
void WriteWithinBound(std::string_view whole, unsigned long long lines) {
  if (!gFull && gGameBytes + whole.size() <= kLogGameBytes) {
    gGameBytes += whole.size();
    WriteLine(whole);
    return;
  }
  if (!gFull) {
    gFull = true;
    WriteLine(
        OwnLine("the log is full for this game (%zu bytes): later lines are counted, not "
                "written",
                kLogGameBytes));
  }
  gLeftOut += lines;
}

// Writes how many times the last line came again, when it did.
void WriteRepeats() {
  if (gRepeats == 0) {
    return;
  }
  const unsigned long long repeats = gRepeats;
  gRepeats = 0;
  WriteWithinBound(
      OwnLine("the line above came %llu more time%s", repeats, repeats == 1 ? "" : "s"), repeats);
}

void ResetCounts() {
  gLastLine.clear();
  gRepeats = 0;
  gGameBytes = 0;
  gFull = false;
  gLeftOut = 0;
}

}  // namespace

void OpenLog(const char* fileName) {
  if (fileName == nullptr) {
    return;
  }
  const std::lock_guard lock(gLogLock);
  gLogName = fileName;
  ResetCounts();
  const std::optional<platform::KeptLines> kept =
      platform::KeepLastLines(fileName, kLogCarriedBytes, kLogKeptBytes);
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
  if (kept) {
    WriteWithinBound(OwnLine("%s held %llu bytes: the lines before its last %llu are dropped",
                             fileName, static_cast<unsigned long long>(kept->held),
                             static_cast<unsigned long long>(kept->kept)),
                     1);
  }
}

void LogPrintf(int level, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string line = FormatLine(level, format, arguments);
  va_end(arguments);
  const std::lock_guard lock(gLogLock);
  if (gLogStream == nullptr) {
    return;
  }
  if (line == gLastLine) {
    ++gRepeats;
    return;
  }
  WriteRepeats();
  WriteWithinBound(line, 1);
  gLastLine = std::move(line);
}

void CloseLog() {
  const std::lock_guard lock(gLogLock);
  if (gLogStream == nullptr) {
    return;
  }
  WriteRepeats();
  if (gLeftOut != 0) {
    WriteLine(OwnLine("the log left out %llu lines of this game", gLeftOut));
  }
  if (gLogStream != stderr) {
    std::fclose(gLogStream);
  }
  gLogStream = nullptr;
  ResetCounts();
}
