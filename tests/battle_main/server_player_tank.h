// The player's tank as the test server creates it, for the tests that play the session's frames.
#pragma once

#include <array>

class CPlayerTank;

// Dispatches the server's MSG_CREATE_PLAYER_TANK for "me" (KIND_TANK | 4, chassis 0, team 0) at
// `place` facing `heading` (512 to the turn) to the session: the session's own tank, or null.
CPlayerTank* CreateServersPlayerTank(const std::array<float, 3>& place, float heading);
