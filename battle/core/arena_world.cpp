/*
 * Defines the world record, with null pointers and a closing flag of 0.
 */
#include "battle/core/arena_world.h"

ArenaWorld gArenaWorld;
