#include "battle/cockpit/message_box.h"

#include "battle/cockpit/text_block.h"

void ShowTextBox(CPanel& box, const char* text) { DrawTextBlock(box, {20, 20, 256, 100}, text); }
