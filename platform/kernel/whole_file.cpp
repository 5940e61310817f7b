#include "platform/kernel/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/kernel/file.h"

namespace platform {

namespace {

// Writes the bytes into the open file made at `path` and closes it; removes it when it was not
// written whole.
bool WriteAndClose(std::FILE* file, const char* path, std::span<const std::uint8_t> bytes) {
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = errno;
  // The buffered bytes reach the file only here.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) {
    return true;
  }
  const int error = written ? errno : writeError;
  std::remove(path);
  errno = error;
  return false;
}

// Moves `size` bytes by `step` (a pread or pwrite of the bytes from `done` on), again where a
// signal or a short count stops it; false at an error or the file's end.
template <typename Step>
bool MoveAll(std::size_t size, Step step) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t moved = step(done);
    if (moved < 0 && errno == EINTR) {
      continue;
    }
    if (moved <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(moved);
  }
  return true;
}

// Reads exactly `bytes.size()` bytes at `offset`.
bool ReadAt(int descriptor, std::span<char> bytes, off_t offset) {
  return MoveAll(bytes.size(), [&](std::size_t done) {
    return ::pread(descriptor, bytes.data() + done, bytes.size() - done,
                   offset + static_cast<off_t>(done));
  });
}

// Writes all of `bytes` at `offset`.
bool WriteAt(int descriptor, std::string_view bytes, off_t offset) {
  return MoveAll(bytes.size(), [&](std::size_t done) {
    return ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                    offset + static_cast<off_t>(done));
  });
}

}  // namespace

bool WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
  return WriteAndClose(OpenRegularFile(path, "wb"), path, bytes);
}

bool WriteNewWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
  return WriteAndClose(CreateNewFile(path), path, bytes);
}

bool AppendWhole(std::FILE* file, std::string_view text) {
  const int descriptor = ::fileno(file);
  // -1 where the file has no end to go back to (a pipe, a terminal).
  const off_t end = ::lseek(descriptor, 0, SEEK_END);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : EIO;
      if (end >= 0) {
        [[maybe_unused]] const int cut = ::ftruncate(descriptor, end);
      }
      errno = error;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::optional<KeptLines> KeepLastLines(const char* path, std::uint64_t limit, std::size_t tail) {
  const int descriptor = OpenRegularDescriptor(path, O_RDWR);
  if (descriptor < 0) {
    return std::nullopt;
  }
  std::optional<KeptLines> result;
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && static_cast<std::uint64_t>(info.st_size) > limit) {
    std::vector<char> last(tail);
    if (ReadAt(descriptor, last, info.st_size - static_cast<off_t>(tail))) {
      // The lines begin after the first line end: the bytes before it are a cut line's end.
      const auto lineEnd = std::find(last.begin(), last.end(), '\n');
      const std::string_view kept =
          lineEnd == last.end()
              ? std::string_view()
              : std::string_view(&*lineEnd + 1, static_cast<std::size_t>(last.end() - lineEnd - 1));
      if (WriteAt(descriptor, kept, 0) &&
          ::ftruncate(descriptor, static_cast<off_t>(kept.size())) == 0) {
        result = KeptLines{static_cast<std::uint64_t>(info.st_size), kept.size()};
      }
    }
  }
  ::close(descriptor);
  return result;
}

}  // namespace platform
