// The encoder of precompiled world files: it walks a loaded world and writes one record per
// object, each record family in a file of its own (precompiled_*_records.cpp), as the reader
// reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_writer.h"
#include "engine/r3x.h"
#include "tools/mkdata/world_precompiled_writer.h"

namespace mkdata {

// The objects of one of the world's slot tables, in slot order.
template <typename T>
std::vector<T*> CollectObjects(const R3xSlotTable& table) {
  std::vector<T*> objects;
  for (std::uint32_t i = 0; i < table.capacity; ++i) {
    if (table.slots[i].object != nullptr) {
      objects.push_back(reinterpret_cast<T*>(table.slots[i].object));
    }
  }
  return objects;
}

class PrecompiledEncoder {
 public:
  PrecompiledEncoder(R3xWorld* world, bool separateVisibility)
      : world_(world), separate_(separateVisibility) {
    names_.push_back('\0');
  }

  PrecompiledWorld Encode();

 private:
  // A tag field: minus the offset of the name in the name block, 0 for none.
  std::int32_t EnterTag(const char* tag);
  std::int32_t FindRecord(const void* object);
  void AddRecord(R3xPrecompiledRecord type, const void* object, arena::ByteWriter payload);
  static void WriteScrambled(arena::ByteWriter& out, const char* text, std::size_t n);
  static void WriteUserData(arena::ByteWriter& out, const void* data);
  static void WriteFloats(arena::ByteWriter& out, const float* values, std::size_t n);
  std::uint32_t FindVertexIndex(const float* vertex) const;
  // The surface encoding with every field given; a texture's scaling is undone, since the
  // reader applies it again.
  void WriteSurface(arena::ByteWriter& out, const R3xSurface& surface, std::uint32_t corners);
  static void WriteActions(arena::ByteWriter& out, const R3xAction* actions, std::uint32_t count);
  static void WritePlacement(arena::ByteWriter& out, const R3xPlacement& placement);
  void WriteWorldFields();
  void WriteBitmaps();
  void WriteLights();
  void WriteSimpleSprites();
  // Instances that are some object's volume are written just before that object.
  void CollectOwnedVolumes();
  void WriteShapes();
  template <typename T>
  static const R3xVolume* CastToVolume(const T* instance) {
    return reinterpret_cast<const R3xVolume*>(instance);
  }
  // Writes a record that makes the volume and returns its reference: 0 for the empty volume.
  std::int32_t WriteVolume(const R3xVolume* volume, const char* tag = nullptr);
  void Write2DSprites();
  void Write3DSprites();
  std::int32_t FindPart(const R3xObjectHeader* part);
  void WriteActorDefs();
  void WriteActors();
  void WriteObstacle(arena::ByteWriter& out, const R3xObstacle& obstacle,
                     const R3xMeshGeometry& geometry);
  static std::uint32_t FindFaceWithPlane(const R3xMeshGeometry& geometry, const R3xPlane& plane);
  // The face whose plane is the region's floor: the last such, as the loaders keep it.
  static std::uint32_t FindFloorFace(const R3xMeshGeometry& geometry, const R3xObstacleList* list);
  void WriteMeshRegion(const R3xRegion& region, const R3xMeshGeometry& geometry);
  void WriteIndexedRegion(const R3xRegion& region, const R3xIndexedGeometry& geometry);
  void WriteRegions();
  void WriteWorldTree();
  void WritePointLights();
  void WriteDirectionalLights();
  PrecompiledWorld Finish();

  R3xWorld* world_;
  bool separate_;
  std::vector<char> names_;
  std::map<std::string, std::int32_t> nameOffsets_;
  std::map<const void*, std::int32_t> recordOf_;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> records_;
  std::set<const R3xVolume*> owned_;
  arena::ByteWriter visibility_;
};

}  // namespace mkdata
