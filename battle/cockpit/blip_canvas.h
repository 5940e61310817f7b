// The pixels of a panel as the radar and the overview map write their blips: bottom-up rows of
// the panel's stored row length, colours from the Glide context's palette in RGB 555. Every
// write is cut to the drawn rectangle, so that no blip reaches past its panel.
#pragma once

#include <cstdint>
#include <string_view>

class CPanel;

// Palette indices of the blips.
inline constexpr std::uint8_t kBlipMarker = 0xFF;
inline constexpr std::uint8_t kBlipManualTarget = 0xF0;

// A world coordinate truncated toward zero, kept within +-2^30 (NaN gives 0), so that the
// offset between two of them is at most 2^31 in size.
int TruncateCoordinate(float value);
// A team's blip colour index: teams 0 to 3, else the marker colour.
std::uint8_t TeamBlipIndex(std::int32_t team);
// The palette's colour at the index in RGB 555; 0 without a palette.
std::uint16_t BlipColour(std::uint8_t index);

class CBlipCanvas {
 public:
  // The panel's pixels from its top left, width x height pixels.
  CBlipCanvas(CPanel& panel, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Nothing outside the rectangle.
  void Put(int px, int py, std::uint16_t colour);
  // A 4 x 4 pattern with its top left at (left, top): a row a string, 'c' the colour, 'W' the
  // marker colour, anything else untouched.
  void PutPattern(int left, int top, const std::string_view (&rows)[4], std::uint16_t colour);

 private:
  std::uint16_t* pixels_;
  int rowLength_;
  int rows_;
  int width_;
  int height_;
};
