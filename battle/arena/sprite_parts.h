// What the arena's effects do to the sprites their actors show: their definitions' 2D sprites
// are drawn translucent or additive by bits OR-ed into the sprites' render methods.
#pragma once

#include <cstdint>

#include "engine/r3x_core.h"

// The render method with the bits OR-ed in. An indirect method is first looked up in the game's
// render context: OR-ed into the indirect word, the bits would change the index it names and the
// sprite setters would refuse it. One that resolves to 0 (never drawn), or that the table cannot
// resolve, is given back unchanged.
R3xRenderMethod WithRenderBits(R3xRenderMethod method, R3xRenderMethod bits);
// ORs the bits into the render method of the level-0 part of the action when that part is a 2D
// sprite (WithRenderBits).
void AddPartRenderBits(R3xActor* actor, std::uint32_t action, R3xRenderMethod bits);
// The actor definition of the tag in the arena's world, or null.
R3xActorDef* FindActorDef(const char* tag);

// The low 32 bits of a frame's sum or product as a signed word, as the frames' 32-bit arithmetic
// wraps: a server's team far outside a model's runs gives a frame the model refuses, never an
// overflow.
inline std::int32_t FrameWord(std::int64_t frame) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(frame));
}
