// gTankList: every tank in the arena, newest first. The frame's update walks it, the server's
// removal searches it and the world stop empties it. The cockpit, radar, map, bullets, towers and
// the mover read tanks through it.
#pragma once

#include <cstdint>
#include <span>

#include "battle/arena/arena_objects.h"
#include "battle/arena/arena_targets.h"
#include "battle/arena/mover.h"

class CTank;

// Builds a remote tank from a MSG_CREATE_TANK payload. A record with a chassis outside 0-4 is
// refused with a log line; a team outside 0-3 is built (it colours nothing); a tank whose
// construction stopped before it joined the list is deleted. The tank, or null.
CTank* CreateTankFromMessage(std::span<const std::uint8_t> payload);
// MSG_REMOVE_TANK: KillTank with payload word 0.
void RemoveTankFromMessage(std::span<const std::uint8_t> payload);
// One frame of every tank; a tank whose update asks for it is deleted. `farDistance` is the
// camera's far distance, which bounds the remote tanks' near zones.
void UpdateAllTanks(float farDistance);
// Kills every remote tank bearing the id; the next UpdateAllTanks deletes them. The player's tank
// ends only when its own record replaces it or the world stops: a removal at its id leaves it, with
// the line "tank removal 0xID refused: the address of the player's tank" in the log.
void KillTank(std::uint32_t id);
// The world stop: every listed tank, the own tank too when it is still listed.
void DeleteAllTanks();
// The tanks for the mover's neighbour test: each tank's small collision actor at its place, and
// its medium one as the mover.
MoverNeighbours CollectTankNeighbours();
// Every listed tank as the defense towers and recon guns see it, in the list's order: the arena
// objects' default target lister.
std::span<const ArenaTarget> ListTankTargets();
