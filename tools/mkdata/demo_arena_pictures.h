// The demo arena's pictures in its pack: "floor.bmp", "wall.bmp", "sky.bmp" and "spark.bmp", each
// the 64 x 64 test pattern (texel (x, y) = x xor y) over the demo palette's colours. The game keeps
// every bitmap's own colour table and shows its textures through it, so the pictures carry the
// arena's palette and look the same in the game as through the palette.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/mkdata/bmp_writer.h"

namespace mkdata {

std::vector<std::pair<std::string, BmpImage>> MakeDemoArenaImages();

}  // namespace mkdata
