// Calls per second of each swept obstacle test, over motions aimed near the obstacle so that
// the tests do their full work about half the time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "engine/collide/sphere_list_sweep.h"
#include "engine/collide/sweep_edge.h"
#include "engine/collide/sweep_edge_polygon.h"
#include "engine/collide/sweep_plane.h"
#include "engine/collide/sweep_point.h"
#include "engine/collide/sweep_query.h"
#include "engine/collide/sweep_result.h"
#include "engine/collide/sweep_segment.h"
#include "engine/collide/test_options.h"
#include "engine/core/math_tables_internal.h"
#include "engine/r3x.h"

namespace {

// The number of precomputed motions that run cycles through; after this many calls the same
// motions come round again.
constexpr std::size_t kMotionCount = 1024;
// The mode of every sweep: touch, cross, leave with its time, box; exact vertex times.
constexpr std::uint32_t kMode = 0xF7;

// Declared before kMotions and kObstacles, so the math tables are filled before those objects are
// built and before main runs, and are freed only after them, since namespace-scope objects in one
// file are destroyed in reverse order.
struct Tables {
  Tables() { _r3xInitMathTables(); }
  ~Tables() { _r3xFreeMathTables(); }
};
const Tables kTables;

// Motions of radius 1 from within 8 of the origin towards within 2 of it.
std::vector<R3xSweepSegment> motions() {
  // A fixed seed gives every run the same 1,024 motions, so results can be compared from run to
  // run.
  std::mt19937 generator(4105);
  std::uniform_real_distribution<float> far(-8, 8);
  std::uniform_real_distribution<float> near(-2, 2);
  std::uniform_real_distribution<float> length(1, 12);
  std::vector<R3xSweepSegment> segments(kMotionCount);
  for (R3xSweepSegment& s : segments) {
    float target[3];
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
      s.start[i] = far(generator);
      target[i] = near(generator);
      d2 += (target[i] - s.start[i]) * (target[i] - s.start[i]);
    }
    // The distance from start to target, used to make the direction a unit vector; for example
    // start (6, 0, 0) and target (1, 0, 0) give d = 5 and direction (-1, 0, 0).
    const float d = std::sqrt(d2);
    // The swept length is drawn apart from d, so a motion may stop short of the target or pass
    // beyond it: with the example above, a length of 3 ends at (3, 0, 0), well clear of the
    // obstacles, which is why only about half the calls do the full test.
    s.distance = length(generator);
    s.radius = 1;
    for (int i = 0; i < 3; ++i) {
      s.direction[i] = (target[i] - s.start[i]) / d;
      s.end[i] = s.start[i] + s.direction[i] * s.distance;
    }
  }
  return segments;
}
const std::vector<R3xSweepSegment> kMotions = motions();

template <typename F>
void run(benchmark::State& state, F test) {
  std::size_t i = 0;
  // Each iteration tests one motion, and the index wraps to 0 after the last one.
  for (auto _ : state) {
    test(kMotions[i]);
    i = (i + 1) % kMotionCount;
  }
  // kIsRate divides the iteration count by the elapsed time, which gives calls per second.
  state.counters["calls"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The obstacles, all near the origin: a vertex, an edge with its x and y as an XY edge and line
// (normal (1, -3) / sqrt(10)), a plane, and a regular hexagon of radius 3 at z = 0 facing +z.
struct Obstacles {
  float vertex[3] = {0.5f, -0.25f, 0.25f};
  // The edge runs through the origin at its midpoint; (6, 2, -1) from end to end gives the 3D
  // length sqrt(41) = 6.4031242.
  float edgeStart[3] = {-3, -1, 0.5f};
  float edgeEnd[3] = {3, 1, -0.5f};
  R3xXYZEdge edge{R3X_TYPE_XYZ_EDGE, edgeStart, edgeEnd, 6.4031242f};
  // In XY the edge is (6, 2), of length sqrt(40) = 6.3245553, and (1, -3) / sqrt(10) is
  // perpendicular to it (6 - 6 = 0).
  R3xXYEdge xyEdge{R3X_TYPE_XY_EDGE, 0.31622776f, -0.9486833f, 0.0f,
                   edgeStart,        edgeEnd,     6.3245553f};
  // The normal (0.48, 0.6, 0.64) has squared length 0.2304 + 0.36 + 0.4096 = 1, so it is a unit
  // normal.
  R3xPlane plane{R3X_TYPE_PLANE, 0.48f, 0.6f, 0.64f, -0.5f};
  float corners[6][3] = {};
  R3xXYZEdge hexagonEdges[6] = {};
  R3xEdgePolygon hexagon{};

  Obstacles() {
    for (int i = 0; i < 6; ++i) {
      // The corners are pi / 3 apart and the sign makes them run clockwise seen from +z; each side
      // of a regular hexagon equals its radius, hence the length 3.0f given to every edge.
      const float a = -static_cast<float>(i) * 1.0471976f;
      corners[i][0] = 3 * std::cos(a);
      corners[i][1] = 3 * std::sin(a);
    }
    for (int i = 0; i < 6; ++i) {
      hexagonEdges[i] = {R3X_TYPE_XYZ_EDGE, corners[i], corners[(i + 1) % 6], 3.0f};
    }
    hexagon = {R3X_TYPE_EDGE_POLYGON, 6, hexagonEdges, {0, 0, 1}, 0, 1};
  }
  // The edges hold pointers into this object's own arrays, so a copy would still point at the
  // original's corners and end points.
  Obstacles(const Obstacles&) = delete;
  Obstacles& operator=(const Obstacles&) = delete;
};
const Obstacles kObstacles;

void BM_SweepCirclePoint2D(benchmark::State& state) {
  run(state, [](const R3xSweepSegment& s) {
    float t = 0;
    benchmark::DoNotOptimize(_r3xSweepCirclePoint2D(&s, kObstacles.vertex, kMode, &t));
  });
}
void BM_SweepSpherePoint(benchmark::State& state) {
  run(state, [](const R3xSweepSegment& s) {
    float t = 0;
    benchmark::DoNotOptimize(_r3xSweepSpherePoint(&s, kObstacles.vertex, kMode, &t));
  });
}
void BM_SweepTouchesPoint(benchmark::State& state) {
  run(state, [](const R3xSweepSegment& s) {
    benchmark::DoNotOptimize(_r3xSweepTouchesPoint(&s, kObstacles.vertex));
  });
}

template <typename Geometry>
void runRecord(benchmark::State& state, const Geometry* geometry,
               void (*test)(const R3xSweepSegment*, const Geometry*, std::uint32_t,
                            R3xSweepResult*)) {
  run(state, [&](const R3xSweepSegment& s) {
    R3xSweepResult result;
    test(&s, geometry, kMode, &result);
    benchmark::DoNotOptimize(result);
  });
}

void BM_SweepCircleLine2D(benchmark::State& state) {
  runRecord(state, &kObstacles.xyEdge, _r3xSweepCircleLine2D);
}
void BM_SweepSpherePlane(benchmark::State& state) {
  runRecord(state, &kObstacles.plane, _r3xSweepSpherePlane);
}
void BM_SweepCircleEdge2D(benchmark::State& state) {
  runRecord(state, &kObstacles.xyEdge, _r3xSweepCircleEdge2D);
}
void BM_SweepSphereEdge(benchmark::State& state) {
  runRecord(state, &kObstacles.edge, _r3xSweepSphereEdge);
}
void BM_SweepSphereEdgePolygon(benchmark::State& state) {
  runRecord(state, &kObstacles.hexagon, _r3xSweepSphereEdgePolygon);
}

// A list of four members on an actor at each motion's start.
struct ListSweep {
  // Centres (1.5, 0, 0), (-1.5, 0, 0), (0, 1, 0.5) and (0, -1, 0.5); the outer spheres reach 1.5 +
  // 1 = 2.5 from the actor, and the others about 1.12 + 0.75 = 1.87, so the radius 2.5 set below
  // holds all four.
  float centres[12] = {1.5f, 0, 0, -1.5f, 0, 0, 0, 1, 0.5f, 0, -1, 0.5f};
  float radii[4] = {1, 1, 0.75f, 0.75f};
  R3xSphereListDef definition{};
  R3xSphereList list{};
  R3xActor actor{};
  R3xSweepQuery query{};
  ListSweep() {
    definition.radius = 2.5f;
    definition.sphereCount = 4;
    definition.centres = centres;
    definition.radii = radii;
    list.scale = 1;
    list.definition = &definition;
    list.owner = &actor;
    actor.scale = 1;
    actor.placement = {0, 0, 0, 100, 0, 0, 0};
    query.sphereList = &list;
  }
  // Moves the actor to the motion's start and sweeps the list's bounding radius of 2.5 in place of
  // the motion's radius of 1.
  void moveAlong(const R3xSweepSegment& s) {
    actor.placement.x = s.start[0];
    actor.placement.y = s.start[1];
    actor.placement.z = s.start[2];
    query.segment = s;
    query.segment.radius = definition.radius;
  }
};

template <typename Geometry>
void runList(benchmark::State& state, const Geometry* geometry,
             void (*test)(R3xSweepQuery*, const Geometry*, std::uint32_t, R3xSweepResult*)) {
  // One sweep is built per benchmark and reused; moveAlong rewrites its placement and segment
  // before every call.
  ListSweep sweep;
  run(state, [&](const R3xSweepSegment& s) {
    sweep.moveAlong(s);
    R3xSweepResult result;
    test(&sweep.query, geometry, kMode, &result);
    benchmark::DoNotOptimize(result);
  });
}

void BM_SweepSphereListPoint(benchmark::State& state) {
  ListSweep sweep;
  run(state, [&](const R3xSweepSegment& s) {
    sweep.moveAlong(s);
    float t = 0;
    benchmark::DoNotOptimize(_r3xSweepSphereListPoint(&sweep.query, kObstacles.vertex, kMode, &t));
  });
}
void BM_SweepSphereListPlane(benchmark::State& state) {
  runList(state, &kObstacles.plane, _r3xSweepSphereListPlane);
}
void BM_SweepSphereListEdge(benchmark::State& state) {
  runList(state, &kObstacles.edge, _r3xSweepSphereListEdge);
}
void BM_SweepSphereListEdgePolygon(benchmark::State& state) {
  runList(state, &kObstacles.hexagon, _r3xSweepSphereListEdgePolygon);
}

}  // namespace

BENCHMARK(BM_SweepCirclePoint2D);
BENCHMARK(BM_SweepSpherePoint);
BENCHMARK(BM_SweepTouchesPoint);
BENCHMARK(BM_SweepCircleLine2D);
BENCHMARK(BM_SweepSpherePlane);
BENCHMARK(BM_SweepCircleEdge2D);
BENCHMARK(BM_SweepSphereEdge);
BENCHMARK(BM_SweepSphereEdgePolygon);
BENCHMARK(BM_SweepSphereListPoint);
BENCHMARK(BM_SweepSphereListPlane);
BENCHMARK(BM_SweepSphereListEdge);
BENCHMARK(BM_SweepSphereListEdgePolygon);

BENCHMARK_MAIN();
