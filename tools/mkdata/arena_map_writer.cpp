/*
 * Serialises an AmpMap into the arena map's byte layout with a ByteWriter, noting each section's
 * start offset in an AmpLayout as it goes. It throws std::invalid_argument when the cell vector
 * does not match the grid or a cell is short of layers, so a caller never gets a partial buffer.
 */
#include "tools/mkdata/arena_map_writer.h"

#include <algorithm>
#include <stdexcept>

#include "base/byte_writer.h"

namespace mkdata {

std::vector<std::uint8_t> EncodeArenaMap(const AmpMap& map, AmpLayout* layout) {
  // A zero or negative side means no cells; for example, width 3 and height -2 expects an empty
  // cells vector rather than a negative product.
  const bool hasCells = map.width >= 1 && map.height >= 1;
  const std::size_t cellCount =
      hasCells ? static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height) : 0;
  if (map.cells.size() != cellCount) {
    throw std::invalid_argument("arena map: cell count does not match the grid");
  }
  AmpLayout offsets;
  arena::ByteWriter out;
  out.Bytes(map.version.data(), map.version.size());
  offsets.header = out.size();
  out.I32(map.width);
  out.I32(map.height);
  out.I32(map.scale);
  offsets.cells = out.size();
  for (const AmpCell& cell : map.cells) {
    // A count of 0 or -5 still writes one 4-byte layer record after the 2-byte count, while a
    // count of 3 writes 2 + 12 bytes.
    const std::size_t records = static_cast<std::size_t>(std::max<int>(cell.count, 1));
    if (cell.layers.size() < records) {
      throw std::invalid_argument("arena map: a cell holds fewer layers than it declares");
    }
    out.I16(cell.count);
    for (std::size_t i = 0; i < records; ++i) {
      out.I8(cell.layers[i].kind);
      out.U8(cell.layers[i].topIndex);
      out.U8(cell.layers[i].baseIndex);
      out.U8(cell.layers[i].slopeIndex);
    }
  }
  // Tables go out in the fixed order top, base, xSlope, ySlope, and `starts` is matched to
  // `tables` by index, so reordering one array without the other mislabels the layout.
  const std::array<const std::array<float, kArenaMapTableEntries>*, 4> tables = {
      &map.top, &map.base, &map.xSlope, &map.ySlope};
  std::array<std::size_t*, 4> starts = {&offsets.top, &offsets.base, &offsets.xSlope,
                                        &offsets.ySlope};
  for (std::size_t t = 0; t < tables.size(); ++t) {
    *starts[t] = out.size();
    for (float value : *tables[t]) {
      out.F32(value);
    }
  }
  offsets.end = out.size();
  // The offsets are gathered whether or not a layout is wanted; only the copy-out is optional.
  if (layout != nullptr) {
    *layout = offsets;
  }
  return out.Take();
}

}  // namespace mkdata
