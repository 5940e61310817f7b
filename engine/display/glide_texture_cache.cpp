// The texture cache: registration of bitmaps as textures, placement by address in texture
// memory, least-recently-used eviction, selection and release.
#include <cstddef>
#include <cstdint>

#include "base/pixel16.h"
#include "engine/core/bitmap.h"
#include "engine/core/memory.h"
#include "engine/display/glide_context.h"
#include "engine/display/glide_texture_internal.h"

namespace {

// The side of level-of-detail code 0; each code halves it, so LodOfSide(64) is 2.
constexpr std::uint32_t kLargestSide = 256;

// The level-of-detail code of a side (256 -> 0 ... 1 -> 8), or -1 when the side is not a power
// of two from 1 to 256.
int LodOfSide(std::uint32_t side) {
  for (int lod = GR_LOD_256; lod <= GR_LOD_1; ++lod) {
    if (side == kLargestSide >> lod) {
      return lod;
    }
  }
  // Sides such as 0, 3 or 512 match no shift and end here.
  return -1;
}

// The aspect code of width : height, or -1 for a ratio the board does not have. The larger
// side must be exactly 2, 4 or 8 times the smaller: a smaller side that only rounds down to
// such a quotient (256 x 96) is no power of two, and the board would read the 256 x 128
// texels of the aspect from pixels that hold fewer.
int AspectOf(std::uint32_t width, std::uint32_t height) {
  if (width == height) {
    return GR_ASPECT_1x1;
  }
  const std::uint32_t larger = width > height ? width : height;
  const std::uint32_t smaller = width > height ? height : width;
  // A zero side would divide by zero here; registration rejects zero sides before it calls this.
  const std::uint32_t quotient = larger / smaller;
  // A quotient of 16 or more gets no step and is rejected below, like a quotient of 3.
  const int steps = quotient == 2 ? 1 : quotient == 4 ? 2 : quotient == 8 ? 3 : 0;
  if (steps == 0 || quotient * smaller != larger) {
    return -1;
  }
  // Wider-than-tall ratios count down from 1x1 and taller ones up: 256 x 64 gives quotient 4, so
  // steps 2 and GR_ASPECT_1x1 - 2, while 64 x 256 gives GR_ASPECT_1x1 + 2.
  return width > height ? GR_ASPECT_1x1 - steps : GR_ASPECT_1x1 + steps;
}

// Texels in all levels, each level half the one before it on both sides, at least 1.
std::size_t TexelsOfLevels(std::uint32_t width, std::uint32_t height, int levels) {
  std::size_t texels = 0;
  for (int level = 0; level < levels; ++level) {
    // A side that shifts to 0 counts as 1, so a 256 x 64 image keeps a one-texel row from level 7
    // on; its levels 0 to 2 sum to 16384 + 4096 + 1024 = 21504 texels.
    const std::size_t w = width >> level == 0 ? 1 : width >> level;
    const std::size_t h = height >> level == 0 ? 1 : height >> level;
    texels += w * h;
  }
  return texels;
}

// Registration and eviction set start to R3X_GLIDE_NOT_RESIDENT; placement sets it to the
// texture's address in texture memory.
bool IsResident(const R3xGlideTexture* texture) { return texture->start != R3X_GLIDE_NOT_RESIDENT; }

// The recency list runs from lruHead, the most recently selected or registered, to lruTail, the
// first eviction candidate; a null neighbour means the texture was at that end, so the end pointer
// moves instead. The texture must be on the list.
void UnlinkLru(R3xGlideContext* context, R3xGlideTexture* texture) {
  (texture->lruPrevious != nullptr ? texture->lruPrevious->lruNext : context->lruHead) =
      texture->lruNext;
  (texture->lruNext != nullptr ? texture->lruNext->lruPrevious : context->lruTail) =
      texture->lruPrevious;
  texture->lruPrevious = nullptr;
  texture->lruNext = nullptr;
}

// Leaves lruPrevious unchanged, so a texture moved here is unlinked first, which nulls it.
void PushLruHead(R3xGlideContext* context, R3xGlideTexture* texture) {
  texture->lruNext = context->lruHead;
  (context->lruHead != nullptr ? context->lruHead->lruPrevious : context->lruTail) = texture;
  context->lruHead = texture;
}

// Evicted textures go here; lruNext is left unchanged, and UnlinkLru has already nulled it.
void PushLruTail(R3xGlideContext* context, R3xGlideTexture* texture) {
  texture->lruPrevious = context->lruTail;
  (context->lruTail != nullptr ? context->lruTail->lruNext : context->lruHead) = texture;
  context->lruTail = texture;
}

// Links a texture into the address list between two neighbours (either may be null).
void LinkBetween(R3xGlideContext* context, R3xGlideTexture* texture, R3xGlideTexture* lower,
                 R3xGlideTexture* higher) {
  texture->lower = lower;
  texture->higher = higher;
  (lower != nullptr ? lower->higher : context->lowestResident) = texture;
  (higher != nullptr ? higher->lower : context->highestResident) = texture;
}

// The neighbours close the gap in the address list; a texture at either end moves lowestResident
// or highestResident instead.
void UnlinkAddress(R3xGlideContext* context, R3xGlideTexture* texture) {
  (texture->lower != nullptr ? texture->lower->higher : context->lowestResident) = texture->higher;
  (texture->higher != nullptr ? texture->higher->lower : context->highestResident) = texture->lower;
  texture->lower = nullptr;
  texture->higher = nullptr;
}

// The callers find the hole's start and its address neighbours; every mipmap level of the
// texture's info is downloaded to TMU0 at that start.
std::int32_t Place(R3xGlideContext* context, R3xGlideTexture* texture, std::uint32_t start,
                   R3xGlideTexture* lower, R3xGlideTexture* higher) {
  LinkBetween(context, texture, lower, higher);
  texture->start = start;
  grTexDownloadMipMap(GR_TMU0, start, GR_MIPMAPLEVELMASK_BOTH, &texture->info);
  return R3X_GLIDE_LOADED;
}

// Evicts resident textures from the least recently used on, widening the hole each leaves
// towards lower addresses first, until the texture fits.
std::int32_t PlaceByEviction(R3xGlideContext* context, R3xGlideTexture* texture) {
  const std::uint32_t need = texture->size;
  // Textures registered but never loaded, and those already evicted, are on the recency list too;
  // the walk from the tail skips them to reach the least recently used resident texture.
  R3xGlideTexture* victim = context->lruTail;
  while (victim != nullptr && !IsResident(victim)) {
    victim = victim->lruPrevious;
  }
  while (victim != nullptr) {
    R3xGlideTexture* lower = victim->lower;
    R3xGlideTexture* higher = victim->higher;
    // The victim goes to the tail, behind every resident texture, and leaves the address list, so
    // its former lower and higher neighbours now bound a single hole.
    UnlinkLru(context, victim);
    PushLruTail(context, victim);
    victim->start = R3X_GLIDE_NOT_RESIDENT;
    UnlinkAddress(context, victim);
    const std::uint32_t holeStart =
        lower != nullptr ? lower->start + lower->size : context->memoryBottom;
    const std::uint32_t holeEnd = higher != nullptr ? higher->start : context->memoryTop;
    // The hole runs from the lower neighbour's end to the higher one's start: with need 60, a
    // victim at [100,130) between a texture ending at 90 and one starting at 140 leaves a hole of
    // 50, too few.
    if (holeEnd - holeStart >= need) {
      return Place(context, texture, holeStart, lower, higher);
    }
    // Evicting the lower neighbour next widens the same hole downward: if it held [60,90) above a
    // texture ending at 50, the hole becomes [50,140), 90 bytes, and the texture goes at 50. With
    // no lower neighbour left, the hole grows upward instead.
    victim = lower != nullptr ? lower : higher;
  }
  // Reached only when no resident texture is left and the whole range is still smaller than the
  // texture.
  return R3X_GLIDE_NOT_PLACED;
}

}  // namespace

// Each texel byte indexes a four-byte entry of the colour table; the entry's first three bytes go
// to arena::Rgb in order and the fourth is not read. count texels are read and count values
// written.
void _r3xConvertTexelsTo565(const std::uint8_t* texels, std::size_t count,
                            const std::uint8_t* colourTable, std::uint16_t* out) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = colourTable + 4 * static_cast<std::size_t>(texels[i]);
    out[i] = static_cast<std::uint16_t>(arena::Pack565(arena::Rgb(entry[0], entry[1], entry[2])));
  }
}

std::int32_t r3xGlideRegisterTexture(R3xGlideContext* context, R3xBitmap* bitmap) {
  const auto width = static_cast<std::uint32_t>(bitmap->width);
  const auto height = static_cast<std::uint32_t>(bitmap->height);
  // lastFrame counts the levels after the first, so 0 means a single level.
  const std::int32_t furtherLevels = bitmap->lastFrame;
  const std::uint32_t larger = width > height ? width : height;
  const int aspect = width == 0 || height == 0 ? -1 : AspectOf(width, height);
  const int largeLod = LodOfSide(larger);
  // The smallest level's larger side: 256 x 64 with lastFrame 2 gives largeLod 0 and smallLod
  // LodOfSide(64) = 2, while 16 x 16 with lastFrame 5 shifts to 0 and fails.
  const int smallLod =
      furtherLevels < 0 || furtherLevels > GR_LOD_1 ? -1 : LodOfSide(larger >> furtherLevels);
  if (aspect < 0 || largeLod < 0 || smallLod < 0) {
    return R3X_ERR_FAILED;
  }
  // Every pixel byte is a texel, whatever the image's depth. The board reads every level from
  // the pixel data: it must hold them all.
  if (bitmap->pixels == nullptr ||
      bitmap->pixelBytes < TexelsOfLevels(width, height, furtherLevels + 1)) {
    return R3X_ERR_FAILED;
  }
  auto* texture = static_cast<R3xGlideTexture*>(r3xMalloc(sizeof(R3xGlideTexture)));
  if (texture == nullptr) {
    return R3X_ERR_FAILED;
  }
  texture->bitmap = bitmap;
  texture->start = R3X_GLIDE_NOT_RESIDENT;
  // 256 over the larger side, e.g. 4.0 for a 64 x 32 image.
  texture->texelScale = static_cast<float>(kLargestSide) / static_cast<float>(larger);
  texture->info = {smallLod, largeLod, aspect, GR_TEXFMT_P_8, bitmap->pixels};
  // With a colour table, every pixel byte (all levels) is converted to a 16-bit 565 texel in a
  // buffer the texture owns, and the board reads that buffer; without one, the board reads the
  // bitmap's own bytes as 8-bit paletted texels.
  if (bitmap->colourTable != nullptr) {
    auto* converted = static_cast<std::uint16_t*>(r3xMalloc(2 * bitmap->pixelBytes));
    if (converted == nullptr) {
      r3xFree(texture);
      return R3X_ERR_FAILED;
    }
    _r3xConvertTexelsTo565(bitmap->pixels, bitmap->pixelBytes, bitmap->colourTable, converted);
    texture->info.format = GR_TEXFMT_RGB_565;
    texture->info.data = converted;
  }
  // The bytes of texture memory that all levels take; loading and eviction compare this against
  // holes.
  texture->size = grTexTextureMemRequired(GR_MIPMAPLEVELMASK_BOTH, &texture->info);
  // The new texture is not yet resident. It goes to the recency head and to the end of the
  // registration list that r3xGlideFreeTextures walks, and the bitmap points back at it so that
  // later selections skip registration.
  PushLruHead(context, texture);
  (context->lastRegistered != nullptr ? context->lastRegistered->nextRegistered
                                      : context->firstRegistered) = texture;
  context->lastRegistered = texture;
  bitmap->texture = texture;
  return 0;
}

// The texture must not be resident: it is placed and linked again without any check.
std::int32_t r3xGlideLoadTexture(R3xGlideContext* context, R3xGlideTexture* texture) {
  // The memory bounds are read from the board whenever memoryTop is 0, as r3xGlideFreeTextures
  // leaves it; memoryTop then serves as the exclusive end of the range.
  if (context->memoryTop == 0) {
    context->memoryTop = grTexMaxAddress(GR_TMU0) + 8;
    context->memoryBottom = grTexMinAddress(GR_TMU0);
  }
  const std::uint32_t need = texture->size;
  // Highest hole first: limit is the start of the texture above, or the top, and a texture that
  // fits goes directly after the resident one below the hole, at the hole's low end.
  std::uint32_t limit = context->memoryTop;
  for (R3xGlideTexture* resident = context->highestResident; resident != nullptr;
       resident = resident->lower) {
    const std::uint32_t end = resident->start + resident->size;
    if (limit - end >= need) {
      return Place(context, texture, end, resident, resident->higher);
    }
    limit = resident->start;
  }
  // The hole below the lowest resident texture; with nothing resident, limit is still memoryTop
  // and this checks the whole range.
  if (limit - context->memoryBottom >= need) {
    return Place(context, texture, context->memoryBottom, nullptr, context->lowestResident);
  }
  return PlaceByEviction(context, texture);
}

std::int32_t _r3xGlideSelectTexture(R3xGlideContext* context, R3xGlideTexture* texture) {
  // A texture that cannot be placed even after every eviction is not selected, and its recency is
  // left unchanged.
  if (!IsResident(texture) && r3xGlideLoadTexture(context, texture) == R3X_GLIDE_NOT_PLACED) {
    return R3X_GLIDE_NOT_SELECTED;
  }
  // Each selection moves the texture to the recency head, so eviction takes first the textures
  // left unselected longest.
  UnlinkLru(context, texture);
  PushLruHead(context, texture);
  // Makes this texture TMU0's source at the address where it was placed.
  grTexSource(GR_TMU0, texture->start, GR_MIPMAPLEVELMASK_BOTH, &texture->info);
  return R3X_GLIDE_SELECTED;
}

std::int32_t r3xGlideSelectBitmap(R3xGlideContext* context, R3xBitmap* bitmap) {
  if (bitmap == nullptr) {
    return R3X_ERR_FAILED;
  }
  // A failed registration leaves bitmap->texture null, so the next call tries again.
  if (bitmap->texture == nullptr && r3xGlideRegisterTexture(context, bitmap) != 0) {
    return R3X_ERR_FAILED;
  }
  auto* texture = static_cast<R3xGlideTexture*>(bitmap->texture);
  return _r3xGlideSelectTexture(context, texture) == R3X_GLIDE_SELECTED ? 0 : R3X_ERR_FAILED;
}

std::int32_t r3xGlideFreeTextures(R3xGlideContext* context) {
  R3xGlideTexture* texture = context->firstRegistered;
  while (texture != nullptr) {
    R3xGlideTexture* next = texture->nextRegistered;
    // Only converted textures own their data; paletted ones point at the bitmap's pixels, which
    // remain the bitmap's.
    if (texture->info.format == GR_TEXFMT_RGB_565) {
      r3xFree(texture->info.data);
    }
    // Each bitmap must still exist here; clearing its back-pointer makes its next selection
    // register it anew.
    texture->bitmap->texture = nullptr;
    r3xFree(texture);
    texture = next;
  }
  context->lruHead = nullptr;
  context->lruTail = nullptr;
  context->lowestResident = nullptr;
  context->highestResident = nullptr;
  context->firstRegistered = nullptr;
  context->lastRegistered = nullptr;
  // Zeroed bounds make the next load read them from the board again; the board's texture memory is
  // not touched, only the record of what it holds.
  context->memoryBottom = 0;
  context->memoryTop = 0;
  return 0;
}
