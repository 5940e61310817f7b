// The server sweep: a short game in the test arena, on a host set to the small layout, in which
// the server sends every type of the message catalogue that comes in and the player, whose loadout
// holds a Shield, uses every command of the built-in bindings but the screen capture (the console
// mode's shows the full cockpit, in which the game plays until the respawn), and after the player's
// tank's respawn, whose loadout takes the rows the server set, plays on in the small cockpit and
// drives into a remote tank; run once per case with one value of what the server sends set to an
// edge: each field of each record (4-byte words,
// 2-byte fields where the record has them or its size leaves them, a last byte), each text to an
// edge text, and each row of the parameter tables (the game table's through MSG_PARAM_SET, sent
// before the tanks that read rows only when they are made, the arena table's in the editor's
// record) to each edge value of its type. A tank and a tower stand before the player's tank is
// made, so that its id may be a live object's. After each case the whole-game checks run
// (fuzz/whole_game.h), and the checks of what the game did (sweep/server_outcomes.h): every tower
// and mine order the server sent was done or refused with the line that names it, the player's
// tank's state stays in its range after every frame, the time of day is the step the server's
// MSG_TIME_OF_DAY and MSG_TIME_BASE ask, it turns with its row's force, and the way asked on the
// open ground (a state record carries it there from Ruby's tail, where the game left it), drives
// forward with the forward row, a turbo starts and lasts its row, the turret reaches its target at
// its pace and ramp (the server sets a ramp, which the ramp row's cases set to their own), its
// charged shields take a hit's share of their kind's row once, mines of kinds 1 to 3 blast
// inside their radius row's magnitude and not beyond it, a tower flies where
// sent and fires at its rate, and the player's tank still takes the server's hit, waits out its
// death for its row and respawns where the record says, then takes a hit of each kind, its armour,
// shields and crits falling by the hit's size as the kind's shield share row splits it, and, given
// the design screen's weapons by the server's respawn, fires each gun, missile and mine once, each
// taking one from its stock or its drain row from the battery, carries a flag the server gives it,
// which rides with it while it drives no faster than its with-flag row, falls where the server
// drops it and stands where the server sends it, falls from the heights the server drops it from
// taking no armour below its least-fall row, and, turned over, waits out its disable row and
// comes back upright when driven; and a remote tank's turret, sent a target by the server's state
// record, turns toward it at its pace and ramp, when the tank steps, and reaches it, never passing
// it. A case whose player has no tank fails, unless the game refused
// the server's record of it with the line that names it. The game's frames draw the 3D view; the
// checks' frames leave it blank, as a flash's blank-out does (the cockpit and the present still
// run, in the small layout): they judge what the game did, and drawing the view would take most of
// their time. The small layout, but where the player's commands ask for the full one, spares the
// full cockpit's picture and its rebuilds, a third of a case's time.
//
//   server_sweep --list              one case name a line
//   server_sweep --case NAME         runs one case
//   server_sweep --cases-from FILE   runs the cases named in FILE, one a line
//   server_sweep --sample K N        runs every case whose index modulo N is K
//   server_sweep --rows-read         prints the rows the read probe sees read after each step
//                                    that sets rows ("MSG_TYPE game|arena: ROW ...")
//
// The world starts once per process and each case runs in a child process forked from it, so a
// sanitizer's report or a failed check ends only that case; the case plays on the game's virtual
// clock, so its frames and checks are the same however busy the machine is, and its hang guards
// are far above any run. Each failing case prints one line, "NAME: what was set: what failed";
// the exit status is non-zero when one failed.
//
// The game is deterministic, so a case that sets a parameter row which the game never reads from
// the case's step to the end of its checks plays as the baseline does and cannot fail where it
// passes. With --cases-from and --sample, the steps that set rows (MSG_PARAM_SET for the game
// table, MSG_PARAM_EDITOR for the arena table) are first played out by a probe child, as a case's
// child plays them with the baseline's payload, which records the rows the game reads
// (sweep/row_probe.h); the cases that set any other row are not run, and one line on the standard
// error says how many and their rows ("server_sweep: N cases not run: ..."). When the probe
// cannot run, every case runs, and a line says why. `--case NAME` always runs the case.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_records.h"
#include "battle/controls/built_in_key_bindings.h"
#include "battle/controls/chat_line.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_param_table.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_code.h"
#include "battle/main/game_session.h"
#include "common/messages.h"
#include "common/socket/net_socket.h"
#include "fuzz/message_digest.h"
#include "fuzz/whole_game.h"
#include "host/interface/host_record.h"
#include "platform/input/dik_codes.h"
#include "sweep/case_runner.h"
#include "sweep/edge_values.h"
#include "sweep/row_probe.h"
#include "sweep/server_outcomes.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/scoped_working_folder.h"
#include "tools/testserver/script.h"
#include "tools/testserver/server_params.h"

namespace {

using whole_game::WholeGame;

// The game's objects, by the ids the script gives them.
constexpr std::uint32_t kPlayerTank = KIND_TANK | 4;
constexpr std::uint32_t kRuby = KIND_TANK | 1;
constexpr std::uint32_t kAzure = KIND_TANK | 2;
// Removed early in the game: an id just destroyed.
constexpr std::uint32_t kRemovedTank = KIND_TANK | 3;
// Made before the player's tank and standing to the end, unless the player's tank is made at its
// id, which ends it: a live tank's id when the player's tank is made.
constexpr std::uint32_t kOnyx = KIND_TANK | 5;
// A tower that stands from the start to the end: a live object of another kind than a tank.
constexpr std::uint32_t kTower = KIND_DEFENSE | 1;
constexpr std::uint32_t kFlag = KIND_FLAG | 1;
constexpr std::uint32_t kRecon = 0x170001;
constexpr std::uint32_t kReconGun = KIND_RECON_GUN | 1;
constexpr std::uint32_t kProximityMine = KIND_MINE_A | 1;
constexpr std::uint32_t kDetonationMine = KIND_MINE_B | 1;
constexpr std::uint32_t kGuidedMissile = KIND_MISSILE | 1;
// Mines of the kinds that blast (1 to 3) at the player's tank, detonated by the server.
constexpr std::uint32_t kBlastMine = KIND_MINE_A | 2;
constexpr std::uint32_t kProximityBlastMine = KIND_MINE_A | 3;
constexpr std::uint32_t kDeactivatorMine = KIND_MINE_B | 2;

// When the player plays the commands: after the server has made and moved every object; and
// again after the player's tank's respawn, whose loadout takes every row the server set.
constexpr std::uint32_t kPlayerAtMs = 1500;
constexpr std::uint32_t kPlayerAgainAtMs = 11050;
// The longest frame between two of the server's steps, unless the gap is a wait of seconds, which
// takes one long frame; and the game's last frames.
constexpr std::uint32_t kLongestFrameMs = 250;
constexpr std::uint32_t kWaitMs = 2000;
// The longest wait for the player's tank's respawn that the hit check waits out.
constexpr std::uint32_t kLongestRespawnWaitMs = 60000;
constexpr std::uint32_t kTailMs = 500;
// The turret's ramp the server sets: its steps reach the remote turret check's target well within
// the frames the check follows it.
constexpr std::int32_t kTurretRampMs = 500;
// How far the player's tank may have slid in the respawn's two frames from the open ground where
// the checks respawn it.
constexpr float kRespawnDrift = 1.0f;

using server_outcomes::Hex;
using server_outcomes::kOpenGroundX;
using server_outcomes::kOpenGroundY;

// A 36-byte tank state standing at (x, y, 1) with the heading, in 1/32 units.
std::string State(float x, float y, float heading) {
  std::string text;
  for (const float value : {x, y, 1.0f, heading}) {
    const auto wire = static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32.0f));
    text += "u16:" + std::to_string(wire) + " ";
  }
  return text + "zeros:28";
}

// The server's side of the game, in the test server's script format: every type the server
// sends, each to the receivers that take it, objects made before the messages that act on them
// and ended after.
std::string ServerScript() {
  const std::string session = "tcp KIND_SESSION ";
  const std::string input = "tcp KIND_PLAYER_INPUT ";
  const std::string network = "tcp " + Hex(kNetworkAddress) + " ";
  const auto to = [](std::uint32_t address) { return "tcp " + Hex(address) + " "; };
  const std::string lines[] = {
      "at 0 " + session + "MSG_TIME_BASE 60000 2 0 360000",
      "at 0 " + session + "MSG_TIME_OF_DAY 14 14 0 0 0 0",
      "at 0 " + session + "MSG_WEATHER_ENABLE 1",
      "at 0 " + session + "MSG_WEATHER_EVENT 2 1000 1000",
      "at 0 " + session + "MSG_SET_GRAVITY 9.8",
      "at 0 " + session + "MSG_SET_GLOBAL_WORD4 1",
      "at 0 " + session + "MSG_TEAM_BASE 1 300.0 290.0 1.0",
      "at 0 " + session + "GLOBAL_PARAMS_PASS global",
      "at 0 " + session + "MSG_PARAM_TABLE params:0:4",
      "at 0 " + network + "MSG_TIME_SYNC 1000",
      "at 0 " + network + "MSG_ALIVE_REQUEST 1",
      "at 0 " + network + "MSG_ALIVE_REPLY 1",
      "at 0 " + network + "MSG_UDP_PORT be16:47000",
      // A tank and a tower stand before the player's tank is made, so that its id may be theirs.
      "at 0 tank_create 5 1 2 \"Onyx\" 330.0 300.0 1.0 256.0",
      "at 0 " + session + "MSG_CREATE_DEFENSE " + Hex(kTower) + " 1 0 0 260.0 310.0",
      "at 0 player_tank_create 4 0 0 \"pilot\" 290.0 280.0 1.0 0.0",
      // A turret ramp, which the game's table leaves at 0 (none), so that the turret checks judge
      // it in every case; before the rows' set, whose cases of the ramp's row set their own.
      "at 0 " + input + "MSG_PARAM_SET " + std::to_string(PARAM_TURRET_TIME_TO_FULL_SPEED) + " " +
          std::to_string(kTurretRampMs),
      // The rows' cases set this one: the tanks made after it read the rows that a tank reads
      // only when it is made, and the player's commands then use them, the design screen's
      // leave among them.
      "at 0 " + input + "MSG_PARAM_SET " + std::to_string(PARAM_TARGETING_RANGE) + " 800.0",
      "at 100 tank_create 1 0 1 \"Ruby\" 320.0 280.0 1.0 128.0",
      "at 100 tank_create 2 2 2 \"Azure\" 260.0 290.0 1.0 0.0",
      "at 100 tank_create 3 4 3 \"Jade\" 310.0 310.0 1.0 384.0",
      "at 0 " + session + "MSG_CREATE_FLAG " + Hex(kFlag) + " 1 300.0 260.0 1.0 0",
      "at 0 " + session + "MSG_CREATE_RECON 270.0 300.0 1.0 " + Hex(kRecon) + " 2 0",
      "at 0 " + session + "MSG_CREATE_RECON_GUN 310.0 280.0 1.0 60.0 " + Hex(kReconGun) + " 2",
      "at 0 " + session + "MSG_CREATE_MINE 0 " + Hex(kProximityMine) + " 3 " + Hex(kAzure) +
          " 290.0 270.0 1.0",
      "at 0 " + session + "MSG_CREATE_MINE 2 " + Hex(kDetonationMine) + " 2 " + Hex(kAzure) +
          " 280.0 295.0 1.0",
      "at 0 " + session + "MSG_CREATE_MINE 1 " + Hex(kBlastMine) + " 3 " + Hex(kAzure) +
          " 291.0 281.0 1.0",
      "at 0 " + session + "MSG_CREATE_MINE 2 " + Hex(kProximityBlastMine) + " 3 " + Hex(kAzure) +
          " 289.0 279.0 1.0",
      "at 0 " + session + "MSG_CREATE_MINE 3 " + Hex(kDeactivatorMine) + " 3 " + Hex(kAzure) +
          " 290.0 281.0 1.0",
      "at 300 tank_remove 3",
      "at 300 " + to(kRuby) + "MSG_TANK_STATE " + State(318.0f, 280.0f, 128.0f),
      "at 400 tank_fire 1 10 318.0 280.0 2.0 0.0 48.0",
      "at 400 " + to(kRuby) + "MSG_TANK_STEALTH 1",
      "at 400 " + to(kRuby) + "MSG_TANK_CLOAK 0",
      "at 400 " + to(kRuby) + "MSG_TANK_CHASSIS 2",
      "at 400 " + to(kRuby) + "MSG_TANK_DAMAGE_LEVEL 1",
      "at 400 " + to(kRuby) + "MSG_TANK_APPEARANCE 0 0 1 u8:3",
      "at 500 " + to(kAzure) + "MSG_FIRE_FLARES 260.0 290.0 5.0 0.0 64.0",
      "at 500 " + session + "MSG_CREATE_MISSILE " + Hex(kRuby) + " 0 316.0 280.0 3.0 0.0 0.0",
      "at 600 " + to(kGuidedMissile) + "MSG_MISSILE_STATE " + std::to_string(kGuidedMissile) +
          ".0 310.0 280.0 3.0 0.0 0.0 0.0 0.0 0.0 0.0",
      "at 600 " + to(kPlayerTank) + "MSG_TANK_SCORE 1 2 3 4",
      "at 600 tank_hit 4 1 10 3 10",
      "at 700 " + to(kTower) + "MSG_RAISE 262.0 312.0 20.0",
      "at 800 " + to(kTower) + "MSG_DEFENSE_MOVE 280.0 300.0 15.0",
      "at 900 " + to(kTower) + "MSG_DEFENSE_TARGET " + Hex(kRuby),
      "at 900 " + to(kFlag) + "MSG_FLAG_TAKEN " + Hex(kRuby),
      "at 1000 " + to(kRuby) + "MSG_FLAG_DROPPED 300.0 265.0 1.0",
      "at 1000 " + to(kFlag) + "MSG_CREATE_FLAG 300.0 265.0 1.0",
      "at 1000 " + to(kRecon) + "MSG_RECON_CAPTURE 1 3",
      "at 1100 " + to(kRecon) + "MSG_RECON_TEAM 0",
      "at 1100 " + to(kTower) + "MSG_DEFENSE_CARRY_RECON " + Hex(kRecon),
      "at 1200 " + input + "MSG_PLAY_SOUND " + Hex(SOUND_POSITIONAL | 1) + " 300.0 280.0",
      "at 1200 " + input + "MSG_CHAT \"Ruby: hello\"",
      "at 1200 " + input + "MSG_CHAT_IGNORED \"ignored\"",
      "at 1200 " + input + "MSG_CHAT_TEAM \"Ruby: team\"",
      "at 1200 " + input + "MSG_CHAT_COMMAND \"command\"",
      "at 1200 " + input + "MSG_CHAT_REPORT \"report\"",
      "at 1200 " + input + "MSG_TOGGLE_RESTRICTED_KEYS",
      "at 1300 " + input + "MSG_DESIGN_MODE 0",
      "at 1300 " + input + "MSG_STATUS_REPORT",
      "at 1250 " + to(kBlastMine) + "MSG_MINE_DETONATE " + Hex(kAzure),
      "at 1250 " + to(kProximityBlastMine) + "MSG_MINE_DETONATE " + Hex(kAzure),
      "at 1300 " + to(kPlayerTank) + "MSG_RAISED",
      "at 1300 " + to(kPlayerTank) + "MSG_TANK_STATE " + State(291.0f, 280.0f, 0.0f),
      "at 1300 " + to(kPlayerTank) + "MSG_FLAG_TAKEN " + Hex(kFlag),
      "at 1300 " + to(kPlayerTank) + "MSG_FLAG_DROPPED 291.0 280.0 1.0",
      "at 1400 " + input + "MSG_PARAM_SET " + std::to_string(PARAM_TARGETING_RANGE) + " 900.0",
      "at 1400 " + input + "MSG_PARAM_EDITOR params:1:99",
      // The player's commands come here (kPlayerAtMs).
      "at 4000 " + to(kProximityMine) + "MSG_MINE_DETONATE " + Hex(kRuby),
      "at 4000 " + to(kPlayerTank) + "MSG_MINE_DETONATE 5 " + Hex(kDetonationMine) + " 3 2",
      "at 4100 " + to(kDetonationMine) + "MSG_MINE_REMOVE " + Hex(kDetonationMine),
      "at 4200 " + to(kAzure) + "MSG_TANK_DESTROYED " + Hex(kRuby),
      "at 4300 " + to(kAzure) + "MSG_TANK_RESPAWN " + State(260.0f, 290.0f, 0.0f),
      "at 4400 " + to(kTower) + "MSG_RAISE_END",
      "at 4400 " + to(kTower) + "MSG_DEFENSE_DESCEND 260.0 310.0 1.0",
      "at 4500 " + to(kTower) + "MSG_DEFENSE_IDLE",
      "at 4500 " + to(kTower) + "MSG_DEFENSE_RELEASE",
      "at 4500 " + to(kReconGun) + "MSG_RECON_GUN_DESTROY",
      "at 4550 " + to(kDeactivatorMine) + "MSG_MINE_DETONATE " + Hex(kAzure),
      "at 4600 " + to(kPlayerTank) + "MSG_TANK_DESTROYED " + Hex(kRuby),
      // A frame in which the death's wait (the parameter's default) starts; it ends in the long
      // frame before the respawn.
      "at 4900 " + to(kPlayerTank) + "MSG_TANK_SCORE 1 3 3 4",
      // Close behind Ruby, which the player then drives into (kPlayerAgainAtMs).
      "at 11000 " + to(kPlayerTank) + "MSG_TANK_RESPAWN " + State(312.0f, 280.0f, 0.0f),
      "at 11600 " + input + "MSG_PLAY_SOUND " + Hex(SOUND_POSITIONAL | 2) + " 300.0 280.0",
      "at 11700 tank_remove 2",
      "at 11700 " + session + "MSG_SYNC_PING",
  };
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// One message of the server's, as the game receives it.
struct Step {
  std::uint32_t atMs = 0;
  std::uint32_t address = 0;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> payload;
};

std::vector<Step> ServerSteps() {
  auto parsed = testserver::ParseScript(ServerScript());
  if (const auto* error = std::get_if<testserver::ScriptError>(&parsed)) {
    std::fprintf(stderr, "server_sweep: the game's script: %s\n",
                 testserver::DescribeError(*error).c_str());
    std::exit(2);
  }
  std::vector<testserver::ScriptStep> scripted = std::get<testserver::Script>(parsed).steps;
  std::ranges::stable_sort(scripted, {}, &testserver::ScriptStep::atMs);
  const auto words = MakeServerParamWords();
  const std::vector<std::uint8_t> global = MakeServerGlobalParamsPayload();
  const testserver::PayloadSources sources{words, global, 0};
  std::vector<Step> steps;
  for (const testserver::ScriptStep& step : scripted) {
    steps.push_back({step.atMs, step.action.address, step.action.type,
                     testserver::BuildPayload(step.action.payload, sources)});
  }
  return steps;
}

using sweep_edges::Edge;
using sweep_edges::FloatEdges;
using sweep_edges::HalfEdges;
using sweep_edges::IntegerEdges;

// The edges of a word of a record, which may hold either kind of number or an id: both kinds'
// edges, the player's tank's id, a live object's of another kind, an id just destroyed and the
// client's fixed mailboxes.
std::vector<Edge> WordEdges() {
  std::vector<Edge> edges = sweep_edges::NumberEdges();
  edges.push_back({"player_tank", kPlayerTank});
  edges.push_back({"live_tank", kOnyx});
  edges.push_back({"tower", kTower});
  edges.push_back({"removed_tank", kRemovedTank});
  for (const FixedMailbox& mailbox : kFixedMailboxes) {
    edges.push_back({"fixed_" + Hex(mailbox.address), mailbox.address});
  }
  return edges;
}

// The edges of a parameter row: those of its type.
std::vector<Edge> RowEdges(const ParamDefault& row) {
  return row.type == PARAM_TYPE_FLOAT ? FloatEdges() : IntegerEdges();
}

std::vector<Edge> ByteEdges() {
  return {{"0", 0}, {"1", 1}, {"0x7F", 0x7F}, {"0x80", 0x80}, {"0xFF", 0xFF}};
}

// Edge texts: each a whole payload.
struct EdgeText {
  std::string name;
  std::string bytes;  // with its NUL unless the edge is its absence
};

std::vector<EdgeText> EdgeTexts() {
  return {{"empty", std::string(1, '\0')},
          {"colour_first", std::string("\ak") + "Ruby: hello" + '\0'},
          {"newline", std::string("first\nsecond") + '\0'},
          {"long", std::string(300, 'W') + '\0'},
          {"no_nul", "unterminated"}};
}

// The parameter row a case sets: a row of the game table or of the arena table.
struct SetRow {
  bool arena;
  std::size_t row;
};

// One case: a step's payload replaced.
struct Case {
  std::string name;
  std::string what;
  std::size_t step;
  std::vector<std::uint8_t> payload;
  std::optional<SetRow> row;
};

// How many steps of the same type to the same address come before this one.
std::size_t EarlierOfItsKind(std::span<const Step> steps, std::size_t index) {
  return static_cast<std::size_t>(
      std::ranges::count_if(steps.first(index), [&steps, index](const Step& step) {
        return step.type == steps[index].type && step.address == steps[index].address;
      }));
}

std::string_view TypeName(std::uint32_t type) {
  const MessageInfo* info = FindMessageInfo(type);
  return info != nullptr ? info->name : "unknown";
}

// The tank state records hold 16-bit fields.
bool HoldsHalves(const Step& step) {
  return (step.type == MSG_TANK_STATE || step.type == MSG_TANK_RESPAWN) &&
         step.payload.size() == kTankStateRecordSize;
}

struct Field {
  std::size_t offset;
  std::size_t size;
};

// Each 4-byte word; 2-byte fields where the record has them or its size leaves them; a last byte.
std::vector<Field> Fields(const Step& step) {
  std::vector<Field> fields;
  const std::size_t size = step.payload.size();
  const std::size_t wordSize = HoldsHalves(step) ? 2 : 4;
  std::size_t offset = 0;
  for (; offset + wordSize <= size; offset += wordSize) {
    fields.push_back({offset, wordSize});
  }
  if (offset + 2 <= size) {
    fields.push_back({offset, 2});
    offset += 2;
  }
  if (offset < size) {
    fields.push_back({offset, 1});
  }
  return fields;
}

std::vector<std::uint8_t> WithField(std::vector<std::uint8_t> payload, const Field& field,
                                    std::uint32_t bits) {
  for (std::size_t i = 0; i < field.size; ++i) {
    payload[field.offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  return payload;
}

std::vector<Case> MakeCases(std::span<const Step> steps) {
  std::vector<Case> cases;
  cases.push_back({"baseline", "nothing", 0, steps[0].payload, std::nullopt});
  const std::vector<Edge> words = WordEdges();
  const std::vector<Edge> halves = HalfEdges();
  const std::vector<Edge> bytes = ByteEdges();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const MessageInfo* info = FindMessageInfo(step.type);
    if (info == nullptr || (info->directions & kMessageIn) == 0) {
      continue;
    }
    // The first record of a kind goes by its type and address, a later one by its place too.
    const std::size_t earlier = EarlierOfItsKind(steps, i);
    const std::string target = std::string(TypeName(step.type)) + "@" + Hex(step.address) +
                               (earlier == 0 ? "" : "#" + std::to_string(earlier + 1));
    if (info->received.kind == PayloadSize::Kind::kText) {
      for (const EdgeText& text : EdgeTexts()) {
        cases.push_back({target + ":text=" + text.name, target + " text set to " + text.name, i,
                         std::vector<std::uint8_t>(text.bytes.begin(), text.bytes.end()),
                         std::nullopt});
      }
      continue;
    }
    for (const Field& field : Fields(step)) {
      // The editor's record holds the arena table's rows 1 to 99, a word each.
      const std::optional<SetRow> row = step.type == MSG_PARAM_EDITOR
                                            ? std::optional<SetRow>({true, field.offset / 4 + 1})
                                            : std::nullopt;
      const std::vector<Edge> edges = row               ? RowEdges(kArenaParamDefaults[row->row])
                                      : field.size == 4 ? words
                                      : field.size == 2 ? halves
                                                        : bytes;
      for (const Edge& edge : edges) {
        const std::string at = "+" + std::to_string(field.offset);
        cases.push_back({target + at + "=" + edge.name,
                         target + " bytes " + std::to_string(field.offset) + "-" +
                             std::to_string(field.offset + field.size - 1) + " set to " +
                             edge.name + " (" + Hex(edge.bits) + ")",
                         i, WithField(step.payload, field, edge.bits), row});
      }
    }
  }
  // Every row of the game parameter table, through the game's first MSG_PARAM_SET of the targeting
  // range.
  const auto paramSet = std::ranges::find_if(steps, [](const Step& step) {
    return step.type == MSG_PARAM_SET &&
           arena::ByteReader(step.payload).U32() == PARAM_TARGETING_RANGE;
  });
  const auto paramStep = static_cast<std::size_t>(paramSet - steps.begin());
  for (const ParamDefault& row : kGameParamDefaults) {
    for (const Edge& edge : RowEdges(row)) {
      arena::ByteWriter payload;
      payload.U32(static_cast<std::uint32_t>(row.row));
      payload.U32(edge.bits);
      cases.push_back({"param_row_" + std::to_string(row.row) + "=" + edge.name,
                       "MSG_PARAM_SET of row " + std::to_string(row.row) + " (\"" + row.name +
                           "\") set to " + edge.name + " (" + Hex(edge.bits) + ")",
                       paramStep, payload.Take(), SetRow{false, row.row}});
    }
  }
  // A value that leaves a record as the game's script sends it plays the baseline, and two values
  // that make the same record play one game: each record is sent once, under its first name.
  std::set<std::pair<std::size_t, std::vector<std::uint8_t>>> sent;
  std::erase_if(cases, [&steps, &sent](const Case& sweepCase) {
    const bool baseline = sweepCase.name == "baseline";
    return (!baseline && sweepCase.payload == steps[sweepCase.step].payload) ||
           !sent.emplace(sweepCase.step, sweepCase.payload).second;
  });
  return cases;
}

// The host's small layout: a screen 320 wide without the cockpit picture (kept when it shows).
void SmallLayout() {
  if (gHostRecord == nullptr ||
      ((gHostRecord->viewFlags & kViewFlagCockpit) == 0 && gHostRecord->screenWidth == 320 &&
       gHostRecord->screenHeight == 240)) {
    return;
  }
  gHostRecord->viewFlags &= ~kViewFlagCockpit;
  gHostRecord->screenWidth = 320;
  gHostRecord->screenHeight = 240;
  gGameSession.ChooseDisplayMode();
  gGameSession.RebuildView();
}

// The player's part of the game.
class Player {
 public:
  explicit Player(WholeGame& game) : game_(game) {}

  // From now on, the server's orders are judged after each frame.
  void JudgeOrders(server_outcomes::Orders& orders) { orders_ = &orders; }
  server_outcomes::Orders& Orders() { return *orders_; }
  // The first order that was neither done nor refused.
  const std::optional<std::string>& OrderFailure() const { return orderFailure_; }
  // The first of the player's tank's states out of its range, after a frame since the orders were
  // judged.
  const std::optional<std::string>& StateFailure() const { return stateFailure_; }
  void Sending(std::uint32_t address, std::uint32_t type, std::span<const std::uint8_t> payload) {
    if (orders_ != nullptr) {
      orders_->Sending(address, type, payload);
    }
  }

  // From now on each frame leaves the 3D view blank, as a flash's blank-out does: the game
  // updates, the cockpit and the present run, and the view, sky and particles are not drawn. The
  // frames show the small layout, whose cockpit is a fraction of the full one's pixels.
  void BlankView() {
    blankView_ = true;
    SmallLayout();
  }

  void Frame(std::uint32_t ms) {
    game_.Clock().Advance(ms);
    if (blankView_) {
      // Blank up to and through this frame's time (a blank-out ends once the frame time is past).
      gGameSession.noDrawUntil = game_.Clock().Milliseconds();
    }
    gGameSession.Tick();
    now_ += ms;
    if (orders_ != nullptr) {
      std::optional<std::string> failure = orders_->Judge();
      if (!orderFailure_) {
        orderFailure_ = std::move(failure);
      }
      if (!stateFailure_ && gGameSession.ownTank != nullptr) {
        stateFailure_ = server_outcomes::CheckTankState();
      }
    }
  }
  void FramesUntil(std::uint32_t atMs) {
    while (now_ < atMs) {
      const std::uint32_t gap = atMs - now_;
      Frame(gap > kWaitMs ? gap : std::min(gap, kLongestFrameMs));
    }
  }
  std::uint32_t Now() const { return now_; }

  void Event(std::uint32_t kind, std::uint32_t value) {
    server_outcomes::PostOwnTankInput(kind, value);
  }
  void Command(std::uint32_t code) { Event(kInputCommand, code); }
  // The frames and commands, as the checks play them.
  server_outcomes::Controls Controls() {
    return {[this](std::uint32_t ms) { Frame(ms); }, [this](std::uint32_t code) { Command(code); }};
  }
  // The key that leaves the design screen and closes the parameter editor.
  void Escape() {
    Event(kInputKeyPress, DIK_ESCAPE);
    Frame(kFrameMs);
  }

  // Every command of the built-in bindings, pressed and released, a few a frame; the screens and
  // views that take the next keys are left at once. Not the screen capture: it writes the screen's
  // pixels to a file, which no value of the server's reaches but through what is drawn (its own
  // tests judge it), and would take a sixth of a case's time. Then the weapons and shells each
  // fired, the small cockpit, the throttle after the battery is spent, and a chat line.
  void PlayCommands() {
    Escape();
    // The presses of a group act for a frame before their releases.
    std::vector<std::uint32_t> releases;
    const auto frameAndRelease = [this, &releases] {
      Frame(kFrameMs);
      for (const std::uint32_t release : releases) {
        Command(release);
      }
      releases.clear();
    };
    for (const KeyBinding& binding : kBuiltInKeyBindings) {
      if (binding.group < 0) {
        break;
      }
      const auto press = static_cast<std::uint32_t>(binding.pressCommand);
      if (press == kCommandGuided) {
        continue;  // steers the missile, which takes every later key: fired last
      }
      if (press == kCommandScreenCapture) {
        continue;
      }
      Command(press);
      releases.push_back(static_cast<std::uint32_t>(binding.releaseCommand));
      if (press == kCommandEnterDesignMode) {
        frameAndRelease();
        Escape();
      } else if (press == kCommandCallSatellite || press == kCommandEnterRecon) {
        frameAndRelease();
        Command(press);
      } else if (releases.size() == kCommandsPerFrame) {
        frameAndRelease();
      }
    }
    frameAndRelease();
    Frame(kFrameMs);
    for (int weapon = 0; weapon < kWeaponTurns; ++weapon) {
      Command(kCommandNextWeapon);
      Command(kCommandNextShell);
      Command(kCommandFire);
      Frame(kFrameMs);
      Command(kCommandFireRelease);
    }
    SmallCockpit();
    if (CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
      tank->battery = 0.0f;
    }
    Command(kCommandThrottleForward100);
    Frame(kFrameMs);
    Frame(kFrameMs);
    Command(kCommandThrottleZero);
    Chat();
    Command(kCommandGuided);
    Command(kCommandFire);
    Frame(kFrameMs);
    Command(kCommandFireRelease);
  }

  // After the respawn: the design screen left, the small cockpit shows the new battery, then
  // the tank drives into Ruby. The game plays on in the small layout.
  void PlayAgain() {
    Escape();
    SmallLayout();
    Frame(kFrameMs);
    Command(kCommandThrottleForward100);
    for (int frame = 0; frame < kDriveFrames; ++frame) {
      Frame(kFrameMs);
    }
    Command(kCommandThrottleZero);
    Frame(kFrameMs);
  }

 private:
  static constexpr std::uint32_t kFrameMs = 50;
  static constexpr std::size_t kCommandsPerFrame = 20;
  static constexpr int kWeaponTurns = 6;
  static constexpr int kDriveFrames = 8;

  // The small layout for a frame, then the console mode's full screen again.
  void SmallCockpit() {
    if (gHostRecord == nullptr) {
      return;
    }
    SmallLayout();
    Frame(kFrameMs);
    Command(kCommandConsoleMode);
    Frame(kFrameMs);
  }

  void Chat() {
    CPlayerTank* tank = gGameSession.ownTank;
    if (tank == nullptr) {
      return;
    }
    tank->InputPollView().chat->Open(false);
    for (const char character : std::string_view("hello\r")) {
      Event(kInputCharacter, static_cast<std::uint32_t>(character));
    }
    Frame(kFrameMs);
  }

  WholeGame& game_;
  std::uint32_t now_ = 0;
  server_outcomes::Orders* orders_ = nullptr;
  std::optional<std::string> orderFailure_;
  std::optional<std::string> stateFailure_;
  bool blankView_ = false;
};

// The player's tank, at the address its record gave it, takes a message of the server's.
void SendToOwnTank(std::uint32_t type, std::span<const std::uint8_t> payload) {
  if (const CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
    gGameSession.netSocket.HandleMessage({tank->Address(), type, payload});
  }
}

// One frame; when the player's tank's death wait starts in it, the wait is its row's.
std::optional<std::string> FrameJudgingDeathWait(Player& player, std::uint32_t ms) {
  const CPlayerTank* tank = gGameSession.ownTank;
  const bool waiting = tank != nullptr && tank->deathWaitEnd != 0;
  player.Frame(ms);
  tank = gGameSession.ownTank;
  // A row of 0 or below ends the wait in the frame that starts it.
  if (tank == nullptr || waiting || tank->deathWaitEnd == 0) {
    return std::nullopt;
  }
  const std::int32_t row = GetGameParamInt(PARAM_DEATH_RESTART_TIME);
  const auto wait = static_cast<std::int32_t>(tank->deathWaitEnd - gFrameTime);
  if (wait != row) {
    return "the player's tank's death wait is " + std::to_string(wait) + " ms, its row being " +
           std::to_string(row) + " ms";
  }
  return std::nullopt;
}

// A dead player's tank waits out its death, its row's time and no less (unless the server made
// the wait longer than a minute), and takes the server's respawn at the place the record gives.
// Null when it does or still waits, else what failed.
std::optional<std::string> RespawnOwnTank(Player& player) {
  if (std::optional<std::string> failed = server_outcomes::NoTank()) {
    return failed;
  }
  CPlayerTank* tank = gGameSession.ownTank;
  // A destroyed tank is dead before its death wait makes it no longer alive.
  if (tank->alive != 0 && tank->dead == 0) {
    return std::nullopt;
  }
  if (tank->dead != 0) {
    if (std::optional<std::string> failed = FrameJudgingDeathWait(player, 50)) {
      return failed;
    }
    tank = gGameSession.ownTank;
    const std::int32_t row = GetGameParamInt(PARAM_DEATH_RESTART_TIME);
    const auto wait =
        tank != nullptr ? static_cast<std::int32_t>(tank->deathWaitEnd - gFrameTime) : 0;
    if (tank != nullptr && tank->dead != 0) {
      if (wait > std::max(row, 0)) {
        return "the player's tank's death wait has " + std::to_string(wait) +
               " ms left, its row being " + std::to_string(row) + " ms";
      }
      if (static_cast<std::uint32_t>(wait) > kLongestRespawnWaitMs) {
        return std::nullopt;
      }
      if (wait > 1) {
        player.Frame(static_cast<std::uint32_t>(wait - 1));
        if ((tank = gGameSession.ownTank) != nullptr && tank->dead == 0) {
          return "the player's tank's death wait ends 1 ms early, with " + std::to_string(wait) +
                 " ms of its row's left";
        }
      }
      player.Frame(std::min(wait, 1) + 50);
      if ((tank = gGameSession.ownTank) != nullptr && tank->dead != 0) {
        return "the player's tank is still dead 50 ms after its death wait, its row being " +
               std::to_string(row) + " ms";
      }
    }
  }
  SendToOwnTank(MSG_TANK_RESPAWN,
                server_outcomes::StateRecordAt(kOpenGroundX, kOpenGroundY, 1.0f, 0.0f, 0.0f));
  player.Frame(50);
  player.Frame(50);
  tank = gGameSession.ownTank;
  if (tank == nullptr || tank->alive == 0) {
    return "the player's tank does not take the server's respawn";
  }
  if (!(std::fabs(tank->position[0] - kOpenGroundX) <= kRespawnDrift &&
        std::fabs(tank->position[1] - kOpenGroundY) <= kRespawnDrift)) {
    return "the player's tank respawns at (" + std::to_string(tank->position[0]) + ", " +
           std::to_string(tank->position[1]) + "), its record giving (" +
           std::to_string(kOpenGroundX) + ", " + std::to_string(kOpenGroundY) + ")";
  }
  return std::nullopt;
}

// The time of day the server's messages ask; the player's tank, respawned when dead, answers the
// throttle and the turn, ends a turbo when its row says, its shields take their share of hits once
// and it takes the blasts of mines of every kind that blasts.
std::optional<std::string> CheckOwnTank(Player& player) {
  if (std::optional<std::string> failed = RespawnOwnTank(player)) {
    return failed;
  }
  const server_outcomes::Controls controls = player.Controls();
  if (std::optional<std::string> failed = server_outcomes::CheckTimeOfDay(controls)) {
    return failed;
  }
  if (std::optional<std::string> failed = server_outcomes::CheckDriving(controls)) {
    return failed;
  }
  if (std::optional<std::string> failed = server_outcomes::CheckTurboEnds(controls)) {
    return failed;
  }
  if (std::optional<std::string> failed = server_outcomes::CheckTurret(controls)) {
    return failed;
  }
  if (std::optional<std::string> failed = server_outcomes::CheckShieldShare(controls)) {
    return failed;
  }
  if (std::optional<std::string> failed =
          server_outcomes::CheckMineBlasts(controls, player.Orders())) {
    return failed;
  }
  if (std::optional<std::string> failed = server_outcomes::CheckTowerFlight(controls)) {
    return failed;
  }
  return server_outcomes::CheckTowerFire(controls);
}

// The player's tank takes the server's hit: a live tank hit for 1000 is destroyed, or its armour
// or shields take it. A dead tank is respawned first. Null when it does, else what failed.
std::optional<std::string> CheckServerHit(Player& player) {
  if (std::optional<std::string> failed = RespawnOwnTank(player)) {
    return failed;
  }
  CPlayerTank* tank = gGameSession.ownTank;
  if (tank->alive == 0) {
    return std::nullopt;
  }
  CNetSocket& net = gGameSession.netSocket;
  const std::uint32_t address = tank->Address();
  message_digest::Drain(net);
  const std::int32_t armor = tank->armor;
  const std::int32_t front = tank->frontShield;
  const std::int32_t rear = tank->rearShield;
  arena::ByteWriter hit;
  hit.U32(1000);
  hit.U32(0);  // no tank's hit
  hit.U32(3);  // both sides
  hit.U32(10);
  const std::vector<std::uint8_t> hitPayload = hit.Take();
  SendToOwnTank(MSG_TANK_HIT, hitPayload);
  for (int frame = 0; frame < 2; ++frame) {
    if (std::optional<std::string> failed = FrameJudgingDeathWait(player, 50)) {
      return failed;
    }
  }
  bool destroyed = false;
  std::uint32_t length = 0;
  while (const MailboxMessagePtr message = net.Receive(length)) {
    destroyed = destroyed || message->type == MSG_TANK_DESTROYED;
  }
  tank = gGameSession.ownTank;
  if (tank == nullptr) {
    return server_outcomes::NoTank();
  }
  if (!destroyed && tank->armor == armor && tank->frontShield == front &&
      tank->rearShield == rear) {
    return "the player's tank (" + Hex(address) + ") does not take the server's hit of 1000";
  }
  if (!destroyed) {
    return std::nullopt;
  }
  // The server answers the tank's report of its destruction: the tank waits out its death (its
  // row's time, from the frame after) and is alive again after it, where the respawn puts it.
  arena::ByteWriter destroyer;
  destroyer.U32(kRuby);
  SendToOwnTank(MSG_TANK_DESTROYED, destroyer.Take());
  if (std::optional<std::string> failed = FrameJudgingDeathWait(player, 50)) {
    return failed;
  }
  return RespawnOwnTank(player);
}

// The game, played step by step. A case's child takes over the game at its step.
class Play {
 public:
  // The game plays in the small layout, as a host set to it does; the console mode's command
  // shows the full cockpit, in which the game plays from the player's commands to the respawn.
  explicit Play(WholeGame& game) : game_(game), player_(game) { SmallLayout(); }

  const std::filesystem::path& Folder() const { return game_.Folder(); }

  // The player's commands when they are due, then the frames up to the step's time.
  void Reach(const Step& step) {
    if (rounds_ == 0 && step.atMs >= kPlayerAtMs) {
      player_.FramesUntil(kPlayerAtMs);
      player_.PlayCommands();
      rounds_ = 1;
    }
    if (rounds_ == 1 && step.atMs >= kPlayerAgainAtMs) {
      player_.FramesUntil(kPlayerAgainAtMs);
      player_.PlayAgain();
      rounds_ = 2;
    }
    player_.FramesUntil(step.atMs);
  }
  // The step's message with this payload; the player fits a Shield in the design screen that comes
  // with the player's tank and leaves it.
  void Send(const Step& step, std::span<const std::uint8_t> payload) {
    player_.Sending(step.address, step.type, payload);
    gGameSession.netSocket.HandleMessage({step.address, step.type, payload});
    if (step.type == MSG_CREATE_PLAYER_TANK) {
      player_.Frame(50);
      server_outcomes::FitShield();
      player_.Escape();
    }
  }
  // In a case's child: the step's message with this payload, the game from the next step on,
  // then the checks; ends the process, 0 when they pass, through `atEnd` when it is given.
  [[noreturn]] void Finish(std::span<const Step> steps, std::size_t step,
                           std::span<const std::uint8_t> payload,
                           const std::function<void()>& atEnd) {
    const server_outcomes::CaseLog log(server_outcomes::CaseLogPath(game_.Folder(), getpid()));
    server_outcomes::Orders orders(log);
    player_.JudgeOrders(orders);
    Send(steps[step], payload);
    for (std::size_t i = step + 1; i < steps.size(); ++i) {
      Reach(steps[i]);
      Send(steps[i], steps[i].payload);
    }
    player_.FramesUntil(player_.Now() + kTailMs);
    FailOn(player_.OrderFailure());
    // The checks judge what the game did, not what it drew: their frames leave the view blank and
    // show the small layout, which spares most of a frame's time (the sky and the world through
    // the board's pixels, the full cockpit's picture).
    player_.BlankView();
    // A case whose player has no tank fails every check of it, unless the game refused the
    // server's record of it with the line that names that record.
    if (gGameSession.ownTank != nullptr || !server_outcomes::RefusedOwnTank(log)) {
      FailOn(server_outcomes::CheckTankState());
      FailOn(player_.StateFailure());
      FailOn(CheckOwnTank(player_));
      FailOn(player_.OrderFailure());
      FailOn(player_.StateFailure());
      FailOn(CheckServerHit(player_));
      FailOn(player_.StateFailure());
      FailOn(server_outcomes::CheckHitKinds(player_.Controls()));
      FailOn(player_.StateFailure());
      FailOn(server_outcomes::CheckLoadoutFire(player_.Controls()));
      FailOn(player_.StateFailure());
      FailOn(server_outcomes::CheckFlagCarried(player_.Controls()));
      FailOn(player_.StateFailure());
      FailOn(server_outcomes::CheckFallAndFlip(player_.Controls()));
      FailOn(player_.StateFailure());
      FailOn(server_outcomes::CheckRemoteTurret(player_.Controls()));
      FailOn(player_.StateFailure());
    }
    game_.Reset();
    std::fflush(stderr);
    if (atEnd) {
      atEnd();
    }
    _exit(0);
  }

 private:
  static void FailOn(const std::optional<std::string>& failed) {
    if (failed) {
      std::fprintf(stderr, "whole game check: %s\n", failed->c_str());
      std::fflush(stderr);
      _exit(3);
    }
  }

  WholeGame& game_;
  Player player_;
  int rounds_ = 0;  // the player's rounds of commands played
};

// The line of a child's report that says what failed.
std::string Report(const std::string& output, int status) {
  std::string first;
  std::string last;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) {
      end = output.size();
    }
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    if (line.empty()) {
      continue;
    }
    last = line;
    if (first.empty() && (line.find("ERROR: AddressSanitizer") != std::string::npos ||
                          line.find("runtime error:") != std::string::npos ||
                          line.find("whole game check:") != std::string::npos ||
                          line.find("ERROR: LeakSanitizer") != std::string::npos)) {
      first = line;
    }
  }
  if (!first.empty()) {
    return first;
  }
  const std::string how = sweep_runner::HowItEnded(status);
  return last.empty() ? how : how + "; last output: " + last;
}

// Runs one case in a child process that takes over the game at the case's step; prints its line
// and returns false when it fails.
bool RunCase(Play& play, std::span<const Step> steps, const Case& sweepCase) {
  std::FILE* output = std::tmpfile();
  if (output == nullptr) {
    std::perror("server_sweep: tmpfile");
    std::exit(2);
  }
  const pid_t child = sweep_runner::ForkGuarded();
  if (child < 0) {
    std::perror("server_sweep: fork");
    std::exit(2);
  }
  if (child == 0) {
    dup2(fileno(output), STDERR_FILENO);
    dup2(fileno(output), STDOUT_FILENO);
    play.Finish(steps, sweepCase.step, sweepCase.payload, {});
  }
  const std::optional<int> status = sweep_runner::WaitForCase(child);
  const int waitError = errno;
  std::error_code error;
  std::filesystem::remove(server_outcomes::CaseLogPath(play.Folder(), child), error);
  const bool passed = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  if (!passed) {
    std::string text;
    std::rewind(output);
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, output)) {
      text.append(buffer, got);
    }
    const std::string reason =
        status ? Report(text, *status)
               : "its end could not be waited for (" + std::string(std::strerror(waitError)) + ")";
    std::printf("%s: %s: %s\n", sweepCase.name.c_str(), sweepCase.what.c_str(), reason.c_str());
    std::fflush(stdout);
  }
  std::fclose(output);
  return passed;
}

// The rows of the parameter tables that the baseline game reads from step `step` on to the end
// of its checks, from a probe child that plays it as a case's child does; nothing when the probe
// cannot tell, which it says. A case that sets one of the other rows there plays as the baseline
// does: the game is deterministic and never looks at the row it changed. At a MSG_PARAM_SET, that
// holds only when the baseline's own set changes nothing, as the cases do not make it.
std::optional<row_probe::RowsRead> ProbeRows(Play& play, std::span<const Step> steps,
                                             std::size_t step) {
  const std::string where = "the read probe at " + std::string(TypeName(steps[step].type)) + " (" +
                            std::to_string(steps[step].atMs) + " ms)";
  if (steps[step].type == MSG_PARAM_SET) {
    arena::ByteReader reader(steps[step].payload);
    const std::uint32_t row = reader.U32();
    const std::uint32_t value = reader.U32();
    if (row < GAME_PARAM_COUNT &&
        (GameParamTable[row].value != value || GameParamTable[row].savedValue != value ||
         GameParamTable[row].modified != 0)) {
      std::fprintf(stderr, "server_sweep: %s: the baseline's set changes row %u; every case runs\n",
                   where.c_str(), row);
      return std::nullopt;
    }
  }
  const row_probe::Probed probed =
      row_probe::Probe([&play, steps, step](const std::function<void()>& end) {
        play.Finish(steps, step, steps[step].payload, end);
      });
  std::error_code error;
  std::filesystem::remove(server_outcomes::CaseLogPath(play.Folder(), probed.child), error);
  std::optional<row_probe::RowsRead> rows = probed.rows;
  if (!rows) {
    std::fprintf(stderr, "server_sweep: %s did not run (%s); every case runs\n", where.c_str(),
                 probed.failure.c_str());
  } else if (steps[step].type == MSG_PARAM_SET) {
    // A case's set also confirms its row: a row being edited differs from the baseline there too.
    for (std::size_t row = 0; row < GAME_PARAM_COUNT; ++row) {
      rows->game[row] = rows->game[row] || GameParamTable[row].modified != 0;
    }
  }
  return rows;
}

bool IsRead(const row_probe::RowsRead& rows, const SetRow& set) {
  return set.arena ? rows.arena[set.row] : rows.game[set.row];
}

// One line on the error stream: how many cases were not run, why, and their rows.
void TellNotRun(std::span<const Case* const> notRun) {
  if (notRun.empty()) {
    return;
  }
  std::set<std::size_t> rows[2];  // of the game table, of the arena table
  for (const Case* sweepCase : notRun) {
    rows[sweepCase->row->arena ? 1 : 0].insert(sweepCase->row->row);
  }
  std::string which;
  for (const int table : {0, 1}) {
    if (rows[table].empty()) {
      continue;
    }
    which +=
        std::string(which.empty() ? "" : "; ") + (table == 0 ? "game" : "arena") + " table rows ";
    for (const std::size_t row : rows[table]) {
      which += (row == *rows[table].begin() ? "" : ", ") + std::to_string(row);
    }
  }
  std::fprintf(stderr,
               "server_sweep: %zu cases not run: they set a parameter row the game never reads "
               "after it is set (%s)\n",
               notRun.size(), which.c_str());
}

// Prints the rows the probe saw read from a step on, a line for each table:
// "MSG_TYPE game|arena: ROW ROW ...".
void PrintRowsRead(const Step& step, const row_probe::RowsRead& rows) {
  const auto print = [&step](const char* table, std::span<const bool> isRead) {
    std::printf("%s %s:", std::string(TypeName(step.type)).c_str(), table);
    for (std::size_t row = 0; row < isRead.size(); ++row) {
      if (isRead[row]) {
        std::printf(" %zu", row);
      }
    }
    std::printf("\n");
  };
  print("game", rows.game);
  print("arena", rows.arena);
}

// What RunCases does with the cases that set parameter rows.
enum class Rows {
  kRunAll,        // runs them all
  kSkipUnread,    // probes their step and runs those whose row the game reads after it
  kListRowsRead,  // probes their step, prints the rows read, runs no case
};

// Plays the game once, and at each step runs the cases that set it, each in its own child: the
// cases share the game up to their step. What the game's start prints goes to the error stream,
// so that the output holds only the failing cases' lines (or the rows read).
bool RunCases(std::span<const Step> steps, std::vector<const Case*> chosen, Rows rowCases) {
  std::ranges::stable_sort(chosen, {}, &Case::step);
  std::fflush(stdout);
  const int output = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  WholeGame game(test_support::DemoArena::kTestArena, ARENA_DEMO_DIR);
  std::fflush(stdout);
  dup2(output, STDOUT_FILENO);
  close(output);
  const test_support::ScopedWorkingFolder inGame(game.Folder());
  Play play(game);
  bool passed = true;
  std::vector<const Case*> notRun;
  auto next = chosen.begin();
  for (std::size_t i = 0; i < steps.size() && next != chosen.end(); ++i) {
    play.Reach(steps[i]);
    const auto end = std::find_if(next, chosen.end(),
                                  [i](const Case* sweepCase) { return sweepCase->step != i; });
    const bool probed =
        rowCases != Rows::kRunAll &&
        std::any_of(next, end, [](const Case* sweepCase) { return sweepCase->row; });
    const std::optional<row_probe::RowsRead> rowsRead =
        probed ? ProbeRows(play, steps, i) : std::nullopt;
    if (rowCases == Rows::kListRowsRead) {
      if (probed && !rowsRead) {
        return false;
      }
      if (rowsRead) {
        PrintRowsRead(steps[i], *rowsRead);
      }
      next = end;
    }
    for (; next != end; ++next) {
      if (rowsRead && (*next)->row && !IsRead(*rowsRead, *(*next)->row)) {
        notRun.push_back(*next);
        continue;
      }
      passed = RunCase(play, steps, **next) && passed;
    }
    play.Send(steps[i], steps[i].payload);
  }
  TellNotRun(notRun);
  return passed;
}

int Usage() {
  std::fprintf(stderr,
               "usage: server_sweep --list | --case NAME | --cases-from FILE | --sample K N | "
               "--rows-read\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::vector<Step> steps = ServerSteps();
  const std::vector<Case> cases = MakeCases(steps);
  std::vector<const Case*> chosen;
  const auto named = [&cases](const std::string& name) -> const Case* {
    const auto found = std::ranges::find(cases, name, &Case::name);
    return found == cases.end() ? nullptr : &*found;
  };
  if (arguments.size() == 1 && arguments[0] == "--list") {
    for (const Case& sweepCase : cases) {
      std::printf("%s\n", sweepCase.name.c_str());
    }
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--rows-read") {
    for (const Case& sweepCase : cases) {
      chosen.push_back(&sweepCase);
    }
    return RunCases(steps, chosen, Rows::kListRowsRead) ? 0 : 1;
  }
  if (arguments.size() == 2 && arguments[0] == "--case") {
    const Case* found = named(arguments[1]);
    if (found == nullptr) {
      std::fprintf(stderr, "server_sweep: no case %s\n", arguments[1].c_str());
      return 2;
    }
    chosen.push_back(found);
  } else if (arguments.size() == 2 && arguments[0] == "--cases-from") {
    std::ifstream file(arguments[1]);
    if (!file) {
      std::fprintf(stderr, "server_sweep: cannot read %s\n", arguments[1].c_str());
      return 2;
    }
    for (std::string line; std::getline(file, line);) {
      if (line.empty()) {
        continue;
      }
      const Case* found = named(line);
      if (found == nullptr) {
        std::fprintf(stderr, "server_sweep: no case %s\n", line.c_str());
        return 2;
      }
      chosen.push_back(found);
    }
  } else if (arguments.size() == 3 && arguments[0] == "--sample") {
    const unsigned long k = std::strtoul(arguments[1].c_str(), nullptr, 10);
    const unsigned long n = std::strtoul(arguments[2].c_str(), nullptr, 10);
    if (n == 0 || k >= n) {
      return Usage();
    }
    for (std::size_t i = k; i < cases.size(); i += n) {
      chosen.push_back(&cases[i]);
    }
  } else {
    return Usage();
  }
  // A case named alone always runs.
  return RunCases(steps, chosen, arguments[0] == "--case" ? Rows::kRunAll : Rows::kSkipUnread) ? 0
                                                                                               : 1;
}
