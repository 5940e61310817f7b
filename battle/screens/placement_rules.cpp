// The placement rules over the catalogue and the loadout check that keeps a loadout within them.
#include <algorithm>

#include "base/saturating.h"
#include "battle/core/game_params.h"
#include "battle/screens/design_screen.h"

namespace {

int Value(std::size_t row) { return GetGameParamInt(row); }

// Null for a slot past the catalogue or for an empty catalogue entry.
const ModuleEntry* Module(std::uint32_t slot) {
  if (slot >= static_cast<std::uint32_t>(kModuleSlotCount) || !kModuleCatalogue[slot].Filled()) {
    return nullptr;
  }
  return &kModuleCatalogue[slot];
}

}  // namespace

const ModuleEntry* CDesignScreen::ModuleAt(int entry) const {
  const std::uint32_t slot = loadout_[static_cast<std::size_t>(entry)];
  // A loadout value of 0 means the bay is empty.
  return slot == 0 ? nullptr : Module(slot);
}

int CDesignScreen::BuiltInWeaponSlot() const {
  // The chassis' built-in weapon parameter is mapped through kWeaponMap. Values below 2 or past
  // the map give -1, meaning no built-in weapon.
  const int weapon = Value(BuiltInWeaponRow(chassis_));
  return weapon >= 2 && weapon < kWeaponMapSize ? kWeaponMap[static_cast<std::size_t>(weapon)] : -1;
}

// Returns 1 when catalogue slot `slot` may go in bay `bay`. Bay `bay` is left out of the
// single-module, bay-size and missile counts, so a module already in it is judged as if replacing
// itself.
int CDesignScreen::CanPlaceModule(int slot, int bay) const {
  if (slot < 0) {
    return 0;
  }
  const ModuleEntry* module = Module(static_cast<std::uint32_t>(slot));
  if (module == nullptr) {
    return 0;
  }
  // Slot 0 passes as soon as its catalogue entry is filled, with no further rule.
  if (slot == 0) {
    return 1;
  }
  const int builtInSlot = BuiltInWeaponSlot();
  const ModuleEntry* builtIn = builtInSlot >= 0 ? &kModuleCatalogue[builtInSlot] : nullptr;
  const auto holds = [this](int entry, int kind) {
    const ModuleEntry* fitted = ModuleAt(entry);
    return fitted != nullptr && fitted->kind == kind;
  };
  const auto anyHolds = [&](int kind) {
    for (int entry = 0; entry < kLoadoutSize; ++entry) {
      if (holds(entry, kind)) {
        return true;
      }
    }
    return builtIn != nullptr && builtIn->kind == kind;
  };

  // A single module may appear only once. It cannot also be the built-in weapon or sit in another
  // bay, and the stealth chassis takes neither stealth kind this way because CompleteLoadout adds
  // those.
  if (module->single != 0) {
    if (builtIn == module) {
      return 0;
    }
    for (int entry = 0; entry < kLoadoutSize; ++entry) {
      if (entry != bay &&
          loadout_[static_cast<std::size_t>(entry)] == static_cast<std::uint32_t>(slot)) {
        return 0;
      }
    }
    if (chassis_ == kStealthChassis &&
        (module->kind == kKindStealth || module->kind == kKindCloak)) {
      return 0;
    }
  }
  // The prerequisite kind may come from any bay, `bay` included, or from the built-in weapon.
  if (module->prerequisite != 0 && !anyHolds(module->prerequisite)) {
    return 0;
  }
  const int bays = Value(module->baysRow);
  if (bays == 0) {
    return 0;
  }
  // The server's rows may be anything: the sums stop at the ends of the 32-bit range.
  std::int32_t needed = bays;
  // Example: a 2-bay module with fitted modules of 3 and 4 bays in other bays needs 9, which is
  // compared with the chassis' row.
  for (int entry = 0; entry < kLoadoutSize; ++entry) {
    if (const ModuleEntry* fitted = ModuleAt(entry); entry != bay && fitted != nullptr) {
      needed = arena::SumHeld(needed, Value(fitted->baysRow));
    }
  }
  if (needed > Value(kChassisCatalogue[static_cast<std::size_t>(chassis_)].baysRow)) {
    return 0;
  }
  if (module->kind == kKindPhaseMultiplier && !anyHolds(kKindLaser)) {
    return 0;
  }
  if (module->kind == kKindMissile) {
    // Each launcher, fitted or built in, carries `packs` missiles. With packs 2 and one launcher,
    // a missile fits while one other bay holds a missile (1 < 2) and is refused at two.
    const int packs = Value(PARAM_MISSILE_PACKS_PER_LAUNCHER);
    std::int32_t capacity = builtIn != nullptr && builtIn->kind == kKindMissileLauncher ? packs : 0;
    int missiles = 0;
    for (int entry = 0; entry < kLoadoutSize; ++entry) {
      capacity = arena::SumHeld(capacity, holds(entry, kKindMissileLauncher) ? packs : 0);
      missiles += entry != bay && holds(entry, kKindMissile) ? 1 : 0;
    }
    if (missiles >= capacity) {
      return 0;
    }
  }
  if (module->kind == kKindReconCapture && !reconCaptureAllowed_) {
    return 0;
  }
  return 1;
}

void CDesignScreen::ValidateLoadout() {
  // Sweeps from the last bay down and repeats until a pass empties nothing. Emptying one bay, such
  // as a launcher or a prerequisite, can make others fail.
  for (bool emptied = true; emptied;) {
    emptied = false;
    for (int entry = kLoadoutSize - 1; entry >= 0; --entry) {
      std::uint32_t& slot = loadout_[static_cast<std::size_t>(entry)];
      if (slot != 0 && CanPlaceModule(static_cast<int>(slot), entry) == 0) {
        slot = 0;
        emptied = true;
      }
    }
  }
}

void CDesignScreen::CheckLoadout(bool opening) {
  ValidateLoadout();
  // After validation, filled bays are packed to the front in their order, and `followed` tracks
  // where the current bay's module moves to.
  int next = 0;
  int followed = currentBay_;
  for (int entry = 0; entry < kLoadoutSize; ++entry) {
    const std::uint32_t slot = loadout_[static_cast<std::size_t>(entry)];
    if (slot == 0) {
      continue;
    }
    if (entry == currentBay_) {
      followed = next;
    }
    loadout_[static_cast<std::size_t>(entry)] = 0;
    loadout_[static_cast<std::size_t>(next++)] = slot;
  }
  // When opening, the cursor follows its module, or keeps its index if that bay was empty.
  // Otherwise it goes to the first free bay, or to 0 when all bays are full.
  currentBay_ = opening ? followed : (next < kLoadoutSize ? next : 0);
}

void CDesignScreen::CompleteLoadout() {
  // Stops at the first empty bay, so only a packed loadout is counted whole.
  loadoutCount_ =
      static_cast<int>(std::find(loadout_.begin(), loadout_.end(), 0u) - loadout_.begin());
  int next = loadoutCount_;
  const auto add = [this, &next](int slot) {
    if (next < kLoadoutSize) {
      loadout_[static_cast<std::size_t>(next++)] = static_cast<std::uint32_t>(slot);
    }
  };
  // Stealth and cloak, then the built-in weapon, are appended after the chosen modules while bays
  // remain, and the remaining bays are cleared.
  if (chassis_ == kStealthChassis) {
    add(kStealthSlot);
    add(kCloakSlot);
  }
  if (const int builtIn = BuiltInWeaponSlot(); builtIn >= 0) {
    add(builtIn);
  }
  std::fill(loadout_.begin() + next, loadout_.end(), 0u);
}
