/*
 * Turns the player's buffered keys and joystick into input events, commands and missile steering,
 * once per frame. PollPlayerInput runs kInputPasses passes of one Poll, each reading at most one
 * screen key and one bound key, so a frame takes at most ten keys of each kind and the rest wait.
 * The tank view is rebuilt by its owner each frame, while PlayerInputPollState carries the hat,
 * buttons, stick values, read schedule and missile inputs between frames. Keyboard missile inputs
 * become rates only when reported, while the stick gives rates directly.
 */
#include "battle/arena/player_input_poll.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "battle/arena/missile.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/chat_line.h"
#include "battle/controls/input_event.h"
#include "battle/controls/key_binding.h"
#include "battle/controls/keyboard_buffer.h"
#include "battle/controls/player_commands.h"
#include "battle/controls/scan_code_chars.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "host/interface/host_record.h"
#include "platform/dinput.h"
#include "platform/kernel/clock.h"

namespace {

// The steered missile reports its state this often (ms).
constexpr std::uint32_t kMissileReportInterval = 250;
// Milliseconds of timeGetTime between joystick reads; the frame's other passes skip the read until
// it has passed.
constexpr std::uint32_t kJoystickPollInterval = 125;
constexpr DWORD kJoystickReadFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNPOV | JOY_RETURNBUTTONS;
// One bit of dwButtons per button; PollButtons checks bits 0 to 31 of every read.
constexpr int kJoystickButtons = 32;
// The longest wait a frame-time difference can tell from one that has passed.
constexpr std::int64_t kLongestWait = std::numeric_limits<std::int32_t>::max();

// A rate this small is stored as none.
constexpr float kLeastMissileRate = 0.001f;

class Poll {
 public:
  Poll(PlayerInputTank& tank, PlayerInputPollState& state) : tank_(tank), state_(state) {}

  // The screen key is read first and posted as events. With screen keys on and the chat closed the
  // pass ends there, so neither the stick nor the bindings act. With the chat open the same key
  // reaches the bindings only when it gave no character, so typed letters fire no commands.
  void Pass() {
    const bool chatOpen = tank_.chat->IsOpen();
    KeyboardRecord screenKey{};
    bool haveScreenKey = false;
    char character = 0;
    if (chatOpen || tank_.screenKeys) {
      haveScreenKey = ReadKeyboardBuffer(tank_.keyboard, &screenKey);
      if (haveScreenKey) {
        const bool pressed = (screenKey.state & kKeyReleased) == 0;
        character = pressed ? ScanCodeToChar(screenKey) : 0;
        if (character != 0) {
          // The character byte, sign-extended.
          Post({kInputCharacter, static_cast<std::uint32_t>(std::int32_t{character})});
        }
        Post({pressed ? kInputKeyPress : kInputKeyRelease, screenKey.scanCode});
      }
    }
    if (tank_.screenKeys && !chatOpen) {
      return;
    }
    modifiers_ = ChordModifiers(tank_.keyboard->modifiers);
    // With the chat line open the poll goes on behind a full-screen screen; the stick's axes
    // would then set the turn and throttle of the tank behind it, which the screen's events
    // never reach.
    if (!tank_.fullScreen) {
      PollJoystick();
    }
    if (chatOpen) {
      // Function keys and arrows keep working while typing.
      if (haveScreenKey && character == 0) {
        ProcessKey(screenKey);
      }
    } else if (KeyboardRecord key{}; ReadKeyboardBuffer(tank_.keyboard, &key)) {
      ProcessKey(key);
    }
    ReportMissileInputs();
  }

 private:
  void Post(const InputEvent& event) { PostInputEvent(*tank_.mailbox, event); }
  void PostCommand(std::int32_t command) {
    Post({kInputCommand, static_cast<std::uint32_t>(command)});
  }

  // A restricted binding counts as unbound unless restricted keys are enabled; callers treat null
  // as no command.
  const KeyBinding* Binding(std::int32_t device, std::int32_t code) const {
    const KeyBinding* binding = FindKeyBinding(tank_.bindings, device, code, modifiers_);
    if (binding == nullptr ||
        ((binding->flags & kRestrictedBinding) != 0 && !tank_.restrictedKeys)) {
      return nullptr;
    }
    return binding;
  }

  void ProcessKey(const KeyboardRecord& key) {
    if ((key.state & kKeyReleased) == 0) {
      ProcessPress(key.scanCode);
    } else {
      ProcessRelease(key.scanCode);
    }
  }

  // While a missile is steered, Escape, Enter, Numpad Enter and Space give control back; any other
  // key acts only through its binding's movement command, with forward giving pitch -1, and posts
  // no command.
  void ProcessPress(std::int32_t scanCode) {
    if (tank_.steeringMissile) {
      if (scanCode == DIK_ESCAPE || scanCode == DIK_RETURN || scanCode == DIK_NUMPADENTER ||
          scanCode == DIK_SPACE) {
        state_.missileTurn = 0;
        state_.missilePitch = 0;
        if (gSteeredMissile != nullptr) {
          gSteeredMissile->ReleaseSteering();
        }
        // The missile flies on alone: the frame's later keys go to the tank, and it reports
        // nothing more.
        tank_.steeringMissile = false;
        return;
      }
      const KeyBinding* binding = Binding(kKeyboardDevice, scanCode);
      switch (binding != nullptr ? static_cast<std::uint32_t>(binding->pressCommand)
                                 : kCommandNone) {
        case kCommandForward:
          state_.missilePitch = -1;
          break;
        case kCommandReverse:
          state_.missilePitch = 1;
          break;
        case kCommandLeft:
          state_.missileTurn = -1;
          break;
        case kCommandRight:
          state_.missileTurn = 1;
          break;
        default:
          break;
      }
      return;
    }
    // The logout timer is in seconds; the clamp keeps the wait within what a signed frame-time
    // difference can tell (30 gives 30000 ms). Once quitTime is set, PollPlayerInput reads nothing
    // more.
    if (IsQuitChord(scanCode, modifiers_)) {
      const std::int64_t wait = std::clamp<std::int64_t>(
          std::int64_t{GetGameParamInt(PARAM_LOGOUT_TIMER)} * 1000, -kLongestWait, kLongestWait);
      *tank_.quitTime = gFrameTime + static_cast<std::uint32_t>(wait);
      if (tank_.controls != nullptr) {
        tank_.controls->SetThrottle(0);
      }
      return;
    }
    const KeyBinding* binding = Binding(kKeyboardDevice, scanCode);
    if (binding == nullptr) {
      return;
    }
    const auto press = static_cast<std::uint32_t>(binding->pressCommand);
    if (press == kCommandOpenMessage || press == kCommandTeamMessage) {
      tank_.chat->Open(press == kCommandTeamMessage);
      return;
    }
    PostCommand(binding->pressCommand);
  }

  // While steering, releases post nothing: only the throttle-hold and turn-stop releases zero the
  // pitch and turn that the presses set.
  void ProcessRelease(std::int32_t scanCode) {
    const KeyBinding* binding = Binding(kKeyboardDevice, scanCode);
    if (binding == nullptr) {
      return;
    }
    if (!tank_.steeringMissile) {
      PostCommand(binding->releaseCommand);
    } else if (static_cast<std::uint32_t>(binding->releaseCommand) == kCommandThrottleHold) {
      state_.missilePitch = 0;
    } else if (static_cast<std::uint32_t>(binding->releaseCommand) == kCommandTurnStop) {
      state_.missileTurn = 0;
    }
  }

  void PollJoystick() {
    const std::uint32_t now = timeGetTime();
    // The signed difference keeps working when timeGetTime wraps; the read happens only once now
    // is strictly past the scheduled time.
    if (!tank_.joystickPresent || (state_.nextJoystickPoll != 0 &&
                                   static_cast<std::int32_t>(now - state_.nextJoystickPoll) <= 0)) {
      return;
    }
    state_.nextJoystickPoll = now + kJoystickPollInterval;
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = kJoystickReadFlags;
    if (joyGetPosEx(0, &info) != JOYERR_NOERROR) {
      return;
    }
    // Signed: the positions and ranges are unsigned words, and an offset left of the centre
    // is negative.
    const JOYCAPSA& caps = tank_.joystickCaps;
    const std::int64_t xMin = caps.wXmin;
    const std::int64_t yMin = caps.wYmin;
    // Half an axis's range; its centre is min + half. For a range 0..65535, hx is 32767, and x = 0
    // gives (0 + 32767 - 0) * 100 / 32767 = 100.
    const std::int64_t hx = (std::int64_t{caps.wXmax} - xMin) / 2;
    const std::int64_t hy = (std::int64_t{caps.wYmax} - yMin) / 2;
    const std::int64_t x = info.dwXpos;
    const std::int64_t y = info.dwYpos;
    // The stick steers the missile only while no missile key is held, and then hat, buttons and
    // the tank's axes are not read.
    if (tank_.steeringMissile && state_.missileTurn == 0 && state_.missilePitch == 0) {
      // A stick without an axis's range leaves that axis alone.
      if (hx != 0) {
        // x at the far right, 65535, gives Band(100) = 100, so the turn rate is minus the turn
        // parameter.
        state_.missileTurnRate =
            MissileRate(-(static_cast<float>(Band(((x - xMin - hx) * 100) / hx)) *
                          GetGameParamFloat(PARAM_GUIDED_MISSILE_TURN)) *
                        0.01f);
        SteerMissile();
      }
      if (hy != 0) {
        state_.missilePitchRate =
            MissileRate(-(static_cast<float>(Band(((yMin + hy - y) * 100) / hy)) *
                          GetGameParamFloat(PARAM_GUIDED_MISSILE_PITCH)) *
                        0.01f);
        SteerMissile();
      }
      return;
    }
    PollHat(info.dwPOV);
    PollButtons(info.dwButtons);
    if (hx != 0) {
      // A value is sent to the tank only when it differs from the last one, so a stick at rest
      // sends nothing.
      const std::int32_t turn = SpreadStickValue(((xMin + hx - x) * 100) / hx);
      if (turn != state_.stickTurn) {
        if (tank_.controls != nullptr) {
          tank_.controls->SetTurn(turn);
        }
        state_.stickTurn = turn;
      }
    }
    if (hy != 0) {
      const std::int32_t throttle = SpreadStickValue(((yMin + hy - y) * 100) / hy);
      if (throttle != state_.stickThrottle) {
        if (tank_.controls != nullptr) {
          tank_.controls->SetThrottle(throttle);
        }
        state_.stickThrottle = throttle;
      }
    }
  }

  // The POV is in hundredths of a degree; only the four exact directions give a code.
  void PollHat(DWORD pov) {
    std::int32_t code = 0;
    switch (pov) {
      case 0:
        code = kHatForward;
        break;
      case 9000:
        code = kHatRight;
        break;
      case 18000:
        code = kHatBack;
        break;
      case 27000:
        code = kHatLeft;
        break;
      default:
        break;  // centred, or between two directions
    }
    if (code == state_.hatCode) {
      return;
    }
    // A change first releases the old direction's binding, then presses the new one; moving to a
    // diagonal only releases.
    if (state_.hatCode != 0) {
      if (const KeyBinding* binding = Binding(kJoystickDevice, state_.hatCode)) {
        PostCommand(binding->releaseCommand);
      }
    }
    if (code != 0) {
      if (const KeyBinding* binding = Binding(kJoystickDevice, code)) {
        PostCommand(binding->pressCommand);
      }
    }
    state_.hatCode = code;
  }

  void PollButtons(std::uint32_t buttons) {
    // Bits that differ from the last read; each posts its button binding's press or release
    // command once, by whether the bit is now set.
    const std::uint32_t changed = buttons ^ state_.buttons;
    for (int button = 0; button < kJoystickButtons; ++button) {
      const std::uint32_t bit = std::uint32_t{1} << button;
      if ((changed & bit) == 0) {
        continue;
      }
      if (const KeyBinding* binding = Binding(kJoystickDevice, button)) {
        PostCommand((buttons & bit) != 0 ? binding->pressCommand : binding->releaseCommand);
      }
    }
    state_.buttons = buttons;
  }

  // The steered missile takes the rates of the stick or the keys.
  void SteerMissile() {
    if (gSteeredMissile != nullptr) {
      gSteeredMissile->Steer(state_.missileTurnRate, state_.missilePitchRate);
    }
  }

  // Reports wait for the missile's own nextStateTime. Key inputs are turned into rates only when
  // they changed since the last report: a turn of -1 gives plus the turn parameter. With no
  // steered missile there is no wait and nothing is sent, but the rates are still updated.
  void ReportMissileInputs() {
    if (!tank_.steeringMissile) {
      return;
    }
    // The steering reports every 250 ms of the missile's own clock.
    CMissile* missile = gSteeredMissile;
    if (missile != nullptr && static_cast<std::int32_t>(gFrameTime - missile->nextStateTime) < 0) {
      return;
    }
    if (state_.missileTurn != state_.sentMissileTurn ||
        state_.missilePitch != state_.sentMissilePitch) {
      state_.missileTurnRate = MissileRate(
          -(static_cast<float>(state_.missileTurn) * GetGameParamFloat(PARAM_GUIDED_MISSILE_TURN)));
      state_.missilePitchRate = MissileRate(static_cast<float>(state_.missilePitch) *
                                            GetGameParamFloat(PARAM_GUIDED_MISSILE_PITCH));
      SteerMissile();
      state_.sentMissileTurn = state_.missileTurn;
      state_.sentMissilePitch = state_.missilePitch;
    }
    if (missile != nullptr) {
      missile->SendState();
      missile->nextStateTime = gFrameTime + kMissileReportInterval;
    }
  }

  // A missile's stick value: 0 inside 25, 100 beyond 75, unchanged between.
  static std::int64_t Band(std::int64_t v) {
    if (std::abs(v) < 25) {
      return 0;
    }
    if (std::abs(v) > 75) {
      return v > 0 ? 100 : -100;
    }
    return v;
  }

  // A rate whose magnitude is below 0.001 becomes exactly 0.
  static float MissileRate(float rate) {
    return rate > -kLeastMissileRate && rate < kLeastMissileRate ? 0.0f : rate;
  }

  PlayerInputTank& tank_;
  PlayerInputPollState& state_;
  std::int32_t modifiers_ = 0;
};

}  // namespace

// Left and right modifier keys map to the same chord bit, so either Shift counts as Shift.
std::int32_t ChordModifiers(std::uint8_t modifierBits) {
  std::int32_t modifiers = 0;
  if ((modifierBits & (kModifierLeftShift | kModifierRightShift)) != 0) {
    modifiers |= kShift;
  }
  if ((modifierBits & (kModifierLeftCtrl | kModifierRightCtrl)) != 0) {
    modifiers |= kCtrl;
  }
  if ((modifierBits & (kModifierLeftAlt | kModifierRightAlt)) != 0) {
    modifiers |= kAlt;
  }
  return modifiers;
}

bool IsQuitChord(std::int32_t scanCode, std::int32_t chordModifiers) {
  // Alt must be the only modifier: Alt+Shift+Q does not quit.
  return scanCode == DIK_Q && chordModifiers == kAlt;
}

// The modifiers are read before each key, as a tank's pass reads them; a released Q or a Q without
// Alt alone is consumed and ignored.
bool PollQuitChord(KeyboardDevice& keyboard) {
  for (int pass = 0; pass < kInputPasses; ++pass) {
    const std::int32_t modifiers = ChordModifiers(keyboard.modifiers);
    KeyboardRecord key{};
    if (ReadKeyboardBuffer(&keyboard, &key) && (key.state & kKeyReleased) == 0 &&
        IsQuitChord(key.scanCode, modifiers)) {
      return true;
    }
  }
  return false;
}

// The band from 25 to 75 is stretched over 0 to 100: 30 gives 10, 50 gives 50, 74 gives 98 and -40
// gives -30.
std::int32_t SpreadStickValue(std::int64_t s) {
  if (std::abs(s) < 25) {
    return 0;
  }
  if (std::abs(s) > 75) {
    return s > 0 ? 100 : -100;
  }
  return static_cast<std::int32_t>(s > 0 ? 2 * s - 50 : 2 * s + 50);
}

void PollPlayerInput(PlayerInputTank& tank, PlayerInputPollState& state) {
  // While a quit is armed nothing is read, so keys stay buffered.
  if (*tank.quitTime != 0) {
    return;
  }
  // Without steering, all missile inputs and sent values are zeroed, so a new steering starts at
  // rest and reports nothing until a missile key changes them.
  if (!tank.steeringMissile) {
    state.missileTurn = 0;
    state.missilePitch = 0;
    state.sentMissileTurn = 0;
    state.sentMissilePitch = 0;
  }
  Poll poll(tank, state);
  for (int pass = 0; pass < kInputPasses; ++pass) {
    poll.Pass();
  }
}
