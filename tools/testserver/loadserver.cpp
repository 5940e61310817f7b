// loadserver [--address A] [--port N] [--seconds S] [--time-limits on|off]: the test server
// under load. It answers the login, creates the player's tank, and once the tank reports its
// state (its pilot has left the design screen) it drives 64 remote tanks at 30 states a second
// each, floods the client's datagram port with 20,000 garbage datagrams a second and sends a sync
// ping every 100 ms, for 20 seconds (or S), and closing pings until one is answered after those
// (they answer for pings the game lost with a flooded mailbox's backlog); then it ends the game
// with MSG_QUIT. It prints its figures, the load's span on the system's steady clock among them,
// and exits with 0 when the client answered every sync ping within 100 ms, reported its tank's
// state at the server's interval throughout and framed everything it sent correctly; 1
// otherwise, 2 on bad options.
// With --time-limits off (the load test, which must hold on a busy machine or in a sanitized
// build, neither of which keeps the pace) an answer to every ping and some state reports are
// enough: the figures are then for reading, not judging.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_reader.h"
#include "common/messages.h"
#include "tools/testserver/load_driver.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"
#include "tools/testserver/test_server.h"

namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kPingLimitMs = 100;
// A shared or virtual machine's scheduler stops a process for a hundred milliseconds or more now
// and then, whatever the game does: up to one ping in kLatePingsPerPing may be late, and one state
// gap may reach kLongestGapIntervals intervals. A game that does not keep up misses far more.
constexpr std::uint32_t kLatePingsPerPing = 20;
constexpr std::uint32_t kLongestGapIntervals = 2;
// A state report is due at the first frame past the interval: a 60 Hz frame late at most, and
// the way over loopback.
constexpr std::uint32_t kStateSlackMs = 50;
constexpr std::uint32_t kOwnTank = KIND_TANK | 4;
constexpr milliseconds kLoginWait{60000};
// The world start and the design screen's leave key come first.
constexpr milliseconds kInPlayWait{60000};
constexpr milliseconds kQuitWait{30000};

struct Options {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;
  std::uint32_t seconds = 20;
  bool timeLimits = true;
};

bool ParseNumber(const char* text, unsigned long most, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text != '\0' && *end == '\0' && value <= most;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    unsigned long value = 0;
    if (name == "--address") {
      options.address = argv[i + 1];
    } else if (name == "--port" && ParseNumber(argv[i + 1], 65535, value)) {
      options.port = static_cast<std::uint16_t>(value);
    } else if (name == "--seconds" && ParseNumber(argv[i + 1], 3600, value) && value > 0) {
      options.seconds = static_cast<std::uint32_t>(value);
    } else if (name == "--time-limits" &&
               (std::string_view(argv[i + 1]) == "on" || std::string_view(argv[i + 1]) == "off")) {
      options.timeLimits = std::string_view(argv[i + 1]) == "on";
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

// The client's tank states that arrived from message `first` on: the longest gap between two
// and their count.
struct StateGaps {
  std::uint32_t count = 0;
  std::uint32_t longestGapMs = 0;
};

StateGaps MeasureStates(const std::vector<testserver::ReceivedMessage>& received) {
  StateGaps gaps;
  std::uint32_t previous = 0;
  for (const testserver::ReceivedMessage& message : received) {
    if (message.type != MSG_TANK_STATE || message.address != kOwnTank) {
      continue;
    }
    if (gaps.count++ > 0) {
      gaps.longestGapMs = std::max(gaps.longestGapMs, message.atMs - previous);
    }
    previous = message.atMs;
  }
  return gaps;
}

// The sync pings' answer times: `late` counts those over the limit or without an answer.
struct PingFigures {
  std::uint32_t answered = 0;
  std::uint32_t late = 0;
  std::uint32_t longestMs = 0;
  std::uint32_t medianMs = 0;
};

PingFigures MeasurePings(const std::vector<std::optional<std::uint32_t>>& answers) {
  PingFigures figures;
  std::vector<std::uint32_t> times;
  for (const std::optional<std::uint32_t>& answer : answers) {
    if (answer) {
      times.push_back(*answer);
    }
    figures.late += !answer || *answer > kPingLimitMs ? 1 : 0;
  }
  figures.answered = static_cast<std::uint32_t>(times.size());
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    figures.longestMs = times.back();
    figures.medianMs = times[times.size() / 2];
  }
  return figures;
}

// The system's steady clock, which the game's frame times (ARENA_FRAME_TIMES) also read.
long long SteadyMilliseconds() {
  return std::chrono::duration_cast<milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int Fail(const char* what) {
  std::printf("loadserver: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: loadserver [--address 127.x.y.z] [--port N] [--seconds S] "
                 "[--time-limits on|off]\n");
    return 2;
  }
  const std::vector<std::uint8_t> globalParams = MakeServerGlobalParamsPayload();
  const std::uint32_t interval = arena::ByteReader(globalParams).U32();
  testserver::TestServer server(MakeServerParamWords(), globalParams);
  if (!server.Start(options.address, options.port, {})) {
    std::fprintf(stderr, "loadserver: %s\n", server.Error().c_str());
    return 1;
  }
  std::printf("loadserver: listening on %s tcp port %u udp port %u\n", options.address.c_str(),
              server.TcpPort(), server.UdpPort());
  std::fflush(stdout);

  if (!server.WaitForMessage(MSG_SYSTEM_INFO, kLoginWait)) {
    return Fail("no login");
  }
  const float place[3] = {62.0f, 62.0f, 1.0f};
  server.Send(testserver::MakePlayerTankCreate(kOwnTank, 0, 0, "Load pilot", place, 0.0f));
  if (!server.WaitForMessage(MSG_TANK_STATE, kInPlayWait)) {
    return Fail("the player's tank never reported its state");
  }

  testserver::LoadPlan plan;
  plan.durationMs = options.seconds * 1000;
  const std::size_t first = server.Received().size();
  const long long loadStart = SteadyMilliseconds();
  const testserver::LoadReport report = testserver::RunLoad(server, plan);
  const long long loadEnd = SteadyMilliseconds();
  const StateGaps states = MeasureStates(server.Received(first));
  server.Send(testserver::MakeTcpMessage(kSessionAddress, MSG_QUIT, {}));
  const bool ended = server.WaitForDisconnection(kQuitWait) && server.ClosedByClient();
  const std::vector<std::string> faults = server.Faults();
  server.Stop();

  const PingFigures pings = MeasurePings(report.pingAnswerMs);
  std::printf("load: %u remote tanks, %u states and %u garbage datagrams sent in %u ms\n",
              plan.tanks, report.statesSent, report.garbageSent, report.elapsedMs);
  std::printf("load span: %lld to %lld ms on the steady clock\n", loadStart, loadEnd);
  std::printf(
      "sync pings: %zu sent, %u answered, %u late (over %u ms or none), median %u ms, "
      "longest %u ms\n",
      report.pingAnswerMs.size(), pings.answered, pings.late, kPingLimitMs, pings.medianMs,
      pings.longestMs);
  std::printf("own states: %u received, longest gap %u ms (interval %u ms)\n", states.count,
              states.longestGapMs, interval);
  for (const std::string& fault : faults) {
    std::printf("fault: %s\n", fault.c_str());
  }
  std::printf("quit: %s\n", ended ? "the client closed the connection" : "the game did not end");

  const std::uint32_t expectedStates = report.elapsedMs / (interval + kStateSlackMs);
  if (!report.loadSent) {
    return Fail("the whole load could not be sent (the connection ended, or the server stalled)");
  }
  if (report.pingAnswerMs.empty() || pings.answered != report.pingAnswerMs.size() ||
      (options.timeLimits && pings.late * kLatePingsPerPing > report.pingAnswerMs.size())) {
    return Fail("a sync ping was not answered in time");
  }
  if (states.count == 0 ||
      (options.timeLimits &&
       (states.count < expectedStates || states.longestGapMs > kLongestGapIntervals * interval))) {
    return Fail("the player's tank did not report its state on time");
  }
  if (!faults.empty()) {
    return Fail("the client's messages had faults");
  }
  if (!ended) {
    return Fail("the game did not end at MSG_QUIT");
  }
  std::printf("loadserver: the client kept up\n");
  return 0;
}
