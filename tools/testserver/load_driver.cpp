#include "tools/testserver/load_driver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "common/messages.h"
#include "tools/testserver/tank_lines.h"

namespace testserver {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint32_t kChassisKinds = 5;
constexpr std::uint32_t kTeams = 4;
// The tanks stand on an 8-wide grid over the arena's floor and drive around a square of their own.
constexpr std::uint32_t kGridWidth = 8;
constexpr float kGridOrigin = 40.0f;
constexpr float kGridStep = 45.0f;
constexpr float kSquareSide = 16.0f;
constexpr float kFloorHeight = 1.4f;
constexpr float kSpeed = 12.0f;
// Garbage payloads stay small: the flood is of datagrams, not bytes.
constexpr std::uint32_t kMostGarbageBytes = 32;
constexpr std::uint32_t kTankStateBytes = 36;
// A type the catalogue does not know.
constexpr std::uint32_t kUnknownTypeBase = 0x7E000000;
// An instance no tank bears.
constexpr std::uint32_t kUnknownInstance = 0xFFF0;
// A hang guard: how long the server's thread may take to send what the plan queued. On a busy
// machine it falls far behind the plan's clock (a sanitized one took 100 s for 20 s of load).
constexpr milliseconds kLoadSentWait{300000};
// The answer waiter looks at the clock at least this often.
constexpr milliseconds kAnswerPoll{20};

std::vector<std::uint8_t> RandomBytes(std::uint32_t count, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(count);
  for (std::uint8_t& byte : bytes) {
    byte = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

std::uint32_t RandomBelow(std::uint32_t limit, std::mt19937& random) {
  return static_cast<std::uint32_t>(random() % limit);
}

// Tank i's square: its corners, enough laps for `durationMs` and one more, closed.
std::vector<float> SquarePath(std::uint32_t i, std::uint32_t durationMs) {
  const float x = kGridOrigin + kGridStep * static_cast<float>(i % kGridWidth);
  const float y = kGridOrigin + kGridStep * static_cast<float>(i / kGridWidth % kGridWidth);
  const float corners[4][2] = {
      {x, y}, {x + kSquareSide, y}, {x + kSquareSide, y + kSquareSide}, {x, y + kSquareSide}};
  const float lapSeconds = 4.0f * kSquareSide / kSpeed;
  const auto laps = static_cast<std::uint32_t>(std::ceil(durationMs / 1000.0f / lapSeconds)) + 1;
  std::vector<float> path;
  for (std::uint32_t corner = 0; corner <= laps * 4; ++corner) {
    path.insert(path.end(), {corners[corner % 4][0], corners[corner % 4][1], kFloorHeight});
  }
  return path;
}

std::uint32_t TankId(const LoadPlan& plan, std::uint32_t i) {
  return KIND_TANK | (plan.firstInstance + i);
}

// Every tank's states within the plan's time, in order of their times.
std::vector<TankDriveStep> MakeDrives(const LoadPlan& plan) {
  std::vector<TankDriveStep> all;
  for (std::uint32_t i = 0; i < plan.tanks; ++i) {
    for (TankDriveStep& step : MakeTankDrive(TankId(plan, i), SquarePath(i, plan.durationMs),
                                             static_cast<float>(plan.statesPerSecond), kSpeed)) {
      if (step.atMs < plan.durationMs) {
        all.push_back(std::move(step));
      }
    }
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const TankDriveStep& a, const TankDriveStep& b) { return a.atMs < b.atMs; });
  return all;
}

// The sync pings: one sent at each interval from the start whether or not the earlier ones have
// been answered, and the arrival of each of the client's answers. The game answers at its next
// frame, once for all the pings that came before it, so a ping's answer is the first one to
// arrive after it was sent; one that comes a whole interval late is late for its ping anyway.
// A ping may go unanswered itself: a game held back while the flood fills its session's mailbox
// to 300 messages loses that backlog, pings among it. So after the plan's pings closing pings
// follow at the same beat, not judged themselves, until an answer comes after the plan's last
// ping: the plan's last pings are then answered by theirs instead of waiting for ever.
// The pings leave the server's thread in turn with the datagrams queued before them, so the
// answers are waited for until the plan's answer wait after the whole load has been sent.
class PingTimer {
 public:
  PingTimer(TestServer& server, const LoadPlan& plan, Clock::time_point start)
      : server_(server),
        answersBefore_(CountAnswers(server)),
        answerWait_(plan.answerWaitMs),
        sender_([this, &plan, start] { Send(plan, start); }),
        waiter_([this] { Wait(); }) {}
  PingTimer(const PingTimer&) = delete;
  PingTimer& operator=(const PingTimer&) = delete;

  // Once the whole load has been sent (or can no longer be): per ping, the milliseconds from its
  // send to its answer, or nothing.
  std::vector<std::optional<std::uint32_t>> Finish() {
    loadSentAt_.store(Clock::now());
    sender_.join();
    waiter_.join();
    std::vector<std::optional<std::uint32_t>> answers(sent_.size());
    std::size_t answer = 0;
    for (std::size_t n = 0; n < sent_.size(); ++n) {
      while (answer < arrived_.size() && arrived_[answer] < sent_[n]) {
        ++answer;
      }
      if (answer < arrived_.size()) {
        answers[n] = static_cast<std::uint32_t>(
            std::chrono::duration_cast<milliseconds>(arrived_[answer] - sent_[n]).count());
      }
    }
    return answers;
  }

 private:
  static std::size_t CountAnswers(TestServer& server) {
    std::size_t count = 0;
    while (server.WaitForMessage(MSG_SYNC_PING, milliseconds(0), count)) {
      ++count;
    }
    return count;
  }

  void Send(const LoadPlan& plan, Clock::time_point start) {
    const milliseconds interval(plan.pingIntervalMs);
    const Clock::time_point end = start + milliseconds(plan.durationMs);
    Clock::time_point due = start;
    for (; due < end; due += interval) {
      std::this_thread::sleep_until(due);
      sent_.push_back(Clock::now());
      lastSent_.store(sent_.back());
      SendPing();
    }
    sending_.store(false);
    for (due = std::max(due, Clock::now()); !WaitForWaiter(due); due += interval) {
      SendPing();
    }
  }

  void SendPing() { server_.Send(MakeTcpMessage(kSessionAddress, MSG_SYNC_PING, {})); }

  // Whether the waiter has ended by `until`.
  bool WaitForWaiter(Clock::time_point until) {
    std::unique_lock lock(waiterMutex_);
    return waiterEnded_.wait_until(lock, until, [this] { return waited_; });
  }

  void Wait() {
    WaitForAnswers();
    {
      std::lock_guard lock(waiterMutex_);
      waited_ = true;
    }
    waiterEnded_.notify_all();
  }

  void WaitForAnswers() {
    for (;;) {
      if (server_.WaitForMessage(MSG_SYNC_PING, kAnswerPoll, answersBefore_ + arrived_.size())) {
        arrived_.push_back(Clock::now());
      } else if (!sending_.load() &&
                 ((!arrived_.empty() && arrived_.back() >= lastSent_.load()) ||
                  (loadSentAt_.load() != Clock::time_point{} &&
                   Clock::now() >= std::max(loadSentAt_.load(), lastSent_.load()) + answerWait_))) {
        return;
      }
    }
  }

  TestServer& server_;
  const std::size_t answersBefore_;
  const milliseconds answerWait_;
  std::vector<Clock::time_point> sent_;     // the sender's until it ends
  std::vector<Clock::time_point> arrived_;  // the waiter's until it ends
  std::atomic<bool> sending_{true};
  std::atomic<Clock::time_point> lastSent_{};
  std::atomic<Clock::time_point> loadSentAt_{};  // the epoch until then
  std::mutex waiterMutex_;
  std::condition_variable waiterEnded_;
  bool waited_ = false;  // under waiterMutex_
  std::thread sender_;
  std::thread waiter_;
};

}  // namespace

Action MakeGarbage(std::uint32_t n, std::uint32_t tank, std::mt19937& random) {
  const auto kind = static_cast<GarbageKind>(n % static_cast<std::uint32_t>(GarbageKind::kCount));
  switch (kind) {
    case GarbageKind::kShort:
      return MakeRawDatagram(RandomBytes(1 + RandomBelow(15, random), random));
    case GarbageKind::kOverlong: {
      const std::uint32_t type = random();
      Action action = MakeDatagram(kSessionAddress, type,
                                   RandomBytes(RandomBelow(kMostGarbageBytes, random), random));
      action.length = static_cast<std::uint32_t>(action.payload[0].bytes.size()) + 1 +
                      RandomBelow(4096, random);
      return action;
    }
    case GarbageKind::kForeignQuit: {
      Action action = MakeDatagram(kSessionAddress, MSG_QUIT, {});
      action.fromForeign = true;
      return action;
    }
    case GarbageKind::kStaleQuit: {
      Action action = MakeDatagram(kSessionAddress, MSG_QUIT, {});
      action.sequence = 0;
      return action;
    }
    case GarbageKind::kUnknownType: {
      Action action = MakeDatagram(kSessionAddress, kUnknownTypeBase | RandomBelow(0x10000, random),
                                   RandomBytes(RandomBelow(kMostGarbageBytes, random), random));
      action.fromOther = true;
      return action;
    }
    case GarbageKind::kUnknownAddress:
      return MakeDatagram(KIND_TANK | (kUnknownInstance + RandomBelow(0x10, random)),
                          MSG_TANK_STATE, RandomBytes(kTankStateBytes, random));
    case GarbageKind::kShortState:
    case GarbageKind::kCount:
      break;
  }
  return MakeDatagram(tank, MSG_TANK_STATE,
                      RandomBytes(RandomBelow(kTankStateBytes, random), random));
}

LoadReport RunLoad(TestServer& server, const LoadPlan& plan) {
  LoadReport report;
  std::vector<TankDriveStep> drives = MakeDrives(plan);
  for (std::uint32_t i = 0; i < plan.tanks; ++i) {
    const std::vector<float> path = SquarePath(i, plan.durationMs);
    server.Send(MakeTankCreate(TankId(plan, i), i % kChassisKinds, i % kTeams,
                               "Load " + std::to_string(i), path.data(), 0.0f));
  }
  std::mt19937 random(plan.tanks * 7919u + plan.garbagePerSecond);
  const Clock::time_point start = Clock::now();
  PingTimer pings(server, plan, start);
  std::size_t nextDrive = 0;
  // Each millisecond the states due by its start and the garbage due by its end.
  for (std::uint32_t tick = 0; tick < plan.durationMs; ++tick) {
    std::this_thread::sleep_until(start + milliseconds(tick));
    for (; nextDrive < drives.size() && drives[nextDrive].atMs <= tick; ++nextDrive) {
      server.Send(std::move(drives[nextDrive].action));
      ++report.statesSent;
    }
    const auto garbageDue =
        static_cast<std::uint32_t>(std::uint64_t{tick + 1} * plan.garbagePerSecond / 1000);
    for (; report.garbageSent < garbageDue; ++report.garbageSent) {
      const std::uint32_t tank = TankId(plan, report.garbageSent % std::max(plan.tanks, 1u));
      server.Send(MakeGarbage(report.garbageSent, tank, random));
    }
  }
  report.loadSent = server.WaitForSent(kLoadSentWait);
  report.elapsedMs = static_cast<std::uint32_t>(
      std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
  report.pingAnswerMs = pings.Finish();
  return report;
}

}  // namespace testserver
