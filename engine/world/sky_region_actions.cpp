/*
 * Builds a sky region from its parsed parts in a fixed order. The begin step takes the next record
 * of the region block and marks it as a sky. The vertex step moves the vertex array into that
 * region. The end step wraps the actions and surfaces in indexed geometry, sets the bounds and
 * user data, and registers the region. The steps share the context's region work, so
 * parSetSkyRegionVertices and parEndSkyRegion rely on parBeginSkyRegion having left a region open.
 */
#include "engine/core/memory.h"
#include "engine/core/region.h"
#include "engine/core/surface.h"
#include "engine/world/action_list.h"
#include "engine/world/file_number.h"
#include "engine/world/parse_context.h"
#include "engine/world/parse_result.h"
#include "engine/world/region_actions.h"
#include "engine/world/region_geometry.h"
#include "engine/world/region_work.h"

namespace {

// A sky without FOGDISTANCE is never fogged.
constexpr float kNoFog = 1e30f;

}  // namespace

std::int32_t parBeginSkyRegion(R3xParseContext* context, char* tag) {
  R3xRegionWork* work = _parRegionWork(context);
  // _parTakeRegion frees the tag itself when it fails, so the tag is freed here only when no work
  // record could be made.
  if (work == nullptr) {
    r3xFree(tag);
    return PAR_STOP;
  }
  if (_parTakeRegion(context, work, tag) == nullptr) {
    return PAR_STOP;
  }
  work->openIsSky = true;
  return 0;
}

std::int32_t parSetSkyRegionVertices(R3xParseContext* context, R3xParseList* vertices) {
  R3xRegion* region = context->regionWork->open;
  // With no vertex clause the region keeps the vertices it had after being cleared.
  if (vertices == nullptr) {
    return 0;
  }
  // The count comes from the byte size, so it holds for any element size. For example, 4 elements
  // of 12 bytes give 48 bytes, which divided by 12 gives 4 vertices, and so do 12 single floats.
  const std::uint64_t bytes = std::uint64_t{parListCount(vertices)} * vertices->elementSize;
  region->vertexCount = static_cast<std::uint32_t>(bytes / (3 * sizeof(float)));
  region->vertices = static_cast<float*>(parListDetach(vertices));
  return 0;
}

std::int32_t parEndSkyRegion(R3xParseContext* context, R3xParsedActionList* actions,
                             R3xSkyRegionTail* tail) {
  R3xRegionWork* work = context->regionWork;
  R3xRegion* region = work->open;
  const std::uint32_t actionCount = parListCount(&actions->actions);
  const std::uint32_t surfaceCount = parListCount(&actions->surfaces);
  // CURRENTACTION is 1-based in the file and becomes an index here, with 0 when the clause is
  // absent. A missing FOGDISTANCE becomes kNoFog.
  R3xIndexedGeometry* geometry = parCreateIndexedGeometry(
      actionCount, static_cast<R3xAction*>(actions->actions.data),
      tail->currentActionGiven != 0 ? parIndexOfNumber(tail->currentAction) : 0, surfaceCount,
      static_cast<R3xSurface*>(actions->surfaces.data), work->ambient,
      tail->fogGiven != 0 ? tail->fogDistance : kNoFog);
  // On failure the whole action list, arrays included, is freed.
  if (geometry == nullptr) {
    parFreeActionList(actions);
    parError(context, "out of memory");
    return PAR_STOP;
  }
  // The sprite parts of a sky are not kept; they stay in the world.
  parListDetach(&actions->actions);
  parListDetach(&actions->surfaces);
  parFreeActionList(actions);
  region->geometry = geometry;
  // A written sphere is stored as-is. Otherwise the bounds are computed from the region.
  if (tail->sphereGiven != 0) {
    region->bounds = {R3X_TYPE_VOLUME_5W, tail->sphere[0], tail->sphere[1], tail->sphere[2],
                      tail->sphere[3]};
  } else if (CreateBoundingSphere(context, region) != 0) {
    return PAR_STOP;
  }
  // The user data moves to the region. Clearing the tail's pointer keeps a later free of the tail
  // from releasing it too.
  region->userData = tail->userData;
  tail->userData = nullptr;
  return _parAddFinishedRegion(context, work, region);
}
