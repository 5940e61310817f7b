// The names a binding editor shows for the key bindings: one list of the group names by group
// number, then the built-in table's action names in its row order, then a null entry. The
// library carries it for that editor; the game itself never shows it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "battle/controls/built_in_key_bindings.h"
#include "battle/controls/key_binding.h"
#include "battle/controls/player_commands.h"

inline constexpr std::array<const char*, kKeyBindingGroups + kBuiltInKeyBindingRows + 1>
    kKeyBindingNames = {
        // Groups kBindingGroupManeuvering to kBindingGroupDebug: the list is sized by their
        // count, and every entry must be a name.
        "Maneuvering",
        "Turret",
        "Weapon Usage",
        "Targeting Computer",
        "Missiles",
        "Mines",
        "Cockpit Options",
        "Chat",
        "Satellite Control",
        "Shield Operation",
        "Special",
        "Debug",
        // Rows 0 to 78.
        "Stealth",
        "Cloak",
        "Flag Catcher Toggle",
        "Night Vision",
        "Phase Multiplier",
        "Call Satellite",
        "Recon Capture",
        "Raise",
        "Battery Drain",
        "Swivel Right",
        "Deactivator",
        "Flash",
        "Guided",
        "Phoenix",
        "Detonator",
        "Mine Sweeper",
        "Shell Camera Toggle",
        "Deactivator",
        "Proximity",
        "Recharge",
        "Center Turret",
        "Turbo",
        "Satellite Camera",
        "Swivel Left",
        "Rocket",
        "Lower",
        "Team Roster",
        "Grid Map",
        "Radar Depth",
        "Version",
        "Console Mode",
        "Full Screen Toggle",
        "Help",
        "Ground Texture Toggle",
        "Sharpshooter Zoom In",
        "Sharpshooter Zoom Out",
        "Sharpshooter Off",
        "Left",
        "Right",
        "Forward",
        "Reverse",
        "Fire",
        "Next Weapon",
        "Toggle Forward Shield",
        "Toggle Rear Shield",
        "Equalize Allocation",
        "Allocate Forward",
        "Allocate Rear",
        "Fire Flare",
        "Next Shell",
        "Target Enemy/Next",
        "Target Prior Enemy",
        "Open Message",
        "Team Message",
        "External Camera Toggle",
        "External Camera Forward",
        "External Camera Back",
        "User Render Toggle",
        "User Sky Toggle",
        "Enter Design Mode",
        "Light Level Down",
        "Light Level Up",
        "Position Report",
        "Framerate",
        "Latency Report",
        "Precision Aiming",
        "Screen Capture",
        "Scroll Up",
        "Scroll Down",
        "Enter Recon",
        "Macro 1",
        "Macro 2",
        "Macro 3",
        "Macro 4",
        "Macro 5",
        "Macro 6",
        "Macro 7",
        "Macro 8",
        "Rockets",
        nullptr,
};

namespace key_binding_names_check {

// Every entry but the last is a name; the last is the null entry that ends the list.
constexpr bool EndsWithTheOnlyNull() {
  for (std::size_t i = 0; i + 1 < kKeyBindingNames.size(); ++i) {
    if (kKeyBindingNames[i] == nullptr || std::string_view(kKeyBindingNames[i]).empty()) {
      return false;
    }
  }
  return kKeyBindingNames.back() == nullptr;
}

// The command a built-in row presses is named after the row's action, spaces and signs left out
// ("Target Enemy/Next" presses kCommandTargetEnemyNext); the name may go on to tell two actions
// of one name apart (the Deactivator missile and mine). A row that presses nothing is skipped.
constexpr bool PressCommandsCarryActionNames() {
  constexpr std::string_view kPrefix = "kCommand";
  for (std::size_t row = 0; row < kBuiltInKeyBindingRows; ++row) {
    const auto press = static_cast<std::uint32_t>(kBuiltInKeyBindings[row].pressCommand);
    if (press == kCommandNone) {
      continue;
    }
    const std::string_view name = kPlayerCommands[PlayerCommandIndex(press)].name;
    std::size_t at = kPrefix.size();
    for (const char c : std::string_view(kKeyBindingNames[kKeyBindingGroups + row])) {
      const bool letterOrDigit =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (!letterOrDigit) {
        continue;
      }
      if (at >= name.size() || name[at] != c) {
        return false;
      }
      ++at;
    }
  }
  return true;
}

static_assert(EndsWithTheOnlyNull());
static_assert(PressCommandsCarryActionNames());

}  // namespace key_binding_names_check
