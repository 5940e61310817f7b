// The encoder's own parts: names, records, the shared field encodings and the file's assembly.
#include "tools/mkdata/precompiled_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace mkdata {

// The order of the writers matters, because FindRecord only finds records added earlier and throws
// otherwise. For example, WriteLights must come before WritePointLights and
// WriteDirectionalLights, and WriteActorDefs before WriteActors. Finish comes last because it
// needs the full name block and every record.
PrecompiledWorld PrecompiledEncoder::Encode() {
  WriteWorldFields();
  WriteBitmaps();
  WriteLights();
  WriteSimpleSprites();
  WriteShapes();
  Write2DSprites();
  Write3DSprites();
  WriteActorDefs();
  WriteRegions();
  WriteWorldTree();
  WritePointLights();
  WriteDirectionalLights();
  WriteActors();
  return Finish();
}

// Equal tags share one entry. The name block starts with one '\0' from the constructor, so the
// first tag lands at offset 1. Example: "door" goes in at offset 1 and returns -1, and the block
// grows to 6 bytes; "door" again returns -1; "lamp" next goes in at offset 6 and returns -6.
std::int32_t PrecompiledEncoder::EnterTag(const char* tag) {
  if (tag == nullptr) {
    return 0;
  }
  const auto found = nameOffsets_.find(tag);
  if (found != nameOffsets_.end()) {
    return -found->second;
  }
  const auto offset = static_cast<std::int32_t>(names_.size());
  names_.insert(names_.end(), tag, tag + std::strlen(tag) + 1);
  nameOffsets_[tag] = offset;
  return -offset;
}

// A null object gives 0. Record numbers start at 1, so 0 never names a record.
std::int32_t PrecompiledEncoder::FindRecord(const void* object) {
  if (object == nullptr) {
    return 0;
  }
  const auto found = recordOf_.find(object);
  if (found == recordOf_.end()) {
    throw std::runtime_error("an object refers to something the precompiled form cannot store");
  }
  return found->second;
}

void PrecompiledEncoder::AddRecord(R3xPrecompiledRecord type, const void* object,
                                   arena::ByteWriter payload) {
  // The record's number is the count after this push: the first record is 1, the second 2.
  records_.emplace_back(type, payload.Take());
  // Records added without an object still take a number but cannot be found by FindRecord. Adding
  // a second record for the same object makes later lookups return the newer number.
  if (object != nullptr) {
    recordOf_[object] = static_cast<std::int32_t>(records_.size());
  }
}

// Each byte is XORed with the key byte at the same position, with the key index wrapping every
// sizeof R3X_WORLD_STRING_KEY bytes.
void PrecompiledEncoder::WriteScrambled(arena::ByteWriter& out, const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out.U8(
        static_cast<std::uint8_t>(text[i] ^ R3X_WORLD_STRING_KEY[i % sizeof R3X_WORLD_STRING_KEY]));
  }
}

// Writes a length, then that many scrambled bytes, with no terminator. Null data gives length 0
// and no bytes.
void PrecompiledEncoder::WriteUserData(arena::ByteWriter& out, const void* data) {
  const auto* text = static_cast<const char*>(data);
  const std::size_t n = text == nullptr ? 0 : std::strlen(text);
  out.U32(static_cast<std::uint32_t>(n));
  WriteScrambled(out, text, n);
}

void PrecompiledEncoder::WriteFloats(arena::ByteWriter& out, const float* values, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out.F32(values[i]);
  }
}

// world_->vertices holds x, y, z triples, so the index is the float offset divided by 3. For
// example, vertices + 9 gives index 3. The pointer must point to the start of a triple in that
// array.
std::uint32_t PrecompiledEncoder::FindVertexIndex(const float* vertex) const {
  return static_cast<std::uint32_t>((vertex - world_->vertices) / 3);
}

void PrecompiledEncoder::WriteSurface(arena::ByteWriter& out, const R3xSurface& surface,
                                      std::uint32_t corners) {
  const bool textured =
      surface.texture != nullptr && surface.texture->type == R3X_TYPE_SIMPLE_SPRITE;
  // Width and height stay 1 for untextured surfaces and for sprites with no frame or a zero-sized
  // first frame, which leaves the axes and UVs unscaled.
  float width = 1.0f;
  float height = 1.0f;
  if (textured) {
    const R3xSimpleSpriteDef* definition =
        reinterpret_cast<const R3xSimpleSprite*>(surface.texture)->definition;
    if (definition->frameCount != 0 && r3xGetBitmapWidth(definition->frames[0]) != 0 &&
        r3xGetBitmapHeight(definition->frames[0]) != 0) {
      width = static_cast<float>(r3xGetBitmapWidth(definition->frames[0]));
      height = static_cast<float>(r3xGetBitmapHeight(definition->frames[0]));
    }
  }
  // A UV list is written only when there are UVs and at least one corner.
  const bool uvs = surface.uv != nullptr && corners != 0;
  // Bits 0x01, 0x02, 0x04 and 0x10 are always set. The texture reference follows only with 0x08,
  // and the UV block only with 0x20.
  std::uint32_t flags = 0x01 | 0x02 | 0x04 | 0x10;
  flags |= textured ? 0x08 : 0;
  flags |= uvs ? 0x20 : 0;
  flags |= surface.twoSided != 0 ? 0x40 : 0;
  out.U32(static_cast<std::uint32_t>(surface.renderMethod));
  out.U32(flags);
  out.U32(surface.pen);
  out.F32(surface.intensity);
  out.F32(surface.ambientScale);
  if (textured) {
    out.I32(FindRecord(surface.texture));
  }
  WriteFloats(out, surface.uvOrigin, 3);
  for (int i = 0; i < 3; ++i) {
    // The axes are multiplied and the UVs divided by the first frame's size. For a 64×32 bitmap, a
    // uAxis component of 0.5 becomes 32, and a u of 32 becomes 0.5.
    out.F32(surface.uAxis[i] * width);
  }
  for (int i = 0; i < 3; ++i) {
    out.F32(surface.vAxis[i] * height);
  }
  if (uvs) {
    out.U32(corners);
    for (std::uint32_t i = 0; i < corners; ++i) {
      out.F32(surface.uv[2 * i] / width);
      out.F32(surface.uv[2 * i + 1] / height);
    }
  }
}

// Writes no action count: the caller writes it first. Each action is its level count followed by
// two floats per level.
void PrecompiledEncoder::WriteActions(arena::ByteWriter& out, const R3xAction* actions,
                                      std::uint32_t count) {
  for (std::uint32_t a = 0; a < count; ++a) {
    out.U32(actions[a].levelCount);
    for (std::uint32_t l = 0; l < actions[a].levelCount; ++l) {
      out.F32(actions[a].levels[l].switchBackSquared);
      out.F32(actions[a].levels[l].upperSquared);
    }
  }
}

void PrecompiledEncoder::WritePlacement(arena::ByteWriter& out, const R3xPlacement& placement) {
  out.F32(placement.x);
  out.F32(placement.y);
  out.F32(placement.z);
  out.F32(placement.heading);
  out.F32(placement.pitch);
  out.F32(placement.roll);
  out.I32(placement.region);
}

// The header is the signature, the version (with the visibility flag when separate), the record
// count, the world's region count, the largest payload size (0 with no records), the name block
// size and a zero word. Then comes the scrambled name block, then each record as size, type and
// payload.
PrecompiledWorld PrecompiledEncoder::Finish() {
  arena::ByteWriter out;
  out.Bytes(R3X_PRECOMPILED_SIGNATURE, sizeof R3X_PRECOMPILED_SIGNATURE);
  out.U32(R3X_PRECOMPILED_VERSION | (separate_ ? R3X_PRECOMPILED_VIS_FLAG : 0));
  out.U32(static_cast<std::uint32_t>(records_.size()));
  out.U32(world_->regions.count);
  std::size_t largest = 0;
  for (const auto& record : records_) {
    largest = std::max(largest, record.second.size());
  }
  out.U32(static_cast<std::uint32_t>(largest));
  out.U32(static_cast<std::uint32_t>(names_.size()));
  out.U32(0);
  WriteScrambled(out, names_.data(), names_.size());
  for (const auto& [type, payload] : records_) {
    out.U32(static_cast<std::uint32_t>(payload.size()));
    out.U32(type);
    out.Bytes(payload.data(), payload.size());
  }
  // Visibility bytes are returned only for a separate visibility file; otherwise the second vector
  // is empty.
  return {out.Take(), separate_ ? visibility_.Take() : std::vector<std::uint8_t>{}};
}

}  // namespace mkdata
