// The arena's coarse height map of solid ground, read from the ".amp" file beside the world pack.
// It answers the cheap questions first (which layer of open space holds a point, how high is the
// ground under it, does a segment or box stay in open space), so that movers sweep through the
// engine's world only where it answers no.
//
// The grid has width x height square cells of 16 world units, centred on the world origin:
// column 0 at the +x edge counting toward -x, row 0 at the -y edge counting toward +y. A cell
// holds a chain of layers, highest first; a layer's open space lies between its surface and its
// top, and everything between one layer's surface and the next one's top is solid.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "battle/core/arena_map_format.h"
#include "battle/core/vector3.h"

// What looks through a map's cells as they are read, without keeping them.
class ArenaMapCellVisitor {
 public:
  virtual ~ArenaMapCellVisitor() = default;
  // The grid's sides, before its first cell.
  virtual void Grid(std::int32_t width, std::int32_t height) = 0;
  // One cell's layers, highest first; cells come row by row, column by column.
  virtual void Cell(std::int32_t column, std::int32_t row,
                    std::span<const ArenaMapLayer> layers) = 0;
};

class CArenaMap {
 public:
  // Reads the file front to back, no further than its y-slope table; IsValid tells whether the
  // whole map was read, and is false too for a map larger than the memory the process can get. A
  // pipe, a socket, a device or a folder at the name is not read, and the log says so.
  explicit CArenaMap(const std::string& fileName);
  // Reads a file already in memory.
  explicit CArenaMap(std::span<const std::uint8_t> bytes);
  // Reads the file as the first constructor does, but hands each cell to `visitor` instead of
  // keeping it, so that a map of any size is looked through in the memory of one cell: the map
  // holds the sides and the tables, and no cells. A valid map's cells have all been handed on.
  CArenaMap(const std::string& fileName, ArenaMapCellVisitor& visitor);

  bool IsValid() const { return valid_; }
  std::int32_t GetWidth() const { return width_; }
  std::int32_t GetHeight() const { return height_; }
  std::int32_t GetHeightScale() const { return scale_; }
  // The world's ceiling: the height scale times 16.
  float GetMaxHeight() const { return static_cast<float>(scale_) * 16.0f; }
  // The layers of one cell, highest first; empty outside the grid.
  std::span<const ArenaMapLayer> GetLayers(std::int32_t column, std::int32_t row) const;
  // The top of one of a cell's layers (0 = highest) and its surface at the cell's centre; false
  // when the cell has no such layer or its kind is bad.
  bool GetLayerHeights(std::int32_t column, std::int32_t row, std::size_t layer, float* top,
                       float* surface) const;
  // The same for a layer of any cell.
  bool GetLayerHeights(const ArenaMapLayer& layer, float* top, float* surface) const;

  // The number (1 = highest) of the cell's layer whose open space holds height z at cell
  // coordinates (fx, fy); 0 in solid, above the first layer or outside the grid; -1 on a bad kind.
  int FindLayer(std::int32_t column, std::int32_t row, float fx, float fy, float z) const;
  // The same for the cell under the point (clamped into the grid).
  int LayerAtPoint(const float* point) const;
  // The ground under the point: the highest layer whose surface lies at most 2.0 above it. 0 with
  // its surface height when the point is in that layer's open space, else -1 (the height is then
  // the last surface looked at, or -1.0).
  int GroundHeight(const float* point, float* height) const;
  // As GroundHeight, with the ground's normal and its slopes (height change per world unit
  // toward +x and +y); -1 without a normal to write.
  int GetSurface(const float* point, float* normal, float* slopeX, float* slopeY,
                 float* height) const;
  // 1 when the segment stays inside the grid and in open space, changing layer only across cell
  // borders; 0 when not; -1 on bad data.
  int IsSegmentClear(const float* start, const float* end) const;
  // The segment test for the eight corners of a cube of half size h moving from start to end.
  int IsSweptBoxClear(const float* start, const float* end, float halfSize) const;
  // Whether the box between the low corner (smaller x and y, low height) and the high corner
  // stays in open space, sampled once per cell it covers (more at its edges).
  int IsBoxClear(const float* low, const float* high) const;

 private:
  struct CellPoint {
    std::int32_t column;
    std::int32_t row;
    float fx;
    float fy;
  };

  // The map's bytes in file order, from memory or from an open file.
  class Source;

  // Reads the map from the file at the name; the cells go to `visitor` where there is one.
  void ReadFile(const std::string& fileName, ArenaMapCellVisitor* visitor);
  void Read(Source& source, ArenaMapCellVisitor* visitor);
  // The cells of a grid with cells, kept or handed to `visitor`; false when the file or the
  // memory cannot hold them.
  bool ReadCells(Source& source, ArenaMapCellVisitor* visitor);
  bool HasCells() const { return width_ >= 1 && height_ >= 1; }
  float ToCellX(float x) const;
  float ToCellY(float y) const;
  // The cell under a world point, clamped into the grid; false without cells or for a point
  // that is not finite.
  bool FindCell(const float* point, CellPoint* cell) const;
  float SurfaceHeight(const ArenaMapLayer& layer, const CellPoint& cell) const;
  // The walk shared by GroundHeight and GetSurface.
  int FindGround(const float* point, float* normal, float* slopeX, float* slopeY,
                 float* height) const;
  int ClearInRow(std::int32_t row, const Vector3& a, const Vector3& b, int columnStep,
                 const Vector3& columnAdvance) const;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t scale_ = 0;
  // All layers, cell after cell (row by row); cellStart_[i] .. cellStart_[i + 1] is cell i's.
  std::vector<ArenaMapLayer> layers_;
  std::vector<std::size_t> cellStart_;
  std::array<float, kArenaMapTableEntries> top_{};
  std::array<float, kArenaMapTableEntries> base_{};
  std::array<float, kArenaMapTableEntries> xSlope_{};
  std::array<float, kArenaMapTableEntries> ySlope_{};
  bool valid_ = false;
};
