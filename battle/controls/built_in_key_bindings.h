// The library's built-in key bindings: the table a player without a "control.dat" plays with,
// and the rows appended to a file that holds fewer.
#pragma once

#include <array>
#include <cstddef>

#include "battle/controls/key_binding.h"
#include "battle/controls/player_commands.h"
#include "platform/dinput.h"

// The rows before the terminator. The array holds one more element, so adding a row without
// raising this count fails to compile with too many initializers. Removing a row without lowering
// it puts the terminator at index 78 and a zero-filled record at 79; the row check then rejects
// the terminator's group -1, and the terminator check rejects the zero record.
inline constexpr std::size_t kBuiltInKeyBindingRows = 79;

// The rows, then the terminating record (group -1, every other word 0). Rows 54 to 56 are bound
// to commands without effect, and row 24 to none: the rockets are on R (row 78).
inline constexpr std::array<KeyBinding, kBuiltInKeyBindingRows + 1> kBuiltInKeyBindings = {{
    // 0: Stealth
    {10, {{{DIK_1, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandStealth, kCommandNone},
    // 1: Cloak
    {10, {{{DIK_2, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandCloak, kCommandNone},
    // 2: Flag Catcher Toggle
    {10,
     {{{DIK_3, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandFlagCatcherToggle,
     kCommandNone},
    // 3: Night Vision
    {10, {{{DIK_4, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandNightVision, kCommandNone},
    // 4: Phase Multiplier
    {10,
     {{{DIK_5, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandPhaseMultiplier,
     kCommandNone},
    // 5: Call Satellite
    {8,
     {{{DIK_6, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandCallSatellite,
     kCommandNone},
    // 6: Recon Capture
    {10,
     {{{DIK_7, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandReconCapture,
     kCommandNone},
    // 7: Raise
    {1,
     {{{DIK_A, kKeyboardDevice, 0}, {0x22, kJoystickDevice, 0}, kNoChord}},
     0,
     kCommandRaise,
     kCommandPitchHold},
    // 8: Battery Drain
    {4, {{{DIK_B, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandBatteryDrain, kCommandNone},
    // 9: Swivel Right
    {1,
     {{{DIK_C, kKeyboardDevice, 0}, {0x21, kJoystickDevice, 0}, kNoChord}},
     0,
     kCommandSwivelRight,
     kCommandSwivelHold},
    // 10: Deactivator
    {4,
     {{{DIK_D, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandDeactivatorMissile,
     kCommandNone},
    // 11: Flash
    {4, {{{DIK_F, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandFlash, kCommandNone},
    // 12: Guided
    {4,
     {{{DIK_G, kKeyboardDevice, 0}, {1, kJoystickDevice, kCtrl}, kNoChord}},
     0,
     kCommandGuided,
     kCommandNone},
    // 13: Phoenix
    {4,
     {{{DIK_H, kKeyboardDevice, 0}, {1, kJoystickDevice, 0}, kNoChord}},
     0,
     kCommandPhoenix,
     kCommandNone},
    // 14: Detonator
    {5, {{{DIK_L, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandDetonator, kCommandNone},
    // 15: Mine Sweeper
    {5, {{{DIK_M, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandMineSweeper, kCommandNone},
    // 16: Shell Camera Toggle
    {10,
     {{{DIK_N, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandShellCameraToggle,
     kCommandNone},
    // 17: Deactivator
    {5,
     {{{DIK_O, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandDeactivatorMine,
     kCommandNone},
    // 18: Proximity
    {5, {{{DIK_P, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandProximity, kCommandNone},
    // 19: Recharge
    {8, {{{DIK_J, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandRecharge, kCommandNone},
    // 20: Center Turret
    {1,
     {{{DIK_S, kKeyboardDevice, 0}, {3, kJoystickDevice, 0}, kNoChord}},
     0,
     kCommandCenterTurret,
     kCommandNone},
    // 21: Turbo
    {10, {{{DIK_T, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandTurbo, kCommandNone},
    // 22: Satellite Camera
    {8,
     {{{DIK_V, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandSatelliteCamera,
     kCommandNone},
    // 23: Swivel Left
    {1,
     {{{DIK_X, kKeyboardDevice, 0}, {0x20, kJoystickDevice, 0}, kNoChord}},
     0,
     kCommandSwivelLeft,
     kCommandSwivelHold},
    // 24: Rocket
    {4, {{{DIK_Y, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandNone, kCommandNone},
    // 25: Lower
    {1,
     {{{DIK_Z, kKeyboardDevice, 0}, {0x23, kJoystickDevice, 0}, kNoChord}},
     0,
     kCommandLower,
     kCommandPitchHold},
    // 26: Team Roster
    {6, {{{DIK_F1, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandTeamRoster, kCommandNone},
    // 27: Grid Map
    {6, {{{DIK_F2, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandGridMap, kCommandNone},
    // 28: Radar Depth
    {6, {{{DIK_F3, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandRadarDepth, kCommandNone},
    // 29: Version
    {6, {{{DIK_F4, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandVersion, kCommandNone},
    // 30: Console Mode
    {6, {{{DIK_F5, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandConsoleMode, kCommandNone},
    // 31: Full Screen Toggle
    {6,
     {{{DIK_F6, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandFullScreenToggle,
     kCommandNone},
    // 32: Help
    {6, {{{DIK_F11, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandHelp, kCommandNone},
    // 33: Ground Texture Toggle
    {6,
     {{{DIK_F12, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandGroundTextureToggle,
     kCommandNone},
    // 34: Sharpshooter Zoom In
    {10,
     {{{DIK_SUBTRACT, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandSharpshooterZoomIn,
     kCommandSharpshooterZoomInRelease},
    // 35: Sharpshooter Zoom Out
    {10,
     {{{DIK_ADD, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandSharpshooterZoomOut,
     kCommandSharpshooterZoomOutRelease},
    // 36: Sharpshooter Off
    {10,
     {{{DIK_MULTIPLY, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandSharpshooterOff,
     kCommandNone},
    // 37: Left
    {0, {{{DIK_LEFT, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandLeft, kCommandTurnStop},
    // 38: Right
    {0,
     {{{DIK_RIGHT, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandRight,
     kCommandTurnStop},
    // 39: Forward
    {0,
     {{{DIK_UP, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandForward,
     kCommandThrottleHold},
    // 40: Reverse
    {0,
     {{{DIK_DOWN, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandReverse,
     kCommandThrottleHold},
    // 41: Fire
    {2,
     {{{DIK_SPACE, kKeyboardDevice, 0}, {0, kJoystickDevice, 0}, kNoChord}},
     0,
     kCommandFire,
     kCommandFireRelease},
    // 42: Next Weapon
    {2,
     {{{DIK_TAB, kKeyboardDevice, 0}, {0, kJoystickDevice, kCtrl}, kNoChord}},
     0,
     kCommandNextWeapon,
     kCommandNone},
    // 43: Toggle Forward Shield
    {9,
     {{{DIK_LBRACKET, kKeyboardDevice, kShift}, kNoChord, kNoChord}},
     0,
     kCommandToggleForwardShield,
     kCommandNone},
    // 44: Toggle Rear Shield
    {9,
     {{{DIK_RBRACKET, kKeyboardDevice, kShift}, kNoChord, kNoChord}},
     0,
     kCommandToggleRearShield,
     kCommandNone},
    // 45: Equalize Allocation
    {9,
     {{{DIK_EQUALS, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandEqualizeAllocation,
     kCommandNone},
    // 46: Allocate Forward
    {9,
     {{{DIK_LBRACKET, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandAllocateForward,
     kCommandNone},
    // 47: Allocate Rear
    {9,
     {{{DIK_RBRACKET, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandAllocateRear,
     kCommandNone},
    // 48: Fire Flare
    {10,
     {{{DIK_F, kKeyboardDevice, kCtrl}, kNoChord, kNoChord}},
     0,
     kCommandFireFlare,
     kCommandNone},
    // 49: Next Shell
    {2,
     {{{DIK_GRAVE, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandNextShell,
     kCommandNone},
    // 50: Target Enemy/Next
    {3,
     {{{DIK_COMMA, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandTargetEnemyNext,
     kCommandNone},
    // 51: Target Prior Enemy
    {3,
     {{{DIK_PERIOD, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandTargetPriorEnemy,
     kCommandNone},
    // 52: Open Message
    {7,
     {{{DIK_SLASH, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandOpenMessage,
     kCommandNone},
    // 53: Team Message
    {7,
     {{{DIK_APOSTROPHE, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandTeamMessage,
     kCommandNone},
    // 54: External Camera Toggle
    {11,
     {{{DIK_8, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     1,
     kCommandExternalCameraToggle,
     kCommandNone},
    // 55: External Camera Forward
    {11,
     {{{DIK_9, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     1,
     kCommandExternalCameraForward,
     kCommandNone},
    // 56: External Camera Back
    {11,
     {{{DIK_0, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     1,
     kCommandExternalCameraBack,
     kCommandNone},
    // 57: User Render Toggle
    {11,
     {{{DIK_INSERT, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     1,
     kCommandUserRenderToggle,
     kCommandNone},
    // 58: User Sky Toggle
    {11, {{kNoChord, kNoChord, kNoChord}}, 1, kCommandUserSkyToggle, kCommandNone},
    // 59: Enter Design Mode
    {11,
     {{{DIK_RETURN, kKeyboardDevice, kShift}, kNoChord, kNoChord}},
     1,
     kCommandEnterDesignMode,
     kCommandNone},
    // 60: Light Level Down
    {11,
     {{{DIK_PRIOR, kKeyboardDevice, kShift}, kNoChord, kNoChord}},
     1,
     kCommandLightLevelDown,
     kCommandNone},
    // 61: Light Level Up
    {11,
     {{{DIK_NEXT, kKeyboardDevice, kShift}, kNoChord, kNoChord}},
     1,
     kCommandLightLevelUp,
     kCommandNone},
    // 62: Position Report
    {11,
     {{{DIK_END, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     1,
     kCommandPositionReport,
     kCommandNone},
    // 63: Framerate
    {11,
     {{{DIK_HOME, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     1,
     kCommandFramerate,
     kCommandNone},
    // 64: Latency Report
    {6,
     {{{DIK_DELETE, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandLatencyReport,
     kCommandNone},
    // 65: Precision Aiming
    {1,
     {{{DIK_CAPITAL, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandPrecisionAiming,
     kCommandPrecisionAimingRelease},
    // 66: Screen Capture
    {6,
     {{{DIK_F12, kKeyboardDevice, kShift}, kNoChord, kNoChord}},
     0,
     kCommandScreenCapture,
     kCommandNone},
    // 67: Scroll Up
    {7, {{{DIK_PRIOR, kKeyboardDevice, 0}, kNoChord, kNoChord}}, 0, kCommandScrollUp, kCommandNone},
    // 68: Scroll Down
    {7,
     {{{DIK_NEXT, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandScrollDown,
     kCommandNone},
    // 69: Enter Recon
    {0,
     {{{DIK_RETURN, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandEnterRecon,
     kCommandNone},
    // 70: Macro 1
    {7, {{{DIK_F1, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro1, kCommandNone},
    // 71: Macro 2
    {7, {{{DIK_F2, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro2, kCommandNone},
    // 72: Macro 3
    {7, {{{DIK_F3, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro3, kCommandNone},
    // 73: Macro 4
    {7, {{{DIK_F4, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro4, kCommandNone},
    // 74: Macro 5
    {7, {{{DIK_F5, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro5, kCommandNone},
    // 75: Macro 6
    {7, {{{DIK_F6, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro6, kCommandNone},
    // 76: Macro 7
    {7, {{{DIK_F7, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro7, kCommandNone},
    // 77: Macro 8
    {7, {{{DIK_F8, kKeyboardDevice, kShift}, kNoChord, kNoChord}}, 0, kCommandMacro8, kCommandNone},
    // 78: Rockets
    {0,
     {{{DIK_R, kKeyboardDevice, 0}, kNoChord, kNoChord}},
     0,
     kCommandRockets,
     kCommandRocketsRelease},
    {-1, {{kNoChord, kNoChord, kNoChord}}, 0, 0, 0},
}};

namespace built_in_key_bindings_check {

// A chord is well formed when it is kNoChord, a keyboard code from 1 to 255, or a joystick code
// below 32 or from kHatLeft to kHatBack, with no modifier outside Shift, Ctrl and Alt.
constexpr bool IsValidChord(const KeyChord& chord) {
  // An empty slot is always accepted, so a row may leave any of its three slots unused; row 58
  // leaves all three empty.
  if (chord == kNoChord) {
    return true;
  }
  // Keyboard code 0 is refused while joystick code 0 is allowed, since the Fire row binds it. A
  // device that is neither keyboard nor joystick makes the chord invalid.
  const bool codeFits =
      chord.device == kKeyboardDevice
          ? chord.code > 0 && chord.code < 256
          : chord.device == kJoystickDevice && chord.code >= 0 &&
                (chord.code < 32 || (chord.code >= kHatLeft && chord.code <= kHatBack));
  // Modifiers are bit flags: once the three known ones are masked out, nothing may remain.
  return codeFits && (chord.modifiers & ~(kShift | kCtrl | kAlt)) == 0;
}

// Checks every row except the terminator, whose group -1 would fail the range test; the terminator
// is checked on its own.
constexpr bool RowsAreValid() {
  // The bound stops at index 78, so the terminator at 79 is never read here.
  for (std::size_t row = 0; row < kBuiltInKeyBindingRows; ++row) {
    const KeyBinding& binding = kBuiltInKeyBindings[row];
    // A group must lie in 0 to kKeyBindingGroups - 1, flags may hold only kRestrictedBinding bits,
    // and both commands must pass IsPlayerCommand. Because the table compiles, kCommandNone (the
    // Rocket row's press command) passes that test, and flag 1 on rows 54 to 63 lies within
    // kRestrictedBinding.
    if (binding.group < 0 || binding.group >= kKeyBindingGroups ||
        (binding.flags & ~kRestrictedBinding) != 0 ||
        !IsPlayerCommand(static_cast<std::uint32_t>(binding.pressCommand)) ||
        !IsPlayerCommand(static_cast<std::uint32_t>(binding.releaseCommand))) {
      // One bad row fails the whole table; the failing static_assert does not name the row.
      return false;
    }
    // All three chord slots of the row are checked, empty ones included.
    for (const KeyChord& chord : binding.chords) {
      if (!IsValidChord(chord)) {
        return false;
      }
    }
  }
  return true;
}

constexpr bool EndsWithTerminator() {
  // Index kBuiltInKeyBindingRows is the array's last element, one past the rows, so it is always
  // in range.
  const KeyBinding& last = kBuiltInKeyBindings[kBuiltInKeyBindingRows];
  // Every field is compared, so a terminator with a stray flag, command or chord fails the build.
  return last.group == -1 && last.chords[0] == kNoChord && last.chords[1] == kNoChord &&
         last.chords[2] == kNoChord && last.flags == 0 && last.pressCommand == 0 &&
         last.releaseCommand == 0;
}

// No two rows share a chord: each key means one thing.
constexpr bool ChordsAreUnique() {
  // Compares each non-empty chord with every chord of each later row, so each pair of rows is
  // compared once. In the static_assert this quadratic loop is evaluated while compiling.
  for (std::size_t a = 0; a < kBuiltInKeyBindingRows; ++a) {
    for (const KeyChord& chord : kBuiltInKeyBindings[a].chords) {
      // Empty slots are skipped; otherwise any two rows that each leave a slot unused would count
      // as a clash.
      if (chord == kNoChord) {
        continue;
      }
      for (std::size_t b = a + 1; b < kBuiltInKeyBindingRows; ++b) {
        for (const KeyChord& other : kBuiltInKeyBindings[b].chords) {
          if (other == chord) {
            // One shared chord anywhere fails the table. Chords that differ only in modifiers
            // still pass as distinct: F and Ctrl F (rows 11 and 48), F12 and Shift F12 (rows 33
            // and 66), and Page Up with and without Shift (rows 60 and 67) all coexist.
            return false;
          }
        }
      }
    }
  }
  return true;
}

// Evaluated at compile time: a table edit that breaks a row's ranges, the terminator or chord
// uniqueness stops the build instead of reaching a player.
static_assert(RowsAreValid());
static_assert(EndsWithTerminator());
static_assert(ChordsAreUnique());

}  // namespace built_in_key_bindings_check
