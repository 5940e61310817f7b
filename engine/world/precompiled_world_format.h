// The precompiled form of world files as the engine reads it: a header, a block of scrambled
// names and typed records, each of which builds one engine object.
// Results: constants and records only.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t R3X_PRECOMPILED_SIGNATURE[4] = {0x02, 0x3D, 0x4B, 0x56};
inline constexpr std::uint32_t R3X_PRECOMPILED_VERSION = 0x15500;
// Set in the version: the regions' visible lists lie in the ".VIS" member of the same archive.
inline constexpr std::uint32_t R3X_PRECOMPILED_VIS_FLAG = 0x1;
inline constexpr std::size_t R3X_PRECOMPILED_HEADER_SIZE = 28;
inline constexpr std::size_t R3X_PRECOMPILED_RECORD_HEAD_SIZE = 8;

// The record types, by the number in each record's head: the reader and the data tools' writer
// both name them from here.
enum R3xPrecompiledRecord : std::uint32_t {
  R3X_RECORD_PALETTE_FILE = 1,
  R3X_RECORD_WORLD_STRING = 2,
  R3X_RECORD_BITMAP = 3,
  R3X_RECORD_SIMPLE_SPRITE_DEF = 4,
  R3X_RECORD_SIMPLE_SPRITE = 5,
  R3X_RECORD_2D_SPRITE_DEF = 6,
  R3X_RECORD_2D_SPRITE = 7,
  R3X_RECORD_3D_SPRITE_DEF = 8,
  R3X_RECORD_3D_SPRITE = 9,
  R3X_RECORD_ACTOR_DEF = 20,
  R3X_RECORD_ACTOR = 21,
  R3X_RECORD_SPHERE_VOLUME = 22,
  R3X_RECORD_POLYHEDRON_DEF = 23,
  R3X_RECORD_POLYHEDRON = 24,
  R3X_RECORD_SPHERE_LIST_DEF = 25,
  R3X_RECORD_SPHERE_LIST = 26,
  R3X_RECORD_LIGHT_DEF = 27,
  R3X_RECORD_LIGHT = 28,
  R3X_RECORD_POINT_LIGHT = 29,
  R3X_RECORD_WORLD_NODES = 33,
  R3X_RECORD_MESH_REGION = 34,
  // A mesh region whose regions get the second kind of dynamic information.
  R3X_RECORD_ACTIVE_REGION = 35,
  R3X_RECORD_INDEXED_REGION = 36,
  R3X_RECORD_DIRECTIONAL_LIGHT = 37,
  R3X_RECORD_REGION_POINT_LIGHT = 40,
  R3X_RECORD_AMBIENT_LIGHT = 42,
  R3X_RECORD_STATIC_DIRECTIONAL_LIGHT = 43,
  R3X_RECORD_VERTICES = 44,
};
// One past the highest record type.
inline constexpr std::uint32_t R3X_PRECOMPILED_RECORD_TYPES = 45;
