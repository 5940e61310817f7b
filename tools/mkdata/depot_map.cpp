#include "tools/mkdata/depot_map.h"

#include <cstddef>
#include <stdexcept>

#include "tools/mkdata/depot_layout.h"

namespace mkdata {

namespace {

constexpr std::uint8_t kOpenTop = 0;
constexpr std::uint8_t kSolidTop = 1;
constexpr float kSolid = -1000.0f;
// The height scale: the map's ceiling (scale x 16) is the walls' top.
constexpr std::int32_t kScale = static_cast<std::int32_t>(kDepotWallHeight / 16.0f);
constexpr float kHalfGrid = kDepotMapSide * kDepotCell / 2.0f;

// The index of a value in a height table, added at the first free entry when it is new; entry 0
// of each table is taken by the first value asked for.
class TableEntries {
 public:
  explicit TableEntries(std::array<float, 256>& table) : table_(table) {}
  std::uint8_t IndexOf(float value) {
    for (std::size_t i = 0; i < used_; ++i) {
      if (table_[i] == value) {
        return static_cast<std::uint8_t>(i);
      }
    }
    if (used_ == table_.size()) {
      throw std::length_error("the depot's map needs more than 256 heights");
    }
    table_[used_] = value;
    return static_cast<std::uint8_t>(used_++);
  }

 private:
  std::array<float, 256>& table_;
  std::size_t used_ = 0;
};

AmpCell OneLayer(std::int8_t kind, std::uint8_t top, std::uint8_t base, std::uint8_t slope) {
  AmpCell cell;
  cell.count = 1;
  cell.layers = {ArenaMapLayer{kind, top, base, slope}};
  return cell;
}

const DepotRamp* RampAt(float x, float y) {
  for (const DepotRamp& ramp : kDepotRamps) {
    if (x > ramp.x0 && x < ramp.x1 && y > ramp.y0 && y < ramp.y1) {
      return &ramp;
    }
  }
  return nullptr;
}

}  // namespace

AmpMap BuildDepotMap() {
  AmpMap map;
  map.width = kDepotMapSide;
  map.height = kDepotMapSide;
  map.scale = kScale;
  map.top[kOpenTop] = kDepotWallHeight;
  map.top[kSolidTop] = kSolid;
  TableEntries bases(map.base);
  TableEntries xSlopes(map.xSlope);
  TableEntries ySlopes(map.ySlope);
  const std::uint8_t solidBase = bases.IndexOf(kSolid);
  const std::uint8_t flat = xSlopes.IndexOf(0.0f);
  ySlopes.IndexOf(0.0f);
  for (std::int32_t row = 0; row < kDepotMapSide; ++row) {
    // Rows count toward +y from the grid's -y edge, columns toward -x from its +x edge.
    const float lowY = -kHalfGrid + row * kDepotCell;
    for (std::int32_t column = 0; column < kDepotMapSide; ++column) {
      const float highX = kHalfGrid - column * kDepotCell;
      const float x = highX - kDepotCell / 2.0f;
      const float y = lowY + kDepotCell / 2.0f;
      const float ground = DepotGroundHeight(x, y);
      if (ground >= kDepotWallHeight) {
        map.cells.push_back(OneLayer(0, kSolidTop, solidBase, flat));
      } else if (const DepotRamp* ramp = RampAt(x, y)) {
        // Sloped along x the surface grows with the cell's x coordinate, which runs toward -x
        // from the cell's +x edge; along y it runs toward +y from the cell's -y edge.
        if (ramp->alongX) {
          const std::uint8_t base = bases.IndexOf(DepotGroundHeight(highX, y));
          const std::uint8_t slope = xSlopes.IndexOf(-ramp->rise * kDepotCell);
          map.cells.push_back(OneLayer(1, kOpenTop, base, slope));
        } else {
          const std::uint8_t base = bases.IndexOf(DepotGroundHeight(x, lowY));
          const std::uint8_t slope = ySlopes.IndexOf(ramp->rise * kDepotCell);
          map.cells.push_back(OneLayer(3, kOpenTop, base, slope));
        }
      } else {
        map.cells.push_back(OneLayer(0, kOpenTop, bases.IndexOf(ground), flat));
      }
    }
  }
  return map;
}

}  // namespace mkdata
