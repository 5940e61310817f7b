/*
 * Clears a rectangle of a panel and draws HUD text into it, either as one string or as separate
 * rows. Both overloads go through ClearBlock, so nothing is cleared or drawn on a panel that was
 * not created.
 */
#include "battle/cockpit/text_block.h"

#include "battle/core/arena_view.h"
#include "battle/ui/hud_text.h"
#include "battle/ui/panel.h"
#include "engine/r3x_display.h"

namespace {

// Whether the panel was created; its rectangle is then cleared for the text.
bool ClearBlock(CPanel& panel, const RECT& rectangle) {
  if (!panel.created()) {
    return false;
  }
  r3xFill16(gGlideContext, panel.pixels(), panel.rowLength(), panel.height(), &rectangle);
  return true;
}

}  // namespace

void DrawTextBlock(CPanel& panel, const RECT& rectangle, const char* text) {
  if (ClearBlock(panel, rectangle)) {
    // The text starts two pixels in from the rectangle's left edge, at its top.
    DrawHudText(panel.dc(), text, rectangle.left + 2, rectangle.top);
  }
}

void DrawTextBlock(CPanel& panel, const RECT& rectangle, std::span<const std::string> rows) {
  if (ClearBlock(panel, rectangle)) {
    DrawHudRows(panel.dc(), rows, rectangle.left + 2, rectangle.top);
  }
}
