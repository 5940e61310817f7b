#include "battle/arena/recon.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>

#include "arena_object_fixture.h"
#include "common/messages.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/word_payload.h"

namespace {

using test_support::WordPayload;

constexpr std::uint32_t kReconId = 0x30005;

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

class ReconTest : public ArenaObjectTest {
 protected:
  void SetUp() override {
    ArenaObjectTest::SetUp();
    MakeModel("RECON_DEF", 16);
  }
  void TearDown() override {
    DeleteAllRecons();
    ArenaObjectTest::TearDown();
  }
  static std::vector<std::uint8_t> Record(std::uint32_t team, std::uint32_t deployed = 1,
                                          float z = 10.0f) {
    return WordPayload({Bits(100.0f), Bits(120.0f), Bits(z), kReconId, team, deployed});
  }
  CRecon* Make(std::uint32_t team, std::uint32_t deployed = 1) {
    CreateRecon(Record(team, deployed));
    return FindRecon(kReconId);
  }
  // The frames shown over the next updates, one every 101 ms.
  std::vector<std::int32_t> Frames(const CRecon* recon, int count) {
    std::vector<std::int32_t> frames;
    for (int i = 0; i < count; ++i) {
      Step(101);
      UpdateAllRecons();
      frames.push_back(recon->Actor()->currentActionIndex);
    }
    return frames;
  }
};

TEST_F(ReconTest, ADroneHovers28AboveItsRecordInItsTeamsFirstFrame) {
  const CRecon* recon = Make(1);
  ASSERT_NE(recon, nullptr);
  EXPECT_EQ(PlacementOf(recon->Actor()).z, 38.0f);
  EXPECT_EQ(recon->Actor()->currentActionIndex, 3);
  EXPECT_EQ(r3xGetActorVolume(recon->Actor())->type, R3X_TYPE_NULL);
}

// A record that makes no drone leaves no mailbox of the address behind either: a message to the
// address reaches the drone listed before them.
TEST_F(ReconTest, RecordsThatMakeNoDroneLeaveNoMailbox) {
  const CRecon* recon = Make(1);
  ASSERT_NE(recon, nullptr);
  auto shortRecord = Record(1);
  shortRecord.resize(20);
  CreateRecon(shortRecord);
  CreateRecon(Record(1, 1, 90.0f));  // 118 lies above the ceiling, in no region
  r3xRemoveTag(world_, "RECON_DEF");
  CreateRecon(Record(1));
  EXPECT_EQ(Listed(gReconList), std::vector<const void*>{recon});
  Send(kReconId, MSG_RECON_CAPTURE, {});
  EXPECT_EQ(recon->Count(), 1u);
}

TEST_F(ReconTest, VisibilityAndActivity) {
  struct Case {
    std::uint32_t team;
    std::uint32_t deployed;
    bool carried;
    std::array<int, 5> visibleTo;  // teams 0 to 4
    int active;
  };
  const Case cases[] = {
      {4, 1, false, {1, 1, 1, 1, 1}, 1},
      {2, 1, false, {0, 0, 1, 0, 0}, 1},
      {2, 0, false, {0, 0, 1, 0, 0}, 0},
      {4, 1, true, {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    CRecon* recon = Make(c.team, c.deployed);
    ASSERT_NE(recon, nullptr);
    recon->SetCarried(c.carried ? 1 : 0);
    for (int team = 0; team < 5; ++team) {
      EXPECT_EQ(recon->IsVisibleToTeam(team), c.visibleTo[team]) << c.team << " " << team;
    }
    EXPECT_EQ(recon->IsActive(), c.active) << c.team;
    DeleteAllRecons();
  }
}

TEST_F(ReconTest, TheTeamFramesCycleAndACaptureAlternatesWithTheNeutralOnes) {
  const CRecon* recon = Make(1);
  ASSERT_NE(recon, nullptr);
  EXPECT_EQ(Frames(recon, 4), (std::vector<std::int32_t>{4, 5, 3, 4}));

  Send(kReconId, MSG_RECON_CAPTURE, WordPayload({1, 2}));
  EXPECT_EQ(Frames(recon, 9), (std::vector<std::int32_t>{7, 8, 13, 14, 15, 7, 8, 13, 14}));
  EXPECT_EQ(recon->Team(), 2);
  EXPECT_EQ(recon->IsActive(), 0);

  // The capture stops: the current team's frames again.
  Send(kReconId, MSG_RECON_CAPTURE, WordPayload({0, 3}));
  EXPECT_EQ(Frames(recon, 4), (std::vector<std::int32_t>{7, 8, 6, 7}));
  EXPECT_EQ(recon->Team(), 2);
  EXPECT_EQ(recon->IsActive(), 1);

  Send(kReconId, MSG_RECON_CAPTURE, WordPayload({1, 0}));
  Send(kReconId, MSG_RECON_TEAM, WordPayload({3}));
  EXPECT_EQ(Frames(recon, 3), (std::vector<std::int32_t>{10, 11, 9}));
  EXPECT_EQ(recon->Capturing(), 0u);
}

// A drone made shortly before the clock's wrap shows its frames at the times it does from an
// ordinary start: a frame falls due just after the wrap.
TEST_F(ReconTest, TheFramesKeepTheirTimesAcrossTheClocksWrap) {
  const auto play = [this](std::uint32_t start) {
    SetFrameTime(start);
    const CRecon* recon = Make(1);
    std::vector<std::int32_t> frames;
    for (int i = 0; i < 300; ++i) {
      Step(10);
      UpdateAllRecons();
      frames.push_back(recon->Actor()->currentActionIndex);
    }
    DeleteAllRecons();
    return frames;
  };
  const std::vector<std::int32_t> ordinary = play(FrameTime());
  EXPECT_EQ(play(test_support::kBeforeTheWrap + 50), ordinary);
}

// A team outside 0 to 4, from the record or a message, is taken: the drone belongs to no team,
// and the model (16 frames) refuses the frames it lacks, showing the last it had. Team words
// whose frames pass the integer range wrap as the frames' 32-bit arithmetic does.
TEST_F(ReconTest, TeamsOutsideTheDronesFramesAreTaken) {
  const CRecon* recon = Make(5);
  ASSERT_NE(recon, nullptr);
  EXPECT_EQ(recon->Team(), 5);
  // Frames 15 to 17: only 15 is the model's.
  EXPECT_EQ(Frames(recon, 4), (std::vector<std::int32_t>{15, 15, 15, 15}));
  for (int team = 0; team < 5; ++team) {
    EXPECT_EQ(recon->IsVisibleToTeam(team), 0) << team;
  }

  Send(kReconId, MSG_RECON_TEAM, WordPayload({9}));
  EXPECT_EQ(Frames(recon, 3), (std::vector<std::int32_t>{15, 15, 15}));
  EXPECT_EQ(recon->Team(), 9);

  // Captured by a team 0x80000000: its frames wrap to the lowest integers, refused; the neutral
  // frames between them show.
  Send(kReconId, MSG_RECON_CAPTURE, WordPayload({1, 0x80000000}));
  EXPECT_EQ(Frames(recon, 8), (std::vector<std::int32_t>{15, 15, 13, 14, 15, 15, 15, 13}));
  EXPECT_EQ(recon->Team(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(recon->Capturing(), 1u);

  Send(kReconId, MSG_RECON_TEAM, WordPayload({0x7FFFFFFF}));
  Frames(recon, 4);
  EXPECT_EQ(recon->Team(), 0x7FFFFFFF);
  EXPECT_EQ(recon->Capturing(), 0u);
}

}  // namespace
