/*
 * Assembles precompiled world files byte by byte for tests. PrecompiledFile collects a name block,
 * typed records and an optional raw tail, and Bytes lays them out behind a header in one pass,
 * while the free functions build payloads for single record types. Name and Add return the values
 * payloads use to refer to names and to other records. Bytes scrambles a copy of the name block
 * with the world string key at write time, so the stored names stay plain and Bytes can be called
 * repeatedly.
 */
#include "precompiled_file.h"

#include "engine/world/world_string_key.h"

namespace world_test {

// Each call appends the name and its terminator, even a repeated name, and returns the negated
// byte offset where it starts; the block begins with one zero byte, so the first name gets -1, and
// after Name("lamp") the next name starts at offset 6 and gets -6.
std::int32_t PrecompiledFile::Name(const std::string& name) {
  const auto offset = static_cast<std::int32_t>(names_.size());
  names_ += name;
  names_ += '\0';
  return -offset;
}

// Record numbers count from 1: the first Add returns 1.
std::int32_t PrecompiledFile::Add(std::uint32_t type, const arena::ByteWriter& payload) {
  records_.emplace_back(type, payload.bytes());
  return static_cast<std::int32_t>(records_.size());
}

// Tail bytes always follow every record in the output, whatever order AddRaw and Add are called
// in; records only raises the header's count.
void PrecompiledFile::AddRaw(const std::vector<std::uint8_t>& bytes, std::uint32_t records) {
  tail_.insert(tail_.end(), bytes.begin(), bytes.end());
  tailRecords_ += records;
}

std::string PrecompiledFile::Bytes(std::uint32_t version, std::uint32_t regionCount,
                                   std::int64_t recordCount) const {
  arena::ByteWriter out;
  out.Bytes(R3X_PRECOMPILED_SIGNATURE, sizeof R3X_PRECOMPILED_SIGNATURE);
  out.U32(version);
  // A negative recordCount means the real count, the records plus the tail's declared records: two
  // Add calls and AddRaw(bytes, 1) state 3.
  out.U32(recordCount >= 0 ? static_cast<std::uint32_t>(recordCount)
                           : static_cast<std::uint32_t>(records_.size()) + tailRecords_);
  out.U32(regionCount);
  // The largest payload among the records; the raw tail is not considered.
  std::size_t largest = 0;
  for (const auto& record : records_) {
    largest = std::max(largest, record.second.size());
  }
  out.U32(static_cast<std::uint32_t>(largest));
  out.U32(static_cast<std::uint32_t>(names_.size()));
  out.U32(0);
  // The key is applied to a copy so names_ stays unscrambled and the method stays const.
  std::vector<std::uint8_t> names(names_.begin(), names_.end());
  _r3xApplyWorldStringKey(names.data(), names.size());
  out.Bytes(names.data(), names.size());
  // Each record is its payload size, its type, then the payload.
  for (const auto& [type, payload] : records_) {
    out.U32(static_cast<std::uint32_t>(payload.size()));
    out.U32(type);
    out.Bytes(payload.data(), payload.size());
  }
  out.Bytes(tail_.data(), tail_.size());
  return std::string(out.bytes().begin(), out.bytes().end());
}

arena::ByteWriter LightDefPayload(std::int32_t tag) {
  arena::ByteWriter out;
  out.I32(tag);
  out.U32(0);
  out.U32(1);
  out.F32(1.0f);
  return out;
}

arena::ByteWriter SphereVolumePayload(float radius) {
  arena::ByteWriter out;
  out.U32(0);
  out.F32(radius);
  return out;
}

arena::ByteWriter Sprite3DDefPayload(std::int32_t tag, std::int32_t volume) {
  arena::ByteWriter out;
  out.I32(tag);
  out.U32(0);
  out.U32(0);
  out.U32(0);
  out.I32(volume);
  return out;
}

arena::ByteWriter MeshRegionPayload(const MeshRegionSpec& spec) {
  arena::ByteWriter out;
  out.I32(spec.tag);
  // 0x20 is set only when the spec asks for encoded visibility lists.
  out.U32(spec.encodedVisibility ? 0x20 : 0);
  out.I32(0);
  out.U32(0);
  out.U32(0);
  out.U32(spec.renderVertexCount);
  out.U32(1);
  out.U32(spec.obstacleCount);
  out.U32(spec.cuttingCount);
  // Without given links, a single node with no children is used whenever there are lists; with no
  // lists the node count is 0 and no node is written.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> visLinks =
      spec.visLinks.empty() ? std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}}
                            : spec.visLinks;
  out.U32(spec.visLists.empty() ? 0 : static_cast<std::uint32_t>(visLinks.size()));
  out.U32(static_cast<std::uint32_t>(spec.visLists.size()));
  // The face: perhaps its plane, a plain surface with the render method 1 and perhaps UV pairs.
  out.U32(spec.planeGiven ? 0x02 : 0);
  out.U32(static_cast<std::uint32_t>(spec.corners.size()));
  for (const std::uint32_t corner : spec.corners) {
    out.U32(corner);
  }
  out.U32(1);
  // 0x20 here marks UV pairs as present; each pair is written as two 0.5 floats.
  out.U32(spec.uvPairs != 0 ? 0x20 : 0);
  if (spec.uvPairs != 0) {
    out.U32(spec.uvPairs);
    for (std::uint32_t i = 0; i < 2 * spec.uvPairs; ++i) {
      out.F32(0.5f);
    }
  }
  if (spec.planeGiven) {
    // The stored plane has normal +z and distance 0.
    for (const float value : {0.0f, 0.0f, 1.0f, 0.0f}) {
      out.F32(value);
    }
  }
  out.Bytes(spec.obstacles.data(), spec.obstacles.size());
  // Node 0 carries 1 in the word after its four zero floats, marking it as the node that points at
  // the first list; all others carry 0.
  for (std::size_t n = 0; !spec.visLists.empty() && n < visLinks.size(); ++n) {
    for (int i = 0; i < 4; ++i) {
      out.F32(0.0f);
    }
    out.U32(n == 0 ? 1 : 0);
    out.U32(visLinks[n].first);
    out.U32(visLinks[n].second);
  }
  // Each list's length is written here even when listsInVis moves its entries to VisMember.
  for (const auto& list : spec.visLists) {
    out.U16(static_cast<std::uint16_t>(list.size()));
    for (const std::uint16_t region : list) {
      if (!spec.listsInVis) {
        out.U16(region);
      }
    }
  }
  out.U32(0);
  return out;
}

// Concatenates only the entries, region by region and list by list, with no counts, since
// MeshRegionPayload keeps the counts in each record.
std::string VisMember(const std::vector<MeshRegionSpec>& regions) {
  arena::ByteWriter out;
  for (const MeshRegionSpec& spec : regions) {
    for (const auto& list : spec.visLists) {
      for (const std::uint16_t region : list) {
        out.U16(region);
      }
    }
  }
  return std::string(out.bytes().begin(), out.bytes().end());
}

arena::ByteWriter VerticesPayload(const std::vector<float>& xyz) {
  arena::ByteWriter out;
  // Writes the vertex count, xyz.size() / 3, then the floats in order.
  out.U32(static_cast<std::uint32_t>(xyz.size() / 3));
  for (const float value : xyz) {
    out.F32(value);
  }
  return out;
}

}  // namespace world_test
