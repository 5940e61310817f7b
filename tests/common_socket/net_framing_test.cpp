/*
 * Tests the wire framing helpers: header fields written and read little-endian, one field at a
 * time; datagrams accepted only when their bytes cover the header's length; and staleness of
 * sequence numbers that wrap. The last two tests run tables of cases, so a new rule is covered by
 * adding a row.
 */
#include "common/socket/net_framing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

TEST(NetFramingTest, HeadersAreLittleEndianFieldByField) {
  std::array<std::uint8_t, kNetHeaderSize> header{};
  WriteNetHeader(header, NetHeader{0x10001, 0x1000010, 2});
  // Each 32-bit field goes low byte first: 0x10001 becomes 01 00 01 00. Three fields make the
  // 12-byte header, and the datagram header adds the sequence as a fourth.
  EXPECT_EQ(header, (std::array<std::uint8_t, 12>{0x01, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x01,
                                                  0x02, 0x00, 0x00, 0x00}));
  const NetHeader read = ReadNetHeader(header);
  EXPECT_EQ(read.address, 0x10001u);
  EXPECT_EQ(read.type, 0x1000010u);
  EXPECT_EQ(read.length, 2u);

  std::array<std::uint8_t, kNetDatagramHeaderSize> datagram{};
  WriteNetDatagramHeader(datagram, NetDatagramHeader{0x90005, 0x4001006, 36, 0xA1B2C3D4});
  EXPECT_EQ(datagram,
            (std::array<std::uint8_t, 16>{0x05, 0x00, 0x09, 0x00, 0x06, 0x10, 0x00, 0x04, 0x24,
                                          0x00, 0x00, 0x00, 0xD4, 0xC3, 0xB2, 0xA1}));
}

// The header's length is set apart from the payload actually appended, so a datagram can claim
// more or fewer bytes than it carries. Filler is 0xEE and the sequence is always 77.
std::vector<std::uint8_t> MakeDatagram(std::uint32_t length, std::size_t payloadBytes) {
  std::vector<std::uint8_t> bytes(kNetDatagramHeaderSize + payloadBytes, 0xEE);
  WriteNetDatagramHeader(std::span(bytes).first<kNetDatagramHeaderSize>(),
                         NetDatagramHeader{0x90001, 0x4001006, length, 77});
  return bytes;
}

// The payload is the header's length of the bytes that follow it; a datagram that lacks them is
// not read.
TEST(NetFramingTest, DatagramIsReadWhenItHoldsTheLengthItsHeaderGives) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool accepted;
    std::size_t payload;
  };
  // Bytes past the header's length are ignored, as in "length says less". A length of 0xFFFFFFFF
  // with only 8 bytes present is refused.
  const Case cases[] = {
      {"empty", {}, false, 0},
      {"shorter than the header", std::vector<std::uint8_t>(15, 0), false, 0},
      {"bare header", MakeDatagram(0, 0), true, 0},
      {"length matches", MakeDatagram(36, 36), true, 36},
      {"length says more", MakeDatagram(40, 36), false, 0},
      {"length says less", MakeDatagram(4, 36), true, 4},
      {"huge length", MakeDatagram(0xFFFFFFFF, 8), false, 0},
  };
  for (const Case& c : cases) {
    const auto read = ReadNetDatagram(c.bytes);
    EXPECT_EQ(read.has_value(), c.accepted) << c.name;
    if (read) {
      EXPECT_EQ(read->sequence, 77u) << c.name;
      EXPECT_EQ(read->message.address, 0x90001u) << c.name;
      EXPECT_EQ(read->message.payload.size(), c.payload) << c.name;
      // The payload is a view into the input buffer, not a copy: it starts at the byte right after
      // the 16-byte header.
      EXPECT_EQ(read->message.payload.data(), c.bytes.data() + kNetDatagramHeaderSize) << c.name;
    }
  }
}

// Sequences are byte counts that wrap at 2^32: one behind the last accepted is stale, an equal
// one is not, and a count that has passed 2^31 is still ahead of the counts before it.
TEST(NetFramingTest, StaleSequenceIsOneBehindTheLastAcceptedAcrossTheWrap) {
  const struct {
    std::uint32_t sequence;
    std::uint32_t lastAccepted;
    bool stale;
  } cases[] = {
      {100, 100, false},
      {99, 100, true},
      {250, 100, false},
      {0, 0x7FFFFFFF, true},
      {0x80000010, 0x7FFFFFF0, false},
      {0x7FFFFFFF, 0x80000010, true},
      {0xFFFFFFF0, 0x80000010, false},
      {0x80000000, 0xFFFFFFF0, true},
      {0x00000010, 0xFFFFFFF0, false},
      {0xFFFFFFFF, 0x00000010, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsStaleSequence(c.sequence, c.lastAccepted), c.stale)
        << std::hex << c.sequence << " after " << c.lastAccepted;
  }
}

}  // namespace
