// The demo arena's two palettes as 16 x 16 BMP images that show each colour once: the normal
// palette ("palette.bmp") and the infra-red view's ("pal_Infr.bmp"), which shows each colour of
// the normal palette as heat, by its brightness. Both hold the colours that the radar and the
// overview map take for their blips at entries 240-245 (the teams' red, green, blue and gray and
// the manual target's yellow), and every demo picture, the loading picture whose palette the
// cockpit reads among them, carries the normal palette as its colour table.
#pragma once

#include <cstdint>

#include "tools/mkdata/bmp_writer.h"

namespace mkdata {

// The palette entry of a shade of one of the shaded ramps (numbered from 0, 29 entries each from
// index 10), level 0 (dark) to 1 (light), clamped. The last ramp, tank metal, stops below the
// blip colours at 240, so that no picture or model draws with them.
std::uint8_t DemoRampEntry(std::uint32_t ramp, double level);

BmpImage MakeDemoPaletteImage();
BmpImage MakeInfraRedPaletteImage();

}  // namespace mkdata
