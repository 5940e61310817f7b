// The world's own records: palette file, world string, vertices, bitmaps and the world tree.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "tools/mkdata/precompiled_encoder.h"

namespace mkdata {

// Writes the world's own records. Palette file name and world string are each written as text with
// a length that counts the terminator, then passed through WriteScrambled; a 9-character name
// writes length 10 and ten bytes. The shared vertex array follows, then one bitmap record per
// occupied slot, owned by that slot. The world node tree is sized by walking every node reachable
// from the root. Nodes root[0] up to the furthest reached one are written, with front and back as
// index plus one.
void PrecompiledEncoder::WriteWorldFields() {
  if (world_->defaultPalette != nullptr) {
    arena::ByteWriter out;
    const std::size_t n = std::strlen(world_->defaultPalette) + 1;
    out.U16(static_cast<std::uint16_t>(n));
    WriteScrambled(out, world_->defaultPalette, n);
    AddRecord(R3X_RECORD_PALETTE_FILE, nullptr, std::move(out));
  }
  if (world_->worldString != nullptr) {
    arena::ByteWriter out;
    const auto* text = static_cast<const char*>(world_->worldString);
    const std::size_t n = std::strlen(text) + 1;
    out.U32(static_cast<std::uint32_t>(n));
    WriteScrambled(out, text, n);
    AddRecord(R3X_RECORD_WORLD_STRING, nullptr, std::move(out));
  }
  if (world_->vertexCount != 0) {
    arena::ByteWriter out;
    out.U32(world_->vertexCount);
    WriteFloats(out, world_->vertices, std::size_t{world_->vertexCount} * 3);
    AddRecord(R3X_RECORD_VERTICES, nullptr, std::move(out));
  }
}

void PrecompiledEncoder::WriteBitmaps() {
  // Slots are visited up to capacity and empty ones are skipped, so bitmap records follow slot
  // order.
  for (std::uint32_t i = 0; i < world_->bitmaps.capacity; ++i) {
    R3xSlot* slot = &world_->bitmaps.slots[i];
    if (slot->object == nullptr) {
      continue;
    }
    const auto* bitmap = reinterpret_cast<const R3xBitmap*>(slot->object);
    arena::ByteWriter out;
    out.I32(EnterTag(bitmap->header.tag));
    out.U32(static_cast<std::uint32_t>(bitmap->lastFrame));
    // lastFrame is inclusive, so lastFrame 2 writes three frame names.
    for (std::int32_t f = 0; f <= bitmap->lastFrame; ++f) {
      const std::size_t n = std::strlen(bitmap->frameNames[f]) + 1;
      out.U16(static_cast<std::uint16_t>(n));
      WriteScrambled(out, bitmap->frameNames[f], n);
    }
    AddRecord(R3X_RECORD_BITMAP, slot, std::move(out));
  }
}

void PrecompiledEncoder::WriteWorldTree() {
  const R3xWorldNode* root = world_->bspRoot;
  if (root == nullptr) {
    return;
  }
  // The array holds every node reachable from the root; its length is the furthest one.
  // Nodes may share a child, which is then followed once.
  std::size_t count = 1;
  std::vector<const R3xWorldNode*> stack{root};
  std::set<const R3xWorldNode*> seen{root};
  while (!stack.empty()) {
    const R3xWorldNode* node = stack.back();
    stack.pop_back();
    // count becomes the largest offset of any reached node plus one; reaching root + 5 makes it at
    // least 6. Every node from root[0] up to that offset is written, reached or not.
    count = std::max(count, static_cast<std::size_t>(node - root) + 1);
    for (const R3xWorldNode* child : {node->front, node->back}) {
      if (child != nullptr && seen.insert(child).second) {
        stack.push_back(child);
      }
    }
  }
  arena::ByteWriter out;
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const R3xWorldNode& node = root[i];
    out.F32(node.a);
    out.F32(node.b);
    out.F32(node.c);
    out.F32(node.d);
    out.U32(node.leaf);
    out.U32(node.front == nullptr ? 0 : static_cast<std::uint32_t>(node.front - root) + 1);
    out.U32(node.back == nullptr ? 0 : static_cast<std::uint32_t>(node.back - root) + 1);
  }
  AddRecord(R3X_RECORD_WORLD_NODES, nullptr, std::move(out));
}

}  // namespace mkdata
