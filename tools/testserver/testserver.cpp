// testserver [--address A] [--port N] [--script FILE] [--clients N]: serves one client (or N, one
// after another, each with the script afresh) on a loopback address, plays the script and prints
// every message the client sends, until the last connection ends or the program is interrupted
// (INT or TERM), which it then ends as that signal does.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/byte_reader.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/testserver/catalogue_names.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/test_server.h"

namespace {

// The signal that interrupted the program, 0 for none.
std::atomic<int> gSignal{0};

// The most payload words a message line shows.
constexpr std::size_t kShownWords = 6;

void OnSignal(int signal) { gSignal = signal; }

// Clients are served one after another, each by a fresh server: a count beyond this is a slip.
constexpr unsigned long kMostClients = 1000000;

struct Options {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;
  std::string scriptFile;
  unsigned long clients = 1;
};

constexpr char kUsage[] =
    "usage: testserver [--address 127.x.y.z] [--port N] [--script FILE] [--clients N]\n";

// The options' result: go on, or end at once with this exit status (the help asked for: 0; an
// argument refused, named on standard error before the usage: 2).
struct ParseResult {
  bool ok = true;
  int status = 0;
};

ParseResult Refuse(const std::string& why) {
  std::fprintf(stderr, "testserver: %s\n%s", why.c_str(), kUsage);
  return {false, 2};
}

ParseResult ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help" || name == "-h") {
      std::fputs(kUsage, stdout);
      return {false, 0};
    }
    if (name != "--address" && name != "--port" && name != "--script" && name != "--clients") {
      return Refuse(std::string(name) + ": not an option");
    }
    if (i + 1 >= argc) {
      return Refuse(std::string(name) + ": a value is missing");
    }
    const char* value = argv[++i];
    const std::string named = std::string(name) + " " + value;
    char* end = nullptr;
    if (name == "--address") {
      options.address = value;
    } else if (name == "--port") {
      const unsigned long port = std::strtoul(value, &end, 10);
      if (*value < '0' || *value > '9' || *end != '\0' || port > 65535) {
        return Refuse(named + ": not a port");
      }
      options.port = static_cast<std::uint16_t>(port);
    } else if (name == "--script") {
      options.scriptFile = value;
    } else {
      options.clients = std::strtoul(value, &end, 10);
      if (*value < '1' || *value > '9' || *end != '\0' || options.clients > kMostClients) {
        return Refuse(named + ": not a number of clients from 1 to " +
                      std::to_string(kMostClients));
      }
    }
  }
  return {};
}

void Print(const testserver::ReceivedMessage& message) {
  const bool udp = message.transport == testserver::Transport::kUdp;
  std::printf("%8u %s 0x%X %s %u", message.atMs, udp ? "udp" : "tcp", message.address,
              testserver::GetMessageTypeName(message.type).c_str(), message.length);
  if (udp) {
    std::printf(" seq %u", message.sequence);
  }
  // A short payload of whole words is shown, signed: damage levels, shot words, ids.
  const std::size_t size = message.payload.size();
  if (size > 0 && size <= kShownWords * 4 && size % 4 == 0) {
    std::printf(" words");
    arena::ByteReader reader(message.payload);
    for (std::size_t i = 0; i < size / 4; ++i) {
      std::printf(" %d", static_cast<int>(reader.I32()));
    }
  }
  std::printf("\n");
}

// Prints what the client sends until the connection ends or the program is interrupted.
void Serve(testserver::TestServer& server) {
  std::size_t printed = 0;
  std::size_t faultsPrinted = 0;
  std::size_t eventsPrinted = 0;
  bool ended = false;
  while (!ended && gSignal == 0) {
    ended = server.WaitForDisconnection(std::chrono::milliseconds(50));
    // Each event is printed after the message it followed and before the next one: the messages
    // are taken before the events, so an event that follows a message not yet taken waits for
    // the next round, and one that the events miss comes before every later message.
    const std::vector<testserver::ReceivedMessage> messages = server.Received(printed);
    const std::vector<testserver::TestServer::MatchEvent> events = server.MatchEvents();
    const auto printEventsSoFar = [&] {
      for (; eventsPrinted < events.size() && events[eventsPrinted].afterMessages <= printed;
           ++eventsPrinted) {
        std::printf("match: %s\n", events[eventsPrinted].text.c_str());
      }
    };
    printEventsSoFar();
    for (const testserver::ReceivedMessage& message : messages) {
      Print(message);
      ++printed;
      printEventsSoFar();
    }
    const std::vector<std::string> faults = server.Faults();
    for (; faultsPrinted < faults.size(); ++faultsPrinted) {
      std::printf("fault: %s\n", faults[faultsPrinted].c_str());
    }
    std::fflush(stdout);
  }
  if (ended) {
    std::printf("testserver: connection accepted at %lld ms of the steady clock\n",
                static_cast<long long>(server.AcceptedAtSteadyMs()));
    std::printf("testserver: the %s closed the connection at %u ms\n",
                server.ClosedByClient() ? "client" : "server", server.EndedAtMs());
  } else {
    std::printf("testserver: interrupted\n");
  }
  server.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const ParseResult parsed = ParseOptions(argc, argv, options); !parsed.ok) {
    return parsed.status;
  }
  testserver::Script script;
  if (!options.scriptFile.empty()) {
    // A folder, FIFO or device is refused by its kind, and a file of endless bytes by its size.
    // The script's text and its steps, as many as its lines make.
    std::variant<testserver::Script, testserver::ScriptError> parsed;
    try {
      const std::vector<std::uint8_t> bytes = mkdata::ReadFileBytes(options.scriptFile);
      parsed = mkdata::HoldInput(options.scriptFile, [&bytes] {
        return testserver::ParseScript(std::string(bytes.begin(), bytes.end()));
      });
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "testserver: %s\n", error.what());
      return 2;
    }
    if (const auto* error = std::get_if<testserver::ScriptError>(&parsed)) {
      std::fprintf(stderr, "testserver: %s: %s\n", options.scriptFile.c_str(),
                   testserver::DescribeError(*error).c_str());
      return 2;
    }
    script = std::move(std::get<testserver::Script>(parsed));
    // A client that logs in then waits for what never comes, with nothing said of why.
    if (script.standardLogin && script.steps.empty() && !script.match) {
      std::fprintf(stderr,
                   "testserver: %s holds no line but blanks and comments: the server answers the "
                   "login and the client's alive requests, and sends nothing else\n",
                   options.scriptFile.c_str());
    }
  }

  const std::array<std::uint32_t, 500> words = MakeServerParamWords();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Each client has a server of its own on the first one's port, so that a client that logs in
  // again (the next game of one game process) finds it there. The listener passes from each
  // server to the next, so that a client connecting again at once waits in its backlog rather
  // than being refused until the next server starts.
  std::uint16_t port = options.port;
  testserver::SocketHandle listener;
  for (unsigned long client = 0; client < options.clients && gSignal == 0; ++client) {
    testserver::TestServer server(words, MakeServerGlobalParamsPayload());
    if (client + 1 < options.clients) {
      server.KeepListener();
    }
    // Each server plays a copy of the script, as large as the script's steps make it.
    bool started = false;
    try {
      started = mkdata::HoldInput(options.scriptFile, [&] {
        return server.Start(options.address, port, script, std::move(listener)).has_value();
      });
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "testserver: %s\n", error.what());
      return 2;
    }
    if (!started) {
      std::fprintf(stderr, "testserver: %s\n", server.Error().c_str());
      return 1;
    }
    port = server.TcpPort();
    std::printf("testserver: listening on %s tcp port %u udp port %u\n", options.address.c_str(),
                server.TcpPort(), server.UdpPort());
    std::fflush(stdout);
    Serve(server);
    listener = server.TakeListener();
  }
  // Interrupted, it ends as the signal ends a program, so that whoever started it tells an
  // interruption from the end of its games by the exit status.
  if (const int signal = gSignal; signal != 0) {
    std::fflush(stdout);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return 0;
}
