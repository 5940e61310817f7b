// The cockpit over the demo arena drawn through the software board, compared with reference
// pictures (ARENA_UPDATE_REFERENCES=1 rewrites them): the cockpit picture with a line of HUD
// text in its status line; the cockpit picture, the separate boxes and the small screen with
// every gauge showing a tank in a fight; the weapons list of that tank and of a full loadout.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/pixel16.h"
#include "battle/cockpit/cockpit.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/ui/hud_text.h"
#include "engine/r3x_core.h"
#include "engine/r3x_display.h"
#include "platform/glide/board_control.h"
#include "tests/battle_cockpit/demo_scene_test.h"
#include "tests/support/fighting_cockpit.h"
#include "tests/support/reference_picture.h"

namespace {

// Fixture whose helpers draw the demo arena, then a cockpit over it, into the software board's
// back buffer, so each test only chooses a layout, a size and what the gauges and weapons show.
class CockpitFrames : public DemoSceneTest {
 protected:
  // The cockpit and the HUD font are freed before the base fixture tears down the scene and board
  // they were drawn on.
  void TearDown() override {
    cockpit_.FreeCockpit();
    DeleteHudFont();
    DemoSceneTest::TearDown();
  }
  // Returns the comparison's text, which the test expects to be empty; the whole 640-wide or
  // 320-wide frame from its top-left corner is compared.
  std::string Frame(CockpitLayout layout, int width, int height, int viewHeight, const char* name) {
    scene_.Place(test_support::kArenaPlacements[0], width, viewHeight);
    EXPECT_EQ(scene_.DrawFrame(), 0);
    // A 640-wide frame gets a 14-high font, a 320-wide one a 10-high font.
    CreateHudFont(width > 320 ? 14 : 10);
    cockpit_.BuildCockpit(layout, width, height, ARENA_DEMO_GAME);
    cockpit_.InvalidateCockpit();
    cockpit_.SetCrosshairFrame(1);
    cockpit_.SetCrosshairReady(1);
    // If slot 9 is missing the EXPECT fails, but the frame is still drawn and compared without its
    // status text.
    CPanel* status = cockpit_.slot(9);
    EXPECT_NE(status, nullptr);
    if (status != nullptr) {
      DrawHudText(status->dc(), "\aeStatus: all systems ready\n\ahsecond line", 2, 0);
    }
    // The cockpit takes its heading from the same placement as the scene, so the compass agrees
    // with the view.
    cockpit_.DrawCockpit({.heading = test_support::kArenaPlacements[0].heading, .reconLamp = 1});
    return test_support::CompareWithReferencePicture(
        std::string(ARENA_COCKPIT_REFERENCE_DIR) + "/" + name + ".png", 0, 0, width, height);
  }

  // A layout over the demo arena with the gauges and weapons of a tank in a fight.
  void DrawFightingCockpit(CockpitLayout layout, int width, int height, int viewHeight,
                           const WeaponsListState& weapons,
                           const CockpitGaugeValues& gauges = test_support::FightingGauges()) {
    // Same steps as Frame, but it draws the fighting tank's gauges and weapons and leaves the
    // comparison to the caller.
    scene_.Place(test_support::kArenaPlacements[0], width, viewHeight);
    EXPECT_EQ(scene_.DrawFrame(), 0);
    CreateHudFont(width > 320 ? 14 : 10);
    cockpit_.BuildCockpit(layout, width, height, ARENA_DEMO_GAME);
    cockpit_.InvalidateCockpit();
    cockpit_.SetCrosshairFrame(1);
    cockpit_.SetCrosshairReady(1);
    CPanel* status = cockpit_.slot(9);
    // An ASSERT in this void helper returns only from the helper, so the caller still compares a
    // frame drawn without the cockpit and fails there as well.
    ASSERT_NE(status, nullptr);
    DrawHudText(status->dc(), "\abVandal: you will not get my flag", 2, 0);
    // The gauges and weapons are passed by address; both references outlive this call.
    cockpit_.DrawCockpit({.heading = test_support::kArenaPlacements[0].heading,
                          .reconLamp = 1,
                          .gauges = &gauges,
                          .weapons = &weapons});
  }
  std::string CompareWeaponsList(const char* name) {
    // The picture is cropped to the weapons slot's destination, its width and height taken from
    // the rectangle's edges.
    const RECT list = cockpit_.slot(kSlotWeapons)->destination();
    return test_support::CompareWithReferencePicture(
        std::string(ARENA_COCKPIT_REFERENCE_DIR) + "/" + name + ".png", list.left, list.top,
        list.right - list.left, list.bottom - list.top);
  }

  // Every module the list knows, fitted: the list runs on past the panel's bottom edge.
  static WeaponsListState FullLoadout() {
    // Starts from the fighting loadout, so any field not set below keeps that loadout's value.
    WeaponsListState weapons = test_support::FightingWeapons();
    weapons.selectedShell = 0;
    weapons.energyWeapons = {
        {{"Mark I Laser"}, {"Mark II Laser"}, {"Mark IV Laser"}, {"Plasma Cannon"}}};
    weapons.missiles = {{{"Phoenix Missile", 2},
                         {"Guided Missile", 4},
                         {"Deactivator Missile", 1},
                         {"Battery Drain Missile", 1},
                         {"Flash Missile", 3}}};
    weapons.mines = {{{"Detonation Mine", 2}, {"Proximity Mine", 3}, {"Deactivator Mine", 1}}};
    weapons.stealth = {"Stealth"};
    weapons.dopplerRadar = {"DopplerRadar"};
    weapons.phaseMultiplier = {"Phase Multiplier"};
    weapons.supercharger = {"Supercharger"};
    weapons.sharpShooter = {"SharpShooter"};
    weapons.controller = {"Controller"};
    weapons.canRise = true;
    weapons.powerReceiver = {"Power Receiver"};
    weapons.mineSweeper = {"Mine Sweeper", 2};
    weapons.satelliteCamera = {"Satellite Camera"};
    weapons.turboBoost = {"Turbo Boost", 3};
    weapons.dampener = {"Dampener"};
    weapons.reconCapture = {"Recon Capture", 1};
    return weapons;
  }

  CCockpit cockpit_;
};

TEST_F(CockpitFrames, CockpitPicture) {
  EXPECT_EQ(Frame(CockpitLayout::kCockpitPicture, 640, 480, 264, "cockpit_picture"), "");
}

// A view height of 480 fills the whole screen; the picture layouts use 264.
TEST_F(CockpitFrames, SeparateBoxes) {
  DrawFightingCockpit(CockpitLayout::kSeparateBoxes, 640, 480, 480,
                      test_support::FightingWeapons());
  EXPECT_EQ(test_support::CompareWithReferencePicture(
                std::string(ARENA_COCKPIT_REFERENCE_DIR) + "/cockpit_boxes.png", 0, 0, 640, 480),
            "");
}

TEST_F(CockpitFrames, SmallScreen) {
  DrawFightingCockpit(CockpitLayout::kSmall, 320, 240, 240, test_support::FightingWeapons());
  EXPECT_EQ(test_support::CompareWithReferencePicture(
                std::string(ARENA_COCKPIT_REFERENCE_DIR) + "/cockpit_small.png", 0, 0, 320, 240),
            "");
}

TEST_F(CockpitFrames, CockpitPictureWithGauges) {
  DrawFightingCockpit(CockpitLayout::kCockpitPicture, 640, 480, 264,
                      test_support::FightingWeapons());
  EXPECT_EQ(test_support::CompareWithReferencePicture(
                std::string(ARENA_COCKPIT_REFERENCE_DIR) + "/cockpit_gauges.png", 0, 0, 640, 480),
            "");
}

// The turret picture in the shield and armor box is green while the turret is whole (over 80 %
// of its criticals) and darker the fewer criticals it keeps.
TEST_F(CockpitFrames, TheTurretPictureDarkensAsCriticalsFall) {
  // Starting at infinity lets the first case at or below 80 pass the darkening check; each later
  // case must be darker than the one before it.
  double darkestLight = std::numeric_limits<double>::infinity();
  // 100 is the only count above 80 here; 70, 50, 30 and 10 must each come out redder than green
  // and darker than the last.
  for (const int crits : {100, 70, 50, 30, 10}) {
    CockpitGaugeValues gauges = test_support::FightingGauges();
    gauges.crits = crits;
    gauges.critsMaximum = 100;
    // No armor: the hull under the turret is grey, neither red nor green.
    gauges.armor = 0;
    DrawFightingCockpit(CockpitLayout::kCockpitPicture, 640, 480, 264,
                        test_support::FightingWeapons(), gauges);
    const RECT box = cockpit_.slot(kSlotShieldBox)->destination();
    const RECT turret = cockpit_.slot(kSlotTurretPicture)->destination();
    const auto back = platform::glide::ColorBuffer(GR_BUFFER_BACKBUFFER);
    double red = 0.0;
    double green = 0.0;
    double light = 0.0;
    // The turret's rectangle is relative to the box, so the box's corner is added to reach
    // back-buffer pixels, whose rows are 640 apart.
    for (int y = box.top + turret.top; y < box.top + turret.bottom; ++y) {
      for (int x = box.left + turret.left; x < box.left + turret.right; ++x) {
        // Widen565 yields a 0xRRGGBB word, as the shifts below read it.
        const std::uint32_t rgb =
            arena::Widen565(back[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]);
        red += rgb >> 16 & 0xFF;
        green += rgb >> 8 & 0xFF;
        // The sum of all three channels measures how light the picture is; red and green alone
        // decide its hue.
        light += (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF);
      }
    }
    if (crits > 80) {
      EXPECT_GT(green, red) << crits;
    } else {
      EXPECT_GT(red, green) << crits;
      EXPECT_LT(light, darkestLight) << crits;
      darkestLight = light;
    }
    // Each round builds a new font in DrawFightingCockpit, so it is deleted here; TearDown deletes
    // the last one.
    DeleteHudFont();
  }
}

TEST_F(CockpitFrames, WeaponsList) {
  DrawFightingCockpit(CockpitLayout::kCockpitPicture, 640, 480, 264,
                      test_support::FightingWeapons());
  // The comparison covers only the weapons list's panel, not the whole frame.
  EXPECT_EQ(CompareWeaponsList("cockpit_weapons"), "");
}

TEST_F(CockpitFrames, WeaponsListOfAFullLoadout) {
  // Its list runs past the panel's bottom edge, so the comparison shows how the overflow is cut
  // off.
  DrawFightingCockpit(CockpitLayout::kCockpitPicture, 640, 480, 264, FullLoadout());
  EXPECT_EQ(CompareWeaponsList("cockpit_weapons_full"), "");
}

}  // namespace
