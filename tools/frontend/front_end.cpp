// A stand-in for the front-end library, which lies outside the system: no screens, only the
// environment. It fills the login block from OSTREL_SERVER, OSTREL_PORT, OSTREL_PACK,
// OSTREL_WORLD and OSTREL_LOGIN and asks for a game for the first OSTREL_GAMES calls (1 when
// unset), then for the quit. The host unloads it after every call, so the calls are counted in
// the host record's front-end block, beside the clock times at which the first and the last game
// were asked for. Each game after the first plays the headless input script (ARENA_INPUT_SCRIPT)
// again, from the same moment of the game as the first game played it.
// Each call after a game writes one line to standard error with what the game library returned,
// how long it ran and how many frames it showed. A game that showed no frame, or whose world did
// not start, had its login or its world's start fail: the game says no more than its log
// ("arena.log") and its statistics ("barf.txt") in the working folder, so the lines after it say
// where they are, what they say, and what the stand-in can tell of the cause: a server name that
// does not resolve, a connection nobody took, a server that never answered the login, a world file
// missing or empty in the working folder.
// A setting that is wrong ends the process with exit status 2 after its report.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// The log's lines that every game writes, which say nothing of a failure.
constexpr std::string_view kRoutineLogLine = " Socket ";
// The log's line when the world did not start, frames or not (the loading picture is shown).
constexpr std::string_view kWorldFailedLine = "[Start World Failed]";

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

std::vector<std::string> ReadLines(const char* file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::string WorkingPath(const char* file) {
  std::error_code ignored;
  return (std::filesystem::current_path(ignored) / file).string();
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

// The files the world's start reads from the working folder: missing or empty ones are named.
void ReportWorldFiles(const LoginBlock& login) {
  const std::string pack(FieldText(login.worldPackName));
  const std::string map = pack.size() > 4 ? pack.substr(0, pack.size() - 4) + ".amp" : pack;
  for (const std::string& file : {pack, map, std::string("Equip.r3x"), std::string("load.bmp")}) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
      std::fprintf(stderr, "%s: \"%s\" is not in the working folder\n", kName, file.c_str());
    } else if (size == 0) {
      std::fprintf(stderr, "%s: \"%s\" in the working folder is empty\n", kName, file.c_str());
    }
  }
}

// What the stand-in can tell of why the login or the world's start failed.
void ReportCause(const LoginBlock& login, const std::optional<Traffic>& traffic) {
  const std::string host(FieldText(login.serverHost));
  if (winsock::inet_addr(host.c_str()) == winsock::INADDR_NONE &&
      winsock::gethostbyname(host.c_str()) == nullptr) {
    std::fprintf(stderr,
                 "%s: the server's name OSTREL_SERVER \"%s\" does not resolve to an address\n",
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
  } else {
    std::fprintf(stderr,
                 "%s: the server answered the login; the world \"%s\" of the pack \"%s\" did not "
                 "start\n",
                 kName, std::string(FieldText(login.worldFileName)).c_str(),
                 std::string(FieldText(login.worldPackName)).c_str());
    ReportWorldFiles(login);
  }
}

// Says that the login or the world's start failed, where the game's log and statistics are and
// what they say, and the cause as far as the stand-in can tell.
void ExplainFailedGame(const LoginBlock& login, const std::vector<std::string>& log) {
  std::fprintf(stderr, "%s: the login or the world's start failed\n", kName);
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
  ReportCause(login, traffic);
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
    return line.find(kWorldFailedLine) != std::string::npos;
  });
  if (frames == 0 || worldFailed) {
    ExplainFailedGame(record.login, log);
  }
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
