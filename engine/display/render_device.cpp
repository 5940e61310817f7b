/*
 * Opens, reopens, resets and closes DirectDraw display devices that a camera draws into.
 * r3xCreateRenderDevice either allocates a record or reopens a closed one; openDevice then picks
 * the DirectDraw object, sets the cooperative level and, for full screen, the display mode, builds
 * a flip chain or a windowed primary with back surface and clipper, and adds the palette or pixel
 * layout, colour key, overlay and Direct3D objects. r3xDestroyRenderDevice releases in levels: a
 * back-only close, a close that drops the display surfaces, and a free that drops the record, with
 * a keep bit that spares the primary and DirectDraw object. Records closed with the keep mode
 * alone wait on a module-wide list until they are reopened or _r3xFreeClosedDevices frees them.
 */
#include "engine/display/render_device.h"

#include "engine/core/camera.h"
#include "engine/core/memory.h"
#include "engine/core/palette.h"
#include "engine/display/direct3d_block_internal.h"
#include "engine/display/render_device_internal.h"
#include "platform/ddraw.h"
#include "platform/window/window.h"

namespace {

// Full-screen cooperative levels; openDevice takes the first when its modeX argument is nonzero.
constexpr DWORD kFullScreenModeX = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX;
constexpr DWORD kFullScreen = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
// The colour-key index given black when a record is first opened.
constexpr std::int32_t kFirstColourKeyIndex = 253;
// The overlay surface's size, used when overlayOn asks for one.
constexpr std::uint32_t kOverlayWidth = 150;
constexpr std::uint32_t kOverlayHeight = 60;

// Releasing and nulling together lets the several release paths of a close meet the same field
// without a second Release.
template <typename T>
void releaseField(T*& field) {
  if (field != nullptr) {
    field->Release();
    field = nullptr;
  }
}

// Records closed with the keep mode alone: their callers' variables are cleared, and the records
// (with their palettes and clippers) live on until they are reopened, freed or the engine shuts
// down.
struct ClosedRecords {
  // Grows by one slot per listing; removal swaps the last record into the gap, so order is not
  // kept.
  R3xRenderDevice** records = nullptr;
  std::int32_t count = 0;
};
ClosedRecords gClosedRecords;

// Whether the record is now on the list.
bool listClosedRecord(R3xRenderDevice* device) {
  // The array is grown before the record is stored, so on failure the list and count stay as they
  // were.
  auto** grown = static_cast<R3xRenderDevice**>(
      r3xRealloc(gClosedRecords.records,
                 static_cast<std::size_t>(gClosedRecords.count + 1) * sizeof(R3xRenderDevice*)));
  if (grown == nullptr) {
    return false;
  }
  gClosedRecords.records = grown;
  gClosedRecords.records[gClosedRecords.count++] = device;
  return true;
}

void unlistClosedRecord(const R3xRenderDevice* device) {
  // Removes the first match by moving the last record into its slot; a record that is not listed
  // is ignored.
  for (std::int32_t i = 0; i < gClosedRecords.count; ++i) {
    if (gClosedRecords.records[i] == device) {
      gClosedRecords.records[i] = gClosedRecords.records[--gClosedRecords.count];
      return;
    }
  }
}

// R3X_DEVICE_SCALE_1 wins over R3X_DEVICE_SCALE_2; 0 means neither flag is set and no scale
// surface is used.
std::int32_t scaleFactorOf(std::uint32_t flags) {
  if ((flags & R3X_DEVICE_SCALE_1) != 0) {
    return 1;
  }
  return (flags & R3X_DEVICE_SCALE_2) != 0 ? 2 : 0;
}

// DirectDraw requires dwSize in the zeroed descriptor before it fills the rest.
HRESULT describe(IDirectDrawSurface* surface, DDSURFACEDESC& desc) {
  desc = {};
  desc.dwSize = sizeof(desc);
  return surface->GetSurfaceDesc(&desc);
}

HRESULT createFlippingPrimary(R3xRenderDevice* device, std::uint32_t flags, bool for3D) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  // Video memory is requested with R3X_DEVICE_SCALE_1, R3X_DEVICE_VIDEO_PRIMARY or a 3D device,
  // and system memory otherwise; a chain that finds no video memory is retried once in system
  // memory with its other caps unchanged.
  const bool video = (flags & (R3X_DEVICE_SCALE_1 | R3X_DEVICE_VIDEO_PRIMARY)) != 0 || for3D;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                        (for3D ? DDSCAPS_3DDEVICE : 0) |
                        (video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  HRESULT result = device->directDraw->CreateSurface(&desc, &device->primary, nullptr);
  if (result == DDERR_OUTOFVIDEOMEMORY) {
    desc.ddsCaps.dwCaps = (desc.ddsCaps.dwCaps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
    result = device->directDraw->CreateSurface(&desc, &device->primary, nullptr);
  }
  return result;
}

// The flip chain's back buffer, the camera's row length and the scale surface.
std::int32_t openFullScreen(R3xRenderDevice* device, R3xCamera* camera, std::uint32_t flags,
                            bool for3D) {
  // A primary lent by the caller or kept by a closed record is reused, and its existing chain is
  // searched for the back buffer.
  if (device->primary == nullptr) {
    const HRESULT created = createFlippingPrimary(device, flags, for3D);
    if (created != DD_OK) {
      return created;
    }
  }
  // A closed full-screen record still holds the back buffer of the chain it had.
  releaseField(device->back);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  HRESULT result = device->primary->GetAttachedSurface(&caps, &device->back);
  // A lost primary is restored once and the lookup retried; a second failure is returned.
  if (result == DDERR_SURFACELOST) {
    device->primary->Restore();
    result = device->primary->GetAttachedSurface(&caps, &device->back);
  }
  if (result != DD_OK) {
    return result;
  }
  DDSURFACEDESC desc;
  if (describe(device->back, desc) == DD_OK) {
    // If the description fails, the camera keeps the row length it had.
    camera->rowLength = desc.lPitch;
  }
  device->flipping = 1;
  // The scale surface is made at the camera's own image size, while the display mode and flip
  // chain have the scaled size; every close releases it, so each open makes it again.
  if (device->scaleFactor != 0) {
    if (device->scale == nullptr) {
      device->scale = _r3xCreateDeviceSurface(
          device, static_cast<std::uint32_t>(r3xGetCameraImageWidth(camera)),
          static_cast<std::uint32_t>(r3xGetCameraImageHeight(camera)), 1, 0, 0);
      if (device->scale == nullptr) {
        return R3X_DEVICE_FAILED;
      }
    }
    device->scaleInUse = 1;
  }
  return 0;
}

// A single primary, an offscreen back surface and a clipper bound to the window.
std::int32_t openWindowed(R3xRenderDevice* device, R3xCamera* camera, bool for3D) {
  if (device->primary == nullptr) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    const HRESULT created = device->directDraw->CreateSurface(&desc, &device->primary, nullptr);
    if (created != DD_OK) {
      return created;
    }
  }
  if (device->back == nullptr) {
    device->back = _r3xCreateDeviceSurface(device, device->width, device->height, for3D ? 0 : 1, 0,
                                           for3D ? 1 : 0);
    if (device->back == nullptr) {
      return R3X_DEVICE_FAILED;
    }
  }
  DDSURFACEDESC desc;
  if (describe(device->back, desc) == DD_OK) {
    camera->rowLength = desc.lPitch;
  }
  // Windowed devices never scale: a close has already released any scale surface, so the field is
  // only cleared here.
  device->scale = nullptr;
  device->scaleFactor = 0;
  device->scaleInUse = 0;
  device->flipping = 0;
  // The clipper is made once and bound to the window and the primary; a failure part way leaves it
  // in the record for the close that follows.
  if (device->clipper == nullptr) {
    HRESULT result = device->directDraw->CreateClipper(0, &device->clipper, nullptr);
    if (result == DD_OK) {
      result = device->clipper->SetHWnd(0, device->window);
    }
    if (result == DD_OK) {
      result = device->primary->SetClipper(device->clipper);
    }
    if (result != DD_OK) {
      return result;
    }
  }
  return 0;
}

// The palette of an 8-bit display, or the pixel layout of a 16-bit one.
std::int32_t openPixels(R3xRenderDevice* device) {
  // Displays of 8 bits or fewer get a palette, made once from the record's entries and attached to
  // the primary only in full screen; depths other than these and 16 set neither a palette nor a
  // pixel format.
  if (device->bitsPerPixel <= 8) {
    if (device->palette == nullptr) {
      const HRESULT created = device->directDraw->CreatePalette(
          DDPCAPS_8BIT | DDPCAPS_ALLOW256, device->entries, &device->palette, nullptr);
      if (created != DD_OK) {
        return created;
      }
    }
    if (device->fullScreen != 0) {
      HRESULT result = device->primary->SetPalette(device->palette);
      if (result == DDERR_SURFACELOST) {
        device->primary->Restore();
        result = device->primary->SetPalette(device->palette);
      }
      if (result != DD_OK) {
        return result;
      }
    }
  } else if (device->bitsPerPixel == 16) {
    DDSURFACEDESC desc;
    // The layout is read from the back surface, with 555 assumed when the surface cannot be
    // described.
    device->pixelFormat = describe(device->back, desc) == DD_OK
                              ? _r3xPixelFormatOf(desc.ddpfPixelFormat)
                              : R3X_PIXEL_FORMAT_555;
  }
  return 0;
}

// Steps of an open after the record exists; the caller closes the device on failure.
std::int32_t openDevice(R3xRenderDevice* device, bool isNew, bool for3D, R3xCamera* camera,
                        std::int32_t fullScreen, std::int32_t modeX, std::uint32_t flags,
                        const R3xPalette* palette, HWND window, std::int32_t bitsPerPixel,
                        IDirectDraw* directDraw, IDirectDrawSurface* primary) {
  device->open = 1;
  device->window = window;
  device->width = static_cast<std::uint32_t>(r3xGetCameraImageWidth(camera));
  device->height = static_cast<std::uint32_t>(r3xGetCameraImageHeight(camera));
  device->bitsPerPixel = bitsPerPixel;
  device->fullScreen = fullScreen;
  device->modeX = modeX;
  device->scaleFactor = scaleFactorOf(flags);
  // The display mode is the camera image times the factor: a 320 x 200 camera with
  // R3X_DEVICE_SCALE_2 asks for 640 x 400. Windowed devices keep the camera's size.
  if (fullScreen != 0 && device->scaleFactor != 0) {
    device->width *= static_cast<std::uint32_t>(device->scaleFactor);
    device->height *= static_cast<std::uint32_t>(device->scaleFactor);
  }
  // Without a palette the entries stay as they were, so a reopen keeps the record's entries; each
  // copied entry is marked read-only.
  if (palette != nullptr) {
    for (int i = 0; i < 256; ++i) {
      device->entries[i] = palette->entries[i];
      device->entries[i].peFlags |= R3X_PALETTE_READONLY;
    }
  }
  _r3xEnumDisplayModes(device, nullptr, nullptr);
  if (fullScreen != 0) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  device->directDraw = directDraw;
  // The DirectDraw object comes from the caller, from enumeration for hardware 3D, or from the
  // default driver.
  if (device->directDraw == nullptr && for3D && device->software3D == 0) {
    DirectDrawEnumerateA(_r3xEnumDeviceCallback, &device->directDraw);
  }
  if (device->directDraw == nullptr) {
    const HRESULT created = DirectDrawCreate(nullptr, &device->directDraw, nullptr);
    if (created != DD_OK) {
      return created;
    }
  }
  // The display mode is set only in full screen; GetCaps is called only for its result, which
  // fails the open like the other calls.
  const DWORD level = fullScreen == 0 ? DDSCL_NORMAL : modeX != 0 ? kFullScreenModeX : kFullScreen;
  HRESULT result = device->directDraw->SetCooperativeLevel(window, level);
  if (result == DD_OK && fullScreen != 0) {
    result = device->directDraw->SetDisplayMode(device->width, device->height,
                                                static_cast<DWORD>(bitsPerPixel));
  }
  if (result == DD_OK) {
    DDCAPS caps{};
    caps.dwSize = sizeof(caps);
    result = device->directDraw->GetCaps(&caps, nullptr);
  }
  if (result != DD_OK) {
    return result;
  }

  // The record's primary field takes the caller's value; r3xResetRenderDevice passes the record's
  // own, so the kept primary is reused.
  device->primary = primary;
  std::int32_t step = fullScreen != 0 ? openFullScreen(device, camera, flags, for3D)
                                      : openWindowed(device, camera, for3D);
  if (step == 0) {
    step = openPixels(device);
  }
  if (step != 0) {
    return step;
  }
  if (isNew) {
    const R3xDeviceColour black{};
    r3xSetDeviceColorKey(device, kFirstColourKeyIndex, &black);
  }
  // If the overlay cannot be made, overlayOn is cleared instead of failing the open.
  if (device->overlayOn != 0 && device->overlay == nullptr) {
    device->overlay = _r3xCreateDeviceSurface(device, kOverlayWidth, kOverlayHeight, 0, 1, 0);
    device->overlayOn = device->overlay != nullptr ? 1 : 0;
  }
  // A Direct3D failure fails the whole open, which the caller then closes.
  if (for3D && _r3xCreateD3DObjects(device) != 0) {
    return R3X_DEVICE_FAILED;
  }
  if (fullScreen == 0) {
    platform::WindowState state;
    if (platform::GetWindowState(window, state)) {
      // The window's rectangle as left, top, right, bottom; it is recorded only for windowed
      // devices and left as it was if the state cannot be read.
      device->clientRect = {state.x, state.y, state.x + state.width, state.y + state.height};
    }
  }
  return 0;
}

}  // namespace

std::int32_t r3xCreateRenderDevice(R3xRenderDevice** slot, const R3xCamera* camera,
                                   std::int32_t fullScreen, std::int32_t modeX, std::uint32_t flags,
                                   const R3xPalette* palette, HWND window,
                                   std::int32_t bitsPerPixel, IDirectDraw* directDraw,
                                   IDirectDrawSurface* primary) {
  R3xRenderDevice* device = *slot;
  const bool isNew = device == nullptr;
  bool for3D = false;
  if (isNew) {
    // A new record starts with modeX 1, and its software3D is fixed from the flags for the
    // record's life.
    device = static_cast<R3xRenderDevice*>(r3xMalloc(sizeof(R3xRenderDevice)));
    if (device == nullptr) {
      return R3X_DEVICE_FAILED;
    }
    device->modeX = 1;
    device->software3D = (flags & R3X_DEVICE_SOFTWARE_3D) != 0 ? 1 : 0;
    device->bitsPerPixel = bitsPerPixel;
    device->surfaces = static_cast<R3xDeviceSurfaceSlot*>(
        r3xMalloc(R3X_DEVICE_SURFACE_SLOTS * sizeof(R3xDeviceSurfaceSlot)));
    if (device->surfaces == nullptr) {
      r3xFree(device);
      return R3X_DEVICE_FAILED;
    }
    device->surfaceCount = R3X_DEVICE_SURFACE_SLOTS;
    *slot = device;
    // A new record is 3D by its flags; a reopened one is 3D only when it still holds Direct3D
    // objects, whatever the flags say now.
    for3D = (flags & (R3X_DEVICE_3D | R3X_DEVICE_SOFTWARE_3D)) != 0;
  } else {
    // An open record cannot be opened again until it is closed.
    if (device->open != 0) {
      return R3X_DEVICE_FAILED;
    }
    // The record leaves the closed list before opening; a failed reopen is closed with
    // R3X_DEVICE_CLOSE, which does not list it again.
    unlistClosedRecord(device);
    for3D = device->direct3D != nullptr;
  }
  // The device records the camera's row length, as the surface's pitch.
  auto* drawnCamera = const_cast<R3xCamera*>(camera);
  const std::int32_t result = openDevice(device, isNew, for3D, drawnCamera, fullScreen, modeX,
                                         flags, palette, window, bitsPerPixel, directDraw, primary);
  if (result == 0) {
    return 0;
  }
  // What the caller lent to a new record stays the caller's: the failed open forgets it
  // instead of releasing it, so the caller's own release later is not a second one.
  if (isNew && directDraw != nullptr && device->directDraw == directDraw) {
    device->directDraw = nullptr;
  }
  if (isNew && primary != nullptr && device->primary == primary) {
    releaseField(device->back);
    device->primary = nullptr;
  }
  const bool wasFullScreen = device->fullScreen != 0;
  // A new record is freed and *slot nulled, while a reopened one is only closed and stays in
  // *slot.
  r3xDestroyRenderDevice(slot, isNew ? R3X_DEVICE_FREE : R3X_DEVICE_CLOSE);
  // wasFullScreen was read before the close; only a record that survives has its window taken off
  // topmost.
  if (*slot != nullptr && window != nullptr && wasFullScreen) {
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return result;
}

std::int32_t r3xResetRenderDevice(R3xRenderDevice* device, const R3xCamera* camera,
                                  std::int32_t fullScreen, std::uint32_t flags) {
  if (device == nullptr || device->open == 0) {
    return R3X_DEVICE_FAILED;
  }
  const std::int32_t scaleFactor = scaleFactorOf(flags);
  const auto width = static_cast<std::uint32_t>(r3xGetCameraImageWidth(camera));
  const auto height = static_cast<std::uint32_t>(r3xGetCameraImageHeight(camera));
  const bool sameScreen = (fullScreen != 0) == (device->fullScreen != 0);
  // Same size, screen mode and scale leave the device as it is.
  if (width == device->width && height == device->height && sameScreen &&
      scaleFactor == device->scaleFactor) {
    return 0;
  }
  const std::uint32_t factor = scaleFactor != 0 ? static_cast<std::uint32_t>(scaleFactor) : 1;
  // In full screen device->width is the scaled size, so the new size is compared scaled too: a 640
  // x 400 device from a 320 x 200 camera at SCALE_2, reset to SCALE_1 at 640 x 400, has the same
  // size and gets a back-only close that keeps its primary, while 320 x 200 at SCALE_1 needs a
  // full close for the new display mode.
  const bool newSize = width * factor != device->width || height * factor != device->height;
  // A change between windowed and full screen also takes the full close.
  r3xDestroyRenderDevice(&device, !sameScreen || (fullScreen != 0 && newSize)
                                      ? R3X_DEVICE_CLOSE
                                      : R3X_DEVICE_CLOSE_BACK);
  // Reopened at 8 bits per pixel whatever the device had, keeping its palette and entries.
  const std::int32_t result =
      r3xCreateRenderDevice(&device, camera, fullScreen, device->modeX, flags, nullptr,
                            device->window, 8, device->directDraw, device->primary);
  // A failed reopen is retried windowed; that retry's result is dropped and the first failure is
  // returned.
  if (result != 0) {
    r3xCreateRenderDevice(&device, camera, 0, device->modeX, flags, nullptr, device->window, 8,
                          device->directDraw, device->primary);
  }
  return result;
}

std::int32_t r3xDestroyRenderDevice(R3xRenderDevice** slot, std::int32_t mode) {
  R3xRenderDevice* device = *slot;
  if (device == nullptr) {
    return 0;
  }
  const bool keep = (mode & R3X_DEVICE_KEEP) != 0;
  const std::int32_t level = mode & ~R3X_DEVICE_KEEP;
  // Direct3D objects are released first, and fully only when the record is freed.
  if (device->direct3D != nullptr) {
    _r3xReleaseD3DObjects(device, level == R3X_DEVICE_FREE ? 1 : 0);
  }
  // A windowed back surface is the device's own; a full-screen one belongs to the flip chain and
  // stays with the record (a clear still fills it) while the record keeps the primary.
  if (device->fullScreen == 0) {
    releaseField(device->back);
  }
  releaseField(device->scale);
  device->open = 0;
  // Only a close or a free drops the display surfaces; a back-only close keeps the primary,
  // clipper, overlay and surface slots.
  if (level == R3X_DEVICE_FREE || level == R3X_DEVICE_CLOSE) {
    // The desktop display mode comes back only when a full-screen record is freed without the keep
    // bit.
    if (level == R3X_DEVICE_FREE && !keep && device->fullScreen != 0 &&
        device->directDraw != nullptr) {
      device->directDraw->RestoreDisplayMode();
    }
    releaseField(device->clipper);
    // With the keep bit a close keeps the full-screen back buffer along with the primary it
    // belongs to, while a free always releases it.
    if (!keep || level == R3X_DEVICE_FREE) {
      releaseField(device->back);
    }
    if (!keep) {
      releaseField(device->primary);
    }
    releaseField(device->overlay);
    for (std::int32_t i = 0; i < device->surfaceCount; ++i) {
      releaseField(device->surfaces[i].surface);
    }
  }
  if (mode == R3X_DEVICE_KEEP) {
    // The world stop's close: the caller forgets the record. Kept in the variable when it
    // cannot be listed, so that it is not lost.
    if (listClosedRecord(device)) {
      *slot = nullptr;
    }
    return 0;
  }
  // Freeing also unlists the record, so a listed record that is freed directly does not stay on
  // the list.
  if (level == R3X_DEVICE_FREE) {
    unlistClosedRecord(device);
    releaseField(device->palette);
    if (!keep) {
      releaseField(device->directDraw);
    }
    r3xFree(device->surfaces);
    r3xFree(device);
    *slot = nullptr;
    // The display mode list is forgotten with each freed record.
    _r3xForgetDisplayModes();
  }
  return 0;
}

void _r3xFreeClosedDevices() {
  // Each free unlists the last record, so the count falls by one per pass; a local copy serves as
  // the slot so the list's array is not written through.
  while (gClosedRecords.count > 0) {
    R3xRenderDevice* device = gClosedRecords.records[gClosedRecords.count - 1];
    // FREE with KEEP releases the back buffer, palette, surfaces and record but not the primary or
    // the DirectDraw object, and leaves the display mode alone.
    r3xDestroyRenderDevice(&device, R3X_DEVICE_FREE | R3X_DEVICE_KEEP);
  }
  r3xFree(gClosedRecords.records);
  gClosedRecords = {};
}
