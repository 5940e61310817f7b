// The stored-world sweep: the game started on the test arena's world changed in one way per case
// (world_cases.h), the player's tank and a remote tank of every chassis made as the server makes
// them, then one object of every kind the server makes (each looks its model up), frames drawn, and
// the whole-game fuzz target's checks run after them, with one more: every actor of the world is
// linked into its own region.
//
//   world_sweep --list          one case name a line
//   world_sweep --case NAME     runs the case: exit 0 when it passes, else 1 and one line
//                               "NAME: what was set: what failed"
//   world_sweep --sample K N    runs every case whose index % N is K, one failing line each,
//                               and says on the standard error how many played, how many the
//                               game refused and how many failed
//
// Each case runs in a child process of its own, so that a sanitizer's report or a crash fails
// that case and names it. A world the game refuses to start on passes: the game says so and
// stops (the child's status 3). With ARENA_SWEEP_REPORT set, every case's whole output goes to the
// standard error, after its line.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "battle/cockpit/cockpit.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/main/game_session.h"
#include "battle/main/object_kinds.h"
#include "battle/screens/design_layout.h"
#include "common/messages.h"
#include "engine/r3x.h"
#include "fuzz/whole_game.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/clock.h"
#include "sweep/case_runner.h"
#include "sweep/world_cases.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/mkdata/world_precompiled_writer.h"
#include "tools/testserver/script.h"
#include "tools/testserver/tank_lines.h"

namespace {

using whole_game::kStartTime;
using world_sweep::WorldCase;

constexpr std::uint32_t kFrameMs = 33;
constexpr int kFrames = 30;

// The arena pack's other members, from the demo's data.
constexpr const char* kPackPictures[] = {"palette.bmp", "pal_Infr.bmp", "floor.bmp",
                                         "wall.bmp",    "sky.bmp",      "spark.bmp"};
constexpr const char* kWorldFile = "arena.wld";
constexpr const char* kPrecompiledWorldFile = "arenapc.wld";

// A check that failed: what it saw.
struct Failure {
  std::string what;
};

// The game would not start on the world: it says so and stops, which passes.
struct Refused {};

// A child's exit status when the game refused the case's world.
constexpr int kRefusedStatus = 3;

bool Holds(const R3xRegion* region, const R3xActor* actor) {
  if (region == nullptr || region->info == nullptr) {
    return false;
  }
  for (std::uint32_t k = 0; k < region->info->objectCount; ++k) {
    if (region->info->objects[k].object == actor->header.slot) {
      return true;
    }
  }
  return false;
}

// Every actor linked into a region (a definition's own actor is linked into none) is linked into
// its own, when that region keeps an object list.
std::optional<Failure> CheckActorsInTheirRegions() {
  const R3xSlotTable& actors = gWorld->actors;
  for (std::uint32_t i = 0; i < actors.capacity; ++i) {
    const auto* actor = reinterpret_cast<const R3xActor*>(actors.slots[i].object);
    if (actor == nullptr) {
      continue;
    }
    bool linked = false;
    for (std::int32_t k = 0; !linked && r3xGetRegion(gWorld, k) != nullptr; ++k) {
      linked = Holds(r3xGetRegion(gWorld, k), actor);
    }
    const R3xRegion* own = r3xGetRegion(gWorld, actor->placement.region);
    if (linked && own != nullptr && own->info != nullptr && !Holds(own, actor)) {
      const char* tag = actor->header.tag != nullptr ? actor->header.tag : "(untagged)";
      return Failure{std::string("actor ") + tag + " is not linked into its own region " +
                     std::to_string(actor->placement.region)};
    }
  }
  return std::nullopt;
}

// The server's tank record to the session, through the network client.
void ServerCreatesTank(std::uint32_t type, std::uint32_t id, std::uint32_t chassis,
                       std::uint32_t team, const std::array<float, 3>& place) {
  const testserver::Action create =
      type == MSG_CREATE_PLAYER_TANK
          ? testserver::MakePlayerTankCreate(id, chassis, team, "me", place.data(), 0.0f)
          : testserver::MakeTankCreate(id, chassis, team, "them", place.data(), 128.0f);
  const std::vector<std::uint8_t> payload =
      testserver::BuildPayload(create.payload, testserver::PayloadSources{});
  gGameSession.netSocket.HandleMessage({kSessionAddress, type, payload});
}

// The server's other objects, each of which looks its model up in the world as it is made: a
// tower, a flag, a recon drone and gun, a mine of each trigger, a remote tank's shot, flares and
// missile, and a remote tank's death, with its explosion and smoke.
void ServerMakesObjects() {
  const auto hex = [](std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return std::string(text);
  };
  const std::string session = "at 0 tcp KIND_SESSION ";
  const std::uint32_t shooter = KIND_TANK | 10;
  const std::string lines[] = {
      session + "MSG_CREATE_DEFENSE " + hex(KIND_DEFENSE | 1) + " 1 0 0 260.0 310.0",
      session + "MSG_CREATE_FLAG " + hex(KIND_FLAG | 1) + " 1 300.0 260.0 1.0 0",
      // A recon drone's id as the server gives it.
      session + "MSG_CREATE_RECON 270.0 300.0 1.0 " + hex(0x170001) + " 2 0",
      session + "MSG_CREATE_RECON_GUN 310.0 280.0 1.0 60.0 " + hex(KIND_RECON_GUN | 1) + " 2",
      session + "MSG_CREATE_MINE 0 " + hex(KIND_MINE_A | 1) + " 3 " + hex(shooter) +
          " 290.0 270.0 1.0",
      session + "MSG_CREATE_MINE 2 " + hex(KIND_MINE_B | 1) + " 2 " + hex(shooter) +
          " 280.0 295.0 1.0",
      "at 0 tank_fire 10 10 222.0 330.0 2.0 0.0 48.0",
      "at 0 tcp " + hex(KIND_TANK | 11) + " MSG_FIRE_FLARES 250.0 330.0 5.0 0.0 64.0",
      session + "MSG_CREATE_MISSILE " + hex(shooter) + " 0 224.0 330.0 3.0 0.0 0.0",
      "at 0 tcp " + hex(KIND_TANK | 12) + " MSG_TANK_DESTROYED " + hex(KIND_TANK | 13),
  };
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  const auto parsed = testserver::ParseScript(text);
  if (!std::holds_alternative<testserver::Script>(parsed)) {
    throw std::runtime_error("the server's objects: " +
                             testserver::DescribeError(std::get<testserver::ScriptError>(parsed)));
  }
  for (const testserver::ScriptStep& step : std::get<testserver::Script>(parsed).steps) {
    gGameSession.netSocket.HandleMessage(
        {step.action.address, step.action.type,
         testserver::BuildPayload(step.action.payload, testserver::PayloadSources{})});
  }
}

void Frames(platform::VirtualClock& clock, int count) {
  for (int i = 0; i < count; ++i) {
    clock.Advance(kFrameMs);
    gGameSession.Tick();
  }
}

// The game on the case's world; the first check that fails, or none, or that the game refused it.
std::variant<std::monostate, Failure, Refused> PlayCase(const WorldCase& worldCase,
                                                        const std::string& baseText) {
  platform::glide::SetSwapPacing(false);
  platform::VirtualClock clock(kStartTime);
  const platform::ScopedProcessClock scopedClock(clock);
  const test_support::ScratchFolder packFolder("world_sweep");
  std::vector<mkdata::PackMember> members;
  for (const char* picture : kPackPictures) {
    const std::string bytes =
        test_support::ReadTestFile(std::filesystem::path(ARENA_DEMO_DIR) / "arena" / picture);
    members.push_back({picture, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }
  const std::filesystem::path pack = packFolder.Path() / "arena.r3x";
  const auto writePack = [&](std::vector<mkdata::PackMember> worldMembers) {
    std::vector<mkdata::PackMember> all = members;
    all.insert(all.end(), std::make_move_iterator(worldMembers.begin()),
               std::make_move_iterator(worldMembers.end()));
    test_support::WriteTestFile(pack,
                                mkdata::BuildPack(std::move(all), mkdata::PackLayout::kHeader));
  };
  world_sweep::CaseWorld caseWorld =
      world_sweep::BuildCaseWorld(worldCase, baseText, packFolder.Path().string(),
                                  (std::filesystem::path(ARENA_DEMO_DIR) / "equip").string(),
                                  (std::filesystem::path(ARENA_DEMO_DIR) / "design").string());
  members.insert(members.end(), caseWorld.includes.begin(), caseWorld.includes.end());
  writePack({{kWorldFile, caseWorld.world}});
  std::filesystem::path equipment;
  if (!caseWorld.equipment.empty()) {
    // Beside the arena's pack, under the name the game opens.
    equipment = packFolder.Path() / "equipment" / "Equip.r3x";
    std::filesystem::create_directory(equipment.parent_path());
    test_support::WriteTestFile(
        equipment, mkdata::BuildPack(std::move(caseWorld.equipment), mkdata::PackLayout::kHeader));
  }
  const char* worldFile = kWorldFile;
  if (worldCase.precompiled) {
    // The data writer's precompiled form of the binary world as the build ships it, beside the
    // world it was made from: the regions' visible lists in the ".VIS" member, which the version's
    // flag names. A world the writer cannot read the game would not get.
    mkdata::PrecompiledWorld shipped;
    try {
      shipped = mkdata::EncodePrecompiledWorld(kWorldFile, pack.string(), true);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "the data writer refused the world: %s\n", error.what());
      return Refused{};
    }
    // The writer shuts the engine down as it ends; the game started it as it was loaded.
    if (r3xInit() < 0) {
      return Failure{"the engine does not start again after the data writer"};
    }
    std::filesystem::remove(pack);
    worldFile = kPrecompiledWorldFile;
    std::vector<mkdata::PackMember> precompiled =
        world_sweep::PrecompiledMembers(worldCase, worldFile, std::move(shipped));
    precompiled.push_back({kWorldFile, std::move(caseWorld.world)});
    writePack(std::move(precompiled));
  }

  const test_support::DemoWorldSession world(
      {pack, ARENA_DEMO_MAP, worldFile, equipment, std::nullopt});
  if (!world.Started()) {
    const R3xLoadError* error = gWorld != nullptr ? r3xGetLoadError(gWorld) : nullptr;
    std::fprintf(stderr, "the game refused the world: %s (line %d)\n",
                 error != nullptr ? error->text : "no load error",
                 error != nullptr ? error->line : 0);
    return Refused{};
  }
  std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / kCockpitArchive,
                             std::filesystem::current_path() / kCockpitArchive);
  if (!caseWorld.design.empty()) {
    // Beside the game, which opens it as the player's tank's design screen opens.
    test_support::WriteTestFile(
        std::filesystem::current_path() / kDesignArchive,
        mkdata::BuildPack(std::move(caseWorld.design), mkdata::PackLayout::kHeader));
    if (caseWorld.cursor) {
      test_support::WriteTestFile(std::filesystem::current_path() / world_sweep::kCursorPicture,
                                  std::span<const std::uint8_t>(*caseWorld.cursor));
    }
  }
  gFrameTime = kStartTime;
  const whole_game::Counts start = whole_game::CountNow();

  ServerCreatesTank(MSG_CREATE_PLAYER_TANK, KIND_TANK | 4, 0, 0, {290.0f, 280.0f, 1.0f});
  Frames(clock, 2);
  // The player's tank opens the design screen on the case's pictures.
  if (!caseWorld.design.empty() && gGameSession.ownTank != nullptr &&
      (gGameSession.designScreen == nullptr || !gGameSession.designScreen->IsOpen())) {
    return Failure{"the design screen does not open on its pack"};
  }
  if (gGameSession.ownTank != nullptr) {
    gGameSession.ownTank->designScreenOpen = 0;
  }
  for (std::uint32_t chassis = 0; chassis < kTankChassisCount; ++chassis) {
    ServerCreatesTank(MSG_CREATE_TANK, KIND_TANK | (10 + chassis), chassis, 1 + chassis % 3,
                      {220.0f + 30.0f * static_cast<float>(chassis), 330.0f, 1.0f});
  }
  Frames(clock, 2);
  ServerMakesObjects();
  Frames(clock, kFrames);
  if (std::optional<std::string> failure = whole_game::CheckSyncPing("with the tanks made")) {
    return Failure{*failure};
  }
  const std::vector<std::string> unheld = whole_game::CountDifferences(
      "with the tanks made", start, whole_game::CountNow(), whole_game::kRunEndRows);
  if (!unheld.empty()) {
    return Failure{unheld.front()};
  }
  if (std::optional<Failure> failure = CheckActorsInTheirRegions()) {
    return *failure;
  }
  if (std::optional<std::string> failure = whole_game::CheckFixedAddresses()) {
    return Failure{*failure};
  }
  whole_game::TakeDown();
  const std::vector<std::string> kept = whole_game::CountDifferences(
      "after the take-down", start, whole_game::CountNow(), whole_game::kTakenDownRows);
  if (!kept.empty()) {
    return Failure{kept.front()};
  }
  if (std::optional<std::string> failure = whole_game::CheckSyncPing("after the take-down")) {
    return Failure{*failure};
  }
  return std::monostate{};
}

enum class Outcome { kPlayed, kRefused, kFailed };

// Runs the case in a child process; when it fails, prints its one line.
Outcome RunCase(const WorldCase& worldCase, const std::string& baseText) {
  const int passing[] = {kRefusedStatus};
  const std::optional<int> status =
      sweep_runner::RunInChild(worldCase.name, worldCase.set, passing, [&worldCase, &baseText] {
        try {
          const std::variant<std::monostate, Failure, Refused> outcome =
              PlayCase(worldCase, baseText);
          if (const Failure* failure = std::get_if<Failure>(&outcome)) {
            std::fprintf(stderr, "%s%s\n", sweep_runner::kCheckMark, failure->what.c_str());
            return 1;
          }
          return std::holds_alternative<Refused>(outcome) ? kRefusedStatus : 0;
        } catch (const std::exception& error) {
          std::fprintf(stderr, "%sthe case could not be made: %s\n", sweep_runner::kCheckMark,
                       error.what());
          return 1;
        }
      });
  if (!status) {
    return Outcome::kFailed;
  }
  return *status == kRefusedStatus ? Outcome::kRefused : Outcome::kPlayed;
}

int Usage() {
  std::fprintf(stderr,
               "usage: world_sweep --list | --case NAME | --sample K N\n"
               "  --list         prints every case's name, one a line\n"
               "  --case NAME    runs one case: exit 0 when it passes\n"
               "  --sample K N   runs every case whose index %% N is K\n");
  return 2;
}

std::optional<std::size_t> Number(const char* text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') {
    return std::nullopt;
  }
  return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<WorldCase>& cases = world_sweep::AllCases();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--list") {
    for (const WorldCase& worldCase : cases) {
      std::printf("%s\n", worldCase.name.c_str());
    }
    return 0;
  }
  const std::string baseText = world_sweep::BaseWorldText(
      test_support::ReadTestFile(std::filesystem::path(ARENA_DEMO_WORLD)));
  if (args.size() == 2 && args[0] == "--case") {
    for (const WorldCase& worldCase : cases) {
      if (worldCase.name == args[1]) {
        return RunCase(worldCase, baseText) == Outcome::kFailed ? 1 : 0;
      }
    }
    std::fprintf(stderr, "world_sweep: no case %s\n", args[1].c_str());
    return 2;
  }
  if (args.size() == 3 && args[0] == "--sample") {
    const std::optional<std::size_t> k = Number(args[1].c_str());
    const std::optional<std::size_t> n = Number(args[2].c_str());
    if (!k || !n || *n == 0) {
      return Usage();
    }
    std::array<std::size_t, 3> counts{};
    for (std::size_t i = *k; i < cases.size(); i += *n) {
      ++counts[static_cast<std::size_t>(RunCase(cases[i], baseText))];
    }
    std::fprintf(stderr, "world_sweep: %zu played, %zu on worlds the game refused, %zu failed\n",
                 counts[0], counts[1], counts[2]);
    return counts[2] == 0 ? 0 : 1;
  }
  return Usage();
}
