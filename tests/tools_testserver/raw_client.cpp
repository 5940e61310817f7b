/*
 * Implements RawClient over POSIX sockets on loopback. The constructor connects TCP and binds a
 * UDP socket to a kernel-chosen port, which it reads back for UdpPort. Reads wait with poll
 * against a deadline, so a silent server ends a read instead of hanging the test. The free
 * functions lay out header words with ByteWriter: the TCP header is three words, and the datagram
 * header is the same three plus a sequence word.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/byte_writer.h"

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port and address go in network byte order, as sockaddr_in requires.
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool WaitReadable(int fd, std::chrono::milliseconds timeout) {
  pollfd entry{fd, POLLIN, 0};
  // poll returns 0 on timeout and -1 on error; both read as not readable.
  return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace

RawClient::RawClient(std::uint16_t tcp_port) {
  tcp_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in server = Loopback(tcp_port);
  // A failed connect leaves tcp_ at -1, which IsConnected reports and CloseTcp skips.
  if (::connect(tcp_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    ::close(tcp_);
    tcp_ = -1;
  }
  udp_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  // Port 0 lets the kernel pick a free port; getsockname then reads back which one it chose.
  sockaddr_in local = Loopback(0);
  ::bind(udp_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
  socklen_t size = sizeof local;
  ::getsockname(udp_, reinterpret_cast<sockaddr*>(&local), &size);
  udpPort_ = ntohs(local.sin_port);
}

RawClient::~RawClient() {
  CloseTcp();
  ::close(udp_);
}

// MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
// would end the test process; the result is not checked.
void RawClient::SendTcp(const std::vector<std::uint8_t>& bytes) {
  ::send(tcp_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void RawClient::SendDatagram(const std::vector<std::uint8_t>& bytes, std::uint16_t port) {
  const sockaddr_in server = Loopback(port);
  ::sendto(udp_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server),
           sizeof server);
}

void RawClient::CloseTcp() {
  if (tcp_ >= 0) {
    ::close(tcp_);
    tcp_ = -1;
  }
}

std::vector<std::uint8_t> RawClient::ReadTcp(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> bytes;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (bytes.size() < count) {
    // The time left is recomputed on each pass, so the timeout bounds the whole read rather than
    // each recv.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitReadable(tcp_, left)) {
      break;
    }
    // The chunk is sized to what is still missing, so recv never takes bytes past count.
    std::vector<std::uint8_t> chunk(count - bytes.size());
    const ssize_t got = ::recv(tcp_, chunk.data(), chunk.size(), 0);
    // 0 means the server closed the stream and below 0 means an error; either ends the read with
    // whatever arrived so far.
    if (got <= 0) {
      break;
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  return bytes;
}

bool RawClient::WaitForTcpClose(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitReadable(tcp_, left)) {
      return false;
    }
    std::uint8_t chunk[512];
    // recv returns 0 on an orderly close; data that arrives first is read and thrown away.
    if (::recv(tcp_, chunk, sizeof chunk, 0) <= 0) {
      return true;
    }
  }
}

std::optional<RawClient::Received> RawClient::ReadDatagram(std::chrono::milliseconds timeout) {
  if (!WaitReadable(udp_, timeout)) {
    return std::nullopt;
  }
  // 65536 bytes holds any UDP datagram whole, so none is cut short.
  std::vector<std::uint8_t> buffer(65536);
  sockaddr_in source{};
  socklen_t size = sizeof source;
  const ssize_t got = ::recvfrom(udp_, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&source), &size);
  if (got < 0) {
    return std::nullopt;
  }
  buffer.resize(static_cast<std::size_t>(got));
  return Received{std::move(buffer), ntohs(source.sin_port)};
}

std::vector<std::uint8_t> TcpHeaderBytes(std::uint32_t address, std::uint32_t type,
                                         std::uint32_t length) {
  arena::ByteWriter out;
  out.U32(address);
  out.U32(type);
  out.U32(length);
  return out.Take();
}

std::vector<std::uint8_t> DatagramHeaderBytes(std::uint32_t address, std::uint32_t type,
                                              std::uint32_t length, std::uint32_t sequence) {
  arena::ByteWriter out(TcpHeaderBytes(address, type, length));
  out.U32(sequence);
  return out.Take();
}

std::vector<std::uint8_t> PortBytes(std::uint16_t port) {
  arena::ByteWriter bytes;
  // Network order: port 0x1234 becomes the bytes 0x12, 0x34.
  bytes.U16BigEndian(port);
  return bytes.Take();
}

// a is taken by value, so the caller's vector is copied or moved in and returned extended.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
