// The player's tank's rows of the object kinds: MSG_CREATE_PLAYER_TANK replaces the own tank
// (a refused record keeps the tank there is; a tank whose construction failed is deleted and the
// frames run without one) and ends a remote tank at its id, as the tank's removal does; its
// update and its messages' step run while it exists, and the world stop deletes it. The
// dispatcher refuses a record at the id of a live object of another kind than a tank with a line
// ("player tank 0xID refused: the address of a live mine", IsFreeObjectAddress): the player's
// tank would take that object's messages.
#pragma once

#include <cstdint>
#include <span>

class CCockpit;
class CGameSession;
class CPlayerTank;
struct HostRecord;

void CreateOwnTankRow(CGameSession& session, std::span<const std::uint8_t> payload);
void UpdateOwnTankRow(CGameSession& session);
void ProcessOwnTankMessagesRow(CGameSession& session);
void DeleteOwnTankRow(CGameSession& session);
// The cockpit of the host's layout, from the cockpit's pack, all of it to be drawn, with the
// crosshair of the tank's selected weapon.
void BuildOwnCockpit(CCockpit& cockpit, const HostRecord& host, CPlayerTank& tank);
