// The team roster the log panel shows for ten seconds after the scoreboard command: up to five
// tanks of each of the four teams, with their bounties, on three pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/list_members.h"
#include "platform/window/rect.h"

class CPanel;
class CTank;

inline constexpr int kRosterTeams = 4;
inline constexpr int kRosterPerTeam = 5;
inline constexpr int kRosterPages = 3;

// A column of the roster: its rows from the top.
using RosterColumn = std::vector<std::string>;

class CRoster {
 public:
  void Clear();
  // A tank of a team 0 to 3 joins its team's entries while the team has fewer than five.
  void Add(std::uint32_t team, const char* name, std::int32_t bounty);
  // Clears the roster and adds the tanks of a tank list in the list's order.
  void CollectScoreboard(ListMembers<CTank> tanks);
  // Page 0 the names of the four teams; page 1 names and bounties of teams 0 and 1; page 2 of
  // teams 2 and 3; each column a quarter of the panel's source rectangle.
  void Draw(CPanel& panel, int page) const;

  // The four columns of a page, row by row from the top: each row is drawn whole on its own
  // line, so that a name holding a newline or none at all never hides or moves the rows after.
  std::array<RosterColumn, 4> PageColumns(int page) const;

 private:
  // A team's heading and names, or its bounties.
  RosterColumn NameColumn(int team) const;
  RosterColumn BountyColumn(int team) const;

  std::array<int, kRosterTeams> counts_{};
  std::array<std::array<std::string, kRosterPerTeam>, kRosterTeams> names_;
  std::array<std::array<std::int32_t, kRosterPerTeam>, kRosterTeams> bounties_{};
};
