// The demo arena's scene as the game's: its world and Glide context in fresh arena records, with
// palette index 0 see-through as the session sets it. Fixtures that draw the cockpit over the
// arena derive from it, run its SetUp first and its TearDown last.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "engine/r3x_display.h"
#include "tests/support/demo_arena_scene.h"
#include "tests/support/scoped_arena.h"

class DemoSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_.emplace();
    ASSERT_TRUE(scene_.ok());
    gWorld = scene_.world();
    gGlideContext = scene_.glide();
    r3xSetTransparentIndex(scene_.render(), 0);
    ASSERT_EQ(r3xGlideAttach(scene_.glide(), scene_.render(), scene_.palette()), 0);
  }
  void TearDown() override { arena_.reset(); }

  test_support::DemoArenaScene scene_{ARENA_DEMO_PACK};
  // Ends in TearDown, before the scene goes.
  std::optional<ScopedArena> arena_;
};
