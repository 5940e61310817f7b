// The local player's tank id (gOwnTankId, a member of the arena objects' record), to which the
// arena objects address the reports meant for the player's own vehicle.
#pragma once

#include "battle/arena/arena_objects.h"
