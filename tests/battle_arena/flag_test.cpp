/*
 * Tests a flag as the arena-object fixture sees it, with a FLAG_DEF model and a mailbox for the
 * carrier. CreateFlag reads a six-word record, lists the flag in gFlagList, and FindFlag finds it
 * by its id. Messages sent to the flag's address wait until Update or UpdateAllFlags handles them,
 * and the flag's fall to the ground lands a frame later. Take, then PlaceAt, keeps a carried flag
 * above its carrier; Drop frees it, reports the point to the network and starts the pick-up timer.
 */
#include "battle/arena/flag.h"

#include <gtest/gtest.h>

#include "arena_object_fixture.h"
#include "base/byte_reader.h"
#include "battle/core/list_members.h"
#include "common/messages.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/failing_memory.h"
#include "tests/support/word_payload.h"

namespace {

using test_support::WordPayload;

constexpr std::uint32_t kFlagId = KIND_FLAG | 3;
constexpr std::uint32_t kCarrierId = KIND_TANK | 7;

// Records carry coordinates as the float's bit pattern in a word, so a value goes in unchanged.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

class FlagTest : public ArenaObjectTest {
 protected:
  void SetUp() override {
    ArenaObjectTest::SetUp();
    // RecordsThatMakeNoFlagLeaveNoMailbox removes this tag to show that a record without it makes
    // no flag.
    MakeModel("FLAG_DEF", 4);
    // A mailbox at the carrier's address, so tests can drain what the flag tells the carrier.
    carrier_ = std::make_unique<CMailbox>(kCarrierId);
  }
  void TearDown() override {
    // Flags go before the carrier's mailbox and before the fixture's own teardown, which ends the
    // world their actors live in.
    DeleteAllFlags();
    carrier_.reset();
    ArenaObjectTest::TearDown();
  }
  static std::vector<std::uint8_t> Record(std::uint32_t team, float x, float y, float z,
                                          std::uint32_t carrier = 0) {
    // The words are the id, the team, x, y and z as bits, and the carrier id, where 0 means none.
    return WordPayload({kFlagId, team, Bits(x), Bits(y), Bits(z), carrier});
  }
  CFlag* MakeFlag(float x = 100.0f, float y = 120.0f, float z = 30.0f) {
    CreateFlag(Record(1, x, y, z));
    return FindFlag(kFlagId);
  }
  // Takes the flag for the carrier, as the server does.
  void Take(CFlag* flag) {
    // The message alone changes nothing; the flag is taken only when Update handles it.
    Send(kFlagId, MSG_FLAG_TAKEN, WordPayload({kCarrierId}));
    flag->Update();
  }

  std::unique_ptr<CMailbox> carrier_;
};

TEST_F(FlagTest, TheTeamPicksTheColourAndOnlyTeams0To15MakeAFlag) {
  struct Case {
    std::uint32_t team;
    bool listed;
    std::int32_t action;
  };
  // Teams 0 to 15 make a flag, showing actions 0, 1 and 3 for teams 0, 5 and 15; teams 16 and
  // 0xFFFFFFFF make none.
  for (const Case& c : {Case{0, true, 0}, Case{5, true, 1}, Case{15, true, 3}, Case{16, false, 0},
                        Case{0xFFFFFFFF, false, 0}}) {
    CreateFlag(Record(c.team, 100.0f, 100.0f, 10.0f));
    const CFlag* flag = FindFlag(kFlagId);
    ASSERT_EQ(flag != nullptr, c.listed) << c.team;
    if (flag != nullptr) {
      EXPECT_EQ(flag->Action(), c.action);
      EXPECT_EQ(flag->Actor()->currentActionIndex, c.action);
    }
    // Clears the list so the next case starts with kFlagId unlisted.
    DeleteAllFlags();
  }
}

// A record that makes no flag leaves no mailbox of the address behind either: a message to the
// address reaches the flag listed before them.
TEST_F(FlagTest, RecordsThatMakeNoFlagLeaveNoMailbox) {
  const CFlag* flag = MakeFlag();
  ASSERT_NE(flag, nullptr);
  auto shortRecord = Record(1, 100.0f, 100.0f, 10.0f);
  // 20 bytes is five words, so this record lacks the carrier word.
  shortRecord.resize(20);
  CreateFlag(shortRecord);
  CreateFlag(Record(16, 100.0f, 100.0f, 10.0f));
  r3xRemoveTag(world_, "FLAG_DEF");
  CreateFlag(Record(1, 100.0f, 100.0f, 10.0f));
  // Only the first flag is listed, and the message sent next is counted by it once.
  EXPECT_EQ(Listed(gFlagList), std::vector<const void*>{flag});
  Send(kFlagId, MSG_FLAG_TAKEN, WordPayload({kCarrierId}));
  EXPECT_EQ(flag->Count(), 1u);
}

TEST_F(FlagTest, ARecordWithACarrierTellsItTheFlagsIdYetTheFlagStartsFree) {
  // The carrier is told the flag's id, yet the flag itself stays free.
  CreateFlag(Record(2, 100.0f, 120.0f, 30.0f, kCarrierId));
  const CFlag* flag = FindFlag(kFlagId);
  ASSERT_NE(flag, nullptr);
  EXPECT_TRUE(flag->IsFree());
  const auto told = Drain(*carrier_);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].type, MSG_FLAG_TAKEN);
  EXPECT_EQ(told[0].payload, WordPayload({kFlagId}));
}

TEST_F(FlagTest, ADroppedFlagStands4AboveTheGroundFromTheNextFrame) {
  CFlag* flag = MakeFlag(100.0f, 120.0f, 30.0f);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->Pose().z, 30.0f);
  Step(16);
  UpdateAllFlags();
  EXPECT_EQ(flag->Pose().z, 4.0f);  // the demo's floor is at 0
  EXPECT_EQ(PlacementOf(flag->Actor()).z, 4.0f);

  // Put down elsewhere by the server: there, one frame later.
  Send(kFlagId, MSG_CREATE_FLAG, FloatPayload({150.0f, 160.0f, 50.0f}));
  Step(16);
  UpdateAllFlags();
  EXPECT_EQ(flag->Pose().z, 50.0f);
  Step(16);
  UpdateAllFlags();
  EXPECT_EQ(flag->Pose().x, 150.0f);
  EXPECT_EQ(flag->Pose().z, 4.0f);
}

// A flag whose fall cannot be allocated stands at once where the fall would end, its volume back.
TEST_F(FlagTest, AFlagWhoseFallCannotBeAllocatedLandsAtOnce) {
  CFlag* flag = nullptr;
  {
    // Only an allocation of a CMotionModel's size is refused, so the flag gets no fall.
    test_support::OneFailedAllocation noFall(
        [](std::size_t size) { return size == sizeof(CMotionModel); });
    flag = MakeFlag(100.0f, 120.0f, 30.0f);
    EXPECT_TRUE(noFall.Refused());
  }
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->Pose().z, 4.0f);  // the demo's floor is at 0
  EXPECT_EQ(PlacementOf(flag->Actor()).z, 4.0f);
  EXPECT_NE(r3xGetActorVolume(flag->Actor()), nullptr);
  Step(16);
  UpdateAllFlags();
  EXPECT_EQ(flag->Pose().z, 4.0f);
}

TEST_F(FlagTest, ACarriedFlagHasNoVolumeAndRidesAboveItsCarrier) {
  CFlag* flag = MakeFlag();
  ASSERT_NE(flag, nullptr);
  Step(16);
  flag->Update();
  Drain(*carrier_);
  Take(flag);
  EXPECT_FALSE(flag->IsFree());
  // A carried flag's volume has the null type.
  EXPECT_EQ(r3xGetActorVolume(flag->Actor())->type, R3X_TYPE_NULL);
  EXPECT_EQ(Drain(*carrier_).size(), 1u);

  // The carrier stands at z 1, and the flag stands at 4 with the carrier's heading.
  flag->PlaceAt({200.0f, 210.0f, 1.0f, 64.0f, 0.0f, 0.0f, 0});
  EXPECT_EQ(flag->Pose().x, 200.0f);
  EXPECT_EQ(flag->Pose().z, 4.0f);
  EXPECT_EQ(flag->Pose().heading, 64.0f);
  EXPECT_EQ(PlacementOf(flag->Actor()).y, 210.0f);

  // Under the ceiling (112) the flag comes down in steps of 0.2 into the world.
  flag->PlaceAt({200.0f, 210.0f, 109.9f, 0.0f, 0.0f, 0.0f, 0});
  // The carrier's pose at 109.9 would put the flag above the ceiling; it ends less than 0.2 under
  // it.
  EXPECT_LT(flag->Pose().z, kCeiling);
  EXPECT_GT(flag->Pose().z, kCeiling - 0.2f);
}

TEST_F(FlagTest, ACarrierOutsideTheWorldLeavesTheFlagWhereItWasPlacedLast) {
  CFlag* flag = MakeFlag();
  ASSERT_NE(flag, nullptr);
  Take(flag);
  flag->PlaceAt({200.0f, 210.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0});
  // A pose 500 under the floor lies outside the world, so the flag keeps z 4 from the last
  // placing.
  flag->PlaceAt({200.0f, 210.0f, -500.0f, 0.0f, 0.0f, 0.0f, 0});
  EXPECT_EQ(flag->Pose().z, 4.0f);
  EXPECT_EQ(PlacementOf(flag->Actor()).z, 4.0f);
}

TEST_F(FlagTest, ACarrierIdNamingTheFlagItselfEndsTheUpdate) {
  CFlag* flag = MakeFlag();
  ASSERT_NE(flag, nullptr);
  // The carrier id is the flag's own, so the flag's reply is posted to itself; its count stays at
  // 1 through the second Update.
  Send(kFlagId, MSG_FLAG_TAKEN, WordPayload({kFlagId}));
  flag->Update();  // handles the server's message and leaves its own post for the next frame
  EXPECT_FALSE(flag->IsFree());
  EXPECT_EQ(flag->Count(), 1u);
  flag->Update();
  EXPECT_EQ(flag->Count(), 1u);
}

TEST_F(FlagTest, AFreeFlagIgnoresItsCarriersPose) {
  CFlag* flag = MakeFlag();
  ASSERT_NE(flag, nullptr);
  flag->PlaceAt({200.0f, 210.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0});
  EXPECT_EQ(flag->Pose().x, 100.0f);
}

// Dropped at the fixture's time, or one second before the clock's wrap, which the delay spans.
TEST_F(FlagTest, ADropReportsThePointAndRestoresTheVolumeAfterThePickUpDelay) {
  // The second start lies one second before the clock's wrap, so dropTime plus kPickUpDelay wraps
  // past zero.
  for (const std::uint32_t start : {FrameTime(), test_support::kBeforeTheWrap}) {
    SCOPED_TRACE(start);
    SetFrameTime(start);
    CFlag* flag = MakeFlag();
    ASSERT_NE(flag, nullptr);
    Take(flag);
    flag->PlaceAt({200.0f, 210.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0});
    const std::uint32_t dropTime = FrameTime();
    flag->Drop(1);
    EXPECT_TRUE(flag->IsFree());
    EXPECT_EQ(flag->PickUpTimer(), dropTime + CFlag::kPickUpDelay);
    const auto reports = Drain(*network_);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, MSG_FLAG_DROPPED);
    EXPECT_EQ(reports[0].payload, FloatPayload({200.0f, 210.0f, 4.0f}));

    // The fall gives the volume back; the delay's end does so once more and clears the timer.
    Step(16);
    flag->Update();
    EXPECT_NE(r3xGetActorVolume(flag->Actor())->type, R3X_TYPE_NULL);
    // At exactly the delay's end the timer is still set; one millisecond later it reads 0.
    SetFrameTime(dropTime + CFlag::kPickUpDelay);
    flag->Update();
    EXPECT_EQ(flag->PickUpTimer(), dropTime + CFlag::kPickUpDelay);
    Step(1);
    flag->Update();
    EXPECT_EQ(flag->PickUpTimer(), 0u);
    DeleteAllFlags();
  }
}

TEST_F(FlagTest, TheWorldStopDeletesEveryFlag) {
  CreateFlag(Record(1, 100.0f, 100.0f, 10.0f));
  // A second flag at the next id, to show that DeleteAllFlags removes more than one.
  CreateFlag(WordPayload({kFlagId + 1, 2, Bits(120.0f), Bits(100.0f), Bits(10.0f), 0}));
  ASSERT_NE(FindFlag(kFlagId + 1), nullptr);
  DeleteAllFlags();
  EXPECT_TRUE(ListMembers<CFlag>(gFlagList).empty());
  EXPECT_EQ(FindFlag(kFlagId), nullptr);
}

}  // namespace
