#include "battle/cockpit/cockpit_gauges.h"

#include <cstring>
#include <limits>
#include <string>

#include "battle/ui/panel.h"
#include "tests/battle_cockpit/cockpit_fixture.h"

namespace {

// The percentage of a maximum, which may be any chassis row the server sends: past 21,474,836
// points the product of 100 takes more than 32 bits.
TEST(CockpitGaugesTest, ArmorFrames) {
  constexpr int kMost = std::numeric_limits<int>::max();
  struct Case {
    int armor;
    int maximum;
    int frame;
  };
  for (const Case c :
       {Case{100, 100, 0}, Case{76, 100, 0}, Case{75, 100, 1}, Case{51, 100, 1}, Case{50, 100, 2},
        Case{26, 100, 2}, Case{25, 100, 3}, Case{1, 100, 3}, Case{0, 100, 4},
        // Outside the range: kept on the strip.
        Case{250, 100, 0}, Case{-40, 100, 4},
        // Large maxima.
        Case{30000000, 30000000, 0}, Case{kMost, kMost, 0}, Case{kMost / 2, kMost, 2},
        Case{-kMost, kMost, 4}}) {
    EXPECT_EQ(ArmorFrame(c.armor, c.maximum), c.frame) << c.armor << " of " << c.maximum;
  }
}

TEST(CockpitGaugesTest, CritsRows) {
  constexpr int kMost = std::numeric_limits<int>::max();
  struct Case {
    int crits;
    int maximum;
    int row;
  };
  for (const Case c :
       {Case{0, 100, 0}, Case{20, 100, 0}, Case{21, 100, 1}, Case{40, 100, 1}, Case{41, 100, 2},
        Case{61, 100, 3}, Case{80, 100, 3}, Case{81, 100, 4}, Case{100, 100, 4}, Case{300, 100, 4},
        Case{-50, 100, 0},
        // Large maxima.
        Case{30000000, 30000000, 4}, Case{kMost, kMost, 4}, Case{kMost / 2, kMost, 2}}) {
    EXPECT_EQ(CritsRow(c.crits, c.maximum), c.row) << c.crits << " of " << c.maximum;
  }
}

TEST(CockpitGaugesTest, SwivelColumns) {
  struct Case {
    float swivel;
    int column;
  };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // 2^40 units are whole turns: that far below 0 shows the column of 0, that far above it the
  // column of 1024, the truncation going toward zero.
  constexpr float kTurns = 1099511627776.0f;
  for (const Case c : {Case{0.0f, 0}, Case{64.0f, 11}, Case{256.0f, 6}, Case{-100.0f, 2},
                       Case{2000.0f, 2}, Case{1024.0f, 1}, Case{-kTurns, 0}, Case{kTurns, 1},
                       // No number: straight ahead.
                       Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{kInfinity, 0},
                       Case{-kInfinity, 0}}) {
    const int column = SwivelColumn(c.swivel);
    EXPECT_EQ(column, c.column) << c.swivel;
    EXPECT_GE(column, 0);
    EXPECT_LT(column, 12);
  }
}

// The small layout's battery figure: the whole units, held to the int range.
TEST(CockpitGaugesTest, BatteryFigures) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float power;
    const char* text;
  };
  for (const Case c :
       {Case{0.0f, "\afB:0"}, Case{1234.9f, "\afB:1234"}, Case{2147483520.0f, "\afB:2147483520"},
        Case{2147483648.0f, "\afB:2147483647"}, Case{3.0e38f, "\afB:2147483647"},
        Case{kInfinity, "\afB:2147483647"}, Case{-kInfinity, "\afB:-2147483648"},
        Case{std::numeric_limits<float>::quiet_NaN(), "\afB:0"}}) {
    EXPECT_EQ(FormatBatteryFigure(c.power), c.text) << c.power;
  }
}

TEST(CockpitGaugesTest, ShieldFrames) {
  EXPECT_EQ(ShieldFrame(5), 0);
  EXPECT_EQ(ShieldFrame(0), 5);
  EXPECT_EQ(ShieldFrame(3), 2);
  EXPECT_EQ(ShieldFrame(9), 0);
  EXPECT_EQ(ShieldFrame(-2), 5);
}

// A throttle far outside -100..100, up to the ends of the range, lights the whole half.
TEST(CockpitGaugesTest, ThrottleRowsOfTheTallGauge) {
  struct Case {
    int throttle;
    int first;
    int last;
  };
  constexpr int kLeast = std::numeric_limits<int>::min();
  constexpr int kMost = std::numeric_limits<int>::max();
  for (const Case c : {Case{1, 60, 65}, Case{6, 60, 65}, Case{100, 0, 65}, Case{-100, 63, 128},
                       Case{0, 63, 65}, Case{50, 32, 65}, Case{-300, 63, 128}, Case{-1, 63, 68},
                       Case{100'000'000, 0, 65}, Case{kMost, 0, 65}, Case{kLeast, 63, 128}}) {
    EXPECT_EQ(ThrottleRows(c.throttle, 128), std::make_pair(c.first, c.last)) << c.throttle;
  }
}

TEST(CockpitGaugesTest, FlowColumns) {
  struct Case {
    int flow;
    int first;
    int last;
  };
  for (const Case c : {Case{0, 23, 24}, Case{1, 23, 24}, Case{100, 23, 46}, Case{-1, 22, 24},
                       Case{-100, 0, 24}, Case{50, 23, 34}}) {
    EXPECT_EQ(FlowColumns(c.flow, 47), std::make_pair(c.first, c.last)) << c.flow;
  }
}

TEST(CockpitGaugesTest, PitchMarkerAndBarOfTheTallStrip) {
  struct Case {
    float pitch;
    int position;
    int first;
    int last;
  };
  for (const Case c : {Case{0.0f, 54, 54, 55}, Case{20.0f, 42, 42, 55}, Case{-45.0f, 81, 53, 81},
                       Case{90.0f, 0, 0, 55}, Case{-90.0f, 109, 53, 109},
                       // Outside the range, or no number: kept on the strip.
                       Case{1.0e9f, 0, 0, 55}, Case{-400.0f, 109, 53, 109},
                       Case{std::numeric_limits<float>::quiet_NaN(), 54, 54, 55}}) {
    const int position = PitchPosition(c.pitch, 109);
    EXPECT_EQ(position, c.position) << c.pitch;
    EXPECT_EQ(PitchBarRows(position, 109), std::make_pair(c.first, c.last)) << c.pitch;
  }
}

TEST(CockpitGaugesTest, PowerWindowOfTheTwoWidthStrip) {
  struct Case {
    float power;
    int maximum;
    int left;
  };
  for (const Case c :
       {Case{100.0f, 100, 0}, Case{50.0f, 100, 24}, Case{1.0f, 100, 47}, Case{0.0f, 100, 47},
        Case{300.0f, 100, 0}, Case{-5.0f, 100, 47},
        // No battery: the empty half, not a division by 0.
        Case{50.0f, 0, 47}, Case{std::numeric_limits<float>::quiet_NaN(), 100, 47}}) {
    EXPECT_EQ(PowerWindowLeft(c.power, c.maximum, 47), c.left) << c.power << "/" << c.maximum;
  }
}

TEST(CockpitGaugesTest, TeamColourCodesOfTheFourTeamsOnly) {
  struct Case {
    int team;
    std::string_view code;
  };
  for (const Case c : {Case{0, "\aa"}, Case{1, "\ab"}, Case{2, "\ac"}, Case{3, "\ad"}, Case{4, ""},
                       Case{-1, ""}, Case{1000, ""}}) {
    EXPECT_EQ(TeamColourCode(c.team), c.code) << c.team;
  }
}

TEST(CockpitGaugesTest, TargetFiguresShortenTheBountyLabelAboveFiveDigits) {
  EXPECT_EQ(FormatTargetFigures(120, 99999), "\afRange 120\nBounty 99999");
  EXPECT_EQ(FormatTargetFigures(120, 100000), "\afRange 120\nBnty 100000");
  const std::string widest =
      FormatTargetFigures(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_EQ(widest, "\afRange -2147483648\nBnty 2147483647");
}

using RocketBarTest = CockpitTest;

TEST_F(RocketBarTest, ShrinksTowardsItsBottomAndKeepsItsSizeWithoutAMaximum) {
  constexpr float kEndless = std::numeric_limits<float>::infinity();
  constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float fuel;
    float maximum;
    int top;
  };
  const Case cases[] = {
      {50.0f, 100.0f, 196 - 32},
      {100.0f, 100.0f, 132},
      // More fuel than the maximum: the full bar.
      {400.0f, 100.0f, 132},
      // No fuel or no maximum: the bar stays as it was.
      {0.0f, 100.0f, 132},
      {50.0f, 0.0f, 132},
      {50.0f, -5.0f, 132},
      // Out of range or no number (the fuel and its maximum are the server's row).
      {3.0e38f, 1.0e-30f, 132},
      {50.0f, kEndless, 196},
      {kEndless, 100.0f, 132},
      {kEndless, kEndless, 132},
      {kNoNumber, 100.0f, 132},
      {50.0f, kNoNumber, 132},
      {-kEndless, 100.0f, 132},
  };
  for (const Case& c : cases) {
    CPanel bar(0, 0, 24, 64);
    ASSERT_EQ(bar.Place(592, 132, -1), 1);
    SizeRocketBar(bar, 64, c.fuel, c.maximum);
    EXPECT_EQ(bar.destination().top, c.top) << c.fuel << "/" << c.maximum;
    EXPECT_EQ(bar.destination().bottom, 196);
    EXPECT_EQ(bar.source().bottom - bar.source().top, 196 - c.top);
  }
}

}  // namespace
