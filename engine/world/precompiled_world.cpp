/*
 * Loads a world stored in precompiled form. readWorld checks the header's signature and version,
 * opens visibility data when the version carries the vis flag, then reads and unscrambles the name
 * block. readRecords then reads each record's head and payload and passes it to the reader chosen
 * by its type, which builds one object. The reader's objects array keeps every built object with
 * the type that references expect; slot 0 holds a null placeholder, so record k lands at index k.
 * endRead runs after every attempt, successful or not, and frees whatever the world did not take
 * over.
 */
#include "engine/world/precompiled_world.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_reader.h"
#include "engine/core/error.h"
#include "engine/core/load_error.h"
#include "engine/core/memory.h"
#include "engine/core/object.h"
#include "engine/core/region.h"
#include "engine/core/vis_data.h"
#include "engine/core/vis_data_internal.h"
#include "engine/core/volume.h"
#include "engine/core/world.h"
#include "engine/world/parse_context.h"
#include "engine/world/precompiled_records.h"
#include "engine/world/vis_data_member.h"
#include "engine/world/world_reader.h"
#include "engine/world/world_string_key.h"

namespace {

// Visible lists name regions by 16-bit index.
constexpr std::uint32_t kMaxRegions = 65536;
// Buffers for sizes that the file states grow by at least this much, and only as the bytes
// arrive: a size field larger than the file cannot make the reader allocate it.
constexpr std::uint32_t kGrowStep = 65536;
// First capacity of the reader's objects array; addObject then doubles it, so capacities go 1024,
// 2048, 4096 and so on.
constexpr std::uint32_t kInitialObjects = 1024;

using RecordReader = void* (*)(R3xWorldReader*);

// Pairs the function that builds a record's object with the type stored next to that object in the
// reader's objects array.
struct RecordKind {
  RecordReader read;
  // What references to the record's object expect it to be.
  std::int32_t objectType;
};

// Mesh and active region records share one reader. Any type without a case gets a null reader,
// which readRecords treats as an unreadable record.
constexpr RecordKind recordKind(std::uint32_t type) {
  switch (type) {
    case R3X_RECORD_PALETTE_FILE:
      return {_r3xReadPaletteFileRecord, R3X_READER_PLAIN};
    case R3X_RECORD_WORLD_STRING:
      return {_r3xReadWorldStringRecord, R3X_READER_PLAIN};
    case R3X_RECORD_BITMAP:
      return {_r3xReadBitmapRecord, R3X_TYPE_BITMAP};
    case R3X_RECORD_SIMPLE_SPRITE_DEF:
      return {_r3xReadSimpleSpriteDefRecord, R3X_TYPE_SIMPLE_SPRITE_DEF};
    case R3X_RECORD_SIMPLE_SPRITE:
      return {_r3xReadSimpleSpriteRecord, R3X_TYPE_SIMPLE_SPRITE};
    case R3X_RECORD_2D_SPRITE_DEF:
      return {_r3xRead2DSpriteDefRecord, R3X_TYPE_2D_SPRITE_DEF};
    case R3X_RECORD_2D_SPRITE:
      return {_r3xRead2DSpriteRecord, R3X_TYPE_2D_SPRITE};
    case R3X_RECORD_3D_SPRITE_DEF:
      return {_r3xRead3DSpriteDefRecord, R3X_TYPE_3D_SPRITE_DEF};
    case R3X_RECORD_3D_SPRITE:
      return {_r3xRead3DSpriteRecord, R3X_TYPE_3D_SPRITE};
    case R3X_RECORD_ACTOR_DEF:
      return {_r3xReadActorDefRecord, R3X_TYPE_ACTOR_DEF};
    case R3X_RECORD_ACTOR:
      return {_r3xReadActorRecord, R3X_TYPE_ACTOR};
    case R3X_RECORD_SPHERE_VOLUME:
      return {_r3xReadSphereVolumeRecord, R3X_TYPE_SPHERE_VOLUME};
    case R3X_RECORD_POLYHEDRON_DEF:
      return {_r3xReadPolyhedronDefRecord, R3X_TYPE_POLYHEDRON_DEF};
    case R3X_RECORD_POLYHEDRON:
      return {_r3xReadPolyhedronRecord, R3X_TYPE_POLYHEDRON};
    case R3X_RECORD_SPHERE_LIST_DEF:
      return {_r3xReadSphereListDefRecord, R3X_TYPE_SPHERE_LIST_DEF};
    case R3X_RECORD_SPHERE_LIST:
      return {_r3xReadSphereListRecord, R3X_TYPE_SPHERE_LIST};
    case R3X_RECORD_LIGHT_DEF:
      return {_r3xReadLightDefRecord, R3X_TYPE_LIGHT_DEF};
    case R3X_RECORD_LIGHT:
      return {_r3xReadLightRecord, R3X_TYPE_LIGHT};
    case R3X_RECORD_POINT_LIGHT:
      return {_r3xReadPointLightRecord, R3X_TYPE_POINT_LIGHT};
    case R3X_RECORD_WORLD_NODES:
      return {_r3xReadWorldNodesRecord, R3X_READER_PLAIN};
    case R3X_RECORD_MESH_REGION:
    case R3X_RECORD_ACTIVE_REGION:
      return {_r3xReadMeshRegionRecord, R3X_TYPE_REGION};
    case R3X_RECORD_INDEXED_REGION:
      return {_r3xReadIndexedRegionRecord, R3X_TYPE_REGION};
    case R3X_RECORD_DIRECTIONAL_LIGHT:
      return {_r3xReadDirectionalLightRecord, R3X_TYPE_DIRECTIONAL_LIGHT};
    case R3X_RECORD_REGION_POINT_LIGHT:
      return {_r3xReadRegionPointLightRecord, R3X_TYPE_POINT_LIGHT};
    case R3X_RECORD_AMBIENT_LIGHT:
      return {_r3xReadAmbientLightRecord, R3X_TYPE_LIGHT};
    case R3X_RECORD_STATIC_DIRECTIONAL_LIGHT:
      return {_r3xReadStaticDirectionalLightRecord, R3X_TYPE_DIRECTIONAL_LIGHT};
    case R3X_RECORD_VERTICES:
      return {_r3xReadVertexArrayRecord, R3X_READER_PLAIN};
    default:
      return {nullptr, R3X_READER_PLAIN};
  }
}

// Reads size bytes into *buffer, growing it (and *capacity) as the bytes come.
std::int32_t readGrowing(R3xWorldReader* reader, std::uint8_t** buffer, std::uint32_t* capacity,
                         std::uint32_t size) {
  // Growth trace for a size of 200000 from capacity 0: the buffer becomes 65536, then 131072, then
  // 200000 bytes, and the reads take 65536, 65536 and 68928 bytes. A size of 0 reads nothing and
  // leaves the buffer as it was, possibly null.
  std::uint32_t have = 0;
  while (have < size) {
    if (have == *capacity) {
      const auto grown = static_cast<std::uint32_t>(std::min<std::uint64_t>(
          size, std::max<std::uint64_t>(2 * std::uint64_t{*capacity}, kGrowStep)));
      auto* larger = static_cast<std::uint8_t*>(r3xRealloc(*buffer, grown));
      if (larger == nullptr) {
        return R3X_ERR_FAILED;
      }
      *buffer = larger;
      *capacity = grown;
    }
    // When the buffer is already larger than size, n is only what remains of size, so no byte past
    // size is read.
    const std::uint32_t n = std::min(size, *capacity) - have;
    if (_r3xReadWorldBytes(reader, *buffer + have, n) != 0) {
      return R3X_ERR_FAILED;
    }
    have += n;
  }
  return 0;
}

// Appends the object and its type, doubling the array with kInitialObjects as the floor. If
// allocation fails, the array and count stay as they were and false is returned.
bool addObject(R3xWorldReader* reader, void* object, std::int32_t type) {
  if (reader->objectCount == reader->objectCapacity) {
    const std::uint32_t grown = std::max(2 * reader->objectCapacity, kInitialObjects);
    auto* larger = static_cast<R3xReaderObject*>(
        r3xRealloc(reader->objects, std::size_t{grown} * sizeof(R3xReaderObject)));
    if (larger == nullptr) {
      return false;
    }
    reader->objects = larger;
    reader->objectCapacity = grown;
  }
  reader->objects[reader->objectCount++] = {object, type};
  return true;
}

// Keeps why the read failed as the world's load error (without a message box).
std::int32_t fail(R3xWorldReader* reader, std::int32_t result, const char* text) {
  parRecordLoadError(reader->world, reader->fileName, 0, text);
  return result;
}

// The message names the 1-based record number and the type from its head.
std::int32_t failRecord(R3xWorldReader* reader, std::uint32_t k) {
  char text[96];
  std::snprintf(text, sizeof text, "precompiled world: record %u of type %u cannot be read", k,
                reader->recordType);
  return fail(reader, R3X_ERR_FAILED, text);
}

std::int32_t readRecords(R3xWorldReader* reader) {
  for (std::uint32_t k = 1; k <= reader->recordCount; ++k) {
    std::uint8_t head[R3X_PRECOMPILED_RECORD_HEAD_SIZE];
    // Cleared first so that a head that cannot be read is reported as type 0, not as the previous
    // record's type.
    reader->recordType = 0;
    if (_r3xReadWorldBytes(reader, head, sizeof head) != 0) {
      return failRecord(reader, k);
    }
    arena::ByteReader in(head, sizeof head);
    // A record head holds the payload size first, then the record type, each 32 bits.
    const std::uint32_t size = in.U32();
    reader->recordType = in.U32();
    if (readGrowing(reader, &reader->payload, &reader->payloadCapacity, size) != 0) {
      return failRecord(reader, k);
    }
    // The size is stored only after all of the payload's bytes have arrived, so record readers see
    // exactly this record's bytes.
    reader->payloadSize = size;
    // Types at or above R3X_PRECOMPILED_RECORD_TYPES never reach the switch and fail like unknown
    // types.
    const RecordKind kind = reader->recordType < R3X_PRECOMPILED_RECORD_TYPES
                                ? recordKind(reader->recordType)
                                : RecordKind{nullptr, 0};
    void* object = kind.read == nullptr ? nullptr : kind.read(reader);
    // Every record must yield a non-null object. Because each record adds exactly one entry,
    // objects[k] stays record k's object, so later records can refer to it by number.
    if (object == nullptr || !addObject(reader, object, kind.objectType)) {
      return failRecord(reader, k);
    }
    if (reader->progress != nullptr) {
      reader->progress(reader->user, 1, k, reader->recordCount);
    }
  }
  return 0;
}

// Reserves the region block and the world's region words for the declared count. A file that
// declares no regions skips this and returns 0.
std::int32_t prepareRegionBlock(R3xWorldReader* reader) {
  R3xWorld* world = reader->world;
  if (reader->regionCount == 0) {
    return 0;
  }
  // The world's regions are one block, and visible lists name at most 65536 of them.
  if (world->regions.count != 0 || world->regionWords != nullptr ||
      reader->regionCount > kMaxRegions) {
    return R3X_ERR_FAILED;
  }
  reader->regionBlock =
      static_cast<R3xRegion*>(r3xMalloc(std::size_t{reader->regionCount} * sizeof(R3xRegion)));
  world->regionWords = static_cast<std::uint32_t*>(
      r3xMalloc(std::size_t{reader->regionCount} * sizeof(std::uint32_t)));
  // If only one of the two allocations succeeds, the other pointer stays set; endRead frees both.
  return reader->regionBlock == nullptr || world->regionWords == nullptr ? R3X_ERR_FAILED : 0;
}

std::int32_t readWorld(R3xWorldReader* reader) {
  std::uint8_t header[R3X_PRECOMPILED_HEADER_SIZE];
  if (_r3xReadWorldBytes(reader, header, sizeof header) != 0) {
    // Separates a stream that never opened from a file that is too short, so the load error says
    // which one happened.
    if (!reader->opened.load()) {
      char text[R3X_LOAD_ERROR_TEXT_SIZE];
      std::snprintf(text, sizeof text, "cannot open world file: %s", reader->fileName);
      return fail(reader, R3X_ERR_FAILED, text);
    }
    return fail(reader, R3X_ERR_FAILED, "world file shorter than a precompiled world's header");
  }
  if (std::memcmp(header, R3X_PRECOMPILED_SIGNATURE, sizeof R3X_PRECOMPILED_SIGNATURE) != 0) {
    // Unlike the other header failures, this returns without recording a load error; the caller
    // gets only the result code.
    return R3X_ERR_NOT_BINARY_WORLD;
  }
  arena::ByteReader in(header, sizeof header);
  in.Skip(sizeof R3X_PRECOMPILED_SIGNATURE);
  reader->version = in.U32();
  reader->recordCount = in.U32();
  reader->regionCount = in.U32();
  const std::uint32_t largestPayload = in.U32();
  const std::uint32_t nameBlockSize = in.U32();
  // The vis flag is masked out before the comparison, so a version that differs only by that bit
  // still matches.
  if ((reader->version & ~R3X_PRECOMPILED_VIS_FLAG) != R3X_PRECOMPILED_VERSION) {
    return fail(reader, R3X_ERR_BAD_WORLD_VERSION, "precompiled world of another version");
  }
  if ((reader->version & R3X_PRECOMPILED_VIS_FLAG) != 0 && _r3xOpenVisData(reader) != 0) {
    return fail(reader, R3X_ERR_NO_VIS_DATA, "no visibility data for the precompiled world");
  }
  std::uint32_t nameCapacity = 0;
  auto** names = reinterpret_cast<std::uint8_t**>(&reader->nameBlock);
  if (readGrowing(reader, names, &nameCapacity, nameBlockSize) != 0) {
    return fail(reader, R3X_ERR_FAILED, "precompiled world: name block cut short");
  }
  reader->nameBlockSize = nameBlockSize;
  // Unscrambles in place; source and destination are the same buffer, so no copy is made.
  _r3xUnscrambleWorldBytes(reader->nameBlock, reader->nameBlock, nameBlockSize);
  // The buffer starts at no more than kGrowStep bytes, whatever largestPayload claims; readGrowing
  // enlarges it as needed.
  reader->payloadCapacity = std::min(largestPayload, kGrowStep);
  reader->payload = static_cast<std::uint8_t*>(r3xMalloc(reader->payloadCapacity + 1));
  // The null placeholder at index 0 makes record numbers start at 1.
  if (reader->payload == nullptr || !addObject(reader, nullptr, R3X_READER_PLAIN) ||
      prepareRegionBlock(reader) != 0) {
    return fail(reader, R3X_ERR_FAILED, "precompiled world: no room for its regions");
  }
  return readRecords(reader);
}

// Frees what the read itself owns; what it made belongs to the world.
void endRead(R3xWorldReader* reader) {
  R3xWorld* world = reader->world;
  // The block is freed only when the world's first region slot does not hold the block's first
  // region, meaning the world never took the regions. The region words go with it and are cleared
  // in the world.
  if (reader->regionBlock != nullptr &&
      (world->regions.capacity == 0 ||
       world->regions.slots[0].object != &reader->regionBlock[0].header)) {
    r3xFree(reader->regionBlock);
    r3xFree(world->regionWords);
    world->regionWords = nullptr;
  }
  // Sphere volumes that no record took would be owned by nobody.
  for (std::uint32_t k = 1; k < reader->objectCount; ++k) {
    if (reader->objects[k].type == R3X_TYPE_SPHERE_VOLUME) {
      r3xFreeVolumeRecord(static_cast<R3xVolume*>(reader->objects[k].object));
    }
  }
  r3xFree(reader->payload);
  r3xFree(reader->objects);
  r3xFree(reader->nameBlock);
  _r3xReleaseVisData(reader->visData);
}

}  // namespace

// Copies bytes only when the buffers differ and n is nonzero, then applies the world string key to
// destination. An in-place call therefore does only the key pass.
void _r3xUnscrambleWorldBytes(void* destination, const void* source, std::size_t n) {
  if (destination != source && n != 0) {
    std::memmove(destination, source, n);
  }
  _r3xApplyWorldStringKey(static_cast<std::uint8_t*>(destination), n);
}

std::int32_t _r3xReadPrecompiledWorld(const char* fileName, R3xWorld* world, R3xWad* archive,
                                      R3xLoadProgress progress, void* user,
                                      R3xWorldStream* opened) {
  // A null world fails before any reader is created.
  R3xWorldReader* reader =
      world == nullptr ? nullptr : _r3xCreateWorldReader(fileName, world, archive, progress, user);
  if (reader == nullptr) {
    return R3X_ERR_FAILED;
  }
  reader->stream = opened;
  std::int32_t result = _r3xStartWorldReader(reader);
  if (result == 0) {
    result = readWorld(reader);
  }
  // endRead and reader destruction run whatever the result, including when the start failed.
  endRead(reader);
  _r3xDestroyWorldReader(reader);
  return result;
}
