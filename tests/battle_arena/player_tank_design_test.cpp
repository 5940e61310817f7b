// The player's tank's side of the design screen: what it asks of the screen when it enters
// design mode and when it dies with the screen open, and what shots learn of it meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/shot_tank_orders.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;

constexpr std::uint32_t kOwnId = KIND_TANK | 5;

// What the tank asked of the session, in order.
struct SessionCalls {
  std::vector<std::pair<bool, bool>> opened;
  int closed = 0;
  int rebuilt = 0;
};

class DesignHooks : public test_support::QuietPlayerTankHooks {
 public:
  void openDesignScreen(bool chassisChange, bool reconCapture) override {
    calls.opened.emplace_back(chassisChange, reconCapture);
  }
  void closeDesignScreen() override { ++calls.closed; }
  void rebuildView() override { ++calls.rebuilt; }

  SessionCalls calls;
};

class PlayerTankDesignTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    host_.screenWidth = 1024;
    host_.screenHeight = 768;
    host_.viewFlags = 1;
    TankSpec spec;
    spec.id = kOwnId;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    ASSERT_TRUE(record.has_value());
    tank_ = std::make_unique<CPlayerTank>(*record, hooks_, session_.View(host_));
    tank_->designScreenOpen = 0;
  }
  void TearDown() override {
    tank_.reset();
    TankArena::TearDown();
  }

  HostRecord host_{};
  DesignHooks hooks_;
  test_support::TestPlayerTankSession session_;
  std::unique_ptr<CPlayerTank> tank_;
  CMailbox network_{kNetworkAddress};
};

// The entry flag lets the chassis change; it or recon captures in stock let a Recon Capture be
// fitted.
TEST_F(PlayerTankDesignTest, EnteringDesignModeOpensTheScreenWithItsTwoFlags) {
  const struct {
    std::uint32_t flag;
    std::int32_t reconCaptures;
    bool chassisChange;
    bool reconCapture;
  } cases[] = {{1, 0, true, true}, {0, 0, false, false}, {0, 2, false, true}, {7, 2, true, true}};
  for (const auto& c : cases) {
    hooks_.calls = {};
    tank_->designScreenOpen = 0;
    tank_->stocks[kReconCaptureStock] = c.reconCaptures;
    tank_->EnterDesignMode(c.flag);
    ASSERT_EQ(hooks_.calls.opened.size(), 1u) << c.flag;
    EXPECT_EQ(hooks_.calls.opened[0], std::make_pair(c.chassisChange, c.reconCapture)) << c.flag;
    EXPECT_EQ(tank_->designScreenOpen, 1u);
  }
  hooks_.calls = {};
  tank_->alive = 0;
  tank_->EnterDesignMode(1);
  EXPECT_TRUE(hooks_.calls.opened.empty());
}

// Dying with the screen open closes it, gives the host its view back and rebuilds the view; the
// screen stays closed in the frames that follow.
TEST_F(PlayerTankDesignTest, DyingWithTheScreenOpenClosesItForGood) {
  tank_->EnterDesignMode(1);
  ASSERT_EQ(host_.screenWidth, 640);
  hooks_.calls = {};
  tank_->dead = 1;
  tank_->WaitRespawn();
  EXPECT_EQ(hooks_.calls.closed, 1);
  EXPECT_EQ(hooks_.calls.rebuilt, 1);
  EXPECT_EQ(host_.screenWidth, 1024);
  EXPECT_EQ(host_.screenHeight, 768);
  EXPECT_EQ(host_.viewFlags, 1u);
  EXPECT_EQ(tank_->designScreenOpen, 0u);
  tank_->WaitRespawn();
  EXPECT_EQ(hooks_.calls.closed, 1);
}

TEST_F(PlayerTankDesignTest, DyingWithoutTheScreenLeavesTheViewAlone) {
  tank_->dead = 1;
  tank_->WaitRespawn();
  EXPECT_EQ(hooks_.calls.closed, 0);
  EXPECT_EQ(hooks_.calls.rebuilt, 0);
  EXPECT_EQ(host_.screenWidth, 1024);
}

// Shots do not push the own tank while its design screen is open.
TEST_F(PlayerTankDesignTest, ShotsLearnWhetherTheScreenIsOpen) {
  const float point[3] = {0.0f, 0.0f, 0.0f};
  for (const std::uint32_t open : {0u, 1u}) {
    tank_->designScreenOpen = open;
    const ShotTankFacts facts = TankFactsForShot(*tank_, point, 0.0f);
    EXPECT_TRUE(facts.isLocal);
    EXPECT_EQ(facts.designOpen, open != 0);
  }
}

}  // namespace
