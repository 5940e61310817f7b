// A cockpit fixture on an empty world: the game's world and HUD font made around a cockpit that
// the test builds from the demo's game pack.
#pragma once

#include <gtest/gtest.h>

#include "battle/cockpit/cockpit.h"
#include "battle/core/arena_world.h"
#include "battle/ui/hud_text.h"
#include "engine/r3x.h"

// A fixture (CockpitTest or one made on it) with an empty world as the game's and the HUD font at
// 14, for a cockpit that the test builds from the demo's game pack and that is freed after it.
template <class Base>
class CockpitOnEmptyWorld : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    gWorld = r3xCreateWorld(nullptr, 0, nullptr);
    ASSERT_NE(gWorld, nullptr);
    CreateHudFont(14);
  }
  void TearDown() override {
    cockpit_.FreeCockpit();
    DeleteHudFont();
    r3xDestroyWorld(gWorld);
    Base::TearDown();
  }

  CCockpit cockpit_;
};
