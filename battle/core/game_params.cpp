#include "battle/core/game_params.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace {

// The two tables stand on memory pages of their own, which no other variable shares (the size of
// a page-aligned type is a whole number of pages): a watch on the tables' pages, such as the
// sweep's read probe that closes them, then sees the tables' accesses and no others.
struct alignas(4096) ParamTables {
  std::array<CParam, GAME_PARAM_COUNT> game;
  std::array<CParam, ARENA_PARAM_COUNT> arena;
};
ParamTables gParamTables;

}  // namespace

std::array<CParam, GAME_PARAM_COUNT>& GameParamTable = gParamTables.game;
std::array<CParam, ARENA_PARAM_COUNT>& ArenaParamTable = gParamTables.arena;

CParam::CParam(const ParamDefault& row)
    : type(row.type), name(row.name), value(row.word), savedValue(row.word) {}

std::int32_t CParam::GetInt() const { return static_cast<std::int32_t>(value); }

float CParam::GetFloat() const { return std::bit_cast<float>(value); }

void CParam::SetConfirmed(std::uint32_t word) {
  value = word;
  savedValue = word;
  modified = 0;
}

void CParam::SetEdited(std::uint32_t word) {
  value = word;
  modified = 1;
}

void CParam::Restore() {
  value = savedValue;
  modified = 0;
}

namespace {

template <std::size_t Rows, std::size_t Defaults>
void FillTable(std::array<CParam, Rows>& table,
               const std::array<ParamDefault, Defaults>& defaults) {
  table.fill(CParam());
  for (const ParamDefault& row : defaults) {
    table[row.row] = CParam(row);
  }
}

}  // namespace

void InitGameParams() { FillTable(GameParamTable, kGameParamDefaults); }

void InitArenaParams() { FillTable(ArenaParamTable, kArenaParamDefaults); }

std::int32_t GetGameParamInt(std::size_t row) {
  assert(row < GAME_PARAM_COUNT);
  return GameParamTable[row].GetInt();
}

float GetGameParamFloat(std::size_t row) {
  assert(row < GAME_PARAM_COUNT);
  return GameParamTable[row].GetFloat();
}

float GetGameParamDefaultFloat(std::size_t row) {
  const auto* found = std::find_if(kGameParamDefaults.begin(), kGameParamDefaults.end(),
                                   [row](const ParamDefault& param) { return param.row == row; });
  assert(found != kGameParamDefaults.end() && found->type == PARAM_TYPE_FLOAT);
  return std::bit_cast<float>(found->word);
}

std::uint32_t GetGameParamSpan(std::size_t row) {
  return static_cast<std::uint32_t>(std::max(GetGameParamInt(row), 0));
}

std::size_t ChassisRow(std::size_t first, std::uint32_t chassis) {
  constexpr std::size_t kFigures = PARAM_DIZURORUV_LINK_MASS + 1 - PARAM_DIZURORUV_BAYS;
  const bool figure = first >= PARAM_DIZURORUV_BAYS && first <= PARAM_DIZURORUV_LINK_MASS;
  return first + (figure ? kFigures : 1) * std::min(chassis, kTankChassisCount - 1);
}

namespace {

// The tables are plain globals of the library: filling them when it is loaded gives every load
// fresh defaults, whatever the previous game changed.
struct ParamTablesAtLoad {
  ParamTablesAtLoad() {
    InitGameParams();
    InitArenaParams();
  }
};
const ParamTablesAtLoad paramTablesAtLoad;

}  // namespace
