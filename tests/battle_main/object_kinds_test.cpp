// The object-kind table drives the dispatch of creations, the frame's updates with their timing
// phases, the world start's pools and the world stop's teardown, each in the order the game
// gives them. The table's rows get recording functions here; the classes fill the real ones.
#include "battle/main/object_kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/main/game_session.h"
#include "common/messages.h"
#include "platform/kernel/clock.h"

namespace {

// Row count of the game's table; the recording rows, the expected timing sums and the dispatch of
// every row's templates are all sized by it.
constexpr std::size_t kRows = std::size(kObjectKinds);

// One recorded call: the row's kind, which of the five functions ran, and a copy of the payload,
// which is empty for update, pool and teardown; the defaulted == lets a test compare whole call
// lists.
struct Call {
  ObjectKind kind;
  const char* what;
  std::vector<std::uint8_t> payload;
  bool operator==(const Call&) const = default;
};

// Shared by every recording function and cleared by each test's fixture, so it holds only that
// test's calls in the order they were made.
std::vector<Call> gCalls;
platform::VirtualClock* gClock = nullptr;

// Row I's functions record themselves; each update takes 1 << I milliseconds of the clock.
template <std::size_t I>
void Update(CGameSession&) {
  gCalls.push_back({kObjectKinds[I].kind, "update", {}});
  // Distinct powers of two make each timing entry's sum show exactly which rows were timed into
  // it: rows 3 to 7 give 8 + 16 + 32 + 64 + 128 = 248.
  gClock->Advance(1u << I);
}
template <std::size_t I>
void Create(CGameSession&, std::span<const std::uint8_t> payload) {
  gCalls.push_back({kObjectKinds[I].kind, "create", {payload.begin(), payload.end()}});
}
template <std::size_t I>
void Remove(CGameSession&, std::span<const std::uint8_t> payload) {
  gCalls.push_back({kObjectKinds[I].kind, "remove", {payload.begin(), payload.end()}});
}
template <std::size_t I>
void MakePool(CGameSession&) {
  gCalls.push_back({kObjectKinds[I].kind, "pool", {}});
}
template <std::size_t I>
void TearDown(CGameSession&) {
  gCalls.push_back({kObjectKinds[I].kind, "teardown", {}});
}

template <std::size_t... I>
std::array<ObjectKindRow, kRows> RecordingRows(std::index_sequence<I...>) {
  std::array<ObjectKindRow, kRows> rows{kObjectKinds[I]...};
  ((rows[I].create = &Create<I>, rows[I].remove = &Remove<I>, rows[I].update = &Update<I>,
    rows[I].makePool = &MakePool<I>, rows[I].teardown = &TearDown<I>),
   ...);
  return rows;
}

// Keeps only the kinds, in call order, so that order tests ignore the function names and payloads.
std::vector<ObjectKind> KindsOf(const std::vector<Call>& calls) {
  std::vector<ObjectKind> kinds;
  for (const Call& call : calls) {
    kinds.push_back(call.kind);
  }
  return kinds;
}

class ObjectKindsTest : public testing::Test {
 protected:
  // The session is global and outlives each test, so its timing table is zeroed here and gClock is
  // pointed at this fixture's clock before any row can advance it.
  ObjectKindsTest() {
    gCalls.clear();
    gClock = &clock_;
    gGameSession.timing = {};
  }
  // Undoes what the tests set on the global session, so a later test starts out of play with
  // timing off.
  ~ObjectKindsTest() override {
    gGameSession.inPlay = 0;
    gGameSession.timing = {};
    gClock = nullptr;
  }

  const std::array<ObjectKindRow, kRows> rows_ = RecordingRows(std::make_index_sequence<kRows>());
  // Declared before scopedClock_, which takes it by reference, so it is constructed first and
  // destroyed last.
  platform::VirtualClock clock_{5000};
  platform::ScopedProcessClock scopedClock_{clock_};
};

using enum ObjectKind;

// Timing is switched on here only to show that out of play it still records nothing, and that the
// bullets' row alone is skipped.
TEST_F(ObjectKindsTest, NotInPlayEveryKindButTheBulletsIsUpdatedAndNothingIsTimed) {
  gGameSession.inPlay = 0;
  gGameSession.timing.on = 1;
  UpdateObjects(gGameSession, rows_);
  EXPECT_EQ(
      KindsOf(gCalls),
      (std::vector<ObjectKind>{kDefenseTowers, kReconGuns, kMissiles, kMines, kReconDrones, kFlags,
                               kFlares, kSmoke, kExplosions, kOwnTank, kTanks, kOwnTankMessages}));
  EXPECT_EQ(gGameSession.timing.current, PhaseTable{});
}

TEST_F(ObjectKindsTest, InPlayEachGroupClosesItsTimingEntry) {
  gGameSession.inPlay = 1;
  gGameSession.timing.on = 1;
  // Starting the phase at the current clock means each entry holds only the milliseconds its rows'
  // updates advanced.
  gGameSession.timing.phaseStart = clock_.Milliseconds();
  UpdateObjects(gGameSession, rows_);
  EXPECT_EQ(KindsOf(gCalls),
            (std::vector<ObjectKind>{kDefenseTowers, kReconGuns, kMissiles, kBullets, kMines,
                                     kReconDrones, kFlags, kFlares, kSmoke, kExplosions, kOwnTank,
                                     kTanks, kOwnTankMessages}));
  // Row I took 1 << I ms: each entry holds the times of its group's rows.
  std::array<std::uint32_t, kPhaseEntries> expected{};
  // Each row's time is added to the entry of its own phase, so the expected table follows the
  // rows' phases, not a hard-coded list.
  for (std::size_t i = 0; i < kRows; ++i) {
    expected[rows_[i].phase] += 1u << i;
  }
  EXPECT_EQ(gGameSession.timing.current, expected);
  EXPECT_EQ(gGameSession.timing.current[kPhaseSmallObjects],
            (1u << 3) + (1u << 4) + (1u << 5) + (1u << 6) + (1u << 7))
      << "bullets, mines, recon drones, flags and flares share one entry";
}

TEST_F(ObjectKindsTest, TimingOffLeavesTheEntriesAlone) {
  gGameSession.inPlay = 1;
  gGameSession.timing.on = 0;
  UpdateObjects(gGameSession, rows_);
  // With timing off, every row is still updated exactly once.
  EXPECT_EQ(gCalls.size(), kRows);
  EXPECT_EQ(gGameSession.timing.current, PhaseTable{});
}

TEST_F(ObjectKindsTest, TheWorldStartFillsThePoolsAndTheStopDeletesEveryKindInOrder) {
  MakeObjectPools(gGameSession, rows_);
  // Only these three kinds make pools; the stop's order below differs from the table's row order.
  EXPECT_EQ(KindsOf(gCalls), (std::vector<ObjectKind>{kSmoke, kBullets, kExplosions}));
  gCalls.clear();
  TearDownObjects(gGameSession, rows_);
  EXPECT_EQ(KindsOf(gCalls), (std::vector<ObjectKind>{kOwnTank, kTanks, kSmoke, kExplosions, kMines,
                                                      kFlags, kReconGuns, kFlares, kReconDrones,
                                                      kDefenseTowers, kMissiles}));
}

struct DispatchCase {
  std::uint32_t type;
  ObjectKind kind;
  const char* what;
};

TEST_F(ObjectKindsTest, CreationsAndRemovalsGoToTheirKindsWithThePayload) {
  const DispatchCase cases[] = {
      {MSG_CREATE_PLAYER_TANK, kOwnTank, "create"},
      {MSG_CREATE_TANK, kTanks, "create"},
      {MSG_REMOVE_TANK, kTanks, "remove"},
      {MSG_CREATE_MINE, kMines, "create"},
      {MSG_CREATE_DEFENSE, kDefenseTowers, "create"},
      {MSG_CREATE_FLAG, kFlags, "create"},
      {MSG_CREATE_MISSILE, kMissiles, "create"},
      {MSG_CREATE_RECON, kReconDrones, "create"},
      {MSG_CREATE_RECON_GUN, kReconGuns, "create"},
  };
  const std::vector<std::uint8_t> payload{1, 2, 3, 4};
  for (const DispatchCase& c : cases) {
    gCalls.clear();
    // A handled message returns true and produces exactly one call, to the expected kind and
    // function, carrying the same bytes.
    EXPECT_TRUE(DispatchObjectMessage(gGameSession, c.type, payload, rows_));
    EXPECT_EQ(gCalls, (std::vector<Call>{{c.kind, c.what, payload}})) << std::hex << c.type;
  }
  gCalls.clear();
  // A type no row claims, and type 0, return false and call nothing.
  EXPECT_FALSE(DispatchObjectMessage(gGameSession, MSG_QUIT, payload, rows_));
  EXPECT_FALSE(DispatchObjectMessage(gGameSession, 0, payload, rows_));
  EXPECT_TRUE(gCalls.empty());
}

// The table's compile-time checks refuse the tables they are there to refuse.
TEST_F(ObjectKindsTest, TheTableChecksRefuseAMissingRowPhasesOutOfOrderAndRepeatedRanks) {
  namespace detail = object_kinds_detail;
  // A mutable copy, because rows_ is const and each case below breaks one field of it.
  std::array<ObjectKindRow, kRows> rows = rows_;
  ASSERT_TRUE(detail::EachCreatingMessageHasOneRow(rows));
  ASSERT_TRUE(detail::EachPhaseOnceInOrder(rows));
  ASSERT_TRUE(detail::RanksAreAnOrder<&ObjectKindRow::teardownRank>(rows));

  rows[6].createMessage = 0;  // the flags' row
  // With 0, the flags' creating message has no row at all.
  EXPECT_FALSE(detail::EachCreatingMessageHasOneRow(rows));
  rows[6].createMessage = MSG_CREATE_MINE;  // a second row for the mines
  EXPECT_FALSE(detail::EachCreatingMessageHasOneRow(rows));

  rows = rows_;
  // Swapping the first two rows' phases keeps every phase present but puts them out of order.
  std::swap(rows[0].phase, rows[1].phase);
  EXPECT_FALSE(detail::EachPhaseOnceInOrder(rows));
  rows = rows_;
  rows[kRows - 1].phase = kPhaseTanks;  // no row left for the own tank's messages
  EXPECT_FALSE(detail::EachPhaseOnceInOrder(rows));

  rows = rows_;
  // Two rows sharing one teardown rank leave the stop's order undefined between them, which the
  // check refuses.
  rows[0].teardownRank = rows[1].teardownRank;
  EXPECT_FALSE(detail::RanksAreAnOrder<&ObjectKindRow::teardownRank>(rows));
}

}  // namespace
