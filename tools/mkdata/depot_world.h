// The depot's text world file "depot.wld", written from its plan (depot_layout.h): one region
// with every face of the yard (floor tiles, walls, the platform, ramps, pillars, crates and
// barriers), each solid face also an obstacle, a sky region, the sun, and the tanks' collision
// bodies, which the tanks take from the arena's world by tag.
#pragma once

#include <string>

namespace mkdata {

std::string MakeDepotWorld();

}  // namespace mkdata
