/*
 * Defines the shared tools record; both pointers start null.
 */
#include "battle/core/arena_tools.h"

ArenaTools gArenaTools;
