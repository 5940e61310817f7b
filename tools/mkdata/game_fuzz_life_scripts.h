// The test server's scripts behind the whole-game fuzz targets' life seeds: for every kind of
// arena object, a short play that makes objects of the kind and drives them through their life
// in one of the demo's arenas, and the plays that come to the edge of a fault (or over it), so
// that the fuzzer's small mutations reach it.
#pragma once

#include <string>
#include <vector>

namespace mkdata {

// An arena the life scripts play in: where the player's tank stands, every other place being
// given from there.
struct LifeArena {
  float x;
  float y;
  float z;
};

inline constexpr LifeArena kLifeTestArena{290.0f, 280.0f, 1.0f};
inline constexpr LifeArena kLifeDepot{0.0f, -200.0f, 1.4f};

struct LifeScript {
  std::string name;
  std::string text;
};

// The scripts in the arena, each starting with the player's tank.
std::vector<LifeScript> MakeLifeScripts(const LifeArena& arena);

}  // namespace mkdata
