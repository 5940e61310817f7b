// CPlayerTank: the player's commands. Every input event becomes one command code, which the
// handler rows of its group perform (player_commands.h); the session's and the chat's rows are
// here.

#include <algorithm>
#include <array>
#include <cmath>

#include "base/byte_writer.h"
#include "battle/arena/bullet.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/chat_line.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_sound.h"
#include "battle/core/game_param_table.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "platform/dinput.h"

namespace {

// In the satellite view Tab and "`" go to the next satellite, Esc, Enter, Space and V leave it.
constexpr std::uint32_t kCommandNextSatellite = kCommandNextShell;
constexpr std::uint32_t kCommandLeaveSatellite = kCommandSatelliteCamera;

// What a drain below 0.0 takes from the spare batteries: the spares used and the battery after.
struct SpareUse {
  std::int32_t count;
  float battery;
};

// The drain uses one spare after another, adding the capacity each time, while the battery stays
// at 0.0 or less. The spares are counted rather than added one by one, so that a capacity of 0
// or less, or a drain that adding the capacity leaves where it is, costs no more than an ordinary
// drain however many spares are held: none of those spares lifts the battery, and all are used.
// The capacity is a whole number, so for a battery below 2^24 in size every sum short of the
// last is exact in float, and the count and the last sum come out as adding one spare at a time
// gives them.
SpareUse UseSpares(float battery, float capacity, std::int32_t spares) {
  if (capacity <= 0.0f || battery + capacity == battery) {
    return {spares, battery};
  }
  // The fewest spares that bring the battery above 0.0.
  const double lifting = std::floor(-static_cast<double>(battery) / capacity) + 1.0;
  if (lifting > static_cast<double>(spares)) {
    return {spares, battery};
  }
  const auto count = static_cast<std::int32_t>(lifting);
  const auto beforeLast =
      static_cast<float>(static_cast<double>(battery) + static_cast<double>(count - 1) * capacity);
  return {count, beforeLast + capacity};
}

}  // namespace

std::int32_t ScrollMessageLog(std::int32_t newest, std::int32_t shown, bool up) {
  const auto wrap = [](std::int32_t index) {
    return index < 0 ? index + 64 : (index > 63 ? index - 64 : index);
  };
  const std::int32_t n = newest;
  std::int32_t v = shown;
  if (up) {
    const bool newerAhead = n > v;
    v = wrap(v - 7);
    if (newerAhead) {
      if (v <= n && n - v <= 7) {
        v = wrap(n + 7);
      }
    } else if (n > v && n - v < 7) {
      v = wrap(n + 7);
    } else if (n <= v && v - n < 7) {
      v = wrap(n + 8);
    }
  } else if (v != n) {
    v = wrap(v + 7);
    if (v > n && v - n < 7) {
      v = n;
    }
  }
  return v;
}

std::uint32_t MapControlCode(std::uint32_t code) {
  if (code >= kCommandTurnRight100 && code <= kCommandThrottleForward100) {
    return code;
  }
  if (code >= kFirstControlCode && code - kFirstControlCode < kControlCodeCommands.size()) {
    return kControlCodeCommands[code - kFirstControlCode];
  }
  return kCommandNone;
}

std::uint32_t KeyFilterNone(std::uint32_t /*scanCode*/) { return kCommandNone; }

std::uint32_t MapMouseButton(std::uint32_t /*mouseCode*/) { return kCommandNone; }

void CPlayerTank::HandleFollowCameraInput(InputEvent& event) {
  std::uint32_t key = 0;
  switch (event.kind) {
    case kInputCharacter:
      if (event.value == '`' || event.value == '~') {
        key = kCommandNextSatellite;
      }
      break;
    case kInputKeyRelease:
      if (event.value == DIK_A || event.value == DIK_Z) {
        key = kCommandPitchHold;
      } else if (event.value == DIK_UP || event.value == DIK_DOWN) {
        key = kCommandThrottleHold;
      } else if (event.value == DIK_LEFT || event.value == DIK_RIGHT) {
        key = kCommandTurnStop;
      }
      break;
    case kInputKeyPress:
      key = event.value;
      break;
    case kInputControlCode: {
      const std::uint32_t code = event.value;
      if (code >= kCommandTurnRight100 && code <= kCommandTurnRight15) {
        key = DIK_RIGHT;
      } else if (code == kCommandTurnStraight) {
        key = kCommandTurnStop;
      } else if (code >= kCommandTurnLeft15 && code <= kCommandTurnLeft100) {
        key = DIK_LEFT;
      } else if (code >= kCommandThrottleReverse100 && code <= kCommandThrottleReverse15) {
        key = DIK_UP;
      } else if (code == kCommandThrottleZero) {
        key = kCommandThrottleHold;
      } else if (code >= kCommandThrottleForward15 && code <= kCommandThrottleForward100) {
        key = DIK_DOWN;
      } else if (MapControlCode(code) == kCommandFire) {
        // The control code for Fire acts as Space.
        key = DIK_SPACE;
      }
      break;
    }
    default:
      break;
  }
  event = InputEvent{};
  switch (key) {
    case DIK_TAB:
    case kCommandNextSatellite:
      event = {kInputCommand, kCommandNextSatellite};
      break;
    case DIK_ESCAPE:
    case DIK_RETURN:
    case DIK_SPACE:
    case DIK_V:
      event = {kInputCommand, kCommandLeaveSatellite};
      break;
    case DIK_A:
      satellitePanPitch = 1;
      break;
    case DIK_Z:
      satellitePanPitch = -1;
      break;
    case DIK_S:
      satellitePitch = -30.0f;
      satellitePanPitch = 0;
      break;
    case kCommandPitchHold:
      satellitePanPitch = 0;
      break;
    case DIK_LEFT:
      satellitePanHeading = 1;
      break;
    case DIK_RIGHT:
      satellitePanHeading = -1;
      break;
    case kCommandTurnStop:
      satellitePanHeading = 0;
      break;
    default:
      break;
  }
}

void CPlayerTank::HandleInput(InputEvent& event) {
  if (quitTime != 0) {
    return;
  }
  bool routed = true;
  if (designScreenOpen != 0) {
    std::array<std::uint32_t, 12> words{event.kind, event.value, event.mouseCode, event.x, event.y};
    hooks_.translateDesignKey(words);
    event = {words[0], words[1], words[2], words[3], words[4]};
  } else if (paramEditorOpen != 0) {
    std::array<std::uint32_t, 12> words{event.kind, event.value, event.mouseCode, event.x, event.y};
    hooks_.paramEditorKey(words);
    event = {words[0], words[1], words[2], words[3], words[4]};
  } else if (gSteeredMissile != nullptr && gSteeredMissile->IsSteered()) {
    return;
  } else if (satelliteView != 0 && gCameraFollow != nullptr) {
    HandleFollowCameraInput(event);
  } else {
    routed = false;
  }
  std::uint32_t code = kCommandNone;
  switch (event.kind) {
    case kInputCharacter:
      code = static_cast<std::uint32_t>(
          chatLine_->ChatLineKey(static_cast<int>(static_cast<std::int32_t>(event.value))));
      break;
    case kInputKeyRelease:
    case kInputKeyPress:
      code = KeyFilterNone(event.value);
      break;
    case kInputControlCode:
      code = MapControlCode(event.value);
      break;
    case kInputMouse:
      code = MapMouseButton(event.mouseCode);
      break;
    case kInputCommand:
      code = event.value;
      break;
    default:
      break;
  }
  if (!routed && (deactivated != 0 || alive == 0)) {
    return;
  }
  PerformCommand(code);
}

bool CPlayerTank::DrainBattery(float amount) {
  // A drain that is not a number has no amount to apply.
  if (amount == 0.0f || std::isnan(amount)) {
    return true;
  }
  if (battery == 0.0f) {
    return false;
  }
  // A negative drain (a server's row below 0) raises the battery as a charge does, never past
  // its capacity, where taking it off would raise the battery without bound.
  if (amount < 0.0f) {
    ChargeBattery(-amount);
    return true;
  }
  battery -= amount;
  batteryDirty = 1;
  if (battery <= 0.0f && stocks[kSpareBatteryStock] > 0) {
    const SpareUse use =
        UseSpares(battery, static_cast<float>(batteryCapacity), stocks[kSpareBatteryStock]);
    battery = use.battery;
    stocks[kSpareBatteryStock] -= use.count;
    weaponsDirty = 1;
  }
  if (battery > 0.0f) {
    return true;
  }
  battery = 0.0f;
  ResetMotion(0, 0);
  return false;
}

void CPlayerTank::SaveHostView() {
  if (designScreenOpen == 0 && paramEditorOpen == 0) {
    savedScreenWidth = static_cast<std::uint32_t>(session_.host.screenWidth);
    savedScreenHeight = static_cast<std::uint32_t>(session_.host.screenHeight);
    savedViewFlags = session_.host.viewFlags;
  }
}

void CPlayerTank::RestoreHostView() {
  InvalidateCockpit();
  session_.host.screenWidth = static_cast<std::int32_t>(savedScreenWidth);
  session_.host.screenHeight = static_cast<std::int32_t>(savedScreenHeight);
  session_.host.viewFlags = savedViewFlags;
  hooks_.rebuildView();
  hooks_.viewReset();
}

void CPlayerTank::InvalidateCockpit() { hooks_.invalidateCockpit(); }

void CPlayerTank::SetCrosshairFrame(std::int32_t row) { hooks_.setCrosshairFrame(row); }

void CPlayerTank::SetCrosshairReady(std::uint32_t ready) { hooks_.setCrosshairReady(ready); }

void CPlayerTank::SetSessionInfraRed(std::uint32_t on) { hooks_.setInfraRed(on); }

void CPlayerTank::CloseParamEditor() {
  if (editedTable_ == GameParamTable.data()) {
    for (std::uint32_t row = 0; row < GAME_PARAM_COUNT; ++row) {
      CParam& param = GameParamTable[row];
      if (param.modified != 0) {
        PostWords(kNetworkAddress, MSG_PARAM_SET, {row, param.value});
        param.savedValue = param.value;
        param.modified = 0;
      }
    }
    PostWords(kNetworkAddress, MSG_PARAM_EDITOR, {});
  } else if (editedTable_ == ArenaParamTable.data()) {
    // The server takes the arena table whole: rows 1-99 when any row was changed.
    const bool changed = std::any_of(ArenaParamTable.begin() + 1, ArenaParamTable.end(),
                                     [](const CParam& param) { return param.modified != 0; });
    if (changed) {
      arena::ByteWriter writer;
      for (std::size_t row = 1; row <= kArenaTableRows; ++row) {
        writer.U32(ArenaParamTable[row].value);
      }
      Post(kNetworkAddress, MSG_PARAM_SET, static_cast<std::uint32_t>(writer.size()),
           writer.bytes().data());
    }
    PostWords(kNetworkAddress, MSG_PARAM_EDITOR, {});
  }
  ResetView();
  paramEditorOpen = 0;
  editedTable_ = nullptr;
  hooks_.closeParamEditor();
  RestoreHostView();
}

void CPlayerTank::ToggleTiming() { hooks_.toggleTiming(); }

void CPlayerTank::RaiseLightLevel() { hooks_.stepLightLevel(true); }

void CPlayerTank::LowerLightLevel() { hooks_.stepLightLevel(false); }

void CPlayerTank::OpenDesignScreen() { EnterDesignMode(1); }

void CPlayerTank::LeaveDesignMode() {
  if (designScreenOpen != 0) {
    hooks_.closeDesignScreen();
    designScreenOpen = 0;
    ResetView();
    RestoreHostView();
  }
}

void CPlayerTank::ToggleRenderQuality() {
  alternateRender = alternateRender == 0 ? 1 : 0;
  hooks_.setRenderQuality(alternateRender);
}

void CPlayerTank::LeaveParamEditor() {
  if (paramEditorOpen != 0) {
    CloseParamEditor();
  }
}

void CPlayerTank::ToggleSky() { hooks_.toggleSky(); }

void CPlayerTank::ToggleCockpit() {
  hooks_.toggleCockpit();
  InvalidateCockpit();
}

void CPlayerTank::EnterConsoleMode() {
  hooks_.enterConsoleMode();
  InvalidateCockpit();
}

void CPlayerTank::CaptureScreen() {
  hooks_.captureScreen();
  PlayArenaSoundAt(Address(), kSoundMessage, 0.0f, 0.0f);
}

std::span<const PlayerCommandHandler> CPlayerTank::SessionCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandFramerate, &CPlayerTank::ToggleTiming},
      {kCommandLightLevelUp, &CPlayerTank::RaiseLightLevel},
      {kCommandLightLevelDown, &CPlayerTank::LowerLightLevel},
      {kCommandEnterDesignMode, &CPlayerTank::OpenDesignScreen},
      {kCommandLeaveDesignMode, &CPlayerTank::LeaveDesignMode},
      {kCommandUserRenderToggle, &CPlayerTank::ToggleRenderQuality},
      {kCommandCloseParamEditor, &CPlayerTank::LeaveParamEditor},
      {kCommandUserSkyToggle, &CPlayerTank::ToggleSky},
      {kCommandFullScreenToggle, &CPlayerTank::ToggleCockpit},
      {kCommandConsoleMode, &CPlayerTank::EnterConsoleMode},
      {kCommandScreenCapture, &CPlayerTank::CaptureScreen},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kSession));
  return kRows;
}

void CPlayerTank::PlayChatMacro(std::uint32_t command) {
  chatLine_->PlayChatMacro(chatMacros, static_cast<int>(command - kCommandMacro1));
}

std::span<const PlayerCommandHandler> CPlayerTank::ChatCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandMacro1, kCommandMacro8, &CPlayerTank::PlayChatMacro},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kChat));
  return kRows;
}

std::span<const PlayerCommandHandler> CPlayerTank::CommandHandlers(PlayerCommandGroup group) {
  switch (group) {
    case PlayerCommandGroup::kDrive:
      return DriveCommandRows();
    case PlayerCommandGroup::kTurret:
      return TurretCommandRows();
    case PlayerCommandGroup::kWeapons:
      return WeaponCommandRows();
    case PlayerCommandGroup::kShields:
      return ShieldCommandRows();
    case PlayerCommandGroup::kModules:
      return ModuleCommandRows();
    case PlayerCommandGroup::kView:
      return ViewCommandRows();
    case PlayerCommandGroup::kSession:
      return SessionCommandRows();
    case PlayerCommandGroup::kChat:
      return ChatCommandRows();
    case PlayerCommandGroup::kNone:
      break;
  }
  return {};
}

void CPlayerTank::PerformCommand(std::uint32_t code) {
  // Every group's rows, by code; codes without a handler do nothing.
  static const auto kHandlers = [] {
    std::array<const PlayerCommandHandler*, kLastPlayerCommand - kFirstPlayerCommand + 1>
        handlers{};
    for (const PlayerCommandInfo& info : kPlayerCommands) {
      for (const PlayerCommandHandler& row : CommandHandlers(info.group)) {
        if (info.code >= row.first && info.code <= row.last) {
          handlers[info.code - kFirstPlayerCommand] = &row;
        }
      }
    }
    return handlers;
  }();
  if (code < kFirstPlayerCommand || code > kLastPlayerCommand) {
    return;
  }
  if (const PlayerCommandHandler* row = kHandlers[code - kFirstPlayerCommand]) {
    if (row->perform != nullptr) {
      (this->*row->perform)();
    } else {
      (this->*row->performCommand)(code);
    }
  }
}
