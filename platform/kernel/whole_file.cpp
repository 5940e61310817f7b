#include "platform/kernel/whole_file.h"

#include <unistd.h>

#include <cerrno>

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

}  // namespace platform
