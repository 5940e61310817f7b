#include "battle/arena/object_address.h"

#include <algorithm>
#include <string_view>

#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/own_tank.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/arena/tank.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "common/messages.h"

namespace {

template <class Object>
bool Bears(LinkNode* list, std::uint32_t address) {
  return std::ranges::any_of(ListMembers<Object>(list), [address](const Object* object) {
    return object->Address() == address;
  });
}

// A kind of arena object that bears an address the server gives, and whether one of them that
// takes messages bears it now. A tank whose removal has come, and a missile that has ended, are
// gone at the next frame and take no more orders.
struct AddressHolder {
  std::string_view kind;   // as the kinds' creating records name it
  std::string_view owner;  // as the refusal names the holder
  bool (*bears)(std::uint32_t address);
  // The other kind whose record may take the address: its object ends the holder there.
  std::string_view endedBy = {};
};

constexpr AddressHolder kAddressHolders[] = {
    {"player tank", "the player's tank",
     [](std::uint32_t address) { return address == gOwnTankId; }},
    // The player's tank's record ends the remote tank at its id (CreateOwnTankRow).
    {"tank", "a live tank",
     [](std::uint32_t address) {
       return std::ranges::any_of(ListMembers<CTank>(gTankList), [address](const CTank* tank) {
         return tank->isLocal == 0 && tank->finished == 0 && tank->Address() == address;
       });
     },
     "player tank"},
    {"tower", "a live tower",
     [](std::uint32_t address) { return Bears<CDefenseTower>(gTowerList, address); }},
    {"recon gun", "a live recon gun",
     [](std::uint32_t address) { return Bears<CReconGun>(gReconGunList, address); }},
    {"mine", "a live mine", [](std::uint32_t address) { return Bears<CMine>(gMineList, address); }},
    {"recon drone", "a live recon drone",
     [](std::uint32_t address) { return Bears<CRecon>(gReconList, address); }},
    {"flag", "a live flag", [](std::uint32_t address) { return Bears<CFlag>(gFlagList, address); }},
    {"missile", "a live missile",
     [](std::uint32_t address) {
       return std::ranges::any_of(ListMembers<CMissile>(gMissileList),
                                  [address](const CMissile* missile) {
                                    return !missile->IsFinished() && missile->Address() == address;
                                  });
     }},
};

// Who bears `address` among the mailboxes an object of `kind` must not share, or nothing.
std::string_view OwnerOf(std::string_view kind, std::uint32_t address) {
  if (address == 0) {
    return "a mailbox not yet addressed";
  }
  const auto* fixed =
      std::ranges::find(kFixedMailboxes, address, [](const FixedMailbox& m) { return m.address; });
  if (fixed != kFixedMailboxes.end()) {
    return fixed->owner;
  }
  for (const AddressHolder& holder : kAddressHolders) {
    if (holder.kind != kind && holder.endedBy != kind && holder.bears(address)) {
      return holder.owner;
    }
  }
  return {};
}

}  // namespace

bool IsFreeObjectAddress(const char* kind, std::uint32_t address) {
  const std::string_view owner = OwnerOf(kind, address);
  if (owner.empty()) {
    return true;
  }
  LogPrintf(0, "%s 0x%08X refused: the address of %.*s", kind, address,
            static_cast<int>(owner.size()), owner.data());
  return false;
}
