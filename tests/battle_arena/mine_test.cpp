/*
 * Tests mines laid from a network record: the seven-word record built by RecordBytes goes through
 * CreateMine into gMineList, and each test then drives one mine through Update, ReportHit, Post or
 * Detonate and checks what comes out. Sounds are caught by swapping the arena's sound callback for
 * RecordSound, and reports by draining two mailboxes, one at the network address and one at the
 * own tank's. The fixture puts the own tank and the listener 10 units along x from where Lay puts
 * every mine, so blast reach, reports and explosions can be measured against that distance.
 * TearDown deletes mines before explosions and before the demo arena goes.
 */
#include "battle/arena/mine.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "battle/arena/explosion.h"
#include "battle/arena/own_tank.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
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
#include "tests/support/failing_memory.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"

namespace {

// Cleared in each SetUp and in each case that counts sounds, so it holds only the codes played
// since then.
std::vector<std::uint32_t> gSoundCodes;

// Takes the place of gArenaSound.playAt: it records the sound code, ignores the other arguments
// and returns 1.
int RecordSound(std::uint32_t, std::uint32_t code, float, float) {
  gSoundCodes.push_back(code);
  return 1;
}

constexpr std::uint32_t kMineId = KIND_MINE_A | 0x0042;
constexpr std::uint32_t kOwnTank = KIND_TANK | 5;
// The reports expect this word's low 16 bits, 0x0077, to come back as KIND_MINE_A | 0x0077.
constexpr std::uint32_t kOwnerWord = 0x00090077;

// Seven 32-bit words, 28 bytes: kind, mine address, team, owner word, then the x, y and z
// coordinates as float bit patterns.
std::vector<std::uint8_t> RecordBytes(std::uint32_t kind, std::uint32_t team, float x, float y,
                                      float z) {
  const std::array<std::uint32_t, 7> words{kind,
                                           kMineId,
                                           team,
                                           kOwnerWord,
                                           std::bit_cast<std::uint32_t>(x),
                                           std::bit_cast<std::uint32_t>(y),
                                           std::bit_cast<std::uint32_t>(z)};
  std::vector<std::uint8_t> bytes(sizeof words);
  std::memcpy(bytes.data(), words.data(), sizeof words);
  return bytes;
}

// The words of every message waiting in the mailbox.
std::vector<std::vector<std::uint32_t>> Drain(CMailbox& mailbox, std::uint32_t type) {
  // Each message's payload is cut to whole words: a length of 10 gives 2 words and drops the last
  // 2 bytes.
  std::vector<std::vector<std::uint32_t>> messages;
  std::uint32_t length = 0;
  while (MailboxMessagePtr message = mailbox.Receive(length)) {
    // A message of another type is a test failure, but it is still drained and returned.
    EXPECT_EQ(message->type, type);
    std::vector<std::uint32_t> words(length / 4);
    std::memcpy(words.data(), message->Payload(), words.size() * 4);
    messages.push_back(words);
  }
  return messages;
}

class MineTest : public DemoArenaFixture {
 protected:
  void SetUp() override {
    DemoArenaFixture::SetUp();
    gSoundCodes.clear();
    // Every sound the mines play goes to RecordSound instead of the arena's player.
    gArenaSound.playAt = RecordSound;
    gOwnTankId = kOwnTank;
    // At x 110 the own tank is 10 from the mine Lay puts at x 100, within the proximity mine's
    // reach of 15.
    gOwnTankPlacement = {110.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0};
    gListenerPlacement = gOwnTankPlacement;
  }
  void TearDown() override {
    DeleteAllMines();
    DeleteAllExplosions();
    DemoArenaFixture::TearDown();
  }

  // The mine returned is the one CreateMine appended last to gMineList.
  static CMine* Lay(std::uint32_t kind, std::uint32_t team = 1, float z = 0.1f) {
    CreateMine(RecordBytes(kind, team, 100.0f, 100.0f, z));
    return LastMember<CMine>(gMineList);
  }

  // Takes what the mine sends to the server, such as the report of an enemy's touch.
  CMailbox network_{kNetworkAddress};
  // Takes the blast reports addressed to the own tank.
  CMailbox ownTank_{kOwnTank};
};

TEST_F(MineTest, KindsShowTheirModels) {
  struct Case {
    std::uint32_t kind;
    std::int32_t modelCode;
  };
  // Kind 7 is expected to show the same model code as kind 2.
  const Case cases[] = {{1, 19}, {2, 20}, {3, 21}, {7, 20}};
  for (const Case& c : cases) {
    CMine* mine = Lay(c.kind, 2);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->ModelCode(), c.modelCode) << c.kind;
    ASSERT_NE(mine->Actor(), nullptr) << c.kind;
    // A laid mine's actor is expected to start at action index 2 for every kind in the table.
    EXPECT_EQ(mine->Actor()->currentActionIndex, 2);
    EXPECT_EQ(mine->Address(), kMineId);
    DeleteAllMines();
  }
}

TEST_F(MineTest, AMineLaidInTheAirFallsToRestAboveTheGround) {
  // With gravity -20 and 20 ms frames, the 200-frame limit gives the mine 4 seconds to land.
  gGravity = -20.0f;
  CMine* mine = Lay(2, 1, 30.0f);
  ASSERT_NE(mine, nullptr);
  float ground = -1.0f;
  // GroundHeight returns 0 on success and writes the floor's height under the mine's x and y into
  // ground.
  ASSERT_EQ(map_->GroundHeight(&mine->Pose().x, &ground), 0);
  for (int i = 0; i < 200 && mine->IsFalling(); ++i) {
    gFrameTime += 20;
    EXPECT_EQ(mine->Update(), UpdateOutcome::kKeep);
  }
  EXPECT_FALSE(mine->IsFalling());
  // The rest height is exactly the floor plus 0.1, both in the mine's pose and in its actor's
  // placement.
  EXPECT_EQ(mine->Pose().z, ground + 0.1f);
  EXPECT_EQ(PlacementOf(mine->Actor()).z, ground + 0.1f);
}

// A mine whose fall cannot be allocated rests at once where the fall would end.
TEST_F(MineTest, AMineWhoseFallCannotBeAllocatedRestsAtOnce) {
  CMine* mine = nullptr;
  {
    // Refuses only the allocation the size of a CMotionModel, so the mine itself and its actor are
    // still made.
    test_support::OneFailedAllocation noFall(
        [](std::size_t size) { return size == sizeof(CMotionModel); });
    mine = Lay(2, 1, 30.0f);
    EXPECT_TRUE(noFall.Refused());
  }
  ASSERT_NE(mine, nullptr);
  EXPECT_FALSE(mine->IsFalling());
  float ground = -1.0f;
  ASSERT_EQ(map_->GroundHeight(&mine->Pose().x, &ground), 0);
  EXPECT_EQ(mine->Pose().z, ground + 0.1f);
  EXPECT_EQ(PlacementOf(mine->Actor()).z, ground + 0.1f);
  // The update after the refused fall must leave the resting mine where it is.
  gFrameTime += 20;
  EXPECT_EQ(mine->Update(), UpdateOutcome::kKeep);
  EXPECT_EQ(mine->Pose().z, ground + 0.1f);
}

TEST_F(MineTest, OnlyAnEnemysTouchIsReported) {
  // Team 1 is the own tank's team here, so its touch counts as a friend's.
  CMine* mine = Lay(2, 1);
  mine->ReportHit(kOwnTank, 1);
  EXPECT_FALSE(mine->IsTriggered());
  EXPECT_TRUE(Drain(network_, MSG_MINE_DETONATE).empty());
  mine->ReportHit(kOwnTank, 2);
  EXPECT_TRUE(mine->IsTriggered());
  const auto reports = Drain(network_, MSG_MINE_DETONATE);
  ASSERT_EQ(reports.size(), 1u);
  // Words: the mine's address, the tank that touched it, 1, and 20, the model code of kind 2 in
  // the first test's table.
  EXPECT_EQ(reports[0], (std::vector<std::uint32_t>{kMineId, kOwnTank, 1, 20}));
}

TEST_F(MineTest, TheBlastReportCarriesDamageBlasterAndModel) {
  struct Case {
    std::uint32_t kind;
    std::uint32_t damage;
    std::uint32_t modelCode;
  };
  // The kind 3 mine reports damage 0 but still reports its model code.
  const Case cases[] = {{1, 40, 19}, {2, 30, 20}, {3, 0, 21}};
  for (const Case& c : cases) {
    CMine* mine = Lay(c.kind);
    // The server's order may name a new owner word.
    const std::uint32_t newOwner = 0x00090123;
    // A 4-byte payload is read as the new owner word; see the next test for a payload of another
    // length.
    mine->Post(kMineId, MSG_MINE_DETONATE, 4, &newOwner);
    // Update returns kDelete but leaves removal to the list walk; UpdateAllMines below is what
    // empties gMineList.
    EXPECT_EQ(mine->Update(), UpdateOutcome::kDelete);
    EXPECT_EQ(mine->OwnerWord(), newOwner);
    const auto reports = Drain(ownTank_, MSG_MINE_DETONATE);
    ASSERT_EQ(reports.size(), 1u) << c.kind;
    EXPECT_EQ(reports[0],
              (std::vector<std::uint32_t>{c.damage, KIND_MINE_A | 0x0123, 1, c.modelCode}));
    UpdateAllMines();
    EXPECT_TRUE(ListMembers<CMine>(gMineList).empty());
  }
}

TEST_F(MineTest, ReportSoundAndExplosionHaveTheirOwnReach) {
  struct Case {
    float tankX;  // the proximity mine's blast radius is 15
    float tankZ;
    float listenerX;
    // The camera's far distance: the arena's 500 until a zoom changes it.
    float cameraFar;
    bool report;
    bool explosion;
  };
  // The tank is 10 or 20 from the mine, against a reach of 15; the listener is 0, 300 or 600 from
  // it, against the camera's far distance.
  const Case cases[] = {
      {110.0f, 1.0f, 110.0f, 500.0f, true, true},
      {120.0f, 1.0f, 110.0f, 500.0f, false, true},
      // Within reach, but below the floor: no clear line.
      {110.0f, -5.0f, 110.0f, 500.0f, false, true},
      {110.0f, 1.0f, 700.0f, 500.0f, true, false},
      {110.0f, 1.0f, 700.0f, 1500.0f, true, true},
      {110.0f, 1.0f, 400.0f, 200.0f, true, false},
  };
  for (const Case& c : cases) {
    gCameraFarDistance = c.cameraFar;
    gSoundCodes.clear();
    DeleteAllExplosions();
    gOwnTankPlacement.x = c.tankX;
    gOwnTankPlacement.z = c.tankZ;
    gListenerPlacement.x = c.listenerX;
    CMine* mine = Lay(2);
    mine->Detonate();
    // The report depends only on the tank's distance and line; the explosion depends only on the
    // listener's distance and the camera's far distance.
    EXPECT_EQ(Drain(ownTank_, MSG_MINE_DETONATE).size(), c.report ? 1u : 0u) << c.tankX;
    // The detonation sound is played in every case, however far the listener is.
    EXPECT_EQ(gSoundCodes, std::vector<std::uint32_t>{kSoundExpDetonation | SOUND_POSITIONAL});
    EXPECT_EQ(ListMembers<CExplosionNode>(gExplosionList).size(), c.explosion ? 1u : 0u)
        << c.listenerX;
    DeleteAllMines();
  }
}

TEST_F(MineTest, ARemovalInTheSameFrameWinsOverADetonation) {
  CMine* mine = Lay(2);
  // The removal is posted before the detonation; both are handled in one update, and the removal
  // leaves no sound and no report.
  mine->Post(kMineId, MSG_MINE_REMOVE, 0, nullptr);
  mine->Post(kMineId, MSG_MINE_DETONATE, 0, nullptr);
  EXPECT_EQ(mine->Update(), UpdateOutcome::kDelete);
  EXPECT_TRUE(gSoundCodes.empty());
  EXPECT_TRUE(Drain(ownTank_, MSG_MINE_DETONATE).empty());
  UpdateAllMines();
  EXPECT_TRUE(ListMembers<CMine>(gMineList).empty());
}

// A mine that goes leaves the list whole wherever it lay: deleted by hand, or by the update-all
// walk when the server removes it.
TEST_F(MineTest, AMineThatGoesLeavesItsNeighboursLinked) {
  struct Case {
    std::size_t gone;
    bool byUpdate;
  };
  // Each of the three positions, head, middle and tail, is removed once by hand and once by an
  // update.
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};
  for (const Case& c : cases) {
    std::vector<CMine*> laid;
    for (std::uint32_t i = 0; i < 3; ++i) {
      const std::array<std::uint32_t, 7> record{2,
                                                KIND_MINE_A | (0x100 + i),
                                                1,
                                                kOwnerWord,
                                                std::bit_cast<std::uint32_t>(100.0f + i),
                                                std::bit_cast<std::uint32_t>(100.0f),
                                                std::bit_cast<std::uint32_t>(0.1f)};
      // Constructing a CMine with a record links it into gMineList, as the listed order checked
      // below shows.
      laid.push_back(new CMine(gWorld, record));
    }
    if (c.byUpdate) {
      laid[c.gone]->Post(laid[c.gone]->Address(), MSG_MINE_REMOVE, 0, nullptr);
      UpdateAllMines();
    } else {
      delete laid[c.gone];
    }
    // The vector is brought to the order the list should have after the removal.
    laid.erase(laid.begin() + static_cast<std::ptrdiff_t>(c.gone));
    const ListMembers<CMine> listed(gMineList);
    EXPECT_EQ(std::vector<CMine*>(listed.begin(), listed.end()), laid) << c.gone;
    ASSERT_NE(gMineList, nullptr);
    // Two mines remain: the head has no previous, the second points back to the head and has no
    // next.
    EXPECT_EQ(gMineList->previous, nullptr);
    ASSERT_NE(gMineList->next, nullptr);
    EXPECT_EQ(gMineList->next->previous, gMineList) << c.gone;
    EXPECT_EQ(gMineList->next->next, nullptr) << c.gone;
    DeleteAllMines();
    EXPECT_EQ(gMineList, nullptr);
  }
}

TEST_F(MineTest, AnOrderOfAnotherLengthKeepsTheOwnerWord) {
  CMine* mine = Lay(2);
  const std::array<std::uint32_t, 2> words{1, 2};
  // An 8-byte payload is not taken as an owner word, so the laid mine's owner word stays.
  mine->Post(kMineId, MSG_MINE_DETONATE, sizeof words, words.data());
  EXPECT_EQ(mine->Update(), UpdateOutcome::kDelete);
  EXPECT_EQ(mine->OwnerWord(), kOwnerWord);
  const auto reports = Drain(ownTank_, MSG_MINE_DETONATE);
  ASSERT_EQ(reports.size(), 1u);
  // The blaster comes from the laid owner word's low 16 bits, 0x0077.
  EXPECT_EQ(reports[0][1], KIND_MINE_A | 0x0077);
}

// A blast-radius row below 0 reaches as far as its magnitude, for each kind that blasts.
TEST_F(MineTest, ANegativeBlastRadiusReachesItsMagnitude) {
  struct Case {
    std::uint32_t kind;
    std::size_t row;
    float tankX;  // the mine lies at x 100
    bool report;
  };
  const Case cases[] = {
      {1, PARAM_DETONATION_MINE_RADIUS, 105.0f, true},
      {1, PARAM_DETONATION_MINE_RADIUS, 107.0f, false},
      {2, PARAM_PROXIMITY_MINE_RADIUS, 105.0f, true},
      {2, PARAM_PROXIMITY_MINE_RADIUS, 107.0f, false},
      {3, PARAM_DEACTIVATOR_MINE_EFFECT_RADIUS, 105.0f, true},
      {3, PARAM_DEACTIVATOR_MINE_EFFECT_RADIUS, 107.0f, false},
  };
  for (const Case& c : cases) {
    // Restores every row before each case, so only the row under test holds -6.
    InitGameParams();
    // With -6 the reach is 6: a tank 5 from the mine is reached and one 7 away is not.
    GameParamTable[c.row].SetConfirmed(std::bit_cast<std::uint32_t>(-6.0f));
    gOwnTankPlacement.x = c.tankX;
    gOwnTankPlacement.z = 0.1f;
    CMine* mine = Lay(c.kind);
    mine->Detonate();
    EXPECT_EQ(Drain(ownTank_, MSG_MINE_DETONATE).size(), c.report ? 1u : 0u)
        << c.kind << " at " << c.tankX;
    DeleteAllMines();
  }
  // Leaves the parameter table as the other tests expect.
  InitGameParams();
}

// A kind the game does not know has no blast: even the own tank on the mine hears only the bang.
TEST_F(MineTest, AMineOfAnUnknownKindBlastsNoOne) {
  gOwnTankPlacement.x = 100.0f;
  gOwnTankPlacement.z = 0.1f;  // on the mine itself
  // Kind 9 is not one of the kinds the other tests lay.
  CMine* mine = Lay(9);
  mine->Detonate();
  EXPECT_TRUE(Drain(ownTank_, MSG_MINE_DETONATE).empty());
  EXPECT_EQ(gSoundCodes.size(), 1u);
}

TEST_F(MineTest, AShortRecordIsDroppedAndLogged) {
  test_support::ScratchFolder folder("short_mine");
  const std::filesystem::path log = folder.Path() / "arena.log";
  OpenLog(log.c_str());
  std::vector<std::uint8_t> bytes = RecordBytes(2, 1, 100.0f, 100.0f, 0.1f);
  // 27 of the 28 bytes; the whole record is dropped, and the log names both lengths.
  bytes.pop_back();
  CreateMine(bytes);
  CloseLog();
  EXPECT_TRUE(ListMembers<CMine>(gMineList).empty());
  EXPECT_EQ(test_support::ReadTestFile(log), "00 short message: type 0x04004001, 27 bytes of 28\n");
}

TEST_F(MineTest, AMineWithoutItsModelStillObeysTheServer) {
  // A null world leaves the mine without an actor; it is made on the stack and never laid through
  // CreateMine.
  CMine mine(nullptr, std::array<std::uint32_t, 7>{2, kMineId, 1, kOwnerWord,
                                                   std::bit_cast<std::uint32_t>(100.0f),
                                                   std::bit_cast<std::uint32_t>(100.0f),
                                                   std::bit_cast<std::uint32_t>(0.1f)});
  EXPECT_EQ(mine.Actor(), nullptr);
  mine.Post(kMineId, MSG_MINE_DETONATE, 0, nullptr);
  // Without an actor the detonation still deletes the mine and plays its one sound.
  EXPECT_EQ(mine.Update(), UpdateOutcome::kDelete);
  EXPECT_EQ(gSoundCodes.size(), 1u);
}

}  // namespace
