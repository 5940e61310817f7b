// Actor records: definitions and instances.
#include "tools/mkdata/precompiled_encoder.h"

namespace mkdata {

// Returns the part's reference: 0 for no part or for the shared null part, otherwise the part's
// record number. FindRecord throws unless the part's record was added before this call.
std::int32_t PrecompiledEncoder::FindPart(const R3xObjectHeader* part) {
  return part == nullptr || part == r3xNullPart() ? 0 : FindRecord(part);
}

// Each definition's record holds its default instance's state (volume, flags, action index,
// placement and parts), so WriteActors skips default instances. WriteVolume adds the volume's own
// record before this one, so the volume's record number is lower than the definition's.
void PrecompiledEncoder::WriteActorDefs() {
  for (const auto* definition : CollectObjects<R3xActorDef>(world_->actorDefs)) {
    const R3xActor* actor = definition->defaultInstance;
    const bool noCollision = actor->volume == r3xNoCollisionVolume();
    const std::int32_t volume = noCollision ? 0 : WriteVolume(actor->volume);
    arena::ByteWriter out;
    out.I32(EnterTag(definition->header.tag));
    // 0x40 copies the actor's static flag. 0x80 marks an actor without collision, whose volume
    // field is then 0.
    out.U32(0x01 | 0x02 | ((actor->header.flags & R3X_FLAG_STATIC) != 0 ? 0x40 : 0) |
            (noCollision ? 0x80 : 0));
    out.U32(0);
    out.U32(definition->actionCount);
    out.U32(definition->partCount);
    out.I32(volume);
    out.U32(static_cast<std::uint32_t>(actor->currentActionIndex));
    WritePlacement(out, actor->placement);
    WriteActions(out, definition->actions, definition->actionCount);
    // One part reference is written per part. The action and part counts written above tell the
    // reader how many action blocks and references follow.
    for (std::uint32_t p = 0; p < definition->partCount; ++p) {
      out.I32(FindPart(actor->parts[p]));
    }
    WriteUserData(out, definition->userData);
    AddRecord(R3X_RECORD_ACTOR_DEF, definition, std::move(out));
  }
}

// This must run after WriteActorDefs, since FindRecord(actor->definition) throws unless the
// definition's record already exists.
void PrecompiledEncoder::WriteActors() {
  for (const auto* actor : CollectObjects<R3xActor>(world_->actors)) {
    if (actor == actor->definition->defaultInstance) {
      continue;
    }
    const bool noCollision = actor->volume == r3xNoCollisionVolume();
    const std::int32_t volume = noCollision ? 0 : WriteVolume(actor->volume);
    arena::ByteWriter out;
    out.I32(EnterTag(actor->header.tag));
    out.I32(FindRecord(actor->definition));
    out.U32(0x01 | 0x02 | 0x04 | 0x08 | (noCollision ? 0x80 : 0));
    out.I32(volume);
    out.U32(static_cast<std::uint32_t>(actor->currentActionIndex));
    WritePlacement(out, actor->placement);
    out.F32(actor->radius);
    out.F32(actor->scale);
    WriteUserData(out, reinterpret_cast<const void*>(actor->userData));
    AddRecord(R3X_RECORD_ACTOR, actor, std::move(out));
  }
}

}  // namespace mkdata
