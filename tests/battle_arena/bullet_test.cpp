#include "battle/arena/bullet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "battle/arena/bullet_pool.h"
#include "battle/arena/explosion.h"
#include "battle/arena/shot_hits.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_particles.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/sound_code.h"
#include "common/messages.h"
#include "tests/battle_arena/demo_arena_fixture.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/failing_memory.h"
#include "tests/support/scoped_arena.h"

namespace {

struct SoundCall {
  std::uint32_t owner;
  std::uint32_t code;
};
std::vector<SoundCall> gSounds;
std::vector<ParticleBurst> gBursts;

int RecordSound(std::uint32_t owner, std::uint32_t code, float, float) {
  gSounds.push_back({owner, code});
  return 1;
}
void RecordBurst(const ParticleBurst& burst) { gBursts.push_back(burst); }

void SetParamFloat(std::size_t row, float value) {
  std::uint32_t word = 0;
  static_assert(sizeof word == sizeof value);
  std::memcpy(&word, &value, sizeof word);
  GameParamTable[row].SetConfirmed(word);
}

// A muzzle in the open, 5 above the demo arena's floor; pitch 384 points straight down.
constexpr R3xPlacement kMuzzle{100.0f, 100.0f, 5.0f, 0.0f, 0.0f, 0.0f, -1};
constexpr R3xPlacement kDown{100.0f, 100.0f, 5.0f, 0.0f, 384.0f, 0.0f, -1};
constexpr std::uint32_t kTank = KIND_TANK | 7;

class BulletTest : public DemoArenaFixture {
 protected:
  void SetUp() override {
    DemoArenaFixture::SetUp();
    gSounds.clear();
    gBursts.clear();
    gArenaSound.playAt = RecordSound;
    gArenaParticles.burst = RecordBurst;
    gListenerPlacement = kMuzzle;
  }
  void TearDown() override {
    DeleteBulletPool();
    DeleteAllExplosions();
    DemoArenaFixture::TearDown();
  }

  static int Flying() {
    int count = 0;
    for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
      count += node != nullptr && !node->IsFinished() ? 1 : 0;
    }
    return count;
  }
  // The bullet that flies a shot fired now, made on its own.
  static std::unique_ptr<CBullet> Shot(std::uint32_t kind, const R3xPlacement& pose = kMuzzle,
                                       std::int32_t damage = 100, float speed = 0.0f) {
    return std::make_unique<CBullet>(kind, pose, kTank, damage, speed, 1);
  }
  // Updates every 50 ms until the bullet finishes (at most 100 frames).
  static void FlyOut(CBullet& bullet) {
    for (int i = 0; i < 100 && !bullet.IsFinished(); ++i) {
      gFrameTime += 50;
      bullet.Update();
    }
  }
};

TEST_F(BulletTest, TheWorldStartsPoolIsIdleAndParked) {
  MakeBulletPool();
  ASSERT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsFinished());
    EXPECT_EQ(node->Address(), KIND_BULLET);
    EXPECT_EQ(r3xIsActorHidden(node->Actor()), 1);
    EXPECT_EQ(PlacementOf(node->Actor()).z, kCeiling - 1.0f);
  }
}

// The 32nd shot, a shell that would take the camera, is lost: the pool grows by a parked bullet,
// which the camera is not handed either. The 33rd flies.
TEST_F(BulletTest, TheThirtySecondShotIsLostAndGrowsThePool) {
  MakeBulletPool();
  for (int i = 0; i < 31; ++i) {
    CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  }
  EXPECT_EQ(Flying(), 31);
  CBulletPool::Fire(9, kMuzzle, kTank, 10, 0.0f, 1, 1);
  EXPECT_EQ(Flying(), 31);
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 32u);
  EXPECT_TRUE(ListMembers<CBulletPool>(gBulletPool).front()->bullet->IsFinished());
  EXPECT_EQ(gCameraFollow, nullptr);
  CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  EXPECT_EQ(Flying(), 32);
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 32u);
}

// Memory that runs out costs the one node or bullet that could not be made: the shots and frames
// go on over what the pool holds. A bullet whose own allocation alone is refused leaves its node
// empty.
TEST_F(BulletTest, AWorldStartWithoutMemoryHasAnEmptyPoolThatFiresNothing) {
  {
    test_support::FailingMemory noMemory(0);
    MakeBulletPool();
    EXPECT_EQ(noMemory.Asked(), 31);  // each entry's node, and nothing more for it
  }
  EXPECT_TRUE(ListMembers<CBulletPool>(gBulletPool).empty());
  CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  UpdateAllBullets();
  EXPECT_EQ(Flying(), 0);

  {
    test_support::OneFailedAllocation noBullet(
        [](std::size_t size) { return size == sizeof(CBullet); });
    MakeBulletPool();
    EXPECT_TRUE(noBullet.Refused());
  }
  ASSERT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  int empty = 0;
  for (const CBulletPool* node : ListMembers<CBulletPool>(gBulletPool)) {
    empty += node->bullet == nullptr ? 1 : 0;
  }
  EXPECT_EQ(empty, 1);
}

TEST_F(BulletTest, WithoutMemoryAShotLosesOnlyTheNodeOrBulletItWouldMake) {
  MakeBulletPool();
  {
    test_support::FailingMemory noMemory(0);
    CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);  // re-arms the idle head
  }
  EXPECT_EQ(Flying(), 1);

  ListMembers<CBulletPool>(gBulletPool).front()->bullet.reset();  // the head left without a bullet
  {
    test_support::OneFailedAllocation noBullet(
        [](std::size_t size) { return size == sizeof(CBullet); });
    CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
    EXPECT_TRUE(noBullet.Refused());
    UpdateAllBullets();
  }
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).front()->bullet, nullptr);
  CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  ASSERT_NE(ListMembers<CBulletPool>(gBulletPool).front()->bullet, nullptr);
  EXPECT_EQ(Flying(), 1);

  for (int i = 1; i < 31; ++i) {
    CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  }
  ASSERT_EQ(Flying(), 31);
  {
    test_support::FailingMemory noMemory(0);
    CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);  // the pool cannot grow
  }
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 32u);
}

// Fired at 1000 ms or one second before the clock's wrap, whose time the shot's flies across.
TEST_F(BulletTest, AnExpiredShotEndsWithoutEffects) {
  for (const std::uint32_t start : {1000u, test_support::kBeforeTheWrap}) {
    SCOPED_TRACE(start);
    gFrameTime = start;
    auto bullet = Shot(4);
    ASSERT_FALSE(bullet->IsFinished());
    EXPECT_EQ(bullet->Expiry(), start + 1500u);  // "!Lazer1 Duration"
    gFrameTime = start + 500;
    EXPECT_FALSE(bullet->Update());
    gFrameTime = start + 1500;
    EXPECT_FALSE(bullet->Update());
    gFrameTime = start + 1501;
    EXPECT_TRUE(bullet->Update());
    EXPECT_TRUE(gSounds.empty());
    EXPECT_TRUE(gBursts.empty());
    EXPECT_EQ(r3xIsActorHidden(bullet->Actor()), 1);
    EXPECT_EQ(PlacementOf(bullet->Actor()).z, kCeiling - 1.0f);
  }
}

TEST_F(BulletTest, AnAPShellsDamageDecaysByOneEachPeriod) {
  GameParamTable[PARAM_CANNON_DURATION].SetConfirmed(20000);
  for (const std::uint32_t start : {1000u, test_support::kBeforeTheWrap - 2000}) {
    SCOPED_TRACE(start);
    gFrameTime = start;
    auto bullet = Shot(10, kMuzzle, 2);
    gFrameTime = start + 1500;
    EXPECT_FALSE(bullet->Update());
    EXPECT_EQ(bullet->Damage(), 2);
    gFrameTime = start + 3001;  // "!AP -1 Damage Duration" 3000
    EXPECT_FALSE(bullet->Update());
    EXPECT_EQ(bullet->Damage(), 1);
    gFrameTime = start + 6001;
    EXPECT_TRUE(bullet->Update());
    EXPECT_TRUE(gSounds.empty());
  }
}

// A decay period below 0 is a decay already due: an AP shell's damage falls by one at each frame
// from its first, fired at any clock, and the shell ends when it reaches 0.
TEST_F(BulletTest, ADecayPeriodBelowZeroLowersTheDamageAtEveryFrame) {
  GameParamTable[PARAM_CANNON_DURATION].SetConfirmed(20000);
  for (const std::int32_t period : {-1, -3000, std::numeric_limits<std::int32_t>::min()}) {
    GameParamTable[PARAM_AP_MINUS_1_DAMAGE_DURATION].SetConfirmed(
        static_cast<std::uint32_t>(period));
    for (const std::uint32_t start : {1000u, 0x90000000u, test_support::kBeforeTheWrap + 900}) {
      SCOPED_TRACE(testing::Message() << "period " << period << ", fired at " << start);
      gFrameTime = start;
      auto bullet = Shot(10, kMuzzle, 3);
      for (const std::int32_t damage : {2, 1}) {
        gFrameTime += 50;
        EXPECT_FALSE(bullet->Update());
        EXPECT_EQ(bullet->Damage(), damage);
      }
      gFrameTime += 50;
      EXPECT_TRUE(bullet->Update());
    }
  }
}

// A period of decay lowers the damage by one, and the shot ends when that reaches 0; a damage at
// the bottom of the range (a server's row, or its product with the multiplier) stays there.
TEST_F(BulletTest, ADecayingDamageStopsAtTheBottomOfTheRange) {
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::int32_t damage;
    std::int32_t after;
    bool ends;
  } cases[] = {{kLeast, kLeast, false},
               {kLeast + 1, kLeast, false},
               {-1, -2, false},
               {0, -1, false},
               {1, 0, true},
               {2, 1, false},
               {kMost, kMost - 1, false}};
  GameParamTable[PARAM_CANNON_DURATION].SetConfirmed(20000);
  for (const auto& c : cases) {
    gFrameTime = 1000;
    auto bullet = Shot(10, kMuzzle, c.damage);
    gFrameTime = 1000 + 3001;  // "!AP -1 Damage Duration" 3000
    EXPECT_EQ(bullet->Update(), c.ends) << c.damage;
    EXPECT_EQ(bullet->Damage(), c.after) << c.damage;
  }
}

TEST_F(BulletTest, ImpactsShowTheirClassAndSound) {
  struct Case {
    std::uint32_t kind;
    bool explosion;
    std::uint32_t particles;
    std::uint8_t red, green, blue;
    std::uint32_t sound;
  };
  const Case cases[] = {
      {8, true, 0, 0, 0, 0, 10},          {10, true, 0, 0, 0, 0, 10},
      {4, false, 300, 100, 255, 100, 11}, {12, false, 600, 255, 100, 100, 11},
      {3, false, 300, 60, 60, 255, 11},   {1, false, 1200, 255, 255, 60, 11},
  };
  for (const Case& c : cases) {
    gSounds.clear();
    gBursts.clear();
    DeleteAllExplosions();
    auto bullet = Shot(c.kind, kDown, 100, 10.0f);
    FlyOut(*bullet);
    ASSERT_TRUE(bullet->IsFinished()) << c.kind;
    ASSERT_EQ(gSounds.size(), 1u) << c.kind;
    EXPECT_EQ(gSounds[0].code, c.sound | SOUND_POSITIONAL) << c.kind;
    EXPECT_EQ(gSounds[0].owner, bullet->Address()) << c.kind;
    EXPECT_EQ(ListMembers<CExplosionNode>(gExplosionList).size(), c.explosion ? 1u : 0u)
        << c.kind << " at " << PlacementOf(bullet->Actor()).x;
    ASSERT_EQ(gBursts.size(), c.explosion ? 0u : 1u) << c.kind;
    if (!c.explosion) {
      EXPECT_EQ(gBursts[0].kind, 3);
      EXPECT_EQ(gBursts[0].attempts, c.particles) << c.kind;
      EXPECT_EQ(gBursts[0].red, c.red) << c.kind;
      EXPECT_EQ(gBursts[0].green, c.green) << c.kind;
      EXPECT_EQ(gBursts[0].blue, c.blue) << c.kind;
      EXPECT_FLOAT_EQ(gBursts[0].velocity[2], -0.2f * -1.0f) << c.kind;  // back up the shot
    }
  }
}

TEST_F(BulletTest, ImpactsBeyondTheFarDistanceShowNothing) {
  gListenerPlacement.x = kMuzzle.x + 600.0f;  // the far distance is 500
  auto bullet = Shot(8, kDown, 100, 10.0f);
  FlyOut(*bullet);
  ASSERT_TRUE(bullet->IsFinished());
  EXPECT_TRUE(gSounds.empty());
  EXPECT_TRUE(ListMembers<CExplosionNode>(gExplosionList).empty());
}

// The reach of the effects is the camera's far distance, which the zoom changes, not the
// arena's.
TEST_F(BulletTest, ImpactsReachAsFarAsTheCameraSees) {
  gListenerPlacement.x = kMuzzle.x + 600.0f;
  gCameraFarDistance = 1000.0f;  // zoomed twice over the arena's 500
  auto bullet = Shot(8, kDown, 100, 10.0f);
  FlyOut(*bullet);
  ASSERT_TRUE(bullet->IsFinished());
  EXPECT_FALSE(ListMembers<CExplosionNode>(gExplosionList).empty());
}

// What a direct hit on a tank orders, as a table of the shot's kind and splash radius.
TEST_F(BulletTest, ADirectHitReportsOnlyWithoutSplash) {
  struct Case {
    std::uint32_t kind;
    float fragRadius;
    bool splashes;
    bool directReport;
  };
  const Case cases[] = {
      {8, 0.0f, false, true},  {8, 6.0f, true, false}, {8, -1.0f, false, true},
      {1, 15.0f, true, false}, {4, 0.0f, false, true},
  };
  for (const Case& c : cases) {
    SetParamFloat(PARAM_FRAG_SHELL_RADIUS, c.fragRadius);
    auto bullet = Shot(c.kind, kMuzzle, 40);
    EXPECT_EQ(bullet->Splashes(), c.splashes) << c.kind << " " << c.fragRadius;
    const ShotTankOrders orders = bullet->HitTank({.side = kHitSideRear});
    EXPECT_EQ(orders.report, c.directReport) << c.kind << " " << c.fragRadius;
    EXPECT_EQ(orders.damage, 40);
    EXPECT_EQ(orders.owner, kTank);
    EXPECT_EQ(orders.side, kHitSideRear);
    EXPECT_EQ(orders.modelCode, bullet->ModelCode());
    EXPECT_TRUE(orders.push);
  }
}

TEST_F(BulletTest, ModelCodesFollowTheKind) {
  const std::pair<std::uint32_t, std::int32_t> cases[] = {{1, 11}, {2, 12}, {3, 6}, {4, 0}, {5, 2},
                                                          {6, 4},  {7, 10}, {8, 7}, {9, 8}, {10, 9},
                                                          {12, 1}, {13, 3}, {14, 5}};
  for (const auto& [kind, code] : cases) {
    EXPECT_EQ(Shot(kind)->ModelCode(), code) << kind;
  }
}

TEST_F(BulletTest, TheLocalTanksHitShowsNothingHere) {
  for (bool local : {false, true}) {
    gSounds.clear();
    DeleteAllExplosions();
    auto bullet = Shot(10, kDown, 100, 10.0f);
    bullet->HitTank({.isLocal = local, .side = kHitSideFront});
    EXPECT_EQ(bullet->ShowsEffects(), !local);
    FlyOut(*bullet);
    EXPECT_EQ(gSounds.size(), local ? 0u : 1u);
    EXPECT_EQ(ListMembers<CExplosionNode>(gExplosionList).size(), local ? 0u : 1u);
  }
}

TEST_F(BulletTest, ShieldsOnTheSideHitColourTheImpact) {
  struct Case {
    std::uint32_t shields;
    std::int32_t side;
    std::int32_t hitClass;
  };
  const Case cases[] = {{0xF0, kHitSideFront, 2}, {0x0F, kHitSideFront, 3},
                        {0x0F, kHitSideRear, 2},  {0xF0, kHitSideRear, 3},
                        {0x01, kHitSideOther, 2}, {0x00, kHitSideOther, 3}};
  for (const Case& c : cases) {
    auto bullet = Shot(4);
    bullet->HitTank({.shieldBits = c.shields, .side = c.side});
    EXPECT_EQ(bullet->HitClass(), c.hitClass) << c.shields << " " << c.side;
  }
}

TEST_F(BulletTest, ATankWithItsDesignScreenOpenIsNotPushed) {
  auto bullet = Shot(4);
  EXPECT_FALSE(bullet->HitTank({.designOpen = true}).push);
}

// A shot's push follows its heading and pitch; the upward share is scaled by the air factor.
TEST_F(BulletTest, ADirectHitPushesAlongTheShot) {
  const R3xPlacement level{100.0f, 100.0f, 5.0f, 128.0f, 0.0f, 0.0f, -1};
  auto bullet = Shot(4, level);
  const ShotTankOrders orders = bullet->HitTank({});
  const float impulse = GetGameParamFloat(PARAM_MARK_I_HIT_IMPULSE);
  EXPECT_NEAR(orders.velocity[0], 0.0f, 1e-5f);
  EXPECT_NEAR(orders.velocity[1], impulse, 1e-5f);
  EXPECT_NEAR(orders.velocity[2], 0.0f, 1e-5f);
}

// The splash's share by distance: body radius 2 and "!Frag Shell Radius" 6 reach 8. The push
// runs from the burst toward 2.0 above the body, so a burst level with the body kicks it up too.
TEST_F(BulletTest, SplashDamageFallsWithTheDistanceRatio) {
  SetParamFloat(PARAM_FRAG_SHELL_RADIUS, 6.0f);
  auto bullet = Shot(8, kMuzzle, 100);
  const Vector3 centre{100.0f, 100.0f, 2.0f};
  struct Case {
    float dx;
    bool reached;
    std::int32_t damage;
    float push;  // per unit impulse
  };
  const Case cases[] = {
      {1.0f, true, 88, 0.5f},                     // ratio 0.125 < 0.2: the fixed push
      {4.0f, true, 50, 0.02f / 0.25f},            // ratio 0.5
      {6.0f, true, 25, 0.02f / (0.75f * 0.75f)},  // ratio 0.75
      {8.0f, true, 0, 0.02f},                     // ratio 1: nothing left, still reported
      {8.5f, false, 0, 0.0f},
  };
  const float impulse = GetGameParamFloat(PARAM_FRAG_SHELL_HIT_IMPULSE);
  const float air = GetGameParamFloat(PARAM_IMPULSE_RECOIL_AIR_FACTOR);
  const float rocking = GetGameParamFloat(PARAM_PROXIMITY_HIT_ROCKING_IMPULSE);
  for (const Case& c : cases) {
    const Vector3 tank{centre[0] + c.dx, centre[1], centre[2]};
    const auto orders = bullet->SplashOnTank(centre, tank, 2.0f, {.side = kHitSideOther}, false);
    ASSERT_EQ(orders.has_value(), c.reached) << c.dx;
    if (!c.reached) {
      continue;
    }
    EXPECT_TRUE(orders->report);
    EXPECT_EQ(orders->damage, c.damage) << c.dx;
    EXPECT_EQ(orders->side, kHitSideOther);
    EXPECT_EQ(orders->modelCode, 7);
    EXPECT_TRUE(orders->push);
    // N = (dx, 0, 2) / |(dx, 0, 2)|.
    const float length = std::sqrt(c.dx * c.dx + 4.0f);
    EXPECT_FLOAT_EQ(orders->velocity[0], c.push * impulse * c.dx / length) << c.dx;
    EXPECT_EQ(orders->velocity[1], 0.0f) << c.dx;
    EXPECT_FLOAT_EQ(orders->velocity[2], c.push * impulse * 2.0f / length * air) << c.dx;
    // Rocking about the axis across the push: N x (0, 0, 1) = (0, -N.x, 0).
    EXPECT_FLOAT_EQ(orders->angularVelocity[1], -rocking * c.dx / length) << c.dx;
  }
}

// A burst level with a tank 4 units away, at the defaults: about (0.215, 0, 0.054).
TEST_F(BulletTest, ALevelSplashKicksTheTankUpward) {
  SetParamFloat(PARAM_FRAG_SHELL_RADIUS, 6.0f);
  auto bullet = Shot(8, kMuzzle, 100);
  const Vector3 centre{100.0f, 100.0f, 2.0f};
  const auto orders = bullet->SplashOnTank(centre, {104.0f, 100.0f, 2.0f}, 2.0f, {}, false);
  ASSERT_TRUE(orders.has_value());
  EXPECT_NEAR(orders->velocity[0], 0.215f, 0.001f);
  EXPECT_EQ(orders->velocity[1], 0.0f);
  EXPECT_NEAR(orders->velocity[2], 0.054f, 0.001f);
}

// The tank pushed by the direct hit takes its splash share without a second push.
TEST_F(BulletTest, TheTouchedTankIsPushedOnce) {
  SetParamFloat(PARAM_FRAG_SHELL_RADIUS, 6.0f);
  auto bullet = Shot(8, kMuzzle, 100);
  const Vector3 centre{100.0f, 100.0f, 2.0f};
  const Vector3 tank{101.0f, 100.0f, 2.0f};
  const auto pushed = bullet->SplashOnTank(centre, tank, 2.0f, {}, true);
  ASSERT_TRUE(pushed.has_value());
  EXPECT_EQ(pushed->damage, 88);
  EXPECT_FALSE(pushed->push);
  const auto designing = bullet->SplashOnTank(centre, tank, 2.0f, {.designOpen = true}, false);
  ASSERT_TRUE(designing.has_value());
  EXPECT_FALSE(designing->push);
}

// A server's damage row at the integer range's end: at the splash's reach the share taken,
// 2^31 as a float, is converted as the engine converts (to the lowest integer), and the damage
// left wraps as 32-bit words do.
TEST_F(BulletTest, ASplashOfTheLargestDamageIsTakenAsTheEngineConverts) {
  SetParamFloat(PARAM_FRAG_SHELL_RADIUS, 6.0f);
  auto bullet = Shot(8, kMuzzle, std::numeric_limits<std::int32_t>::max());
  const auto orders =
      bullet->SplashOnTank({100.0f, 100.0f, 2.0f}, {108.0f, 100.0f, 2.0f}, 2.0f, {}, false);
  ASSERT_TRUE(orders.has_value());
  EXPECT_EQ(orders->damage, -1);
}

// A burst at the tank's own point pushes it straight up toward the point above; a burst exactly
// at that point does too, instead of dividing by zero (ratio 2 / 8: the push 0.02 / 0.25^2).
TEST_F(BulletTest, ASplashAtOrAboveTheTanksOwnPointPushesUp) {
  SetParamFloat(PARAM_FRAG_SHELL_RADIUS, 6.0f);
  auto bullet = Shot(8, kMuzzle, 100);
  const Vector3 tank{100.0f, 100.0f, 2.0f};
  const float impulse = GetGameParamFloat(PARAM_FRAG_SHELL_HIT_IMPULSE);
  const float air = GetGameParamFloat(PARAM_IMPULSE_RECOIL_AIR_FACTOR);
  const std::pair<float, float> cases[] = {{0.0f, 0.5f}, {2.0f, 0.02f / (0.25f * 0.25f)}};
  for (const auto& [above, push] : cases) {
    const Vector3 centre{tank[0], tank[1], tank[2] + above};
    const auto orders = bullet->SplashOnTank(centre, tank, 2.0f, {}, false);
    ASSERT_TRUE(orders.has_value()) << above;
    EXPECT_EQ(orders->velocity[0], 0.0f) << above;
    EXPECT_EQ(orders->velocity[1], 0.0f) << above;
    EXPECT_FLOAT_EQ(orders->velocity[2], push * impulse * air) << above;
    EXPECT_EQ(orders->angularVelocity[0], 0.0f) << above;
    EXPECT_EQ(orders->angularVelocity[1], 0.0f) << above;
  }
}

// The splash needs a clear line over the height map from 2.0 above the tank to its centre.
TEST_F(BulletTest, SolidGroundShieldsATankFromTheSplash) {
  SetParamFloat(PARAM_FRAG_SHELL_RADIUS, 6.0f);
  auto bullet = Shot(8, kMuzzle, 100);
  const Vector3 centre{100.0f, 100.0f, 2.0f};
  EXPECT_TRUE(bullet->SplashOnTank(centre, {104.0f, 100.0f, 2.0f}, 2.0f, {}, false));
  // The same distance below the floor: the line runs through solid ground.
  EXPECT_FALSE(
      bullet->SplashOnTank({100.0f, 100.0f, -4.0f}, {104.0f, 100.0f, -4.5f}, 2.0f, {}, false));
}

TEST_F(BulletTest, AShotNeverMeetsItsOwner) {
  CMailbox tower(KIND_DEFENSE | 3);
  CMailbox gun(KIND_RECON_GUN | 4);
  CMailbox personal(KIND_PERSONAL_DEFENSE | 7);
  CMailbox other(KIND_MINE_A | 1);
  const R3xPlacement at{150.0f, 150.0f, 5.0f, 0.0f, 0.0f, 0.0f, -1};
  auto* definition = reinterpret_cast<R3xActorDef*>(r3xFindTag(world_, "TANK_ACTORDEF"));
  auto actorOf = [&](CMailbox* owner) {
    return r3xCreateActor(world_, definition, nullptr, &at, nullptr, nullptr, 1.0f, 1.0f,
                          reinterpret_cast<std::uintptr_t>(owner));
  };
  struct Case {
    CMailbox* object;
    std::uint32_t owner;
    std::uint32_t filter;
  };
  const Case cases[] = {
      {&tower, tower.Address(), R3X_SWEEP_IGNORE},
      {&tower, kTank, R3X_SWEEP_PARTS},
      {&gun, gun.Address(), R3X_SWEEP_IGNORE},
      {&gun, tower.Address(), R3X_SWEEP_PARTS},
      // A tank's shots hit its own personal defense object.
      {&personal, kTank, R3X_SWEEP_PARTS},
      {&other, kTank, R3X_SWEEP_IGNORE},
      {nullptr, kTank, R3X_SWEEP_IGNORE},
  };
  for (const Case& c : cases) {
    CBullet bullet(4, kMuzzle, c.owner, 10, 0.0f, 1);
    R3xActor* actor = actorOf(c.object);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(BulletSweepFilter(actor, &bullet), c.filter);
    r3xDestroyActor(world_, actor);
  }
}

TEST_F(BulletTest, TheHitCallbackStopsAtSolidTouches) {
  CBullet bullet(4, kMuzzle, kTank, 10, 0.0f, 1);
  struct Case {
    std::int32_t phase;
    std::int32_t passable;
    std::int32_t pass;
  };
  const Case cases[] = {
      {R3X_CONTACT_TOUCH, 0, 0}, {R3X_CONTACT_TOUCH, 1, 1}, {R3X_CONTACT_CROSS, 0, 1}};
  for (const Case& c : cases) {
    R3xContact contact{};
    contact.phase = c.phase;
    contact.passable = c.passable;
    gMover->hitFlag = 0;
    std::int32_t pass = -1;
    std::int32_t remaining = -1;
    float backoff = 0.0f;
    EXPECT_EQ(BulletSweepHit(&contact, &bullet, &pass, &remaining, &backoff), 0);
    EXPECT_EQ(pass, c.pass);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(backoff, 0.8f);
    EXPECT_EQ(gMover->hitFlag, c.pass == 0 ? 1u : 0u);
  }
}

TEST_F(BulletTest, AddressesRepeatAfter65536Shots) {
  MakeBulletPool();
  CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  const std::uint32_t first = ListMembers<CBulletPool>(gBulletPool).front()->bullet->Address();
  EXPECT_EQ(first & 0xFFFF0000u, KIND_BULLET);
  for (int i = 0; i < 65535; ++i) {
    NextShotAddress();
  }
  gFrameTime += 2000;
  UpdateAllBullets();
  ASSERT_EQ(Flying(), 0);
  CBulletPool::Fire(4, kMuzzle, kTank, 10, 0.0f, 1, 0);
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).front()->bullet->Address(), first);
}

TEST_F(BulletTest, ShellsTakeTheCameraUnlessSharpshooting) {
  SetParamFloat(PARAM_SHARPSHOOTER_RANGE_MULTIPLIER, 2.0f);
  MakeBulletPool();
  struct Case {
    std::uint32_t kind;
    std::uint32_t camera;
    bool followed;
    std::uint32_t duration;
  };
  const Case cases[] = {
      {9, 1, true, 3000}, {9, 0, false, 3000}, {9 | kSharpshooterBit, 1, false, 6000},
      {8, 1, true, 3000}, {10, 1, true, 3000}, {4, 1, false, 1500}};
  for (const Case& c : cases) {
    gCameraFollow = nullptr;
    CBulletPool::Fire(c.kind, kMuzzle, kTank, 10, 0.0f, 1, c.camera);
    const CBullet* shot = nullptr;
    for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
      if (!node->IsFinished()) {
        shot = node.get();
      }
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(gCameraFollow == &shot->Pose(), c.followed) << c.kind;
    EXPECT_EQ(shot->Expiry() - gFrameTime, c.duration) << c.kind;
    gFrameTime += 10000;
    UpdateAllBullets();
    // A followed shell lets the camera go when it ends.
    EXPECT_EQ(gCameraFollow, nullptr);
  }
}

// A duration row below 0 is a shot already over, the sharpshooter's longer range too: the
// product of the row's unsigned word would be a shell of days.
TEST_F(BulletTest, ADurationBelowZeroEndsTheShotAtItsNextFrame) {
  SetParamFloat(PARAM_SHARPSHOOTER_RANGE_MULTIPLIER, 1.5f);
  MakeBulletPool();
  for (const std::int32_t duration : {-1, -1000, std::numeric_limits<std::int32_t>::min()}) {
    for (const std::uint32_t kind : {9u, 9u | kSharpshooterBit}) {
      GameParamTable[PARAM_CANNON_DURATION].SetConfirmed(static_cast<std::uint32_t>(duration));
      gFrameTime = 5000;
      CBulletPool::Fire(kind, kMuzzle, kTank, 10, 0.0f, 1, 0);
      CBullet* shot = nullptr;
      for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
        if (!node->IsFinished()) {
          shot = node.get();
        }
      }
      ASSERT_NE(shot, nullptr);
      gFrameTime += 20;
      EXPECT_TRUE(shot->Update()) << duration << " kind " << kind;
    }
  }
}

// A shot that the pool cannot fly (no kind, or the muzzle in no region) is dropped: the bullet
// stays finished and parked, and the camera is not handed to it.
TEST_F(BulletTest, AShotWithoutAKindIsDropped) {
  MakeBulletPool();
  for (std::uint32_t kind : {0u, 11u, 15u, 0xFFFFu}) {
    CBulletPool::Fire(kind, kMuzzle, kTank, 10, 0.0f, 1, 1);
    EXPECT_EQ(Flying(), 0) << kind;
    EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  }
  for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
    EXPECT_EQ(r3xIsActorHidden(node->Actor()), 1);
  }
  EXPECT_EQ(gCameraFollow, nullptr);
}

// The half-space world: points with x < 0 lie in no region.
class BulletEdgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_.emplace();
    ASSERT_EQ(r3xInit(), R3X_DONE);
    InitGameParams();
    world_ = MakeHalfSpaceWorld();
    ASSERT_NE(world_, nullptr);
    gWorld = world_;
    gWorldCeiling = 50.0f;
    mover_ = std::make_unique<CMover>();
    gMover = mover_.get();
    gFrameTime = 1000;
  }
  void TearDown() override {
    DeleteBulletPool();
    arena_.reset();
    mover_.reset();
    r3xDestroyWorld(world_);
    r3xShutdown();
  }

  R3xWorld* world_ = nullptr;
  std::unique_ptr<CMover> mover_;
  // Ends in TearDown, before the mover and the world go.
  std::optional<ScopedArena> arena_;
};

TEST_F(BulletEdgeTest, AShotFromAMuzzleInNoRegionIsDropped) {
  ASSERT_NE(MakeBareActorDef(world_, "BULLETS_ACTORDEF", 24), nullptr);
  MakeBulletPool();
  ASSERT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  const R3xPlacement outside{-10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, -1};
  CBulletPool::Fire(9, outside, kTank, 10, 0.0f, 1, 1);
  for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
    EXPECT_TRUE(node->IsFinished());
  }
  EXPECT_EQ(gCameraFollow, nullptr);
  const R3xPlacement inside{10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, -1};
  CBulletPool::Fire(9, inside, kTank, 10, 0.0f, 1, 1);
  EXPECT_FALSE(ListMembers<CBulletPool>(gBulletPool).front()->bullet->IsFinished());
}

// Without the bullets' definition no bullet has an actor: the pool holds empty nodes, and shots
// are lost without touching a missing actor or growing the pool.
TEST_F(BulletEdgeTest, BulletsWithoutTheirDefinitionAreNeverShown) {
  MakeBulletPool();
  ASSERT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  for (const auto& node : PoolMembers<CBulletPool>(gBulletPool)) {
    EXPECT_EQ(node, nullptr);
  }
  const R3xPlacement inside{10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, -1};
  for (int i = 0; i < 5; ++i) {
    CBulletPool::Fire(4, inside, kTank, 10, 0.0f, 1, 0);
  }
  UpdateAllBullets();
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).front()->bullet, nullptr);
}

// The world stop leaves the pool; the next world start must not touch the bullets' old actors,
// which went with their world.
TEST_F(BulletEdgeTest, TheNextWorldStartsAFreshPool) {
  ASSERT_NE(MakeBareActorDef(world_, "BULLETS_ACTORDEF", 24), nullptr);
  MakeBulletPool();
  r3xDestroyWorld(world_);
  world_ = MakeHalfSpaceWorld();
  gWorld = world_;
  ASSERT_NE(MakeBareActorDef(world_, "BULLETS_ACTORDEF", 24), nullptr);
  MakeBulletPool();
  ASSERT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), 31u);
  const R3xPlacement inside{10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, -1};
  CBulletPool::Fire(4, inside, kTank, 10, 0.0f, 1, 0);
  EXPECT_FALSE(ListMembers<CBulletPool>(gBulletPool).front()->bullet->IsFinished());
}

}  // namespace
