/*
 * Checks how CRoster turns tanks into per-team name columns and splits them into pages of four
 * columns. TankChain builds tanks that never joined an arena and links them into a list in the
 * order they were added. CollectScoreboard reads that list, and PageColumns returns one page. Page
 * 0 holds only names for the four teams. Pages 1 and 2 each pair two teams' name columns with
 * their bounty columns.
 */
#include "battle/cockpit/roster.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/arena/tank.h"
#include "battle/core/list_members.h"
#include "common/messages.h"
#include "engine/r3x_core.h"

namespace {

// Tanks that never joined the arena (no world) on a list of the test's own.
class TankChain {
 public:
  // The id ORs KIND_TANK with the tank's 1-based position, so the first tank gets KIND_TANK | 1.
  // The bounty goes into the fourth score slot.
  void Add(std::uint32_t team, const std::string& name, std::uint32_t bounty) {
    TankCreateRecord record;
    record.team = team;
    record.name = name;
    record.id = KIND_TANK | static_cast<std::uint32_t>(tanks_.size() + 1);
    tanks_.push_back(std::make_unique<CTank>(record, 0));
    tanks_.back()->score[3] = bounty;
  }
  // In the order added.
  ListMembers<CTank> List() {
    links_.clear();
    for (const std::unique_ptr<CTank>& tank : tanks_) {
      links_.push_back(std::make_unique<CListLink>());
      // LinkTail appends each tank, so the list keeps the order in which Add was called.
      links_.back()->LinkTail(&list_, tank.get());
    }
    return ListMembers<CTank>(list_);
  }

 private:
  // Owns the tanks. links_ owns the list nodes that join them on list_.
  std::vector<std::unique_ptr<CTank>> tanks_;
  LinkNode* list_ = nullptr;
  std::vector<std::unique_ptr<CListLink>> links_;
};

// A tank turns its angles through the engine's tables.
class RosterTanksTest : public ::testing::Test {
 protected:
  // A failed engine start stops the test before any tank is built. TearDown shuts the engine down
  // after each test.
  void SetUp() override { ASSERT_EQ(r3xInit(), R3X_DONE); }
  void TearDown() override { r3xShutdown(); }
};

// Six green tanks carry bounties 100 to 600, and only the first five are listed. The tanks of
// teams 0 and 3 fill their columns. The tank of team 4 appears in no column.
TEST_F(RosterTanksTest, FiveTanksATeamInTheListsOrderAndNoOtherTeams) {
  TankChain chain;
  for (int i = 1; i <= 6; ++i) {
    chain.Add(1, "green" + std::to_string(i), static_cast<std::uint32_t>(i * 100));
  }
  chain.Add(0, "red1", 50);
  chain.Add(4, "everyone", 1);
  chain.Add(3, "gray1", 7);
  CRoster roster;
  // This entry is added before collecting and must be gone afterwards.
  roster.Add(2, "stale", 1);
  roster.CollectScoreboard(chain.List());
  const std::array<RosterColumn, 4> names = roster.PageColumns(0);
  EXPECT_EQ(names[0], (RosterColumn{"\aaRed", "----------", "red1"}));
  EXPECT_EQ(names[1], (RosterColumn{"\abGreen", "----------", "green1", "green2", "green3",
                                    "green4", "green5"}))
      << "the sixth tank of a team is not listed";
  EXPECT_EQ(names[2], (RosterColumn{"\acBlue", "----------"})) << "collecting starts afresh";
  EXPECT_EQ(names[3], (RosterColumn{"\adGray", "----------", "gray1"}));
}

// Pages 1 and 2 pair each team's names with a bounty column printed as a signed decimal. That
// keeps -5 and 0 as they are.
TEST(RosterTest, PagesShowNamesThenNamesAndBountiesOfTwoTeams) {
  CRoster roster;
  roster.Add(0, "alpha", 1200);
  roster.Add(1, "bravo", -5);
  roster.Add(2, "charlie", 0);
  roster.Add(3, "delta", 99);
  struct Case {
    int page;
    std::array<RosterColumn, 4> columns;
  };
  const RosterColumn red{"\aaRed", "----------", "alpha"};
  const RosterColumn green{"\abGreen", "----------", "bravo"};
  const RosterColumn blue{"\acBlue", "----------", "charlie"};
  const RosterColumn gray{"\adGray", "----------", "delta"};
  const Case cases[] = {
      {0, {red, green, blue, gray}},
      {1, {red, {"\aaBounty", "----------", "1200"}, green, {"\abBounty", "----------", "-5"}}},
      {2, {blue, {"\acBounty", "----------", "0"}, gray, {"\adBounty", "----------", "99"}}},
  };
  // The stream output adds the page number to a failure, so the failing case can be told apart.
  for (const Case& c : cases) {
    EXPECT_EQ(roster.PageColumns(c.page), c.columns) << c.page;
  }
}

}  // namespace
