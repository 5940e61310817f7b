// The message log of the cockpit's log panel: a ring of 64 lines (chat lines, reports and the
// game's own notices), each text word-wrapped to the panel with a hanging indent after its first
// colon, and the panel showing the eight lines up to the view index.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "battle/arena/player_tank.h"
#include "platform/gdi.h"
#include "platform/window/rect.h"

class CPanel;

inline constexpr int kLogShownLines = 8;

// The measures the wrap takes of the HUD font on a DC: MeasureHudText and MeasureHudTextFit.
class LogTextMeasure {
 public:
  explicit LogTextMeasure(HDC dc) : dc_(dc) {}
  virtual ~LogTextMeasure() = default;
  virtual int Width(const char* text) const;
  virtual int Fit(int width, const char* text) const;

 private:
  HDC dc_;
};

// The lines a text makes on a panel whose right edge is `panelRight`, measured in the HUD font;
// each starts with the prefix (normally a colour code). Only the first 99 characters are searched
// for the colon. An empty text makes none; every line takes at least one character. The work is
// linear in the text's length, however long its words.
std::vector<std::string> WrapLogText(const LogTextMeasure& measure, int panelRight,
                                     const char* text, const char* prefix);

class CMessageLog {
 public:
  // Adds the text's lines; the write and the view index advance together with each line, so a
  // scrolled view keeps its distance from the newest line. The number of lines added.
  int Add(HDC dc, int panelRight, const char* text, const char* prefix);
  // The player's scroll commands move the view seven lines within the ring; false when the view
  // stays on the newest line and nothing is to be repainted.
  bool Scroll(bool up);
  // The ring indices of the lines the panel shows, bottom row first: up to eight lines from the
  // view index back, never wrapping past the newest line.
  std::vector<int> ShownLines() const;
  // Clears the rectangle of the panel and draws the shown lines, the newest at the bottom, 12
  // pixels apart, each on its own row in the colour its prefix chooses.
  void DrawMessageLog(CPanel& panel, const RECT& rectangle) const;

  int writeIndex() const { return write_; }
  int viewIndex() const { return view_; }
  const std::string& line(int index) const { return lines_[static_cast<std::size_t>(index)]; }

 private:
  std::array<std::string, kMessageLogLines> lines_;
  int write_ = 0;
  int view_ = 0;
};
