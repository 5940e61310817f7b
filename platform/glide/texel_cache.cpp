/*
 * Decodes the board's source texture into 32-bit texels laid out for the span stages, and caches
 * each decoding under a key built from its start address, level range, aspect and format.
 * DecodedSource returns the last texture again while the key repeats; otherwise it looks the
 * texture up or decodes it, emptying the cache first when the texel total would pass the limit.
 * ForgetTexels drops textures whose memory overlaps a range. Both forget functions clear the
 * last-texture shortcut.
 */
#include "platform/glide/texel_cache.h"

#include "platform/glide/board.h"
#include "platform/glide/pixel_pipeline.h"

namespace platform::glide {
namespace {

// More decoded texels than this (64 MB) and the cache starts again from empty.
constexpr std::size_t kMostTexels = std::size_t{16} << 20;

std::uint64_t KeyOf(const GrState& state) {
  return std::uint64_t{state.textureStart} << 32 |
         static_cast<std::uint64_t>(state.textureSmallLod & 0xFF) << 24 |
         static_cast<std::uint64_t>(state.textureLargeLod & 0xFF) << 16 |
         static_cast<std::uint64_t>(state.textureAspect & 0xFF) << 8 |
         static_cast<std::uint64_t>(state.textureFormat & 0xFF);
}

DecodedTexture Decode(const Board& board) {
  const SourceTexture& source = board.source;
  DecodedTexture decoded{};
  std::size_t total = 0;
  for (int i = 0; i < source.levelCount; ++i) {
    decoded.levelOffset[i] = static_cast<std::uint32_t>(total);
    // Each level gets one extra column and one extra row, so a 64 x 64 level takes 65 x 65 = 4225
    // texels. The stages can then read a texel's right neighbour, or the row below, without
    // wrapping.
    total += static_cast<std::size_t>(source.levels[i].width + 1) * (source.levels[i].height + 1);
  }
  // The spare kTexelWindow texels after the last level leave room for the stages' window loads,
  // which may read past the end.
  decoded.texels.resize(total + kTexelWindow);
  const std::uint8_t* memory = board.textureMemory.data();
  for (int i = 0; i < source.levelCount; ++i) {
    const TextureLevel& level = source.levels[i];
    const int stride = level.width + 1;
    std::uint32_t* out = decoded.texels.data() + decoded.levelOffset[i];
    for (int y = 0; y <= level.height; ++y) {
      // The extra row repeats row 0 and the extra column repeats column 0, as the wrapped
      // neighbours.
      const int row = y < level.height ? y : 0;
      for (int x = 0; x <= level.width; ++x) {
        const std::uint8_t* texel =
            memory + level.offset +
            (static_cast<std::size_t>(row) * level.width + (x < level.width ? x : 0)) *
                source.bytesPerTexel;
        // One-byte texels index the palette, keeping its low 24 bits; two-byte texels are
        // little-endian 565 words, widened.
        out[static_cast<std::size_t>(y) * stride + x] =
            source.bytesPerTexel == 1
                ? board.palette[texel[0]] & 0xFFFFFF
                : arena::Widen565(static_cast<std::uint16_t>(texel[0] | texel[1] << 8));
      }
    }
  }
  const TextureLevel& last = source.levels[source.levelCount - 1];
  decoded.start = board.state.textureStart;
  // start..end is the source memory that ForgetTexels compares with the range it is given.
  decoded.end =
      last.offset + static_cast<std::uint32_t>(last.width * last.height * source.bytesPerTexel);
  return decoded;
}

}  // namespace

const DecodedTexture& DecodedSource(Board& board) {
  TexelCache& cache = board.texels;
  const std::uint64_t key = KeyOf(board.state);
  if (cache.last != nullptr && cache.lastKey == key) {
    return *cache.last;
  }
  auto found = cache.textures.find(key);
  if (found == cache.textures.end()) {
    DecodedTexture decoded = Decode(board);
    // Clearing before the insert keeps texelCount equal to the sum of the cached sizes.
    if (cache.texelCount + decoded.texels.size() > kMostTexels) {
      ForgetAllTexels(cache);
    }
    cache.texelCount += decoded.texels.size();
    found = cache.textures.emplace(key, std::move(decoded)).first;
  }
  cache.last = &found->second;
  cache.lastKey = key;
  return found->second;
}

void ForgetTexels(TexelCache& cache, std::uint64_t start, std::uint64_t end) {
  for (auto it = cache.textures.begin(); it != cache.textures.end();) {
    // Ranges are half-open: a texture at 4096..6144 survives a forget of 6144..8192, since 6144 <
    // 6144 fails.
    if (it->second.start < end && start < it->second.end) {
      cache.texelCount -= it->second.texels.size();
      it = cache.textures.erase(it);
    } else {
      ++it;
    }
  }
  // The shortcut may point at an erased entry, so it is cleared even when nothing matched.
  cache.last = nullptr;
}

void ForgetAllTexels(TexelCache& cache) {
  cache.textures.clear();
  cache.texelCount = 0;
  cache.last = nullptr;
}

}  // namespace platform::glide
