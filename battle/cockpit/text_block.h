// A text block: a rectangle of a blank panel cleared to the transparent colour and a HUD text
// drawn into it from its left + 2.
#pragma once

#include <span>
#include <string>

#include "platform/window/rect.h"

class CPanel;

// The rectangle is in the panel's pixel coordinates; nothing for a panel that was not created.
void DrawTextBlock(CPanel& panel, const RECT& rectangle, const char* text);
// The same with the text's rows, each drawn whole on its own line (DrawHudRows).
void DrawTextBlock(CPanel& panel, const RECT& rectangle, std::span<const std::string> rows);
