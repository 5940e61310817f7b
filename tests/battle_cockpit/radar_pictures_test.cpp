// The radar and the overview map in the demo cockpit's panels, drawn into the software board's
// back buffer and compared with reference pictures (ARENA_UPDATE_REFERENCES=1 rewrites them).
// The blips take their colours from the demo palette: red, green, blue and gray for teams 0 to 3.
#include <gtest/gtest.h>

#include <string>

#include "battle/arena/charge_zones.h"
#include "battle/arena/mine.h"
#include "battle/arena/player_tank.h"
#include "battle/cockpit/cockpit.h"
#include "battle/cockpit/overview_map.h"
#include "battle/cockpit/radar.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/team_bases.h"
#include "battle/ui/hud_text.h"
#include "common/messages.h"
#include "engine/r3x_core.h"
#include "engine/r3x_display.h"
#include "host/interface/host_record.h"
#include "tests/battle_cockpit/demo_scene_test.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/reference_picture.h"
#include "tests/support/test_player_tank_session.h"

namespace {

constexpr std::uint32_t kOwnId = KIND_TANK | 5;

class RadarPictures : public DemoSceneTest {
 protected:
  void SetUp() override {
    DemoSceneTest::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    InitGameParams();
    CreateHudFont(14);
    cockpit_.BuildCockpit(CockpitLayout::kSeparateBoxes, kScreenWidth, kScreenHeight,
                          ARENA_DEMO_GAME);
    r3xGlideClear(gGlideContext, 1, 1, 0, 0, 0);
    TankCreateRecord record;
    record.id = kOwnId;
    record.position[0] = 200.0f;
    record.position[1] = 150.0f;
    tank_ = std::make_unique<CPlayerTank>(record, hooks_, test_support::DefaultPlayerTankSession());
    tank_->heading = 96.0f;
    tank_->radarRange = 500.0f;
    tank_->SetMapZoom(1100.0f);
  }
  void TearDown() override {
    tank_.reset();
    cockpit_.FreeCockpit();
    DeleteHudFont();
    DemoSceneTest::TearDown();
  }
  static SceneTank Tank(std::uint32_t id, std::int32_t team, float x, float y) {
    SceneTank tank;
    tank.id = id;
    tank.team = team;
    tank.body.x = x;
    tank.body.y = y;
    return tank;
  }
  static std::string Reference(const char* name) {
    return std::string(ARENA_COCKPIT_REFERENCE_DIR) + "/" + name + ".png";
  }

  CCockpit cockpit_;
  test_support::QuietPlayerTankHooks hooks_;
  std::unique_ptr<CPlayerTank> tank_;
};

// The player's tank (red) in the middle facing up the scope, its own base close ahead and its
// team mate behind; the three other teams' bases at the rim, their tanks, a tower of each side,
// recon drones, a flag, an own detonation mine and a missile.
TEST_F(RadarPictures, RadarWithEveryKindOfBlip) {
  RadarScene scene;
  scene.bases = {{{0, 200.0f, 205.0f, 0.0f},
                  {1, 550.0f, 350.0f, 0.0f},
                  {2, -150.0f, 400.0f, 0.0f},
                  {3, 250.0f, -250.0f, 0.0f}}};
  scene.tanks = {Tank(kOwnId, 0, 200.0f, 150.0f), Tank(KIND_TANK | 6, 0, 180.0f, 40.0f),
                 Tank(KIND_TANK | 7, 1, 420.0f, 300.0f), Tank(KIND_TANK | 8, 2, 20.0f, 320.0f),
                 Tank(KIND_TANK | 9, 3, 330.0f, -80.0f)};
  scene.defenses = {{120.0f, 210.0f, 0, false, 2}, {480.0f, 160.0f, 1, false, 3}};
  scene.recons = {{-60.0f, 90.0f, 2, false, true}, {300.0f, 380.0f, 1, false, true}};
  scene.flags = {{260.0f, 330.0f, 1}};
  scene.mines = {{240.0f, 120.0f, 0, CMine::kDetonation}};
  scene.missiles = {{140.0f, 290.0f, 0}};
  CRadar radar;
  radar.DrawRadar(*tank_, scene, *cockpit_.slot(kSlotRadar), *cockpit_.slot(kSlotRadarBackground));
  // Standing in its own base the tank charges there.
  EXPECT_EQ(tank_->chargeZones[kZoneOwnBase], 1u);
  cockpit_.slot(kSlotRadar)->Draw(1);
  const RECT& at = cockpit_.slot(kSlotRadar)->destination();
  EXPECT_EQ(
      test_support::CompareWithReferencePicture(Reference("radar"), at.left, at.top, 104, 104), "");
}

// The whole arena north up over the grid: the four bases, recon drones of three teams, the own
// team's tanks (the player's in the satellite view, so not blinking) and its defense objects, the
// one carrying the satellite camera blinking white; the caption names camera 3.
TEST_F(RadarPictures, OverviewMap) {
  RadarScene scene;
  scene.bases = {{{0, -800.0f, -800.0f, 0.0f},
                  {1, 800.0f, -800.0f, 0.0f},
                  {2, 800.0f, 800.0f, 0.0f},
                  {3, -800.0f, 800.0f, 0.0f}}};
  scene.tanks = {Tank(kOwnId, 0, 200.0f, 150.0f), Tank(KIND_TANK | 6, 0, -650.0f, -500.0f),
                 Tank(KIND_TANK | 7, 1, 420.0f, 300.0f)};
  scene.defenses = {{-700.0f, -300.0f, 0, false, 2},
                    {300.0f, -600.0f, 0, false, 3},
                    {600.0f, 600.0f, 2, false, 4}};
  scene.recons = {{0.0f, 0.0f, 4, true, true},
                  {-400.0f, 500.0f, 3, true, true},
                  {500.0f, -200.0f, 1, true, true}};
  scene.followed = SceneFollowed{0, true, (kOwnId & 0xFFFF) | 0xF0000u, 3};
  tank_->satelliteView = 1;
  gFrameTime = 0x100;
  CPanel* map = cockpit_.slot(12);
  CPanel* grid = cockpit_.slot(13);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(grid, nullptr);
  grid->BlitTo(1, map);
  DrawMap(*tank_, scene, *map, map->source());
  map->SetDirty();
  map->Draw(1);
  const RECT& at = map->destination();
  EXPECT_EQ(test_support::CompareWithReferencePicture(Reference("overview_map"), at.left, at.top,
                                                      136, 136),
            "");
}

// The cockpit's frame draws the radar first, from the server's bases, and shows the recon lamp
// the radar decided rather than the frame's.
TEST_F(RadarPictures, TheCockpitFrameRunsTheRadar) {
  gTeamBases = {{{0, 210.0f, 150.0f, 0.0f},
                 {1, 5000.0f, 0.0f, 0.0f},
                 {2, 5000.0f, 0.0f, 0.0f},
                 {3, 5000.0f, 0.0f, 0.0f}}};
  tank_->reconRelation = 1;
  cockpit_.InvalidateCockpit();
  cockpit_.DrawCockpit({.heading = tank_->heading, .reconLamp = 1, .tank = tank_.get()});
  EXPECT_EQ(tank_->chargeZones[kZoneOwnBase], 1u);
  EXPECT_EQ(tank_->reconRelation, 0);
  const RECT& radar = cockpit_.slot(kSlotRadar)->destination();
  // The base 10 units away lands on the scope's centre pixel (51, 51) with its white marker
  // column left of it.
  EXPECT_EQ(platform::glide::ColorBuffer(GR_BUFFER_BACKBUFFER)[static_cast<std::size_t>(
                (radar.top + 51) * kScreenWidth + radar.left + 50)],
            0xFFFF);
  const RECT& lamp = cockpit_.slot(kSlotReconLamp)->destination();
  EXPECT_EQ(platform::glide::ColorBuffer(GR_BUFFER_BACKBUFFER)[static_cast<std::size_t>(
                (lamp.top + 6) * kScreenWidth + lamp.left + 6)],
            0);
}

}  // namespace
