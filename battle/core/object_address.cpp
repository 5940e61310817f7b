#include "battle/core/object_address.h"

#include <algorithm>

#include "battle/core/log.h"
#include "common/messages.h"

bool IsFreeObjectAddress(const char* kind, std::uint32_t address) {
  const auto* fixed =
      std::ranges::find(kFixedMailboxes, address, [](const FixedMailbox& m) { return m.address; });
  if (fixed == kFixedMailboxes.end()) {
    return true;
  }
  LogPrintf(0, "%s 0x%08X refused: the address of %.*s", kind, address,
            static_cast<int>(fixed->owner.size()), fixed->owner.data());
  return false;
}
