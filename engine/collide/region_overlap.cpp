/*
 * Tests a sphere or sphere list at rest against the world by walking regions outward from the
 * query's own region. For each unvisited candidate region, the region's obstacles are tested and
 * then its actors. Each overlapping obstacle becomes a touch contact at time 0, and an overlapping
 * cutting obstacle that leads out appends its neighbour region as a new candidate, so the walk
 * spreads as far as the overlap reaches. Once no unvisited candidate remains, the collected
 * contacts are reported in order. Both entry points share this walk, and each test picks the list
 * or single-sphere form by whether the query has a sphere list.
 */
#include "engine/collide/candidate_list.h"
#include "engine/collide/contact_list.h"
#include "engine/collide/object_tests.h"
#include "engine/collide/sphere_list_overlap.h"
#include "engine/collide/sphere_overlap.h"
#include "engine/collide/sweep_drivers.h"
#include "engine/collide/sweep_query.h"
#include "engine/collide/sweep_report.h"
#include "engine/collide/sweep_status.h"
#include "engine/core/obstacle.h"
#include "engine/core/region.h"

namespace {

// Whether the sphere (or list) at rest overlaps the obstacle: 1, 0, or R3X_SWEEP_FAILED for a
// kind that is not tested.
std::int32_t overlaps(const R3xSweepQuery* query, const R3xObstacle* obstacle) {
  // The list-form tests take the list itself; the centre c and radius r serve only the
  // single-sphere form.
  const void* g = obstacle->geometry;
  const R3xSphereList* list = query->sphereList;
  const float* c = query->segment.start;
  const float r = query->segment.radius;
  switch (obstacle->kind) {
    case R3X_OBSTACLE_XY_VERTEX:
      return list != nullptr ? _r3xSphereListHitsPoint2D(list, static_cast<const float*>(g))
                             : _r3xCircleHitsPoint2D(c, r, static_cast<const float*>(g));
    case R3X_OBSTACLE_XYZ_VERTEX:
      return list != nullptr ? _r3xSphereListHitsPoint(list, 0.0f, static_cast<const float*>(g))
                             : _r3xSphereHitsPoint(c, r, static_cast<const float*>(g));
    case R3X_OBSTACLE_XY_LINE:
      return list != nullptr ? _r3xSphereListHitsLine2D(list, static_cast<const R3xXYLine*>(g))
                             : _r3xCircleHitsLine2D(c, r, static_cast<const R3xXYLine*>(g));
    case R3X_OBSTACLE_XY_EDGE:
      return list != nullptr ? _r3xSphereListHitsEdge2D(list, static_cast<const R3xXYEdge*>(g))
                             : _r3xCircleHitsEdge2D(c, r, static_cast<const R3xXYEdge*>(g));
    case R3X_OBSTACLE_XYZ_EDGE:
      return list != nullptr ? _r3xSphereListHitsEdge(list, static_cast<const R3xXYZEdge*>(g))
                             : _r3xSphereHitsEdge(c, r, static_cast<const R3xXYZEdge*>(g));
    case R3X_OBSTACLE_PLANE:
      return list != nullptr ? _r3xSphereListHitsPlane(list, static_cast<const R3xPlane*>(g))
                             : _r3xSphereHitsPlane(c, r, static_cast<const R3xPlane*>(g));
    case R3X_OBSTACLE_EDGEPOLYGON:
      return list != nullptr
                 ? _r3xSphereListHitsEdgePolygon(list, static_cast<const R3xEdgePolygon*>(g))
                 : _r3xSphereHitsEdgePolygon(c, r, static_cast<const R3xEdgePolygon*>(g));
    default:
      // This failure is passed straight back by overlapObstacles and ends the whole walk.
      return R3X_SWEEP_FAILED;
  }
}

std::int32_t overlapObstacles(R3xSweepQuery* query, R3xRegion* region) {
  const R3xObstacleList* list = _r3xRegionObstacles(region);
  if (list == nullptr) {
    return R3X_DONE;
  }
  const std::int32_t index = region->header.slot;
  // Only obstacles with an index below this count may append their neighbour as a candidate; later
  // ones still give contacts.
  const std::uint32_t cutting = _r3xCuttingCount(list);
  for (std::uint32_t i = 0; i < list->obstacleCount; ++i) {
    R3xObstacle* obstacle = &list->obstacles[i];
    // Floor-flagged obstacles are tested only when the query's testFlagged is set; kind 1 is never
    // tested.
    if (((obstacle->flags & R3X_OBSTACLE_FLOOR) != 0 && query->testFlagged == 0) ||
        obstacle->kind == 1) {
      continue;
    }
    const std::int32_t overlap = overlaps(query, obstacle);
    if (overlap == R3X_SWEEP_FAILED) {
      return R3X_SWEEP_FAILED;
    }
    if (overlap == 0) {
      continue;
    }
    // The same passable value is stored in the contact, whether or not a candidate is added.
    const std::int32_t passable = _r3xObstacleLeadsOut(query, obstacle, index);
    if (passable != 0 && i < cutting &&
        _r3xAddCandidate(query, obstacle->neighbour) == R3X_SWEEP_FAILED) {
      return R3X_SWEEP_FAILED;
    }
    // Any result other than R3X_DONE from the append is reported as R3X_SWEEP_FAILED.
    if (_r3xAddObstacleContact(query, R3X_CONTACT_TOUCH, region, obstacle, obstacle->kind,
                               obstacle->geometry, passable, 0.0f, 0) != R3X_DONE) {
      return R3X_SWEEP_FAILED;
    }
  }
  return R3X_DONE;
}

std::int32_t overlapRegions(R3xSweepQuery* query) {
  // If the starting region cannot be added, nothing is tested and the query fails.
  if (_r3xAddCandidate(query, query->placement->region) == R3X_SWEEP_FAILED) {
    return R3X_SWEEP_FAILED;
  }
  // The loop ends when no unvisited candidate is left, so regions appended by overlapObstacles
  // during this pass are visited later.
  while (R3xSweepCandidate* entry = _r3xNextUnvisitedCandidate(query)) {
    R3xRegion* region = r3xGetRegion(query->world, entry->region);
    if (region == nullptr) {
      return R3X_SWEEP_FAILED;
    }
    // Candidates are only appended here: the entry stays where it is.
    std::int32_t result = overlapObstacles(query, region);
    if (result == R3X_DONE) {
      // Actors are tested only when the region's obstacles all went through.
      result = _r3xOverlapSphereObjects(query, region);
    }
    // The entry is marked visited before its result is checked.
    entry->visited = 1;
    if (result != R3X_DONE) {
      return result;
    }
  }
  // All at time 0, in the order found; nothing is written without a stop.
  R3xContactList* list = query->contacts;
  for (std::uint32_t i = 0; i < list->count; ++i) {
    R3xContact* contact = &list->contacts[i];
    const std::int32_t go = query->sphereList != nullptr
                                ? _r3xReportSweepListContact(query, contact)
                                : _r3xReportSweepContact(query, contact);
    // A stop from the report ends reporting early, but the query still returns R3X_DONE.
    if (go == R3X_SWEEP_STOPPED) {
      break;
    }
  }
  return R3X_DONE;
}

}  // namespace

std::int32_t _r3xOverlapSphere(R3xSweepQuery* query) { return overlapRegions(query); }

std::int32_t _r3xOverlapSphereList(R3xSweepQuery* query) { return overlapRegions(query); }
