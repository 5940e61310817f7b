// The render-method words the game puts into the render context's indirect table: the quality
// presets and the ground's textured and flat looks. Built from the engine's fill and lighting
// flags; texture mode 5 and the first Gouraud shading are the world files' TEXTURE5 and GOURAUD1.
#pragma once

#include "engine/r3x_core.h"

inline constexpr R3xRenderMethod kTextureMode5 = R3xRenderMethod{5} << 8;  // bits 8-15
inline constexpr R3xRenderMethod kGouraudShading = 0x40;

// Textured, lit by the ambient colour with Gouraud shading.
inline constexpr R3xRenderMethod kMethodTexturedAmbient =
    R3X_RENDER_FILL_SOLID | kTextureMode5 | R3X_LIGHTING_AMBIENT | kGouraudShading;
// The same flat: solid fill, no texture.
inline constexpr R3xRenderMethod kMethodFlatAmbient =
    R3X_RENDER_FILL_SOLID | R3X_LIGHTING_AMBIENT | kGouraudShading;
// Textured at full intensity.
inline constexpr R3xRenderMethod kMethodTexturedFull =
    R3X_RENDER_FILL_SOLID | kTextureMode5 | R3X_LIGHTING_FULL;
// Untextured at full intensity, filled or outlined.
inline constexpr R3xRenderMethod kMethodSolidFull = R3X_RENDER_FILL_SOLID | R3X_LIGHTING_FULL;
inline constexpr R3xRenderMethod kMethodOutlineFull = R3X_RENDER_FILL_OUTLINE | R3X_LIGHTING_FULL;
