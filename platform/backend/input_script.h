// The headless backend's input script: one step a line, played in the order written. A step is
// an event at a time, or a wait for the game to reach a point:
//   TIME WHAT [ARGUMENTS]     the event at TIME milliseconds since the process started (0 = the
//                             start), whatever the origin of the process clock (timeGetTime counts
//                             from the system's start), so that a script means the same on every
//                             machine; the events of a run of such lines come in time order (of the
//                             same time in the order written)
//   +DELAY WHAT [ARGUMENTS]   the event DELAY milliseconds after the step before it was played, and
//                             in a later frame (a frame is a picture shown): the game has seen the
//                             step before it, so a key held from one step to the next is seen down
//   +COUNT frames WHAT [ARGUMENTS]
//                             the event COUNT frames (from 1) after the step before it was played,
//                             whatever the time: a key held from one step to the next is seen down
//                             for that many frames, as many on a slow machine as on a quiet one. A
//                             drive key is held for milliseconds: the tank moves by the game's
//                             time, so a hold of frames drives it the farther the slower they come
//   wait POINT NAME [COUNT] [within FRAMES frames]
//                             until the game has reached the point COUNT times (1 when not given)
//                             since the script started, or with "+COUNT" COUNT times since the
//                             step before the wait was played: "sent TYPE" or "received TYPE", a
//                             message of that type (its name, as MSG_TANK_FIRE) sent to the server
//                             or received from it; "opened SCREEN" or "closed SCREEN", the screen
//                             (design_screen) ready for its events or left; "closed connection",
//                             the server closed the connection. With "within", a point not
//                             reached in FRAMES frames ends the script: it says so on standard
//                             error and closes the window. A point that nothing in the program
//                             notes (a name of no message, a screen the program lacks, any
//                             point in a program without the game) is said with its line and
//                             skipped when the program first takes input.
// A script that the game leaves unfinished says on standard error at which step it stopped and how
// long that step had waited. ParseInputScript keeps the times as written; the backend made from the
// environment counts them from the clock's StartMilliseconds. WHAT is one of
//   key_down CODE | key_up CODE          DirectInput scan code, decimal or 0x-hex, 0-255
//   mouse_move X Y
//   mouse_down BUTTON X Y | mouse_up BUTTON X Y      BUTTON: left, right or middle
//   char CODE                            a typed character's code, decimal or 0x-hex, 1-255
//   focus_lost | focus_gained | close
//   joystick_attach STICK [BUTTONS]      a stick with axes 0-65535 (centred) and 32 buttons or
//                                        BUTTONS 0-32; STICK is the joystick number, 0 or 1
//   joystick_detach STICK
//   joystick_axis STICK x|y POSITION     POSITION 0-65535
//   joystick_button_down STICK BUTTON | joystick_button_up STICK BUTTON      BUTTON 0-31
//   joystick_hat STICK DIRECTION         hundredths of a degree clockwise from forward, 0-35999,
//                                        or "centred"
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/display_backend.h"
#include "platform/backend/game_points.h"

namespace platform {

// One line of a script.
struct InputStep {
  enum class Timing {
    kAt,           // the event at `event.time` milliseconds since the script's start
    kAfter,        // the event `event.time` milliseconds after the step before, in a later frame
    kAfterFrames,  // the event `delayFrames` frames after the step before
    kWait,         // until the game has reached the point `count` times
  };
  Timing timing = Timing::kAt;
  BackendEvent event{};
  GamePoint point = GamePoint::kSent;
  std::string name;
  std::uint32_t count = 1;
  // Whether the count starts when the step before is played rather than with the script.
  bool countFromStep = false;
  // The frames a wait lasts at most; 0 for no limit.
  std::uint32_t limitFrames = 0;
  // The frames a kAfterFrames step comes after the step before.
  std::uint32_t delayFrames = 0;
  // Where the step is written, for what the backend says of it.
  std::size_t line = 0;
  std::string text;
};

struct InputScript {
  std::vector<InputStep> steps;
  // "line N: reason" for each line that was not understood and was skipped.
  std::vector<std::string> errors;
};

InputScript ParseInputScript(std::string_view text);

}  // namespace platform
