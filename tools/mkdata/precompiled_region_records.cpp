// Region records: mesh regions with their faces, obstacles and visible lists, and indexed regions.
#include <stdexcept>

#include "tools/mkdata/precompiled_encoder.h"

namespace mkdata {

namespace {

// Encodes each region of the loaded world as one record. WriteRegions walks the region table in
// index order and picks WriteMeshRegion or WriteIndexedRegion from the type word that starts the
// geometry. A mesh record holds a header of counts, then proximal regions, faces, obstacles,
// visibility nodes, visible lists, bounds and user data. Obstacles name vertices through
// FindVertexIndex and faces through FindFaceWithPlane, and links between nodes, lists and faces
// are stored as index plus one, with 0 for null. kEdgePolygonWithPlane is the kind word written
// for edge-polygon obstacles, whose data ends with a plane.
constexpr std::int32_t kEdgePolygonWithPlane = -15;

}  // namespace

// Keeps only the floor and cutting bits of the flags and adds 0x04 when user data is appended at
// the end. The neighbour is stored as index plus one, or 0 when none is given. The kind-specific
// vertex or face indexes follow, and any kind not listed throws std::runtime_error.
void PrecompiledEncoder::WriteObstacle(arena::ByteWriter& out, const R3xObstacle& obstacle,
                                       const R3xMeshGeometry& geometry) {
  out.U32((obstacle.flags & (R3X_OBSTACLE_FLOOR | R3X_OBSTACLE_CUTTING)) |
          (obstacle.userData != nullptr ? 0x04 : 0));
  out.U32(obstacle.neighbourGiven != 0 ? static_cast<std::uint32_t>(obstacle.neighbour) + 1 : 0);
  switch (obstacle.kind) {
    case R3X_OBSTACLE_XY_VERTEX:
    case R3X_OBSTACLE_XYZ_VERTEX:
      out.I32(obstacle.kind);
      // For vertex obstacles the geometry pointer is the vertex itself, and it is turned into its
      // index in the world's vertex array.
      out.U32(FindVertexIndex(static_cast<const float*>(obstacle.geometry)));
      break;
    case R3X_OBSTACLE_XY_LINE:
    // XY lines and XY edges share one layout of two vertex pointers, so they are written the same
    // way.
    case R3X_OBSTACLE_XY_EDGE: {
      const auto* line = static_cast<const R3xXYLine*>(obstacle.geometry);
      out.I32(obstacle.kind);
      out.U32(FindVertexIndex(line->first));
      out.U32(FindVertexIndex(line->second));
      break;
    }
    case R3X_OBSTACLE_XYZ_EDGE: {
      const auto* edge = static_cast<const R3xXYZEdge*>(obstacle.geometry);
      out.I32(obstacle.kind);
      out.U32(FindVertexIndex(edge->first));
      out.U32(FindVertexIndex(edge->second));
      break;
    }
    case R3X_OBSTACLE_PLANE: {
      const auto* plane = static_cast<const R3xPlane*>(obstacle.geometry);
      out.I32(obstacle.kind);
      // The plane is not stored as numbers but as the index of the region face whose plane is
      // exactly equal to it.
      out.U32(FindFaceWithPlane(geometry, *plane));
      break;
    }
    case R3X_OBSTACLE_EDGEPOLYGON: {
      const auto* polygon = static_cast<const R3xEdgePolygon*>(obstacle.geometry);
      // Edge polygons write kEdgePolygonWithPlane instead of their own kind, then the edge count,
      // the first vertex of each edge, and the plane as normal plus distance.
      out.I32(kEdgePolygonWithPlane);
      out.U32(static_cast<std::uint32_t>(polygon->edgeCount));
      for (std::int32_t e = 0; e < polygon->edgeCount; ++e) {
        out.U32(FindVertexIndex(polygon->edges[e].first));
      }
      WriteFloats(out, polygon->normal, 3);
      out.F32(polygon->distance);
      break;
    }
    default:
      throw std::runtime_error("an obstacle the precompiled form cannot store");
  }
  // The user data goes last, and its presence matches the 0x04 bit set in the flags word above.
  if (obstacle.userData != nullptr) {
    WriteUserData(out, obstacle.userData);
  }
}

// A linear search compares each face's normal and distance with the plane's a, b, c and d using
// exact float equality. For example, a plane (0, 0, 1, 5) matches only a face with normal (0, 0,
// 1) and distance 5. The first match wins, and no match throws, so every plane obstacle needs a
// face with an identical plane.
std::uint32_t PrecompiledEncoder::FindFaceWithPlane(const R3xMeshGeometry& geometry,
                                                    const R3xPlane& plane) {
  for (std::uint32_t f = 0; f < geometry.faceCount; ++f) {
    const R3xIndexedPolygon& face = geometry.faces[f].polygon;
    if (face.normal[0] == plane.a && face.normal[1] == plane.b && face.normal[2] == plane.c &&
        face.distance == plane.d) {
      return f;
    }
  }
  throw std::runtime_error("a plane obstacle without its face");
}

// Returns faceCount, a value no face index equals, to mean no floor face: this happens when there
// is no obstacle list or the floor plane is four zeros. Otherwise the loop overwrites floor at
// each match, so when several faces match the floor plane the last one is returned.
std::uint32_t PrecompiledEncoder::FindFloorFace(const R3xMeshGeometry& geometry,
                                                const R3xObstacleList* list) {
  std::uint32_t floor = geometry.faceCount;
  if (list == nullptr ||
      (list->floor[0] == 0 && list->floor[1] == 0 && list->floor[2] == 0 && list->floor[3] == 0)) {
    return floor;
  }
  for (std::uint32_t f = 0; f < geometry.faceCount; ++f) {
    const R3xIndexedPolygon& face = geometry.faces[f].polygon;
    if (face.normal[0] == list->floor[0] && face.normal[1] == list->floor[1] &&
        face.normal[2] == list->floor[2] && face.distance == list->floor[3]) {
      floor = f;
    }
  }
  return floor;
}

void PrecompiledEncoder::WriteMeshRegion(const R3xRegion& region, const R3xMeshGeometry& geometry) {
  const R3xObstacleList* list = region.obstacles;
  const R3xRegionInfo* info = region.info;
  // region.info is dereferenced without a check, so every region reaching here needs info. Words 7
  // and 8 are written near the end only when nonzero, and flag bits 0x02 and 0x04 record whether
  // each one is present.
  const std::uint32_t wordA = info->loaderWords[7];
  const std::uint32_t wordB = info->loaderWords[8];
  arena::ByteWriter out;
  out.I32(EnterTag(region.header.tag));
  out.U32(0x01 | (wordA != 0 ? 0x02 : 0) | (wordB != 0 ? 0x04 : 0) |
          (geometry.regionFog != 0 ? 0x08 : 0) | (geometry.encodedVisibility != 0 ? 0x20 : 0));
  out.I32(FindRecord(geometry.ambient));
  out.U32(0);
  // All counts come before the arrays they describe. A missing obstacle list yields zero proximal,
  // obstacle and cutting counts, and the loops below then write nothing for it.
  out.U32(list == nullptr ? 0 : list->proximalCount);
  out.U32(geometry.renderVertexCount);
  out.U32(geometry.faceCount);
  out.U32(list == nullptr ? 0 : list->obstacleCount);
  out.U32(list == nullptr ? 0 : list->cuttingCount);
  out.U32(geometry.visNodeCount);
  out.U32(geometry.visListCount);
  for (std::uint32_t i = 0; list != nullptr && i < list->proximalCount; ++i) {
    out.U32(static_cast<std::uint32_t>(list->proximal[i].region));
    out.F32(list->proximal[i].distance);
  }
  // The floor is looked up once, before the faces. Every face word has bit 0x02, and only the
  // floor face adds 0x01; when floor equals faceCount no face is marked.
  const std::uint32_t floor = FindFloorFace(geometry, list);
  for (std::uint32_t f = 0; f < geometry.faceCount; ++f) {
    const R3xRegionFace& face = geometry.faces[f];
    out.U32(0x02 | (f == floor ? 0x01 : 0));
    out.U32(static_cast<std::uint32_t>(face.polygon.vertexCount));
    for (std::int32_t i = 0; i < face.polygon.vertexCount; ++i) {
      out.U32(static_cast<std::uint32_t>(face.polygon.vertexIndexes[i]));
    }
    WriteSurface(out, face.surface, static_cast<std::uint32_t>(face.polygon.vertexCount));
    WriteFloats(out, face.polygon.normal, 3);
    out.F32(face.polygon.distance);
  }
  for (std::uint32_t i = 0; list != nullptr && i < list->obstacleCount; ++i) {
    WriteObstacle(out, list->obstacles[i], geometry);
  }
  // Each node is written as its four plane floats, then list, front and back as index plus one
  // into visLists or visNodes. For example, a front pointer at visNodes + 3 is written as 4, and
  // null is written as 0.
  for (std::uint32_t i = 0; i < geometry.visNodeCount; ++i) {
    const R3xVisNode& node = geometry.visNodes[i];
    WriteFloats(out, node.plane, 4);
    out.U32(node.list == nullptr ? 0
                                 : static_cast<std::uint32_t>(node.list - geometry.visLists) + 1);
    out.U32(node.front == nullptr ? 0
                                  : static_cast<std::uint32_t>(node.front - geometry.visNodes) + 1);
    out.U32(node.back == nullptr ? 0
                                 : static_cast<std::uint32_t>(node.back - geometry.visNodes) + 1);
  }
  // The 16-bit count of each list always goes into the region record. The region numbers go to the
  // shared visibility_ writer instead when separate_ is set.
  for (std::uint32_t i = 0; i < geometry.visListCount; ++i) {
    const R3xVisibleList& visible = geometry.visLists[i];
    out.U16(static_cast<std::uint16_t>(visible.count));
    arena::ByteWriter& target = separate_ ? visibility_ : out;
    for (std::uint32_t r = 0; r < visible.count; ++r) {
      target.U16(visible.regions[r]);
    }
  }
  // Four floats are read starting at bounds.x, which relies on the bounds fields lying one after
  // another from x.
  WriteFloats(out, &region.bounds.x, 4);
  if (wordA != 0) {
    out.U32(wordA);
  }
  if (wordB != 0) {
    out.U32(wordB);
  }
  WriteUserData(out, region.userData);
  // The same layout is filed under the active-region record type when the region info is of type
  // B, and under the mesh-region type otherwise.
  AddRecord(
      info->type == R3X_TYPE_REGION_INFO_B ? R3X_RECORD_ACTIVE_REGION : R3X_RECORD_MESH_REGION,
      &region, std::move(out));
}

// The flags word is always 0x07. The header, bounds and vertices are followed by the actions and
// by each surface, passed a vertex count of 0.
void PrecompiledEncoder::WriteIndexedRegion(const R3xRegion& region,
                                            const R3xIndexedGeometry& geometry) {
  arena::ByteWriter out;
  out.I32(EnterTag(region.header.tag));
  out.U32(0x01 | 0x02 | 0x04);
  out.I32(FindRecord(geometry.ambient));
  out.U32(region.vertexCount);
  out.U32(geometry.actionCount);
  out.U32(geometry.surfaceCount);
  out.U32(static_cast<std::uint32_t>(geometry.currentAction));
  out.F32(geometry.fogDistance);
  WriteFloats(out, &region.bounds.x, 4);
  // Widening to std::size_t before multiplying keeps vertexCount * 3 from overflowing 32 bits; for
  // example, 10 vertices write 30 floats.
  WriteFloats(out, region.vertices, std::size_t{region.vertexCount} * 3);
  WriteActions(out, geometry.actions, geometry.actionCount);
  for (std::uint32_t s = 0; s < geometry.surfaceCount; ++s) {
    WriteSurface(out, geometry.surfaces[s], 0);
  }
  WriteUserData(out, region.userData);
  AddRecord(R3X_RECORD_INDEXED_REGION, &region, std::move(out));
}

// Regions are written in index order from 0 to count - 1. A missing region at any index throws
// instead of leaving a gap, and null geometry or an unknown geometry type also throws.
void PrecompiledEncoder::WriteRegions() {
  for (std::uint32_t i = 0; i < world_->regions.count; ++i) {
    const R3xRegion* region = r3xGetRegion(world_, static_cast<std::int32_t>(i));
    if (region == nullptr) {
      throw std::runtime_error("regions with gaps");
    }
    // Both kinds of geometry start with their type.
    const std::int32_t kind =
        region->geometry == nullptr ? 0 : *static_cast<const std::int32_t*>(region->geometry);
    if (kind == R3X_TYPE_MESH_GEOMETRY) {
      WriteMeshRegion(*region, *static_cast<const R3xMeshGeometry*>(region->geometry));
    } else if (kind == R3X_TYPE_INDEXED_GEOMETRY) {
      WriteIndexedRegion(*region, *static_cast<const R3xIndexedGeometry*>(region->geometry));
    } else {
      throw std::runtime_error("a region without geometry");
    }
  }
}

}  // namespace mkdata
