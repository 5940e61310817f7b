// The DCs' fonts through FreeType, rendered one bit a pixel: a font asked for as "Arial" in
// Liberation Sans, whose letters have Arial's widths, every other face (and "Arial" when Liberation
// Sans is not installed) in DejaVu Sans. The font files are looked up in $ARENA_FONT_FOLDER, or in
// Debian's Liberation and DejaVu folders when that is not set.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::gdi {

// The height of a text line's cells in pixels.
inline constexpr int kCellHeight = 16;

// The faces the DCs tell apart by their names.
enum class FontFace { kDefault, kArial };
// "Arial" in any case is kArial, every other name kDefault.
FontFace FontFaceNamed(std::string_view name);

// A line of text as set pixels, row by row from the top of its cells.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> set;
};

// False, with the reason on standard error the first time, when no font file can be read.
// The cells are `cellHeight` rows high (a font's height), the DCs' default kCellHeight.
bool RenderText(std::string_view text, int cellHeight, FontFace face, TextMask& mask);

}  // namespace platform::gdi
