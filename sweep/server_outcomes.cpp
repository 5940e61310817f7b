#include "sweep/server_outcomes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/arena_objects.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/hit_kinds.h"
#include "battle/arena/mine.h"
#include "battle/arena/mover.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/rigid_body.h"
#include "battle/arena/tank_records.h"
#include "battle/arena/weapon_rows.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_tools.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/effects/ambient_table.h"
#include "battle/main/game_session.h"
#include "battle/screens/design_screen.h"
#include "battle/screens/equipment_catalogue.h"
#include "common/messages.h"
#include "engine/r3x_core.h"
#include "tools/testserver/action.h"
#include "tools/testserver/tank_lines.h"

namespace server_outcomes {
namespace {

constexpr std::uint32_t kFrameMs = 50;
// The frames within which the player's tank's energy step, every quarter second, comes.
constexpr int kEnergyStepFrames = 250 / kFrameMs;
// The frames of a wait: the throttle's return to 0.
constexpr std::uint32_t kLongFrameMs = 500;
// Frames the tank drives for, and at most waits to stop.
constexpr int kDriveFrames = 4;
constexpr int kStopFrames = 10;
// Frames a tank wedged by the server's momentum or drive is driven on at most (3 s): the largest
// momentum a state record carries wears down in under 2 s.
constexpr int kWedgedFrames = 60;
// A turbo longer than this is the row's own: its end is not waited for.
constexpr std::int32_t kLongestTurboMs = 60000;
// Where the mine check lays each kind: at the tank, and at these shares of its radius row's
// magnitude, inside and beyond it; no farther than this.
constexpr float kBlastShares[] = {0.0f, 0.5f, 0.9f, 1.25f};
constexpr float kFarthestMine = 60.0f;
// The tower flight check: a tower made this far from the tank and sent this far on, its frames, and
// how long it may fly (the climb to its cruising height, the way at its speed row, the slow
// approach, with room to spare), at speed rows from kSlowestTower to kFastestTower.
constexpr std::uint32_t kFlightTower = KIND_DEFENSE | 0x100u;
constexpr float kTowerOffset[2] = {-20.0f, 15.0f};
constexpr float kTowerFlight[2] = {25.0f, 10.0f};
constexpr std::uint32_t kTowerFrameMs = 250;
constexpr std::uint32_t kTowerFlightMs = 30000;
constexpr float kSlowestTower = 2.0f;
constexpr float kHighestCeiling = 100000.0f;
constexpr float kFastestTower = 1000.0f;
// The turret's full pace, a share of its factor row per millisecond; the slack of a float's
// rounding in its steps; the longest wait for it to reach a target that the check waits out.
constexpr float kTurretPace = 0.06f;
constexpr float kTurretSlack = 0.01f;
constexpr float kLongestTurretWaitMs = 60000.0f;
// The remote turret check: the tank the server makes, this far from the open ground; the byte of
// a state record that holds the turret's target (signed, twice it in heading units) and the target
// the check sends; the frames the turret is followed for at most.
constexpr std::uint32_t kRemoteTurretTank = KIND_TANK | 0x100u;
constexpr float kRemoteTankOffset[2] = {-12.0f, 0.0f};
constexpr std::size_t kTurretTargetByte = 29;
constexpr std::int8_t kRemoteTurretTargetByte = 12;
constexpr int kRemoteTurretFrames = 30;
// The tower fire check: the shots after the first that it waits for, at fire rate rows up to
// kLongestFireRate.
constexpr std::uint32_t kTowerShots = 4;
constexpr std::int32_t kLongestFireRate = 5000;
// The hit kinds check: the damage of each hit, its sides (both), and how many times its part of
// the plasma's hit a shield takes.
constexpr std::int32_t kHitDamage = 10;
constexpr std::uint32_t kBothSides = 3;
constexpr std::int32_t kPlasmaShieldFactor = 5;
// The points each shield is given for the check when the tank has none.
constexpr std::int32_t kGivenShield = 100;
// The loadout fire check: the longest fire interval it waits out, and how far from the tank a mine
// it lays may be reported (the tank stands).
constexpr std::uint32_t kLongestFireIntervalMs = 5000;
constexpr float kMineDrift = 0.5f;
// The catalogue's weapon numbers of the guided missile and the detonation mine.
constexpr int kGuidedMissileWeapon = 14;
constexpr int kDetonationMineWeapon = 19;
// The flag check: the flag the server makes this far from the player's tank, and sends this far
// from where the tank drops it; the frames each order is given; how far from its place a flag may
// stand (a float's rounding).
constexpr std::uint32_t kCarriedFlag = KIND_FLAG | 0x100u;
constexpr float kFlagOffset[2] = {6.0f, -4.0f};
constexpr float kFlagSent[2] = {-8.0f, 10.0f};
constexpr int kFlagFrames = 3;
constexpr float kFlagSlack = 0.01f;
// The fall and flip check: the high fall's height above where the tank stands; the low fall's
// share of the least-fall row, made only when the row lies above kLeastLowFall (a drop that
// clearly leaves the ground) and below the high fall; the frames a fall may take and the bounces
// after it; the id a fatal fall reports; the roll that turns the tank over, the longest disable
// wait it waits out, the frames it is driven to come upright and the least flip thrust multiplier
// that must do it.
constexpr float kHighFall = 20.0f;
constexpr float kLowFallShare = 0.5f;
constexpr float kLeastLowFall = 4.0f;
constexpr int kFallFrames = 60;
constexpr int kBounceFrames = 4;
constexpr std::uint32_t kFallDestroyer = 0xFF0;
constexpr float kUpsideDownRoll = 256.0f;
constexpr std::int32_t kLongestDisableMs = 60000;
constexpr int kFlipFrames = 80;
constexpr float kLeastFlipThrust = 1.0f;
// How many times half a turn the rows' righting push must be able to turn the tank within the
// flip's frames, from rest and against nothing, for the check to ask it upright: the floor's
// drags and the leveling torque take their share.
constexpr float kRightingMargin = 8.0f;
// The frames a mine may take to settle on the ground.
constexpr int kMineFallFrames = 40;
// A blast must not reach a tank beyond its radius by more than this share of it.
constexpr float kBlastEdge = 0.05f;
// The blast's report leaves the mine this far above it (as the mine's detonation does).
constexpr float kReportRaise = 3.0f;
// The start of the game's lines about the player's tank record.
constexpr std::string_view kOwnTankLine = " player tank ";
// The throttle's range, -100 to 100.
constexpr std::int32_t kFullThrottle = 100;
// Headings in the game's units, 512 a whole turn.
constexpr float kWholeTurn = 512.0f;
constexpr float kQuarterTurn = kWholeTurn / 4.0f;
constexpr float kEighthTurn = kWholeTurn / 8.0f;
// A turning torque about the tank's up axis (a positive force times a positive lever, the left
// turn's) turns the heading this way.
constexpr float kHeadingPerTorque = 1.0f;
// Frames a turn on the spot is followed for at most.
constexpr int kTurnFrames = 40;
// How far the tank's body is tried along its drive's push, and the share of that way below which
// the world holds it where it stands.
constexpr float kHeldProbe = 1.0f;
constexpr float kHeldShare = 0.1f;
// A second's thousandth: a linear drag that stops a motion within it stops one in every physics
// step.
constexpr float kMillisecond = 0.001f;
// The time of day check: a step whose neighbours light the arena otherwise, heading for the
// night, after a time base of a day phase over at its clock; then a time base half way through a
// dawn (its step 15 of 0 to 29, the table's 59).
constexpr std::uint32_t kCheckedStep = 31;
constexpr std::uint32_t kCheckedTarget = 44;
constexpr std::uint32_t kOverTimeBase[4] = {1000, 2, 0, 1000};
constexpr std::uint32_t kDawnTimeBase[4] = {31000, 1, 1000, 61000};
constexpr std::int32_t kDawnStep = 59;
// The shield check's hits, a frame of kHitFrameMs each: a kind, the sides hit (1 the front, 2 the
// rear) and the damage.
struct ShieldHit {
  std::int32_t kind;
  GameParamRow share;
  std::uint32_t sides;
  std::int32_t damage;
};
constexpr std::int32_t kPlasmaKind = 10;
constexpr ShieldHit kShieldHits[] = {{6, PARAM_SHIELD_MG_DAMAGE_PERCENT, 1, 8},
                                     {kPlasmaKind, PARAM_SHIELD_PLASMA_DAMAGE_PERCENT, 3, 4},
                                     {9, PARAM_SHIELD_AP_DAMAGE_PERCENT, 2, 8}};
constexpr std::uint32_t kHitFrameMs = 1;

CTank* FindTank(std::uint32_t address) {
  for (CTank* tank : ListMembers<CTank>(gTankList)) {
    if (tank->Address() == address) {
      return tank;
    }
  }
  return nullptr;
}

CDefenseTower* FindTower(std::uint32_t address) {
  for (CDefenseTower* tower : ListMembers<CDefenseTower>(gTowerList)) {
    if (tower->Address() == address) {
      return tower;
    }
  }
  return nullptr;
}

CMine* FindMine(std::uint32_t address) {
  for (CMine* mine : ListMembers<CMine>(gMineList)) {
    if (mine->Address() == address) {
      return mine;
    }
  }
  return nullptr;
}

// The player's tank when it can be driven: alive, out of the screens.
CPlayerTank* DrivableTank() {
  CPlayerTank* tank = gGameSession.ownTank;
  if (tank == nullptr || tank->alive == 0 || tank->designScreenOpen != 0 ||
      tank->paramEditorOpen != 0) {
    return nullptr;
  }
  return tank;
}

std::optional<HitState> TankHitState() {
  const CPlayerTank* tank = gGameSession.ownTank;
  if (tank == nullptr) {
    return std::nullopt;
  }
  return HitState{tank->armor,       tank->frontShield,      tank->rearShield, tank->crits,
                  tank->deactivated, tank->reactivationTime, tank->alive};
}

// The blast radius row of a mine kind and the row of its effect (the damage, or the deactivation's
// time in milliseconds), which does something above 0; none for a kind that blasts no one.
struct BlastRows {
  std::size_t radius;
  std::size_t effect;
};
std::optional<BlastRows> BlastRowsOf(std::int32_t kind) {
  switch (kind) {
    case CMine::kDetonation:
      return BlastRows{PARAM_DETONATION_MINE_RADIUS, PARAM_DETONATION_MINE_DAMAGE};
    case CMine::kProximity:
      return BlastRows{PARAM_PROXIMITY_MINE_RADIUS, PARAM_PROXIMITY_MINE_DAMAGE};
    case CMine::kDeactivator:
      return BlastRows{PARAM_DEACTIVATOR_MINE_EFFECT_RADIUS,
                       PARAM_DEACTIVATOR_MINE_DEACTIVATION_TIME};
    default:
      return std::nullopt;
  }
}

// Whether the mine's blast must reach the player's tank, must not, or either: it must where a kind
// that blasts meets a tank that takes hits within the radius row's magnitude (compared as squares,
// as the blast's test is) along a clear line, and the blast does something: its effect row is
// above 0 (a deactivation whose time row is 0 or below ends in the frame it starts, at a time
// already come that a deactivation before may have set too), and the deactivator meets a tank
// still active whose front shield leaves the blast a strength that deactivates (a shield at its
// maximum leaves none). It must not where the tank lies beyond that magnitude by more than
// kBlastEdge of it (a float's rounding at the edge reads either way). A mine still in flight (a
// gravity row that never lets it rest) moves in the frame of its blast before it blasts: its pose
// here is not the blast's, which may reach either way.
BlastReach BlastReachOf(const CMine& mine) {
  const std::optional<BlastRows> rows = BlastRowsOf(mine.Kind());
  const CPlayerTank* tank = gGameSession.ownTank;
  if (!rows || tank == nullptr || gArenaMap == nullptr || mine.IsFalling()) {
    return BlastReach::kEither;
  }
  const float radius = GetGameParamFloat(rows->radius);
  if (std::isnan(radius)) {
    return BlastReach::kEither;
  }
  R3xPlacement at = mine.Pose();
  const float dx = at.x - gOwnTankPlacement.x;
  const float dy = at.y - gOwnTankPlacement.y;
  const float dz = at.z - gOwnTankPlacement.z;
  const float squared = dx * dx + dy * dy + dz * dz;
  const float beyond = radius * (1.0f + kBlastEdge);
  if (std::isfinite(beyond) && squared > beyond * beyond) {
    return BlastReach::kMustNot;
  }
  // A tank already destroyed (its damage level below 0, or no crits left) takes no more hits.
  if (tank->alive == 0 || tank->damageLevel < 0 || tank->crits <= 0 || tank->paramEditorOpen != 0 ||
      GetGameParamInt(rows->effect) <= 0 ||
      (mine.Kind() == CMine::kDeactivator &&
       (tank->deactivated != 0 ||
        !CPlayerTank::Deactivates(tank->HitEffectStrength(CMine::kBlastSides)))) ||
      !(squared <= radius * radius)) {
    return BlastReach::kEither;
  }
  at.z += kReportRaise;
  return gArenaMap->IsSegmentClear(&at.x, &gOwnTankPlacement.x) == 1 ? BlastReach::kMust
                                                                     : BlastReach::kEither;
}

// Whether a blast reached the tank: it took damage, or was deactivated (or its deactivation's end
// was set again).
bool Reached(const HitState& before, const HitState& after) {
  return after.armor < before.armor || after.frontShield < before.frontShield ||
         after.rearShield < before.rearShield || after.crits < before.crits ||
         (after.deactivated != 0 &&
          (before.deactivated == 0 || after.reactivationTime != before.reactivationTime));
}

// Whether the world's scenery holds the tank where it stands against its drive's push: its body,
// moved a little along the push, meets the scenery at once (it stands pressed against a wall it
// faces, or where the server put it, its body already in the scenery), or cannot move at all. The
// body is put back where it was.
bool HeldByScenery(const CPlayerTank& tank) {
  R3xPlacement from{};
  if (gMover == nullptr || tank.mediumCollisionActor == nullptr || tank.driveForce == 0.0f ||
      r3xGetActorPlacement(tank.mediumCollisionActor, &from) != 0) {
    return false;
  }
  const float way = std::copysign(kHeldProbe, tank.driveForce);
  R3xPlacement to = from;
  to.x += tank.orientation[0][0] * way;
  to.y += tank.orientation[0][1] * way;
  to.z += tank.orientation[0][2] * way;
  float fraction = 1.0f;
  float stop[3] = {};
  gMover->MoveWithCollision(tank.mediumCollisionActor, &to, &fraction, stop,
                            MoverCallbacks{MoverSweepFilter, MoverSweepHit, nullptr});
  r3xSetActorPlacement(gWorld, tank.mediumCollisionActor, &from);
  return fraction < kHeldShare;
}

// The change from one heading to another, the shorter way round: -256 to 256.
float HeadingChange(float from, float to) {
  float change = std::fmod(to - from, kWholeTurn);
  if (change > kWholeTurn / 2.0f) {
    change -= kWholeTurn;
  } else if (change < -kWholeTurn / 2.0f) {
    change += kWholeTurn;
  }
  return change;
}

bool IsTowerOrder(std::uint32_t type) {
  return type == MSG_RAISE || type == MSG_DEFENSE_MOVE || type == MSG_DEFENSE_DESCEND;
}

bool IsMineOrder(std::uint32_t type) {
  return type == MSG_MINE_DETONATE || type == MSG_MINE_REMOVE;
}

// The line with which the game refuses an order, which it does only for a flight to a place that
// is no number; none for the orders it never refuses.
std::optional<std::string> RefusalLine(std::uint32_t type, std::uint32_t address) {
  if (type != MSG_RAISE && type != MSG_DEFENSE_MOVE) {
    return std::nullopt;
  }
  char line[64];
  std::snprintf(line, sizeof line, "tower 0x%08X: %s refused", address,
                type == MSG_RAISE ? "raise" : "move");
  return line;
}

// What a hit leaves of the shields and the armour.
struct ShieldState {
  std::int32_t front;
  std::int32_t rear;
  std::int32_t armor;
};

ShieldState ShieldStateOf(const CPlayerTank& tank) {
  return {tank.frontShield, tank.rearShield, tank.armor};
}

std::string Describe(const ShieldState& state) {
  return "front shield " + std::to_string(state.front) + ", rear shield " +
         std::to_string(state.rear) + ", armour " + std::to_string(state.armor);
}

// The shields and the armour after the hit, its share q a percentage: the absorbed share
// a = d x q / 100 (truncated) split between the sides hit, each taken once from a shield above 0
// (five times over for plasma) down to 0, the part of it beyond the shield and the rest of the
// damage taken from armour above 0.
ShieldState AfterHit(ShieldState state, const ShieldHit& hit, std::int32_t q) {
  const std::int64_t absorbed = std::int64_t{hit.damage} * q / 100;
  std::int64_t passing = hit.damage - absorbed;
  const bool front = (hit.sides & 1) != 0;
  const bool rear = (hit.sides & 2) != 0;
  if (!front && !rear) {
    passing += absorbed;
  }
  const std::int64_t part = front && rear ? absorbed / 2 : absorbed;
  for (const auto& [side, shield] :
       {std::pair{front, &state.front}, std::pair{rear, &state.rear}}) {
    if (!side || absorbed == 0) {
      continue;
    }
    if (*shield <= 0) {
      passing += std::max<std::int64_t>(part, 0);
      continue;
    }
    const std::int64_t left = *shield - (hit.kind == kPlasmaKind ? 5 * part : part);
    passing += std::max<std::int64_t>(part - *shield, 0);
    *shield = left < 1 ? 0 : static_cast<std::int32_t>(left);
  }
  if (passing != 0 && state.armor > 0) {
    state.armor = static_cast<std::int32_t>(std::max<std::int64_t>(state.armor - passing, 0));
  }
  return state;
}

std::string OrderName(std::uint32_t type, std::uint32_t address) {
  const MessageInfo* info = FindMessageInfo(type);
  return std::string(info != nullptr ? info->name : "unknown") + "@" + Hex(address);
}

}  // namespace

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

void PostOwnTankInput(std::uint32_t kind, std::uint32_t value) {
  if (CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
    InputEvent event;
    event.kind = kind;
    event.value = value;
    PostInputEvent(*tank, event);
  }
}

std::filesystem::path CaseLogPath(const std::filesystem::path& folder, int pid) {
  return folder / ("arena." + std::to_string(pid) + ".log");
}

CaseLog::CaseLog(std::filesystem::path path) : path_(std::move(path)) { OpenLog(path_.c_str()); }

CaseLog::~CaseLog() { CloseLog(); }

std::string CaseLog::Since(std::uintmax_t from) const {
  std::ifstream file(path_, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(from));
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uintmax_t CaseLog::Size() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  return error ? 0 : size;
}

void Orders::Sending(std::uint32_t address, std::uint32_t type,
                     std::span<const std::uint8_t> payload) {
  BlastReach reach = BlastReach::kEither;
  if (IsTowerOrder(type)) {
    if (FindTower(address) == nullptr) {
      return;
    }
  } else if (IsMineOrder(type)) {
    const CMine* mine = FindMine(address);
    if (mine == nullptr) {
      return;
    }
    if (type == MSG_MINE_DETONATE) {
      reach = BlastReachOf(*mine);
    }
  } else {
    return;
  }
  pending_.push_back({address, type, std::vector<std::uint8_t>(payload.begin(), payload.end()),
                      log_.Size(), reach, TankHitState()});
}

std::optional<std::string> Orders::Judge() {
  // A blast that must not reach the tank is judged alone: another in the same frames may reach it.
  const bool blasts = std::ranges::count_if(pending_, [](const Order& order) {
                        return order.type == MSG_MINE_DETONATE;
                      }) > 1;
  std::optional<std::string> failure;
  for (Order& order : pending_) {
    if (blasts && order.reach == BlastReach::kMustNot) {
      order.reach = BlastReach::kEither;
    }
    if (!failure) {
      const std::optional<std::string> refusal = RefusalLine(order.type, order.address);
      failure =
          JudgeOne(order, refusal && log_.Since(order.logSize).find(*refusal) != std::string::npos);
    }
  }
  pending_.clear();
  return failure;
}

std::optional<std::string> Orders::JudgeOne(const Order& order, bool refused) {
  const std::string name = OrderName(order.type, order.address);
  if (IsTowerOrder(order.type)) {
    const CDefenseTower* tower = FindTower(order.address);
    if (tower == nullptr || refused) {
      return std::nullopt;
    }
    if (order.type == MSG_DEFENSE_DESCEND) {
      if (tower->IsActive()) {
        return "the tower still stands after the server's " + name;
      }
      return std::nullopt;
    }
    arena::ByteReader reader(order.payload);
    const std::uint32_t x = reader.U32();
    const std::uint32_t y = reader.U32();
    if (std::bit_cast<std::uint32_t>(tower->Destination().x) != x ||
        std::bit_cast<std::uint32_t>(tower->Destination().y) != y) {
      return "the tower does not fly to where the server's " + name +
             " sends it (neither moving nor refused with the line that names the order)";
    }
    return std::nullopt;
  }
  if (FindMine(order.address) != nullptr) {
    return "the mine is still there after the server's " + name;
  }
  const std::optional<HitState> after = TankHitState();
  if (order.reach == BlastReach::kMust && order.tankBefore && after == order.tankBefore) {
    return "the blast of the server's " + name +
           " does not reach the player's tank within its radius row's magnitude";
  }
  if (order.reach == BlastReach::kMustNot && order.tankBefore && after &&
      Reached(*order.tankBefore, *after)) {
    return "the blast of the server's " + name +
           " reaches the player's tank beyond its radius row's magnitude";
  }
  return std::nullopt;
}

std::optional<std::string> NoTank() {
  if (gGameSession.ownTank == nullptr) {
    return "the player has no tank";
  }
  return std::nullopt;
}

bool RefusedOwnTank(const CaseLog& log) {
  const std::string lines = log.Since(0);
  for (std::size_t at = lines.find(kOwnTankLine); at != std::string::npos;
       at = lines.find(kOwnTankLine, at + 1)) {
    const std::string_view line = std::string_view(lines).substr(at, lines.find('\n', at) - at);
    if (line.find(" refused") != std::string_view::npos ||
        line.find(" could not be built") != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> CheckTankState() {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const CPlayerTank& tank = *gGameSession.ownTank;
  const std::pair<const char*, float> placement[] = {{"x", tank.position[0]},
                                                     {"y", tank.position[1]},
                                                     {"z", tank.position[2]},
                                                     {"heading", tank.heading},
                                                     {"pitch", tank.pitch},
                                                     {"roll", tank.roll},
                                                     {"turret heading", tank.turretHeading},
                                                     {"barrel pitch", tank.barrelPitch}};
  for (const auto& [name, value] : placement) {
    if (!std::isfinite(value)) {
      return std::string("the player's tank's ") + name + " is no number: " + std::to_string(value);
    }
  }
  const std::pair<const char*, std::int32_t> throttles[] = {
      {"throttle", tank.throttle}, {"throttle target", tank.throttleTarget}};
  for (const auto& [name, value] : throttles) {
    if (value < -kFullThrottle || value > kFullThrottle) {
      return std::string("the player's tank's ") + name + " is " + std::to_string(value) +
             ", beyond -100 to 100";
    }
  }
  if (!(tank.battery >= 0.0f &&
        tank.battery <= static_cast<float>(std::max(tank.batteryCapacity, 0)) + 1.0f)) {
    return "the player's tank's battery is " + std::to_string(tank.battery) +
           ", beyond 0 to its capacity " + std::to_string(tank.batteryCapacity);
  }
  return std::nullopt;
}

std::optional<std::string> CheckTurning(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  // Each full turn, held (kCommandLeft, kCommandRight) or stepped, takes the force its row asks.
  const struct {
    std::uint32_t command;
    std::int32_t percent;
    const char* name;
  } turns[] = {{kCommandLeft, 100, "left"},
               {kCommandRight, -100, "right"},
               {kCommandTurnLeft100, 100, "left (stepped)"},
               {kCommandTurnRight100, -100, "right (stepped)"}};
  // The force a full turn asks of the tank's turning row (its fine row while aiming precisely).
  const auto asked = [](const CPlayerTank& tank, std::int32_t percent) {
    const float row = GetGameParamFloat(ChassisRow(tank.precisionAiming != 0
                                                       ? PARAM_DIZURORUV_MAX_FINE_TURNING_THRUST
                                                       : PARAM_DIZURORUV_MAX_TURNING_THRUST,
                                                   tank.chassis));
    return static_cast<float>(percent) * row * 0.01f;
  };
  for (const auto& turn : turns) {
    if (DrivableTank() == nullptr) {
      return std::nullopt;
    }
    controls.command(turn.command);
    controls.frame(kFrameMs);
    const CPlayerTank* tank = DrivableTank();
    if (tank == nullptr) {
      return std::nullopt;
    }
    if (tank->turboOn != 0 || tank->notUpright != 0) {
      continue;  // a turbo or a tank on its side takes no turn
    }
    const float force = asked(*tank, turn.percent);
    if (std::isfinite(force) && tank->turnForce != force) {
      return std::string("the player's tank turns ") + turn.name + " with a force of " +
             std::to_string(tank->turnForce) + ", its turning row asking " + std::to_string(force);
    }
  }
  // The way it turns, from rest (a spin of its own would read as the turn's): left, then right,
  // each on until the tank has turned a quarter either way, which a free turn does within a
  // second. The way is the force times its lever, read from the quarter's sign (a spin of many
  // turns a frame reads either way, so a turn past an eighth in one frame is not read); the force
  // is the one asked, in a turn the tank takes (its force not 0: no turbo, upright), so that a
  // command that turns the other way is told. A tank held against another (the server sweep's
  // game leaves it nose to tail behind Ruby) turns a few degrees at most, and the push moves its
  // heading either way: the server's state record first carries it, its heading kept, to the open
  // ground, where it turns freely and where the checks after take it from (as they take a tank
  // the sweep respawned there).
  if (const CPlayerTank* tank = DrivableTank(); tank != nullptr && std::isfinite(tank->heading)) {
    gGameSession.netSocket.HandleMessage({tank->Address(), MSG_TANK_STATE,
                                          StateRecordAt(kOpenGroundX, kOpenGroundY, 1.0f,
                                                        HeadingChange(0.0f, tank->heading), 0.0f)});
  }
  int settle = 0;
  for (const auto& [command, percent, name] : std::span(turns).first(2)) {
    controls.command(kCommandTurnStop);
    CPlayerTank* tank = DrivableTank();
    float heading = NAN;
    for (; tank != nullptr && tank->heading != heading && settle < kTurnFrames; ++settle) {
      heading = tank->heading;
      controls.frame(kFrameMs);
      tank = DrivableTank();
    }
    if (tank == nullptr) {
      return std::nullopt;
    }
    // A tank that spins on (no spin drag, or a drag row below 0 that speeds the spin up) never
    // comes to rest: its way cannot be read.
    if (tank->heading != heading) {
      break;
    }
    const float startHeading = tank->heading;
    controls.command(command);
    float change = 0.0f;
    float step = 0.0f;
    for (int frame = 0; frame < kTurnFrames && std::fabs(change) < kQuarterTurn; ++frame) {
      controls.frame(kFrameMs);
      if ((tank = DrivableTank()) == nullptr) {
        return std::nullopt;
      }
      const float now = HeadingChange(startHeading, tank->heading);
      step = std::fabs(now - change);
      change = now;
    }
    const float torque =
        tank->turnForce != 0.0f ? asked(*tank, percent) * tank->turningThrustPoint : 0.0f;
    if (std::fabs(change) >= kQuarterTurn && step < kEighthTurn && std::isfinite(torque) &&
        torque != 0.0f && (change > 0.0f) != (torque * kHeadingPerTorque > 0.0f)) {
      return std::string("the player's tank turns the other way than ") + name +
             ": its heading goes from " + std::to_string(startHeading) + " to " +
             std::to_string(tank->heading);
    }
  }
  controls.command(kCommandTurnStop);
  return std::nullopt;
}

std::optional<std::string> CheckDriving(const Controls& controls) {
  if (std::optional<std::string> failure = CheckTurning(controls)) {
    return failure;
  }
  CPlayerTank* tank = DrivableTank();
  if (tank == nullptr) {
    return std::nullopt;
  }
  const float start[2] = {tank->position[0], tank->position[1]};
  const float forward[2] = {tank->orientation[0][0], tank->orientation[0][1]};
  const float startHeading = tank->heading;
  const auto forwardMomentum = [&] {
    return tank->momentum[0] * forward[0] + tank->momentum[1] * forward[1];
  };
  const float startMomentum = forwardMomentum();
  controls.command(kCommandForward);
  controls.frame(kFrameMs);
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  if (tank->turboOn != 0) {
    return "the player's tank is held by a turbo that has not ended: deaf to the throttle";
  }
  const bool powered = tank->battery > 0.0f && tank->carriedFlag == 0;
  if (tank->deactivated == 0 && tank->notUpright == 0 && powered && tank->throttleTarget <= 0) {
    return "the player's tank does not answer the throttle";
  }
  for (int frame = 0; frame < kDriveFrames; ++frame) {
    controls.frame(kFrameMs);
  }
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  // The drive's force is the throttle's share of the forward row.
  const float row =
      GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MAX_FORWARD_THRUST, tank->chassis));
  const float asked = static_cast<float>(tank->throttle) * row * 0.01f;
  if (tank->throttle > 0 && tank->notUpright == 0 && std::isfinite(asked) &&
      tank->driveForce != asked) {
    return "the player's tank drives at throttle " + std::to_string(tank->throttle) +
           " with a force of " + std::to_string(tank->driveForce) + ", its forward row asking " +
           std::to_string(asked);
  }
  const auto along = [&] {
    return (tank->position[0] - start[0]) * forward[0] +
           (tank->position[1] - start[1]) * forward[1];
  };
  // A tank in the air (a zone without gravity, say) has no ground to drive on.
  const auto standsDriven = [&] {
    return tank->throttle > 0 && tank->airborne == 0 && tank->position[0] == start[0] &&
           tank->position[1] == start[1];
  };
  // A momentum or drive of the server's far beyond the tank's own can wedge it in the scenery,
  // where every move is stopped until the drag has worn that momentum down: it is driven on until
  // it moves, for a bounded time.
  for (int frame = 0; frame < kWedgedFrames && standsDriven(); ++frame) {
    controls.frame(kFrameMs);
    if ((tank = DrivableTank()) == nullptr) {
      return std::nullopt;
    }
  }
  const bool held = HeldByScenery(*tank);
  // A drive that its drive drag's constant brake outweighs (a mass row at the float's end makes
  // that brake infinite) moves the tank no more than the ground's slope does; so does one whose
  // linear drag takes the whole forward motion off within a millisecond (its row at the float's
  // end, infinity), which leaves the tank each physics step's own push and no more.
  const bool drivesOn = !(tank->driveDrag.constant * tank->CRigidBody::mass >= asked) &&
                        !(tank->driveDrag.linear * kMillisecond >= 1.0f);
  if (standsDriven() && !held && drivesOn) {
    return "the player's tank does not move when driven at full throttle";
  }
  // The way is read of a tank driven straight (one that turned on the way, its spin from rows of a
  // moment of inertia below 0, say, is not) whose drive outweighs its drive drag's constant brake
  // (an infinite one holds it where the ground's slope alone moves it; one that is no number brakes
  // nothing). A tank still sliding back from the turns before (a turning thrust point below 0
  // pushes it sideways and back) may go on backward while the drive takes that motion off: it is
  // driven forward when its forward momentum grew. A tank the scenery holds goes no way.
  const bool straight = std::fabs(HeadingChange(startHeading, tank->heading)) < kEighthTurn;
  if (tank->throttle > 0 && tank->airborne == 0 && std::isfinite(asked) && asked > 0.0f &&
      straight && drivesOn && !held && !(along() > 0.0f) && !(forwardMomentum() > startMomentum)) {
    return "the player's tank driven forward goes " + std::to_string(-along()) + " backward";
  }
  controls.command(kCommandThrottleZero);
  for (int frame = 0; frame < kStopFrames && tank->throttle != 0; ++frame) {
    controls.frame(kLongFrameMs);
    if ((tank = DrivableTank()) == nullptr) {
      return std::nullopt;
    }
  }
  if (tank->throttle != 0) {
    return "the player's tank stays at throttle " + std::to_string(tank->throttle) +
           " after the throttle is taken back";
  }
  return std::nullopt;
}

std::optional<std::string> CheckTurboEnds(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  CPlayerTank* tank = DrivableTank();
  if (tank == nullptr || tank->turboOn != 0) {
    return std::nullopt;
  }
  // The design screen's vehicle carries no turbo: the catalogue's is fitted for the check, and
  // taken out after.
  const auto turbo = std::ranges::find_if(kModuleCatalogue, [](const ModuleEntry& entry) {
    return entry.Filled() && std::string_view(entry.name) == "Turbo Boost";
  });
  const void* const fitted = tank->modules[kTurboModule];
  if (fitted == nullptr && turbo != kModuleCatalogue.end()) {
    tank->modules[kTurboModule] = &*turbo;
  }
  std::optional<std::string> failure;
  for (const bool drained : {false, true}) {
    if (failure || (tank = DrivableTank()) == nullptr || tank->turboOn != 0) {
      break;
    }
    const float drain = GetGameParamFloat(PARAM_TURBO_BOOST_DRAIN);
    if (drained) {
      if (!(drain > 0.0f)) {
        break;  // no drain can run the battery out
      }
      // Half of a drain beyond the full battery (infinity, the float's end) is no charge the
      // battery can hold: half of the full one runs out so too.
      tank->battery =
          std::min(drain, static_cast<float>(std::max(tank->batteryCapacity, 1))) / 2.0f;
    } else {
      tank->battery = static_cast<float>(std::max(tank->batteryCapacity, 1));
    }
    // With no spare battery, the drain runs the battery out when it takes the whole charge: a
    // drain row at or above a full battery's (infinity, FLT_MAX) runs out the full one too.
    tank->stocks[kSpareBatteryStock] = 0;
    const bool runsOut = drain >= tank->battery;
    tank->stocks[kTurboStock] = std::max(tank->stocks[kTurboStock], 1);
    const std::int32_t stock = tank->stocks[kTurboStock];
    const std::string bought =
        std::string("a turbo bought on ") + (drained   ? "a battery that runs out during its drain"
                                             : runsOut ? "a full battery that its drain runs out"
                                                       : "a full battery");
    // A turbo starts on the ground, right side up; it takes one from the stock as it does, which
    // tells a start even when its row ends it in the same frame. The tank stands so before the
    // command and after its frame: one that leaves the ground in that frame (still rolling from
    // the turbo before, it meets a bump or another tank) may do so before the command is taken.
    const bool mayStart =
        tank->modules[kTurboModule] != nullptr && tank->upsideDown == 0 && tank->airborne == 0;
    controls.command(kCommandTurbo);
    controls.frame(kFrameMs);
    if ((tank = DrivableTank()) == nullptr) {
      break;
    }
    if (mayStart && tank->upsideDown == 0 && tank->airborne == 0 &&
        tank->stocks[kTurboStock] != stock - 1) {
      failure = "the Turbo command does nothing: " + bought + " does not start";
      break;
    }
    if (tank->turboOn == 0) {
      continue;  // the turbo did not start (not upright, in the air) or is already over
    }
    const std::int32_t row = GetGameParamInt(PARAM_TURBO_BOOST_DURATION);
    if (row > kLongestTurboMs) {
      break;  // a long turbo is the row's own
    }
    // All but the last millisecond of the duration in one frame, after which the turbo goes on;
    // then the rest and one frame more, in which it ends.
    const std::uint32_t lasts = row < 0 ? 0 : static_cast<std::uint32_t>(runsOut ? row / 2 : row);
    const std::string ofRow = " ms later, its duration row being " + std::to_string(row) + " ms";
    if (lasts > 1) {
      controls.frame(lasts - 1);
      if ((tank = DrivableTank()) != nullptr && tank->turboOn == 0) {
        failure = bought + " has ended " + std::to_string(lasts - 1) + ofRow;
        break;
      }
    }
    if (tank != nullptr && tank->turboOn != 0) {
      controls.frame(std::min(lasts, 1u) + kFrameMs);
      if ((tank = DrivableTank()) != nullptr && tank->turboOn != 0) {
        failure = bought + " has not ended " + std::to_string(lasts + kFrameMs) + ofRow;
      }
    }
  }
  if (CPlayerTank* own = gGameSession.ownTank; own != nullptr && fitted == nullptr) {
    own->modules[kTurboModule] = nullptr;
  }
  return failure;
}

std::optional<std::string> CheckMineBlasts(const Controls& controls, Orders& orders) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const CPlayerTank* tank = DrivableTank();
  if (tank == nullptr) {
    return std::nullopt;
  }
  // Each kind at each share of its radius row's magnitude from the tank, along x (a radius that is
  // no number, or none, at the tank only), made together, settled on the ground, then detonated
  // one a frame: those beyond the radius first, then inward, so that a blast that destroys the
  // tank comes last.
  std::vector<std::uint32_t> ids;
  for (std::size_t share = std::size(kBlastShares); share-- > 0;) {
    for (std::int32_t kind = CMine::kDetonation; kind <= CMine::kDeactivator; ++kind) {
      const float radius = std::fabs(GetGameParamFloat(BlastRowsOf(kind)->radius));
      const float away = std::isfinite(radius) ? kBlastShares[share] * radius : 0.0f;
      if (share != 0 && !(away > 0.0f && away <= kFarthestMine)) {
        continue;
      }
      const auto id = KIND_MINE_A | (0x100u + 0x10u * static_cast<std::uint32_t>(share) +
                                     static_cast<std::uint32_t>(kind));
      arena::ByteWriter record;
      record.U32(static_cast<std::uint32_t>(kind));
      record.U32(id);
      record.U32(3);   // another team than the tank's
      record.U32(id);  // laid by no tank
      record.F32(tank->position[0] + away);
      record.F32(tank->position[1]);
      record.F32(tank->position[2]);
      const std::vector<std::uint8_t> create = record.Take();
      gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_CREATE_MINE, create});
      ids.push_back(id);
    }
  }
  const auto falling = [&ids] {
    return std::ranges::any_of(ids, [](std::uint32_t id) {
      const CMine* mine = FindMine(id);
      return mine != nullptr && mine->IsFalling();
    });
  };
  controls.frame(kFrameMs);
  for (int frame = 0; frame < kMineFallFrames && falling(); ++frame) {
    controls.frame(kFrameMs);
  }
  for (const std::uint32_t id : ids) {
    if (FindMine(id) == nullptr) {
      return "the server's mine " + Hex(id) + " was not made";
    }
    arena::ByteWriter owner;
    owner.U32(id);
    const std::vector<std::uint8_t> detonate = owner.Take();
    orders.Sending(id, MSG_MINE_DETONATE, detonate);
    gGameSession.netSocket.HandleMessage({id, MSG_MINE_DETONATE, detonate});
    controls.frame(kFrameMs);
  }
  return std::nullopt;
}

void MakeTower(std::uint32_t id, float x, float y) {
  arena::ByteWriter create;
  create.U32(id);
  create.U32(1);  // a colour
  create.U32(0);
  create.U32(0);
  create.F32(x);
  create.F32(y);
  gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_CREATE_DEFENSE, create.Take()});
}

std::optional<std::string> CheckTowerFlight(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const CPlayerTank* tank = gGameSession.ownTank;
  const float speed = GetGameParamFloat(PARAM_DEFENSE_MOVING_SPEED);
  if (!(speed >= kSlowestTower && speed <= kFastestTower)) {
    return std::nullopt;  // a flight too slow to wait for, or too fast to steer, is the row's own
  }
  // A tower starts and cruises below the world's ceiling: one the server put out of reach (no
  // number, or farther than a float steps by less than the flight's frames move) flies nowhere.
  if (!(std::fabs(gWorldCeiling) <= kHighestCeiling)) {
    return std::nullopt;
  }
  // A tower made beside the tank, sent a little way off.
  constexpr std::uint32_t kId = kFlightTower;
  const float from[2] = {tank->position[0] + kTowerOffset[0], tank->position[1] + kTowerOffset[1]};
  const float to[2] = {from[0] + kTowerFlight[0], from[1] + kTowerFlight[1]};
  MakeTower(kId, from[0], from[1]);
  controls.frame(kFrameMs);
  if (FindTower(kId) == nullptr) {
    return "the server's tower " + Hex(kId) + " was not made";
  }
  arena::ByteWriter move;
  move.F32(to[0]);
  move.F32(to[1]);
  move.F32(0.0f);
  gGameSession.netSocket.HandleMessage({kId, MSG_DEFENSE_MOVE, move.Take()});
  const CDefenseTower* tower = FindTower(kId);
  std::uint32_t flown = 0;
  for (; tower != nullptr && flown < kTowerFlightMs &&
         !(tower->Pose().x == to[0] && tower->Pose().y == to[1]);
       flown += kTowerFrameMs) {
    controls.frame(kTowerFrameMs);
    tower = FindTower(kId);
  }
  if (tower == nullptr) {
    return "the server's tower " + Hex(kId) + " is gone during its flight";
  }
  if (!(tower->Pose().x == to[0] && tower->Pose().y == to[1])) {
    return "the tower sent from (" + std::to_string(from[0]) + ", " + std::to_string(from[1]) +
           ") to (" + std::to_string(to[0]) + ", " + std::to_string(to[1]) + ") is at (" +
           std::to_string(tower->Pose().x) + ", " + std::to_string(tower->Pose().y) + ") " +
           std::to_string(flown) + " ms later, its speed row being " + std::to_string(speed);
  }
  return std::nullopt;
}

std::optional<std::string> CheckTurret(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  CPlayerTank* tank = DrivableTank();
  if (tank == nullptr || tank->satelliteView != 0) {
    return std::nullopt;
  }
  controls.command(kCommandCenterTurret);
  controls.frame(kFrameMs);
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  const float horizontal =
      GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_HORIZONTAL_TURRET_FACTOR, tank->chassis));
  const std::int32_t ramp = GetGameParamInt(PARAM_TURRET_TIME_TO_FULL_SPEED);
  const float startHeading = tank->turretHeading;
  controls.command(kCommandSwivelLeft);
  // The command's frame, in which the ramp's time starts, and one more: at full pace the turret
  // would move the frame's share of its factor; the ramp's first frame allows the square of the
  // share of the ramp's time gone.
  controls.frame(kFrameMs);
  controls.frame(kFrameMs);
  if ((tank = DrivableTank()) == nullptr || tank->precisionLock != 0) {
    return std::nullopt;
  }
  // The command sends the target off the centre, to the left, on a turret that swivels at all (its
  // range above 0) of a tank that takes commands (not deactivated).
  if (tank->deactivated == 0 && tank->turretRange > 0.0f && tank->turretHeadingTarget == 0.0f) {
    return "the Swivel Left command does nothing: the turret's target stays at the centre, its "
           "range being " +
           std::to_string(tank->turretRange);
  }
  const float target = tank->turretHeadingTarget;
  const float moved = std::fabs(tank->turretHeading - startHeading);
  const float ramped = ramp > 0 ? std::min(1.0f, 2.0f * kFrameMs / static_cast<float>(ramp)) : 1.0f;
  const float allowed = 2.0f * kFrameMs * kTurretPace * std::fabs(horizontal) * ramped * ramped;
  if (std::isfinite(allowed) && moved > allowed * (1.0f + kTurretSlack)) {
    return "the turret swivels " + std::to_string(moved) + " in its first " +
           std::to_string(2 * kFrameMs) + " ms, its pace and ramp of " + std::to_string(ramp) +
           " ms allowing " + std::to_string(allowed);
  }
  // On until it reaches the target, when the factor and the ramp make that a wait of less than a
  // minute.
  const float wait = static_cast<float>(std::max(ramp, 0)) +
                     2.0f * std::fabs(target - startHeading) / (kTurretPace * horizontal);
  if (!(horizontal > 0.0f && wait < kLongestTurretWaitMs)) {
    return std::nullopt;
  }
  for (float waited = 0.0f; waited <= wait && tank->turretHeading != target;
       waited += kLongFrameMs) {
    controls.frame(kLongFrameMs);
    if ((tank = DrivableTank()) == nullptr || tank->turretHeadingTarget != target) {
      return std::nullopt;
    }
  }
  if (!std::isfinite(tank->turretHeading) || !std::isfinite(tank->barrelPitch)) {
    return "the turret's heading or pitch is no number: " + std::to_string(tank->turretHeading) +
           ", " + std::to_string(tank->barrelPitch);
  }
  if (tank->turretHeading != target) {
    return "the turret swivelled to " + std::to_string(target) + " is at " +
           std::to_string(tank->turretHeading) + " after " + std::to_string(wait) + " ms";
  }
  controls.command(kCommandCenterTurret);
  return std::nullopt;
}

std::optional<std::string> CheckTowerFire(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const CPlayerTank* tank = DrivableTank();
  const CDefenseTower* tower = FindTower(kFlightTower);
  const std::int32_t rate = GetGameParamInt(PARAM_DEFENSE_FIRE_RATE);
  if (tank == nullptr || tower == nullptr ||
      !(rate >= static_cast<std::int32_t>(kFrameMs) && rate <= kLongestFireRate)) {
    return std::nullopt;  // a rate shorter than a frame fires every frame, as the row says
  }
  // The hits the tank reports to the server, of this tower's shots.
  const auto hits = [] {
    int count = 0;
    std::uint32_t length = 0;
    while (const MailboxMessagePtr message = gGameSession.netSocket.Receive(length)) {
      arena::ByteReader reader(message->Bytes());
      reader.Skip(12);  // the tank, the damage, the side
      count += message->type == MSG_TANK_HIT && reader.U32() == kFlightTower ? 1 : 0;
    }
    return count;
  };
  hits();
  arena::ByteWriter target;
  target.U32(tank->Address());
  gGameSession.netSocket.HandleMessage({kFlightTower, MSG_DEFENSE_TARGET, target.Take()});
  // The window holds the first shot and kTowerShots more at the row's rate.
  const std::uint32_t window = static_cast<std::uint32_t>(rate) * kTowerShots + kFrameMs;
  int count = 0;
  for (std::uint32_t waited = 0; waited < window; waited += kFrameMs) {
    controls.frame(kFrameMs);
    count += hits();
    if (DrivableTank() == nullptr) {
      return std::nullopt;
    }
  }
  if (count > static_cast<int>(kTowerShots) + 1) {
    return "the tower tracking the player's tank hits it " + std::to_string(count) + " times in " +
           std::to_string(window) + " ms, its fire rate row being " + std::to_string(rate) + " ms";
  }
  return std::nullopt;
}

void FitShield() {
  CDesignScreen* screen = gGameSession.designScreen.get();
  const auto shield = std::ranges::find_if(kModuleCatalogue, [](const ModuleEntry& entry) {
    return entry.Filled() && std::string_view(entry.name) == "Shield";
  });
  if (screen == nullptr || shield == kModuleCatalogue.end()) {
    return;
  }
  Loadout& bays = screen->GetLoadout();
  if (const auto free = std::ranges::find(bays, 0u); free != bays.end()) {
    *free = static_cast<std::uint32_t>(shield - kModuleCatalogue.begin());
  }
}

std::optional<std::string> CheckTimeOfDay(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const auto send = [](std::uint32_t type, std::span<const std::uint32_t> words) {
    arena::ByteWriter payload;
    for (const std::uint32_t word : words) {
      payload.U32(word);
    }
    gGameSession.netSocket.HandleMessage({kSessionAddress, type, payload.Take()});
  };
  CAtmosphere& atmosphere = gGameSession.atmosphere;
  const SkyState& sky = atmosphere.Sky();
  const auto stepsOff = [&](std::int32_t asked, const char* after) -> std::optional<std::string> {
    const std::int32_t step = atmosphere.DayClock().TimeOfDayStep();
    if (step != asked || sky.step != asked) {
      return std::string("the time of day is step ") + std::to_string(step) + " (the sky's " +
             std::to_string(sky.step) + ") after the server's " + after + " asking step " +
             std::to_string(asked);
    }
    return std::nullopt;
  };
  const std::uint32_t timeOfDay[] = {kCheckedStep, kCheckedTarget, 0, 0, 0, 0};
  send(MSG_TIME_BASE, kOverTimeBase);
  send(MSG_TIME_OF_DAY, timeOfDay);
  controls.frame(kFrameMs);
  if (std::optional<std::string> failure =
          stepsOff(static_cast<std::int32_t>(kCheckedStep), "MSG_TIME_OF_DAY")) {
    return failure;
  }
  // The world's ambient light definition takes the step's level, unless a lightning flash lights
  // the arena.
  const float level = AmbientTable[kCheckedStep];
  if (sky.world != nullptr &&
      r3xFindTagOfType(sky.world, "GLOBALAMBIENT_LIGHTDEF", R3X_TYPE_LIGHT_DEF) != nullptr &&
      !gLightningFlash && atmosphere.Ambient().gAmbientLevel != level) {
    return "the ambient light is " + std::to_string(atmosphere.Ambient().gAmbientLevel) +
           " after the server's MSG_TIME_OF_DAY asking step " + std::to_string(kCheckedStep) +
           " of level " + std::to_string(level);
  }
  send(MSG_TIME_BASE, kDawnTimeBase);
  controls.frame(kFrameMs);
  // The day clock is the message's, and has run on by the hundredths of the frame at most.
  if (!(sky.dayClock >= kDawnTimeBase[0] && sky.dayClock <= kDawnTimeBase[0] + kFrameMs / 10)) {
    return "the sky's day clock is " + std::to_string(sky.dayClock) +
           " after the server's MSG_TIME_BASE setting it to " + std::to_string(kDawnTimeBase[0]);
  }
  return stepsOff(kDawnStep, "MSG_TIME_BASE of a dawn half run");
}

std::optional<std::string> CheckShieldShare(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  CPlayerTank* tank = DrivableTank();
  if (tank == nullptr) {
    return std::nullopt;
  }
  // The hits the tank reports of shots that reached it: another hit than the server's.
  const auto otherHits = [] {
    bool hit = false;
    std::uint32_t length = 0;
    while (const MailboxMessagePtr message = gGameSession.netSocket.Receive(length)) {
      hit = hit || message->type == MSG_TANK_HIT;
    }
    return hit;
  };
  // A frame without a hit: armour or crits that fall in it fall by something else (a landing's
  // damage, a shot), and the hits' armour is then judged only in its range.
  otherHits();
  const std::int32_t armorBefore = tank->armor;
  const std::int32_t critsBefore = tank->crits;
  controls.frame(kHitFrameMs);
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  const bool armorHeld = tank->armor == armorBefore && tank->crits == critsBefore && !otherHits();
  for (const ShieldHit& hit : kShieldHits) {
    if (tank->alive == 0 || tank->damageLevel < 0) {
      return std::nullopt;
    }
    // The energy step, which charges the shields, is not due in the hit's frame.
    if (static_cast<std::int32_t>(tank->nextEnergyTick - gFrameTime) <=
        static_cast<std::int32_t>(kHitFrameMs)) {
      controls.frame(kHitFrameMs);
      if ((tank = DrivableTank()) == nullptr) {
        return std::nullopt;
      }
      otherHits();
    }
    const ShieldState before = ShieldStateOf(*tank);
    const std::uint32_t energyTick = tank->nextEnergyTick;
    const std::int32_t q = GetGameParamInt(hit.share);
    arena::ByteWriter payload;
    payload.I32(hit.damage);
    payload.U32(0);  // no tank's hit
    payload.U32(hit.sides);
    payload.I32(hit.kind);
    gGameSession.netSocket.HandleMessage({tank->Address(), MSG_TANK_HIT, payload.Take()});
    controls.frame(kHitFrameMs);
    if ((tank = DrivableTank()) == nullptr) {
      return std::nullopt;
    }
    const ShieldState after = ShieldStateOf(*tank);
    const std::string what = "a hit of " + std::to_string(hit.damage) + " of kind " +
                             std::to_string(hit.kind) + " on sides " + std::to_string(hit.sides) +
                             ", its shield share row being " + std::to_string(q) + "%, leaves " +
                             Describe(after) + " of " + Describe(before);
    if (after.front < 0 || after.rear < 0 || after.armor < 0) {
      return what + ": below 0";
    }
    // In a frame in which nothing else moved them, the hit raises neither shield nor the armour,
    // and for a share of 0 to 100 they are what its arithmetic gives.
    if (tank->nextEnergyTick != energyTick || otherHits()) {
      continue;
    }
    if (after.front > before.front || after.rear > before.rear || after.armor > before.armor) {
      return what + ": more than before it";
    }
    if (q < 0 || q > 100) {
      continue;
    }
    const ShieldState expected = AfterHit(before, hit, q);
    if (after.front != expected.front || after.rear != expected.rear ||
        (armorHeld && after.armor != expected.armor)) {
      return what + ", where its share taken once leaves " + Describe(expected);
    }
  }
  return std::nullopt;
}

namespace {

// The player's tank, drivable, when the next two frames hold no energy step (whose charge and
// drain would move the battery and the shields): frames run until the step has come.
CPlayerTank* BeforeNoEnergyStep(const Controls& controls) {
  // The step comes every quarter second: within that many frames, whatever the frames before.
  for (int frame = 0; frame <= kEnergyStepFrames; ++frame) {
    const CPlayerTank* tank = DrivableTank();
    if (tank == nullptr || static_cast<std::int32_t>(tank->nextEnergyTick - gFrameTime) >
                               static_cast<std::int32_t>(2 * kFrameMs)) {
      break;
    }
    controls.frame(kFrameMs);
  }
  return DrivableTank();
}

// What the player's tank sent the server since the last look: the payloads of the messages of a
// type, and whether it reported a shot's hit (a tower's, say), whose push and damage are the
// shot's own.
struct SentSince {
  std::vector<std::vector<std::uint8_t>> ofType;
  bool shotHit = false;
};
SentSince Sent(std::uint32_t type) {
  SentSince sent;
  std::uint32_t length = 0;
  while (const MailboxMessagePtr message = gGameSession.netSocket.Receive(length)) {
    if (message->type == type) {
      const auto bytes = message->Bytes();
      sent.ofType.emplace_back(bytes.begin(), bytes.end());
    }
    sent.shotHit = sent.shotHit || message->type == MSG_TANK_HIT;
  }
  return sent;
}

// The hits of CheckHitKinds, each judged.
std::optional<std::string> HitWithEachKind(const Controls& controls) {
  for (const HitKind& hitKind : kHitKinds) {
    const CPlayerTank* tank = DrivableTank();
    if (tank == nullptr || tank->damageLevel < 0 || tank->crits <= 0) {
      return std::nullopt;  // a tank destroyed takes no more hits
    }
    if ((tank = BeforeNoEnergyStep(controls)) == nullptr || tank->crits <= 0) {
      return std::nullopt;
    }
    const HitState before = *TankHitState();
    Sent(MSG_TANK_HIT);
    arena::ByteWriter hit;
    hit.I32(kHitDamage);
    hit.U32(0);  // no tank's hit
    hit.U32(kBothSides);
    hit.I32(hitKind.kind);
    gGameSession.netSocket.HandleMessage({tank->Address(), MSG_TANK_HIT, hit.Take()});
    controls.frame(kFrameMs);
    if (DrivableTank() == nullptr) {
      return std::nullopt;
    }
    if (Sent(MSG_TANK_HIT).shotHit) {
      continue;  // a shot hit the tank in the frame too
    }
    const HitState after = *TankHitState();
    const std::string what = "a hit of " + std::to_string(kHitDamage) + " of kind " +
                             std::to_string(hitKind.kind) + " on both sides";
    const std::pair<const char*, std::int32_t HitState::*> points[] = {
        {"armour", &HitState::armor},
        {"front shield", &HitState::frontShield},
        {"rear shield", &HitState::rearShield},
        {"crits", &HitState::crits}};
    for (const auto& [name, field] : points) {
      if (after.*field > before.*field || after.*field < std::min(before.*field, 0)) {
        return what + " takes the " + name + " from " + std::to_string(before.*field) + " to " +
               std::to_string(after.*field);
      }
    }
    const auto lost = [&](std::int32_t HitState::*field) {
      return std::int64_t{before.*field} - after.*field;
    };
    const std::int64_t share = std::clamp(GetGameParamInt(hitKind.shieldShare), 0, 100);
    const std::int64_t absorbed = kHitDamage * share / 100;
    const std::int64_t shieldsLost = lost(&HitState::frontShield) + lost(&HitState::rearShield);
    const std::int64_t hullLost = lost(&HitState::armor) + lost(&HitState::crits);
    const std::int64_t shieldsMost =
        absorbed * (hitKind.kind == kPlasmaHitKind ? kPlasmaShieldFactor : 1);
    if (shieldsLost > shieldsMost) {
      return what + " takes " + std::to_string(shieldsLost) +
             " from the shields, their share row " + std::to_string(share) + "% allowing " +
             std::to_string(shieldsMost);
    }
    if (hullLost > kHitDamage) {
      return what + " takes " + std::to_string(hullLost) + " from the armour and crits";
    }
    if (after.crits > 0 && hullLost + shieldsLost < kHitDamage - 1) {
      return what + " takes only " + std::to_string(hullLost + shieldsLost) +
             " from the armour, shields and crits together";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckHitKinds(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  // A side with fewer shield points than a hit's share takes is given some for the check, so that
  // each kind's share is seen taken on both sides, and has them taken back after.
  CPlayerTank* const shielded = DrivableTank();
  const bool given = shielded != nullptr &&
                     (shielded->frontShield < kGivenShield || shielded->rearShield < kGivenShield);
  const std::int32_t shields[2] = {given ? shielded->frontShield : 0,
                                   given ? shielded->rearShield : 0};
  if (given) {
    shielded->frontShield = std::max(shielded->frontShield, kGivenShield);
    shielded->rearShield = std::max(shielded->rearShield, kGivenShield);
  }
  const std::optional<std::string> failure = HitWithEachKind(controls);
  if (CPlayerTank* own = gGameSession.ownTank; given && own == shielded) {
    own->frontShield = shields[0];
    own->rearShield = shields[1];
  }
  return failure;
}

std::vector<std::uint8_t> StateRecordAt(float x, float y, float z, float heading, float roll) {
  arena::ByteWriter record;
  for (const float value : {x, y, z, heading, 0.0f, roll}) {
    record.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32.0f)));
  }
  std::vector<std::uint8_t> bytes = record.Take();
  bytes.resize(kTankStateRecordSize);
  return bytes;
}

void MakeServerTank(std::uint32_t address, const char* name, const float* place, float heading) {
  const testserver::Action create = testserver::MakeTankCreate(address, 0, 1, name, place, heading);
  gGameSession.netSocket.HandleMessage(
      {kSessionAddress, MSG_CREATE_TANK,
       testserver::BuildPayload(create.payload, testserver::PayloadSources{})});
}

namespace {

// The player's tank, ready to fire (its fire interval waited out) in a frame without an energy
// step; none when it is not drivable or its interval is too long to wait for.
CPlayerTank* ReadyToFire(const Controls& controls) {
  CPlayerTank* tank = DrivableTank();
  if (tank != nullptr && tank->weaponReady == 0) {
    if (tank->fireInterval > kLongestFireIntervalMs) {
      return nullptr;  // an interval that long is the row's own
    }
    controls.frame(tank->fireInterval + kFrameMs);
  }
  tank = BeforeNoEnergyStep(controls);
  return tank != nullptr && tank->weaponReady != 0 ? tank : nullptr;
}

// Each gun of the loadout fired once: the cannon with each shell, then each laser; an ammunition
// gun takes one from its stock, an energy gun its drain row from the battery.
std::optional<std::string> FireEachGun(const Controls& controls, int guns) {
  for (int round = 0; round < guns; ++round) {
    if (round > 0) {
      controls.command(round < 3 ? kCommandNextShell : kCommandNextWeapon);
      controls.frame(kFrameMs);
    }
    CPlayerTank* tank = ReadyToFire(controls);
    if (tank == nullptr) {
      return std::nullopt;
    }
    const std::uint32_t word = tank->weaponWord & 0xFFFFu;
    const auto gun = std::ranges::find(kGuns, word, &GunRow::type);
    if (gun == std::end(kGuns)) {
      return "the loadout's weapon " + std::to_string(round + 1) + " has the word " +
             std::to_string(word) + ", no gun's";
    }
    const bool energy = gun->drain != kNoDrain;
    const float drain = energy ? GetGameParamFloat(gun->drain) : 0.0f;
    const float battery = tank->battery;
    const std::int32_t spares = tank->stocks[kSpareBatteryStock];
    const std::int32_t stock = energy ? 0 : tank->stocks[gun->stock];
    Sent(MSG_TANK_FIRE);
    // The trigger pulled in a frame is fired in the next.
    controls.command(kCommandFireTrigger);
    controls.frame(kFrameMs);
    controls.frame(kFrameMs);
    if ((tank = DrivableTank()) == nullptr) {
      return std::nullopt;
    }
    const std::size_t shots = Sent(MSG_TANK_FIRE).ofType.size();
    const std::string what = "the gun of word " + std::to_string(word);
    // A shot is due when the stock holds one, or the battery more than the drain, which takes no
    // spare (a drain that is no number or 0 or below is the row's own).
    const bool due = energy ? std::isfinite(drain) && drain > 0.0f && battery > drain : stock > 0;
    if (due && shots != 1) {
      return what + " fired once fires " + std::to_string(shots) + " shots";
    }
    if (shots == 0) {
      continue;
    }
    if (!energy && tank->stocks[gun->stock] != stock - 1) {
      return what + " fired once takes its stock from " + std::to_string(stock) + " to " +
             std::to_string(tank->stocks[gun->stock]);
    }
    if (energy && due && tank->phaseMultiplierOn == 0 &&
        (tank->stocks[kSpareBatteryStock] != spares || tank->battery != battery - drain)) {
      return what + " fired once takes the battery from " + std::to_string(battery) + " to " +
             std::to_string(tank->battery) + ", its drain row being " + std::to_string(drain);
    }
  }
  return std::nullopt;
}

// Each missile of the loadout launched once, and each mine laid: one from its stock, the missile's
// kind reported, the mine's kind reported where the tank stands.
std::optional<std::string> LaunchEachMissileAndMine(const Controls& controls) {
  struct Launch {
    std::uint32_t command;
    std::uint32_t sent;  // the message the tank reports it with
    std::int32_t kind;
    std::size_t stock;
  };
  std::vector<Launch> launches;
  for (const MissileRow& row : kMissiles) {
    if (row.kind != CMissile::kGuided) {
      launches.push_back({row.command, MSG_CREATE_MISSILE, row.kind, row.stock});
    }
  }
  launches.push_back({kCommandProximity, MSG_CREATE_MINE, 2, kProximityMineStock});
  launches.push_back({kCommandDeactivatorMine, MSG_CREATE_MINE, 3, kDeactivatorMineStock});
  for (const Launch& launch : launches) {
    CPlayerTank* tank = ReadyToFire(controls);
    if (tank == nullptr) {
      return std::nullopt;
    }
    const std::int32_t stock = tank->stocks[launch.stock];
    const float at[2] = {tank->position[0], tank->position[1]};
    Sent(launch.sent);
    controls.command(launch.command);
    controls.frame(kFrameMs);
    if ((tank = DrivableTank()) == nullptr) {
      return std::nullopt;
    }
    const std::vector<std::vector<std::uint8_t>> sent = Sent(launch.sent).ofType;
    const std::string what =
        "the command " + Hex(launch.command) + " (kind " + std::to_string(launch.kind) + ")";
    if (stock > 0 && sent.size() != 1) {
      return what + " with " + std::to_string(stock) + " in stock launches " +
             std::to_string(sent.size());
    }
    if (sent.empty()) {
      continue;
    }
    if (tank->stocks[launch.stock] != stock - 1) {
      return what + " takes its stock from " + std::to_string(stock) + " to " +
             std::to_string(tank->stocks[launch.stock]);
    }
    arena::ByteReader reader(sent.front());
    if (launch.sent == MSG_CREATE_MISSILE) {
      reader.Skip(4);  // the tank
    }
    const std::int32_t kind = reader.I32();
    if (kind != launch.kind) {
      return what + " reports kind " + std::to_string(kind);
    }
    if (launch.sent == MSG_CREATE_MINE) {
      reader.Skip(12);  // the mine's id, team and layer
      const float x = reader.F32();
      const float y = reader.F32();
      if (!(std::fabs(x - at[0]) <= kMineDrift && std::fabs(y - at[1]) <= kMineDrift)) {
        return what + " lays its mine at (" + std::to_string(x) + ", " + std::to_string(y) +
               "), the tank standing at (" + std::to_string(at[0]) + ", " + std::to_string(at[1]) +
               ")";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckLoadoutFire(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  CPlayerTank* tank = DrivableTank();
  CDesignScreen* screen = gGameSession.designScreen.get();
  if (tank == nullptr || screen == nullptr) {
    return std::nullopt;
  }
  // The design screen's cannon with its shells, its lasers, its launcher with every missile but
  // the guided one (which takes the keys while it flies) and the mines the tank lays alone (the
  // detonation mine waits for its detonator): fifteen bays.
  Loadout loadout{};
  std::size_t bays = 0;
  int guns = 0;
  for (std::size_t slot = 0; slot < kModuleCatalogue.size() && bays < loadout.size(); ++slot) {
    const ModuleEntry& entry = kModuleCatalogue[slot];
    const bool fitted =
        entry.Filled() && (entry.kind == kKindCannon || entry.kind == kKindShells ||
                           entry.kind == kKindLaser || entry.kind == kKindMissileLauncher ||
                           (entry.kind == kKindMissile && entry.weapon != kGuidedMissileWeapon) ||
                           (entry.kind == kKindMine && entry.weapon != kDetonationMineWeapon));
    if (fitted) {
      loadout[bays++] = static_cast<std::uint32_t>(slot);
      guns += entry.kind == kKindShells || entry.kind == kKindLaser ? 1 : 0;
    }
  }
  const Loadout designed = screen->GetLoadout();
  screen->GetLoadout() = loadout;
  // The server's respawn where the tank stands gives it the loadout, on a full battery.
  gGameSession.netSocket.HandleMessage(
      {tank->Address(), MSG_TANK_RESPAWN,
       StateRecordAt(tank->position[0], tank->position[1], 1.0f, tank->heading, 0.0f)});
  controls.frame(kFrameMs);
  std::optional<std::string> failure;
  if ((tank = DrivableTank()) != nullptr) {
    tank->battery = static_cast<float>(tank->batteryCapacity);
    failure = FireEachGun(controls, guns);
    if (!failure) {
      failure = LaunchEachMissileAndMine(controls);
    }
  }
  screen->GetLoadout() = designed;
  return failure;
}

namespace {

// Where a free flag stands at (x, y), having fallen from `z`: its drop height above the ground.
bool StandsFree(const CFlag& flag, float x, float y, float z) {
  float point[3] = {x, y, z};
  float ground = 0.0f;
  if (gArenaMap != nullptr) {
    gArenaMap->GroundHeight(point, &ground);
  }
  const R3xPlacement& at = flag.Pose();
  return flag.IsFree() && std::fabs(at.x - x) <= kFlagSlack && std::fabs(at.y - y) <= kFlagSlack &&
         std::fabs(at.z - (ground + CFlag::kDropHeight)) <= kFlagSlack;
}

std::string FlagPlace(const CFlag& flag) {
  return "(" + std::to_string(flag.Pose().x) + ", " + std::to_string(flag.Pose().y) + ", " +
         std::to_string(flag.Pose().z) + ")" + (flag.IsFree() ? "" : ", carried");
}

// Whether the flag rides with the tank: at its point, from its height to its carry height above.
bool RidesWith(const CFlag& flag, const CPlayerTank& tank) {
  const R3xPlacement& at = flag.Pose();
  return !flag.IsFree() && std::fabs(at.x - tank.position[0]) <= kFlagSlack &&
         std::fabs(at.y - tank.position[1]) <= kFlagSlack &&
         at.z >= tank.position[2] - kFlagSlack &&
         at.z <= tank.position[2] + CFlag::kCarryHeight + kFlagSlack;
}

// The frames an order of the server's is given to act, then the flag, when there is one.
const CFlag* AfterFlagFrames(const Controls& controls) {
  for (int frame = 0; frame < kFlagFrames; ++frame) {
    controls.frame(kFrameMs);
  }
  return FindFlag(kCarriedFlag);
}

// The flag's course of CheckFlagCarried, on the drivable tank that carries none.
std::optional<std::string> CarryFlag(const Controls& controls, const CPlayerTank& start) {
  const std::string gone = "the server's flag " + Hex(kCarriedFlag) + " is gone";
  const float made[3] = {start.position[0] + kFlagOffset[0], start.position[1] + kFlagOffset[1],
                         start.position[2]};
  arena::ByteWriter create;
  create.U32(kCarriedFlag);
  create.U32(1);  // a team
  create.F32(made[0]);
  create.F32(made[1]);
  create.F32(made[2]);
  create.U32(0);  // no carrier
  gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_CREATE_FLAG, create.Take()});
  const CFlag* flag = AfterFlagFrames(controls);
  if (flag == nullptr) {
    return "the server's flag " + Hex(kCarriedFlag) + " was not made";
  }
  if (!StandsFree(*flag, made[0], made[1], made[2])) {
    return "the flag made at (" + std::to_string(made[0]) + ", " + std::to_string(made[1]) +
           ") stands at " + FlagPlace(*flag);
  }
  // Taken by the player's tank, it rides with it, also when the tank drives, which it does no
  // faster than the throttle its with-flag row allows.
  arena::ByteWriter taken;
  taken.U32(start.Address());
  gGameSession.netSocket.HandleMessage({kCarriedFlag, MSG_FLAG_TAKEN, taken.Take()});
  flag = AfterFlagFrames(controls);
  const CPlayerTank* tank = DrivableTank();
  if (flag == nullptr || tank == nullptr) {
    return flag == nullptr ? std::optional(gone) : std::nullopt;
  }
  if (tank->carriedFlag != kCarriedFlag || !RidesWith(*flag, *tank)) {
    return "the flag the server gives the player's tank (which carries " + Hex(tank->carriedFlag) +
           ") stands at " + FlagPlace(*flag) + ", the tank at (" +
           std::to_string(tank->position[0]) + ", " + std::to_string(tank->position[1]) + ", " +
           std::to_string(tank->position[2]) + ")";
  }
  controls.command(kCommandThrottleForward100);
  flag = AfterFlagFrames(controls);
  tank = DrivableTank();
  if (flag == nullptr || tank == nullptr) {
    return flag == nullptr ? std::optional(gone) : std::nullopt;
  }
  const std::int32_t most = std::max(GetGameParamInt(PARAM_WITH_FLAG_MOVE_MAX), 0);
  if (tank->carriedFlag == kCarriedFlag && tank->throttleTarget > most) {
    return "the player's tank carrying the flag takes the throttle to " +
           std::to_string(tank->throttleTarget) + ", its with-flag row allowing " +
           std::to_string(most);
  }
  if (tank->carriedFlag == kCarriedFlag && !RidesWith(*flag, *tank)) {
    return "the flag carried by the driven tank stands at " + FlagPlace(*flag) + ", the tank at (" +
           std::to_string(tank->position[0]) + ", " + std::to_string(tank->position[1]) + ")";
  }
  controls.command(kCommandThrottleZero);
  // Dropped by the server's word to the tank, it falls where it was carried.
  const R3xPlacement carried = flag->Pose();
  arena::ByteWriter dropped;
  dropped.F32(carried.x);
  dropped.F32(carried.y);
  dropped.F32(carried.z);
  gGameSession.netSocket.HandleMessage({tank->Address(), MSG_FLAG_DROPPED, dropped.Take()});
  if ((flag = AfterFlagFrames(controls)) == nullptr) {
    return gone;
  }
  if (!StandsFree(*flag, carried.x, carried.y, carried.z)) {
    return "the flag dropped at (" + std::to_string(carried.x) + ", " + std::to_string(carried.y) +
           ") stands at " + FlagPlace(*flag);
  }
  // Sent elsewhere by the server, it stands there.
  const float sent[3] = {carried.x + kFlagSent[0], carried.y + kFlagSent[1], carried.z};
  arena::ByteWriter order;
  order.F32(sent[0]);
  order.F32(sent[1]);
  order.F32(sent[2]);
  gGameSession.netSocket.HandleMessage({kCarriedFlag, MSG_CREATE_FLAG, order.Take()});
  if ((flag = AfterFlagFrames(controls)) == nullptr) {
    return gone;
  }
  if (!StandsFree(*flag, sent[0], sent[1], sent[2])) {
    return "the flag the server sends to (" + std::to_string(sent[0]) + ", " +
           std::to_string(sent[1]) + ") stands at " + FlagPlace(*flag);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckFlagCarried(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const CPlayerTank* tank = DrivableTank();
  if (tank == nullptr || tank->carriedFlag != 0 || FindFlag(kCarriedFlag) != nullptr) {
    return std::nullopt;
  }
  return CarryFlag(controls, *tank);
}

namespace {

// A fall's frames until the tank has left the ground and come back to it, and a few more for its
// bounces: the tank after them, none when it never fell or never landed (a gravity the server made
// too weak, say); and the most it can have fallen in them, the highest it stood (or was dropped
// to, `from`) less the lowest, higher than the drop when the tank's own motion carried it up.
struct Fall {
  const CPlayerTank* tank = nullptr;
  float most = 0.0f;
};

Fall FallFrames(const Controls& controls, float from) {
  bool fell = false;
  float highest = from;
  float lowest = from;
  const CPlayerTank* tank = DrivableTank();
  const auto seen = [&] {
    tank = DrivableTank();
    if (tank != nullptr) {
      highest = std::max(highest, tank->position[2]);
      lowest = std::min(lowest, tank->position[2]);
    }
  };
  for (int frame = 0; frame < kFallFrames && tank != nullptr; ++frame) {
    controls.frame(kFrameMs);
    seen();
    fell = fell || (tank != nullptr && tank->airborne != 0);
    if (fell && tank != nullptr && tank->airborne == 0) {
      for (int bounce = 0; bounce < kBounceFrames && tank != nullptr; ++bounce) {
        controls.frame(kFrameMs);
        seen();
      }
      return {tank, highest - lowest};
    }
  }
  return {};
}

// The server's state record drops the player's tank, standing on the ground, from `height` above
// where it stands: its armour and crits do not rise, a fall lower than the least-fall row (`low`)
// takes none, and one that uses up the crits reports the tank destroyed by a fall. A low drop is
// below the row only while the tank falls no farther than the row: its own motion (a drag row
// below 0 speeding it up, say) may carry it higher, and its fall from there is one as any other.
std::optional<std::string> DropOwnTank(const Controls& controls, float height, bool low) {
  const CPlayerTank* tank = DrivableTank();
  if (tank == nullptr || tank->airborne != 0) {
    return std::nullopt;
  }
  const HitState before = *TankHitState();
  Sent(MSG_TANK_DESTROYED);
  const float from = tank->position[2] + height;
  gGameSession.netSocket.HandleMessage(
      {tank->Address(), MSG_TANK_STATE,
       StateRecordAt(tank->position[0], tank->position[1], from, tank->heading, 0.0f)});
  const Fall fall = FallFrames(controls, from);
  if ((tank = fall.tank) == nullptr) {
    return std::nullopt;
  }
  const bool below = low && fall.most < GetGameParamFloat(PARAM_FALLING_DAMAGE_MINIMUM_FALL_HEIGHT);
  const SentSince sent = Sent(MSG_TANK_DESTROYED);
  if (sent.shotHit) {
    return std::nullopt;  // a shot hit the tank during its fall
  }
  const HitState after = *TankHitState();
  const std::string what = "a fall from " + std::to_string(height) + " above where it stood";
  const std::string taken = " takes the armour from " + std::to_string(before.armor) + " to " +
                            std::to_string(after.armor) + " and the crits from " +
                            std::to_string(before.crits) + " to " + std::to_string(after.crits);
  if (after.armor > before.armor || after.crits > before.crits ||
      (below && (after.armor != before.armor || after.crits != before.crits))) {
    return what + (below ? " (below its least-fall row)" : "") + taken;
  }
  const bool byFall = std::ranges::any_of(sent.ofType, [](const std::vector<std::uint8_t>& bytes) {
    return arena::ByteReader(bytes).U32() == kFallDestroyer;
  });
  if (before.crits > 0 && after.crits <= 0 && !byFall) {
    return what + taken + ", yet the tank is not reported destroyed by a fall";
  }
  return std::nullopt;
}

// Whether the rows give the turned-over tank, driven and turned, righting thrusts that the motion
// can follow and that turn it over within the flip's frames: the tank's own flip thrusts about
// their levers (the turning thrust point, and half of it), turning the body by its moment of
// inertia. A lever, mass or moment of inertia of 0, of no number or too small or large for a
// number, or a drive held at the largest force the motion follows, leaves the tank as its rows
// leave it.
bool RowsRightTheTank(const CPlayerTank& tank) {
  const auto [a, b] = tank.FlipThrusts();
  const float torque =
      std::fabs(tank.turningThrustPoint * a) + std::fabs(tank.turningThrustPoint * 0.5f * b);
  const float seconds = static_cast<float>(kFlipFrames * kFrameMs) / 1000.0f;
  const float turn = 0.5f * torque * tank.CRigidBody::inverseInertia * seconds * seconds;
  return std::fabs(tank.driveForce) < kMostForce && std::isfinite(torque) && torque < kMostForce &&
         std::isfinite(turn) && turn >= kRightingMargin * std::numbers::pi_v<float>;
}

// The server's state record turns the player's tank over on the open ground: it is upside down,
// deaf to the throttle for its disable row's time and no longer, then driven and turned comes back
// upright, when its flip thrust multiplier gives the drive's push. Not where it stands: a hit's
// push may have carried it against the arena's walls, which hold any tank turned over there.
std::optional<std::string> FlipOwnTank(const Controls& controls) {
  const CPlayerTank* tank = DrivableTank();
  if (tank == nullptr || tank->crits <= 0) {
    return std::nullopt;
  }
  Sent(MSG_TANK_HIT);
  gGameSession.netSocket.HandleMessage(
      {tank->Address(), MSG_TANK_STATE,
       StateRecordAt(kOpenGroundX, kOpenGroundY, 1.0f, tank->heading, kUpsideDownRoll)});
  controls.frame(kFrameMs);
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  if (tank->upsideDown == 0) {
    return "the tank the server turns over is not upside down: its roll is " +
           std::to_string(tank->roll);
  }
  const std::int32_t disabled = GetGameParamInt(PARAM_UPSIDE_DOWN_DISABLE_DURATION);
  if (disabled > kLongestDisableMs) {
    return std::nullopt;  // a wait that long is the row's own
  }
  const std::string ofRow = ", its disable row being " + std::to_string(disabled) + " ms";
  if (disabled > static_cast<std::int32_t>(2 * kFrameMs)) {
    controls.command(kCommandThrottleForward100);
    controls.frame(kFrameMs);
    if ((tank = DrivableTank()) == nullptr) {
      return std::nullopt;
    }
    if (tank->upsideDown != 0 && tank->throttleTarget != 0) {
      return "the tank upside down answers the throttle " + std::to_string(2 * kFrameMs) +
             " ms after it was turned over" + ofRow;
    }
  }
  controls.frame(static_cast<std::uint32_t>(std::max(disabled, 0)) + kFrameMs);
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  if (tank->upsideDown != 0 && tank->notUpright != 0) {
    return "the tank upside down is still deaf to its controls " +
           std::to_string(std::max(disabled, 0) + 2 * static_cast<std::int32_t>(kFrameMs)) +
           " ms after it was turned over" + ofRow;
  }
  controls.command(kCommandThrottleForward100);
  controls.command(kCommandLeft);
  int frame = 0;
  bool rightable = true;
  for (; frame < kFlipFrames && tank != nullptr && tank->upsideDown != 0; ++frame) {
    controls.frame(kFrameMs);
    tank = DrivableTank();
    rightable = tank != nullptr && RowsRightTheTank(*tank);
  }
  controls.command(kCommandThrottleZero);
  controls.command(kCommandTurnStop);
  // A shot's hit in the meantime pushes the tank as it may.
  if (tank != nullptr && !Sent(MSG_TANK_HIT).shotHit && tank->upsideDown != 0 &&
      tank->notUpright == 0 && tank->flipThrustMultiplier >= kLeastFlipThrust && rightable) {
    return "the tank upside down, driven and turned, is not upright " +
           std::to_string(frame * static_cast<int>(kFrameMs)) + " ms later: its roll is " +
           std::to_string(tank->roll) + ", its flip thrust multiplier " +
           std::to_string(tank->flipThrustMultiplier);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckFallAndFlip(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const float least = GetGameParamFloat(PARAM_FALLING_DAMAGE_MINIMUM_FALL_HEIGHT);
  if (least > kLeastLowFall && least < kHighFall) {
    if (std::optional<std::string> failure = DropOwnTank(controls, least * kLowFallShare, true)) {
      return failure;
    }
  }
  if (std::optional<std::string> failure = DropOwnTank(controls, kHighFall, false)) {
    return failure;
  }
  return FlipOwnTank(controls);
}

std::optional<std::string> CheckRemoteTurret(const Controls& controls) {
  if (std::optional<std::string> failure = NoTank()) {
    return failure;
  }
  const float place[3] = {kOpenGroundX + kRemoteTankOffset[0], kOpenGroundY + kRemoteTankOffset[1],
                          1.0f};
  MakeServerTank(kRemoteTurretTank, "turret", place, 0.0f);
  controls.frame(kFrameMs);
  const CTank* tank = FindTank(kRemoteTurretTank);
  if (tank == nullptr) {
    return "the server's tank " + Hex(kRemoteTurretTank) + " was not made";
  }
  // The state record where the tank stands, its turret's target off the turret's heading.
  std::vector<std::uint8_t> record =
      StateRecordAt(tank->position[0], tank->position[1], tank->position[2], tank->heading, 0.0f);
  record[kTurretTargetByte] = static_cast<std::uint8_t>(kRemoteTurretTargetByte);
  const float target = 2.0f * kRemoteTurretTargetByte;
  const float start = tank->turretHeading;
  if (!(start != target)) {
    return std::nullopt;  // a turret already at the target, or of no number, has no way to go
  }
  const float way = std::fabs(target - start);
  const float toward = target > start ? 1.0f : -1.0f;
  const float horizontal =
      GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_HORIZONTAL_TURRET_FACTOR, tank->chassis));
  const std::int32_t ramp = GetGameParamInt(PARAM_TURRET_TIME_TO_FULL_SPEED);
  // The most the turret may have turned `ms` after the record: the full pace for all of that
  // time, in the ramp's time the square of its share gone (the steps' elapsed time never exceeds
  // it); and when it must stand at the target after a step that long after the record: the ramp,
  // the way at full pace, and the frame in which the tank takes the record.
  const auto allowed = [&](float ms) {
    const float ramped = ramp > 0 ? std::min(1.0f, ms / static_cast<float>(ramp)) : 1.0f;
    return ms * kTurretPace * horizontal * ramped * ramped;
  };
  const float reach = static_cast<float>(std::max(ramp, 0)) + way / (kTurretPace * horizontal) +
                      static_cast<float>(kFrameMs);
  const std::string sent = "the remote tank's turret at " + std::to_string(start) +
                           " sent by the server's MSG_TANK_STATE to " + std::to_string(target);
  const std::string ofRows = ", its factor row being " + std::to_string(horizontal) +
                             " and its ramp row " + std::to_string(ramp) + " ms";
  gGameSession.netSocket.HandleMessage({kRemoteTurretTank, MSG_TANK_STATE, record});
  float turned = 0.0f;
  for (int frame = 1; frame <= kRemoteTurretFrames; ++frame) {
    controls.frame(kFrameMs);
    if ((tank = FindTank(kRemoteTurretTank)) == nullptr) {
      return "the server's tank " + Hex(kRemoteTurretTank) + " is gone while its turret turns";
    }
    const float ms = static_cast<float>(frame * static_cast<int>(kFrameMs));
    const float now = (tank->turretHeading - start) * toward;
    const std::string after = " after " + std::to_string(frame * kFrameMs) + " ms";
    if (!std::isfinite(tank->turretHeading)) {
      return sent + " is no number" + after;
    }
    if (now < turned) {
      return sent + " turns away from it, to " + std::to_string(tank->turretHeading) + after;
    }
    if (now > way) {
      return sent + " turns past it, to " + std::to_string(tank->turretHeading) + after;
    }
    if (!(horizontal > 0.0f)) {
      if (now != 0.0f) {
        return sent + " turns to " + std::to_string(tank->turretHeading) + after + ofRows +
               ", which gives it no reach";
      }
      continue;
    }
    const float most = allowed(ms);
    if (std::isfinite(most) && now > most * (1.0f + kTurretSlack)) {
      return sent + " turns " + std::to_string(now) + after + ofRows + ", which allow " +
             std::to_string(most);
    }
    // A step of the tank in this frame (its frame count starts again) that long after the record
    // leaves the turret at the target.
    if (tank->framesSinceStep == 0 && ms >= reach * (1.0f + kTurretSlack) && now != way) {
      return sent + " is at " + std::to_string(tank->turretHeading) + after + ofRows +
             ", which reach it in " + std::to_string(reach) + " ms";
    }
    if (now == way) {
      break;  // at the target, where each step after holds it
    }
    turned = now;
  }
  return std::nullopt;
}

}  // namespace server_outcomes
