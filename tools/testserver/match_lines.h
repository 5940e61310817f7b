// The script's match lines: a remote tank that fires at intervals while it drives, and a hit
// that another player's client reported on a tank, as the game server passes it on.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testserver/action.h"
#include "tools/testserver/tank_lines.h"

namespace testserver {

// MSG_TANK_FIRE datagrams from the tank every `everyMs` while it moves along the path's points
// (x, y, z each) at `speed` units a second: the muzzle at the tank's barrel, 1.25 units above its
// place, facing its way, level, the first at the start and the last no later than the path's end.
std::vector<TankDriveStep> MakeTankFireAlong(std::uint32_t id, std::uint32_t word,
                                             std::uint32_t everyMs, float speed,
                                             const std::vector<float>& path);

// MSG_TANK_HIT datagram to the tank: {damage, hitter id, sides, hit kind}, the record the
// server passes to the hit tank's owner.
Action MakeTankHit(std::uint32_t id, std::int32_t damage, std::uint32_t hitter, std::uint32_t sides,
                   std::int32_t kind);

}  // namespace testserver
