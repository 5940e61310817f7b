// What the game did with the server's orders and the player's commands, judged in each server
// sweep case beside the whole-game checks: an order the server sent is done, or refused with a
// line in the game's log (a tower told to move, raise or sink does so, a mine told to detonate or
// go is gone, a mine's blast reaches the player's tank within its radius's magnitude); the
// player's tank answers throttle and turn, and moves when driven; a turbo ends when its row says.
// Each check returns what failed, or nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace server_outcomes {

// A word as the sweep's lines show it: "0x" and its hexadecimal digits.
std::string Hex(std::uint32_t value);

// The frames and the player's commands the checks play.
struct Controls {
  std::function<void(std::uint32_t ms)> frame;
  std::function<void(std::uint32_t command)> command;
};

// An input event (a command, a key) to the player's tank, when there is one.
void PostOwnTankInput(std::uint32_t kind, std::uint32_t value);

// The file of the game's log in the case's child `pid`, in the game's folder; the sweep removes
// it once the child has ended.
std::filesystem::path CaseLogPath(const std::filesystem::path& folder, int pid);

// The game's log, opened in the case's own file: a refusal is a line in it.
class CaseLog {
 public:
  explicit CaseLog(std::filesystem::path path);
  ~CaseLog();
  CaseLog(const CaseLog&) = delete;
  CaseLog& operator=(const CaseLog&) = delete;

  // The log's length now; a longer log later holds a line written since.
  std::uintmax_t Size() const;

 private:
  std::filesystem::path path_;
};

// The server's orders, each judged once frames ran after it: done, or refused with a log line.
// What a hit can change of the player's tank: a deactivation sets the time of its end even when
// that time is already past.
struct HitState {
  std::int32_t armor;
  std::int32_t frontShield;
  std::int32_t rearShield;
  std::int32_t crits;
  std::uint32_t deactivated;
  std::uint32_t reactivationTime;
  std::uint32_t alive;
  bool operator==(const HitState&) const = default;
};

class Orders {
 public:
  explicit Orders(const CaseLog& log) : log_(log) {}

  // Before the game takes the message: what it asks, and where a blast must reach.
  void Sending(std::uint32_t address, std::uint32_t type, std::span<const std::uint8_t> payload);
  // After frames: the orders sent since the last judgement, each done or refused.
  std::optional<std::string> Judge();

 private:
  struct Order {
    std::uint32_t address;
    std::uint32_t type;
    std::vector<std::uint8_t> payload;
    std::uintmax_t logSize;
    bool blastReaches;
    std::optional<HitState> tankBefore;
  };
  static std::optional<std::string> JudgeOne(const Order& order, bool logged);

  const CaseLog& log_;
  std::vector<Order> pending_;
};

// The player's tank, alive and out of the screens, answers the throttle and the turn, moves
// when driven, and stops when the throttle is taken back.
std::optional<std::string> CheckDriving(const Controls& controls);
// A turbo bought on a full battery, and one on a battery that runs out during its drain, ends
// when the duration row (or half of it) says, at once when the row is negative.
std::optional<std::string> CheckTurboEnds(const Controls& controls);
// A mine of each kind 1 to 3 made at the player's tank and detonated by the server, each order
// passed to `orders`, whose judgement after the frames says whether the blast reached the tank
// within its radius row's magnitude.
std::optional<std::string> CheckMineBlasts(const Controls& controls, Orders& orders);

}  // namespace server_outcomes
