// The arena records a test installs: the objects it leaves listed go with them, and never reach
// the world its records ran in.
#include "tests/support/scoped_arena.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/flare.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/core/list_members.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/word_payload.h"

namespace {

using tank_test::TankArena;
using test_support::WordPayload;

constexpr std::uint32_t kTank = KIND_TANK | 1;
constexpr std::uint32_t kFlag = KIND_FLAG | 1;
constexpr std::uint32_t kRecon = 0x30001;
constexpr std::uint32_t kTower = KIND_DEFENSE | 1;
constexpr std::uint32_t kGun = KIND_RECON_GUN | 1;

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

using ScopedArenaTest = TankArena;

// One object of each listed kind is left behind: the records' end deletes them all while the
// world they were made in stays, so a message to each address finds the older mailbox again.
TEST_F(ScopedArenaTest, ItsEndDeletesTheObjectsATestLeavesListed) {
  std::vector<std::unique_ptr<CMailbox>> earlier;
  for (std::uint32_t address : {kTank, kFlag, kRecon, kTower, kGun}) {
    earlier.push_back(std::make_unique<CMailbox>(address));
  }
  ASSERT_NE(Create({.id = kTank}), nullptr);
  CreateFlag(WordPayload({kFlag, 1, Bits(140.0f), Bits(100.0f), Bits(0.0f), 0}));
  CreateRecon(WordPayload({Bits(160.0f), Bits(100.0f), Bits(0.0f), kRecon, 1, 1}));
  CreateTower(WordPayload({kTower, 1, 0, 0, Bits(180.0f), Bits(100.0f)}));
  CreateReconGun(WordPayload({Bits(200.0f), Bits(100.0f), Bits(0.0f), Bits(50.0f), kGun, 1}));
  LaunchFlare(220.0f, 100.0f, 10.0f, 0.0f, 0.0f);
  for (LinkNode* list : {gTankList, gFlagList, gReconList, gTowerList, gReconGunList, gFlareList}) {
    ASSERT_EQ(ListMembers<void>(list).size(), 1u);
  }

  arena_.reset();

  for (const std::unique_ptr<CMailbox>& mailbox : earlier) {
    CMailbox::PostAnonymous(mailbox->Address(), MSG_FLAG_TAKEN, 0, nullptr);
    EXPECT_EQ(mailbox->Count(), 1u) << std::hex << mailbox->Address();
  }
}

}  // namespace
