#include "platform/icmp/icmp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/byte_reader.h"
#include "platform/icmp/echo_packet.h"

namespace {

// Only the loopback address is ever pinged.
const IPAddr kLoopback = htonl(INADDR_LOOPBACK);

TEST(Icmp, LoopbackAnswersAnEchoWithItsData) {
  HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "this machine forbids ICMP sockets to this user (error " << GetLastError()
                 << "): the echo through the real path is not run";
  }
  std::vector<BYTE> request(64, 0xAA);
  // The size of the reply buffer that the system check gives, which holds part of the data.
  std::vector<BYTE> reply(92, 0);
  for (int echo = 0; echo < 3; ++echo) {
    ASSERT_EQ(IcmpSendEcho(icmp, kLoopback, request.data(), 64, nullptr, reply.data(),
                           static_cast<DWORD>(reply.size()), 2000),
              1u)
        << "error " << GetLastError();
    ICMP_ECHO_REPLY record;
    std::memcpy(&record, reply.data(), sizeof record);
    EXPECT_EQ(record.Address, kLoopback);
    EXPECT_EQ(record.Status, IP_SUCCESS);
    EXPECT_LT(record.RoundTripTime, 2000u);
    EXPECT_EQ(record.DataSize, reply.size() - sizeof record);
    EXPECT_EQ(record.Data, reply.data() + sizeof record);
    EXPECT_EQ(reply[sizeof record], 0xAA);
    EXPECT_EQ(reply.back(), 0xAA);
  }
  EXPECT_TRUE(IcmpCloseHandle(icmp));
  EXPECT_FALSE(IcmpCloseHandle(icmp));
}

// A raw ICMP socket of the test's own, which sees every ICMP packet that reaches this machine
// and can send any; closed with the object.
class RawIcmpSocket {
 public:
  RawIcmpSocket() : socket_(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP)) {}
  ~RawIcmpSocket() {
    if (socket_ >= 0) {
      ::close(socket_);
    }
  }
  RawIcmpSocket(const RawIcmpSocket&) = delete;
  RawIcmpSocket& operator=(const RawIcmpSocket&) = delete;
  bool IsOpen() const { return socket_ >= 0; }

  // The identifier and sequence of the next packet of `type` (8 a request, 0 a reply) that
  // carries `data`; nothing when none comes within two seconds.
  std::optional<std::pair<WORD, WORD>> Await(std::uint8_t type, const std::vector<BYTE>& data) {
    std::vector<std::uint8_t> packet(65536);
    pollfd waiting{socket_, POLLIN, 0};
    while (::poll(&waiting, 1, 2000) > 0) {
      const ssize_t size = ::recv(socket_, packet.data(), packet.size(), 0);
      if (size <= 0) {
        return std::nullopt;
      }
      arena::ByteReader reader(packet.data(), static_cast<std::size_t>(size));
      reader.Skip(static_cast<std::size_t>(reader.U8() & 0x0F) * 4 - 1);  // the IP header
      const std::uint8_t packetType = reader.U8();
      reader.Skip(3);  // code and checksum
      const WORD identifier = reader.U16BigEndian();
      const WORD sequence = reader.U16BigEndian();
      const std::span<const std::uint8_t> rest = reader.Span(reader.remaining());
      if (reader.ok() && packetType == type && std::ranges::equal(rest, data)) {
        return std::pair{identifier, sequence};
      }
    }
    return std::nullopt;
  }

  // Sends an echo reply with these fields to the loopback address, as that address would.
  bool SendReply(WORD identifier, WORD sequence, const std::vector<BYTE>& data) {
    std::vector<std::uint8_t> reply = platform::MakeEchoRequest(identifier, sequence, data.data(),
                                                                static_cast<WORD>(data.size()));
    // Type 0 instead of 8: the checksum takes back the 0x0800 gone from the first word.
    reply[0] = 0;
    std::uint32_t checksum = ((std::uint32_t{reply[2]} << 8) | reply[3]) + 0x0800;
    checksum = (checksum & 0xFFFF) + (checksum >> 16);
    reply[2] = static_cast<std::uint8_t>(checksum >> 8);
    reply[3] = static_cast<std::uint8_t>(checksum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = kLoopback;
    return ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(reply.size());
  }

 private:
  int socket_;
};

// The ping sends each echo through a handle of its own. A reply to an earlier echo that comes
// late, as the next echo waits, is no answer to that echo: the next echo's reply is its own.
TEST(Icmp, ALateReplyToAnEarlierEchoIsNotTheNextEchosAnswer) {
  RawIcmpSocket watch;
  if (!watch.IsOpen()) {
    GTEST_SKIP() << "this user may not open a raw ICMP socket to send the late reply";
  }
  // Data no other process's echo carries.
  std::vector<BYTE> request(64, 0xAA);
  const pid_t pid = ::getpid();
  std::memcpy(request.data(), &pid, sizeof pid);
  std::vector<BYTE> late(request.size(), 0x55);
  std::vector<BYTE> reply(sizeof(ICMP_ECHO_REPLY) + request.size(), 0);
  HANDLE first = IcmpCreateFile();
  ASSERT_NE(first, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  ASSERT_EQ(IcmpSendEcho(first, kLoopback, request.data(), static_cast<WORD>(request.size()),
                         nullptr, reply.data(), static_cast<DWORD>(reply.size()), 2000),
            1u);
  EXPECT_TRUE(IcmpCloseHandle(first));
  const auto earlier = watch.Await(8, request);
  ASSERT_TRUE(earlier.has_value()) << "the first echo was not seen";

  HANDLE next = IcmpCreateFile();
  ASSERT_NE(next, INVALID_HANDLE_VALUE);
  // The late reply waits on every ICMP socket once the watching one has it.
  ASSERT_TRUE(watch.SendReply(earlier->first, earlier->second, late));
  ASSERT_TRUE(watch.Await(0, late).has_value());
  ASSERT_EQ(IcmpSendEcho(next, kLoopback, request.data(), static_cast<WORD>(request.size()),
                         nullptr, reply.data(), static_cast<DWORD>(reply.size()), 2000),
            1u);
  EXPECT_TRUE(IcmpCloseHandle(next));
  EXPECT_TRUE(std::equal(request.begin(), request.end(), reply.begin() + sizeof(ICMP_ECHO_REPLY)))
      << "the next echo took the late reply to the first";
}

TEST(Icmp, ABufferWithoutRoomForTheRecordAndAClosedHandleFail) {
  HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "this machine forbids ICMP sockets to this user";
  }
  BYTE request[8] = {};
  std::vector<BYTE> reply(sizeof(ICMP_ECHO_REPLY) - 1);
  EXPECT_EQ(IcmpSendEcho(icmp, kLoopback, request, sizeof request, nullptr, reply.data(),
                         static_cast<DWORD>(reply.size()), 100),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_TRUE(IcmpCloseHandle(icmp));
  reply.resize(200);
  EXPECT_EQ(IcmpSendEcho(icmp, kLoopback, request, sizeof request, nullptr, reply.data(),
                         static_cast<DWORD>(reply.size()), 100),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
