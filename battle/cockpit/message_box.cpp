#include "battle/cockpit/message_box.h"

#include <string>
#include <string_view>

#include "battle/cockpit/message_log.h"
#include "battle/cockpit/text_block.h"
#include "battle/ui/panel.h"

namespace {

constexpr RECT kTextRectangle{20, 20, 256, 100};

}  // namespace

void ShowTextBox(CPanel& box, const char* text) {
  // Each line word-wrapped to the rectangle as the message log wraps its lines (the text starts
  // 2 pixels in, as there), its colour codes kept at the front of its first part.
  std::string laidOut;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    std::size_t codes = 0;
    while (codes + 1 < line.size() && line[codes] == '\a') {
      codes += 2;
    }
    const std::string words(line.substr(codes));
    const std::string prefix(line.substr(0, codes));
    for (const std::string& part : WrapLogText(box.dc(), kTextRectangle.right - kTextRectangle.left,
                                               words.c_str(), prefix.c_str())) {
      laidOut += laidOut.empty() ? "" : "\n";
      laidOut += part;
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  DrawTextBlock(box, kTextRectangle, laidOut.c_str());
}
