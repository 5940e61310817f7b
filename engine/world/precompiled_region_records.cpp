// Region records: regions with walls, obstacles and visibility trees, and sky regions.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/light.h"
#include "engine/core/math_plane.h"
#include "engine/core/math_sqrt.h"
#include "engine/core/memory.h"
#include "engine/core/object.h"
#include "engine/core/obstacle.h"
#include "engine/core/region.h"
#include "engine/core/region_internal.h"
#include "engine/core/string_copy.h"
#include "engine/core/surface.h"
#include "engine/core/surface_internal.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/tree_links.h"
#include "engine/core/vis_data.h"
#include "engine/core/vis_data_internal.h"
#include "engine/core/world.h"
#include "engine/world/precompiled_records.h"
#include "engine/world/region_info.h"
#include "engine/world/world_reader.h"

namespace {

// Bits of a mesh region's flags word. Each "Given" bit means its value follows in the record, and
// the fog and coded-visibility bits are stored on the geometry as 0 or 1.
constexpr std::uint32_t kSphereGiven = 0x01;
constexpr std::uint32_t kWordAGiven = 0x02;
constexpr std::uint32_t kWordBGiven = 0x04;
constexpr std::uint32_t kRegionFog = 0x08;
constexpr std::uint32_t kEncodedVisibility = 0x20;

// Bits of a face's flags word. The floor bit copies the face's plane into the obstacle list's
// floor, and the plane bit means four plane floats follow the face's surface.
constexpr std::uint32_t kFaceFloor = 0x01;
constexpr std::uint32_t kFacePlaneGiven = 0x02;

// Only these bits of an obstacle's flags word are kept on the obstacle. kObstacleUserData instead
// says that user data follows the obstacle's geometry.
constexpr std::uint32_t kObstacleFlags = R3X_OBSTACLE_FLOOR | R3X_OBSTACLE_CUTTING;
constexpr std::uint32_t kObstacleUserData = 0x04;
// An edge polygon written with its plane; stored as an edge polygon.
constexpr std::int32_t kEdgePolygonWithPlane = -15;

// Bits of a sky region's flags word, saying whether the current action, the fog value or the four
// sphere floats follow the three counts.
constexpr std::uint32_t kSkyCurrentActionGiven = 0x01;
constexpr std::uint32_t kSkyFogGiven = 0x02;
constexpr std::uint32_t kSkySphereGiven = 0x04;

// The dynamic information's last two words.
constexpr std::size_t kWordA = 7;
constexpr std::size_t kWordB = 8;

// Smallest stored sizes, used to check counts against the bytes left. A visibility node is its
// plane floats and three numbers, and a proximal entry is a region index and a float.
constexpr std::size_t kVisNodeBytes = 28;
constexpr std::size_t kProximalBytes = 8;

// The next record of the region block, or null beyond the header's region count.
R3xRegion* takeRegion(R3xWorldReader* reader) {
  // A missing block and a full one both give null, so a record beyond the header's region count is
  // refused.
  if (reader->regionBlock == nullptr || reader->regionsMade >= reader->regionCount) {
    return nullptr;
  }
  // The slot is reset before use, so nothing left by a region discarded from it reaches the new
  // one.
  R3xRegion* region = &reader->regionBlock[reader->regionsMade++];
  *region = R3xRegion{};
  region->header = {R3X_TYPE_REGION, -1, nullptr, 0, 0};
  region->bounds.type = R3X_TYPE_VOLUME_5W;
  return region;
}

// The box sphere of the vertices with those indexes (the region's when indexes is null).
void boxSphere(R3xRegion* region, const float* vertices, std::uint32_t count,
               const std::int32_t* const* indexLists, const std::int32_t* listSizes,
               std::uint32_t listCount) {
  // The starting bounds of plus and minus 1e30 mean that when no vertex is visited, the centre
  // works out to 0 and the radius to 0.
  float low[3] = {1e30f, 1e30f, 1e30f};
  float high[3] = {-1e30f, -1e30f, -1e30f};
  // visit runs a function on each chosen vertex: every vertex below count when indexLists is null,
  // otherwise each index of each list. A vertex shared by several faces is visited more than once
  // without changing the result.
  const auto visit = [&](auto&& take) {
    if (indexLists == nullptr) {
      for (std::uint32_t v = 0; v < count; ++v) {
        take(vertices + 3 * std::size_t{v});
      }
      return;
    }
    for (std::uint32_t l = 0; l < listCount; ++l) {
      for (std::int32_t i = 0; i < listSizes[l]; ++i) {
        take(vertices + 3 * std::size_t(indexLists[l][i]));
      }
    }
  };
  visit([&](const float* v) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], v[axis]);
      high[axis] = std::max(high[axis], v[axis]);
    }
  });
  // The centre is the middle of the box, and the radius is the length of the largest distance from
  // it on each axis. For vertices (0,0,0) and (2,4,4) the centre is (1,2,2), the extent (1,2,2)
  // and the radius sqrt(1+4+4) = 3.
  float centre[3];
  float extent[3] = {0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    centre[axis] = (low[axis] + high[axis]) / 2;
  }
  visit([&](const float* v) {
    for (int axis = 0; axis < 3; ++axis) {
      extent[axis] = std::max(extent[axis], std::fabs(v[axis] - centre[axis]));
    }
  });
  region->bounds = {R3X_TYPE_VOLUME_5W, centre[0], centre[1], centre[2],
                    r3xSqrt(extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2])};
}

// Registers a finished region and enters its tag. False when it cannot be registered.
bool addRegion(R3xWorldReader* reader, R3xRegion* region) {
  // The region is registered first, so a region that fails to register is never entered in the
  // world's tag dictionary.
  if (r3xRegisterObject(reader->world, &region->header) != 0) {
    return false;
  }
  // An untagged region is registered but gets no tag entry.
  if (region->header.tag != nullptr) {
    r3xAddTag(reader->world, &region->header);
  }
  return true;
}

// What a mesh region record builds before it becomes a region.
struct MeshParts {
  R3xMeshGeometry* geometry;
  R3xObstacleList* obstacles;
};

// The geometry and obstacle list records that hold the parts as they are read, so that a
// failure frees everything through the region's own teardown.
bool allocateMeshParts(R3xRegion* region, MeshParts& parts) {
  // Both records are attached to the region even when one allocation fails, so discardRegion's
  // teardown reaches whichever one was made.
  parts.geometry = static_cast<R3xMeshGeometry*>(r3xMalloc(sizeof(R3xMeshGeometry)));
  parts.obstacles = static_cast<R3xObstacleList*>(r3xMalloc(sizeof(R3xObstacleList)));
  region->geometry = parts.geometry;
  region->obstacles = parts.obstacles;
  if (parts.geometry == nullptr || parts.obstacles == nullptr) {
    return false;
  }
  parts.geometry->type = R3X_TYPE_MESH_GEOMETRY;
  parts.obstacles->type = R3X_TYPE_OBSTACLE_LIST;
  return true;
}

template <typename T>
T* allocateArray(arena::ByteReader& in, std::uint32_t count) {
  // The extra byte keeps the request above zero when count is 0. A failed allocation also fails
  // the reader, so callers only need to return.
  auto* items = static_cast<T*>(r3xMalloc(std::size_t{count} * sizeof(T) + 1));
  if (items == nullptr) {
    in.Fail("out of memory");
  }
  return items;
}

bool readProximal(R3xWorldReader* reader, arena::ByteReader& in, R3xObstacleList* list,
                  std::uint32_t count) {
  // A count of zero, or one that does not fit the bytes left, leaves the list without proximal
  // entries. The reader's state then decides whether that is an error.
  if (!_r3xCountFits(in, count, kProximalBytes) || count == 0) {
    return in.ok();
  }
  list->proximal = allocateArray<R3xProximalRegion>(in, count);
  if (list->proximal == nullptr) {
    return false;
  }
  list->proximalCount = count;
  // Each entry is a region index, checked against the header's region count, followed by a float.
  // The first field of every entry is set to 1.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t index = in.U32();
    if (index >= reader->regionCount) {
      return in.Fail("proximal region out of range");
    }
    list->proximal[i] = {1, static_cast<std::int32_t>(index), in.F32()};
  }
  return in.ok();
}

bool readFaces(R3xWorldReader* reader, arena::ByteReader& in, R3xMeshGeometry* geometry,
               R3xObstacleList* list, std::uint32_t count) {
  const R3xWorld* world = reader->world;
  // Every face holds its flags, its corner count and a surface's two words.
  if (!_r3xCountFits(in, count, 4 * sizeof(std::uint32_t))) {
    return false;
  }
  geometry->faces = allocateArray<R3xRegionFace>(in, count);
  if (geometry->faces == nullptr) {
    return false;
  }
  geometry->faceCount = count;
  // The loop ends at the first failure, and the result is the reader's state, not the number of
  // faces read.
  for (std::uint32_t f = 0; f < count && in.ok(); ++f) {
    R3xRegionFace& face = geometry->faces[f];
    const std::uint32_t flags = in.U32();
    const std::uint32_t k = in.U32();
    if (!_r3xCountFits(in, k, sizeof(std::uint32_t))) {
      break;
    }
    face.polygon.type = R3X_TYPE_3D_SPRITE_FACE;
    // Faces index into the world's shared vertex array rather than into a copy.
    face.polygon.vertices = world->vertices;
    face.polygon.vertexIndexes = allocateArray<std::int32_t>(in, k);
    if (face.polygon.vertexIndexes == nullptr) {
      break;
    }
    face.polygon.vertexCount = static_cast<std::int32_t>(k);
    for (std::uint32_t i = 0; i < k; ++i) {
      const std::uint32_t index = in.U32();
      // An out-of-range index fails the reader but is still stored. The failed check below then
      // stops the loop before the surface is read.
      if (index >= world->vertexCount) {
        in.Fail("wall vertex out of range");
      }
      face.polygon.vertexIndexes[i] = static_cast<std::int32_t>(index);
    }
    // The surface reader is given the face's corner count k.
    if (in.failed() || !_r3xReadSurface(reader, in, &face.surface, k)) {
      break;
    }
    if ((flags & kFacePlaneGiven) != 0) {
      face.polygon.normal[0] = in.F32();
      face.polygon.normal[1] = in.F32();
      face.polygon.normal[2] = in.F32();
      face.polygon.distance = in.F32();
    } else {
      // A face of fewer than three corners has no plane to compute and keeps a zero plane.
      r3xPlaneFromIndexedPolygon(&face.polygon);
    }
    // When several faces carry the floor bit, the last one read sets the list's floor plane.
    if ((flags & kFaceFloor) != 0) {
      std::memcpy(list->floor, face.polygon.normal, sizeof face.polygon.normal);
      list->floor[3] = face.polygon.distance;
    }
  }
  return in.ok();
}

// A vertex of the world's shared array by index, or null after failing the reader.
float* vertexAt(const R3xWorldReader* reader, arena::ByteReader& in) {
  // The result points into the world's vertex array, so obstacles share vertices with the faces
  // instead of copying them.
  const std::uint32_t index = in.U32();
  if (index >= reader->world->vertexCount) {
    in.Fail("obstacle vertex out of range");
    return nullptr;
  }
  return reader->world->vertices + 3 * std::size_t{index};
}

// Obstacle face numbers start at 0, unlike visibility node numbers. The faces must already have
// been read by readFaces.
const R3xRegionFace* faceAt(const R3xMeshGeometry* geometry, arena::ByteReader& in) {
  const std::uint32_t index = in.U32();
  if (index >= geometry->faceCount) {
    in.Fail("obstacle face out of range");
    return nullptr;
  }
  return &geometry->faces[index];
}

bool readLine(const R3xWorldReader* reader, arena::ByteReader& in, R3xObstacle& obstacle) {
  // The geometry is attached to the obstacle before the checks, so it belongs to the obstacle even
  // when a vertex lookup then fails.
  auto* line = static_cast<R3xXYLine*>(r3xMalloc(sizeof(R3xXYLine)));
  obstacle.geometry = line;
  float* a = vertexAt(reader, in);
  float* b = vertexAt(reader, in);
  if (line == nullptr || b == nullptr || a == nullptr) {
    return in.Fail("line");
  }
  // The line lies in the XY plane: (nx, ny) is its unit normal and offset puts b on the line. For
  // a=(0,0) and b=(3,4): length 5, nx 0.8, ny -0.6, offset -(2.4 - 2.4) = 0.
  const float dx = b[0] - a[0];
  const float dy = b[1] - a[1];
  const float length = r3xSqrt(dx * dx + dy * dy);
  // A zero length divides by 1 instead.
  const float reciprocal = length != 0.0f ? 1.0f / length : 1.0f;
  // Both XY kinds share the same record layout, and only the type tag differs.
  line->type = obstacle.kind == R3X_OBSTACLE_XY_LINE ? R3X_TYPE_XY_LINE : R3X_TYPE_XY_EDGE;
  line->nx = dy * reciprocal;
  line->ny = -dx * reciprocal;
  line->offset = -(line->nx * b[0] + line->ny * b[1]);
  line->first = a;
  line->second = b;
  line->length = length;
  return true;
}

bool readEdge(const R3xWorldReader* reader, arena::ByteReader& in, R3xObstacle& obstacle) {
  auto* edge = static_cast<R3xXYZEdge*>(r3xMalloc(sizeof(R3xXYZEdge)));
  obstacle.geometry = edge;
  float* a = vertexAt(reader, in);
  float* b = vertexAt(reader, in);
  if (edge == nullptr || b == nullptr || a == nullptr) {
    return in.Fail("edge");
  }
  const float dx = b[0] - a[0];
  const float dy = b[1] - a[1];
  const float dz = b[2] - a[2];
  *edge = {R3X_TYPE_XYZ_EDGE, a, b, r3xSqrt(dx * dx + dy * dy + dz * dz)};
  return true;
}

bool readPlane(const R3xMeshGeometry* geometry, arena::ByteReader& in, R3xObstacle& obstacle) {
  auto* plane = static_cast<R3xPlane*>(r3xMalloc(sizeof(R3xPlane)));
  obstacle.geometry = plane;
  // The plane is copied from a face read earlier, which is why readFaces runs before
  // readObstacles.
  const R3xRegionFace* face = faceAt(geometry, in);
  if (plane == nullptr || face == nullptr) {
    return in.Fail("plane");
  }
  *plane = {R3X_TYPE_PLANE, face->polygon.normal[0], face->polygon.normal[1],
            face->polygon.normal[2], face->polygon.distance};
  return true;
}

bool readPolygon(const R3xWorldReader* reader, const R3xMeshGeometry* geometry,
                 arena::ByteReader& in, R3xObstacle& obstacle, std::int32_t kind) {
  auto* polygon = static_cast<R3xEdgePolygon*>(r3xMalloc(sizeof(R3xEdgePolygon)));
  obstacle.geometry = polygon;
  // Every polygon kind, including the plane-carrying and wall kinds, is stored as a plain edge
  // polygon. The kind argument still chooses how the polygon is read.
  obstacle.kind = R3X_OBSTACLE_EDGEPOLYGON;
  if (polygon == nullptr) {
    return in.Fail("out of memory");
  }
  // Non-wall kinds read their corners straight from the record, and only kEdgePolygonWithPlane
  // also reads a plane.
  if (kind != R3X_OBSTACLE_EDGEWALL) {
    return _r3xReadEdgePolygon(in, reader->world->vertices, reader->world->vertexCount,
                               kind == kEdgePolygonWithPlane, polygon);
  }
  // A wall reuses the corners and plane of a face that was already read, instead of reading its
  // own.
  const R3xRegionFace* face = faceAt(geometry, in);
  if (face == nullptr) {
    return false;
  }
  const R3xIndexedPolygon& source = face->polygon;
  if (!_r3xBuildEdgePolygon(source.vertices, source.vertexIndexes,
                            static_cast<std::uint32_t>(source.vertexCount), polygon)) {
    return in.Fail("out of memory");
  }
  std::memcpy(polygon->normal, source.normal, sizeof polygon->normal);
  polygon->distance = source.distance;
  // axisCode is 2 when x has the largest absolute normal component, 3 when y does and 1 when z
  // does, with ties going to x and then y. For the normal (0.2, -0.9, 0.3), b is largest, which
  // gives 3.
  const float a = std::fabs(polygon->normal[0]);
  const float b = std::fabs(polygon->normal[1]);
  const float c = std::fabs(polygon->normal[2]);
  polygon->axisCode = a >= b && a >= c ? 2 : (b >= c ? 3 : 1);
  return true;
}

bool readObstacles(R3xWorldReader* reader, arena::ByteReader& in, R3xMeshGeometry* geometry,
                   R3xObstacleList* list, std::uint32_t count, std::uint32_t cutting,
                   std::int32_t regionIndex) {
  // Every obstacle holds its flags, neighbour, kind and one number; collision takes `cutting`
  // leading obstacles.
  if (!_r3xCountFits(in, count, 4 * sizeof(std::uint32_t)) || cutting > count) {
    return in.Fail("obstacle counts");
  }
  list->obstacles = allocateArray<R3xObstacle>(in, count);
  if (list->obstacles == nullptr) {
    return false;
  }
  // The first `cutting` obstacles of the array are the cutting ones. A cutting count above the
  // total was refused above.
  list->cuttingCount = cutting;
  for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
    R3xObstacle& obstacle = list->obstacles[i];
    // The count grows before the obstacle is filled, so a failure partway through still leaves
    // this obstacle within the list's count.
    list->obstacleCount = i + 1;
    obstacle.type = R3X_TYPE_OBSTACLE;
    const std::uint32_t flags = in.U32();
    const std::uint32_t neighbour = in.U32();
    obstacle.kind = in.I32();
    obstacle.flags = flags & kObstacleFlags;
    // A neighbour of 0 means the region itself. A value from 1 to regionCount names region
    // neighbour - 1 and sets neighbourGiven, so a neighbour of 3 gives region index 2.
    if (neighbour == 0) {
      obstacle.neighbour = regionIndex;
    } else if (neighbour <= reader->regionCount) {
      obstacle.neighbour = static_cast<std::int32_t>(neighbour - 1);
      obstacle.neighbourGiven = -1;
    } else {
      return in.Fail("neighbour out of range");
    }
    // The kind readers' results are not checked here. A failure shows in the reader's state, which
    // ends the loop.
    switch (obstacle.kind) {
      case R3X_OBSTACLE_XY_VERTEX:
      case R3X_OBSTACLE_XYZ_VERTEX:
        obstacle.geometry = vertexAt(reader, in);
        break;
      case R3X_OBSTACLE_XY_LINE:
      case R3X_OBSTACLE_XY_EDGE:
        readLine(reader, in, obstacle);
        break;
      case R3X_OBSTACLE_XYZ_EDGE:
        readEdge(reader, in, obstacle);
        break;
      case R3X_OBSTACLE_PLANE:
        readPlane(geometry, in, obstacle);
        break;
      case R3X_OBSTACLE_EDGEPOLYGON:
      case kEdgePolygonWithPlane:
      case R3X_OBSTACLE_EDGEWALL:
        readPolygon(reader, geometry, in, obstacle, obstacle.kind);
        break;
      default:
        // The teardown frees nothing for a kind it does not know.
        obstacle.kind = R3X_OBSTACLE_XY_VERTEX;
        return in.Fail("unknown obstacle kind");
    }
    // User data is read only while the reader is still sound.
    if ((flags & kObstacleUserData) != 0 && in.ok()) {
      char* data = nullptr;
      _r3xReadUserData(in, &data);
      obstacle.userData = data;
    }
  }
  return in.ok();
}

// Checks that walks from the first node end: no node names it as a child and no chain of
// children comes back to where it started. Two nodes may share a child.
bool visLinksAreSound(const R3xVisNode* nodes, std::uint32_t count) {
  // Child pointers are turned back into array indexes, with -1 for none, for _r3xTreeIsAcyclic.
  const auto indexOf = [&](const R3xVisNode* child) -> std::int64_t {
    return child == nullptr ? -1 : child - nodes;
  };
  // Walks start at the first node, so any node naming it as a child would close a loop.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (nodes[i].front == nodes || nodes[i].back == nodes) {
      return false;
    }
  }
  return _r3xTreeIsAcyclic(count, [&](std::uint32_t i, int side) {
    return indexOf(side == 0 ? nodes[i].front : nodes[i].back);
  });
}

bool readVisNodes(arena::ByteReader& in, R3xMeshGeometry* geometry, std::uint32_t count,
                  std::uint32_t listCount) {
  // Zero nodes leave the region without a visibility tree, and that is not an error.
  if (!_r3xCountFits(in, count, kVisNodeBytes) || count == 0) {
    return in.ok();
  }
  geometry->visNodes = allocateArray<R3xVisNode>(in, count);
  if (geometry->visNodes == nullptr) {
    return false;
  }
  geometry->visNodeCount = count;
  R3xVisNode* nodes = geometry->visNodes;
  // Numbers from 1; 0, or a number above the count, names none.
  const auto nodeAt = [&](std::uint32_t number) {
    return number >= 1 && number <= count ? nodes + (number - 1) : nullptr;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    R3xVisNode& node = nodes[i];
    for (float& value : node.plane) {
      value = in.F32();
    }
    const std::uint32_t list = in.U32();
    // List numbers also start at 1. A number out of range leaves the node without a list, and so
    // does every number when no lists were made.
    node.list = list >= 1 && list <= listCount ? geometry->visLists + (list - 1) : nullptr;
    node.front = nodeAt(in.U32());
    node.back = nodeAt(in.U32());
  }
  // The links are checked only after every node is read, since a child may come later in the
  // array.
  if (in.ok() && !visLinksAreSound(nodes, count)) {
    in.Fail("visibility tree links");
  }
  return in.ok();
}

// The visible list array, made before the nodes that point into it.
bool allocateVisLists(arena::ByteReader& in, R3xMeshGeometry* geometry, std::uint32_t count) {
  // Every list holds at least its count.
  if (!_r3xCountFits(in, count, sizeof(std::uint16_t)) || count == 0) {
    return in.ok();
  }
  geometry->visLists = allocateArray<R3xVisibleList>(in, count);
  // A failed allocation records zero lists, so the node and list readers that follow find none.
  geometry->visListCount = geometry->visLists == nullptr ? 0 : count;
  return in.ok();
}

// The counts of the visible lists; their region indexes follow in the record, or lie in the
// ".VIS" member in record order when the world has one.
bool readVisLists(R3xWorldReader* reader, arena::ByteReader& in, R3xMeshGeometry* geometry) {
  // This runs after readVisNodes, whose nodes already point at these lists; only the lists'
  // contents are filled in here.
  const std::uint32_t count = geometry->visListCount;
  R3xVisData* shared = reader->visData;
  // The shared data gains one reference for each geometry that has lists, even if every one of its
  // lists is empty.
  if (count != 0 && shared != nullptr) {
    // The lists point into the view from now on, which the geometry keeps mapped.
    geometry->visData = shared;
    ++shared->refCount;
  }
  // A coded list's entries are run codes, not regions: only a plain list's are checked.
  const bool plain = geometry->encodedVisibility == 0;
  for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
    R3xVisibleList& list = geometry->visLists[i];
    // Each list starts with a 16-bit count, and an empty list keeps no regions.
    const std::uint32_t n = in.U16();
    if (n == 0) {
      continue;
    }
    const std::uint8_t* indexes = nullptr;
    if (shared != nullptr) {
      // The shared data is used in record order: each list takes the next n two-byte entries and
      // moves the cursor past them. Regions must therefore be read in the order they were written.
      if (std::size_t{n} * 2 > reader->visLeft) {
        return in.Fail("visible list past the visibility data");
      }
      indexes = reader->visCursor;
      reader->visCursor += std::size_t{n} * 2;
      reader->visLeft -= std::size_t{n} * 2;
      // The list is the member's own little-endian entries, used in place without a copy.
      static_assert(std::endian::native == std::endian::little,
                    "visible lists point into the visibility data");
      list.regions = const_cast<std::uint16_t*>(reinterpret_cast<const std::uint16_t*>(indexes));
    } else {
      // Without shared data the entries follow in the record itself and are copied into a new
      // array.
      indexes = in.Span(std::size_t{n} * 2).data();
      list.regions = indexes == nullptr ? nullptr : allocateArray<std::uint16_t>(in, n);
      if (list.regions == nullptr) {
        return in.Fail("visible list");
      }
    }
    list.count = n;
    // For either source, a second reader over the same bytes walks the entries for the range check
    // and the copy.
    arena::ByteReader entries(indexes, std::size_t{n} * 2);
    for (std::uint32_t r = 0; r < n; ++r) {
      const std::uint16_t entry = entries.U16();
      // For example, with 10 regions an entry of 10 fails a plain list, while a coded list keeps
      // it.
      if (plain && entry >= reader->regionCount) {
        return in.Fail("visible region out of range");
      }
      if (shared == nullptr) {
        list.regions[r] = entry;
      }
    }
  }
  return in.ok();
}

// Frees what a region record made for a region that did not come into being.
void discardRegion(R3xWorldReader* reader, R3xRegion* region) {
  // This is decided before teardown: a sky region owns its vertex array, while a mesh region
  // points at the world's.
  const bool ownVertices = region->vertices != reader->world->vertices;
  r3xDestroyRegionData(reader->world, region);
  if (ownVertices) {
    r3xFree(region->vertices);
  }
  *region = R3xRegion{};
  // The slot is handed back so the next record reuses it, which matches only when this region was
  // the last one taken.
  --reader->regionsMade;
}

// The region's sphere, dynamic information words and user data at the end of a mesh region.
bool readMeshTail(arena::ByteReader& in, R3xRegion* region, std::uint32_t flags) {
  // When no sphere is given, it is computed from the corners of every face.
  if ((flags & kSphereGiven) != 0) {
    region->bounds.x = in.F32();
    region->bounds.y = in.F32();
    region->bounds.z = in.F32();
    region->bounds.radius = in.F32();
  } else {
    const R3xMeshGeometry* geometry = _r3xMeshGeometry(region);
    auto* lists = static_cast<const std::int32_t**>(
        r3xMalloc(std::size_t{geometry->faceCount} * sizeof(std::int32_t*) + 1));
    auto* sizes = static_cast<std::int32_t*>(
        r3xMalloc(std::size_t{geometry->faceCount} * sizeof(std::int32_t) + 1));
    if (lists == nullptr || sizes == nullptr) {
      r3xFree(lists);
      r3xFree(sizes);
      return in.Fail("out of memory");
    }
    for (std::uint32_t f = 0; f < geometry->faceCount; ++f) {
      lists[f] = geometry->faces[f].polygon.vertexIndexes;
      sizes[f] = geometry->faces[f].polygon.vertexCount;
    }
    // count is ignored because index lists are given, and a region with no faces gets centre 0 and
    // radius 0.
    boxSphere(region, region->vertices, 0, lists, sizes, geometry->faceCount);
    r3xFree(lists);
    r3xFree(sizes);
  }
  if ((flags & kWordAGiven) != 0) {
    // The words go into the region info made for this record, which exists by this point.
    region->info->loaderWords[kWordA] = in.U32();
  }
  if ((flags & kWordBGiven) != 0) {
    region->info->loaderWords[kWordB] = in.U32();
  }
  char* userData = nullptr;
  // User data is read only after the earlier fields succeed.
  if (in.ok() && _r3xReadUserData(in, &userData)) {
    region->userData = userData;
  }
  return in.ok();
}

}  // namespace

void* _r3xReadMeshRegionRecord(R3xWorldReader* reader) {
  // Active region records get the second info type, and all other records the first.
  const std::int32_t infoType = reader->recordType == R3X_RECORD_ACTIVE_REGION
                                    ? R3X_TYPE_REGION_INFO_B
                                    : R3X_TYPE_REGION_INFO;
  arena::ByteReader in = _r3xPayload(reader);
  const char* tag = _r3xTagName(reader, in, in.I32());
  const std::uint32_t flags = in.U32();
  auto* ambient = static_cast<R3xLight*>(_r3xResolveObject(reader, in, in.I32(), {R3X_TYPE_LIGHT}));
  // One word of the header is skipped unread.
  in.U32();
  const std::uint32_t proximalCount = in.U32();
  const std::uint32_t renderVertexCount = in.U32();
  const std::uint32_t faceCount = in.U32();
  const std::uint32_t obstacleCount = in.U32();
  const std::uint32_t cuttingCount = in.U32();
  const std::uint32_t visNodeCount = in.U32();
  const std::uint32_t visListCount = in.U32();
  // A render vertex count beyond the world's vertices is kept as stored worlds have it; users
  // bound it by the world's vertex count.
  if (in.failed()) {
    return nullptr;
  }
  R3xRegion* region = takeRegion(reader);
  if (region == nullptr) {
    return nullptr;
  }
  // The index of the slot just taken, which an obstacle with neighbour 0 uses as its own region.
  const auto regionIndex = static_cast<std::int32_t>(reader->regionsMade - 1);
  region->header.tag = tag == nullptr ? nullptr : _r3xCopyString(tag);
  region->vertices = reader->world->vertices;
  region->info = _r3xMakeRegionInfo(infoType);
  MeshParts parts{};
  // A tag that was given but could not be copied counts as a failure, as does missing info or a
  // part that was not made.
  bool built = (tag == nullptr || region->header.tag != nullptr) && region->info != nullptr &&
               allocateMeshParts(region, parts);
  if (built) {
    R3xMeshGeometry* geometry = parts.geometry;
    // The geometry keeps the light only when r3xAddRef returns 0.
    if (ambient != nullptr && r3xAddRef(&ambient->header) == 0) {
      geometry->ambient = ambient;
    }
    geometry->renderVertexCount = renderVertexCount;
    geometry->regionFog = (flags & kRegionFog) != 0 ? 1 : 0;
    geometry->encodedVisibility = (flags & kEncodedVisibility) != 0 ? 1 : 0;
    // The order matters: obstacles need the faces, nodes need the list array, and the lists need
    // the coding flag set above. The first false stops the rest.
    built = readProximal(reader, in, parts.obstacles, proximalCount) &&
            readFaces(reader, in, geometry, parts.obstacles, faceCount) &&
            readObstacles(reader, in, geometry, parts.obstacles, obstacleCount, cuttingCount,
                          regionIndex) &&
            allocateVisLists(in, geometry, visListCount) &&
            readVisNodes(in, geometry, visNodeCount, geometry->visListCount) &&
            readVisLists(reader, in, geometry) && readMeshTail(in, region, flags) &&
            addRegion(reader, region);
  }
  if (!built) {
    // Any failure goes through discardRegion, which tears down what was attached and hands back
    // the slot.
    discardRegion(reader, region);
    return nullptr;
  }
  return region;
}

void* _r3xReadIndexedRegionRecord(R3xWorldReader* reader) {
  arena::ByteReader in = _r3xPayload(reader);
  const char* tag = _r3xTagName(reader, in, in.I32());
  const std::uint32_t flags = in.U32();
  auto* ambient = static_cast<R3xLight*>(_r3xResolveObject(reader, in, in.I32(), {R3X_TYPE_LIGHT}));
  const std::uint32_t vertexCount = in.U32();
  const std::uint32_t actionCount = in.U32();
  const std::uint32_t surfaceCount = in.U32();
  // When their bits are clear, the current action defaults to 0, the fog to 0 and the sphere to
  // all zeros.
  const std::uint32_t current = (flags & kSkyCurrentActionGiven) != 0 ? in.U32() : 0;
  const float fog = (flags & kSkyFogGiven) != 0 ? in.F32() : 0.0f;
  float sphere[4] = {};
  if ((flags & kSkySphereGiven) != 0) {
    for (float& value : sphere) {
      value = in.F32();
    }
  }
  // Each vertex needs three floats and each surface at least two words. Counts larger than the
  // bytes left allow are refused before a slot is taken.
  if (!_r3xCountFits(in, vertexCount, 3 * sizeof(float)) ||
      !_r3xCountFits(in, surfaceCount, 2 * sizeof(std::uint32_t))) {
    return nullptr;
  }
  R3xRegion* region = takeRegion(reader);
  if (region == nullptr) {
    return nullptr;
  }
  region->header.tag = tag == nullptr ? nullptr : _r3xCopyString(tag);
  // Unlike a mesh region, a sky region owns its vertex array, which discardRegion frees.
  region->vertices = allocateArray<float>(in, vertexCount * 3);
  region->vertexCount = vertexCount;
  for (std::size_t i = 0; in.ok() && i < std::size_t{vertexCount} * 3; ++i) {
    region->vertices[i] = in.F32();
  }
  R3xAction* actions = nullptr;
  std::uint32_t levels = 0;
  // Surfaces are allocated only after the actions are read. surfacesRead counts the complete
  // surfaces, so that only they have UVs freed on failure.
  R3xSurface* surfaces = in.ok() && _r3xReadActions(in, actionCount, &actions, &levels)
                             ? allocateArray<R3xSurface>(in, surfaceCount)
                             : nullptr;
  std::uint32_t surfacesRead = 0;
  while (surfaces != nullptr && surfacesRead < surfaceCount &&
         _r3xReadSurface(reader, in, &surfaces[surfacesRead], R3X_ANY_CORNERS)) {
    ++surfacesRead;
  }
  R3xIndexedGeometry* geometry =
      in.ok() ? static_cast<R3xIndexedGeometry*>(r3xMalloc(sizeof(R3xIndexedGeometry))) : nullptr;
  // Any failure above leaves the reader failed, so no geometry is allocated and everything made so
  // far is released here.
  if (geometry == nullptr) {
    _r3xFreeActions(actions, actionCount);
    if (surfaces != nullptr) {
      _r3xFreeSurfaceUVs(surfaces, surfacesRead);
    }
    r3xFree(surfaces);
    discardRegion(reader, region);
    return nullptr;
  }
  *geometry = {R3X_TYPE_INDEXED_GEOMETRY,
               nullptr,
               actionCount,
               actions,
               static_cast<std::int32_t>(current),
               surfaceCount,
               surfaces,
               -1,
               fog};
  if (ambient != nullptr && r3xAddRef(&ambient->header) == 0) {
    geometry->ambient = ambient;
  }
  region->geometry = geometry;
  // A given sphere takes priority. Otherwise the sphere is computed from all vertices, and with no
  // vertices the bounds stay as takeRegion set them.
  if ((flags & kSkySphereGiven) != 0) {
    region->bounds = {R3X_TYPE_VOLUME_5W, sphere[0], sphere[1], sphere[2], sphere[3]};
  } else if (vertexCount > 0) {
    boxSphere(region, region->vertices, vertexCount, nullptr, nullptr, 0);
  }
  char* userData = nullptr;
  const bool read = _r3xReadUserData(in, &userData);
  // The pointer is stored before the check, so it belongs to the region even when the read or the
  // registration fails.
  region->userData = userData;
  if (!read || !addRegion(reader, region)) {
    discardRegion(reader, region);
    return nullptr;
  }
  return region;
}
