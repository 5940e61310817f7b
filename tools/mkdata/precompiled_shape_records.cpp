// Shape records: sphere-list and polyhedron definitions and the volumes made of them.
#include <stdexcept>

#include "tools/mkdata/precompiled_encoder.h"

namespace mkdata {

// Writes shape definitions and the volumes that stand on their own. WriteShapes first runs
// CollectOwnedVolumes, which fills owned_ with the volumes held by sprite definitions' default
// instances, by actors (both volumes) and by sprite instances. It then writes one record per
// sphere-list and polyhedron definition. After that it writes a volume record for each sphere list
// or polyhedron that is neither its definition's default instance nor in owned_. WriteVolume also
// serves the sprite writers, and it returns 0 when no record is written.
void PrecompiledEncoder::CollectOwnedVolumes() {
  const auto own = [&](const R3xVolume* volume) { owned_.insert(volume); };
  for (const auto* d : CollectObjects<R3x2DSpriteDef>(world_->sprite2DDefs)) {
    own(d->defaultInstance->volume);
  }
  for (const auto* d : CollectObjects<R3x3DSpriteDef>(world_->sprite3DDefs)) {
    own(d->defaultInstance->volume);
  }
  for (const auto* actor : CollectObjects<R3xActor>(world_->actors)) {
    own(actor->volume);
    own(actor->secondVolume);
  }
  for (const auto* sprite : CollectObjects<R3x2DSprite>(world_->sprites2D)) {
    own(sprite->volume);
  }
  for (const auto* sprite : CollectObjects<R3x3DSprite>(world_->sprites3D)) {
    own(sprite->volume);
  }
}

// owned_ must be filled before the volume loops below, which skip every volume listed in it.
// Definition records are written first, and each volume record names its definition through
// FindRecord.
void PrecompiledEncoder::WriteShapes() {
  CollectOwnedVolumes();
  for (const auto* definition : CollectObjects<R3xSphereListDef>(world_->sphereListDefs)) {
    arena::ByteWriter out;
    out.I32(EnterTag(definition->header.tag));
    out.U32(0x01);
    out.U32(definition->sphereCount);
    out.F32(definition->radius);
    out.F32(definition->defaultInstance->scale);
    for (std::uint32_t i = 0; i < definition->sphereCount; ++i) {
      // centres holds three floats per sphere, so sphere i starts at offset 3 * i. For example,
      // sphere 2's centre is floats 6 to 8, and its radius follows them.
      WriteFloats(out, definition->centres + 3 * i, 3);
      out.F32(definition->radii[i]);
    }
    AddRecord(R3X_RECORD_SPHERE_LIST_DEF, definition, std::move(out));
  }
  for (const auto* definition : CollectObjects<R3xPolyhedronDef>(world_->polyhedronDefs)) {
    arena::ByteWriter out;
    out.I32(EnterTag(definition->header.tag));
    out.U32(0x01 | 0x02);
    out.U32(definition->vertexCount);
    out.U32(definition->faceCount);
    out.F32(definition->radius);
    out.F32(definition->defaultInstance->scale);
    WriteFloats(out, definition->vertices, std::size_t{definition->vertexCount} * 3);
    for (std::uint32_t f = 0; f < definition->faceCount; ++f) {
      const R3xEdgePolygon& face = definition->faces[f];
      out.U32(static_cast<std::uint32_t>(face.edgeCount));
      for (std::int32_t e = 0; e < face.edgeCount; ++e) {
        // The edge's first vertex pointer becomes an index by its distance from vertices divided
        // by three floats per vertex; for example, vertices + 12 is vertex 4.
        out.U32(static_cast<std::uint32_t>((face.edges[e].first - definition->vertices) / 3));
      }
      WriteFloats(out, face.normal, 3);
      out.F32(face.distance);
    }
    AddRecord(R3X_RECORD_POLYHEDRON_DEF, definition, std::move(out));
  }
  for (const auto* list : CollectObjects<R3xSphereList>(world_->sphereLists)) {
    // Default instances are skipped here because their data goes with the definition record. Owned
    // volumes are skipped because their owner's writer handles them.
    if (list != list->definition->defaultInstance && owned_.count(CastToVolume(list)) == 0) {
      WriteVolume(CastToVolume(list), list->header.tag);
    }
  }
  for (const auto* polyhedron : CollectObjects<R3xPolyhedron>(world_->polyhedra)) {
    if (polyhedron != polyhedron->definition->defaultInstance &&
        owned_.count(CastToVolume(polyhedron)) == 0) {
      WriteVolume(CastToVolume(polyhedron), polyhedron->header.tag);
    }
  }
}

std::int32_t PrecompiledEncoder::WriteVolume(const R3xVolume* volume, const char* tag) {
  // Null and the engine's empty volume produce no record and return 0.
  if (volume == nullptr || volume == r3xEmptyVolume()) {
    return 0;
  }
  arena::ByteWriter out;
  switch (volume->type) {
    case R3X_TYPE_SPHERE_VOLUME:
      out.U32(0);
      out.F32(reinterpret_cast<const R3xSphereVolume*>(volume)->radius);
      AddRecord(R3X_RECORD_SPHERE_VOLUME, nullptr, std::move(out));
      break;
    case R3X_TYPE_POLYHEDRON: {
      const auto* polyhedron = reinterpret_cast<const R3xPolyhedron*>(volume);
      out.U32(0);
      out.I32(FindRecord(polyhedron->definition));
      out.U32(0x01);
      out.F32(polyhedron->scale);
      AddRecord(R3X_RECORD_POLYHEDRON, nullptr, std::move(out));
      break;
    }
    case R3X_TYPE_SPHERE_LIST: {
      const auto* list = reinterpret_cast<const R3xSphereList*>(volume);
      // Only the sphere-list record carries a tag; the sphere-volume and polyhedron records write
      // 0 in that place.
      out.I32(EnterTag(tag));
      out.I32(FindRecord(list->definition));
      out.U32(0x01);
      out.F32(list->scale);
      AddRecord(R3X_RECORD_SPHERE_LIST, nullptr, std::move(out));
      break;
    }
    default:
      throw std::runtime_error("a volume the precompiled form cannot store");
  }
  // Returns the size of records_ after the AddRecord above. Callers store this as the volume's
  // reference, as distinct from the 0 used for no volume.
  return static_cast<std::int32_t>(records_.size());
}

}  // namespace mkdata
