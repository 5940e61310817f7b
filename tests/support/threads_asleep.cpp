#include "threads_asleep.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "hang_guard.h"

namespace test_support {
namespace {

// A thread's state letter ('R' running or runnable, 'S' sleeping ...) and its count of context
// switches, from /proc/self/task/TID/status; a state of 0 when the thread has ended meanwhile.
struct ThreadLook {
  char state = 0;
  std::uint64_t switches = 0;
  bool operator==(const ThreadLook&) const = default;
};

ThreadLook Look(const std::filesystem::path& task) {
  ThreadLook look;
  std::ifstream status(task / "status");
  std::string line;
  while (std::getline(status, line)) {
    const std::size_t colon = line.find(':');
    const std::size_t value = line.find_first_not_of(" \t", colon + 1);
    if (colon == std::string::npos || value == std::string::npos) {
      continue;
    }
    const std::string field = line.substr(0, colon);
    if (field == "State") {
      look.state = line[value];
    } else if (field == "voluntary_ctxt_switches" || field == "nonvoluntary_ctxt_switches") {
      look.switches += std::stoull(line.substr(value));
    }
  }
  return look;
}

// Every other thread's look, or nothing when one does not sleep.
std::optional<std::map<std::string, ThreadLook>> SleepingThreads() {
  const std::string self = std::to_string(::syscall(SYS_gettid));
  std::map<std::string, ThreadLook> looks;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const std::string id = task.path().filename().string();
    if (id == self) {
      continue;
    }
    const ThreadLook look = Look(task.path());
    if (look.state != 'S' && look.state != 0) {
      return std::nullopt;
    }
    looks[id] = look;
  }
  if (error) {
    return std::nullopt;
  }
  return looks;
}

// The process's TCP sockets of IPv4 addresses.
std::vector<int> TcpSockets() {
  std::vector<int> sockets;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const int fd = std::stoi(name);
    sockaddr_in address{};
    socklen_t size = sizeof address;
    int type = 0;
    socklen_t typeSize = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) == 0 && type == SOCK_STREAM &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
        address.sin_family == AF_INET) {
      sockets.push_back(fd);
    }
  }
  return sockets;
}

// The descriptor of this process's TCP socket bound to loopback `localPort`, or -1.
int SocketAtPort(std::uint16_t localPort) {
  for (const int fd : TcpSockets()) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
        ntohs(address.sin_port) == localPort && address.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
      return fd;
    }
  }
  return -1;
}

// Whether every byte the process's TCP sockets sent has been acknowledged: it has reached the
// receiving socket, whose reader the kernel woke before acknowledging.
bool SentBytesArrived() {
  for (const int fd : TcpSockets()) {
    int unacknowledged = 0;
    if (::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ProcessAtRest() {
  // Bytes that reached their socket before the second look woke its reader: after the first look
  // it has switched by the second, before it the reader has taken them.
  const std::optional<std::map<std::string, ThreadLook>> first = SleepingThreads();
  return first && SentBytesArrived() && first == SleepingThreads();
}

bool WaitUntilProcessAtRest() { return WaitUntil(ProcessAtRest); }

bool WaitUntilConnectionEndArrives(std::uint16_t localPort) {
  const int fd = SocketAtPort(localPort);
  if (fd < 0) {
    return false;
  }
  // A reset shows as an error and a hang-up, the peer's close as the end of the stream; poll
  // reports either without taking it from the socket.
  pollfd watched{fd, POLLRDHUP, 0};
  const int guardMs = static_cast<int>(std::chrono::milliseconds(kHangGuard).count());
  return ::poll(&watched, 1, guardMs) == 1 &&
         (watched.revents & (POLLERR | POLLHUP | POLLRDHUP)) != 0;
}

}  // namespace test_support
