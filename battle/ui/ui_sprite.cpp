/*
 * Keeps the toolkit's sprites, each a UiSprite whose CPanel is placed at its screen position when
 * made. Every sprite goes into a module list, newest first, which only the count reads. Destroying
 * a sprite takes it out of that list when found and then deletes it. The keyed blit copies one
 * sprite's engine image into another's.
 */
#include "battle/ui/ui_sprite.h"

#include <memory>

#include "battle/core/arena_view.h"
#include "battle/core/linked_list.h"
#include "battle/core/list_data.h"
#include "engine/r3x_display.h"

namespace {

// Newest at the head. A sprite whose node cannot be allocated still works; only the count leaves
// it out.
CLinkedList gUiSprites;

// The panel is placed before the sprite is listed, and Place's result is not checked, so a sprite
// whose panel failed to build is still returned. Ownership passes to the caller only after
// listing.
UiSprite* AddSprite(std::unique_ptr<UiSprite> sprite, int x, int y, int colourKey) {
  sprite->panel.Place(x, y, colourKey);
  gUiSprites.InsertBefore(sprite.get());
  return sprite.release();
}

}  // namespace

UiSprite::UiSprite(int width, int height)
    : width(width), height(height), panel(0, 0, width, height) {}

UiSprite::UiSprite(R3xWad* archive, const char* name, int width, int height)
    : width(width), height(height), panel(archive, 0, 0, width, height, name) {}

UiSprite* CreateUiSprite(int x, int y, int width, int height) {
  return AddSprite(std::make_unique<UiSprite>(width, height), x, y, kUiOpaque);
}

UiSprite* CreateUiBitmapSprite(R3xWad* archive, const char* name, int x, int y, int width,
                               int height) {
  return AddSprite(std::make_unique<UiSprite>(archive, name, width, height), x, y, kUiOpaque);
}

UiSprite* CreateUiKeyedSprite(R3xWad* archive, const char* name, int x, int y, int width,
                              int height) {
  return AddSprite(std::make_unique<UiSprite>(archive, name, width, height), x, y, kUiKeyed);
}

void DestroyUiSprite(UiSprite* sprite) {
  if (ListNode* node = FindNode(gUiSprites, sprite); node != nullptr) {
    gUiSprites.RemoveAt(node);
  }
  delete sprite;
}

int CountUiSprites() { return static_cast<int>(gUiSprites.GetCount()); }

// The whole source lands with its top-left at (x, y): for example, a 12 by 19 source at (5, 7)
// covers 5..17 by 7..26. It does nothing when either panel has no engine image.
void BlitUiSpriteKeyed(const UiSprite& source, UiSprite& target, int x, int y) {
  if (source.panel.image() == nullptr || target.panel.image() == nullptr) {
    return;
  }
  const RECT from{0, 0, source.width, source.height};
  const RECT to{x, y, x + source.width, y + source.height};
  r3xBlit16Transparent(gGlideContext, source.panel.image(), target.panel.image(), &from, &to);
}
