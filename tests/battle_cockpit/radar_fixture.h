// The cockpit fixture with what the radar and map tests add: the engine's math tables, the game
// parameters at their defaults, the player's tank as a plain record (no world, so it joins no
// list) and blank panels to draw into, read back by pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/arena/player_tank.h"
#include "battle/cockpit/radar_scene.h"
#include "battle/core/game_params.h"
#include "battle/ui/panel.h"
#include "common/messages.h"
#include "tests/battle_cockpit/cockpit_fixture.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

class RadarFixture : public CockpitTest {
 protected:
  static constexpr std::uint32_t kOwnId = KIND_TANK | 5;
  static constexpr float kCentre = 1000.0f;

  void SetUp() override {
    CockpitTest::SetUp();
    ASSERT_EQ(r3xInit(), R3X_DONE);
    InitGameParams();
    TankCreateRecord record;
    record.id = kOwnId;
    record.position[0] = kCentre;
    record.position[1] = kCentre;
    tank_ = std::make_unique<CPlayerTank>(record, hooks_, test_support::DefaultPlayerTankSession());
  }
  void TearDown() override {
    tank_.reset();
    r3xShutdown();
    CockpitTest::TearDown();
  }

  // A created blank panel of width x height pixels, every pixel `fill`.
  static std::unique_ptr<CPanel> MakePanel(int width, int height, std::uint16_t fill = 1) {
    auto panel = std::make_unique<CPanel>(0, 0, width, height);
    EXPECT_EQ(panel->Create(), 1);
    std::fill_n(panel->pixels(), static_cast<std::size_t>(panel->rowLength()) * height, fill);
    return panel;
  }
  // The pixel at (x, y) from the panel's top left.
  static std::uint16_t Pixel(const CPanel& panel, int x, int y) {
    return panel.pixels()[static_cast<std::size_t>(panel.height() - 1 - y) *
                              static_cast<std::size_t>(panel.rowLength()) +
                          static_cast<std::size_t>(x)];
  }
  // Pixels of the panel that differ from `fill`.
  static int CountChanged(const CPanel& panel, std::uint16_t fill) {
    const std::size_t count = static_cast<std::size_t>(panel.rowLength()) * panel.height();
    return static_cast<int>(
        std::count_if(panel.pixels(), panel.pixels() + count, [&](auto p) { return p != fill; }));
  }
  // The fixture palette's colour at the index, packed 5-5-5 as the panels hold it.
  std::uint16_t Colour(std::uint8_t index) const {
    const PALETTEENTRY& e = palette_.entries[index];
    return static_cast<std::uint16_t>(((e.peRed >> 3) << 10) | ((e.peGreen >> 3) << 5) |
                                      (e.peBlue >> 3));
  }
  // A tank of the scene at an offset from the player's tank.
  static SceneTank Tank(std::uint32_t id, std::int32_t team, float dx, float dy,
                        bool stealthed = false) {
    SceneTank tank;
    tank.id = id;
    tank.team = team;
    tank.stealthed = stealthed;
    tank.body.x = kCentre + dx;
    tank.body.y = kCentre + dy;
    return tank;
  }
  // Bases far away from the player's tank, so that only the ones a test moves count.
  static RadarScene FarBases() {
    RadarScene scene;
    for (std::uint32_t team = 0; team < kTeamCount; ++team) {
      scene.bases[team] = {team, -50000.0f, -50000.0f, 0.0f};
    }
    return scene;
  }

  test_support::QuietPlayerTankHooks hooks_;
  std::unique_ptr<CPlayerTank> tank_;
};
