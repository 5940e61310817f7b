// The read probe: which rows of the two parameter tables the game reads while a function plays,
// in a child process of its own. Every page that holds a byte of either table is closed
// (mprotect) in the child; each access to one faults, the fault marks the rows whose value or
// saved value (the words a row's set changes) the access may cover, opens the pages for that one
// instruction (the trap flag) and closes them again after it. Every read counts, however the game
// reaches the row (the table's getters or a member read), and so does every write but a plain
// store (a move to memory), which reads nothing and leaves the same bytes in any run. An
// instruction whose width is not known marks every row within the widest access from its address.
// The kernel's reads (a row's address given to a system call) are not seen; the game gives none.
// x86-64 Linux only.
#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "battle/core/game_param_table.h"

namespace row_probe {

// The rows read, of each table.
struct RowsRead {
  std::array<bool, GAME_PARAM_COUNT> game{};
  std::array<bool, ARENA_PARAM_COUNT> arena{};
};

// What a probe found: the rows, or why it could not tell; and its child's id.
struct Probed {
  std::optional<RowsRead> rows;
  std::string failure;
  pid_t child = -1;
};

// Runs `play` in a guarded child process with both tables watched. `play` ends by calling `end`
// (which does not return) when it finished as it should; any other end of the child, or a watch
// that cannot be set up or sees no read of a row in its own first check, is a failure.
Probed Probe(const std::function<void(const std::function<void()>& end)>& play);

}  // namespace row_probe
