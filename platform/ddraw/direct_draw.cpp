/*
 * Plays a DirectDraw driver that has no screen behind it. It keeps one display mode shared by
 * every DirectDraw object, guarded by a mutex, and offers a fixed list of modes. Surfaces need
 * SetCooperativeLevel to succeed first. Primary surfaces take their size and depth from the
 * current mode and can form a chain of back buffers, while offscreen and texture surfaces are
 * sized by the caller. Calls check their arguments, then return any fault that DirectDrawFault
 * injects, then, for most creations, ask AllocationAllowed before they allocate.
 */
#include "platform/ddraw/direct_draw.h"

#include <mutex>

#include "platform/d3d/direct3d.h"
#include "platform/ddraw/direct_draw_faults.h"
#include "platform/kernel/allocation_hook.h"
#include "platform/window/window.h"

namespace {

// The one display's mode, as the last SetDisplayMode of any DirectDraw object left it.
std::mutex gModeMutex;
// These are the same values that ResetDisplayMode and RestoreDisplayMode put back.
platform::DisplayMode gMode{640, 480, 8};

// This limits both the sides SetDisplayMode accepts and the sides of an offscreen surface.
constexpr DWORD kMaxModeSide = 4096;
constexpr DWORD kMaxBackBuffers = 3;

// The modes the display offers, smallest first.
constexpr platform::DisplayMode kDisplayModes[] = {
    {320, 200, 8},   {320, 240, 8},   {640, 400, 8},    {640, 480, 8},
    {640, 480, 16},  {800, 600, 8},   {800, 600, 16},   {1024, 768, 8},
    {1024, 768, 16}, {1280, 1024, 8}, {1280, 1024, 16},
};

// Any depth other than 8 gets the 16-bit 5-6-5 masks.
DDPIXELFORMAT FormatOfDepth(DWORD bitsPerPixel) {
  return bitsPerPixel == 8
             ? DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0}
             : DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F};
}

// An asked pixel format: 8-bit palette-indexed or 16-bit RGB with any masks.
bool Supported(const DDPIXELFORMAT& format) {
  // An 8-bit format may carry other flags next to DDPF_PALETTEINDEXED8, but a 16-bit format must
  // carry exactly DDPF_RGB.
  return format.dwSize == sizeof(DDPIXELFORMAT) &&
         ((format.dwRGBBitCount == 8 && (format.dwFlags & DDPF_PALETTEINDEXED8) != 0) ||
          (format.dwRGBBitCount == 16 && format.dwFlags == DDPF_RGB));
}

}  // namespace

HRESULT IDirectDraw::QueryInterface(REFGUID id, void** out) {
  if (out == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *out = nullptr;
  const HRESULT fault = platform::DirectDrawFault(platform::DirectDrawCall::kQueryInterface, 0);
  if (fault != DD_OK) {
    return fault;
  }
  // Direct3D is the only interface offered, and each successful call makes a new IDirect3D that
  // holds its own reference to this object.
  if (id != IID_IDirect3D) {
    return E_NOINTERFACE;
  }
  if (!platform::AllocationAllowed(sizeof(IDirect3D))) {
    return DDERR_OUTOFMEMORY;
  }
  *out = new IDirect3D(this);
  return DD_OK;
}

ULONG IDirectDraw::AddRef() { return ++references_; }

ULONG IDirectDraw::Release() {
  const ULONG remaining = --references_;
  if (remaining == 0) {
    delete this;
  }
  return remaining;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  const DWORD fullScreen = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
  const DWORD fullScreenOptions = DDSCL_ALLOWREBOOT | DDSCL_ALLOWMODEX | DDSCL_NOWINDOWCHANGES;
  platform::WindowState state;
  // Either exactly DDSCL_NORMAL, or FULLSCREEN and EXCLUSIVE together with at most the three
  // options on a window that GetWindowState knows. DDSCL_FULLSCREEN alone is refused.
  const bool valid = flags == DDSCL_NORMAL || ((flags & fullScreen) == fullScreen &&
                                               (flags & ~(fullScreen | fullScreenOptions)) == 0 &&
                                               platform::GetWindowState(window, state));
  if (!valid) {
    return DDERR_INVALIDPARAMS;
  }
  const HRESULT fault =
      platform::DirectDrawFault(platform::DirectDrawCall::kSetCooperativeLevel, 0);
  if (fault != DD_OK) {
    return fault;
  }
  cooperationSet_ = true;
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  // The mode is not checked against kDisplayModes. For example, 1000x700 at 16 bits is accepted.
  if (width == 0 || height == 0 || width > kMaxModeSide || height > kMaxModeSide ||
      (bitsPerPixel != 8 && bitsPerPixel != 16)) {
    return DDERR_INVALIDMODE;
  }
  const HRESULT fault = platform::DirectDrawFault(platform::DirectDrawCall::kSetDisplayMode, 0);
  if (fault != DD_OK) {
    return fault;
  }
  std::lock_guard lock(gModeMutex);
  gMode = {static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitsPerPixel)};
  return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  platform::ResetDisplayMode();
  return DD_OK;
}

HRESULT IDirectDraw::EnumDisplayModes(DWORD /*flags*/, DDSURFACEDESC* /*filter*/, LPVOID context,
                                      LPDDENUMMODESCALLBACK callback) {
  if (callback == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  for (const platform::DisplayMode& mode : kDisplayModes) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(mode.width);
    desc.dwHeight = static_cast<DWORD>(mode.height);
    // The pitch is the width times the bytes per pixel: 800x600 at 16 bits gives 1600.
    desc.lPitch = mode.width * (mode.bitsPerPixel / 8);
    desc.ddpfPixelFormat = FormatOfDepth(static_cast<DWORD>(mode.bitsPerPixel));
    // A cancelling callback stops the walk, but the call still reports DD_OK. The flags and the
    // filter are ignored, so all eleven modes are offered.
    if (callback(&desc, context) == DDENUMRET_CANCEL) {
      break;
    }
  }
  return DD_OK;
}

HRESULT IDirectDraw::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
  // Both records are checked before either is written, so a bad emulation record leaves the driver
  // record untouched.
  for (DDCAPS* caps : {driver, emulation}) {
    if (caps != nullptr && caps->dwSize != sizeof(DDCAPS)) {
      return DDERR_INVALIDPARAMS;
    }
  }
  const HRESULT fault = platform::DirectDrawFault(platform::DirectDrawCall::kGetCaps, 0);
  if (fault != DD_OK) {
    return fault;
  }
  for (DDCAPS* caps : {driver, emulation}) {
    if (caps != nullptr) {
      // Only dwCaps is cleared; every other field stays as the caller left it.
      caps->dwCaps = 0;
    }
  }
  return DD_OK;
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                                   IDirectDrawPalette** out, LPUNKNOWN outer) {
  // Only palettes flagged DDPCAPS_8BIT are made.
  if (entries == nullptr || out == nullptr || outer != nullptr || (flags & DDPCAPS_8BIT) == 0) {
    return DDERR_INVALIDPARAMS;
  }
  const HRESULT fault = platform::DirectDrawFault(platform::DirectDrawCall::kCreatePalette, 0);
  if (fault != DD_OK) {
    return fault;
  }
  if (!platform::AllocationAllowed(sizeof(IDirectDrawPalette))) {
    return DDERR_OUTOFMEMORY;
  }
  *out = new IDirectDrawPalette(entries);
  return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD /*flags*/, IDirectDrawClipper** out, LPUNKNOWN outer) {
  if (out == nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (!platform::AllocationAllowed(sizeof(IDirectDrawClipper))) {
    return DDERR_OUTOFMEMORY;
  }
  *out = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDraw::GetGDISurface(IDirectDrawSurface** out) {
  if (out == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *out = IDirectDrawSurface::primary_;
  if (*out == nullptr) {
    return DDERR_NOTFOUND;
  }
  (*out)->AddRef();
  return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, LPUNKNOWN outer) {
  if (desc == nullptr || out == nullptr || outer != nullptr ||
      desc->dwSize != sizeof(DDSURFACEDESC) || (desc->dwFlags & DDSD_CAPS) == 0) {
    return DDERR_INVALIDPARAMS;
  }
  const DWORD caps = desc->ddsCaps.dwCaps;
  // The fault hook is given the asked caps, so a fault can be aimed at one kind of surface.
  const HRESULT fault = platform::DirectDrawFault(platform::DirectDrawCall::kCreateSurface, caps);
  if (fault != DD_OK) {
    return fault;
  }
  // A non-primary request counts as offscreen when it asks for offscreen-plain or texture caps.
  // Any other non-primary request falls to DDERR_INVALIDCAPS.
  if ((caps & DDSCAPS_PRIMARYSURFACE) == 0 &&
      (caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE)) != 0) {
    return CreateOffscreenSurface(*desc, out);
  }
  if ((caps & DDSCAPS_PRIMARYSURFACE) == 0 ||
      (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER)) != 0) {
    return DDERR_INVALIDCAPS;
  }
  const bool flipping = (caps & DDSCAPS_FLIP) != 0;
  const bool counted = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) != 0;
  // DDSCAPS_FLIP, DDSCAPS_COMPLEX and DDSD_BACKBUFFERCOUNT must be all set or all clear, and a
  // flipping chain needs 1 to 3 back buffers.
  if (flipping != ((caps & DDSCAPS_COMPLEX) != 0) || flipping != counted ||
      (flipping && (desc->dwBackBufferCount == 0 || desc->dwBackBufferCount > kMaxBackBuffers))) {
    return DDERR_INVALIDPARAMS;
  }
  if (!cooperationSet_) {
    return DDERR_NOCOOPERATIVELEVELSET;
  }
  if (IDirectDrawSurface::primary_ != nullptr) {
    return DDERR_PRIMARYSURFACEALREADYEXISTS;
  }
  const platform::DisplayMode mode = platform::GetDisplayMode();
  const DDPIXELFORMAT format = FormatOfDepth(static_cast<DWORD>(mode.bitsPerPixel));
  // The primary surface takes the current display mode's size and depth. When flipping it is also
  // marked as the front buffer.
  auto* front = new IDirectDrawSurface(mode.width, mode.height, format,
                                       flipping ? caps | DDSCAPS_FRONTBUFFER : caps);
  IDirectDrawSurface* last = front;
  const DWORD backCaps = caps & ~DDSCAPS_PRIMARYSURFACE;
  // The chain is linked through attached_. With a count of 2 you get front → back buffer → a plain
  // flip surface, and only the first back buffer carries DDSCAPS_BACKBUFFER.
  for (DWORD i = 0; flipping && i < desc->dwBackBufferCount; ++i) {
    last->attached_ = new IDirectDrawSurface(mode.width, mode.height, format,
                                             i == 0 ? backCaps | DDSCAPS_BACKBUFFER : backCaps);
    last = last->attached_;
  }
  *out = front;
  return DD_OK;
}

HRESULT IDirectDraw::CreateOffscreenSurface(const DDSURFACEDESC& desc, IDirectDrawSurface** out) {
  const DWORD sized = DDSD_WIDTH | DDSD_HEIGHT;
  if ((desc.dwFlags & sized) != sized || desc.dwWidth == 0 || desc.dwHeight == 0 ||
      desc.dwWidth > kMaxModeSide || desc.dwHeight > kMaxModeSide ||
      (desc.ddsCaps.dwCaps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER)) != 0) {
    return DDERR_INVALIDPARAMS;
  }
  const bool formatted = (desc.dwFlags & DDSD_PIXELFORMAT) != 0;
  if (formatted && !Supported(desc.ddpfPixelFormat)) {
    return DDERR_INVALIDPIXELFORMAT;
  }
  if (!cooperationSet_) {
    return DDERR_NOCOOPERATIVELEVELSET;
  }
  const DDPIXELFORMAT format =
      formatted ? desc.ddpfPixelFormat
                : FormatOfDepth(static_cast<DWORD>(platform::GetDisplayMode().bitsPerPixel));
  // The size is worked out in size_t as width × height × bytes per pixel: 64x32 at 16 bits asks
  // for 4096 bytes.
  const std::size_t bytes = std::size_t{desc.dwWidth} * desc.dwHeight * (format.dwRGBBitCount / 8);
  if (!platform::AllocationAllowed(bytes)) {
    return DDERR_OUTOFMEMORY;
  }
  *out = new IDirectDrawSurface(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight),
                                format, desc.ddsCaps.dwCaps);
  return DD_OK;
}

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context) {
  if (callback == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  // Only one driver is reported, with a null GUID, which matches DirectDrawCreate accepting only a
  // null driver.
  char description[] = "Primary Display Driver";
  char name[] = "display";
  callback(nullptr, description, name, context);
  return DD_OK;
}

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, LPUNKNOWN outer) {
  // Only the default driver, a null GUID, can be created, and aggregation is refused.
  if (driver != nullptr || out == nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (!platform::AllocationAllowed(sizeof(IDirectDraw))) {
    return DDERR_OUTOFMEMORY;
  }
  *out = new IDirectDraw();
  return DD_OK;
}

namespace platform {

DisplayMode GetDisplayMode() {
  std::lock_guard lock(gModeMutex);
  return gMode;
}

void ResetDisplayMode() {
  std::lock_guard lock(gModeMutex);
  gMode = {640, 480, 8};
}

}  // namespace platform
