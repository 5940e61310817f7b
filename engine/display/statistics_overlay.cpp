// The statistics overlay: a 150 x 60 panel redrawn every sixth present, its rate measured over
// windows of about 50 presents.
#include "engine/display/statistics_overlay.h"

#include <cstddef>
#include <cstdint>

#include "engine/core/bitmap.h"
#include "engine/display/glide_context.h"
#include "engine/display/glide_image.h"
#include "engine/display/glide_image_internal.h"
#include "engine/display/overlay_text_internal.h"
#include "platform/glide/board.h"
#include "platform/kernel/clock.h"

namespace {

// The panel's size in pixels; the bitmap byte count and the cleared area below both follow from
// these two values.
constexpr std::int32_t kOverlayWidth = 150;
constexpr std::int32_t kOverlayHeight = 60;
// The test reads the counter before its increment, so after a redraw it sees 0 to 4 and then 5: a
// limit of 5 gives a redraw on every sixth present.
constexpr std::uint32_t kPresentsPerRedraw = 5;
// After a reset to 1, the test windowCounter++ > 50 fires when it reads 51, so each rate window
// covers 51 presents.
constexpr std::uint32_t kPresentsPerWindow = 50;

// One set for the whole process.
struct OverlayCounters {
  std::uint32_t framesInWindow;
  std::uint32_t presentsSinceRedraw;
  // 0 only before the first present, which forces the first redraw.
  std::uint32_t windowCounter;
  // The clock value where the rate window began; 0 means no window yet, and Redraw then starts
  // one.
  std::int32_t windowStart;
};
OverlayCounters gOverlay;

void Redraw(R3xGlideContext* context, const RECT& area) {
  // Reset before the buffer check, so a missing overlay buffer still waits six presents before the
  // next try.
  gOverlay.presentsSinceRedraw = 0;
  if (gOverlay.windowStart == 0) {
    gOverlay.windowStart = platform::CrtClock();
  }
  if (context->overlayDrawingContext == nullptr || context->overlayPixels == nullptr) {
    return;
  }
  r3xFill16(context, context->overlayPixels, kOverlayWidth, kOverlayHeight, &area);
  std::int32_t elapsed = platform::CrtClock() - gOverlay.windowStart;
  // A window that began in this same clock tick; 1 keeps the division finite.
  if (elapsed == 0) {
    elapsed = 1;
  }
  // Ticks count as thousandths of a second here: 30 frames over 600 ticks give 50.0.
  const double framesPerSecond = gOverlay.framesInWindow * 1000.0 / elapsed;
  _r3xWriteOverlayText(context->overlayDrawingContext, area, framesPerSecond,
                       platform::glide::kScreenWidth, platform::glide::kScreenHeight,
                       context->overlayPolygonCount, context->overlayRegionCount);
}

}  // namespace

void _r3xDrawStatisticsOverlay(R3xGlideContext* context) {
  const RECT area{0, 0, kOverlayWidth - 1, kOverlayHeight - 1};
  ++gOverlay.framesInWindow;
  if (gOverlay.presentsSinceRedraw++ >= kPresentsPerRedraw || gOverlay.windowCounter == 0) {
    Redraw(context, area);
  }
  if (gOverlay.windowCounter++ > kPresentsPerWindow) {
    gOverlay.windowCounter = 1;
    gOverlay.windowStart = platform::CrtClock();
    gOverlay.framesInWindow = 0;
  }
  if (context->overlayPixels != nullptr) {
    // The pixels drawn as a 16-bit bitmap: keyed by the transparent colour the fill left.
    R3xBitmap panel{};
    panel.pixels = reinterpret_cast<std::uint8_t*>(context->overlayPixels);
    // Two bytes per 16-bit pixel: 150 x 60 x 2 = 18000.
    panel.pixelBytes = std::size_t{kOverlayWidth} * kOverlayHeight * 2;
    panel.width = kOverlayWidth;
    panel.height = kOverlayHeight;
    panel.bitCount = 16;
    _r3xGlideDrawBitmap(context, &panel, 1, 0, 0, &area, 0);
  }
}
