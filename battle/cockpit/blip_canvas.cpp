/*
 * Writes radar and map blips into a panel's 16-bit pixel rows, which are stored bottom-up, and
 * turns palette indices into RGB 555 colours. The canvas keeps the panel's pixel pointer and sizes
 * as they were when it was built. Put cuts every write to the drawn rectangle, and PutPattern
 * draws only through Put, so a pattern partly off the canvas is cut off instead of wrapping onto
 * another row.
 */
#include "battle/cockpit/blip_canvas.h"

#include <algorithm>
#include <array>

#include "base/pixel16.h"
#include "battle/core/arena_view.h"
#include "battle/ui/panel.h"
#include "engine/r3x_core.h"
#include "engine/r3x_display.h"

namespace {

// One palette index for each of teams 0 to 3, in team order, read by TeamBlipIndex.
constexpr std::array<std::uint8_t, 4> kTeamIndices = {0xF5, 0xF3, 0xF4, 0xF2};

}  // namespace

int TruncateCoordinate(float value) {
  constexpr float kLimit = 1073741824.0f;
  // A NaN is the only value that is not equal to itself, and it would make the clamp below give no
  // usable result.
  if (!(value == value)) {
    return 0;
  }
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

std::uint8_t TeamBlipIndex(std::int32_t team) {
  return team >= 0 && team < static_cast<std::int32_t>(kTeamIndices.size())
             ? kTeamIndices[static_cast<std::size_t>(team)]
             : kBlipMarker;
}

std::uint16_t BlipColour(std::uint8_t index) {
  if (gGlideContext == nullptr || gGlideContext->palette == nullptr) {
    return 0;
  }
  const PALETTEENTRY& entry = gGlideContext->palette->entries[index];
  return static_cast<std::uint16_t>(
      arena::Pack555(arena::Rgb(entry.peRed, entry.peGreen, entry.peBlue)));
}

CBlipCanvas::CBlipCanvas(CPanel& panel, int width, int height)
    : pixels_(panel.pixels()),
      rowLength_(panel.rowLength()),
      rows_(panel.height()),
      width_(std::min(width, panel.rowLength())),
      height_(std::min(height, panel.height())) {}

void CBlipCanvas::Put(int px, int py, std::uint16_t colour) {
  // A blip outside the canvas is dropped: written where its position fell, one past the right
  // edge would land on the next row, one past the bottom outside the panel.
  if (pixels_ == nullptr || px < 0 || py < 0 || px >= width_ || py >= height_) {
    return;
  }
  // Rows are stored bottom-up, so canvas row py is panel row rows_ - 1 - py. With 100 rows, py 0
  // writes row 99.
  pixels_[static_cast<std::size_t>(rows_ - 1 - py) * static_cast<std::size_t>(rowLength_) +
          static_cast<std::size_t>(px)] = colour;
}

void CBlipCanvas::PutPattern(int left, int top, const std::string_view (&rows)[4],
                             std::uint16_t colour) {
  // The marker colour is looked up once for the whole pattern, not once for each 'W' cell.
  const std::uint16_t marker = BlipColour(kBlipMarker);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const char cell = rows[row][static_cast<std::size_t>(column)];
      if (cell == 'c') {
        Put(left + column, top + row, colour);
      } else if (cell == 'W') {
        Put(left + column, top + row, marker);
      }
    }
  }
}
