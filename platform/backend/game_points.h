// The points of the game's progress that a headless input script can wait for (its "wait"
// steps, input_script.h): the game notes each point as it reaches it, and the script counts the
// points noted since it started. A game whose script waits for none does no work for them.
// The code that notes points declares them as its module loads, so that a wait for a point that
// nothing in the program notes (a mistyped message, a screen the program lacks, any point in a
// program without the game) is refused rather than waited for for ever.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

enum class GamePoint {
  kSent,      // a message sent to the server, named by its type's name ("MSG_TANK_FIRE")
  kReceived,  // a message received from the server and passed on to the game
  kOpened,    // a screen opened and ready for its events ("design_screen")
  kClosed,    // a screen left, or the server's connection closed by the server ("connection")
};

// Declares a point that a loaded module notes (any thread; a module loaded again declares its
// points again).
void DeclareGamePoint(GamePoint point, std::string_view name);
// Whether a module of the program declared the point.
bool GamePointDeclared(GamePoint point, std::string_view name);
// Whether a script waits for points: the game looks up a point's name only then.
bool GamePointsWanted();
// Counts a point reached (any thread).
void NoteGamePoint(GamePoint point, std::string_view name);
// How many times the point was noted since the last reset.
std::uint32_t GamePointCount(GamePoint point, std::string_view name);
// Starts the counts afresh (a script starts), and says whether points are wanted from now on.
void ResetGamePoints(bool wanted);

}  // namespace platform
