/*
 * Exercises the DirectDraw layer: creating an object, setting cooperation and display modes,
 * building a primary with or without a back buffer, and locking, filling, blitting and
 * colour-keying surfaces. It also covers palettes, clippers, GDI device contexts on surfaces, mode
 * and driver listing, and faults that answer a call without effect. What reaches the screen is
 * read back through platform::ShownFrameCount and LastShownFrame: writes to a primary show at
 * Unlock or ReleaseDC, a back buffer only after Flip. The helpers lock a surface and copy its rows
 * out so tests compare exact pixel bytes. Tests that release the fixture's objects themselves take
 * them out with std::exchange so the destructor does not release them twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/backend/display_backend.h"
#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "tests/support/direct_draw_faults.h"
#include "window_fixture.h"

namespace {

class DirectDrawTest : public WindowTest {
 protected:
  // Releases the primary before the DirectDraw object that made it; either may be null when a test
  // stopped early or released it itself.
  ~DirectDrawTest() override {
    if (primary_ != nullptr) {
      primary_->Release();
    }
    if (directDraw_ != nullptr) {
      directDraw_->Release();
    }
  }

  // The host's display set-up: exclusive full screen, 640 x 480 x 8, a flipping primary surface
  // with one back buffer in system memory.
  void SetUpDisplay() {
    // Exclusive cooperation needs a real window; BadRequestsAreRefused shows the same flags
    // refused with a null one.
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
    ASSERT_EQ(directDraw_->SetCooperativeLevel(CreateRecordedWindow(), 0x53), DD_OK);
    ASSERT_EQ(directDraw_->SetDisplayMode(640, 480, 8), DD_OK);
    ASSERT_EQ(CreatePrimary(primary_), DD_OK);
  }

  // The primary takes its size and depth from the current display mode, so SetDisplayMode must
  // come before it; the result is returned rather than asserted so tests can expect refusals.
  HRESULT CreatePrimary(IDirectDrawSurface*& surface) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    // The flipping-chain combination spelled out in CapabilityBitsAreTheOnesTheHostCombines; one
    // back buffer makes a two-surface chain.
    desc.ddsCaps.dwCaps = 0xA18;
    return directDraw_->CreateSurface(&desc, &surface, nullptr);
  }

  // Fills the whole surface with one value through a lock.
  static void Fill(IDirectDrawSurface* surface, BYTE value) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    // Pitch times height also covers any padding at row ends, so every locked byte is set;
    // unlocking a primary shows the filled frame.
    std::memset(desc.lpSurface, value, static_cast<std::size_t>(desc.lPitch) * desc.dwHeight);
    ASSERT_EQ(surface->Unlock(desc.lpSurface), DD_OK);
  }

  IDirectDraw* directDraw_ = nullptr;
  IDirectDrawSurface* primary_ = nullptr;
};

TEST_F(DirectDrawTest, CapabilityBitsAreTheOnesTheHostCombines) {
  // Ties the raw numbers used by SetUpDisplay and CreatePrimary to the named flags, so tests
  // passing the numbers exercise the named behaviour.
  EXPECT_EQ(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_SYSTEMMEMORY, 0xA18u);
  EXPECT_EQ(DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX, 0x53u);
}

TEST_F(DirectDrawTest, ThePrimaryHasABackBufferToDrawInAndFlipShowsIt) {
  SetUpDisplay();
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  // GetAttachedSurface adds a reference for the caller, released at the end of the test.
  ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back), DD_OK);

  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  EXPECT_EQ(desc.dwWidth, 640u);
  EXPECT_EQ(desc.dwHeight, 480u);
  // Pitch equals width at 8 bits, so the 640 x 480 bytes follow one another without padding.
  EXPECT_EQ(desc.lPitch, 640);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 8u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwFlags, DDPF_RGB | DDPF_PALETTEINDEXED8);
  EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_BACKBUFFER | DDSCAPS_PRIMARYSURFACE),
            DDSCAPS_BACKBUFFER);
  auto* pixels = static_cast<BYTE*>(desc.lpSurface);
  pixels[0] = 1;
  // The last pixel is 479 * 640 + 639 = 307199, the final byte of the 307200-byte frame checked
  // below.
  pixels[desc.lPitch * 479 + 639] = 2;
  // Flip needs the back buffer unlocked; unlocking a back buffer, unlike the primary, shows no
  // frame.
  EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_SURFACEBUSY) << "the back buffer is locked";
  ASSERT_EQ(back->Unlock(pixels), DD_OK);
  EXPECT_EQ(platform::ShownFrameCount(), 0u) << "a back buffer is not on the screen";

  // Flip makes the back buffer's bytes the shown frame, 1 first and 2 last.
  ASSERT_EQ(primary_->Flip(nullptr, 0), DD_OK);
  const auto frame = platform::LastShownFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 640);
  EXPECT_EQ(frame->height, 480);
  EXPECT_EQ(frame->bitsPerPixel, 8);
  ASSERT_EQ(frame->pixels.size(), 640u * 480u);
  EXPECT_EQ(frame->pixels.front(), 1);
  EXPECT_EQ(frame->pixels.back(), 2);

  // The old front is now the back buffer, still black.
  ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  EXPECT_EQ(static_cast<BYTE*>(desc.lpSurface)[0], 0);
  ASSERT_EQ(back->Unlock(desc.lpSurface), DD_OK);
  EXPECT_EQ(back->Release(), 1u) << "the primary still holds it";
}

TEST_F(DirectDrawTest, WritingIntoThePrimaryShowsAtUnlock) {
  SetUpDisplay();
  // One Fill of the primary makes exactly one frame, and any pixel, here index 1234, holds the
  // value.
  Fill(primary_, 9);
  EXPECT_EQ(platform::ShownFrameCount(), 1u);
  EXPECT_EQ(platform::LastShownFrame()->pixels[1234], 9);
}

TEST_F(DirectDrawTest, ALockedRectangleStartsAtItsTopLeftPixel) {
  SetUpDisplay();
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  RECT rect{10, 20, 30, 40};
  // For rect {10, 20, 30, 40} the pointer is pixel (10, 20), so byte 0 lands at 20 * 640 + 10 =
  // 12810 in the frame.
  ASSERT_EQ(primary_->Lock(&rect, &desc, 0, nullptr), DD_OK);
  static_cast<BYTE*>(desc.lpSurface)[0] = 5;
  // One lock at a time; Unlock with null ends it and a second Unlock finds nothing locked.
  EXPECT_EQ(primary_->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
  ASSERT_EQ(primary_->Unlock(nullptr), DD_OK);
  EXPECT_EQ(primary_->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(platform::LastShownFrame()->pixels[20 * 640 + 10], 5);

  // Negative left, right 641 past the width, bottom 481 past the height, and an empty rectangle
  // whose left equals its right.
  for (RECT bad : {RECT{-1, 0, 5, 5}, RECT{0, 0, 641, 5}, RECT{0, 0, 5, 481}, RECT{5, 5, 5, 6}}) {
    EXPECT_EQ(primary_->Lock(&bad, &desc, 0, nullptr), DDERR_INVALIDRECT);
  }
  desc.dwSize = 4;
  EXPECT_EQ(primary_->Lock(nullptr, &desc, 0, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, ReleasingThePrimaryReleasesTheChainAndAllowsANewOne) {
  SetUpDisplay();
  IDirectDrawSurface* second = nullptr;
  // Only one primary at a time; once the whole chain is released below a new one can be made.
  EXPECT_EQ(CreatePrimary(second), DDERR_PRIMARYSURFACEALREADYEXISTS);

  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back), DD_OK);
  // The back buffer obtained above adds no reference to the primary, whose count is still one.
  EXPECT_EQ(primary_->AddRef(), 2u);
  EXPECT_EQ(primary_->Release(), 1u);
  EXPECT_EQ(std::exchange(primary_, nullptr)->Release(), 0u);
  // The caller's reference keeps the back buffer usable.
  Fill(back, 3);
  // Zero here shows the chain gave back its own reference when the primary went.
  EXPECT_EQ(back->Release(), 0u);

  ASSERT_EQ(CreatePrimary(second), DD_OK);
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(std::exchange(directDraw_, nullptr)->Release(), 0u);
}

TEST_F(DirectDrawTest, TheDisplayModeSizesThePrimary) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  // CreateSurface needs a cooperative level first.
  EXPECT_EQ(CreatePrimary(primary_), DDERR_NOCOOPERATIVELEVELSET);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  // Zero width, 24 bits per pixel and a 5000-pixel width are refused.
  for (const auto& [width, height, bits] :
       {std::tuple{0u, 480u, 8u}, std::tuple{640u, 480u, 24u}, std::tuple{5000u, 480u, 8u}}) {
    EXPECT_EQ(directDraw_->SetDisplayMode(width, height, bits), DDERR_INVALIDMODE);
  }
  // Normal cooperation is enough to set a mode; the primary is then 800 x 600 at 16 bits, so the
  // frame holds 800 * 600 * 2 = 960000 bytes.
  ASSERT_EQ(directDraw_->SetDisplayMode(800, 600, 16), DD_OK);
  ASSERT_EQ(CreatePrimary(primary_), DD_OK);
  Fill(primary_, 0xAB);
  const auto frame = platform::LastShownFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->bitsPerPixel, 16);
  EXPECT_EQ(frame->pixels.size(), 800u * 600u * 2u);
  EXPECT_EQ(std::exchange(primary_, nullptr)->Release(), 0u);
  EXPECT_EQ(std::exchange(directDraw_, nullptr)->Release(), 0u);
}

TEST_F(DirectDrawTest, BadRequestsAreRefused) {
  GUID driver{};
  EXPECT_EQ(DirectDrawCreate(&driver, &directDraw_, nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  // Full-screen cooperation needs a window and, as the second call shows, DDSCL_EXCLUSIVE too.
  EXPECT_EQ(directDraw_->SetCooperativeLevel(nullptr, 0x53), DDERR_INVALIDPARAMS) << "no window";
  EXPECT_EQ(directDraw_->SetCooperativeLevel(CreateRecordedWindow(), DDSCL_FULLSCREEN),
            DDERR_INVALIDPARAMS);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);

  struct BadSurface {
    DWORD size;
    DWORD flags;
    DWORD backBuffers;
    DWORD caps;
    HRESULT result;
  };
  const DWORD flipping = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // In order: a 4-byte dwSize; no DDSD_CAPS; caps of system memory alone; a flipping primary with
  // zero back buffers; with four; a count without DDSD_BACKBUFFERCOUNT; and DDSCAPS_FLIP without
  // DDSCAPS_COMPLEX.
  for (const BadSurface bad : {
           BadSurface{4, DDSD_CAPS, 0, DDSCAPS_PRIMARYSURFACE, DDERR_INVALIDPARAMS},
           BadSurface{sizeof(DDSURFACEDESC), 0, 0, DDSCAPS_PRIMARYSURFACE, DDERR_INVALIDPARAMS},
           BadSurface{sizeof(DDSURFACEDESC), DDSD_CAPS, 0, DDSCAPS_SYSTEMMEMORY, DDERR_INVALIDCAPS},
           BadSurface{sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0, flipping,
                      DDERR_INVALIDPARAMS},
           BadSurface{sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 4, flipping,
                      DDERR_INVALIDPARAMS},
           BadSurface{sizeof(DDSURFACEDESC), DDSD_CAPS, 1, flipping, DDERR_INVALIDPARAMS},
           BadSurface{sizeof(DDSURFACEDESC), DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 1,
                      DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP, DDERR_INVALIDPARAMS},
       }) {
    DDSURFACEDESC desc{};
    desc.dwSize = bad.size;
    desc.dwFlags = bad.flags;
    desc.dwBackBufferCount = bad.backBuffers;
    desc.ddsCaps.dwCaps = bad.caps;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &primary_, nullptr), bad.result)
        << bad.flags << " " << bad.caps;
  }
  DDSURFACEDESC single{};
  single.dwSize = sizeof(single);
  single.dwFlags = DDSD_CAPS;
  single.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  ASSERT_EQ(directDraw_->CreateSurface(&single, &primary_, nullptr), DD_OK);
  // A primary with no back buffer cannot flip and has no attached back buffer.
  EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  EXPECT_EQ(primary_->GetAttachedSurface(&caps, &back), DDERR_NOTFOUND);
  EXPECT_EQ(std::exchange(primary_, nullptr)->Release(), 0u);
  EXPECT_EQ(std::exchange(directDraw_, nullptr)->Release(), 0u);
}

// An offscreen surface of the given size and depth on an object in normal cooperation.
IDirectDrawSurface* CreateOffscreen(IDirectDraw* directDraw, DWORD width, DWORD height,
                                    DWORD bits) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  // Any depth but 8 gives 16-bit 5-5-5 RGB with masks 0x7C00, 0x03E0 and 0x001F.
  desc.ddpfPixelFormat =
      bits == 8 ? DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0}
                : DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F};
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DD_OK);
  return surface;
}

// The pixel bytes of a surface, row by row without padding.
std::vector<BYTE> PixelsOf(IDirectDrawSurface* surface) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  // Bytes per row are width times bytes per pixel, e.g. 2 x 2 at 16 bits gives 4; the pitch may be
  // longer, so each row is copied from its own pitch offset.
  const std::size_t row = desc.dwWidth * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
  std::vector<BYTE> pixels;
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    const BYTE* start = static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch;
    pixels.insert(pixels.end(), start, start + row);
  }
  EXPECT_EQ(surface->Unlock(desc.lpSurface), DD_OK);
  return pixels;
}

HRESULT FillRect(IDirectDrawSurface* surface, RECT* rect, DWORD value) {
  DDBLTFX effects{};
  effects.dwSize = sizeof(effects);
  effects.dwFillColor = value;
  // The fill value is a raw pixel, a palette index at 8 bits or a packed word at 16; a null
  // rectangle fills the whole surface.
  return surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

TEST_F(DirectDrawTest, BlitsFillStretchAndLeaveOutTheSourceKey) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* source = CreateOffscreen(directDraw_, 2, 2, 8);
  IDirectDrawSurface* target = CreateOffscreen(directDraw_, 4, 4, 8);
  RECT right{1, 0, 2, 2};
  ASSERT_EQ(FillRect(source, nullptr, 3), DD_OK);
  ASSERT_EQ(FillRect(source, &right, 9), DD_OK);
  EXPECT_EQ(PixelsOf(source), (std::vector<BYTE>{3, 9, 3, 9}));

  // Stretched to twice the size: each source pixel covers 2 x 2.
  ASSERT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PixelsOf(target), (std::vector<BYTE>{3, 3, 9, 9, 3, 3, 9, 9, 3, 3, 9, 9, 3, 3, 9, 9}));

  ASSERT_EQ(FillRect(target, nullptr, 1), DD_OK);
  // A keyed BltFast fails until the source has a source-blit key.
  EXPECT_EQ(target->BltFast(1, 1, source, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
  DDCOLORKEY key{9, 9};
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  // With key 9 only the left column's 3s are copied at (1, 1), landing at indices 5 and 9 of the 4
  // x 4 target; the keyed 9s leave the background 1.
  ASSERT_EQ(target->BltFast(1, 1, source, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(PixelsOf(target), (std::vector<BYTE>{1, 1, 1, 1, 1, 3, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1}));
  // Unkeyed, all four pixels are copied at (2, 2), so index 15, target (3, 3), takes source (1,
  // 1), which is 9.
  ASSERT_EQ(target->BltFast(2, 2, source, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(PixelsOf(target)[15], 9);

  // Nothing reaches past a surface without a clipper, and depths do not mix.
  EXPECT_EQ(target->BltFast(3, 3, source, nullptr, 0), DDERR_INVALIDRECT);
  RECT outside{2, 2, 5, 5};
  EXPECT_EQ(FillRect(target, &outside, 0), DDERR_INVALIDRECT);
  IDirectDrawSurface* wide = CreateOffscreen(directDraw_, 2, 2, 16);
  // A 16-bit source into an 8-bit target is refused.
  EXPECT_EQ(target->Blt(nullptr, wide, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(FillRect(wide, nullptr, 0x7C1F), DD_OK);
  // 0x7C1F is stored low byte first, 0x1F then 0x7C, in each of the four pixels.
  EXPECT_EQ(PixelsOf(wide), (std::vector<BYTE>{0x1F, 0x7C, 0x1F, 0x7C, 0x1F, 0x7C, 0x1F, 0x7C}));
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(wide->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0x7C00u);
  for (IDirectDrawSurface* surface : {source, target, wide}) {
    EXPECT_EQ(surface->Release(), 0u);
  }
}

TEST_F(DirectDrawTest, AnEightBitPrimaryIsShownThroughItsPalette) {
  SetUpDisplay();
  PALETTEENTRY entries[256] = {};
  entries[6] = {250, 0, 0, 0};
  IDirectDrawPalette* palette = nullptr;
  // Palette caps of 0 are refused.
  EXPECT_EQ(directDraw_->CreatePalette(0, entries, &palette, nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(directDraw_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
            DD_OK);
  ASSERT_EQ(primary_->SetPalette(palette), DD_OK);
  const PALETTEENTRY green{0, 240, 0, 0};
  ASSERT_EQ(palette->SetEntries(0, 7, 1, &green), DD_OK);
  // Start 255 with count 2 would reach entry 256, past the 256-entry table.
  EXPECT_EQ(palette->SetEntries(0, 255, 2, &green), DDERR_INVALIDPARAMS);
  // The shown frame copies all 256 entries, creation values and the later SetEntries change alike.
  Fill(primary_, 6);
  auto frame = platform::LastShownFrame();
  ASSERT_EQ(frame->palette.size(), 256u);
  EXPECT_EQ(frame->palette[6].peRed, 250);
  EXPECT_EQ(frame->palette[7].peGreen, 240);

  // The primary holds its own reference; without a palette frames are grey levels.
  EXPECT_EQ(palette->AddRef(), 3u);
  palette->Release();
  // Detaching with null gives back the primary's reference, so the Release below reaches zero.
  ASSERT_EQ(primary_->SetPalette(nullptr), DD_OK);
  Fill(primary_, 6);
  EXPECT_TRUE(platform::LastShownFrame()->palette.empty());
  EXPECT_EQ(palette->Release(), 0u);
}

TEST_F(DirectDrawTest, AClippedPrimaryTakesBlitsReachingPastItsEdges) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  ASSERT_EQ(directDraw_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
  IDirectDrawSurface* back = CreateOffscreen(directDraw_, 640, 480, 8);
  ASSERT_EQ(FillRect(back, nullptr, 4), DD_OK);
  // The rectangle is 640 x 480 like the source but starts at (100, 50), reaching 100 columns and
  // 50 rows past the primary; without a clipper it is refused.
  RECT shifted{100, 50, 740, 530};
  EXPECT_EQ(primary_->Blt(&shifted, back, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);

  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(directDraw_->CreateClipper(0, &clipper, nullptr), DD_OK);
  // The clipper is bound to a window; once attached, the primary takes the blit and cuts it at its
  // edges.
  ASSERT_EQ(clipper->SetHWnd(0, CreateRecordedWindow()), DD_OK);
  ASSERT_EQ(primary_->SetClipper(clipper), DD_OK);
  EXPECT_EQ(clipper->Release(), 1u) << "the primary holds it";
  ASSERT_EQ(primary_->Blt(&shifted, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  const auto frame = platform::LastShownFrame();
  ASSERT_TRUE(frame);
  // Pixels just above and just left of the destination corner stay 0; the corner and the screen's
  // last pixel take the fill 4.
  EXPECT_EQ(frame->pixels[49 * 640 + 100], 0);
  EXPECT_EQ(frame->pixels[50 * 640 + 99], 0);
  EXPECT_EQ(frame->pixels[50 * 640 + 100], 4);
  EXPECT_EQ(frame->pixels.back(), 4);
  EXPECT_EQ(back->Release(), 0u);
}

TEST_F(DirectDrawTest, TheDriverListsItsModesAndHasNoHardware3D) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  std::vector<DDSURFACEDESC> modes;
  // Returning DDENUMRET_CANCEL after the third mode stops the listing, yet EnumDisplayModes still
  // returns DD_OK.
  auto collect = [](DDSURFACEDESC* desc, LPVOID context) -> HRESULT {
    auto* list = static_cast<std::vector<DDSURFACEDESC>*>(context);
    list->push_back(*desc);
    return list->size() < 3 ? DDENUMRET_OK : DDENUMRET_CANCEL;
  };
  ASSERT_EQ(directDraw_->EnumDisplayModes(0, nullptr, &modes, collect), DD_OK);
  ASSERT_EQ(modes.size(), 3u) << "the callback stops the list";
  EXPECT_GT(modes[0].dwWidth, 0u);
  EXPECT_TRUE(modes[0].ddpfPixelFormat.dwRGBBitCount == 8 ||
              modes[0].ddpfPixelFormat.dwRGBBitCount == 16);

  DDCAPS caps{};
  caps.dwSize = sizeof(caps);
  // Preset to all ones so the check shows GetCaps wrote the field.
  caps.dwCaps = ~0u;
  ASSERT_EQ(directDraw_->GetCaps(&caps, nullptr), DD_OK);
  EXPECT_EQ(caps.dwCaps & DDCAPS_3D, 0u);

  int drivers = 0;
  // Counts each reported driver; the only one comes with a null GUID, the default display driver.
  auto count = [](GUID* driver, LPSTR, LPSTR, LPVOID context) -> BOOL {
    EXPECT_EQ(driver, nullptr);
    ++*static_cast<int*>(context);
    return TRUE;
  };
  ASSERT_EQ(DirectDrawEnumerateA(count, &drivers), DD_OK);
  EXPECT_EQ(drivers, 1);
}

// Counts the pixels of an 8-bit surface that hold each value.
std::vector<int> Histogram(IDirectDrawSurface* surface) {
  // One counter per byte value, so indices 0 to 255 cover every 8-bit pixel.
  std::vector<int> counts(256, 0);
  for (BYTE pixel : PixelsOf(surface)) {
    ++counts[pixel];
  }
  return counts;
}

// Writes "M" in the colour at the surface's top left through its DC.
void WriteThroughDc(IDirectDrawSurface* surface, COLORREF colour) {
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  SetTextColor(dc, colour);
  // A transparent background leaves the pixels around the glyph as they were, so after a fill each
  // pixel is the fill or the ink.
  SetBkMode(dc, TRANSPARENT);
  ASSERT_TRUE(ExtTextOutA(dc, 0, 0, 0, nullptr, "M", 1, nullptr));
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

TEST_F(DirectDrawTest, AFaultAnswersTheCallWhichThenDoesNothing) {
  using platform::DirectDrawCall;
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* source = CreateOffscreen(directDraw_, 2, 2, 8);
  IDirectDrawSurface* target = CreateOffscreen(directDraw_, 2, 2, 8);
  ASSERT_EQ(FillRect(source, nullptr, 3), DD_OK);
  PALETTEENTRY entries[256] = {};
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(directDraw_->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
  DDCOLORKEY key{5, 5};
  struct Case {
    DirectDrawCall call;
    std::function<HRESULT()> make;
  };
  // Each action makes exactly its call on the target and closes any lock or DC it opens, so the
  // next step finds the surface free.
  const Case cases[] = {
      {DirectDrawCall::kBlt, [&] { return FillRect(target, nullptr, 7); }},
      {DirectDrawCall::kBltFast, [&] { return target->BltFast(0, 0, source, nullptr, 0); }},
      {DirectDrawCall::kSetColorKey, [&] { return target->SetColorKey(DDCKEY_SRCBLT, &key); }},
      {DirectDrawCall::kSetPalette, [&] { return target->SetPalette(palette); }},
      {DirectDrawCall::kRestore, [&] { return target->Restore(); }},
      {DirectDrawCall::kLock,
       [&] {
         DDSURFACEDESC desc{};
         desc.dwSize = sizeof(desc);
         const HRESULT result = target->Lock(nullptr, &desc, 0, nullptr);
         return result == DD_OK ? target->Unlock(desc.lpSurface) : result;
       }},
      {DirectDrawCall::kGetDC,
       [&] {
         HDC dc = nullptr;
         const HRESULT result = target->GetDC(&dc);
         return result == DD_OK ? target->ReleaseDC(dc) : result;
       }},
  };
  for (const Case& c : cases) {
    // Set to 1 before the fault exists, so this fill is not faulted and the pixel check sees any
    // change by the faulted call.
    ASSERT_EQ(FillRect(target, nullptr, 1), DD_OK);
    // Matches calls on offscreen-plain surfaces and answers the first one with surface lost; it
    // ends with the loop body.
    test_support::DirectDrawFaults faults({{c.call, DDSCAPS_OFFSCREENPLAIN, DDERR_SURFACELOST}});
    EXPECT_EQ(c.make(), DDERR_SURFACELOST) << static_cast<int>(c.call);
    EXPECT_EQ(faults.Calls(), std::vector<DirectDrawCall>{c.call});
    // All 1s show the faulted call changed nothing; the same action then succeeds because the
    // fault fired once.
    EXPECT_EQ(PixelsOf(target), (std::vector<BYTE>{1, 1, 1, 1})) << static_cast<int>(c.call);
    EXPECT_EQ(c.make(), DD_OK) << "once restored " << static_cast<int>(c.call);
  }
  DDCOLORKEY read{};
  // The key comes from the SetColorKey case's second, successful call.
  EXPECT_EQ(target->GetColorKey(DDCKEY_SRCBLT, &read), DD_OK);
  EXPECT_EQ(read.dwColorSpaceLowValue, 5u);

  // Video memory runs out where system memory does not.
  test_support::DirectDrawFaults faults(
      {{DirectDrawCall::kCreateSurface, DDSCAPS_VIDEOMEMORY, DDERR_OUTOFVIDEOMEMORY,
        test_support::DirectDrawFaults::kAlways}});
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 2;
  desc.dwHeight = 2;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  IDirectDrawSurface* made = nullptr;
  // The kAlways fault answers every video-memory creation and leaves the output null; the
  // system-memory request below is not matched.
  EXPECT_EQ(directDraw_->CreateSurface(&desc, &made, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(made, nullptr);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  ASSERT_EQ(directDraw_->CreateSurface(&desc, &made, nullptr), DD_OK);
  for (IDirectDrawSurface* surface : {source, target, made}) {
    EXPECT_EQ(surface->Release(), 0u);
  }
  EXPECT_EQ(palette->Release(), 0u);
}

TEST_F(DirectDrawTest, ADcOnAnEightBitSurfaceDrawsInTheNearestPaletteEntry) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  PALETTEENTRY entries[256] = {};
  // RGB(0, 200, 100) is 10 green and 10 blue from entry 7 but 55 green and 100 blue from entry 8,
  // so entry 7 is nearest; entry 1 is the fill.
  entries[1] = {10, 10, 10, 0};
  entries[7] = {0, 190, 110, 0};
  entries[8] = {0, 255, 0, 0};
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(directDraw_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
            DD_OK);
  IDirectDrawSurface* withPalette = CreateOffscreen(directDraw_, 40, 20, 8);
  IDirectDrawSurface* without = CreateOffscreen(directDraw_, 40, 20, 8);
  ASSERT_EQ(withPalette->SetPalette(palette), DD_OK);
  for (IDirectDrawSurface* surface : {withPalette, without}) {
    ASSERT_EQ(FillRect(surface, nullptr, 1), DD_OK);
    WriteThroughDc(surface, RGB(0, 200, 100));
  }
  const std::vector<int> drawn = Histogram(withPalette);
  EXPECT_GT(drawn[7], 0);
  EXPECT_EQ(drawn[1] + drawn[7], 40 * 20) << "only ink, on a transparent background";
  // Without a palette of its own the surface takes the system palette's nearest, (0, 128, 128).
  const std::vector<int> system = Histogram(without);
  EXPECT_GT(system[6], 0);
  EXPECT_EQ(system[1] + system[6], 40 * 20);
  for (IDirectDrawSurface* surface : {withPalette, without}) {
    EXPECT_EQ(surface->Release(), 0u);
  }
  EXPECT_EQ(palette->Release(), 0u);
}

TEST_F(DirectDrawTest, ADcOnASixteenBitSurfacePacksByItsMasks) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* surface = CreateOffscreen(directDraw_, 40, 20, 16);
  // 0x0001 is blue 1 in 5-5-5, unlike the ink.
  ASSERT_EQ(FillRect(surface, nullptr, 0x0001), DD_OK);
  WriteThroughDc(surface, RGB(0, 200, 100));
  const std::vector<BYTE> bytes = PixelsOf(surface);
  int ink = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    // Low byte first; the ink packs to 25 << 5 | 12 = 812 with red 0.
    const int pixel = bytes[i] | bytes[i + 1] << 8;
    // 5-5-5: green 200 >> 3 = 25, blue 100 >> 3 = 12.
    if (pixel == (25 << 5 | 12)) {
      ++ink;
    } else {
      EXPECT_EQ(pixel, 0x0001);
    }
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(surface->Release(), 0u);
}

TEST_F(DirectDrawTest, ASurfaceWithItsDcOutIsBusyUntilTheDcComesBack) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* surface = CreateOffscreen(directDraw_, 4, 4, 8);
  HDC dc = nullptr;
  // A null output pointer is refused.
  EXPECT_EQ(surface->GetDC(nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  HDC second = nullptr;
  // One DC per surface; while it is out, Lock and Blt are busy, and Unlock finds nothing locked
  // because a DC is not a lock.
  EXPECT_EQ(surface->GetDC(&second), DDERR_SURFACEBUSY);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(FillRect(surface, nullptr, 2), DDERR_SURFACEBUSY);
  EXPECT_EQ(surface->ReleaseDC(nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
  // After ReleaseDC the handle is dead: GDI calls fail and a second release is refused.
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID) << "the DC is gone";
  EXPECT_EQ(surface->ReleaseDC(dc), DDERR_INVALIDPARAMS);
  EXPECT_EQ(FillRect(surface, nullptr, 2), DD_OK);
  // A surface released with its DC out takes the DC with it.
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

TEST_F(DirectDrawTest, TextWrittenIntoThePrimaryShowsWhenItsDcComesBack) {
  SetUpDisplay();
  Fill(primary_, 1);
  // Drops the frame shown by Fill, so the count below is the one frame shown at ReleaseDC.
  platform::ClearShownFrames();
  WriteThroughDc(primary_, RGB(255, 255, 255));
  ASSERT_EQ(platform::ShownFrameCount(), 1u);
  const auto frame = platform::LastShownFrame();
  // The system palette's white.
  EXPECT_NE(std::find(frame->pixels.begin(), frame->pixels.end(), 255), frame->pixels.end());
}

// The GDI surface is the primary, the front of its chain, while one exists; its DC draws into it.
TEST_F(DirectDrawTest, TheGdiSurfaceIsThePrimaryWhileOneExists) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  IDirectDrawSurface* gdi = primary_;
  EXPECT_EQ(directDraw_->GetGDISurface(nullptr), DDERR_INVALIDPARAMS);
  // With no primary there is no GDI surface.
  EXPECT_EQ(directDraw_->GetGDISurface(&gdi), DDERR_NOTFOUND);
  EXPECT_EQ(gdi, nullptr);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(CreateRecordedWindow(), 0x53), DD_OK);
  ASSERT_EQ(CreatePrimary(primary_), DD_OK);
  // Returns the primary itself with a reference for the caller, so GetDC on either pointer meets
  // the same surface.
  ASSERT_EQ(directDraw_->GetGDISurface(&gdi), DD_OK);
  EXPECT_EQ(gdi, primary_);
  HDC dc = nullptr;
  ASSERT_EQ(gdi->GetDC(&dc), DD_OK);
  EXPECT_EQ(primary_->GetDC(&dc), DDERR_SURFACEBUSY) << "one surface, one DC";
  ASSERT_EQ(gdi->ReleaseDC(dc), DD_OK);
  // The caller's reference keeps the surface when the host lets its own go.
  EXPECT_EQ(gdi->Release(), 1u);
  EXPECT_EQ(primary_->Release(), 0u);
  primary_ = nullptr;
  // Once the last reference is gone there is no GDI surface; the destructor then releases only the
  // DirectDraw object.
  EXPECT_EQ(directDraw_->GetGDISurface(&gdi), DDERR_NOTFOUND);
}

}  // namespace
