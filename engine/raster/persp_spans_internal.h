// Perspective span routines: a span textured with one true division every 16 pixels of the
// row's grid (blocks start at the columns gridX + 16 n) and u, v stepped in 10.22 in between.
// One family per shading mode (1 texel, 2 shade row, 3 light level per block, 4 light and fog
// levels per block, 5 light level per pixel), opaque, and of modes 1 to 4, colour-keyed. Each
// family is one template: its generic member is the instantiation of size 0 x 0, which takes the
// level's masks from the span state; a size member (Width x Height) has them as constants and
// writes exactly what the generic member writes for that size.
// An opaque span ends with its last pixel divided exactly; a keyed span steps every pixel and
// records its covered runs as it draws.
// Results: the keyed routines 0 or R3X_RUNS_CANNOT_GROW; the opaque routines nothing.
#pragma once

#include <cstdint>

#include "engine/core/render_work_arrays.h"
#include "engine/core/span_state.h"
#include "engine/raster/exact_spans_internal.h"
#include "engine/raster/span_sizes_internal.h"

struct R3xRenderContext;

// The opaque span call for a level of Width x Height (0 x 0: the generic member).
template <int Mode, std::uint32_t Width, std::uint32_t Height>
void _r3xSpanPerspOpaque(R3xRenderContext* context, std::int32_t x, std::int32_t count);

// The colour-keyed span call of R3xKeyedSpanRoutine for a level of Width x Height.
template <int Mode, std::uint32_t Width, std::uint32_t Height>
std::int32_t _r3xSpanPerspKeyed(R3xRenderContext* context, std::int32_t x, std::int32_t count,
                                R3xCoveredRun** runCursor, R3xCoveredRun** runLast,
                                std::uint32_t* runCount, std::uint32_t* coveredPixels,
                                std::int32_t key, std::int32_t runOpenIn, std::int32_t* runOpenOut,
                                R3xSpanList* list);

// The generic members, which the drawers choose and the span size tables look up.
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1 = &_r3xSpanPerspOpaque<1, 0, 0>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2 = &_r3xSpanPerspOpaque<2, 0, 0>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3 = &_r3xSpanPerspOpaque<3, 0, 0>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4 = &_r3xSpanPerspOpaque<4, 0, 0>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5 = &_r3xSpanPerspOpaque<5, 0, 0>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode1 = &_r3xSpanPerspKeyed<1, 0, 0>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode2 = &_r3xSpanPerspKeyed<2, 0, 0>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode3 = &_r3xSpanPerspKeyed<3, 0, 0>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode4 = &_r3xSpanPerspKeyed<4, 0, 0>;

// The size members, each named after its family and its size.
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_8x16 = &_r3xSpanPerspOpaque<1, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_16x16 = &_r3xSpanPerspOpaque<1, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_16x32 = &_r3xSpanPerspOpaque<1, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_32x32 = &_r3xSpanPerspOpaque<1, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_32x64 = &_r3xSpanPerspOpaque<1, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_64x64 = &_r3xSpanPerspOpaque<1, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_64x128 = &_r3xSpanPerspOpaque<1, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_128x128 =
    &_r3xSpanPerspOpaque<1, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_128x256 =
    &_r3xSpanPerspOpaque<1, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode1_256x256 =
    &_r3xSpanPerspOpaque<1, 256, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_8x16 = &_r3xSpanPerspOpaque<2, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_16x16 = &_r3xSpanPerspOpaque<2, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_16x32 = &_r3xSpanPerspOpaque<2, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_32x32 = &_r3xSpanPerspOpaque<2, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_32x64 = &_r3xSpanPerspOpaque<2, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_64x64 = &_r3xSpanPerspOpaque<2, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_64x128 = &_r3xSpanPerspOpaque<2, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_128x128 =
    &_r3xSpanPerspOpaque<2, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_128x256 =
    &_r3xSpanPerspOpaque<2, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode2_256x256 =
    &_r3xSpanPerspOpaque<2, 256, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_8x16 = &_r3xSpanPerspOpaque<3, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_16x16 = &_r3xSpanPerspOpaque<3, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_16x32 = &_r3xSpanPerspOpaque<3, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_32x32 = &_r3xSpanPerspOpaque<3, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_32x64 = &_r3xSpanPerspOpaque<3, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_64x64 = &_r3xSpanPerspOpaque<3, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_64x128 = &_r3xSpanPerspOpaque<3, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_128x128 =
    &_r3xSpanPerspOpaque<3, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_128x256 =
    &_r3xSpanPerspOpaque<3, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode3_256x256 =
    &_r3xSpanPerspOpaque<3, 256, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_8x16 = &_r3xSpanPerspOpaque<4, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_16x16 = &_r3xSpanPerspOpaque<4, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_16x32 = &_r3xSpanPerspOpaque<4, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_32x32 = &_r3xSpanPerspOpaque<4, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_32x64 = &_r3xSpanPerspOpaque<4, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_64x64 = &_r3xSpanPerspOpaque<4, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_64x128 = &_r3xSpanPerspOpaque<4, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_128x128 =
    &_r3xSpanPerspOpaque<4, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_128x256 =
    &_r3xSpanPerspOpaque<4, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode4_256x256 =
    &_r3xSpanPerspOpaque<4, 256, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_8x16 = &_r3xSpanPerspOpaque<5, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_16x16 = &_r3xSpanPerspOpaque<5, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_16x32 = &_r3xSpanPerspOpaque<5, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_32x32 = &_r3xSpanPerspOpaque<5, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_32x64 = &_r3xSpanPerspOpaque<5, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_64x64 = &_r3xSpanPerspOpaque<5, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_64x128 = &_r3xSpanPerspOpaque<5, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_128x128 =
    &_r3xSpanPerspOpaque<5, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_128x256 =
    &_r3xSpanPerspOpaque<5, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanPerspOpaqueMode5_256x256 =
    &_r3xSpanPerspOpaque<5, 256, 256>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode1_32x32 = &_r3xSpanPerspKeyed<1, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode1_32x64 = &_r3xSpanPerspKeyed<1, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode1_64x64 = &_r3xSpanPerspKeyed<1, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode1_64x128 =
    &_r3xSpanPerspKeyed<1, 64, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode1_128x128 =
    &_r3xSpanPerspKeyed<1, 128, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode2_32x32 = &_r3xSpanPerspKeyed<2, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode2_32x64 = &_r3xSpanPerspKeyed<2, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode2_64x64 = &_r3xSpanPerspKeyed<2, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode2_64x128 =
    &_r3xSpanPerspKeyed<2, 64, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode2_128x128 =
    &_r3xSpanPerspKeyed<2, 128, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode3_32x32 = &_r3xSpanPerspKeyed<3, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode3_32x64 = &_r3xSpanPerspKeyed<3, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode3_64x64 = &_r3xSpanPerspKeyed<3, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode3_64x128 =
    &_r3xSpanPerspKeyed<3, 64, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode3_128x128 =
    &_r3xSpanPerspKeyed<3, 128, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode4_32x32 = &_r3xSpanPerspKeyed<4, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode4_32x64 = &_r3xSpanPerspKeyed<4, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode4_64x64 = &_r3xSpanPerspKeyed<4, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode4_64x128 =
    &_r3xSpanPerspKeyed<4, 64, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanPerspKeyedMode4_128x128 =
    &_r3xSpanPerspKeyed<4, 128, 128>;
