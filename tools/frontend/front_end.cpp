// A stand-in for the front-end library, which lies outside the system: no screens, only the
// environment. It fills the login block from OSTREL_SERVER, OSTREL_PORT, OSTREL_PACK,
// OSTREL_WORLD and OSTREL_LOGIN and asks for a game for the first OSTREL_GAMES calls (1 when
// unset), then for the quit. The host unloads it after every call, so the calls are counted in
// the host record's front-end block, beside the clock times at which the first and the last game
// were asked for. Each game after the first plays the headless input script (ARENA_INPUT_SCRIPT)
// again, from the same moment of the game as the first game played it.
// Each call after a game writes one line to standard error with how long the game ran and how
// many frames it showed. The game says no more than its log ("arena.log") and its statistics
// ("barf.txt") in the working folder, so after a game whose login failed (no frame shown, and no
// world's report in the log) or whose world did not start (the log's "[Start World Failed]" and
// "WORLD:" lines) the lines after it say where they are, what they say, and what the stand-in can
// tell of the cause: first the files of the working folder that are missing, cut or damaged
// (the game stops silently at some before its first frame, the loading picture among them),
// then for a login, a server name that does not resolve, a connection nobody took, a server that
// never answered, one whose answer the game did not take. The folder is checked by r3xtool's
// folder check beside the host program, the check the demo's script makes; after a game that
// played, a design screen's or cockpit's pack it finds damaged is named too (the game then stays
// on the loading picture or draws no cockpit, and says nothing of it); a world the pack does not
// hold is named with its setting. The log and the statistics are read from their last megabyte
// only, and one that is no regular file is said and not read. Last, an input script that the
// game left unfinished says at which step it stopped.
// A setting that is wrong ends the process with exit status 2 after its report.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_kind.h"
#include "base/unique_file.h"
#include "host/interface/host_record.h"
#include "host/interface/library_entry.h"
#include "platform/backend/display_backend.h"
#include "platform/kernel/clock.h"
#include "platform/winsock/winsock.h"

namespace {

constexpr char kName[] = "ostrel.dll";
// The exit status after a report of a wrong setting.
constexpr int kSettingsError = 2;
// Where the game writes its log and its statistics, in the working folder.
constexpr char kLogFile[] = "arena.log";
constexpr char kStatisticsFile[] = "barf.txt";
// The most of the log and the statistics that is read, from their ends: many games' lines.
constexpr off_t kLongestRead = 1 << 20;
// The log's lines that every game writes, which say nothing of a failure.
constexpr std::string_view kRoutineLogLine = " Socket ";
// The log's lines when the world did not start, frames or not (the loading picture is shown):
// the failed step's own report, then the start's.
constexpr std::string_view kWorldStepLine = "WORLD:";
constexpr std::string_view kWorldFailedLine = "[Start World Failed]";
// The folder check, beside the host program.
constexpr char kFolderCheck[] = "r3xtool";
// The packs whose pictures the game reads after the world's start, and what the player sees when
// one cannot be read.
constexpr struct {
  std::string_view file;
  const char* seen;
} kScreenPacks[] = {
    {"Design.r3x", "the design screen is not shown, and the game stays on the loading picture"},
    {"game.r3x", "the cockpit is not drawn"},
};

// The variable's value; a report when it is unset or empty.
std::optional<std::string_view> ReadVariable(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') {
    std::fprintf(stderr, "%s: %s is not set.\n", kName, variable);
    return std::nullopt;
  }
  return std::string_view(value);
}

// Fills the field with the variable's value and zeros after it, so it is always terminated.
template <std::size_t N>
bool CopyVariable(const char* variable, char (&field)[N]) {
  const std::optional<std::string_view> value = ReadVariable(variable);
  if (!value) {
    return false;
  }
  if (value->size() > N - 1) {
    std::fprintf(stderr, "%s: %s is longer than %zu characters.\n", kName, variable, N - 1);
    return false;
  }
  std::memset(field, 0, N);
  std::memcpy(field, value->data(), value->size());
  return true;
}

// A whole decimal number within [low, high], or nothing.
std::optional<long> ParseNumber(std::string_view text, long low, long high) {
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < low || number > high) {
    return std::nullopt;
  }
  return number;
}

bool ReadPort(std::uint32_t& port) {
  const std::optional<std::string_view> value = ReadVariable("OSTREL_PORT");
  if (!value) {
    return false;
  }
  const std::optional<long> number = ParseNumber(*value, 1, 65535);
  if (!number) {
    std::fprintf(stderr, "%s: OSTREL_PORT \"%.*s\" is not a port number (1-65535).\n", kName,
                 static_cast<int>(value->size()), value->data());
    return false;
  }
  port = static_cast<std::uint32_t>(*number);
  return true;
}

// How many games to ask for in all; nothing (after a report) for a value that is no count.
std::optional<long> ReadGames() {
  const char* value = std::getenv("OSTREL_GAMES");
  if (value == nullptr) {
    return 1;
  }
  const std::optional<long> games = ParseNumber(value, 0, INT32_MAX);
  if (!games) {
    std::fprintf(stderr, "%s: OSTREL_GAMES \"%s\" is not a number of games.\n", kName, value);
  }
  return games;
}

// Every variable is checked, so one run reports all that is wrong.
bool FillLoginBlock(LoginBlock& login) {
  bool filled = CopyVariable("OSTREL_SERVER", login.serverHost);
  filled = ReadPort(login.serverPort) && filled;
  filled = CopyVariable("OSTREL_PACK", login.worldPackName) && filled;
  filled = CopyVariable("OSTREL_WORLD", login.worldFileName) && filled;
  filled = CopyVariable("OSTREL_LOGIN", login.loginText) && filled;
  return filled;
}

// Where the block keeps the clock times at which the last and the first game were asked for.
std::int32_t& GameStartTime(FrontEndBlock& block) { return block.words1[0]; }
std::int32_t& FirstGameStartTime(FrontEndBlock& block) { return block.words1[1]; }

std::string WorkingPath(const char* file) {
  std::error_code ignored;
  return (std::filesystem::current_path(ignored) / file).string();
}

// The lines of the game's file, of its last kLongestRead bytes at most (a line cut there is left
// out); none for a file that is missing, and none after a line that says so for one that is no
// regular file (a FIFO would hold the stand-in until something writes to it).
std::vector<std::string> ReadLines(const char* file) {
  std::vector<std::string> lines;
  if (const char* kind = arena::NotRegularKind(file)) {
    std::fprintf(stderr, "%s: %s is not read: it is %s, not a file\n", kName,
                 WorkingPath(file).c_str(), kind);
    return lines;
  }
  const int descriptor = ::open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const arena::UniqueFile in(descriptor < 0 ? nullptr : ::fdopen(descriptor, "r"));
  if (in == nullptr) {
    if (descriptor >= 0) {
      ::close(descriptor);
    }
    return lines;
  }
  struct stat status {};
  const off_t start = ::fstat(descriptor, &status) == 0 && status.st_size > kLongestRead
                          ? status.st_size - kLongestRead
                          : 0;
  if (start > 0 && ::fseeko(in.get(), start - 1, SEEK_SET) == 0) {
    for (int c = 0; c != EOF && c != '\n';) {
      c = std::getc(in.get());
    }
  }
  std::string line;
  for (int c = 0, read = 0; read < kLongestRead && (c = std::getc(in.get())) != EOF; ++read) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

// The bytes the game's connection sent and received, from the statistics' "sent N bytes, rcvd M
// bytes"; nothing without that line.
struct Traffic {
  long sent;
  long received;
};

std::optional<Traffic> ReadTraffic(const std::vector<std::string>& statistics) {
  for (const std::string& line : statistics) {
    Traffic traffic{};
    const std::size_t at = line.find("sent ");
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "sent %ld bytes, rcvd %ld bytes",
                                               &traffic.sent, &traffic.received) == 2) {
      return traffic;
    }
  }
  return std::nullopt;
}

// The folder check's lines for the working folder, each "PATH is missing", "PATH is damaged:
// REASON" or "PATH is not a regular file but KIND"; nothing when the check could not run (said
// once).
std::optional<std::vector<std::string>> CheckFolder(const LoginBlock& login) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string tool = (program.parent_path() / kFolderCheck).string();
  auto quoted = [](std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
      out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
  };
  const std::string command = quoted(tool) + " folder . " + quoted(FieldText(login.worldPackName)) +
                              " " + quoted(FieldText(login.worldFileName)) + " 2>/dev/null";
  auto notChecked = [&tool](const char* why) {
    std::fprintf(stderr, "%s: the working folder's files are not checked: %s %s\n", kName,
                 tool.c_str(), why);
    return std::nullopt;
  };
  std::FILE* pipe = error ? nullptr : ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return notChecked("cannot be run");
  }
  std::vector<std::string> lines;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  const int status = ::pclose(pipe);
  // The shell answers 126 or 127 for a tool it cannot find or run.
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127)) {
    return notChecked("cannot be run");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return notChecked("failed");
  }
  return lines;
}

// Whether the check's line is about the working folder's FILE.
bool NamesFile(const std::string& line, std::string_view file) {
  const std::size_t slash = line.rfind('/', line.find(" is "));
  return slash != std::string::npos && line.compare(slash + 1, file.size(), file) == 0 &&
         line.compare(slash + 1 + file.size(), 4, " is ") == 0;
}

// After a game that played: a design screen's or cockpit's pack that cannot be read.
void ReportScreenPacks(const LoginBlock& login) {
  const std::optional<std::vector<std::string>> problems = CheckFolder(login);
  for (const auto& pack : kScreenPacks) {
    for (const std::string& line : problems.value_or(std::vector<std::string>{})) {
      if (NamesFile(line, pack.file)) {
        std::fprintf(stderr, "%s: \"%.*s\" could not be read (%s): %s\n", kName,
                     static_cast<int>(pack.file.size()), pack.file.data(), pack.seen, line.c_str());
      }
    }
  }
}

// What the stand-in can tell of why the login failed; `filesNamed` when the folder check has
// named files that the world's start reads before the first frame.
void ReportLoginCause(const LoginBlock& login, const std::optional<Traffic>& traffic,
                      bool filesNamed) {
  const std::string host(FieldText(login.serverHost));
  if (winsock::inet_addr(host.c_str()) == winsock::INADDR_NONE &&
      winsock::gethostbyname(host.c_str()) == nullptr) {
    // The game connects over IPv4 alone.
    std::fprintf(stderr,
                 "%s: the server's name OSTREL_SERVER \"%s\" does not resolve to an address (the "
                 "game takes IPv4 addresses and names, not IPv6)\n",
                 kName, host.c_str());
    return;
  }
  if (!traffic) {
    return;
  }
  if (traffic->sent == 0) {
    std::fprintf(stderr,
                 "%s: nothing took the connection at %s port %u (refused or unreachable): is the "
                 "server running?\n",
                 kName, host.c_str(), login.serverPort);
  } else if (traffic->received == 0) {
    std::fprintf(stderr,
                 "%s: the server at %s port %u took the connection but never answered the login\n",
                 kName, host.c_str(), login.serverPort);
  } else if (filesNamed) {
    std::fprintf(stderr,
                 "%s: the server at %s port %u answered with %ld bytes; the file named above, "
                 "which the world's start reads before the first frame, is the likely cause\n",
                 kName, host.c_str(), login.serverPort, traffic->received);
  } else {
    std::fprintf(stderr,
                 "%s: the server at %s port %u sent %ld bytes, but no login answer the game takes "
                 "(its parameters whole and in time, no logout): the server is not a game "
                 "server, or answered wrongly or too late\n",
                 kName, host.c_str(), login.serverPort, traffic->received);
  }
}

// Says that the login or the world's start failed, where the game's log and statistics are and
// what they say, and the cause as far as the stand-in can tell. The working folder's files that
// are missing, cut or damaged come first: the game says nothing of some that its world's start
// reads before the first frame ("load.bmp"), so a game that stops there looks like a failed
// login.
void ExplainFailedGame(const LoginBlock& login, const std::vector<std::string>& log,
                       bool worldFailed) {
  const std::optional<std::vector<std::string>> problems = CheckFolder(login);
  const bool filesNamed = problems && !problems->empty();
  const std::string pack(FieldText(login.worldPackName));
  const std::string world(FieldText(login.worldFileName));
  for (const std::string& line : problems.value_or(std::vector<std::string>{})) {
    std::fprintf(stderr, "%s: %s\n", kName, line.c_str());
    if (line.ends_with("/" + pack + " holds no world " + world)) {
      std::fprintf(stderr,
                   "%s: OSTREL_WORLD \"%s\" names no world of the pack OSTREL_PACK \"%s\": name "
                   "one the pack holds\n",
                   kName, world.c_str(), pack.c_str());
    }
  }
  if (worldFailed) {
    std::fprintf(stderr,
                 "%s: the login succeeded; the world \"%s\" of the pack \"%s\" did not start\n",
                 kName, world.c_str(), pack.c_str());
  } else if (filesNamed) {
    std::fprintf(stderr,
                 "%s: the game showed no frame: the login failed, or the world's start stopped at "
                 "a file named above, which the game does not report\n",
                 kName);
  } else {
    std::fprintf(stderr, "%s: the login failed\n", kName);
  }
  std::fprintf(stderr, "%s: the game's log: %s\n", kName, WorkingPath(kLogFile).c_str());
  for (const std::string& line : log) {
    if (line.find(kRoutineLogLine) == std::string::npos) {
      std::fprintf(stderr, "%s:   %s\n", kName, line.c_str());
    }
  }
  const std::vector<std::string> statistics = ReadLines(kStatisticsFile);
  if (statistics.empty()) {
    std::fprintf(stderr, "%s: the game's statistics: %s not written\n", kName, kStatisticsFile);
  } else {
    std::fprintf(stderr, "%s: the game's statistics: %s\n", kName,
                 WorkingPath(kStatisticsFile).c_str());
    // The network's error, when there was one, comes between the heading and the times.
    for (std::size_t i = 1; i < statistics.size() && statistics[i].rfind("time ", 0) != 0; ++i) {
      std::fprintf(stderr, "%s:   %s\n", kName, statistics[i].c_str());
    }
  }
  const std::optional<Traffic> traffic = ReadTraffic(statistics);
  if (traffic) {
    std::fprintf(stderr, "%s:   the connection sent %ld bytes and received %ld\n", kName,
                 traffic->sent, traffic->received);
  }
  if (!worldFailed) {
    ReportLoginCause(login, traffic, filesNamed);
  } else if (problems && problems->empty()) {
    std::fprintf(stderr, "%s: the folder check finds the world's files whole\n", kName);
  }
}

// The host runs this library again only after a game library returned 1 (run the front end) or
// 3 (install the updates, then the front end).
void ReportGameEnd(HostRecord& record) {
  FrontEndBlock& block = record.frontEnd;
  const DWORD elapsed = timeGetTime() - static_cast<DWORD>(GameStartTime(block));
  const std::size_t frames = platform::ShownFrameCount();
  std::fprintf(stderr,
               "%s: game %d: the game library returned to the front end (result 1 or 3) after "
               "%.2f s, %zu frames shown\n",
               kName, block.count, elapsed / 1000.0, frames);
  const std::vector<std::string> log = ReadLines(kLogFile);
  const bool worldFailed = std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find(kWorldFailedLine) != std::string::npos ||
           line.find(kWorldStepLine) != std::string::npos;
  });
  if (frames == 0 || worldFailed) {
    ExplainFailedGame(record.login, log, worldFailed);
  } else {
    ReportScreenPacks(record.login);
  }
  platform::ReportInputScript();
}

// Ends the process after a wrong setting: the report is said, and no game is asked for. The
// process ends from inside the host's call; the host's exit handlers close what it holds open.
[[noreturn]] void EndWithSettingsError() {
  std::fprintf(stderr, "%s: no game is asked for: the settings above are wrong\n", kName);
  std::exit(kSettingsError);
}

}  // namespace

extern "C" int dll_main(HMODULE /*module*/, HostRecord* record) {
  if (record->frontEnd.count > 0) {
    ReportGameEnd(*record);
  }
  const std::optional<long> games = ReadGames();
  if (!games) {
    EndWithSettingsError();
  }
  if (*games == 0) {
    std::fprintf(stderr, "%s: OSTREL_GAMES is 0: no game is asked for, the host quits\n", kName);
  }
  if (record->frontEnd.count >= *games) {
    return kHostQuit;
  }
  if (!FillLoginBlock(record->login)) {
    EndWithSettingsError();
  }
  ++record->frontEnd.count;
  const DWORD now = timeGetTime();
  GameStartTime(record->frontEnd) = static_cast<std::int32_t>(now);
  if (record->frontEnd.count == 1) {
    FirstGameStartTime(record->frontEnd) = static_cast<std::int32_t>(now);
  } else {
    // The first game's script counted from the process's start.
    const DWORD sinceFirst = now - static_cast<DWORD>(FirstGameStartTime(record->frontEnd));
    platform::ReplayInputScript(platform::GetProcessClock().StartMilliseconds() + sinceFirst);
  }
  platform::ClearShownFrames();
  return kHostRunGame;
}
