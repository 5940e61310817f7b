/*
 * Builds 2D sprite definitions and their instances. A new definition takes over the caller's
 * view-set arrays and puts a copy of each view's frame array, holding a reference on every frame's
 * bitmap, in place of the caller's pointer. It owns a default instance whose four-corner index
 * array is shared by every instance that r3xCreate2DSprite copies from it. Each instance gets its
 * own volume copy and is counted in the definition through _r3xRegisterInstance. A definition can
 * be destroyed only when its count and its default instance's count are both back to 1. Each
 * creation path undoes its earlier steps when a later one fails.
 */
#include "engine/core/sprite_2d.h"

#include <cstddef>

#include "engine/core/bitmap_frames.h"
#include "engine/core/definition.h"
#include "engine/core/error.h"
#include "engine/core/memory.h"
#include "engine/core/render_method_internal.h"
#include "engine/core/volume.h"
#include "engine/core/world.h"

namespace {

constexpr std::int32_t kQuadCorners = 4;

// Visits sets in order, and views in order within a set; countViews, copyViewFrames and the frame
// swap in r3xCreate2DSpriteDef all rely on this one order to pair the copy table's slots with
// views.
template <typename Visit>
void forEachView(R3x2DSpriteViewSet* viewSets, std::uint32_t viewSetCount, Visit visit) {
  for (std::uint32_t s = 0; s < viewSetCount; ++s) {
    for (std::uint32_t v = 0; v < viewSets[s].viewCount; ++v) {
      visit(viewSets[s].views[v]);
    }
  }
}

bool viewsShowBitmaps(R3x2DSpriteViewSet* viewSets, std::uint32_t viewSetCount,
                      std::uint32_t framesPerView) {
  bool valid = true;
  forEachView(viewSets, viewSetCount, [&](const R3x2DSpriteView& view) {
    // A null frame array passes only when framesPerView is 0. After the first failing view, &&
    // keeps valid false without calling _r3xAreBitmapFrames again.
    valid = valid && (framesPerView == 0 || view.frames != nullptr) &&
            _r3xAreBitmapFrames(view.frames, framesPerView);
  });
  return valid;
}

std::size_t countViews(R3x2DSpriteViewSet* viewSets, std::uint32_t viewSetCount) {
  std::size_t views = 0;
  forEachView(viewSets, viewSetCount, [&](const R3x2DSpriteView&) { ++views; });
  return views;
}

void releaseViewFrames(R3x2DSpriteViewSet* viewSets, std::uint32_t viewSetCount,
                       std::uint32_t framesPerView) {
  forEachView(viewSets, viewSetCount,
              [&](R3x2DSpriteView& view) { _r3xReleaseBitmapFrames(view.frames, framesPerView); });
}

// Copies of every view's frames in view order with a reference on each frame's bitmap, or null
// with nothing referenced.
R3xBitmapHandle** copyViewFrames(R3x2DSpriteViewSet* viewSets, std::uint32_t viewSetCount,
                                 std::uint32_t framesPerView, std::size_t viewCount) {
  // One slot per view, filled in forEachView order; made counts the filled slots so the unwind
  // below touches only those.
  auto** copies = static_cast<R3xBitmapHandle**>(r3xMalloc(viewCount * sizeof(R3xBitmapHandle*)));
  if (viewCount > 0 && copies == nullptr) {
    return nullptr;
  }
  const std::size_t bytes = std::size_t{framesPerView} * sizeof(R3xBitmapHandle);
  std::size_t made = 0;
  bool copied = true;
  forEachView(viewSets, viewSetCount, [&](const R3x2DSpriteView& view) {
    if (!copied) {
      return;
    }
    auto* frames = static_cast<R3xBitmapHandle*>(r3xMalloc(bytes));
    // A view whose array or references could not be made is never stored in copies, so its own
    // array is freed here and the unwind handles only earlier views.
    if (frames == nullptr || _r3xReferenceBitmapFrames(view.frames, framesPerView) != 0) {
      r3xFree(frames);
      copied = false;
      return;
    }
    // The copy holds the same handles as the caller's array, whose bitmaps were just referenced.
    for (std::uint32_t f = 0; f < framesPerView; ++f) {
      frames[f] = view.frames[f];
    }
    copies[made++] = frames;
  });
  if (copied) {
    return copies;
  }
  // Unwinds in reverse: with three views and the third failing, made is 2, and slots 1 then 0 are
  // released and freed.
  for (std::size_t i = made; i-- > 0;) {
    _r3xReleaseBitmapFrames(copies[i], framesPerView);
    r3xFree(copies[i]);
  }
  r3xFree(copies);
  return nullptr;
}

void freeViewSets(R3x2DSpriteViewSet* viewSets, std::uint32_t viewSetCount) {
  // Frame arrays first, then each set's view array, then the set array, since each level is
  // reached through the one above it; bitmap references must already be released, as
  // r3xDestroy2DSpriteDef does just before.
  forEachView(viewSets, viewSetCount, [](R3x2DSpriteView& view) { r3xFree(view.frames); });
  for (std::uint32_t s = 0; s < viewSetCount; ++s) {
    r3xFree(viewSets[s].views);
  }
  r3xFree(viewSets);
}

R3x2DSprite* makeDefaultInstance(R3x2DSpriteDef* definition, const R3xSurface* surface,
                                 std::int32_t currentFrame, std::uint32_t delay,
                                 std::int32_t skipFrames, const float* offset, R3xVolume* volume) {
  auto* instance = static_cast<R3x2DSprite*>(r3xMalloc(sizeof(R3x2DSprite)));
  // Both allocations are made before either is checked, so one failure branch frees whichever of
  // them exists.
  auto* corners = static_cast<std::int32_t*>(r3xMalloc(kQuadCorners * sizeof(std::int32_t)));
  if (instance == nullptr || corners == nullptr) {
    r3xFree(instance);
    r3xFree(corners);
    return nullptr;
  }
  instance->header = {R3X_TYPE_2D_SPRITE, -1, nullptr, 0, 1};
  instance->volume = volume == nullptr ? r3xEmptyVolume() : volume;
  // Without a surface, only the type, texture and UV fields below are set.
  if (surface != nullptr) {
    instance->surface = *surface;
  }
  instance->surface.type = R3X_TYPE_SURFACE;
  // The sprite's frames are its texture; a UV array would belong to nobody.
  instance->surface.texture = nullptr;
  instance->surface.uv = nullptr;
  instance->currentFrame = currentFrame;
  instance->delay = delay;
  instance->skipFrames = skipFrames;
  for (int k = 0; k < 3; ++k) {
    instance->offset[k] = offset == nullptr ? 0.0f : offset[k];
  }
  instance->definition = definition;
  // Identity indexes: the quad's corner i uses vertex i.
  for (std::int32_t i = 0; i < kQuadCorners; ++i) {
    corners[i] = i;
  }
  instance->quad.type = R3X_TYPE_3D_SPRITE_FACE;
  instance->quad.vertexCount = kQuadCorners;
  instance->quad.vertexIndexes = corners;
  return instance;
}

// Frees the corner index array as well; instances copied by r3xCreate2DSprite point at this array,
// so it goes only with the default instance.
void freeDefaultInstance(R3x2DSprite* instance) {
  r3xFree(instance->quad.vertexIndexes);
  r3xFree(instance);
}

}  // namespace

R3x2DSpriteDef* r3xCreate2DSpriteDef(R3xWorld* world, const char* tag, std::uint32_t framesPerView,
                                     std::uint32_t viewSetCount, R3x2DSpriteViewSet* viewSets,
                                     float sizeX, float sizeY, float depthScale,
                                     const R3xSurface* surface, std::int32_t currentFrame,
                                     std::uint32_t delay, std::int32_t skipFrames,
                                     const float* offset, R3xVolume* volume, float radius) {
  R3x2DSpriteDef* definition = nullptr;
  // When no new definition is started, whatever _r3xBeginDefinition left in definition is
  // returned; the lambda supplies the frame check it runs.
  if (!_r3xBeginDefinition(world, tag, R3X_TYPE_2D_SPRITE_DEF, &definition, [&] {
        return viewsShowBitmaps(viewSets, viewSetCount, framesPerView);
      })) {
    return definition;
  }
  definition->framesPerView = framesPerView;
  definition->viewSetCount = viewSetCount;
  definition->viewSets = viewSets;
  definition->sizeX = sizeX;
  definition->sizeY = sizeY;
  definition->depthScale = depthScale;
  definition->radius = radius;
  R3x2DSprite* instance =
      makeDefaultInstance(definition, surface, currentFrame, delay, skipFrames, offset, volume);
  // The frames are copied only after the default instance is registered, so a copy failure must
  // unregister it again below.
  if (instance != nullptr && r3xRegisterObject(world, &instance->header) == 0) {
    const std::size_t viewCount = countViews(viewSets, viewSetCount);
    R3xBitmapHandle** copies = copyViewFrames(viewSets, viewSetCount, framesPerView, viewCount);
    if (copies != nullptr) {
      std::size_t next = 0;
      // Swaps each view's frame pointer for its copy in the order copyViewFrames filled the table;
      // the caller's arrays are left untouched, and only the table is freed, not the copies.
      forEachView(viewSets, viewSetCount,
                  [&](R3x2DSpriteView& view) { view.frames = copies[next++]; });
      r3xFree(copies);
      definition->defaultInstance = instance;
      return definition;
    }
    r3xUnregisterObject(world, &instance->header);
  }
  if (instance != nullptr) {
    freeDefaultInstance(instance);
  }
  // Reached only on failure: the definition's fields point at caller arrays, which are not freed,
  // so the caller keeps them.
  _r3xUnregisterTagged(world, &definition->header);
  r3xFree(definition);
  return nullptr;
}

std::int32_t r3xDestroy2DSpriteDef(R3xWorld* world, R3x2DSpriteDef* definition) {
  if (definition == nullptr) {
    return R3X_ERR_FAILED;
  }
  R3x2DSprite* instance = definition->defaultInstance;
  // Expected counts are 1 on the definition for the default instance alone and 1 on the default
  // instance itself; any other instance or user makes this refuse before anything changes.
  if (definition->header.refCount != 1 || instance->header.refCount != 1) {
    return R3X_ERR_DEF_IN_USE;
  }
  r3xDestroyVolume(world, instance->volume);
  // References are released while the frame arrays still exist; freeViewSets frees the arrays
  // next.
  releaseViewFrames(definition->viewSets, definition->viewSetCount, definition->framesPerView);
  freeViewSets(definition->viewSets, definition->viewSetCount);
  _r3xUnregisterTagged(world, &instance->header);
  freeDefaultInstance(instance);
  _r3xUnregisterTagged(world, &definition->header);
  r3xFree(definition);
  return 0;
}

R3x2DSprite* r3xCreate2DSprite(R3xWorld* world, R3x2DSpriteDef* definition,
                               const R3xVolume* volume) {
  if (definition == nullptr) {
    return nullptr;
  }
  // The copy shares the default instance's quad index array and its surface settings, then gets a
  // zero count and its own volume.
  const R3x2DSprite& source = *definition->defaultInstance;
  auto* sprite = static_cast<R3x2DSprite*>(r3xMalloc(sizeof(R3x2DSprite)));
  if (sprite == nullptr) {
    return nullptr;
  }
  *sprite = source;
  sprite->header.refCount = 0;
  // Unsigned 32-bit sum, so a world time near the top of the range wraps.
  sprite->startTime = world->time + sprite->delay;
  sprite->volume = r3xCopyVolume(world, volume == nullptr ? source.volume : volume);
  if (sprite->volume == nullptr) {
    r3xFree(sprite);
    return nullptr;
  }
  // Registration counts the sprite in the definition; on failure the volume copy made above is
  // destroyed too.
  if (_r3xRegisterInstance(world, &sprite->header, &definition->header) != 0) {
    r3xDestroyVolume(world, sprite->volume);
    r3xFree(sprite);
    return nullptr;
  }
  return sprite;
}

std::int32_t r3xDestroy2DSprite(R3xWorld* world, R3x2DSprite* sprite) {
  if (sprite == nullptr) {
    return R3X_ERR_FAILED;
  }
  // The default instance is refused even with no users; it goes only through
  // r3xDestroy2DSpriteDef. The quad index array is not freed here because it belongs to the
  // default instance.
  if (sprite->header.refCount != 0 || sprite->definition->defaultInstance == sprite) {
    return R3X_ERR_DEFAULT_INSTANCE;
  }
  r3xDestroyVolume(world, sprite->volume);
  _r3xUnregisterInstance(world, &sprite->header, &sprite->definition->header);
  r3xFree(sprite);
  return 0;
}

R3xRenderMethod r3xGet2DSpriteRenderMethod(const R3x2DSprite* sprite) {
  return sprite->surface.renderMethod;
}

std::int32_t r3xSet2DSpriteRenderMethod(const R3xRenderContext* context, R3x2DSprite* sprite,
                                        R3xRenderMethod method) {
  // The method is checked before it is stored, so a rejected method leaves the current one in
  // place.
  if (!_r3xIsRenderMethodResolvable(context, method)) {
    return R3X_ERR_FAILED;
  }
  sprite->surface.renderMethod = method;
  return 0;
}

float r3xGet2DSpriteRadius(const R3x2DSpriteDef* definition) { return definition->radius; }
