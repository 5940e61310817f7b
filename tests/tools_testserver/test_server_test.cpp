/*
 * Drives a TestServer on loopback through a RawClient that writes and reads raw TCP and UDP bytes,
 * and checks both what the client reads and what the server records. Each fixture test builds a
 * fresh server with a fixed word table and a 284-byte record, starts it from a script text on port
 * 0 so the system picks a free port, and connects one client. Tests that need datagrams first send
 * MSG_UDP_PORT over TCP and wait until the server has recorded it, because the server sends no
 * datagram before then. Expected streams are built byte for byte with the header helpers, and
 * ReadMessage splits a stream back into 12-byte headers and payloads. kWait bounds what must
 * happen and kQuiet is how long a test listens for what must not.
 */
#include "tools/testserver/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "common/messages.h"
#include "raw_client.h"
#include "tests/support/hang_guard.h"

namespace testserver {
namespace {

using std::chrono::milliseconds;

// Long enough for anything that should happen; the short one for what should not.
constexpr milliseconds kWait = test_support::kHangGuard;
constexpr milliseconds kQuiet{150};

// Word i is 0x01000000 + 7·i, so word 0 is 0x01000000 and word 2 is 0x0100000E; distinct words
// show when one is sent from the wrong position.
std::array<std::uint32_t, kParameterWordCount> TestWords() {
  std::array<std::uint32_t, kParameterWordCount> words{};
  for (std::uint32_t i = 0; i < kParameterWordCount; ++i) {
    words[i] = 0x01000000u + i * 7;
  }
  return words;
}

// Byte i is i·5+1 cut to 8 bits: byte 0 is 1, byte 51 is 256 → 0 and byte 52 is 261 → 5. The 284
// bytes match the length that the login's record header announces.
std::vector<std::uint8_t> TestRecord() {
  std::vector<std::uint8_t> record(284);
  for (std::size_t i = 0; i < record.size(); ++i) {
    record[i] = static_cast<std::uint8_t>(i * 5 + 1);
  }
  return record;
}

// Writes words first through first+count-1 with U32, 4 bytes each, so WordBytes(0, 500) is the
// 2000-byte payload of the login's table; first+count must not pass kParameterWordCount.
std::vector<std::uint8_t> WordBytes(std::size_t first, std::size_t count) {
  const auto words = TestWords();
  arena::ByteWriter bytes;
  for (std::size_t i = first; i < first + count; ++i) {
    bytes.U32(words[i]);
  }
  return bytes.Take();
}

// Appends the terminating zero, so Text("pilot") is 6 bytes, the length that the login header
// announces.
std::vector<std::uint8_t> Text(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// One message read off the stream with the test's own reading of the header.
struct StreamMessage {
  std::uint32_t address = 0;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> payload;
};

// Reads three 32-bit header fields, then exactly `length` payload bytes; a short read of either
// within kWait gives nullopt, so a stalled or closed stream fails the caller's ASSERT instead of
// blocking it.
std::optional<StreamMessage> ReadMessage(RawClient& client) {
  const std::vector<std::uint8_t> header = client.ReadTcp(12, kWait);
  if (header.size() != 12) {
    return std::nullopt;
  }
  arena::ByteReader fields(header);
  StreamMessage message;
  message.address = fields.U32();
  message.type = fields.U32();
  const std::uint32_t length = fields.U32();
  message.payload = client.ReadTcp(length, kWait);
  if (message.payload.size() != length) {
    return std::nullopt;
  }
  return message;
}

class TestServerTest : public ::testing::Test {
 protected:
  // Port 0 lets the system choose; on a parse or start failure the EXPECTs record the failure, 0
  // is returned, and the client built from it does not connect.
  std::uint16_t StartWith(const std::string& script_text) {
    auto parsed = ParseScript(script_text);
    EXPECT_TRUE(std::holds_alternative<Script>(parsed));
    const std::optional<std::uint16_t> port =
        server_.Start("127.0.0.1", 0, std::get<Script>(std::move(parsed)));
    EXPECT_TRUE(port) << server_.Error();
    return port.value_or(0);
  }

  // Waiting until the server has recorded the announcement makes any later step or datagram find
  // the client's UDP port already known.
  void AnnounceUdpPort(RawClient& client) {
    client.SendTcp(
        Concat(TcpHeaderBytes(kNetworkAddress, MSG_UDP_PORT, 2), PortBytes(client.UdpPort())));
    ASSERT_TRUE(server_.WaitForMessage(MSG_UDP_PORT, kWait));
  }

  TestServer server_{TestWords(), TestRecord()};
};

// With an empty script the standard login is on: the port announcement gets its answer at once,
// and the table and record wait for MSG_LOGIN.
TEST_F(TestServerTest, AnswersTheLoginByteForByte) {
  RawClient client(StartWith(""));
  ASSERT_TRUE(client.IsConnected());
  client.SendTcp(
      Concat(TcpHeaderBytes(kNetworkAddress, MSG_UDP_PORT, 2), PortBytes(client.UdpPort())));

  // 14 bytes (a header and the server's 2-byte UDP port) and then a 12-byte header with no
  // payload: 26 bytes in all.
  const std::vector<std::uint8_t> accepted =
      Concat(Concat(TcpHeaderBytes(0x10001, 0x1000010, 2), PortBytes(server_.UdpPort())),
             TcpHeaderBytes(0x80000, 0x1000008, 0));
  EXPECT_EQ(client.ReadTcp(accepted.size(), kWait), accepted);
  // The parameters wait for the login text.
  EXPECT_TRUE(client.ReadTcp(1, kQuiet).empty());

  client.SendTcp(Concat(TcpHeaderBytes(KIND_SESSION, MSG_LOGIN, 6), Text("pilot")));
  // The table header announces 2000 bytes, 500 words × 4, and is followed by the record header
  // announcing 284 and the record itself.
  const std::vector<std::uint8_t> parameters =
      Concat(Concat(Concat(TcpHeaderBytes(0x80000, 0x2000007, 2000), WordBytes(0, 500)),
                    TcpHeaderBytes(0x80000, 0x4000005, 284)),
             TestRecord());
  EXPECT_EQ(client.ReadTcp(parameters.size(), kWait), parameters);

  const std::optional<ReceivedMessage> login = server_.WaitForMessage(MSG_LOGIN, kWait);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->transport, Transport::kTcp);
  EXPECT_EQ(login->address, KIND_SESSION);
  EXPECT_EQ(login->length, 6u);
  EXPECT_EQ(login->payload, Text("pilot"));
  EXPECT_TRUE(server_.WaitForScriptEnd(kWait));
  EXPECT_TRUE(server_.Faults().empty());
}

// The client's first datagrams reach the TCP port's number, so the main UDP socket must share it;
// the second UDP socket is the one that `from=other` steps send from.
TEST_F(TestServerTest, BindsUdpToTheTcpPortNumber) {
  const std::uint16_t port = StartWith("");
  EXPECT_EQ(server_.UdpPort(), port);
  EXPECT_NE(server_.OtherUdpPort(), port);
}

// A port asked for that another socket holds, TCP or UDP, is refused by name: a UDP socket on
// another number than the TCP port's would miss the client's first datagrams.
TEST(TestServerPorts, APortHeldElsewhereIsRefusedByName) {
  const in_addr loopback = *ParseLoopbackAddress("127.0.0.1");
  // Each kind of socket holds the port in turn, so both the TCP and the UDP bind are shown to fail
  // with the same message form.
  for (const bool udp : {true, false}) {
    std::string error;
    const SocketHandle held =
        udp ? OpenUdpSocket(loopback, 0, error) : OpenTcpListener(loopback, 0, error);
    ASSERT_TRUE(held.IsOpen()) << error;
    const std::uint16_t port = GetLocalPort(held.Get());
    TestServer server(TestWords(), TestRecord());
    EXPECT_FALSE(server.Start("127.0.0.1", port, Script{}));
    EXPECT_EQ(server.Error(), std::string("cannot have ") + (udp ? "udp" : "tcp") + " port " +
                                  std::to_string(port) +
                                  " on 127.0.0.1: bind: Address already in use");
  }
}

TEST_F(TestServerTest, RefusesAddressesOutsideLoopback) {
  for (const char* address :
       {"0.0.0.0", "10.0.0.1", "192.168.1.1", "128.0.0.1", "localhost", "::1", ""}) {
    TestServer server(TestWords(), TestRecord());
    EXPECT_FALSE(server.Start(address, 0, Script{})) << address;
    EXPECT_NE(server.Error().find("127.0.0.0/8"), std::string::npos) << server.Error();
  }
  TestServer other_loopback(TestWords(), TestRecord());
  EXPECT_TRUE(other_loopback.Start("127.0.0.3", 0, Script{})) << other_loopback.Error();
}

// With `login off` the scripted steps stand in for the standard answers; each is due at 0 but
// waits for MSG_LOGIN.
TEST_F(TestServerTest, LoginFailureAnswersCanBeScripted) {
  RawClient client(
      StartWith("login off\n"
                "at 0 after MSG_LOGIN tcp KIND_SESSION MSG_PARAM_TABLE params:0:300\n"
                "at 0 after MSG_LOGIN tcp KIND_SESSION MSG_PARAM_TABLE params:300:200 9\n"
                "at 0 after MSG_LOGIN tcp KIND_SESSION GLOBAL_PARAMS_PASS global:283\n"
                "at 0 after MSG_LOGIN tcp KIND_SESSION GLOBAL_PARAMS_PASS global:285\n"
                "at 0 after MSG_LOGIN tcp KIND_SESSION MSG_LOGOUT\n"));
  // Without the standard login nothing comes before the login text.
  EXPECT_TRUE(client.ReadTcp(1, kQuiet).empty());
  client.SendTcp(Concat(TcpHeaderBytes(KIND_SESSION, MSG_LOGIN, 2), Text("p")));

  // `params:300:200 9` sends words 300 to 499 and then an extra word 9: 200×4 + 4 = 804 bytes.
  arena::ByteWriter extendedWords(WordBytes(300, 200));
  extendedWords.U32(9);
  const std::vector<std::uint8_t> extended = extendedWords.Take();
  // `global:283` gives the record less its last byte, and `global:285` gives the record plus one
  // zero byte.
  std::vector<std::uint8_t> short_record = TestRecord();
  short_record.pop_back();
  std::vector<std::uint8_t> long_record = TestRecord();
  long_record.push_back(0);
  const std::vector<StreamMessage> expected{
      {KIND_SESSION, MSG_PARAM_TABLE, WordBytes(0, 300)},
      {KIND_SESSION, MSG_PARAM_TABLE, extended},
      {KIND_SESSION, GLOBAL_PARAMS_PASS, short_record},
      {KIND_SESSION, GLOBAL_PARAMS_PASS, long_record},
      {KIND_SESSION, MSG_LOGOUT, {}},
  };
  for (const StreamMessage& want : expected) {
    const std::optional<StreamMessage> got = ReadMessage(client);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->address, want.address);
    EXPECT_EQ(got->type, want.type);
    EXPECT_EQ(got->payload, want.payload);
  }
}

// The steps come in time order and equal times keep script order, so "first" comes before "first
// too"; the `after MSG_LOGIN` step still counts its 40 ms from the accept.
TEST_F(TestServerTest, PlaysTheScriptInTimeOrder) {
  const auto start = std::chrono::steady_clock::now();
  RawClient client(
      StartWith("login off\n"
                "at 60 tcp KIND_PLAYER_INPUT MSG_CHAT \"third\"\n"
                "at 20 tcp KIND_PLAYER_INPUT MSG_CHAT \"first\"\n"
                "at 40 after MSG_LOGIN tcp KIND_PLAYER_INPUT MSG_CHAT \"second\"\n"
                "at 20 tcp KIND_PLAYER_INPUT MSG_CHAT \"first too\"\n"));
  client.SendTcp(Concat(TcpHeaderBytes(KIND_SESSION, MSG_LOGIN, 2), Text("p")));

  const std::vector<std::pair<std::string, int>> expected{
      {"first", 20}, {"first too", 20}, {"second", 40}, {"third", 60}};
  for (const auto& [text, atMs] : expected) {
    const std::optional<StreamMessage> got = ReadMessage(client);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->address, KIND_PLAYER_INPUT);
    EXPECT_EQ(got->type, MSG_CHAT);
    EXPECT_EQ(got->payload, Text(text));
    // `start` is taken before the client connects, so the time since then can be no less than the
    // step's due time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(atMs)) << text;
  }
  EXPECT_TRUE(server_.WaitForScriptEnd(kWait));
}

// `MSG_CHAT:2` waits for the second chat to arrive; an `unless` message that came before the step
// is due drops the step, and one that never comes keeps it.
TEST_F(TestServerTest, AStepWaitsForTheNthArrivalAndAnUnlessMessageDropsIt) {
  RawClient client(
      StartWith("login off\n"
                "at 0 after MSG_CHAT:2 tcp KIND_PLAYER_INPUT MSG_CHAT \"after two\"\n"
                "at 30 after MSG_LOGIN unless MSG_SYSTEM_INFO tcp KIND_PLAYER_INPUT MSG_CHAT "
                "\"dropped\"\n"
                "at 60 after MSG_LOGIN unless MSG_QUIT tcp KIND_PLAYER_INPUT MSG_CHAT \"kept\"\n"));
  // The system report first: it has come before the step it drops is due, however late that is.
  client.SendTcp(TcpHeaderBytes(KIND_SESSION, MSG_SYSTEM_INFO, 0));
  client.SendTcp(Concat(TcpHeaderBytes(KIND_SESSION, MSG_LOGIN, 2), Text("p")));
  const std::vector<std::uint8_t> chat =
      Concat(TcpHeaderBytes(KIND_TANK | 4, MSG_CHAT, 2), Text("a"));
  // Drops the trailing zero that Text added, so a payload compares with a plain string.
  const auto next = [&client] {
    const std::optional<StreamMessage> got = ReadMessage(client);
    return got ? std::string(got->payload.begin(), got->payload.end() - 1) : std::string();
  };
  EXPECT_EQ(next(), "kept");
  // After the first chat is recorded, the `MSG_CHAT:2` step must still be held, so no header
  // arrives within kQuiet.
  client.SendTcp(chat);
  ASSERT_TRUE(server_.WaitForMessage(MSG_CHAT, kWait));
  EXPECT_TRUE(client.ReadTcp(12, kQuiet).empty()) << "one chat is not two";
  client.SendTcp(chat);
  EXPECT_EQ(next(), "after two");
  // The script can end only because the step dropped by MSG_SYSTEM_INFO no longer waits to play.
  EXPECT_TRUE(server_.WaitForScriptEnd(kWait)) << "the dropped step is gone";
}

TEST_F(TestServerTest, RecordsTheClientsMessagesWhateverTheirPieces) {
  RawClient client(StartWith("login off"));
  const std::vector<std::uint8_t> chat =
      Concat(TcpHeaderBytes(KIND_PLAYER_INPUT, MSG_CHAT, 3), Text("hi"));
  // One byte per send with 1 ms gaps makes the server rebuild a message from many small reads; the
  // next send packs three whole messages into one write.
  for (const std::uint8_t byte : chat) {
    client.SendTcp({byte});
    std::this_thread::sleep_for(milliseconds(1));
  }
  client.SendTcp(Concat(Concat(TcpHeaderBytes(kNetworkAddress, MSG_QUIT, 0), chat),
                        TcpHeaderBytes(kNetworkAddress, MSG_QUIT, 0)));

  // The index counts from zero: 1 asks for the second chat, the one inside the packed send.
  const std::optional<ReceivedMessage> second_chat = server_.WaitForMessage(MSG_CHAT, kWait, 1);
  ASSERT_TRUE(second_chat);
  EXPECT_EQ(second_chat->payload, Text("hi"));
  ASSERT_TRUE(server_.WaitForMessage(MSG_QUIT, kWait, 1));
  // Only two quits arrived, so index 2 is never found within kQuiet.
  EXPECT_FALSE(server_.WaitForMessage(MSG_QUIT, kQuiet, 2));

  // Arrival order is chat, quit, chat, quit.
  const std::vector<ReceivedMessage> all = server_.Received();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].type, MSG_CHAT);
  EXPECT_EQ(all[0].address, KIND_PLAYER_INPUT);
  EXPECT_EQ(all[1].type, MSG_QUIT);
  EXPECT_EQ(all[1].length, 0u);
  EXPECT_TRUE(all[1].payload.empty());
  // Received(n) lists from index n on: index 3 is the last quit, and 4 is past the end.
  EXPECT_EQ(server_.Received(3).size(), 1u);
  EXPECT_TRUE(server_.Received(4).empty());
  EXPECT_TRUE(server_.Faults().empty());
}

TEST_F(TestServerTest, SplitsAMessageIntoSeparateSends) {
  const auto start = std::chrono::steady_clock::now();
  RawClient client(
      StartWith("login off\nat 0 tcp split=4 KIND_PLAYER_INPUT MSG_CHAT \"hello world\""));
  // A 12-byte header announcing the 12 bytes of "hello world" with its zero makes 24 bytes;
  // split=4 cuts them into 24/4 = 6 pieces, and five 2 ms pauses give the 10 ms bound.
  const std::vector<std::uint8_t> expected =
      Concat(TcpHeaderBytes(KIND_PLAYER_INPUT, MSG_CHAT, 12), Text("hello world"));
  EXPECT_EQ(client.ReadTcp(expected.size(), kWait), expected);
  // Six pieces with a pause of 2 ms after each but the last.
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(10));
}

// The reply echoes the 4 request bytes under type 0x100000A from the main UDP port, with sequence
// 0 as the first datagram sent.
TEST_F(TestServerTest, AnswersAliveRequestsFromTheServerPort) {
  RawClient client(StartWith("login off"));
  AnnounceUdpPort(client);
  client.SendDatagram(Concat(DatagramHeaderBytes(kNetworkAddress, MSG_ALIVE_REQUEST, 4, 0),
                             {0x78, 0x56, 0x34, 0x12}),
                      server_.UdpPort());

  const std::optional<RawClient::Received> reply = client.ReadDatagram(kWait);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->source_port, server_.UdpPort());
  EXPECT_EQ(reply->bytes,
            Concat(DatagramHeaderBytes(0x10001, 0x100000A, 4, 0), {0x78, 0x56, 0x34, 0x12}));
  const std::optional<ReceivedMessage> request = server_.WaitForMessage(MSG_ALIVE_REQUEST, kWait);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->transport, Transport::kUdp);
  EXPECT_EQ(request->sequence, 0u);
  EXPECT_EQ(request->payload, (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));
  EXPECT_TRUE(server_.Faults().empty());
}

TEST_F(TestServerTest, StaysSilentWhenAliveAnswersAreOff) {
  RawClient client(StartWith("login off\nat 0 answer_alive off"));
  AnnounceUdpPort(client);
  // The script end shows that the `answer_alive off` step has played before the request is sent.
  ASSERT_TRUE(server_.WaitForScriptEnd(kWait));
  client.SendDatagram(
      Concat(DatagramHeaderBytes(kNetworkAddress, MSG_ALIVE_REQUEST, 4, 0), {1, 0, 0, 0}),
      server_.UdpPort());
  ASSERT_TRUE(server_.WaitForMessage(MSG_ALIVE_REQUEST, kWait));
  // The request is still recorded; only the answer is withheld.
  EXPECT_FALSE(client.ReadDatagram(kQuiet));
}

TEST_F(TestServerTest, SendsAliveRequestsAndRecordsTheReply) {
  // The script's 77 goes out as {77, 0, 0, 0}, low byte first, and its address 0x10001 gives the
  // same header bytes as kNetworkAddress.
  RawClient client(StartWith("login off\nat 0 udp 0x10001 MSG_ALIVE_REQUEST 77"));
  AnnounceUdpPort(client);
  const std::optional<RawClient::Received> request = client.ReadDatagram(kWait);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->bytes,
            Concat(DatagramHeaderBytes(kNetworkAddress, MSG_ALIVE_REQUEST, 4, 0), {77, 0, 0, 0}));
  client.SendDatagram(
      Concat(DatagramHeaderBytes(kNetworkAddress, MSG_ALIVE_REPLY, 4, 0), {77, 0, 0, 0}),
      server_.UdpPort());
  const std::optional<ReceivedMessage> reply = server_.WaitForMessage(MSG_ALIVE_REPLY, kWait);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->payload, (std::vector<std::uint8_t>{77, 0, 0, 0}));
}

TEST_F(TestServerTest, DatagramsCarryRunningSequenceOrChosenHeaders) {
  RawClient client(
      StartWith("login off\n"
                "at 0 udp KIND_TANK+5 MSG_TANK_STATE 1 2 3\n"
                "at 0 udp KIND_TANK+5 MSG_TANK_STATE 4\n"
                "at 0 udp seq=7 len=99 KIND_TANK+5 MSG_TANK_STATE 5\n"
                "at 0 udp from=other raw bytes:0102\n"
                "at 0 udp KIND_TANK MSG_TANK_STATE\n"));
  // Datagrams wait until the client has told its port.
  EXPECT_FALSE(client.ReadDatagram(kQuiet));
  AnnounceUdpPort(client);

  struct Expected {
    std::vector<std::uint8_t> bytes;
    std::uint16_t source_port;
  };
  // The sequences fit a running count of the bytes of all earlier datagrams, at 16 header bytes
  // each: 0, then 0+28 = 28, +20 = 48 (skipped, as the third datagram sets seq=7), +20 = 68 (with
  // len=99 still counted as its real 4 bytes), +2 raw bytes from the other port = 70.
  const std::vector<Expected> expected{
      {Concat(DatagramHeaderBytes(0x90005, MSG_TANK_STATE, 12, 0),
              {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}),
       server_.UdpPort()},
      {Concat(DatagramHeaderBytes(0x90005, MSG_TANK_STATE, 4, 28), {4, 0, 0, 0}),
       server_.UdpPort()},
      {Concat(DatagramHeaderBytes(0x90005, MSG_TANK_STATE, 99, 7), {5, 0, 0, 0}),
       server_.UdpPort()},
      {{1, 2}, server_.OtherUdpPort()},
      {DatagramHeaderBytes(0x90000, MSG_TANK_STATE, 0, 70), server_.UdpPort()},
  };
  for (const Expected& want : expected) {
    const std::optional<RawClient::Received> got = client.ReadDatagram(kWait);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bytes, want.bytes);
    EXPECT_EQ(got->source_port, want.source_port);
  }
}

// Send plays outside the script and at once; WaitForConnection makes sure the client has been
// accepted first. 19 bytes = 12 header + 4 payload + 3 raw bytes, which are sent as they are.
TEST_F(TestServerTest, SendPlaysAtOnce) {
  RawClient client(StartWith("login off"));
  ASSERT_TRUE(server_.WaitForConnection(kWait));
  server_.Send(MakeTcpMessage(KIND_SESSION, MSG_WEATHER_ENABLE, EncodeWords({1})));
  server_.Send(MakeRawTcp({9, 8, 7}));
  EXPECT_EQ(
      client.ReadTcp(19, kWait),
      Concat(Concat(TcpHeaderBytes(KIND_SESSION, MSG_WEATHER_ENABLE, 4), {1, 0, 0, 0}), {9, 8, 7}));
}

// The standard login stays on here, so everything it queues must be flushed before the close.
TEST_F(TestServerTest, ClosesTheConnectionWhenScripted) {
  RawClient client(StartWith("at 300 after MSG_LOGIN close"));
  client.SendTcp(Concat(TcpHeaderBytes(KIND_SESSION, MSG_LOGIN, 2), Text("p")));
  // Everything queued before the close still arrives: UDP port, connected, table, record.
  const std::size_t login_bytes = 14 + 12 + (12 + 2000) + (12 + 284);
  // 14 + 12 + (12 + 2000) + (12 + 284) = 2334 bytes.
  EXPECT_EQ(client.ReadTcp(login_bytes, kWait).size(), login_bytes);
  EXPECT_TRUE(client.WaitForTcpClose(kWait));
  EXPECT_TRUE(server_.WaitForDisconnection(kWait));
  // The server closed the connection, not the client.
  EXPECT_FALSE(server_.ClosedByClient());
  // Its time counts from the accept, before the login text was sent.
  EXPECT_GE(server_.EndedAtMs(), 300U);
}

TEST_F(TestServerTest, NoticesTheClientClosing) {
  RawClient client(StartWith(""));
  ASSERT_TRUE(server_.WaitForConnection(kWait));
  // A 10 ms wait with the client still connected must time out.
  EXPECT_FALSE(server_.WaitForDisconnection(milliseconds(10)));
  client.CloseTcp();
  EXPECT_TRUE(server_.WaitForDisconnection(kWait));
  EXPECT_TRUE(server_.ClosedByClient());
}

// A client that connects again at once, before the next server has started, waits in the
// listener the first server kept and is the next server's client, on the same port.
TEST(TestServerHandOver, TheNextClientWaitsForTheNextServerOnTheSamePort) {
  // KeepListener leaves the listening socket open past Stop, so a client that connects in between
  // is queued by the kernel and later accepted by the server that takes over the socket.
  TestServer first(TestWords(), TestRecord());
  first.KeepListener();
  const std::optional<std::uint16_t> port = first.Start("127.0.0.1", 0, Script{});
  ASSERT_TRUE(port) << first.Error();
  RawClient firstClient(*port);
  ASSERT_TRUE(first.WaitForConnection(kWait));
  firstClient.CloseTcp();
  ASSERT_TRUE(first.WaitForDisconnection(kWait));
  first.Stop();

  RawClient secondClient(*port);
  ASSERT_TRUE(secondClient.IsConnected());
  TestServer second(TestWords(), TestRecord());
  // With a handed-over listener, port 0 does not choose a new port: Start reports the listener's
  // own port.
  ASSERT_EQ(second.Start("127.0.0.1", 0, Script{}, first.TakeListener()), port) << second.Error();
  EXPECT_TRUE(second.WaitForConnection(kWait));
  // The queued client stays connected to the second server.
  EXPECT_FALSE(second.WaitForDisconnection(kQuiet));
}

struct FaultCase {
  const char* name;
  // `server` only to wait for what it has received.
  std::function<void(RawClient&, std::uint16_t server_udp_port, TestServer& server)> act;
  const char* fault;
};

class ClientFault : public ::testing::TestWithParam<FaultCase> {};

// standardLogin is false, as with `login off`. The loop polls Faults every 5 ms until one appears
// or kWait passes, and then exactly one fault must be recorded, containing the case's text.
TEST_P(ClientFault, IsReported) {
  TestServer server(TestWords(), TestRecord());
  Script script;
  script.standardLogin = false;
  const std::optional<std::uint16_t> port = server.Start("127.0.0.1", 0, script);
  ASSERT_TRUE(port);
  RawClient client(*port);
  ASSERT_TRUE(server.WaitForConnection(kWait));
  GetParam().act(client, server.UdpPort(), server);
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  std::vector<std::string> faults;
  while (faults.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
    faults = server.Faults();
  }
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find(GetParam().fault), std::string::npos) << faults[0];
}

std::vector<std::uint8_t> UdpPortMessage(std::uint16_t port) {
  return Concat(TcpHeaderBytes(kNetworkAddress, MSG_UDP_PORT, 2), PortBytes(port));
}

// The last lambda names each instance after its case's `name`.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientFault,
    ::testing::Values(
        FaultCase{"ShortDatagram",
                  [](RawClient& c, std::uint16_t udp, TestServer&) {
                    // Three bytes are fewer than a datagram header.
                    c.SendDatagram({1, 2, 3}, udp);
                  },
                  "a datagram of 3 bytes is shorter than its header"},
        FaultCase{"LengthDisagrees",
                  [](RawClient& c, std::uint16_t udp, TestServer&) {
                    // The header announces 8 bytes but carries 4.
                    c.SendDatagram(
                        Concat(DatagramHeaderBytes(kNetworkAddress, MSG_FRAME_RATE, 8, 0),
                               {1, 0, 0, 0}),
                        udp);
                  },
                  "MSG_FRAME_RATE to 0x10001 carries 4 payload bytes but announces 8"},
        FaultCase{
            "WrongSequence",
            [](RawClient& c, std::uint16_t udp, TestServer&) {
              // The first datagram, 16 header + 4 payload bytes at sequence 0, makes 20 the next
              // expected sequence; the second says 16.
              c.SendDatagram(
                  Concat(DatagramHeaderBytes(kNetworkAddress, MSG_FRAME_RATE, 4, 0), {1, 0, 0, 0}),
                  udp);
              c.SendDatagram(
                  Concat(DatagramHeaderBytes(kNetworkAddress, MSG_FRAME_RATE, 4, 16), {1, 0, 0, 0}),
                  udp);
            },
            "has sequence 16, expected 20"},
        FaultCase{"OtherSourcePort",
                  [](RawClient& c, std::uint16_t udp, TestServer& server) {
                    // XOR 1 flips the lowest bit, so the announced port differs from the socket's
                    // real one; waiting for the record keeps the datagram from arriving before the
                    // announcement.
                    c.SendTcp(UdpPortMessage(static_cast<std::uint16_t>(c.UdpPort() ^ 1)));
                    server.WaitForMessage(MSG_UDP_PORT, kWait);
                    c.SendDatagram(DatagramHeaderBytes(kNetworkAddress, MSG_FRAME_RATE, 0, 0), udp);
                  },
                  "not from the port the client announced"},
        FaultCase{"UdpPortOfThreeBytes",
                  [](RawClient& c, std::uint16_t, TestServer&) {
                    c.SendTcp(Concat(TcpHeaderBytes(kNetworkAddress, MSG_UDP_PORT, 3), {1, 2, 3}));
                  },
                  "MSG_UDP_PORT carries 3 bytes, not 2"},
        FaultCase{"OversizeTcpHeader",
                  [](RawClient& c, std::uint16_t, TestServer&) {
                    // Only a header is sent: the announced 4085 is one more than the 4084 allowed,
                    // so the fault is raised without any payload.
                    c.SendTcp(TcpHeaderBytes(kNetworkAddress, MSG_CHAT, 4085));
                  },
                  "announces 4085 payload bytes, more than 4084"},
        FaultCase{"ClosedInsideAMessage",
                  [](RawClient& c, std::uint16_t, TestServer&) {
                    // A 12-byte header plus 3 of the 8 announced bytes: 15 bytes before the close.
                    c.SendTcp(Concat(TcpHeaderBytes(kNetworkAddress, MSG_CHAT, 8), {1, 2, 3}));
                    c.CloseTcp();
                  },
                  "ended inside a message (15 bytes of it received)"}),
    [](const auto& info) { return std::string(info.param.name); });

// In a match the server keeps the tanks it created and answers the client's hit report with
// the destruction, the scores and, later, the respawn.
TEST_F(TestServerTest, AnswersTheClientsHitsInAMatch) {
  RawClient client(
      StartWith("login off\n"
                "match 50 100\n"
                "at 0 player_tank_create 4 0 0 \"me\" 10 20 1 0\n"
                "at 0 tank_create 1 0 1 \"red\" 30 20 1 0\n"));
  AnnounceUdpPort(client);
  // The two creation steps arrive over TCP in script order.
  for (const std::uint32_t type : {MSG_CREATE_PLAYER_TANK, MSG_CREATE_TANK}) {
    const std::optional<StreamMessage> created = ReadMessage(client);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->type, type);
  }
  arena::ByteWriter hit;
  // Five words are 20 bytes, the length the datagram header announces.
  for (const std::uint32_t word : {KIND_TANK | 1, 60u, 1u, KIND_TANK | 4, 9u}) {
    hit.U32(word);
  }
  client.SendDatagram(Concat(DatagramHeaderBytes(KIND_TANK | 1, MSG_TANK_HIT, 20, 0), hit.Take()),
                      server_.UdpPort());
  const auto start = std::chrono::steady_clock::now();
  // The destruction is addressed to tank 1 and carries tank 4, matching the log text "destroyed by
  // 0x90004".
  const std::vector<StreamMessage> expected{
      {KIND_TANK | 1, MSG_TANK_DESTROYED, EncodeWords({KIND_TANK | 4})},
      {KIND_TANK | 1, MSG_TANK_SCORE, EncodeWords({0, 1, 0, 0})},
      {KIND_TANK | 4, MSG_TANK_SCORE, EncodeWords({1, 0, 1, 0})},
  };
  for (const StreamMessage& want : expected) {
    const std::optional<StreamMessage> got = ReadMessage(client);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->address, want.address);
    EXPECT_EQ(got->type, want.type);
    EXPECT_EQ(got->payload, want.payload);
  }
  const std::optional<StreamMessage> respawn = ReadMessage(client);
  ASSERT_TRUE(respawn);
  // The respawn comes later, at least 90 ms after the hit was sent.
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(90));
  EXPECT_EQ(respawn->address, KIND_TANK | 1);
  EXPECT_EQ(respawn->type, MSG_TANK_RESPAWN);
  // 36 bytes are nine words.
  EXPECT_EQ(respawn->payload.size(), 36u);
  // The destruction follows the hit report, before any later message: a log shows it there.
  const std::vector<ReceivedMessage> received = server_.Received();
  const auto hitAt = std::ranges::find_if(
      received, [](const ReceivedMessage& m) { return m.type == MSG_TANK_HIT; });
  ASSERT_NE(hitAt, received.end());
  const std::vector<testserver::TestServer::MatchEvent> events = server_.MatchEvents();
  ASSERT_EQ(events.size(), 4u);
  const auto destroyed =
      std::ranges::find_if(events, [](const testserver::TestServer::MatchEvent& e) {
        return e.text == "tank 0x90001 destroyed by 0x90004";
      });
  ASSERT_NE(destroyed, events.end());
  // afterMessages counts the received messages up to and including the hit, its index + 1, so the
  // destruction is logged right after the hit.
  EXPECT_EQ(destroyed->afterMessages, static_cast<std::size_t>(hitAt - received.begin()) + 1);
  EXPECT_TRUE(server_.Faults().empty());
}

}  // namespace
}  // namespace testserver
