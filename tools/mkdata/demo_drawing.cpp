/*
 * Turns a per-pixel palette-index function into a BmpImage that carries the full demo palette;
 * Shade picks a ramp's entry by level, clamped to 0..1 and kept below the blip entries.
 */
#include "tools/mkdata/demo_drawing.h"

#include <cstddef>

#include "tools/mkdata/demo_palette.h"

namespace mkdata {

std::uint8_t Shade(DemoRamp ramp, double level) { return DemoRampEntry(ramp, level); }

BmpImage Draw(int width, int height, const std::function<std::uint8_t(int x, int y)>& index) {
  BmpImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.colours = MakeDemoPaletteImage().colours;
  // One index byte per pixel, width * height in all, stored row after row.
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // the file's rows run bottom-up
    for (int x = 0; x < width; ++x) {
      image.pixels[static_cast<std::size_t>(row) * width + x] = index(x, y);
    }
  }
  return image;
}

}  // namespace mkdata
