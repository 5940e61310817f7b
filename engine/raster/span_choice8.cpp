/*
 * Chooses, once per face, how the 8-bit drawer fills a polygon. _r3xChooseShadingMode8 settles the
 * face's kind, its shading mode (1 to 5) and whether it stays keyed. _r3xChooseSpanRoutines8 reads
 * that kind and mode, so they must be set first. It runs the flat or texture set-up and picks a
 * routine from the tables below, indexed by mode - 1. It writes per-face values into context->span
 * (flatColour, spanShadeRow, spanRoutine) and can put the light-spot driver in front of the chosen
 * routine.
 */
#include <cstdint>

#include "engine/core/render_context.h"
#include "engine/core/surface.h"
#include "engine/raster/affine_spans_internal.h"
#include "engine/raster/depth_lines_internal.h"
#include "engine/raster/exact_spans_internal.h"
#include "engine/raster/face_draw8_internal.h"
#include "engine/raster/flat_spans_internal.h"
#include "engine/raster/light_spot_internal.h"
#include "engine/raster/persp_spans_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/span_choice8_internal.h"
#include "engine/raster/span_size_tables_internal.h"
#include "engine/raster/texture_gradients_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"

namespace {

// Light of 15/16 (the float 0x3F700000) and more is drawn unshaded.
constexpr std::int32_t kFullLightBits = 0x3F700000;
constexpr float kLevels = 16.0f;
constexpr std::int32_t kTopLevel = 15;

// A level 0 to 15 for every value: a light or fog that is negative (which the lighting lets
// through, however far below zero) or no number reads level 0, one of 1 or more level 15.
std::int32_t Level(float value) {
  if (!(value > 0.0f)) {
    return 0;
  }
  // A light of 0.5 gives 0.5 * 16 = 8, level 8; the shade data has 16 rows per fog block, so
  // levels stop at 15.
  return value < 1.0f ? r3xFloatToInt(value * kLevels) : kTopLevel;
}

// Comparing bit patterns as integers orders positive floats like their values. Any negative light
// has the sign bit set and reads as a negative integer, so it is never full.
bool FullLight(float light) { return _r3xFloatBits(light) >= kFullLightBits; }

// Every table is indexed by mode - 1. Only the opaque affine and perspective tables have a fifth
// entry, because mode 5 is given only to unkeyed affine and perspective faces.
constexpr R3xSpanRoutine kExactOpaque[4] = {_r3xSpanExactOpaqueMode1, _r3xSpanExactOpaqueMode2,
                                            _r3xSpanExactOpaqueMode3, _r3xSpanExactOpaqueMode4};
constexpr R3xKeyedSpanRoutine kExactKeyed[4] = {_r3xSpanExactKeyedMode1, _r3xSpanExactKeyedMode2,
                                                _r3xSpanExactKeyedMode3, _r3xSpanExactKeyedMode4};
constexpr R3xSpanRoutine kAffineOpaque[5] = {_r3xSpanAffineOpaqueMode1, _r3xSpanAffineOpaqueMode2,
                                             _r3xSpanAffineOpaqueMode3, _r3xSpanAffineOpaqueMode4,
                                             _r3xSpanAffineOpaqueMode5};
constexpr R3xKeyedSpanRoutine kAffineKeyed[4] = {_r3xSpanAffineKeyedMode1, _r3xSpanAffineKeyedMode2,
                                                 _r3xSpanAffineKeyedMode3,
                                                 _r3xSpanAffineKeyedMode4};
constexpr R3xSpanRoutine kPerspOpaque[5] = {_r3xSpanPerspOpaqueMode1, _r3xSpanPerspOpaqueMode2,
                                            _r3xSpanPerspOpaqueMode3, _r3xSpanPerspOpaqueMode4,
                                            _r3xSpanPerspOpaqueMode5};
constexpr R3xKeyedSpanRoutine kPerspKeyed[4] = {_r3xSpanPerspKeyedMode1, _r3xSpanPerspKeyedMode2,
                                                _r3xSpanPerspKeyedMode3, _r3xSpanPerspKeyedMode4};
constexpr R3xSpanRoutine kDepthRows[4] = {_r3xSpanDepthRowsMode1, _r3xSpanDepthRowsMode2,
                                          _r3xSpanDepthRowsMode3, _r3xSpanDepthRowsMode4};
constexpr R3xSpanRoutine kDepthRows16[4] = {_r3xSpanDepthRows16Mode1, _r3xSpanDepthRows16Mode2,
                                            _r3xSpanDepthRows16Mode3, _r3xSpanDepthRows16Mode4};
// Modes 1 and 2 share one recording routine.
constexpr R3xSpanRoutine kRecordColumns[4] = {_r3xSpanRecordColumnRuns, _r3xSpanRecordColumnRuns,
                                              _r3xSpanRecordColumnRunsMode3,
                                              _r3xSpanRecordColumnRunsMode4};
constexpr R3xSpanRoutine kDepthColumns[4] = {_r3xSpanDepthColumnMode1, _r3xSpanDepthColumnMode2,
                                             _r3xSpanDepthColumnMode3, _r3xSpanDepthColumnMode4};
constexpr R3xSpanRoutine kDepthHoriz[4] = {_r3xSpanDepthHorizMode1, _r3xSpanDepthHorizMode2,
                                           _r3xSpanDepthHorizMode3, _r3xSpanDepthHorizMode4};

// The flat colour of a flat-fill face of mode 2, looked up once in the shade data.
std::uint32_t ShadedColour(const R3xRenderContext* context, const R3xFaceDraw& face,
                           std::uint32_t colour) {
  // Shade data is indexed fog level << 12 | light level << 8 | colour. With light 0.5, no fog and
  // colour 0x20, the entry is shade[0x820].
  const std::uint8_t* shade = context->span.spanShadeTable;
  const float light = face.shading.light;
  const std::int32_t lightLevel = Level(light);
  const bool fogged =
      face.shading.fog && _r3xFloatBits(face.shading.fogAmount) >= _r3xFloatBits(R3X_FOG_THRESHOLD);
  if (!fogged) {
    // When the fog flag is set below its threshold, only light strictly above 15/16 is unshaded.
    // Without fog, exactly 15/16 already counts as full through FullLight.
    if (face.shading.fog ? light > 0.9375f : FullLight(light)) {
      return colour;
    }
    return shade[(static_cast<std::uint32_t>(lightLevel) << 8) | colour];
  }
  const auto fogBlock = static_cast<std::uint32_t>(Level(face.shading.fogAmount)) << 12;
  if (light > 0.9375f) {
    // Bright fogged faces use light row 15 rather than the raw colour, so the fog level still
    // applies.
    return shade[fogBlock | 0xF00u | colour];
  }
  return shade[fogBlock | (static_cast<std::uint32_t>(lightLevel) << 8) | colour];
}

void ChooseFlat(R3xRenderContext* context, const R3xSurface* surface, R3xFaceDraw* face) {
  R3xSpanState& span = context->span;
  // Only the pen's low byte is used, so the colour fits the 256-entry column of a shade row.
  const std::uint32_t colour = surface->pen & 0xFFu;
  span.flatColour = colour;
  // Smooth faces keep the raw pen in flatColour and shade it per pixel in the lit routines.
  if (face->shading.smooth) {
    face->opaque = face->shading.fog ? _r3xSpanFlatLitFog8 : _r3xSpanFlatLit8;
    return;
  }
  face->opaque = _r3xSpanFill8;
  // Mode 1 is full light without fog, so the pen is drawn as is.
  if (face->mode == 2) {
    span.flatColour = ShadedColour(context, *face, colour);
  }
}

// The routines of a constant-depth face by the kind of its lines.
std::int32_t ChooseDepthLines(R3xRenderContext* context, R3xFaceDraw* face) {
  R3xSpanState& span = context->span;
  const std::int32_t m = face->mode - 1;
  switch (span.depthLines.kind) {
    case R3X_DEPTHLINE_ROWS:
      face->opaque =
          span.depthLines.precision == R3X_DEPTHLINE_16_16 ? kDepthRows16[m] : kDepthRows[m];
      return 0;
    case R3X_DEPTHLINE_COLUMNS:
      // The column lists are reset before recording. On failure the opaque slot stays null.
      if (_r3xResetColumnRuns(context) != R3X_DONE) {
        return R3X_SPAN_CHOICE_FAILED;
      }
      face->opaque = kRecordColumns[m];
      face->columnRoutine = kDepthColumns[m];
      return 0;
    default:
      face->opaque = kDepthHoriz[m];
      return 0;
  }
}

// The texture set-up of the face's kind. 0, R3X_SPAN_CHOICE_REFUSED or R3X_SPAN_CHOICE_FAILED.
std::int32_t SetUpTexture(R3xRenderContext* context, const R3xSurface* surface, R3xFaceDraw* face) {
  if (face->kind == R3X_KIND_AFFINE) {
    R3xClipVertex* v = face->vertices;
    // Affine faces pick their mip level from the extreme vertices. Other kinds set up gradients at
    // the face centre, which objectFog faces skip.
    if (_r3xSelectAffineMipLevel(context, surface, v, face->count, &v[face->top], &v[face->bottom],
                                 &v[face->left], &v[face->right]) != R3X_DONE) {
      return R3X_SPAN_CHOICE_REFUSED;
    }
  } else if (!face->objectFog && _r3xSetupTextureGradients(context, surface, face->centreX,
                                                           face->centreY) != R3X_DONE) {
    return R3X_SPAN_CHOICE_REFUSED;
  }
  // Depth-line set-up runs after the texture set-up; a negative result means it could not grow.
  if (face->kind == R3X_KIND_DEPTH_LINES &&
      _r3xSetupDepthLines(context, face->vertices, face->count) < 0) {
    return R3X_SPAN_CHOICE_FAILED;
  }
  return 0;
}

void ChooseTextured(R3xRenderContext* context, R3xFaceDraw* face) {
  R3xSpanState& span = context->span;
  // Mode 5 comes only to opaque affine and perspective faces: the keyed and exact families
  // have modes 1 to 4.
  const std::int32_t m = face->mode - 1;
  // Only the slot the face uses is filled; an affine or perspective routine is the member of
  // the level's size.
  const bool sized = face->kind == R3X_KIND_AFFINE || face->kind == R3X_KIND_PERSPECTIVE;
  if (face->keyed) {
    // Flat and depth-line faces never reach here, so a kind that is neither exact nor affine is
    // perspective.
    const R3xKeyedSpanRoutine keyed = face->kind == R3X_KIND_EXACT    ? kExactKeyed[m]
                                      : face->kind == R3X_KIND_AFFINE ? kAffineKeyed[m]
                                                                      : kPerspKeyed[m];
    // Exact routines are used as they stand. Affine and perspective ones are swapped for the
    // member matching the level's size.
    face->keyedRoutine = sized ? _r3xSpanSizeMemberKeyed(span, keyed) : keyed;
  } else {
    const R3xSpanRoutine opaque = face->kind == R3X_KIND_EXACT    ? kExactOpaque[m]
                                  : face->kind == R3X_KIND_AFFINE ? kAffineOpaque[m]
                                                                  : kPerspOpaque[m];
    face->opaque = sized ? _r3xSpanSizeMemberOpaque(span, opaque) : opaque;
  }
}

}  // namespace

void _r3xChooseShadingMode8(R3xFaceDraw* face) {
  const R3xFaceShading& shading = face->shading;
  // A kind the method words never name has no routines: it is drawn as a flat fill.
  if (face->kind != R3X_KIND_EXACT && face->kind != R3X_KIND_DEPTH_LINES &&
      face->kind != R3X_KIND_AFFINE && face->kind != R3X_KIND_PERSPECTIVE) {
    // An unrecognised kind is drawn as a flat fill.
    face->kind = R3X_KIND_FLAT;
  }
  if (!shading.smooth) {
    // Unsmooth faces get mode 1 only at full light without fog, otherwise mode 2. An unkeyed one
    // whose light falls below the fog threshold's bits is drawn flat.
    face->mode = FullLight(shading.light) && !shading.fog ? 1 : 2;
    if (!face->keyed && _r3xFloatBits(shading.light) < _r3xFloatBits(R3X_FOG_THRESHOLD)) {
      face->kind = R3X_KIND_FLAT;
    }
  } else if (shading.fog) {
    face->mode = 4;
  } else if (!face->keyed && (shading.method & R3X_METHOD_LIGHT_PER_PIXEL) != 0 &&
             (face->kind == R3X_KIND_AFFINE || face->kind == R3X_KIND_PERSPECTIVE)) {
    face->mode = 5;
  } else {
    face->mode = 3;
  }
  // Keyed flat fills and constant-depth faces have no keyed routine: they are drawn opaque.
  if (face->kind == R3X_KIND_FLAT || face->kind == R3X_KIND_DEPTH_LINES) {
    // This runs after the mode is chosen, so a keyed face that falls to flat keeps the mode the
    // keyed branch gave it.
    face->keyed = false;
  }
}

std::int32_t _r3xChooseSpanRoutines8(R3xRenderContext* context, const R3xSurface* surface,
                                     R3xFaceDraw* face) {
  // All three slots are cleared so that a refused, failed or flat face carries no routine from an
  // earlier face.
  face->opaque = nullptr;
  face->keyedRoutine = nullptr;
  face->columnRoutine = nullptr;
  if (face->kind == R3X_KIND_FLAT) {
    ChooseFlat(context, surface, face);
  } else {
    const std::int32_t setUp = SetUpTexture(context, surface, face);
    if (setUp != 0) {
      return setUp;
    }
    if (face->mode == 2) {
      // The one shade row of the face's light (and fog) level.
      const std::uint32_t fogLevel =
          face->shading.fog ? static_cast<std::uint32_t>(Level(face->shading.fogAmount)) : 0;
      const auto lightLevel = static_cast<std::uint32_t>(Level(face->shading.light));
      // The offset (fog << 4 | light) << 8 is the same layout ShadedColour uses. With light 0.25
      // and no fog, level 4 gives the row at 0x400.
      context->span.spanShadeRow =
          context->span.spanShadeTable + (((fogLevel << 4) | lightLevel) << 8);
    }
    if (face->kind == R3X_KIND_DEPTH_LINES) {
      const std::int32_t chosen = ChooseDepthLines(context, face);
      if (chosen != 0) {
        return chosen;
      }
    } else {
      ChooseTextured(context, face);
    }
  }
  if (face->shading.spot) {
    std::int32_t count = face->count;
    // When no spot is found, the spot flag is cleared and the face is drawn with the routine
    // already chosen.
    if (_r3xFindLightSpot8(context, face->shading.light, face->vertices, &count) == 0) {
      face->shading.spot = false;
      return 0;
    }
    face->count = count;
    // The chosen opaque routine moves to spanRoutine and the spot driver takes its slot. The keyed
    // slot is left as it was.
    context->span.spanRoutine = face->opaque;
    face->opaque = _r3xSpanLightDriver;
    face->top = 0;
    // The spot search may change the vertex count, so top is found again as the vertex with the
    // smallest y. Ties keep the first, since the comparison is strict: with ys 5, 3, 3, top
    // becomes 1.
    for (std::int32_t i = 1; i < count; ++i) {
      face->top = face->vertices[i].y < face->vertices[face->top].y ? i : face->top;
    }
  }
  return 0;
}
