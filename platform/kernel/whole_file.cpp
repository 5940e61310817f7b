#include "platform/kernel/whole_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/unique_file.h"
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

// Takes the exclusive lock of the open file, waiting while another holds it; false where it
// cannot be had (a file system without such locks).
bool Lock(int descriptor) {
  int locked = 0;
  do {
    locked = ::flock(descriptor, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// Writes `kept` to a new file beside `path`, gives it the owner, group and permissions of the
// open file `original` and renames it over `path`; the new file is removed when a step fails.
bool ReplaceWith(const char* path, std::FILE* original, std::string_view kept) {
  std::string beside = std::string(path) + ".XXXXXX";
  const int made = ::mkostemp(beside.data(), O_CLOEXEC);
  if (made < 0) {
    return false;
  }
  arena::UniqueFile copy(::fdopen(made, "wb"));
  if (!copy) {
    ::close(made);
  }
  const bool written = copy && WriteAt(made, kept, 0) && GiveFileIdentity(copy.get(), original) &&
                       ::fsync(made) == 0;
  if (copy && std::fclose(copy.release()) == 0 && written && ::rename(beside.c_str(), path) == 0) {
    return true;
  }
  ::unlink(beside.c_str());
  return false;
}

}  // namespace

bool WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
  return WriteAndClose(OpenRegularFile(path, "wb"), path, bytes);
}

bool WriteNewWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
  return WriteAndClose(CreateNewFile(path), path, bytes);
}

bool WriteWholeFileAtName(const char* path, std::span<const std::uint8_t> bytes) {
  struct stat info {};
  if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
    errno = EMLINK;
    return false;
  }
  // Opened without cutting it, so that a file of other names is seen before a byte of it changes.
  const int descriptor = OpenRegularDescriptor(path, O_WRONLY | O_CREAT | O_NOFOLLOW);
  if (descriptor < 0) {
    if (errno == ELOOP) {
      errno = EMLINK;
    }
    return false;
  }
  int error = ::fstat(descriptor, &info) != 0 ? errno : info.st_nlink > 1 ? EMLINK : 0;
  if (error == 0 && ::ftruncate(descriptor, 0) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(descriptor);
    errno = error;
    return false;
  }
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
  }
  return WriteAndClose(file, path, bytes);
}

bool AppendWhole(std::FILE*& file, const char* path, std::string_view text) {
  // Written as it is where the file cannot be locked.
  bool locked = Lock(::fileno(file));
  struct stat info {};
  while (locked && ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_nlink == 0) {
    std::FILE* again = OpenRegularFile(path, "a");
    if (again == nullptr) {
      const int error = errno;
      ::flock(::fileno(file), LOCK_UN);
      errno = error;
      return false;
    }
    // Closing lets go of the old file's lock.
    std::fclose(file);
    file = again;
    locked = Lock(::fileno(file));
  }
  const int descriptor = ::fileno(file);
  // -1 where the file has no end to go back to (a pipe, a terminal).
  const off_t end = ::lseek(descriptor, 0, SEEK_END);
  std::size_t done = 0;
  bool written = true;
  while (written && done < text.size()) {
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
      written = false;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (locked) {
    const int error = errno;
    ::flock(descriptor, LOCK_UN);
    errno = error;
  }
  return written;
}

std::optional<KeptLines> KeepLastLines(const char* path, std::uint64_t limit, std::size_t tail) {
  // Exactly the file at the name, never through a link; one whose bytes this process may not
  // read is opened for writing, and keeps no lines.
  bool readable = true;
  int descriptor = OpenRegularDescriptor(path, O_RDONLY | O_NOFOLLOW);
  if (descriptor < 0 && errno == EACCES) {
    readable = false;
    descriptor = OpenRegularDescriptor(path, O_WRONLY | O_NOFOLLOW);
  }
  if (descriptor < 0) {
    return std::nullopt;
  }
  // Closing it lets go of the lock.
  const arena::UniqueFile file(::fdopen(descriptor, readable ? "rb" : "wb"));
  if (!file) {
    ::close(descriptor);
    return std::nullopt;
  }
  struct stat info {};
  // The links are counted under the lock: a file another game has cut meanwhile has none left.
  if (!Lock(descriptor) || ::fstat(descriptor, &info) != 0 || info.st_nlink != 1 ||
      static_cast<std::uint64_t>(info.st_size) <= limit) {
    return std::nullopt;
  }
  std::vector<char> last(readable ? tail : 0);
  if (!ReadAt(descriptor, last, info.st_size - static_cast<off_t>(last.size()))) {
    return std::nullopt;
  }
  // The lines begin after the first line end: the bytes before it are a cut line's end.
  const auto lineEnd = std::find(last.begin(), last.end(), '\n');
  std::string kept(lineEnd == last.end() ? last.end() : lineEnd + 1, last.end());
  // A last line without its line end is ended, so that the next line begins a line.
  if (!kept.empty() && kept.back() != '\n') {
    kept += '\n';
  }
  if (!ReplaceWith(path, file.get(), kept)) {
    return std::nullopt;
  }
  return KeptLines{static_cast<std::uint64_t>(info.st_size), kept.size()};
}

}  // namespace platform
