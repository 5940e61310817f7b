/*
 * Moves arena actors and bare volumes through the world by collision sweeps, and reads the ground
 * below an actor, the clearance above it and the terrain under a tank. Each public call fills the
 * member fields that a sweep reads (actor_, volume_, placement_, target_, the neighbour list),
 * runs SweepWorld or SweepList on one of the two owned queries, then clears the pointers again.
 * Results come back in stopPosition, stopContact and hitFlag; MoverSweepHit writes hitFlag and the
 * contact normal through the global gMover, so it must be this mover while it sweeps. A tank move
 * places the actor first and sweeps its six spheres only when neighbours or the arena map leave
 * the moved box in doubt.
 */
#include "battle/arena/mover.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/vector3.h"
#include "engine/r3x_collide.h"
#include "engine/r3x_core.h"

namespace {

// A move smaller than this on every axis moves nothing.
constexpr float kTinyMove = 0.001f;
// How far around the moving box flags and tanks count as near.
constexpr float kFlagReach = 4.0f;
constexpr float kTankReach = 13.0f;
// Tanks are read as six spheres; sphere 0's world radius serves for all of them.
constexpr std::uint32_t kTankSpheres = 6;
// Ground heights below this are no ground.
constexpr float kNoGround = -0.01f;
// The sine of 60 degrees: FollowTerrain's clamped normals keep this horizontal length with a
// vertical part of 0.5.
const float kSqrtThreeQuarters = std::sqrt(0.75f);

Vector3 Unit(const Vector3& v) {
  Vector3 out;
  r3xNormalize3(v.data(), out.data());
  return out;
}

// Straight-line distance between two points.
float Distance(const float* a, const float* b) {
  const Vector3 d = Difference(a, b);
  return r3xSqrt(Dot(d, d));
}

// Open interval: exactly ±kTinyMove already counts as a move.
bool IsSmall(float d) { return d > -kTinyMove && d < kTinyMove; }

// A move that changes no coordinate and no angle by kTinyMove or more.
bool IsTinyMove(const R3xPlacement& to, const R3xPlacement& from) {
  return IsSmall(to.x - from.x) && IsSmall(to.y - from.y) && IsSmall(to.z - from.z) &&
         IsSmall(to.heading - from.heading) && IsSmall(to.pitch - from.pitch) &&
         IsSmall(to.roll - from.roll);
}

// An axis-aligned box; start it with BoxOf and grow it with Add.
struct Box {
  Vector3 low;
  Vector3 high;
  void Add(const float* p) {
    for (int i = 0; i < 3; ++i) {
      low[i] = std::min(low[i], p[i]);
      high[i] = std::max(high[i], p[i]);
    }
  }
  Box Widened(float by) const {
    return {{low[0] - by, low[1] - by, low[2] - by}, {high[0] + by, high[1] + by, high[2] + by}};
  }
  // Strictly inside on all three axes.
  bool Holds(const float* p) const {
    return p[0] > low[0] && p[0] < high[0] && p[1] > low[1] && p[1] < high[1] && p[2] > low[2] &&
           p[2] < high[2];
  }
};

Box BoxOf(const float* p) { return {{p[0], p[1], p[2]}, {p[0], p[1], p[2]}}; }

// A neighbour that moves with the moving actor is the moving tank itself; flags and mines move
// with no actor.
bool IsSelf(const MoverNeighbour& object, const R3xActor* moving) { return object.mover == moving; }

// True when any neighbour other than the moving actor lies strictly inside box.
bool AnyIn(std::span<const MoverNeighbour> objects, const Box& box, const R3xActor* moving) {
  return std::any_of(objects.begin(), objects.end(), [&](const MoverNeighbour& object) {
    return !IsSelf(object, moving) && box.Holds(object.position);
  });
}

// The reinterpret_cast rests on the type tag check above it.
R3xSphereList* SphereListOf(R3xActor* actor) {
  R3xVolume* volume = r3xGetActorVolume(actor);
  if (volume == nullptr || volume->type != R3X_TYPE_SPHERE_LIST) {
    return nullptr;
  }
  return reinterpret_cast<R3xSphereList*>(volume);
}

// The radius of sphere 0 and the world centres of spheres 0 to count - 1.
bool ReadSpheres(const R3xSphereList* list, std::uint32_t count, float* radius, Vector3* centres) {
  // A null radius skips the radius read; any non-zero library result fails the whole read.
  if (radius != nullptr && r3xGetSphereWorldRadius(list, 0, radius) != 0) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (r3xGetSphereWorldPosition(list, i, centres[i].data()) != 0) {
      return false;
    }
  }
  return true;
}

// Mines count as near by the larger of the two trigger radii.
float TriggerReach() {
  return std::max(GetGameParamFloat(PARAM_PROXIMITY_TRIGGER_RADIUS),
                  GetGameParamFloat(PARAM_DEACTIVATOR_MINE_TRIGGER_RADIUS));
}

}  // namespace

// GetClearance's filter: it answers R3X_SWEEP_IGNORE whatever actor it is given.
std::uint32_t MoverSweepFilter(R3xActor* /*actor*/, void* /*user*/) { return R3X_SWEEP_IGNORE; }

// A non-passable touch is kept (pass 0) and marks the hit; every other contact passes with 0
// returned. No remaining-distance report and no backoff are asked for.
std::int32_t MoverSweepHit(R3xContact* contact, void* /*user*/, std::int32_t* pass,
                           std::int32_t* reportRemaining, float* backoff) {
  *pass = contact->phase == R3X_CONTACT_TOUCH && contact->passable == 0 ? 0 : 1;
  *reportRemaining = 0;
  *backoff = 0.0f;
  if (*pass != 0) {
    return 0;
  }
  // Without a current mover the contact is still kept, but no hit or normal is recorded.
  if (gMover == nullptr) {
    return 0;
  }
  // Only a touch of the polygon's face gives its normal: the contact's own geometry is then the
  // polygon; on one of its edges or corners it is the edge or the corner's point record.
  if (contact->contactClass == R3X_CONTACT_OBSTACLE && contact->obstacle != nullptr &&
      contact->geometry != nullptr &&
      r3xGetObstacleKind(static_cast<const R3xObstacle*>(contact->obstacle)) ==
          R3X_OBSTACLE_EDGEPOLYGON &&
      static_cast<const R3xObjectHeader*>(contact->geometry)->type == R3X_TYPE_EDGE_POLYGON) {
    r3xGetEdgePolygonPlane(static_cast<const R3xEdgePolygon*>(contact->geometry),
                           gMover->gContactNormal);
  }
  // StoppedContact reports a contact only after this flag is set.
  gMover->hitFlag = 1;
  return 0;
}

// Two queries let SweepSpheres keep one query's stop contact while it sweeps with the other.
CMover::CMover() : query1_(r3xCreateSweepQuery()), query2_(r3xCreateSweepQuery()) {}

CMover::~CMover() {
  r3xDestroySweepQuery(query1_);
  r3xDestroySweepQuery(query2_);
}

// Called before each sweep, so a hit from an earlier sweep is never mistaken for this one's.
void CMover::Prepare() {
  hitFlag = 0;
  remaining_ = -1.0f;
}

// A missing query yields R3X_ERR_FAILED without sweeping; callers test result < 0, except
// SweepSpheres, which aborts on any non-zero result.
std::int32_t CMover::SweepWorld(R3xSweepQuery* query, const MoverCallbacks& callbacks) {
  Prepare();
  lastResult =
      query == nullptr
          ? R3X_ERR_FAILED
          : r3xSweepActor(gWorld, actor_, volume_, scale_, placement_, target_, nullptr, 0.0f,
                          testFlagged_, callbacks.mode, callbacks.filter, callbacks.hit, query,
                          callbacks.user, stopPosition, &remaining_, 1);
  return lastResult;
}

// Unlike SweepWorld it does not call Prepare; SweepSphere has already done so.
std::int32_t CMover::SweepList(R3xSweepQuery* query, const MoverCallbacks& callbacks) {
  lastResult = query == nullptr
                   ? R3X_ERR_FAILED
                   : r3xSweepActorAgainstList(gWorld, actor_, volume_, scale_, placement_, target_,
                                              nullptr, 0.0f, callbacks.mode, callbacks.filter,
                                              callbacks.hit, query, callbacks.user, stopPosition,
                                              &remaining_, 1, listCount_, list_);
  return lastResult;
}

R3xContact* CMover::StoppedContact(R3xSweepQuery* query) const {
  const R3xContactList* contacts = r3xGetSweepContacts(query);
  if (hitFlag == 0 || contacts == nullptr || contacts->count == 0) {
    return nullptr;
  }
  return contacts->stopContact;
}

// Sweeps the actor straight down to z = 0 and returns the z where it stops; 0 when the placement
// cannot be read, the actor is below 0 or the sweep fails. An actor at z 12 over a floor at 3
// gives 3.
float CMover::ProbeGround(R3xActor* actor, float* normal, const MoverCallbacks& callbacks) {
  actor_ = actor;
  if (r3xGetActorPlacement(actor, &placementBuffer_) != 0 || placementBuffer_.z < 0.0f) {
    return 0.0f;
  }
  const float below[3] = {placementBuffer_.x, placementBuffer_.y, 0.0f};
  target_ = below;
  MoverCallbacks down = callbacks;
  down.hit = MoverSweepHit;
  // The normal stays straight up unless the sweep stops on a polygon's face.
  gContactNormal[0] = 0.0f;
  gContactNormal[1] = 0.0f;
  gContactNormal[2] = 1.0f;
  const std::int32_t result = SweepWorld(query1_, down);
  // target_ pointed at a local array and must not outlive it.
  target_ = nullptr;
  if (result < 0) {
    return 0.0f;
  }
  if (normal != nullptr) {
    std::copy(gContactNormal, gContactNormal + 3, normal);
  }
  return stopPosition[2];
}

// Returns the z where an upward sweep to gWorldCeiling stops, or the ceiling itself when the actor
// is above it or anything fails.
float CMover::GetClearance(R3xActor* actor, const MoverCallbacks& callbacks) {
  const float ceiling = gWorldCeiling;
  actor_ = actor;
  if (r3xGetActorPlacement(actor, &placementBuffer_) != 0 || placementBuffer_.z > ceiling) {
    return ceiling;
  }
  const float above[3] = {placementBuffer_.x, placementBuffer_.y, ceiling};
  target_ = above;
  const MoverCallbacks up{MoverSweepFilter, MoverSweepHit, nullptr, callbacks.mode};
  const std::int32_t result = SweepWorld(query1_, up);
  target_ = nullptr;
  return result < 0 ? ceiling : stopPosition[2];
}

// Sweeps the actor toward point, places it where it stopped and writes that position back into
// point; returns the blocking contact or null.
R3xContact* CMover::MoveTo(R3xActor* actor, float* point, const MoverCallbacks& callbacks) {
  actor_ = actor;
  if (r3xGetActorPlacement(actor, &placementBuffer_) != 0) {
    stopContact = nullptr;
    return nullptr;
  }
  target_ = point;
  // Seeded with the current position, which is what point receives for a move too small to sweep.
  stopPosition[0] = placementBuffer_.x;
  stopPosition[1] = placementBuffer_.y;
  stopPosition[2] = placementBuffer_.z;
  // A move under kTinyMove on every axis is not swept; point is snapped back to the current
  // position.
  if (IsSmall(point[0] - placementBuffer_.x) && IsSmall(point[1] - placementBuffer_.y) &&
      IsSmall(point[2] - placementBuffer_.z)) {
    std::copy(stopPosition, stopPosition + 3, point);
    return nullptr;
  }
  const std::int32_t result = SweepWorld(query1_, callbacks);
  target_ = nullptr;
  stopContact = nullptr;
  if (result >= 0) {
    placementBuffer_.x = stopPosition[0];
    placementBuffer_.y = stopPosition[1];
    placementBuffer_.z = stopPosition[2];
    // Only a successful sweep moves the actor.
    r3xSetActorPlacement(gWorld, actor, &placementBuffer_);
    stopContact = StoppedContact(query1_);
  }
  std::copy(stopPosition, stopPosition + 3, point);
  return stopContact;
}

// Sweeps a bare volume with no actor from start toward point and writes the end position into
// point.
R3xContact* CMover::Sweep(R3xVolume* volume, R3xPlacement* start, float* point,
                          const MoverCallbacks& callbacks) {
  const float from[3] = {start->x, start->y, start->z};
  stopContact = nullptr;
  // A start outside every region is not swept: point becomes the start and no contact is returned.
  if (r3xFindRegionAt(gWorld, from) == nullptr) {
    std::copy(from, from + 3, point);
    return nullptr;
  }
  actor_ = nullptr;
  volume_ = volume;
  scale_ = 1.0f;
  placement_ = start;
  target_ = point;
  MoverCallbacks sweep = callbacks;
  sweep.hit = MoverSweepHit;
  const std::int32_t result = SweepWorld(query1_, sweep);
  volume_ = nullptr;
  placement_ = nullptr;
  target_ = nullptr;
  // A failed sweep reports no movement: point gets the start position.
  if (result < 0) {
    std::copy(from, from + 3, stopPosition);
  } else {
    stopContact = StoppedContact(query1_);
  }
  std::copy(stopPosition, stopPosition + 3, point);
  return stopContact;
}

// A tank's move in progress: its old placement, its spheres' radius and centres before and after
// the move, the box around both, its neighbours and the earliest stop found so far.
struct CMover::TankMove {
  R3xActor* actor = nullptr;
  R3xPlacement old{};
  float r = 0.0f;
  Vector3 from[kTankSpheres];
  Vector3 to[kTankSpheres];
  Box box;
  float mineReach = 0.0f;
  MoverNeighbours neighbours;
  bool flagNear = false;
  bool mineNear = false;
  bool tankNear = false;
  // The box the sphere being swept covers, widened by its radius.
  Box swept;
  // The earliest stop as a share of its sphere's move; starting at 1e30 lets the first stop win.
  float best = 1e30f;
};

// On return the actor is at placement when nothing stops it (fraction 1), back at its old
// placement when a sphere stops (fraction and stop then say where), and back at its old placement
// with fraction 0 when the move cannot be checked.
R3xContact* CMover::MoveWithCollision(R3xActor* actor, const R3xPlacement* placement,
                                      float* fraction, float* stop,
                                      const MoverCallbacks& callbacks) {
  stopContact = nullptr;
  *fraction = 1.0f;
  stop[0] = stop[1] = stop[2] = 0.0f;
  TankMove move;
  move.actor = actor;
  if (r3xGetActorPlacement(actor, &move.old) != 0) {
    *fraction = 0.0f;
    return nullptr;
  }
  // A tiny move returns fraction 1 without placing the actor at all.
  if (IsTinyMove(*placement, move.old)) {
    return nullptr;
  }
  move.mineReach = TriggerReach();
  const R3xSphereList* list = SphereListOf(actor);
  if (list == nullptr || !ReadSpheres(list, kTankSpheres, &move.r, move.from)) {
    *fraction = 0.0f;
    return nullptr;
  }
  // From here the actor stands at its new placement, so failures must go through FailMove.
  if (!PlaceSpheres(list, placement, move)) {
    return FailMove(move, fraction);
  }
  // Nothing near and the map vouches for the box: the new placement stands unswept.
  if (IsClearWithoutSweep(move)) {
    return nullptr;
  }
  if (!SweepSpheres(move, fraction, stop, callbacks)) {
    stopContact = nullptr;
    return FailMove(move, fraction);
  }
  // Any stop undoes the whole move; the caller gets the fraction and stop point instead.
  if (stopContact != nullptr) {
    r3xSetActorPlacement(gWorld, actor, &move.old);
  }
  return stopContact;
}

// Restores the old placement and reports no progress.
R3xContact* CMover::FailMove(const TankMove& move, float* fraction) {
  r3xSetActorPlacement(gWorld, move.actor, &move.old);
  *fraction = 0.0f;
  return nullptr;
}

// Places the actor, reads the moved centres and fails when any centre, before or after, lies
// outside every region; the box then covers all twelve centres, widened by the radius.
bool CMover::PlaceSpheres(const R3xSphereList* list, const R3xPlacement* placement,
                          TankMove& move) {
  if (r3xSetActorPlacement(gWorld, move.actor, placement) != 0 ||
      !ReadSpheres(list, kTankSpheres, nullptr, move.to)) {
    return false;
  }
  move.box = BoxOf(move.from[0].data());
  for (std::uint32_t i = 0; i < kTankSpheres; ++i) {
    if (r3xFindRegionAt(gWorld, move.from[i].data()) == nullptr ||
        r3xFindRegionAt(gWorld, move.to[i].data()) == nullptr) {
      return false;
    }
    move.box.Add(move.from[i].data());
    move.box.Add(move.to[i].data());
  }
  move.box = move.box.Widened(move.r);
  return true;
}

// Records which neighbour kinds are near so that CollectNeighbours later looks only at those
// kinds.
bool CMover::IsClearWithoutSweep(TankMove& move) const {
  move.neighbours = neighbourSource != nullptr ? neighbourSource() : MoverNeighbours{};
  move.flagNear = AnyIn(move.neighbours.flags, move.box.Widened(kFlagReach), move.actor);
  move.mineNear = AnyIn(move.neighbours.mines, move.box.Widened(move.mineReach), move.actor);
  move.tankNear = AnyIn(move.neighbours.tanks, move.box.Widened(kTankReach), move.actor);
  return !move.flagNear && !move.mineNear && !move.tankNear && gArenaMap != nullptr &&
         gArenaMap->IsBoxClear(move.box.low.data(), move.box.high.data()) == 1;
}

// Sweeps a sphere of the tank's radius from each old centre to its new one in exact mode; a sphere
// with nothing to test is skipped, and any non-zero sweep result aborts the loop and fails the
// move.
bool CMover::SweepSpheres(TankMove& move, float* fraction, float* stop,
                          const MoverCallbacks& callbacks) {
  R3xVolume* sphere = reinterpret_cast<R3xVolume*>(r3xCreateSphereVolume(move.r));
  if (sphere == nullptr) {
    return false;
  }
  R3xPlacement working = move.old;
  actor_ = nullptr;
  volume_ = sphere;
  scale_ = 1.0f;
  placement_ = &working;
  testFlagged_ = 1;
  MoverCallbacks exact = callbacks;
  exact.mode = R3X_SWEEP_EXACT;
  R3xSweepQuery* query = query1_;
  bool failed = false;
  for (std::uint32_t i = 0; i < kTankSpheres; ++i) {
    working.x = move.from[i][0];
    working.y = move.from[i][1];
    working.z = move.from[i][2];
    const std::optional<std::int32_t> result = SweepSphere(move, i, query, exact);
    if (!result) {
      continue;
    }
    if (*result != 0) {
      failed = true;
      break;
    }
    // The query holding the kept stopContact is set aside, so the next sweep cannot overwrite it.
    if (KeepEarliestStop(move, i, query, fraction, stop)) {
      query = query == query1_ ? query2_ : query1_;
    }
  }
  // Runs after the loop whether or not a sweep failed, so the sphere volume is freed on both
  // paths.
  r3xFreeVolumeRecord(sphere);
  volume_ = nullptr;
  placement_ = nullptr;
  target_ = nullptr;
  listCount_ = 0;
  return !failed;
}

// Returns the sweep result, R3X_ERR_FAILED when the neighbour list overflows, or nullopt when the
// sphere needs no sweep.
std::optional<std::int32_t> CMover::SweepSphere(TankMove& move, std::uint32_t i,
                                                R3xSweepQuery* query, const MoverCallbacks& exact) {
  listCount_ = 0;
  Prepare();
  target_ = move.to[i].data();
  move.swept = BoxOf(move.from[i].data());
  move.swept.Add(move.to[i].data());
  move.swept = move.swept.Widened(move.r);
  // The whole world is swept unless the map finds the sphere's box, or else its swept path, clear;
  // a clear map leaves only the near neighbours to test.
  const bool blocked =
      gArenaMap == nullptr ||
      (gArenaMap->IsBoxClear(move.swept.low.data(), move.swept.high.data()) < 1 &&
       gArenaMap->IsSweptBoxClear(move.from[i].data(), move.to[i].data(), move.r) < 1);
  if (blocked) {
    return SweepWorld(query, exact);
  }
  if (!CollectNeighbours(move)) {
    return R3X_ERR_FAILED;
  }
  // Clear map and no neighbour near this sphere: nothing can stop it.
  if (listCount_ == 0) {
    return std::nullopt;
  }
  return SweepList(query, exact);
}

// Lists, in order flags, mines, tanks, each near-kind neighbour other than the mover that lies
// inside the swept box widened by its kind's reach; false once kMaxListed would be exceeded.
bool CMover::CollectNeighbours(const TankMove& move) {
  auto collect = [&](std::span<const MoverNeighbour> objects, bool kindNear, float reach) {
    const Box near = move.swept.Widened(reach);
    for (const MoverNeighbour& object : objects) {
      if (!kindNear || IsSelf(object, move.actor) || !near.Holds(object.position)) {
        continue;
      }
      if (listCount_ == kMaxListed) {
        return false;
      }
      list_[listCount_++] = object.actor;
    }
    return true;
  };
  return collect(move.neighbours.flags, move.flagNear, kFlagReach) &&
         collect(move.neighbours.mines, move.mineNear, move.mineReach) &&
         collect(move.neighbours.tanks, move.tankNear, kTankReach);
}

// Keeps this sphere's stop when it comes earlier, as a share of its own move, than any kept so
// far; true when kept.
bool CMover::KeepEarliestStop(TankMove& move, std::uint32_t i, R3xSweepQuery* query,
                              float* fraction, float* stop) {
  R3xContact* contact = StoppedContact(query);
  if (contact == nullptr) {
    return false;
  }
  const float length = Distance(move.from[i].data(), move.to[i].data());
  // A sphere that does not move (the centre of a turn in place) has no share of its move at
  // which it stops: whatever its zero-length sweep overlaps decides nothing.
  if (!(length > 0.0f)) {
    return false;
  }
  // time over the sweep's length makes stops of spheres that move different distances comparable.
  const float t = contact->time / length;
  if (!(t < move.best)) {
    return false;
  }
  move.best = t;
  *fraction = std::clamp(Distance(move.from[i].data(), stopPosition) / length, 0.0f, 1.0f);
  std::copy(stopPosition, stopPosition + 3, stop);
  stopContact = contact;
  return true;
}

// Probes the ground around the tank's corner spheres. Returns a height for the actor when the
// ground is flat and nothing rises above the centre, 0 when normal describes a slope, and -1 with
// an upright normal when there is no ground or the surface slopes on both axes.
float CMover::FollowTerrain(R3xActor* actor, float* normal) {
  normal[0] = 0.0f;
  normal[1] = 0.0f;
  normal[2] = 1.0f;
  const R3xSphereList* list = SphereListOf(actor);
  float r = 0.0f;
  Vector3 local[3];
  Vector3 w[4];
  if (list == nullptr || gArenaMap == nullptr || !ReadSpheres(list, 4, &r, w)) {
    return -1.0f;
  }
  for (std::uint32_t i = 0; i < 3; ++i) {
    if (r3xGetSphereCenter(list, i, local[i].data()) != 0) {
      return -1.0f;
    }
  }
  // Local spacing of the corner spheres along x and y, used to turn world corner offsets into
  // offsets of one radius.
  const float spanX = local[0][0] - local[2][0];
  const float spanY = local[1][1] - local[0][1];
  // Corners that coincide along an axis give no ground to stand on.
  if (spanX == 0.0f || spanY == 0.0f || !std::isfinite(r / spanX) || !std::isfinite(r / spanY)) {
    return -1.0f;
  }
  const float kx = r / spanX;
  const float ky = r / spanY;
  // Height of the actor's origin over ground that touches sphere 0: r 1 and a local centre z of
  // 0.5 give 0.5.
  const float zoff = r - local[0][2];
  const Vector3 across = Difference(w[1], w[0]);
  const Vector3 along = Difference(w[0], w[2]);
  // Lifts each probe point one radius along the tank's own up direction.
  const Vector3 up = Scaled(Unit(Cross(across, along)), r);
  const Vector3 ex = Scaled(along, kx);
  const Vector3 ey = Scaled(across, ky);
  const Vector3 minusEx = Scaled(ex, -1.0f);
  const Vector3 minusEy = Scaled(ey, -1.0f);
  // p pushes each corner one radius out along the tank's length (0 and 1 one way, 2 and 3 the
  // other); q pushes it one radius out sideways.
  Vector3 p[4] = {Sum(Sum(w[0], up), ex), Sum(Sum(w[1], up), ex), Sum(Sum(w[2], up), minusEx),
                  Sum(Sum(w[3], up), minusEx)};
  const Vector3 q[4] = {Sum(Sum(w[0], up), minusEy), Sum(Sum(w[1], up), ey),
                        Sum(Sum(w[2], up), minusEy), Sum(Sum(w[3], up), ey)};
  // The midpoint of the diagonal corners 0 and 3, where the surface and its slopes sx and sy are
  // read.
  const Vector3 m = Scaled(Sum(p[0], p[3]), 0.5f);
  float sx = 0.0f;
  float sy = 0.0f;
  float hM = 0.0f;
  const bool centreFound = gArenaMap->GetSurface(m.data(), normal, &sx, &sy, &hM) == 0;
  // A corner with no ground reading takes the centre height when the centre was found.
  auto probe = [&](const Vector3& point) {
    float height = 0.0f;
    const bool found = gArenaMap->GroundHeight(point.data(), &height) == 0;
    return centreFound && !found ? hM : height;
  };
  float hp[4];
  float hq[4];
  for (int i = 0; i < 4; ++i) {
    hp[i] = probe(p[i]);
    hq[i] = probe(q[i]);
  }
  // Any height below kNoGround, or not a number, means no ground.
  const bool noGround = !(hM >= kNoGround) ||
                        std::any_of(hp, hp + 4, [](float h) { return !(h >= kNoGround); }) ||
                        std::any_of(hq, hq + 4, [](float h) { return !(h >= kNoGround); });
  if (noGround) {
    normal[0] = 0.0f;
    normal[1] = 0.0f;
    normal[2] = 1.0f;
    return -1.0f;
  }
  // Each corner keeps the higher of its two probes.
  for (int i = 0; i < 4; ++i) {
    if (hq[i] > hp[i]) {
      p[i] = q[i];
      hp[i] = hq[i];
    }
  }
  bool planeNeeded = false;
  // Flat centre: its height is used unless some corner rises above it.
  if (sx == 0.0f && sy == 0.0f) {
    if (std::none_of(hp, hp + 4, [&](float h) { return h > hM; })) {
      return hM + zoff;
    }
    planeNeeded = true;
  } else if (sy == 0.0f || sx == 0.0f) {
    const int axis = sy == 0.0f ? 0 : 1;
    const float slope = axis == 0 ? sx : sy;
    for (int i = 0; i < 4 && !planeNeeded; ++i) {
      // A corner more than 0.01 above the centre's slope extended to it needs a fitted plane.
      planeNeeded = !((p[i][axis] - m[axis]) * slope + hM + 0.01f >= hp[i]);
    }
    if (!planeNeeded) {
      return 0.0f;
    }
  } else {
    // Slopes on both axes are not fitted.
    normal[0] = 0.0f;
    normal[1] = 0.0f;
    normal[2] = 1.0f;
    return -1.0f;
  }
  const Vector3 g[4] = {{p[0][0], p[0][1], hp[0]},
                        {p[1][0], p[1][1], hp[1]},
                        {p[2][0], p[2][1], hp[2]},
                        {p[3][0], p[3][1], hp[3]}};
  Vector3 n;
  // hq still holds the sideways probes; far picks corner 1 or 0 by which pair's sideways heights
  // differ more.
  const int far = hq[2] - hq[3] > hq[0] - hq[1] ? 1 : 0;
  n = Cross(Difference(g[2], g[3]), Difference(g[far], g[3]));
  // A downward normal is rebuilt with the other corner as pivot.
  if (n[2] < 0.0f) {
    n = Cross(Difference(g[3], g[2]), Difference(g[far], g[2]));
  }
  Vector3 unit = Unit(n);
  // A unit z of 0.2 leaves a horizontal part of 0.98; scaled by 0.866 / 0.98 it becomes 0.866, so
  // with z 0.5 the length stays 1.
  if (unit[2] < 0.5f) {
    // Never more than 60 degrees from the vertical.
    const float s = kSqrtThreeQuarters * r3xInvSqrt(1.0f - unit[2] * unit[2]);
    unit = {unit[0] * s, unit[1] * s, 0.5f};
  }
  // The fitted normal is written and 0 returned, as for a single slope.
  std::copy(unit.begin(), unit.end(), normal);
  return 0.0f;
}
