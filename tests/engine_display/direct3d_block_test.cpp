/*
 * Tests the Direct3D block that a render device builds when opened with a 3D flag. It covers the
 * interfaces on the back surface, the viewport and background material, cleanup after any failed
 * step, the texture surfaces made from bitmaps and their list with eviction, the world array,
 * palette refresh and reset in place. The fixture opens a 64 x 48 camera through Open3D.
 * DirectDrawFaults injects failing results into chosen calls and records the calls made.
 * DeviceWorldTest goes on to load a BMP written to a scratch folder through core's world and
 * bitmap calls, checking the 16-bit texels that land in the texture surface. Destructors free the
 * device before any bitmap pixels, and both live-object counts must then be zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_fixture.h"
#include "engine/display/direct3d_block_internal.h"
#include "engine/display/render_device_internal.h"
#include "platform/d3d.h"
#include "tests/support/direct_draw_faults.h"
#include "tests/support/failing_memory.h"
#include "tests/support/scratch_folder.h"
#include "tools/mkdata/bmp_writer.h"

namespace {

using platform::DirectDrawCall;
using test_support::DirectDrawFaults;

// Even sizes give exact halves: the block's halfWidth must be 32 and its halfHeight 24.
constexpr DWORD kCameraWidth = 64;
constexpr DWORD kCameraHeight = 48;

// Sets the desktop's depth, which a windowed device's surfaces take.
void SetDesktopDepth(DWORD bitsPerPixel) {
  IDirectDraw* desktop = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &desktop, nullptr), DD_OK);
  ASSERT_EQ(desktop->SetDisplayMode(640, 480, bitsPerPixel), DD_OK);
  desktop->Release();
}

DDSURFACEDESC DescribeSurface(IDirectDrawSurface* surface) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  EXPECT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
  return desc;
}

class Direct3DBlockTest : public DeviceTest {
 protected:
  Direct3DBlockTest() {
    SetCameraImageBuffer(camera_, nullptr, kCameraWidth, kCameraHeight);
    // Entry 0 becomes the background material's colour, scaled to 0..1: 51 / 255 = 0.2, 102 / 255
    // = 0.4 and 255 / 255 = 1.0.
    palette_.entries[0] = {51, 102, 255, 0};
  }

  // The device goes before the bitmaps its texture nodes point at, and takes every object along.
  ~Direct3DBlockTest() override {
    r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
    EXPECT_EQ(platform::LiveDirect3DObjectCount(), 0u);
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
    for (R3xBitmap& bitmap : bitmaps_) {
      r3xFree(bitmap.pixels);
    }
  }

  // The defaults give a windowed 8-bit device with software 3D and palette_.
  std::int32_t Open3D(std::uint32_t flags = R3X_DEVICE_SOFTWARE_3D, std::int32_t fullScreen = 0,
                      std::int32_t bitsPerPixel = 8) {
    return r3xCreateRenderDevice(&device_, camera_, fullScreen, 1, flags, &palette_, window_,
                                 bitsPerPixel, nullptr, nullptr);
  }

  R3xD3DBlock* Block() const { return device_->direct3D; }

  // Bitmaps of 3 x 2 pixels numbered from `first`, two bytes a pixel for a 16-bit device.
  void MakeBitmaps(std::size_t count, std::size_t bytesPerPixel = 1) {
    bitmaps_.assign(count, R3xBitmap{});
    for (std::size_t i = 0; i < count; ++i) {
      R3xBitmap& bitmap = bitmaps_[i];
      bitmap.width = 3;
      bitmap.height = 2;
      bitmap.pixels = static_cast<std::uint8_t*>(r3xMalloc(6 * bytesPerPixel));
      for (std::size_t b = 0; b < 6 * bytesPerPixel; ++b) {
        bitmap.pixels[b] = static_cast<std::uint8_t>(10 * i + b + 1);
      }
    }
  }

  // A texture node per bitmap, oldest first; those marked get a device copy: a video-memory
  // texture surface and its texture interface.
  void AddNodes(const std::vector<bool>& deviceCopies) {
    MakeBitmaps(deviceCopies.size());
    for (std::size_t i = 0; i < deviceCopies.size(); ++i) {
      // Every node goes to the list's tail, so the list order matches the bitmaps' order here.
      ASSERT_EQ(_r3xCreateTextureSurface(Block(), &bitmaps_[i]), 0);
      if (!deviceCopies[i]) {
        continue;
      }
      // For marked nodes, a 4 x 4 video-memory texture and its Direct3D texture interface fill the
      // device-copy fields that eviction and release unload.
      auto* node = static_cast<R3xTextureSurface*>(bitmaps_[i].texture);
      DDSURFACEDESC desc{};
      desc.dwSize = sizeof(desc);
      desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
      desc.dwWidth = 4;
      desc.dwHeight = 4;
      desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY;
      ASSERT_EQ(device_->directDraw->CreateSurface(&desc, &node->deviceSurface, nullptr), DD_OK);
      void* texture = nullptr;
      ASSERT_EQ(node->deviceSurface->QueryInterface(IID_IDirect3DTexture, &texture), DD_OK);
      node->deviceTexture = static_cast<IDirect3DTexture*>(texture);
    }
  }

  // The bitmaps' indexes in list order.
  std::vector<int> Order() const {
    // Indexes come from pointer differences into bitmaps_, so bitmaps_ must not be reassigned
    // while nodes point into it.
    std::vector<int> order;
    for (R3xTextureSurface* node = Block()->head; node != nullptr; node = node->next) {
      order.push_back(static_cast<int>(node->bitmap - bitmaps_.data()));
    }
    return order;
  }

  R3xPalette palette_{};
  std::vector<R3xBitmap> bitmaps_;
};

// Each pass opens, checks and frees a device in one of four configurations. softwareDevice is 1
// even for R3X_DEVICE_3D, and only rgbModel differs between the flags.
TEST_F(Direct3DBlockTest, A3DOpenBuildsEveryInterfaceOnTheBackSurface) {
  struct Case {
    std::uint32_t flags;
    std::int32_t fullScreen;
    // Any device for flag 0x08 meets the ramp device first; the software search asks for RGB.
    std::int32_t rgbModel;
  };
  for (const Case c : {Case{R3X_DEVICE_SOFTWARE_3D, 0, 1}, Case{R3X_DEVICE_3D, 0, 0},
                       Case{R3X_DEVICE_SOFTWARE_3D, 1, 1}, Case{R3X_DEVICE_3D, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.flags << " full screen " << c.fullScreen);
    ASSERT_EQ(Open3D(c.flags, c.fullScreen), 0);
    const R3xD3DBlock* block = Block();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->owner, device_);
    EXPECT_EQ(block->directDraw, device_->directDraw);
    EXPECT_EQ(block->palette, device_->palette);
    EXPECT_EQ(block->renderTarget, device_->back);
    EXPECT_EQ(block->softwareDevice, 1);
    EXPECT_EQ(block->rgbModel, c.rgbModel);
    EXPECT_EQ(block->width, kCameraWidth);
    EXPECT_EQ(block->halfWidth, 32.0f);
    EXPECT_EQ(block->heightF, 48.0f);
    EXPECT_EQ(block->halfHeight, 24.0f);
    EXPECT_EQ(block->executeBufferSize, 4096u);
    EXPECT_NE(block->executeBuffer, nullptr);
    EXPECT_NE(block->secondMaterial, nullptr);
    EXPECT_NE(block->secondMaterialHandle, 0u);
    EXPECT_NE(block->secondMaterialHandle, block->backgroundHandle);
    EXPECT_EQ(block->worldCapacity, 4u);
    EXPECT_EQ(block->worldCount, 0u);
    // The device's Direct3D objects come to six before any texture exists.
    EXPECT_EQ(platform::LiveDirect3DObjectCount(), 6u);
    IDirectDrawPalette* attached = nullptr;
    ASSERT_EQ(block->renderTarget->GetPalette(&attached), DD_OK);
    EXPECT_EQ(attached, device_->palette);
    attached->Release();

    D3DVIEWPORT view{};
    view.dwSize = sizeof(view);
    ASSERT_EQ(block->viewport->GetViewport(&view), DD_OK);
    EXPECT_EQ(view.dwX, 0u);
    EXPECT_EQ(view.dwY, 0u);
    EXPECT_EQ(view.dwWidth, kCameraWidth);
    EXPECT_EQ(view.dwHeight, kCameraHeight);
    EXPECT_EQ(view.dvScaleX, 1.0f);
    EXPECT_EQ(view.dvScaleY, 1.0f);
    EXPECT_EQ(view.dvMaxX, 64.0f);
    EXPECT_EQ(view.dvMaxY, 48.0f);
    EXPECT_EQ(view.dvMinZ, 0.0f);
    // The viewport covers the whole camera at scale 1, with depth running from 0 to 1000.
    EXPECT_EQ(view.dvMaxZ, 1000.0f);
    D3DMATERIALHANDLE background = 0;
    BOOL valid = FALSE;
    ASSERT_EQ(block->viewport->GetBackground(&background, &valid), DD_OK);
    EXPECT_EQ(background, block->backgroundHandle);
    // The background is palette entry 0's colour.
    D3DMATERIAL material{};
    material.dwSize = sizeof(material);
    ASSERT_EQ(block->background->GetMaterial(&material), DD_OK);
    EXPECT_FLOAT_EQ(material.diffuse.r, 0.2f);
    EXPECT_FLOAT_EQ(material.diffuse.g, 0.4f);
    EXPECT_FLOAT_EQ(material.diffuse.b, 1.0f);
    EXPECT_EQ(material.diffuse.a, 0.0f);
    EXPECT_EQ(material.dwRampSize, 1u);

    // The device is freed inside each pass, so the counts must fall to zero before the next
    // configuration opens.
    r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
    EXPECT_EQ(platform::LiveDirect3DObjectCount(), 0u);
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
  }
}

TEST_F(Direct3DBlockTest, TheSoftwareSearchTakesAnyModelWhenNoRgbDeviceIsFound) {
  // Only the first device search fails, so a second search runs, finds a device and leaves
  // rgbModel at 0.
  DirectDrawFaults faults({{DirectDrawCall::kFindDevice, 0, DDERR_NOTFOUND}});
  ASSERT_EQ(Open3D(), 0);
  EXPECT_EQ(faults.Count(DirectDrawCall::kFindDevice), 2);
  EXPECT_EQ(Block()->softwareDevice, 1);
  EXPECT_EQ(Block()->rgbModel, 0);
}

TEST_F(Direct3DBlockTest, AFailedStepFailsTheOpenAndLeavesNothingBehind) {
  const HRESULT refused = DDERR_OUTOFMEMORY;
  // Each entry fails one step of the 3D open. A fifth field of 1 lets the first such call through
  // and fails the second, which reaches the second material's creation and handle.
  const DirectDrawFaults::Fault steps[] = {
      {DirectDrawCall::kSetPalette, DDSCAPS_3DDEVICE, DDERR_SURFACELOST},
      // The DirectDraw object's, the first asked.
      {DirectDrawCall::kQueryInterface, 0, E_NOINTERFACE},
      {DirectDrawCall::kFindDevice, 0, DDERR_NOTFOUND, DirectDrawFaults::kAlways},
      {DirectDrawCall::kQueryInterface, DDSCAPS_3DDEVICE, refused},
      {DirectDrawCall::kCreateViewport, 0, refused},
      {DirectDrawCall::kAddViewport, 0, refused},
      {DirectDrawCall::kSetViewport, 0, refused},
      {DirectDrawCall::kCreateExecuteBuffer, 0, refused},
      {DirectDrawCall::kCreateMaterial, 0, refused},
      {DirectDrawCall::kGetMaterialHandle, 0, refused},
      {DirectDrawCall::kCreateMaterial, 0, refused, 1, 1},
      {DirectDrawCall::kSetMaterial, 0, refused},
      {DirectDrawCall::kGetMaterialHandle, 0, refused, 1, 1},
      {DirectDrawCall::kSetBackground, 0, refused},
  };
  for (const DirectDrawFaults::Fault& step : steps) {
    SCOPED_TRACE(testing::Message()
                 << "call " << static_cast<int>(step.call) << " after " << step.after);
    DirectDrawFaults faults({step});
    // Whichever step fails, the open returns R3X_DEVICE_FAILED, leaves device_ null and leaves no
    // Direct3D object or surface alive.
    EXPECT_EQ(Open3D(), R3X_DEVICE_FAILED);
    EXPECT_EQ(device_, nullptr);
    EXPECT_EQ(platform::LiveDirect3DObjectCount(), 0u);
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
  }
}

// The 3 x 2 bitmap's rows are 3 or 6 bytes long; the texture surface pads them to 4 or 8 bytes,
// and only the first 3 * size bytes of each row are compared.
TEST_F(Direct3DBlockTest, ATextureSurfaceTakesTheBitmapsRowsAtItsPitch) {
  for (const DWORD bits : {8u, 16u}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    SetDesktopDepth(bits);
    ASSERT_EQ(Open3D(R3X_DEVICE_SOFTWARE_3D, 0, static_cast<std::int32_t>(bits)), 0);
    const std::size_t size = bits / 8;
    MakeBitmaps(1, size);
    R3xBitmap& bitmap = bitmaps_[0];
    // The pixels are copied first because a successful creation takes the bitmap's pixels away.
    const std::vector<std::uint8_t> pixels(bitmap.pixels, bitmap.pixels + 6 * size);
    const std::size_t surfaces = platform::LiveSurfaceCount();
    ASSERT_EQ(_r3xCreateTextureSurface(Block(), &bitmap), 0);
    EXPECT_EQ(bitmap.pixels, nullptr) << "the pixels live in the texture surface";
    auto* node = static_cast<R3xTextureSurface*>(bitmap.texture);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Block()->head, node);
    EXPECT_EQ(Block()->tail, node);
    EXPECT_NE(node->texture, nullptr);
    EXPECT_NE(node->handle, 0u) << "a software device's texture has a handle";

    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(node->surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    EXPECT_EQ(desc.lPitch, 4 * static_cast<LONG>(bits / 8)) << "rows start on 4 bytes";
    EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, bits);
    if (bits == 16) {
      // At 16 bits the surface uses the 555 layout, with red in bits 10 to 14.
      EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0x7C00u);
    }
    const auto* rows = static_cast<const std::uint8_t*>(desc.lpSurface);
    for (std::size_t y = 0; y < 2; ++y) {
      EXPECT_EQ(std::memcmp(rows + y * static_cast<std::size_t>(desc.lPitch),
                            pixels.data() + y * 3 * size, 3 * size),
                0)
          << y;
    }
    ASSERT_EQ(node->surface->Unlock(desc.lpSurface), DD_OK);
    DDCOLORKEY key{};
    ASSERT_EQ(node->surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, device_->colourKey);

    // Freeing the only node empties the list and brings the surface count back to its value before
    // creation.
    ASSERT_EQ(_r3xFreeTextureSurface(Block(), &bitmap), 0);
    EXPECT_EQ(bitmap.texture, nullptr);
    EXPECT_EQ(Block()->head, nullptr);
    EXPECT_EQ(Block()->tail, nullptr);
    EXPECT_EQ(platform::LiveSurfaceCount(), surfaces);
    r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  }
}

// Every step is tried against the same bitmap, so each failure must leave its pixels, list and
// counts exactly as before for the next step.
TEST_F(Direct3DBlockTest, ABitmapWhoseTextureCannotBeMadeKeepsItsPixels) {
  ASSERT_EQ(Open3D(), 0);
  const HRESULT refused = DDERR_OUTOFMEMORY;
  const DirectDrawFaults::Fault steps[] = {
      {DirectDrawCall::kCreateSurface, DDSCAPS_TEXTURE, refused},
      {DirectDrawCall::kSetPalette, DDSCAPS_TEXTURE, refused},
      // The pixels would otherwise be given up without having been copied.
      {DirectDrawCall::kLock, DDSCAPS_TEXTURE, DDERR_SURFACELOST},
      {DirectDrawCall::kQueryInterface, DDSCAPS_TEXTURE, refused},
      {DirectDrawCall::kGetTextureHandle, 0, refused},
      {DirectDrawCall::kSetColorKey, DDSCAPS_TEXTURE, refused},
  };
  MakeBitmaps(1);
  R3xBitmap& bitmap = bitmaps_[0];
  std::uint8_t* const pixels = bitmap.pixels;
  const std::size_t surfaces = platform::LiveSurfaceCount();
  const std::size_t objects = platform::LiveDirect3DObjectCount();
  for (const DirectDrawFaults::Fault& step : steps) {
    SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(step.call));
    DirectDrawFaults faults({step});
    EXPECT_EQ(_r3xCreateTextureSurface(Block(), &bitmap), R3X_ERR_FAILED);
    // A count of 1 shows the creation got as far as the failing step, rather than stopping at an
    // earlier one.
    EXPECT_EQ(faults.Count(step.call, step.caps), 1) << "the step was reached";
    EXPECT_EQ(bitmap.pixels, pixels);
    EXPECT_EQ(bitmap.pixels[5], 6);
    EXPECT_EQ(bitmap.texture, nullptr);
    EXPECT_EQ(Block()->head, nullptr);
    EXPECT_EQ(platform::LiveSurfaceCount(), surfaces);
    EXPECT_EQ(platform::LiveDirect3DObjectCount(), objects);
  }
  EXPECT_EQ(_r3xEvictTexture(Block()), 0) << "an empty list";
}

TEST_F(Direct3DBlockTest, TheWorldArrayGrowsByAQuarterAndOne) {
  ASSERT_EQ(Open3D(), 0);
  std::vector<R3xWorld> worlds(9);
  // The array starts at 4 and grows when full by a quarter plus one: 4 + 1 + 1 = 6 for the fifth
  // world, 6 + 1 + 1 = 8 for the seventh and 8 + 2 + 1 = 11 for the ninth.
  const std::uint32_t capacities[] = {4, 4, 4, 4, 6, 6, 8, 8, 11};
  for (std::size_t i = 0; i < worlds.size(); ++i) {
    ASSERT_EQ(_r3xAttachWorldToDevice(device_, &worlds[i]), 0);
    EXPECT_EQ(Block()->worldCapacity, capacities[i]) << i;
    EXPECT_EQ(worlds[i].device, device_);
  }
  R3xWorld stranger{};
  // Detaching a world that is not in the array still returns 0 and changes nothing.
  EXPECT_EQ(_r3xDetachWorldFromDevice(device_, &stranger), 0);
  EXPECT_EQ(Block()->worldCount, 9u);
  // Removal shifts the later entries down by one: worlds[3] moves to index 2 and worlds[8] to 7,
  // and the detached world loses its device link.
  EXPECT_EQ(_r3xDetachWorldFromDevice(device_, &worlds[2]), 0);
  EXPECT_EQ(Block()->worldCount, 8u);
  EXPECT_EQ(Block()->worlds[2], &worlds[3]);
  EXPECT_EQ(Block()->worlds[7], &worlds[8]);
  EXPECT_EQ(worlds[2].device, nullptr);
  // The device goes first: the worlds lose their links with it.
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  for (const R3xWorld& world : worlds) {
    EXPECT_EQ(world.device, nullptr);
  }
}

TEST_F(Direct3DBlockTest, EvictionSparesTheFourOldestLongestAndMovesTheEvictedToTheTail) {
  ASSERT_EQ(Open3D(), 0);
  // The first six nodes have device copies and node 6 has none, so node 6 is never evicted.
  AddNodes({true, true, true, true, true, true, false});
  const std::size_t surfaces = platform::LiveSurfaceCount();
  DirectDrawFaults faults;
  std::vector<int> evicted;
  // Each successful eviction returns 1 and moves its node to the tail, so the tail names the node
  // just evicted. The loop ends once no device copy is left.
  while (_r3xEvictTexture(Block()) == 1) {
    evicted.push_back(Order().back());
  }
  // Nodes 4 and 5 go first. The four oldest follow only after them, newest of the four first: 3,
  // 2, 1, then 0.
  EXPECT_EQ(evicted, (std::vector<int>{4, 5, 3, 2, 1, 0}));
  EXPECT_EQ(faults.Count(DirectDrawCall::kUnload), 6);
  EXPECT_EQ(platform::LiveSurfaceCount(), surfaces - 6) << "the device copies are released";
  for (const R3xBitmap& bitmap : bitmaps_) {
    const auto* node = static_cast<const R3xTextureSurface*>(bitmap.texture);
    EXPECT_EQ(node->deviceTexture, nullptr);
    EXPECT_NE(node->texture, nullptr) << "the system-memory texture stays";
  }
  // Node 6 never moved, so it ends at the head, ahead of the evicted nodes in their eviction
  // order.
  EXPECT_EQ(Order(), (std::vector<int>{6, 4, 5, 3, 2, 1, 0}));
  EXPECT_EQ(Block()->tail->next, nullptr);
  EXPECT_EQ(Block()->head->previous, nullptr);
}

TEST_F(Direct3DBlockTest, TheDeviceSideReleaseUnloadsDeviceCopiesAndTheFullReleaseFreesAll) {
  ASSERT_EQ(Open3D(), 0);
  AddNodes({false, true, false});
  // Freeing node 0 unlinks it, leaving nodes 1 and 2.
  ASSERT_EQ(_r3xFreeTextureSurface(Block(), &bitmaps_[0]), 0);
  EXPECT_EQ(bitmaps_[0].texture, nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));

  DirectDrawFaults faults;
  // With 0 the release unloads the one device copy and clears the interfaces, but keeps the block
  // and its list of system-memory textures.
  _r3xReleaseD3DObjects(device_, 0);
  EXPECT_EQ(faults.Count(DirectDrawCall::kUnload), 1);
  R3xD3DBlock* block = Block();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->direct3D, nullptr);
  EXPECT_EQ(block->device3D, nullptr);
  EXPECT_EQ(block->viewport, nullptr);
  EXPECT_EQ(block->background, nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(block->head->deviceSurface, nullptr);
  // The two system-memory textures.
  EXPECT_EQ(platform::LiveDirect3DObjectCount(), 2u);
  _r3xReleaseD3DObjects(device_, 0);
  EXPECT_EQ(faults.Count(DirectDrawCall::kUnload), 1) << "a second release does nothing more";

  // With 1 the block goes too, and every bitmap loses its texture node.
  _r3xReleaseD3DObjects(device_, 1);
  EXPECT_EQ(device_->direct3D, nullptr);
  EXPECT_EQ(bitmaps_[1].texture, nullptr);
  EXPECT_EQ(platform::LiveDirect3DObjectCount(), 0u);
}

TEST_F(Direct3DBlockTest, OutOfVideoMemoryEvictsTexturesBeforeTakingSystemMemory) {
  ASSERT_EQ(Open3D(), 0);
  AddNodes({true, true, true});
  const DWORD offscreenVideo = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  {
    DirectDrawFaults faults(
        {{DirectDrawCall::kCreateSurface, offscreenVideo, DDERR_OUTOFVIDEOMEMORY, 2}});
    // The first two video-memory creations fail and each evicts one device copy, so the third
    // succeeds in video memory after two unloads.
    IDirectDrawSurface* surface = _r3xCreateDeviceSurface(device_, 8, 8, 0, 0, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(DescribeSurface(surface).ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY, 0u);
    EXPECT_EQ(faults.Count(DirectDrawCall::kUnload), 2);
    surface->Release();
  }
  DirectDrawFaults faults({{DirectDrawCall::kCreateSurface, offscreenVideo, DDERR_OUTOFVIDEOMEMORY,
                            DirectDrawFaults::kAlways}});
  // Creation always fails here. One failure evicts the last device copy and the next, with nothing
  // left to evict, makes the surface in system memory instead: three creations in all.
  IDirectDrawSurface* surface = _r3xCreateDeviceSurface(device_, 8, 8, 0, 0, 0);
  ASSERT_NE(surface, nullptr);
  EXPECT_NE(DescribeSurface(surface).ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY, 0u);
  EXPECT_EQ(faults.Count(DirectDrawCall::kUnload), 1) << "the last device copy";
  EXPECT_EQ(faults.Count(DirectDrawCall::kCreateSurface), 3);
  surface->Release();
}

TEST_F(Direct3DBlockTest, APaletteChangeReachesTheBackgroundMaterial) {
  ASSERT_EQ(Open3D(), 0);
  R3xPalette red{};
  red.entries[0] = {255, 0, 0, 0};
  // The new entry 0 reaches the background material at once: red 255 becomes diffuse red 1.0 and
  // blue 0.
  ASSERT_EQ(r3xSetDevicePalette(device_, &red), 0);
  D3DMATERIAL material{};
  material.dwSize = sizeof(material);
  ASSERT_EQ(Block()->background->GetMaterial(&material), DD_OK);
  EXPECT_EQ(material.diffuse.r, 1.0f);
  EXPECT_EQ(material.diffuse.b, 0.0f);

  // The refresh's failures are its own; the palette change does not report them.
  DirectDrawFaults faults(
      {{DirectDrawCall::kSetMaterial, 0, DDERR_OUTOFMEMORY, DirectDrawFaults::kAlways}});
  red.entries[0] = {0, 0, 255, 0};
  // The change is still reported as a success. Calling the refresh directly shows its failure, and
  // the material keeps the old red.
  EXPECT_EQ(r3xSetDevicePalette(device_, &red), 0);
  EXPECT_EQ(_r3xRefreshD3DPalette(device_), R3X_ERR_FAILED);
  ASSERT_EQ(Block()->background->GetMaterial(&material), DD_OK);
  EXPECT_EQ(material.diffuse.r, 1.0f);
}

TEST_F(Direct3DBlockTest, AResetRebuildsTheBlockInPlaceKeepingWorldsAndTextures) {
  ASSERT_EQ(Open3D(), 0);
  R3xWorld world{};
  ASSERT_EQ(_r3xAttachWorldToDevice(device_, &world), 0);
  AddNodes({true});
  R3xD3DBlock* const block = Block();
  auto* const node = static_cast<R3xTextureSurface*>(bitmaps_[0].texture);

  DirectDrawFaults faults;
  SetCameraImageBuffer(camera_, nullptr, 32, 24);
  // Resizing to 32 x 24 rebuilds the block at the same address. The world and the node stay, the
  // device copy is unloaded, and the render target follows the new back surface.
  ASSERT_EQ(r3xResetRenderDevice(device_, camera_, 0, 0), 0);
  EXPECT_EQ(Block(), block);
  EXPECT_EQ(block->worlds[0], &world);
  EXPECT_EQ(block->head, node);
  EXPECT_NE(node->texture, nullptr);
  EXPECT_EQ(node->deviceSurface, nullptr);
  EXPECT_EQ(faults.Count(DirectDrawCall::kUnload), 1);
  EXPECT_EQ(block->renderTarget, device_->back);
  EXPECT_EQ(block->width, 32u);
  D3DVIEWPORT view{};
  view.dwSize = sizeof(view);
  ASSERT_EQ(block->viewport->GetViewport(&view), DD_OK);
  EXPECT_EQ(view.dwWidth, 32u);
  // The texture's and the six interfaces.
  EXPECT_EQ(platform::LiveDirect3DObjectCount(), 7u);

  // A full-screen reopen whose Direct3D step fails falls back to a window, the block still in
  // place.
  DirectDrawFaults viewportRefused({{DirectDrawCall::kCreateViewport, 0, DDERR_OUTOFMEMORY}});
  // The full-screen reopen fails at the viewport, yet the device stays open in a window with the
  // whole block, including a viewport, still present.
  EXPECT_EQ(r3xResetRenderDevice(device_, camera_, 1, 0), R3X_DEVICE_FAILED);
  EXPECT_EQ(device_->open, 1);
  EXPECT_EQ(device_->fullScreen, 0);
  EXPECT_EQ(Block(), block);
  EXPECT_EQ(block->worldCount, 1u);
  EXPECT_EQ(block->head, node);
  EXPECT_NE(block->viewport, nullptr);
  EXPECT_EQ(platform::LiveDirect3DObjectCount(), 7u);
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  EXPECT_EQ(world.device, nullptr);
}

// A world made with a device opened for 3D, and its bitmaps: the engine's start-up hands core
// the display drivers' world and texture operations.
class DeviceWorldTest : public Direct3DBlockTest {
 protected:
  // r3xInit is paired with r3xShutdown in the destructor. Entries above 3 get made-up colours,
  // with i * 3 wrapping past 255 through the byte cast.
  DeviceWorldTest() {
    EXPECT_EQ(r3xInit(), R3X_DONE);
    for (int i = 0; i < R3X_PALETTE_ENTRIES; ++i) {
      palette_.entries[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i * 3), 0};
    }
    // The device's colours of the image's four pixel values.
    palette_.entries[0] = {40, 80, 120, 0};
    palette_.entries[1] = {255, 0, 0, 0};
    palette_.entries[2] = {0, 255, 0, 0};
    palette_.entries[3] = {7, 8, 255, 0};
    image_.width = 4;
    image_.height = 2;
    // The image has four colours and eight pixels using each colour twice, written out as a BMP
    // file for r3xLoadBitmap.
    image_.colours = {{200, 16, 8}, {8, 200, 16}, {16, 8, 200}, {255, 255, 255}};
    image_.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    file_ = folder_.Write("tile.bmp", mkdata::BuildBmp(image_));
  }

  ~DeviceWorldTest() override {
    // This destructor runs before the base one, so the world is destroyed while its device still
    // exists.
    r3xDestroyWorld(world_);
    r3xShutdown();
  }

  // A world on a device opened for 3D on a 16-bit desktop.
  void OpenSixteenBitWorld() {
    SetDesktopDepth(16);
    ASSERT_EQ(Open3D(R3X_DEVICE_SOFTWARE_3D, 0, 16), 0);
    // The world is attached to the 3D device, so its bitmaps get texture surfaces on that device's
    // block.
    world_ = r3xCreateWorld(nullptr, 0, device_);
    ASSERT_NE(world_, nullptr);
  }

  // The texture surface's rows, width x 2 bytes each.
  std::vector<std::uint16_t> TexturePixels(const R3xTextureSurface* node) const {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(node->surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    std::vector<std::uint16_t> pixels(image_.pixels.size());
    for (std::uint32_t y = 0; y < image_.height; ++y) {
      std::memcpy(pixels.data() + y * image_.width,
                  static_cast<const std::uint8_t*>(desc.lpSurface) +
                      y * static_cast<std::size_t>(desc.lPitch),
                  image_.width * 2);
    }
    EXPECT_EQ(node->surface->Unlock(desc.lpSurface), DD_OK);
    return pixels;
  }

  test_support::ScratchFolder folder_;
  mkdata::BmpImage image_;
  std::string file_;
  R3xWorld* world_ = nullptr;
};

// A world made with a 3D device enters the block's world array at creation and leaves it when
// destroyed.
TEST_F(DeviceWorldTest, AWorldMadeWithA3DDeviceIsInItsListUntilDestroyed) {
  ASSERT_EQ(Open3D(), 0);
  world_ = r3xCreateWorld(nullptr, 0, device_);
  ASSERT_NE(world_, nullptr);
  EXPECT_EQ(world_->device, device_);
  ASSERT_EQ(Block()->worldCount, 1u);
  EXPECT_EQ(Block()->worlds[0], world_);
  r3xDestroyWorld(world_);
  world_ = nullptr;
  EXPECT_EQ(Block()->worldCount, 0u);

  // A device opened without 3D has no block to take a world.
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  ASSERT_EQ(Open3D(0), 0);
  // A device opened with flags 0 cannot take a world, so the creation returns null.
  EXPECT_EQ(r3xCreateWorld(nullptr, 0, device_), nullptr);
}

// The image's pixels 0 1 2 3 3 2 1 0 as 16-bit 555 values (red, green, blue each cut to its top
// five bits), by the device's palette: (40, 80, 120) is 5 10 15, (255, 0, 0) 31 0 0,
// (0, 255, 0) 0 31 0 and (7, 8, 255) 0 1 31; and by the file's colours: (200, 16, 8) is
// 25 2 1, (8, 200, 16) 1 25 2, (16, 8, 200) 2 1 25 and (255, 255, 255) 31 31 31.
const std::vector<std::uint16_t> kByDevicePalette = {0x154F, 0x7C00, 0x03E0, 0x003F,
                                                     0x003F, 0x03E0, 0x7C00, 0x154F};
const std::vector<std::uint16_t> kByFileColours = {0x6441, 0x0722, 0x0839, 0x7FFF,
                                                   0x7FFF, 0x0839, 0x0722, 0x6441};

// World flag 0 maps pixel values through the device's palette, and flag 1 uses the file's own
// colours. Either way the bitmap becomes 16-bit texels held only in its texture surface.
TEST_F(DeviceWorldTest, ABitmapOfTheWorldBecomes16BitsInATextureSurfaceUntilDestroyed) {
  ASSERT_NO_FATAL_FAILURE(OpenSixteenBitWorld());
  const std::size_t surfaces = platform::LiveSurfaceCount();
  for (const bool fileColours : {false, true}) {
    SCOPED_TRACE(fileColours ? "the file's colours" : "the device's palette");
    r3xSetWorldFlag(world_, fileColours ? 1 : 0);
    R3xBitmapHandle handle = r3xLoadBitmap(world_, "TILE", file_.c_str(), nullptr);
    ASSERT_NE(handle, nullptr);
    const R3xBitmap* bitmap = reinterpret_cast<const R3xBitmap*>(handle->object);
    EXPECT_EQ(bitmap->bitCount, 16);
    EXPECT_EQ(bitmap->pixels, nullptr) << "the pixels live in the texture surface";
    const auto* node = static_cast<const R3xTextureSurface*>(bitmap->texture);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Block()->head, node);
    EXPECT_EQ(TexturePixels(node), fileColours ? kByFileColours : kByDevicePalette);
    // Destroying the bitmap takes its node off the list and its surface away.
    EXPECT_EQ(r3xDestroyBitmap(world_, handle), 0);
    EXPECT_EQ(Block()->head, nullptr);
    EXPECT_EQ(platform::LiveSurfaceCount(), surfaces);
  }

  // The world takes the surfaces of the bitmaps left in it along.
  ASSERT_NE(r3xLoadBitmap(world_, "TILE", file_.c_str(), nullptr), nullptr);
  EXPECT_NE(Block()->head, nullptr);
  r3xDestroyWorld(world_);
  world_ = nullptr;
  EXPECT_EQ(Block()->head, nullptr);
  EXPECT_EQ(platform::LiveSurfaceCount(), surfaces);
}

TEST_F(DeviceWorldTest, ABitmapWhose16BitPixelsFindNoMemoryIsNotLoaded) {
  ASSERT_NO_FATAL_FAILURE(OpenSixteenBitWorld());
  const std::size_t surfaces = platform::LiveSurfaceCount();
  {
    // Record, tag, name array, name, header block and pixels come through; the 16-bit pixels
    // do not.
    test_support::FailingMemory failing(6);
    // The seventh allocation is the one refused. The load must then leave no tag, no bitmap, no
    // node and no extra surface.
    EXPECT_EQ(r3xLoadBitmap(world_, "TILE", file_.c_str(), nullptr), nullptr);
    EXPECT_EQ(failing.Asked(), 7);
  }
  EXPECT_EQ(r3xFindTag(world_, "TILE"), nullptr);
  EXPECT_EQ(world_->bitmaps.count, 0u);
  EXPECT_EQ(Block()->head, nullptr);
  EXPECT_EQ(platform::LiveSurfaceCount(), surfaces);
}

// The bitmap needs a texture surface on the 3D device. With the surface refused once, the load
// fails and registers nothing.
TEST_F(DeviceWorldTest, ABitmapWhoseTextureSurfaceCannotBeMadeIsNotLoaded) {
  ASSERT_EQ(Open3D(), 0);
  world_ = r3xCreateWorld(nullptr, 0, device_);
  ASSERT_NE(world_, nullptr);
  DirectDrawFaults faults({{DirectDrawCall::kCreateSurface, DDSCAPS_TEXTURE, DDERR_OUTOFMEMORY}});
  EXPECT_EQ(r3xLoadBitmap(world_, "TILE", file_.c_str(), nullptr), nullptr);
  EXPECT_EQ(faults.Count(DirectDrawCall::kCreateSurface, DDSCAPS_TEXTURE), 1);
  EXPECT_EQ(r3xFindTag(world_, "TILE"), nullptr);
  EXPECT_EQ(world_->bitmaps.count, 0u);
}

TEST_F(DeviceWorldTest, AWorldOutlivingItsDeviceLosesTheLink) {
  ASSERT_EQ(Open3D(), 0);
  world_ = r3xCreateWorld(nullptr, 0, device_);
  ASSERT_NE(world_, nullptr);
  ASSERT_NE(r3xLoadBitmap(world_, "TILE", file_.c_str(), nullptr), nullptr);
  // Freeing the device first clears the world's device link, so the fixture's later world destroy
  // does not reach the freed record.
  r3xDestroyRenderDevice(&device_, R3X_DEVICE_FREE);
  EXPECT_EQ(world_->device, nullptr);
  // Destroying the world afterwards touches no freed device.
}

}  // namespace
