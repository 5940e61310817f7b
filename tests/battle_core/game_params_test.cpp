#include "battle/core/game_params.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "battle/core/frame_time.h"

namespace {

// Restores the defaults after each test: the tables are globals of the library.
class GameParamsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    InitGameParams();
    InitArenaParams();
  }
};

// Every row of a constexpr table lands in its row, confirmed; every other row is unused.
template <std::size_t Rows, std::size_t Defaults>
void ExpectFilledFrom(const std::array<CParam, Rows>& table,
                      const std::array<ParamDefault, Defaults>& defaults) {
  std::array<const ParamDefault*, Rows> expected{};
  for (const ParamDefault& row : defaults) {
    expected[row.row] = &row;
  }
  for (std::size_t row = 0; row < Rows; ++row) {
    SCOPED_TRACE(row);
    const CParam& param = table[row];
    EXPECT_EQ(param.modified, 0u);
    EXPECT_EQ(param.savedValue, param.value);
    if (expected[row] == nullptr) {
      EXPECT_EQ(param.type, PARAM_TYPE_UNUSED);
      EXPECT_EQ(param.name, nullptr);
      EXPECT_EQ(param.value, 0u);
    } else {
      EXPECT_EQ(param.type, expected[row]->type);
      EXPECT_STREQ(param.name, expected[row]->name);
      EXPECT_EQ(param.value, expected[row]->word);
    }
  }
}

// The two tables fill pages of their own from a page's start, the arena table right after the game
// table: a watch on their pages (the sweep's read probe closes them) meets no other variable there,
// which every frame would otherwise fault on.
TEST(GameParamTablesTest, StandOnPagesOfTheirOwn) {
  constexpr std::uintptr_t kPage = 4096;
  const auto game = reinterpret_cast<std::uintptr_t>(GameParamTable.data());
  const auto arena = reinterpret_cast<std::uintptr_t>(ArenaParamTable.data());
  EXPECT_EQ(game % kPage, 0u);
  EXPECT_EQ(arena, game + sizeof(GameParamTable));
}

// Every load of the library starts from the defaults, whatever the previous game wrote.
TEST_F(GameParamsTest, InitialisersFillEveryRowFromItsTable) {
  GameParamTable[PARAM_DEATH_RESTART_TIME].SetConfirmed(1);
  GameParamTable[60].SetConfirmed(5);  // the login writes unused rows too
  GameParamTable[PARAM_RADAR_RANGE_LONG].SetEdited(7);
  ArenaParamTable[ARENA_PARAM_DATA_VERSION_NUMBER].SetConfirmed(0xFFFFFFFFu);
  ArenaParamTable[101].SetConfirmed(3);
  InitGameParams();
  InitArenaParams();
  ExpectFilledFrom(GameParamTable, kGameParamDefaults);
  ExpectFilledFrom(ArenaParamTable, kArenaParamDefaults);
}

// Readers see a row as its type says: an integer, or the float whose bits it holds.
TEST_F(GameParamsTest, RowsReadAsTheirType) {
  EXPECT_EQ(GetGameParamFloat(PARAM_ZONE_0_MAX_TIME_BETWEEN_TANK_MOVES), 2.0f);
  EXPECT_EQ(GetGameParamInt(PARAM_ZONE_0_MAX_FRAMES_BETWEEN_TANK_MOVES), 100);
  GameParamTable[PARAM_RADAR_RANGE_LONG].SetConfirmed(std::bit_cast<std::uint32_t>(-2.5f));
  EXPECT_EQ(GetGameParamFloat(PARAM_RADAR_RANGE_LONG), -2.5f);
  GameParamTable[PARAM_DEATH_RESTART_TIME].SetConfirmed(0xFFFFFFFEu);
  EXPECT_EQ(GetGameParamInt(PARAM_DEATH_RESTART_TIME), -2);
}

// A chassis's row of every per-chassis group, figures and others alike, names that chassis; a
// chassis past the last reads the last one's row.
TEST_F(GameParamsTest, ChassisRowsFollowTheChassisOrder) {
  const char* const chassis[] = {"Dizuroruv", "Rivavaru", "Voredoveva", "Vodidorir", "VarAzaru"};
  const std::size_t groups[] = {
      PARAM_DIZURORUV_BAYS,
      PARAM_DIZURORUV_TURRET,
      PARAM_DIZURORUV_BATTERY,
      PARAM_DIZURORUV_LINK_MASS,
      PARAM_DIZURORUV_DRONE_CHARGE_RATE,
      PARAM_DIZURORUV_MOVE_DRAIN_RATE,
      PARAM_DIZURORUV_DEFAULT_WEAPON,
      PARAM_DIZURORUV_HORIZONTAL_TURRET_FACTOR,
      PARAM_DIZURORUV_SHIELD_MIN_DOWN_TIME,
      PARAM_DIZURORUV_SHIELD_CHARGE_RATE,
      PARAM_DIZURORUV_BOOST_DRAIN,
      PARAM_DIZURORUV_MAX_FORWARD_THRUST,
      PARAM_DIZURORUV_MASS,
      PARAM_DIZURORUV_DRIVE_DRAG_CONSTANT,
  };
  const auto names = [](std::size_t row, const char* chassis) {
    const char* name = GameParamTable[row].name;
    return name != nullptr && std::string(name).find(chassis) != std::string::npos;
  };
  const std::uint32_t beyond[] = {5, 6, 0xFFFFFFFFu};
  for (const std::size_t group : groups) {
    SCOPED_TRACE(group);
    for (std::uint32_t c = 0; c < kTankChassisCount; ++c) {
      EXPECT_TRUE(names(ChassisRow(group, c), chassis[c])) << c;
    }
    for (const std::uint32_t c : beyond) {
      EXPECT_EQ(ChassisRow(group, c), ChassisRow(group, kTankChassisCount - 1)) << c;
    }
  }
  // Each figure's own row, not a neighbour's of the same chassis.
  EXPECT_EQ(ChassisRow(PARAM_DIZURORUV_BATTERY, 2), PARAM_VOREDOVEVA_BATTERY);
  EXPECT_EQ(ChassisRow(PARAM_DIZURORUV_MASS, 4), PARAM_VARAZARU_MASS);
}

// A span below 0 is none, where its unsigned word would count up to 2^32.
TEST_F(GameParamsTest, ASpanRowBelowZeroIsNone) {
  const struct {
    std::int32_t value;
    std::uint32_t span;
  } cases[] = {{-1, 0},
               {std::numeric_limits<std::int32_t>::min(), 0},
               {0, 0},
               {250, 250},
               {std::numeric_limits<std::int32_t>::max(), 0x7FFFFFFFu}};
  for (const auto& c : cases) {
    GameParamTable[PARAM_DEFENSE_FIRE_RATE].SetConfirmed(static_cast<std::uint32_t>(c.value));
    EXPECT_EQ(GetGameParamSpan(PARAM_DEFENSE_FIRE_RATE), c.span) << c.value;
  }
}

// A time after a span below 0 is one already come, as a plain and as a wrapping comparison see
// it, at any clock, and stays come until 2^30 ms (12.4 days) later; a span of 0 or more is the
// plain sum.
TEST(TimeAfterTest, ASpanBelowZeroIsATimeAlreadyCome) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::uint32_t kLongestPast = std::uint32_t{1} << 30;
  const struct {
    std::uint32_t from;
    std::int32_t ms;
    std::uint32_t after;
  } cases[] = {
      {1000, 250, 1250},
      {0xFFFFFF00u, 0x200, 0x100},
      {1000, -250, 750},
      {1000, -5000, 0},
      {1000, kLowest, 0},
      {0x7FFFFF00u, kLowest, 0x7FFFFF00u - kLongestPast},
      {0xF0000000u, kLowest, 0xF0000000u - kLongestPast},
      {0xF0000000u, -5000, 0xF0000000u - 5000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeAfter(c.from, c.ms), c.after) << c.from << " " << c.ms;
    if (c.ms < 0) {
      EXPECT_LE(TimeAfter(c.from, c.ms), c.from);
      for (const std::uint32_t later : {0u, 20u, kLongestPast - 1}) {
        gFrameTime = c.from + later;
        EXPECT_TRUE(FrameTimePassed(TimeAfter(c.from, c.ms)))
            << c.from << " " << c.ms << " and " << later << " ms";
      }
    }
  }
  gFrameTime = 0;
}

TEST_F(GameParamsTest, RowsAreWrittenConfirmedOrEdited) {
  const CParam unused;
  EXPECT_EQ(unused.type, PARAM_TYPE_UNUSED);
  EXPECT_EQ(unused.modified, 0u);

  CParam row(IntegerParam(PARAM_MARK_I_DAMAGE, "!Mark I Damage", -3));
  EXPECT_EQ(row.type, PARAM_TYPE_INTEGER);
  EXPECT_EQ(row.GetInt(), -3);
  EXPECT_EQ(row.savedValue, row.value);

  row.SetEdited(7);
  EXPECT_EQ(row.value, 7u);
  EXPECT_EQ(row.savedValue, 0xFFFFFFFDu);
  EXPECT_EQ(row.modified, 1u);
  row.Restore();
  EXPECT_EQ(row.GetInt(), -3);
  EXPECT_EQ(row.modified, 0u);

  row.SetEdited(9);
  row.SetConfirmed(11);
  EXPECT_EQ(row.value, 11u);
  EXPECT_EQ(row.savedValue, 11u);
  EXPECT_EQ(row.modified, 0u);
}

}  // namespace
