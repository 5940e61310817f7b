/*
 * Draws each bitmap of the vehicle design screen, and the mouse cursor, as palette-indexed images
 * sized from the layout's pieces. Every picture is a per-pixel function handed to Draw, which
 * stores the palette entry the function picks through Shade from the demo ramps; black marks
 * see-through pixels. Shared looks come from small helpers: Plate draws labelled buttons up and
 * pressed, spelling the label with LabelInks and the 5 x 7 glyph table, Arrow draws triangles, and
 * DamageFrames draws five-frame strips. MakeDesignImages pairs each image with its piece's bitmap
 * or pressedBitmap name in a fixed order. MakeCursorImage fills a polygon using an even-odd test.
 */
#include "tools/mkdata/demo_design.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>

#include "battle/screens/design_layout.h"
#include "tools/mkdata/demo_drawing.h"

namespace mkdata {

namespace {

// Frames of the armor and turret pictures, and looks of the battery gauge.
constexpr int kDamageFrames = 5;
constexpr int kGaugeLooks = 2;

// Half-open box test: x runs from piece.x - margin up to but not including piece.x + width +
// margin, and y likewise; margin 0 is the piece itself, margin 3 adds a three-pixel ring around
// it.
bool Inside(const DesignPiece& piece, int x, int y, int margin) {
  return x >= piece.x - margin && x < piece.x + piece.width + margin && y >= piece.y - margin &&
         y < piece.y + piece.height + margin;
}

// The letters the buttons are labelled with, 5 x 7 cells, '#' inked.
struct Glyph {
  char letter;
  // Seven row strings of five characters, indexed [row][cell] by LabelInks; only '#' counts as
  // ink.
  std::array<const char*, 7> rows;
};
constexpr std::array<Glyph, 12> kGlyphs = {{
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
}};
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Whether the label, its letters `scale` pixels a cell and one cell apart, centred in a box of
// width x height (shifted by `shift` pixels), inks the pixel (x, y).
bool LabelInks(const char* label, int scale, int width, int height, int shift, int x, int y) {
  const int count = static_cast<int>(std::strlen(label));
  // Each letter takes six cells, five plus a gap, and the last letter drops its gap; e.g. "DONE"
  // at scale 2 is (4*6-1)*2 = 46 pixels wide, so in a box 80 wide left = 17 before the shift.
  const int labelWidth = (count * (kGlyphWidth + 1) - 1) * scale;
  const int left = (width - labelWidth) / 2 + shift;
  const int top = (height - kGlyphHeight * scale) / 2 + shift;
  // Pixels outside the label's box return here, which also keeps letter below count and the row
  // index within 0..6.
  if (x < left || y < top || x >= left + labelWidth || y >= top + kGlyphHeight * scale) {
    return false;
  }
  const int column = (x - left) / scale;
  const int letter = column / (kGlyphWidth + 1);
  const int cell = column % (kGlyphWidth + 1);
  // The sixth cell of each letter is the gap between letters.
  if (cell == kGlyphWidth) {
    return false;
  }
  // A character with no glyph in the table, such as a digit, inks nothing and leaves a blank.
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.letter == label[letter]) {
      return glyph.rows[static_cast<std::size_t>((y - top) / scale)][cell] == '#';
    }
  }
  return false;
}

// A plate with a lit top-left edge and a dark bottom-right one, and its label; pressed swaps the
// edges and moves the label a pixel down and right.
BmpImage Plate(const DesignPiece& piece, DemoRamp ramp, const char* label, bool pressed) {
  return Draw(piece.width, piece.height, [&](int x, int y) {
    // Two-pixel bevel; at the top-right and bottom-left corners, where both edges meet, the lit
    // test wins.
    const bool edgeLit = x < 2 || y < 2;
    const bool edgeDark = x >= piece.width - 2 || y >= piece.height - 2;
    if (edgeLit || edgeDark) {
      // Up, the top-left edge is 0.9 and the bottom-right 0.2; pressed flips the inequality, so
      // the two edges trade shades.
      return Shade(kGrey, edgeLit != pressed ? 0.9 : 0.2);
    }
    if (LabelInks(label, 2, piece.width, piece.height, pressed ? 1 : 0, x, y)) {
      return Shade(kGrey, 0.95);
    }
    return Shade(ramp, pressed ? 0.35 : 0.55);
  });
}

// A triangle pointing left (-1) or right (1) along x, or up (-2) or down (2) along y.
BmpImage Arrow(const DesignPiece& piece, int direction, double level) {
  return Draw(piece.width, piece.height, [&](int x, int y) {
    const bool vertical = direction == -2 || direction == 2;
    // Pixel centres normalised to 0..1 along and across the pointing axis; Draw's y runs from the
    // top, so -2 points up.
    const double along = vertical ? (y + 0.5) / piece.height : (x + 0.5) / piece.width;
    const double across = vertical ? (x + 0.5) / piece.width : (y + 0.5) / piece.height;
    // tip is the triangle's full width at this point: zero at the pointing end, full at the base.
    // E.g. direction 1 at along 0.75 gives tip 0.25, lighting only pixels within 0.125 of the
    // centre line.
    const double tip = direction < 0 ? along : 1.0 - along;
    return std::fabs(across - 0.5) < tip / 2 ? Shade(kGlare, level) : kBlack;
  });
}

// Frames side by side of a shape that goes from green to red to black as damage grows.
BmpImage DamageFrames(const DesignPiece& piece, const std::function<bool(double, double)>& shape) {
  return Draw(piece.width * kDamageFrames, piece.height, [&](int x, int y) {
    // The frame comes from x, and shape gets coordinates normalised within that one frame.
    const int frame = x / piece.width;
    if (!shape((x % piece.width + 0.5) / piece.width, (y + 0.5) / piece.height)) {
      return kBlack;
    }
    if (frame == kDamageFrames - 1) {
      return Shade(kGrey, 0.25);
    }
    // Frame 0 is green 0.7, frames 1 to 3 fire 0.7, 0.5 and 0.3, and the last frame dark grey
    // 0.25.
    return frame == 0 ? Shade(kGrass, 0.7) : Shade(kFire, 0.9 - 0.2 * frame);
  });
}

// The arrow's outline, corner by corner from the tip, in pixels.
struct Corner {
  double x;
  double y;
};
constexpr Corner kCursorArrow[] = {{0, 0},    {0, 16},     {4, 12.5},   {7, 19},
                                   {9.5, 18}, {6.5, 11.5}, {11.5, 11.5}};

bool InsideArrow(double x, double y) {
  bool inside = false;
  // Even-odd crossing test: j trails i, so each pair is an edge, with the last corner closing back
  // to the first; each edge that straddles height y and crosses it to the right of x flips inside.
  for (std::size_t i = 0, j = std::size(kCursorArrow) - 1; i < std::size(kCursorArrow); j = i++) {
    const Corner& a = kCursorArrow[i];
    const Corner& b = kCursorArrow[j];
    // The straddle test skips horizontal edges, so b.y - a.y is never zero in the division.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace

BmpImage MakeCursorImage() {
  constexpr int kWidth = 12;
  constexpr int kHeight = 19;
  // Tests pixel centres; a neighbour off the image, such as x = -1, lies left of every corner, so
  // inside pixels in the left column get a rim.
  const auto inside = [](int x, int y) { return InsideArrow(x + 0.5, y + 0.5); };
  return Draw(kWidth, kHeight, [&](int x, int y) {
    if (!inside(x, y)) {
      return kBlack;
    }
    // A rim pixel is an inside pixel with any of its four neighbours outside, which gives a
    // one-pixel dark outline.
    const bool rim =
        !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
    return rim ? Shade(kGrey, 0.15) : Shade(kGlare, 1.0);
  });
}

std::vector<std::pair<std::string, BmpImage>> MakeDesignImages() {
  std::vector<std::pair<std::string, BmpImage>> images;
  const DesignPiece& background = kDesignBackground;
  images.emplace_back(
      background.bitmap, Draw(background.width, background.height, [](int x, int y) {
        // Panes are tested in order and the first match wins; margin 0 is the pane's interior,
        // margin 3 a light border three pixels wide around it.
        for (const DesignPiece* pane : {&kEquipmentListPiece, &kBayListPiece, &kStoredListPiece}) {
          // Near black, not the see-through black: the lists' empty cells show it.
          if (Inside(*pane, x, y, 0)) {
            return Shade(kGrey, 0.0);
          }
          if (Inside(*pane, x, y, 3)) {
            return Shade(kGlare, 0.7);
          }
        }
        // A six-pixel light frame on the left and top, and from x 634 and y 474 on; elsewhere
        // metal shaded from 0.1 to 0.4 by a sine of y, with a period of about 151 rows.
        const bool frame = x < 6 || x >= 634 || y < 6 || y >= 474;
        return frame ? Shade(kGlare, 0.8) : Shade(kMetal, 0.25 + 0.15 * std::sin(y / 24.0));
      }));
  images.emplace_back(kPreviousChassisButton.bitmap, Arrow(kPreviousChassisButton, -1, 0.9));
  images.emplace_back(kNextChassisButton.bitmap, Arrow(kNextChassisButton, 1, 0.9));
  images.emplace_back(kScrollUpPiece.bitmap, Arrow(kScrollUpPiece, -2, 0.9));
  // Pressed scroll arrows use the same triangle, dimmed from 0.9 to 0.3.
  images.emplace_back(kScrollUpPiece.pressedBitmap, Arrow(kScrollUpPiece, -2, 0.3));
  images.emplace_back(kScrollDownPiece.bitmap, Arrow(kScrollDownPiece, 2, 0.9));
  images.emplace_back(kScrollDownPiece.pressedBitmap, Arrow(kScrollDownPiece, 2, 0.3));
  const DesignPiece& thumb = kScrollThumbPiece;
  images.emplace_back(thumb.bitmap, Draw(thumb.width, thumb.height, [&](int x, int y) {
                        // r is the distance from the centre in half-sizes, so the disc fills the
                        // thumb's box: fire 0.9 at the centre fading to 0.4 at the rim, with black
                        // corners.
                        const double r = 2.0 * std::hypot((x + 0.5) / thumb.width - 0.5,
                                                          (y + 0.5) / thumb.height - 0.5);
                        return r < 1.0 ? Shade(kFire, 0.9 - 0.5 * r) : kBlack;
                      }));
  const struct {
    const DesignPiece* piece;
    DemoRamp ramp;
    const char* label;
  } plates[] = {{&kDoneButton, kGrass, "DONE"},
                {&kApplyButton, kSky, "APPLY"},
                {&kSaveButton, kEarth, "SAVE"}};
  // Each plate gives two images, up under bitmap and then pressed under pressedBitmap.
  for (const auto& plate : plates) {
    images.emplace_back(plate.piece->bitmap, Plate(*plate.piece, plate.ramp, plate.label, false));
    images.emplace_back(plate.piece->pressedBitmap,
                        Plate(*plate.piece, plate.ramp, plate.label, true));
  }
  // A, B and C: the letter on a small plate.
  for (std::size_t button = 0; button < kConfigurationButtons.size(); ++button) {
    const DesignPiece& piece = kConfigurationButtons[button];
    // A one-letter string; Draw calls the lambda before it returns, so capturing label and piece
    // by reference stays valid for this iteration.
    const char label[] = {static_cast<char>('A' + button), '\0'};
    images.emplace_back(piece.bitmap, Draw(piece.width, piece.height, [&](int x, int y) {
                          return LabelInks(label, 2, piece.width, piece.height, 0, x, y)
                                     ? Shade(kGlare, 1.0)
                                     : Shade(kMetal, 0.45);
                        }));
  }
  const DesignPiece& gauge = kBatteryGauge;
  // Two gauge-width looks side by side: on the left full green, on the right dark grey, both with
  // a lighter top and bottom row.
  images.emplace_back(gauge.bitmap,
                      Draw(gauge.width * kGaugeLooks, gauge.height, [&](int x, int y) {
                        const bool edge = y == 0 || y == gauge.height - 1;
                        if (edge) {
                          return Shade(kGrey, 0.6);
                        }
                        return x < gauge.width ? Shade(kGrass, 0.75) : Shade(kGrey, 0.15);
                      }));
  images.emplace_back(kArmorPicture.bitmap, DamageFrames(kArmorPicture, [](double x, double y) {
                        // The armor is a rectangle inset 0.1 at the sides and 0.05 at top and
                        // bottom.
                        return x > 0.1 && x < 0.9 && y > 0.05 && y < 0.95;
                      }));
  images.emplace_back(kTurretPicture.bitmap, DamageFrames(kTurretPicture, [](double x, double y) {
                        // The barrel is a strip 0.16 wide on the centre line in the upper half;
                        // the body is an ellipse centred at (0.5, 0.55), radius 0.25 across and
                        // about 0.4 down.
                        const bool barrel = std::fabs(x - 0.5) < 0.08 && y < 0.5;
                        return barrel || std::hypot(x - 0.5, (y - 0.55) * 0.63) < 0.25;
                      }));
  return images;
}

}  // namespace mkdata
