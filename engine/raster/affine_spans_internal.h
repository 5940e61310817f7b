// Affine span routines: a span textured without perspective correction, u and v taken once at
// the span's first pixel and stepped in 10.22 at every pixel after it. One family per shading
// mode (1 texel, 2 shade row, 3 light level per 16 pixels, 4 light and fog levels per 16
// pixels, 5 light level per pixel), opaque, and of modes 1 to 4, colour-keyed. The groups of
// 16 pixels are counted from each call's first pixel. Each family is one template: its generic
// member is the instantiation of size 0 x 0, which takes the level's masks from the span state;
// a size member (Width x Height) has them as constants and writes exactly what the generic
// member writes for that size.
// Results: the keyed routines 0 or R3X_RUNS_CANNOT_GROW; the opaque routines nothing.
#pragma once

#include <cstdint>

#include "engine/core/render_work_arrays.h"
#include "engine/core/span_state.h"
#include "engine/raster/exact_spans_internal.h"
#include "engine/raster/span_sizes_internal.h"

// Only named here: each routine takes the context by pointer and reads its span member for start
// values, steps, the destination row and, in a generic member, the level's masks.
struct R3xRenderContext;

// The opaque span call for a level of Width x Height (0 x 0: the generic member).
template <int Mode, std::uint32_t Width, std::uint32_t Height>
void _r3xSpanAffineOpaque(R3xRenderContext* context, std::int32_t x, std::int32_t count);

// The colour-keyed span call of R3xKeyedSpanRoutine for a level of Width x Height.
template <int Mode, std::uint32_t Width, std::uint32_t Height>
std::int32_t _r3xSpanAffineKeyed(R3xRenderContext* context, std::int32_t firstX,
                                 std::int32_t pixelCount, R3xCoveredRun** runCursor,
                                 R3xCoveredRun** lastRun, std::uint32_t* runCount,
                                 std::uint32_t* drawnCount, std::int32_t keyColour,
                                 std::int32_t runOpenAtStart, std::int32_t* runOpenAtEnd,
                                 R3xSpanList* spanList);

// The generic members, which the drawers choose and the span size tables look up.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1 = &_r3xSpanAffineOpaque<1, 0, 0>;
// Mode 2 passes each fetched texel through the span's shade row; like mode 1 it gets no light or
// fog word at its start, since StartAt fills those only from mode 3.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2 = &_r3xSpanAffineOpaque<2, 0, 0>;
// Mode 3 starts the light at spanLight plus spanLightStep times the offset from spanLightOriginX,
// biased into 12.20; x 20 with an origin of 10 gives offset 10. It then moves only between passes:
// a count of 37 gives passEnd 32, two passes, and 5 tail pixels.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3 = &_r3xSpanAffineOpaque<3, 0, 0>;
// Mode 4 starts a fog word the same way, from spanFog and spanFogStep with spanFogStepFixed as its
// step, and light and fog change together between passes.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4 = &_r3xSpanAffineOpaque<4, 0, 0>;
// Mode 5 starts the light as mode 3 does but changes the level at every pixel; it has opaque
// members only, because the static_assert in _r3xSpanAffineKeyed rejects any mode above 4.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5 = &_r3xSpanAffineOpaque<5, 0, 0>;
// A keyed member compares each texel with the low byte of keyColour, and a key texel still steps
// u, v and the pass. A negative result from one pixel is returned at once, without calling Finish;
// otherwise the result is Finish's, at firstX plus pixelCount.
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode1 = &_r3xSpanAffineKeyed<1, 0, 0>;
// Keyed modes 2 to 4 share mode 1's walk; only the shade handed to each pixel differs.
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode2 = &_r3xSpanAffineKeyed<2, 0, 0>;
// Keyed starts are taken at firstX, so a span split over two calls has its level recomputed
// exactly at the second call's first pixel.
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode3 = &_r3xSpanAffineKeyed<3, 0, 0>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode4 = &_r3xSpanAffineKeyed<4, 0, 0>;

// The size members, each named after its family and its size.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_8x16 = &_r3xSpanAffineOpaque<1, 8, 16>;
// Each address binds to an explicit instantiation that affine_spans.cpp makes through
// R3X_SPAN_OPAQUE_SIZES or R3X_SPAN_KEYED_SIZES; a size named here but absent there compiles and
// then fails to link.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_16x16 = &_r3xSpanAffineOpaque<1, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_16x32 = &_r3xSpanAffineOpaque<1, 16, 32>;
// The size enters only through R3xTexelFetch<Width, Height>; StartAt and the shade depend on the
// mode alone, so the start values and levels match the generic member's.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_32x32 = &_r3xSpanAffineOpaque<1, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_32x64 = &_r3xSpanAffineOpaque<1, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_64x64 = &_r3xSpanAffineOpaque<1, 64, 64>;
// The opaque sizes are square or twice as tall as wide, from 8 x 16 to 256 x 256; a level of any
// other size, such as 8 x 8, has only the generic member.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_64x128 =
    &_r3xSpanAffineOpaque<1, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_128x128 =
    &_r3xSpanAffineOpaque<1, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_128x256 =
    &_r3xSpanAffineOpaque<1, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode1_256x256 =
    &_r3xSpanAffineOpaque<1, 256, 256>;
// u and v step in 10.22: a step of 0x00400000 moves one texel per pixel, and 0x00200000 moves half
// a texel, so each texel then covers two pixels; the unsigned sums wrap modulo 2^32.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_8x16 = &_r3xSpanAffineOpaque<2, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_16x16 = &_r3xSpanAffineOpaque<2, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_16x32 = &_r3xSpanAffineOpaque<2, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_32x32 = &_r3xSpanAffineOpaque<2, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_32x64 = &_r3xSpanAffineOpaque<2, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_64x64 = &_r3xSpanAffineOpaque<2, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_64x128 =
    &_r3xSpanAffineOpaque<2, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_128x128 =
    &_r3xSpanAffineOpaque<2, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_128x256 =
    &_r3xSpanAffineOpaque<2, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode2_256x256 =
    &_r3xSpanAffineOpaque<2, 256, 256>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_8x16 = &_r3xSpanAffineOpaque<3, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_16x16 = &_r3xSpanAffineOpaque<3, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_16x32 = &_r3xSpanAffineOpaque<3, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_32x32 = &_r3xSpanAffineOpaque<3, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_32x64 = &_r3xSpanAffineOpaque<3, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_64x64 = &_r3xSpanAffineOpaque<3, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_64x128 =
    &_r3xSpanAffineOpaque<3, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_128x128 =
    &_r3xSpanAffineOpaque<3, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_128x256 =
    &_r3xSpanAffineOpaque<3, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode3_256x256 =
    &_r3xSpanAffineOpaque<3, 256, 256>;
// Opaque members write count bytes straight from spanDestRow plus x, so the caller must keep x to
// x plus count minus 1 inside the row.
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_8x16 = &_r3xSpanAffineOpaque<4, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_16x16 = &_r3xSpanAffineOpaque<4, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_16x32 = &_r3xSpanAffineOpaque<4, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_32x32 = &_r3xSpanAffineOpaque<4, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_32x64 = &_r3xSpanAffineOpaque<4, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_64x64 = &_r3xSpanAffineOpaque<4, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_64x128 =
    &_r3xSpanAffineOpaque<4, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_128x128 =
    &_r3xSpanAffineOpaque<4, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_128x256 =
    &_r3xSpanAffineOpaque<4, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode4_256x256 =
    &_r3xSpanAffineOpaque<4, 256, 256>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_8x16 = &_r3xSpanAffineOpaque<5, 8, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_16x16 = &_r3xSpanAffineOpaque<5, 16, 16>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_16x32 = &_r3xSpanAffineOpaque<5, 16, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_32x32 = &_r3xSpanAffineOpaque<5, 32, 32>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_32x64 = &_r3xSpanAffineOpaque<5, 32, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_64x64 = &_r3xSpanAffineOpaque<5, 64, 64>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_64x128 =
    &_r3xSpanAffineOpaque<5, 64, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_128x128 =
    &_r3xSpanAffineOpaque<5, 128, 128>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_128x256 =
    &_r3xSpanAffineOpaque<5, 128, 256>;
inline constexpr R3xSpanRoutine _r3xSpanAffineOpaqueMode5_256x256 =
    &_r3xSpanAffineOpaque<5, 256, 256>;
// Keyed size members cover only 32 x 32 to 128 x 128 and modes 1 to 4; keyed drawing of any other
// level size needs the generic keyed members.
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode1_32x32 =
    &_r3xSpanAffineKeyed<1, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode1_32x64 =
    &_r3xSpanAffineKeyed<1, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode1_64x64 =
    &_r3xSpanAffineKeyed<1, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode1_64x128 =
    &_r3xSpanAffineKeyed<1, 64, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode1_128x128 =
    &_r3xSpanAffineKeyed<1, 128, 128>;
// Each keyed member matches R3xKeyedSpanRoutine's eleven parameters, so any of them can fill a
// keyed table slot.
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode2_32x32 =
    &_r3xSpanAffineKeyed<2, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode2_32x64 =
    &_r3xSpanAffineKeyed<2, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode2_64x64 =
    &_r3xSpanAffineKeyed<2, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode2_64x128 =
    &_r3xSpanAffineKeyed<2, 64, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode2_128x128 =
    &_r3xSpanAffineKeyed<2, 128, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode3_32x32 =
    &_r3xSpanAffineKeyed<3, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode3_32x64 =
    &_r3xSpanAffineKeyed<3, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode3_64x64 =
    &_r3xSpanAffineKeyed<3, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode3_64x128 =
    &_r3xSpanAffineKeyed<3, 64, 128>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode3_128x128 =
    &_r3xSpanAffineKeyed<3, 128, 128>;
// Keyed mode 4 sizes start light and fog at firstX, just as opaque mode 4 does at x.
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode4_32x32 =
    &_r3xSpanAffineKeyed<4, 32, 32>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode4_32x64 =
    &_r3xSpanAffineKeyed<4, 32, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode4_64x64 =
    &_r3xSpanAffineKeyed<4, 64, 64>;
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode4_64x128 =
    &_r3xSpanAffineKeyed<4, 64, 128>;
// The largest keyed size; levels of 128 x 256 and 256 x 256 have opaque size members but no keyed
// one.
inline constexpr R3xKeyedSpanRoutine _r3xSpanAffineKeyedMode4_128x128 =
    &_r3xSpanAffineKeyed<4, 128, 128>;
