// The read probe: which rows of the two parameter tables the game touches while a function plays,
// run in a child process of its own. Every page that holds a byte of either table is closed
// (mprotect) in the child; each access to one faults, the fault marks the rows its bytes may
// cover, opens the pages for that one instruction (the trap flag) and closes them again after it.
// Any access counts, read or write, however the game reaches the row (through the table's getters
// or a member read); an instruction whose width is not known marks every row within the widest
// access from its address. x86-64 Linux only.
#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "battle/core/game_param_table.h"

namespace row_probe {

// The rows touched, of each table.
struct RowsTouched {
  std::array<bool, GAME_PARAM_COUNT> game{};
  std::array<bool, ARENA_PARAM_COUNT> arena{};
};

// What a probe found: the rows, or why it could not tell; and its child's id.
struct Probed {
  std::optional<RowsTouched> rows;
  std::string failure;
  pid_t child = -1;
};

// Runs `play` in a guarded child process with both tables watched. `play` ends by calling `end`
// (which does not return) when it finished as it should; any other end of the child, or a
// watch that cannot be set up, is a failure.
Probed Probe(const std::function<void(const std::function<void()>& end)>& play);

}  // namespace row_probe
