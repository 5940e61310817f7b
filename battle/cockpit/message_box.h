// The cockpit's message box: a text block inside the box's picture, and the notice it shows
// once the connection to the server is found lost.
#pragma once

class CPanel;

// Four lines, the last three indented to sit inside the box.
inline constexpr char kNetworkNotice[] =
    "\aa \n           You are experiencing Network problems.\n          The Kelvane Server may "
    "be down.\n                      Please hit ALT Q to exit.";

// Clears the box's text rectangle (20, 20)-(256, 100) and draws the text from (22, 20), each line
// that is wider than the rectangle broken after its last whole word that fits, so that nothing
// is cut. The box is not marked dirty: the cockpit draws it forced once the notice is due.
void ShowTextBox(CPanel& box, const char* text);
