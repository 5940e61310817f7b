// The smoke puff over a damaged tank reads as smoke: a ragged, uneven cloud that leaves most of
// its square see-through, not a solid disc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <set>
#include <string>

#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/demo_equipment.h"

namespace {

using mkdata::BmpImage;

BmpImage FindSprite(const std::string& name) {
  for (auto& [file, image] : mkdata::MakeSpriteImages()) {
    if (file == name) {
      return image;
    }
  }
  ADD_FAILURE() << "no sprite " << name;
  return {};
}

TEST(DemoSprites, SmokePuffIsARaggedUnevenCloud) {
  const BmpImage puff = FindSprite("puff.bmp");
  ASSERT_EQ(puff.width, 32u);
  ASSERT_EQ(puff.height, 32u);
  const int w = static_cast<int>(puff.width);
  const int h = static_cast<int>(puff.height);
  // Index 0 (black) is see-through.
  auto shown = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h &&
           puff.pixels[static_cast<std::size_t>(y) * puff.width + static_cast<std::size_t>(x)] != 0;
  };
  int area = 0;
  int edge = 0;        // shown pixels with a see-through neighbour
  int unmirrored = 0;  // shown pixels whose mirror image across the middle is see-through
  std::set<std::uint8_t> shades;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!shown(x, y)) {
        continue;
      }
      ++area;
      shades.insert(
          puff.pixels[static_cast<std::size_t>(y) * puff.width + static_cast<std::size_t>(x)]);
      if (!shown(x - 1, y) || !shown(x + 1, y) || !shown(x, y - 1) || !shown(x, y + 1)) {
        ++edge;
      }
      if (!shown(w - 1 - x, y)) {
        ++unmirrored;
      }
    }
  }
  ASSERT_GT(area, 0);
  // Smaller than the square: most of it stays see-through.
  EXPECT_LT(area, w * h * 2 / 5);
  // Ragged: its edge is a quarter longer than a disc's of the same area at least.
  const double discEdge = 2.0 * std::sqrt(std::numbers::pi * area);
  EXPECT_GT(edge, 1.25 * discEdge) << "edge " << edge << " of area " << area;
  // No disc: it is not the same mirrored.
  EXPECT_GT(unmirrored, area / 10);
  // Soft: shaded in many greys.
  EXPECT_GE(shades.size(), 6u);
}

}  // namespace
