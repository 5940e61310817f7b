#include "sweep/server_outcomes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/arena_objects.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/mine.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/main/game_session.h"
#include "battle/screens/equipment_catalogue.h"
#include "common/messages.h"

namespace server_outcomes {
namespace {

constexpr std::uint32_t kFrameMs = 50;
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
// The frames a mine may take to settle on the ground.
constexpr int kMineFallFrames = 40;
// The blast's report leaves the mine this far above it (as the mine's detonation does).
constexpr float kReportRaise = 3.0f;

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

// The blast radius and damage rows of a mine kind; none for a kind that blasts no one.
struct BlastRows {
  std::size_t radius;
  std::optional<std::size_t> damage;
};
std::optional<BlastRows> BlastRowsOf(std::int32_t kind) {
  switch (kind) {
    case CMine::kDetonation:
      return BlastRows{PARAM_DETONATION_MINE_RADIUS, PARAM_DETONATION_MINE_DAMAGE};
    case CMine::kProximity:
      return BlastRows{PARAM_PROXIMITY_MINE_RADIUS, PARAM_PROXIMITY_MINE_DAMAGE};
    case CMine::kDeactivator:
      return BlastRows{PARAM_DEACTIVATOR_MINE_EFFECT_RADIUS, std::nullopt};
    default:
      return std::nullopt;
  }
}

// Whether the mine's blast must reach the player's tank: a kind that blasts, a tank that takes
// hits, the tank within the radius row's magnitude (compared as squares, as the blast's test
// is) along a clear line, and a blast that does something (damage above 0, or the deactivator's
// effect on a tank still active).
bool BlastMustReach(const CMine& mine) {
  const std::optional<BlastRows> rows = BlastRowsOf(mine.Kind());
  const CPlayerTank* tank = gGameSession.ownTank;
  // A tank already destroyed (its damage level below 0, or no crits left) takes no more hits.
  if (!rows || tank == nullptr || tank->alive == 0 || tank->damageLevel < 0 || tank->crits <= 0 ||
      tank->paramEditorOpen != 0 || gArenaMap == nullptr) {
    return false;
  }
  if (rows->damage ? GetGameParamInt(*rows->damage) <= 0 : tank->deactivated != 0) {
    return false;
  }
  const float radius = GetGameParamFloat(rows->radius);
  if (std::isnan(radius)) {
    return false;
  }
  R3xPlacement at = mine.Pose();
  const float dx = at.x - gOwnTankPlacement.x;
  const float dy = at.y - gOwnTankPlacement.y;
  const float dz = at.z - gOwnTankPlacement.z;
  if (!(dx * dx + dy * dy + dz * dz <= radius * radius)) {
    return false;
  }
  at.z += kReportRaise;
  return gArenaMap->IsSegmentClear(&at.x, &gOwnTankPlacement.x) == 1;
}

bool IsTowerOrder(std::uint32_t type) {
  return type == MSG_RAISE || type == MSG_DEFENSE_MOVE || type == MSG_DEFENSE_DESCEND;
}

bool IsMineOrder(std::uint32_t type) {
  return type == MSG_MINE_DETONATE || type == MSG_MINE_REMOVE;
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

std::uintmax_t CaseLog::Size() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  return error ? 0 : size;
}

void Orders::Sending(std::uint32_t address, std::uint32_t type,
                     std::span<const std::uint8_t> payload) {
  bool blastReaches = false;
  if (IsTowerOrder(type)) {
    if (FindTower(address) == nullptr) {
      return;
    }
  } else if (IsMineOrder(type)) {
    const CMine* mine = FindMine(address);
    if (mine == nullptr) {
      return;
    }
    blastReaches = type == MSG_MINE_DETONATE && BlastMustReach(*mine);
  } else {
    return;
  }
  pending_.push_back({address, type, std::vector<std::uint8_t>(payload.begin(), payload.end()),
                      log_.Size(), blastReaches, TankHitState()});
}

std::optional<std::string> Orders::Judge() {
  const bool logged = !pending_.empty() && log_.Size() > pending_.front().logSize;
  std::optional<std::string> failure;
  for (const Order& order : pending_) {
    if (!failure) {
      failure = JudgeOne(order, logged && log_.Size() > order.logSize);
    }
  }
  pending_.clear();
  return failure;
}

std::optional<std::string> Orders::JudgeOne(const Order& order, bool logged) {
  const std::string name = OrderName(order.type, order.address);
  if (IsTowerOrder(order.type)) {
    const CDefenseTower* tower = FindTower(order.address);
    if (tower == nullptr || logged) {
      return std::nullopt;
    }
    if (order.type == MSG_DEFENSE_DESCEND) {
      if (tower->IsActive()) {
        return "the tower still stands after the server's " + name +
               " (neither sinking nor refused with a line in the log)";
      }
      return std::nullopt;
    }
    arena::ByteReader reader(order.payload);
    const std::uint32_t x = reader.U32();
    const std::uint32_t y = reader.U32();
    if (std::bit_cast<std::uint32_t>(tower->Destination().x) != x ||
        std::bit_cast<std::uint32_t>(tower->Destination().y) != y) {
      return "the tower does not fly to where the server's " + name +
             " sends it (neither moving nor refused with a line in the log)";
    }
    return std::nullopt;
  }
  if (FindMine(order.address) != nullptr && !logged) {
    return "the mine is still there after the server's " + name +
           " (neither gone nor refused with a line in the log)";
  }
  if (order.blastReaches && order.tankBefore && TankHitState() == order.tankBefore) {
    return "the blast of the server's " + name +
           " does not reach the player's tank within its radius row's magnitude";
  }
  return std::nullopt;
}

std::optional<std::string> CheckDriving(const Controls& controls) {
  CPlayerTank* tank = DrivableTank();
  if (tank == nullptr) {
    return std::nullopt;
  }
  const float startX = tank->position[0];
  const float startY = tank->position[1];
  const float startHeading = tank->heading;
  controls.command(kCommandThrottleForward100);
  controls.command(kCommandTurnLeft100);
  controls.frame(kFrameMs);
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  if (tank->turboOn != 0) {
    return "the player's tank is held by a turbo that has not ended: deaf to the throttle";
  }
  const bool powered = tank->battery > 0.0f && tank->carriedFlag == 0;
  if (tank->deactivated == 0 && tank->notUpright == 0 && powered) {
    if (tank->throttleTarget <= 0) {
      return "the player's tank does not answer the throttle";
    }
    // A full turn whose force is no number (a thrust row of infinity, or one whose product
    // overflows) takes none.
    const float fullTurn = 100.0f * tank->maxTurningThrust * 0.01f;
    if (tank->turnForce == 0.0f && fullTurn != 0.0f && std::isfinite(fullTurn)) {
      return "the player's tank does not answer the turn";
    }
  }
  for (int frame = 0; frame < kDriveFrames; ++frame) {
    controls.frame(kFrameMs);
  }
  if ((tank = DrivableTank()) == nullptr) {
    return std::nullopt;
  }
  // A tank in the air (a zone without gravity, say) has no ground to drive on.
  const auto standsDriven = [&] {
    return tank->throttle > 0 && tank->airborne == 0 && tank->position[0] == startX &&
           tank->position[1] == startY && tank->heading == startHeading;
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
  if (standsDriven()) {
    return "the player's tank does not move when driven at full throttle";
  }
  controls.command(kCommandThrottleZero);
  controls.command(kCommandTurnStraight);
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
      tank->battery = drain / 2.0f;
      tank->stocks[kSpareBatteryStock] = 0;
    } else {
      tank->battery = static_cast<float>(std::max(tank->batteryCapacity, 1));
    }
    tank->stocks[kTurboStock] = std::max(tank->stocks[kTurboStock], 1);
    controls.command(kCommandTurbo);
    controls.frame(kFrameMs);
    if ((tank = DrivableTank()) == nullptr || tank->turboOn == 0) {
      continue;  // the turbo did not start (not upright, in the air) or is already over
    }
    const std::int32_t row = GetGameParamInt(PARAM_TURBO_BOOST_DURATION);
    if (row > kLongestTurboMs) {
      break;  // a long turbo is the row's own
    }
    // The whole duration in one frame, and one frame more, in which the turbo ends.
    const std::uint32_t lasts = row < 0 ? 0 : static_cast<std::uint32_t>(drained ? row / 2 : row);
    std::uint32_t waited = 0;
    for (const std::uint32_t frame : {lasts, kFrameMs}) {
      if (tank != nullptr && tank->turboOn != 0 && frame != 0) {
        controls.frame(frame);
        waited += frame;
        tank = DrivableTank();
      }
    }
    if (tank != nullptr && tank->turboOn != 0) {
      failure = std::string("a turbo bought on ") +
                (drained ? "a battery that runs out during its drain" : "a full battery") +
                " has not ended " + std::to_string(waited) + " ms later, its duration row being " +
                std::to_string(row) + " ms";
    }
  }
  if (CPlayerTank* own = gGameSession.ownTank; own != nullptr && fitted == nullptr) {
    own->modules[kTurboModule] = nullptr;
  }
  return failure;
}

std::optional<std::string> CheckMineBlasts(const Controls& controls, Orders& orders) {
  const CPlayerTank* tank = DrivableTank();
  if (tank == nullptr) {
    return std::nullopt;
  }
  // The three made together at the tank, settled on the ground, then detonated one a frame.
  std::vector<std::uint32_t> ids;
  for (std::int32_t kind = CMine::kDetonation; kind <= CMine::kDeactivator; ++kind) {
    const std::uint32_t id = KIND_MINE_A | (0x100u + static_cast<std::uint32_t>(kind));
    arena::ByteWriter record;
    record.U32(static_cast<std::uint32_t>(kind));
    record.U32(id);
    record.U32(3);   // another team than the tank's
    record.U32(id);  // laid by no tank
    record.F32(tank->position[0]);
    record.F32(tank->position[1]);
    record.F32(tank->position[2]);
    const std::vector<std::uint8_t> create = record.Take();
    gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_CREATE_MINE, create});
    ids.push_back(id);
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

}  // namespace server_outcomes
