/*
 * Checks a received payload against a byte count and logs short ones, and drains a mailbox until a
 * message holds its type's catalogue minimum.
 */
#include "battle/core/checked_receive.h"

#include "battle/core/log.h"
#include "common/messages.h"

bool HoldsRecord(std::uint32_t type, std::span<const std::uint8_t> payload, std::size_t bytes) {
  if (payload.size() >= bytes) {
    return true;
  }
  LogPrintf(0, "short message: type 0x%08X, %u bytes of %u", type,
            static_cast<unsigned>(payload.size()), static_cast<unsigned>(bytes));
  return false;
}

bool HoldsReceivedSize(std::uint32_t type, std::span<const std::uint8_t> payload) {
  return HoldsRecord(type, payload, MinimumReceivedPayload(type));
}

MailboxMessagePtr ReceiveChecked(CMailbox& mailbox) {
  std::uint32_t length = 0;
  // A null message ends the loop; a short one is left behind as the next is received.
  while (MailboxMessagePtr message = mailbox.Receive(length)) {
    if (HoldsReceivedSize(message->type, message->Bytes())) {
      return message;
    }
  }
  return nullptr;
}
