// Chat lines and tank names are the server's and other players' bytes: any text is drawn as HUD
// text, and as rows, into a blank panel's DC and measured to fit any width; the fit never exceeds
// the text's length. The message log wraps it to any panel width: it ends, every line starts with
// the prefix and takes at least one character, and the ring keeps its indices in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "battle/cockpit/message_log.h"
#include "battle/ui/hud_text.h"
#include "platform/gdi.h"

namespace {

struct HudPanel {
  HudPanel() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = 48;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    CreateHudFont(14);
  }
  HDC dc = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HudPanel panel;
  if (size < 1) {
    return 0;
  }
  const int width = static_cast<std::int8_t>(data[0]);
  // An exact copy, so that any read past the terminator is a finding.
  const auto text = std::make_unique<char[]>(size);
  std::memcpy(text.get(), data + 1, size - 1);
  text[size - 1] = '\0';
  DrawHudText(panel.dc, text.get(), width % 8, width / 8);
  // Roster names: the bytes whole as one row, and split at each newline into rows.
  const std::string whole(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> rows{whole};
  for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
    end = whole.find('\n', start);
    rows.push_back(whole.substr(start, end == std::string::npos ? end : end - start));
  }
  DrawHudRows(panel.dc, rows, width % 8, width / 8);
  const int fit = MeasureHudTextFit(panel.dc, width, text.get());
  if (fit < -1 || fit > static_cast<int>(std::strlen(text.get()))) {
    std::abort();
  }
  // Panels from narrower than a character (and of no or negative width) to wider than a screen.
  const int panelRight = width * 8;
  static CMessageLog log;
  const std::vector<std::string> lines =
      WrapLogText(LogTextMeasure(panel.dc), panelRight, text.get(), "\ae");
  if (lines.size() > std::strlen(text.get())) {
    std::abort();
  }
  for (const std::string& line : lines) {
    if (line.compare(0, 2, "\ae") != 0 || line.size() < 3) {
      std::abort();
    }
  }
  log.Add(panel.dc, panelRight, text.get(), "\ae");
  log.Scroll((data[0] & 1) != 0);
  if (log.writeIndex() < 0 || log.writeIndex() >= 64 || log.viewIndex() < 0 ||
      log.viewIndex() >= 64 || log.ShownLines().size() > 8) {
    std::abort();
  }
  return 0;
}
