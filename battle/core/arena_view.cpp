/*
 * Defines the view record, with null pointers and a far distance of zero at start.
 */
#include "battle/core/arena_view.h"

ArenaView gArenaView;
