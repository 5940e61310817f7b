/*
 * Makes, loads and destroys the world's bitmaps. Loading looks the tag up first and copies the
 * frame names. Unless an archive is given, it resolves those names along WLDPATH. It then reads
 * the images through the BMP reader; in a world with a Direct3D block it turns 8-bit images into
 * 16-bit ones and makes a texture surface. Finally it registers and tags the bitmap, and a failure
 * at any step frees the whole record through FreeBitmap. A handle is the address of the bitmap's
 * slot, and destroying checks that it lies inside the world's bitmap table and that nothing
 * references the bitmap.
 */
#include "engine/core/bitmap.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/bitmap_internal.h"
#include "engine/core/bmp_reader.h"
#include "engine/core/device_link_internal.h"
#include "engine/core/error.h"
#include "engine/core/memory.h"
#include "engine/core/render_device_record.h"
#include "engine/core/string_copy.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/world.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/search_path.h"

namespace {

// "WLDPATH" is read into a buffer of this size; a longer value is not searched.
constexpr DWORD kWorldPathSize = 261;

std::int32_t FrameCountOf(const R3xBitmap* bitmap) { return bitmap->lastFrame + 1; }

void FreeFrameNames(R3xBitmap* bitmap) {
  if (bitmap->frameNames == nullptr) {
    return;
  }
  for (std::int32_t i = 0; i < FrameCountOf(bitmap); ++i) {
    r3xFree(bitmap->frameNames[i]);
  }
  r3xFree(bitmap->frameNames);
  bitmap->frameNames = nullptr;
}

// The Direct3D block of the world's render device, or null: only then do bitmaps get texture
// surfaces.
R3xD3DBlock* TextureBlockOf(const R3xWorld* world) {
  return world->device != nullptr ? world->device->direct3D : nullptr;
}

void FreeBitmap(R3xWorld* world, R3xBitmap* bitmap) {
  r3xFree(bitmap->colourTable);
  FreeFrameNames(bitmap);
  r3xFree(bitmap->header.tag);
  r3xFree(bitmap->pixels);
  const R3xDeviceLink* link = _r3xGetDeviceLink();
  if (R3xD3DBlock* block = TextureBlockOf(world);
      block != nullptr && bitmap->texture != nullptr && link != nullptr) {
    link->freeTextureSurface(block, bitmap);
  }
  r3xFree(bitmap);
}

// The full-size image's 8-bit pixels as 16-bit 555 ones, coloured by the bitmap's own colour
// table or else the device's palette; the further levels are dropped. Out of memory the pixels
// are dropped too.
std::int32_t ConvertTo16Bits(const R3xRenderDevice* device, R3xBitmap* bitmap) {
  const std::size_t count =
      static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height);
  auto* converted = static_cast<std::uint8_t*>(r3xMalloc(count * 2));
  if (converted == nullptr) {
    r3xFree(bitmap->pixels);
    bitmap->pixels = nullptr;
    bitmap->pixelBytes = 0;
    return R3X_ERR_FAILED;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t index = bitmap->pixels[i];
    std::uint8_t red = device->entries[index].peRed;
    std::uint8_t green = device->entries[index].peGreen;
    std::uint8_t blue = device->entries[index].peBlue;
    if (bitmap->colourTable != nullptr) {
      red = bitmap->colourTable[index * 4];
      green = bitmap->colourTable[index * 4 + 1];
      blue = bitmap->colourTable[index * 4 + 2];
    }
    // Each channel keeps its top 5 bits: red 255, green 128, blue 8 give 31 << 10 | 16 << 5 | 1 =
    // 0x7E01, stored low byte first as 0x01, 0x7E. A colour table, when present, wins over the
    // device palette.
    const auto value = static_cast<std::uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
    converted[2 * i] = static_cast<std::uint8_t>(value);
    converted[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  r3xFree(bitmap->pixels);
  bitmap->pixels = converted;
  // The byte count now covers only the full-size level, since the further levels were not
  // converted.
  bitmap->pixelBytes = count * 2;
  bitmap->bitCount = 16;
  return 0;
}

// Gives the bitmap of a world linked to a Direct3D device its texture surface.
bool MakeTextureSurface(R3xWorld* world, R3xBitmap* bitmap) {
  R3xD3DBlock* block = TextureBlockOf(world);
  if (block == nullptr) {
    return true;
  }
  const R3xDeviceLink* link = _r3xGetDeviceLink();
  // Without a block no surface is wanted, which counts as success; with one, a missing device link
  // or a nonzero result fails the load.
  return link != nullptr && link->createTextureSurface(block, bitmap) == 0;
}

bool CopyFrameNames(R3xBitmap* bitmap, const char* const* names) {
  bitmap->frameNames = static_cast<char**>(
      r3xMalloc(sizeof(char*) * static_cast<std::size_t>(FrameCountOf(bitmap))));
  if (bitmap->frameNames == nullptr) {
    return false;
  }
  for (std::int32_t i = 0; i < FrameCountOf(bitmap); ++i) {
    bitmap->frameNames[i] = _r3xCopyString(names[i]);
    if (bitmap->frameNames[i] == nullptr) {
      return false;
    }
  }
  return true;
}

// The file-status query, with the platform's case-insensitive name look-up.
bool FileExists(const char* name) {
  std::error_code error;
  // The error_code overload reports problems instead of throwing, and any error counts as not
  // found.
  return std::filesystem::exists(platform::ResolveFileName(name), error);
}

// Windows-only names (a backslash and no forward slash) are not searched for.
bool IsSearchable(const char* name) {
  return std::strchr(name, '\\') == nullptr || std::strchr(name, '/') != nullptr;
}

// The full name found along the path, an empty owned string when not found, or null when
// memory runs out.
char* SearchAlong(const char* path, const char* name) {
  // The first call, with no buffer, returns the size needed including the terminator; the second
  // returns the length without it, so any answer other than needed - 1 leaves an empty string.
  const DWORD needed = SearchPathA(path, name, nullptr, 0, nullptr, nullptr);
  auto* found = static_cast<char*>(r3xMalloc(needed == 0 ? 1 : needed));
  if (found != nullptr && needed != 0 &&
      SearchPathA(path, name, nullptr, needed, found, nullptr) + 1 != needed) {
    found[0] = '\0';
  }
  return found;
}

bool IsBitmapSlot(R3xWorld* world, R3xBitmapHandle handle) {
  const R3xSlotTable& table = world->bitmaps;
  // Only a pointer within the table's capacity is dereferenced, and the slot must then hold a
  // bitmap object.
  return handle != nullptr && table.slots != nullptr && handle >= table.slots &&
         handle < table.slots + table.capacity && handle->object != nullptr &&
         handle->object->type == R3X_TYPE_BITMAP;
}

}  // namespace

std::int32_t _r3xSearchWorldPath(R3xWorld*, R3xBitmap* bitmap) {
  char path[kWorldPathSize] = {};
  const DWORD length = GetEnvironmentVariableA("WLDPATH", path, kWorldPathSize);
  // GetEnvironmentVariableA gives 0 for an unset or empty variable and the size it needs when the
  // buffer is too short, so both skip the search and succeed.
  if (length == 0 || length >= kWorldPathSize) {
    return 0;
  }
  for (std::int32_t i = 0; i < FrameCountOf(bitmap); ++i) {
    // A reference into the array, so assigning the found name replaces the entry in place.
    char*& name = bitmap->frameNames[i];
    if (FileExists(name) || !IsSearchable(name)) {
      continue;
    }
    char* found = SearchAlong(path, name);
    if (found == nullptr) {
      // All names are freed on this path, so the caller's FreeBitmap finds frameNames null.
      FreeFrameNames(bitmap);
      return R3X_ERR_NO_MEMORY;
    }
    if (found[0] == '\0') {
      r3xFree(found);
      continue;
    }
    r3xFree(name);
    name = found;
  }
  return 0;
}

std::int32_t _r3xLoadBitmapImages(R3xWorld* world, R3xBitmap* bitmap) {
  // The old pixels go first, so the loader starts from none.
  r3xFree(bitmap->pixels);
  bitmap->pixels = nullptr;
  bitmap->pixelBytes = 0;
  const std::int32_t loaded = _r3xLoadBitmapFile(FrameCountOf(bitmap), bitmap->frameNames, bitmap,
                                                 bitmap->archive, world->bitmapColourTableFlag);
  // Conversion runs only after a successful load, for an 8-bit image in a Direct3D-linked world.
  if (loaded != 0 || TextureBlockOf(world) == nullptr || bitmap->bitCount != 8) {
    return loaded;
  }
  return ConvertTo16Bits(world->device, bitmap);
}

R3xBitmapHandle r3xLoadBitmap(R3xWorld* world, const char* tag, const char* fileName,
                              R3xWad* archive) {
  return r3xLoadBitmapFrames(world, tag, 1, &fileName, archive);
}

R3xBitmapHandle r3xLoadBitmapFrames(R3xWorld* world, const char* tag, std::int32_t frameCount,
                                    const char* const* names, R3xWad* archive) {
  if (world == nullptr || tag == nullptr) {
    return nullptr;
  }
  // A known tag returns at once: the existing bitmap's handle, or null when the tag names another
  // type; the frame count and names are not looked at.
  if (const R3xObjectHeader* found = r3xFindTag(world, tag); found != nullptr) {
    return found->type == R3X_TYPE_BITMAP ? &world->bitmaps.slots[found->slot] : nullptr;
  }
  if (frameCount < 1 || names == nullptr) {
    return nullptr;
  }
  for (std::int32_t i = 0; i < frameCount; ++i) {
    if (names[i] == nullptr) {
      return nullptr;
    }
  }
  auto* bitmap = static_cast<R3xBitmap*>(r3xMalloc(sizeof(R3xBitmap)));
  if (bitmap == nullptr) {
    return nullptr;
  }
  bitmap->header.type = R3X_TYPE_BITMAP;
  bitmap->header.slot = -1;
  // For three names, the full-size image and two further levels, lastFrame is 2.
  bitmap->lastFrame = frameCount - 1;
  bitmap->archive = archive;
  bitmap->header.tag = _r3xCopyString(tag);
  // Each step runs only if the one before it succeeded; with an archive the WLDPATH search is
  // skipped.
  bool made = bitmap->header.tag != nullptr && CopyFrameNames(bitmap, names) &&
              (archive != nullptr || _r3xSearchWorldPath(world, bitmap) == 0) &&
              _r3xLoadBitmapImages(world, bitmap) == 0 && MakeTextureSurface(world, bitmap) &&
              r3xRegisterObject(world, &bitmap->header) == 0;
  // Registration has to be undone here when tagging fails, because FreeBitmap does not unregister.
  if (made && r3xAddTag(world, &bitmap->header) != 0) {
    r3xUnregisterObject(world, &bitmap->header);
    made = false;
  }
  if (!made) {
    FreeBitmap(world, bitmap);
    return nullptr;
  }
  // The handle uses the slot index in the header as registration left it.
  return &world->bitmaps.slots[bitmap->header.slot];
}

std::int32_t r3xDestroyBitmap(R3xWorld* world, R3xBitmapHandle handle) {
  if (world == nullptr || !IsBitmapSlot(world, handle)) {
    return R3X_ERR_FAILED;
  }
  R3xBitmap* bitmap = _r3xBitmapOf(handle);
  // A bitmap still referenced is refused before anything changes.
  if (bitmap->header.refCount != 0) {
    return R3X_ERR_BITMAP_IN_USE;
  }
  if ((bitmap->header.flags & R3X_FLAG_IN_DICTIONARY) != 0) {
    r3xRemoveTag(world, bitmap->header.tag);
  }
  // The bitmap is freed whatever unregistering returns; that result is passed on.
  const std::int32_t result = r3xUnregisterObject(world, &bitmap->header);
  FreeBitmap(world, bitmap);
  return result;
}

// No check here: the handle must name a live bitmap.
std::int32_t r3xGetBitmapWidth(R3xBitmapHandle handle) { return _r3xBitmapOf(handle)->width; }

std::int32_t r3xGetBitmapHeight(R3xBitmapHandle handle) { return _r3xBitmapOf(handle)->height; }
