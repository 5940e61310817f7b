/*
 * Finds the depot plan's ground height at a point by testing, in order, outside the walls, each
 * block, then each ramp, falling back to the floor.
 */
#include "tools/mkdata/depot_layout.h"

#include <cmath>

namespace mkdata {

float DepotGroundHeight(float x, float y) {
  if (std::fabs(x) > kDepotHalfSide || std::fabs(y) > kDepotHalfSide) {
    return kDepotWallHeight;
  }
  // Blocks are tested before ramps, so a point on an edge both share takes the block's top.
  for (const DepotBlock& block : kDepotBlocks) {
    if (x >= block.x0 && x <= block.x1 && y >= block.y0 && y <= block.y1) {
      return block.top;
    }
  }
  for (const DepotRamp& ramp : kDepotRamps) {
    if (x >= ramp.x0 && x <= ramp.x1 && y >= ramp.y0 && y <= ramp.y1) {
      return ramp.alongX ? ramp.start + ramp.rise * (x - ramp.x0)
                         : ramp.start + ramp.rise * (y - ramp.y0);
    }
  }
  return 0.0f;
}

}  // namespace mkdata
