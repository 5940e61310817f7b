// What the game did with the server's orders and the player's commands, judged in each server
// sweep case beside the whole-game checks: an order the server sent is done, or refused with the
// line that names it (a tower told to move, raise or sink does so, a mine told to detonate or go
// is gone, a mine's blast reaches the player's tank inside its radius's magnitude and not beyond
// it); the player's tank's commands do what they ask, and its hits take what they ask, in size
// and direction. Each check returns what failed, or nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace server_outcomes {

// The open ground where the sweep makes and respawns the player's tank, clear of the arena's walls
// and of what stands in it.
inline constexpr float kOpenGroundX = 290.0f;
inline constexpr float kOpenGroundY = 280.0f;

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
  // What the log holds from the length `from` on.
  std::string Since(std::uintmax_t from) const;

 private:
  std::filesystem::path path_;
};

// The server's orders, each judged once frames ran after it: done, or refused with the log line
// that names the order (a tower's flight to a place that is no number; the game refuses no other).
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

// Whether a mine's blast must reach the player's tank.
enum class BlastReach { kMust, kMustNot, kEither };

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
    BlastReach reach;
    std::optional<HitState> tankBefore;
  };
  // `refused`: the log holds, since the order, the line with which the game refuses it.
  static std::optional<std::string> JudgeOne(const Order& order, bool refused);

  const CaseLog& log_;
  std::vector<Order> pending_;
};

// Every check below fails when the player has no tank: this says so, or nothing when there is one.
std::optional<std::string> NoTank();
// Whether the game refused the server's record of the player's tank, with the line that names it
// ("player tank ... refused", "player tank ... could not be built"), since the log was opened.
bool RefusedOwnTank(const CaseLog& log);

// The player's tank's state, after each frame of a case: its placement and turret numbers, its
// throttle and its target within -100 to 100, its battery within 0 to its capacity.
std::optional<std::string> CheckTankState();
// The player's tank, alive and out of the screens, turned on the spot left and then right: each
// turn takes the force its turning row asks for; then carried by the server's state record to the
// open ground, its heading kept, where it stays, and turned left and right from rest: each turns
// the heading the way asked.
std::optional<std::string> CheckTurning(const Controls& controls);
// The player's tank, alive and out of the screens, turns as CheckTurning asks, then on the open
// ground answers the throttle, drives with the forward row's share, moves when driven (unless the
// world's scenery holds it where it stands against the drive's push: pressed against a wall it
// faces, or put by the server where its body meets the scenery), moves forward when driven
// straight, and stops when the throttle is taken back.
std::optional<std::string> CheckDriving(const Controls& controls);
// A turbo bought with no spare battery on a full battery, and one on a battery that runs out
// during its drain, ends when the duration row says, or half of it when the drain runs the battery
// out (a drain row at or above the full battery's charge does too), at once when the row is
// negative.
std::optional<std::string> CheckTurboEnds(const Controls& controls);
// A mine of each kind 1 to 3 made at the player's tank and detonated by the server, each order
// passed to `orders`, whose judgement after the frames says whether the blast reached the tank
// within its radius row's magnitude.
std::optional<std::string> CheckMineBlasts(const Controls& controls, Orders& orders);

// The player's tank's turret swivelled left: the command sends its target off the centre when the
// turret swivels at all, it starts at no more than its pace and ramp allow,
// reaches the target when its factor and ramp rows make that a wait of less than a minute, and its
// heading and pitch are numbers.
std::optional<std::string> CheckTurret(const Controls& controls);
// The server's record of a tower `id` standing at (x, y), as the game takes it.
void MakeTower(std::uint32_t id, float x, float y);
// A tower made beside the player's tank and sent a little way off flies there, unless its speed row
// makes the flight too slow to wait for or too fast to steer.
std::optional<std::string> CheckTowerFlight(const Controls& controls);

// The tower of CheckTowerFlight, told to track the player's tank, hits it no more often than its
// fire rate row allows.
std::optional<std::string> CheckTowerFire(const Controls& controls);

// The design screen's vehicle takes a Shield in its first free bay, which the player's tank's
// loadout takes when the screen is left and at each respawn: its shields come up and charge.
void FitShield();
// The server's MSG_TIME_BASE and MSG_TIME_OF_DAY, a frame each: after a time base whose phase is
// over, the time of day's step is the one the message asks, as are the sky's step and the ambient
// light (its AmbientTable row, unless lightning lights the arena); after a time base in the
// middle of a dawn, the step is the dawn's at the day clock the message set, which the sky
// keeps.
std::optional<std::string> CheckTimeOfDay(const Controls& controls);
// The player's tank, its shields charged, takes the server's hits of a few kinds, a frame each:
// each shield on a side hit takes its part of the share d x q / 100 of the kind's row q once (five
// times over for plasma), down to 0, and the armour the rest. Where the row is beyond 0 to 100, or
// something else moves the tank's shields or armour in the frame, only the range is judged:
// no shield or armour grows or falls below 0.
std::optional<std::string> CheckShieldShare(const Controls& controls);
// The player's tank hit by the server once with each hit kind, on both sides, in frames without an
// energy step (whose charge and decay would move the shields): no armour, shield or crit rises or
// falls below 0 (or below where it stood), the shields take no more than their share row's part of
// the damage (five times it for plasma), the armour and crits no more than the damage, and all
// together no less than the damage less the odd point of the share split between the two sides,
// unless the hit used up the crits.
std::optional<std::string> CheckHitKinds(const Controls& controls);

// A 36-byte tank state record standing at (x, y, z) with the heading and the roll, as the server
// sends it.
std::vector<std::uint8_t> StateRecordAt(float x, float y, float z, float heading, float roll);

// The server's MSG_CREATE_TANK of a tank of team 1 at `place`, with the heading, handed to the
// game.
void MakeServerTank(std::uint32_t address, const char* name, const float* place, float heading);

// The design screen's cannon and shells, lasers, missile launcher and missiles (but the guided
// one), and the mines a tank lays alone, fitted by the server's respawn where the tank stands, on a
// full battery: each gun fired once takes one from its stock or its drain row from the battery, in
// a frame without an energy step; each missile and mine launched once takes one from its stock and
// is reported of its kind, the mine where the tank stands.
std::optional<std::string> CheckLoadoutFire(const Controls& controls);

// A flag the server makes beside the player's tank stands there, its drop height above the
// ground; given to the tank (MSG_FLAG_TAKEN to the flag), it rides with it, also while the tank
// drives, which it does no faster than its with-flag row's throttle; dropped by the server's word
// to the tank, it falls where it was carried; sent elsewhere (MSG_CREATE_FLAG to the flag), it
// stands there.
std::optional<std::string> CheckFlagCarried(const Controls& controls);

// The player's tank dropped by the server's state record from half its least-fall row above where
// it stands takes no armour or crits, unless its own motion carried it so high that it fell farther
// than the row; from 20 it takes none back, and when it loses its crits it is reported destroyed
// by the fall. Turned over by the server's record on the open ground, it is upside down and deaf
// to the throttle for its disable row's time, no longer, then driven and turned comes back
// upright when its flip thrust multiplier is 1 or more.
std::optional<std::string> CheckFallAndFlip(const Controls& controls);

// A remote tank the server makes beside the open ground and sends a state record whose turret
// target is off its turret's heading: after each frame the turret has turned toward the target and
// not past it, no more than its pace and ramp allow since the record, and a step of the tank the
// factor and ramp rows' reach after the record leaves it at the target; a factor row that gives no
// reach holds it.
std::optional<std::string> CheckRemoteTurret(const Controls& controls);

}  // namespace server_outcomes
