// What stands at a path that a program reads or writes as a file: a folder, a FIFO (which holds
// its opener until the other side comes), a socket or a device (which may never end) is no file.
#pragma once

#include <sys/stat.h>

namespace arena {

// "a folder", "a FIFO", "a socket", "a device" ... for a mode that is no regular file's, null for
// a regular file's.
inline const char* NotRegularKind(mode_t mode) {
  if (S_ISREG(mode)) {
    return nullptr;
  }
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISFIFO(mode)) {
    return "a FIFO";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "a device";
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
