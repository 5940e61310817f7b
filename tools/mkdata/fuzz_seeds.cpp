#include "tools/mkdata/fuzz_seeds.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "engine/r3x.h"
#include "tools/mkdata/arena_fuzz_input.h"
#include "tools/mkdata/arena_map_writer.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/demo_arena_map.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/mkdata/world_binary_writer.h"
#include "tools/mkdata/world_precompiled_writer.h"
#include "tools/testserver/match_lines.h"
#include "tools/testserver/tank_lines.h"

namespace mkdata {

namespace {

using Bytes = std::vector<std::uint8_t>;

void WriteSeed(const std::filesystem::path& outDir, const char* target, const char* name,
               const Bytes& bytes) {
  std::filesystem::create_directories(outDir / target);
  WriteFileBytes((outDir / target / name).string(), bytes);
}

Bytes Prefixed(std::uint8_t first, const Bytes& rest) {
  Bytes bytes(rest.size() + 1);
  bytes[0] = first;
  std::copy(rest.begin(), rest.end(), bytes.begin() + 1);
  return bytes;
}

// Two cells, one with a layer under another and one sloped, so that small inputs reach every
// layer kind.
AmpMap SmallArenaMap() {
  AmpMap map;
  map.width = 2;
  map.height = 1;
  map.scale = 4;
  map.top = {100.0f, 10.0f};
  map.base = {0.0f, 20.0f};
  map.xSlope = {0.0f, 16.0f};
  map.ySlope = {0.0f, -8.0f};
  map.cells = {AmpCell{2, {{0, 0, 1, 0}, {3, 1, 0, 1}}}, AmpCell{1, {{1, 0, 0, 1}}}};
  return map;
}

// A day under a day phase with a fade in, full rain and a fade out queued, the weather switched
// on, a global parameters record and frames through all three spells: the weather target's
// records (tag, payload length, payload; a frame is tag 4 with its local and frame time steps and
// the time the frame is shown).
Bytes WeatherSpells() {
  arena::ByteWriter out;
  out.U32(1);       // random seed
  out.F32(500.0f);  // the camera's far distance
  out.U32(100000);  // the first frame time
  auto message = [&out](std::uint8_t tag, std::initializer_list<std::uint32_t> words) {
    out.U8(tag);
    out.U8(static_cast<std::uint8_t>(words.size() * 4));
    for (std::uint32_t word : words) {
      out.U32(word);
    }
  };
  auto frames = [&out](int count, std::uint16_t milliseconds) {
    for (int i = 0; i < count; ++i) {
      out.U8(4);
      out.U16(milliseconds);
      out.U16(milliseconds);
      out.U8(1);
    }
  };
  message(2, {1000, 2, 0, 100000});
  message(0, {1, 1500, 3000});
  message(0, {2, 3000, 6000});
  message(0, {3, 6000, 8000});
  message(1, {1});
  frames(8, 10000);
  message(1, {0});
  frames(4, 10000);
  out.U8(3);
  for (int i = 0; i < 13; ++i) {
    out.U32(i == 3 ? 4000 : 0);
  }
  frames(2, 100);
  return out.Take();
}

// A tank message record of the arena-message target for the server's action to the tank.
void WriteTankMessage(arena::ByteWriter& out, std::uint32_t tank,
                      const testserver::Action& action) {
  const Bytes payload = testserver::BuildPayload(action.payload, {});
  const auto* type =
      std::find(std::begin(kArenaInputTankTypes), std::end(kArenaInputTankTypes), action.type);
  out.U8(kArenaInputTankMessage);
  out.U8(static_cast<std::uint8_t>(type - std::begin(kArenaInputTankTypes)));
  out.U8(static_cast<std::uint8_t>(tank));
  out.U8(static_cast<std::uint8_t>(payload.size()));
  out.Bytes(payload.data(), payload.size());
}

// Three remote tanks of different chassis and teams as the server drives them through the test
// arena, in the arena-message target's records: created at once, then 16 ms frames with each
// tank's states at 30 a second along its path put before the frame they are due in, and, when
// `fire`, its shots every 200 ms on the way and the second tank removed before the last frames.
Bytes TankSeed(bool fire) {
  constexpr std::uint32_t kFrameMs = 16;
  constexpr float kSpeed = 40.0f;
  struct Drive {
    std::uint32_t tank;
    std::uint32_t chassis;
    std::uint32_t team;
    const char* name;
    std::vector<float> path;
    std::uint32_t shotWord;
  };
  const Drive drives[] = {
      {1, 0, 1, "Ruby", {60.0f, 60.0f, 1.4f, 76.0f, 60.0f, 1.4f, 76.0f, 68.0f, 1.4f}, 10},
      {2, 2, 2, "Azure", {300.0f, 80.0f, 1.4f, 300.0f, 104.0f, 1.4f}, 4},
      {3, 4, 3, "Jade", {120.0f, 300.0f, 1.4f, 144.0f, 300.0f, 1.4f}, 8},
  };
  arena::ByteWriter out;
  struct Timed {
    std::uint32_t atMs;
    std::uint32_t tank;
    testserver::Action action;
  };
  std::vector<Timed> timed;
  for (const Drive& drive : drives) {
    const std::uint32_t id = KIND_TANK | drive.tank;
    WriteTankMessage(out, drive.tank,
                     testserver::MakeTankCreate(id, drive.chassis, drive.team, drive.name,
                                                drive.path.data(), 0.0f));
    for (testserver::TankDriveStep& step : testserver::MakeTankDrive(id, drive.path, 30, kSpeed)) {
      timed.push_back({step.atMs, drive.tank, std::move(step.action)});
    }
    if (fire) {
      for (testserver::TankDriveStep& step :
           testserver::MakeTankFireAlong(id, drive.shotWord, 200, kSpeed, drive.path)) {
        timed.push_back({step.atMs, drive.tank, std::move(step.action)});
      }
    }
  }
  std::stable_sort(timed.begin(), timed.end(),
                   [](const Timed& a, const Timed& b) { return a.atMs < b.atMs; });
  auto frames = [&out](int count) {
    for (int i = 0; i < count; ++i) {
      out.U8(kArenaInputFrame);
      out.U16(kFrameMs - 1);
    }
  };
  std::uint32_t now = 0;
  for (const Timed& event : timed) {
    for (; now + kFrameMs <= event.atMs; now += kFrameMs) {
      frames(1);
    }
    WriteTankMessage(out, event.tank, event.action);
  }
  frames(4);
  if (fire) {
    WriteTankMessage(out, drives[1].tank, testserver::MakeTankRemove(KIND_TANK | drives[1].tank));
    frames(4);
  }
  return out.Take();
}

// The precompiled-world target's input: a byte whose bit 0 says whether the pack holds a ".VIS"
// member, its length in two bytes, its bytes, and the world file after its signature.
Bytes PrecompiledSeed(const std::filesystem::path& worldPath) {
  const Bytes world = ReadFileBytes(worldPath.string());
  arena::ByteReader header(world.data(), world.size());
  std::uint8_t signature[std::size(R3X_PRECOMPILED_SIGNATURE)] = {};
  header.Bytes(signature, sizeof signature);
  const std::uint32_t version = header.U32();
  if (!header.ok() || !std::equal(std::begin(signature), std::end(signature),
                                  std::begin(R3X_PRECOMPILED_SIGNATURE))) {
    throw std::runtime_error(worldPath.string() + " is no precompiled world");
  }
  Bytes vis;
  if ((version & R3X_PRECOMPILED_VIS_FLAG) != 0) {
    vis = ReadFileBytes(
        (worldPath.parent_path() / VisibilityMemberName(worldPath.filename().string())).string());
  }
  if (vis.size() > std::numeric_limits<std::uint16_t>::max()) {
    throw std::runtime_error(worldPath.string() + ": its visibility data is too large for a seed");
  }
  arena::ByteWriter out;
  out.U8((version & R3X_PRECOMPILED_VIS_FLAG) != 0 ? 1 : 0);
  out.U16(static_cast<std::uint16_t>(vis.size()));
  out.Bytes(vis.data(), vis.size());
  out.Bytes(world.data() + sizeof signature, world.size() - sizeof signature);
  return out.Take();
}

}  // namespace

void WriteFuzzSeeds(const std::string& textWorldPath, const std::string& outDir,
                    const std::vector<std::string>& precompiledPaths) {
  const Bytes text = ReadFileBytes(textWorldPath);
  const Bytes binary = EncodeBinaryWorld(textWorldPath);
  // The binary targets put the signature before their input themselves.
  const Bytes binaryBody(binary.begin() + std::size(R3X_WLD_MAGIC), binary.end());
  const Bytes bitmap = BuildBmp(MakePatternImage(16, 16, 16));
  const std::filesystem::path out = outDir;

  WriteSeed(out, "world_text_fuzz", "world.wld", text);
  WriteSeed(out, "world_writer_fuzz", "world.wld", text);
  WriteSeed(out, "world_binary_fuzz", "world", binaryBody);
  // An even first byte loads the rest as text, an odd one as binary.
  WriteSeed(out, "world_load_fuzz", "text", Prefixed(0, text));
  WriteSeed(out, "world_load_fuzz", "binary", Prefixed(1, binaryBody));
  WriteSeed(out, "world_draw_fuzz", "text", Prefixed(0, text));
  WriteSeed(out, "world_draw_fuzz", "binary", Prefixed(1, binaryBody));
  WriteSeed(out, "wad_fuzz", "world.r3x",
            BuildPack({{"world.wld", text}, {"pattern.bmp", bitmap}}, PackLayout::kHeader));
  // One level, colours kept.
  WriteSeed(out, "bmp_fuzz", "pattern", Prefixed(1, bitmap));
  WriteSeed(out, "arena_map_fuzz", "demo.amp", EncodeArenaMap(BuildDemoArenaMap()));
  WriteSeed(out, "arena_map_fuzz", "small.amp", EncodeArenaMap(SmallArenaMap()));
  WriteSeed(out, "weather_fuzz", "spells", WeatherSpells());
  WriteSeed(out, "arena_messages_fuzz", "tanks_drive", TankSeed(false));
  WriteSeed(out, "arena_messages_fuzz", "tanks_fire", TankSeed(true));
  for (const std::filesystem::path path : precompiledPaths) {
    WriteSeed(out, "world_precompiled_fuzz", path.filename().string().c_str(),
              PrecompiledSeed(path));
  }
}

}  // namespace mkdata
