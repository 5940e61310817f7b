#include "tools/testserver/load_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "common/mailbox.h"
#include "common/messages.h"
#include "common/socket/net_socket.h"
#include "raw_client.h"
#include "tests/support/hang_guard.h"
#include "tools/testserver/tcp_frame_reader.h"

namespace testserver {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kTanks = 2;

// A short load against the game's own network client, with mailboxes where the session and the
// driven tanks would be; the session's stand-in answers sync pings as the game's frame does.
class LoadDriverTest : public ::testing::Test {
 protected:
  LoadDriverTest() : server_(params_, std::vector<std::uint8_t>(284)) {
    plan_.tanks = kTanks;
    plan_.garbagePerSecond = 2000;
    plan_.durationMs = 1000;
  }
  ~LoadDriverTest() override {
    client_.Close();
    server_.Stop();
  }

  void Connect() {
    const auto port = server_.Start("127.0.0.1", 0, {});
    ASSERT_TRUE(port) << server_.Error();
    client_.SetAddress(kNetworkAddress);
    ASSERT_EQ(client_.Open("127.0.0.1", *port), 1);
    ASSERT_TRUE(server_.WaitForConnection(test_support::kHangGuard));
    // The standard login's MSG_CONNECTED has come: the session's mail is the load's from here on.
    std::uint32_t length = 0;
    ASSERT_TRUE(test_support::WaitUntil([&] { return session_.Receive(length) != nullptr; }));
    ASSERT_EQ(session_.Count(), 0u);
  }

  // Runs the plan while the session's stand-in keeps the types it gets and answers pings.
  LoadReport RunWithSession(std::vector<std::uint32_t>& sessionTypes) {
    std::atomic<bool> running{true};
    std::thread session([&] {
      std::uint32_t length = 0;
      while (running.load() || session_.Count() != 0) {
        const MailboxMessagePtr message = session_.Receive(length);
        if (message == nullptr) {
          std::this_thread::sleep_for(1ms);
          continue;
        }
        sessionTypes.push_back(message->type);
        if (message->type == MSG_SYNC_PING) {
          session_.Post(kNetworkAddress, MSG_SYNC_PING, 0, nullptr);
        }
      }
    });
    const LoadReport report = RunLoad(server_, plan_);
    std::this_thread::sleep_for(100ms);  // the last datagrams' way
    running.store(false);
    session.join();
    return report;
  }

  std::array<std::uint32_t, kParameterWordCount> params_{};
  TestServer server_;
  LoadPlan plan_;
  CMailbox session_{KIND_SESSION};
  CMailbox firstTank_{KIND_TANK | 0x10};
  CMailbox secondTank_{KIND_TANK | 0x11};
  CNetSocket client_{1, 1, 1};
};

// Every kind of garbage is one the client drops or passes on as a type nothing knows: the quits
// among it never reach the session and the short states never reach a tank; the tanks' own
// states, their creation and the pings come through.
TEST_F(LoadDriverTest, GarbageNeverReachesTheGameAsAKnownMessage) {
  Connect();
  std::vector<std::uint32_t> sessionTypes;
  const LoadReport report = RunWithSession(sessionTypes);

  EXPECT_EQ(report.garbageSent, plan_.garbagePerSecond * plan_.durationMs / 1000);
  EXPECT_EQ(report.statesSent, kTanks * plan_.statesPerSecond * plan_.durationMs / 1000);
  ASSERT_EQ(report.pingAnswerMs.size(), plan_.durationMs / plan_.pingIntervalMs);
  for (const std::optional<std::uint32_t>& answer : report.pingAnswerMs) {
    EXPECT_TRUE(answer.has_value());
  }

  std::uint32_t creations = 0;
  std::uint32_t unknown = 0;
  for (const std::uint32_t type : sessionTypes) {
    EXPECT_NE(type, MSG_QUIT);
    creations += type == MSG_CREATE_TANK ? 1 : 0;
    unknown += FindMessageInfo(type) == nullptr ? 1 : 0;
    EXPECT_TRUE(type == MSG_CREATE_TANK || type == MSG_SYNC_PING ||
                FindMessageInfo(type) == nullptr)
        << std::hex << type;
  }
  EXPECT_EQ(creations, kTanks);
  EXPECT_GT(unknown, 0u);
  for (CMailbox* tank : {&firstTank_, &secondTank_}) {
    std::uint32_t states = 0;
    std::uint32_t length = 0;
    while (const MailboxMessagePtr message = tank->Receive(length)) {
      EXPECT_EQ(message->type, MSG_TANK_STATE);
      EXPECT_EQ(message->length, MinimumReceivedPayload(MSG_TANK_STATE));
      ++states;
    }
    EXPECT_GT(states, 0u);
  }
  EXPECT_TRUE(server_.Faults().empty());
}

// A raw client as the game's pilot, on a thread of its own while the load runs: before each read
// it may act (`act`, with the time since the load started), and it answers the n-th sync ping
// (from 1) when `answers(n)` says so.
class LoadDriverPilotTest : public ::testing::Test {
 protected:
  LoadDriverPilotTest() : server_(params_, std::vector<std::uint8_t>(284)) {}

  void SetUp() override {
    const auto port = server_.Start("127.0.0.1", 0, {});
    ASSERT_TRUE(port) << server_.Error();
    client_.emplace(*port);
    ASSERT_TRUE(server_.WaitForConnection(test_support::kHangGuard));
  }

  LoadReport RunWithPilot(const LoadPlan& plan,
                          const std::function<void(RawClient&, std::chrono::milliseconds)>& act,
                          const std::function<bool(std::uint32_t)>& answers) {
    std::atomic<bool> done{false};
    std::thread pilot([&] {
      const auto start = std::chrono::steady_clock::now();
      std::uint32_t pings = 0;
      TcpFrameReader reader;
      while (!done.load()) {
        act(*client_, std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start));
        reader.Append(client_->ReadTcp(1, 10ms));
        while (const std::optional<TcpFrame> frame = reader.Next()) {
          if (frame->header.type == MSG_SYNC_PING && answers(++pings)) {
            client_->SendTcp(TcpHeaderBytes(kNetworkAddress, MSG_SYNC_PING, 0));
          }
        }
      }
    });
    const LoadReport report = RunLoad(server_, plan);
    done.store(true);
    pilot.join();
    server_.Stop();
    return report;
  }

  // Half a second of load; the answers are waited for 5 s at most after it.
  static LoadPlan ShortPlan(std::uint32_t tanks, std::uint32_t garbagePerSecond) {
    LoadPlan plan;
    plan.tanks = tanks;
    plan.garbagePerSecond = garbagePerSecond;
    plan.durationMs = 500;
    plan.answerWaitMs = 5000;
    return plan;
  }

  static void ExpectEveryPingAnswered(const LoadReport& report, const LoadPlan& plan) {
    EXPECT_TRUE(report.loadSent);
    ASSERT_EQ(report.pingAnswerMs.size(), plan.durationMs / plan.pingIntervalMs);
    for (std::size_t n = 0; n < report.pingAnswerMs.size(); ++n) {
      EXPECT_TRUE(report.pingAnswerMs[n].has_value()) << "ping " << n;
    }
  }

  std::array<std::uint32_t, kParameterWordCount> params_{};
  TestServer server_;
  std::optional<RawClient> client_;
};

// The server's thread sends the pings in turn with the datagrams queued before them, and on a busy
// machine it falls far behind the plan's clock: the answers are waited for from when the whole
// load has left, not from when the last ping was queued. Here every datagram, and so every ping
// behind the first, waits until the client tells its UDP port, later than the answer wait after
// the last ping.
TEST_F(LoadDriverPilotTest, PingsTheServerSendsLateAreWaitedFor) {
  const LoadPlan plan = ShortPlan(1, 200);
  const std::chrono::milliseconds tellPort(plan.durationMs + plan.answerWaitMs + 1000);
  bool told = false;
  const LoadReport report = RunWithPilot(
      plan,
      [&](RawClient& client, std::chrono::milliseconds since) {
        if (!told && since >= tellPort) {
          client.SendTcp(Concat(TcpHeaderBytes(kNetworkAddress, MSG_UDP_PORT, 2),
                                PortBytes(client.UdpPort())));
          told = true;
        }
      },
      [](std::uint32_t) { return true; });

  EXPECT_GE(report.elapsedMs, plan.durationMs + plan.answerWaitMs);
  ExpectEveryPingAnswered(report, plan);
}

// A game held back while a flood fills its session's mailbox loses the backlog, pings among it;
// here the pilot loses the plan's last two pings so. The closing pings after the plan's are
// answered and stand for them: every ping of the plan has an answer.
TEST_F(LoadDriverPilotTest, PingsLostWithAFloodedBacklogAreAnsweredByTheClosingPings) {
  const LoadPlan plan = ShortPlan(0, 0);
  const std::uint32_t planPings = plan.durationMs / plan.pingIntervalMs;
  constexpr std::uint32_t kLost = 2;
  const LoadReport report = RunWithPilot(
      plan, [](RawClient&, std::chrono::milliseconds) {},
      [&](std::uint32_t n) { return n + kLost <= planPings || n > planPings; });

  ExpectEveryPingAnswered(report, plan);
}

}  // namespace
}  // namespace testserver
