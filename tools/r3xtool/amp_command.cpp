#include "tools/r3xtool/amp_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "battle/core/arena_map.h"
#include "engine/r3x.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/r3xtool/picture_blocks.h"

namespace {

// A first layer's ground depends on its kind's class (flat, sloped along x, along y) and its
// three indexes: each that occurs is marked, so that the range of the ground is found once the
// tables, which follow the cells, are read.
constexpr std::size_t kKindClasses = 3;
constexpr std::size_t kIndexValues = 256;

struct Ground {
  bool open = false;
  float height = 0.0f;
};

// The ground of a cell's first layer: its surface at the cell's middle, where the layer is open.
Ground FirstGround(const CArenaMap& map, const ArenaMapLayer& layer) {
  float top = 0.0f;
  float surface = 0.0f;
  if (!map.GetLayerHeights(layer, &top, &surface) || top <= surface) {
    return {};
  }
  return {true, surface};
}

// The mark of a first layer: its kind's class and the indexes its ground depends on; nothing
// for a bad kind, which has no ground.
std::optional<std::size_t> Key(const ArenaMapLayer& layer) {
  if (layer.kind < 0 || layer.kind > 4) {
    return std::nullopt;
  }
  const std::size_t kindClass = (static_cast<std::size_t>(layer.kind) + 1) / 2;
  const std::size_t slope = kindClass == 0 ? 0 : layer.slopeIndex;
  return ((kindClass * kIndexValues + layer.topIndex) * kIndexValues + layer.baseIndex) *
             kIndexValues +
         slope;
}

// Looks through the cells as they are read and keeps only what the summary prints: how many
// cells have each number of layers, which first layers occur, and the first layer of each cell
// the picture shows, so that a map of any size is summed up in a few megabytes.
class MapSurvey : public ArenaMapCellVisitor {
 public:
  void Grid(std::int32_t width, std::int32_t height) override {
    const PictureBlocks blocks = BlocksOver(width, height);
    block_ = blocks.side;
    columns_ = blocks.columns;
    rows_ = blocks.rows;
    shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
    firstLayers_.assign(kKindClasses * kIndexValues * kIndexValues * kIndexValues, false);
  }

  void Cell(std::int32_t column, std::int32_t row, std::span<const ArenaMapLayer> layers) override {
    ++cellsByLayers_[layers.size()];
    const ArenaMapLayer& first = layers.front();
    if (const std::optional<std::size_t> key = Key(first)) {
      firstLayers_[*key] = true;
    }
    if (column % block_ == 0 && row % block_ == 0) {
      shown_[static_cast<std::size_t>(row / block_) * static_cast<std::size_t>(columns_) +
             static_cast<std::size_t>(column / block_)] = first;
    }
  }

  // Finds the range of the ground over the first layers that occur, which the picture spans;
  // gives the mark of a first layer whose ground height is not a finite number, when one is.
  std::optional<std::size_t> FindGroundRange(const CArenaMap& map) {
    if (map.GetWidth() < 1 || map.GetHeight() < 1) {
      return std::nullopt;
    }
    bool any = false;
    for (std::size_t key = 0; key < firstLayers_.size(); ++key) {
      const Ground ground = firstLayers_[key] ? FirstGround(map, Layer(key)) : Ground{};
      if (ground.open && !std::isfinite(ground.height)) {
        return key;
      }
      if (ground.open) {
        low_ = any ? std::min(low_, ground.height) : ground.height;
        high_ = any ? std::max(high_, ground.height) : ground.height;
        any = true;
      }
    }
    return std::nullopt;
  }

  // Prints the summary, once FindGroundRange has found the ground finite.
  void Print(const CArenaMap& map) const {
    for (const auto& [layers, cells] : cellsByLayers_) {
      std::printf("%zu cells with %zu layer%s\n", cells, layers, layers == 1 ? "" : "s");
    }
    if (map.GetWidth() >= 1 && map.GetHeight() >= 1) {
      PrintPicture(map);
    }
  }

 private:
  static ArenaMapLayer Layer(std::size_t key) {
    ArenaMapLayer layer{};
    layer.slopeIndex = static_cast<std::uint8_t>(key % kIndexValues);
    layer.baseIndex = static_cast<std::uint8_t>(key / kIndexValues % kIndexValues);
    layer.topIndex = static_cast<std::uint8_t>(key / kIndexValues / kIndexValues % kIndexValues);
    // Kinds 1 and 3 stand for their classes' 2 and 4.
    const std::size_t kindClass = key / kIndexValues / kIndexValues / kIndexValues;
    layer.kind = static_cast<std::int8_t>(kindClass == 0 ? 0 : 2 * kindClass - 1);
    return layer;
  }

  // The picture of the ground, one digit a block from its lowest (0) to its highest (9) height.
  void PrintPicture(const CArenaMap& map) const {
    std::printf("ground from %.2f to %.2f, one character per %d x %d cells\n", low_, high_, block_,
                block_);
    // The last row (the +y edge) first, so that +y is up.
    for (std::int32_t row = rows_ - 1; row >= 0; --row) {
      std::string line;
      for (std::int32_t column = 0; column < columns_; ++column) {
        const Ground ground = FirstGround(
            map, shown_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                        static_cast<std::size_t>(column)]);
        if (!ground.open) {
          line += '#';
          continue;
        }
        // In doubles, where the span between any two finite floats is finite: the share lies in
        // 0 to 1.
        const double share =
            high_ > low_ ? (double{ground.height} - low_) / (double{high_} - low_) : 0.0;
        line += static_cast<char>('0' + std::clamp(static_cast<int>(share * 9.999), 0, 9));
      }
      std::printf("%s\n", line.c_str());
    }
  }

  std::int32_t block_ = 1;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::map<std::size_t, std::size_t> cellsByLayers_;
  std::vector<bool> firstLayers_;
  // The lowest and the highest ground of the first layers, 0 where none is open.
  float low_ = 0.0f;
  float high_ = 0.0f;
  // The first layer of the cell at the corner of each block, row by row.
  std::vector<ArenaMapLayer> shown_;
};

// Finds the first cell, in the file's order, whose first layer bears a mark.
class CellFinder : public ArenaMapCellVisitor {
 public:
  explicit CellFinder(std::size_t key) : key_(key) {}

  void Grid(std::int32_t, std::int32_t) override {}

  void Cell(std::int32_t column, std::int32_t row, std::span<const ArenaMapLayer> layers) override {
    if (!found_ && Key(layers.front()) == key_) {
      found_ = std::pair{column, row};
    }
  }

  std::optional<std::pair<std::int32_t, std::int32_t>> Found() const { return found_; }

 private:
  std::size_t key_;
  std::optional<std::pair<std::int32_t, std::int32_t>> found_;
};

}  // namespace

int RunAmpCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fputs("usage: r3xtool amp FILE\n", stderr);
    return 2;
  }
  if (const std::optional<std::string> error = mkdata::FindReadError(args[0])) {
    std::fprintf(stderr, "r3xtool: %s\n", error->c_str());
    return 1;
  }
  if (r3xInit() != R3X_DONE) {
    std::fputs("r3xtool: the engine did not start\n", stderr);
    return 1;
  }
  MapSurvey survey;
  const CArenaMap map(args[0], survey);
  if (!map.IsValid()) {
    std::fprintf(stderr, "r3xtool: %s: not a valid arena map\n", args[0].c_str());
    r3xShutdown();
    return 1;
  }
  // A ground height that is no finite number is named with its cell, which a second look
  // through the file finds (the survey keeps no cell's place), before anything is printed: a
  // failed summary prints no part of itself.
  if (const std::optional<std::size_t> bad = survey.FindGroundRange(map)) {
    CellFinder finder(*bad);
    const CArenaMap again(args[0], finder);
    const auto [column, row] = finder.Found().value_or(std::pair{-1, -1});
    std::fprintf(stderr, "%s: the ground height of cell (%d, %d) is not a finite number\n",
                 args[0].c_str(), column, row);
    r3xShutdown();
    return 1;
  }
  std::printf("%s: %d x %d cells, height scale %d, ceiling %.1f\n", args[0].c_str(), map.GetWidth(),
              map.GetHeight(), map.GetHeightScale(), map.GetMaxHeight());
  survey.Print(map);
  r3xShutdown();
  return 0;
}
