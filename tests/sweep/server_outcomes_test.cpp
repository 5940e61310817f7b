// The server sweep's checks of what the game did, on a real game in the test arena with the
// player's tank made by the server's record: each passes when the game is played honestly, fails
// with the words that name what went wrong when the controls or the game's state are broken on
// purpose in the very thing it judges, and fails on a game whose player has no tank.
#include "sweep/server_outcomes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_writer.h"
#include "battle/arena/arena_objects.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/hit_kinds.h"
#include "battle/arena/mine.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_records.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/effects/ambient_table.h"
#include "battle/effects/atmosphere.h"
#include "battle/effects/day_clock.h"
#include "battle/main/game_session.h"
#include "battle/main/object_kinds.h"
#include "common/messages.h"
#include "fuzz/message_digest.h"
#include "fuzz/whole_game.h"
#include "platform/input/dik_codes.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tools/testserver/action.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"

namespace {

using server_outcomes::Controls;

constexpr std::uint32_t kFrameMs = 50;
// The player's tank, where the server sweep respawns it.
constexpr std::uint32_t kOwnTank = KIND_TANK | 4;
constexpr float kPlace[3] = {290.0f, 280.0f, 1.0f};
// The frames after the design screen is left, in which its loadout reaches the tank and the tank
// settles on the ground.
constexpr int kSettleFrames = 6;
// The tower that the server orders off: made this far from the player's tank, sent this far on.
constexpr std::uint32_t kOrderedTower = KIND_DEFENSE | 0x200u;
constexpr float kTowerOffset[2] = {-20.0f, -15.0f};
constexpr float kTowerMove = 10.0f;
// The frames in which the shields charge before the shield check.
constexpr int kChargeFrames = 12;
constexpr std::uint32_t kChargeFrameMs = 250;
// The speed, in units a second, that each frame of the push-back sabotage takes off the tank's.
constexpr float kPushBack = 4.0f;
// Frames the tank is driven for, at most, to reach the wall ahead of it.
constexpr int kToTheWallFrames = 40;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A gravity the server may send that points up: at it a rising mine crosses its radius's edge
// in the frame of its blast.
constexpr float kUpwardGravityRow = 1.25f;
// The roll of a tank turned over.
constexpr float kUpsideDownRoll = 256.0f;
// A turret's ramp row (ms) the remote turret's rows set.
constexpr std::int32_t kTurretRamp = 1000;

// The checks, each played as the server sweep plays it.
enum class Check {
  kTankState,
  kTurning,
  kDriving,
  kTurboEnds,
  kMineBlasts,
  kTurret,
  kRemoteTurret,
  kTowerFlight,
  kTowerFire,
  kTowerOrder,  // the server's order to a tower, judged by Orders
  kTimeOfDay,
  kShieldShare,
  kHitKinds,
  kLoadoutFire,
  kFlagCarried,
  kFallAndFlip,
};

// Controls broken on purpose, or honest ones on a game the server's rows or records put in a
// situation first: made of the honest ones, each with a state of its own.
using Sabotage = Controls (*)(const Controls& honest);

// A row's game parameter set to a word; a float row through its bits.
void SetRow(std::size_t row, std::int32_t value) {
  GameParamTable[row].SetConfirmed(static_cast<std::uint32_t>(value));
}
void SetRow(std::size_t row, float value) {
  GameParamTable[row].SetConfirmed(std::bit_cast<std::uint32_t>(value));
}

// Controls whose frames run as the honest ones do, with `after` done to the game after each.
template <typename After>
Controls AfterEachFrame(const Controls& honest, After after) {
  return {[honest, after](std::uint32_t ms) {
            honest.frame(ms);
            if (CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
              after(*tank);
            }
          },
          honest.command};
}

// Controls that pass each command as `map` makes it; none: dropped.
Controls Commanding(const Controls& honest,
                    std::optional<std::uint32_t> (*map)(std::uint32_t command)) {
  return {honest.frame, [honest, map](std::uint32_t command) {
            if (const std::optional<std::uint32_t> mapped = map(command)) {
              honest.command(*mapped);
            }
          }};
}

constexpr Sabotage kLeftForRight = [](const Controls& honest) {
  return Commanding(honest, [](std::uint32_t command) -> std::optional<std::uint32_t> {
    return command == kCommandLeft    ? kCommandRight
           : command == kCommandRight ? kCommandLeft
                                      : command;
  });
};

// Left and right swapped once the turn is first stopped: the turn's force, judged before, is right.
constexpr Sabotage kLeftForRightOnceStopped = [](const Controls& honest) {
  const auto stopped = std::make_shared<bool>(false);
  const Controls swapped = kLeftForRight(honest);
  return Controls{honest.frame, [honest, swapped, stopped](std::uint32_t command) {
                    *stopped = *stopped || command == kCommandTurnStop;
                    (*stopped ? swapped : honest).command(command);
                  }};
};

// The Left command taken as Right once the turn is first stopped: only the left turn goes the
// other way.
constexpr Sabotage kLeftAsRightOnceStopped = [](const Controls& honest) {
  const auto stopped = std::make_shared<bool>(false);
  return Controls{honest.frame, [honest, stopped](std::uint32_t command) {
                    *stopped = *stopped || command == kCommandTurnStop;
                    honest.command(*stopped && command == kCommandLeft ? kCommandRight : command);
                  }};
};

// The player's tank carried off the open ground and driven into another tank's tail, which holds
// it nose to tail (as the server sweep's game leaves it behind Ruby), where neither turn of a
// tank whose left turn goes right turns it far; then the Left command taken as Right once the
// turn is first stopped.
constexpr std::uint32_t kBlockingTank = KIND_TANK | 0x101u;
constexpr float kHeldPlace[3] = {312.0f, 280.0f, 1.0f};
constexpr float kBlockerPlace[3] = {318.0f, 280.0f, 1.0f};
constexpr int kIntoTheTailFrames = 8;
constexpr Sabotage kHeldLeftAsRightOnceStopped = [](const Controls& honest) {
  if (const CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
    gGameSession.netSocket.HandleMessage(
        {tank->Address(), MSG_TANK_STATE,
         server_outcomes::StateRecordAt(kHeldPlace[0], kHeldPlace[1], kHeldPlace[2], 0.0f, 0.0f)});
    server_outcomes::MakeServerTank(kBlockingTank, "blocker", kBlockerPlace, 128.0f);
    honest.frame(kFrameMs);
    honest.command(kCommandThrottleForward100);
    for (int frame = 0; frame < kIntoTheTailFrames; ++frame) {
      honest.frame(kFrameMs);
    }
    honest.command(kCommandThrottleZero);
    honest.frame(kFrameMs);
  }
  return kLeftAsRightOnceStopped(honest);
};

constexpr Sabotage kForwardAsReverse = [](const Controls& honest) {
  return Commanding(honest, [](std::uint32_t command) -> std::optional<std::uint32_t> {
    return command == kCommandForward ? kCommandReverse : command;
  });
};

// The command `kDropped` never reaches the game.
template <std::uint32_t kDropped>
Controls Dropping(const Controls& honest) {
  return Commanding(honest, [](std::uint32_t command) -> std::optional<std::uint32_t> {
    return command == kDropped ? std::nullopt : std::optional(command);
  });
}

// The drive's force left pointing backward after each frame.
constexpr Sabotage kDriveForceReversed = [](const Controls& honest) {
  return AfterEachFrame(honest,
                        [](CPlayerTank& tank) { tank.driveForce = -std::fabs(tank.driveForce); });
};

// The tank pushed back along its heading after each frame once it is driven forward, harder than
// the drive moves it on.
constexpr Sabotage kPushedBack = [](const Controls& honest) {
  const auto driven = std::make_shared<bool>(false);
  const Controls pushed = AfterEachFrame(honest, [driven](CPlayerTank& tank) {
    for (int axis = 0; axis < 2 && *driven; ++axis) {
      tank.momentum[axis] -= kPushBack * tank.CRigidBody::mass * tank.orientation[0][axis];
    }
  });
  return Controls{pushed.frame, [honest, driven](std::uint32_t command) {
                    *driven = *driven || command == kCommandForward;
                    honest.command(command);
                  }};
};

// Each frame steps a tenth of the time asked.
constexpr Sabotage kTenthFrames = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) { honest.frame(std::max(ms / 10, 1u)); },
                  honest.command};
};

// The turbo's duration row doubled in the frame after the Turbo command: the turbo runs for the
// row it started with, and the check reads the doubled one.
constexpr Sabotage kTurboRowDoubledAfterStart = [](const Controls& honest) {
  const auto commanded = std::make_shared<bool>(false);
  return Controls{[honest, commanded](std::uint32_t ms) {
                    honest.frame(ms);
                    if (*commanded) {
                      SetRow(PARAM_TURBO_BOOST_DURATION,
                             2 * GetGameParamInt(PARAM_TURBO_BOOST_DURATION));
                      *commanded = false;
                    }
                  },
                  [honest, commanded](std::uint32_t command) {
                    *commanded = *commanded || command == kCommandTurbo;
                    honest.command(command);
                  }};
};

// The turret held where it stands after each frame.
constexpr Sabotage kTurretJammed = [](const Controls& honest) {
  const auto heading = std::make_shared<std::optional<float>>();
  return AfterEachFrame(honest, [heading](CPlayerTank& tank) {
    if (!*heading) {
      *heading = tank.turretHeading;
    }
    tank.turretHeading = **heading;
  });
};

// The messages that wait for the server's towers and mines are dropped before each frame.
constexpr Sabotage kOrdersDropped = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    for (CDefenseTower* tower : ListMembers<CDefenseTower>(gTowerList)) {
                      message_digest::Drain(*tower);
                    }
                    for (CMine* mine : ListMembers<CMine>(gMineList)) {
                      message_digest::Drain(*mine);
                    }
                    honest.frame(ms);
                  },
                  honest.command};
};

// The towers fire at a tenth of their fire rate row, which the check has read before.
constexpr Sabotage kTowerFiresTenTimesFaster = [](const Controls& honest) {
  const auto rate = std::make_shared<std::optional<std::int32_t>>();
  return Controls{[honest, rate](std::uint32_t ms) {
                    if (!*rate) {
                      *rate = GetGameParamInt(PARAM_DEFENSE_FIRE_RATE);
                      SetRow(PARAM_DEFENSE_FIRE_RATE, **rate / 10);
                    }
                    honest.frame(ms);
                  },
                  honest.command};
};

// The player's tank made whole again after each frame: no blast reaches it.
constexpr Sabotage kHitsUndone = [](const Controls& honest) {
  const auto whole = std::make_shared<std::optional<server_outcomes::HitState>>();
  return AfterEachFrame(honest, [whole](CPlayerTank& tank) {
    if (!*whole) {
      *whole = server_outcomes::HitState{tank.armor, tank.frontShield, tank.rearShield,
                                         tank.crits, tank.deactivated, tank.reactivationTime,
                                         tank.alive};
    }
    tank.armor = (*whole)->armor;
    tank.frontShield = (*whole)->frontShield;
    tank.rearShield = (*whole)->rearShield;
    tank.crits = (*whole)->crits;
    tank.deactivated = (*whole)->deactivated;
    tank.reactivationTime = (*whole)->reactivationTime;
    tank.alive = (*whole)->alive;
  });
};

// The detonation mine's radius row doubled while the frames run, and as it was between them, where
// the check reads it.
constexpr Sabotage kBlastRadiusDoubled = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    const float radius = GetGameParamFloat(PARAM_DETONATION_MINE_RADIUS);
                    SetRow(PARAM_DETONATION_MINE_RADIUS, 2.0f * radius);
                    honest.frame(ms);
                    SetRow(PARAM_DETONATION_MINE_RADIUS, radius);
                  },
                  honest.command};
};

// The player's tank's forward thrust row (and the tank's copy of it) set to infinity.
void ThrustOfInfinity() {
  CPlayerTank& tank = *gGameSession.ownTank;
  SetRow(ChassisRow(PARAM_DIZURORUV_MAX_FORWARD_THRUST, tank.chassis), kInfinity);
  tank.maxForwardThrust = kInfinity;
}

// The tank's drive of infinite thrust, which takes it in its first step to the wall ahead, driven
// until the tank stands there pressed against the wall it faces, then taken back.
constexpr Sabotage kAtTheWallByInfiniteThrust = [](const Controls& honest) {
  ThrustOfInfinity();
  CPlayerTank* tank = gGameSession.ownTank;
  honest.command(kCommandForward);
  float x = NAN;
  for (int frame = 0; frame < kToTheWallFrames && tank->position[0] != x; ++frame) {
    x = tank->position[0];
    honest.frame(kFrameMs);
  }
  honest.command(kCommandThrottleZero);
  for (int frame = 0; frame < kToTheWallFrames && tank->throttle != 0; ++frame) {
    honest.frame(kFrameMs);
  }
  return honest;
};

// The server's respawn of the player's tank at x = 0, where its body stands in the arena's wall.
constexpr Sabotage kRespawnedIntoTheWall = [](const Controls& honest) {
  arena::ByteWriter record;
  for (const float value : {-0.03125f, kPlace[1], kPlace[2]}) {
    record.I16(static_cast<std::int16_t>(value * 32.0f));
  }
  while (record.bytes().size() < kTankStateRecordSize) {
    record.U8(0);
  }
  gGameSession.netSocket.HandleMessage({kOwnTank, MSG_TANK_RESPAWN, record.Take()});
  for (int frame = 0; frame < kSettleFrames; ++frame) {
    honest.frame(kFrameMs);
  }
  return honest;
};

// The player's tank of the largest mass a row can give, whose drive drag's constant brake then
// outweighs any drive.
constexpr Sabotage kLargestMass = [](const Controls& honest) {
  if (CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
    tank->SetMass(std::numeric_limits<float>::max());
  }
  return honest;
};

// The tank put back where it stood, at rest, after each frame once it is driven forward: a tank
// that the game stops at every frame in the open.
constexpr Sabotage kFrozenInTheOpen = [](const Controls& honest) {
  const auto place = std::make_shared<std::optional<std::array<float, 3>>>();
  const Controls frozen = AfterEachFrame(honest, [place](CPlayerTank& tank) {
    if (*place) {
      std::copy((*place)->begin(), (*place)->end(), tank.position);
      std::fill(tank.momentum, tank.momentum + 3, 0.0f);
      tank.PlaceParts();
    }
  });
  return Controls{frozen.frame, [honest, place](std::uint32_t command) {
                    if (command == kCommandForward && !*place) {
                      const CPlayerTank& tank = *gGameSession.ownTank;
                      *place = {tank.position[0], tank.position[1], tank.position[2]};
                    }
                    honest.command(command);
                  }};
};

// The player's tank lifted off the ground by the server's state record as each Turbo command is
// given: it is in the air in the command's frame, where a turbo does not start.
constexpr float kTurboLift = 5.0f;
constexpr Sabotage kLiftedAtTheTurbo = [](const Controls& honest) {
  return Controls{honest.frame, [honest](std::uint32_t command) {
                    if (const CPlayerTank* tank = gGameSession.ownTank;
                        tank != nullptr && command == kCommandTurbo) {
                      gGameSession.netSocket.HandleMessage(
                          {tank->Address(), MSG_TANK_STATE,
                           server_outcomes::StateRecordAt(tank->position[0], tank->position[1],
                                                          tank->position[2] + kTurboLift,
                                                          tank->heading, 0.0f)});
                    }
                    honest.command(command);
                  }};
};

// The turbo's drain row set to infinity: a full battery runs out during the drain.
constexpr Sabotage kTurboDrainOfInfinity = [](const Controls& honest) {
  SetRow(PARAM_TURBO_BOOST_DRAIN, kInfinity);
  return honest;
};

// As kTurboDrainOfInfinity, with each turbo whose drain failed lasting its whole duration row.
constexpr Sabotage kFailedDrainLastsTheRow = [](const Controls& honest) {
  SetRow(PARAM_TURBO_BOOST_DRAIN, kInfinity);
  const auto lengthened = std::make_shared<std::optional<std::uint32_t>>();
  return AfterEachFrame(honest, [lengthened](CPlayerTank& tank) {
    if (tank.turboOn != 0 && tank.battery == 0.0f && *lengthened != tank.turboEnd) {
      tank.turboEnd += static_cast<std::uint32_t>(GetGameParamInt(PARAM_TURBO_BOOST_DURATION) / 2);
      *lengthened = tank.turboEnd;
    }
  });
};

// The deactivator mine's deactivation time row set to INT_MIN: each deactivation ends in the frame
// it starts, at a time already come.
constexpr Sabotage kDeactivationOfIntMin = [](const Controls& honest) {
  SetRow(PARAM_DEACTIVATOR_MINE_DEACTIVATION_TIME, std::numeric_limits<std::int32_t>::min());
  return honest;
};

// As kDeactivationOfIntMin, with the player's tank made whole again after each frame.
constexpr Sabotage kDeactivationOfIntMinHitsUndone = [](const Controls& honest) {
  return kHitsUndone(kDeactivationOfIntMin(honest));
};

// The proximity mine's damage row set to INT_MIN, the shields charged as the sweep's checks find
// them: its blast heals the front shield to its maximum, which leaves the deactivator's blast after
// it no strength to deactivate with.
constexpr Sabotage kProximityDamageOfIntMin = [](const Controls& honest) {
  SetRow(PARAM_PROXIMITY_MINE_DAMAGE, std::numeric_limits<std::int32_t>::min());
  for (int frame = 0; frame < kChargeFrames; ++frame) {
    honest.frame(kChargeFrameMs);
  }
  return honest;
};

// As kProximityDamageOfIntMin, with the player's tank made whole again after each frame.
constexpr Sabotage kProximityDamageOfIntMinHitsUndone = [](const Controls& honest) {
  return kHitsUndone(kProximityDamageOfIntMin(honest));
};

// The server's gravity set upward: the mines rise from where they are made and never rest.
constexpr Sabotage kUpwardGravity = [](const Controls& honest) {
  arena::ByteWriter gravity;
  gravity.F32(kUpwardGravityRow);
  gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_SET_GRAVITY, gravity.Take()});
  return honest;
};

// As kUpwardGravity, with the messages that wait for the mines dropped.
constexpr Sabotage kUpwardGravityOrdersDropped = [](const Controls& honest) {
  return kOrdersDropped(kUpwardGravity(honest));
};

// The time of day moved a step on after each frame (`inPhase`: only while a day phase runs), as
// the server's messages would leave it were the step taken one off.
Controls TimeOfDayStepOff(const Controls& honest, bool inPhase) {
  return {[honest, inPhase](std::uint32_t ms) {
            honest.frame(ms);
            const SkyState& sky = gGameSession.atmosphere.Sky();
            if (inPhase && sky.dayClock >= sky.phaseEnd) {
              return;
            }
            const CDayClock& day = gGameSession.atmosphere.DayClock();
            arena::ByteWriter payload;
            payload.U32(static_cast<std::uint32_t>((day.TimeOfDayStep() + 1) % kTimeOfDaySteps));
            payload.U32(static_cast<std::uint32_t>(day.TargetStep()));
            for (int word = 0; word < 4; ++word) {
              payload.U32(0);
            }
            gGameSession.atmosphere.SetTimeOfDay(payload.Take(), gFrameTime);
          },
          honest.command};
}

constexpr Sabotage kTimeOfDayStepOff = [](const Controls& honest) {
  return TimeOfDayStepOff(honest, false);
};
constexpr Sabotage kDawnStepOff = [](const Controls& honest) {
  return TimeOfDayStepOff(honest, true);
};

// The ambient light of the next step after each frame.
constexpr Sabotage kAmbientStepOff = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    honest.frame(ms);
                    CAtmosphere& atmosphere = gGameSession.atmosphere;
                    const std::int32_t next =
                        (atmosphere.DayClock().TimeOfDayStep() + 1) % kTimeOfDaySteps;
                    atmosphere.Ambient().SetAmbientLight(
                        atmosphere.Sky().world, AmbientTable[static_cast<std::size_t>(next)]);
                  },
                  honest.command};
};

// What a frame takes off a shield taken off again: the shield share applied twice.
constexpr Sabotage kShieldShareTwice = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    CPlayerTank* tank = gGameSession.ownTank;
                    const std::int32_t front = tank != nullptr ? tank->frontShield : 0;
                    const std::int32_t rear = tank != nullptr ? tank->rearShield : 0;
                    honest.frame(ms);
                    if ((tank = gGameSession.ownTank) == nullptr) {
                      return;
                    }
                    for (const auto& [shield, before] : {std::pair{&tank->frontShield, front},
                                                         std::pair{&tank->rearShield, rear}}) {
                      if (*shield < before) {
                        *shield = std::max(*shield - (before - *shield), 0);
                      }
                    }
                  },
                  honest.command};
};
// The armour given back (or taken) after each frame.
template <std::int32_t kArmorChange>
Controls ArmorChanged(const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) { tank.armor += kArmorChange; });
}

// Every hit kind's shield share row at 100% while the frames run, and as it was between them, where
// the check reads it (put back in reverse, so that a row two kinds share ends as it was).
constexpr Sabotage kShieldsTakeAll = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    std::vector<std::int32_t> shares;
                    for (const HitKind& kind : kHitKinds) {
                      shares.push_back(GetGameParamInt(kind.shieldShare));
                      SetRow(kind.shieldShare, 100);
                    }
                    honest.frame(ms);
                    for (std::size_t i = std::size(kHitKinds); i-- > 0;) {
                      SetRow(kHitKinds[i].shieldShare, shares[i]);
                    }
                  },
                  honest.command};
};

// The battery filled, and each stock given one more, after each frame.
constexpr Sabotage kBatteryRefilled = [](const Controls& honest) {
  return AfterEachFrame(
      honest, [](CPlayerTank& tank) { tank.battery = static_cast<float>(tank.batteryCapacity); });
};
constexpr Sabotage kStocksGivenOne = [](const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) {
    for (std::int32_t& stock : tank.stocks) {
      ++stock;
    }
  });
};

// The messages of `type` waiting in the mailbox dropped, the others kept in their order.
void DropQueued(CMailbox& mailbox, std::uint32_t type) {
  std::vector<MailboxMessagePtr> kept;
  std::uint32_t length = 0;
  while (MailboxMessagePtr message = mailbox.Receive(length)) {
    if (message->type != type) {
      kept.push_back(std::move(message));
    }
  }
  for (const MailboxMessagePtr& message : kept) {
    CMailbox::PostAnonymous(mailbox.Address(), message->type, message->length, message->Payload());
  }
}

// The flags' messages dropped before each frame; or only the server's orders that send a flag
// elsewhere (MSG_CREATE_FLAG), the others passed on in their order.
constexpr Sabotage kFlagMessagesDropped = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    for (CFlag* flag : ListMembers<CFlag>(gFlagList)) {
                      message_digest::Drain(*flag);
                    }
                    honest.frame(ms);
                  },
                  honest.command};
};
constexpr Sabotage kFlagSendingDropped = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    for (CFlag* flag : ListMembers<CFlag>(gFlagList)) {
                      DropQueued(*flag, MSG_CREATE_FLAG);
                    }
                    honest.frame(ms);
                  },
                  honest.command};
};
constexpr Sabotage kThrottleTargetFull = [](const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) { tank.throttleTarget = 100; });
};

// The server's state records to the player's tank dropped before each frame; or its controls held
// deaf, as while it is turned over, after each frame.
constexpr Sabotage kStateRecordsDropped = [](const Controls& honest) {
  return Controls{[honest](std::uint32_t ms) {
                    if (CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
                      DropQueued(*tank, MSG_TANK_STATE);
                    }
                    honest.frame(ms);
                  },
                  honest.command};
};
constexpr Sabotage kNotUprightHeld = [](const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) { tank.notUpright = 1; });
};

// The tank's own motion carrying it up once, as it first leaves the ground, at a speed that takes
// it about 30 above where it left it (at a gravity of 9.8): its fall from there is a fall as any
// other, whatever the drop that began it.
constexpr float kLiftSpeed = 25.0f;
constexpr Sabotage kLiftedOnce = [](const Controls& honest) {
  const auto lifted = std::make_shared<bool>(false);
  return AfterEachFrame(honest, [lifted](CPlayerTank& tank) {
    if (!*lifted && tank.airborne != 0) {
      *lifted = true;
      tank.momentum[2] = tank.CRigidBody::mass * kLiftSpeed;
    }
  });
};

// The tank carried, in a frame before the check's first, into the arena's corner, where the walls
// hold any tank turned over against them.
constexpr float kCorner[3] = {12.625f, 2.75f, 3.0f};
constexpr Sabotage kCarriedToTheCorner = [](const Controls& honest) {
  if (const CPlayerTank* tank = gGameSession.ownTank; tank != nullptr) {
    gGameSession.netSocket.HandleMessage(
        {tank->Address(), MSG_TANK_STATE,
         server_outcomes::StateRecordAt(kCorner[0], kCorner[1], kCorner[2], tank->heading, 0.0f)});
    honest.frame(kFrameMs);
  }
  return honest;
};

// The tank held over while it is upside down: the flip never turns it.
constexpr Sabotage kHeldOver = [](const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) {
    if (tank.upsideDown != 0) {
      tank.roll = kUpsideDownRoll;
      tank.SetOrientationFromAngles();
      std::fill(std::begin(tank.angularMomentum), std::end(tank.angularMomentum), 0.0f);
    }
  });
};

constexpr Sabotage kThrottle150 = [](const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) { tank.throttle = 150; });
};

constexpr Sabotage kBatteryBelow0 = [](const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) { tank.battery = -1.0f; });
};

constexpr Sabotage kHeadingNoNumber = [](const Controls& honest) {
  return AfterEachFrame(honest, [](CPlayerTank& tank) { tank.heading = NAN; });
};

// Controls whose frames run as the honest ones do, with `after` done to each remote tank after
// each.
template <typename After>
Controls AfterEachFrameToRemoteTanks(const Controls& honest, After after) {
  return {[honest, after](std::uint32_t ms) {
            honest.frame(ms);
            for (CTank* tank : ListMembers<CTank>(gTankList)) {
              if (tank->isLocal == 0) {
                after(*tank);
              }
            }
          },
          honest.command};
}

constexpr Sabotage kTurretRampOf1000Ms = [](const Controls& honest) {
  SetRow(PARAM_TURRET_TIME_TO_FULL_SPEED, kTurretRamp);
  return honest;
};

// The turret's ramp row kTurretRamp where the check reads it, between the frames, and 0 while they
// run: the turrets turn at full pace from the start.
constexpr Sabotage kTurretRampIgnored = [](const Controls& honest) {
  SetRow(PARAM_TURRET_TIME_TO_FULL_SPEED, kTurretRamp);
  return Controls{[honest](std::uint32_t ms) {
                    SetRow(PARAM_TURRET_TIME_TO_FULL_SPEED, 0);
                    honest.frame(ms);
                    SetRow(PARAM_TURRET_TIME_TO_FULL_SPEED, kTurretRamp);
                  },
                  honest.command};
};

// Each remote tank's turret target sent to the other side of the centre after each frame.
constexpr Sabotage kRemoteTurretTurnedAway = [](const Controls& honest) {
  return AfterEachFrameToRemoteTanks(
      honest, [](CTank& tank) { tank.turretHeadingTarget = -std::fabs(tank.turretHeadingTarget); });
};

// Each remote tank's turret held at its heading of the first frame after each frame.
constexpr Sabotage kRemoteTurretJammed = [](const Controls& honest) {
  const auto headings = std::make_shared<std::vector<std::pair<const CTank*, float>>>();
  return AfterEachFrameToRemoteTanks(honest, [headings](CTank& tank) {
    const auto held = std::ranges::find(*headings, &tank, &std::pair<const CTank*, float>::first);
    if (held == headings->end()) {
      headings->emplace_back(&tank, tank.turretHeading);
    } else {
      tank.turretHeading = held->second;
    }
  });
};

// A tower the server makes beside the player's tank and sends a little way off, the move passed to
// `orders`, which the frame's judgement judges.
std::optional<std::string> SendTowerOff(const Controls& controls, server_outcomes::Orders& orders) {
  const float from[2] = {kPlace[0] + kTowerOffset[0], kPlace[1] + kTowerOffset[1]};
  server_outcomes::MakeTower(kOrderedTower, from[0], from[1]);
  controls.frame(kFrameMs);
  arena::ByteWriter move;
  move.F32(from[0] + kTowerMove);
  move.F32(from[1]);
  move.F32(0.0f);
  const std::vector<std::uint8_t> payload = move.Take();
  orders.Sending(kOrderedTower, MSG_DEFENSE_MOVE, payload);
  gGameSession.netSocket.HandleMessage({kOrderedTower, MSG_DEFENSE_MOVE, payload});
  controls.frame(kFrameMs);
  return std::nullopt;
}

struct Row {
  const char* name;
  Check check;
  Sabotage sabotage;  // none: played honestly
  bool tank;          // whether the server made the player's tank
  const char* fails;  // the words of the failure; none: the check passes
};

constexpr const char* kNoTank = "the player has no tank";

// clang-format off
constexpr Row kRows[] = {
    {"tank_state_honest", Check::kTankState, nullptr, true, nullptr},
    {"tank_state_throttle_150", Check::kTankState, kThrottle150, true,
     "the player's tank's throttle is 150, beyond -100 to 100"},
    {"tank_state_battery_below_0", Check::kTankState, kBatteryBelow0, true,
     "the player's tank's battery is -1.000000, beyond 0 to its capacity"},
    {"tank_state_heading_no_number", Check::kTankState, kHeadingNoNumber, true,
     "the player's tank's heading is no number"},
    {"turning_honest", Check::kTurning, nullptr, true, nullptr},
    {"turning_left_for_right", Check::kTurning, kLeftForRight, true,
     "the player's tank turns left with a force of"},
    {"turning_way_left_for_right", Check::kTurning, kLeftForRightOnceStopped, true,
     "the player's tank turns the other way than left"},
    {"turning_way_left_as_right_held", Check::kTurning, kHeldLeftAsRightOnceStopped, true,
     "the player's tank turns the other way than left"},
    {"driving_honest", Check::kDriving, nullptr, true, nullptr},
    {"driving_forward_as_reverse", Check::kDriving, kForwardAsReverse, true,
     "the player's tank does not answer the throttle"},
    {"driving_force_reversed", Check::kDriving, kDriveForceReversed, true,
     "with a force of -"},
    {"driving_pushed_back", Check::kDriving, kPushedBack, true,
     "the player's tank driven forward goes"},
    {"driving_throttle_zero_dropped", Check::kDriving, Dropping<kCommandThrottleZero>, true,
     "after the throttle is taken back"},
    {"driving_at_the_wall_by_infinite_thrust", Check::kDriving, kAtTheWallByInfiniteThrust, true,
     nullptr},
    {"driving_respawned_into_the_wall", Check::kDriving, kRespawnedIntoTheWall, true, nullptr},
    {"driving_of_the_largest_mass", Check::kDriving, kLargestMass, true, nullptr},
    {"driving_frozen_in_the_open", Check::kDriving, kFrozenInTheOpen, true,
     "the player's tank does not move when driven at full throttle"},
    {"turbo_honest", Check::kTurboEnds, nullptr, true, nullptr},
    {"turbo_dropped", Check::kTurboEnds, Dropping<kCommandTurbo>, true,
     "the Turbo command does nothing: a turbo bought on a full battery does not start"},
    {"turbo_tenth_frames", Check::kTurboEnds, kTenthFrames, true,
     "a turbo bought on a full battery has not ended"},
    {"turbo_row_read_wrong", Check::kTurboEnds, kTurboRowDoubledAfterStart, true,
     "a turbo bought on a full battery has ended"},
    {"turbo_drain_of_infinity", Check::kTurboEnds, kTurboDrainOfInfinity, true, nullptr},
    {"turbo_lifted_in_its_frame", Check::kTurboEnds, kLiftedAtTheTurbo, true, nullptr},
    {"turbo_failed_drain_lasts_the_row", Check::kTurboEnds, kFailedDrainLastsTheRow, true,
     "a turbo bought on a full battery that its drain runs out has not ended"},
    {"mines_honest", Check::kMineBlasts, nullptr, true, nullptr},
    {"mines_hits_undone", Check::kMineBlasts, kHitsUndone, true,
     "does not reach the player's tank within its radius row's magnitude"},
    {"mines_detonation_dropped", Check::kMineBlasts, kOrdersDropped, true,
     "the mine is still there after the server's MSG_MINE_DETONATE"},
    {"mines_radius_doubled", Check::kMineBlasts, kBlastRadiusDoubled, true,
     "reaches the player's tank beyond its radius row's magnitude"},
    {"mines_deactivation_of_int_min", Check::kMineBlasts, kDeactivationOfIntMin, true, nullptr},
    {"mines_deactivation_of_int_min_hits_undone", Check::kMineBlasts,
     kDeactivationOfIntMinHitsUndone, true,
     "does not reach the player's tank within its radius row's magnitude"},
    {"mines_proximity_damage_of_int_min", Check::kMineBlasts, kProximityDamageOfIntMin, true,
     nullptr},
    {"mines_proximity_damage_of_int_min_hits_undone", Check::kMineBlasts,
     kProximityDamageOfIntMinHitsUndone, true,
     "does not reach the player's tank within its radius row's magnitude"},
    {"mines_of_upward_gravity", Check::kMineBlasts, kUpwardGravity, true, nullptr},
    {"mines_of_upward_gravity_detonation_dropped", Check::kMineBlasts, kUpwardGravityOrdersDropped,
     true, "the mine is still there after the server's MSG_MINE_DETONATE"},
    {"turret_honest", Check::kTurret, nullptr, true, nullptr},
    {"turret_swivel_dropped", Check::kTurret, Dropping<kCommandSwivelLeft>, true,
     "the Swivel Left command does nothing"},
    {"turret_tenth_frames", Check::kTurret, kTenthFrames, true, "the turret swivelled to"},
    {"turret_jammed", Check::kTurret, kTurretJammed, true, "the turret swivelled to"},
    {"turret_ramp_of_1000_ms", Check::kTurret, kTurretRampOf1000Ms, true, nullptr},
    {"turret_ramp_ignored", Check::kTurret, kTurretRampIgnored, true,
     "its pace and ramp of 1000 ms allowing"},
    {"remote_turret_honest", Check::kRemoteTurret, nullptr, true, nullptr},
    {"remote_turret_ramp_of_1000_ms", Check::kRemoteTurret, kTurretRampOf1000Ms, true, nullptr},
    {"remote_turret_ramp_ignored", Check::kRemoteTurret, kTurretRampIgnored, true,
     "its ramp row 1000 ms, which allow"},
    {"remote_turret_turned_away", Check::kRemoteTurret, kRemoteTurretTurnedAway, true,
     "turns away from it"},
    {"remote_turret_jammed", Check::kRemoteTurret, kRemoteTurretJammed, true,
     "which reach it in"},
    {"tower_flight_honest", Check::kTowerFlight, nullptr, true, nullptr},
    {"tower_flight_move_dropped", Check::kTowerFlight, kOrdersDropped, true,
     "the tower sent from"},
    {"tower_order_honest", Check::kTowerOrder, nullptr, true, nullptr},
    {"tower_order_dropped", Check::kTowerOrder, kOrdersDropped, true,
     "the tower does not fly to where the server's MSG_DEFENSE_MOVE"},
    {"tower_fire_honest", Check::kTowerFire, nullptr, true, nullptr},
    {"tower_fire_ten_times_faster", Check::kTowerFire, kTowerFiresTenTimesFaster, true,
     "the tower tracking the player's tank hits it"},
    {"time_of_day_honest", Check::kTimeOfDay, nullptr, true, nullptr},
    {"time_of_day_step_off", Check::kTimeOfDay, kTimeOfDayStepOff, true,
     "the time of day is step 32 (the sky's 32) after the server's MSG_TIME_OF_DAY asking step 31"},
    {"time_of_day_dawn_step_off", Check::kTimeOfDay, kDawnStepOff, true,
     "the time of day is step 0 (the sky's 0) after the server's MSG_TIME_BASE of a dawn"},
    {"time_of_day_ambient_step_off", Check::kTimeOfDay, kAmbientStepOff, true,
     "the ambient light is 0.380000 after the server's MSG_TIME_OF_DAY asking step 31"},
    {"shield_share_honest", Check::kShieldShare, nullptr, true, nullptr},
    {"shield_share_twice", Check::kShieldShare, kShieldShareTwice, true,
     "where its share taken once leaves"},
    {"hit_kinds_honest", Check::kHitKinds, nullptr, true, nullptr},
    {"hit_kinds_hits_undone", Check::kHitKinds, kHitsUndone, true,
     "from the armour, shields and crits together"},
    {"hit_kinds_armor_given_back", Check::kHitKinds, ArmorChanged<20>, true,
     "on both sides takes the armour from"},
    {"hit_kinds_armor_taken_twice", Check::kHitKinds, ArmorChanged<-10>, true,
     "from the armour and crits"},
    {"hit_kinds_shields_take_all", Check::kHitKinds, kShieldsTakeAll, true,
     "from the shields, their share row"},
    {"loadout_fire_honest", Check::kLoadoutFire, nullptr, true, nullptr},
    {"loadout_fire_trigger_dropped", Check::kLoadoutFire, Dropping<kCommandFireTrigger>, true,
     "fired once fires 0 shots"},
    {"loadout_fire_battery_refilled", Check::kLoadoutFire, kBatteryRefilled, true,
     "fired once takes the battery from"},
    {"loadout_fire_stocks_given_one", Check::kLoadoutFire, kStocksGivenOne, true,
     "fired once takes its stock from"},
    {"loadout_fire_phoenix_dropped", Check::kLoadoutFire, Dropping<kCommandPhoenix>, true,
     "in stock launches 0"},
    {"flag_honest", Check::kFlagCarried, nullptr, true, nullptr},
    {"flag_messages_dropped", Check::kFlagCarried, kFlagMessagesDropped, true,
     "the flag the server gives the player's tank"},
    {"flag_throttle_target_full", Check::kFlagCarried, kThrottleTargetFull, true,
     "carrying the flag takes the throttle to 100"},
    {"flag_sending_dropped", Check::kFlagCarried, kFlagSendingDropped, true,
     "the flag the server sends to"},
    {"fall_flip_honest", Check::kFallAndFlip, nullptr, true, nullptr},
    {"fall_flip_armor_taken", Check::kFallAndFlip, ArmorChanged<-10>, true,
     "above where it stood (below its least-fall row) takes the armour from"},
    {"fall_flip_armor_given_back", Check::kFallAndFlip, ArmorChanged<20>, true,
     "above where it stood (below its least-fall row) takes the armour from"},
    {"fall_flip_lifted_once", Check::kFallAndFlip, kLiftedOnce, true, nullptr},
    {"fall_flip_lifted_once_armor_given_back", Check::kFallAndFlip,
     [](const Controls& honest) { return ArmorChanged<20>(kLiftedOnce(honest)); }, true,
     "above where it stood takes the armour from"},
    {"fall_flip_in_the_corner", Check::kFallAndFlip, kCarriedToTheCorner, true, nullptr},
    {"fall_flip_held_over", Check::kFallAndFlip, kHeldOver, true,
     "the tank upside down, driven and turned, is not upright"},
    {"fall_flip_in_the_corner_held_over", Check::kFallAndFlip,
     [](const Controls& honest) { return kHeldOver(kCarriedToTheCorner(honest)); }, true,
     "the tank upside down, driven and turned, is not upright"},
    {"fall_flip_state_records_dropped", Check::kFallAndFlip, kStateRecordsDropped, true,
     "the tank the server turns over is not upside down"},
    {"fall_flip_throttle_target_full", Check::kFallAndFlip, kThrottleTargetFull, true,
     "the tank upside down answers the throttle"},
    {"fall_flip_not_upright_held", Check::kFallAndFlip, kNotUprightHeld, true,
     "the tank upside down is still deaf to its controls"},
    {"tank_state_no_tank", Check::kTankState, nullptr, false, kNoTank},
    {"turning_no_tank", Check::kTurning, nullptr, false, kNoTank},
    {"driving_no_tank", Check::kDriving, nullptr, false, kNoTank},
    {"turbo_no_tank", Check::kTurboEnds, nullptr, false, kNoTank},
    {"mines_no_tank", Check::kMineBlasts, nullptr, false, kNoTank},
    {"turret_no_tank", Check::kTurret, nullptr, false, kNoTank},
    {"remote_turret_no_tank", Check::kRemoteTurret, nullptr, false, kNoTank},
    {"tower_flight_no_tank", Check::kTowerFlight, nullptr, false, kNoTank},
    {"tower_fire_no_tank", Check::kTowerFire, nullptr, false, kNoTank},
    {"time_of_day_no_tank", Check::kTimeOfDay, nullptr, false, kNoTank},
    {"shield_share_no_tank", Check::kShieldShare, nullptr, false, kNoTank},
    {"hit_kinds_no_tank", Check::kHitKinds, nullptr, false, kNoTank},
    {"loadout_fire_no_tank", Check::kLoadoutFire, nullptr, false, kNoTank},
    {"flag_no_tank", Check::kFlagCarried, nullptr, false, kNoTank},
    {"fall_flip_no_tank", Check::kFallAndFlip, nullptr, false, kNoTank},
};
// clang-format on

class ServerOutcomesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    game_ = new whole_game::WholeGame(test_support::DemoArena::kTestArena, ARENA_DEMO_DIR);
    inGame_ = new test_support::ScopedWorkingFolder(game_->Folder());
  }
  static void TearDownTestSuite() {
    delete inGame_;
    delete game_;
  }

  // The checks' frames: the game's clock moves on and a frame runs.
  static Controls Honest() {
    return {
        [](std::uint32_t ms) {
          game_->Clock().Advance(ms);
          gGameSession.Tick();
        },
        [](std::uint32_t command) { server_outcomes::PostOwnTankInput(kInputCommand, command); }};
  }

  // The server's global parameters (the towers' range among them), its record of the player's
  // tank, and the design screen that comes with it left, a Shield fitted as the sweep fits it.
  static void MakeOwnTank() {
    gGameSession.netSocket.HandleMessage(
        {kSessionAddress, GLOBAL_PARAMS_PASS, MakeServerGlobalParamsPayload()});
    const testserver::Action create =
        testserver::MakePlayerTankCreate(kOwnTank, 0, 0, "pilot", kPlace, 0.0f);
    gGameSession.netSocket.HandleMessage(
        {kSessionAddress, MSG_CREATE_PLAYER_TANK,
         testserver::BuildPayload(create.payload, testserver::PayloadSources{})});
    Honest().frame(kFrameMs);
    server_outcomes::FitShield();
    server_outcomes::PostOwnTankInput(kInputKeyPress, DIK_ESCAPE);
    for (int frame = 0; frame < kSettleFrames; ++frame) {
      Honest().frame(kFrameMs);
    }
  }

  // The row's check played on `played`, whose frames judge the server's orders as the sweep's do;
  // the first failure, the check's or the orders'.
  static std::optional<std::string> Play(const Row& row, const Controls& played) {
    const test_support::ScratchFolder logFolder("outcomes_log");
    const server_outcomes::CaseLog log(logFolder.Path() / "arena.log");
    server_outcomes::Orders orders(log);
    std::optional<std::string> orderFailure;
    const Controls judged{[&](std::uint32_t ms) {
                            played.frame(ms);
                            std::optional<std::string> failure = orders.Judge();
                            if (!orderFailure) {
                              orderFailure = std::move(failure);
                            }
                          },
                          played.command};
    std::optional<std::string> failure;
    switch (row.check) {
      case Check::kTankState:
        judged.frame(kFrameMs);
        failure = server_outcomes::CheckTankState();
        break;
      case Check::kTurning:
        failure = server_outcomes::CheckTurning(judged);
        break;
      case Check::kDriving:
        failure = server_outcomes::CheckDriving(judged);
        break;
      case Check::kTurboEnds:
        failure = server_outcomes::CheckTurboEnds(judged);
        break;
      case Check::kMineBlasts:
        failure = server_outcomes::CheckMineBlasts(judged, orders);
        break;
      case Check::kTurret:
        failure = server_outcomes::CheckTurret(judged);
        break;
      case Check::kRemoteTurret:
        failure = server_outcomes::CheckRemoteTurret(judged);
        break;
      case Check::kTowerFlight:
        failure = server_outcomes::CheckTowerFlight(judged);
        break;
      case Check::kTowerOrder:
        failure = SendTowerOff(judged, orders);
        break;
      case Check::kTimeOfDay:
        failure = server_outcomes::CheckTimeOfDay(judged);
        break;
      case Check::kShieldShare:
        // The shields charged, as the sweep's checks find them long after the respawn.
        for (int frame = 0; frame < kChargeFrames; ++frame) {
          Honest().frame(kChargeFrameMs);
        }
        failure = server_outcomes::CheckShieldShare(judged);
        break;
      case Check::kHitKinds:
        failure = server_outcomes::CheckHitKinds(judged);
        break;
      case Check::kLoadoutFire:
        failure = server_outcomes::CheckLoadoutFire(judged);
        break;
      case Check::kFlagCarried:
        failure = server_outcomes::CheckFlagCarried(judged);
        break;
      case Check::kFallAndFlip:
        failure = server_outcomes::CheckFallAndFlip(judged);
        break;
      case Check::kTowerFire:
        // The tower that fires is the one the flight's check made, flown honestly.
        failure = server_outcomes::CheckTowerFlight(Honest());
        if (!failure) {
          failure = server_outcomes::CheckTowerFire(judged);
        }
        break;
    }
    return failure ? failure : orderFailure;
  }

  static whole_game::WholeGame* game_;
  static test_support::ScopedWorkingFolder* inGame_;
};

whole_game::WholeGame* ServerOutcomesTest::game_ = nullptr;
test_support::ScopedWorkingFolder* ServerOutcomesTest::inGame_ = nullptr;

TEST_F(ServerOutcomesTest, EachCheckPassesHonestPlayAndFailsWhatIsBrokenInIt) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    if (row.tank) {
      MakeOwnTank();
      ASSERT_NE(gGameSession.ownTank, nullptr);
      ASSERT_EQ(gGameSession.ownTank->designScreenOpen, 0u);
    }
    const Controls honest = Honest();
    const std::optional<std::string> failure =
        Play(row, row.sabotage != nullptr ? row.sabotage(honest) : honest);
    if (row.fails == nullptr) {
      EXPECT_EQ(failure, std::nullopt);
    } else {
      EXPECT_TRUE(failure && failure->find(row.fails) != std::string::npos)
          << "expected: " << row.fails << "\nfailed: " << failure.value_or("nothing");
    }
    game_->Reset();
  }
}

}  // namespace
