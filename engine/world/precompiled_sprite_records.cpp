// Records of bitmaps and of simple, 2D and 3D sprites.
#include <cstddef>
#include <cstdint>

#include "engine/core/bitmap.h"
#include "engine/core/math_plane.h"
#include "engine/core/memory.h"
#include "engine/core/object.h"
#include "engine/core/simple_sprite.h"
#include "engine/core/sprite_2d.h"
#include "engine/core/sprite_3d.h"
#include "engine/core/surface.h"
#include "engine/core/volume.h"
#include "engine/core/world.h"
#include "engine/world/precompiled_instance_record.h"
#include "engine/world/precompiled_records.h"
#include "engine/world/sprite_actions.h"
#include "engine/world/world_reader.h"

namespace {

// A bitmap record names at most kMaxMipLevels + 1 files.
constexpr std::uint32_t kMaxMipLevels = 15;
// Bits of a sprite record's flags word. The Given bits say that a value follows, and the others
// are passed on as switches.
constexpr std::uint32_t kCentreGiven = 0x01;
constexpr std::uint32_t kRadiusGiven = 0x02;
constexpr std::uint32_t kCurrentFrameGiven = 0x04;
constexpr std::uint32_t kSleepGiven = 0x08;
constexpr std::uint32_t kSkipFramesGiven = 0x10;
constexpr std::uint32_t kGouraud = 0x20;
constexpr std::uint32_t kSkipFrames = 0x40;
constexpr std::uint32_t kSpritePlaneGiven = 0x40;
constexpr std::uint32_t kDepthScaleGiven = 0x80;
// The top bit of a pitch's heading word, whose remaining bits are the pitch's view count.
constexpr std::uint32_t kTopOrBottomView = 0x80000000u;

// Turns the skip bit into the 0 or 1 that the create calls take.
std::int32_t skipFlag(std::uint32_t flags) { return (flags & kSkipFrames) != 0 ? 1 : 0; }

// Fills frames with count bitmap references; false when one is not a bitmap.
bool readFrames(R3xWorldReader* reader, arena::ByteReader& in, R3xBitmapHandle* frames,
                std::uint32_t count) {
  // The loop stops at the first failure, so frames after a failed reference are left unset.
  for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
    frames[i] = _r3xResolveBitmap(reader, in, in.I32());
    if (frames[i] == nullptr) {
      in.Fail("frame is not a bitmap");
    }
  }
  return in.ok();
}

void freeViewSets(R3x2DSpriteViewSet* sets, std::uint32_t count) {
  // Frees each view's frame array, then each set's views, then the sets. A set whose views is null
  // is passed over.
  if (sets == nullptr) {
    return;
  }
  for (std::uint32_t p = 0; p < count; ++p) {
    for (std::uint32_t h = 0; sets[p].views != nullptr && h < sets[p].viewCount; ++h) {
      r3xFree(sets[p].views[h].frames);
    }
    r3xFree(sets[p].views);
  }
  r3xFree(sets);
}

// The pitches of a 2D sprite definition with their headings and frames; null after failing the
// reader, with nothing owned.
R3x2DSpriteViewSet* readViewSets(R3xWorldReader* reader, arena::ByteReader& in,
                                 std::uint32_t pitchCount, std::uint32_t framesPerView) {
  // Each pitch needs at least its cap word and its heading word.
  if (!_r3xCountFits(in, pitchCount, 2 * sizeof(std::int32_t))) {
    return nullptr;
  }
  auto* sets = static_cast<R3x2DSpriteViewSet*>(
      r3xMalloc(std::size_t{pitchCount} * sizeof(R3x2DSpriteViewSet) + 1));
  if (sets == nullptr) {
    in.Fail("out of memory");
    return nullptr;
  }
  for (std::uint32_t p = 0; p < pitchCount && in.ok(); ++p) {
    R3x2DSpriteViewSet& set = sets[p];
    set.pitchCap = static_cast<float>(in.I32());
    const std::uint32_t headings = in.U32();
    // For example, a heading word of 0x80000004 gives a set marked as a top or bottom view, with 4
    // views.
    set.topOrBottomView = (headings & kTopOrBottomView) != 0 ? 1 : 0;
    const std::uint32_t viewCount = headings & ~kTopOrBottomView;
    // Each view needs its cap plus framesPerView frame words. The sum is taken in 64 bits so that
    // a framesPerView of 0xFFFFFFFF does not wrap to zero.
    if (!_r3xCountFits(in, viewCount, sizeof(std::int32_t) * (std::uint64_t{framesPerView} + 1))) {
      break;
    }
    set.views = static_cast<R3x2DSpriteView*>(
        r3xMalloc(std::size_t{viewCount} * sizeof(R3x2DSpriteView) + 1));
    if (set.views == nullptr) {
      in.Fail("out of memory");
      break;
    }
    set.viewCount = viewCount;
    for (std::uint32_t h = 0; h < viewCount && in.ok(); ++h) {
      R3x2DSpriteView& view = set.views[h];
      view.headingCap = static_cast<float>(in.I32());
      view.frames = static_cast<R3xBitmapHandle*>(
          r3xMalloc(std::size_t{framesPerView} * sizeof(R3xBitmapHandle) + 1));
      if (view.frames == nullptr) {
        in.Fail("out of memory");
        break;
      }
      // A failed frame leaves the reader failed, which ends both loops.
      readFrames(reader, in, view.frames, framesPerView);
    }
  }
  // On failure all pitchCount sets go to freeViewSets, so the caller is left owning nothing.
  if (in.failed()) {
    freeViewSets(sets, pitchCount);
    return nullptr;
  }
  return sets;
}

// The frame arrays of the sets, which stay the caller's when a new definition copies them in
// their place; null when out of memory.
R3xBitmapHandle** frameArraysOf(const R3x2DSpriteViewSet* sets, std::uint32_t count) {
  // Arrays are gathered pitch by pitch and heading by heading. The caller frees them in the same
  // order once the definition has taken the sets.
  std::size_t arrays = 0;
  for (std::uint32_t p = 0; p < count; ++p) {
    arrays += sets[p].viewCount;
  }
  // A null result leaves the sets untouched.
  auto** frames = static_cast<R3xBitmapHandle**>(r3xMalloc(arrays * sizeof(R3xBitmapHandle*) + 1));
  std::size_t n = 0;
  for (std::uint32_t p = 0; frames != nullptr && p < count; ++p) {
    for (std::uint32_t h = 0; h < sets[p].viewCount; ++h) {
      frames[n++] = sets[p].views[h].frames;
    }
  }
  return frames;
}

// faces and surfaces are parallel arrays. total is their size, and count is the number of leading
// entries whose index arrays were made.
struct SpriteFaces {
  R3x3DSpriteFace* faces;
  std::uint32_t total;
  R3xSurface* surfaces;
  std::uint32_t count;
};

// Only the first count entries own arrays, and made is reset so that a second call frees nothing.
void freeSpriteFaces(SpriteFaces& made) {
  for (std::uint32_t f = 0; f < made.count; ++f) {
    if (made.faces != nullptr) {
      r3xFree(made.faces[f].polygon.vertexIndexes);
    }
    if (made.surfaces != nullptr) {
      r3xFree(made.surfaces[f].uv);
    }
  }
  r3xFree(made.faces);
  r3xFree(made.surfaces);
  made = SpriteFaces{};
}

// One face of a 3D sprite definition into made's next entry.
bool readSpriteFace(R3xWorldReader* reader, arena::ByteReader& in, float* vertices,
                    std::uint32_t vertexCount, std::uint32_t flags, SpriteFaces& made) {
  R3x3DSpriteFace& node = made.faces[made.count];
  R3xIndexedPolygon& face = node.polygon;
  R3xSurface& surface = made.surfaces[made.count];
  const std::uint32_t k = in.U32();
  // Face numbers from 1; 0, or a number above the count, names none.
  const auto faceAt = [&](std::uint32_t number) {
    return number >= 1 && number <= made.total ? made.faces + (number - 1) : nullptr;
  };
  // Front and back links are read before the corner count is checked, and they may name faces not
  // yet read.
  node.front = faceAt(in.U32());
  node.back = faceAt(in.U32());
  if (!_r3xCountFits(in, k, sizeof(std::uint32_t))) {
    return false;
  }
  face.type = R3X_TYPE_3D_SPRITE_FACE;
  face.vertices = vertices;
  face.vertexIndexes =
      static_cast<std::int32_t*>(r3xMalloc(std::size_t{k} * sizeof(std::int32_t) + 1));
  if (face.vertexIndexes == nullptr) {
    return in.Fail("out of memory");
  }
  // The count grows only once the index array exists, so freeSpriteFaces frees exactly what was
  // made.
  ++made.count;
  face.vertexCount = static_cast<std::int32_t>(k);
  for (std::uint32_t i = 0; i < k; ++i) {
    const std::uint32_t index = in.U32();
    // Indexes are checked against this sprite's own vertices, not the world's.
    if (index >= vertexCount) {
      return in.Fail("face vertex out of range");
    }
    face.vertexIndexes[i] = static_cast<std::int32_t>(index);
  }
  if (!_r3xReadSurface(reader, in, &surface, k)) {
    return false;
  }
  // With the plane bit set, four plane floats follow the surface; otherwise the plane is computed
  // from the corners.
  if ((flags & kSpritePlaneGiven) != 0) {
    face.normal[0] = in.F32();
    face.normal[1] = in.F32();
    face.normal[2] = in.F32();
    face.distance = in.F32();
    return in.ok();
  }
  // A face of fewer than three corners has no plane to compute and keeps a zero plane.
  r3xPlaneFromIndexedPolygon(&face);
  return true;
}

}  // namespace

void* _r3xReadBitmapRecord(R3xWorldReader* reader) {
  arena::ByteReader in = _r3xPayload(reader);
  const char* tag = _r3xTagName(reader, in, in.I32());
  const std::uint32_t levels = in.U32();
  // Beyond the most levels a bitmap can have, only the first file is loaded.
  const std::uint32_t names = levels >= 1 && levels <= kMaxMipLevels ? levels + 1 : 1;
  char* files[kMaxMipLevels + 1] = {};
  for (std::uint32_t i = 0; i < names && in.ok(); ++i) {
    // Each name is read after its 16-bit length.
    files[i] = _r3xReadScrambledText(in, in.U16());
  }
  R3xBitmapHandle handle = nullptr;
  if (in.ok()) {
    // A single name loads one bitmap, and several names load a bitmap with frames.
    handle = names == 1 ? r3xLoadBitmap(reader->world, tag, files[0], reader->archive)
                        : r3xLoadBitmapFrames(reader->world, tag, static_cast<std::int32_t>(names),
                                              files, reader->archive);
  }
  // The names are freed on every path, and slots that were never read are null.
  for (char* file : files) {
    r3xFree(file);
  }
  return handle;
}

void* _r3xReadSimpleSpriteDefRecord(R3xWorldReader* reader) {
  arena::ByteReader in = _r3xPayload(reader);
  const char* tag = _r3xTagName(reader, in, in.I32());
  const std::uint32_t flags = in.U32();
  const std::uint32_t count = in.U32();
  const std::uint32_t current = (flags & kCurrentFrameGiven) != 0 ? in.U32() : 0;
  // With no sleep value given, the default is 1.
  const std::uint32_t sleep = (flags & kSleepGiven) != 0 ? in.U32() : 1;
  if (!_r3xCountFits(in, count, sizeof(std::int32_t))) {
    return nullptr;
  }
  auto* frames =
      static_cast<R3xBitmapHandle*>(r3xMalloc(std::size_t{count} * sizeof(R3xBitmapHandle) + 1));
  if (frames == nullptr) {
    return nullptr;
  }
  R3xSimpleSpriteDef* definition = nullptr;
  // The frame array is freed after creation whether or not a definition was made.
  if (readFrames(reader, in, frames, count)) {
    definition = r3xCreateSimpleSpriteDef(reader->world, tag, count, frames, current, sleep,
                                          skipFlag(flags));
  }
  r3xFree(frames);
  return definition;
}

void* _r3xReadSimpleSpriteRecord(R3xWorldReader* reader) {
  arena::ByteReader in = _r3xPayload(reader);
  const char* tag = _r3xTagName(reader, in, in.I32());
  auto* definition = static_cast<R3xSimpleSpriteDef*>(
      _r3xResolveObject(reader, in, in.I32(), {R3X_TYPE_SIMPLE_SPRITE_DEF}));
  const std::uint32_t flags = in.U32();
  // A missing definition, or a reference to some other type, gives no sprite.
  if (in.failed() || definition == nullptr) {
    return nullptr;
  }
  R3xSimpleSprite* sprite = r3xCreateSimpleSprite(reader->world, definition);
  if (sprite == nullptr) {
    return nullptr;
  }
  _r3xTagInstance(reader, &sprite->header, tag);
  // The sprite's frame value changes only when the record carries the skip-given bit.
  if ((flags & kSkipFramesGiven) != 0) {
    sprite->frameValue = skipFlag(flags);
  }
  return sprite;
}

void* _r3xRead2DSpriteDefRecord(R3xWorldReader* reader) {
  arena::ByteReader in = _r3xPayload(reader);
  const char* tag = _r3xTagName(reader, in, in.I32());
  const std::uint32_t flags = in.U32();
  const std::uint32_t framesPerView = in.U32();
  const std::uint32_t pitchCount = in.U32();
  const float size[2] = {in.F32(), in.F32()};
  const std::int32_t volumeReference = in.I32();
  R3xVolume* volume = _r3xResolveVolume(reader, in, volumeReference, r3xEmptyVolume());
  const float depthScale = (flags & kDepthScaleGiven) != 0 ? in.F32() : 1.0f;
  float offset[3] = {};
  if ((flags & kCentreGiven) != 0) {
    offset[0] = in.F32();
    offset[1] = in.F32();
    offset[2] = in.F32();
  }
  // Without a given radius, the radius is derived from the offset, the size and the depth scale.
  const float radius =
      (flags & kRadiusGiven) != 0 ? in.F32() : parSpriteRange(offset, size, depthScale);
  const std::uint32_t current = (flags & kCurrentFrameGiven) != 0 ? in.U32() : 0;
  const std::uint32_t sleep = (flags & kSleepGiven) != 0 ? in.U32() : 1;
  R3x2DSpriteViewSet* sets =
      in.ok() ? readViewSets(reader, in, pitchCount, framesPerView) : nullptr;
  R3xSurface surface{};
  R3x2DSpriteDef* definition = nullptr;
  // When sets is null, frames stays null, so no surface is read and no definition is made.
  R3xBitmapHandle** frames = sets == nullptr ? nullptr : frameArraysOf(sets, pitchCount);
  // The surface may have any corner count, and its uv array is freed once the definition is made.
  if (frames != nullptr && _r3xReadSurface(reader, in, &surface, R3X_ANY_CORNERS)) {
    definition = r3xCreate2DSpriteDef(
        reader->world, tag, framesPerView, pitchCount, sets, size[0], size[1], depthScale, &surface,
        static_cast<std::int32_t>(current), sleep, skipFlag(flags), offset, volume, radius);
    r3xFree(surface.uv);
  }
  // A definition holding this very sets pointer has taken the sets and views.
  if (definition != nullptr && definition->viewSets == sets) {
    // The sets and views are the definition's now, with copies of the frame arrays.
    for (std::uint32_t p = 0, n = 0; p < pitchCount; ++p) {
      for (std::uint32_t h = 0; h < sets[p].viewCount; ++h) {
        r3xFree(frames[n++]);
      }
    }
    r3xFree(frames);
    _r3xForgetVolume(reader, volume);
    return definition;
  }
  // Otherwise the gathered arrays and the reader's sets are freed.
  r3xFree(frames);
  freeViewSets(sets, pitchCount);
  // When no definition came from an intact record, the volume is also dropped from the reader and
  // destroyed.
  if (definition == nullptr && in.ok()) {
    _r3xForgetVolume(reader, volume);
    r3xDestroyVolume(reader->world, volume);
  }
  return definition;
}

void* _r3xRead2DSpriteRecord(R3xWorldReader* reader) {
  // Instance records share one helper, which here expects a 2D sprite definition.
  return _r3xReadInstanceRecord<R3x2DSpriteDef>(
      reader, R3X_TYPE_2D_SPRITE_DEF, [reader](R3x2DSpriteDef* definition) {
        return r3xCreate2DSprite(reader->world, definition, nullptr);
      });
}

void* _r3xRead3DSpriteDefRecord(R3xWorldReader* reader) {
  arena::ByteReader in = _r3xPayload(reader);
  const char* tag = _r3xTagName(reader, in, in.I32());
  const std::uint32_t flags = in.U32();
  const std::uint32_t vertexCount = in.U32();
  const std::uint32_t faceCount = in.U32();
  R3xVolume* volume = _r3xResolveVolume(reader, in, in.I32(), r3xEmptyVolume());
  float offset[3] = {};
  if ((flags & kCentreGiven) != 0) {
    offset[0] = in.F32();
    offset[1] = in.F32();
    offset[2] = in.F32();
  }
  // Without a given radius, the radius is 1.
  const float radius = (flags & kRadiusGiven) != 0 ? in.F32() : 1.0f;
  // Every face holds at least its three counts and a surface's two words.
  if (!_r3xCountFits(in, vertexCount, 3 * sizeof(float)) ||
      !_r3xCountFits(in, faceCount, 5 * sizeof(std::uint32_t))) {
    return nullptr;
  }
  // The extra byte keeps each request above zero when a count is 0.
  auto* vertices = static_cast<float*>(r3xMalloc(std::size_t{vertexCount} * 3 * sizeof(float) + 1));
  SpriteFaces made{};
  made.total = faceCount;
  made.faces = static_cast<R3x3DSpriteFace*>(
      r3xMalloc(std::size_t{faceCount} * sizeof(R3x3DSpriteFace) + 1));
  made.surfaces =
      static_cast<R3xSurface*>(r3xMalloc(std::size_t{faceCount} * sizeof(R3xSurface) + 1));
  // A failed allocation stops reading, but the cleanup below still runs.
  if (vertices == nullptr || made.faces == nullptr || made.surfaces == nullptr) {
    in.Fail("out of memory");
  }
  for (std::size_t i = 0; in.ok() && i < std::size_t{vertexCount} * 3; ++i) {
    vertices[i] = in.F32();
  }
  // Faces are read until the count is met or one of them fails.
  while (in.ok() && made.count < faceCount &&
         readSpriteFace(reader, in, vertices, vertexCount, flags, made)) {
  }
  R3x3DSpriteDef* definition = nullptr;
  if (in.ok()) {
    definition =
        r3xCreate3DSpriteDef(reader->world, tag, vertexCount, vertices, faceCount, made.faces,
                             (flags & kGouraud) != 0, offset, made.surfaces, volume, radius);
  }
  // The vertex array is freed on every path, whether or not a definition was made.
  r3xFree(vertices);
  // A definition holding made.faces owns the faces and their surfaces from now on.
  if (definition != nullptr && definition->faces == made.faces) {
    _r3xForgetVolume(reader, volume);
    return definition;
  }
  // Otherwise every face's index array and surface UVs are freed here.
  freeSpriteFaces(made);
  if (definition == nullptr && in.ok()) {
    _r3xForgetVolume(reader, volume);
    r3xDestroyVolume(reader->world, volume);
  }
  return definition;
}

void* _r3xRead3DSpriteRecord(R3xWorldReader* reader) {
  // Shares the instance helper with 2D sprites, this time expecting a 3D sprite definition.
  return _r3xReadInstanceRecord<R3x3DSpriteDef>(
      reader, R3X_TYPE_3D_SPRITE_DEF, [reader](R3x3DSpriteDef* definition) {
        return r3xCreate3DSprite(reader->world, definition, nullptr);
      });
}
