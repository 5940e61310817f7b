/*
 * Helpers for effect actors' sprites: they OR render bits into the render method of an action's
 * level-0 2D sprite part, and look up actor definitions by tag in gWorld.
 */
#include "battle/arena/sprite_parts.h"

#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"

R3xRenderMethod WithRenderBits(R3xRenderMethod method, R3xRenderMethod bits) {
  const R3xRenderMethod resolved = r3xResolveRenderMethod(gRenderContext, method);
  // A method that resolves to 0 comes back without the bits.
  return resolved == 0 ? method : resolved | bits;
}

void AddPartRenderBits(R3xActor* actor, std::uint32_t action, R3xRenderMethod bits) {
  R3xObjectHeader* part = r3xGetActorPart(actor, action, 0);
  // Parts of any other type, and missing parts, are left untouched.
  if (part == nullptr || part->type != R3X_TYPE_2D_SPRITE) {
    return;
  }
  auto* sprite = reinterpret_cast<R3x2DSprite*>(part);
  r3xSet2DSpriteRenderMethod(gRenderContext, sprite,
                             WithRenderBits(r3xGet2DSpriteRenderMethod(sprite), bits));
}

R3xActorDef* FindActorDef(const char* tag) {
  // With no world loaded, every lookup gives null.
  if (gWorld == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<R3xActorDef*>(r3xFindTagOfType(gWorld, tag, R3X_TYPE_ACTOR_DEF));
}
