#include "battle/arena/defense_tower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "arena_object_fixture.h"
#include "battle/arena/actor_owner.h"
#include "battle/arena/arena_targets.h"
#include "battle/arena/bullet.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/explosion.h"
#include "battle/arena/recon.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_particles.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "platform/kernel/random.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/word_payload.h"
#include "tools/mkdata/arena_map_writer.h"
#include "tools/mkdata/demo_arena_map.h"

namespace {

using test_support::WordPayload;

constexpr std::uint32_t kTowerId = KIND_DEFENSE | 7;
constexpr std::uint32_t kPersonalId = KIND_PERSONAL_DEFENSE | 7;
constexpr std::uint32_t kReconId = 0x30001;
constexpr float kX = 150.0f;
constexpr float kY = 160.0f;

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

std::vector<ArenaTarget> gTargets;
std::vector<std::array<float, 6>> gSparks;

std::span<const ArenaTarget> ListTargets() { return gTargets; }

void RecordSparks(const float* top, const float* bottom) {
  gSparks.push_back({top[0], top[1], top[2], bottom[0], bottom[1], bottom[2]});
}

std::uint32_t Hum(std::uint32_t index, std::uint32_t frequency) {
  return SOUND_POSITIONAL | LoopCode(index, frequency);
}

// The running explosions' kinds (by first frame) and positions.
struct Blast {
  std::int32_t frame;
  float x;
  float y;
  float z;
};
std::vector<Blast> RunningBlasts() {
  std::vector<Blast> blasts;
  for (const auto& member : PoolMembers<CExplosionNode>(gExplosionList)) {
    if (member != nullptr && !member->IsFinished()) {
      R3xPlacement at{};
      r3xGetActorPlacement(member->Actor(), &at);
      blasts.push_back({member->Frame(), at.x, at.y, at.z});
    }
  }
  return blasts;
}

const CBullet* FlyingBullet() {
  for (const auto& bullet : PoolMembers<CBulletPool>(gBulletPool)) {
    if (bullet != nullptr && !bullet->IsFinished()) {
      return bullet.get();
    }
  }
  return nullptr;
}

class ScriptedRandom : public platform::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
  int Next() override { return values_[next_++ % values_.size()]; }
  void Seed(std::uint32_t) override {}

 private:
  std::vector<int> values_;
  std::size_t next_ = 0;
};

class DefenseTowerTest : public ArenaObjectTest {
 protected:
  void SetUp() override {
    ArenaObjectTest::SetUp();
    MakeModel("DRONE_DEF", 12, 1.0f, 1.0f);
    MakeModel("RECON_DEF", 16);
    MakeModel("BODY_DEF", 1, 1.0f, 2.0f);
    MakeModel("BULLETS_ACTORDEF", 24);
    MakeModel("EXPLODE_DEF", 43);
    gOwnTankPlacement = {kX + 20.0f, kY, 0.0f, 0.0f, 0.0f, 0.0f, 0};
    gDefenseRange = 100.0f;
    gCameraFarDistance = gFarDistance;  // as the world start gives it
    gTargets.clear();
    gListArenaTargets = ListTargets;
    gSparks.clear();
    gArenaParticles.sparks = RecordSparks;
  }
  void TearDown() override {
    DeleteAllTowers();
    DeleteBulletPool();
    DeleteAllExplosions();
    DeleteAllRecons();
    gTargets.clear();
    for (R3xActor* actor : actors_) {
      r3xDestroyActor(world_, actor);
    }
    owners_.clear();
    ArenaObjectTest::TearDown();
  }
  CDefenseTower* Make(std::uint32_t address = kTowerId, std::uint32_t colour = 2) {
    CreateTower(WordPayload({address, colour, 0, 0, Bits(kX), Bits(kY)}));
    return FindTower(address);
  }
  // Frames of 100 ms until the condition holds; false after `limit` frames.
  bool RunUntil(const std::function<bool()>& done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) {
        return true;
      }
      Step(100);
      UpdateAllTowers();
    }
    return done();
  }
  // A tower that arrived at hover height over its record, idle, with the sounds and reports
  // taken.
  CDefenseTower* MakeHovering(std::uint32_t address = kTowerId) {
    CDefenseTower* tower = Make(address);
    EXPECT_NE(tower, nullptr);
    if (tower != nullptr) {
      EXPECT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
    }
    TakeSounds();
    Drain(*network_);
    return tower;
  }
  void AddTank(std::uint32_t n, float x, float y, float z, float heading, bool moving = false,
               float forwardSpeed = 0.0f) {
    owners_.push_back(std::make_unique<CMailbox>(KIND_TANK | n));
    const R3xPlacement at{x, y, z, heading, 0.0f, 0.0f, -1};
    auto* definition = reinterpret_cast<R3xActorDef*>(r3xFindTag(world_, "BODY_DEF"));
    R3xActor* body = r3xCreateActor(world_, definition, nullptr, &at, nullptr, nullptr, 1.0f, 2.0f,
                                    ActorUserData(owners_.back().get()));
    ASSERT_NE(body, nullptr);
    actors_.push_back(body);
    gTargets.push_back({KIND_TANK | n, body, 1, false, moving, forwardSpeed});
  }
  // "!Defense Moving Speed" 0: a move to the point under the tower ends its level flight at once.
  static void StillAtCruise() {
    GameParamTable[PARAM_DEFENSE_MOVING_SPEED].SetConfirmed(std::bit_cast<std::uint32_t>(0.0f));
  }
  std::vector<std::uint32_t> SoundCodes() {
    std::vector<std::uint32_t> codes;
    for (const PlayedSound& sound : TakeSounds()) {
      codes.push_back(sound.code);
    }
    return codes;
  }

  // Whether a tower hovering 31 units above the ground, given a tank `offset` units off along x
  // as its target, fires in its first tracking frame; the tower goes again afterwards.
  bool FiresAtTankOff(float offset) {
    gTargets.clear();
    AddTank(1, kX + offset, kY, 2.0f, 0.0f);
    CDefenseTower* tower = MakeHovering();
    EXPECT_NE(tower, nullptr);
    EXPECT_EQ(tower != nullptr ? tower->Pose().z : 0.0f, 33.0f);
    Send(kTowerId, MSG_DEFENSE_TARGET, WordPayload({KIND_TANK | 1}));
    Step(100);
    UpdateAllTowers();  // idle to tracking
    Step(100);
    UpdateAllTowers();  // the first shot, when in range
    const auto codes = SoundCodes();
    DeleteAllTowers();
    return std::find(codes.begin(), codes.end(), SOUND_POSITIONAL | kSoundFireDefense) !=
           codes.end();
  }

  std::vector<std::unique_ptr<CMailbox>> owners_;
  std::vector<R3xActor*> actors_;
};

TEST_F(DefenseTowerTest, ViewNumbersFollowTheAddressAndColour) {
  struct Case {
    std::uint32_t address;
    std::uint32_t colour;
    std::int32_t view;
  };
  for (const Case& c :
       {Case{KIND_DEFENSE | 7, 2, 9}, Case{KIND_PERSONAL_DEFENSE | 7, 1, 3},
        Case{KIND_DEFENSE | 0x105, 0, 11}, Case{KIND_PERSONAL_DEFENSE | 20, 3, 6}}) {
    const CDefenseTower* tower = Make(c.address, c.colour);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->ViewNumber(), c.view) << std::hex << c.address;
    EXPECT_EQ(tower->Frame(), static_cast<std::int32_t>(c.colour) * 3);
    DeleteAllTowers();
  }
}

// A record that makes no tower leaves no mailbox of the address behind either: a message to the
// address reaches the tower listed before them.
TEST_F(DefenseTowerTest, RecordsThatMakeNoTowerLeaveNoMailbox) {
  const CDefenseTower* tower = Make();
  ASSERT_NE(tower, nullptr);
  CreateTower(WordPayload({kTowerId, 4, 0, 0, Bits(kX), Bits(kY)}));
  CreateTower(WordPayload({kTowerId, 1, 0, 0, Bits(kX)}));
  r3xRemoveTag(world_, "DRONE_DEF");
  CreateTower(WordPayload({kTowerId, 1, 0, 0, Bits(kX), Bits(kY)}));
  EXPECT_EQ(Listed(gTowerList), std::vector<const void*>{tower});
  Send(kTowerId, MSG_DEFENSE_IDLE, {});
  EXPECT_EQ(tower->Count(), 1u);
}

TEST_F(DefenseTowerTest, ANewTowerDescendsFromUnderTheCeilingToHoverHeightAndSaysSo) {
  CDefenseTower* tower = Make();
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->Pose().z, kCeiling - 3.0f);
  EXPECT_EQ(tower->GetState(), CDefenseTower::kFlying);
  EXPECT_EQ(tower->GetPhase(), CDefenseTower::kDescent);
  EXPECT_EQ(tower->Destination().z, 33.0f);  // the demo's ground is at 0
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
  EXPECT_EQ(tower->GetState(), CDefenseTower::kIdle);
  EXPECT_EQ(PlacementOf(tower->Actor()).z, 33.0f);
  EXPECT_EQ(PlacementOf(tower->Actor()).x, kX);
  const auto reports = Drain(*network_);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].type, MSG_DEFENSE_ARRIVED);
  EXPECT_EQ(reports[0].payload, WordPayload({kTowerId}));
}

TEST_F(DefenseTowerTest, AHoverHeightNearTheCeilingIsClamped) {
  gWorldCeiling = 34.0f;  // ground + 33 lies within 1.5 of it
  const CDefenseTower* tower = Make();
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->Destination().z, 34.0f - 3.5f);
}

TEST_F(DefenseTowerTest, ACarriedReconLowersTheHoverAndArrivalThrowsSparks) {
  CreateRecon(WordPayload({Bits(kX), Bits(kY), Bits(0.0f), kReconId, 1, 1}));
  const CRecon* recon = FindRecon(kReconId);
  ASSERT_NE(recon, nullptr);
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  Send(kTowerId, MSG_DEFENSE_CARRY_RECON, WordPayload({kReconId}));
  // A move to the point under it at no cruising speed: the climb to the cruising height, then
  // straight down.
  StillAtCruise();
  Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({kX, kY, 0.0f}));
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(recon->IsVisibleToTeam(1), 1);  // the move before it took nothing
  EXPECT_EQ(tower->GetPhase(), CDefenseTower::kClimb);
  Send(kTowerId, MSG_DEFENSE_CARRY_RECON, WordPayload({kReconId}));
  ASSERT_TRUE(RunUntil([&] { return tower->GetPhase() != CDefenseTower::kClimb; }));
  EXPECT_EQ(tower->Pose().z, kCeiling - 10.5f);
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
  EXPECT_EQ(tower->GetState(), CDefenseTower::kCarrying);
  EXPECT_EQ(PlacementOf(tower->Actor()).z, 28.0f);
  EXPECT_EQ(recon->IsVisibleToTeam(1), 0);
  EXPECT_EQ(recon->IsActive(), 0);
  gSparks.clear();
  TakeSounds();
  Step(100);
  UpdateAllTowers();
  ASSERT_EQ(gSparks.size(), 1u);
  EXPECT_EQ(gSparks[0], (std::array<float, 6>{kX, kY, 26.0f, kX, kY, 0.0f}));
  EXPECT_EQ(SoundCodes(), std::vector<std::uint32_t>{Hum(kSoundLoopCharge, 10000)});

  // A move sets the drone down again.
  Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({kX, kY, 0.0f}));
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(recon->IsVisibleToTeam(1), 1);
}

TEST_F(DefenseTowerTest, AFarTowerFliesAndAnimatesButNeitherFiresNorHums) {
  AddTank(1, kX + 10.0f, kY, 2.0f, 0.0f);
  gOwnTankPlacement = {5000.0f, 5000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0};
  CDefenseTower* tower = Make();
  ASSERT_NE(tower, nullptr);
  const float startZ = tower->Pose().z;
  Send(kTowerId, MSG_DEFENSE_TARGET, WordPayload({KIND_TANK | 1}));
  std::vector<std::int32_t> frames;
  for (int i = 0; i < 5; ++i) {
    Step(101);
    UpdateAllTowers();
    frames.push_back(tower->Actor()->currentActionIndex);
  }
  EXPECT_EQ(frames, (std::vector<std::int32_t>{7, 8, 6, 7, 8}));
  EXPECT_LT(tower->Pose().z, startZ);
  EXPECT_FALSE(tower->IsNear());
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() == CDefenseTower::kTracking; }));
  for (int i = 0; i < 40; ++i) {
    Step(100);
    UpdateAllTowers();
  }
  EXPECT_TRUE(TakeSounds().empty());
}

// A tower is near within the camera's far distance of the own tank, which the own tank's zoom
// widens beyond the arena's and the player's view may narrow below it.
TEST_F(DefenseTowerTest, NearMeansWithinTheCamerasFarDistanceNotTheArenas) {
  struct Case {
    float cameraFar;
    float ownTankDistance;
    bool near;
  };
  const Case cases[] = {
      {500.0f, 400.0f, true},
      {500.0f, 1000.0f, false},
      {2000.0f, 1000.0f, true},
      {300.0f, 400.0f, false},
  };
  gFarDistance = 500.0f;
  CDefenseTower* tower = Make();
  ASSERT_NE(tower, nullptr);
  for (const Case& c : cases) {
    gCameraFarDistance = c.cameraFar;
    gOwnTankPlacement = {kX + c.ownTankDistance, kY, tower->Pose().z, 0.0f, 0.0f, 0.0f, 0};
    Step(100);
    UpdateAllTowers();
    EXPECT_EQ(tower->IsNear(), c.near) << c.cameraFar << " " << c.ownTankDistance;
  }
}

TEST_F(DefenseTowerTest, ANearTowerHumsAsItsStateAndKindSay) {
  CDefenseTower* tower = Make();
  ASSERT_NE(tower, nullptr);
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(SoundCodes(), std::vector<std::uint32_t>{Hum(kSoundLoopDefense, 10000)});
  CDefenseTower* personal = Make(kPersonalId, 1);
  ASSERT_NE(personal, nullptr);
  Step(100);
  personal->Update();
  EXPECT_EQ(SoundCodes(), std::vector<std::uint32_t>{Hum(kSoundLoopDefense, 12000)});
  ASSERT_TRUE(RunUntil([&] { return personal->GetState() != CDefenseTower::kFlying; }));
  TakeSounds();
  Step(100);
  personal->Update();
  EXPECT_EQ(SoundCodes(), std::vector<std::uint32_t>{Hum(kSoundLoopDefense, 11000)});
}

TEST_F(DefenseTowerTest, AMovingTargetIsLedBy075OfItsForwardSpeed) {
  struct Case {
    bool moving;
    float forwardSpeed;
    float lead;
  };
  for (const Case& c : {Case{true, 20.0f, 15.0f}, Case{false, 20.0f, 0.0f}}) {
    gTargets.clear();
    AddTank(1, kX + 40.0f, kY + 10.0f, 2.0f, 64.0f, c.moving, c.forwardSpeed);
    CDefenseTower* tower = MakeHovering();
    ASSERT_NE(tower, nullptr);
    Send(kTowerId, MSG_DEFENSE_TARGET, WordPayload({KIND_TANK | 1}));
    Step(100);
    UpdateAllTowers();  // idle to tracking
    TakeSounds();
    Step(100);
    UpdateAllTowers();  // the first shot
    const auto codes = SoundCodes();
    ASSERT_FALSE(codes.empty()) << tower->GetState();
    EXPECT_EQ(codes[0], SOUND_POSITIONAL | kSoundFireDefense);
    R3xPlacement aim = PlacementOf(actors_.back());
    const float lead[6] = {c.lead, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ComposeTransform(&aim, lead);
    float heading = 0.0f;
    float pitch = 0.0f;
    const R3xPlacement at = tower->Pose();
    GetHeadingPitch(&at.x, &aim.x, &heading, &pitch);
    EXPECT_EQ(PlacementOf(tower->Actor()).heading, heading) << c.lead;
    EXPECT_EQ(PlacementOf(tower->Actor()).pitch, pitch) << c.lead;
    DeleteAllTowers();
  }
}

// A tower's shot is a defense laser from the bullet pool: kind 2 for a personal tower, 1 for a
// team one, fired from the tower's pose turned at the tank, with the tower as its owner.
TEST_F(DefenseTowerTest, AShotIsADefenseLaserFromTheBulletPoolAimedAtTheTank) {
  struct Case {
    std::uint32_t address;
    std::int32_t kind;
  };
  for (const Case& c : {Case{kTowerId, 1}, Case{kPersonalId, 2}}) {
    gTargets.clear();
    AddTank(1, kX + 40.0f, kY + 10.0f, 2.0f, 0.0f);
    MakeBulletPool();
    CDefenseTower* tower = MakeHovering(c.address);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(FlyingBullet(), nullptr);
    Send(c.address, MSG_DEFENSE_TARGET, WordPayload({KIND_TANK | 1}));
    Step(100);
    UpdateAllTowers();  // idle to tracking
    Step(100);
    UpdateAllTowers();  // the first shot
    const CBullet* shot = FlyingBullet();
    ASSERT_NE(shot, nullptr) << c.kind;
    EXPECT_EQ(shot->Kind(), c.kind);
    EXPECT_EQ(shot->Owner(), c.address);
    EXPECT_EQ(shot->Pose().heading, tower->Pose().heading);
    EXPECT_EQ(shot->Pose().pitch, tower->Pose().pitch);
    // Its flight direction points from the tower at the tank.
    const float forward[3] = {r3xCosUnits(shot->Pose().heading) * r3xCosUnits(shot->Pose().pitch),
                              r3xSinUnits(shot->Pose().heading) * r3xCosUnits(shot->Pose().pitch),
                              r3xSinUnits(shot->Pose().pitch)};
    const R3xPlacement tank = PlacementOf(actors_.back());
    const float d[3] = {tank.x - tower->Pose().x, tank.y - tower->Pose().y,
                        tank.z - tower->Pose().z};
    const float along = (forward[0] * d[0] + forward[1] * d[1] + forward[2] * d[2]) /
                        std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_GT(along, 0.999f) << c.kind;
    DeleteAllTowers();
    DeleteBulletPool();
  }
}

// A tower that arrives at hover height shortly before the clock's wrap animates, shoots at its
// target and, sinking, blasts at the times it does from an ordinary start: each timer runs across
// the wrap.
TEST_F(DefenseTowerTest, FramesShotsAndBlastsKeepTheirTimesAcrossTheClocksWrap) {
  ScriptedRandom random({17, 4});
  platform::ScopedRandomSource scope(random);
  AddTank(1, kX + 40.0f, kY + 10.0f, 2.0f, 0.0f);
  std::uint32_t flight = 0;
  const auto play = [&](std::uint32_t start) {
    SetFrameTime(start);
    CDefenseTower* tower = MakeHovering();
    flight = FrameTime() - start;
    std::vector<std::tuple<std::int32_t, std::vector<std::uint32_t>, std::size_t>> seen;
    Send(kTowerId, MSG_DEFENSE_TARGET, WordPayload({KIND_TANK | 1}));
    for (int i = 0; i < 400; ++i) {  // 4 s, sinking from the second
      if (i == 200) {
        Send(kTowerId, MSG_DEFENSE_DESCEND, FloatPayload({kX, kY, 0.0f}));
      }
      Step(10);
      UpdateAllTowers();
      seen.emplace_back(tower->Actor()->currentActionIndex, SoundCodes(), RunningBlasts().size());
    }
    DeleteAllTowers();
    DeleteAllExplosions();
    return seen;
  };
  const auto ordinary = play(FrameTime());
  // Arrived this much earlier than a second before the wrap, a timer falls due across it: the
  // frames' just past the wrap (10 ms) or on the last frame before it (100 ms), the shots' from
  // the first (0 ms), and the sinking's blasts, which start two seconds after the arrival and so
  // before the wrap only from 1010 ms on (1100 ms).
  for (const std::uint32_t earlier : {0u, 10u, 100u, 1100u}) {
    const auto wrapped = play(test_support::kBeforeTheWrap - flight - earlier);
    EXPECT_EQ(FrameTime() - 4000, test_support::kBeforeTheWrap - earlier);
    const auto differs = std::ranges::mismatch(wrapped, ordinary).in1;
    EXPECT_EQ(differs, wrapped.end())
        << "arrived " << earlier << " ms earlier: from frame " << differs - wrapped.begin();
  }
}

TEST_F(DefenseTowerTest, ATargetThatIsNoListedTankMakesTheTowerIdleAndOneOutOfRangeIsNotShot) {
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  Send(kTowerId, MSG_DEFENSE_TARGET, WordPayload({KIND_FLAG | 1}));
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(tower->GetState(), CDefenseTower::kTracking);
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(tower->GetState(), CDefenseTower::kIdle);
  EXPECT_EQ(tower->Target(), 0u);

  AddTank(1, kX + 150.0f, kY, 2.0f, 0.0f);
  Send(kTowerId, MSG_DEFENSE_TARGET, WordPayload({KIND_TANK | 1}));
  for (int i = 0; i < 3; ++i) {
    Step(100);
    UpdateAllTowers();
  }
  EXPECT_EQ(tower->GetState(), CDefenseTower::kTracking);
  for (const std::uint32_t code : SoundCodes()) {
    EXPECT_NE(code, SOUND_POSITIONAL | kSoundFireDefense);
  }
}

// The firing range counts across the ground only: a tower hovering 31 units above a tank shoots
// it from straight above and from 15 units off, both farther than the range in a straight line,
// and holds its fire at 21 units off.
TEST_F(DefenseTowerTest, TheFiringRangeIsHorizontal) {
  gDefenseRange = 20.0f;
  struct Case {
    float offset;
    bool fires;
  };
  for (const Case& c : {Case{0.0f, true}, Case{15.0f, true}, Case{21.0f, false}}) {
    EXPECT_EQ(FiresAtTankOff(c.offset), c.fires) << c.offset;
  }
}

// The tower fires only when the distance is at most the range: at a range that is no number it
// holds its fire at every distance, at an infinite one it fires at every distance.
// A fire-rate row below 0 is no wait, the lowest too, whose unsigned word would put the next
// shot 24.8 days ahead: the tower shoots at every frame it tracks.
TEST_F(DefenseTowerTest, AFireRateBelowZeroShootsEveryFrame) {
  for (const std::int32_t rate : {-1, -100000, std::numeric_limits<std::int32_t>::min()}) {
    GameParamTable[PARAM_DEFENSE_FIRE_RATE].SetConfirmed(static_cast<std::uint32_t>(rate));
    gTargets.clear();
    AddTank(1, kX + 20.0f, kY, 2.0f, 0.0f);
    CDefenseTower* tower = MakeHovering();
    ASSERT_NE(tower, nullptr);
    Send(kTowerId, MSG_DEFENSE_TARGET, WordPayload({KIND_TANK | 1}));
    Step(100);
    UpdateAllTowers();  // idle to tracking
    int shots = 0;
    for (int frame = 0; frame < 3; ++frame) {
      Step(100);
      UpdateAllTowers();
      const auto codes = SoundCodes();
      shots += static_cast<int>(
          std::count(codes.begin(), codes.end(), SOUND_POSITIONAL | kSoundFireDefense));
    }
    EXPECT_EQ(shots, 3) << rate;
    DeleteAllTowers();
  }
}

TEST_F(DefenseTowerTest, TheTowerFiresOnlyWithinItsRange) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float range;
    float offset;
    bool fires;
  };
  const Case cases[] = {
      {20.0f, 0.0f, true},      {20.0f, 19.5f, true},      {20.0f, 20.5f, false},
      {15.0f, 15.0f, true},     {15.0f, 16.0f, false},     {0.0f, 0.0f, true},
      {0.0f, 1.0f, false},      {kNaN, 0.0f, false},       {kNaN, 15.0f, false},
      {kNaN, 40.0f, false},     {-kNaN, 15.0f, false},     {kInfinity, 0.0f, true},
      {kInfinity, 40.0f, true}, {-kInfinity, 0.0f, false},
  };
  for (const Case& c : cases) {
    gDefenseRange = c.range;
    EXPECT_EQ(FiresAtTankOff(c.offset), c.fires) << c.range << " at " << c.offset;
  }
}

// The level flight's heading points at the destination, so a tower sent to a point off to any
// side climbs, flies there, descends and reports its arrival over that point.
TEST_F(DefenseTowerTest, ATowerSentToAPointOffToTheSideArrivesThere) {
  const float points[][2] = {{250, 190}, {60, 100}, {150, 280}, {240, 60}, {30, 165}};
  for (const auto& point : points) {
    CDefenseTower* tower = MakeHovering();
    ASSERT_NE(tower, nullptr);
    Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({point[0], point[1], 0.0f}));
    Step(100);
    UpdateAllTowers();
    ASSERT_EQ(tower->GetState(), CDefenseTower::kFlying);
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }))
        << point[0] << " " << point[1] << ": at " << tower->Pose().x << " " << tower->Pose().y;
    EXPECT_EQ(tower->GetState(), CDefenseTower::kIdle);
    EXPECT_EQ(PlacementOf(tower->Actor()).x, point[0]);
    EXPECT_EQ(PlacementOf(tower->Actor()).y, point[1]);
    EXPECT_EQ(PlacementOf(tower->Actor()).z, 33.0f);
    const auto reports = Drain(*network_);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, MSG_DEFENSE_ARRIVED);
    DeleteAllTowers();
  }
}

TEST_F(DefenseTowerTest, ARaiseEndWhileFlyingKeepsTheFlightAndARaiseHoldsTheBeamUntilItEnds) {
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  StillAtCruise();
  Send(kTowerId, MSG_RAISE, FloatPayload({kX, kY, 0.0f}));
  Step(100);
  UpdateAllTowers();
  ASSERT_EQ(tower->GetState(), CDefenseTower::kFlying);
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
  EXPECT_EQ(tower->GetState(), CDefenseTower::kRaising);
  EXPECT_TRUE(tower->IsBeamOn());
  TakeSounds();
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(SoundCodes(), std::vector<std::uint32_t>{Hum(kSoundLoopCharge, 11000)});
  Send(kTowerId, MSG_RAISE_END, {});
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(tower->GetState(), CDefenseTower::kIdle);
  EXPECT_FALSE(tower->IsBeamOn());

  Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({kX, kY, 0.0f}));
  Step(100);
  UpdateAllTowers();
  Send(kTowerId, MSG_RAISE_END, {});
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(tower->GetState(), CDefenseTower::kFlying);
}

TEST_F(DefenseTowerTest, ADescendSinksTheTowerAndAReleaseBringsItBack) {
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  Send(kTowerId, MSG_DEFENSE_DESCEND, FloatPayload({kX - 50.0f, kY - 40.0f, 0.0f}));
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(tower->GetState(), CDefenseTower::kSinking);
  EXPECT_EQ(SoundCodes().back(), Hum(kSoundStopIndex, 11000));
  const float z = tower->Pose().z;
  Step(100);
  UpdateAllTowers();
  EXPECT_FLOAT_EQ(tower->Pose().z, z - 1.6f);  // speed 8 per 500 ms, straight down
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kSinking; }));
  EXPECT_EQ(tower->GetState(), CDefenseTower::kSunk);
  EXPECT_EQ(r3xIsActorHidden(tower->Actor()), 1);
  EXPECT_EQ(r3xGetActorVolume(tower->Actor())->type, R3X_TYPE_NULL);
  EXPECT_EQ(tower->Pose().z, kCeiling - 3.0f);
  TakeSounds();
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(SoundCodes(), std::vector<std::uint32_t>{Hum(kSoundStopIndex, 0)});

  Send(kTowerId, MSG_DEFENSE_RELEASE, {});
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(tower->GetState(), CDefenseTower::kFlying);
  EXPECT_EQ(r3xIsActorHidden(tower->Actor()), 0);
  EXPECT_NE(r3xGetActorVolume(tower->Actor())->type, R3X_TYPE_NULL);
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
  EXPECT_EQ(PlacementOf(tower->Actor()).x, kX - 50.0f);
  EXPECT_EQ(PlacementOf(tower->Actor()).y, kY - 40.0f);
  EXPECT_EQ(PlacementOf(tower->Actor()).z, 33.0f);
}

// Sinking, the tower blasts at its pose every 400 ms, shifted by (r mod 10) x 0.5 in x and then
// in y; at the ground it blasts twice, at ground + 0.3 and 2.0 above.
TEST_F(DefenseTowerTest, ASinkingTowerBlastsOnTheWayDownAndTwiceAtTheGround) {
  ScriptedRandom random({17, 4});
  platform::ScopedRandomSource scope(random);
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  Send(kTowerId, MSG_DEFENSE_DESCEND, FloatPayload({kX, kY, 0.0f}));
  Step(100);
  UpdateAllTowers();  // sinking, and at once the first blast
  const R3xPlacement at = tower->Pose();
  auto blasts = RunningBlasts();
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0].frame, 6);  // kind 1
  EXPECT_EQ(blasts[0].x, at.x + 3.5f);
  EXPECT_EQ(blasts[0].y, at.y + 2.0f);
  EXPECT_EQ(blasts[0].z, at.z);
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(RunningBlasts().size(), 1u);  // the next one 400 ms later
  DeleteAllExplosions();
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kSinking; }));
  // The blasts on the way down are all shifted; the two at the ground are not.
  std::vector<float> ground;
  for (const Blast& blast : RunningBlasts()) {
    if (blast.x == kX && blast.y == kY) {
      ground.push_back(blast.z);
    } else {
      EXPECT_EQ(blast.x, kX + 3.5f);
      EXPECT_EQ(blast.y, kY + 2.0f);
    }
  }
  std::sort(ground.begin(), ground.end());
  ASSERT_EQ(ground.size(), 2u);
  EXPECT_FLOAT_EQ(ground[0], 0.3f);
  EXPECT_FLOAT_EQ(ground[1], 2.3f);
}

// A sinking tower asks for a region at its pose before each blast, and draws the blast's two
// random numbers only when one holds it: over ground 20 below the world's floor, the sink goes on
// out of the world without drawing any.
TEST_F(DefenseTowerTest, ASinkingTowerOutOfTheWorldDrawsNoBlasts) {
  class CountingRandom : public platform::RandomSource {
   public:
    int Next() override {
      ++draws;
      return 3;
    }
    void Seed(std::uint32_t) override {}
    int draws = 0;
  };
  mkdata::AmpMap low = mkdata::BuildDemoArenaMap();
  for (float& base : low.base) {
    if (base == 0.0f) {
      base = -20.0f;  // the floor
    }
  }
  CArenaMap lowMap(mkdata::EncodeArenaMap(low));
  ASSERT_TRUE(lowMap.IsValid());
  gArenaMap = &lowMap;
  CountingRandom random;
  platform::ScopedRandomSource scope(random);
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  Send(kTowerId, MSG_DEFENSE_DESCEND, FloatPayload({kX, kY, 0.0f}));
  int inside = 0;
  int outside = 0;
  for (int i = 0; i < 400 && tower->GetState() != CDefenseTower::kSunk; ++i) {
    const int draws = random.draws;
    Step(100);
    UpdateAllTowers();
    if (tower->GetState() != CDefenseTower::kSinking) {
      continue;
    }
    if (tower->Pose().z < 0.0f) {
      ++outside;
      EXPECT_EQ(random.draws, draws) << tower->Pose().z;
    } else {
      inside += random.draws - draws;
    }
  }
  EXPECT_EQ(tower->GetState(), CDefenseTower::kSunk);
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 5);
  gArenaMap = map_.get();
}

// A raise spawns two beam blasts of kind 7 drifting down, at the tower and 14.5 above; no more
// while they exist; a blast below the beam's end starts again at the tower; the raise's end stops
// them both.
TEST_F(DefenseTowerTest, ARaiseRunsTwoBeamBlastsThatFallAndReturnUntilItEnds) {
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  StillAtCruise();
  Send(kTowerId, MSG_RAISE, FloatPayload({kX, kY, 0.0f}));
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() == CDefenseTower::kRaising; }));
  EXPECT_EQ(tower->BeamExplosion(0), nullptr);
  Step(100);
  UpdateAllTowers();
  CExplosion* first = tower->BeamExplosion(0);
  CExplosion* second = tower->BeamExplosion(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const R3xPlacement top = PlacementOf(tower->Actor());
  EXPECT_EQ(tower->Destination().z, top.z - 29.0f);
  EXPECT_EQ(PlacementOf(first->Actor()).z, top.z);
  EXPECT_EQ(PlacementOf(second->Actor()).z, top.z + 14.5f);
  EXPECT_EQ(first->Frame(), 39);  // kind 7, looping
  EXPECT_TRUE(first->IsLooping());
  float lowest = top.z;
  bool returned = false;
  for (int i = 0; i < 200 && !returned; ++i) {
    Step(50);
    UpdateAllExplosions();
    UpdateAllTowers();
    ASSERT_EQ(tower->BeamExplosion(0), first);  // never a new one while it exists
    ASSERT_EQ(tower->BeamExplosion(1), second);
    const float z = PlacementOf(first->Actor()).z;
    returned = z > lowest;
    lowest = std::min(lowest, z);
  }
  EXPECT_TRUE(returned);
  EXPECT_EQ(PlacementOf(first->Actor()).z, top.z);
  Send(kTowerId, MSG_RAISE_END, {});
  Step(100);
  UpdateAllTowers();
  EXPECT_EQ(tower->BeamExplosion(0), nullptr);
  EXPECT_EQ(tower->BeamExplosion(1), nullptr);
  EXPECT_TRUE(first->IsFinished());
  EXPECT_TRUE(second->IsFinished());
}

// A climb toward a cruising height above the world ends at the last point inside it, and the
// flight goes on level from there.
TEST_F(DefenseTowerTest, AClimbThatLeavesTheWorldLevelsOffInside) {
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  gWorldCeiling = 200.0f;  // cruising at 189.5, above the region's top at 112
  Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({kX + 100.0f, kY, 0.0f}));
  Step(100);
  UpdateAllTowers();
  ASSERT_EQ(tower->GetPhase(), CDefenseTower::kClimb);
  ASSERT_TRUE(RunUntil([&] { return tower->GetPhase() != CDefenseTower::kClimb; }));
  EXPECT_EQ(tower->GetState(), CDefenseTower::kFlying);
  EXPECT_LE(tower->Pose().z, kCeiling);
  EXPECT_GT(tower->Pose().z, kCeiling - 3.0f);
  EXPECT_EQ(tower->Destination().z, tower->Pose().z);
  EXPECT_EQ(PlacementOf(tower->Actor()).z, tower->Pose().z);
  gWorldCeiling = kCeiling;
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
  EXPECT_EQ(PlacementOf(tower->Actor()).x, kX + 100.0f);
}

// A descent whose step passes below its hover height and out of the world at once arrives at the
// hover height: the height is asked first.
TEST_F(DefenseTowerTest, ADescentPastItsHeightAndOutOfTheWorldArrivesAtItsHeight) {
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  // A ceiling of 4 clamps the hover height to 0.5, just above the world's floor; falling 2.4 a
  // step from 33, the tower passes from 1.8 to -0.6.
  gWorldCeiling = 4.0f;
  Send(kTowerId, MSG_DEFENSE_RELEASE, {});
  Step(100);
  UpdateAllTowers();
  EXPECT_FLOAT_EQ(tower->Destination().z, 0.5f);
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
  EXPECT_FLOAT_EQ(tower->Pose().z, 0.5f);
  EXPECT_FLOAT_EQ(PlacementOf(tower->Actor()).z, 0.5f);
  gWorldCeiling = kCeiling;
}

TEST_F(DefenseTowerTest, TheCameraFollowsATowerUntilItEnds) {
  CDefenseTower* tower = MakeHovering();
  ASSERT_NE(tower, nullptr);
  tower->SetCameraFollow();
  ASSERT_NE(gCameraFollow, nullptr);
  Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({kX + 30.0f, kY, 0.0f}));
  Step(100);
  UpdateAllTowers();
  ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
  EXPECT_EQ(gCameraFollow->x, kX + 30.0f);
  DeleteAllTowers();
  EXPECT_EQ(gCameraFollow, nullptr);
}

// The flight takes x and y only, the cruising height standing for z: a z that is no number
// moves and raises the tower all the same, and a destruction sinks it.
TEST_F(DefenseTowerTest, AZThatIsNoNumberLeavesTheOrderWhole) {
  const float zs[] = {std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()};
  for (const float z : zs) {
    CDefenseTower* tower = MakeHovering();
    ASSERT_NE(tower, nullptr);
    Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({kX + 30.0f, kY, z}));
    Step(100);
    UpdateAllTowers();
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; })) << z;
    EXPECT_EQ(tower->GetState(), CDefenseTower::kIdle) << z;
    EXPECT_EQ(PlacementOf(tower->Actor()).x, kX + 30.0f) << z;
    EXPECT_EQ(PlacementOf(tower->Actor()).z, 33.0f) << z;

    Send(kTowerId, MSG_RAISE, FloatPayload({kX, kY, z}));
    Step(100);
    UpdateAllTowers();
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; })) << z;
    EXPECT_EQ(tower->GetState(), CDefenseTower::kRaising) << z;
    EXPECT_EQ(PlacementOf(tower->Actor()).x, kX) << z;

    Send(kTowerId, MSG_DEFENSE_DESCEND, FloatPayload({kX - 50.0f, kY - 40.0f, z}));
    Step(100);
    UpdateAllTowers();
    EXPECT_EQ(tower->GetState(), CDefenseTower::kSinking) << z;
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kSinking; })) << z;
    EXPECT_EQ(tower->GetState(), CDefenseTower::kSunk) << z;
    Send(kTowerId, MSG_DEFENSE_RELEASE, {});
    Step(100);
    UpdateAllTowers();
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; })) << z;
    EXPECT_EQ(PlacementOf(tower->Actor()).x, kX - 50.0f) << z;
    EXPECT_EQ(PlacementOf(tower->Actor()).y, kY - 40.0f) << z;
    DeleteAllTowers();
  }
}

// A move needs its x and y: one that is no number moves nothing. A destruction sinks the tower
// whatever its point holds, and a place that is no number keeps the last one to reappear over.
TEST_F(DefenseTowerTest, APlaceThatIsNoNumberMovesNothingButTheTowerStillSinks) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const std::vector<float> places[] = {{nan, kY}, {kX + 30.0f, infinity}, {-infinity, nan}};
  for (const std::vector<float>& place : places) {
    CDefenseTower* tower = MakeHovering();
    ASSERT_NE(tower, nullptr);
    test_support::ScratchFolder folder("tower_place");
    const std::filesystem::path log = folder.Path() / "arena.log";
    OpenLog(log.c_str());
    Send(kTowerId, MSG_DEFENSE_MOVE, FloatPayload({place[0], place[1], 0.0f}));
    Send(kTowerId, MSG_RAISE, FloatPayload({place[0], place[1], 0.0f}));
    Step(100);
    UpdateAllTowers();
    CloseLog();
    EXPECT_EQ(tower->GetState(), CDefenseTower::kIdle);
    EXPECT_EQ(tower->Destination().x, kX);
    // Each order refused is said, so that a server's order is never dropped in silence.
    const std::string id = "0x00150007";  // kTowerId
    EXPECT_EQ(test_support::ReadTestFile(log),
              "00 tower " + id + ": move refused: its place is no number\n00 tower " + id +
                  ": raise refused: its place is no number\n");

    Send(kTowerId, MSG_DEFENSE_DESCEND, FloatPayload({place[0], place[1], 0.0f}));
    Step(100);
    UpdateAllTowers();
    EXPECT_EQ(tower->GetState(), CDefenseTower::kSinking);
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kSinking; }));
    EXPECT_EQ(tower->Destination().x, kX);
    EXPECT_EQ(tower->Destination().y, kY);
    Send(kTowerId, MSG_DEFENSE_RELEASE, {});
    Step(100);
    UpdateAllTowers();
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
    // The tower's own pose, which its flight, aim and sound read: the engine keeps the actor's
    // last placement when handed one that is no number, so the actor alone would not show it.
    EXPECT_EQ(tower->Pose().x, kX);
    EXPECT_EQ(tower->Pose().y, kY);
    EXPECT_EQ(PlacementOf(tower->Actor()).x, kX);
    EXPECT_EQ(PlacementOf(tower->Actor()).y, kY);
    DeleteAllTowers();
  }
}

// A destruction shorter than its 12 bytes sinks the tower all the same, and is said: the place
// it lacks is where the tower reappears, and the last one stands for it.
TEST_F(DefenseTowerTest, ADestructionShorterThanItsPointStillSinksTheTower) {
  const std::vector<std::uint8_t> point = FloatPayload({kX - 50.0f, kY - 40.0f, 0.0f});
  for (const std::size_t bytes : {0u, 4u, 8u, 11u}) {
    SCOPED_TRACE(bytes);
    CDefenseTower* tower = MakeHovering();
    ASSERT_NE(tower, nullptr);
    test_support::ScratchFolder folder("tower_destroy");
    const std::filesystem::path log = folder.Path() / "arena.log";
    OpenLog(log.c_str());
    Send(kTowerId, MSG_DEFENSE_DESCEND, std::span(point).first(bytes));
    Step(100);
    UpdateAllTowers();
    CloseLog();
    EXPECT_EQ(tower->GetState(), CDefenseTower::kSinking);
    char line[80];
    std::snprintf(line, sizeof line, "00 short message: type 0x%08X, %zu bytes of 12\n",
                  MSG_DEFENSE_DESCEND, bytes);
    EXPECT_EQ(test_support::ReadTestFile(log), line);
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kSinking; }));
    EXPECT_EQ(tower->GetState(), CDefenseTower::kSunk);
    Send(kTowerId, MSG_DEFENSE_RELEASE, {});
    Step(100);
    UpdateAllTowers();
    ASSERT_TRUE(RunUntil([&] { return tower->GetState() != CDefenseTower::kFlying; }));
    EXPECT_EQ(PlacementOf(tower->Actor()).x, kX);
    EXPECT_EQ(PlacementOf(tower->Actor()).y, kY);
    DeleteAllTowers();
  }
}

TEST_F(DefenseTowerTest, HitsAreReported) {
  CDefenseTower* tower = Make();
  ASSERT_NE(tower, nullptr);
  tower->ReportHit(12);
  const auto reports = Drain(*network_);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].type, MSG_DEFENSE_HIT);
  EXPECT_EQ(reports[0].payload, WordPayload({kTowerId, 12}));
}

}  // namespace
