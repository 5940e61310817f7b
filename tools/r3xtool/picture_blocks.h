// The blocks of cells that the height map's picture shows one character each.
#pragma once

#include <algorithm>
#include <cstdint>

// The widest and tallest picture printed; larger maps show blocks of cells.
inline constexpr std::int32_t kMostPictureCharacters = 64;

struct PictureBlocks {
  // Cells a block's side holds.
  std::int32_t side;
  // Blocks across and down: at most kMostPictureCharacters each.
  std::int32_t columns;
  std::int32_t rows;
};

// The blocks over a grid of width x height cells (each from 1 to 2^31 - 1): the smallest square
// block that leaves both at most kMostPictureCharacters blocks. Worked in 64 bits, where a side
// near 2^31 does not overflow.
constexpr PictureBlocks BlocksOver(std::int32_t width, std::int32_t height) {
  const std::int64_t longer = std::max(width, height);
  const std::int64_t side =
      std::max<std::int64_t>(1, (longer + kMostPictureCharacters - 1) / kMostPictureCharacters);
  return {static_cast<std::int32_t>(side), static_cast<std::int32_t>((width + side - 1) / side),
          static_cast<std::int32_t>((height + side - 1) / side)};
}
