#include "tools/mkdata/depot_pictures.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "tools/mkdata/demo_drawing.h"

namespace mkdata {

namespace {

constexpr int kSide = 128;

// A repeatable hash of a lattice point, 0 to 1.
double Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h & 0xFFFFFF) / 0xFFFFFF;
}

// Smooth value noise of `cells` lattice cells across the picture, wrapping at its edges so that
// the picture tiles without seams.
double Noise(int x, int y, int cells, std::uint32_t seed) {
  const double fx = static_cast<double>(x) * cells / kSide;
  const double fy = static_cast<double>(y) * cells / kSide;
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const double tx = fx - x0;
  const double ty = fy - y0;
  const double sx = tx * tx * (3.0 - 2.0 * tx);
  const double sy = ty * ty * (3.0 - 2.0 * ty);
  const auto at = [&](int i, int j) { return Hash((x0 + i) % cells, (y0 + j) % cells, seed); };
  const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// Three octaves of noise, 0 to 1.
double Fractal(int x, int y, int cells, std::uint32_t seed) {
  return (4.0 * Noise(x, y, cells, seed) + 2.0 * Noise(x, y, cells * 2, seed + 1) +
          Noise(x, y, cells * 4, seed + 2)) /
         7.0;
}

// Poured slabs of 64 pixels with darker joints, mottled and speckled.
std::uint8_t Concrete(int x, int y) {
  const double mottle = Fractal(x, y, 4, 11);
  const double grit = Hash(x, y, 12);
  double level = 0.48 + 0.22 * (mottle - 0.5) + 0.08 * (grit - 0.5);
  if (x % 64 == 0 || y % 64 == 0) {
    level -= 0.2;
  } else if (x % 64 == 1 || y % 64 == 1) {
    level += 0.06;
  }
  if (grit > 0.985) {
    level -= 0.25;
  }
  return Shade(kGrey, level);
}

// Courses of blocks 32 wide and 16 high, every other course shifted by half a block, in mortar;
// some blocks are weathered toward brown.
std::uint8_t Stone(int x, int y) {
  const int course = y / 16;
  const int shifted = x + (course % 2) * 16;
  const int block = (shifted / 32) % (kSide / 32);
  const int inX = shifted % 32;
  const int inY = y % 16;
  if (inX < 2 || inY < 2) {
    return Shade(kGrey, 0.22 + 0.08 * Hash(x, y, 21));
  }
  const double tone = Hash(block, course, 22);
  const double grain = Fractal(x, y, 8, 23);
  // Light from above: the top edge of a block is lit, the bottom edge in shade.
  const double bevel = inY == 2 ? 0.12 : (inY == 15 ? -0.12 : 0.0);
  const double level = 0.32 + 0.22 * tone + 0.25 * (grain - 0.5) + bevel;
  return tone > 0.7 ? Shade(kEarth, level + 0.1) : Shade(kGrey, level);
}

// Diamond plate: raised diamonds in rows over brushed steel, seams every 64 pixels with rivets.
std::uint8_t Metal(int x, int y) {
  const double brushed =
      0.45 + 0.1 * (Noise(x, y, 32, 31) - 0.5) + 0.06 * (Hash(x, y / 4, 32) - 0.5);
  const int cx = x % 16;
  const int cy = y % 16;
  const bool odd = (x / 16 + y / 16) % 2 == 1;
  const int dx = odd ? cx - 8 : cy - 8;
  const int dy = odd ? cy - 8 : cx - 8;
  double level = brushed;
  if (std::abs(dx + dy) <= 1 && std::abs(dx - dy) <= 9) {
    level += dx + dy >= 0 ? -0.18 : 0.22;
  }
  const int sx = x % 64;
  const int sy = y % 64;
  if (sx == 0 || sy == 0) {
    level = 0.18;
  }
  if ((sx == 4 || sx == 60) && (sy == 4 || sy == 60)) {
    level = 0.85;
  }
  return Shade(kMetal, level);
}

// Yellow and black stripes at forty-five degrees, chipped and dirty.
std::uint8_t Hazard(int x, int y) {
  const double dirt = Fractal(x, y, 4, 41);
  const bool yellow = ((x + y) / 16) % 2 == 0;
  const bool chipped = Hash(x / 2, y / 2, 42) > 0.96;
  if (chipped) {
    return Shade(kGrey, 0.5);
  }
  return yellow ? Shade(kFire, 0.86 - 0.3 * dirt) : Shade(kGrey, 0.06 + 0.1 * dirt);
}

// A crate: a frame of dark metal around planks of olive-painted steel with a cross brace.
std::uint8_t Crate(int x, int y) {
  const int edge = std::min(std::min(x, kSide - 1 - x), std::min(y, kSide - 1 - y));
  const double wear = Fractal(x, y, 8, 51);
  if (edge < 10) {
    return Shade(kMetal, 0.3 + 0.2 * wear + (edge == 0 ? -0.15 : 0.0));
  }
  const bool brace = std::abs(x - y) < 7 || std::abs(x + y - (kSide - 1)) < 7;
  if (brace) {
    return Shade(kMetal, 0.42 + 0.2 * wear);
  }
  const bool groove = (y % 18) < 2;
  return Shade(kGrass, 0.22 + 0.14 * wear + (groove ? -0.1 : 0.0));
}

// Grass of two lengths: a mottled green with lighter and darker blades.
std::uint8_t Grass(int x, int y, std::uint32_t seed, double light) {
  const double patch = Fractal(x, y, 4, seed);
  const double blade = Hash(x, y / 3, seed + 1);
  double level = light + 0.28 * (patch - 0.5) + 0.12 * (blade - 0.5);
  if (blade > 0.93) {
    level += 0.2;
  }
  return Shade(kGrass, level);
}

// Packed earth with pebbles.
std::uint8_t Dirt(int x, int y) {
  const double clods = Fractal(x, y, 6, 71);
  const double pebble = Noise(x, y, 32, 72);
  double level = 0.42 + 0.3 * (clods - 0.5) + 0.06 * (Hash(x, y, 73) - 0.5);
  if (pebble > 0.82) {
    return Shade(kGrey, 0.4 + 0.6 * (pebble - 0.82));
  }
  if (pebble < 0.12) {
    level -= 0.12;
  }
  return Shade(kEarth, level);
}

// Grass worn through to dirt in patches, with a fringe where they meet.
std::uint8_t Mixed(int x, int y) {
  const double wear = Fractal(x, y, 3, 81);
  if (wear > 0.56) {
    return Dirt(x, y);
  }
  if (wear > 0.52) {
    return Shade(kEarth, 0.25 + 0.1 * Hash(x, y, 82));
  }
  return Grass(x, y, 83, 0.42);
}

// A pale sky with soft clouds.
std::uint8_t Sky(int x, int y) {
  const double cloud = Fractal(x, y, 4, 91);
  return cloud > 0.55 ? Shade(kGrey, 0.8 + 0.4 * (cloud - 0.55)) : Shade(kSky, 0.62 + 0.3 * cloud);
}

struct Picture {
  DepotMaterial material;
  const char* name;
  std::uint8_t (*draw)(int x, int y);
};

constexpr std::array<Picture, 9> kPictures{{
    {DepotMaterial::kConcrete, "concrete.bmp", Concrete},
    {DepotMaterial::kStone, "stone.bmp", Stone},
    {DepotMaterial::kMetal, "metal.bmp", Metal},
    {DepotMaterial::kHazard, "hazard.bmp", Hazard},
    {DepotMaterial::kCrate, "crate.bmp", Crate},
    {DepotMaterial::kGrass, "grass.bmp", [](int x, int y) { return Grass(x, y, 61, 0.45); }},
    {DepotMaterial::kMoss, "moss.bmp", [](int x, int y) { return Grass(x, y, 65, 0.32); }},
    {DepotMaterial::kDirt, "dirt.bmp", Dirt},
    {DepotMaterial::kMixed, "mixed.bmp", Mixed},
}};

}  // namespace

std::string DepotPictureName(DepotMaterial material) {
  for (const Picture& picture : kPictures) {
    if (picture.material == material) {
      return picture.name;
    }
  }
  return {};
}

std::vector<DepotMaterial> DepotMaterials() {
  std::vector<DepotMaterial> materials;
  for (const Picture& picture : kPictures) {
    materials.push_back(picture.material);
  }
  return materials;
}

std::vector<std::pair<std::string, BmpImage>> MakeDepotPictures() {
  std::vector<std::pair<std::string, BmpImage>> pictures;
  for (const Picture& picture : kPictures) {
    pictures.emplace_back(picture.name, Draw(kSide, kSide, picture.draw));
  }
  pictures.emplace_back("sky.bmp", Draw(kSide, kSide, Sky));
  return pictures;
}

}  // namespace mkdata
