// An open C file that closes itself: the one way the code holds a FILE it opened.
#pragma once

#include <cstdio>
#include <memory>

namespace arena {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Null when the file cannot be opened (errno says why).
inline UniqueFile OpenFile(const char* path, const char* mode) {
  return UniqueFile(std::fopen(path, mode));
}

}  // namespace arena
