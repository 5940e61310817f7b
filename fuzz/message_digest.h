// Digests of what a fuzz target's input made the game send: FNV-1a over words and messages, so
// that an input run twice can be checked to send the same.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/mailbox.h"

namespace message_digest {

inline constexpr std::uint64_t kEmptyDigest = 0xCBF29CE484222325u;

// Adds words to an FNV-1a digest, byte by byte.
inline std::uint64_t AddToDigest(std::uint64_t digest, std::initializer_list<std::uint32_t> words) {
  for (const std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) {
      digest = (digest ^ ((word >> shift) & 0xFF)) * 0x100000001B3u;
    }
  }
  return digest;
}

// Adds a message (type, length, payload) to a digest.
inline std::uint64_t AddToDigest(std::uint64_t digest, const MailboxMessage& message) {
  digest = AddToDigest(digest, {message.type, message.length});
  for (const std::uint8_t byte : message.Bytes()) {
    digest = AddToDigest(digest, {byte});
  }
  return digest;
}

// Takes every message of a mailbox; the digest of them, in order, added to `digest`.
inline std::uint64_t Drain(CMailbox& mailbox, std::uint64_t digest = kEmptyDigest) {
  std::uint32_t length = 0;
  while (const MailboxMessagePtr message = mailbox.Receive(length)) {
    digest = AddToDigest(digest, *message);
  }
  return digest;
}

}  // namespace message_digest
