#include "battle/controls/player_commands.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/arena/player_tank.h"

namespace {

constexpr PlayerCommandGroup kHandledGroups[] = {
    PlayerCommandGroup::kDrive,   PlayerCommandGroup::kTurret,  PlayerCommandGroup::kWeapons,
    PlayerCommandGroup::kShields, PlayerCommandGroup::kModules, PlayerCommandGroup::kView,
    PlayerCommandGroup::kSession, PlayerCommandGroup::kChat,
};

// How many rows of all groups handle the code.
int CountHandlers(std::uint32_t code) {
  int count = 0;
  for (const PlayerCommandGroup group : kHandledGroups) {
    for (const PlayerCommandHandler& row : CPlayerTank::CommandHandlers(group)) {
      count += code >= row.first && code <= row.last ? 1 : 0;
    }
  }
  return count;
}

// Every command of a handled group has exactly one handler, registered with its group; the
// command "none" and the commands without an effect have none.
TEST(PlayerCommandsTest, EachCommandHasOneHandlerOfItsGroup) {
  for (const PlayerCommandInfo& info : kPlayerCommands) {
    const bool handled = info.group != PlayerCommandGroup::kNone;
    EXPECT_EQ(CountHandlers(info.code), handled ? 1 : 0) << info.name;
    int own = 0;
    for (const PlayerCommandHandler& row : CPlayerTank::CommandHandlers(info.group)) {
      own += info.code >= row.first && info.code <= row.last ? 1 : 0;
    }
    EXPECT_EQ(own, handled ? 1 : 0) << info.name;
  }
  EXPECT_TRUE(CPlayerTank::CommandHandlers(PlayerCommandGroup::kNone).empty());
}

// The search by halves finds exactly the listed codes; codes between the commands and around
// them are no commands and have no handler.
TEST(PlayerCommandsTest, CodesOutsideTheCatalogueAreNoCommands) {
  std::vector<std::uint32_t> listed;
  for (const PlayerCommandInfo& info : kPlayerCommands) {
    listed.push_back(info.code);
  }
  std::size_t next = 0;
  for (std::uint32_t code = kFirstPlayerCommand - 1; code <= kLastPlayerCommand + 1; ++code) {
    const bool isListed = next < listed.size() && listed[next] == code;
    EXPECT_EQ(IsPlayerCommand(code), isListed) << code;
    if (!isListed) {
      EXPECT_EQ(CountHandlers(code), 0) << code;
    }
    next += isListed ? 1 : 0;
  }
  EXPECT_EQ(next, listed.size());
}

}  // namespace
