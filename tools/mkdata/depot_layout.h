// The depot, the second arena: a walled yard of 480 x 480 units centred on the origin, drawn on
// the height map's 16-unit cells so that its world file and its height map are made from this one
// plan. A raised platform stands in the middle with a ramp up each side, four stone pillars rise
// to the walls' top around it, metal crates and concrete barriers give cover, and eight tanks
// start along the walls facing the middle.
#pragma once

#include <array>

namespace mkdata {

// What a face is made of: each material is one of the depot's pictures.
enum class DepotMaterial {
  kConcrete,
  kStone,
  kMetal,
  kHazard,
  kCrate,
  kGrass,
  kMoss,
  kDirt,
  kMixed
};

// Every edge of the plan lies on the height map's cell grid.
inline constexpr float kDepotCell = 16.0f;
// The walls stand at x and y = -240 and +240; a ring of solid cells lies around them.
inline constexpr float kDepotHalfSide = 240.0f;
inline constexpr int kDepotMapSide = 32;
inline constexpr float kDepotWallHeight = 64.0f;

// An upright box from (x0, y0) to (x1, y1), from the floor to `top`.
struct DepotBlock {
  float x0;
  float y0;
  float x1;
  float y1;
  float top;
  DepotMaterial side;
  DepotMaterial cover;
};

// A ramp from (x0, y0) to (x1, y1) whose height along one axis is start + rise x (coordinate -
// the rectangle's low edge on that axis).
struct DepotRamp {
  float x0;
  float y0;
  float x1;
  float y1;
  bool alongX;
  float start;
  float rise;
};

// A starting place: the tank faces `heading` (512 to the turn, 0 toward +x, 128 toward +y).
struct DepotSpawn {
  float x;
  float y;
  float heading;
};

inline constexpr float kDepotPlatformTop = 16.0f;

inline constexpr std::array<DepotBlock, 13> kDepotBlocks{{
    // The platform.
    {-48, -48, 48, 48, kDepotPlatformTop, DepotMaterial::kHazard, DepotMaterial::kMetal},
    // The pillars.
    {112, 112, 144, 144, kDepotWallHeight, DepotMaterial::kStone, DepotMaterial::kConcrete},
    {-144, 112, -112, 144, kDepotWallHeight, DepotMaterial::kStone, DepotMaterial::kConcrete},
    {-144, -144, -112, -112, kDepotWallHeight, DepotMaterial::kStone, DepotMaterial::kConcrete},
    {112, -144, 144, -112, kDepotWallHeight, DepotMaterial::kStone, DepotMaterial::kConcrete},
    // The crates between the platform's corners and the pillars.
    {64, 64, 80, 80, 16, DepotMaterial::kCrate, DepotMaterial::kCrate},
    {-80, 64, -64, 80, 16, DepotMaterial::kCrate, DepotMaterial::kCrate},
    {-80, -80, -64, -64, 16, DepotMaterial::kCrate, DepotMaterial::kCrate},
    {64, -80, 80, -64, 16, DepotMaterial::kCrate, DepotMaterial::kCrate},
    // The barriers, each turned a quarter from the last.
    {64, -176, 112, -160, 12, DepotMaterial::kConcrete, DepotMaterial::kConcrete},
    {160, 64, 176, 112, 12, DepotMaterial::kConcrete, DepotMaterial::kConcrete},
    {-112, 160, -64, 176, 12, DepotMaterial::kConcrete, DepotMaterial::kConcrete},
    {-176, -112, -160, -64, 12, DepotMaterial::kConcrete, DepotMaterial::kConcrete},
}};

// The ramps up to the platform, a rise of one in four.
inline constexpr std::array<DepotRamp, 4> kDepotRamps{{
    {-16, -112, 16, -48, false, 0.0f, 0.25f},
    {-16, 48, 16, 112, false, kDepotPlatformTop, -0.25f},
    {48, -16, 112, 16, true, kDepotPlatformTop, -0.25f},
    {-112, -16, -48, 16, true, 0.0f, 0.25f},
}};

inline constexpr std::array<DepotSpawn, 8> kDepotSpawns{{
    {200, 200, 320},
    {0, 200, 384},
    {-200, 200, 448},
    {-200, 0, 0},
    {-200, -200, 64},
    {0, -200, 128},
    {200, -200, 192},
    {200, 0, 256},
}};

// The plan's ground height at (x, y): a block's top, a ramp's surface, or the floor (0). Outside
// the walls there is no ground; the walls' height is given there.
float DepotGroundHeight(float x, float y);

}  // namespace mkdata
