/*
 * Exercises the player tank's weapon handling on one CPlayerTank, which SetUp builds from a parsed
 * create record inside the test arena. Each test writes the tank's public weapon fields directly,
 * calls one firing, launching, selection or targeting method, and then checks the tank's state,
 * the messages collected in the network mailbox through Drain, or the id returned. SetUp runs the
 * arena setup before the tank exists, and TearDown destroys the tank before the arena. The globals
 * gFrameTime, gSteeredMissile and gCamera are shared with the code under test, so tests that
 * launch missiles call DeleteAllMissiles before they return.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_view.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "common/messages.h"
#include "tests/battle_arena/arena_object_fixture.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;

// The tank's own id; the static_assert pins its value, because the expected payload bytes below
// are written out for this id.
constexpr std::uint32_t kOwnId = KIND_TANK | 5;
static_assert(kOwnId == 0x90005);
// Distinct module records: the loadout only compares and tests the pointers.
const int kModuleA = 0;
const int kModuleB = 0;
const int kModuleC = 0;
const int kModuleD = 0;

class PlayerTankWeaponsTest : public TankArena {
 protected:
  // The arena is set up first. If the create record fails to parse, the ASSERT returns from SetUp
  // and leaves tank_ null.
  void SetUp() override {
    TankArena::SetUp();
    TankSpec spec;
    spec.id = kOwnId;
    spec.team = 2;
    const auto record = ParseTankCreateRecord(tank_test::CreatePayload(spec));
    ASSERT_TRUE(record.has_value());
    tank_ =
        std::make_unique<CPlayerTank>(*record, hooks_, test_support::DefaultPlayerTankSession());
  }
  void TearDown() override {
    tank_.reset();
    TankArena::TearDown();
  }

  // Declared before tank_, so the hooks are destroyed after the tank.
  test_support::QuietPlayerTankHooks hooks_;
  std::unique_ptr<CPlayerTank> tank_;
  // Gathers what the tank posts to the network address; Drain empties it, so each check sees only
  // messages from the latest call.
  CMailbox network_{kNetworkAddress};
};

// What an attempt that costs the shot leaves: no message, not ready, the interval of the weapon.
TEST_F(PlayerTankWeaponsTest, ShotsWithoutAmmunitionOrPowerAreLost) {
  // Types 4 and 7 fire with an empty battery; types 3 and 10 have full power, but the test sets no
  // ammunition for them.
  const struct {
    std::uint32_t type;
    float battery;
    GameParamRow rate;
  } cases[] = {
      {4, 0.0f, PARAM_MARK_I_FIRE_RATE},
      {7, 0.0f, PARAM_PLASMA_CANNON_FIRE_RATE},
      {3, 100.0f, PARAM_CHAIN_GUN_FIRE_RATE},
      {10, 100.0f, PARAM_CANNON_AP_FIRE_RATE},
  };
  for (const auto& c : cases) {
    tank_->weaponWord = c.type;
    tank_->battery = c.battery;
    tank_->weaponReady = 1;
    tank_->FireWeapon();
    EXPECT_TRUE(Drain(network_).empty()) << c.type;
    EXPECT_EQ(tank_->weaponReady, 0u);
    // The battery is unchanged, so a lost shot takes no power.
    EXPECT_EQ(tank_->battery, c.battery);
    // The wait is the weapon's rate row, read as an int and stored unsigned.
    EXPECT_EQ(tank_->fireInterval, static_cast<std::uint32_t>(GetGameParamInt(c.rate)));
  }
}

// A fire-rate row below 0 is no wait: the weapon is ready at the next frame, where the row's
// unsigned word would hold it for 49 days.
TEST_F(PlayerTankWeaponsTest, AFireRateBelowZeroIsNoWait) {
  for (const std::int32_t rate : {-1, -500, std::numeric_limits<std::int32_t>::min()}) {
    // The negative value is stored as its unsigned bit pattern; for example, -1 is stored as
    // 0xFFFFFFFF.
    GameParamTable[PARAM_MARK_I_FIRE_RATE].SetConfirmed(static_cast<std::uint32_t>(rate));
    tank_->weaponWord = 4;
    tank_->battery = 0.0f;
    tank_->weaponReady = 1;
    tank_->FireWeapon();
    ASSERT_EQ(tank_->weaponReady, 0u);
    // A single step of 20 on the frame clock must be enough to make the weapon ready again.
    gFrameTime += 20;
    tank_->Update();
    EXPECT_EQ(tank_->weaponReady, 1u) << rate;
  }
}

TEST_F(PlayerTankWeaponsTest, ZoomedFireSendsBit24AndKeepsTheTypeClear) {
  // Zoom 0 fires unzoomed and zoom 1 zoomed, using one frag shell from a stock of two each time.
  for (const std::int32_t zoom : {0, 1}) {
    tank_->weaponWord = 8;
    tank_->stocks[kFragShellStock] = 2;
    tank_->zoomLevel = zoom;
    tank_->weaponReady = 1;
    tank_->FireWeapon();
    const std::vector<ReceivedMessage> sent = Drain(network_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSG_TANK_FIRE);
    arena::ByteReader reader(sent[0].payload);
    // The fire word follows the first 20 bytes of the payload.
    reader.Skip(20);
    // Zoomed, the word is type 8 with bit 24 added: 0x1000000 | 8 = 0x1000008.
    EXPECT_EQ(reader.U32(), zoom != 0 ? 0x1000008u : 8u);
    // Only the sent word carries the zoom bit; the tank's own weapon word stays 8.
    EXPECT_EQ(tank_->weaponWord, 8u);
    EXPECT_EQ(tank_->stocks[kFragShellStock], 1);
  }
}

TEST_F(PlayerTankWeaponsTest, ALaserShotDrainsThePhaseMultipliedCost) {
  tank_->weaponWord = 5;
  tank_->battery = 100.0f;
  tank_->phaseMultiplierOn = 1;
  tank_->FireWeapon();
  EXPECT_EQ(Drain(network_).size(), 1u);
  // The cost is the drain multiplied by the phase factor; for example, a drain of 10 with a factor
  // of 2 would leave 80.
  EXPECT_FLOAT_EQ(tank_->battery, 100.0f - GetGameParamFloat(PARAM_MARK_II_DRAIN) *
                                               GetGameParamFloat(PARAM_PHASE_MULTIPLIES_COST));
}

TEST_F(PlayerTankWeaponsTest, LayingAMinePostsItsRecord) {
  tank_->stocks[kProximityMineStock] = 2;
  tank_->position[0] = 1.5f;
  tank_->position[1] = -2.0f;
  tank_->position[2] = 3.0f;
  tank_->LayMine(2);
  const std::vector<ReceivedMessage> sent = Drain(network_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MSG_CREATE_MINE);
  const std::vector<std::uint8_t> expected = {
      0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x09, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00,
      0x09, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x40, 0x40};
  EXPECT_EQ(sent[0].payload, expected);
  EXPECT_EQ(tank_->stocks[kProximityMineStock], 1);
  // After a mine is laid, the weapon waits 500 and is marked not ready.
  EXPECT_EQ(tank_->fireInterval, 500u);
  EXPECT_EQ(tank_->weaponReady, 0u);
  // Not ready: the next mine waits.
  tank_->LayMine(2);
  EXPECT_TRUE(Drain(network_).empty());
}

TEST_F(PlayerTankWeaponsTest, ASecondGuidedMissileIsRefused) {
  R3xPlacement nowhere{};
  auto flying = std::make_unique<CMissile>(nowhere, CMissile::kPhoenix, kOwnId, 0);
  // A missile already registered as steered must block a second guided launch, so no message is
  // posted and no stock is spent.
  gSteeredMissile = flying.get();
  tank_->stocks[kGuidedStock] = 3;
  tank_->LaunchMissile(kCommandGuided);
  EXPECT_TRUE(Drain(network_).empty());
  EXPECT_EQ(tank_->stocks[kGuidedStock], 3);
  EXPECT_EQ(tank_->weaponReady, 0u);
}

// The launch record: the own id, the missile kind and the barrel's x, y, z, heading and pitch.
TEST_F(PlayerTankWeaponsTest, ALaunchPostsItsMissileRecord) {
  // x, y, z, heading and pitch are set; the last two fields are zero.
  const R3xPlacement barrel{10.5f, -2.0f, 3.25f, 64.0f, 8.0f, 0.0f, 0};
  // A return of 0 means the barrel actor took the pose.
  ASSERT_EQ(r3xSetActorPlacement(world_, tank_->barrelActor, &barrel), 0);
  tank_->stocks[kPhoenixStock] = 2;
  tank_->LaunchMissile(kCommandPhoenix);
  std::vector<ReceivedMessage> sent;
  // A launch may post other messages as well, so only the missile-create records are kept.
  for (ReceivedMessage& message : Drain(network_)) {
    if (message.type == MSG_CREATE_MISSILE) {
      sent.push_back(std::move(message));
    }
  }
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<std::uint8_t> expected = {
      0x05, 0x00, 0x09, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x41, 0x00, 0x00,
      0x00, 0xC0, 0x00, 0x00, 0x50, 0x40, 0x00, 0x00, 0x80, 0x42, 0x00, 0x00, 0x00, 0x41};
  EXPECT_EQ(sent[0].payload, expected);
  EXPECT_EQ(tank_->stocks[kPhoenixStock], 1);
  // Removes the launched missile so it cannot carry into later tests.
  DeleteAllMissiles();
}

// The player's view rides the guided missile the player steers: the launch puts the camera inside
// the missile's actor, and each frame of the flight places it at the missile's pose, so that the
// view turns as the player steers.
TEST_F(PlayerTankWeaponsTest, TheViewRidesTheSteeredGuidedMissile) {
  // The camera must exist before the launch so that the launch can place it in the missile's
  // actor.
  gCamera = CreateCamera();
  ASSERT_NE(gCamera, nullptr);
  tank_->stocks[kGuidedStock] = 1;
  tank_->LaunchMissile(kCommandGuided);
  CMissile* missile = gSteeredMissile;
  ASSERT_NE(missile, nullptr);
  ASSERT_TRUE(missile->IsSteered());
  EXPECT_EQ(gCamera->insideActor, missile->Actor()->header.slot);
  const float launchHeading = missile->Motion().pose.heading;
  // The player holds the stick to the left.
  missile->Steer(GetGameParamFloat(PARAM_GUIDED_MISSILE_TURN), 0.0f);
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    // Six frames of 50 each; the camera must match the missile's pose after every update.
    gFrameTime += 50;
    UpdateAllMissiles();
    ASSERT_FALSE(missile->IsFinished());
    const R3xPlacement& pose = missile->Motion().pose;
    EXPECT_EQ(gCamera->x, pose.x);
    EXPECT_EQ(gCamera->y, pose.y);
    EXPECT_EQ(gCamera->z, pose.z);
    EXPECT_EQ(gCamera->heading, pose.heading);
    EXPECT_EQ(gCamera->pitch, pose.pitch);
  }
  // The changed heading shows that the camera follows the steering, not only the launch pose.
  EXPECT_NE(gCamera->heading, launchHeading);
  DeleteAllMissiles();
  // Frees the camera and clears the global so that later tests start without one.
  r3xDestroyCamera(gCamera);
  gCamera = nullptr;
}

TEST_F(PlayerTankWeaponsTest, TheWeaponFeedFollowsTheSelection) {
  tank_->weaponSlots[kSlotCannon] = &kModuleA;
  tank_->weaponSlots[kSlotChainGun] = &kModuleB;
  tank_->weaponSlots[kSlotMarkIV] = &kModuleC;
  tank_->modules[kHeatShellModule] = &kModuleD;
  const struct {
    const void* weapon;
    const void* shell;
    std::uint32_t type;
    std::int32_t row;
  } cases[] = {
      {nullptr, nullptr, 0, 5},     {&kModuleB, nullptr, 3, 0}, {&kModuleA, nullptr, 0, 5},
      {&kModuleA, &kModuleD, 9, 7}, {&kModuleC, nullptr, 6, 3}, {&kModuleD, nullptr, 0, 5},
  };
  for (const auto& c : cases) {
    tank_->selectedWeapon = c.weapon;
    tank_->selectedShell = c.shell;
    tank_->UpdateWeaponFeed();
    EXPECT_EQ(tank_->weaponWord, c.type);
    EXPECT_EQ(tank_->crosshairRow, c.row);
  }
}

TEST_F(PlayerTankWeaponsTest, NextWeaponSkipsUnusableSlotsAndWrapsToTheFirst) {
  tank_->weaponSlots[kSlotCannon] = &kModuleA;    // no shell selected: unusable
  tank_->weaponSlots[kSlotChainGun] = &kModuleB;  // without ammunition: unusable
  tank_->weaponSlots[kSlotMarkII] = &kModuleC;
  tank_->weaponSlots[kSlotPlasma] = &kModuleD;
  tank_->selectedWeapon = &kModuleC;
  // From the Mark II the next weapon is the plasma; from the plasma, the search passes the
  // unusable cannon and chain gun and wraps back to the Mark II.
  tank_->SelectNextWeapon();
  EXPECT_EQ(tank_->selectedWeapon, &kModuleD);
  tank_->SelectNextWeapon();
  EXPECT_EQ(tank_->selectedWeapon, &kModuleC);
  // Fitting chain gun ammunition makes that slot usable, so the next search from the plasma stops
  // there.
  tank_->modules[kChainGunAmmoModule] = &kModuleA;
  tank_->selectedWeapon = &kModuleD;
  tank_->SelectNextWeapon();
  EXPECT_EQ(tank_->selectedWeapon, &kModuleB);
  // The selection also refreshes the feed, giving the chain gun its type 3.
  EXPECT_EQ(tank_->weaponWord, 3u);
}

TEST_F(PlayerTankWeaponsTest, NextShellCyclesThroughTheFittedShells) {
  const void* frag = &kModuleA;
  const void* heat = &kModuleB;
  const void* ap = &kModuleC;
  const struct {
    const void* frag;
    const void* heat;
    const void* ap;
    const void* from;
    const void* to;
  } cases[] = {
      {nullptr, nullptr, ap, ap, ap},    {nullptr, nullptr, ap, nullptr, ap},
      {frag, heat, ap, nullptr, frag},   {frag, heat, ap, frag, heat},
      {frag, nullptr, ap, frag, ap},     {frag, heat, ap, heat, ap},
      {frag, heat, nullptr, heat, frag}, {frag, heat, ap, ap, frag},
      {nullptr, heat, ap, ap, heat},     {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    tank_->modules[kFragShellModule] = c.frag;
    tank_->modules[kHeatShellModule] = c.heat;
    tank_->modules[kApShellModule] = c.ap;
    tank_->selectedShell = c.from;
    tank_->SelectNextShell();
    EXPECT_EQ(tank_->selectedShell, c.to);
  }
}

TEST_F(PlayerTankWeaponsTest, TargetsAreTanksWithinTheTargetingRange) {
  const float range = GetGameParamFloat(PARAM_TARGETING_RANGE);
  // The offsets below are chosen against this range of 800.
  ASSERT_EQ(range, 800.0f);
  const float x = tank_->position[0];
  const float y = tank_->position[1];
  CTank* far = Create({.id = KIND_TANK | 7, .x = x + 700.0f, .y = y + 300.0f});
  ASSERT_NE(far, nullptr);
  // With only the tank at offset (700, 300), neither direction finds a target, and 0 is returned.
  EXPECT_EQ(tank_->SelectPriorTarget(0), 0u);
  EXPECT_EQ(tank_->SelectNextTarget(0), 0u);
  CTank* near = Create({.id = KIND_TANK | 8, .x = x + 700.0f, .y = y + 200.0f});
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(tank_->SelectPriorTarget(0), KIND_TANK | 8);
  EXPECT_EQ(tank_->SelectNextTarget(0), KIND_TANK | 8);
  // Stealth hides the near tank until a Doppler radar module is fitted.
  near->stealthOn = 1;
  EXPECT_EQ(tank_->SelectPriorTarget(0), 0u);
  tank_->modules[kDopplerRadarModule] = &kModuleA;
  EXPECT_EQ(tank_->SelectPriorTarget(0), KIND_TANK | 8);
}

}  // namespace
