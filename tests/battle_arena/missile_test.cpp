/*
 * Tests missiles: built directly and listed with ListMissile, or created from a seven-word record
 * through CreateMissile, then flown by advancing gFrameTime and calling UpdateAllMissiles. Sounds
 * and particle bursts are caught by replacing the arena's callbacks with RecordSound and
 * RecordBurst, and reports by mailboxes at the network or launcher address. MissileTest runs in
 * the demo arena with the listener at the level pose; MissileEdgeTest builds its own half-space
 * world, and its SetUp and TearDown put the arena, engine, world and mover in a fixed order.
 * Game-parameter rows are set as raw confirmed words, so a float row takes its bit pattern.
 */
#include "battle/arena/missile.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "battle/arena/explosion.h"
#include "battle/arena/shot_hits.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_particles.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "tests/battle_arena/demo_arena_fixture.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/scoped_arena.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"

namespace {

// Both recorders are cleared in each SetUp.
std::vector<std::uint32_t> gSoundCodes;
std::vector<ParticleBurst> gBursts;

// Takes the place of gArenaSound.playAt and records only the sound code.
int RecordSound(std::uint32_t, std::uint32_t code, float, float) {
  gSoundCodes.push_back(code);
  return 1;
}
// Takes the place of gArenaParticles.burst and keeps a copy of each burst for its fields to be
// checked.
void RecordBurst(const ParticleBurst& burst) { gBursts.push_back(burst); }

// The row takes the float's bit pattern, not its value converted to an integer.
void SetParamFloat(std::size_t row, float value) {
  GameParamTable[row].SetConfirmed(std::bit_cast<std::uint32_t>(value));
}

// Kind 0 takes this launcher's low bits: its address is KIND_MISSILE | 0x0021.
constexpr std::uint32_t kLauncher = KIND_TANK | 0x0021;
// Level, 5 above the demo arena's floor, heading along +x; down from 20, pitch 384.
constexpr R3xPlacement kLevel{100.0f, 100.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0};
constexpr R3xPlacement kDown{100.0f, 100.0f, 20.0f, 0.0f, 384.0f, 0.0f, 0};

// Seven words, 28 bytes: owner, kind, x, y, z, heading and pitch; roll is not carried.
std::vector<std::uint8_t> CreateRecord(std::uint32_t owner, std::int32_t kind,
                                       const R3xPlacement& pose) {
  const std::array<std::uint32_t, 7> words{owner,
                                           static_cast<std::uint32_t>(kind),
                                           std::bit_cast<std::uint32_t>(pose.x),
                                           std::bit_cast<std::uint32_t>(pose.y),
                                           std::bit_cast<std::uint32_t>(pose.z),
                                           std::bit_cast<std::uint32_t>(pose.heading),
                                           std::bit_cast<std::uint32_t>(pose.pitch)};
  std::vector<std::uint8_t> bytes(sizeof words);
  std::memcpy(bytes.data(), words.data(), sizeof words);
  return bytes;
}

// Ten floats, 40 bytes: word 0 is the sender's address as a float, 1 to 3 the position, 4 and 5
// heading and pitch, the rest rates.
std::vector<std::uint8_t> StateBytes(const std::array<float, 10>& state) {
  std::vector<std::uint8_t> bytes(sizeof state);
  std::memcpy(bytes.data(), state.data(), sizeof state);
  return bytes;
}

class MissileTest : public DemoArenaFixture {
 protected:
  void SetUp() override {
    DemoArenaFixture::SetUp();
    gSoundCodes.clear();
    gBursts.clear();
    gArenaSound.playAt = RecordSound;
    gArenaParticles.burst = RecordBurst;
    // The listener sits at the launch pose, within the camera's reach of the explosions.
    gListenerPlacement = kLevel;
  }
  void TearDown() override {
    DeleteAllMissiles();
    DeleteAllExplosions();
    DemoArenaFixture::TearDown();
  }

  static CMissile* Launch(std::int32_t kind, const R3xPlacement& pose = kLevel,
                          std::uint32_t report = 1) {
    // The last argument is the report flag; only kind 0 with a nonzero flag is steered.
    return ListMissile(std::make_unique<CMissile>(pose, kind, kLauncher, report));
  }
  // Updates the list every 50 ms until the missile is gone or finished (at most 400 frames).
  static void FlyOut(const CMissile* missile) {
    for (int i = 0; i < 400; ++i) {
      bool listed = false;
      for (const auto& m : ListMembers<CMissile>(gMissileList)) {
        // A missile counts as flying only while it is both listed and not finished; a finished
        // steered missile stays listed.
        listed |= m == missile && !m->IsFinished();
      }
      if (!listed) {
        return;
      }
      gFrameTime += 50;
      UpdateAllMissiles();
    }
  }
};

TEST_F(MissileTest, KindsTakeTheirAddressesModelsAndDamage) {
  struct Case {
    std::int32_t kind;
    std::uint32_t address;
    std::int32_t modelCode;
    std::int32_t damage;
    bool blasts;
    std::uint32_t duration;
  };
  const Case cases[] = {
      {0, KIND_MISSILE | 0x0021, 22, 35, true, 10000},
      {1, kMissileAddressPhoenix, 22, 30, true, 8000},
      {2, kMissileAddressDeactivator, 23, 0, false, 8000},
      {3, kMissileAddressFlash, 25, 0, false, 8000},
      {4, kMissileAddressBatteryDrain, 24, 0, false, 8000},
  };
  for (const Case& c : cases) {
    CMissile* missile = Launch(c.kind);
    ASSERT_NE(missile, nullptr) << c.kind;
    EXPECT_EQ(missile->Address(), c.address) << c.kind;
    EXPECT_EQ(missile->ModelCode(), c.modelCode) << c.kind;
    EXPECT_EQ(missile->Damage(), c.damage) << c.kind;
    EXPECT_EQ(missile->Blasts(), c.blasts) << c.kind;
    EXPECT_EQ(missile->Expiry(), gFrameTime + c.duration) << c.kind;
    // Only kind 0 is steered, and only when launched with a report flag.
    EXPECT_EQ(missile->IsSteered(), c.kind == 0) << c.kind;
    // Launched 2.0 ahead of the pose.
    EXPECT_FLOAT_EQ(missile->Motion().pose.x, kLevel.x + 2.0f);
  }
  // Kind 0 launched with report flag 0 is not steered.
  EXPECT_FALSE(ListMissile(std::make_unique<CMissile>(kLevel, 0, kLauncher, 0))->IsSteered());
}

// Launched at the fixture's time or eight seconds before the clock's wrap, at which the missile
// expires; it flies until then.
TEST_F(MissileTest, AnExpiredMissileExplodesWithoutBlastOrReport) {
  for (const std::uint32_t start : {gFrameTime, test_support::kBeforeTheWrap - 7000}) {
    SCOPED_TRACE(start);
    gFrameTime = start;
    gSoundCodes.clear();
    CMissile* missile = Launch(1, kLevel, 1);
    ASSERT_NE(missile, nullptr);
    // 20 ms after launch the missile is still listed.
    gFrameTime += 20;
    UpdateAllMissiles();
    EXPECT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
    // One millisecond past its expiry the missile explodes: one explosion sound and one explosion,
    // but no blast or report.
    gFrameTime = missile->Expiry() + 1;
    UpdateAllMissiles();
    EXPECT_TRUE(ListMembers<CMissile>(gMissileList).empty());
    EXPECT_EQ(gSoundCodes, std::vector<std::uint32_t>{kSoundExplosion | SOUND_POSITIONAL});
    EXPECT_EQ(ListMembers<CExplosionNode>(gExplosionList).size(), 1u);
    DeleteAllExplosions();
  }
}

// A duration row below 0 is a missile already over, even the lowest, whose unsigned word would
// put its end 24.8 days ahead: it explodes at its first frame.
TEST_F(MissileTest, ADurationBelowZeroEndsTheMissileAtItsFirstFrame) {
  for (const std::int32_t duration : {-1, -60000, std::numeric_limits<std::int32_t>::min()}) {
    GameParamTable[PARAM_PHOENIX_DURATION].SetConfirmed(static_cast<std::uint32_t>(duration));
    // The launch is at 5000, so with a negative duration the end already lies behind the first
    // update 50 ms later.
    gFrameTime = 5000;
    ASSERT_NE(Launch(1), nullptr);
    gFrameTime += 50;
    UpdateAllMissiles();
    EXPECT_TRUE(ListMembers<CMissile>(gMissileList).empty()) << duration;
    DeleteAllMissiles();
  }
}

TEST_F(MissileTest, AMissileFliesTrailingItsExhaustIntoTheFloor) {
  CMissile* missile = Launch(2, kDown);
  ASSERT_NE(missile, nullptr);
  gFrameTime += 20;
  UpdateAllMissiles();
  ASSERT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
  ASSERT_EQ(gBursts.size(), 1u);
  // The first update makes one exhaust burst: 80 attempts, kind 3, colour 255, 128, 0.
  EXPECT_EQ(gBursts[0].attempts, 80u);
  EXPECT_EQ(gBursts[0].kind, 3);
  EXPECT_EQ(gBursts[0].red, 255);
  EXPECT_EQ(gBursts[0].green, 128);
  EXPECT_EQ(gBursts[0].blue, 0);
  // The exhaust rides 2.5 behind (above) the missile, its trail streaming back up.
  const R3xPlacement body = PlacementOf(missile->Actor());
  const R3xPlacement exhaust = PlacementOf(missile->Exhaust());
  EXPECT_NEAR(exhaust.z - body.z, 2.5f, 1e-4f);
  // The burst moves up, along +z, away from a missile flying down.
  EXPECT_GT(gBursts[0].velocity[2], 0.0f);
  FlyOut(missile);
  EXPECT_TRUE(ListMembers<CMissile>(gMissileList).empty());
  EXPECT_EQ(gSoundCodes, std::vector<std::uint32_t>{kSoundExplosion | SOUND_POSITIONAL});
  EXPECT_EQ(ListMembers<CExplosionNode>(gExplosionList).size(), 1u);
}

TEST_F(MissileTest, EffectMissilesReportNoDamageButTheirModelCode) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{2, 23}, {3, 25}, {4, 24}};
  for (const auto& [kind, code] : cases) {
    CMissile* missile = Launch(kind);
    // Kinds 2 to 4 report their hit with damage 0, their model code, the launcher as owner and a
    // push.
    const ShotTankOrders orders = missile->HitTank({.side = kHitSideFront});
    EXPECT_TRUE(orders.report) << kind;
    EXPECT_EQ(orders.damage, 0) << kind;
    EXPECT_EQ(orders.modelCode, code) << kind;
    EXPECT_EQ(orders.owner, kLauncher);
    EXPECT_TRUE(orders.push);
  }
}

// The phoenix missile reports its direct hit only without a proximity radius; with one, every
// tank within radius + 20 takes its share by distance, the touched one pushed once.
TEST_F(MissileTest, APhoenixBlastsOnlyWithAProximityRadius) {
  // Radius 0: a phoenix hit is a direct report for 30 damage and no blast.
  SetParamFloat(PARAM_PHOENIX_MISSILE_PROXIMITY_RADIUS, 0.0f);
  CMissile* plain = Launch(1);
  EXPECT_FALSE(plain->Blasts());
  EXPECT_TRUE(plain->HitTank({}).report);
  EXPECT_EQ(plain->HitTank({}).damage, 30);

  SetParamFloat(PARAM_PHOENIX_MISSILE_PROXIMITY_RADIUS, 5.0f);
  CMissile* phoenix = Launch(1);
  EXPECT_TRUE(phoenix->Blasts());
  // With a radius the phoenix blasts, and its direct hit no longer reports.
  EXPECT_FALSE(phoenix->HitTank({}).report);
  const Vector3 centre{100.0f, 100.0f, 2.0f};
  struct Case {
    float dx;
    bool reached;
    std::int32_t damage;
  };
  // Reach 25: no line of sight is asked for.
  const Case cases[] = {
      {0.0f, true, 30}, {5.0f, true, 24}, {12.5f, true, 15}, {25.0f, true, 0}, {25.5f, false, 0}};
  for (const Case& c : cases) {
    const Vector3 tank{centre[0] + c.dx, centre[1], centre[2]};
    const auto orders = phoenix->BlastOnTank(centre, tank, {}, false);
    ASSERT_EQ(orders.has_value(), c.reached) << c.dx;
    if (c.reached) {
      EXPECT_TRUE(orders->report);
      EXPECT_EQ(orders->damage, c.damage) << c.dx;
      EXPECT_TRUE(orders->push);
      // The blast pushes from the centre toward the body itself: level here.
      if (c.dx > 0.0f) {
        EXPECT_GT(orders->velocity[0], 0.0f) << c.dx;
        // Centre and tank share a height, so the push has no z part.
        EXPECT_EQ(orders->velocity[2], 0.0f) << c.dx;
      }
    }
  }
  // The last argument marks the tank the missile touched: it still takes its share but is not
  // pushed again.
  const auto touched = phoenix->BlastOnTank(centre, {101.0f, 100.0f, 2.0f}, {}, true);
  ASSERT_TRUE(touched.has_value());
  EXPECT_FALSE(touched->push);
  // Under the floor too: the blast asks no line of sight.
  EXPECT_TRUE(phoenix->BlastOnTank(centre, {110.0f, 100.0f, -8.0f}, {}, false).has_value());
}

TEST_F(MissileTest, AMissileNeverMeetsItsLaunchersTank) {
  CMissile* missile = Launch(1);
  CMailbox launcher(kLauncher);
  CMailbox otherTank(KIND_TANK | 0x0022);
  CMailbox ownTower(KIND_PERSONAL_DEFENSE | 0x0021);
  CMailbox gun(KIND_RECON_GUN | 3);
  const R3xPlacement at{150.0f, 150.0f, 5.0f, 0.0f, 0.0f, 0.0f, -1};
  auto* definition = reinterpret_cast<R3xActorDef*>(r3xFindTag(world_, "TANK_ACTORDEF"));
  struct Case {
    CMailbox* object;
    std::uint32_t filter;
  };
  // The tower carries the launcher's low bits, 0x0021, yet is still swept by its parts; an actor
  // with no owner object is ignored.
  const Case cases[] = {{&launcher, R3X_SWEEP_IGNORE},
                        {&otherTank, R3X_SWEEP_IGNORE},  // only its small collision actor
                        {&ownTower, R3X_SWEEP_PARTS},
                        {&gun, R3X_SWEEP_PARTS},
                        {nullptr, R3X_SWEEP_IGNORE}};
  for (const Case& c : cases) {
    R3xActor* actor = r3xCreateActor(world_, definition, nullptr, &at, nullptr, nullptr, 1.0f, 1.0f,
                                     reinterpret_cast<std::uintptr_t>(c.object));
    EXPECT_EQ(MissileSweepFilter(actor, missile), c.filter);
    // Every contact with a target stops the missile, touch or not.
    R3xContact contact{};
    contact.phase = R3X_CONTACT_CROSS;
    contact.passable = 1;
    contact.contactClass = R3X_CONTACT_OBJECT;
    contact.target = actor;
    std::int32_t pass = -1;
    std::int32_t remaining = -1;
    float backoff = 0.0f;
    gMover->hitFlag = 0;
    MissileSweepHit(&contact, missile, &pass, &remaining, &backoff);
    // A contact with an owned actor stops the sweep with pass 0 and sets the mover's hit flag; one
    // without an owner passes with 1.
    EXPECT_EQ(pass, c.object != nullptr ? 0 : 1);
    EXPECT_EQ(gMover->hitFlag, c.object != nullptr ? 1u : 0u);
    // The backoff is 0.8 in every case.
    EXPECT_EQ(backoff, 0.8f);
    r3xDestroyActor(world_, actor);
  }
}

TEST_F(MissileTest, TheSteeredMissileEndsButStaysListed) {
  CMissile* missile = Launch(0);
  ASSERT_TRUE(missile->IsSteered());
  // gSteeredMissile is the missile the camera and listener follow.
  gSteeredMissile = missile;
  gFrameTime += 20;
  UpdateAllMissiles();
  // The camera and the listener ride it.
  EXPECT_FLOAT_EQ(gListenerPlacement.x, missile->Motion().pose.x);
  gFrameTime = missile->Expiry() + 1;
  UpdateAllMissiles();
  ASSERT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
  // Past expiry the steered missile is finished but not deleted, and the listener stops moving
  // with it.
  EXPECT_TRUE(missile->IsFinished());
  const float x = gListenerPlacement.x;
  gFrameTime += 50;
  UpdateAllMissiles();
  EXPECT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
  EXPECT_EQ(gListenerPlacement.x, x);
  // The player's vehicle deletes it.
  DeleteAllMissiles();
  // Deleting the steered missile clears gSteeredMissile as well.
  EXPECT_EQ(gSteeredMissile, nullptr);
}

TEST_F(MissileTest, StateReportsCarryThePoseAndRates) {
  CMissile* sender = Launch(0);
  CMailbox network(kNetworkAddress);
  // The report goes to the network mailbox as one 40-byte message.
  sender->SendState();
  std::uint32_t length = 0;
  MailboxMessagePtr message = network.Receive(length);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->type, MSG_MISSILE_STATE);
  ASSERT_EQ(length, 40u);
  std::array<float, 10> words{};
  std::memcpy(words.data(), message->Payload(), sizeof words);
  // The address is sent as a float value, not as its bit pattern.
  EXPECT_EQ(words[0], static_cast<float>(sender->Address()));
  EXPECT_EQ(words[1], sender->Motion().pose.x);

  CMissile* copy = ListMissile(std::make_unique<CMissile>(kLevel, 1, kLauncher, 0));
  copy->ApplyState(
      StateBytes({0.0f, 150.0f, 160.0f, 7.0f, 100.0f, 20.0f, 0.0005f, -0.0009f, 3.0f, -0.002f}));
  const CMotionModel& motion = copy->Motion();
  EXPECT_EQ(motion.pose.x, 150.0f);
  EXPECT_EQ(motion.pose.y, 160.0f);
  EXPECT_EQ(motion.pose.z, 7.0f);
  EXPECT_EQ(motion.pose.heading, 100.0f);
  EXPECT_EQ(motion.pose.pitch, 20.0f);
  EXPECT_EQ(motion.pose.roll, 0.0f);
  // Words 6 and 7 of the report are nonzero, yet every heading rate is expected to stay 0.
  EXPECT_EQ(motion.targetHeadingRate, 0.0f);
  EXPECT_EQ(motion.headingRate, 0.0f);
  EXPECT_EQ(motion.previousHeadingRate, 0.0f);
  EXPECT_EQ(motion.targetPitchRate, 3.0f);
  EXPECT_EQ(motion.pitchRate, -0.002f);
  // The previous pitch rate takes the same value as the pitch rate, word 9.
  EXPECT_EQ(motion.previousPitchRate, -0.002f);
  EXPECT_EQ(PlacementOf(copy->Actor()).x, 150.0f);
  // The exhaust sits 2.5 behind the body along its pitch of 20: 7 - 2.5 x sin(20).
  EXPECT_NEAR(PlacementOf(copy->Exhaust()).z, 7.0f - 2.5f * r3xSinUnits(20.0f), 1e-4f);
}

// A state report reaches the missile through its mailbox in its next update.
TEST_F(MissileTest, AStateReportArrivesThroughTheMailbox) {
  CMissile* copy = ListMissile(std::make_unique<CMissile>(kLevel, 0, kLauncher, 0));
  const std::vector<std::uint8_t> state =
      StateBytes({0.0f, 150.0f, 160.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  // PostAnonymous posts the state to the missile's address without a sending mailbox.
  CMailbox::PostAnonymous(copy->Address(), MSG_MISSILE_STATE,
                          static_cast<std::uint32_t>(state.size()), state.data());
  gFrameTime += 1;
  UpdateAllMissiles();
  // The tolerance leaves room for the 1 ms of flight in the same update; y is exact because
  // heading 0 moves along x only.
  EXPECT_NEAR(copy->Motion().pose.x, 150.0f, 0.1f);
  EXPECT_EQ(copy->Motion().pose.y, 160.0f);
}

TEST_F(MissileTest, AShortStateReportIsDroppedAndLogged) {
  test_support::ScratchFolder folder("short_state");
  const std::filesystem::path log = folder.Path() / "arena.log";
  OpenLog(log.c_str());
  CMissile* copy = Launch(1);
  const float x = copy->Motion().pose.x;
  std::vector<std::uint8_t> state =
      StateBytes({0.0f, 150.0f, 160.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  // 36 of the 40 bytes: the state is dropped and the pose is unchanged.
  state.resize(36);
  copy->ApplyState(state);
  std::vector<std::uint8_t> record = CreateRecord(kLauncher, 0, kLevel);
  // 20 of the 28 bytes: no missile is created.
  record.resize(20);
  CreateMissile(record);
  CloseLog();
  EXPECT_EQ(copy->Motion().pose.x, x);
  EXPECT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
  // Each dropped message logs its type, its length and the length expected.
  EXPECT_EQ(test_support::ReadTestFile(log),
            "00 short message: type 0x04007003, 36 bytes of 40\n"
            "00 short message: type 0x04007001, 20 bytes of 28\n");
}

TEST_F(MissileTest, TheSessionsRecordMakesAnUnreportedMissile) {
  CreateMissile(CreateRecord(kLauncher, 0, kLevel));
  ASSERT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
  const CMissile& missile = *ListMembers<CMissile>(gMissileList).front();
  EXPECT_FALSE(missile.IsSteered());
  EXPECT_EQ(missile.Owner(), kLauncher);
  EXPECT_EQ(missile.Kind(), 0);
  // A missile made from the session's record does not report its direct hit.
  EXPECT_FALSE(missile.HitTank({}).report);
  std::vector<std::uint8_t> shorter = CreateRecord(kLauncher, 0, kLevel);
  shorter.pop_back();
  // 27 bytes: the record is dropped, and the list still holds one missile.
  CreateMissile(shorter);
  EXPECT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
}

// A record's angle that is no number or infinite gives no direction and is taken as 0, as a state
// report's would be. A finite angle, however many turns it holds, points where its table index
// does: 2^24 + 128 and 2^20 + 128 as 128 (a quarter turn, toward +y).
TEST_F(MissileTest, ALaunchAngleThatIsNoNumberIsTakenAsZero) {
  struct Case {
    float heading;
    float pitch;
    float x;
    float y;
  };
  const Case cases[] = {
      {std::numeric_limits<float>::infinity(), std::bit_cast<float>(0x7FC00000u), kLevel.x + 2.0f,
       kLevel.y},
      {16777344.0f, 0.0f, kLevel.x, kLevel.y + 2.0f},
      {1048704.0f, -std::numeric_limits<float>::infinity(), kLevel.x, kLevel.y + 2.0f},
  };
  for (const Case& c : cases) {
    R3xPlacement wild = kLevel;
    wild.heading = c.heading;
    wild.pitch = c.pitch;
    CreateMissile(CreateRecord(kLauncher, 1, wild));
    ASSERT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u) << c.heading;
    const CMissile& missile = *ListMembers<CMissile>(gMissileList).front();
    // A finite heading is kept as given, however many turns it holds.
    EXPECT_EQ(missile.Motion().pose.heading, std::isfinite(c.heading) ? c.heading : 0.0f);
    EXPECT_EQ(missile.Motion().pose.pitch, 0.0f) << c.heading;
    EXPECT_NEAR(missile.Motion().pose.x, c.x, 1e-4f) << c.heading;
    EXPECT_NEAR(missile.Motion().pose.y, c.y, 1e-4f) << c.heading;
    DeleteAllMissiles();
  }
}

// The half-space world with the missile's models: points with x < 0 lie in no region.
class MissileEdgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_.emplace();
    ASSERT_EQ(r3xInit(), R3X_DONE);
    InitGameParams();
    // In this world every point with x < 0 lies outside every region.
    world_ = MakeHalfSpaceWorld();
    ASSERT_NE(world_, nullptr);
    gWorld = world_;
    // Only the models a missile and its explosion need are made, each a bare actor definition.
    ASSERT_NE(MakeBareActorDef(world_, "MISSILE_ACTORDEF", 1), nullptr);
    ASSERT_NE(MakeBareActorDef(world_, "EXFLARE_DEF", 1), nullptr);
    mover_ = std::make_unique<CMover>();
    gMover = mover_.get();
    // Launches start at frame time 1000.
    gFrameTime = 1000;
  }
  void TearDown() override {
    // Missiles and explosions are deleted while the arena, mover and world still exist.
    DeleteAllMissiles();
    DeleteAllExplosions();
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

// A missile the session cannot list goes at once with its mailbox, which would otherwise take
// the state reports of the missiles sharing its address.
TEST_F(MissileEdgeTest, AMissileThatCannotBeListedGoesWithItsMailbox) {
  const R3xPlacement inside{10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0};
  const R3xPlacement outside{-10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0};
  CreateMissile(CreateRecord(kLauncher, 1, inside));
  CreateMissile(CreateRecord(kLauncher, 1, outside));
  // Kind 7 is not one of the kinds 0 to 4, so this record lists no missile either.
  CreateMissile(CreateRecord(kLauncher, 7, inside));
  // Only the record inside a region is listed; the one at x -10 and the kind 7 one leave nothing
  // listed.
  ASSERT_EQ(ListMembers<CMissile>(gMissileList).size(), 1u);
  const std::vector<std::uint8_t> state =
      StateBytes({0.0f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  // The state goes to the phoenix address that all three records share.
  CMailbox::PostAnonymous(kMissileAddressPhoenix, MSG_MISSILE_STATE,
                          static_cast<std::uint32_t>(state.size()), state.data());
  // The listed missile is expected to report a count of 1 after the post.
  EXPECT_EQ(ListMembers<CMissile>(gMissileList).front()->Count(), 1u);
}

TEST_F(MissileEdgeTest, AMissileLeavingTheWorldEndsAtOnce) {
  // Heading 256 is twice the quarter turn of 128, so the missile flies along -x from x 2 and soon
  // crosses into x < 0.
  const R3xPlacement back{2.0f, 0.0f, 0.0f, 256.0f, 0.0f, 0.0f, 0};
  CMissile* missile = ListMissile(std::make_unique<CMissile>(back, 1, kLauncher, 1));
  ASSERT_NE(missile, nullptr);
  // Ten 50 ms frames give it half a second to leave the world.
  for (int i = 0; i < 10 && !ListMembers<CMissile>(gMissileList).empty(); ++i) {
    gFrameTime += 50;
    UpdateAllMissiles();
  }
  EXPECT_TRUE(ListMembers<CMissile>(gMissileList).empty());
}

}  // namespace
