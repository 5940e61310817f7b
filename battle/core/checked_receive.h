// The one size check of received messages. The network client's gate drops what the server sends
// too short for its type; posts made inside the client do not pass it, so every mailbox owner
// receives through ReceiveChecked, which applies the same catalogue minimum. A type with several
// forms passes with its shortest: the receiver that reads a longer form checks it with HoldsRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/mailbox.h"

// True when the payload holds `bytes`; else logs "short message: type ..., N bytes of M" once
// and gives false.
bool HoldsRecord(std::uint32_t type, std::span<const std::uint8_t> payload, std::size_t bytes);

// HoldsRecord with the fewest bytes the message catalogue gives the type as received.
bool HoldsReceivedSize(std::uint32_t type, std::span<const std::uint8_t> payload);

// The oldest queued message that holds its type's catalogue minimum, or null once the queue is
// empty. Each shorter message on the way is dropped and logged once.
MailboxMessagePtr ReceiveChecked(CMailbox& mailbox);
