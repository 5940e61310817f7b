/*
 * Draws one face into the 8-bit image. _r3xDrawPolygon8 turns the render method into a face
 * record, then either draws a quad already in screen space or runs the general path. The general
 * path takes the surface's base light, lights and clips the vertices, adds the viewer light to
 * smooth faces, decides fog and the flat fallback, builds the depth line for depth-sorted faces,
 * projects, chooses the shading mode and span routines, and scan-converts. The pixel balance
 * gathered in the face record is added to the drawn-pixel count saved before the call.
 */
#include <cfenv>
#include <cstdint>

#include "engine/core/bitmap.h"
#include "engine/core/render_context.h"
#include "engine/core/surface.h"
#include "engine/raster/clip_vertices_internal.h"
#include "engine/raster/draw_polygon8_internal.h"
#include "engine/raster/face_draw8_internal.h"
#include "engine/raster/face_projection_internal.h"
#include "engine/raster/face_shading8_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/scan_convert8_internal.h"
#include "engine/raster/span_choice8_internal.h"
#include "engine/raster/texture_gradients_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"

namespace {

// Only these two kinds carry per-vertex u and v through the copy, the lighting and the clip.
bool TakesVertexUV(std::int32_t kind) {
  return kind == R3X_KIND_AUTOMATIC || kind == R3X_KIND_AFFINE;
}

// Lights (smooth faces) and clips the face; the clipped count, 0 or less for nothing left.
std::int32_t LightAndClip(R3xRenderContext* context, std::int32_t count, R3xFaceDraw* face) {
  const R3xFaceShading& shading = face->shading;
  const bool uv = TakesVertexUV(face->kind);
  if (!shading.smooth) {
    if (uv) {
      // A failed copy gives 0, which the caller reads as nothing left to draw.
      if (_r3xCopyVertexUV(context, count) != R3X_DONE) {
        return 0;
      }
      return _r3xClipVerticesUV(context, count, &face->vertices);
    }
    return _r3xClipVertices(context, count, &face->vertices);
  }
  const float* normal = context->polygonNormal;
  if ((shading.method & R3X_METHOD_VERTEX_NORMALS) != 0) {
    const std::int32_t lit =
        uv ? _r3xLightTexturedVerticesNormals8(context, count, shading.light, shading.method)
           : _r3xLightVerticesNormals8(context, count, shading.light, shading.method);
    // The viewer light reads the clipped vertices' normals: the clip carries them.
    return lit != R3X_DONE ? 0 : _r3xClipVerticesLitNormals(context, count, uv, &face->vertices);
  }
  const std::int32_t lit = uv ? _r3xLightTexturedVertices8(context, count, normal, shading.light)
                              : _r3xLightVertices8(context, count, normal, shading.light);
  if (lit != R3X_DONE) {
    return 0;
  }
  return uv ? _r3xClipVerticesLitUV(context, count, &face->vertices)
            : _r3xClipVerticesLit(context, count, &face->vertices);
}

// The fog amount of a flat face of the current object: its distance past the fog start.
float ObjectFog(const R3xRenderContext* context) {
  const float past = context->raster.currentObjectDistance - context->raster.fogStart;
  // The negated test also sends a NaN distance to the limit. Example: object distance 110, fog
  // start 10 and fog distance 100 give past 100, which is not below 100, so the limit.
  if (!(past < context->fogDistance)) {
    return R3X_LIGHT_LIMIT;
  }
  // A current object at 5 with fog start 10 gives past -5, so no fog.
  return past <= 0.0f ? 0.0f : past * context->fogScale;
}

void DecideFog(R3xRenderContext* context, R3xFaceDraw* face) {
  R3xFaceShading& shading = face->shading;
  if (shading.fog && !shading.smooth && face->objectFog) {
    shading.fogAmount = ObjectFog(context);
    // Fog stays on only at or above the threshold; the amount is never negative here, and for
    // non-negative floats the bit patterns order as the values do.
    shading.fog = _r3xFloatBits(shading.fogAmount) >= _r3xFloatBits(R3X_FOG_THRESHOLD);
  } else {
    _r3xDecideFaceFog8(context, face->vertices, face->count, &shading);
  }
  _r3xFlatFallback8(context, face->vertices, face->count, &shading);
  // Read after the flat fallback, so it takes whatever shade data that step leaves.
  context->span.spanShadeTable = shading.shadeData;
}

// The quad's vertices are in screen space already, vertex 0 at the top and vertex 3 at the
// bottom; its caller supplies the routine, texels and steps.
std::int32_t DrawQuad(R3xRenderContext* context, const R3xSurface* surface, R3xFaceDraw* face) {
  // Without a quad routine nothing is drawn, and the balance stays 0.
  if (context->raster.quadRoutine == nullptr) {
    return R3X_DRAW8_NOTHING;
  }
  // The quad is not clipped; it is drawn straight from clip buffer 1, so its y range is taken from
  // vertices 0 and 3.
  face->vertices = context->work.clip[1];
  face->count = R3X_DRAW8_QUAD;
  face->top = 0;
  face->minY = face->vertices[0].y;
  face->maxY = face->vertices[3].y;
  face->opaque = context->raster.quadRoutine;
  face->keyed = false;
  const R3xBitmap* bitmap = _r3xTextureBitmap(surface);
  // The row step is the texture's width, or 0 when the surface has no bitmap.
  face->quadRowStep = bitmap != nullptr ? bitmap->width : 0;
  context->span.spanShadeTable = context->shadeData;
  if (face->depthSorted) {
    // The depth line comes from the first vertex of clip buffer 0, not from the screen-space quad.
    _r3xBuildDepthLine(context, context->work.clip[0][0], face);
  }
  const std::int32_t result = _r3xScanConvert8(context, face);
  return result < 0 ? R3X_DRAW8_FAILED : R3X_DRAW8_QUAD;
}

std::int32_t DrawFace(R3xRenderContext* context, std::uint32_t vertexCount,
                      const R3xSurface* surface, R3xFaceDraw* face) {
  // The shading is rebuilt from the surface; only the method is kept from the caller's record.
  face->shading =
      _r3xFaceBaseLight8(context, surface, face->shading.method, context->polygonNormal);
  // Depth-sorted and outline faces go without the spot, since their rows keep no light edges;
  // outline rows keep no light either: such faces are drawn flat.
  face->shading.spot = face->shading.spot && !face->depthSorted && !face->outline;
  face->shading.smooth = face->shading.smooth && !face->outline;
  face->count = LightAndClip(context, static_cast<std::int32_t>(vertexCount), face);
  if (face->count <= 0) {
    return R3X_DRAW8_NOTHING;
  }
  context->span.spanShadeTable = context->shadeData;
  // The viewer light is added only when its bits compare above zero, so a zero light adds nothing.
  if (face->shading.smooth && _r3xFloatBits(context->raster.viewerLight) > 0) {
    if ((face->shading.method & R3X_METHOD_VERTEX_NORMALS) != 0) {
      _r3xAddViewLightNormals8(context, face->vertices, face->count);
    } else {
      _r3xAddViewLight8(context, face->vertices, face->count, context->polygonNormal);
    }
  }
  DecideFog(context, face);
  if (face->depthSorted) {
    // Built from the first clipped vertex before the projection step.
    _r3xBuildDepthLine(context, face->vertices[0], face);
  }
  _r3xProjectFace(context, face);
  _r3xChooseShadingMode8(face);
  const std::int32_t chosen = _r3xChooseSpanRoutines8(context, surface, face);
  // A refused choice draws nothing; a failed choice or scan conversion reports failure.
  if (chosen == R3X_SPAN_CHOICE_REFUSED) {
    return R3X_DRAW8_NOTHING;
  }
  if (chosen == R3X_SPAN_CHOICE_FAILED || _r3xScanConvert8(context, face) < 0) {
    return R3X_DRAW8_FAILED;
  }
  return face->count;
}

}  // namespace

std::int32_t _r3xDrawPolygon8(R3xRenderContext* context, std::uint32_t vertexCount,
                              const R3xSurface* surface, R3xRenderMethod method) {
  // The balance is unsigned, so pixels hidden by depth sorting subtract by wrapping, and the sum
  // stays correct modulo 2^32.
  const std::uint32_t pixelsBefore = context->raster.drawnPixelCount;
  R3xFaceDraw face{};
  face.shading.method = method;
  face.keyed = (method & R3X_METHOD_KEYED) != 0;
  face.outline = (method & R3X_RENDER_FILL_MASK) == R3X_RENDER_FILL_OUTLINE;
  face.depthSorted = context->raster.depthSorting != 0;
  face.objectFog = context->raster.currentObject != nullptr;
  face.kind = static_cast<std::int32_t>(method & R3X_RENDER_TEXTURE_MASK);
  const std::int32_t result = face.kind == R3X_KIND_QUAD
                                  ? DrawQuad(context, surface, &face)
                                  : DrawFace(context, vertexCount, surface, &face);
  // Only perspective faces clear the flags, after the draw whatever its result.
  if (face.kind == R3X_KIND_PERSPECTIVE) {
    // Clears the floating-point exception flags the perspective divisions may have raised.
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  context->raster.drawnPixelCount = pixelsBefore + face.balance;
  return result;
}
