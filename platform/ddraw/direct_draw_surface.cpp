/*
 * Keeps each surface's pixels in one byte buffer of pitch-aligned rows and does all pixel work on
 * it: locking, stretched or colour-keyed blits, colour fills, flips along the chain of attached
 * surfaces, and GDI drawing through a device context over the same bytes. Most calls first ask the
 * DirectDraw fault hook and return its answer unchanged, before any state changes, when it is not
 * DD_OK. Lock and GetDC share the locked_ flag, so fills, blits, flips, GetDC and another Lock
 * refuse with DDERR_SURFACEBUSY until Unlock or ReleaseDC. Pixel changes made by blits, Flip,
 * Unlock and ReleaseDC end in ShowIfPrimary, which hands a primary's pixels to the display
 * backend. The constructor and destructor keep the live-surface count and the static primary
 * pointer.
 */
#include "platform/ddraw/direct_draw_surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/backend/display_backend.h"
#include "platform/d3d/direct3d_device.h"
#include "platform/d3d/direct3d_texture.h"
#include "platform/ddraw/direct_draw_clipper.h"
#include "platform/ddraw/direct_draw_faults.h"
#include "platform/ddraw/direct_draw_palette.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/pixels_dc.h"
#include "platform/gdi/system_palette.h"
#include "platform/kernel/allocation_hook.h"

// Written only by the constructor and destructor of surfaces that carry DDSCAPS_PRIMARYSURFACE.
std::atomic<IDirectDrawSurface*> IDirectDrawSurface::primary_{nullptr};

namespace {

// Raised in each constructor and lowered in each destructor, so LiveSurfaceCount reports the
// surfaces not yet released.
std::atomic<std::size_t> gLiveSurfaces{0};

using platform::DirectDrawCall;

// Left and top are inclusive, right and bottom exclusive, and the rectangle must not be empty: for
// 640 x 480, {0,0,640,480} passes, while {0,0,641,480} and {5,5,5,9} fail.
bool Inside(const RECT& rect, int width, int height) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         rect.right <= width && rect.bottom <= height;
}

// Replaces a held reference with another (either may be null).
template <typename T>
void Hold(T*& held, T* next) {
  // The new reference is taken before the old one is dropped, so holding the object already held
  // never lets its count reach zero in between.
  if (next != nullptr) {
    next->AddRef();
  }
  if (held != nullptr) {
    held->Release();
  }
  held = next;
}

// The palette index nearest to the colour; the lowest index among equals.
std::uint32_t NearestEntry(const std::array<PALETTEENTRY, 256>& entries, COLORREF colour) {
  // A COLORREF keeps red in its low byte, green in the next and blue in the third.
  const int red = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>(colour >> 8 & 0xFF);
  const int blue = static_cast<int>(colour >> 16 & 0xFF);
  std::uint32_t best = 0;
  // Larger than any possible squared distance (3 x 255 x 255), so entry 0 always wins the first
  // comparison.
  int bestDistance = 3 * 255 * 255 + 1;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const int dr = entries[i].peRed - red;
    const int dg = entries[i].peGreen - green;
    const int db = entries[i].peBlue - blue;
    const int distance = dr * dr + dg * dg + db * db;
    // Strict less-than keeps the lowest index among equal distances: if entries 3 and 7 are both
    // white, white maps to 3.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// An 8-bit colour component placed in a mask's bits (its high bits kept).
std::uint32_t IntoMask(std::uint32_t component, DWORD mask) {
  // A channel with no mask bits contributes nothing.
  if (mask == 0) {
    return 0;
  }
  // The shift is the mask's lowest set bit and the width is its bit count; for a contiguous mask,
  // the component is narrowed or widened to that width by keeping its high bits. For the red mask
  // 0xF800: shift 11, width 5, so 200 becomes 200 >> 3 = 25, placed as 25 << 11.
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  const std::uint32_t value = width >= 8 ? component << (width - 8) : component >> (8 - width);
  return value << shift & mask;
}

}  // namespace

// Each row is width times bytes per pixel, rounded up to a multiple of 4: a 6-pixel 8-bit row
// takes 8 bytes, and so does a 3-pixel 16-bit row (6 rounded up). The buffer is pitch x height
// bytes, zeroed by the vector.
IDirectDrawSurface::IDirectDrawSurface(int width, int height, const DDPIXELFORMAT& format,
                                       DWORD caps)
    : width_(width),
      height_(height),
      format_(format),
      // Rows start on 4-byte boundaries.
      pitch_(static_cast<LONG>((width * static_cast<int>(format.dwRGBBitCount / 8) + 3) & ~3)),
      caps_(caps),
      memory_(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height)) {
  // A primary surface makes itself primary_, replacing whatever was stored there.
  if ((caps_ & DDSCAPS_PRIMARYSURFACE) != 0) {
    primary_ = this;
  }
  ++gLiveSurfaces;
}

IDirectDrawSurface::~IDirectDrawSurface() {
  // A DC still out is deleted here, so the GDI context never outlives the pixels it draws into.
  if (dc_ != nullptr) {
    DeleteDC(dc_);
  }
  if ((caps_ & DDSCAPS_PRIMARYSURFACE) != 0) {
    primary_ = nullptr;
  }
  Hold(palette_, static_cast<IDirectDrawPalette*>(nullptr));
  Hold(clipper_, static_cast<IDirectDrawClipper*>(nullptr));
  // Releasing the attached surface can cascade: each back buffer whose count reaches zero releases
  // the next one in the chain.
  if (attached_ != nullptr) {
    attached_->Release();
  }
  --gLiveSurfaces;
}

HRESULT IDirectDrawSurface::QueryInterface(REFGUID id, void** out) {
  if (out == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *out = nullptr;
  // The hook is asked only after *out is cleared, so a refused call still leaves the caller with
  // null.
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kQueryInterface, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  if (id == IID_IDirect3DTexture && (caps_ & DDSCAPS_TEXTURE) != 0) {
    // The allocation hook may refuse the new object, which gives DDERR_OUTOFMEMORY before anything
    // is allocated.
    if (!platform::AllocationAllowed(sizeof(IDirect3DTexture))) {
      return DDERR_OUTOFMEMORY;
    }
    *out = new IDirect3DTexture(this);
    return DD_OK;
  }
  // Without DDSCAPS_3DDEVICE, either device identifier falls through to E_NOINTERFACE.
  if ((id == IID_IDirect3DRampDevice || id == IID_IDirect3DRGBDevice) &&
      (caps_ & DDSCAPS_3DDEVICE) != 0) {
    // A palette-indexed target is drawn through its palette.
    if (BytesPerPixel() == 1 && palette_ == nullptr) {
      return DDERR_NOPALETTEATTACHED;
    }
    if (!platform::AllocationAllowed(sizeof(IDirect3DDevice))) {
      return DDERR_OUTOFMEMORY;
    }
    *out = new IDirect3DDevice(this);
    return DD_OK;
  }
  return E_NOINTERFACE;
}

ULONG IDirectDrawSurface::AddRef() { return ++references_; }

ULONG IDirectDrawSurface::Release() {
  // The decrement and the test use one atomic result, so only the call that takes the count to 0
  // deletes.
  const ULONG remaining = --references_;
  if (remaining == 0) {
    delete this;
  }
  return remaining;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
  if (caps == nullptr || out == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kGetAttachedSurface, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  // Only the single attached surface is searched, and it must carry every asked bit: asking 0
  // matches whatever is attached, and any missing bit gives DDERR_NOTFOUND.
  if (attached_ == nullptr || (attached_->caps_ & caps->dwCaps) != caps->dwCaps) {
    return DDERR_NOTFOUND;
  }
  attached_->AddRef();
  *out = attached_;
  return DD_OK;
}

HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface* target, DWORD /*flags*/) {
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kFlip, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  if ((caps_ & DDSCAPS_FRONTBUFFER) == 0 || attached_ == nullptr) {
    return DDERR_NOTFLIPPABLE;
  }
  if (target != nullptr && target != attached_) {
    return DDERR_INVALIDPARAMS;
  }
  // A locked surface anywhere in the chain blocks the flip, because swapping would move its buffer
  // away from the pointer Lock or the DC is using.
  if (ChainLocked()) {
    return DDERR_SURFACEBUSY;
  }
  // Swapping each neighbouring pair from front to back rotates the buffers without copying pixels.
  // With front A and back buffers B and C, the first swap gives B, A, C and the second gives B, C,
  // A.
  for (IDirectDrawSurface* surface = this; surface->attached_ != nullptr;
       surface = surface->attached_) {
    std::swap(surface->memory_, surface->attached_->memory_);
  }
  ShowIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD /*flags*/,
                                 HANDLE /*event*/) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
    return DDERR_INVALIDPARAMS;
  }
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kLock, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  // A DC that is out also sets locked_, so Lock fails while GetDC's context is held.
  if (locked_) {
    return DDERR_SURFACEBUSY;
  }
  if (rect != nullptr && !Inside(*rect, width_, height_)) {
    return DDERR_INVALIDRECT;
  }
  // Describe replaces dwFlags, so DDSD_LPSURFACE has to be added after it.
  locked_ = true;
  Describe(*desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // With a rectangle, the pointer is its top-left pixel and the caller still steps rows by the
  // full pitch: left 10, top 2, pitch 640 at 8 bits gives offset 1290.
  desc->lpSurface = rect != nullptr ? PixelAt(rect->left, rect->top) : memory_.data();
  return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(LPVOID /*memory*/) {
  // A DC's lock ends with ReleaseDC.
  if (!locked_ || dc_ != nullptr) {
    return DDERR_NOTLOCKED;
  }
  locked_ = false;
  // Writes into the primary are on the screen at once.
  ShowIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
    return DDERR_INVALIDPARAMS;
  }
  Describe(*desc);
  return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(RECT* destination, IDirectDrawSurface* source, RECT* sourceRect,
                                DWORD flags, DDBLTFX* effects) {
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kBlt, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  // A null destination means the whole surface.
  const RECT whole{0, 0, width_, height_};
  const RECT to = destination != nullptr ? *destination : whole;
  // With a clipper the destination may reach past the surface; what lies outside is cut off.
  RECT cut = to;
  // Rectangles are cut only when a clipper is attached; without one, an out-of-bounds rectangle
  // fails at Inside below. With one, a destination entirely off the surface returns DD_OK having
  // drawn nothing: {-10,0,20,10} on a 16-wide surface is cut to {0,0,16,10}.
  if (clipper_ != nullptr) {
    cut = {std::max(to.left, LONG{0}), std::max(to.top, LONG{0}), std::min(to.right, LONG{width_}),
           std::min(to.bottom, LONG{height_})};
    if (cut.left >= cut.right || cut.top >= cut.bottom) {
      return DD_OK;
    }
  }
  if (!Inside(cut, width_, height_)) {
    return DDERR_INVALIDRECT;
  }
  // A fill needs no source and refuses only when this surface is locked.
  if ((flags & DDBLT_COLORFILL) != 0) {
    if (effects == nullptr || effects->dwSize != sizeof(DDBLTFX)) {
      return DDERR_INVALIDPARAMS;
    }
    if (locked_) {
      return DDERR_SURFACEBUSY;
    }
    // The value's low byte and then its next byte are written for each pixel, and an 8-bit surface
    // takes only the first: a fill of 0x1234 writes 34 there and 34 12 on a 16-bit surface.
    BYTE value[2];
    value[0] = static_cast<BYTE>(effects->dwFillColor);
    value[1] = static_cast<BYTE>(effects->dwFillColor >> 8);
    for (LONG y = cut.top; y < cut.bottom; ++y) {
      for (LONG x = cut.left; x < cut.right; ++x) {
        std::memcpy(PixelAt(x, y), value, BytesPerPixel());
      }
    }
    ShowIfPrimary();
    return DD_OK;
  }
  // Source and destination must share a bit depth; pixels are never converted between 8 and 16
  // bits.
  if (source == nullptr || source->format_.dwRGBBitCount != format_.dwRGBBitCount) {
    return DDERR_INVALIDPARAMS;
  }
  const RECT from =
      sourceRect != nullptr ? *sourceRect : RECT{0, 0, source->width_, source->height_};
  if (!Inside(from, source->width_, source->height_)) {
    return DDERR_INVALIDRECT;
  }
  if (locked_ || source->locked_) {
    return DDERR_SURFACEBUSY;
  }
  // Nearest source pixel of each destination pixel, measured in the uncut destination. A copy
  // of the source rows first, in case source and destination are one surface.
  const std::vector<BYTE> pixels = source->memory_;
  // Both sizes are at least 1: without a clipper, `to` passed Inside, and with one, a non-empty
  // cut implies right exceeds left, so neither division is by zero. Spreading 4 source pixels over
  // 8 destination pixels maps offsets 0 to 7 onto source pixels 0,0,1,1,2,2,3,3.
  const LONG toWidth = to.right - to.left;
  const LONG toHeight = to.bottom - to.top;
  const LONG fromWidth = from.right - from.left;
  const LONG fromHeight = from.bottom - from.top;
  for (LONG y = cut.top; y < cut.bottom; ++y) {
    const LONG sy = from.top + (y - to.top) * fromHeight / toHeight;
    for (LONG x = cut.left; x < cut.right; ++x) {
      const LONG sx = from.left + (x - to.left) * fromWidth / toWidth;
      std::memcpy(PixelAt(x, y),
                  pixels.data() +
                      static_cast<std::size_t>(sy) * static_cast<std::size_t>(source->pitch_) +
                      static_cast<std::size_t>(sx) * BytesPerPixel(),
                  BytesPerPixel());
    }
  }
  ShowIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect,
                                    DWORD flags) {
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kBltFast, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  if (source == nullptr || source->format_.dwRGBBitCount != format_.dwRGBBitCount) {
    return DDERR_INVALIDPARAMS;
  }
  const RECT from =
      sourceRect != nullptr ? *sourceRect : RECT{0, 0, source->width_, source->height_};
  // This check keeps x and y within LONG range for the casts below; an x equal to the width passes
  // here but fails the full-rectangle test.
  if (!Inside(from, source->width_, source->height_) || x > static_cast<DWORD>(width_) ||
      y > static_cast<DWORD>(height_)) {
    return DDERR_INVALIDRECT;
  }
  const LONG left = static_cast<LONG>(x);
  const LONG top = static_cast<LONG>(y);
  // The destination is the source rectangle's size placed at (x, y), never stretched and, unlike
  // Blt, never cut by a clipper.
  const RECT to{left, top, left + from.right - from.left, top + from.bottom - from.top};
  if (!Inside(to, width_, height_)) {
    return DDERR_INVALIDRECT;
  }
  const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0;
  // Keying needs a key set on the source; the destination's key plays no part.
  if (keyed && !source->keyed_) {
    return DDERR_NOCOLORKEY;
  }
  if (locked_ || source->locked_) {
    return DDERR_SURFACEBUSY;
  }
  // Copying the source buffer first lets a blit within one surface read the pixels as they were
  // before it began.
  const std::vector<BYTE> pixels = source->memory_;
  const std::size_t size = BytesPerPixel();
  for (LONG row = 0; row < to.bottom - to.top; ++row) {
    for (LONG column = 0; column < to.right - to.left; ++column) {
      const BYTE* from1 =
          pixels.data() +
          static_cast<std::size_t>(from.top + row) * static_cast<std::size_t>(source->pitch_) +
          static_cast<std::size_t>(from.left + column) * size;
      // The pixel is read little-endian as its whole value, one byte at 8 bits and two at 16
      // (bytes 1F 00 give 0x001F), and then compared with the key's low value.
      const DWORD value = size == 1 ? from1[0] : static_cast<DWORD>(from1[0] | from1[1] << 8);
      if (keyed && value == source->colorKey_) {
        continue;
      }
      std::memcpy(PixelAt(to.left + column, to.top + row), from1, size);
    }
  }
  ShowIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  // Any flags other than exactly DDCKEY_SRCBLT are refused before the hook is asked.
  if (flags != DDCKEY_SRCBLT) {
    return DDERR_INVALIDPARAMS;
  }
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kSetColorKey, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  // A null key removes the key, after which keyed BltFast calls from this surface fail with
  // DDERR_NOCOLORKEY.
  keyed_ = key != nullptr;
  colorKey_ = key != nullptr ? key->dwColorSpaceLowValue : 0;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (flags != DDCKEY_SRCBLT || key == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  // Both halves of the returned key hold the single stored value, whatever high value was set.
  if (!keyed_) {
    return DDERR_NOCOLORKEY;
  }
  *key = {colorKey_, colorKey_};
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette) {
  // Only 8-bit surfaces take a palette, and the depth is checked before the hook is asked.
  if (format_.dwRGBBitCount != 8) {
    return DDERR_INVALIDPIXELFORMAT;
  }
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kSetPalette, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  Hold(palette_, palette);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetPalette(IDirectDrawPalette** out) {
  if (out == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (palette_ == nullptr) {
    return DDERR_NOPALETTEATTACHED;
  }
  palette_->AddRef();
  *out = palette_;
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* clipper) {
  // Never asks the hook and never fails; null detaches the clipper, after which Blt no longer cuts
  // its destination.
  Hold(clipper_, clipper);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* out) {
  if (out == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  const HRESULT fault = platform::DirectDrawFault(DirectDrawCall::kGetDC, caps_);
  if (fault != DD_OK) {
    return fault;
  }
  // locked_ covers both a Lock in progress and an earlier DC, so only one DC can be out at a time.
  if (locked_) {
    return DDERR_SURFACEBUSY;
  }
  platform::gdi::LentPixels pixels{
      memory_.data(), width_, height_, static_cast<std::size_t>(pitch_), BytesPerPixel(), nullptr};
  if (BytesPerPixel() == 1) {
    // The entries are captured by value when the DC is made, so later palette changes do not reach
    // a DC that is already out.
    std::array<PALETTEENTRY, 256> entries = platform::SystemPalette();
    if (palette_ != nullptr) {
      palette_->GetEntries(0, 0, 256, entries.data());
    }
    pixels.valueOf = [entries](COLORREF colour) { return NearestEntry(entries, colour); };
  } else {
    // Red, green and blue are packed by the format's masks: with a red mask of 0xF800, pure red
    // (255) becomes 31 << 11 = 0xF800.
    pixels.valueOf = [format = format_](COLORREF colour) {
      return IntoMask(colour & 0xFF, format.dwRBitMask) |
             IntoMask(colour >> 8 & 0xFF, format.dwGBitMask) |
             IntoMask(colour >> 16 & 0xFF, format.dwBBitMask);
    };
  }
  // The DC draws straight into memory_; setting locked_ keeps Flip, which checks the whole chain,
  // from moving the buffer beneath it.
  dc_ = platform::gdi::CreateDCOverPixels(pixels);
  locked_ = true;
  *out = dc_;
  return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc) {
  // Only the DC this surface handed out is accepted; ending it clears the lock and shows a
  // primary's drawing.
  if (dc == nullptr || dc != dc_) {
    return DDERR_INVALIDPARAMS;
  }
  DeleteDC(dc_);
  dc_ = nullptr;
  locked_ = false;
  ShowIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::Restore() {
  // Memory is never lost here, so Restore only passes on the hook's answer.
  return platform::DirectDrawFault(DirectDrawCall::kRestore, caps_);
}

bool IDirectDrawSurface::ChainLocked() const {
  // Walks from this surface through each attached one; called on the front, it covers the whole
  // chain.
  for (const IDirectDrawSurface* surface = this; surface != nullptr; surface = surface->attached_) {
    if (surface->locked_) {
      return true;
    }
  }
  return false;
}

std::size_t IDirectDrawSurface::BytesPerPixel() const { return format_.dwRGBBitCount / 8; }

// No bounds check: callers pass coordinates already tested with Inside. At x 3, y 2 on a 16-bit
// surface of pitch 12, the offset is 2 x 12 + 3 x 2 = 30.
BYTE* IDirectDrawSurface::PixelAt(LONG x, LONG y) {
  return memory_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_) +
         static_cast<std::size_t>(x) * BytesPerPixel();
}

void IDirectDrawSurface::Describe(DDSURFACEDESC& desc) const {
  // Replaces dwFlags instead of adding to them, and leaves lpSurface and dwBackBufferCount as they
  // were.
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.dwHeight = static_cast<DWORD>(height_);
  desc.dwWidth = static_cast<DWORD>(width_);
  desc.lPitch = pitch_;
  desc.ddpfPixelFormat = format_;
  desc.ddsCaps.dwCaps = caps_;
}

void IDirectDrawSurface::ShowIfPrimary() const {
  if ((caps_ & DDSCAPS_PRIMARYSURFACE) == 0) {
    return;
  }
  platform::Frame frame;
  frame.width = width_;
  frame.height = height_;
  frame.bitsPerPixel = static_cast<int>(format_.dwRGBBitCount);
  // The frame's rows are exactly width x bytes per pixel, so each row is copied without its pitch
  // padding: a 6-wide 8-bit surface of pitch 8 sends 6 bytes per row.
  const std::size_t row = static_cast<std::size_t>(width_) * BytesPerPixel();
  frame.pixels.resize(row * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    std::memcpy(frame.pixels.data() + row * static_cast<std::size_t>(y),
                memory_.data() + static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(y),
                row);
  }
  // A palette is sent only when one is attached; a 16-bit primary never has one, since SetPalette
  // refuses it.
  if (palette_ != nullptr) {
    frame.palette.resize(256);
    palette_->GetEntries(0, 0, 256, frame.palette.data());
  }
  platform::ShowFrame(std::move(frame));
}

namespace platform {

std::size_t LiveSurfaceCount() { return gLiveSurfaces; }

}  // namespace platform
