// The arena height map's file (".amp"): a five-byte version text with its terminating zero, the
// grid's width, height and height scale, every cell's chain of layers row by row, then the four
// 256-entry height tables. The reader and the data writer share these facts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The only version the reader takes, byte for byte.
inline constexpr std::array<std::uint8_t, 5> kArenaMapVersion = {'0', '.', '9', '1', 0};
// Each of the top, base, x-slope and y-slope tables has this many 32-bit floats.
inline constexpr std::size_t kArenaMapTableEntries = 256;

// One layer record of a cell (four bytes in the file): kind 0 is flat, 1 and 2 slope along x, 3 and
// 4 along y; the three indexes select its top height, base height and slope from the tables.
struct ArenaMapLayer {
  std::int8_t kind = 0;
  std::uint8_t topIndex = 0;
  std::uint8_t baseIndex = 0;
  std::uint8_t slopeIndex = 0;
};
