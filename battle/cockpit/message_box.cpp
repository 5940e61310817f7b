#include "battle/cockpit/message_box.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "battle/cockpit/text_block.h"
#include "battle/ui/hud_text.h"
#include "battle/ui/panel.h"

namespace {

constexpr RECT kTextRectangle{20, 20, 256, 100};
// The text starts 2 pixels into the rectangle.
constexpr int kTextWidth = kTextRectangle.right - kTextRectangle.left - 2;

// The line's parts that fit the rectangle, broken after the last whole word that fits (inside a
// word only when it alone is too wide); the parts after the first lose their leading spaces.
void AppendWrapped(HDC dc, std::string_view line, std::string& laidOut) {
  std::size_t codes = 0;
  while (codes + 1 < line.size() && line[codes] == '\a') {
    codes += 2;
  }
  std::string part(line.substr(0, codes));
  std::string rest(line.substr(codes));
  for (;;) {
    const int fit = MeasureHudTextFit(dc, kTextWidth, rest.c_str());
    std::size_t taken = rest.size();
    if (fit < static_cast<int>(rest.size())) {
      const std::size_t firstWord = std::min(rest.find_first_not_of(' '), rest.size());
      const std::size_t space = rest.rfind(' ', static_cast<std::size_t>(std::max(fit, 0)));
      taken = space != std::string::npos && space > firstWord
                  ? space
                  : static_cast<std::size_t>(std::max(fit, 1));
    }
    part += rest.substr(0, taken);
    laidOut += laidOut.empty() ? "" : "\n";
    laidOut += part;
    rest.erase(0, std::min(rest.find_first_not_of(' ', taken), rest.size()));
    if (rest.empty()) {
      return;
    }
    part.clear();
  }
}

}  // namespace

void ShowTextBox(CPanel& box, const char* text) {
  std::string laidOut;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    AppendWrapped(box.dc(), rest.substr(0, end), laidOut);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  DrawTextBlock(box, kTextRectangle, laidOut.c_str());
}
