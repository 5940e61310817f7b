/*
 * Builds the test server's create message for the player's own tank and dispatches it straight to
 * the session's object handling, with no server connection, then returns whatever own tank the
 * session holds.
 */
#include "tests/battle_main/server_player_tank.h"

#include "battle/main/game_session.h"
#include "battle/main/object_kinds.h"
#include "common/messages.h"
#include "tools/testserver/tank_lines.h"

CPlayerTank* CreateServersPlayerTank(const std::array<float, 3>& place, float heading) {
  const testserver::Action create =
      testserver::MakePlayerTankCreate(KIND_TANK | 4, 0, 0, "me", place.data(), heading);
  DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                        testserver::BuildPayload(create.payload, testserver::PayloadSources{}));
  return gGameSession.ownTank;
}
