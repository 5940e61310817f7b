/*
 * Plays a script to one client over loopback TCP and UDP and records what the client sends. Start
 * binds a TCP listener and a UDP socket on the same port number, plus two more UDP sockets for
 * sending from other sources, then queues the standard login (unless switched off) ahead of the
 * script's steps and starts a thread running Run. Each pass of Run polls, accepts the single
 * connection, records datagrams and TCP frames, plays the steps now due and flushes queued TCP
 * bytes. The steps, received messages, faults and connection flags are shared with the calling
 * thread under mutex_, and changes are signalled on changed_, which the Wait methods block on.
 * Times are milliseconds since the connection was accepted.
 */
#include "tools/testserver/test_server.h"

#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "base/byte_reader.h"
#include "common/messages.h"
#include "tools/testserver/catalogue_names.h"
#include "tools/testserver/standard_login.h"
#include "tools/testserver/wire_header.h"

namespace testserver {
namespace {

// Each pass of the server thread waits at most this long for the sockets.
constexpr int kPollMs = 1;
// The pause between the pieces of a split TCP message, so that they leave as separate segments.
constexpr auto kSplitPause = std::chrono::milliseconds(2);
// Attempts at finding a free port number for both TCP and UDP when any port will do.
constexpr int kPortAttempts = 16;

// Gives text such as the type's name followed by "to 0x10001"; 16 bytes hold "0x", eight hex
// digits and the terminator.
std::string Describe(const WireHeader& header) {
  char address[16];
  std::snprintf(address, sizeof address, "0x%X", header.address);
  return GetMessageTypeName(header.type) + " to " + address;
}

}  // namespace

// The span's fixed extent makes the copy fill paramWords_ exactly.
TestServer::TestServer(std::span<const std::uint32_t, kParameterWordCount> paramWords,
                       std::vector<std::uint8_t> globalParams)
    : globalParams_(std::move(globalParams)) {
  std::copy(paramWords.begin(), paramWords.end(), paramWords_.begin());
}

TestServer::~TestServer() { Stop(); }

std::optional<std::uint16_t> TestServer::Start(const std::string& address, std::uint16_t port,
                                               Script script, SocketHandle listener) {
  // stopping_ is never cleared, so a second Start, and any Start after Stop, is refused.
  if (thread_.joinable() || stopping_) {
    error_ = "the server has already been started";
    return std::nullopt;
  }
  const std::optional<in_addr> loopback = ParseLoopbackAddress(address);
  if (!loopback) {
    error_ = "'" + address + "' is not an address in 127.0.0.0/8";
    return std::nullopt;
  }
  address_ = *loopback;
  if (listener.IsOpen()) {
    port = GetLocalPort(listener.Get());
  }
  // The client sends its first datagrams to the TCP port's number, before the login names the
  // UDP port: a UDP socket on another number would leave them to whatever holds that one.
  const int attempts = port == 0 ? kPortAttempts : 1;
  // Receives the reason for whichever socket failed last, used in error_ below.
  std::string why;
  // With port 0 each attempt opens a listener on a port the system picks and then tries UDP on
  // that same number. If another socket holds that UDP number, the loop opens a new listener and
  // tries again, up to 16 times.
  for (int attempt = 0; attempt < attempts && !udp_.IsOpen(); ++attempt) {
    listener_ = listener.IsOpen() ? std::move(listener) : OpenTcpListener(address_, port, why);
    if (!listener_.IsOpen()) {
      error_ = "cannot have tcp port " + std::to_string(port) + " on " + address + ": " + why;
      return std::nullopt;
    }
    udp_ = OpenUdpSocket(address_, GetLocalPort(listener_.Get()), why);
  }
  if (!udp_.IsOpen()) {
    error_ = port == 0
                 ? "no port of " + std::to_string(kPortAttempts) +
                       " tried was free for both tcp and udp on " + address
                 : "cannot have udp port " + std::to_string(port) + " on " + address + ": " + why;
    listener_.Reset();
    return std::nullopt;
  }
  // The extra sockets write their failure reason into error_: one on a system-chosen port at the
  // same address, one at the next loopback address.
  otherUdp_ = OpenUdpSocket(address_, 0, error_);
  foreignUdp_ = OpenUdpSocket(GetNextLoopbackAddress(address_), 0, error_);
  if (!udp_.IsOpen() || !otherUdp_.IsOpen() || !foreignUdp_.IsOpen()) {
    listener_.Reset();
    udp_.Reset();
    return std::nullopt;
  }
  tcpPort_ = GetLocalPort(listener_.Get());
  udpPort_ = GetLocalPort(udp_.Get());
  otherUdpPort_ = GetLocalPort(otherUdp_.Get());

  // The login steps go first, so a script step due at the same moment plays after them: the order
  // numbers below break ties in PlayDueSteps.
  std::vector<ScriptStep> steps;
  if (script.standardLogin) {
    steps = MakeStandardLoginSteps();
  }
  steps.insert(steps.end(), std::make_move_iterator(script.steps.begin()),
               std::make_move_iterator(script.steps.end()));
  for (ScriptStep& step : steps) {
    steps_.push_back(PendingStep{std::move(step), nextOrder_++});
  }
  if (script.match) {
    referee_.emplace(*script.match);
  }
  error_.clear();
  // The thread starts only once every field it reads is set.
  thread_ = std::thread(&TestServer::Run, this);
  return tcpPort_;
}

// stopping_ is set under the lock so Run sees it at the top of its next pass, within about
// kPollMs. The join comes before the sockets are reset because Run uses them without the lock.
void TestServer::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (thread_.joinable()) {
    thread_.join();
  }
  connection_.Reset();
  listener_.Reset();
  udp_.Reset();
  otherUdp_.Reset();
  foreignUdp_.Reset();
}

void TestServer::Send(Action action) {
  const std::lock_guard lock(mutex_);
  ScriptStep step;
  // Before a connection the step is due at 0, so it plays as soon as a client connects; after one,
  // it is due at once. The true flag lets WaitForSent count it.
  step.atMs = connected_ ? ElapsedMs() : 0;
  step.action = std::move(action);
  steps_.push_back(PendingStep{std::move(step), nextOrder_++, true});
  ++sentQueued_;
}

// nth counts from 0 among messages of `type`: with nth 1 the second such message is returned. The
// pointer into received_ is read only while the lock is still held, and the message is copied out.
std::optional<ReceivedMessage> TestServer::WaitForMessage(std::uint32_t type,
                                                          std::chrono::milliseconds timeout,
                                                          std::size_t nth) {
  std::unique_lock lock(mutex_);
  const ReceivedMessage* found = nullptr;
  changed_.wait_for(lock, timeout, [&] {
    std::size_t seen = 0;
    for (const ReceivedMessage& message : received_) {
      if (message.type == type && seen++ == nth) {
        found = &message;
        return true;
      }
    }
    return false;
  });
  if (found == nullptr) {
    return std::nullopt;
  }
  return *found;
}

bool TestServer::WaitForConnection(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return connected_; });
}

bool TestServer::WaitForDisconnection(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return ended_; });
}

bool TestServer::WaitForScriptEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Stops early when the connection ends, because PlayDueSteps plays nothing after that; true only
  // if every step was played or dropped.
  changed_.wait_for(lock, timeout, [&] { return steps_.empty() || ended_; });
  return steps_.empty();
}

bool TestServer::WaitForSent(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return sentPlayed_ == sentQueued_ || ended_; });
  return sentPlayed_ == sentQueued_;
}

// A caller can pass the number of messages it already holds to get only the newer ones.
std::vector<ReceivedMessage> TestServer::Received(std::size_t first) const {
  const std::lock_guard lock(mutex_);
  if (first >= received_.size()) {
    return {};
  }
  return {received_.begin() + static_cast<std::ptrdiff_t>(first), received_.end()};
}

std::vector<std::string> TestServer::Faults() const {
  const std::lock_guard lock(mutex_);
  return faults_;
}

bool TestServer::ClosedByClient() const {
  const std::lock_guard lock(mutex_);
  return closedByClient_;
}

std::uint32_t TestServer::EndedAtMs() const {
  const std::lock_guard lock(mutex_);
  return endedAtMs_;
}

std::int64_t TestServer::AcceptedAtSteadyMs() const {
  const std::lock_guard lock(mutex_);
  return std::chrono::duration_cast<std::chrono::milliseconds>(acceptedAt_.time_since_epoch())
      .count();
}

// Pairs each referee event with eventsAfter_[i], the number of messages received when it appeared.
// This relies on eventsAfter_ being resized whenever the referee's events grow.
std::vector<TestServer::MatchEvent> TestServer::MatchEvents() const {
  const std::lock_guard lock(mutex_);
  std::vector<MatchEvent> events;
  if (referee_) {
    const std::vector<std::string>& texts = referee_->Events();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      events.push_back({texts[i], eventsAfter_[i]});
    }
  }
  return events;
}

// Every socket is non-blocking, so the poll result is ignored: each handler simply finds nothing
// to do when nothing arrived.
void TestServer::Run() {
  for (;;) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) {
        return;
      }
    }
    // At most three descriptors: the listener drops out once the client is accepted.
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    for (const SocketHandle* socket : {&listener_, &connection_, &udp_}) {
      if (socket->IsOpen()) {
        fds[count++] = pollfd{socket->Get(), POLLIN, 0};
      }
    }
    ::poll(fds.data(), count, kPollMs);
    if (listener_.IsOpen()) {
      Accept();
    }
    // The datagrams first: those that came before a stream message are recorded before it (a
    // busy machine may leave both waiting), and those a client sent just before it closed the
    // connection are not lost with it.
    ReceiveDatagrams();
    if (connection_.IsOpen()) {
      ReceiveTcp();
    }
    PlayDueSteps();
    FlushTcp();
  }
}

// Returns quietly when no client is waiting. TCP_NODELAY lets small messages and the pieces of
// split ones leave without delay.
void TestServer::Accept() {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  const int fd = ::accept4(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &size,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    return;
  }
  connection_ = SocketHandle(fd);
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // One client per server: later connections are refused, or wait for the next server.
  if (keepListener_) {
    // The kept listener is no longer polled, so later connections wait in its backlog without
    // being accepted.
    keptListener_ = std::move(listener_);
  } else {
    listener_.Reset();
  }
  // The sockets are changed outside the lock because only this thread touches them; the flags
  // shared with the caller change under it.
  const std::lock_guard lock(mutex_);
  connected_ = true;
  acceptedAt_ = Clock::now();
  // The client's port stays 0 until MSG_UDP_PORT arrives. While it is 0, datagram steps wait and
  // the source check in HandleDatagram is off.
  clientUdp_ = sockaddr_in{};
  clientUdp_.sin_family = AF_INET;
  clientUdp_.sin_addr = peer.sin_addr;
  changed_.notify_all();
}

// Reads until the socket has nothing more, then records each complete frame. An oversize header
// ends the connection from the server's side, and a close with part of a message buffered is a
// fault.
void TestServer::ReceiveTcp() {
  std::array<std::uint8_t, 4096> buffer{};
  bool closed = false;
  for (;;) {
    const ssize_t got = ::recv(connection_.Get(), buffer.data(), buffer.size(), 0);
    if (got > 0) {
      reader_.Append(std::span(buffer.data(), static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // A reset counts as the client's close, like an orderly one.
    closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  while (std::optional<TcpFrame> frame = reader_.Next()) {
    ReceivedMessage message;
    message.transport = Transport::kTcp;
    message.address = frame->header.address;
    message.type = frame->header.type;
    message.length = frame->header.length;
    message.payload = std::move(frame->payload);
    const std::lock_guard lock(mutex_);
    RecordLocked(std::move(message));
  }
  if (const std::optional<std::uint32_t> length = reader_.OversizeLength()) {
    AddFault("a TCP header announces " + std::to_string(*length) + " payload bytes, more than " +
             std::to_string(kMaxTcpPayload));
    EndConnection(false);
    return;
  }
  if (closed) {
    if (reader_.BufferedBytes() > 0) {
      AddFault("the connection ended inside a message (" + std::to_string(reader_.BufferedBytes()) +
               " bytes of it received)");
    }
    EndConnection(true);
  }
}

// Drains the socket until recvfrom fails, which for a non-blocking socket includes the queue being
// empty.
void TestServer::ReceiveDatagrams() {
  for (;;) {
    sockaddr_in source{};
    socklen_t size = sizeof source;
    const ssize_t got = ::recvfrom(udp_.Get(), datagramBuffer_.data(), datagramBuffer_.size(), 0,
                                   reinterpret_cast<sockaddr*>(&source), &size);
    if (got < 0) {
      return;
    }
    // A client sends its first datagram as soon as its connection stands, which can be after
    // this pass looked for the connection: it is looked for again, so that the datagram counts
    // as the client's (in its sequence too) rather than as one from before any client.
    if (listener_.IsOpen()) {
      Accept();
    }
    HandleDatagram(std::span(datagramBuffer_.data(), static_cast<std::size_t>(got)), source);
  }
}

// Each datagram must carry as its sequence the count of UDP bytes, headers included, received
// before it: a first datagram of 20 bytes has sequence 0 and the next has sequence 20. Bytes are
// counted even when the header cannot be read. Other faults are noted, but the message is still
// recorded.
void TestServer::HandleDatagram(std::span<const std::uint8_t> bytes, const sockaddr_in& source) {
  const std::lock_guard lock(mutex_);
  if (!connected_) {
    faults_.push_back("a datagram arrived before any client connected");
    return;
  }
  const std::uint32_t expectedSequence = udpBytesReceived_;
  udpBytesReceived_ += static_cast<std::uint32_t>(bytes.size());
  const std::optional<WireHeader> header = ReadDatagramHeader(bytes);
  if (!header) {
    faults_.push_back("a datagram of " + std::to_string(bytes.size()) +
                      " bytes is shorter than its header");
    return;
  }
  const std::span<const std::uint8_t> payload = bytes.subspan(kDatagramHeaderSize);
  const std::string what = "datagram " + Describe(*header);
  if (header->length != payload.size()) {
    faults_.push_back(what + " carries " + std::to_string(payload.size()) +
                      " payload bytes but announces " + std::to_string(header->length));
  }
  if (payload.size() > kMaxDatagramPayload) {
    faults_.push_back(what + " carries more than " + std::to_string(kMaxDatagramPayload) +
                      " payload bytes");
  }
  if (header->sequence != expectedSequence) {
    faults_.push_back(what + " has sequence " + std::to_string(header->sequence) + ", expected " +
                      std::to_string(expectedSequence));
  }
  // The source is checked only after the client has announced its port.
  if (clientUdp_.sin_port != 0 && (source.sin_port != clientUdp_.sin_port ||
                                   source.sin_addr.s_addr != clientUdp_.sin_addr.s_addr)) {
    faults_.push_back(what + " comes from port " + std::to_string(ntohs(source.sin_port)) +
                      ", not from the port the client announced, " +
                      std::to_string(ntohs(clientUdp_.sin_port)));
  }
  ReceivedMessage message;
  message.transport = Transport::kUdp;
  message.address = header->address;
  message.type = header->type;
  message.length = header->length;
  message.sequence = header->sequence;
  message.payload.assign(payload.begin(), payload.end());
  RecordLocked(message);
  // The alive reply echoes the payload to the datagram's actual source. It is not a step, so it is
  // neither timed nor noted by the referee.
  if (header->type == MSG_ALIVE_REQUEST && answerAlive_ && !ended_) {
    if (!SendDatagramTo(MakeDatagram(header->address, MSG_ALIVE_REPLY, message.payload), source)) {
      faults_.push_back(std::string("the alive reply could not be sent: ") + std::strerror(errno));
    }
  }
}

// Callers hold mutex_. arrivalsMs_ keeps each type's arrival times in order, and PlayDueSteps
// reads them for `after` and `unless`.
void TestServer::RecordLocked(ReceivedMessage message) {
  message.atMs = ElapsedMs();
  arrivalsMs_[message.type].push_back(message.atMs);
  if (message.type == MSG_UDP_PORT) {
    if (message.payload.size() == 2) {
      // Network order, as sin_port keeps it.
      clientUdp_.sin_port = htons(arena::ByteReader(message.payload).U16BigEndian());
    } else {
      faults_.push_back("MSG_UDP_PORT carries " + std::to_string(message.payload.size()) +
                        " bytes, not 2");
    }
  }
  received_.push_back(std::move(message));
  // Called after the push so the referee's answer steps are timed from this message's arrival.
  AnswerLocked(received_.back());
  changed_.notify_all();
}

// Raw actions carry no header, so the referee is not told of them; the payload is built again with
// the same sources the send used.
void TestServer::NoteSentLocked(const Action& action) {
  if (referee_ && !action.raw) {
    referee_->NoteSent(action.address, action.type, BuildPayload(action.payload, Sources()));
    eventsAfter_.resize(referee_->Events().size(), received_.size());
  }
}

void TestServer::AnswerLocked(const ReceivedMessage& message) {
  if (!referee_) {
    return;
  }
  for (MatchAnswer& answer : referee_->Answer(message)) {
    ScriptStep step;
    // Answer steps have no afterType, so this time counts from the connection's acceptance.
    step.atMs = message.atMs + answer.delayMs;
    step.action = std::move(answer.action);
    steps_.push_back(PendingStep{std::move(step), nextOrder_++});
  }
  eventsAfter_.resize(referee_->Events().size(), received_.size());
}

// Nothing plays before the connection or after it has ended.
void TestServer::PlayDueSteps() {
  const std::lock_guard lock(mutex_);
  if (!connected_ || ended_ || steps_.empty()) {
    return;
  }
  const std::uint32_t now = ElapsedMs();
  // {due time, order, place in steps_}. The played steps leave steps_ in one pass, whatever their
  // number: a load test keeps thousands waiting.
  std::vector<std::tuple<std::uint64_t, std::size_t, std::size_t>> due;
  // The steps played, and those dropped by their `unless` message.
  std::vector<bool> played(steps_.size());
  bool any = false;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const ScriptStep& step = steps_[i].step;
    std::uint64_t origin = 0;
    if (step.afterType) {
      const auto arrivals = arrivalsMs_.find(*step.afterType);
      if (arrivals == arrivalsMs_.end() || arrivals->second.size() < step.afterCount) {
        continue;
      }
      // With afterType X, afterCount 2 and atMs 50, if X arrived at 100 and 300, the step is due
      // at 350. With fewer than two arrivals of X it keeps waiting.
      origin = arrivals->second[step.afterCount - 1];
    }
    const std::uint64_t dueMs = origin + step.atMs;
    if (dueMs <= now) {
      // Only the first arrival of the `unless` type counts. If a step is due at 350 and that type
      // first arrived at 200, the step is dropped without being played.
      if (step.unlessType && arrivalsMs_.contains(*step.unlessType) &&
          arrivalsMs_[*step.unlessType].front() <= dueMs) {
        played[i] = true;
        any = true;
      } else {
        due.emplace_back(dueMs, steps_[i].order, i);
      }
    }
  }
  // Sorts by due time, then by order, so steps due at the same moment play in the order they were
  // queued.
  std::sort(due.begin(), due.end());
  for (const auto& [dueMs, order, place] : due) {
    if (!PlayLocked(steps_[place].step.action)) {
      // A datagram waiting for the client's port holds back every due step sorted after it, so the
      // order is kept on the next pass.
      break;
    }
    played[place] = true;
    any = true;
  }
  if (!any) {
    return;
  }
  // Compacts in place, keeping the order of the steps left. Played steps queued by Send are
  // counted for WaitForSent.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (played[i] && steps_[i].sent) {
      ++sentPlayed_;
    }
    if (!played[i]) {
      if (kept != i) {
        steps_[kept] = std::move(steps_[i]);
      }
      ++kept;
    }
  }
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(kept), steps_.end());
  changed_.notify_all();
}

// Returns false only for a datagram while the client's UDP port is unknown. A close is queued
// behind the pending TCP output, so the bytes queued before it still go out first.
bool TestServer::PlayLocked(const Action& action) {
  switch (action.kind) {
    case Action::Kind::kTcp:
      QueueTcp(action);
      NoteSentLocked(action);
      return true;
    case Action::Kind::kUdp:
      // Datagrams wait until the client has told its UDP port.
      if (clientUdp_.sin_port == 0) {
        return false;
      }
      if (!SendDatagramTo(action, clientUdp_)) {
        faults_.push_back(std::string("a datagram could not be sent: ") + std::strerror(errno));
      }
      NoteSentLocked(action);
      return true;
    case Action::Kind::kClose:
      output_.push_back(OutputChunk{{}, false, true});
      return true;
    case Action::Kind::kAnswerAlive:
      answerAlive_ = action.answerAlive;
      return true;
    case Action::Kind::kStop:
      // SIGSTOP halts the whole process, server thread and caller alike, until it is continued.
      raise(SIGSTOP);
      return true;
  }
  return true;
}

PayloadSources TestServer::Sources() const {
  // The values BuildPayload fills into payloads; udpPort_ is the server's own UDP port.
  return PayloadSources{paramWords_, globalParams_, udpPort_};
}

// The header's length defaults to the built payload's size unless the action gives one; raw
// actions have no header. With split 4, 10 bytes go as pieces of 4, 4 and 2, each followed by a 2
// ms pause.
void TestServer::QueueTcp(const Action& action) {
  const std::vector<std::uint8_t> payload = BuildPayload(action.payload, Sources());
  std::vector<std::uint8_t> bytes;
  if (!action.raw) {
    AppendTcpHeader(bytes,
                    WireHeader{action.address, action.type,
                               action.length.value_or(static_cast<std::uint32_t>(payload.size()))});
  }
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  if (action.split == 0) {
    output_.push_back(OutputChunk{std::move(bytes), false, false});
    return;
  }
  for (std::size_t offset = 0; offset < bytes.size(); offset += action.split) {
    const std::size_t end = std::min<std::size_t>(bytes.size(), offset + action.split);
    output_.push_back(
        OutputChunk{std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(end)),
                    true, false});
  }
}

// The sequence defaults to the UDP bytes sent so far, headers included, mirroring the rule
// HandleDatagram checks. The count grows even if sendto fails. The foreign socket is chosen over
// the other one, and either over the main one.
bool TestServer::SendDatagramTo(const Action& action, const sockaddr_in& destination) {
  const std::vector<std::uint8_t> payload = BuildPayload(action.payload, Sources());
  std::vector<std::uint8_t> bytes;
  if (!action.raw) {
    AppendDatagramHeader(
        bytes, WireHeader{action.address, action.type,
                          action.length.value_or(static_cast<std::uint32_t>(payload.size())),
                          action.sequence.value_or(udpBytesSent_)});
  }
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  udpBytesSent_ += static_cast<std::uint32_t>(bytes.size());
  const int fd = action.fromForeign ? foreignUdp_.Get()
                 : action.fromOther ? otherUdp_.Get()
                                    : udp_.Get();
  return ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&destination), sizeof destination) >= 0;
}

void TestServer::FlushTcp() {
  const Clock::time_point now = Clock::now();
  // nextSend_ holds output back after a piece marked for a pause.
  if (now < nextSend_) {
    return;
  }
  while (!output_.empty() && connection_.IsOpen()) {
    OutputChunk& chunk = output_.front();
    if (!chunk.bytes.empty()) {
      const ssize_t sent =
          ::send(connection_.Get(), chunk.bytes.data(), chunk.bytes.size(), MSG_NOSIGNAL);
      if (sent < 0) {
        // A would-block or an interrupted call leaves the chunk for the next pass; any other error
        // counts as the client's close.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
          EndConnection(true);
        }
        return;
      }
      // After a partial send only the unsent rest stays, to go out on a later pass.
      chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + sent);
      if (!chunk.bytes.empty()) {
        return;
      }
    }
    const bool pause = chunk.pauseAfter;
    const bool close = chunk.closeAfter;
    output_.pop_front();
    if (close) {
      EndConnection(false);
      return;
    }
    if (pause) {
      nextSend_ = now + kSplitPause;
      return;
    }
  }
}

// Shuts the socket down only when the server itself ends the connection, and drops any unsent
// output. It takes mutex_, so callers must not hold it.
void TestServer::EndConnection(bool byClient) {
  if (!byClient) {
    ::shutdown(connection_.Get(), SHUT_RDWR);
  }
  connection_.Reset();
  output_.clear();
  const std::uint32_t endedAtMs = ElapsedMs();
  const std::lock_guard lock(mutex_);
  ended_ = true;
  closedByClient_ = byClient;
  endedAtMs_ = endedAtMs;
  changed_.notify_all();
}

// For callers that do not hold mutex_; code already holding it appends to faults_ directly.
void TestServer::AddFault(std::string fault) {
  const std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

// Milliseconds since the accepted connection, cut to 32 bits.
std::uint32_t TestServer::ElapsedMs() const {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - acceptedAt_).count());
}

}  // namespace testserver
