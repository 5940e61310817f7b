/*
 * Checks what a render device's clears, presents and palette changes leave in the frames the
 * platform records as shown, and how the device answers null, closed and lost surfaces. Each test
 * first prepares a display, either through SetUpHostDisplay or by setting a 16-bit desktop mode,
 * and then opens the fixture's device_. It opens either the way the game does or through
 * r3xCreateRenderDevice with chosen arguments. Frames are read back through
 * platform::LastShownFrame and counted after platform::ClearShownFrames, so each test clears the
 * record before the presents it means to count. Devices are freed with R3X_DEVICE_FREE so that
 * LiveSurfaceCount can show that no surface outlived them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device_fixture.h"
#include "tests/support/direct_draw_faults.h"

namespace {

using DeviceFrameTest = DeviceTest;

// The colour-9 frame is presented and then dropped from the record, so the count of 2 covers only
// the black frames. Palette entry 9 (red 200) must still travel with the last frame even though no
// pixel uses it.
TEST_F(DeviceFrameTest, TwoBlackFramesAfterTheOpenReachTheDisplay) {
  SetUpHostDisplay();
  R3xPalette palette{};
  palette.entries[0] = {0, 0, 0, 0};
  palette.entries[9] = {200, 100, 50, 0};
  // Entry 9 is set here so that the first present below has a non-black colour to fill.
  ASSERT_EQ(OpenAsTheGameDoes(&palette), 0);
  // Something else on the screen first, so that the black frames are told apart.
  ASSERT_EQ(r3xClearDevice(device_, 9, nullptr), DD_OK);
  ASSERT_EQ(r3xPresentDevice(device_), DD_OK);
  ASSERT_TRUE(LastFrameIsAll(9));
  platform::ClearShownFrames();

  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(r3xClearDevice(device_, 0, nullptr), DD_OK);
    ASSERT_EQ(r3xPresentDevice(device_), DD_OK);
    EXPECT_TRUE(LastFrameIsAll(0)) << i;
  }
  EXPECT_EQ(platform::ShownFrameCount(), 2u);
  const auto frame = platform::LastShownFrame();
  ASSERT_EQ(frame->palette.size(), 256u);
  EXPECT_EQ(frame->palette[9].peRed, 200);
  EXPECT_EQ(frame->palette[0].peRed, 0);
}

// The device's own entries take the new colours with their flags forced to R3X_PALETTE_READONLY,
// and the very next present already carries entry 4's blue of 3.
TEST_F(DeviceFrameTest, APaletteChangeShowsInTheNextFrame) {
  SetUpHostDisplay();
  ASSERT_EQ(OpenAsTheGameDoes(), 0);
  R3xPalette palette{};
  palette.entries[4] = {1, 2, 3, 0};
  ASSERT_EQ(r3xSetDevicePalette(device_, &palette), 0);
  EXPECT_EQ(device_->entries[4].peGreen, 2);
  EXPECT_EQ(device_->entries[4].peFlags, R3X_PALETTE_READONLY);
  ASSERT_EQ(r3xClearDevice(device_, 4, nullptr), DD_OK);
  ASSERT_EQ(r3xPresentDevice(device_), DD_OK);
  auto frame = platform::LastShownFrame();
  ASSERT_EQ(frame->palette.size(), 256u);
  EXPECT_EQ(frame->palette[4].peBlue, 3);

  // Without a palette the device's palette is attached again, as after the window is activated.
  ASSERT_EQ(primary_->SetPalette(nullptr), DD_OK);
  ASSERT_EQ(r3xSetDevicePalette(device_, nullptr), 0);
  ASSERT_EQ(r3xPresentDevice(device_), DD_OK);
  frame = platform::LastShownFrame();
  ASSERT_EQ(frame->palette.size(), 256u);
  EXPECT_EQ(frame->palette[4].peBlue, 3);
}

// A null device is refused by present, palette and clear alike. A device closed with
// R3X_DEVICE_KEEP is refused by present, palette and colour key, but not by clear, which the next
// test covers.
TEST_F(DeviceFrameTest, AClosedOrMissingDeviceIsRefused) {
  SetUpHostDisplay();
  R3xPalette palette{};
  EXPECT_EQ(r3xPresentDevice(nullptr), R3X_DEVICE_FAILED);
  EXPECT_EQ(r3xSetDevicePalette(nullptr, &palette), R3X_DEVICE_FAILED);
  EXPECT_EQ(r3xClearDevice(nullptr, 0, nullptr), R3X_DEVICE_FAILED);
  ASSERT_EQ(OpenAsTheGameDoes(), 0);
  // The record is saved and put back because the destroy call is given device_'s address; with
  // R3X_DEVICE_KEEP the record itself stays readable.
  R3xRenderDevice* record = device_;
  ASSERT_EQ(r3xDestroyRenderDevice(&device_, R3X_DEVICE_KEEP), 0);
  device_ = record;
  EXPECT_EQ(r3xPresentDevice(device_), R3X_DEVICE_FAILED);
  EXPECT_EQ(r3xSetDevicePalette(device_, &palette), R3X_DEVICE_FAILED);
  EXPECT_EQ(r3xSetDeviceColorKey(device_, 3, nullptr), R3X_DEVICE_FAILED);
}

// A clear does not ask whether the device is open: a full-screen device closed without losing
// its primary still fills the flip chain's back buffer, which the record keeps.
TEST_F(DeviceFrameTest, AClosedFullScreenDeviceThatKeepsItsPrimaryStillClears) {
  SetUpHostDisplay();
  // Both close modes leave `back` in the record, so the clear has a surface to fill either way.
  for (const std::int32_t mode : {R3X_DEVICE_CLOSE_BACK, R3X_DEVICE_KEEP}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(OpenAsTheGameDoes(), 0);
    R3xRenderDevice* record = device_;
    IDirectDrawSurface* const back = record->back;
    ASSERT_EQ(r3xDestroyRenderDevice(&device_, mode), 0);
    EXPECT_EQ(record->open, 0);
    EXPECT_EQ(record->back, back);
    EXPECT_EQ(r3xClearDevice(record, 7, nullptr), DD_OK);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    // Locking the kept back buffer shows that the clear really wrote index 7 into its first byte.
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(static_cast<const BYTE*>(desc.lpSurface)[0], 7);
    back->Unlock(nullptr);
    device_ = record;
    // Freeing the record at the end of each pass lets the next mode start from a fresh open.
    ASSERT_EQ(r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE | R3X_DEVICE_KEEP), 0);
  }
}

// Only numbers 1 to 4 name slots: 0, 5 and -1 are refused outright. A freshly opened device
// reports each of the four slots empty and leaves the out pointer null.
TEST_F(DeviceFrameTest, SurfaceNumbersOutsideTheTableAreRefusedAndItsSlotsAreEmpty) {
  SetUpHostDisplay();
  ASSERT_EQ(OpenAsTheGameDoes(), 0);
  IDirectDrawSurface* surface = nullptr;
  for (std::int32_t n : {0, 5, -1}) {
    EXPECT_EQ(r3xGetDeviceSurface(device_, n, &surface), R3X_DEVICE_FAILED) << n;
  }
  for (std::int32_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(r3xGetDeviceSurface(device_, n, &surface), R3X_DEVICE_EMPTY_SLOT) << n;
  }
  EXPECT_EQ(surface, nullptr);
}

// On a 16-bit desktop a windowed device gets no flip chain, a clipper, the 565 layout, a colour
// key of 0 and no DirectDraw palette.
TEST_F(DeviceFrameTest, ASixteenBitWindowedDeviceClearsInPackedColoursAndBlitsToTheWindow) {
  // A desktop of 16 bits per pixel.
  IDirectDraw* desktop = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &desktop, nullptr), DD_OK);
  ASSERT_EQ(desktop->SetDisplayMode(640, 480, 16), DD_OK);
  desktop->Release();
  ASSERT_EQ(
      r3xCreateRenderDevice(&device_, camera_, 0, 1, 0, nullptr, window_, 16, nullptr, nullptr), 0);
  EXPECT_EQ(device_->flipping, 0);
  EXPECT_NE(device_->clipper, nullptr);
  EXPECT_EQ(device_->pixelFormat, R3X_PIXEL_FORMAT_565);
  EXPECT_EQ(device_->colourKey, 0u) << "black";
  EXPECT_EQ(device_->palette, nullptr);

  // With no explicit colour the 16-bit clear is refused; an index alone is not enough here.
  EXPECT_EQ(r3xClearDevice(device_, 0, nullptr), R3X_DEVICE_FAILED);
  const R3xDeviceColour red{0, 0, 255, 0};
  // The third component fills the 565 value's top five bits: 255 gives 31 << 11 = 0xF800, stored
  // low byte first. That puts 0x00 then 0xF8 at the first pixel and 0xF8 in the frame's last byte.
  ASSERT_EQ(r3xClearDevice(device_, 0, &red), DD_OK);
  platform::ClearShownFrames();
  ASSERT_EQ(r3xPresentDevice(device_), DD_OK);
  const auto frame = platform::LastShownFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->bitsPerPixel, 16);
  EXPECT_EQ(frame->pixels[0], 0x00);
  EXPECT_EQ(frame->pixels[1], 0xF8);
  EXPECT_EQ(frame->pixels[frame->pixels.size() - 1], 0xF8);

  // A palette only reaches the record's entries.
  R3xPalette palette{};
  palette.entries[2] = {9, 9, 9, 0};
  EXPECT_EQ(r3xSetDevicePalette(device_, &palette), 0);
  EXPECT_EQ(device_->entries[2].peRed, 9);
  // An unknown layout fails the colour key and the clear.
  device_->pixelFormat = 5;
  EXPECT_EQ(r3xSetDeviceColorKey(device_, 0, &red), R3X_DEVICE_FAILED);
  EXPECT_EQ(r3xClearDevice(device_, 0, &red), R3X_DEVICE_FAILED);
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

// A lost surface is restored and the step done once more; lost again, the present or palette
// change returns the failure, and a failed scale copy shows nothing.
TEST_F(DeviceFrameTest, LostSurfacesAreRestoredAndTheStepDoneOnceMore) {
  using enum platform::DirectDrawCall;
  using test_support::DirectDrawFaults;
  // Each case names the failing call and surface and what the present or palette change must
  // return. It also gives the exact call sequence the faults object records, restores included.
  constexpr HRESULT kLost = DDERR_SURFACELOST;
  constexpr DWORD kPrimary = DDSCAPS_PRIMARYSURFACE;
  constexpr DWORD kBack = DDSCAPS_BACKBUFFER;
  struct Case {
    const char* name;
    std::int32_t fullScreen;
    std::uint32_t flags;
    std::int32_t cameraWidth;
    // A trailing 2 makes the same call fail again on its retry, giving the "lost twice" results.
    DirectDrawFaults::Fault fault;
    bool palette;
    HRESULT result;
    std::vector<platform::DirectDrawCall> calls;
  };
  const Case cases[] = {
      {"flip", 1, 0, 640, {kFlip, kPrimary, kLost}, false, DD_OK, {kFlip, kRestore, kFlip}},
      {"flip lost twice",
       1,
       0,
       640,
       {kFlip, kPrimary, kLost, 2},
       false,
       kLost,
       {kFlip, kRestore, kFlip}},
      // The primary, then the back surface.
      {"window blit",
       0,
       0,
       640,
       {kBlt, kPrimary, kLost},
       false,
       DD_OK,
       {kBlt, kRestore, kRestore, kBlt}},
      // The back surface, then the scale surface.
      {"scale copy",
       1,
       R3X_DEVICE_SCALE_1,
       640,
       {kBltFast, kBack, kLost},
       false,
       DD_OK,
       {kBltFast, kRestore, kRestore, kBltFast, kFlip}},
      {"scale copy lost twice",
       1,
       R3X_DEVICE_SCALE_1,
       640,
       {kBltFast, kBack, kLost, 2},
       false,
       kLost,
       {kBltFast, kRestore, kRestore, kBltFast}},
      {"scale stretch",
       1,
       R3X_DEVICE_SCALE_2,
       320,
       {kBlt, kBack, kLost},
       false,
       DD_OK,
       {kBlt, kRestore, kRestore, kBlt, kFlip}},
      {"palette",
       1,
       0,
       640,
       {kSetPalette, kPrimary, kLost},
       true,
       DD_OK,
       {kSetPalette, kRestore, kSetPalette}},
      {"palette lost twice",
       1,
       0,
       640,
       {kSetPalette, kPrimary, kLost, 2},
       true,
       kLost,
       {kSetPalette, kRestore, kSetPalette}},
  };
  R3xPalette palette{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image height is three quarters of the width, so 640 gives 640 x 480 and the stretch
    // case's 320 gives 320 x 240.
    SetCameraImageBuffer(camera_, nullptr, c.cameraWidth, c.cameraWidth * 3 / 4);
    ASSERT_EQ(r3xCreateRenderDevice(&device_, camera_, c.fullScreen, 1, c.flags, nullptr, window_,
                                    8, nullptr, nullptr),
              0);
    // Clearing to 6 gives every successful present a frame that must be all 6.
    ASSERT_EQ(r3xClearDevice(device_, 6, nullptr), DD_OK);
    platform::ClearShownFrames();
    {
      // The faults live only in this scope, so the destroy below runs without injected failures.
      DirectDrawFaults faults({c.fault});
      EXPECT_EQ(c.palette ? r3xSetDevicePalette(device_, &palette) : r3xPresentDevice(device_),
                c.result);
      EXPECT_EQ(faults.Calls(), c.calls);
    }
    if (!c.palette) {
      // A present that recovered shows exactly one frame; a present that failed shows none.
      EXPECT_EQ(platform::ShownFrameCount(), c.result == DD_OK ? 1u : 0u);
      EXPECT_TRUE(c.result != DD_OK || LastFrameIsAll(6));
    }
    r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  }
  EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

}  // namespace
