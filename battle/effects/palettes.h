// The 3D view's colour setting: the arena's normal palette and the one shown while the player's
// infra-red view is on, the shade table built from the palette shown, and which of the two the
// view shows. The palettes and the table are registered with the world, which owns them; the
// world stop destroys them through Destroy.
#pragma once

#include <cstdint>

struct R3xPalette;
struct R3xRenderContext;
struct R3xRenderDevice;
struct R3xShadeTable;
struct R3xWad;
struct R3xWorld;

// What the palettes are loaded for: the world that owns them, the arena's pack archive that
// holds "palette.bmp" and "pal_Infr.bmp", the render context the shade table serves, the display
// device the normal palette is installed on (none before the display exists), and the far
// distance the context's fog keeps.
struct PaletteTargets {
  R3xWorld* world = nullptr;
  R3xWad* pack = nullptr;
  R3xRenderContext* context = nullptr;
  R3xRenderDevice* device = nullptr;
  float farDistance = 0.0f;
};

class CPalettes {
 public:
  // Replaces both palettes and the shade table and switches the context's fog off: 0, or 1 when
  // a palette bitmap is missing or unreadable, or the shade table cannot be made or attached.
  // What was made before the failure stays, for Destroy.
  std::uint32_t LoadPalettes(const PaletteTargets& targets);
  // Destroys the shade table and the palettes in the world.
  void Destroy(R3xWorld* world);

  // The state itself, one field each, under the names the game gives it; the game session
  // gives the frame tick and the window procedure references of the same names.
  R3xPalette* gNormalPalette = nullptr;
  R3xPalette* gInfraRedPalette = nullptr;
  // The palette the view shows: one of the two above, the world start's loading palette or the
  // design screen's; owns nothing.
  R3xPalette* gCurrentPalette = nullptr;
  R3xShadeTable* gShadeTable = nullptr;
  // The palette the frame tick installed on the device last (the design screen installs too).
  R3xPalette* gAppliedPalette = nullptr;
  // Set by the infra-red switch and the view rebuild until the frame tick has installed the
  // palette again.
  bool paletteDirty = false;
  // Set by LoadPalettes, the world start and another window's palette change until the window
  // procedure has selected the display palette again.
  bool gPaletteReselectPending = false;
};
