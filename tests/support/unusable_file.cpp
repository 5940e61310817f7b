/*
 * Makes each kind of file that no program should wait on, read to its end or hold whole, and
 * measures what a call did with one: the bytes the process read, the page faults of the calling
 * thread, and whether the call returned within the hang guard. Each failure to make or measure
 * throws std::runtime_error, carrying errno's text where a system call failed. ReturnsWithinGuard
 * expects the pipe that MakeUnusableFile made, whose other end it opens to release a call still
 * waiting on it.
 */
#include "tests/support/unusable_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/hang_guard.h"

namespace test_support {

namespace {

// The pause between openings of the pipe's other end while the guarded call has still not
// returned.
constexpr std::chrono::milliseconds kReleaseInterval{100};

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path) {
  throw std::runtime_error(std::string("cannot make ") + what + " at " + path.string() + ": " +
                           std::strerror(errno));
}

void MakeSocket(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // sun_path must also hold the terminating zero, so a name as long as the field would be cut; it
  // fails with ENAMETOOLONG before any socket is made.
  if (name.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    Fail("a socket", path);
  }
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound =
      descriptor >= 0 &&
      ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // The descriptor is closed whether or not the bind worked; the socket file bind left at the path
  // stays behind with nothing listening on it.
  if (descriptor >= 0) {
    ::close(descriptor);
  }
  if (!bound) {
    Fail("a socket", path);
  }
}

void MakeSparseFile(const std::filesystem::path& path) {
  // O_EXCL makes an existing name a failure. ftruncate lengthens the file without writing, so it
  // reads as kHugeSparseFileBytes of zeros.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool sized =
      descriptor >= 0 && ::ftruncate(descriptor, static_cast<off_t>(kHugeSparseFileBytes)) == 0;
  if (descriptor >= 0) {
    ::close(descriptor);
  }
  if (!sized) {
    Fail("a sparse file", path);
  }
}

}  // namespace

const char* DescribeUnusableFile(UnusableFile kind) {
  switch (kind) {
    case UnusableFile::kPipe:
      return "a pipe";
    case UnusableFile::kSocket:
      return "a socket";
    case UnusableFile::kFolder:
      return "a folder";
    case UnusableFile::kZeroDeviceLink:
      return "a link to /dev/zero";
    case UnusableFile::kHugeSparseFile:
      return "a huge sparse file";
  }
  return "?";
}

void MakeUnusableFile(const std::filesystem::path& path, UnusableFile kind) {
  switch (kind) {
    case UnusableFile::kPipe:
      if (::mkfifo(path.c_str(), 0600) != 0) {
        Fail("a pipe", path);
      }
      return;
    case UnusableFile::kSocket:
      MakeSocket(path);
      return;
    case UnusableFile::kFolder:
      if (::mkdir(path.c_str(), 0700) != 0) {
        Fail("a folder", path);
      }
      return;
    case UnusableFile::kZeroDeviceLink:
      if (::symlink("/dev/zero", path.c_str()) != 0) {
        Fail("a link", path);
      }
      return;
    case UnusableFile::kHugeSparseFile:
      MakeSparseFile(path);
      return;
  }
}

std::uint64_t BytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  std::string field;
  std::uint64_t value = 0;
  // Each line of /proc/self/io is a name with its colon, then a number, so the fields are read in
  // pairs until rchar is found.
  while (io >> field >> value) {
    if (field == "rchar:") {
      return value;
    }
  }
  throw std::runtime_error("cannot read the count of bytes read from /proc/self/io");
}

std::uint64_t PageFaultsOfThisThread() {
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) != 0) {
    throw std::runtime_error(std::string("cannot count page faults: ") + std::strerror(errno));
  }
  return static_cast<std::uint64_t>(usage.ru_minflt) + static_cast<std::uint64_t>(usage.ru_majflt);
}

bool ReturnsWithinGuard(const std::function<void()>& call, const std::filesystem::path& pipe) {
  std::packaged_task<void()> task(call);
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  if (done.wait_for(kHangGuard) == std::future_status::ready) {
    thread.join();
    return true;
  }
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  // Opening and closing is repeated every kReleaseInterval until the call returns, since a single
  // opening may not release a call that opens or reads the pipe again.
  while (done.wait_for(kReleaseInterval) != std::future_status::ready) {
    const int end = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (end >= 0) {
      ::close(end);
    }
  }
  thread.join();
  // SIGPIPE's old handling is put back only after the join, so a write made while the call is
  // being released still meets the ignored signal.
  std::signal(SIGPIPE, previous);
  return false;
}

}  // namespace test_support
