// The display drivers' operations on a render device's Direct3D block that the world and its
// bitmaps call. The display drivers sit above the world, so they hand core these operations at
// engine start-up, as the software drawers hand core theirs.
// Results: the operations give 0 or R3X_ERR_FAILED; the look-up gives the table or null.
#pragma once

#include <cstdint>

struct R3xBitmap;
struct R3xD3DBlock;
struct R3xRenderDevice;
struct R3xWorld;

struct R3xDeviceLink {
  // Adds the world to the device's world list and links it to the device; fails without a
  // Direct3D block.
  std::int32_t (*attachWorld)(R3xRenderDevice* device, R3xWorld* world);
  // Takes the world out of the list and clears its link.
  std::int32_t (*detachWorld)(R3xRenderDevice* device, R3xWorld* world);
  // Gives the bitmap a texture surface holding its pixels, which the bitmap then gives up.
  std::int32_t (*createTextureSurface)(R3xD3DBlock* block, R3xBitmap* bitmap);
  // Releases the bitmap's texture surface.
  std::int32_t (*freeTextureSurface)(R3xD3DBlock* block, R3xBitmap* bitmap);
};

// Registers the operations (null withdraws them); the table must outlive its registration.
void _r3xSetDeviceLink(const R3xDeviceLink* link);
// The registered table, or null: then no world can be linked to a device.
const R3xDeviceLink* _r3xGetDeviceLink();
