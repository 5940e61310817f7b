// Light records: definitions, instances, region point lights and static directional lights.
#include "tools/mkdata/precompiled_encoder.h"

namespace mkdata {

// Definitions are written first so that instances can refer to them. 0x08 marks a nonzero word,
// and 0x10 marks a colour table that follows the intensities.
void PrecompiledEncoder::WriteLights() {
  for (const R3xLightDef* definition : CollectObjects<R3xLightDef>(world_->lightDefs)) {
    const R3xLight* light = definition->defaultInstance;
    arena::ByteWriter out;
    out.I32(EnterTag(definition->header.tag));
    out.U32(0x01 | 0x02 | (light->word != 0 ? 0x08 : 0) |
            (definition->colours != nullptr ? 0x10 : 0));
    out.U32(definition->frameCount);
    out.U32(light->currentFrame);
    out.U32(light->delay);
    // One frame stores the single intensity; otherwise one intensity is written per frame. For
    // example, 4 frames give 4 intensities and, with colours, 12 colour floats. 0 frames write no
    // intensity.
    if (definition->frameCount == 1) {
      out.F32(definition->intensity);
    } else {
      WriteFloats(out, definition->intensities, definition->frameCount);
    }
    if (definition->colours != nullptr) {
      WriteFloats(out, definition->colours, std::size_t{definition->frameCount} * 3);
    }
    AddRecord(R3X_RECORD_LIGHT_DEF, definition, std::move(out));
  }
  // Instance records hold only a tag and the definition's reference. Default instances are skipped
  // because their state is in the definition's record.
  for (const R3xLight* light : CollectObjects<R3xLight>(world_->lights)) {
    if (light == light->definition->defaultInstance) {
      continue;
    }
    arena::ByteWriter out;
    out.I32(EnterTag(light->header.tag));
    out.I32(FindRecord(light->definition));
    AddRecord(R3X_RECORD_LIGHT, light, std::move(out));
  }
}

// Requires WriteLights to have run, since FindRecord(light->light) throws for a light without a
// record.
void PrecompiledEncoder::WritePointLights() {
  for (const auto* light : CollectObjects<R3xPointLight>(world_->pointLights)) {
    // An actor's lamp comes with its actor.
    if (light->ownerSlot != -1) {
      continue;
    }
    const bool given = (light->header.flags & R3X_FLAG_STATIC_INFLUENCE) != 0;
    arena::ByteWriter out;
    out.I32(EnterTag(light->header.tag));
    out.I32(FindRecord(light->light));
    // 0x20 copies the static flag. 0xC0 tells the reader that a region list follows the radius,
    // and without it the record ends at the radius.
    out.U32(((light->header.flags & R3X_FLAG_STATIC) != 0 ? 0x20 : 0) | (given ? 0xC0 : 0));
    WriteFloats(out, light->position, 3);
    out.F32(light->radius);
    if (given) {
      out.U32(light->regionCount);
      for (std::uint32_t i = 0; i < light->regionCount; ++i) {
        out.U32(static_cast<std::uint32_t>(light->regions[i]));
      }
    }
    AddRecord(R3X_RECORD_REGION_POINT_LIGHT, light, std::move(out));
  }
}

// Unlike point lights, the region list is written for every light, even when regionCount is 0.
void PrecompiledEncoder::WriteDirectionalLights() {
  for (const auto* light : CollectObjects<R3xDirectionalLight>(world_->directionalLights)) {
    arena::ByteWriter out;
    out.I32(EnterTag(light->header.tag));
    out.I32(FindRecord(light->light));
    out.U32((light->header.flags & R3X_FLAG_STATIC) != 0 ? 0x20 : 0);
    WriteFloats(out, light->direction, 3);
    out.U32(light->regionCount);
    for (std::uint32_t i = 0; i < light->regionCount; ++i) {
      out.U32(static_cast<std::uint32_t>(light->regions[i]));
    }
    AddRecord(R3X_RECORD_STATIC_DIRECTIONAL_LIGHT, light, std::move(out));
  }
}

}  // namespace mkdata
