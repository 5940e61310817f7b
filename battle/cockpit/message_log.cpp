#include "battle/cockpit/message_log.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>

#include "battle/core/arena_view.h"
#include "battle/ui/hud_text.h"
#include "battle/ui/panel.h"
#include "engine/r3x_display.h"

namespace {

// A message is worked on in at most 99 characters (a buffer of 99 and its terminator).
constexpr std::size_t kWorkLength = 99;
// Back-off steps over punctuation at a break.
constexpr int kPunctuationSteps = 3;
constexpr int kLogLineStep = 12;
constexpr int kRing = static_cast<int>(kMessageLogLines);
// The first piece of a line's rest that is measured; it doubles until it is as wide as the line.
constexpr std::size_t kFirstPiece = 32;

bool IsPunctuation(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }

// The hanging indent of a text's later lines: its width and its spaces.
struct HangingIndent {
  int width = 0;
  std::string spaces;
};

// The text up to its first colon and one space, measured: later lines take as many spaces as
// fit its width. The work buffer holds at most 99 of them, and an indent beside which no wide
// letter fits is dropped, so later lines always have room for text.
HangingIndent MeasureIndent(const LogTextMeasure& measure, int available, std::string_view work) {
  const std::size_t colon = work.find(':');
  if (colon == std::string_view::npos) {
    return {};
  }
  const std::string head = std::string(work.substr(0, colon + 1)) + ' ';
  const int spaceWidth = measure.Width(" ");
  if (spaceWidth <= 0) {
    return {};
  }
  int width = measure.Width(head.c_str());
  int count = width / spaceWidth;
  if (count > static_cast<int>(kWorkLength)) {
    count = static_cast<int>(kWorkLength);
    width = count * spaceWidth;
  }
  if (count <= 0 || available - width < measure.Width("W")) {
    return {};
  }
  return {width, std::string(static_cast<std::size_t>(count), ' ')};
}

// The fit of a line's rest (a terminated text) in the width. Widths add up character by
// character, so a leading piece at least as wide as the line has the fit of the whole rest:
// measuring only such a piece keeps a long word from being measured whole on every line.
int FitOfRest(const LogTextMeasure& measure, int width, std::string_view rest) {
  for (std::size_t length = kFirstPiece; length < rest.size(); length *= 2) {
    const std::string piece(rest.substr(0, length));
    if (measure.Width(piece.c_str()) >= width) {
      return measure.Fit(width, piece.c_str());
    }
  }
  return measure.Fit(width, rest.data());
}

}  // namespace

int LogTextMeasure::Width(const char* text) const { return MeasureHudText(dc_, text); }

int LogTextMeasure::Fit(int width, const char* text) const {
  return MeasureHudTextFit(dc_, width, text);
}

std::vector<std::string> WrapLogText(const LogTextMeasure& measure, int panelRight,
                                     const char* text, const char* prefix) {
  std::vector<std::string> lines;
  const std::string_view whole(text);
  if (whole.empty()) {
    return lines;
  }
  const int available = panelRight - 2;
  const HangingIndent indent = MeasureIndent(measure, available, whole.substr(0, kWorkLength));
  std::size_t start = 0;
  while (start < whole.size()) {
    const bool later = !lines.empty();
    const int width = available - (later ? indent.width : 0);
    // The rest is a terminated text: `whole` is one.
    const char* rest = text + start;
    const auto length = static_cast<int>(whole.size() - start);
    const int fit = FitOfRest(measure, width, whole.substr(start));
    std::string line = prefix;
    if (later) {
      line += indent.spaces;
    }
    int taken = length;
    if (fit < length) {
      int k = std::max(fit, 0);
      if (rest[k] != ' ') {
        --k;
      }
      for (int step = 0; step < kPunctuationSteps && k > 0 && IsPunctuation(rest[k]); ++step) {
        --k;
      }
      // A panel narrower than one character still takes one a line, so the text always ends.
      taken = std::max(k, 1);
      line.append(rest, static_cast<std::size_t>(taken));
      if (taken < length && rest[taken - 1] != ' ' && rest[taken] != ' ') {
        line += '-';
      }
    } else {
      line += rest;
    }
    lines.push_back(std::move(line));
    start += static_cast<std::size_t>(taken);
    while (start < whole.size() && whole[start] == ' ') {
      ++start;
    }
  }
  return lines;
}

int CMessageLog::Add(HDC dc, int panelRight, const char* text, const char* prefix) {
  const std::vector<std::string> lines = WrapLogText(LogTextMeasure(dc), panelRight, text, prefix);
  for (const std::string& line : lines) {
    write_ = (write_ + 1) % kRing;
    view_ = (view_ + 1) % kRing;
    lines_[static_cast<std::size_t>(write_)] = line;
  }
  return static_cast<int>(lines.size());
}

bool CMessageLog::Scroll(bool up) {
  const bool moves = up || view_ != write_;
  view_ = ScrollMessageLog(write_, view_, up);
  return moves;
}

std::vector<int> CMessageLog::ShownLines() const {
  std::vector<int> shown;
  int index = view_;
  for (int row = 0; row < kLogShownLines; ++row) {
    shown.push_back(index);
    index = index == 0 ? kRing - 1 : index - 1;
    if (index == write_) {
      break;
    }
  }
  return shown;
}

void CMessageLog::DrawMessageLog(CPanel& panel, const RECT& rectangle) const {
  if (!panel.created()) {
    return;
  }
  r3xFill16(gGlideContext, panel.pixels(), panel.rowLength(), panel.height(), &rectangle);
  const std::vector<int> shown = ShownLines();
  for (std::size_t row = 0; row < shown.size(); ++row) {
    const std::string& line = lines_[static_cast<std::size_t>(shown[row])];
    // The line is one row, whatever it holds: a newline in a chat line stays on it.
    if (!line.empty()) {
      DrawHudRows(panel.dc(), std::span(&line, 1), rectangle.left + 2,
                  rectangle.top + kLogLineStep * (kLogShownLines - 1 - static_cast<int>(row)));
    }
  }
}
