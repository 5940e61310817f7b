#include "battle/controls/chat_macros.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/unique_file.h"
#include "battle/core/log.h"
#include "platform/kernel/file.h"

namespace {

// One line as a text-mode reader of at most kChatMacroLength characters gives it: CR LF is read
// as LF before the cut, so a CR LF line of 63 characters still fits whole. False at the end of
// the file.
bool ReadTextLine(std::FILE* file, std::string& line) {
  line.clear();
  while (line.size() < kChatMacroLength) {
    int c = std::fgetc(file);
    if (c == EOF) {
      break;
    }
    if (c == '\r') {
      const int next = std::fgetc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    line.push_back(static_cast<char>(c));
    if (c == '\n') {
      break;
    }
  }
  return !line.empty();
}

// Names a file at the name that gives no macros, and why.
void LogNotUsed(const char* fileName, const char* reason) {
  LogPrintf(0, "%s not used: %s; the chat macros are empty", fileName, reason);
}

}  // namespace

ChatMacros LoadChatMacros(const char* fileName) {
  ChatMacros macros;
  // Only a regular file: a pipe would hold the game up until it had a writer.
  const arena::UniqueFile file(platform::OpenRegularFile(fileName, "rb"));
  if (!file) {
    // A missing file passes in silence; what stands at the name and cannot be opened is named.
    if (errno != ENOENT) {
      LogNotUsed(fileName, platform::DescribeFileError(errno));
    }
    return macros;
  }
  errno = 0;
  for (std::string& macro : macros) {
    if (!ReadTextLine(file.get(), macro)) {
      break;
    }
    if (macro.back() == '\n') {
      macro.pop_back();
    }
    // The macro is a C string: it ends at a NUL, whatever else the line holds.
    macro.resize(std::min(macro.size(), macro.find('\0')));
  }
  if (std::ferror(file.get()) != 0) {
    LogNotUsed(fileName, (std::string("it cannot be read: ") + std::strerror(errno)).c_str());
    return ChatMacros{};
  }
  return macros;
}
