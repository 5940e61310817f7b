/*
 * The address is checked against 0, then the player's tank, then the fixed mailboxes; the first
 * match names the owner that a refusal logs.
 */
#include "battle/core/object_address.h"

#include <algorithm>
#include <string_view>

#include "battle/core/log.h"
#include "common/messages.h"

namespace {

// Who bears `address` among the mailboxes an object must not share, or nothing.
std::string_view OwnerOf(std::uint32_t address, std::uint32_t playerTank) {
  if (address == 0) {
    return "a mailbox not yet addressed";
  }
  if (address == playerTank) {
    return "the player's tank";
  }
  const auto* fixed =
      std::ranges::find(kFixedMailboxes, address, [](const FixedMailbox& m) { return m.address; });
  // An empty view stands for no owner, so the caller treats the address as free.
  return fixed == kFixedMailboxes.end() ? std::string_view() : fixed->owner;
}

}  // namespace

bool IsFreeObjectAddress(const char* kind, std::uint32_t address, std::uint32_t playerTank) {
  const std::string_view owner = OwnerOf(address, playerTank);
  if (owner.empty()) {
    return true;
  }
  // %.*s needs no terminating zero in the view.
  LogPrintf(0, "%s 0x%08X refused: the address of %.*s", kind, address,
            static_cast<int>(owner.size()), owner.data());
  return false;
}
