#include "battle/cockpit/roster.h"

#include <cstdio>

#include "battle/arena/tank.h"
#include "battle/cockpit/text_block.h"
#include "battle/ui/panel.h"

namespace {

constexpr const char* kTeamHeadings[kRosterTeams] = {
    "\aaRed\n----------\n", "\abGreen\n----------\n", "\acBlue\n----------\n",
    "\adGray\n----------\n"};
// The bounty is the fourth of a tank's score words: kills, deaths, score, bounty.
constexpr std::size_t kBountyWord = 3;

// The colour code of a team's texts: BEL and the team's letter, "a" to "d".
std::string TeamColourCode(int team) { return {'\a', static_cast<char>('a' + team)}; }

}  // namespace

void CRoster::Clear() { counts_ = {}; }

void CRoster::Add(std::uint32_t team, const char* name, std::int32_t bounty) {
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

std::string CRoster::NameColumn(int team) const {
  const auto t = static_cast<std::size_t>(team);
  std::string text = kTeamHeadings[t];
  for (int i = 0; i < counts_[t]; ++i) {
    const std::string& name = names_[t][static_cast<std::size_t>(i)];
    // The HUD text ends at an empty line: an empty name is written as the team's colour code,
    // which shows as an empty line and lets the names after it follow.
    text += name.empty() ? TeamColourCode(team) : name;
    text += '\n';
  }
  return text;
}

std::string CRoster::BountyColumn(int team) const {
  const auto t = static_cast<std::size_t>(team);
  std::string text = TeamColourCode(team) + "Bounty\n----------\n";
  for (int i = 0; i < counts_[t]; ++i) {
    char bounty[16];
    std::snprintf(bounty, sizeof bounty, "%d\n", bounties_[t][static_cast<std::size_t>(i)]);
    text += bounty;
  }
  return text;
}

std::array<std::string, 4> CRoster::PageColumns(int page) const {
  if (page == 0) {
    return {NameColumn(0), NameColumn(1), NameColumn(2), NameColumn(3)};
  }
  const int first = (page - 1) * 2;
  return {NameColumn(first), BountyColumn(first), NameColumn(first + 1), BountyColumn(first + 1)};
}

void CRoster::Draw(CPanel& panel, int page) const {
  const RECT& source = panel.source();
  const int quarter = (source.right - source.left) / 4;
  const std::array<std::string, 4> columns = PageColumns(page);
  for (int column = 0; column < 4; ++column) {
    const RECT rectangle{column * quarter, source.top, (column + 1) * quarter, source.bottom};
    DrawTextBlock(panel, rectangle, columns[static_cast<std::size_t>(column)].c_str());
  }
}
