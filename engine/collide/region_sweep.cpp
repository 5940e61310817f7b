/*
 * Sweeps a single sphere or a sphere list along the query's segment, either through the world's
 * regions or against a given array of actors, and reports the contacts, sorted by time when the
 * motion has length. The start regions are tested first. Each later contact is reported only after
 * every region entered before it has been tested, so regions reached through passable obstacles
 * are searched as the sweep reaches them. sweepRegion moves the segment, and a list's owning
 * actor, to the region's entry point and restores both afterwards. Times inside a region are
 * relative to its entry, while contacts and candidate entry times are absolute.
 */
#include <algorithm>

#include "engine/collide/candidate_list.h"
#include "engine/collide/collision_math.h"
#include "engine/collide/contact_list.h"
#include "engine/collide/object_tests.h"
#include "engine/collide/sphere_list_sweep.h"
#include "engine/collide/sweep_drivers.h"
#include "engine/collide/sweep_edge.h"
#include "engine/collide/sweep_edge_polygon.h"
#include "engine/collide/sweep_plane.h"
#include "engine/collide/sweep_point.h"
#include "engine/collide/sweep_query.h"
#include "engine/collide/sweep_report.h"
#include "engine/collide/sweep_result.h"
#include "engine/collide/sweep_status.h"
#include "engine/core/obstacle.h"
#include "engine/core/region.h"
#include "engine/core/sphere_list.h"

namespace {

// The dispatchers below pick the sphere-list variants when this holds, and otherwise the
// single-sphere tests on query->segment.
bool isList(const R3xSweepQuery* query) { return query->sphereList != nullptr; }

std::int32_t report(R3xSweepQuery* query, R3xContact* contact) {
  return isList(query) ? _r3xReportSweepListContact(query, contact)
                       : _r3xReportSweepContact(query, contact);
}

// A motion that did not stop ends at its end, with nothing remaining; only a single sphere swept
// through the regions leaves the remaining distance as it was.
void writeEnd(R3xSweepQuery* query, bool againstList) {
  // Each output is written only when the caller supplied its pointer; either may be null.
  if (query->outPosition != nullptr) {
    for (int i = 0; i < 3; ++i) {
      query->outPosition[i] = query->segment.end[i];
    }
  }
  if ((againstList || isList(query)) && query->outRemaining != nullptr) {
    *query->outRemaining = 0.0f;
  }
}

std::int32_t sweepVertex(R3xSweepQuery* query, std::int32_t kind, const float* vertex,
                         float* time) {
  // An XY vertex is tested in 2D, as a circle or as list members against the point; the other
  // vertex kind takes the 3D test. The time is relative to the segment's current start, which
  // sweepRegion has moved to the region's entry point.
  if (kind == R3X_OBSTACLE_XY_VERTEX) {
    return isList(query) ? _r3xSweepSphereListPoint2D(query, vertex, query->mode, time)
                         : _r3xSweepCirclePoint2D(&query->segment, vertex, query->mode, time);
  }
  return isList(query) ? _r3xSweepSphereListPoint(query, vertex, query->mode, time)
                       : _r3xSweepSpherePoint(&query->segment, vertex, query->mode, time);
}

// The line, XY edge, plane and polygon tests; false for another kind.
bool runAcrossTest(R3xSweepQuery* query, const R3xObstacle* obstacle, R3xSweepResult* result) {
  const void* g = obstacle->geometry;
  const std::uint32_t mode = query->mode;
  const R3xSweepSegment* s = &query->segment;
  switch (obstacle->kind) {
    case R3X_OBSTACLE_XY_LINE:
      // Each test writes its touch, crossing, leave and feature fields into result; the
      // conditional expression is evaluated only for that effect.
      isList(query)
          ? _r3xSweepSphereListLine2D(query, static_cast<const R3xXYLine*>(g), mode, result)
          : _r3xSweepCircleLine2D(s, static_cast<const R3xXYLine*>(g), mode, result);
      return true;
    case R3X_OBSTACLE_XY_EDGE:
      isList(query)
          ? _r3xSweepSphereListEdge2D(query, static_cast<const R3xXYEdge*>(g), mode, result)
          : _r3xSweepCircleEdge2D(s, static_cast<const R3xXYEdge*>(g), mode, result);
      return true;
    case R3X_OBSTACLE_PLANE:
      isList(query) ? _r3xSweepSphereListPlane(query, static_cast<const R3xPlane*>(g), mode, result)
                    : _r3xSweepSpherePlane(s, static_cast<const R3xPlane*>(g), mode, result);
      return true;
    case R3X_OBSTACLE_EDGEPOLYGON:
      isList(query)
          ? _r3xSweepSphereListEdgePolygon(query, static_cast<const R3xEdgePolygon*>(g), mode,
                                           result)
          : _r3xSweepSphereEdgePolygon(s, static_cast<const R3xEdgePolygon*>(g), mode, result);
      return true;
    // An unlisted kind reports false, which testObstacle turns into R3X_SWEEP_FAILED.
    default:
      return false;
  }
}

// Lines and planes are touched as a whole; edges and polygons may name a piece.
bool sweepAcross(R3xSweepQuery* query, const R3xObstacle* obstacle, R3xSweepResult* result) {
  // Cleared so the check below can see whether the test named a piece; when it named none, the
  // whole obstacle becomes the feature.
  result->feature = nullptr;
  if (!runAcrossTest(query, obstacle, result)) {
    return false;
  }
  if (result->feature == nullptr) {
    result->featureKind = obstacle->kind;
    result->feature = obstacle->geometry;
  }
  return true;
}

std::int32_t testObstacle(R3xSweepQuery* query, R3xRegion* region, std::int32_t index,
                          R3xObstacle* obstacle, float entryTime, R3xRegionSweepState* state) {
  // Whether the obstacle leads out of the region; passable obstacles still add contacts but never
  // lower the blocking time.
  const std::int32_t passable = _r3xObstacleLeadsOut(query, obstacle, index);
  const std::int32_t kind = obstacle->kind;
  if (kind == R3X_OBSTACLE_XY_VERTEX || kind == R3X_OBSTACLE_XYZ_VERTEX) {
    const auto* vertex = static_cast<const float*>(obstacle->geometry);
    float t = 0.0f;
    // No hit, so there is nothing to add and the obstacle loop moves on.
    if (sweepVertex(query, kind, vertex, &t) == 0) {
      return R3X_DONE;
    }
    // Contact times are absolute. For example, a region entered at 4 with a vertex hit at t = 1.5
    // gives a contact at 5.5, while state->blocking keeps the relative 1.5.
    const std::int32_t added = _r3xAddObstacleContact(query, R3X_CONTACT_TOUCH, region, obstacle,
                                                      kind, vertex, passable, entryTime + t, 0);
    // Blocking counts only when the contact was accepted and the obstacle is solid.
    if (added == R3X_DONE && passable == 0) {
      state->blocking = std::min(state->blocking, t);
    }
    return added;
  }
  R3xSweepResult result{};
  // XYZ edges add their touch here. Unlike the across kinds, they queue no neighbour region and
  // record no crossing or leave.
  if (kind == R3X_OBSTACLE_XYZ_EDGE) {
    const auto* edge = static_cast<const R3xXYZEdge*>(obstacle->geometry);
    isList(query) ? _r3xSweepSphereListEdge(query, edge, query->mode, &result)
                  : _r3xSweepSphereEdge(&query->segment, edge, query->mode, &result);
    if (result.touch == 0) {
      return R3X_DONE;
    }
    const std::int32_t added =
        _r3xAddObstacleContact(query, R3X_CONTACT_TOUCH, region, obstacle, result.featureKind,
                               result.feature, passable, entryTime + result.touchTime, 0);
    if (added == R3X_DONE && passable == 0) {
      state->blocking = std::min(state->blocking, result.touchTime);
    }
    return added;
  }
  // The remaining kinds go through _r3xAddSweepCandidate, which also records crossing and leaving.
  if (!sweepAcross(query, obstacle, &result)) {
    return R3X_SWEEP_FAILED;
  }
  if (result.touch == 0) {
    return R3X_DONE;
  }
  return _r3xAddSweepCandidate(query, &result, region, obstacle, passable, entryTime, state);
}

// The tested region's obstacles, in times relative to the entry time.
std::int32_t testObstacles(R3xSweepQuery* query, R3xRegion* region, float entryTime,
                           R3xRegionSweepState* state) {
  // A region without an obstacle list has nothing to stop the sweep.
  const R3xObstacleList* list = _r3xRegionObstacles(region);
  if (list == nullptr) {
    return R3X_DONE;
  }
  const std::int32_t index = region->header.slot;
  // Obstacles are tested in list order. The first result other than R3X_DONE ends the region's
  // test with that result, leaving the later obstacles untested.
  for (std::uint32_t i = 0; i < list->obstacleCount; ++i) {
    R3xObstacle* obstacle = &list->obstacles[i];
    if ((obstacle->flags & R3X_OBSTACLE_FLOOR) != 0 && query->testFlagged == 0) {
      continue;
    }
    if (obstacle->kind == 1) {
      continue;
    }
    const std::int32_t result = testObstacle(query, region, index, obstacle, entryTime, state);
    if (result != R3X_DONE) {
      return result;
    }
  }
  return R3X_DONE;
}

// The region routine of the moving sphere or sphere list.
std::int32_t sweepCandidate(R3xSweepQuery* query, R3xSweepCandidate* entry,
                            float* earliestBlocking) {
  return isList(query) ? _r3xSweepSphereListRegion(query, entry, earliestBlocking)
                       : _r3xSweepSphereRegion(query, entry, earliestBlocking);
}

// The candidates still to test and the sweep's earliest blocking time.
struct Scan {
  R3xSweepQuery* query;
  // Earliest absolute time at which a solid obstacle stops the motion; sweepRegion skips regions
  // entered after it.
  float blocking;
  // Next unvisited candidate as returned by _r3xNextUnvisitedCandidate, or null when none is left.
  R3xSweepCandidate* next;
  // Result of the last candidate test, returned when the sweep ends.
  std::int32_t result;

  // Tests the next candidate; its contacts stay unsorted after the sorted run. False on failure.
  bool testNext() {
    // The next candidate is looked up only after the test, since the test may insert or re-sort
    // candidates through _r3xAddSweepCandidate.
    result = sweepCandidate(query, next, &blocking);
    next = _r3xNextUnvisitedCandidate(query);
    return result == R3X_DONE;
  }
};

// Sorts the contacts from firstNew on and merges them into the sorted run.
void mergeNew(R3xContactList* list, std::uint32_t firstNew) {
  if (list->count > firstNew) {
    _r3xSortContacts(list, firstNew);
  }
}

std::int32_t sweepThroughRegions(R3xSweepQuery* query) {
  // A zero-length motion becomes an overlap test at the start position instead of a sweep.
  if (query->segment.distance == 0.0f) {
    return isList(query) ? _r3xOverlapSphereList(query) : _r3xOverlapSphere(query);
  }
  // Gathers the regions that segment.radius touches at the start; these form the first candidates.
  const std::int32_t gathered = _r3xGatherTouchedRegions(query, query->segment.radius);
  if (gathered != R3X_DONE) {
    writeEnd(query, false);
    return gathered;
  }
  // blocking starts at R3X_NO_TIME, so no region is skipped until a solid obstacle has been found.
  Scan scan{query, R3X_NO_TIME, nullptr, 1};
  // Counted before the loop, so only the start regions are tested here. Regions queued meanwhile
  // by passable obstacles wait for the ordered loop below.
  const std::uint32_t startRegions = query->candidateCount;
  for (std::uint32_t i = 0; i < startRegions; ++i) {
    scan.result = sweepCandidate(query, &query->candidates[i], &scan.blocking);
    if (scan.result != R3X_DONE) {
      writeEnd(query, false);
      return scan.result;
    }
  }
  R3xContactList* list = query->contacts;
  // Sorts every contact from the start regions into the index run that the loop reports from.
  _r3xSortContacts(list, 0);
  std::uint32_t position = 0;
  scan.next = _r3xNextUnvisitedCandidate(query);
  // Each pass either reports one contact or tests one more region. The loop ends when every
  // contact has been reported and no unvisited candidate is left, or when a report stops the
  // sweep.
  for (;;) {
    if (position < list->count) {
      // Regions entered before the next contact may hold an earlier one; all that are entered
      // before it are tested, and their contacts merged at once.
      const std::uint32_t firstNew = list->count;
      const float nextTime = list->index[position]->time;
      // For example, with the next contact at 6, candidates entering at 3 and 5 are tested first,
      // while one entering at 7 waits until that contact has been reported.
      while (scan.next != nullptr && scan.next->entryTime < nextTime) {
        if (!scan.testNext()) {
          writeEnd(query, false);
          return scan.result;
        }
      }
      mergeNew(list, firstNew);
      // A stop returns without calling writeEnd.
      if (report(query, list->index[position]) == R3X_SWEEP_STOPPED) {
        return scan.result;
      }
      ++position;
      continue;
    }
    if (scan.next == nullptr) {
      break;
    }
    // No contact is pending, so the next region is tested whatever its entry time; its contacts
    // are reported on the following passes.
    const std::uint32_t firstNew = list->count;
    if (!scan.testNext()) {
      writeEnd(query, false);
      return scan.result;
    }
    mergeNew(list, firstNew);
  }
  // The motion ran to its end without a stop.
  writeEnd(query, false);
  return scan.result;
}

std::int32_t sweepAgainstList(R3xSweepQuery* query, std::uint32_t actorCount,
                              R3xActor* const* actors) {
  R3xContactList* list = query->contacts;
  for (std::uint32_t i = 0; i < actorCount; ++i) {
    if (actors[i] == nullptr) {
      continue;
    }
    // A zero-length query tests overlap. Otherwise each actor is swept from time 0 and adds its
    // contacts to the shared list.
    const std::int32_t result = query->segment.distance == 0.0f
                                    ? _r3xOverlapObject(query, actors[i])
                                    : _r3xSweepObject(query, actors[i], 0.0f);
    if (result != R3X_DONE) {
      // A failed overlap test writes nothing; a failed sweep still writes the end position and a
      // zero remaining distance.
      if (query->segment.distance != 0.0f) {
        writeEnd(query, true);
      }
      return result;
    }
  }
  if (query->segment.distance == 0.0f) {
    // All at time 0, in the order found; nothing is written without a stop.
    for (std::uint32_t i = 0; i < list->count; ++i) {
      if (report(query, &list->contacts[i]) == R3X_SWEEP_STOPPED) {
        return R3X_DONE;
      }
    }
    return R3X_DONE;
  }
  // Moving contacts are reported in time order through the sorted index.
  _r3xSortContacts(list, 0);
  for (std::uint32_t i = 0; i < list->count; ++i) {
    if (report(query, list->index[i]) == R3X_SWEEP_STOPPED) {
      return R3X_DONE;
    }
  }
  // No report stopped the motion, so the end position is written and the remaining distance is set
  // to 0, for a single sphere as for a list.
  writeEnd(query, true);
  return R3X_DONE;
}

}  // namespace

// Records a touch on a line, XY edge, plane or polygon and updates the region's state. Solid
// obstacles lower the relative blocking time, and passable ones queue their neighbour region at
// the absolute touch time. A crossing contact and the leave time follow when the test found them.
std::int32_t _r3xAddSweepCandidate(R3xSweepQuery* query, const R3xSweepResult* result,
                                   R3xRegion* region, R3xObstacle* obstacle, std::int32_t passable,
                                   float entryTime, R3xRegionSweepState* state) {
  const float t = result->touchTime;
  // startsBehind goes with the touch contact and, below, suppresses the crossing contact.
  std::int32_t added =
      _r3xAddObstacleContact(query, R3X_CONTACT_TOUCH, region, obstacle, result->featureKind,
                             result->feature, passable, entryTime + t, result->startsBehind);
  if (added != R3X_DONE) {
    return added;
  }
  if (passable == 0) {
    state->blocking = std::min(state->blocking, t);
  } else {
    const float at = entryTime + t;
    // A neighbour that is already listed moves earlier when this touch reaches it sooner. For
    // example, a neighbour listed at 8 and touched at 5 is re-sorted to 5; a later touch leaves it
    // where it is.
    R3xSweepCandidate* listed = _r3xFindCandidate(query, obstacle->neighbour);
    if (listed == nullptr) {
      if (_r3xInsertCandidateByTime(query, obstacle->neighbour, at) == R3X_SWEEP_FAILED) {
        return R3X_SWEEP_FAILED;
      }
    } else if (listed->entryTime > at) {
      _r3xResortCandidate(query, listed, at);
    }
  }
  // The crossing contact names the whole obstacle as its feature rather than the touched piece.
  if (result->startsBehind == 0 && result->cross != 0) {
    added = _r3xAddObstacleContact(query, R3X_CONTACT_CROSS, region, obstacle, obstacle->kind,
                                   obstacle->geometry, passable, entryTime + result->crossTime, 0);
    if (added != R3X_DONE) {
      return added;
    }
    // Only the earliest passable crossing is kept. sweepRegion compares it with the blocking time
    // to decide whether to clear the crossed region's atStart flag.
    if (passable != 0 && result->crossTime < state->passableCross) {
      state->passableCross = result->crossTime;
      state->crossedInto = obstacle->neighbour;
    }
  }
  if (result->leave != 0) {
    // The earliest leave over the region's obstacles becomes the region's leave time, which
    // sweepRegion turns into entry->exitTime.
    state->leave = std::min(state->leave, result->leaveTime);
  }
  return R3X_DONE;
}

namespace {

// The region routine of both forms: a list's members are placed from its actor, which stands at
// the region's start while the region is tested.
std::int32_t sweepRegion(R3xSweepQuery* query, R3xSweepCandidate* entry, float* earliestBlocking) {
  const float entryTime = entry->entryTime;
  R3xRegion* region = r3xGetRegion(query->world, entry->region);
  // A missing region fails the whole sweep.
  if (region == nullptr) {
    return R3X_SWEEP_FAILED;
  }
  R3xSweepSegment& segment = query->segment;
  // The segment and the carrier's placement are saved because both are changed in place below and
  // must be restored after the region.
  const R3xSweepSegment saved = segment;
  R3xActor* carrier = isList(query) ? query->sphereList->owner : nullptr;
  const R3xPlacement carrierPlacement = carrier != nullptr ? carrier->placement : R3xPlacement{};
  // A start region, with entry time 0, is tested from the segment's own start.
  if (entryTime != 0.0f) {
    // The sweep is already stopped before this region is reached, so the region is marked visited
    // without being tested.
    if (*earliestBlocking < entryTime) {
      entry->visited = 1;
      query->scanStart = query->candidateCount;
      return R3X_DONE;
    }
    for (int i = 0; i < 3; ++i) {
      // Times are measured in the same units as distance. For example, with distance 10 and entry
      // time 4, the start moves 4 along direction and 6 remains.
      segment.start[i] = saved.start[i] + saved.direction[i] * entryTime;
    }
    segment.distance = saved.distance - entryTime;
    // The list's members are placed from its actor.
    if (carrier != nullptr) {
      carrier->placement.x = segment.start[0];
      carrier->placement.y = segment.start[1];
      carrier->placement.z = segment.start[2];
    }
  }
  R3xRegionSweepState state{R3X_NO_TIME, R3X_NO_TIME, -1, R3X_NO_TIME};
  const float memberMargin = query->memberMargin;
  // Obstacle tests run with memberMargin at 0; the caller's value is restored before the object
  // tests.
  query->memberMargin = 0.0f;
  std::int32_t result = testObstacles(query, region, entryTime, &state);
  query->memberMargin = memberMargin;
  // exitTime is absolute, built from the earliest leave that _r3xAddSweepCandidate recorded.
  entry->exitTime = entryTime + state.leave;
  // A passable crossing before any solid block means the motion enters that neighbour before it
  // stops, so the neighbour's atStart flag is cleared.
  if (state.passableCross < state.blocking) {
    R3xSweepCandidate* crossed = _r3xFindCandidate(query, state.crossedInto);
    if (crossed != nullptr) {
      crossed->atStart = 0;
    }
  }
  if (result == R3X_DONE) {
    // Only a block that was found lowers the sweep-wide earliest blocking time, converted to
    // absolute time.
    if (state.blocking < R3X_NO_TIME) {
      *earliestBlocking = std::min(*earliestBlocking, entryTime + state.blocking);
    }
    // The region's objects are tested only when the obstacle pass finished with R3X_DONE, still
    // from the moved segment.
    result = isList(query) ? _r3xSweepSphereListObjects(query, entry, region, entryTime)
                           : _r3xSweepSphereObjects(query, entry, region, entryTime);
  }
  // Marked visited whatever the tests returned.
  entry->visited = 1;
  // Restoring the segment makes the next region start from the original motion, not from this
  // region's entry point.
  segment = saved;
  if (carrier != nullptr) {
    carrier->placement = carrierPlacement;
  }
  return result;
}

}  // namespace

std::int32_t _r3xSweepSphereRegion(R3xSweepQuery* query, R3xSweepCandidate* entry,
                                   float* earliestBlocking) {
  return sweepRegion(query, entry, earliestBlocking);
}

std::int32_t _r3xSweepSphereListRegion(R3xSweepQuery* query, R3xSweepCandidate* entry,
                                       float* earliestBlocking) {
  return sweepRegion(query, entry, earliestBlocking);
}

std::int32_t _r3xSweepSphere(R3xSweepQuery* query) { return sweepThroughRegions(query); }

std::int32_t _r3xSweepSphereList(R3xSweepQuery* query) { return sweepThroughRegions(query); }

std::int32_t _r3xSweepSphereAgainstList(R3xSweepQuery* query, std::uint32_t actorCount,
                                        R3xActor* const* actors) {
  return sweepAgainstList(query, actorCount, actors);
}

std::int32_t _r3xSweepSphereListAgainstList(R3xSweepQuery* query, std::uint32_t actorCount,
                                            R3xActor* const* actors) {
  return sweepAgainstList(query, actorCount, actors);
}
