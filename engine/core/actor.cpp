/*
 * Creates, destroys, reads and edits actors. Creation starts from a word-for-word copy of the
 * definition's default actor and nulls what the default owns or caches. It then takes volume
 * copies, the lamp, the part and region arrays, registration and tag, region links, part
 * references and a definition reference, in that order. CreationSteps records the world-visible
 * steps so that undoCreation can take them back in reverse on failure. Changing angles or scale,
 * or the radius with its scale, sets R3X_FLAG_TRANSFORM_DIRTY; moving relinks regions and moves
 * the lamp.
 */
#include "engine/core/actor.h"

#include <cmath>

#include "engine/core/actor_def.h"
#include "engine/core/actor_parts.h"
#include "engine/core/bsp.h"
#include "engine/core/error.h"
#include "engine/core/light.h"
#include "engine/core/memory.h"
#include "engine/core/part.h"
#include "engine/core/point_light.h"
#include "engine/core/point_light_internal.h"
#include "engine/core/polyhedron.h"
#include "engine/core/region_link.h"
#include "engine/core/sphere_list.h"
#include "engine/core/string_copy.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/volume.h"

namespace {

// This is the number of entries in a non-static actor's first region array; the array starts
// empty, with regionCount 0.
constexpr std::uint32_t kInitialRegionCapacity = 8;
// This value is written to every cache-key coordinate of a new actor, so the display cache starts
// out invalid.
constexpr float kInvalidCache = 1e30f;

// A null-checked type test, used by r3xDestroyActor and r3xGetActorPart.
bool isActor(const R3xActor* actor) {
  return actor != nullptr && actor->header.type == R3X_TYPE_ACTOR;
}

// The default instance is recognised by pointer identity, and r3xDestroyActor refuses it.
bool isDefaultActor(const R3xActor* actor) { return actor->definition->defaultInstance == actor; }

// A sphere list that an actor holds reports its spheres where the actor is.
void adoptVolume(R3xActor* actor, R3xVolume* volume) {
  // The actor takes the volume as its own. Any earlier volume must already have been destroyed by
  // the caller, as r3xSetActorVolume does.
  actor->volume = volume;
  if (volume->type == R3X_TYPE_SPHERE_LIST) {
    reinterpret_cast<R3xSphereList*>(volume)->owner = actor;
  }
}

// The radius of a sphere volume or the second value of a two-value volume: what an actor made
// with scale 0 takes as its scale and radius. 0 for other kinds.
float sizeFromSecondVolume(const R3xVolume* volume) {
  switch (volume->type) {
    case R3X_TYPE_SPHERE_VOLUME:
      return reinterpret_cast<const R3xSphereVolume*>(volume)->radius;
    case R3X_TYPE_TWO_VALUE_VOLUME:
      return reinterpret_cast<const R3xTwoValueVolume*>(volume)->second;
    default:
      return 0.0f;
  }
}

bool anglesDiffer(const R3xPlacement& a, const R3xPlacement& b) {
  return a.heading != b.heading || a.pitch != b.pitch || a.roll != b.roll;
}

void positionOf(const R3xPlacement& placement, float* out) {
  out[0] = placement.x;
  out[1] = placement.y;
  out[2] = placement.z;
}

// What a failed creation has taken so far, undone in reverse.
struct CreationSteps {
  // Owned memory needs no flag here, because r3xCreateActor nulls those pointers before the first
  // step and undoCreation works from the pointers themselves.
  bool registered = false;
  bool linked = false;
  bool partsReferenced = false;
};

void undoCreation(R3xWorld* world, R3xActor* actor, const CreationSteps& steps) {
  // The parts array is filled before registration, so it is complete whenever partsReferenced is
  // set.
  if (steps.partsReferenced) {
    for (std::uint32_t i = 0; i < actor->definition->partCount; ++i) {
      _r3xReleaseActorPart(world, actor->parts[i], false);
    }
  }
  if (steps.linked) {
    r3xUnlinkObjectRegions(world, actor);
  }
  if (steps.registered) {
    _r3xUnregisterActorObject(world, &actor->header);
  }
  r3xFree(actor->header.tag);
  if (actor->pointLight != nullptr) {
    r3xDestroyPointLight(world, actor->pointLight);
  }
  if (actor->volume != nullptr) {
    r3xDestroyVolume(world, actor->volume);
  }
  r3xDestroyVolume(world, actor->secondVolume);
  r3xFree(actor->regions);
  r3xFree(actor->parts);
  r3xFree(actor);
}

// Gives the actor its tag, entered in the dictionary unless another object holds it.
bool tagActor(R3xWorld* world, R3xActor* actor, const char* tag) {
  if (tag == nullptr) {
    return true;
  }
  actor->header.tag = _r3xCopyString(tag);
  if (actor->header.tag == nullptr) {
    return false;
  }
  // If another object already holds the tag, the actor keeps its copy but is not entered, and that
  // still counts as success; otherwise the dictionary add decides.
  return r3xFindTag(world, tag) != nullptr || r3xAddTag(world, &actor->header) == 0;
}

// Scale and radius of a new actor (see r3xCreateActor).
void sizeActor(R3xActor* actor, const R3xActor& source, const R3xVolume* secondVolume, float scale,
               float radius) {
  // For example, scale 0 and radius 4 with a sphere second volume of radius 2.5 give scale and
  // radius 2.5, so the given radius is overridden. With a second volume of another kind, both come
  // back 0 and fall to the default's values.
  if (scale == 0.0f && secondVolume != nullptr) {
    scale = sizeFromSecondVolume(secondVolume);
    radius = scale;
  }
  actor->scale = scale == 0.0f ? source.scale : scale;
  actor->radius = radius == 0.0f ? source.radius : radius;
}

}  // namespace

R3xActor* r3xCreateActor(R3xWorld* world, R3xActorDef* definition, const char* tag,
                         const R3xPlacement* placement, const R3xVolume* volume,
                         const R3xVolume* secondVolume, float scale, float radius,
                         std::uintptr_t userData) {
  if (definition == nullptr || definition->header.type != R3X_TYPE_ACTOR_DEF) {
    return nullptr;
  }
  const R3xActor& source = *definition->defaultInstance;
  R3xPlacement where = placement != nullptr ? *placement : source.placement;
  float position[3];
  positionOf(where, position);
  // The actor is refused here, before anything is allocated. The region index is looked up afresh,
  // so a region given in the caller's placement is never used.
  if (r3xFindRegionAt(world, position) == nullptr) {
    return nullptr;
  }
  where.region = r3xFindRegionIndexAt(world, position);

  auto* actor = static_cast<R3xActor*>(r3xMalloc(sizeof(R3xActor)));
  if (actor == nullptr) {
    return nullptr;
  }
  // The default's words, without what it owns or caches.
  *actor = source;
  // The actor gets a fresh header. Only hidden and static are kept from the default, and the
  // transform is marked dirty because this actor has no rotation built yet.
  actor->header = {R3X_TYPE_ACTOR, -1, nullptr,
                   (source.header.flags & R3X_ACTOR_INHERITED_FLAGS) | R3X_FLAG_TRANSFORM_DIRTY, 0};
  actor->placement = where;
  // These are nulled so that undoCreation never frees or destroys what the default owns.
  actor->volume = nullptr;
  actor->secondVolume = nullptr;
  actor->parts = nullptr;
  actor->regionCount = 0;
  actor->regionCapacity = 0;
  actor->regions = nullptr;
  actor->pointLight = nullptr;
  actor->userData = userData;
  actor->ownsUserData = false;
  actor->vertexCacheCapacity = 0;
  actor->vertexCache = nullptr;
  actor->cachedLod = -1;
  // The cache key is invalid and no level of detail has been shown yet.
  for (int k = 0; k < 3; ++k) {
    actor->cachedPosition[k] = kInvalidCache;
    actor->cachedOffset[k] = kInvalidCache;
  }
  actor->lodShown = -1;

  CreationSteps steps;
  // A failure among the volume copies only frees memory, since steps is still all false.
  R3xVolume* volumeCopy = r3xCopyVolume(world, volume != nullptr ? volume : source.volume);
  if (volumeCopy == nullptr) {
    undoCreation(world, actor, steps);
    return nullptr;
  }
  adoptVolume(actor, volumeCopy);
  if (secondVolume != nullptr) {
    actor->secondVolume = r3xCopyVolume(world, secondVolume);
    if (actor->secondVolume == nullptr) {
      undoCreation(world, actor, steps);
      return nullptr;
    }
  }
  sizeActor(actor, source, secondVolume, scale, radius);
  if (source.pointLight != nullptr) {
    // The lamp is copied at the new placement, not at the default's.
    actor->pointLight = _r3xCopyPointLight(world, source.pointLight, &where, 1);
    if (actor->pointLight == nullptr) {
      undoCreation(world, actor, steps);
      return nullptr;
    }
  }
  const std::uint32_t partCount = definition->partCount;
  // The part pointers are the default's; their references are taken only after the region links
  // succeed.
  actor->parts = static_cast<R3xObjectHeader**>(r3xMalloc(partCount * sizeof(R3xObjectHeader*)));
  const bool isStatic = (actor->header.flags & R3X_FLAG_STATIC) != 0;
  if (!isStatic) {
    actor->regions =
        static_cast<std::int32_t*>(r3xMalloc(kInitialRegionCapacity * sizeof(std::int32_t)));
    actor->regionCapacity = actor->regions != nullptr ? kInitialRegionCapacity : 0;
  }
  if (actor->parts == nullptr || (!isStatic && actor->regions == nullptr)) {
    undoCreation(world, actor, steps);
    return nullptr;
  }
  for (std::uint32_t i = 0; i < partCount; ++i) {
    actor->parts[i] = source.parts[i];
  }

  // Registration comes first, then the tag; the lamp records the slot only after both have
  // succeeded.
  steps.registered = r3xRegisterObject(world, &actor->header) == 0;
  if (!steps.registered || !tagActor(world, actor, tag)) {
    undoCreation(world, actor, steps);
    return nullptr;
  }
  if (actor->pointLight != nullptr) {
    actor->pointLight->ownerSlot = actor->header.slot;
  }
  // This is set before relinking, so a relink that fails part-way is unlinked again by
  // undoCreation.
  steps.linked = true;
  // For a new actor, the old region and the current region are the same index.
  if (r3xRelinkObjectRegions(world, actor, where.region) != R3X_DONE) {
    undoCreation(world, actor, steps);
    return nullptr;
  }
  steps.partsReferenced = _r3xReferenceActorParts(actor->parts, partCount, isStatic) == 0;
  // If the definition reference fails, the part references are undone too, because partsReferenced
  // is already set.
  if (!steps.partsReferenced || r3xAddRef(&definition->header) != 0) {
    undoCreation(world, actor, steps);
    return nullptr;
  }
  return actor;
}

std::int32_t r3xDestroyActor(R3xWorld* world, R3xActor* actor) {
  if (!isActor(actor) || isDefaultActor(actor)) {
    return R3X_ERR_FAILED;
  }
  // The actor leaves its regions and gives back the definition's reference before unregistering,
  // and the record is freed last. When both fail, the part result wins over the unregistration
  // result.
  r3xUnlinkObjectRegions(world, actor);
  r3xRelease(&actor->definition->header);
  const std::int32_t result = _r3xUnregisterActorObject(world, &actor->header);
  const std::int32_t partResult = _r3xFreeActorRecord(world, actor);
  return partResult != 0 ? partResult : result;
}

std::uintptr_t r3xGetActorUserData(const R3xActor* actor) { return actor->userData; }

std::int32_t r3xGetActorPlacement(const R3xActor* actor, R3xPlacement* out) {
  *out = actor->placement;
  return 0;
}

R3xVolume* r3xGetActorVolume(const R3xActor* actor) { return actor->volume; }

float r3xGetActorRadius(const R3xActor* actor) { return actor->radius; }

R3xObjectHeader* r3xGetActorPart(const R3xActor* actor, std::uint32_t action, std::uint32_t level) {
  if (!isActor(actor) || action >= actor->definition->actionCount) {
    return nullptr;
  }
  const R3xAction& entry = actor->definition->actions[action];
  if (level >= entry.levelCount) {
    return nullptr;
  }
  // The level maps to a slot of parts through its partIndex; for action 2, level 1, that is
  // actions[2].levels[1].partIndex.
  return actor->parts[entry.levels[level].partIndex];
}

std::int32_t r3xSetActorCurrentAction(R3xActor* actor, std::uint32_t action) {
  if (action >= actor->definition->actionCount) {
    return R3X_ERR_FAILED;
  }
  // The index and the pointer are kept in step; r3xSetActorScale reads the pointer.
  actor->currentActionIndex = static_cast<std::int32_t>(action);
  actor->currentAction = &actor->definition->actions[action];
  return 0;
}

std::int32_t r3xSetActorPlacement(R3xWorld* world, R3xActor* actor, const R3xPlacement* placement) {
  R3xPlacement& current = actor->placement;
  if (anglesDiffer(current, *placement)) {
    actor->header.flags |= R3X_FLAG_TRANSFORM_DIRTY;
  }
  // The comparison is exact. An unchanged position keeps the region and the links, and the lamp is
  // not moved.
  if (placement->x == current.x && placement->y == current.y && placement->z == current.z) {
    current.heading = placement->heading;
    current.pitch = placement->pitch;
    current.roll = placement->roll;
    return 0;
  }
  float position[3];
  positionOf(*placement, position);
  const std::int32_t region = r3xFindRegionIndexAt(world, position);
  if (region < 0) {
    return R3X_ERR_FAILED;
  }
  const std::int32_t oldRegion = current.region;
  // The whole placement is taken before relinking, with its region replaced by the one found, so a
  // failed relink leaves the actor at the new place. The old region index is passed so the relink
  // can leave it.
  current = *placement;
  current.region = region;
  if (r3xRelinkObjectRegions(world, actor, oldRegion) != R3X_DONE) {
    return R3X_ERR_FAILED;
  }
  return actor->pointLight != nullptr ? r3xMovePointLight(world, actor->pointLight, &current) : 0;
}

std::int32_t r3xReplaceActorPart(R3xActor* actor, std::uint32_t action, std::uint32_t level,
                                 R3xObjectHeader* part) {
  // Checking through r3xGetActorPart covers both the actor type and the index ranges.
  if (r3xGetActorPart(actor, action, level) == nullptr) {
    return R3X_ERR_FAILED;
  }
  R3xObjectHeader* replacement = part != nullptr ? part : r3xNullPart();
  if (!_r3xIsActorPartType(replacement)) {
    return R3X_ERR_BAD_PART_TYPE;
  }
  R3xObjectHeader*& slot = actor->parts[actor->definition->actions[action].levels[level].partIndex];
  // The old reference is released before the slot changes, so a failure here leaves the slot
  // untouched.
  if (_r3xReleaseActorPart(nullptr, slot, false) != 0) {
    return R3X_ERR_BAD_PART_TYPE;
  }
  slot = replacement;
  // The null part is given no reference.
  if (replacement->type != R3X_TYPE_NULL) {
    r3xAddRef(replacement);
  }
  // Setting -1 makes the next level-of-detail choice start afresh rather than from the replaced
  // part.
  actor->lodShown = -1;
  return 0;
}

std::int32_t r3xSetActorVolume(R3xWorld* world, R3xActor* actor, const R3xVolume* volume) {
  // The copy is made before the old volume is destroyed, so a failed copy leaves the actor as it
  // was.
  R3xVolume* copy = r3xCopyVolume(world, volume);
  if (copy == nullptr) {
    return R3X_ERR_NO_MEMORY;
  }
  r3xDestroyVolume(world, actor->volume);
  adoptVolume(actor, copy);
  return 0;
}

std::int32_t r3xSetActorRadius(R3xActor* actor, float radius, std::int32_t scaleFlag) {
  if (scaleFlag != 0) {
    // For example, scale 2 and radius 4 with a new radius of 6 give scale 3. An old radius of 0
    // sets the scale to the new radius itself.
    actor->scale = actor->radius != 0.0f ? actor->scale * radius / actor->radius : radius;
    actor->header.flags |= R3X_FLAG_TRANSFORM_DIRTY;
  }
  actor->radius = radius;
  return 0;
}

std::int32_t r3xSetActorScale(R3xActor* actor, float scale, std::int32_t keepVolume) {
  if (!(scale > 0.0f)) {
    return R3X_ERR_FAILED;
  }
  if (keepVolume == 0) {
    // For example, going from scale 2 to scale 4 gives factor 0.5, so a sphere volume of radius 3
    // becomes 1.5 and still spans 6 at the new scale.
    const float factor = actor->scale / scale;
    float volumeRadius = 0.0f;
    // Only polyhedra, sphere lists and sphere volumes are rescaled here; any other kind keeps its
    // size and gives a volume radius of 0.
    switch (actor->volume->type) {
      case R3X_TYPE_POLYHEDRON: {
        auto* polyhedron = reinterpret_cast<R3xPolyhedron*>(actor->volume);
        polyhedron->scale *= factor;
        volumeRadius = polyhedron->definition->radius * polyhedron->scale;
        break;
      }
      case R3X_TYPE_SPHERE_LIST: {
        auto* list = reinterpret_cast<R3xSphereList*>(actor->volume);
        list->scale *= factor;
        volumeRadius = list->definition->radius * list->scale;
        break;
      }
      case R3X_TYPE_SPHERE_VOLUME: {
        auto* sphere = reinterpret_cast<R3xSphereVolume*>(actor->volume);
        sphere->radius *= factor;
        volumeRadius = sphere->radius;
        break;
      }
      default:
        break;
    }
    // The shown part is level 0 of the current action; only a 2D or 3D sprite supplies a radius
    // and an offset.
    const R3xObjectHeader* shown = actor->parts[actor->currentAction->levels[0].partIndex];
    float partRadius = 0.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    if (shown->type == R3X_TYPE_2D_SPRITE || shown->type == R3X_TYPE_3D_SPRITE) {
      r3xGetPartRadius(shown, &partRadius);
      r3xGetPartOffset(shown, offset);
    }
    actor->radius = volumeRadius > partRadius ? volumeRadius : partRadius;
    // The offset's length is added whenever the part has a radius, even when the volume's radius
    // was the larger. For example, volume 1.5, part 2 and offset (0, 0, 1) give 3.
    if (partRadius > 0.0f) {
      actor->radius +=
          std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    }
  }
  actor->scale = scale;
  actor->header.flags |= R3X_FLAG_TRANSFORM_DIRTY;
  return 0;
}

std::int32_t r3xSetActorPointLight(R3xWorld* world, R3xActor* actor, R3xLight* light) {
  R3xPointLight* lamp = actor->pointLight;
  if (light != nullptr && light->header.type != R3X_TYPE_LIGHT) {
    return R3X_ERR_FAILED;
  }
  if (lamp != nullptr) {
    if (light == nullptr) {
      r3xDestroyPointLight(world, lamp);
      actor->pointLight = nullptr;
      return 0;
    }
    // The new light is referenced before the old one is released, so passing the lamp's current
    // light again never drops its count in between.
    if (r3xAddRef(&light->header) != 0) {
      return R3X_ERR_FAILED;
    }
    r3xRelease(&lamp->light->header);
    lamp->light = light;
    return 0;
  }
  if (light == nullptr) {
    return 0;
  }
  float position[3];
  positionOf(actor->placement, position);
  // A new lamp is placed at the actor's position with radius 0 and records the actor's slot as its
  // owner.
  lamp = r3xCreatePointLight(world, light, position, 0.0f, 1);
  if (lamp == nullptr) {
    return R3X_ERR_FAILED;
  }
  lamp->ownerSlot = actor->header.slot;
  actor->pointLight = lamp;
  return 0;
}

std::int32_t r3xIsActorHidden(const R3xActor* actor) {
  return (actor->header.flags & R3X_FLAG_HIDDEN) != 0 ? 1 : 0;
}

std::int32_t r3xSetActorHidden(R3xActor* actor, std::int32_t hidden) {
  if (hidden != 0) {
    actor->header.flags |= R3X_FLAG_HIDDEN;
  } else {
    actor->header.flags &= ~R3X_FLAG_HIDDEN;
  }
  return 0;
}
