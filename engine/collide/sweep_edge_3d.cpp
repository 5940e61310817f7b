/*
 * Sweeps a sphere against one XYZ edge. The common normal of the edge and the motion gives the
 * distance between their lines. The motion is then measured across the edge, within the plane both
 * lines run along, to find when the centre comes within the radius of the edge's line. The
 * along-edge position at that time picks the edge itself or one end vertex. Motion parallel to the
 * edge goes to touchParallel.
 */
#include "engine/collide/box_pretest.h"
#include "engine/collide/collision_math.h"
#include "engine/collide/sweep_edge.h"
#include "engine/collide/sweep_point.h"
#include "engine/collide/sweep_result.h"
#include "engine/collide/sweep_segment.h"
#include "engine/collide/test_options.h"
#include "engine/core/math_plane.h"
#include "engine/core/math_vector.h"
#include "engine/core/obstacle.h"

namespace {

void cross(const float* a, const float* b, float* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

void touchVertex(const R3xSweepSegment* segment, const float* vertex, std::uint32_t options,
                 R3xSweepResult* result) {
  float time = 0.0f;
  if (_r3xSweepSpherePoint(segment, vertex, options & ~R3X_TEST_BOX, &time) != 0) {
    result->touch = 1;
    result->touchTime = time;
    result->featureKind = R3X_OBSTACLE_XYZ_VERTEX;
    result->feature = vertex;
  }
}

void touchParallel(const R3xSweepSegment* segment, const R3xXYZEdge* edge, const float* e,
                   std::uint32_t options, R3xSweepResult* result) {
  const float* first = edge->first;
  const float length = edge->length;
  const float r = segment->radius;
  const float w[3] = {segment->start[0] - first[0], segment->start[1] - first[1],
                      segment->start[2] - first[2]};
  // e has the edge's length, so dividing by length gives the along coordinate in distance units.
  // d2 is the squared distance from the start to the edge's line, which a parallel motion keeps
  // constant.
  const float as = r3xDot3(w, e) / length;
  const float d2 = r3xDot3(w, w) - as * as;
  if (!(d2 < r * r)) {
    return;
  }
  const float v[3] = {segment->end[0] - first[0], segment->end[1] - first[1],
                      segment->end[2] - first[2]};
  const float ae = r3xDot3(v, e) / length;
  const float* vertex = nullptr;
  float u = 0.0f;
  if (as >= 0.0f && as > length && ae < as) {
    vertex = edge->second;
    u = as - length;
  } else if (as < 0.0f && ae > as) {
    vertex = first;
    u = -as;
  } else {
    return;
  }
  float time = 0.0f;
  if (_r3xApproachTime(u, r * r - d2, r, segment->distance, (options & R3X_SWEEP_EXACT) != 0, false,
                       &time) != 0) {
    result->touch = 1;
    result->touchTime = time;
    result->featureKind = R3X_OBSTACLE_XYZ_VERTEX;
    result->feature = vertex;
  }
}

}  // namespace

void _r3xSweepSphereEdge(const R3xSweepSegment* segment, const R3xXYZEdge* edge,
                         std::uint32_t options, R3xSweepResult* result) {
  result->startsBehind = 0;
  result->touch = 0;
  result->cross = 0;
  result->leave = 0;
  result->featureKind = R3X_OBSTACLE_XYZ_EDGE;
  result->feature = edge;
  const float* first = edge->first;
  const float* second = edge->second;
  const float r = segment->radius;
  if ((options & R3X_TEST_BOX) != 0 &&
      _r3xBoxOverlap3DB(segment, segment->end, first, second, r) == 0) {
    return;
  }
  const float length = edge->length;
  // Without a length there is no direction to divide by, and nothing to touch.
  if (!(length > 0.0f)) {
    return;
  }
  const float e[3] = {second[0] - first[0], second[1] - first[1], second[2] - first[2]};
  float n[3];
  cross(e, segment->direction, n);
  const float n2 = r3xDot3(n, n);
  // Here the motion runs along the edge's line (the cross product vanishes), so no common normal
  // exists.
  if (n2 == 0.0f) {
    touchParallel(segment, edge, e, options, result);
    return;
  }
  const float nl = _r3xCollideSqrt(n2);
  const float m[3] = {n[0] / nl, n[1] / nl, n[2] / nl};
  const float w[3] = {segment->start[0] - first[0], segment->start[1] - first[1],
                      segment->start[2] - first[2]};
  // dl, the distance between the two lines, is the nearest the centre ever comes to the edge's
  // line. At or beyond the radius, nothing can be touched.
  const float mw = r3xDot3(w, m);
  const float dl = mw < 0.0f ? -mw : mw;
  if (!(dl < r)) {
    return;
  }
  // The plane that holds the edge and m.
  float q[3];
  cross(e, m, q);
  for (float& component : q) {
    component /= length;
  }
  const float v[3] = {segment->end[0] - first[0], segment->end[1] - first[1],
                      segment->end[2] - first[2]};
  // ds and de are the start's and end's offsets across the edge, measured within the plane that
  // holds both directions. The flips put the start on the positive side, and a start lying on that
  // plane counts as moving away.
  float ds = r3xDot3(w, q);
  float de = r3xDot3(v, q);
  if (ds < 0.0f) {
    ds = -ds;
    de = -de;
  } else if (ds == 0.0f && de < 0.0f) {
    de = -de;
  }
  if (!(de < ds)) {
    // Moving away from the edge's line: only an end vertex beside the start can still be met.
    const float a = r3xDot3(w, e) / length;
    if (a < 0.0f) {
      touchVertex(segment, first, options, result);
    } else if (a > length) {
      touchVertex(segment, second, options, result);
    }
    return;
  }
  // tc is the fraction of the motion at which the centre passes the edge's line within that plane.
  const float tc = _r3xRatio(ds, ds - de);
  // A motion that hardly approaches has no time.
  if (tc >= R3X_NO_TIME) {
    return;
  }
  // With a unit direction, nl is length·sinθ, so h is r/sinθ. The root is then the travel spent
  // closing the last sqrt(r² − dl²) to the line. For example, r 1, dl 0.6, a right angle, ds 3, de
  // -1 and distance 4 give tc 0.75, and t = 3 − 0.8 = 2.2.
  const float h = r * length / nl;
  // The root of the whole product, not the root times h: the last bit decides which of two
  // features touched at one moment is reported.
  float t = segment->distance * tc - _r3xCollideSqrt((1.0f - dl * dl / (r * r)) * (h * h));
  // A start already within the radius touches at once.
  if (t < 0.0f) {
    t = 0.0f;
  }
  if (!(t < segment->distance)) {
    return;
  }
  const float* dir = segment->direction;
  const float at[3] = {w[0] + dir[0] * t, w[1] + dir[1] * t, w[2] + dir[2] * t};
  const float a = r3xDot3(at, e) / length;
  // The centre's position along the edge at the moment of touch decides which feature is reported.
  if (a > length) {
    touchVertex(segment, second, options, result);
  } else if (a < 0.0f) {
    touchVertex(segment, first, options, result);
  } else {
    result->touch = 1;
    result->touchTime = t;
  }
}
