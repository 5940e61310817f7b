// The radar's scope, patterns, flags and targets over scenes made by hand.
#include "battle/cockpit/radar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "battle/arena/charge_zones.h"
#include "battle/arena/mine.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/core/game_param_rows.h"
#include "tests/battle_cockpit/radar_fixture.h"

namespace {

// Side of the scope panel; at radarRange 500 this gives 104 / 1000 = 0.104 pixels a unit, so a
// blip 100 units away sits about 10 pixels from the centre.
constexpr int kSide = 104;
// Differs from the display's fill of 1: after a pass, CountChanged against this value counts only
// blips, and against 1 it shows whether the background was copied at all.
constexpr std::uint16_t kBackgroundFill = 0x0123;
// Any non-null module record: the radar only asks whether one is fitted.
constexpr int kFittedModule = 1;

class RadarTest : public RadarFixture {
 protected:
  void SetUp() override {
    RadarFixture::SetUp();
    display_ = MakePanel(kSide, kSide);
    background_ = MakePanel(kSide, kSide, kBackgroundFill);
    // Range 500 is the default here; tests that need another range set it before their pass.
    tank_->radarRange = 500.0f;
  }
  // One radar pass: it copies the background, draws the scene's blips and updates the tank's
  // charge flags, recon lamp and target.
  void Draw(const RadarScene& scene) { radar_.DrawRadar(*tank_, scene, *display_, *background_); }
  void Fit(PlayerModuleKind module) { tank_->modules[module] = &kFittedModule; }
  // Stores the float's bits as the confirmed value of the targeting range parameter, so the next
  // pass uses it.
  static void SetTargetingRange(float range) {
    GameParamTable[PARAM_TARGETING_RANGE].SetConfirmed(std::bit_cast<std::uint32_t>(range));
  }
  // The colour at a blip's anchor.
  std::uint16_t At(const RadarBlip& blip) const { return Pixel(*display_, blip.px, blip.py); }

  CRadar radar_;
  std::unique_ptr<CPanel> display_;
  std::unique_ptr<CPanel> background_;
};

// dx and dy are offsets from the tank in world units; distance is the radar's octagonal measure.
struct BlipCase {
  float heading;
  int dx;
  int dy;
  int distance;
  int px;
  int py;
};

// Range 500 on 104 pixels: 0.104 pixels a world unit; the centre pixel is (51, 51). Heading 0
// faces +x, heading 128 faces +y; ahead is up and the right hand right.
TEST_F(RadarTest, BlipsTurnWithTheHeading) {
  // Heading 128 is a quarter turn and 64 an eighth. Distance is octagonal, the longer axis plus
  // half the shorter: (100, 100) gives 100 + 50 = 150.
  const BlipCase cases[] = {
      {0.0f, 100, 0, 100, 51, 41},     // ahead
      {0.0f, 0, 100, 100, 41, 51},     // +y lies to the left
      {0.0f, 0, -100, 100, 61, 51},    // -y to the right
      {0.0f, -100, 0, 100, 51, 61},    // behind
      {0.0f, 100, 100, 150, 40, 40},   // ahead left, the octagonal distance
      {128.0f, 0, 100, 100, 51, 41},   // facing +y: +y ahead
      {128.0f, 100, 0, 100, 61, 51},   // and +x to the right
      {256.0f, 100, 0, 100, 51, 61},   // facing -x: +x behind
      {64.0f, 100, 100, 150, 51, 36},  // facing the diagonal
      {0.0f, 0, 0, 0, 51, 51},         // the tank itself
  };
  // Each case draws a pass with its heading before plotting, so the plot is checked against the
  // latest pass.
  for (const BlipCase& c : cases) {
    tank_->heading = c.heading;
    Draw(FarBases());
    const RadarBlip blip = radar_.PlotRadarBlip(kCentre + static_cast<float>(c.dx),
                                                kCentre + static_cast<float>(c.dy));
    EXPECT_EQ(blip.distance, c.distance) << c.heading << " " << c.dx << "," << c.dy;
    EXPECT_TRUE(blip.inside);
    EXPECT_EQ(blip.px, c.px) << c.heading << " " << c.dx << "," << c.dy;
    EXPECT_EQ(blip.py, c.py) << c.heading << " " << c.dx << "," << c.dy;
  }
}

// Coordinates are held to +-2^30: a tank and an object at opposite ends lie 2^31 apart on an axis,
// and a distance past the int range stops at its end, beyond every range.
TEST_F(RadarTest, DistancesAtTheEndsOfTheCoordinateRange) {
  // 1e12 lies beyond the clamp of 2^30, so it stands for either end of the coordinate range.
  constexpr float kFar = 1.0e12f;
  // The value a distance past the int range stops at.
  constexpr int kMost = std::numeric_limits<int>::max();
  const struct {
    float tankX;
    float tankY;
    float x;
    float y;
    int distance;
  } cases[] = {
      {-kFar, 0.0f, kFar, 0.0f, kMost},       // +2^31 on one axis
      {kFar, 0.0f, -kFar, 0.0f, kMost},       // -2^31
      {-kFar, -kFar, kFar, kFar, kMost},      // 2^31 on both
      {0.0f, 0.0f, kFar, kFar, 1610612736},   // 2^30 on both: 2^30 + 2^29
      {0.0f, 0.0f, -kFar, 0.0f, 1073741824},  // -2^30
      {kCentre, kCentre, kCentre - 1.0f, kCentre, 1},
      {kCentre, kCentre, kCentre, kCentre, 0},
      {kCentre, kCentre, kCentre + 100.0f, kCentre + 100.0f, 150},
  };
  for (const auto& c : cases) {
    // The tank is moved before its pass, which is drawn again for each case.
    tank_->position[0] = c.tankX;
    tank_->position[1] = c.tankY;
    Draw(FarBases());
    const RadarBlip blip = radar_.PlotRadarBlip(c.x, c.y);
    EXPECT_EQ(blip.distance, c.distance) << c.tankX << "," << c.tankY << " " << c.x << "," << c.y;
    // Every case here is either beyond range 500 or close to the centre, so inside follows the
    // distance alone.
    EXPECT_EQ(blip.inside, c.distance < 500) << c.tankX << " " << c.x;
  }
}

TEST_F(RadarTest, TheRangeAndTheEdgesBoundTheScope) {
  struct EdgeCase {
    int ahead;
    bool inside;
  };
  // Ahead 470 lands 3 pixels off the top edge, 480 two: too close.
  const EdgeCase cases[] = {{500, false}, {499, false}, {480, false}, {470, true}, {100, true}};
  // 499 and 480 are within the 500 range yet still outside: the scope's edge, not only the range,
  // bounds a blip.
  for (const EdgeCase& c : cases) {
    RadarScene scene = FarBases();
    scene.tanks.push_back(Tank(KIND_TANK | 9, 1, static_cast<float>(c.ahead), 0.0f));
    Draw(scene);
    const RadarBlip blip = radar_.PlotRadarBlip(kCentre + static_cast<float>(c.ahead), kCentre);
    EXPECT_EQ(blip.inside, c.inside) << c.ahead;
    // An enemy tank that shows is a full 4 x 4 square, 16 pixels; a blip that is not inside draws
    // none.
    EXPECT_EQ(CountChanged(*display_, kBackgroundFill), c.inside ? 16 : 0) << c.ahead;
  }
}

TEST_F(RadarTest, PatternsOfEachObjectKind) {
  RadarScene scene = FarBases();
  // Each 100 units from the tank in its own direction; the tank faces +x.
  scene.bases[2] = {2, kCentre + 100.0f, kCentre, 0.0f};
  scene.defenses.push_back({kCentre - 100.0f, kCentre, 1, false, 0});
  scene.recons.push_back({kCentre, kCentre + 100.0f, 3, true, true});
  scene.flags.push_back({kCentre, kCentre - 100.0f, 0});
  scene.missiles.push_back({kCentre + 200.0f, kCentre, 0});
  scene.mines.push_back({kCentre - 200.0f, kCentre, 0, CMine::kDetonation});
  Draw(scene);
  // Team colours by palette index: 0xF5 team 0, 0xF3 team 1, 0xF4 team 2, 0xF2 team 3, with 0xFF
  // white.
  const std::uint16_t c2 = Colour(0xF4);
  const std::uint16_t c1 = Colour(0xF3);
  const std::uint16_t c3 = Colour(0xF2);
  const std::uint16_t c0 = Colour(0xF5);
  const std::uint16_t w = Colour(0xFF);
  const std::uint16_t o = kBackgroundFill;
  struct PatternCase {
    float dx;
    float dy;
    std::uint16_t rows[4][4];
  };
  // Each pattern starts one pixel up and left of the anchor: a base is a full square with white at
  // the ends of its middle rows, a defense a square with its corners cut, a recon a hollow square,
  // a flag a square with a white bottom row, a missile a white 2 x 2 and a mine a white cut-corner
  // square.
  const PatternCase cases[] = {
      {100.0f, 0.0f, {{c2, c2, c2, c2}, {w, c2, c2, w}, {w, c2, c2, w}, {c2, c2, c2, c2}}},
      {-100.0f, 0.0f, {{o, c1, c1, o}, {c1, c1, c1, c1}, {c1, c1, c1, c1}, {o, c1, c1, o}}},
      {0.0f, 100.0f, {{c3, c3, c3, c3}, {c3, o, o, c3}, {c3, o, o, c3}, {c3, c3, c3, c3}}},
      {0.0f, -100.0f, {{c0, c0, c0, c0}, {c0, c0, c0, c0}, {c0, c0, c0, c0}, {w, w, w, w}}},
      {200.0f, 0.0f, {{o, o, o, o}, {o, w, w, o}, {o, w, w, o}, {o, o, o, o}}},
      {-200.0f, 0.0f, {{o, w, w, o}, {w, w, w, w}, {w, w, w, w}, {o, w, w, o}}},
  };
  for (const PatternCase& c : cases) {
    const RadarBlip blip = radar_.PlotRadarBlip(kCentre + c.dx, kCentre + c.dy);
    ASSERT_TRUE(blip.inside);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(Pixel(*display_, blip.px - 1 + column, blip.py - 1 + row), c.rows[row][column])
            << c.dx << "," << c.dy << " row " << row << " column " << column;
      }
    }
  }
  // 16 base + 12 defense + 12 recon + 16 flag + 4 missile + 12 mine = 72 changed pixels, so
  // nothing else was drawn.
  EXPECT_EQ(CountChanged(*display_, kBackgroundFill), 16 + 12 + 12 + 16 + 4 + 12);
}

TEST_F(RadarTest, OnlyTheOwnTeamsDetonationMinesShow) {
  RadarScene scene = FarBases();
  // An enemy team's detonation mine and an own proximity mine, both well in range, leave the scope
  // bare.
  scene.mines.push_back({kCentre + 100.0f, kCentre, 1, CMine::kDetonation});
  scene.mines.push_back({kCentre + 100.0f, kCentre + 100.0f, 0, CMine::kProximity});
  Draw(scene);
  EXPECT_EQ(CountChanged(*display_, kBackgroundFill), 0);
}

// A panel under 50 pixels or a range under one unit: no copy of the background, no blip, and
// every flag, the lamp and the target stay as they were.
// A panel under 50 pixels draws nothing and changes nothing. A range under one unit holds no
// blip: the scope is the bare background, the charge flags clear, and a manual target beyond
// the targeting range is dropped.
TEST_F(RadarTest, NoPassOnASmallPanelAndNoBlipWithoutRange) {
  struct RangeCase {
    int width;
    int height;
    float range;
    bool pass;
  };
  const RangeCase cases[] = {
      {48, kSide, 500.0f, false}, {kSide, 49, 500.0f, false},    {kSide, kSide, 0.5f, true},
      {kSide, kSide, 0.0f, true}, {kSide, kSide, -100.0f, true},
  };
  // Targeting range 250 puts the target tank at 5000 beyond it, so a pass that checks the target
  // drops it.
  SetTargetingRange(250.0f);
  for (const RangeCase& c : cases) {
    display_ = MakePanel(c.width, c.height);
    background_ = MakePanel(c.width, c.height, kBackgroundFill);
    tank_->radarRange = c.range;
    // Preset flags, lamp and target, so an untouched tank can be told from one a pass has updated.
    tank_->chargeZones = {1, 0, 1, 0, 1, 0, 1};
    tank_->reconRelation = -1;
    tank_->targetingOff = 0;
    tank_->target = KIND_TANK | 9;
    tank_->weaponsDirty = 0;
    tank_->targetDirty = 0;
    RadarScene scene = FarBases();
    // A base 20 units ahead would charge the tank if it showed; with no blip its charge flag
    // clears instead.
    scene.bases[0] = {0, kCentre + 20.0f, kCentre, 0.0f};
    scene.tanks.push_back(Tank(KIND_TANK | 9, 1, 5000.0f, 0.0f));
    Draw(scene);
    const std::string name =
        std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.range);
    // Panels 48 wide or 49 high: not even the background is copied, so the display keeps its fill
    // of 1.
    if (!c.pass) {
      EXPECT_EQ(CountChanged(*display_, 1), 0) << name;
      const std::array<std::uint32_t, kChargeZones> unchanged = {1, 0, 1, 0, 1, 0, 1};
      EXPECT_EQ(tank_->chargeZones, unchanged) << name;
      EXPECT_EQ(tank_->reconRelation, -1) << name;
      EXPECT_EQ(tank_->target, KIND_TANK | 9u) << name;
      EXPECT_EQ(tank_->weaponsDirty, 0u) << name;
      EXPECT_EQ(tank_->targetDirty, 0u) << name;
      continue;
    }
    EXPECT_EQ(CountChanged(*display_, kBackgroundFill), 0) << name;
    EXPECT_EQ(tank_->chargeZones, (std::array<std::uint32_t, kChargeZones>{})) << name;
    EXPECT_EQ(tank_->reconRelation, 0) << name;
    // The charge flags fell from the preset pattern to zero and weaponsDirty rose; in the base
    // test it stays 0 when no flag is set.
    EXPECT_EQ(tank_->weaponsDirty, 1u) << name;
    // The tank at 5000 lies beyond the targeting range of 250, so the manual target is dropped and
    // targetDirty raised, as in the manual-target test.
    EXPECT_EQ(tank_->target, 0u) << name;
    EXPECT_EQ(tank_->targetDirty, 1u) << name;
  }
}

TEST_F(RadarTest, StealthedEnemiesNeedTheDopplerRadar) {
  RadarScene scene = FarBases();
  scene.tanks.push_back(Tank(KIND_TANK | 9, 1, 100.0f, 0.0f, true));    // enemy ahead
  scene.tanks.push_back(Tank(KIND_TANK | 10, 0, -100.0f, 0.0f, true));  // team mate behind
  for (const bool doppler : {false, true}) {
    // Without the Doppler module the stealthed enemy leaves the background at its anchor; the
    // stealthed team mate shows in team 0's colour either way.
    tank_->modules[kDopplerRadarModule] = doppler ? &kFittedModule : nullptr;
    Draw(scene);
    EXPECT_EQ(At(radar_.PlotRadarBlip(kCentre + 100.0f, kCentre)),
              doppler ? Colour(0xF3) : kBackgroundFill)
        << doppler;
    EXPECT_EQ(At(radar_.PlotRadarBlip(kCentre - 100.0f, kCentre)), Colour(0xF5)) << doppler;
  }
}

TEST_F(RadarTest, AutoTargetingPicksTheNearestTankAheadWithinTheTargetingRange) {
  struct AutoCase {
    float targetingRange;
    std::uint32_t target;
    int range;
  };
  // Ahead at 300 and 200, one at 100 off the centre column, one behind.
  const AutoCase cases[] = {{800.0f, KIND_TANK | 12, 200}, {150.0f, 0, 200}};
  // Tank 13 has the shortest octagonal distance, 100 + 30 = 130, but sits 60 units off the centre
  // column and is skipped; tank 12 at 200 beats tank 11 at 300. With a targeting range of 150 none
  // qualifies, yet targetRange still holds 200.
  for (const AutoCase& c : cases) {
    SetTargetingRange(c.targetingRange);
    tank_->targetingOff = 1;
    tank_->target = 0;
    tank_->targetDirty = 0;
    RadarScene scene = FarBases();
    scene.tanks.push_back(Tank(KIND_TANK | 11, 1, 300.0f, 0.0f));
    scene.tanks.push_back(Tank(KIND_TANK | 12, 2, 200.0f, 0.0f));
    scene.tanks.push_back(Tank(KIND_TANK | 13, 3, 100.0f, 60.0f));
    scene.tanks.push_back(Tank(KIND_TANK | 14, 1, -50.0f, 0.0f));
    Draw(scene);
    EXPECT_EQ(tank_->target, c.target) << c.targetingRange;
    EXPECT_EQ(tank_->targetRange, c.range) << c.targetingRange;
    // targetDirty rises only when the target changes; a target that stays 0 leaves it clear.
    EXPECT_EQ(tank_->targetDirty, c.target != 0 ? 1u : 0u) << c.targetingRange;
  }
}

TEST_F(RadarTest, AutoTargetingDropsItsTargetWhenNoneIsAhead) {
  tank_->targetingOff = 1;
  tank_->target = KIND_TANK | 12;
  RadarScene scene = FarBases();
  // The old target, now behind, is the only tank, so auto targeting clears it.
  scene.tanks.push_back(Tank(KIND_TANK | 12, 2, -200.0f, 0.0f));
  Draw(scene);
  EXPECT_EQ(tank_->target, 0u);
  EXPECT_EQ(tank_->targetDirty, 1u);
}

TEST_F(RadarTest, AManualTargetIsKeptInRangeAndDroppedBeyondIt) {
  struct ManualCase {
    float ahead;
    std::uint32_t target;
    std::uint32_t dirty;
  };
  SetTargetingRange(250.0f);
  // 200 is within the 250 targeting range and the target is kept without a dirty flag; 300 is
  // beyond it, so the target becomes 0 and targetDirty rises.
  const ManualCase cases[] = {{200.0f, KIND_TANK | 12, 0}, {300.0f, 0, 1}};
  for (const ManualCase& c : cases) {
    tank_->targetingOff = 0;
    tank_->target = KIND_TANK | 12;
    tank_->targetDirty = 0;
    RadarScene scene = FarBases();
    scene.tanks.push_back(Tank(KIND_TANK | 12, 2, c.ahead, 0.0f));
    Draw(scene);
    EXPECT_EQ(tank_->target, c.target) << c.ahead;
    EXPECT_EQ(tank_->targetDirty, c.dirty) << c.ahead;
    // targetRange is set from the tank's distance even when the target is dropped.
    EXPECT_EQ(tank_->targetRange, static_cast<int>(c.ahead));
    // The manual target shows in its own colour.
    EXPECT_EQ(At(radar_.PlotRadarBlip(kCentre + c.ahead, kCentre)), Colour(0xF0));
  }
}

TEST_F(RadarTest, BasesChargeAndLeechOnlyWhenOnTheRadar) {
  struct BaseCase {
    float radarRange;
    std::uint32_t team;
    float distance;
    std::uint32_t charge;
    std::uint32_t leech;
  };
  // Both distances are 60 by default.
  const BaseCase cases[] = {
      {500.0f, 0, 50.0f, 1, 0}, {500.0f, 0, 70.0f, 0, 0}, {40.0f, 0, 50.0f, 0, 0},
      {500.0f, 1, 50.0f, 0, 1}, {500.0f, 4, 50.0f, 0, 0},
  };
  // A base at 50 charges or leeches only while the radar range reaches it: with range 40 it is off
  // the scope and both flags stay 0. A base whose team is 4 does neither.
  for (const BaseCase& c : cases) {
    tank_->radarRange = c.radarRange;
    tank_->chargeZones = {};
    tank_->weaponsDirty = 0;
    RadarScene scene = FarBases();
    // team % kTeamCount picks the slot this case's base goes into; the other slots keep their
    // far-off bases.
    scene.bases[c.team % kTeamCount] = {c.team, kCentre + c.distance, kCentre, 0.0f};
    Draw(scene);
    EXPECT_EQ(tank_->chargeZones[kZoneOwnBase], c.charge) << c.radarRange << " " << c.team;
    EXPECT_EQ(tank_->chargeZones[kZoneEnemyBase], c.leech) << c.radarRange << " " << c.team;
    // weaponsDirty rises exactly when a charge or leech flag was set in this pass.
    EXPECT_EQ(tank_->weaponsDirty, c.charge | c.leech);
  }
}

TEST_F(RadarTest, DefensesChargeTheOwnTeamWithinTheirDistances) {
  struct DefenseCase {
    std::int32_t team;
    bool hidden;
    bool receiver;
    float distance;
    std::uint32_t drone;
    std::uint32_t power;
  };
  // The drone charges within 30, the power receiver within 60.
  const DefenseCase cases[] = {
      {0, false, true, 20.0f, 1, 1}, {0, false, false, 20.0f, 1, 0}, {0, false, true, 45.0f, 0, 1},
      {1, false, true, 20.0f, 0, 0}, {0, true, true, 20.0f, 0, 0},
  };
  // Hidden or enemy defenses charge nothing; the power receiver's zone also needs the module
  // fitted, as the second case shows.
  for (const DefenseCase& c : cases) {
    tank_->modules[kPowerReceiverModule] = c.receiver ? &kFittedModule : nullptr;
    tank_->chargeZones = {};
    RadarScene scene = FarBases();
    scene.defenses.push_back({kCentre + c.distance, kCentre, c.team, c.hidden, 0});
    Draw(scene);
    EXPECT_EQ(tank_->chargeZones[kZoneOwnDrone], c.drone) << c.team << " " << c.distance;
    EXPECT_EQ(tank_->chargeZones[kZonePowerReceiver], c.power) << c.team << " " << c.distance;
  }
}

TEST_F(RadarTest, ReconsLightTheLampChargeLeechAndOfferTheCapture) {
  struct ReconCase {
    std::int32_t team;
    float distance;
    bool visible;
    bool capture;
    std::int32_t lamp;
    std::uint32_t charge;
    std::uint32_t leech;
    std::uint32_t captureReady;
  };
  // Charge and leech within 40, the lamp and the capture within 10.
  const ReconCase cases[] = {
      {0, 5.0f, true, false, 1, 1, 0, 0},   {0, 5.0f, false, false, -1, 1, 0, 0},
      {0, 30.0f, true, false, 0, 1, 0, 0},  {1, 30.0f, true, false, 0, 0, 1, 0},
      {1, 5.0f, false, false, -1, 0, 1, 0}, {1, 5.0f, true, true, -1, 0, 1, 1},
      {4, 5.0f, true, false, 1, 0, 0, 0},
  };
  // reconRelation is 1 for a visible own-team recon within 10, -1 for a hidden one or an enemy one
  // there, and 0 for one at 30. A team-4 recon lights 1 but neither charges nor leeches.
  for (const ReconCase& c : cases) {
    tank_->modules[kReconCaptureModule] = c.capture ? &kFittedModule : nullptr;
    // Capture readiness is tried only with the module fitted and a stock of 2 together, and it
    // shows only for an enemy recon within 10.
    tank_->stocks[kReconCaptureStock] = c.capture ? 2 : 0;
    tank_->chargeZones = {};
    RadarScene scene = FarBases();
    scene.recons.push_back({kCentre + c.distance, kCentre, c.team, c.visible, true});
    Draw(scene);
    EXPECT_EQ(tank_->reconRelation, c.lamp) << c.team << " " << c.distance;
    EXPECT_EQ(tank_->chargeZones[kZoneReconCharge], c.charge) << c.team << " " << c.distance;
    EXPECT_EQ(tank_->chargeZones[kZoneReconLeech], c.leech) << c.team << " " << c.distance;
    EXPECT_EQ(tank_->chargeZones[kZoneReconCapture], c.captureReady) << c.team;
  }
}

}  // namespace
