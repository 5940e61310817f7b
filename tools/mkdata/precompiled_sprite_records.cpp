// Sprite records: simple, 2D and 3D sprite definitions and their instances.
#include "tools/mkdata/precompiled_encoder.h"

namespace mkdata {

// Writes sprite records in two passes per family. The first pass writes one record per definition,
// which also carries fields of its default instance. The second pass writes a short record for
// each other instance, holding its tag and its definition's record through FindRecord. Default
// instances get no record of their own. Before writing a 2D or 3D definition, the code writes its
// default instance's volume through WriteVolume, so that record comes first. The number
// WriteVolume returns, 0 for none, goes into the definition. Frames and definitions are referred
// to through FindRecord.
void PrecompiledEncoder::WriteSimpleSprites() {
  for (const auto* definition : CollectObjects<R3xSimpleSpriteDef>(world_->simpleSpriteDefs)) {
    const R3xSimpleSprite* sprite = definition->defaultInstance;
    arena::ByteWriter out;
    out.I32(EnterTag(definition->header.tag));
    // Bit 0x40 is set when the default instance's frameValue is nonzero. Instance records below
    // use the same bit for their own frameValue.
    out.U32(0x04 | 0x08 | (sprite->frameValue != 0 ? 0x40 : 0));
    out.U32(definition->frameCount);
    out.U32(sprite->startFrame);
    out.U32(sprite->delay);
    // One record reference is written per frame, so a definition with frameCount 5 writes five
    // references.
    for (std::uint32_t f = 0; f < definition->frameCount; ++f) {
      out.I32(FindRecord(definition->frames[f]));
    }
    AddRecord(R3X_RECORD_SIMPLE_SPRITE_DEF, definition, std::move(out));
  }
  for (const auto* sprite : CollectObjects<R3xSimpleSprite>(world_->simpleSprites)) {
    if (sprite == sprite->definition->defaultInstance) {
      continue;
    }
    arena::ByteWriter out;
    out.I32(EnterTag(sprite->header.tag));
    out.I32(FindRecord(sprite->definition));
    out.U32(0x10 | (sprite->frameValue != 0 ? 0x40 : 0));
    AddRecord(R3X_RECORD_SIMPLE_SPRITE, sprite, std::move(out));
  }
}

void PrecompiledEncoder::Write2DSprites() {
  for (const auto* definition : CollectObjects<R3x2DSpriteDef>(world_->sprite2DDefs)) {
    const R3x2DSprite* sprite = definition->defaultInstance;
    const std::int32_t volume = WriteVolume(sprite->volume);
    arena::ByteWriter out;
    out.I32(EnterTag(definition->header.tag));
    // Only bit 0x40 depends on the data, and it is set when skipFrames is nonzero; every other bit
    // is constant.
    out.U32(0x01 | 0x02 | 0x04 | 0x08 | 0x80 | (sprite->skipFrames != 0 ? 0x40 : 0));
    out.U32(definition->framesPerView);
    out.U32(definition->viewSetCount);
    out.F32(definition->sizeX);
    out.F32(definition->sizeY);
    out.I32(volume);
    out.F32(definition->depthScale);
    WriteFloats(out, sprite->offset, 3);
    out.F32(definition->radius);
    out.U32(static_cast<std::uint32_t>(sprite->currentFrame));
    out.U32(sprite->delay);
    // Each view set writes its pitch cap and view count, then for each view its heading cap and
    // framesPerView frame references. For example, 2 sets of 8 views with 4 frames each write 64
    // frame references.
    for (std::uint32_t p = 0; p < definition->viewSetCount; ++p) {
      const R3x2DSpriteViewSet& set = definition->viewSets[p];
      out.I32(static_cast<std::int32_t>(set.pitchCap));
      // The top bit of the count word carries topOrBottomView, so viewCount must stay below 2^31
      // for the two to stay apart. For example, 8 views in a top view set write 0x80000008.
      out.U32(set.viewCount | (set.topOrBottomView != 0 ? 0x80000000u : 0));
      for (std::uint32_t h = 0; h < set.viewCount; ++h) {
        out.I32(static_cast<std::int32_t>(set.views[h].headingCap));
        for (std::uint32_t f = 0; f < definition->framesPerView; ++f) {
          out.I32(FindRecord(set.views[h].frames[f]));
        }
      }
    }
    WriteSurface(out, sprite->surface, 0);
    AddRecord(R3X_RECORD_2D_SPRITE_DEF, definition, std::move(out));
  }
  for (const auto* sprite : CollectObjects<R3x2DSprite>(world_->sprites2D)) {
    if (sprite != sprite->definition->defaultInstance) {
      arena::ByteWriter out;
      out.I32(EnterTag(sprite->header.tag));
      out.I32(FindRecord(sprite->definition));
      AddRecord(R3X_RECORD_2D_SPRITE, sprite, std::move(out));
    }
  }
}

void PrecompiledEncoder::Write3DSprites() {
  for (const auto* definition : CollectObjects<R3x3DSpriteDef>(world_->sprite3DDefs)) {
    const R3x3DSprite* sprite = definition->defaultInstance;
    const std::int32_t volume = WriteVolume(sprite->volume);
    arena::ByteWriter out;
    out.I32(EnterTag(definition->header.tag));
    // Bit 0x20 is set only when the definition has normals.
    out.U32(0x01 | 0x02 | 0x40 | (definition->normals != nullptr ? 0x20 : 0));
    out.U32(definition->vertexCount);
    out.U32(definition->faceCount);
    out.I32(volume);
    WriteFloats(out, sprite->offset, 3);
    out.F32(definition->radius);
    WriteFloats(out, definition->vertices, std::size_t{definition->vertexCount} * 3);
    for (std::uint32_t f = 0; f < definition->faceCount; ++f) {
      const R3x3DSpriteFace& node = definition->faces[f];
      const R3xIndexedPolygon& face = node.polygon;
      out.U32(static_cast<std::uint32_t>(face.vertexCount));
      // Front and back faces are written as index plus one into faces, with 0 for null. For
      // example, a back pointer at faces + 2 is written as 3.
      out.U32(node.front == nullptr
                  ? 0
                  : static_cast<std::uint32_t>(node.front - definition->faces) + 1);
      out.U32(node.back == nullptr ? 0
                                   : static_cast<std::uint32_t>(node.back - definition->faces) + 1);
      for (std::int32_t i = 0; i < face.vertexCount; ++i) {
        out.U32(static_cast<std::uint32_t>(face.vertexIndexes[i]));
      }
      // Surfaces come from the default instance, indexed by face number, so that instance needs
      // one surface per face of the definition.
      WriteSurface(out, sprite->surfaces[f], static_cast<std::uint32_t>(face.vertexCount));
      WriteFloats(out, face.normal, 3);
      out.F32(face.distance);
    }
    AddRecord(R3X_RECORD_3D_SPRITE_DEF, definition, std::move(out));
  }
  for (const auto* sprite : CollectObjects<R3x3DSprite>(world_->sprites3D)) {
    if (sprite != sprite->definition->defaultInstance) {
      arena::ByteWriter out;
      out.I32(EnterTag(sprite->header.tag));
      out.I32(FindRecord(sprite->definition));
      AddRecord(R3X_RECORD_3D_SPRITE, sprite, std::move(out));
    }
  }
}

}  // namespace mkdata
