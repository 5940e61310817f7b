// r3xtool's "folder" command: checks a game's working folder through the other commands, so that
// a file missing or damaged is named before a game meets it as a loading picture that stays up
// or a black cockpit. The demo's script, playing by hand and the front-end stand-in all run it.
#pragma once

#include <string>
#include <vector>

// FOLDER PACK WORLD: the world pack PACK with its world file WORLD, the height map beside it
// (PACK's name with ".amp" for its extension), the equipment pack "Equip.r3x", the design
// screen's and the cockpit's picture packs "Design.r3x" and "game.r3x" picture by picture, the
// loading picture "load.bmp" and the mouse cursor "cursor.bmp". One line on standard output for
// each file that is not whole: "FOLDER/FILE is missing" or "FOLDER/FILE is damaged: REASON", the
// reason being the reading command's last line. The exit code: 0 whole, 1 not, 2 bad usage.
int RunFolderCommand(const std::vector<std::string>& args);
