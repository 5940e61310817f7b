// The cockpit's log panel, status line, round-trip box and message box as the frame draws them,
// built from the demo's "game.r3x" in the cockpit-picture layout; with reference pictures
// (ARENA_UPDATE_REFERENCES=1 rewrites them) of the log after a long chat line and of the roster.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/arena/tank.h"
#include "battle/cockpit/cockpit.h"
#include "battle/cockpit/message_box.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/list_members.h"
#include "battle/ui/hud_text.h"
#include "common/messages.h"
#include "engine/r3x_core.h"
#include "engine/r3x_display.h"
#include "tests/battle_cockpit/demo_scene_test.h"
#include "tests/support/reference_picture.h"

namespace {

constexpr std::uint32_t kNow = 100000;

class CockpitLogTest : public DemoSceneTest {
 protected:
  void SetUp() override {
    DemoSceneTest::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    scene_.Place(test_support::kArenaPlacements[0], 640, 264);
    CreateHudFont(14);
    cockpit_.BuildCockpit(CockpitLayout::kCockpitPicture, 640, 480, ARENA_DEMO_GAME);
    cockpit_.InvalidateCockpit();
    ASSERT_NE(cockpit_.slot(kSlotLog), nullptr);
  }
  void TearDown() override {
    tanks_.clear();
    cockpit_.FreeCockpit();
    DeleteHudFont();
    DemoSceneTest::TearDown();
  }

  // One frame: the view, then the cockpit.
  void Frame(CockpitFrame frame) {
    EXPECT_EQ(scene_.DrawFrame(), 0);
    cockpit_.DrawCockpit(frame);
  }
  // The log panel's pixels.
  std::vector<std::uint16_t> LogPicture() const {
    const CPanel* panel = cockpit_.slot(kSlotLog);
    return {panel->pixels(), panel->pixels() + panel->rowLength() * panel->height()};
  }
  // The log of one line drawn, without the roster: its pixels.
  std::vector<std::uint16_t> DrawOneLineLog() {
    cockpit_.AddMessage("a line of the log", "\ae");
    cockpit_.DrawRosterAndLog(kNow, false, 0, 0);
    return LogPicture();
  }
  // The log panel with the cockpit picture around it.
  static std::string Compare(const char* name) {
    return test_support::CompareWithReferencePicture(
        std::string(ARENA_COCKPIT_REFERENCE_DIR) + "/" + name + ".png", 24, 293, 262, 124);
  }
  // Tanks that never joined the arena, on a list of the test's own.
  ListMembers<CTank> Tanks(const std::vector<std::pair<std::uint32_t, std::string>>& specs) {
    for (const auto& [team, name] : specs) {
      TankCreateRecord record;
      record.team = team;
      record.name = name;
      record.id = KIND_TANK | static_cast<std::uint32_t>(tanks_.size() + 1);
      tanks_.push_back(std::make_unique<CTank>(record, 0));
      tanks_.back()->score[3] = static_cast<std::uint32_t>(250 * tanks_.size());
    }
    links_.clear();
    for (const std::unique_ptr<CTank>& tank : tanks_) {
      links_.push_back(std::make_unique<CListLink>());
      links_.back()->LinkTail(&list_, tank.get());
    }
    return ListMembers<CTank>(list_);
  }

  CCockpit cockpit_;
  std::vector<std::unique_ptr<CTank>> tanks_;
  LinkNode* list_ = nullptr;
  std::vector<std::unique_ptr<CListLink>> links_;
};

TEST_F(CockpitLogTest, TheLogAfterALongChatLine) {
  cockpit_.AddMessage("Ver .91 Wed Jul 23 14:17:40 1997", "\af");
  cockpit_.AddMessage("Rook joined the red team", "\af");
  cockpit_.AddMessage("Rook: cover me, heading for the flag", "\aa");
  const float position[3] = {212.5f, 96.25f, 3.0f};
  cockpit_.ReportPosition(position, 128.0f, -2.5f, 0.0f, 123456);
  cockpit_.AddMessage(
      "Viper: incoming from the north ridge! Three tanks with plasma cannons and a recon drone, "
      "keep your shields up and stay behind the bunker.",
      "\ae");
  Frame({.frameTime = kNow});
  EXPECT_EQ(Compare("log_long_chat"), "");
}

TEST_F(CockpitLogTest, TheRoster) {
  cockpit_.AddMessage("this line is hidden while the roster shows", "\ae");
  cockpit_.CollectScoreboard(Tanks({{0, "Rook"},
                                    {1, "Viper"},
                                    {0, "Hammer"},
                                    {2, "Nomad"},
                                    {3, "Ghost"},
                                    {1, "Lancer"},
                                    {2, "Blaze"},
                                    {0, "Anvil"}}));
  Frame({.frameTime = kNow, .rosterShown = true, .rosterUntil = kNow + 10000, .rosterPage = 0});
  EXPECT_EQ(Compare("roster"), "");
}

// A tank's name is one row of its team's column whatever it holds, a newline or nothing: the
// names after it, the player's own among them, are drawn at their rows, on the names page and on
// the names and bounties page. The rows above the name and those after it look as they do with
// an empty name in its place, and they show the later names.
TEST_F(CockpitLogTest, EveryNameInTheRosterIsOneRowAndTheNamesAfterItFollow) {
  const auto roster = [this](const std::vector<std::pair<std::uint32_t, std::string>>& specs,
                             int page) {
    links_.clear();
    tanks_.clear();
    cockpit_.CollectScoreboard(Tanks(specs));
    cockpit_.DrawRosterAndLog(kNow, true, kNow + 10000, page);
    return LogPicture();
  };
  const CPanel* panel = cockpit_.slot(kSlotLog);
  // The panel's pixel rows from `top` down to `bottom`, left to right (its image is stored
  // bottom row first).
  const auto band = [panel](const std::vector<std::uint16_t>& picture, int top, int bottom) {
    std::vector<std::uint16_t> pixels;
    for (int y = top; y < bottom; ++y) {
      const auto row = picture.begin() + (panel->height() - 1 - y) * panel->rowLength();
      pixels.insert(pixels.end(), row, row + panel->rowLength());
    }
    return pixels;
  };
  // The heading and "Rook" above the name; "Anvil" and the player's "me" below it, from where
  // the name's own cell (14 pixels from its row's top, a row 12) ends.
  const int nameTop = 3 * HudLineStep();
  const int laterTop = nameTop + 14;
  const auto tanks = [](const std::string& name) {
    return std::vector<std::pair<std::uint32_t, std::string>>{
        {0, "Rook"}, {0, name}, {0, "Anvil"}, {0, "me"}};
  };
  // Whether the name's row has ink: a newline shows as the font shows a character it cannot
  // print.
  const struct {
    const char* name;
    bool inked;
  } cases[] = {{"x\n", true}, {"\n", true}, {"a\n\nb", true}, {"\nx", true},
               {"", false},   {" ", false}, {"Hammer", true}};
  for (const int page : {0, 1}) {
    const std::vector<std::uint16_t> empty = roster(tanks(""), page);
    const std::vector<std::uint16_t> alone = roster({{0, "Rook"}, {0, ""}}, page);
    ASSERT_NE(band(empty, laterTop, panel->height()), band(alone, laterTop, panel->height()))
        << "the later names show after an empty one, page " << page;
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(std::string(c.name)) + ", page " +
                   std::to_string(page));
      const std::vector<std::uint16_t> shown = roster(tanks(c.name), page);
      EXPECT_EQ(band(shown, 0, nameTop), band(empty, 0, nameTop));
      EXPECT_EQ(band(shown, nameTop, laterTop) != band(empty, nameTop, laterTop), c.inked);
      EXPECT_EQ(band(shown, laterTop, panel->height()), band(empty, laterTop, panel->height()));
    }
  }
}

// A colour code at the start of a tank's name colours that name alone: the names after it, the
// player's own among them, are drawn as they are after an ordinary name, on the names page and on
// the names and bounties page, and so are the rows above it.
TEST_F(CockpitLogTest, AColourCodeInARosterNameColoursThatNameAlone) {
  const auto roster = [this](const std::string& name, int page) {
    links_.clear();
    tanks_.clear();
    cockpit_.CollectScoreboard(Tanks({{0, "Rook"}, {0, name}, {0, "Anvil"}, {0, "me"}}));
    cockpit_.DrawRosterAndLog(kNow, true, kNow + 10000, page);
    return LogPicture();
  };
  const CPanel* panel = cockpit_.slot(kSlotLog);
  const auto band = [panel](const std::vector<std::uint16_t>& picture, int top, int bottom) {
    const auto first = picture.begin() + (panel->height() - bottom) * panel->rowLength();
    return std::vector<std::uint16_t>(first, first + (bottom - top) * panel->rowLength());
  };
  const int nameTop = 3 * HudLineStep();
  const int laterTop = nameTop + 14;
  for (const int page : {0, 1}) {
    const std::vector<std::uint16_t> ordinary = roster("Hammer", page);
    for (const char* name : {"\akHammer", "\aeHammer", "\ab\ak", "\ak"}) {
      SCOPED_TRACE(::testing::PrintToString(std::string(name)) + ", page " + std::to_string(page));
      const std::vector<std::uint16_t> shown = roster(name, page);
      EXPECT_EQ(band(shown, 0, nameTop), band(ordinary, 0, nameTop));
      EXPECT_EQ(band(shown, laterTop, panel->height()), band(ordinary, laterTop, panel->height()));
    }
  }
}

// A newline in a chat line draws on the line's own row: the newer lines below it are drawn as
// they are after an ordinary chat line, and so are the older ones above it.
TEST_F(CockpitLogTest, ANewlineInAChatLineStaysOnItsRow) {
  const auto log = [this](const char* chat) {
    cockpit_.ResetLogAndRoster();
    cockpit_.AddMessage("an older line", "\af");
    cockpit_.AddMessage(chat, "\ae");
    cockpit_.AddMessage("a newer line", "\af");
    cockpit_.AddMessage("the newest line", "\af");
    cockpit_.DrawRosterAndLog(kNow, false, 0, 0);
    return LogPicture();
  };
  const CPanel* panel = cockpit_.slot(kSlotLog);
  const auto band = [panel](const std::vector<std::uint16_t>& picture, int top, int bottom) {
    const auto first = picture.begin() + (panel->height() - bottom) * panel->rowLength();
    return std::vector<std::uint16_t>(first, first + (bottom - top) * panel->rowLength());
  };
  // Eight rows 12 pixels apart, the newest at the bottom: the chat line is the third from it.
  const int chatTop = panel->source().top + 12 * 5;
  const int newerTop = chatTop + 14;
  const std::vector<std::uint16_t> ordinary = log("Viper: over here");
  for (const char* chat : {"Viper: over\nhere", "Viper: over\n\akhere", "\nViper: over here"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(chat)));
    const std::vector<std::uint16_t> shown = log(chat);
    EXPECT_EQ(band(shown, 0, chatTop), band(ordinary, 0, chatTop));
    EXPECT_EQ(band(shown, newerTop, panel->height()), band(ordinary, newerTop, panel->height()));
  }
}

TEST_F(CockpitLogTest, TheRosterShowsUntilItsTimeOnItsThreePages) {
  CPanel* panel = cockpit_.slot(kSlotLog);
  const std::vector<std::uint16_t> log = DrawOneLineLog();
  cockpit_.CollectScoreboard(Tanks({{0, "Rook"}, {3, "Ghost"}}));
  cockpit_.DrawRosterAndLog(kNow, true, kNow + 1, 2);
  EXPECT_NE(LogPicture(), log);
  EXPECT_TRUE(panel->dirty());
  // Without the log flag nothing is drawn again.
  panel->Draw(0);
  cockpit_.DrawRosterAndLog(kNow, true, kNow + 1, 1);
  EXPECT_FALSE(panel->dirty());
  // The tank's flag once the roster's time is up: the log comes back.
  cockpit_.DrawCockpit(
      {.frameTime = kNow + 1, .logDirty = true, .rosterShown = true, .rosterUntil = kNow + 1});
  EXPECT_EQ(LogPicture(), log);
  // A page past the third is no roster.
  cockpit_.CollectScoreboard(Tanks({{1, "Viper"}}));
  cockpit_.DrawRosterAndLog(kNow, true, kNow + 5000, 3);
  EXPECT_EQ(LogPicture(), log);
}

// The roster shows while the tank says so and its time is still to come, also across the wrap
// of the clock; a roster that ran out 24.8 days ago, whose time reads as to come again, does not.
TEST_F(CockpitLogTest, TheRosterShowsByTheTanksFlagAcrossTheClocksWrap) {
  const std::vector<std::uint16_t> log = DrawOneLineLog();
  cockpit_.CollectScoreboard(Tanks({{0, "Rook"}, {3, "Ghost"}}));
  const std::uint32_t nearWrap = 0xFFFFF000u;
  const struct {
    const char* what;
    bool shown;
    std::uint32_t until;
    std::uint32_t now;
    bool roster;
  } cases[] = {
      {"shown before the wrap", true, nearWrap + 10000, nearWrap, true},
      {"shown after the wrap", true, nearWrap + 10000, nearWrap + 5000, true},
      {"time up after the wrap", true, nearWrap + 10000, nearWrap + 10000, false},
      {"ran out 2^31 + 1 ms ago", false, nearWrap, nearWrap + 0x80000001u, false},
  };
  for (const auto& c : cases) {
    cockpit_.DrawCockpit(
        {.frameTime = c.now, .logDirty = true, .rosterShown = c.shown, .rosterUntil = c.until});
    EXPECT_EQ(LogPicture() != log, c.roster) << c.what;
  }
}

TEST_F(CockpitLogTest, TheRoundTripBoxIsRedrawnOnlyWhenTheTimeChanges) {
  CPanel* box = cockpit_.slot(kSlotRoundTrip);
  ASSERT_NE(box, nullptr);
  struct Step {
    std::uint32_t roundTrip;
    bool redrawn;
  };
  const Step steps[] = {{0, true}, {0, false}, {37, true}, {37, false}, {0, true}};
  for (const Step& step : steps) {
    box->Draw(0);
    box->Draw(0);
    ASSERT_FALSE(box->dirty());
    StatusLineState state;
    state.frameTime = kNow;
    state.roundTripTime = step.roundTrip;
    cockpit_.DrawStatusLine(state);
    EXPECT_EQ(box->dirty(), step.redrawn) << step.roundTrip;
  }
}

TEST_F(CockpitLogTest, TheStatusFlagOfARepaintBringsTheHelpLineOnce) {
  CPanel* line = cockpit_.slot(kSlotStatusLine);
  ASSERT_NE(line, nullptr);
  line->Draw(0);
  line->Draw(0);
  StatusLineState state;
  state.frameTime = kNow;
  cockpit_.DrawStatusLine(state);
  EXPECT_TRUE(line->dirty()) << "the repaint's status flag";
  EXPECT_FALSE(state.statusDirty);
  line->Draw(0);
  line->Draw(0);
  cockpit_.DrawStatusLine(state);
  EXPECT_FALSE(line->dirty());
}

TEST_F(CockpitLogTest, TheMessageBoxShowsTheNetworkNotice) {
  CPanel* box = cockpit_.slot(kSlotMessageBox);
  ASSERT_NE(box, nullptr);
  const int row = box->rowLength();
  auto at = [&](int x, int y) { return box->pixels()[(box->height() - 1 - y) * row + x]; };
  const std::vector<std::uint16_t> before(
      box->pixels(), box->pixels() + static_cast<std::size_t>(row) * box->height());
  const std::uint16_t frame = at(21, 99);
  cockpit_.ShowTextBox(kNetworkNotice);
  EXPECT_NE(at(21, 99), frame) << "the rectangle is cleared";
  // The lines are drawn 12 pixels apart from y = 20; the first holds only a space. The second is
  // wider than the rectangle and goes on in a line of its own: nothing is drawn outside the
  // rectangle, where the box's picture would cut it.
  const std::uint16_t cleared = at(21, 99);
  int textRows = 0;
  for (int y = 20; y < 100; ++y) {
    bool text = false;
    for (int x = 22; x < 256; ++x) {
      text = text || at(x, y) != cleared;
    }
    textRows += text ? 1 : 0;
  }
  EXPECT_GT(textRows, 30) << "four lines of text";
  int changedOutside = 0;
  for (int y = 0; y < box->height(); ++y) {
    for (int x = 0; x < row; ++x) {
      const bool inside = x >= 20 && x < 256 && y >= 20 && y < 100;
      const std::size_t index = static_cast<std::size_t>(box->height() - 1 - y) * row + x;
      changedOutside += !inside && box->pixels()[index] != before[index] ? 1 : 0;
    }
  }
  EXPECT_EQ(changedOutside, 0);
}

}  // namespace
