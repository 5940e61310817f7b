// The login sweep: the game's login to a test server on loopback, with one thing of what the
// front end leaves in the login block or of what the server sends during the login set to an edge
// per case: the block's port, server address, pack name, world file name and login text at and
// past their fields' sizes; MSG_CONNECTED's payload; the global parameter record at every length
// that matters and each of its words at the edge values; the parameter table's messages split,
// short, long, with a part word, with the record first, twice or never; a logout and game records
// during the login; and every row of the parameter table at each edge value of its type.
//
// After each case the login ends as the case says it must: the world starts, or the world start
// refuses the block's names, or the login refuses the block's server or the server's answer,
// closes the connection and the session stops. A refusal is judged by the lines that name it in
// the game's log (the catalogue `refusals`): the refusing stage's lines are those, and no other
// refusal's. Where the world starts, the table holds what the server sent, the server makes the
// player's tank, which answers throttle and turn and moves when driven (sweep/server_outcomes.h),
// the game answers the server's sync ping, sends nothing the server finds badly framed, and the
// session's stop ends the connection.
//
//   login_sweep --list          one case name a line
//   login_sweep --case NAME     runs the case: exit 0 when it passes, else 1 and one line
//                               "NAME: what was set: what failed"
//   login_sweep --sample K N    runs every case whose index % N is K, one failing line each
//
// Each case runs in a child process of its own: the login, the world start and the game. The
// rows' cases, which the world start does not read, share one world started before them: each
// of their children logs in to a world already started. The game's clock is virtual and stands
// still while the login waits for the server's messages; it moves past the login's deadline only
// once the server has sent everything and every other thread (the server's, the game's socket
// thread) sleeps with nothing more on its way, so a case is judged by what the game did, however
// busy the machine is.

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/byte_writer.h"
#include "battle/arena/player_tank.h"
#include "battle/cockpit/cockpit.h"
#include "battle/controls/input_event.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_table.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/main/game_session.h"
#include "battle/main/login.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "platform/glide/board_control.h"
#include "platform/input/dik_codes.h"
#include "platform/kernel/clock.h"
#include "sweep/case_runner.h"
#include "sweep/edge_values.h"
#include "sweep/server_outcomes.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/threads_asleep.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using server_outcomes::Hex;

constexpr std::uint32_t kStartTime = 100000;
constexpr std::uint32_t kFrameMs = 50;
// How often a waiting login looks whether anything of the server's may still come.
constexpr auto kLookPeriod = 10ms;
// The longest wait for the server's messages in play and for the connection's end: hang guards.
constexpr auto kArrivalGuard = 120s;
// The rows of the parameter table that one case sets together.
constexpr std::size_t kRowGroup = 10;

// What refuses: the login, which closes the connection, or the world start.
enum class Stage { kLogin, kWorld };

// The start of each line with which a stage refuses, after the line's level: the login's lines
// say why it failed, the world start's are its error reports, "WORLD:" with the step and the
// report's text.
constexpr std::string_view kLoginMark = "login failed: ";
constexpr std::string_view kWorldMark = "WORLD:";

// One way the game's log says a refusal: its lines, in the order the game writes them, each the
// whole text of a line after its level.
using RefusalLines = std::vector<std::string>;

// A refusal: the stage's refusal lines in the log are those of one of its ways, which the case's
// login block may name (the server's host and port).
struct Refusal {
  Stage stage;
  std::function<std::vector<RefusalLines>(const LoginBlock& block)> ways;
};

// The catalogue of the refusals the cases meet, each by the whole lines that name it.
namespace refusals {

// A login refusal said by one line, whichever of `lines` the game writes.
Refusal Login(std::vector<std::string> lines) {
  std::vector<RefusalLines> ways;
  for (std::string& line : lines) {
    ways.push_back({std::move(line)});
  }
  return {Stage::kLogin, [ways](const LoginBlock&) { return ways; }};
}

// A world start refusal said by `lines`.
Refusal World(RefusalLines lines) {
  return {Stage::kWorld, [lines](const LoginBlock&) { return std::vector<RefusalLines>{lines}; }};
}

// The block's host names no server: the connection cannot be opened.
Refusal Unreachable() {
  return {Stage::kLogin, [](const LoginBlock& block) {
            return std::vector<RefusalLines>{
                {"login failed: the server " + std::string(FieldText(block.serverHost)) + " port " +
                 std::to_string(block.serverPort) + " cannot be reached"}};
          }};
}

// Nothing takes the connection at the block's port: it is opened, and ends before the server's
// acceptance.
Refusal NoServerAtPort() {
  return Login({"login failed: the connection ended while waiting for the server's acceptance"});
}

// A global parameter record of `bytes` bytes, which is not the record's size.
Refusal RecordOfSize(std::size_t bytes) {
  return Login({"login failed: the global parameter record is " + std::to_string(bytes) +
                " bytes, not " + std::to_string(GLOBAL_PARAMS_SIZE)});
}

// The table's words and the record do not all come before the login's deadline.
Refusal ParametersLate() {
  return Login({"login failed: the game parameters did not come within 16 s"});
}

// The server's logout: the network client ends the connection as it passes the logout on, and
// the login meets either first.
Refusal LoggedOut() {
  return Login({"login failed: the server logged out",
                "login failed: the connection ended while waiting for the game parameters"});
}

// No valid arena map at the name the block's pack name gives.
Refusal NoArenaMap() { return World({"WORLD:2 [Created invalid CArenaMap]"}); }

// The block's world file cannot be read from the pack: the load's report, then the start's.
Refusal UnreadableWorldFile() {
  return World({"WORLD:4 [Parse Read World From File error.]", "WORLD:13 [Start World Failed]"});
}

}  // namespace refusals

// One message the server sends after the login text.
struct Answer {
  std::uint32_t type;
  std::vector<std::uint8_t> payload;
};

struct LoginCase {
  std::string name;
  std::string set;
  // How the login or the world start refuses; none when the world starts.
  std::optional<Refusal> refusal;
  // The login block's fields as the front end fills them; the port's own value, or the server's.
  std::optional<std::uint32_t> port;
  std::string host = "127.0.0.1";
  std::optional<std::string> packName;
  // The pack the world starts on, under its file name (the block's pack name unless `packName`).
  std::string packFile = "arena.r3x";
  std::string worldFile = "arenapc.wld";
  std::string loginText = "pilot";
  std::vector<std::uint8_t> connected;
  // The server's table rows and record; its answers, in order (by default the table, then the
  // record).
  std::array<std::uint32_t, GAME_PARAM_COUNT> words{};
  std::vector<std::uint8_t> record;
  std::optional<std::vector<Answer>> answers;
  // Logs in to a world already started (the rows' cases).
  bool warm = false;
};

std::vector<std::uint8_t> Words(std::span<const std::uint32_t> words) {
  arena::ByteWriter writer;
  for (const std::uint32_t word : words) {
    writer.U32(word);
  }
  return writer.Take();
}

std::vector<Answer> StandardAnswers(const LoginCase& loginCase) {
  return {{MSG_PARAM_TABLE, Words(loginCase.words)}, {GLOBAL_PARAMS_PASS, loginCase.record}};
}

// The login's clock: virtual, standing still while the login waits for a message that the
// server may still send; once the server has sent everything and every other thread sleeps at
// once (the server's, and the game's socket thread, which a byte on its socket wakes: nothing is
// on its way), a wait moves it on by the wait's whole time.
class LoginClock : public platform::VirtualClock {
 public:
  explicit LoginClock(DWORD start) : VirtualClock(start) {}
  void Serve(testserver::TestServer* server) { server_ = server; }

  bool WaitFor(std::condition_variable& signal, std::unique_lock<std::mutex>& lock,
               DWORD milliseconds, const std::function<bool()>& ready) override {
    for (;;) {
      if (signal.wait_for(lock, kLookPeriod, ready)) {
        return true;
      }
      if (server_ == nullptr) {
        break;
      }
      if (server_->WaitForScriptEnd(0ms)) {
        // The thread that would post what comes takes this lock: look holding none.
        lock.unlock();
        const bool quiet = test_support::ProcessAtRest();
        lock.lock();
        // What came while the lock was free comes before the clock moves on.
        if (ready()) {
          return true;
        }
        if (quiet) {
          break;
        }
      }
    }
    lock.unlock();
    Advance(milliseconds);
    lock.lock();
    return ready();
  }

 private:
  testserver::TestServer* server_ = nullptr;
};

// A check that failed.
struct Failure {
  std::string what;
};

// The texts of the log's lines, each after its level.
std::vector<std::string> LineTexts(const std::string& log) {
  std::vector<std::string> texts;
  std::string_view rest = log;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    const std::size_t blank = line.find(' ');
    texts.emplace_back(blank == std::string_view::npos ? line : line.substr(blank + 1));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return texts;
}

std::string Quoted(const std::vector<std::string>& texts, const char* between) {
  std::string quoted;
  for (const std::string& text : texts) {
    quoted += (quoted.empty() ? "\"" : between + std::string("\"")) + text + "\"";
  }
  return quoted;
}

// The refusal is said in `log`, what the game logged since the stage began, by the lines of one
// of its ways and by no other refusal line of the stage.
std::optional<Failure> CheckRefusal(const Refusal& refusal, const LoginBlock& block,
                                    const std::string& log) {
  const std::vector<std::string> lines = LineTexts(log);
  const std::string_view mark = refusal.stage == Stage::kLogin ? kLoginMark : kWorldMark;
  std::vector<std::string> said;
  std::ranges::copy_if(lines, std::back_inserter(said),
                       [mark](const std::string& line) { return line.starts_with(mark); });
  const std::vector<RefusalLines> ways = refusal.ways(block);
  if (std::ranges::find(ways, said) != ways.end()) {
    return std::nullopt;
  }
  std::string expected;
  for (const RefusalLines& way : ways) {
    expected += (expected.empty() ? "" : " or ") + Quoted(way, " then ");
  }
  return Failure{std::string(refusal.stage == Stage::kLogin ? "the login" : "the world start") +
                 " refuses without saying it by " + expected + " alone: the game's log holds " +
                 (lines.empty() ? std::string("no line") : Quoted(lines, ", "))};
}

class CaseGame {
 public:
  CaseGame(LoginClock& clock, testserver::TestServer& server) : clock_(clock), server_(server) {}

  void Frame(std::uint32_t ms) {
    clock_.Advance(ms);
    gGameSession.Tick();
  }
  void Command(std::uint32_t code) { Event(kInputCommand, code); }
  void Event(std::uint32_t kind, std::uint32_t value) {
    server_outcomes::PostOwnTankInput(kind, value);
  }
  // Frames of a millisecond until `done` holds, each after a real millisecond in which the
  // server's message may come; false at the hang guard.
  template <typename Done>
  bool FramesUntil(Done done) {
    const auto guard = std::chrono::steady_clock::now() + kArrivalGuard;
    while (!done()) {
      if (std::chrono::steady_clock::now() > guard) {
        return false;
      }
      std::this_thread::sleep_for(1ms);
      Frame(1);
    }
    return true;
  }

  // The server makes the player's tank, which leaves the design screen, answers throttle and
  // turn and moves when driven; the game answers the server's sync ping and sends nothing badly
  // framed.
  std::optional<Failure> Play() {
    const float place[3] = {290.0f, 280.0f, 1.0f};
    server_.Send(testserver::MakePlayerTankCreate(4, 0, 0, "pilot", place, 0.0f));
    if (!FramesUntil([] { return gGameSession.ownTank != nullptr; })) {
      return Failure{"the server's player tank record makes no tank"};
    }
    Frame(kFrameMs);
    Event(kInputKeyPress, DIK_ESCAPE);
    Frame(kFrameMs);
    const server_outcomes::Controls controls{[this](std::uint32_t ms) { Frame(ms); },
                                             [this](std::uint32_t code) { Command(code); }};
    if (std::optional<std::string> failed = server_outcomes::CheckDriving(controls)) {
      return Failure{*failed};
    }
    const std::size_t pings = Count(MSG_SYNC_PING);
    server_.Send(testserver::MakeTcpMessage(KIND_SESSION, MSG_SYNC_PING, {}));
    if (!FramesUntil([&] { return Count(MSG_SYNC_PING) > pings; })) {
      return Failure{"the game does not answer the server's sync ping"};
    }
    if (const std::vector<std::string> faults = server_.Faults(); !faults.empty()) {
      return Failure{"the server finds a fault in what the game sent: " + faults.front()};
    }
    return std::nullopt;
  }

 private:
  std::size_t Count(std::uint32_t type) const {
    std::size_t count = 0;
    for (const testserver::ReceivedMessage& message : server_.Received()) {
      count += message.type == type ? 1 : 0;
    }
    return count;
  }

  LoginClock& clock_;
  testserver::TestServer& server_;
};

// The connection, closed by the game, ends at the server too.
std::optional<Failure> CloseConnection(testserver::TestServer& server) {
  gGameSession.netSocket.Close();
  if (!server.WaitForDisconnection(kArrivalGuard)) {
    return Failure{"the game's close does not end the connection"};
  }
  return std::nullopt;
}

// The case's login, world start and game; the first check that fails, or none.
std::optional<Failure> PlayCase(const LoginCase& loginCase, const std::filesystem::path& packs) {
  platform::glide::SetSwapPacing(false);
  LoginClock clock(kStartTime);
  const platform::ScopedProcessClock scopedClock(clock);
  gFrameTime = kStartTime;
  const test_support::ScratchFolder logFolder("login_sweep");
  const std::filesystem::path logPath = logFolder.Path() / "arena.log";
  const server_outcomes::CaseLog log(logPath);

  testserver::TestServer server(loginCase.words, loginCase.record);
  testserver::Script script;
  script.standardLogin = false;
  const auto step = [](std::optional<std::uint32_t> after, std::uint32_t address,
                       std::uint32_t type, std::vector<std::uint8_t> payload) {
    testserver::ScriptStep scripted;
    scripted.afterType = after;
    scripted.action = testserver::MakeTcpMessage(address, type, std::move(payload));
    return scripted;
  };
  testserver::ScriptStep udpPort = step(std::nullopt, kNetworkAddress, MSG_UDP_PORT, {});
  udpPort.action.payload = {testserver::MakeUdpPortPiece()};
  script.steps.push_back(udpPort);
  script.steps.push_back(step(std::nullopt, KIND_SESSION, MSG_CONNECTED, loginCase.connected));
  for (const Answer& answer : loginCase.answers.value_or(StandardAnswers(loginCase))) {
    script.steps.push_back(step(MSG_LOGIN, KIND_SESSION, answer.type, answer.payload));
  }
  const std::optional<std::uint16_t> port = server.Start("127.0.0.1", 0, script);
  if (!port) {
    return Failure{"the test server does not start: " + server.Error()};
  }
  clock.Serve(&server);

  LoginBlock block{};
  block.serverPort = loginCase.port.value_or(*port);
  const auto fill = [](auto& field, const std::string& text) {
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
  };
  fill(block.serverHost, loginCase.host);
  fill(block.loginText, loginCase.loginText);

  const std::optional<Refusal>& refusal = loginCase.refusal;
  const std::uintmax_t beforeLogin = log.Size();
  const StepResult login = LoginToServer(&block);
  if (refusal && refusal->stage == Stage::kLogin) {
    if (login == StepResult::kDone) {
      return Failure{"the login succeeds"};
    }
    if (gGameSession.netSocket.IsConnected()) {
      return Failure{"the refused login leaves the connection open"};
    }
    if (std::optional<Failure> failed = CheckRefusal(*refusal, block, log.Since(beforeLogin))) {
      return failed;
    }
    gGameSession.StopWorld();
    return std::nullopt;
  }
  if (login != StepResult::kDone) {
    return Failure{"the login fails: " + log.Since(beforeLogin)};
  }
  for (std::size_t row = 0; row < GAME_PARAM_COUNT; ++row) {
    if (GameParamTable[row].value != loginCase.words[row]) {
      return Failure{"row " + std::to_string(row) + " holds " + Hex(GameParamTable[row].value) +
                     ", not the server's " + Hex(loginCase.words[row])};
    }
  }
  clock.Serve(nullptr);
  CaseGame game(clock, server);
  if (loginCase.warm) {
    gFrameTime = kStartTime;
    if (std::optional<Failure> failed = game.Play()) {
      return failed;
    }
    return CloseConnection(server);
  }

  const std::uintmax_t beforeWorld = log.Size();
  std::optional<Failure> failed;
  {
    const test_support::DemoWorldSession world(
        {packs / loginCase.packFile, ARENA_DEMO_MAP, loginCase.worldFile, {}, loginCase.packName});
    if (!world.Started()) {
      if (!refusal) {
        return Failure{"the world does not start: " + log.Since(beforeWorld)};
      }
      failed = CheckRefusal(*refusal, block, log.Since(beforeWorld));
    } else if (refusal) {
      return Failure{"the world starts on the block's names"};
    } else {
      std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / kCockpitArchive,
                                 std::filesystem::current_path() / kCockpitArchive);
      failed = game.Play();
    }
  }
  // The world session's end stopped the world, which ends the connection.
  if (!failed && !server.WaitForDisconnection(kArrivalGuard)) {
    failed = Failure{"the session's stop does not end the connection"};
  }
  return failed;
}

using sweep_edges::Edge;
using sweep_edges::FloatEdges;
using sweep_edges::IntegerEdges;

std::vector<LoginCase> MakeCases() {
  LoginCase base;
  base.name = "baseline";
  base.set = "nothing";
  const auto serverWords = MakeServerParamWords();
  std::ranges::copy(serverWords, base.words.begin());
  base.record = MakeServerGlobalParamsPayload();
  std::vector<LoginCase> cases{base};
  const std::optional<Refusal> worldStarts;
  const auto add = [&cases, &base](std::string name, std::string set,
                                   std::optional<Refusal> refusal, const auto& change) {
    LoginCase loginCase = base;
    loginCase.name = std::move(name);
    loginCase.set = std::move(set);
    loginCase.refusal = std::move(refusal);
    change(loginCase);
    cases.push_back(std::move(loginCase));
  };

  // The login block's fields as the front end fills them.
  for (const auto& edge : {std::pair<const char*, std::uint32_t>{"0", 0},
                           {"0xFFFFFFFF", 0xFFFFFFFFu},
                           {"INT_MIN", 0x80000000u}}) {
    const std::uint32_t port = edge.second;
    add(std::string("block_port=") + edge.first,
        std::string("the server port set to ") + edge.first, refusals::NoServerAtPort(),
        [port](LoginCase& c) { c.port = port; });
  }
  // A dotted address that fills the host field without a NUL.
  add("block_host=full_field", "the server host set to 16 characters without a NUL", worldStarts,
      [](LoginCase& c) { c.host = "127.0.0.00000001"; });
  add("block_host=empty", "the server host set to the empty text", refusals::Unreachable(),
      [](LoginCase& c) { c.host = ""; });
  for (const auto& edge : {std::pair<const char*, std::string>{"empty", ""},
                           {"63", std::string(63, 'p')},
                           {"full_field", std::string(64, 'p')}}) {
    const std::string& text = edge.second;
    add(std::string("block_login=") + edge.first,
        std::string("the login text set to ") + edge.first, worldStarts,
        [&text](LoginCase& c) { c.loginText = text; });
  }
  const std::string fullPack = "arenaarenaa1.r3x";  // 16 characters, the field's size
  const std::pair<const char*, std::string> packNames[] = {
      {"empty", ""}, {"short", "a"}, {"missing", "nopack.r3x"}, {"no_extension", "arena"}};
  for (const auto& [edge, name] : packNames) {
    const std::string& text = name;
    add(std::string("block_pack=") + edge, std::string("the world pack name set to ") + edge,
        refusals::NoArenaMap(), [&text](LoginCase& c) { c.packName = text; });
  }
  add("block_pack=full_field", "the world pack name set to 16 characters without a NUL",
      worldStarts, [&fullPack](LoginCase& c) { c.packFile = fullPack; });
  add("block_pack=15", "the world pack name set to 15 characters", worldStarts,
      [](LoginCase& c) { c.packFile = "arenaarenaa.r3x"; });
  const std::pair<const char*, std::string> worldFiles[] = {
      {"empty", ""},
      {"missing", "nothing.wld"},
      {"411", std::string(407, 'w') + ".wld"},
      {"full_field", std::string(408, 'w') + ".wld"}};
  for (const auto& [edge, name] : worldFiles) {
    const std::string& text = name;
    add(std::string("block_world=") + edge, std::string("the world file name set to ") + edge,
        refusals::UnreadableWorldFile(), [&text](LoginCase& c) { c.worldFile = text; });
  }

  // MSG_CONNECTED, which is not read.
  for (const std::size_t size : {std::size_t{1}, std::size_t{4}, std::size_t{300}}) {
    add("connected_bytes=" + std::to_string(size),
        "MSG_CONNECTED given " + std::to_string(size) + " bytes", worldStarts,
        [size](LoginCase& c) { c.connected.assign(size, 0xFF); });
  }

  // The record at each length that matters: the login takes exactly 284 bytes.
  for (const std::size_t size : {std::size_t{0}, std::size_t{4}, GLOBAL_PARAMS_SIZE - 1,
                                 GLOBAL_PARAMS_SIZE + 1, 2 * GLOBAL_PARAMS_SIZE}) {
    add("record_bytes=" + std::to_string(size),
        "GLOBAL_PARAMS_PASS given " + std::to_string(size) + " bytes", refusals::RecordOfSize(size),
        [size](LoginCase& c) { c.record.resize(size, 0xFF); });
  }
  // The record's words at the edges, by their meaning: each of the first four alone (the state
  // report interval, the far distance, the ceiling, the gravity), the words the client does not
  // use together, the towers' tracking value, the sky's words together, and each colour group's
  // words together. The server sweep varies each word alone in play.
  const std::pair<std::size_t, std::size_t> wordGroups[] = {
      {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 10}, {10, 11}, {11, 11 + SKY_PARAM_WORDS}};
  std::vector<std::pair<std::size_t, std::size_t>> groups(std::begin(wordGroups),
                                                          std::end(wordGroups));
  for (std::size_t first = 11 + SKY_PARAM_WORDS; first < GLOBAL_PARAMS_SIZE / 4; first += 6) {
    groups.emplace_back(first, std::min(first + 6, GLOBAL_PARAMS_SIZE / 4));
  }
  for (const auto& [first, end] : groups) {
    const std::string words =
        end - first == 1 ? "word " + std::to_string(first)
                         : "words " + std::to_string(first) + "-" + std::to_string(end - 1);
    for (const Edge& edge : sweep_edges::NumberEdges()) {
      const std::size_t from = first;
      const std::size_t to = end;
      add("record_" + words.substr(words.find(' ') + 1) + "=" + edge.name,
          "GLOBAL_PARAMS_PASS " + words + " set to " + edge.name + " (" + Hex(edge.bits) + ")",
          worldStarts, [from, to, &edge](LoginCase& c) {
            for (std::size_t word = from; word < to; ++word) {
              for (std::size_t i = 0; i < 4; ++i) {
                c.record[4 * word + i] = static_cast<std::uint8_t>(edge.bits >> (8 * i));
              }
            }
          });
    }
  }

  // The table's messages and the record in other shapes and orders.
  const auto table = [](const LoginCase& c, std::size_t first, std::size_t count) {
    return Answer{MSG_PARAM_TABLE,
                  Words(std::span<const std::uint32_t>(c.words).subspan(first, count))};
  };
  const auto record = [](const LoginCase& c) { return Answer{GLOBAL_PARAMS_PASS, c.record}; };
  add("table=record_first", "the record before the table", worldStarts, [&](LoginCase& c) {
    c.answers = {{record(c), table(c, 0, GAME_PARAM_COUNT)}};
  });
  add("table=split", "the table in messages of 300 and 200 words", worldStarts, [&](LoginCase& c) {
    c.answers = {{table(c, 0, 300), table(c, 300, 200), record(c)}};
  });
  add("table=words_one_by_one", "the table one word a message, some empty between", worldStarts,
      [&](LoginCase& c) {
        std::vector<Answer> answers{{MSG_PARAM_TABLE, {}}};
        for (std::size_t row = 0; row < GAME_PARAM_COUNT; ++row) {
          answers.push_back(table(c, row, 1));
        }
        answers.push_back(record(c));
        c.answers = std::move(answers);
      });
  add("table=part_words", "the table's messages ending in 1, 2 and 3 bytes of a word", worldStarts,
      [&](LoginCase& c) {
        std::vector<Answer> answers;
        for (std::size_t part = 1; part <= 3; ++part) {
          Answer answer = table(c, 0, 0);
          answer.payload.assign(part, 0xFF);  // a part word alone: no row
          answers.push_back(answer);
        }
        Answer whole = table(c, 0, GAME_PARAM_COUNT);
        whole.payload.insert(whole.payload.end(), {0xFF, 0xFF, 0xFF});
        answers.push_back(whole);
        answers.push_back(record(c));
        c.answers = std::move(answers);
      });
  add("table=past_the_rows", "the table with 600 words, the last 100 past the rows", worldStarts,
      [&](LoginCase& c) {
        Answer whole = table(c, 0, GAME_PARAM_COUNT);
        for (std::uint32_t word = 0; word < 100; ++word) {
          for (int i = 0; i < 4; ++i) {
            whole.payload.push_back(0xFF);
          }
        }
        c.answers = {{whole, record(c)}};
      });
  add("table=words_after_the_rows", "a second table message after all 500 rows", worldStarts,
      [&](LoginCase& c) {
        Answer more = table(c, 0, 0);
        more.payload.assign(400, 0xFF);
        c.answers = {{table(c, 0, GAME_PARAM_COUNT), more, record(c)}};
      });
  add("table=499", "the table one word short", refusals::ParametersLate(), [&](LoginCase& c) {
    c.answers = {{table(c, 0, GAME_PARAM_COUNT - 1), record(c)}};
  });
  add("table=none", "no table", refusals::ParametersLate(),
      [&](LoginCase& c) { c.answers = {{record(c)}}; });
  add("table=no_record", "the table without the record", refusals::ParametersLate(),
      [&](LoginCase& c) { c.answers = {{table(c, 0, GAME_PARAM_COUNT)}}; });
  add("table=record_twice", "the record before and after the table", worldStarts,
      [&](LoginCase& c) {
        c.answers = {{record(c), table(c, 0, GAME_PARAM_COUNT), record(c)}};
      });
  add("table=record_short_after", "a record of 283 bytes after a whole one",
      refusals::RecordOfSize(GLOBAL_PARAMS_SIZE - 1), [&](LoginCase& c) {
        Answer shortRecord = record(c);
        shortRecord.payload.resize(GLOBAL_PARAMS_SIZE - 1);
        c.answers = {{record(c), shortRecord, table(c, 0, GAME_PARAM_COUNT)}};
      });
  add("table=logout", "MSG_LOGOUT amid the table", refusals::LoggedOut(), [&](LoginCase& c) {
    c.answers = {{table(c, 0, 100), {MSG_LOGOUT, {}}, table(c, 100, 400), record(c)}};
  });
  add("table=game_records", "a tank's creation and a tank's state amid the table", worldStarts,
      [&](LoginCase& c) {
        const float place[3] = {300.0f, 300.0f, 1.0f};
        const testserver::Action tank = testserver::MakeTankCreate(7, 1, 1, "early", place, 0.0f);
        c.answers = {{table(c, 0, 100),
                      {MSG_CREATE_TANK, testserver::BuildPayload(tank.payload, {})},
                      {MSG_TANK_STATE, std::vector<std::uint8_t>(36, 0xFF)},
                      table(c, 100, 400),
                      record(c)}};
      });

  // The table's rows at each edge value of their type, logged in to a started world: in each case
  // the rows of that type in one group of ten (a chassis's rows, a weapon's ...) together. The
  // server sweep sets each row alone in play.
  for (std::size_t first = 0; first < GAME_PARAM_COUNT; first += kRowGroup) {
    for (const std::uint32_t type : {PARAM_TYPE_INTEGER, PARAM_TYPE_FLOAT}) {
      std::vector<std::size_t> rows;
      for (const ParamDefault& row : kGameParamDefaults) {
        if (row.type == type && row.row >= first && row.row < first + kRowGroup) {
          rows.push_back(row.row);
        }
      }
      if (rows.empty()) {
        continue;
      }
      const std::string group = std::to_string(first) + "-" + std::to_string(first + kRowGroup - 1);
      const char* kind = type == PARAM_TYPE_FLOAT ? "float" : "integer";
      for (const Edge& edge : type == PARAM_TYPE_FLOAT ? FloatEdges() : IntegerEdges()) {
        add("rows_" + group + "_" + kind + "=" + edge.name,
            std::string("the login's ") + kind + " rows " + group + " set to " + edge.name + " (" +
                Hex(edge.bits) + ")",
            worldStarts, [rows, &edge](LoginCase& c) {
              for (const std::size_t row : rows) {
                c.words[row] = edge.bits;
              }
              c.warm = true;
            });
      }
    }
  }
  return cases;
}

// Runs the case in a child process; when it fails, prints its one line and returns false.
bool RunCase(const LoginCase& loginCase, const std::filesystem::path& packs) {
  return sweep_runner::RunInChild(
             loginCase.name, loginCase.set, {},
             [&loginCase, &packs] {
               const std::optional<Failure> failure = PlayCase(loginCase, packs);
               if (failure) {
                 std::fprintf(stderr, "%s%s\n", sweep_runner::kCheckMark, failure->what.c_str());
               }
               return failure ? 1 : 0;
             })
      .has_value();
}

// Runs the chosen cases: those that start the world first, each in its own child, then the rows'
// cases in children of a world started once.
bool RunCases(const std::vector<const LoginCase*>& chosen) {
  // The demo's pack under each name the cases start the world on.
  const test_support::ScratchFolder packFolder("login_sweep_packs");
  const std::filesystem::path& packs = packFolder.Path();
  for (const char* name : {"arena.r3x", "arenaarenaa1.r3x", "arenaarenaa.r3x"}) {
    std::filesystem::copy_file(ARENA_DEMO_PACK, packs / name);
  }
  bool passed = true;
  for (const LoginCase* loginCase : chosen) {
    if (!loginCase->warm) {
      passed = RunCase(*loginCase, packs) && passed;
    }
  }
  std::optional<test_support::DemoWorldSession> world;
  for (const LoginCase* loginCase : chosen) {
    if (!loginCase->warm) {
      continue;
    }
    if (!world) {
      platform::glide::SetSwapPacing(false);
      world.emplace(test_support::DemoArena::kTestArena);
      if (!world->Started()) {
        std::printf("%s: %s: the world does not start\n", loginCase->name.c_str(),
                    loginCase->set.c_str());
        return false;
      }
      std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / kCockpitArchive,
                                 std::filesystem::current_path() / kCockpitArchive);
    }
    passed = RunCase(*loginCase, packs) && passed;
  }
  return passed;
}

int Usage() {
  std::fprintf(stderr, "usage: login_sweep --list | --case NAME | --sample K N\n");
  return 2;
}

std::optional<std::size_t> Number(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0') {
    return std::nullopt;
  }
  return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<LoginCase> cases = MakeCases();
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<const LoginCase*> chosen;
  if (args.size() == 1 && args[0] == "--list") {
    for (const LoginCase& loginCase : cases) {
      std::printf("%s\n", loginCase.name.c_str());
    }
    return 0;
  }
  if (args.size() == 2 && args[0] == "--case") {
    for (const LoginCase& loginCase : cases) {
      if (loginCase.name == args[1]) {
        chosen.push_back(&loginCase);
      }
    }
    if (chosen.empty()) {
      std::fprintf(stderr, "login_sweep: no case %s\n", args[1].c_str());
      return 2;
    }
  } else if (args.size() == 3 && args[0] == "--sample") {
    const std::optional<std::size_t> k = Number(args[1]);
    const std::optional<std::size_t> n = Number(args[2]);
    if (!k || !n || *n == 0 || *k >= *n) {
      return Usage();
    }
    for (std::size_t i = *k; i < cases.size(); i += *n) {
      chosen.push_back(&cases[i]);
    }
  } else {
    return Usage();
  }
  return RunCases(chosen) ? 0 : 1;
}
