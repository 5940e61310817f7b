/*
 * Keeps one process-wide HUD font and text state and draws colour-coded text into a device
 * context. CreateHudFont replaces the font. Each draw call first applies the state to the DC
 * through PrepareHudDc, then passes every line to DrawHudLine, which reads the leading
 * BEL-and-letter codes, sets the colour and outputs the rest. The colour a line returns is the
 * colour the next line starts in, which is how a colour carries over.
 */
#include "battle/ui/hud_text.h"

#include <cstring>
#include <string_view>

#include "battle/ui/hud_colours.h"

namespace {

struct HudTextState {
  HFONT font = nullptr;
  LOGFONTA description{};
  COLORREF textColour = kHudDefaultColour;
  COLORREF backgroundColour = kHudBackground;
  int backgroundMode = TRANSPARENT;
  UINT textAlign = TA_LEFT | TA_TOP;
};

HudTextState& State() {
  // A function-local static, made on first use.
  static HudTextState state;
  return state;
}

void SelectHudFont(HDC dc) {
  // Without a font, the DC keeps whatever font it already holds.
  if (State().font != nullptr) {
    SelectObject(dc, State().font);
  }
}

// The font, alignment, background and colours of the global state: every text starts in the
// default colour.
void PrepareHudDc(HDC dc) {
  const HudTextState& state = State();
  SelectHudFont(dc);
  SetTextAlign(dc, state.textAlign);
  SetBkMode(dc, state.backgroundMode);
  SetTextColor(dc, state.textColour);
  SetBkColor(dc, state.backgroundColour);
}

// One line at (x, y), in `colour` unless its leading colour codes choose another; the rest goes to
// the font whole. The colour it is drawn in.
COLORREF DrawHudLine(HDC dc, std::string_view line, int x, int y, COLORREF colour) {
  const char* end = line.data() + line.size();
  const char* shown = line.data();
  // A BEL as the line's last byte has no letter: the codes end there, never past the line.
  while (shown < end && *shown == '\a') {
    if (shown + 1 == end) {
      shown = end;
      break;
    }
    const char letter = shown[1];
    // letter - kHudCodeFirst indexes kHudColours. An unknown letter still uses up both bytes but
    // leaves the colour unchanged.
    if (letter >= kHudCodeFirst && letter < kHudCodeFirst + static_cast<int>(kHudColours.size())) {
      colour = kHudColours[static_cast<std::size_t>(letter - kHudCodeFirst)];
    }
    shown += 2;
  }
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, shown, static_cast<int>(end - shown));
  return colour;
}

}  // namespace

void CreateHudFont(int size) {
  DeleteHudFont();
  HudTextState& state = State();
  state.description = {};
  state.description.lfHeight = size == 14 ? 14 : 10;
  state.description.lfWeight = 100;
  state.description.lfOutPrecision = 6;
  state.description.lfPitchAndFamily = 0x21;
  std::strcpy(state.description.lfFaceName, size == 14 ? "Arial" : "Smallf");
  state.font = CreateFontIndirectA(&state.description);
  state.textColour = kHudDefaultColour;
  state.backgroundColour = kHudBackground;
  state.backgroundMode = TRANSPARENT;
}

void DeleteHudFont() {
  if (State().font != nullptr) {
    DeleteObject(State().font);
    State().font = nullptr;
  }
}

// With the 14-pixel font, lines are 12 pixels apart.
int HudLineStep() { return State().description.lfHeight - 2; }

int MeasureHudText(HDC dc, const char* text) {
  SelectHudFont(dc);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

int MeasureHudTextFit(HDC dc, int width, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  // The whole text is tried first, so a text that fits never goes through the per-character loop.
  if (MeasureHudText(dc, text) < width) {
    return length;
  }
  if (width < 1) {
    return -1;
  }
  int sum = 0;
  int count = 0;
  // Adds single-character widths until the sum reaches the width. The last character counted is
  // the one that overflowed, hence count - 1. Widths 6, 6, 6 against 15 give sums 6, 12 and 18,
  // count 3, result 2.
  while (count < length && sum < width) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text + count, 1, &size);
    sum += size.cx;
    ++count;
  }
  return count - 1;
}

int DrawHudText(HDC dc, const char* text, int x, int y) {
  if (dc == nullptr) {
    return 0;
  }
  PrepareHudDc(dc);
  COLORREF colour = State().textColour;
  const char* line = text;
  for (;;) {
    const std::size_t length = std::strcspn(line, "\n");
    // strcspn returns 0 when the line starts at a newline or at the terminator. Either case ends
    // the text, so a trailing newline adds no step.
    if (length == 0) {
      break;
    }
    colour = DrawHudLine(dc, std::string_view(line, length), x, y, colour);
    if (line[length] == '\0') {
      break;
    }
    y += HudLineStep();
    line += length + 1;
  }
  return 1;
}

int DrawHudRows(HDC dc, std::span<const std::string> rows, int x, int y) {
  if (dc == nullptr) {
    return 0;
  }
  PrepareHudDc(dc);
  COLORREF colour = State().textColour;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const COLORREF drawn = DrawHudLine(dc, rows[i], x, y, colour);
    // Only the first row's colour is carried on. Later rows always start from that colour,
    // whatever codes they hold.
    if (i == 0) {
      colour = drawn;
    }
    y += HudLineStep();
  }
  return 1;
}
