#include "tools/mkdata/game_fuzz_seeds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/byte_writer.h"
#include "common/messages.h"
#include "common/socket/net_framing.h"
#include "platform/input/dik_codes.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/mkdata/game_fuzz_input.h"
#include "tools/mkdata/game_fuzz_life_scripts.h"
#include "tools/testserver/script.h"
#include "tools/testserver/server_params.h"

namespace mkdata {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A seed's messages at most: a script's drives send hundreds of states, and a shorter seed
// leaves the fuzzer its time.
constexpr std::size_t kMostMessages = 300;
// Time that passes between two messages before a frame is put between them.
constexpr std::uint32_t kFrameGap = 200;
// A seed's longest frame: a longer gap is played in several.
constexpr std::uint32_t kLongestSeedFrame = 2000;
// Time played after the script's last message, while frames are left.
constexpr std::uint32_t kTailMs = 2000;
constexpr std::uint32_t kLongestShortFrame = 1 + 4 * 255;
// The input event's kind of a key press.
constexpr std::uint8_t kKeyPress = 3;

// Whether the messages the server sends as datagrams go so, or on the stream like the rest.
enum class DatagramPath { kAsScripted, kStream };

std::uint8_t AddressByte(std::uint32_t address, std::optional<std::uint32_t>& raw) {
  if (address == kSessionAddress) {
    return kGameInputSession;
  }
  if ((address & 0xFFFF0000u) == KIND_TANK && (address & 0xFFFF) < kGameInputTankCount) {
    return static_cast<std::uint8_t>(kGameInputFirstTank + (address & 0xFFFF));
  }
  if (address == kNetworkAddress) {
    return kGameInputNetwork;
  }
  raw = address;
  return kGameInputRawAddress;
}

class SeedWriter {
 public:
  explicit SeedWriter(DatagramPath path) : path_(path) {}

  void Message(const testserver::Action& action, const testserver::PayloadSources& sources) {
    const std::size_t type = GameInputTypeIndex(action.type);
    if (action.raw || type == kGameInputTypes.size() ||
        (action.kind != testserver::Action::Kind::kTcp &&
         action.kind != testserver::Action::Kind::kUdp) ||
        messages_ == kMostMessages) {
      return;
    }
    Bytes payload = testserver::BuildPayload(action.payload, sources);
    payload.resize(std::min<std::size_t>(payload.size(), kGameInputLongestPayload));
    if (action.kind == testserver::Action::Kind::kUdp && path_ == DatagramPath::kAsScripted) {
      // The server's sequence: the bytes of the datagrams it sent before, headers included.
      out_.U8(kGameInputDatagram);
      out_.U32(action.sequence.value_or(datagramBytes_));
      datagramBytes_ += static_cast<std::uint32_t>(kNetDatagramHeaderSize + payload.size());
    } else {
      out_.U8(kGameInputMessage);
    }
    std::optional<std::uint32_t> raw;
    out_.U8(static_cast<std::uint8_t>(type));
    out_.U8(AddressByte(action.address, raw));
    if (raw) {
      out_.U32(*raw);
    }
    out_.U16(static_cast<std::uint16_t>(payload.size()));
    out_.Bytes(payload.data(), payload.size());
    ++messages_;
  }
  // Frames until the clock reaches `atMs`, when it is a frame's gap past the last one.
  void FramesUntil(std::uint32_t atMs) {
    while (atMs >= clock_ + kFrameGap && HasFrames()) {
      Frame(std::min(atMs - clock_, kLongestSeedFrame));
    }
  }
  // A frame of about `ms` milliseconds (1 to kLongestSeedFrame): a frame record in steps of 4 up
  // to a second, a long frame record in steps of kGameInputLongFrameStep past it.
  void Frame(std::uint32_t ms) {
    const bool isLong = ms > kLongestShortFrame;
    const auto tag = isLong ? kGameInputLongFrame : kGameInputFrame;
    const auto steps =
        static_cast<std::uint8_t>(isLong ? ms / kGameInputLongFrameStep - 1 : (ms - 1) / 4);
    out_.U8(tag);
    out_.U8(steps);
    clock_ += GameInputFrameMs(tag, steps);
    ++frames_;
  }
  void KeyPress(std::uint32_t key) {
    out_.U8(kGameInputPlayer);
    out_.U8(kKeyPress);
    out_.U32(key);
    out_.U8(0);
    out_.U16(0);
    out_.U16(0);
  }
  bool HasFrames() const { return frames_ < kGameInputMostFrames; }
  std::uint32_t Clock() const { return clock_; }
  Bytes Take() { return out_.Take(); }

 private:
  DatagramPath path_;
  arena::ByteWriter out_;
  std::uint32_t clock_ = 0;
  std::uint32_t frames_ = 0;
  std::size_t messages_ = 0;
  std::uint32_t datagramBytes_ = 0;
};

// The script's messages in the order of their times (a step after a message of the client's
// counts from the start), frames between them and for a while after the last; the player's tank
// leaves the design screen it comes with, so that the frames after draw the arena.
Bytes ScriptSeed(const std::string& name, const std::string& text,
                 DatagramPath path = DatagramPath::kAsScripted) {
  auto parsed = testserver::ParseScript(text);
  if (const auto* error = std::get_if<testserver::ScriptError>(&parsed)) {
    throw std::runtime_error(name + ": " + testserver::DescribeError(*error));
  }
  std::vector<testserver::ScriptStep> steps = std::get<testserver::Script>(parsed).steps;
  std::ranges::stable_sort(steps, {}, &testserver::ScriptStep::atMs);
  const std::array<std::uint32_t, GAME_PARAM_COUNT> words = MakeServerParamWords();
  const Bytes global = MakeServerGlobalParamsPayload();
  const testserver::PayloadSources sources{words, global, 0};
  SeedWriter seed(path);
  for (const testserver::ScriptStep& step : steps) {
    seed.FramesUntil(step.atMs);
    seed.Message(step.action, sources);
    if (step.action.type == MSG_CREATE_PLAYER_TANK && seed.HasFrames()) {
      seed.Frame(kFrameGap);
      seed.KeyPress(DIK_ESCAPE);  // the design screen's leave key
    }
  }
  seed.FramesUntil(seed.Clock() + kTailMs);
  return seed.Take();
}

std::string ReadText(const std::filesystem::path& path) {
  const Bytes bytes = ReadFileBytes(path.string());
  return {bytes.begin(), bytes.end()};
}

// A shell script's rows: the script lines it echoes (`echo "at ..."`, which every row shares)
// before each here-document that it writes to "row-server.txt".
std::vector<std::string> ShellRows(const std::string& text) {
  std::vector<std::string> rows;
  std::string shared;
  std::istringstream lines(text);
  std::string line;
  std::optional<std::string> row;
  while (std::getline(lines, line)) {
    const std::string_view trimmed =
        std::string_view(line).substr(std::min(line.find_first_not_of(' '), line.size()));
    if (row) {
      if (trimmed == "EOF") {
        rows.push_back(shared + *row);
        row.reset();
      } else {
        *row += line + "\n";
      }
    } else if (trimmed.starts_with("echo \"at ") && trimmed.ends_with('"')) {
      std::string echoed(trimmed.substr(6, trimmed.size() - 7));
      for (std::size_t at = echoed.find("\\\""); at != std::string::npos;
           at = echoed.find("\\\"", at + 1)) {
        echoed.erase(at, 1);
      }
      shared += echoed + "\n";
    } else if (trimmed.find("row-server.txt\" << 'EOF'") != std::string_view::npos) {
      row.emplace();
    }
  }
  return rows;
}

constexpr const char* kTargets[] = {"game_frames_fuzz", "game_frames_depot_fuzz"};

void WriteSeed(const std::filesystem::path& outDir, const char* target, const std::string& name,
               const Bytes& bytes) {
  std::filesystem::create_directories(outDir / target);
  WriteFileBytes((outDir / target / name).string(), bytes);
}

void WriteSeed(const std::filesystem::path& outDir, const std::string& name, const Bytes& bytes) {
  for (const char* target : kTargets) {
    WriteSeed(outDir, target, name, bytes);
  }
}

}  // namespace

void WriteGameFuzzSeeds(const std::string& outDir, const std::vector<std::string>& scriptPaths) {
  for (const std::filesystem::path path : scriptPaths) {
    const std::string text = ReadText(path);
    // "data/demo/server.txt" is "demo_server".
    const std::string stem = path.parent_path().filename().string() + "_" + path.stem().string();
    if (path.extension() != ".sh") {
      WriteSeed(outDir, stem, ScriptSeed(path.string(), text));
      continue;
    }
    const std::vector<std::string> rows = ShellRows(text);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string name = stem + "_" + std::to_string(i + 1);
      WriteSeed(outDir, name, ScriptSeed(path.string() + " row " + std::to_string(i + 1), rows[i]));
    }
  }
  // Each target's life seeds in its own arena, the datagrams as the server sends them and, once
  // more, everything on the stream.
  const LifeArena arenas[] = {kLifeTestArena, kLifeDepot};
  for (std::size_t i = 0; i < std::size(kTargets); ++i) {
    for (const LifeScript& script : MakeLifeScripts(arenas[i])) {
      const std::string name = "life_" + script.name;
      const Bytes seed = ScriptSeed(name, script.text);
      WriteSeed(outDir, kTargets[i], name, seed);
      if (const Bytes stream = ScriptSeed(name, script.text, DatagramPath::kStream);
          stream != seed) {
        WriteSeed(outDir, kTargets[i], name + "_stream", stream);
      }
    }
  }
}

}  // namespace mkdata
