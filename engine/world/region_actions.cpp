/*
 * Builds a world's regions while a text world is parsed. parBeginRegionBlock sizes one array of
 * regions and the world's region words. parBeginRegion takes the next slot as the open region;
 * walls, proximal regions and obstacles then collect in the shared region work. parEndRegion
 * attaches geometry, bounds, the obstacle list and info, then hands the region to the world.
 * parEndRegionBlock requires every declared region to be taken and checks the world tree's leaves
 * against them. Most calls read context->regionWork and work->open without a null check, so they
 * must follow the begin calls that set them.
 */
#include "engine/world/region_actions.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/light.h"
#include "engine/core/math_plane.h"
#include "engine/core/memory.h"
#include "engine/core/obstacle.h"
#include "engine/core/region.h"
#include "engine/core/region_internal.h"
#include "engine/core/surface.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/world.h"
#include "engine/world/parse_context.h"
#include "engine/world/parse_result.h"
#include "engine/world/region_geometry.h"
#include "engine/world/region_info.h"
#include "engine/world/region_work.h"

namespace {

// Visible lists hold 16-bit region indexes.
constexpr std::int32_t kMaxRegions = 65536;

// An all-zero plane means none was given, and parAddWall then computes it from the polygon.
bool planeIsSet(const float plane[4]) {
  // -0.0 compares equal to 0.
  return plane[0] != 0 || plane[1] != 0 || plane[2] != 0 || plane[3] != 0;
}

bool planeIsFinite(const R3xIndexedPolygon& polygon) {
  return std::isfinite(polygon.normal[0]) && std::isfinite(polygon.normal[1]) &&
         std::isfinite(polygon.normal[2]) && std::isfinite(polygon.distance);
}

// Frees each face's UVs and vertex indexes before the list itself, because the list holds faces by
// value.
void freeFaces(R3xParseList* faces) {
  for (std::uint32_t i = 0; i < parListCount(faces); ++i) {
    auto* face = static_cast<R3xRegionFace*>(parListAt(faces, i));
    r3xFree(face->surface.uv);
    r3xFree(face->polygon.vertexIndexes);
  }
  parListFree(faces);
}

void freeVisibleLists(R3xParseList* lists) {
  for (std::uint32_t i = 0; i < parListCount(lists); ++i) {
    r3xFree(static_cast<R3xVisibleList*>(parListAt(lists, i))->regions);
  }
  parListFree(lists);
}

// Frees what the region being built holds and what the work still holds for it.
void discardOpenRegion(R3xParseContext* context, R3xRegionWork* work) {
  if (R3xRegion* region = work->open) {
    // Only a sky region without indexed geometry has its vertices freed here. Any other region's
    // vertex pointer is cleared without freeing.
    const bool ownVertices = work->openIsSky && _r3xIndexedGeometry(region) == nullptr;
    r3xDestroyRegionData(context->world, region);
    if (ownVertices) {
      r3xFree(region->vertices);
    }
    region->vertices = nullptr;
  }
  work->open = nullptr;
  parListFree(&work->proximal);
  freeFaces(&work->faces);
  _parFreeObstacles(&work->obstacles);
  parListFree(&work->visNodes);
  freeVisibleLists(&work->visLists);
  work->ambient = nullptr;
  // Clears the context's current region only when one is set.
  if (context->currentRegion != nullptr) {
    parSetCurrentRegion(context, nullptr, 0);
  }
}

// Region numbers in the text are 1-based: with 10 regions, 1 to 10 pass, while 0 and 11 fail.
bool regionNumberIsValid(const R3xRegionWork* work, std::int32_t number) {
  return number >= 1 && static_cast<std::uint32_t>(number) <= work->regionCount;
}

std::int32_t makeObstacleList(R3xParseContext* context, R3xRegionWork* work, R3xRegion* region) {
  auto* list = static_cast<R3xObstacleList*>(r3xMalloc(sizeof(R3xObstacleList)));
  if (list == nullptr) {
    parError(context, "could not allocate Collision Info");
    return PAR_STOP;
  }
  list->type = R3X_TYPE_OBSTACLE_LIST;
  std::memcpy(list->floor, work->floor, sizeof list->floor);
  list->obstacleCount = parListCount(&work->obstacles);
  list->cuttingCount = work->cuttingCount;
  list->obstacles = static_cast<R3xObstacle*>(parListDetach(&work->obstacles));
  // proximalGiven is true only for a declared count of at least 1. Otherwise nothing is detached,
  // and the work's list is freed on the next line.
  if (work->proximalGiven) {
    list->proximalCount = parListCount(&work->proximal);
    list->proximal = static_cast<R3xProximalRegion*>(parListDetach(&work->proximal));
  }
  parListFree(&work->proximal);
  region->obstacles = list;
  return 0;
}

}  // namespace

// Takes ownership of tag. It becomes the region header's tag, or it is freed when no block was
// begun, the block has ended or no slot is left.
R3xRegion* _parTakeRegion(R3xParseContext* context, R3xRegionWork* work, char* tag) {
  if (work->regions == nullptr || work->blockEnded || work->regionsTaken >= work->regionCount) {
    r3xFree(tag);
    parError(context, "NUMREGIONS is invalid");
    return nullptr;
  }
  // Regions are handed out in order, so after this regionsTaken is the 1-based number of the
  // region just taken.
  R3xRegion* region = &work->regions[work->regionsTaken++];
  *region = R3xRegion{};
  // Slot -1 marks a region the world has not taken yet; _parAddFinishedRegion tests this.
  region->header = {R3X_TYPE_REGION, -1, tag, 0, 0};
  region->bounds.type = R3X_TYPE_VOLUME_5W;
  work->open = region;
  // Per-region state left over from the previous region is reset here.
  work->ambient = nullptr;
  work->renderVertexCount = 0;
  work->proximalGiven = false;
  work->cuttingCount = 0;
  std::memset(work->floor, 0, sizeof work->floor);
  return region;
}

std::int32_t _parAddFinishedRegion(R3xParseContext* context, R3xRegionWork* work,
                                   R3xRegion* region) {
  // Cleared first so that, after a failure, discardOpenRegion does not tear down this region a
  // second time.
  work->open = nullptr;
  if (parAddRegionToWorld(context, region) != 0) {
    // Only a region without a world slot is torn down here; a region with a slot belongs to the
    // world.
    if (region->header.slot < 0) {
      const bool ownVertices = _r3xIndexedGeometry(region) != nullptr;
      r3xDestroyRegionData(context->world, region);
      // Without indexed geometry, the vertices pointer, which parSetRenderVertexCount aimed at the
      // world's vertices, is cleared after the data is destroyed.
      if (!ownVertices) {
        region->vertices = nullptr;
      }
    }
    // Once any region holds a world slot, the array belongs to the world and parFreeRegionWork
    // must not free it.
    work->blockOwnedByWorld = work->blockOwnedByWorld || region->header.slot >= 0;
    return PAR_STOP;
  }
  work->blockOwnedByWorld = true;
  return 0;
}

// Creates the region work on first use. On allocation failure it reports the error and returns
// null, and a later call tries again.
R3xRegionWork* _parRegionWork(R3xParseContext* context) {
  if (context->regionWork == nullptr) {
    context->regionWork = static_cast<R3xRegionWork*>(r3xMalloc(sizeof(R3xRegionWork)));
    if (context->regionWork == nullptr) {
      parError(context, "out of memory");
    }
  }
  return context->regionWork;
}

// Discards the open region first so its lists are freed, then frees the region array unless the
// world owns it.
void parFreeRegionWork(R3xParseContext* context) {
  R3xRegionWork* work = context->regionWork;
  if (work == nullptr) {
    return;
  }
  discardOpenRegion(context, work);
  if (!work->blockOwnedByWorld) {
    r3xFree(work->regions);
  }
  parListFree(&work->worldNodes);
  r3xFree(work);
  context->regionWork = nullptr;
}

std::int32_t parBeginRegionBlock(R3xParseContext* context, std::int32_t count) {
  R3xWorld* world = context->world;
  R3xRegionWork* work = _parRegionWork(context);
  if (work == nullptr) {
    return PAR_STOP;
  }
  // A second block would put its regions after the first ones and replace the region words.
  if (work->regions != nullptr || world->regions.count != 0 || world->regionWords != nullptr) {
    parError(context, "only one region block is allowed in a world");
    return PAR_STOP;
  }
  // Zero and negative counts fail here, as well as counts above kMaxRegions.
  if (count < 1 || count > kMaxRegions) {
    parError(context, "NUMREGIONS is invalid");
    return PAR_STOP;
  }
  const auto n = static_cast<std::uint32_t>(count);
  work->regions = static_cast<R3xRegion*>(r3xMalloc(std::size_t{n} * sizeof(R3xRegion)));
  world->regionWords =
      static_cast<std::uint32_t*>(r3xMalloc(std::size_t{n} * sizeof(std::uint32_t)));
  if (work->regions == nullptr || world->regionWords == nullptr) {
    parError(context, "out of memory");
    return PAR_STOP;
  }
  work->regionCount = n;
  work->regionsTaken = 0;
  return 0;
}

std::int32_t parEndRegionBlock(R3xParseContext* context) {
  R3xRegionWork* work = context->regionWork;
  // Having fewer regions than declared fails here; extra regions are already refused by
  // _parTakeRegion.
  if (work == nullptr || work->regionsTaken != work->regionCount) {
    parError(context, "NUMREGIONS is invalid");
    return PAR_STOP;
  }
  work->blockEnded = true;
  // A world tree read before the regions is checked against them now.
  return _parCheckWorldTreeLeaves(context, work);
}

std::int32_t parBeginRegion(R3xParseContext* context, std::int32_t infoType, char* tag) {
  R3xRegionWork* work = _parRegionWork(context);
  if (work == nullptr) {
    r3xFree(tag);
    return PAR_STOP;
  }
  R3xRegion* region = _parTakeRegion(context, work, tag);
  if (region == nullptr) {
    return PAR_STOP;
  }
  work->openIsSky = false;
  work->infoType = infoType;
  // The new region becomes current together with its 1-based number.
  parSetCurrentRegion(context, region, static_cast<std::int32_t>(work->regionsTaken));
  return 0;
}

// Takes ownership of name and frees it on every path. The light goes into work->ambient, and
// parEndWalls passes it to the mesh geometry. Without region work, the light is created but not
// kept.
std::int32_t parSetRegionAmbientLight(R3xParseContext* context, char* name) {
  R3xRegionWork* work = context->regionWork;
  R3xObjectHeader* definition = r3xFindTagOfType(context->world, name, R3X_TYPE_LIGHT_DEF);
  if (definition == nullptr) {
    parError(context, "no definition for light: %s", name);
    r3xFree(name);
    return PAR_STOP;
  }
  r3xFree(name);
  R3xLight* light = r3xCreateLight(context->world, reinterpret_cast<R3xLightDef*>(definition));
  if (light == nullptr) {
    parError(context, "could not create light");
    return PAR_STOP;
  }
  if (work != nullptr) {
    work->ambient = light;
  }
  return 0;
}

std::int32_t parBeginProximalRegions(R3xParseContext* context, std::int32_t count) {
  R3xRegionWork* work = context->regionWork;
  // A negative count fails before the list is set up, and the error text says which check failed.
  if (count < 0 || parListInit(&work->proximal, sizeof(R3xProximalRegion),
                               static_cast<std::uint32_t>(count)) != 0) {
    parError(context, count < 0 ? "NUMPROXIMALREGIONS is invalid" : "out of memory");
    return PAR_STOP;
  }
  work->proximalGiven = count >= 1;
  return 0;
}

std::int32_t parAddProximalRegion(R3xParseContext* context, std::int32_t region, float distance) {
  R3xRegionWork* work = context->regionWork;
  if (!regionNumberIsValid(work, region)) {
    parError(context, "PROXIMALREGION %d is out of range", region);
    return PAR_STOP;
  }
  // Stored 0-based, so region 3 becomes index 2.
  const R3xProximalRegion entry{1, region - 1, distance};
  if (parListAppend(&work->proximal, &entry) != 0) {
    parError(context, "out of memory");
    return PAR_STOP;
  }
  return 0;
}

std::int32_t parEndProximalRegions(R3xParseContext* context) {
  // The number of entries added must equal the declared count.
  if (!parListMatchesDeclared(&context->regionWork->proximal)) {
    parError(context, "NUMPROXIMALREGIONS is invalid");
    return PAR_STOP;
  }
  return 0;
}

std::int32_t parSetRenderVertexCount(R3xParseContext* context, std::int32_t count) {
  R3xRegionWork* work = context->regionWork;
  const R3xWorld* world = context->world;
  // Render vertices are the world's vertices. Stored worlds may declare more than the world
  // has; the count is kept as written, and only the world's vertices get vertex normals.
  if (count < 0) {
    parError(context, "NUMRENDERVERTICES is invalid");
    return PAR_STOP;
  }
  work->renderVertexCount = static_cast<std::uint32_t>(count);
  // The region keeps no vertices of its own and points at the world's array. currentVertexCount
  // gives later vertex numbers the world's range. This needs an open region.
  work->open->vertexCount = 0;
  work->open->vertices = world->vertices;
  context->currentVertexCount = world->vertexCount;
  return 0;
}

std::int32_t parBeginWalls(R3xParseContext* context, std::int32_t count) {
  R3xRegionWork* work = context->regionWork;
  if (count < 0 ||
      parListInit(&work->faces, sizeof(R3xRegionFace), static_cast<std::uint32_t>(count)) != 0) {
    parError(context, count < 0 ? "NUMWALLS is invalid" : "out of memory");
    return PAR_STOP;
  }
  return 0;
}

std::int32_t parAddWall(R3xParseContext* context, std::int32_t floor, const float plane[4],
                        R3xParseList* vertexNumbers, R3xSurface* surface) {
  R3xRegionWork* work = context->regionWork;
  const R3xWorld* world = context->world;
  R3xRegionFace face{};
  // The face takes over the surface's UVs; clearing surface->uv keeps the caller from freeing
  // them.
  face.surface = *surface;
  surface->uv = nullptr;
  face.polygon.type = R3X_TYPE_3D_SPRITE_FACE;
  if (vertexNumbers != nullptr) {
    face.polygon.vertexCount = static_cast<std::int32_t>(parListCount(vertexNumbers));
    face.polygon.vertexIndexes = static_cast<std::int32_t*>(parListDetach(vertexNumbers));
  }
  face.polygon.vertices = world->vertices;
  // If the append fails, no list holds the face, so its UVs and indexes are freed here.
  if (parListAppend(&work->faces, &face) != 0) {
    r3xFree(face.surface.uv);
    r3xFree(face.polygon.vertexIndexes);
    parError(context, "out of memory");
    return PAR_STOP;
  }
  // From here on the face is in the list, so after any later error freeFaces releases it.
  auto* added =
      static_cast<R3xRegionFace*>(parListAt(&work->faces, parListCount(&work->faces) - 1));
  R3xIndexedPolygon& polygon = added->polygon;
  for (std::int32_t i = 0; i < polygon.vertexCount; ++i) {
    const std::int32_t number = polygon.vertexIndexes[i];
    // Vertex numbers are 1-based against the world's vertices: with 100 vertices, 1 to 100 pass
    // and become 0 to 99.
    if (number < 1 || static_cast<std::uint32_t>(number) > world->vertexCount) {
      parError(context, "wall vertex %d is out of range", number);
      return PAR_STOP;
    }
    polygon.vertexIndexes[i] = number - 1;
  }
  if (planeIsSet(plane)) {
    std::memcpy(polygon.normal, plane, 3 * sizeof(float));
    polygon.distance = plane[3];
  } else if (r3xPlaneFromIndexedPolygon(&polygon) < 0 || !planeIsFinite(polygon)) {
    parError(context, "could not calculate normal");
    return PAR_STOP;
  }
  // A floor wall's plane becomes the region's floor, which makeObstacleList copies into the
  // obstacle list. With several floor walls, the last one wins.
  if (floor != 0) {
    std::memcpy(work->floor, polygon.normal, 3 * sizeof(float));
    work->floor[3] = polygon.distance;
  }
  return 0;
}

std::int32_t parEndWalls(R3xParseContext* context) {
  R3xRegionWork* work = context->regionWork;
  if (!parListMatchesDeclared(&work->faces)) {
    parError(context, "NUMWALLS is invalid");
    return PAR_STOP;
  }
  const std::uint32_t count = parListCount(&work->faces);
  R3xMeshGeometry* geometry = parCreateMeshGeometry(
      count, static_cast<R3xRegionFace*>(work->faces.data), work->renderVertexCount, work->ambient);
  if (geometry == nullptr) {
    parError(context, "out of memory");
    return PAR_STOP;
  }
  // Detaching after success hands the face array to the geometry, so the work no longer frees it.
  // On failure, the faces stay in the work.
  parListDetach(&work->faces);
  work->open->geometry = geometry;
  return 0;
}

std::int32_t parBeginObstacles(R3xParseContext* context, std::int32_t count,
                               std::int32_t cuttingCount) {
  R3xRegionWork* work = context->regionWork;
  if (count < 0) {
    parError(context, "NUMOBSTACLES is invalid");
    return PAR_STOP;
  }
  // Collision takes that many leading obstacles as the cutting ones.
  if (cuttingCount < 0 || cuttingCount > count) {
    parError(context, "NUMCUTTINGOBSTACLES is invalid");
    return PAR_STOP;
  }
  if (parListInit(&work->obstacles, sizeof(R3xObstacle), static_cast<std::uint32_t>(count)) != 0) {
    parError(context, "out of memory");
    return PAR_STOP;
  }
  work->cuttingCount = static_cast<std::uint32_t>(cuttingCount);
  return 0;
}

std::int32_t parEndObstacles(R3xParseContext* context) {
  if (!parListMatchesDeclared(&context->regionWork->obstacles)) {
    parError(context, "NUMOBSTACLES is invalid");
    return PAR_STOP;
  }
  return 0;
}

std::int32_t parEndRegion(R3xParseContext* context, R3xRegionTail* tail) {
  R3xRegionWork* work = context->regionWork;
  R3xRegion* region = work->open;
  // Needs the geometry that parEndWalls set.
  auto* geometry = static_cast<R3xMeshGeometry*>(region->geometry);
  geometry->regionFog = tail->regionFog;
  geometry->encodedVisibility = tail->encodedVisibility;
  if (parCheckVisibleRegions(context, geometry) != 0) {
    // Any failure before _parAddFinishedRegion leaves the region in work->open, where
    // discardOpenRegion frees it.
    return PAR_STOP;
  }
  if (tail->sphereGiven != 0) {
    region->bounds = {R3X_TYPE_VOLUME_5W, tail->sphere[0], tail->sphere[1], tail->sphere[2],
                      tail->sphere[3]};
  } else if (CreateBoundingSphere(context, region) != 0) {
    return PAR_STOP;
  }
  region->userData = tail->userData;
  // The user data moves to the region, and the tail no longer holds it.
  tail->userData = nullptr;
  parSetCurrentRegion(context, nullptr, 0);
  if (makeObstacleList(context, work, region) != 0) {
    return PAR_STOP;
  }
  region->info = _r3xMakeRegionInfo(work->infoType);
  if (region->info == nullptr) {
    parError(context, "could not allocate memory for lights in region dynamic info");
    return PAR_STOP;
  }
  // Vertex normals are built only for gouraud regions, once the region is otherwise complete.
  if (tail->gouraud != 0 && parBuildRegionVertexNormals(context, geometry) != 0) {
    return PAR_STOP;
  }
  return _parAddFinishedRegion(context, work, region);
}
