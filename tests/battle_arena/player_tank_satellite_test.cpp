#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "battle/arena/bullet.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_geometry.h"
#include "common/messages.h"
#include "tests/battle_arena/arena_object_fixture.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"
#include "tests/support/word_payload.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;
using test_support::WordPayload;

constexpr std::uint32_t kOwnId = KIND_TANK | 5;
constexpr std::uint32_t kOwnTeam = 1;
constexpr std::uint32_t kPersonalId = KIND_PERSONAL_DEFENSE | 5;
const int kFitted = 0;

// The palettes and crosshair rows the tank asked the session for, in order.
class SatelliteHooks : public test_support::QuietPlayerTankHooks {
 public:
  void setInfraRed(std::uint32_t on) override { infraRed.push_back(on); }
  void setCrosshairFrame(std::int32_t row) override { crosshairRows.push_back(row); }

  std::vector<std::uint32_t> infraRed;
  std::vector<std::int32_t> crosshairRows;
};

// The player's tank with a satellite camera, among towers made from their server records.
class PlayerTankSatelliteTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    TankSpec spec;
    spec.id = kOwnId;
    spec.team = kOwnTeam;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    ASSERT_TRUE(record.has_value());
    tank_ =
        std::make_unique<CPlayerTank>(*record, hooks_, test_support::DefaultPlayerTankSession());
    tank_->designScreenOpen = 0;
    tank_->modules[kSatelliteCameraModule] = &kFitted;
  }
  void TearDown() override {
    DeleteAllTowers();
    tank_.reset();
    TankArena::TearDown();
  }

  static CDefenseTower* MakeTower(std::uint32_t address, std::uint32_t team) {
    CreateTower(WordPayload({address, team, 0, 0, std::bit_cast<std::uint32_t>(150.0f),
                             std::bit_cast<std::uint32_t>(160.0f)}));
    CDefenseTower* tower = FindTower(address);
    EXPECT_NE(tower, nullptr) << std::hex << address;
    return tower;
  }
  // A destroyed tower: sinking from the server's message on.
  static void Destroy(std::uint32_t address) {
    Send(address, MSG_DEFENSE_DESCEND, WordPayload({0, 0, 0}));
    UpdateAllTowers();
  }
  void Command(std::uint32_t code) {
    InputEvent event{kInputCommand, code};
    tank_->HandleInput(event);
  }
  // In the satellite view the keys are rewritten: Tab the next satellite, Esc leaving.
  void Key(std::uint32_t scanCode) {
    InputEvent event{kInputKeyPress, scanCode};
    tank_->HandleInput(event);
  }

  SatelliteHooks hooks_;
  std::unique_ptr<CPlayerTank> tank_;
};

TEST_F(PlayerTankSatelliteTest, TheCameraFollowsTheOwnPersonalTower) {
  MakeTower(KIND_DEFENSE | 1, kOwnTeam);
  MakeTower(kPersonalId, kOwnTeam);
  tank_->satellitePanHeading = 1;
  tank_->satellitePanPitch = -1;
  Command(kCommandSatelliteCamera);
  EXPECT_EQ(tank_->satelliteView, 1u);
  EXPECT_EQ(tank_->followedObject, kPersonalId);
  EXPECT_EQ(tank_->followedTeam, static_cast<std::int32_t>(kOwnTeam));
  EXPECT_NE(gCameraFollow, nullptr);
  EXPECT_EQ(gSeeCloaked, 1u);
  EXPECT_EQ(hooks_.infraRed, std::vector<std::uint32_t>{1});
  EXPECT_EQ(hooks_.crosshairRows, std::vector<std::int32_t>{-1});
  EXPECT_EQ(tank_->satellitePanHeading, 0);
  EXPECT_EQ(tank_->satellitePanPitch, 0);
  EXPECT_EQ(tank_->satellitePitch, -30.0f);

  Key(0x01);
  EXPECT_EQ(tank_->satelliteView, 0u);
  EXPECT_EQ(gCameraFollow, nullptr);
  EXPECT_EQ(hooks_.infraRed, (std::vector<std::uint32_t>{1, 0}));
}

// Which tower the camera starts on: the own personal one while it is active, else the first
// active one of the own team; none without the own personal tower, nor in disguise.
TEST_F(PlayerTankSatelliteTest, TheStartTowerDependsOnThePersonalOne) {
  const struct {
    bool personal;
    bool personalDown;
    std::uint32_t stealth;
    std::uint32_t cloak;
    std::uint32_t followed;
  } cases[] = {
      {true, false, 0, 0, kPersonalId}, {true, true, 0, 0, KIND_DEFENSE | 3},
      {false, false, 0, 0, 0},          {true, false, 1, 0, 0},
      {true, false, 0, 1, 0},
  };
  for (const auto& c : cases) {
    MakeTower(KIND_DEFENSE | 2, kOwnTeam + 1);
    MakeTower(KIND_DEFENSE | 4, kOwnTeam);
    MakeTower(KIND_DEFENSE | 3, kOwnTeam);
    if (c.personal) {
      MakeTower(kPersonalId, kOwnTeam);
    }
    Destroy(KIND_DEFENSE | 4);
    if (c.personalDown) {
      Destroy(kPersonalId);
    }
    tank_->stealthOn = c.stealth;
    tank_->cloakOn = c.cloak;
    tank_->followedObject = 0;
    Command(kCommandSatelliteCamera);
    EXPECT_EQ(tank_->followedObject, c.followed) << c.personal << c.personalDown << c.stealth;
    EXPECT_EQ(tank_->satelliteView, c.followed != 0 ? 1u : 0u);
    tank_->EndSatelliteView();
    DeleteAllTowers();
  }
}

TEST_F(PlayerTankSatelliteTest, NextSatelliteCyclesTheOwnTeamsActiveTowers) {
  MakeTower(kPersonalId, kOwnTeam);
  MakeTower(KIND_DEFENSE | 1, kOwnTeam + 1);
  MakeTower(KIND_DEFENSE | 2, kOwnTeam);
  MakeTower(KIND_DEFENSE | 3, kOwnTeam);
  Destroy(KIND_DEFENSE | 3);
  Command(kCommandSatelliteCamera);
  ASSERT_EQ(tank_->followedObject, kPersonalId);
  Key(0x0F);
  EXPECT_EQ(tank_->followedObject, KIND_DEFENSE | 2);
  Key(0x0F);
  EXPECT_EQ(tank_->followedObject, kPersonalId);
  EXPECT_EQ(tank_->satelliteView, 1u);
}

// A followed tower that is no longer on the tower list: the search starts at the list's start.
TEST_F(PlayerTankSatelliteTest, NextSatelliteAfterAnUnlistedTowerStartsAtTheListHead) {
  MakeTower(KIND_DEFENSE | 1, kOwnTeam + 1);
  MakeTower(KIND_DEFENSE | 2, kOwnTeam);
  MakeTower(KIND_DEFENSE | 3, kOwnTeam);
  Command(kCommandSatelliteCamera);  // no personal tower: nothing
  ASSERT_EQ(tank_->satelliteView, 0u);
  CDefenseTower* gone = MakeTower(kPersonalId, kOwnTeam);
  Command(kCommandSatelliteCamera);
  ASSERT_EQ(tank_->followedObject, kPersonalId);
  // Deleting it lets the camera go as well.
  delete gone;
  Command(kCommandNextShell);
  EXPECT_EQ(tank_->followedObject, KIND_DEFENSE | 2);
  EXPECT_EQ(tank_->satelliteView, 1u);
}

TEST_F(PlayerTankSatelliteTest, NextSatelliteWithNoTowerLeftEndsTheView) {
  MakeTower(kPersonalId, kOwnTeam);
  Command(kCommandSatelliteCamera);
  ASSERT_EQ(tank_->satelliteView, 1u);
  Destroy(kPersonalId);
  Key(0x0F);
  EXPECT_EQ(tank_->satelliteView, 0u);
  EXPECT_EQ(gCameraFollow, nullptr);
}

// A followed tower that was destroyed ends the view in the frame, and the camera is back on the
// own barrel.
TEST_F(PlayerTankSatelliteTest, AFollowedTowerThatEndsEndsTheViewInTheFrame) {
  tank_->alive = 1;
  MakeTower(kPersonalId, kOwnTeam);
  Command(kCommandSatelliteCamera);
  tank_->Update();
  EXPECT_EQ(tank_->satelliteView, 1u);
  EXPECT_NE(gCameraFollow, nullptr);
  Destroy(kPersonalId);
  tank_->Update();
  EXPECT_EQ(tank_->satelliteView, 0u);
  EXPECT_EQ(gCameraFollow, nullptr);
  R3xPlacement barrel{};
  r3xGetActorPlacement(tank_->barrelActor, &barrel);
  EXPECT_EQ(gListenerPlacement.x, barrel.x);
  EXPECT_EQ(gListenerPlacement.heading, barrel.heading);
}

}  // namespace
