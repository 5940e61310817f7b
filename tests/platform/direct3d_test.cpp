/*
 * Exercises the Direct3D layer reached through DirectDraw: querying Direct3D from a DirectDraw
 * object, choosing software devices with FindDevice, turning palettized 3D-capable surfaces into
 * devices that hold viewports and execute buffers, handing out material and texture handles per
 * device, and answering injected faults without making objects. Each fixture test starts with a
 * DirectDraw object in normal cooperation. Each test must release what it makes, dependents first,
 * because the fixture's destructor checks that no Direct3D objects or surfaces are left live. The
 * counts returned by AddRef and Release show which object holds which.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "tests/support/direct_draw_faults.h"
#include "window_fixture.h"

namespace {

class Direct3DTest : public WindowTest {
 protected:
  Direct3DTest() {
    EXPECT_EQ(DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
    EXPECT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }

  // Releases the DirectDraw object, then requires both live counts to be zero, so a leaked device,
  // viewport, material, texture or surface fails the test here.
  ~Direct3DTest() override {
    if (directDraw_ != nullptr) {
      directDraw_->Release();
    }
    EXPECT_EQ(platform::LiveDirect3DObjectCount(), 0u);
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
  }

  // An 8-bit offscreen surface of 4 x 4 with the capabilities added.
  IDirectDrawSurface* CreateSurface(DWORD caps) {
    // Caps are added to system-memory offscreen-plain, so DDSCAPS_3DDEVICE gives a surface that
    // can become a device and DDSCAPS_TEXTURE one that can become a texture; the 8-bit indexed
    // format is why a device also needs a palette attached.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 4;
    desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | caps;
    desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0};
    IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
  }

  IDirect3D* QueryDirect3D() {
    // Returns null when the query fails; the first test shows the Direct3D object keeps a
    // reference on the DirectDraw object until released.
    void* direct3D = nullptr;
    EXPECT_EQ(directDraw_->QueryInterface(IID_IDirect3D, &direct3D), DD_OK);
    return static_cast<IDirect3D*>(direct3D);
  }

  // A palette of black entries.
  IDirectDrawPalette* CreatePalette() {
    PALETTEENTRY entries[256] = {};
    IDirectDrawPalette* palette = nullptr;
    EXPECT_EQ(directDraw_->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    return palette;
  }

  IDirectDraw* directDraw_ = nullptr;
};

// The device search and result records and the material have fixed layouts; the execute-buffer
// description ends with a pointer to the buffer's bytes, so its size follows the platform.
TEST(Direct3DRecords, HaveTheirLayouts) {
  EXPECT_EQ(sizeof(D3DFINDDEVICESEARCH), 92u);
  EXPECT_EQ(sizeof(D3DFINDDEVICERESULT), 364u);
  EXPECT_EQ(sizeof(D3DMATERIAL), 80u);
  // With 8-byte pointers lpData sits at offset 16 and the record is 24 bytes; with 4-byte pointers
  // it is 20.
  EXPECT_EQ(offsetof(D3DEXECUTEBUFFERDESC, lpData), 4 * sizeof(DWORD));
  EXPECT_EQ(sizeof(D3DEXECUTEBUFFERDESC), 4 * sizeof(DWORD) + sizeof(void*));
}

TEST_F(Direct3DTest, Direct3DHoldsItsDirectDrawObjectAndFindsOnlySoftwareDevices) {
  IDirect3D* direct3D = QueryDirect3D();
  ASSERT_NE(direct3D, nullptr);
  EXPECT_EQ(directDraw_->AddRef(), 3u) << "the test's, Direct3D's and this one";
  directDraw_->Release();
  // Pointing the output at itself makes it non-null beforehand, so the check below proves a
  // refused query writes null.
  void* other = &other;
  EXPECT_EQ(directDraw_->QueryInterface(IID_IDirect3DTexture, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  struct Case {
    DWORD flags;
    BOOL hardware;
    D3DCOLORMODEL model;
    HRESULT result;
    GUID device;
  };
  // With no flags, or with the hardware flag but bHardware FALSE, the ramp device is found; asking
  // for hardware finds nothing; an RGB model selects the RGB device, a ramp model the ramp device,
  // and model 7 finds nothing.
  for (const Case c :
       {Case{0, FALSE, 0, DD_OK, IID_IDirect3DRampDevice},
        Case{D3DFDS_HARDWARE, TRUE, 0, DDERR_NOTFOUND, {}},
        Case{D3DFDS_HARDWARE, FALSE, 0, DD_OK, IID_IDirect3DRampDevice},
        Case{D3DFDS_HARDWARE | D3DFDS_COLORMODEL, FALSE, D3DCOLOR_RGB, DD_OK,
             IID_IDirect3DRGBDevice},
        Case{D3DFDS_COLORMODEL, FALSE, D3DCOLOR_RAMP, DD_OK, IID_IDirect3DRampDevice},
        Case{D3DFDS_COLORMODEL, FALSE, 7, DDERR_NOTFOUND, {}}}) {
    D3DFINDDEVICESEARCH search{sizeof(D3DFINDDEVICESEARCH), c.flags, c.hardware, c.model, {}};
    D3DFINDDEVICERESULT result{};
    result.dwSize = sizeof(result);
    ASSERT_EQ(direct3D->FindDevice(&search, &result), c.result) << c.flags << " " << c.model;
    // Every found device is software only: no hardware flags, some software flags.
    if (c.result == DD_OK) {
      EXPECT_TRUE(result.guid == c.device) << c.flags << " " << c.model;
      EXPECT_EQ(result.ddHwDesc.dwFlags, 0u);
      EXPECT_NE(result.ddSwDesc.dwFlags, 0u);
    }
  }
  // dwSize left at zero makes the search record invalid even though the result record is sized.
  D3DFINDDEVICESEARCH search{};
  D3DFINDDEVICERESULT result{};
  result.dwSize = sizeof(result);
  EXPECT_EQ(direct3D->FindDevice(&search, &result), DDERR_INVALIDPARAMS) << "no size";

  // Releasing Direct3D gives back its DirectDraw reference, so AddRef now counts only the
  // fixture's and this one.
  EXPECT_EQ(direct3D->Release(), 0u);
  EXPECT_EQ(directDraw_->AddRef(), 2u);
  directDraw_->Release();
}

TEST_F(Direct3DTest, ADeviceDrawsIntoA3DSurfaceWithItsPaletteAndHoldsItsViewports) {
  IDirectDrawSurface* plain = CreateSurface(0);
  IDirectDrawSurface* target = CreateSurface(DDSCAPS_3DDEVICE);
  void* made = nullptr;
  // A device needs DDSCAPS_3DDEVICE, a texture DDSCAPS_TEXTURE, and a 3D surface still refuses a
  // device until a palette is attached.
  EXPECT_EQ(plain->QueryInterface(IID_IDirect3DRGBDevice, &made), E_NOINTERFACE);
  EXPECT_EQ(target->QueryInterface(IID_IDirect3DTexture, &made), E_NOINTERFACE);
  EXPECT_EQ(target->QueryInterface(IID_IDirect3DRGBDevice, &made), DDERR_NOPALETTEATTACHED);
  IDirectDrawPalette* palette = CreatePalette();
  ASSERT_EQ(target->SetPalette(palette), DD_OK);
  palette->Release();
  ASSERT_EQ(target->QueryInterface(IID_IDirect3DRGBDevice, &made), DD_OK);
  auto* device = static_cast<IDirect3DDevice*>(made);
  EXPECT_EQ(target->AddRef(), 3u) << "the test's, the device's and this one";
  target->Release();

  IDirect3D* direct3D = QueryDirect3D();
  IDirect3DViewport* viewport = nullptr;
  ASSERT_EQ(direct3D->CreateViewport(&viewport, nullptr), DD_OK);
  // Size, X and Y 0, width and height 4, scales 1, max X and Y 4, min Z 0 and max Z 1000.
  D3DVIEWPORT data{sizeof(D3DVIEWPORT), 0, 0, 4, 4, 1.0f, 1.0f, 4.0f, 4.0f, 0.0f, 1000.0f};
  EXPECT_EQ(viewport->SetViewport(&data), DDERR_INVALIDPARAMS) << "not in a device yet";
  ASSERT_EQ(device->AddViewport(viewport), DD_OK);
  EXPECT_EQ(device->AddViewport(viewport), DDERR_INVALIDPARAMS) << "already in one";
  ASSERT_EQ(viewport->SetViewport(&data), DD_OK);
  D3DVIEWPORT read{};
  read.dwSize = sizeof(read);
  ASSERT_EQ(viewport->GetViewport(&read), DD_OK);
  EXPECT_EQ(read.dwWidth, 4u);
  EXPECT_EQ(read.dvMaxZ, 1000.0f);

  // D3DDEB_BUFSIZE makes the device read dwBufferSize, 4096 here; with the flag cleared the same
  // description is refused and the output stays null.
  D3DEXECUTEBUFFERDESC buffer{sizeof(D3DEXECUTEBUFFERDESC), D3DDEB_BUFSIZE, 0, 4096, nullptr};
  IDirect3DExecuteBuffer* executeBuffer = nullptr;
  ASSERT_EQ(device->CreateExecuteBuffer(&buffer, &executeBuffer, nullptr), DD_OK);
  buffer.dwFlags = 0;
  IDirect3DExecuteBuffer* unsized = nullptr;
  EXPECT_EQ(device->CreateExecuteBuffer(&buffer, &unsized, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(unsized, nullptr);
  // Direct3D, the device, the viewport and the execute buffer.
  EXPECT_EQ(platform::LiveDirect3DObjectCount(), 4u);

  // The device keeps the viewport and the surface until it goes.
  EXPECT_EQ(viewport->Release(), 1u);
  EXPECT_EQ(executeBuffer->Release(), 0u);
  EXPECT_EQ(device->Release(), 0u);
  // Only Direct3D is left: the viewport went with the device that held it.
  EXPECT_EQ(platform::LiveDirect3DObjectCount(), 1u);
  EXPECT_EQ(direct3D->Release(), 0u);
  EXPECT_EQ(target->Release(), 0u);
  EXPECT_EQ(plain->Release(), 0u);
}

TEST_F(Direct3DTest, MaterialsAndTexturesHaveTheirOwnSteadyHandles) {
  IDirectDrawSurface* target = CreateSurface(DDSCAPS_3DDEVICE);
  IDirectDrawPalette* palette = CreatePalette();
  ASSERT_EQ(target->SetPalette(palette), DD_OK);
  palette->Release();
  void* made = nullptr;
  ASSERT_EQ(target->QueryInterface(IID_IDirect3DRampDevice, &made), DD_OK);
  auto* device = static_cast<IDirect3DDevice*>(made);
  IDirect3D* direct3D = QueryDirect3D();

  IDirect3DMaterial* first = nullptr;
  IDirect3DMaterial* second = nullptr;
  ASSERT_EQ(direct3D->CreateMaterial(&first, nullptr), DD_OK);
  ASSERT_EQ(direct3D->CreateMaterial(&second, nullptr), DD_OK);
  D3DMATERIALHANDLE handles[3] = {};
  // Repeat requests for one material on one device give the same nonzero handle, and a second
  // material gets a different one.
  ASSERT_EQ(first->GetHandle(device, &handles[0]), DD_OK);
  ASSERT_EQ(first->GetHandle(device, &handles[1]), DD_OK);
  ASSERT_EQ(second->GetHandle(device, &handles[2]), DD_OK);
  EXPECT_NE(handles[0], 0u);
  EXPECT_EQ(handles[0], handles[1]);
  EXPECT_NE(handles[0], handles[2]);
  D3DMATERIAL colour{};
  colour.dwSize = sizeof(colour);
  colour.diffuse = {0.5f, 0.25f, 1.0f, 0.0f};
  colour.dwRampSize = 1;
  ASSERT_EQ(first->SetMaterial(&colour), DD_OK);
  D3DMATERIAL read{};
  read.dwSize = sizeof(read);
  ASSERT_EQ(first->GetMaterial(&read), DD_OK);
  EXPECT_EQ(read.diffuse.g, 0.25f);

  IDirect3DViewport* viewport = nullptr;
  ASSERT_EQ(direct3D->CreateViewport(&viewport, nullptr), DD_OK);
  // Handle 0 is refused as a background; a real material handle is accepted although this viewport
  // is in no device.
  EXPECT_EQ(viewport->SetBackground(0), DDERR_INVALIDPARAMS);
  ASSERT_EQ(viewport->SetBackground(handles[2]), DD_OK);
  D3DMATERIALHANDLE background = 0;
  BOOL valid = FALSE;
  ASSERT_EQ(viewport->GetBackground(&background, &valid), DD_OK);
  EXPECT_EQ(background, handles[2]);
  EXPECT_EQ(valid, TRUE);

  IDirectDrawSurface* textureSurface = CreateSurface(DDSCAPS_TEXTURE);
  ASSERT_EQ(textureSurface->QueryInterface(IID_IDirect3DTexture, &made), DD_OK);
  auto* texture = static_cast<IDirect3DTexture*>(made);
  D3DTEXTUREHANDLE textureHandles[2] = {};
  // Texture handles follow the same rule; a null device is refused.
  ASSERT_EQ(texture->GetHandle(device, &textureHandles[0]), DD_OK);
  ASSERT_EQ(texture->GetHandle(device, &textureHandles[1]), DD_OK);
  EXPECT_NE(textureHandles[0], 0u);
  EXPECT_EQ(textureHandles[0], textureHandles[1]);
  EXPECT_EQ(texture->GetHandle(nullptr, &textureHandles[0]), DDERR_INVALIDPARAMS);
  EXPECT_EQ(texture->Unload(), DD_OK);
  // The texture holds its surface.
  EXPECT_EQ(textureSurface->Release(), 1u);
  EXPECT_EQ(texture->Release(), 0u);

  // Both reach zero, so neither the device nor the viewport's background holds a material.
  for (IDirect3DMaterial* material : {first, second}) {
    EXPECT_EQ(material->Release(), 0u);
  }
  EXPECT_EQ(viewport->Release(), 0u);
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_EQ(direct3D->Release(), 0u);
  EXPECT_EQ(target->Release(), 0u);
}

TEST_F(Direct3DTest, AFaultOrNoMemoryMakesNothing) {
  using platform::DirectDrawCall;
  IDirect3D* direct3D = nullptr;
  {
    // This fault answers the first QueryInterface with out of memory and is then spent, so
    // QueryDirect3D in the same scope succeeds.
    test_support::DirectDrawFaults faults(
        {{DirectDrawCall::kQueryInterface, 0, DDERR_OUTOFMEMORY}});
    void* made = &made;
    EXPECT_EQ(directDraw_->QueryInterface(IID_IDirect3D, &made), DDERR_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    direct3D = QueryDirect3D();
  }
  test_support::DirectDrawFaults faults({{DirectDrawCall::kCreateViewport, 0, DDERR_OUTOFMEMORY},
                                         {DirectDrawCall::kCreateMaterial, 0, DDERR_OUTOFMEMORY},
                                         {DirectDrawCall::kFindDevice, 0, DDERR_NOTFOUND}});
  IDirect3DViewport* viewport = nullptr;
  EXPECT_EQ(direct3D->CreateViewport(&viewport, nullptr), DDERR_OUTOFMEMORY);
  IDirect3DMaterial* material = nullptr;
  EXPECT_EQ(direct3D->CreateMaterial(&material, nullptr), DDERR_OUTOFMEMORY);
  D3DFINDDEVICESEARCH search{};
  search.dwSize = sizeof(search);
  D3DFINDDEVICERESULT result{};
  result.dwSize = sizeof(result);
  EXPECT_EQ(direct3D->FindDevice(&search, &result), DDERR_NOTFOUND);
  // Failed creations leave their outputs null and add nothing: Direct3D is the only live object.
  EXPECT_EQ(viewport, nullptr);
  EXPECT_EQ(material, nullptr);
  EXPECT_EQ(platform::LiveDirect3DObjectCount(), 1u);
  // Calls() lists the faulted calls in the order they were answered.
  EXPECT_EQ(faults.Calls(), (std::vector<DirectDrawCall>{DirectDrawCall::kCreateViewport,
                                                         DirectDrawCall::kCreateMaterial,
                                                         DirectDrawCall::kFindDevice}));
  EXPECT_EQ(direct3D->Release(), 0u);
}

}  // namespace
