/*
 * Checks ComposeStatusLine, which picks one status-line text per frame by precedence. The order is
 * an open chat line, then the respawn, logout, flip and deactivation countdowns, then a pending
 * status flag with a help line. The function also reports whether a redraw is needed and may clear
 * the state's flags, so each call changes the state it is given. A CTimingMeans carries running
 * averages from call to call when timing figures are present. FormatTimingLine formats those
 * figures.
 */
#include "battle/cockpit/status_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Both frameTime and vehicleTime are set to this value, so a deadline such as kNow + 2500 lies
// ahead and kNow itself has passed.
constexpr std::uint32_t kNow = 50000;
// The two help lines differ only in the exit key. A passed flip shows this one, while a lone
// status flag shows kQuitHelp.
const std::string kHelp = "\afESC to exit, / to enter a message, ' to enter team message";
const std::string kQuitHelp = "\afALT Q to exit, / to enter a message, ' to enter team message";

TEST(StatusLineTest, PrecedenceAndCountdowns) {
  struct Case {
    const char* name;
    StatusLineState state;
    bool cockpitShown;
    std::optional<std::string> text;
    bool redraw;
    bool statusAfter;
  };
  StatusLineState base;
  base.frameTime = kNow;
  base.vehicleTime = kNow;
  // Copies base and applies one change to the copy, so every case starts at kNow with all other
  // fields at their defaults.
  auto with = [&](auto change) {
    StatusLineState state = base;
    change(state);
    return state;
  };
  const Case cases[] = {
      {"an open chat line before any countdown", with([](StatusLineState& s) {
         s.statusDirty = true;
         s.chatState = 5;
         s.chatLine = "hello";
         // The respawn countdown is also pending here, but the open chat line wins.
         s.dead = true;
         s.respawnTime = kNow + 2500;
       }),
       true, "\ae hello", true, false},
      {"a team chat line in the team's colour", with([](StatusLineState& s) {
         s.statusDirty = true;
         s.chatState = 0;
         s.teamChat = true;
         // The team number picks the prefix of an empty team chat line shown in the separate
         // boxes.
         s.team = 2;
       }),
       false, "\ac ", true, false},
      {"a closed chat line clears the separate boxes' line",
       with([](StatusLineState& s) { s.statusDirty = true; }), false, "", true, false},
      {"a respawn 2500 ms ahead", with([](StatusLineState& s) {
         s.dead = true;
         // 2500 ms shows 2 and 999 ms shows 0, so the respawn count truncates to whole seconds.
         s.respawnTime = kNow + 2500;
       }),
       true, "\aaOne Moment...2", true, false},
      {"a respawn 999 ms ahead", with([](StatusLineState& s) {
         s.dead = true;
         s.respawnTime = kNow + 999;
       }),
       true, "\aaOne Moment...0", true, false},
      {"a passed respawn keeps the status flag and the line", with([](StatusLineState& s) {
         s.statusDirty = true;
         s.dead = true;
         // The respawn time has just passed. That frame gives no text and no redraw, and the
         // pending logout is not shown either.
         s.respawnTime = kNow;
         s.quitTime = kNow + 5000;
       }),
       true, std::nullopt, false, true},
      {"logging out", with([](StatusLineState& s) { s.quitTime = kNow + 3000; }), true,
       "\aaLogging out in 3 seconds.", true, false},
      {"a flip 1001 ms ahead rounds up", with([](StatusLineState& s) {
         s.notUpright = true;
         // 1001 ms shows 2, so unlike the respawn count the flip count rounds up.
         s.flipTime = kNow + 1001;
       }),
       true, "\aaTank is not upright -- Flipping thrusters enabled in 2 seconds", true, false},
      {"a passed flip shows the help line", with([](StatusLineState& s) {
         s.notUpright = true;
         s.flipTime = kNow;
       }),
       true, kHelp, true, false},
      {"a passed flip clears the separate boxes' line", with([](StatusLineState& s) {
         s.notUpright = true;
         s.flipTime = kNow;
       }),
       false, "", true, false},
      {"deactivated", with([](StatusLineState& s) {
         s.deactivated = true;
         // 4999 ms shows 4, so this count truncates.
         s.reactivationTime = kNow + 4999;
       }),
       true, "\aaDeactivated -- ReActivation in 4 seconds", true, false},
      {"a pending status flag after the countdowns",
       with([](StatusLineState& s) { s.statusDirty = true; }), true, kQuitHelp, true, false},
      {"a typed line stays up in the separate boxes",
       with([](StatusLineState& s) { s.chatState = 3; }), false, std::nullopt, true, false},
      {"a typed line needs nothing with the cockpit picture",
       with([](StatusLineState& s) { s.chatState = 3; }), true, std::nullopt, false, false},
      {"nothing to show", base, true, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    // A copy is needed because ComposeStatusLine writes flags back. A fresh CTimingMeans per case
    // keeps averages from carrying over.
    StatusLineState state = c.state;
    CTimingMeans means;
    const StatusLineText line = ComposeStatusLine(state, c.cockpitShown, means);
    EXPECT_EQ(line.text, c.text) << c.name;
    EXPECT_EQ(line.redraw, c.redraw) << c.name;
    EXPECT_EQ(state.statusDirty, c.statusAfter) << c.name;
  }
}

// Both countdowns are already past. The first call clears only the flip flag, and the second call
// clears deactivation.
TEST(StatusLineTest, PassedCountdownsClearTheirFlags) {
  StatusLineState state;
  state.frameTime = kNow;
  state.vehicleTime = kNow;
  state.notUpright = true;
  state.flipTime = kNow - 1;
  state.deactivated = true;
  state.reactivationTime = kNow - 1;
  CTimingMeans means;
  ComposeStatusLine(state, true, means);
  EXPECT_FALSE(state.notUpright);
  EXPECT_TRUE(state.deactivated) << "one countdown a frame";
  ComposeStatusLine(state, true, means);
  EXPECT_FALSE(state.deactivated);
}

TEST(StatusLineTest, TheTimingLineFormatsTheLastFrameWithRunningMeans) {
  TimingFigures figures{.frame = 25,
                        .polygons = 1234,
                        .regions = 7,
                        .render = 10,
                        .afterWorld = 1,
                        .cockpit = 2,
                        .present = 3,
                        .objects = 4,
                        .outside = 5,
                        .overhead = 6,
                        .ownUpdate = 20,
                        .tanksUpdate = 40};
  StatusLineState state;
  state.timing = figures;
  CTimingMeans means;
  EXPECT_EQ(ComposeStatusLine(state, true, means).text,
            "\aeF 40 P1234 R  7: T 25 Rn 10 S  1 O  2 F  3 Ai  4 W  5 Oh  6  (MT 1, OT 2)");
  for (int i = 0; i < 19; ++i) {
    FormatTimingLine(figures, means);
  }
  figures.ownUpdate = 40;
  // 19 frames of 20 and one of 40 over 20.
  EXPECT_NE(FormatTimingLine(figures, means).find("(MT21, OT40)"), std::string::npos);
  // A zero frame time counts as no measurement, so no timing text is produced.
  state.timing->frame = 0;
  EXPECT_EQ(ComposeStatusLine(state, true, means).text, std::nullopt) << "no frame measured";
}

}  // namespace
