/*
 * Loads the arena's normal and infra-red palettes into the world, installs the normal one on the
 * device and makes it the one shown, then builds a shade table from it and attaches it to the
 * render context. Destroy releases those three objects and clears every palette pointer, and
 * LoadPalettes calls it before loading.
 */
#include "battle/effects/palettes.h"

#include "engine/r3x_core.h"
#include "engine/r3x_display.h"

namespace {

constexpr const char* kNormalPaletteFile = "palette.bmp";
constexpr const char* kInfraRedPaletteFile = "pal_Infr.bmp";
// The game keeps the system colours at both ends of its palettes.
constexpr std::int32_t kKeepSystemColours = 0;
constexpr std::uint32_t kLoaded = 0;
constexpr std::uint32_t kLoadFailed = 1;

}  // namespace

std::uint32_t CPalettes::LoadPalettes(const PaletteTargets& targets) {
  // Destroy comes first, so a reload leaves none of the previous palettes or table behind.
  Destroy(targets.world);
  gNormalPalette =
      r3xCreatePalette(targets.world, targets.pack, kNormalPaletteFile, kKeepSystemColours);
  if (gNormalPalette == nullptr) {
    return kLoadFailed;
  }
  // Shown at once; a missing display leaves it to the frame tick.
  r3xSetDevicePalette(targets.device, gNormalPalette);
  gCurrentPalette = gNormalPalette;
  gInfraRedPalette =
      r3xCreatePalette(targets.world, targets.pack, kInfraRedPaletteFile, kKeepSystemColours);
  if (gInfraRedPalette == nullptr) {
    return kLoadFailed;
  }
  gPaletteReselectPending = true;
  // gCurrentPalette is the normal palette at this point, so the table is shaded from it.
  gShadeTable = r3xCreateShadeTable(targets.world, gCurrentPalette);
  if (gShadeTable == nullptr ||
      r3xSetRenderShadeTable(targets.world, targets.context, gShadeTable, 0) != 0) {
    return kLoadFailed;
  }
  r3xSetRenderOptionWord(targets.context, 0);
  r3xSetFogMode(targets.context, R3X_FOG_OFF, targets.farDistance);
  return kLoaded;
}

void CPalettes::Destroy(R3xWorld* world) {
  if (gShadeTable != nullptr) {
    r3xDestroyShadeTable(world, gShadeTable);
    gShadeTable = nullptr;
  }
  for (R3xPalette** palette : {&gNormalPalette, &gInfraRedPalette}) {
    if (*palette != nullptr) {
      r3xDestroyPalette(world, *palette);
      *palette = nullptr;
    }
  }
  // Both may still point at a palette destroyed just above.
  gCurrentPalette = nullptr;
  gAppliedPalette = nullptr;
}
