// The overview map's placing, what it leaves out, its blinks, its caption and its edge.
#include "battle/cockpit/overview_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/core/frame_time.h"
#include "tests/battle_cockpit/radar_fixture.h"

namespace {

// Side of the square map panel in pixels; at this fixture's zoom the blips fill columns 11 to 131
// and rows 13 to 133 of it.
constexpr int kSide = 136;
// The whole panel as the map's area, so blip pixels here are the panel's own coordinates.
constexpr RECT kWhole = {0, 0, kSide, kSide};

class OverviewMapTest : public RadarFixture {
 protected:
  void SetUp() override {
    RadarFixture::SetUp();
    // Zoom 1100 makes the map cover world coordinates -1100 to 1100 on both axes: 1100 is drawn,
    // 1100.5 is not.
    tank_->SetMapZoom(1100.0f);
    panel_ = MakePanel(kSide, kSide);
  }
  // Bases off the map, so that only what a test places shows.
  static RadarScene Empty() {
    RadarScene scene;
    for (std::uint32_t team = 0; team < kTeamCount; ++team) {
      // 5000 lies far outside the -1100 to 1100 square, so no base blip is drawn unless a test
      // moves one in.
      scene.bases[team] = {team, 5000.0f, 5000.0f, 0.0f};
    }
    return scene;
  }
  // Unlike the fixture's Tank, which offsets from the player's tank, these coordinates are
  // absolute world positions.
  static SceneTank MapTank(std::uint32_t id, std::int32_t team, float x, float y) {
    SceneTank tank;
    tank.id = id;
    tank.team = team;
    tank.body.x = x;
    tank.body.y = y;
    return tank;
  }

  std::unique_ptr<CPanel> panel_;
};

TEST_F(OverviewMapTest, BlipsPlaceTheArenaSquareNorthUp) {
  struct PlotCase {
    float x;
    float y;
    bool on;
    int px;
    int py;
  };
  // 120 pixels span the 2200 units, so 550 units move a blip 30 pixels: x 550 gives column 71 + 30
  // = 101 and y -550 gives row 73 + 30 = 103; a larger y moves a blip up the panel, so north is
  // up.
  const PlotCase cases[] = {
      {1100.0f, 1100.0f, true, 131, 13}, {-1100.0f, -1100.0f, true, 11, 133},
      {0.0f, 0.0f, true, 71, 73},        {550.0f, -550.0f, true, 101, 103},
      {1100.5f, 0.0f, false, 0, 0},      {0.0f, -1100.5f, false, 0, 0},
  };
  for (const PlotCase& c : cases) {
    const auto blip = PlotMapBlip(*tank_, c.x, c.y);
    ASSERT_EQ(blip.has_value(), c.on) << c.x << "," << c.y;
    if (c.on) {
      EXPECT_EQ(blip->px, c.px) << c.x << "," << c.y;
      EXPECT_EQ(blip->py, c.py) << c.x << "," << c.y;
    }
  }
}

TEST_F(OverviewMapTest, EnemyTanksAndDefensesStayOffTheMapAndEveryReconShows) {
  RadarScene scene = Empty();
  // This enemy tank and the team-2 defense below leave no pixel, as the count shows.
  scene.tanks.push_back(MapTank(KIND_TANK | 20, 1, -550.0f, 550.0f));
  scene.defenses.push_back({550.0f, 550.0f, 2, false, 3});
  // This own-team defense has its flag set and adds no pixel to the count either.
  scene.defenses.push_back({0.0f, 550.0f, 0, true, 4});
  scene.tanks.push_back(MapTank(KIND_TANK | 21, 0, 0.0f, 0.0f));
  scene.defenses.push_back({-550.0f, -550.0f, 0, false, 5});
  for (std::int32_t team = 0; team < 5; ++team) {
    scene.recons.push_back({-800.0f + 300.0f * static_cast<float>(team), -900.0f, team});
  }
  // Frame time 0 falls in the phase where nothing blinks, so every blip keeps its team colour.
  gFrameTime = 0;
  DrawMap(*tank_, scene, *panel_, kWhole);
  // The team mate's 2 x 2, the own defense's pixel and two pixels a recon.
  EXPECT_EQ(CountChanged(*panel_, 1), 4 + 1 + 5 * 2);
  EXPECT_EQ(Pixel(*panel_, 71, 73), Colour(0xF5));
  EXPECT_EQ(Pixel(*panel_, 41, 103), Colour(0xF5));
  // Palette indices of the recons of teams 0 to 4; team 4's is 0xFF, the white the blink test
  // looks for.
  const std::uint8_t reconIndices[] = {0xF5, 0xF3, 0xF4, 0xF2, 0xFF};
  for (std::int32_t team = 0; team < 5; ++team) {
    const auto blip = PlotMapBlip(*tank_, -800.0f + 300.0f * static_cast<float>(team), -900.0f);
    ASSERT_TRUE(blip.has_value());
    // A recon is two diagonal pixels, one below its anchor and one right of it; the anchor itself
    // keeps the fill, which is why each adds 2 to the count.
    EXPECT_EQ(Pixel(*panel_, blip->px, blip->py + 1), Colour(reconIndices[team])) << team;
    EXPECT_EQ(Pixel(*panel_, blip->px + 1, blip->py), Colour(reconIndices[team])) << team;
  }
}

TEST_F(OverviewMapTest, BasesAreHollowSquares) {
  RadarScene scene = Empty();
  // A team-1 base at the origin anchors at (71, 73), and its 4 x 4 square starts one pixel up and
  // left of that.
  scene.bases[1] = {1, 0.0f, 0.0f, 0.0f};
  DrawMap(*tank_, scene, *panel_, kWhole);
  const std::uint16_t c = Colour(0xF3);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const bool edge = row == 0 || row == 3 || column == 0 || column == 3;
      // The four inner pixels keep the fill 1, leaving 12 changed.
      EXPECT_EQ(Pixel(*panel_, 70 + column, 72 + row), edge ? c : 1) << row << "," << column;
    }
  }
  EXPECT_EQ(CountChanged(*panel_, 1), 12);
}

TEST_F(OverviewMapTest, BlinkPeriods) {
  struct BlinkCase {
    std::uint32_t frameTime;
    bool satellite;
    bool ownTankMarked;
    bool defenseMarked;
    bool reconSwapped;
  };
  // The own tank and the recon every 1024 ms, the satellite's defense object every 512 ms; in
  // the satellite view the own tank keeps its colour.
  const BlinkCase cases[] = {
      {0x000, false, false, false, false}, {0x1FF, false, false, false, false},
      {0x200, false, true, false, true},   {0x3FF, false, true, false, true},
      {0x400, false, false, false, false}, {0x000, true, false, false, false},
      {0x100, true, false, true, false},   {0x200, true, false, false, true},
      {0x300, true, false, true, true},
  };
  RadarScene scene = Empty();
  scene.tanks.push_back(MapTank(kOwnId, 0, 0.0f, 0.0f));
  // Its last field, 7, is the one the followed record names, so this defense at (101, 43) is the
  // one that blinks; the one with 8 at (41, 43) must not.
  scene.defenses.push_back({550.0f, 550.0f, 0, false, 7});
  scene.defenses.push_back({-550.0f, 550.0f, 0, false, 8});
  scene.recons.push_back({-550.0f, -550.0f, 2});
  scene.followed = SceneFollowed{0, false, 0, 7};
  const std::uint16_t w = Colour(0xFF);
  for (const BlinkCase& c : cases) {
    // A fresh panel for each case, so a pixel drawn in an earlier case cannot pass for this one's.
    panel_ = MakePanel(kSide, kSide);
    // Bit 0x200 of the frame time marks the own tank and swaps the recon (0x200 to 0x3FF on, 0x400
    // off again); bit 0x100 marks the followed defense, and only in the satellite view.
    gFrameTime = c.frameTime;
    tank_->satelliteView = c.satellite ? 1 : 0;
    // With the area's top at 20 the blips still land where they do over kWhole, at (71, 73) and
    // (101, 43).
    DrawMap(*tank_, scene, *panel_, RECT{0, 20, kSide, kSide});
    EXPECT_EQ(Pixel(*panel_, 71, 73) == w, c.ownTankMarked) << c.frameTime << " " << c.satellite;
    EXPECT_EQ(Pixel(*panel_, 101, 43) == w, c.defenseMarked) << c.frameTime << " " << c.satellite;
    EXPECT_NE(Pixel(*panel_, 41, 43), w) << "only the satellite's defense object blinks";
    // The recon anchors at (41, 103); in its swapped phase its pixels move from (41, 104) and (42,
    // 103) to the other diagonal, which includes (42, 104).
    EXPECT_EQ(Pixel(*panel_, 42, 104) == Colour(0xF4), c.reconSwapped) << c.frameTime;
    EXPECT_EQ(Pixel(*panel_, 41, 104) == Colour(0xF4), !c.reconSwapped) << c.frameTime;
  }
}

TEST_F(OverviewMapTest, TheCaptionNamesTheSatellitesCamera) {
  struct CaptionCase {
    std::int32_t state;
    bool personal;
    std::uint32_t address;
    const char* caption;
  };
  // The own tank's id, low 16 bits, combined with 0xF0000; KIND_DEFENSE | 1 is an address of
  // another form.
  const std::uint32_t ownDefense = (kOwnId & 0xFFFF) | 0xF0000;
  const CaptionCase cases[] = {
      {3, true, ownDefense, "\ac12"},  {5, true, ownDefense, "\aa12"},
      {6, true, ownDefense, "\aa12"},  {0, true, KIND_DEFENSE | 1, "\ab12"},
      {1, false, ownDefense, "\ab12"}, {2, false, KIND_DEFENSE | 1, "\aa12"},
  };
  for (const CaptionCase& c : cases) {
    // The camera number 12 ends every caption; the letter before it depends on the state, the
    // personal flag and the address, and states 5 and 6 give the same one.
    EXPECT_EQ(MapCaption(*tank_, {c.state, c.personal, c.address, 12}), c.caption) << c.state;
  }
}

// A map on a panel narrower than the map: the blips past its edge are not drawn, neither on the
// next row nor outside the pixels.
TEST_F(OverviewMapTest, BlipsStayInsideTheirPanel) {
  panel_ = MakePanel(100, 100);
  RadarScene scene = Empty();
  // At zoom 1100 this corner base would anchor at (131, 13), past the 100-pixel width.
  scene.bases[0] = {0, 1100.0f, 1100.0f, 0.0f};
  // The tank's x of 1100 also puts it at column 131.
  scene.tanks.push_back(MapTank(KIND_TANK | 21, 0, 1100.0f, 600.0f));
  DrawMap(*tank_, scene, *panel_, RECT{0, 0, 100, 100});
  EXPECT_EQ(CountChanged(*panel_, 1), 0);
}

}  // namespace
