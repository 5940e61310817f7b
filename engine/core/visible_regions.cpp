// The camera's visibility leaf, the visible-list decoding into the region stamps, the
// bounding-sphere cull with the planes each region crosses, and the actors' parts.
#include "engine/core/visible_regions.h"

#include <cstddef>
#include <cstdint>

#include "engine/core/actor.h"
#include "engine/core/actor_def.h"
#include "engine/core/actor_lod.h"
#include "engine/core/camera.h"
#include "engine/core/memory.h"
#include "engine/core/region.h"
#include "engine/core/region_internal.h"
#include "engine/core/world.h"

namespace {

// The top two bits choose a code's kind. The low 14 bits are one run length, or, for the two mixed
// kinds, two 7-bit counts.
constexpr std::uint16_t kCodeKind = 0xC000;
constexpr std::uint16_t kSkip = 0x0000;
// Example: 0x4000 | (3 << 7) | 5 skips 3 regions and stamps the next 5.
constexpr std::uint16_t kSkipThenStamp = 0x4000;
constexpr std::uint16_t kStampThenSkip = 0x8000;
constexpr std::uint16_t kRun = 0x3FFF;

// A new zeroed stamp array for the region count; false when out of memory.
bool MakeStamps(R3xRenderContext* context, std::uint32_t regionCount) {
  // The old array goes first and the capacity is zeroed, so a failed allocation leaves no stamps
  // and capacity 0.
  r3xFree(context->regionStamps);
  context->regionStampCapacity = 0;
  const std::uint32_t capacity = regionCount + R3X_SPARE_REGION_STAMPS;
  context->regionStamps =
      static_cast<std::uint32_t*>(r3xMalloc(std::size_t{capacity} * sizeof(std::uint32_t)));
  if (context->regionStamps == nullptr) {
    return false;
  }
  for (std::uint32_t i = 0; i < capacity; ++i) {
    context->regionStamps[i] = 0;
  }
  context->regionStampCapacity = capacity;
  // The stamps are zero and the visit stamp is 0. Because no camera region is -1, the next
  // _r3xFindVisibleRegions call decodes and raises the stamp to 1, so nothing in the zeroed array
  // reads as visible.
  context->lastDecodedRegion = -1;
  context->visitStamp = 0;
  return true;
}

// Walks the visible list's codes over the stamps. Runs past the last region are cut there.
class StampCursor {
 public:
  // Writes the given stamp over runs of regions, starting at region 0.
  StampCursor(std::uint32_t* stamps, std::uint32_t count, std::uint32_t stamp)
      : stamps_(stamps), count_(count), stamp_(stamp) {}
  void Skip(std::uint32_t n) { cursor_ += n; }
  void Stamp(std::uint32_t n) {
    // The 64-bit cursor lets runs add up past the region count without wrapping. Stamping stops at
    // the count, and skipping only moves the cursor.
    for (std::uint64_t i = cursor_; i < cursor_ + n && i < count_; ++i) {
      stamps_[i] = stamp_;
    }
    cursor_ += n;
  }

 private:
  std::uint32_t* stamps_;
  std::uint64_t count_;
  std::uint32_t stamp_;
  std::uint64_t cursor_ = 0;
};

void DecodeVisibleList(R3xRenderContext* context, const R3xMeshGeometry& geometry,
                       const R3xVisibleList& list, std::uint32_t regionCount,
                       std::int32_t ownRegion) {
  const std::uint32_t stamp = context->visitStamp;
  std::uint32_t* stamps = context->regionStamps;
  // The plain form lists region indexes directly and always stamps the camera's own region. The
  // encoded form stamps that region only when its codes cover it.
  if (geometry.encodedVisibility == 0) {
    // Indexes beyond the regions are ignored.
    for (std::uint32_t k = 0; k < list.count; ++k) {
      if (list.regions[k] < regionCount) {
        stamps[list.regions[k]] = stamp;
      }
    }
    // The caller has already checked ownRegion against the region count.
    stamps[ownRegion] = stamp;
    return;
  }
  StampCursor cursor(stamps, regionCount, stamp);
  for (std::uint32_t k = 0; k < list.count; ++k) {
    const std::uint16_t code = list.regions[k];
    const std::uint32_t n = code & kRun;
    // a and b matter only to the two mixed kinds, n only to the other two.
    const std::uint32_t a = (code >> 7) & 0x7F;
    const std::uint32_t b = code & 0x7F;
    switch (code & kCodeKind) {
      case kSkip:
        cursor.Skip(n);
        break;
      case kSkipThenStamp:
        cursor.Skip(a);
        cursor.Stamp(b);
        break;
      case kStampThenSkip:
        cursor.Stamp(a);
        cursor.Skip(b);
        break;
      // The remaining kind, 0xC000, stamps a run of n.
      default:
        cursor.Stamp(n);
        break;
    }
  }
}

// The visible list of the leaf the camera stands in, or null when the walk finds none.
const R3xVisibleList* FindLeaf(const R3xMeshGeometry& geometry, const R3xCamera& camera) {
  const R3xVisNode* node = geometry.visNodeCount == 0 ? nullptr : geometry.visNodes;
  // The loaders refuse cycles, so every walk ends.
  while (node != nullptr && node->list == nullptr) {
    const float* p = node->plane;
    // The walk goes front when the plane's dot product with the negated camera position is below
    // p[3], else back. It stops at a node holding a list, or at a missing child.
    node = p[0] * -camera.x + p[1] * -camera.y + p[2] * -camera.z < p[3] ? node->front : node->back;
  }
  return node == nullptr ? nullptr : node->list;
}

// Adds the plane's flag when the sphere crosses it; false when the sphere lies outside it.
bool TestPlane(float s, float bound, float radius, std::uint32_t flag, std::uint32_t* flags) {
  // s is the centre's signed distance in the plane's scale, and bound brings r squared into the
  // same scale. Example with bound 1 and r 2: s = 1 crosses (1 <= 4); s = -3 is outside (9 > 4,
  // negative); s = 3 is wholly inside and adds no flag.
  if (s * s <= bound * radius * radius) {
    *flags |= flag;
    return true;
  }
  return !(s < 0.0f);
}

// False when the region's sphere lies outside the view volume; otherwise the planes it crosses.
bool CullSphere(const R3xRenderContext& context, const R3xCamera& camera,
                const R3xCentredSphereVolume& sphere, std::uint32_t* flags) {
  // The centre, relative to the camera, is rotated into view space, where z is depth.
  const float c[3] = {sphere.x - camera.x, sphere.y - camera.y, sphere.z - camera.z};
  const float* v = context.view;
  const float x = c[0] * v[0] + c[1] * v[3] + c[2] * v[6];
  const float y = c[0] * v[1] + c[1] * v[4] + c[2] * v[7];
  const float z = c[0] * v[2] + c[1] * v[5] + c[2] * v[8];
  const float r = sphere.radius;
  // A sphere wholly nearer than the near distance or beyond the far distance is culled before the
  // side planes are tried.
  if (z + r < context.nearDistance || z - r > context.farDistance) {
    return false;
  }
  const float* factors = context.frustumFactors;
  *flags = 0;
  // Planes are tried bottom, top, left, right, and the first one the sphere lies outside ends the
  // test.
  if (!TestPlane(factors[1] * z + y, factors[3], r, R3X_CLIP_BOTTOM, flags) ||
      !TestPlane(factors[1] * z - y, factors[3], r, R3X_CLIP_TOP, flags) ||
      !TestPlane(factors[0] * z + x, factors[2], r, R3X_CLIP_LEFT, flags) ||
      !TestPlane(factors[0] * z - x, factors[2], r, R3X_CLIP_RIGHT, flags)) {
    return false;
  }
  // A sphere reaching the near or far plane was not culled above, so it only gains that plane's
  // flag.
  if (z - r <= context.nearDistance) {
    *flags |= R3X_CLIP_NEAR;
  }
  if (z + r >= context.farDistance) {
    *flags |= R3X_CLIP_FAR;
  }
  return true;
}

// The actor in the slot, or null when the slot holds none.
R3xActor* ActorAt(const R3xWorld* world, std::int32_t slot) {
  const R3xSlotTable& actors = world->actors;
  if (slot < 0 || static_cast<std::uint32_t>(slot) >= actors.capacity || actors.slots == nullptr) {
    return nullptr;
  }
  R3xObjectHeader* object = actors.slots[slot].object;
  // A slot holding an object of another type counts as empty.
  return object != nullptr && object->type == R3X_TYPE_ACTOR ? reinterpret_cast<R3xActor*>(object)
                                                             : nullptr;
}

}  // namespace

std::int32_t _r3xPrepareRegionStamps(R3xRenderContext* context, std::uint32_t regionCount) {
  // The array is replaced only when too small. A larger kept array keeps its stamps and last
  // decoded region, so the decode can still be skipped.
  if (regionCount + R3X_SPARE_REGION_STAMPS > context->regionStampCapacity &&
      !MakeStamps(context, regionCount)) {
    return R3X_VISIBLE_NO_MEMORY;
  }
  return R3X_DONE;
}

std::int32_t _r3xFindVisibleRegions(const R3xWorld* world, R3xRenderContext* context,
                                    const R3xCamera* camera) {
  const std::uint32_t regionCount = world->regions.count;
  if (camera->region < 0 || static_cast<std::uint32_t>(camera->region) >= regionCount) {
    return R3X_VISIBLE_NONE;
  }
  const R3xRegion* cameraRegion = r3xGetRegion(world, camera->region);
  const R3xMeshGeometry* cameraGeometry =
      cameraRegion == nullptr ? nullptr : _r3xMeshGeometry(cameraRegion);
  if (cameraGeometry == nullptr) {
    return R3X_VISIBLE_NONE;
  }
  const R3xVisibleList* leaf = FindLeaf(*cameraGeometry, *camera);
  if (leaf == nullptr) {
    return R3X_VISIBLE_NONE;
  }
  // The frame may have failed to make the stamps, or the world gained regions since.
  if (context->regionStamps == nullptr || context->regionStampCapacity < regionCount) {
    if (!MakeStamps(context, regionCount)) {
      return R3X_VISIBLE_NO_MEMORY;
    }
  }
  if (camera->region != context->lastDecodedRegion) {
    // Raising the stamp before decoding retires every earlier mark at once, without clearing the
    // array.
    ++context->visitStamp;
    context->lastDecodedRegion = camera->region;
    DecodeVisibleList(context, *cameraGeometry, *leaf, regionCount, camera->region);
  }
  return R3X_DONE;
}

const R3xRegion* _r3xEnterVisibleRegion(const R3xWorld* world, R3xRenderContext* context,
                                        const R3xCamera* camera, std::uint32_t index) {
  // The index is read without a check, so callers keep it below the region count.
  if (context->regionStamps[index] != context->visitStamp) {
    return nullptr;
  }
  const R3xRegion* region = r3xGetRegion(world, static_cast<std::int32_t>(index));
  std::uint32_t flags = 0;
  if (region == nullptr || !CullSphere(*context, *camera, region->bounds, &flags)) {
    return nullptr;
  }
  context->planeMask = flags;
  context->clipMask = flags;
  ++context->regionCount;
  // The light list is replaced on entry, so lighting in this region sees only this region's
  // lights.
  _r3xTakeRegionLights(world, context, static_cast<std::int32_t>(index));
  return region;
}

void _r3xTakeRegionLights(const R3xWorld* world, R3xRenderContext* context, std::int32_t region) {
  const R3xRegion* record = region < 0 ? nullptr : r3xGetRegion(world, region);
  const R3xRegionInfo* info = record == nullptr ? nullptr : record->info;
  context->lightCount = info == nullptr ? 0 : info->lightCount;
  context->lights = info == nullptr ? nullptr : info->lights;
  // Without region information the light region is -1, even for a valid index.
  context->lightRegion = info == nullptr ? -1 : region;
}

std::int32_t _r3xChooseRegionActors(R3xWorld* world, R3xRenderContext* context,
                                    const R3xCamera* camera, const R3xRegionInfo* info,
                                    std::uint32_t* chosen) {
  // The array only grows. A failed realloc leaves the old array and capacity in place.
  if (info->objectCount > context->actorWorkCapacity) {
    auto* grown = static_cast<R3xActorWorkEntry*>(
        r3xRealloc(context->actorWork, std::size_t{info->objectCount} * sizeof(R3xActorWorkEntry)));
    if (grown == nullptr) {
      return R3X_VISIBLE_NO_MEMORY;
    }
    context->actorWork = grown;
    context->actorWorkCapacity = info->objectCount;
  }
  const float viewer[3] = {camera->x, camera->y, camera->z};
  std::uint32_t count = 0;
  for (std::uint32_t k = 0; k < info->objectCount; ++k) {
    const R3xObjectEntry& entry = info->objects[k];
    R3xActor* actor = ActorAt(world, entry.object);
    // Missing and hidden actors take no entry, so the count never exceeds objectCount and fits the
    // array.
    if (actor == nullptr || (actor->header.flags & R3X_FLAG_HIDDEN) != 0) {
      continue;
    }
    const std::int32_t index = r3xChooseActorLod(world, actor, viewer);
    // The part is taken only when the actor has a definition and the chosen index is within its
    // parts.
    const bool known = actor->definition != nullptr && index >= 0 &&
                       static_cast<std::uint32_t>(index) < actor->definition->partCount;
    // The entry points into the region's object list, so it stays valid only while that list does.
    context->actorWork[count++] = {&entry, actor, index, known ? actor->parts[index] : nullptr};
  }
  *chosen = count;
  return R3X_DONE;
}
