/*
 * Reads and writes whole files for the data tools, reporting every failure as std::runtime_error
 * text of the form "cannot open|read|write PATH: reason". ReadFileBytes first asks FindReadError,
 * which resolves the name, refuses non-regular kinds and probes an open, then reads in 64 KiB
 * chunks under a byte cap, checked both by fstat and while reading. WriteFileBytes refuses empty
 * names and non-regular targets before handing the bytes to the platform writer.
 */
#include "tools/mkdata/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/file_kind.h"
#include "base/unique_file.h"
#include "platform/kernel/file.h"
#include "platform/kernel/whole_file.h"

namespace mkdata {

namespace {

std::string Reason(const std::string& action, const std::string& path, int error) {
  return action + " " + path + ": " + std::strerror(error);
}

std::string KindReason(const std::string& action, const std::string& path, const char* kind) {
  return action + " " + path + ": it is " + kind + ", not a file";
}

// An empty name, which the system's reason ("No such file or directory") would leave unnamed.
std::string EmptyNameReason(const std::string& action) {
  return action + " \"\": an empty name names no file";
}

}  // namespace

std::optional<std::string> FindReadError(const std::string& path) {
  if (path.empty()) {
    return EmptyNameReason("cannot open");
  }
  // The resolved name is the one checked and opened, while every message names `path` as the
  // caller gave it.
  const std::string found = platform::ResolveFileName(path.c_str());
  if (const char* kind = arena::NotRegularKind(found.c_str())) {
    return KindReason("cannot open", path, kind);
  }
  // Without blocking, should a FIFO take the regular file's place meanwhile. The exact name's
  // reason is the one to give: the case-insensitive search only widens it.
  const int descriptor = ::open(found.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The descriptor only proves the file opens and is closed at once; the reading happens through a
  // second open below.
  if (descriptor < 0) {
    return Reason("cannot open", path, errno);
  }
  ::close(descriptor);
  return std::nullopt;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::uintmax_t largest) {
  if (const std::optional<std::string> error = FindReadError(path)) {
    throw std::runtime_error(*error);
  }
  const arena::UniqueFile file(platform::OpenFile(path.c_str(), "rb"));
  if (file == nullptr) {
    throw std::runtime_error(Reason("cannot open", path, errno));
  }
  // The limit is shown in whole megabytes: the default 64 << 20 reads "64 MB".
  const std::string tooLarge = "cannot read " + path + ": it holds more than " +
                               std::to_string(largest >> 20) + " MB, more than any input";
  struct stat status {};
  // A stat size over the cap refuses the file before any byte is read; when fstat fails, the cap
  // is still kept by the loop.
  if (::fstat(::fileno(file.get()), &status) == 0 &&
      static_cast<std::uintmax_t>(status.st_size) > largest) {
    throw std::runtime_error(tooLarge);
  }
  std::uint8_t buffer[65536];
  std::vector<std::uint8_t> bytes = HoldInput(path, [&] {
    std::vector<std::uint8_t> read;
    std::size_t got = 0;
    // The loop stops once more than `largest` bytes are held, so an endless input costs at most
    // one extra chunk before the size check below refuses it.
    while (read.size() <= largest && (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
      read.insert(read.end(), buffer, buffer + got);
    }
    return read;
  });
  if (std::ferror(file.get()) != 0) {
    // errno is kept before the message strings are built, since building them may change it.
    const int error = errno;
    throw std::runtime_error(Reason("cannot read", path, error));
  }
  if (bytes.size() > largest) {
    throw std::runtime_error(tooLarge);
  }
  return bytes;
}

std::string NoMemoryReason(const std::string& path) { return Reason("cannot read", path, ENOMEM); }

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (path.empty()) {
    throw std::runtime_error(EmptyNameReason("cannot write"));
  }
  // A FIFO would hold the writer until something reads it, and a device is no file to replace.
  if (const char* kind = arena::NotRegularKind(path.c_str())) {
    throw std::runtime_error(KindReason("cannot write", path, kind));
  }
  if (!platform::WriteWholeFile(path.c_str(), bytes)) {
    throw std::runtime_error(Reason("cannot write", path, errno));
  }
}

}  // namespace mkdata
