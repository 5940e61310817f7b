// The gauges' drawers on the demo's cockpit: which dirty flags they clear, which frames of the
// strips they show and which rows and columns of the bars they light.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/cockpit/cockpit.h"
#include "battle/cockpit/cockpit_gauges.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/ui/hud_text.h"
#include "engine/r3x.h"
#include "tests/battle_cockpit/cockpit_fixture.h"
#include "tests/battle_cockpit/cockpit_on_empty_world.h"

namespace {

// Fixture for the gauge drawers on a cockpit built over an empty world; each test builds its own
// layout, and the helpers read panel pixels top-down and learn the cleared fill colour from the
// engine.
class GaugeDrawersTest : public CockpitOnEmptyWorld<CockpitTest> {
 protected:
  void Build(CockpitLayout layout) {
    // The small layout is built for a 320x240 screen and the others for 640x480; the invalidate
    // afterwards leaves the gauge flags set, so the first frame of drawers runs every drawer.
    const bool small = layout == CockpitLayout::kSmall;
    cockpit_.BuildCockpit(layout, small ? 320 : 640, small ? 240 : 480, ARENA_DEMO_GAME);
    cockpit_.InvalidateCockpit();
  }
  // Every panel written out: only the drawers mark them again.
  void WriteOutPanels() {
    for (int slot = 0; slot < kCockpitSlotCount; ++slot) {
      // A layout may leave a slot empty, so each slot is checked before it is drawn.
      if (CPanel* panel = cockpit_.slot(slot); panel != nullptr) {
        panel->Draw(0);
      }
    }
  }
  // Every gauge's drawer once, as a frame runs them.
  void DrawGauges(const CockpitGaugeValues& values, bool mapMode = false) {
    // Same order as a frame: score panel, weapons list or map with no map source, power gauges,
    // then target info.
    cockpit_.DrawScorePanel(values);
    cockpit_.DrawWeaponsOrMap(mapMode, weapons_, nullptr);
    cockpit_.DrawPowerGauges(values);
    cockpit_.DrawTargetInfo(values);
  }
  // The panel's pixel at (x, y) from its top, whichever way its rows are stored.
  static std::uint16_t PixelAt(const CPanel& panel, int x, int y) {
    const R3xGlideImage& image = *panel.image();
    // A 16-bit image stores its bottom row first, so y counts from the end: with a height of 128,
    // y = 0 reads stored row 127.
    const int row = image.sourceDepth == 16 ? image.height - 1 - y : y;
    return image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)];
  }
  // The fill colour of the cleared gauges.
  static std::uint16_t Transparent() {
    std::uint16_t pixel = 0;
    const RECT one{0, 0, 1, 1};
    // The expected colour is whatever the engine's fill writes into one pixel, not a fixed value,
    // so the checks follow the fill.
    r3xFill16(gGlideContext, &pixel, 1, 1, &one);
    return pixel;
  }

  // An empty weapons list, as default-constructed, passed to every weapons drawer.
  WeaponsListState weapons_;
};

// Mid-range values shared by every test, which overrides only the fields it varies; a nonzero
// shield maximum is the usual case.
CockpitGaugeValues Values() {
  CockpitGaugeValues v;
  v.kills = 3;
  v.deaths = 1;
  v.score = 250;
  v.armor = 60;
  v.armorMaximum = 100;
  v.crits = 30;
  v.critsMaximum = 100;
  v.frontShield = 40;
  v.rearShield = 20;
  v.shieldMaximum = 100;
  // The high nibble is the front level and the low nibble the rear, as the strip test shows: 3
  // gives front frame 5 - 3 = 2 and 1 gives rear frame 4.
  v.shieldLevels = 0x31;
  v.power = 50.0f;
  v.powerMaximum = 100;
  v.flow = -30;
  v.throttle = 50;
  v.turretSwivel = 64.0f;
  v.turretPitch = 20.0f;
  return v;
}

// The flow flag stays set in every case. The shield flags stay set only when the shield maximum is
// 0. The weapons flag stays set only while the map takes the weapons panel. The throttle flag
// stays set on the small layout.
TEST_F(GaugeDrawersTest, DrawersClearTheirFlagsButTheFlowGaugesAndShieldsWithoutAMaximum) {
  struct Case {
    CockpitLayout layout;
    int shieldMaximum;
    bool mapMode;
    // Flags still set after one frame of drawers.
    bool flow, frontShield, rearShield, weapons, throttle;
  };
  const Case cases[] = {
      {CockpitLayout::kCockpitPicture, 100, false, true, false, false, false, false},
      {CockpitLayout::kCockpitPicture, 0, false, true, true, true, false, false},
      {CockpitLayout::kSeparateBoxes, 100, false, true, false, false, false, false},
      // The map in the weapons panel: the list waits.
      {CockpitLayout::kSeparateBoxes, 100, true, true, false, false, true, false},
      // No map on the small screen; its throttle gauge is never drawn.
      {CockpitLayout::kSmall, 100, true, true, false, false, false, true},
      {CockpitLayout::kSmall, 0, false, true, true, true, false, true},
  };
  for (const Case& c : cases) {
    Build(c.layout);
    // Cleans every panel first, so the dirty checks below see only what the drawers marked.
    WriteOutPanels();
    CockpitGaugeValues values = Values();
    // A maximum of 0 is the case in which the shield drawers leave their flags set.
    values.shieldMaximum = c.shieldMaximum;
    DrawGauges(values, c.mapMode);
    const CCockpit::GaugeFlags& g = cockpit_.gauges();
    const int layout = static_cast<int>(c.layout);
    EXPECT_EQ(g.flow, c.flow) << layout;
    EXPECT_EQ(g.frontShield, c.frontShield) << layout << " " << c.shieldMaximum;
    EXPECT_EQ(g.rearShield, c.rearShield) << layout << " " << c.shieldMaximum;
    EXPECT_EQ(g.weapons, c.weapons) << layout << " " << c.mapMode;
    EXPECT_EQ(g.throttle, c.throttle) << layout;
    EXPECT_FALSE(g.power || g.armor || g.crits || g.score || g.target) << layout;
    // The weapons panel is dirty exactly when its list was drawn, that is, when its flag was
    // cleared.
    EXPECT_EQ(cockpit_.slot(kSlotWeapons)->dirty(), !c.weapons) << layout;
    for (const int text : {kSlotArmor, kSlotCrits, kSlotKills, kSlotDeaths, kSlotScore,
                           kSlotFlowGauge, kSlotTargetBox}) {
      EXPECT_TRUE(cockpit_.slot(text)->dirty()) << layout << " slot " << text;
    }
  }
}

TEST_F(GaugeDrawersTest, StripsShowTheValuesFrames) {
  struct Case {
    int armor;
    int crits;
    float swivel;
    std::uint8_t levels;
    float power;
    // Source left (top for the crits row) of each strip.
    int armorLeft, turretLeft, turretTop, frontLeft, rearLeft, powerLeft;
  };
  // Row two traced: armor 60 of 100 is frame 1 of 30 pixels, so left is 30. Crits 30 is row 1 of
  // 50, so top is 50. Swivel 64 is column 11 of 56. Level nibbles 3 and 1 give frames 2 and 4 of
  // 66. Power 50 of 100 gives a window left of 24.
  const Case cases[] = {
      {100, 0, 0.0f, 0x55, 100.0f, 0, 0, 0, 0, 0, 0},
      {60, 30, 64.0f, 0x31, 50.0f, 30, 11 * 56, 50, 2 * 66, 4 * 66, 24},
      {0, 100, 256.0f, 0x00, 0.0f, 4 * 30, 6 * 56, 4 * 50, 5 * 66, 5 * 66, 47},
      // Outside their ranges: kept on the strips.
      {250, 400, -100.0f, 0x9F, 900.0f, 0, 2 * 56, 4 * 50, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Build(CockpitLayout::kCockpitPicture);
    WriteOutPanels();
    CockpitGaugeValues values = Values();
    values.armor = c.armor;
    values.crits = c.crits;
    values.turretSwivel = c.swivel;
    values.shieldLevels = c.levels;
    values.power = c.power;
    // The shield values the box shows first: only the frames can move.
    values.frontShield = 0;
    values.rearShield = 0;
    DrawGauges(values);
    // Each strip is checked by its source rectangle alone: the frame it shows is the offset into
    // the strip.
    EXPECT_EQ(cockpit_.slot(kSlotArmorPicture)->source().left, c.armorLeft) << c.armor;
    EXPECT_EQ(cockpit_.slot(kSlotTurretPicture)->source().left, c.turretLeft) << c.swivel;
    EXPECT_EQ(cockpit_.slot(kSlotTurretPicture)->source().top, c.turretTop) << c.crits;
    EXPECT_EQ(cockpit_.slot(kSlotFrontShields)->source().left, c.frontLeft) << int{c.levels};
    EXPECT_EQ(cockpit_.slot(kSlotRearShields)->source().left, c.rearLeft) << int{c.levels};
    EXPECT_EQ(cockpit_.slot(kSlotPowerGauge)->source().left, c.powerLeft) << c.power;
    // The power window is always 47 pixels wide, whatever its left.
    EXPECT_EQ(cockpit_.slot(kSlotPowerGauge)->source().right, c.powerLeft + 47) << c.power;
    // Composed after the invalidate even where no frame moved.
    EXPECT_TRUE(cockpit_.slot(kSlotShieldBox)->dirty());
  }
}

TEST_F(GaugeDrawersTest, ThrottleAndFlowBarsLightTheirRowsAndColumns) {
  struct Case {
    int throttle;
    int flow;
    int firstRow, lastRow;
    int firstColumn, lastColumn;
  };
  // Bars of 128 rows and 47 columns: throttle 50 lights rows 32 up to 65 and flow 50 lights
  // columns 23 up to 34. Zero still lights a thin band around the middle.
  const Case cases[] = {
      {0, 0, 63, 65, 23, 24},
      {1, 1, 60, 65, 23, 24},
      {-100, -100, 63, 128, 0, 24},
      {50, 50, 32, 65, 23, 34},
  };
  for (const Case& c : cases) {
    // No write-out here: the invalidate alone keeps the flags set, so both bars are drawn on this
    // first frame.
    Build(CockpitLayout::kCockpitPicture);
    CockpitGaugeValues values = Values();
    values.throttle = c.throttle;
    values.flow = c.flow;
    DrawGauges(values);
    const CPanel& throttle = *cockpit_.slot(kSlotThrottleGauge);
    const CPanel& throttleBar = *cockpit_.slot(kSlotThrottleSource);
    // Column 10 of the throttle gauge is checked: lit rows must copy the bar image and every other
    // row must hold the cleared fill.
    for (int row = 0; row < 128; ++row) {
      const bool lit = row >= c.firstRow && row < c.lastRow;
      EXPECT_EQ(PixelAt(throttle, 10, row), lit ? PixelAt(throttleBar, 10, row) : Transparent())
          << c.throttle << " row " << row;
    }
    const CPanel& flow = *cockpit_.slot(kSlotFlowGauge);
    const CPanel& flowBar = *cockpit_.slot(kSlotFlowSource);
    // Row 5 of the flow gauge is checked the same way, column by column.
    for (int column = 0; column < 47; ++column) {
      const bool lit = column >= c.firstColumn && column < c.lastColumn;
      EXPECT_EQ(PixelAt(flow, column, 5), lit ? PixelAt(flowBar, column, 5) : Transparent())
          << c.flow << " column " << column;
    }
  }
}

TEST_F(GaugeDrawersTest, PitchStripIsRedrawnOnlyWhenItsMarkerMoves) {
  Build(CockpitLayout::kCockpitPicture);
  CPanel& strip = *cockpit_.slot(kSlotPitchStrip);
  const CockpitGaugeValues values = Values();
  struct Step {
    float pitch;
    bool invalidate;
    bool redrawn;
    int marker;
  };
  // A pitch of 20.1 keeps marker 42, so the strip stays clean. An invalidate at an unchanged
  // marker still redraws it. Pitch 0 puts the marker at 54, the middle of the 109 rows.
  const Step steps[] = {
      {20.0f, false, true, 42},  {20.0f, false, false, 42}, {20.1f, false, false, 42},
      {-45.0f, false, true, 81}, {-45.0f, true, true, 81},  {-45.0f, false, false, 81},
      {0.0f, false, true, 54},
  };
  for (const Step& step : steps) {
    if (step.invalidate) {
      cockpit_.InvalidateCockpit();
    }
    // Two draws leave the strip clean, which the assert checks before each step, so the dirty flag
    // below comes only from this step's drawer.
    strip.Draw(0);
    strip.Draw(0);
    ASSERT_FALSE(strip.dirty());
    CockpitGaugeValues frame = values;
    frame.turretPitch = step.pitch;
    cockpit_.DrawScorePanel(frame);
    EXPECT_EQ(strip.dirty(), step.redrawn) << step.pitch;
    EXPECT_EQ(cockpit_.pitchMarker(), step.marker) << step.pitch;
  }
  // The visible column shows the lit bar from the middle up to the marker at 20 degrees up.
  cockpit_.InvalidateCockpit();
  CockpitGaugeValues up = values;
  up.turretPitch = 20.0f;
  cockpit_.DrawScorePanel(up);
  for (int row = 0; row < 109; ++row) {
    const bool lit = row >= 42 && row < 55;
    // Column 4 of the 109-row strip is compared with column 12 of the same strip on lit rows and
    // column 20 elsewhere; the lit rows 42 up to 55 are the pitch bar for marker 42.
    EXPECT_EQ(PixelAt(strip, 4, row), PixelAt(strip, lit ? 12 : 20, row)) << row;
  }
}

TEST_F(GaugeDrawersTest, TargetBoxAndWeaponsListRedrawOnlyWhenFlagged) {
  Build(CockpitLayout::kSeparateBoxes);
  CockpitGaugeValues values = Values();
  values.targetId = 0x1234;
  values.targetTank = CockpitTargetTank{"Rival", 2, 0x53, 120000};
  values.targetRange = 300;
  weapons_.cannon = {"Cannon"};
  // The invalidate left both flags set, so this first frame draws the target box and the list.
  DrawGauges(values);
  CPanel& box = *cockpit_.slot(kSlotTargetBox);
  CPanel& list = *cockpit_.slot(kSlotWeapons);
  EXPECT_TRUE(box.dirty());
  EXPECT_TRUE(list.dirty());
  // The target's shield frames: front level 5, rear level 3.
  EXPECT_EQ(cockpit_.slot(kSlotTargetFrontShield)->source().left, 0);
  // Rear level 3 is frame 2, and the target's shield frames are 5 pixels wide.
  EXPECT_EQ(cockpit_.slot(kSlotTargetRearShield)->source().left, 2 * 5);
  for (CPanel* panel : {&box, &list}) {
    panel->Draw(0);
    panel->Draw(0);
  }
  // Once both panels are clean, a frame with unchanged values and cleared flags must not draw
  // them.
  DrawGauges(values);
  EXPECT_FALSE(box.dirty());
  EXPECT_FALSE(list.dirty());
  // Setting the flags by hand is enough to make the same values draw again.
  cockpit_.gauges().target = true;
  cockpit_.gauges().weapons = true;
  DrawGauges(values);
  EXPECT_TRUE(box.dirty());
  EXPECT_TRUE(list.dirty());
}

// A newline in the target's name draws on the name's own row, in each layout: the box below
// the name is drawn as it is for an ordinary name.
TEST_F(GaugeDrawersTest, TheTargetsNameStaysOnItsRow) {
  for (const CockpitLayout layout : {CockpitLayout::kSeparateBoxes, CockpitLayout::kSmall}) {
    Build(layout);
    const auto box = [this](const char* name) {
      CockpitGaugeValues values = Values();
      values.targetId = 0x1234;
      values.targetTank = CockpitTargetTank{name, 2, 0x53, 120000};
      values.targetRange = 300;
      // The target flag is set before each call so every name is drawn afresh, not skipped.
      cockpit_.gauges().target = true;
      cockpit_.DrawTargetInfo(values);
      const CPanel& panel = *cockpit_.slot(kSlotTargetBox);
      std::vector<std::uint16_t> below;
      // Only rows from y = 14 down are kept, so the name's own row may differ while the rest of
      // the box must match.
      for (int y = 14; y < panel.height(); ++y) {
        for (int x = 0; x < panel.rowLength(); ++x) {
          below.push_back(PixelAt(panel, x, y));
        }
      }
      return below;
    };
    const std::vector<std::uint16_t> ordinary = box("Rival");
    for (const char* name : {"Rival\nRival", "Rival\n\akRival"}) {
      SCOPED_TRACE(::testing::PrintToString(std::string(name)));
      EXPECT_EQ(box(name), ordinary);
    }
    // The cockpit is freed before the next layout is built over it.
    cockpit_.FreeCockpit();
  }
}

}  // namespace
