// What stands at a path that a program reads or writes as a file: a folder, a FIFO (which holds
// its opener until the other side comes), a socket or a device (which may never end) is no file.
#pragma once

#include <sys/stat.h>

namespace arena {

enum class FileKind { kRegular, kFolder, kFifo, kSocket, kDevice, kUnknown };

// The kind of file a mode is of.
inline FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) {
    return FileKind::kRegular;
  }
  if (S_ISDIR(mode)) {
    return FileKind::kFolder;
  }
  if (S_ISFIFO(mode)) {
    return FileKind::kFifo;
  }
  if (S_ISSOCK(mode)) {
    return FileKind::kSocket;
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return FileKind::kDevice;
  }
  return FileKind::kUnknown;
}

// "a folder", "a FIFO", "a socket", "a device" ... for a mode that is no regular file's, null for
// a regular file's.
inline const char* NotRegularKind(mode_t mode) {
  switch (KindOfMode(mode)) {
    case FileKind::kRegular:
      return nullptr;
    case FileKind::kFolder:
      return "a folder";
    case FileKind::kFifo:
      return "a FIFO";
    case FileKind::kSocket:
      return "a socket";
    case FileKind::kDevice:
      return "a device";
    case FileKind::kUnknown:
      break;
  }
  return "a file of an unknown kind";
}

// As above for what stands at `path`, a link followed; null for a regular file and where nothing
// stands.
inline const char* NotRegularKind(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 ? NotRegularKind(status.st_mode) : nullptr;
}

}  // namespace arena
