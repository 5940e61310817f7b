/*
 * Gathers up to five tanks per team into fixed slots, builds a page's four text columns from them
 * and draws each column into a quarter of a panel. The column builders read only the first
 * counts_[team] slots of each team, so resetting the counts alone empties the roster, and stale
 * names past the counts never show.
 */
#include "battle/cockpit/roster.h"

#include <cstdio>

#include "battle/arena/tank.h"
#include "battle/cockpit/text_block.h"
#include "battle/ui/panel.h"

namespace {

// Each heading starts with the same BEL-and-letter code that TeamColourCode builds, so a team's
// name heading and bounty heading share a colour.
constexpr const char* kTeamHeadings[kRosterTeams] = {"\aaRed", "\abGreen", "\acBlue", "\adGray"};
constexpr char kHeadingRule[] = "----------";
// The bounty is the fourth of a tank's score words: kills, deaths, score, bounty.
constexpr std::size_t kBountyWord = 3;

// The colour code of a team's texts: BEL and the team's letter, "a" to "d".
std::string TeamColourCode(int team) { return {'\a', static_cast<char>('a' + team)}; }

}  // namespace

void CRoster::Clear() { counts_ = {}; }

void CRoster::Add(std::uint32_t team, const char* name, std::int32_t bounty) {
  // Teams past 3, and every tank after a team's fifth, are dropped without a trace.
  if (team >= static_cast<std::uint32_t>(kRosterTeams)) {
    return;
  }
  int& count = counts_[team];
  if (count >= kRosterPerTeam) {
    return;
  }
  names_[team][static_cast<std::size_t>(count)] = name;
  bounties_[team][static_cast<std::size_t>(count)] = bounty;
  ++count;
}

void CRoster::CollectScoreboard(ListMembers<CTank> tanks) {
  Clear();
  for (const CTank* tank : tanks) {
    Add(tank->team, tank->name, static_cast<std::int32_t>(tank->score[kBountyWord]));
  }
}

RosterColumn CRoster::NameColumn(int team) const {
  const auto t = static_cast<std::size_t>(team);
  RosterColumn rows{kTeamHeadings[t], kHeadingRule};
  rows.insert(rows.end(), names_[t].begin(), names_[t].begin() + counts_[t]);
  return rows;
}

RosterColumn CRoster::BountyColumn(int team) const {
  const auto t = static_cast<std::size_t>(team);
  RosterColumn rows{TeamColourCode(team) + "Bounty", kHeadingRule};
  for (int i = 0; i < counts_[t]; ++i) {
    char bounty[16];
    std::snprintf(bounty, sizeof bounty, "%d", bounties_[t][static_cast<std::size_t>(i)]);
    rows.emplace_back(bounty);
  }
  return rows;
}

std::array<RosterColumn, 4> CRoster::PageColumns(int page) const {
  if (page == 0) {
    return {NameColumn(0), NameColumn(1), NameColumn(2), NameColumn(3)};
  }
  // Page 1 gives first 0, for teams 0 and 1; page 2 gives first 2, for teams 2 and 3.
  const int first = (page - 1) * 2;
  return {NameColumn(first), BountyColumn(first), NameColumn(first + 1), BountyColumn(first + 1)};
}

void CRoster::Draw(CPanel& panel, int page) const {
  const RECT& source = panel.source();
  // Integer division: a 403-pixel-wide source gives quarters of 100, so the columns span x 0-100,
  // 100-200, 200-300 and 300-400, and the remainder is left out.
  const int quarter = (source.right - source.left) / 4;
  const std::array<RosterColumn, 4> columns = PageColumns(page);
  for (int column = 0; column < 4; ++column) {
    const RECT rectangle{column * quarter, source.top, (column + 1) * quarter, source.bottom};
    DrawTextBlock(panel, rectangle, columns[static_cast<std::size_t>(column)]);
  }
}
