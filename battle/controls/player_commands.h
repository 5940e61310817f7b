// The player's commands: the codes that the key bindings map keys and joystick inputs to, that
// the input poll, the screens and the satellite view post as command events, and that the own
// tank performs. One catalogue names each code once and tells which group of handlers performs
// it; each group's handlers are registered by the file whose behaviour they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Who performs a command.
enum class PlayerCommandGroup : std::uint8_t {
  kNone,     // nobody: the command "none", and commands without an effect on the tank
  kDrive,    // turning, throttle, rockets and turbo (player_tank_drive.cpp)
  kTurret,   // the turret and precision aiming (player_tank_drive.cpp)
  kWeapons,  // firing, mines, missiles, weapon, shell and target choice (player_tank_weapons.cpp)
  kShields,  // the shields and their allocation (player_tank_energy.cpp)
  kModules,  // the devices the loadout fits (player_tank_loadout.cpp)
  kView,     // the camera, the zoom and the cockpit's displays (player_tank_view.cpp)
  kSession,  // the game session's view and the screens (player_tank_input.cpp)
  kChat,     // the chat macros (player_tank_input.cpp)
};

// The command that does nothing: the release of most bindings, and what every translation that
// yields nothing gives.
inline constexpr std::uint32_t kCommandNone = 0x1001;
// Turn steps, as `CPlayerTank::SetTurn` percent: right is negative.
inline constexpr std::uint32_t kCommandTurnRight100 = 0x1002;
inline constexpr std::uint32_t kCommandTurnRight90 = 0x1003;
inline constexpr std::uint32_t kCommandTurnRight75 = 0x1004;
inline constexpr std::uint32_t kCommandTurnRight60 = 0x1005;
inline constexpr std::uint32_t kCommandTurnRight45 = 0x1006;
inline constexpr std::uint32_t kCommandTurnRight30 = 0x1007;
inline constexpr std::uint32_t kCommandTurnRight15 = 0x1008;
inline constexpr std::uint32_t kCommandTurnStraight = 0x1009;
inline constexpr std::uint32_t kCommandTurnLeft15 = 0x100A;
inline constexpr std::uint32_t kCommandTurnLeft30 = 0x100B;
inline constexpr std::uint32_t kCommandTurnLeft45 = 0x100C;
inline constexpr std::uint32_t kCommandTurnLeft60 = 0x100D;
inline constexpr std::uint32_t kCommandTurnLeft75 = 0x100E;
inline constexpr std::uint32_t kCommandTurnLeft90 = 0x100F;
inline constexpr std::uint32_t kCommandTurnLeft100 = 0x1010;
// Throttle steps, as `CPlayerTank::SetThrottle` percent.
inline constexpr std::uint32_t kCommandThrottleReverse100 = 0x1011;
inline constexpr std::uint32_t kCommandThrottleReverse90 = 0x1012;
inline constexpr std::uint32_t kCommandThrottleReverse75 = 0x1013;
inline constexpr std::uint32_t kCommandThrottleReverse60 = 0x1014;
inline constexpr std::uint32_t kCommandThrottleReverse45 = 0x1015;
inline constexpr std::uint32_t kCommandThrottleReverse30 = 0x1016;
inline constexpr std::uint32_t kCommandThrottleReverse15 = 0x1017;
inline constexpr std::uint32_t kCommandThrottleZero = 0x1018;
inline constexpr std::uint32_t kCommandThrottleForward15 = 0x1019;
inline constexpr std::uint32_t kCommandThrottleForward30 = 0x101A;
inline constexpr std::uint32_t kCommandThrottleForward45 = 0x101B;
inline constexpr std::uint32_t kCommandThrottleForward60 = 0x101C;
inline constexpr std::uint32_t kCommandThrottleForward75 = 0x101D;
inline constexpr std::uint32_t kCommandThrottleForward90 = 0x101E;
inline constexpr std::uint32_t kCommandThrottleForward100 = 0x101F;
// The ten codes after the throttle steps are control codes (kControlCodeCommands below).
inline constexpr std::uint32_t kCommandRaise = 0x102A;
inline constexpr std::uint32_t kCommandLower = 0x102B;
inline constexpr std::uint32_t kCommandSwivelLeft = 0x102C;
inline constexpr std::uint32_t kCommandSwivelRight = 0x102D;
inline constexpr std::uint32_t kCommandTurretHold = 0x102E;
inline constexpr std::uint32_t kCommandCenterTurret = 0x102F;
inline constexpr std::uint32_t kCommandForward = 0x1030;
inline constexpr std::uint32_t kCommandReverse = 0x1031;
inline constexpr std::uint32_t kCommandThrottleHold = 0x1032;
inline constexpr std::uint32_t kCommandLeft = 0x1033;
inline constexpr std::uint32_t kCommandRight = 0x1034;
inline constexpr std::uint32_t kCommandTurnStop = 0x1035;
inline constexpr std::uint32_t kCommandFireTrigger = 0x1036;
inline constexpr std::uint32_t kCommandFire = 0x1037;
inline constexpr std::uint32_t kCommandFireRelease = 0x1038;
inline constexpr std::uint32_t kCommandNextWeapon = 0x1039;
inline constexpr std::uint32_t kCommandRadarDepth = 0x103A;
inline constexpr std::uint32_t kCommandProximity = 0x103B;
inline constexpr std::uint32_t kCommandDetonator = 0x103C;
inline constexpr std::uint32_t kCommandCallSatellite = 0x103D;
inline constexpr std::uint32_t kCommandRecharge = 0x103E;
inline constexpr std::uint32_t kCommandPositionReport = 0x103F;
inline constexpr std::uint32_t kCommandGuided = 0x1042;
inline constexpr std::uint32_t kCommandPhoenix = 0x1043;
inline constexpr std::uint32_t kCommandDeactivatorMissile = 0x1044;
inline constexpr std::uint32_t kCommandExternalCameraToggle = 0x1045;
inline constexpr std::uint32_t kCommandExternalCameraForward = 0x1046;
inline constexpr std::uint32_t kCommandExternalCameraBack = 0x1047;
inline constexpr std::uint32_t kCommandFramerate = 0x1049;
inline constexpr std::uint32_t kCommandLightLevelUp = 0x104A;
inline constexpr std::uint32_t kCommandLightLevelDown = 0x104B;
inline constexpr std::uint32_t kCommandToggleForwardShield = 0x104C;
inline constexpr std::uint32_t kCommandToggleRearShield = 0x104D;
inline constexpr std::uint32_t kCommandAllocateForward = 0x104E;
inline constexpr std::uint32_t kCommandAllocateRear = 0x104F;
inline constexpr std::uint32_t kCommandEnterDesignMode = 0x1050;
// The design screen's exit, into which the screen rewrites its leaving key.
inline constexpr std::uint32_t kCommandLeaveDesignMode = 0x1051;
inline constexpr std::uint32_t kCommandUserRenderToggle = 0x1053;
inline constexpr std::uint32_t kCommandFlagCatcherToggle = 0x1054;
inline constexpr std::uint32_t kCommandCloak = 0x1056;
inline constexpr std::uint32_t kCommandStealth = 0x1057;
inline constexpr std::uint32_t kCommandNightVision = 0x1059;
inline constexpr std::uint32_t kCommandPhaseMultiplier = 0x105A;
inline constexpr std::uint32_t kCommandGroundTextureToggle = 0x105B;
// The parameter editor's close, into which the editor rewrites its closing keys.
inline constexpr std::uint32_t kCommandCloseParamEditor = 0x105D;
inline constexpr std::uint32_t kCommandPitchHold = 0x105E;
inline constexpr std::uint32_t kCommandSwivelHold = 0x105F;
inline constexpr std::uint32_t kCommandPrecisionAiming = 0x1060;
inline constexpr std::uint32_t kCommandPrecisionAimingRelease = 0x1061;
inline constexpr std::uint32_t kCommandPrecisionLockOn = 0x1062;
inline constexpr std::uint32_t kCommandPrecisionLockOff = 0x1063;
inline constexpr std::uint32_t kCommandTeamRoster = 0x1064;
inline constexpr std::uint32_t kCommandBatteryDrain = 0x1065;
inline constexpr std::uint32_t kCommandFlash = 0x1066;
inline constexpr std::uint32_t kCommandDeactivatorMine = 0x1067;
inline constexpr std::uint32_t kCommandRockets = 0x1068;
inline constexpr std::uint32_t kCommandRocketsRelease = 0x1069;
inline constexpr std::uint32_t kCommandTurbo = 0x106A;
inline constexpr std::uint32_t kCommandShellCameraToggle = 0x106B;
inline constexpr std::uint32_t kCommandSatelliteCamera = 0x106C;
// Also the next satellite in the satellite view.
inline constexpr std::uint32_t kCommandNextShell = 0x106D;
inline constexpr std::uint32_t kCommandFireFlare = 0x106E;
// Drops flares like Fire Flare; no built-in binding uses it.
inline constexpr std::uint32_t kCommandFireFlareAlternate = 0x106F;
inline constexpr std::uint32_t kCommandGridMap = 0x1070;
inline constexpr std::uint32_t kCommandHelp = 0x1071;
inline constexpr std::uint32_t kCommandVersion = 0x1072;
inline constexpr std::uint32_t kCommandMineSweeper = 0x1073;
inline constexpr std::uint32_t kCommandReconCapture = 0x1074;
inline constexpr std::uint32_t kCommandUserSkyToggle = 0x1075;
inline constexpr std::uint32_t kCommandSharpshooterZoomIn = 0x1076;
inline constexpr std::uint32_t kCommandSharpshooterZoomInRelease = 0x1077;
inline constexpr std::uint32_t kCommandSharpshooterZoomOut = 0x1078;
inline constexpr std::uint32_t kCommandSharpshooterZoomOutRelease = 0x1079;
inline constexpr std::uint32_t kCommandSharpshooterOff = 0x107A;
inline constexpr std::uint32_t kCommandFullScreenToggle = 0x107B;
inline constexpr std::uint32_t kCommandConsoleMode = 0x107C;
inline constexpr std::uint32_t kCommandTargetPriorEnemy = 0x107D;
inline constexpr std::uint32_t kCommandTargetEnemyNext = 0x107E;
// The input poll opens the chat line for these two; the tank does nothing with them.
inline constexpr std::uint32_t kCommandOpenMessage = 0x107F;
inline constexpr std::uint32_t kCommandTeamMessage = 0x1080;
inline constexpr std::uint32_t kCommandLatencyReport = 0x1081;
inline constexpr std::uint32_t kCommandScreenCapture = 0x1082;
inline constexpr std::uint32_t kCommandScrollUp = 0x1083;
inline constexpr std::uint32_t kCommandScrollDown = 0x1084;
inline constexpr std::uint32_t kCommandEnterRecon = 0x1085;
inline constexpr std::uint32_t kCommandMacro1 = 0x1086;
inline constexpr std::uint32_t kCommandMacro2 = 0x1087;
inline constexpr std::uint32_t kCommandMacro3 = 0x1088;
inline constexpr std::uint32_t kCommandMacro4 = 0x1089;
inline constexpr std::uint32_t kCommandMacro5 = 0x108A;
inline constexpr std::uint32_t kCommandMacro6 = 0x108B;
inline constexpr std::uint32_t kCommandMacro7 = 0x108C;
inline constexpr std::uint32_t kCommandMacro8 = 0x108D;
inline constexpr std::uint32_t kCommandEqualizeAllocation = 0x108E;

struct PlayerCommandInfo {
  std::uint32_t code;
  std::string_view name;  // the constant's name
  PlayerCommandGroup group;
};

#define PLAYER_COMMAND(code, group) \
  PlayerCommandInfo { code, #code, PlayerCommandGroup::group }

// Every command, in ascending order of code. Codes that are not listed do nothing.
inline constexpr auto kPlayerCommands = std::array{
    PLAYER_COMMAND(kCommandNone, kNone),
    PLAYER_COMMAND(kCommandTurnRight100, kDrive),
    PLAYER_COMMAND(kCommandTurnRight90, kDrive),
    PLAYER_COMMAND(kCommandTurnRight75, kDrive),
    PLAYER_COMMAND(kCommandTurnRight60, kDrive),
    PLAYER_COMMAND(kCommandTurnRight45, kDrive),
    PLAYER_COMMAND(kCommandTurnRight30, kDrive),
    PLAYER_COMMAND(kCommandTurnRight15, kDrive),
    PLAYER_COMMAND(kCommandTurnStraight, kDrive),
    PLAYER_COMMAND(kCommandTurnLeft15, kDrive),
    PLAYER_COMMAND(kCommandTurnLeft30, kDrive),
    PLAYER_COMMAND(kCommandTurnLeft45, kDrive),
    PLAYER_COMMAND(kCommandTurnLeft60, kDrive),
    PLAYER_COMMAND(kCommandTurnLeft75, kDrive),
    PLAYER_COMMAND(kCommandTurnLeft90, kDrive),
    PLAYER_COMMAND(kCommandTurnLeft100, kDrive),
    PLAYER_COMMAND(kCommandThrottleReverse100, kDrive),
    PLAYER_COMMAND(kCommandThrottleReverse90, kDrive),
    PLAYER_COMMAND(kCommandThrottleReverse75, kDrive),
    PLAYER_COMMAND(kCommandThrottleReverse60, kDrive),
    PLAYER_COMMAND(kCommandThrottleReverse45, kDrive),
    PLAYER_COMMAND(kCommandThrottleReverse30, kDrive),
    PLAYER_COMMAND(kCommandThrottleReverse15, kDrive),
    PLAYER_COMMAND(kCommandThrottleZero, kDrive),
    PLAYER_COMMAND(kCommandThrottleForward15, kDrive),
    PLAYER_COMMAND(kCommandThrottleForward30, kDrive),
    PLAYER_COMMAND(kCommandThrottleForward45, kDrive),
    PLAYER_COMMAND(kCommandThrottleForward60, kDrive),
    PLAYER_COMMAND(kCommandThrottleForward75, kDrive),
    PLAYER_COMMAND(kCommandThrottleForward90, kDrive),
    PLAYER_COMMAND(kCommandThrottleForward100, kDrive),
    PLAYER_COMMAND(kCommandRaise, kTurret),
    PLAYER_COMMAND(kCommandLower, kTurret),
    PLAYER_COMMAND(kCommandSwivelLeft, kTurret),
    PLAYER_COMMAND(kCommandSwivelRight, kTurret),
    PLAYER_COMMAND(kCommandTurretHold, kTurret),
    PLAYER_COMMAND(kCommandCenterTurret, kTurret),
    PLAYER_COMMAND(kCommandForward, kDrive),
    PLAYER_COMMAND(kCommandReverse, kDrive),
    PLAYER_COMMAND(kCommandThrottleHold, kDrive),
    PLAYER_COMMAND(kCommandLeft, kDrive),
    PLAYER_COMMAND(kCommandRight, kDrive),
    PLAYER_COMMAND(kCommandTurnStop, kDrive),
    PLAYER_COMMAND(kCommandFireTrigger, kWeapons),
    PLAYER_COMMAND(kCommandFire, kWeapons),
    PLAYER_COMMAND(kCommandFireRelease, kWeapons),
    PLAYER_COMMAND(kCommandNextWeapon, kWeapons),
    PLAYER_COMMAND(kCommandRadarDepth, kView),
    PLAYER_COMMAND(kCommandProximity, kWeapons),
    PLAYER_COMMAND(kCommandDetonator, kWeapons),
    PLAYER_COMMAND(kCommandCallSatellite, kModules),
    PLAYER_COMMAND(kCommandRecharge, kModules),
    PLAYER_COMMAND(kCommandPositionReport, kView),
    PLAYER_COMMAND(kCommandGuided, kWeapons),
    PLAYER_COMMAND(kCommandPhoenix, kWeapons),
    PLAYER_COMMAND(kCommandDeactivatorMissile, kWeapons),
    PLAYER_COMMAND(kCommandExternalCameraToggle, kNone),
    PLAYER_COMMAND(kCommandExternalCameraForward, kNone),
    PLAYER_COMMAND(kCommandExternalCameraBack, kNone),
    PLAYER_COMMAND(kCommandFramerate, kSession),
    PLAYER_COMMAND(kCommandLightLevelUp, kSession),
    PLAYER_COMMAND(kCommandLightLevelDown, kSession),
    PLAYER_COMMAND(kCommandToggleForwardShield, kShields),
    PLAYER_COMMAND(kCommandToggleRearShield, kShields),
    PLAYER_COMMAND(kCommandAllocateForward, kShields),
    PLAYER_COMMAND(kCommandAllocateRear, kShields),
    PLAYER_COMMAND(kCommandEnterDesignMode, kSession),
    PLAYER_COMMAND(kCommandLeaveDesignMode, kSession),
    PLAYER_COMMAND(kCommandUserRenderToggle, kSession),
    PLAYER_COMMAND(kCommandFlagCatcherToggle, kModules),
    PLAYER_COMMAND(kCommandCloak, kModules),
    PLAYER_COMMAND(kCommandStealth, kModules),
    PLAYER_COMMAND(kCommandNightVision, kModules),
    PLAYER_COMMAND(kCommandPhaseMultiplier, kModules),
    PLAYER_COMMAND(kCommandGroundTextureToggle, kView),
    PLAYER_COMMAND(kCommandCloseParamEditor, kSession),
    PLAYER_COMMAND(kCommandPitchHold, kTurret),
    PLAYER_COMMAND(kCommandSwivelHold, kTurret),
    PLAYER_COMMAND(kCommandPrecisionAiming, kTurret),
    PLAYER_COMMAND(kCommandPrecisionAimingRelease, kTurret),
    PLAYER_COMMAND(kCommandPrecisionLockOn, kTurret),
    PLAYER_COMMAND(kCommandPrecisionLockOff, kTurret),
    PLAYER_COMMAND(kCommandTeamRoster, kView),
    PLAYER_COMMAND(kCommandBatteryDrain, kWeapons),
    PLAYER_COMMAND(kCommandFlash, kWeapons),
    PLAYER_COMMAND(kCommandDeactivatorMine, kWeapons),
    PLAYER_COMMAND(kCommandRockets, kDrive),
    PLAYER_COMMAND(kCommandRocketsRelease, kDrive),
    PLAYER_COMMAND(kCommandTurbo, kDrive),
    PLAYER_COMMAND(kCommandShellCameraToggle, kView),
    PLAYER_COMMAND(kCommandSatelliteCamera, kView),
    PLAYER_COMMAND(kCommandNextShell, kWeapons),
    PLAYER_COMMAND(kCommandFireFlare, kModules),
    PLAYER_COMMAND(kCommandFireFlareAlternate, kModules),
    PLAYER_COMMAND(kCommandGridMap, kView),
    PLAYER_COMMAND(kCommandHelp, kNone),
    PLAYER_COMMAND(kCommandVersion, kView),
    PLAYER_COMMAND(kCommandMineSweeper, kModules),
    PLAYER_COMMAND(kCommandReconCapture, kModules),
    PLAYER_COMMAND(kCommandUserSkyToggle, kSession),
    PLAYER_COMMAND(kCommandSharpshooterZoomIn, kView),
    PLAYER_COMMAND(kCommandSharpshooterZoomInRelease, kView),
    PLAYER_COMMAND(kCommandSharpshooterZoomOut, kView),
    PLAYER_COMMAND(kCommandSharpshooterZoomOutRelease, kView),
    PLAYER_COMMAND(kCommandSharpshooterOff, kView),
    PLAYER_COMMAND(kCommandFullScreenToggle, kSession),
    PLAYER_COMMAND(kCommandConsoleMode, kSession),
    PLAYER_COMMAND(kCommandTargetPriorEnemy, kWeapons),
    PLAYER_COMMAND(kCommandTargetEnemyNext, kWeapons),
    PLAYER_COMMAND(kCommandOpenMessage, kNone),
    PLAYER_COMMAND(kCommandTeamMessage, kNone),
    PLAYER_COMMAND(kCommandLatencyReport, kNone),
    PLAYER_COMMAND(kCommandScreenCapture, kSession),
    PLAYER_COMMAND(kCommandScrollUp, kView),
    PLAYER_COMMAND(kCommandScrollDown, kView),
    PLAYER_COMMAND(kCommandEnterRecon, kDrive),
    PLAYER_COMMAND(kCommandMacro1, kChat),
    PLAYER_COMMAND(kCommandMacro2, kChat),
    PLAYER_COMMAND(kCommandMacro3, kChat),
    PLAYER_COMMAND(kCommandMacro4, kChat),
    PLAYER_COMMAND(kCommandMacro5, kChat),
    PLAYER_COMMAND(kCommandMacro6, kChat),
    PLAYER_COMMAND(kCommandMacro7, kChat),
    PLAYER_COMMAND(kCommandMacro8, kChat),
    PLAYER_COMMAND(kCommandEqualizeAllocation, kShields),
};

#undef PLAYER_COMMAND

// The range of command codes: the command "none" is the first, and no code above the last is a
// command.
inline constexpr std::uint32_t kFirstPlayerCommand = kCommandNone;
inline constexpr std::uint32_t kLastPlayerCommand = kCommandEqualizeAllocation;

// Control codes (kind-4 events): the turn and throttle steps pass unchanged, and the ten codes
// after the last throttle step give these commands in turn.
inline constexpr std::uint32_t kFirstControlCode = kCommandThrottleForward100 + 1;
inline constexpr std::array<std::uint32_t, 10> kControlCodeCommands = {
    kCommandTurretHold, kCommandRaise,        kCommandLower,       kCommandSwivelRight,
    kCommandSwivelLeft, kCommandFire,         kCommandFireRelease, kCommandNextWeapon,
    kCommandRadarDepth, kCommandCenterTurret,
};

namespace player_commands_detail {

// Each code once, in ascending order.
constexpr bool CodesAscend() {
  for (std::size_t i = 1; i < kPlayerCommands.size(); ++i) {
    if (kPlayerCommands[i - 1].code >= kPlayerCommands[i].code) {
      return false;
    }
  }
  return true;
}

// Every name is a command constant's, and no two rows share one.
constexpr bool NamesAreUnique() {
  for (std::size_t i = 0; i < kPlayerCommands.size(); ++i) {
    if (!kPlayerCommands[i].name.starts_with("kCommand")) {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (kPlayerCommands[j].name == kPlayerCommands[i].name) {
        return false;
      }
    }
  }
  return true;
}

// The catalogue starts with the command "none" and ends with the last command.
constexpr bool CodesAreInRange() {
  return kPlayerCommands.front().code == kFirstPlayerCommand &&
         kPlayerCommands.back().code == kLastPlayerCommand;
}

// The control codes lie between the throttle steps and the first turret command.
constexpr bool ControlCodesAreNoCommands() {
  for (const PlayerCommandInfo& info : kPlayerCommands) {
    if (info.code >= kFirstControlCode &&
        info.code < kFirstControlCode + kControlCodeCommands.size()) {
      return false;
    }
  }
  return true;
}

}  // namespace player_commands_detail

static_assert(player_commands_detail::CodesAscend(),
              "PlayerCommandIndex searches the catalogue by halves: each code once, ascending");
static_assert(player_commands_detail::NamesAreUnique());
static_assert(player_commands_detail::CodesAreInRange());
static_assert(player_commands_detail::ControlCodesAreNoCommands());

// The index of a code's catalogue entry, or the catalogue's size for a code that is no command.
constexpr std::size_t PlayerCommandIndex(std::uint32_t code) {
  std::size_t low = 0;
  std::size_t high = kPlayerCommands.size();
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (kPlayerCommands[middle].code < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < kPlayerCommands.size() && kPlayerCommands[low].code == code ? low
                                                                           : kPlayerCommands.size();
}

constexpr bool IsPlayerCommand(std::uint32_t code) {
  return PlayerCommandIndex(code) != kPlayerCommands.size();
}

// The group that performs a code: kNone for a code that is no command.
constexpr PlayerCommandGroup PlayerCommandGroupOf(std::uint32_t code) {
  const std::size_t index = PlayerCommandIndex(code);
  return index != kPlayerCommands.size() ? kPlayerCommands[index].group : PlayerCommandGroup::kNone;
}

class CPlayerTank;

// One row of a group's handlers: the commands `first` to `last` and the tank's member that
// performs them. One command's member takes nothing; a run's (the steps, the missiles, the
// macros) takes the command.
struct PlayerCommandHandler {
  using Perform = void (CPlayerTank::*)();
  using PerformCommand = void (CPlayerTank::*)(std::uint32_t command);
  constexpr PlayerCommandHandler(std::uint32_t command, Perform perform)
      : first(command), last(command), perform(perform) {}
  constexpr PlayerCommandHandler(std::uint32_t first, std::uint32_t last,
                                 PerformCommand performCommand)
      : first(first), last(last), performCommand(performCommand) {}
  std::uint32_t first;
  std::uint32_t last;
  Perform perform = nullptr;
  PerformCommand performCommand = nullptr;
};

// Every code of every row is a command of `group`, and the rows ascend without overlapping.
constexpr bool HandlersBelongTo(std::span<const PlayerCommandHandler> rows,
                                PlayerCommandGroup group) {
  std::uint32_t next = kFirstPlayerCommand;
  for (const PlayerCommandHandler& row : rows) {
    if (row.first < next || row.last < row.first) {
      return false;
    }
    for (std::uint32_t code = row.first; code <= row.last; ++code) {
      if (!IsPlayerCommand(code) || PlayerCommandGroupOf(code) != group) {
        return false;
      }
    }
    next = row.last + 1;
  }
  return true;
}
