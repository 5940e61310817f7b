// The depot's height map, made from its plan (depot_layout.h): open ground from the floor, a
// block's top or a ramp's surface up to the walls' height inside the walls; solid cells under
// the pillars, which reach that height, and in the ring outside the walls.
#pragma once

#include "tools/mkdata/arena_map_writer.h"

namespace mkdata {

AmpMap BuildDepotMap();

}  // namespace mkdata
