/*
 * Builds one 64 x 64 pattern, swaps in the demo palette's colour table, and copies that image
 * under each of the four names.
 */
#include "tools/mkdata/demo_arena_pictures.h"

#include "tools/mkdata/demo_palette.h"

namespace mkdata {

namespace {

constexpr std::uint32_t kSide = 64;
constexpr std::uint32_t kColours = 256;

}  // namespace

std::vector<std::pair<std::string, BmpImage>> MakeDemoArenaImages() {
  BmpImage pattern = MakePatternImage(kSide, kSide, kColours);
  // Only the colour table is replaced; the pattern's texel indices stay.
  pattern.colours = MakeDemoPaletteImage().colours;
  std::vector<std::pair<std::string, BmpImage>> images;
  for (const char* name : {"floor.bmp", "wall.bmp", "sky.bmp", "spark.bmp"}) {
    images.emplace_back(name, pattern);
  }
  return images;
}

}  // namespace mkdata
