// The frame's draw-list pool and the passes that draw it.
#include <cstdint>

#include "engine/core/bitmap.h"
#include "engine/core/math_plane.h"
#include "engine/core/math_vector.h"
#include "engine/core/object.h"
#include "engine/core/render_context.h"
#include "engine/core/render_work_arrays.h"
#include "engine/core/render_work_arrays_internal.h"
#include "engine/core/surface.h"
#include "engine/display/glide_draw_list_internal.h"
#include "engine/display/glide_polygon.h"
#include "engine/display/glide_texture_internal.h"
#include "engine/display/surface_bitmap.h"

namespace {

// The render method bit that sends a queued polygon to the translucent lists instead of the opaque
// ones.
constexpr R3xRenderMethod kTranslucent = 0x1000000;
// Room the vertex work arrays keep beyond a polygon's corners: the clippers add up to six.
constexpr std::uint32_t kClipGrowth = 6;
// When the vertex arrays must grow they are rebuilt for the corners plus this many, so a slightly
// larger polygon can reuse them: a 10-corner polygon needs 16 and gets 32.
constexpr std::uint32_t kSpareVertices = 22;

// Entries are handed out in order by poolCount and linked into lists through next. An entry is
// reused only after _r3xGlideResetDrawPool sets the count back to 0, so every list pointer stays
// valid through the frame's passes.
R3xGlideDrawEntry pool[R3X_GLIDE_DRAW_ENTRIES];
std::uint32_t poolCount = 0;
// Heads of the two lists for polygons without a texture; textured polygons hang off their
// texture's own two heads.
R3xGlideDrawEntry* untexturedOpaque = nullptr;
R3xGlideDrawEntry* untexturedTranslucent = nullptr;

void EmptyAllLists(const R3xGlideContext* glide) {
  untexturedOpaque = nullptr;
  untexturedTranslucent = nullptr;
  // With a null Glide context only the untextured heads are cleared, because the texture heads are
  // reached through its registration chain.
  if (glide == nullptr) {
    return;
  }
  for (R3xGlideTexture* texture = glide->firstRegistered; texture != nullptr;
       texture = texture->nextRegistered) {
    texture->opaqueList = nullptr;
    texture->translucentList = nullptr;
  }
}

// Writes back the fog distance, clip flags, lights and ambient colour the entry captured at
// queueing, so each polygon draws with the state it was queued under rather than the state the
// previous polygon left.
std::int32_t DrawEntry(R3xRenderContext* context, const R3xGlideDrawEntry& entry, bool textured) {
  context->queuedFogDistance = entry.fogDistance;
  context->planeMask = entry.clipFlags;
  context->clipMask = entry.clipFlags;
  context->lightCount = entry.lightCount;
  context->lights = entry.lights;
  context->lightRegion = entry.lightRegion;
  for (int c = 0; c < 3; ++c) {
    context->ambient[c] = entry.ambient[c];
    context->polygonNormal[c] = entry.polygon->normal[c];
  }
  const std::int32_t count = entry.polygon->vertexCount;
  if (count < 0) {
    return R3X_GLIDE_POLYGON_FAILED;
  }
  const auto corners = static_cast<std::uint32_t>(count);
  R3xRenderWorkArrays& work = context->work;
  if (corners + kClipGrowth > work.vertexCapacity) {
    // The old arrays are freed before the new ones are made, so nothing in them survives; they
    // hold one polygon at a time.
    _r3xFreeVertexArrays(&work);
    if (_r3xAllocVertexArrays(&work, corners + kSpareVertices) != R3X_DONE) {
      return R3X_GLIDE_PASSES_NO_MEMORY;
    }
  }
  // clip[0] receives the untransformed corners and their texture coordinates. clip[1] receives
  // their view-space position: the corner plus the context translation, taken through the clip
  // columns for x and y and through the view matrix's third column for z.
  R3xClipVertex* source = work.clip[0];
  R3xClipVertex* input = work.clip[1];
  const float* uv = entry.surface->uv;
  for (std::uint32_t k = 0; k < corners; ++k) {
    const float* position =
        entry.vertices + 3 * static_cast<std::size_t>(entry.polygon->vertexIndexes[k]);
    source[k].x = position[0];
    source[k].y = position[1];
    source[k].z = position[2];
    if (textured && uv != nullptr) {
      source[k].u = uv[2 * k];
      source[k].v = uv[2 * k + 1];
    }
    const float d[3] = {position[0] + context->translation[0],
                        position[1] + context->translation[1],
                        position[2] + context->translation[2]};
    input[k].x = r3xDot3(context->clipColumns[0], d);
    input[k].y = r3xDot3(context->clipColumns[1], d);
    input[k].z = context->view[2] * d[0] + context->view[5] * d[1] + context->view[8] * d[2];
  }
  const std::int32_t result =
      r3xGlideDrawPolygon(context, count, entry.surface, entry.renderMethod);
  // Only a positive result counts as a drawn polygon. A result of 0 is returned unchanged, and a
  // negative result is passed up.
  if (result > 0) {
    ++context->polygonCount;
  }
  return result < 0 ? result : 0;
}

// Entries are pushed at the head of a list, so this walk draws them newest first. The first
// nonzero result stops it.
std::int32_t DrawList(R3xRenderContext* context, const R3xGlideDrawEntry* list, bool textured) {
  for (const R3xGlideDrawEntry* entry = list; entry != nullptr; entry = entry->next) {
    const std::int32_t result = DrawEntry(context, *entry, textured);
    if (result != 0) {
      return result;
    }
  }
  return 0;
}

// One pass over the textures' opaque or translucent lists, in registration order.
std::int32_t DrawTexturePass(R3xRenderContext* context, bool translucent) {
  R3xGlideContext* glide = context->glide;
  if (glide == nullptr) {
    return 0;
  }
  for (R3xGlideTexture* texture = glide->firstRegistered; texture != nullptr;
       texture = texture->nextRegistered) {
    R3xGlideDrawEntry*& list = translucent ? texture->translucentList : texture->opaqueList;
    if (list == nullptr) {
      continue;
    }
    const R3xGlideDrawEntry* entries = list;
    // The head is cleared before the texture is selected, so the list is empty afterwards whether
    // or not the texture gets drawn.
    list = nullptr;
    // A texture that cannot be made resident loses its polygons for this frame.
    if (_r3xGlideSelectTexture(glide, texture) != R3X_GLIDE_SELECTED) {
      continue;
    }
    const std::int32_t result = DrawList(context, entries, true);
    if (result != 0) {
      return result;
    }
  }
  return 0;
}

std::int32_t RunPasses(R3xRenderContext* context) {
  // For the opaque passes the texture unit passes its own texel through and blending writes the
  // source unchanged.
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO,
               GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, FXFALSE, FXFALSE);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
  grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_CONSTANT, FXFALSE);
  const R3xGlideDrawEntry* list = untexturedOpaque;
  untexturedOpaque = nullptr;
  std::int32_t result = DrawList(context, list, false);
  if (result != 0) {
    return result;
  }
  // Texture times vertex colour for the textured passes.
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                 GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  result = DrawTexturePass(context, false);
  if (result != 0) {
    return result;
  }
  // Translucent polygons are drawn after all the opaque ones have set depth, with no fog and no
  // depth writes; _r3xGlideDrawPasses turns both back on.
  grFogMode(GR_FOG_DISABLE);
  grDepthMask(FXFALSE);
  list = untexturedTranslucent;
  untexturedTranslucent = nullptr;
  result = DrawList(context, list, false);
  if (result != 0) {
    return result;
  }
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                 GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  return DrawTexturePass(context, true);
}

}  // namespace

void _r3xGlideResetDrawPool(const R3xGlideContext* glide) {
  poolCount = 0;
  EmptyAllLists(glide);
}

std::int32_t _r3xGlideQueuePolygon(R3xRenderContext* context, const R3xIndexedPolygon* polygon,
                                   const float* vertices, const R3xSurface* surface,
                                   R3xRenderMethod method) {
  // Once every entry is used, the polygon is dropped for this frame.
  if (poolCount >= R3X_GLIDE_DRAW_ENTRIES) {
    return R3X_GLIDE_NOT_QUEUED;
  }
  R3xGlideTexture* texture = nullptr;
  if (method & R3X_RENDER_TEXTURE_MASK) {
    R3xBitmap* bitmap = _r3xSurfaceBitmap(surface);
    if (bitmap == nullptr || context->glide == nullptr) {
      return R3X_GLIDE_NOT_QUEUED;
    }
    // A bitmap is registered on its first textured use; after that its texture pointer is taken as
    // it stands.
    if (bitmap->texture == nullptr && r3xGlideRegisterTexture(context->glide, bitmap) != 0) {
      return R3X_GLIDE_NOT_QUEUED;
    }
    texture = static_cast<R3xGlideTexture*>(bitmap->texture);
  }
  R3xGlideDrawEntry& entry = pool[poolCount++];
  entry.polygon = polygon;
  entry.vertices = vertices;
  entry.surface = surface;
  entry.renderMethod = method;
  // DrawEntry writes this copied context state back when the passes draw the entry.
  entry.fogDistance = context->queuedFogDistance;
  entry.clipFlags = context->planeMask;
  entry.lightCount = context->lightCount;
  entry.lights = context->lights;
  entry.lightRegion = context->lightRegion;
  for (int c = 0; c < 3; ++c) {
    entry.ambient[c] = context->ambient[c];
  }
  const bool translucent = (method & kTranslucent) != 0;
  // head refers to one of four list heads, chosen by whether there is a texture and by the
  // translucent bit; the entry is pushed in front of it.
  R3xGlideDrawEntry*& head = texture == nullptr
                                 ? (translucent ? untexturedTranslucent : untexturedOpaque)
                                 : (translucent ? texture->translucentList : texture->opaqueList);
  entry.next = head;
  head = &entry;
  return R3X_GLIDE_QUEUED;
}

std::int32_t _r3xGlideDrawPasses(R3xRenderContext* context) {
  const std::int32_t result = RunPasses(context);
  // This runs even after a failed pass, so no list keeps entries past the frame; depth writes and
  // table fog are restored the same way.
  EmptyAllLists(context->glide);
  grDepthMask(FXTRUE);
  grFogMode(GR_FOG_WITH_TABLE);
  return result;
}
