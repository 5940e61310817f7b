/*
 * Keeps the Direct3D state that a render device shares with its worlds: a block of interfaces
 * (Direct3D, the 3D device, viewport, execute buffer and two materials), the array of attached
 * worlds, and a doubly linked list of texture-surface nodes, one per bitmap. _r3xCreateD3DObjects
 * fills or refills the block from the device. _r3xReleaseD3DObjects either releases the interfaces
 * and unloads the device copies of textures, or frees everything. The world and bitmap code reach
 * attach, detach and texture create and free through the device link that _r3xRegisterDeviceLink
 * installs. Nodes are appended when they are created and moved to the tail when evicted.
 */
#include <cstring>

#include "engine/core/bitmap.h"
#include "engine/core/device_link_internal.h"
#include "engine/core/error.h"
#include "engine/core/memory.h"
#include "engine/core/world.h"
#include "engine/display/direct3d_block_internal.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"

namespace {

// The node nearest the head that eviction looks at first: the four before it are spared longest.
constexpr int kEvictionStart = 4;
// Used as the viewport's dvMaxZ.
constexpr D3DVALUE kViewportDepth = 1000.0f;

// Clearing the field after Release makes a second pass over the same fields do nothing, so the
// release helpers can run on partly built objects.
template <typename T>
void releaseField(T*& field) {
  if (field != nullptr) {
    field->Release();
    field = nullptr;
  }
}

// Takes the node's device copy out of the 3D device's memory and releases it.
void unloadDeviceCopy(R3xTextureSurface* node) {
  // Unload is called only when the texture interface exists; both fields end up null either way.
  if (node->deviceTexture != nullptr) {
    node->deviceTexture->Unload();
  }
  releaseField(node->deviceTexture);
  releaseField(node->deviceSurface);
}

// Updates head or tail when the node sits at an end. For a single-node list, both become null.
void unlink(R3xD3DBlock* block, R3xTextureSurface* node) {
  (node->previous != nullptr ? node->previous->next : block->head) = node->next;
  (node->next != nullptr ? node->next->previous : block->tail) = node->previous;
  node->previous = nullptr;
  node->next = nullptr;
}

// Appending to an empty list sets head as well as tail.
void append(R3xD3DBlock* block, R3xTextureSurface* node) {
  node->previous = block->tail;
  node->next = nullptr;
  (block->tail != nullptr ? block->tail->next : block->head) = node;
  block->tail = node;
}

// Releases everything of the node, clears the bitmap's link and frees it.
void freeNode(R3xTextureSurface* node) {
  releaseField(node->deviceTexture);
  releaseField(node->texture);
  releaseField(node->deviceSurface);
  releaseField(node->surface);
  // Clears the bitmap's link so the bitmap no longer points at the freed node.
  node->bitmap->texture = nullptr;
  r3xFree(node);
}

// The block's interfaces, newest first; their fields are cleared.
void releaseInterfaces(R3xD3DBlock* block) {
  releaseField(block->background);
  releaseField(block->secondMaterial);
  releaseField(block->executeBuffer);
  releaseField(block->viewport);
  releaseField(block->device3D);
  releaseField(block->direct3D);
}

// A device description: any device for a device on a secondary driver (the software one when
// the found device has no hardware description), else a software device, RGB when there is one.
// Sets the block's software-device and RGB-model flags; false when none is found.
bool findDevice(R3xD3DBlock* block, std::int32_t software3D, GUID& guid) {
  // With software3D zero, an empty search accepts any device, and the device counts as software
  // when its hardware description has no flags. Otherwise the search asks for a non-hardware RGB
  // device, then for any non-hardware device, and fails if the software description has no flags.
  D3DFINDDEVICESEARCH search{};
  search.dwSize = sizeof(search);
  D3DFINDDEVICERESULT found{};
  found.dwSize = sizeof(found);
  if (software3D == 0) {
    if (block->direct3D->FindDevice(&search, &found) != DD_OK) {
      return false;
    }
    block->softwareDevice = found.ddHwDesc.dwFlags == 0 ? 1 : 0;
  } else {
    search.dwFlags = D3DFDS_HARDWARE | D3DFDS_COLORMODEL;
    search.bHardware = FALSE;
    search.dcmColorModel = D3DCOLOR_RGB;
    if (block->direct3D->FindDevice(&search, &found) != DD_OK) {
      search.dwFlags = D3DFDS_HARDWARE;
      if (block->direct3D->FindDevice(&search, &found) != DD_OK) {
        return false;
      }
    }
    if (found.ddSwDesc.dwFlags == 0) {
      return false;
    }
    block->softwareDevice = 1;
  }
  // The colour model is read from whichever description matches the software flag.
  const D3DDEVICEDESC& chosen = block->softwareDevice != 0 ? found.ddSwDesc : found.ddHwDesc;
  block->rgbModel = chosen.dcmColorModel == D3DCOLOR_RGB ? 1 : 0;
  guid = found.guid;
  return true;
}

// The background material takes the colour of the palette entry at the background index.
HRESULT setBackgroundColour(R3xD3DBlock* block) {
  // Components are scaled from 0–255 to 0–1; for example, peRed 255 gives 1.0 and 128 gives about
  // 0.502.
  const PALETTEENTRY& entry = block->owner->entries[block->backgroundIndex];
  D3DMATERIAL material{};
  material.dwSize = sizeof(material);
  material.diffuse = {entry.peRed / 255.0f, entry.peGreen / 255.0f, entry.peBlue / 255.0f, 0.0f};
  material.dwRampSize = 1;
  return block->background->SetMaterial(&material);
}

// The interfaces, in the order they depend on each other; false at the first failure, leaving
// what was made in the block's fields.
bool createInterfaces(R3xRenderDevice* device, R3xD3DBlock* block) {
  // The palette is attached to the render target only at 8 bits per pixel or fewer.
  if (device->bitsPerPixel <= 8 && block->renderTarget->SetPalette(block->palette) != DD_OK) {
    return false;
  }
  void* made = nullptr;
  if (device->directDraw->QueryInterface(IID_IDirect3D, &made) != DD_OK) {
    return false;
  }
  block->direct3D = static_cast<IDirect3D*>(made);
  GUID guid{};
  if (!findDevice(block, device->software3D, guid) ||
      block->renderTarget->QueryInterface(guid, &made) != DD_OK) {
    return false;
  }
  block->device3D = static_cast<IDirect3DDevice*>(made);

  // The viewport must be added to the device before its size is set.
  if (block->direct3D->CreateViewport(&block->viewport, nullptr) != DD_OK ||
      block->device3D->AddViewport(block->viewport) != DD_OK) {
    return false;
  }
  D3DVIEWPORT view{};
  view.dwSize = sizeof(view);
  view.dwWidth = block->width;
  view.dwHeight = block->height;
  view.dvScaleX = 1.0f;
  view.dvScaleY = 1.0f;
  view.dvMaxX = block->widthF;
  view.dvMaxY = block->heightF;
  view.dvMaxZ = kViewportDepth;
  if (block->viewport->SetViewport(&view) != DD_OK) {
    return false;
  }

  block->executeBufferSize = R3X_D3D_EXECUTE_BUFFER_SIZE;
  D3DEXECUTEBUFFERDESC buffer{};
  buffer.dwSize = sizeof(buffer);
  buffer.dwFlags = D3DDEB_BUFSIZE;
  buffer.dwBufferSize = block->executeBufferSize;
  if (block->device3D->CreateExecuteBuffer(&buffer, &block->executeBuffer, nullptr) != DD_OK) {
    return false;
  }

  if (block->direct3D->CreateMaterial(&block->secondMaterial, nullptr) != DD_OK ||
      block->secondMaterial->GetHandle(block->device3D, &block->secondMaterialHandle) != DD_OK) {
    return false;
  }
  // The background material has to exist and be coloured before its handle is taken and given to
  // the viewport as its background.
  return block->direct3D->CreateMaterial(&block->background, nullptr) == DD_OK &&
         setBackgroundColour(block) == DD_OK &&
         block->background->GetHandle(block->device3D, &block->backgroundHandle) == DD_OK &&
         block->viewport->SetBackground(block->backgroundHandle) == DD_OK;
}

// The node's system-memory texture surface holding the bitmap's pixels, its texture interface
// and handle and the colour key; false at the first failure, leaving what was made in the node.
bool createTexture(R3xD3DBlock* block, R3xTextureSurface* node) {
  const R3xBitmap* bitmap = node->bitmap;
  // At 8 bits or fewer the texture is palette-indexed. Otherwise it is 16-bit with 5-5-5 masks:
  // red 0x7C00, green 0x03E0, blue 0x001F.
  const bool paletted = block->owner->bitsPerPixel <= 8;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(bitmap->width);
  desc.dwHeight = static_cast<DWORD>(bitmap->height);
  desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE;
  desc.ddpfPixelFormat =
      paletted ? DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0}
               : DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F};
  if (block->directDraw->CreateSurface(&desc, &node->surface, nullptr) != DD_OK) {
    return false;
  }
  if (paletted && node->surface->SetPalette(block->palette) != DD_OK) {
    return false;
  }
  // Without the lock the pixels would stay only in the bitmap, which gives them up below.
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof(locked);
  if (node->surface->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) {
    return false;
  }
  // Bytes per bitmap row; for example, width 100 gives 100 when paletted and 200 at 16 bits. Rows
  // are copied one at a time because the surface pitch can be wider than a row.
  const std::size_t row = static_cast<std::size_t>(bitmap->width) * (paletted ? 1 : 2);
  for (std::int32_t y = 0; y < bitmap->height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(locked.lpSurface) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(locked.lPitch),
                bitmap->pixels + static_cast<std::size_t>(y) * row, row);
  }
  node->surface->Unlock(locked.lpSurface);
  void* texture = nullptr;
  if (node->surface->QueryInterface(IID_IDirect3DTexture, &texture) != DD_OK) {
    return false;
  }
  node->texture = static_cast<IDirect3DTexture*>(texture);
  // The texture handle is fetched only for a software device.
  if (block->softwareDevice != 0 &&
      node->texture->GetHandle(block->device3D, &node->handle) != DD_OK) {
    return false;
  }
  // Equal low and high values make exactly one colour transparent as a source blit key.
  DDCOLORKEY key{block->owner->colourKey, block->owner->colourKey};
  return node->surface->SetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;
}

}  // namespace

std::int32_t _r3xCreateD3DObjects(R3xRenderDevice* device) {
  R3xD3DBlock* block = device->direct3D;
  // An existing block is reused, and its device-derived fields are refreshed on every call.
  const bool newBlock = block == nullptr;
  if (newBlock) {
    block = static_cast<R3xD3DBlock*>(r3xMalloc(sizeof(R3xD3DBlock)));
    if (block == nullptr) {
      return R3X_ERR_FAILED;
    }
  }
  block->directDraw = device->directDraw;
  block->palette = device->palette;
  block->renderTarget = device->back;
  block->width = device->width;
  block->height = device->height;
  block->widthF = static_cast<float>(device->width);
  block->halfWidth = block->widthF * 0.5f;
  block->heightF = static_cast<float>(device->height);
  block->halfHeight = block->heightF * 0.5f;
  block->owner = device;
  block->backgroundIndex = 0;
  // The world array and texture list are set up only when the block has no world array. A block
  // refilled after a partial release keeps its attached worlds and texture nodes.
  const bool newWorlds = block->worlds == nullptr;
  if (newWorlds) {
    block->worlds =
        static_cast<R3xWorld**>(r3xMalloc(R3X_D3D_FIRST_WORLD_CAPACITY * sizeof(R3xWorld*)));
    if (block->worlds == nullptr) {
      if (newBlock) {
        r3xFree(block);
      }
      return R3X_ERR_FAILED;
    }
    block->worldCount = 0;
    block->worldCapacity = R3X_D3D_FIRST_WORLD_CAPACITY;
    block->head = nullptr;
    block->tail = nullptr;
  }
  // On failure, the world array and the block are freed only if this call made them, and
  // device->direct3D is left as it was.
  if (!createInterfaces(device, block)) {
    releaseInterfaces(block);
    if (newWorlds) {
      r3xFree(block->worlds);
      block->worlds = nullptr;
    }
    if (newBlock) {
      r3xFree(block);
    }
    return R3X_ERR_FAILED;
  }
  device->direct3D = block;
  return 0;
}

void _r3xReleaseD3DObjects(R3xRenderDevice* device, std::int32_t all) {
  R3xD3DBlock* block = device->direct3D;
  if (block == nullptr) {
    return;
  }
  releaseInterfaces(block);
  // With all zero, the system-memory surfaces survive; only the copies held by the 3D device are
  // unloaded.
  if (all == 0) {
    for (R3xTextureSurface* node = block->head; node != nullptr; node = node->next) {
      if (node->deviceSurface != nullptr) {
        unloadDeviceCopy(node);
      }
    }
    return;
  }
  // Every node is freed, which also clears each bitmap's link.
  while (block->head != nullptr) {
    R3xTextureSurface* node = block->head;
    unlink(block, node);
    freeNode(node);
  }
  // A world may outlive the device: its link goes with the block.
  for (std::uint32_t i = 0; i < block->worldCount; ++i) {
    block->worlds[i]->device = nullptr;
  }
  r3xFree(block->worlds);
  r3xFree(block);
  device->direct3D = nullptr;
}

std::int32_t _r3xAttachWorldToDevice(R3xRenderDevice* device, R3xWorld* world) {
  R3xD3DBlock* block = device->direct3D;
  if (block == nullptr) {
    return R3X_ERR_FAILED;
  }
  // The array grows by a quarter plus one; for example, a capacity of 8 becomes 8 + 2 + 1 = 11. If
  // the reallocation fails, the old array and count stay as they were.
  if (block->worldCount == block->worldCapacity) {
    const std::uint32_t capacity = block->worldCapacity + block->worldCapacity / 4 + 1;
    auto* grown = static_cast<R3xWorld**>(r3xRealloc(block->worlds, capacity * sizeof(R3xWorld*)));
    if (grown == nullptr) {
      return R3X_ERR_FAILED;
    }
    block->worlds = grown;
    block->worldCapacity = capacity;
  }
  block->worlds[block->worldCount++] = world;
  world->device = device;
  return 0;
}

std::int32_t _r3xDetachWorldFromDevice(R3xRenderDevice* device, R3xWorld* world) {
  R3xD3DBlock* block = device->direct3D;
  if (block == nullptr) {
    return 0;
  }
  // Only the first match is removed, and later entries shift down so the order is kept. A world
  // that is not listed changes nothing and still gets 0.
  for (std::uint32_t i = 0; i < block->worldCount; ++i) {
    if (block->worlds[i] == world) {
      std::memmove(block->worlds + i, block->worlds + i + 1,
                   (block->worldCount - i - 1) * sizeof(R3xWorld*));
      --block->worldCount;
      world->device = nullptr;
      break;
    }
  }
  return 0;
}

std::int32_t _r3xCreateTextureSurface(R3xD3DBlock* block, R3xBitmap* bitmap) {
  auto* node = static_cast<R3xTextureSurface*>(r3xMalloc(sizeof(R3xTextureSurface)));
  if (node == nullptr) {
    return R3X_ERR_FAILED;
  }
  node->bitmap = bitmap;
  // On failure, only what createTexture could have made is released; the bitmap keeps its pixels
  // and gets no link.
  if (!createTexture(block, node)) {
    releaseField(node->texture);
    releaseField(node->surface);
    r3xFree(node);
    return R3X_ERR_FAILED;
  }
  append(block, node);
  bitmap->texture = node;
  // From now on the pixels live only in the texture surface.
  r3xFree(bitmap->pixels);
  bitmap->pixels = nullptr;
  return 0;
}

std::int32_t _r3xFreeTextureSurface(R3xD3DBlock* block, R3xBitmap* bitmap) {
  auto* node = static_cast<R3xTextureSurface*>(bitmap->texture);
  // A bitmap without a node is not an error.
  if (node == nullptr) {
    return 0;
  }
  unlink(block, node);
  freeNode(node);
  return 0;
}

// Starts at the fifth node, or at the last one if the list is shorter. It searches toward the tail
// for a node with a device copy, then from just before the start toward the head. With 3 nodes, it
// checks the third, then the second, then the first. The chosen node's device copy is unloaded and
// the node moves to the tail. Returns 1 when a node was evicted and 0 when none has a device copy.
std::int32_t _r3xEvictTexture(R3xD3DBlock* block) {
  if (block->head == nullptr) {
    return 0;
  }
  R3xTextureSurface* start = block->head;
  for (int i = 0; i < kEvictionStart && start->next != nullptr; ++i) {
    start = start->next;
  }
  R3xTextureSurface* found = nullptr;
  for (R3xTextureSurface* node = start; node != nullptr && found == nullptr; node = node->next) {
    if (node->deviceSurface != nullptr) {
      found = node;
    }
  }
  for (R3xTextureSurface* node = start->previous; node != nullptr && found == nullptr;
       node = node->previous) {
    if (node->deviceSurface != nullptr) {
      found = node;
    }
  }
  if (found == nullptr) {
    return 0;
  }
  unloadDeviceCopy(found);
  unlink(block, found);
  append(block, found);
  return 1;
}

std::int32_t _r3xRefreshD3DPalette(R3xRenderDevice* device) {
  R3xD3DBlock* block = device->direct3D;
  // The palette is taken again from the device, reattached to the render target in paletted modes,
  // and the background material is recoloured from it.
  block->palette = device->palette;
  if (device->bitsPerPixel <= 8 && block->renderTarget->SetPalette(block->palette) != DD_OK) {
    return R3X_ERR_FAILED;
  }
  return setBackgroundColour(block) == DD_OK ? 0 : R3X_ERR_FAILED;
}

void _r3xRegisterDeviceLink() {
  // Being static, the table outlives this call, so the pointer handed to _r3xSetDeviceLink stays
  // valid.
  static constexpr R3xDeviceLink kDeviceLink{_r3xAttachWorldToDevice, _r3xDetachWorldFromDevice,
                                             _r3xCreateTextureSurface, _r3xFreeTextureSurface};
  _r3xSetDeviceLink(&kDeviceLink);
}
