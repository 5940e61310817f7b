/*
 * Tests the render device against DirectDraw: how 16-bit pixel masks pick a packing layout, how
 * the game's open borrows a host's DirectDraw object and primary, how resets and the keep and free
 * modes of destroy treat surfaces and reference counts, how failures fall back, and how display
 * modes are listed. The DeviceTest fixture supplies device_, camera_, window_ and, after
 * SetUpHostDisplay, the host's directDraw_ and primary_, which it releases unless a test clears
 * them with std::exchange. platform:: calls report live surfaces, the display mode and shown
 * frames. A DirectDrawFaults object injects the listed failures only while it is in scope, so each
 * block's braces bound its faults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "device_fixture.h"
#include "engine/display/render_device_internal.h"
#include "tests/support/direct_draw_faults.h"

namespace {

using platform::DirectDrawCall;
using test_support::DirectDrawFaults;
using RenderDeviceTest = DeviceTest;

// Reads a surface's capability bits. dwSize has to be set before GetSurfaceDesc accepts the
// struct; on failure the EXPECT records it and the zeroed caps come back.
DWORD CapsOf(IDirectDrawSurface* surface) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  EXPECT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
  return desc.ddsCaps.dwCaps;
}

// Each case gives the red and blue masks of a 16-bit RGB format and the layout code expected back.
TEST(PixelFormatTest, MasksChooseTheLayout) {
  struct Case {
    DWORD red;
    DWORD blue;
    std::int32_t code;
  };
  // 0x7C00 and 0xF800 are red on top with 5 or 6 bits of green below; the swapped pairs are blue
  // on top. The last two pairs match none of those four and still give code 1.
  for (const Case c : {Case{0x7C00, 0x001F, 1}, Case{0xF800, 0x001F, 2}, Case{0x001F, 0x7C00, 3},
                       Case{0x001F, 0xF800, 4}, Case{0x03E0, 0x001F, 1}, Case{0x001F, 0x03E0, 1}}) {
    // Aggregate order follows DDPIXELFORMAT: size, flags, FourCC, bit count, red mask, green mask
    // (left 0), blue mask.
    DDPIXELFORMAT format{sizeof(DDPIXELFORMAT), DDPF_RGB, 16, c.red, 0, c.blue};
    EXPECT_EQ(_r3xPixelFormatOf(format), c.code) << std::hex << c.red << " " << c.blue;
  }
}

// Each channel is cut to its top bits and shifted into place; green keeps six bits in codes 2 and
// 4.
TEST(PixelFormatTest, ColoursPackInEachLayoutAndAnUnknownCodeIsRefused) {
  const R3xDeviceColour white{255, 255, 255, 0};
  // Blue 0x10, green 0x84, red 0xF8: every channel lands somewhere else in each layout.
  const R3xDeviceColour mixed{0x10, 0x84, 0xF8, 0xEE};
  struct Case {
    std::int32_t code;
    std::int32_t white;
    std::int32_t mixed;
  };
  // Worked for code 1: red 0xF8 >> 3 = 0x1F goes to bit 10, green 0x84 >> 3 = 0x10 to bit 5, blue
  // 0x10 >> 3 = 0x02 to bit 0. Code 2 keeps six green bits, 0x84 >> 2 = 0x21, and puts red at bit
  // 11.
  for (const Case c : {Case{1, 0x7FFF, (0x1F << 10) | (0x10 << 5) | 0x02},
                       Case{2, 0xFFFF, (0x1F << 11) | (0x21 << 5) | 0x02},
                       Case{3, 0x7FFF, (0x02 << 10) | (0x10 << 5) | 0x1F},
                       Case{4, 0xFFFF, (0x02 << 11) | (0x21 << 5) | 0x1F}}) {
    EXPECT_EQ(_r3xPackRgb16(&white, c.code), c.white) << c.code;
    EXPECT_EQ(_r3xPackRgb16(&mixed, c.code), c.mixed) << c.code;
  }
  // Codes outside 1 to 4, including zero and negatives, are refused.
  for (std::int32_t code : {0, 5, -1}) {
    EXPECT_EQ(_r3xPackRgb16(&white, code), R3X_DEVICE_FAILED) << code;
  }
}

// With a host display in place, the game's open reuses the host's DirectDraw object and primary,
// gets the back buffer of the flip chain and copies the palette in.
TEST_F(RenderDeviceTest, TheGamesOpenBorrowsTheHostsDisplayAndKeysIndex253) {
  SetUpHostDisplay();
  R3xPalette palette{};
  palette.entries[1] = {10, 20, 30, 0};
  ASSERT_EQ(OpenAsTheGameDoes(&palette), 0);
  ASSERT_NE(device_, nullptr);
  EXPECT_EQ(device_->open, 1);
  EXPECT_EQ(device_->directDraw, directDraw_);
  EXPECT_EQ(device_->primary, primary_);
  EXPECT_NE(device_->back, nullptr);
  EXPECT_EQ(device_->flipping, 1);
  EXPECT_EQ(device_->width, 640u);
  EXPECT_EQ(device_->height, 480u);
  EXPECT_EQ(device_->colourKeyIndex, 253);
  // The key is the palette index itself, 253, as a raw 8-bit value.
  EXPECT_EQ(device_->colourKey, 253u);
  EXPECT_EQ(device_->entries[1].peBlue, 30);
  // Every one of the copied entries carries the read-only flag, not only those the caller filled.
  for (const PALETTEENTRY& entry : device_->entries) {
    EXPECT_EQ(entry.peFlags, R3X_PALETTE_READONLY);
  }
  EXPECT_NE(device_->palette, nullptr);
  // The open writes the surface width into the camera's row length.
  EXPECT_EQ(camera_->rowLength, 640);
  platform::WindowState state;
  ASSERT_TRUE(platform::GetWindowState(window_, state));
  // Full screen leaves the window topmost.
  EXPECT_NE(state.exStyle & WS_EX_TOPMOST, 0u);

  // The colour key follows the game's index.
  EXPECT_EQ(r3xSetDeviceColorKey(device_, 0, nullptr), 0);
  // Index 0 becomes the key value 0, replacing 253.
  EXPECT_EQ(device_->colourKey, 0u);
}

// A second open on the same variable fails with R3X_DEVICE_FAILED and must not touch the open
// record's surfaces.
TEST_F(RenderDeviceTest, OpeningAnOpenDeviceIsRefusedAndChangesNothing) {
  SetUpHostDisplay();
  ASSERT_EQ(OpenAsTheGameDoes(), 0);
  R3xRenderDevice* const first = device_;
  IDirectDrawSurface* const back = device_->back;
  EXPECT_EQ(OpenAsTheGameDoes(), R3X_DEVICE_FAILED);
  EXPECT_EQ(device_, first);
  EXPECT_EQ(device_->open, 1);
  EXPECT_EQ(device_->back, back);
  EXPECT_EQ(device_->primary, primary_);
}

// A reset whose size matches the open surfaces keeps both; a new camera size sets a new display
// mode and replaces the primary.
TEST_F(RenderDeviceTest, AResetToTheSameSizeDoesNothingAndANewSizeReplacesThePrimary) {
  SetUpHostDisplay();
  ASSERT_EQ(OpenAsTheGameDoes(), 0);
  IDirectDrawSurface* const back = device_->back;
  EXPECT_EQ(r3xResetRenderDevice(device_, camera_, 1, 0), 0);
  EXPECT_EQ(device_->primary, primary_);
  EXPECT_EQ(device_->back, back);

  // The primary and its back buffer are the only surfaces before and after.
  EXPECT_EQ(platform::LiveSurfaceCount(), 2u);
  // Halving the camera to 320 by 240 forces a new primary.
  SetCameraImageBuffer(camera_, nullptr, 320, 240);
  ASSERT_EQ(r3xResetRenderDevice(device_, camera_, 1, 0), 0);
  // The device released the host's primary; a second release would have found it gone.
  std::exchange(primary_, nullptr);
  EXPECT_EQ(platform::LiveSurfaceCount(), 2u);
  EXPECT_EQ(device_->width, 320u);
  EXPECT_EQ(device_->open, 1);
  EXPECT_EQ(platform::GetDisplayMode().width, 320);
  EXPECT_EQ(camera_->rowLength, 320);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(device_->primary->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 320u);
  // GetPalette adds a reference, released again once the pointer has been compared.
  IDirectDrawPalette* attached = nullptr;
  ASSERT_EQ(device_->primary->GetPalette(&attached), DD_OK)
      << "the palette moves to the new primary";
  EXPECT_EQ(attached, device_->palette);
  attached->Release();

  // The world stop keeps the host's objects and hands the live primary back; once the closed
  // record goes, the host's release of it is the last one.
  R3xRenderDevice* record = device_;
  // The keep mode closes the record and leaves the replacement primary in it for the caller.
  ASSERT_EQ(r3xDestroyRenderDevice(&device_, R3X_DEVICE_KEEP), 0);
  EXPECT_EQ(record->open, 0);
  IDirectDrawSurface* handedBack = record->primary;
  EXPECT_EQ(platform::LiveSurfaceCount(), 2u);
  // FREE together with KEEP frees the closed record without releasing its surfaces, so the next
  // Release drops the handed-back primary to zero and with it both live surfaces.
  ASSERT_EQ(r3xDestroyRenderDevice(&record, R3X_DEVICE_FREE | R3X_DEVICE_KEEP), 0);
  EXPECT_EQ(handedBack->Release(), 0u);
  EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

// The world stop's close clears the caller's variable and leaves the record closed but alive,
// holding the flip chain's back buffer and its palette: a clear still fills the back buffer.
TEST_F(RenderDeviceTest, TheKeepModeClearsTheVariableAndLeavesTheHostsObjectsAndTheRecordAlive) {
  // After the keep-mode close the record still holds the host's DirectDraw object, primary and
  // palette.
  SetUpHostDisplay();
  ASSERT_EQ(OpenAsTheGameDoes(), 0);
  R3xRenderDevice* record = device_;
  IDirectDrawSurface* const back = record->back;
  ASSERT_EQ(r3xDestroyRenderDevice(&device_, R3X_DEVICE_KEEP), 0);
  EXPECT_EQ(device_, nullptr);
  EXPECT_EQ(record->open, 0);
  EXPECT_EQ(record->primary, primary_);
  EXPECT_EQ(record->directDraw, directDraw_);
  EXPECT_EQ(record->back, back);
  ASSERT_NE(record->palette, nullptr);
  // The device's and the primary's references.
  EXPECT_EQ(record->palette->AddRef(), 3u);
  record->palette->Release();
  // A result of 2 here means one reference was held before the AddRef.
  EXPECT_EQ(directDraw_->AddRef(), 2u);
  directDraw_->Release();
  // Presenting through a closed record is refused.
  EXPECT_EQ(r3xPresentDevice(record), R3X_DEVICE_FAILED) << "closed";

  // Unloading the game frees what the keep mode left, still without the host's objects.
  r3xShutdown();
  // Shutdown and init together stand for unloading the game; the closed record is freed there,
  // while both surfaces stay until the host's own primary reference is released.
  r3xInit();
  EXPECT_EQ(platform::LiveSurfaceCount(), 2u);
  EXPECT_EQ(std::exchange(primary_, nullptr)->Release(), 0u);
  EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
  EXPECT_EQ(std::exchange(directDraw_, nullptr)->Release(), 0u);
}

// The caller's DirectDraw object and primary are made by hand here, without a host display.
TEST_F(RenderDeviceTest, AFailedOpenLeavesWhatTheCallerLentAlive) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
  ASSERT_EQ(directDraw_->SetCooperativeLevel(window_, 0x53), DD_OK);
  // A primary without a back buffer cannot be drawn into in full screen.
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  // Only caps are set, so the primary has no back buffer attached and the open cannot find one.
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  ASSERT_EQ(directDraw_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
  // The open returns the DirectDraw error itself and leaves device_ null.
  EXPECT_EQ(OpenAsTheGameDoes(), DDERR_NOTFOUND);
  EXPECT_EQ(device_, nullptr);
  // A count of 2 after AddRef shows the failed open left each object with only the test's
  // reference.
  EXPECT_EQ(primary_->AddRef(), 2u);
  primary_->Release();
  EXPECT_EQ(directDraw_->AddRef(), 2u);
  directDraw_->Release();
}

// With R3X_DEVICE_SCALE_2, a 320 by 240 camera gets a 640 by 480 display mode and an offscreen
// scale surface at the camera's size.
TEST_F(RenderDeviceTest, AHalfSizeCameraGetsADoubleSizeModeAndAStretchedScaleSurface) {
  SetCameraImageBuffer(camera_, nullptr, 320, 240);
  ASSERT_EQ(r3xCreateRenderDevice(&device_, camera_, 1, 1, R3X_DEVICE_SCALE_2, nullptr, window_, 8,
                                  nullptr, nullptr),
            0);
  EXPECT_EQ(platform::GetDisplayMode().width, 640);
  EXPECT_EQ(platform::GetDisplayMode().height, 480);
  ASSERT_NE(device_->scale, nullptr);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(device_->scale->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 320u);
  EXPECT_EQ(desc.dwHeight, 240u);

  // The clear fills the scale surface with index 5; the present stretches it so the shown frame is
  // 640 wide and all 5.
  ASSERT_EQ(r3xClearDevice(device_, 5, nullptr), DD_OK);
  ASSERT_EQ(r3xPresentDevice(device_), DD_OK);
  const auto frame = platform::LastShownFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 640);
  EXPECT_TRUE(LastFrameIsAll(5));
  // The stored size is twice the camera's: the same camera reopens the device, which lets go
  // of its scale surface and makes a new one.
  IDirectDrawSurface* const scale = device_->scale;
  // The extra reference keeps the old scale surface countable after the device lets it go.
  scale->AddRef();
  EXPECT_EQ(r3xResetRenderDevice(device_, camera_, 1, R3X_DEVICE_SCALE_2), 0);
  EXPECT_NE(device_->scale, scale);
  // Zero from this Release proves the reset released its own reference.
  EXPECT_EQ(scale->Release(), 0u);
  EXPECT_EQ(device_->open, 1);
  EXPECT_EQ(device_->width, 640u);
  EXPECT_EQ(device_->scaleInUse, 1);
  // The free mode releases every surface and the record.
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

// Windowed open (third argument 0) uses a clipper over the client rectangle instead of a flip
// chain.
TEST_F(RenderDeviceTest, AWindowedResizeReplacesOnlyTheBackSurface) {
  ASSERT_EQ(
      r3xCreateRenderDevice(&device_, camera_, 0, 1, 0, nullptr, window_, 8, nullptr, nullptr), 0);
  IDirectDrawSurface* const primary = device_->primary;
  IDirectDrawClipper* const clipper = device_->clipper;
  EXPECT_EQ(device_->clientRect.right, 640);
  // Moving the window without resizing it must show up in clientRect after the reset.
  SetWindowPos(window_, nullptr, 30, 40, 0, 0, SWP_NOSIZE);
  SetCameraImageBuffer(camera_, nullptr, 200, 100);
  // A windowed reset keeps the primary and clipper and rebuilds only the back surface at the
  // camera's new size.
  ASSERT_EQ(r3xResetRenderDevice(device_, camera_, 0, 0), 0);
  EXPECT_EQ(device_->primary, primary);
  EXPECT_EQ(device_->clipper, clipper);
  EXPECT_EQ(device_->clientRect.left, 30);
  EXPECT_EQ(device_->clientRect.top, 40);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(device_->back->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 200u);
  EXPECT_EQ(desc.dwHeight, 100u);
  EXPECT_EQ(camera_->rowLength, 200);
  // Primary and back surface only.
  EXPECT_EQ(platform::LiveSurfaceCount(), 2u);

  // Full screen replaces the primary with a flipping one at the camera's size.
  ASSERT_EQ(r3xResetRenderDevice(device_, camera_, 1, 0), 0);
  // Going full screen drops the clipper and sets the display mode to the camera's 200 width.
  EXPECT_EQ(device_->clipper, nullptr);
  EXPECT_EQ(device_->flipping, 1);
  EXPECT_EQ(platform::GetDisplayMode().width, 200);
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
  // Destroying a full-screen device puts back the display mode that was there before.
  EXPECT_EQ(platform::GetDisplayMode().width, 640) << "the display mode is restored";
}

// A reset that fails in full screen retries in a window and reports the full-screen error, not the
// retry's result.
TEST_F(RenderDeviceTest, AFailedResetFallsBackToAWindowAndReturnsTheFirstFailure) {
  ASSERT_EQ(
      r3xCreateRenderDevice(&device_, camera_, 1, 1, 0, nullptr, window_, 8, nullptr, nullptr), 0);
  SetCameraImageBuffer(camera_, nullptr, 320, 240);
  {
    DirectDrawFaults faults(
        {{DirectDrawCall::kSetDisplayMode, 0, DDERR_INVALIDMODE, DirectDrawFaults::kAlways}});
    // Every SetDisplayMode fails, so only the windowed retry can succeed.
    EXPECT_EQ(r3xResetRenderDevice(device_, camera_, 1, 0), DDERR_INVALIDMODE);
  }
  EXPECT_EQ(device_->open, 1);
  EXPECT_EQ(device_->fullScreen, 0);
  EXPECT_EQ(device_->flipping, 0);
  EXPECT_NE(device_->clipper, nullptr);
  EXPECT_EQ(device_->width, 320u);
  EXPECT_EQ(camera_->rowLength, 320);
  platform::WindowState state;
  ASSERT_TRUE(platform::GetWindowState(window_, state));
  // The fallback also clears the topmost style set for full screen.
  EXPECT_EQ(state.exStyle & WS_EX_TOPMOST, 0u) << "the failed full screen gave up the top";
  ASSERT_EQ(r3xClearDevice(device_, 7, nullptr), DD_OK);
  platform::ClearShownFrames();
  // A working windowed device shows exactly one frame per present.
  ASSERT_EQ(r3xPresentDevice(device_), DD_OK);
  EXPECT_EQ(platform::ShownFrameCount(), 1u);

  // When the window fails too, the device is left closed with the first failure.
  SetCameraImageBuffer(camera_, nullptr, 640, 480);
  {
    // The primary creation fails on both the full-screen attempt and the windowed retry, as the
    // count of two confirms below.
    DirectDrawFaults faults(
        {{DirectDrawCall::kCreateSurface, DDSCAPS_PRIMARYSURFACE, DDERR_OUTOFMEMORY, 1},
         {DirectDrawCall::kCreateSurface, DDSCAPS_PRIMARYSURFACE, DDERR_NOCOOPERATIVELEVELSET, 1,
          1}});
    // The first failure, DDERR_OUTOFMEMORY, is returned even though the retry failed differently.
    EXPECT_EQ(r3xResetRenderDevice(device_, camera_, 1, 0), DDERR_OUTOFMEMORY);
    EXPECT_EQ(faults.Count(DirectDrawCall::kCreateSurface, DDSCAPS_PRIMARYSURFACE), 2);
  }
  // After both attempts fail the record stays allocated but closed, with no primary.
  ASSERT_NE(device_, nullptr);
  EXPECT_EQ(device_->open, 0);
  EXPECT_EQ(device_->primary, nullptr);
  // Once closed, a reset is refused rather than reopening.
  EXPECT_EQ(r3xResetRenderDevice(device_, camera_, 1, 0), R3X_DEVICE_FAILED) << "closed";
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

// Each case arms one fault during a full-screen create asking for a primary in video memory, and
// records the order of the calls on the primary.
TEST_F(RenderDeviceTest, AnOpenRestoresALostPrimaryAndTakesSystemMemoryOnce) {
  constexpr HRESULT kLost = DDERR_SURFACELOST;
  constexpr DWORD kPrimary = DDSCAPS_PRIMARYSURFACE;
  constexpr DWORD kVideoPrimary = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
  using enum DirectDrawCall;
  struct Case {
    const char* name;
    DirectDrawFaults::Fault fault;
    std::int32_t result;
    // The calls on the primary surface, its creation included.
    std::vector<DirectDrawCall> calls;
  };
  // One loss is survived by a single Restore and a repeat of the failing call; a second loss of
  // the same call ends the open with DDERR_SURFACELOST. Running out of video memory retries the
  // primary once without the video-memory cap; when that fails too the open gives up.
  const Case cases[] = {
      {"back buffer lost once",
       {kGetAttachedSurface, kPrimary, kLost},
       0,
       {kCreateSurface, kGetAttachedSurface, kRestore, kGetAttachedSurface, kSetPalette}},
      {"back buffer lost twice",
       {kGetAttachedSurface, kPrimary, kLost, 2},
       kLost,
       {kCreateSurface, kGetAttachedSurface, kRestore, kGetAttachedSurface}},
      {"palette lost once",
       {kSetPalette, kPrimary, kLost},
       0,
       {kCreateSurface, kGetAttachedSurface, kSetPalette, kRestore, kSetPalette}},
      {"palette lost twice",
       {kSetPalette, kPrimary, kLost, 2},
       kLost,
       {kCreateSurface, kGetAttachedSurface, kSetPalette, kRestore, kSetPalette}},
      {"no video memory",
       {kCreateSurface, kVideoPrimary, DDERR_OUTOFVIDEOMEMORY},
       0,
       {kCreateSurface, kCreateSurface, kGetAttachedSurface, kSetPalette}},
      {"no memory at all",
       {kCreateSurface, kPrimary, DDERR_OUTOFVIDEOMEMORY, DirectDrawFaults::kAlways},
       DDERR_OUTOFVIDEOMEMORY,
       {kCreateSurface, kCreateSurface}},
  };
  // SCOPED_TRACE labels every failure with the case name; the fault object is rebuilt for each
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirectDrawFaults faults({c.fault});
    // A created primary in video memory.
    ASSERT_EQ(r3xCreateRenderDevice(&device_, camera_, 1, 1, R3X_DEVICE_VIDEO_PRIMARY, nullptr,
                                    window_, 8, nullptr, nullptr),
              c.result);
    EXPECT_EQ(faults.Calls(kPrimary), c.calls);
    // A failed create must leave no device and no surfaces behind.
    if (c.result != 0) {
      EXPECT_EQ(device_, nullptr);
      EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
      continue;
    }
    // Only the creation fault pushes the primary out of video memory, so every other case must
    // still be in it.
    const bool inVideo = c.fault.call != kCreateSurface;
    EXPECT_EQ((CapsOf(device_->primary) & DDSCAPS_VIDEOMEMORY) != 0, inVideo);
    EXPECT_EQ((CapsOf(device_->primary) & DDSCAPS_SYSTEMMEMORY) != 0, !inVideo);
    EXPECT_NE(device_->back, nullptr);
    r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  }
}

// The arguments after width and height pick system memory and a colour key: video memory that runs
// out falls back once to system memory, and the key is set to the device's index 253.
TEST_F(RenderDeviceTest, AnOffscreenSurfaceTakesSystemMemoryOnceWhenVideoMemoryRunsOut) {
  ASSERT_EQ(
      r3xCreateRenderDevice(&device_, camera_, 0, 1, 0, nullptr, window_, 8, nullptr, nullptr), 0);
  const std::size_t surfaces = platform::LiveSurfaceCount();
  const DWORD offscreenVideo = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  {
    DirectDrawFaults faults({{DirectDrawCall::kCreateSurface, offscreenVideo,
                              DDERR_OUTOFVIDEOMEMORY, DirectDrawFaults::kAlways}});
    IDirectDrawSurface* surface = _r3xCreateDeviceSurface(device_, 8, 8, 0, 1, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(CapsOf(surface) & DDSCAPS_SYSTEMMEMORY, 0u);
    // Two creations: the video attempt and the system-memory retry.
    EXPECT_EQ(faults.Count(DirectDrawCall::kCreateSurface), 2);
    DDCOLORKEY key{};
    ASSERT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 253u);
    surface->Release();
  }
  {
    // System memory asked for is not tried again, nor is another failure.
    DirectDrawFaults faults(
        {{DirectDrawCall::kCreateSurface, 0, DDERR_OUTOFVIDEOMEMORY, DirectDrawFaults::kAlways}});
    // A surface asked for in system memory gets no second attempt.
    EXPECT_EQ(_r3xCreateDeviceSurface(device_, 8, 8, 1, 0, 0), nullptr);
    EXPECT_EQ(faults.Count(DirectDrawCall::kCreateSurface), 1);
  }
  {
    DirectDrawFaults faults({{DirectDrawCall::kCreateSurface, offscreenVideo, DDERR_OUTOFMEMORY}});
    // Any error other than running out of video memory is not retried.
    EXPECT_EQ(_r3xCreateDeviceSurface(device_, 8, 8, 0, 0, 0), nullptr);
    EXPECT_EQ(faults.Count(DirectDrawCall::kCreateSurface), 1);
  }
  // A surface whose colour key is refused is given up.
  DirectDrawFaults faults({{DirectDrawCall::kSetColorKey, 0, DDERR_SURFACELOST}});
  // When SetColorKey fails the new surface is released, so the live count returns to what it was.
  EXPECT_EQ(_r3xCreateDeviceSurface(device_, 8, 8, 1, 1, 0), nullptr);
  EXPECT_EQ(platform::LiveSurfaceCount(), surfaces);
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
}

// The count goes in as the table's room and comes out as the number of entries written.
TEST_F(RenderDeviceTest, TheModeListCopiesOutNoMoreThanItFound) {
  SetUpHostDisplay();
  ASSERT_EQ(OpenAsTheGameDoes(), 0);
  R3xDisplayMode table[R3X_DISPLAY_MODE_LIMIT];
  // Sevens mark entries the call never wrote.
  std::fill(std::begin(table), std::end(table), R3xDisplayMode{7, 7, 7});
  std::int32_t count = R3X_DISPLAY_MODE_LIMIT;
  ASSERT_EQ(_r3xEnumDisplayModes(device_, &count, table), 0);
  ASSERT_GT(count, 0);
  ASSERT_LT(count, R3X_DISPLAY_MODE_LIMIT);
  EXPECT_TRUE(std::any_of(table, table + count, [](const R3xDisplayMode& mode) {
    return mode.width == 640 && mode.height == 480 && mode.bitsPerPixel == 8;
  }));
  // The entry just past the reported count keeps its sevens.
  EXPECT_EQ(table[count].width, 7u) << "entries past the modes found are left alone";

  std::int32_t asked = 2;
  // A smaller room caps the result at that room.
  ASSERT_EQ(_r3xEnumDisplayModes(device_, &asked, table), 0);
  EXPECT_EQ(asked, 2);
  // A negative room is treated as none and comes back as zero.
  asked = -3;
  ASSERT_EQ(_r3xEnumDisplayModes(device_, &asked, table), 0);
  EXPECT_EQ(asked, 0);
}

}  // namespace
