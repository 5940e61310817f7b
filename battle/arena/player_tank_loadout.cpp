// CPlayerTank: the loadout the design screen sets, the view reset after a respawn or a refit,
// the entry into the design screen and the Controller's raise check; the module commands.

#include <algorithm>

#include "base/byte_writer.h"
#include "base/saturating.h"
#include "battle/arena/bullet.h"
#include "battle/arena/charge_zones.h"
#include "battle/arena/flag.h"
#include "battle/arena/mover.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/core/arena_tools.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "common/messages.h"
#include "engine/r3x_core.h"
#include "host/interface/host_record.h"

namespace {

// The chassis index that gets a fifth command from ResetView, on top of the four every chassis
// gets.
constexpr std::uint32_t kVodidorir = 3;
// The raise needs this much room above the body and a clear sweep to near the ceiling.
constexpr float kRiseHeadroom = 33.0f;
// CanRise needs the mover's clearance to reach at least gWorldCeiling minus this margin; with a
// ceiling of 200, a clearance of 195 or more passes and 194.9 fails.
constexpr float kCeilingMargin = 5.0f;

// The server's amounts may be anything: what several modules add up to stops at the ends of the
// 32-bit range.
void AddHeld(std::int32_t& sum, std::int32_t amount) {
  // The sum is taken in 64 bits, so two large 32-bit values can't overflow before HeldToInt32
  // brings it back into range; 2,000,000,000 plus 500,000,000 gives 2,500,000,000 in 64 bits,
  // which stops at the int32 maximum.
  sum = arena::HeldToInt32(std::int64_t{sum} + amount);
}

// A stock's quantity row: a quantity below 0 adds nothing, so that no stock falls below 0.
void AddToStock(std::int32_t& stock, GameParamRow quantity) {
  // A quantity row of -5 adds 0, and a row of 20 adds 20 to whatever earlier bays of the same
  // stock already put there.
  AddHeld(stock, arena::NoneBelowZero(GetGameParamInt(quantity)));
}

// A module that adds to a stock: kind, sub kind, module, stock, quantity row.
struct StockModule {
  std::int32_t kind;
  std::int32_t subKind;  // -1: any
  std::size_t module;
  std::size_t stock;
  GameParamRow quantity;
};
// ApplyModule scans these rows in order and takes the first whose kind matches and whose sub kind
// is -1 or equal to the bay's. Each bay adds its quantity again, so two bays of one row stack
// their stocks, while the module slot keeps the later bay's record.
constexpr StockModule kStockModules[] = {
    {12, 12, kChainGunAmmoModule, kChainGunBulletStock, PARAM_MG_BULLET_QUANTITY},
    {14, 9, kFragShellModule, kFragShellStock, PARAM_FRAG_SHELLS_QUANTITY},
    {14, 10, kHeatShellModule, kHeatShellStock, PARAM_HEAT_SHELLS_QUANTITY},
    {14, 11, kApShellModule, kApShellStock, PARAM_AP_SHELLS_QUANTITY},
    {17, 13, kPhoenixModule, kPhoenixStock, PARAM_PHOENIX_QUANTITY_PER_PACK},
    {17, 14, kGuidedModule, kGuidedStock, PARAM_GUIDED_QUANTITY_PER_PACK},
    {17, 15, kDeactivatorMissileModule, kDeactivatorMissileStock,
     PARAM_DEACTIVATOR_QUANTITY_PER_PACK},
    {17, 16, kBatteryDrainModule, kBatteryDrainStock, PARAM_BATTERY_DRAIN_MISSILE_QUANTITY},
    {17, 17, kFlashModule, kFlashStock, PARAM_FLASH_MISSILE_QUANTITY},
    {18, 18, kProximityMineModule, kProximityMineStock, PARAM_PROXIMITY_QUANTITY_PER_PACK},
    {18, 19, kDetonationMineModule, kDetonationMineStock, PARAM_DETONATION_QUANTITY_PER_PACK},
    {18, 20, kDeactivatorMineModule, kDeactivatorMineStock, PARAM_DEACTIVATOR_MINE_QUANTITY},
    {20, -1, kReconCaptureModule, kReconCaptureStock, PARAM_RECON_CAPTURE_QUANTITY_PER_PACK},
    {23, -1, kMineSweeperModule, kMineSweepStock, PARAM_MINE_SWEEPER_QUANTITY},
    {25, -1, kRocketsModule, kRocketStock, PARAM_ROCKET_QUANTITY},
    {27, -1, kTurboModule, kTurboStock, PARAM_TURBO_BOOST_QUANTITY},
    {28, -1, kFlaresModule, kFlareStock, PARAM_FLARE_QUANTITY},
    {31, -1, kChaffModule, kChaffStock, PARAM_CHAFF_QUANTITY},
};

// Modules that are only fitted: kind, module.
constexpr std::pair<std::int32_t, std::size_t> kDevices[] = {
    {6, kStealthModule},         {7, kCloakModule},          {8, kDopplerRadarModule},
    {9, kPhaseMultiplierModule}, {10, kInfraRedModule},      {19, kFlagCatcherModule},
    {21, kControllerModule},     {22, kPowerReceiverModule}, {24, kSatelliteCameraModule},
    {26, kDampenerModule},       {29, kSharpshooterModule},  {30, kSpareDeviceModule},
};

}  // namespace

// Each shield bay adds to the running totals rather than setting them, so a second shield bay
// raises the maximum and every rate again. ApplyLoadout zeroes these totals before the bays are
// applied. The chassis index picks each rate from that chassis's row.
void CPlayerTank::AddShield(bool boost) {
  const std::uint32_t c = chassis;
  const auto chassisInt = [c](std::size_t first) { return GetGameParamInt(ChassisRow(first, c)); };
  AddHeld(shieldMaximum, GetGameParamInt(boost ? PARAM_SHIELD_BOOST_AMOUNT : PARAM_SHIELD_AMOUNT));
  shieldDrain += GetGameParamFloat(
      ChassisRow(boost ? PARAM_DIZURORUV_BOOST_DRAIN : PARAM_DIZURORUV_SHIELD_DRAIN, c));
  shieldRecover += GetGameParamFloat(
      ChassisRow(boost ? PARAM_DIZURORUV_BOOST_RECOVER : PARAM_DIZURORUV_SHIELD_RECOVER, c));
  // Integer division truncates toward zero, so a charge rate row of 25 adds 2 and a row of -25
  // adds -2.
  AddHeld(shieldChargeRate, chassisInt(boost ? PARAM_DIZURORUV_BOOST_CHARGE_RATE
                                             : PARAM_DIZURORUV_SHIELD_CHARGE_RATE) /
                                10);
  AddHeld(shieldTransferRate, chassisInt(PARAM_DIZURORUV_SHIELD_TRANSFER_RATE) / 10);
  AddHeld(shieldDecayRate,
          chassisInt(boost ? PARAM_DIZURORUV_BOOST_DECAY_RATE : PARAM_DIZURORUV_SHIELD_DECAY_RATE) /
              10);
}

// The kinds in the switch are handled and return at once. Any other kind is looked up first among
// the fitted-only devices, then among the stock modules. A kind found in neither list changes
// nothing.
void CPlayerTank::ApplyModule(const LoadoutBay& bay) {
  switch (bay.kind) {
    case 1:
    case 2:
      AddShield(bay.kind == 2);
      return;
    case 4:
      modules[kReservePowerModule] = bay.record;
      AddToStock(stocks[kSpareBatteryStock], PARAM_RESERVE_POWER_QUANTITY);
      // The maximum follows the stock after each reserve-power bay, so two bays with a quantity of
      // 3 leave it at 6. ApplyLoadout later refills the live stock to this maximum, or caps it
      // there.
      stocks[kSpareBatteryMaximum] = stocks[kSpareBatteryStock];
      return;
    case 5:
      modules[kSuperchargerModule] = bay.record;
      // The current capacity is scaled in 64 bits and then held to the 32-bit range, so 1000 at
      // 150 percent gives 1500. A second supercharger bay scales the result again, giving 2250.
      batteryCapacity =
          arena::HeldToInt32(std::int64_t{batteryCapacity} *
                             GetGameParamInt(PARAM_SUPERCHARGED_BATTERY_PERCENT) / 100);
      return;
    case 11:
      weaponSlots[kSlotChainGun] = bay.record;
      return;
    case 13:
      weaponSlots[kSlotCannon] = bay.record;
      return;
    case 15:
      // Sub kinds 3 to 6 fill the four slots from kSlotMarkI on; sub kind 5 goes to kSlotMarkI +
      // 2. Any other sub kind fills no slot.
      if (bay.subKind >= 3 && bay.subKind <= 6) {
        weaponSlots[kSlotMarkI + static_cast<std::size_t>(bay.subKind - 3)] = bay.record;
      }
      return;
    default:
      break;
  }
  for (const auto& [kind, module] : kDevices) {
    if (kind == bay.kind) {
      modules[module] = bay.record;
      return;
    }
  }
  for (const StockModule& row : kStockModules) {
    if (row.kind == bay.kind && (row.subKind < 0 || row.subKind == bay.subKind)) {
      modules[row.module] = bay.record;
      AddToStock(stocks[row.stock], row.quantity);
      return;
    }
  }
}

// Every value that depends on the loadout is rebuilt from zero, so the same config can be applied
// again without its bays adding up twice.
void CPlayerTank::ApplyLoadout(const LoadoutConfig& config) {
  // A respawn without a new design re-applies this one.
  loadout_ = config;
  // The spare count is read before stocks is cleared. A refit that doesn't refill can then keep
  // the spares held, capped by the new maximum.
  const std::int32_t spares = stocks[kSpareBatteryStock];
  weaponSlots.fill(nullptr);
  modules.fill(nullptr);
  flagCatcherOn = 0;
  stocks.fill(0);
  shieldDrain = 0.0f;
  shieldRecover = 0.0f;
  shieldChargeRate = 0;
  shieldTransferRate = 0;
  shieldDecayRate = 0;
  shieldMaximum = 0;
  // A chassis number past the end falls back to the last chassis, so every ChassisRow lookup below
  // stays inside the table.
  const std::uint32_t c = std::min(config.chassis, kTankChassisCount - 1);
  batteryCapacity = GetGameParamInt(ChassisRow(PARAM_DIZURORUV_BATTERY, c));
  turretRange = static_cast<float>(GetGameParamInt(ChassisRow(PARAM_DIZURORUV_TURRET, c)));
  armorMaximum = GetGameParamInt(ChassisRow(PARAM_DIZURORUV_ARMOR, c));
  critsMaximum = GetGameParamInt(ChassisRow(PARAM_DIZURORUV_CRITS, c));
  turboForceMultiplier = GetGameParamFloat(PARAM_TURBO_FORCE_MULTIPLIER);
  maxForwardThrust = GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MAX_FORWARD_THRUST, c));
  maxReverseThrust = GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MAX_REVERSE_THRUST, c));
  maxTurningThrust = GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MAX_TURNING_THRUST, c));
  fineTurningThrust = GetGameParamFloat(ChassisRow(PARAM_DIZURORUV_MAX_FINE_TURNING_THRUST, c));
  chassis = c;
  for (const LoadoutBay& bay : config.bays) {
    if (bay.record == nullptr) {
      break;  // the bays in use come first
    }
    ApplyModule(bay);
  }
  // A maximum below 0 (a row's, or a Supercharger's percentage below 0) holds nothing: the armor,
  // the crits and the battery filled to it would start below 0.
  batteryCapacity = arena::NoneBelowZero(batteryCapacity);
  armorMaximum = arena::NoneBelowZero(armorMaximum);
  critsMaximum = arena::NoneBelowZero(critsMaximum);
  // A damageLevel below 0 refills everything to the new maxima. Otherwise the spares and battery
  // are capped, and armor and crits take the percentages EnterDesignMode recorded; 60 percent of a
  // new maximum of 200 gives 120.
  if (damageLevel < 0) {
    stocks[kSpareBatteryStock] = stocks[kSpareBatteryMaximum];
    armor = armorMaximum;
    crits = critsMaximum;
    battery = static_cast<float>(batteryCapacity);
  } else {
    stocks[kSpareBatteryStock] = std::min(spares, stocks[kSpareBatteryMaximum]);
    // A refit that lowers the capacity cuts the charge to it; one that raises the capacity leaves
    // the charge where it was.
    battery = std::min(battery, static_cast<float>(batteryCapacity));
    // A percentage above 100 (a negative hit raised the armor past its maximum) may carry a large
    // maximum past the 32-bit range: the points stop at its end.
    armor = armorPercent == 100.0f
                ? armorMaximum
                : arena::TruncatedToInt32(static_cast<float>(armorMaximum) * armorPercent * 0.01f);
    crits = critsPercent == 100.0f
                ? critsMaximum
                : arena::TruncatedToInt32(static_cast<float>(critsMaximum) * critsPercent * 0.01f);
  }
  // Both selections are cleared first, so SelectNextShell and SelectNextWeapon don't start from a
  // pointer into the old loadout.
  selectedWeapon = nullptr;
  selectedShell = nullptr;
  SelectNextShell();
  SelectNextWeapon();
  Post(kPlayerInputAddress, MSG_COCKPIT_REFRESH, 0, nullptr);
  CreateCollisionSpheres(chassis);
  PostWords(kNetworkAddress, MSG_TANK_CHASSIS, {chassis});
  // The shields are zeroed after ResetState, so they start empty whatever ResetState leaves in
  // them.
  ResetState();
  frontShield = 0;
  rearShield = 0;
  PostWords(kNetworkAddress, MSG_TANK_DAMAGE_LEVEL, {static_cast<std::uint32_t>(damageLevel)});
  // The server is told, as 1 or 0, whether recon capture and the Controller are fitted.
  PostWords(kNetworkAddress, MSG_DESIGN_MODE, {modules[kReconCaptureModule] != nullptr ? 1u : 0u});
  PostWords(kNetworkAddress, MSG_DEFENSE_MODULE, {modules[kControllerModule] != nullptr ? 1u : 0u});
}

// The hook may overwrite a copy of the stored loadout before it is applied again. Turret,
// throttle, camera, zoom and targeting then go back to rest, and the deactivation ends from this
// frame on.
void CPlayerTank::ResetView() {
  LoadoutConfig config = loadout_;
  hooks_.readLoadout(config);
  ApplyLoadout(config);
  InvalidateCockpit();
  if (gCameraFollow == nullptr) {
    session_.noDrawUntil = gFrameTime;  // a flash blank-out ends
  }
  reactivationTime = gFrameTime;
  deactivated = 0;
  satelliteView = 0;
  followShot = 0;
  barrelPitchTarget = 0.0f;
  turretHeadingTarget = 0.0f;
  turretStepTime = gFrameTime;
  turretCommandTime = gFrameTime;
  barrelPitch = 0.0f;
  turretHeading = 0.0f;
  throttleTarget = 0;
  throttle = 0;
  gCameraFollow = nullptr;
  turboOn = 0;
  ResetZoom();
  targetingOff = 1;
  target = 0;
  shieldAllocationStep = 4;
  shieldAllocation = 1.0f;
  // Every chassis queues these four commands as input events, in this order. They are handled
  // later through HandleInput rather than performed here.
  for (const std::uint32_t command : {0x104Cu, 0x104Du, 0x1057u, 0x105Au}) {
    PostInputEvent(*this, {kInputCommand, command});
  }
  if (chassis == kVodidorir) {
    PostInputEvent(*this, {kInputCommand, 0x1056u});
  }
  // Rocket fuel is refilled only when rockets are fitted; without them it keeps its last value.
  if (modules[kRocketsModule] != nullptr) {
    rocketFuel = GetGameParamFloat(PARAM_ROCKET_FUEL_MAX);
  }
}

// A deactivated or dead tank can't enter. The host view is saved before it is changed, so
// RestoreHostView can put it back when the screen closes.
void CPlayerTank::EnterDesignMode(std::uint32_t flag) {
  if (deactivated != 0 || alive == 0) {
    return;
  }
  // SaveHostView saves nothing while a design screen or parameter editor is already open, so a
  // second entry keeps the first saved view.
  SaveHostView();
  session_.host.viewFlags &= ~1u;
  session_.host.screenWidth = kScreenWidth;
  session_.host.screenHeight = kScreenHeight;
  hooks_.rebuildView();
  ResetMotion(1, 1);
  frontShield = 0;
  rearShield = 0;
  flagCatcherOn = 0;
  modules[kFlagCatcherModule] = nullptr;
  shieldBits = 0;
  // The second argument is true either when the first is, or when any recon capture stock is held.
  hooks_.openDesignScreen(flag != 0, flag != 0 || stocks[kReconCaptureStock] > 0);
  // Armor and crits are recorded as percentages of their maxima, and ApplyLoadout applies them to
  // the new maxima. 45 of 90 armor records 50, and a maximum of 0 records 100.
  armorPercent = armorMaximum != 0
                     ? static_cast<float>(armor) * 100.0f / static_cast<float>(armorMaximum)
                     : 100.0f;
  critsPercent = critsMaximum != 0
                     ? static_cast<float>(crits) * 100.0f / static_cast<float>(critsMaximum)
                     : 100.0f;
  designScreenOpen = 1;
}

// With fullCheck 0, only the Controller and the four states are checked. Any other value also
// needs the tank at rest, with each momentum strictly within 0.001, plus a body actor and a mover,
// headroom and a clearance near the ceiling. The result is always 1 or 0.
std::uint32_t CPlayerTank::CanRise(std::uint32_t fullCheck) const {
  if (modules[kControllerModule] == nullptr || raiseState != 0 || cloakOn != 0 || stealthOn != 0) {
    return 0;
  }
  if (fullCheck == 0) {
    return 1;
  }
  if (!std::all_of(momentum, momentum + 3, [](float m) { return m > -0.001f && m < 0.001f; }) ||
      bodyActor == nullptr || gMover == nullptr) {
    return 0;
  }
  R3xPlacement body{};
  r3xGetActorPlacement(bodyActor, &body);
  // With gWorldCeiling at 100, a body at z 70 fails because 70 plus 33 passes the ceiling; a body
  // at z 60 goes on to the clearance test.
  if (body.z + kRiseHeadroom > gWorldCeiling) {
    return 0;
  }
  return gMover->GetClearance(bodyActor, MoverCallbacks{}) >= gWorldCeiling - kCeilingMargin ? 1
                                                                                             : 0;
}

// A message to the server with the x, y and z of a place.
void CPlayerTank::PostPlace(std::uint32_t type, float x, float y, float z) {
  // Three floats, 12 bytes, in x, y, z order.
  arena::ByteWriter writer;
  writer.F32(x);
  writer.F32(y);
  writer.F32(z);
  Post(kNetworkAddress, type, static_cast<std::uint32_t>(writer.size()), writer.bytes().data());
}

// Unlike Recharge, this needs no rest or headroom. With no body actor, the zeroed placement sends
// 0, 0, 0.
void CPlayerTank::CallSatellite() {
  if (Fitted(kControllerModule) && raiseState == 0 && cloakOn == 0 && stealthOn == 0) {
    R3xPlacement body{};
    if (bodyActor != nullptr) {
      r3xGetActorPlacement(bodyActor, &body);
    }
    PostPlace(MSG_DEFENSE_MOVE, body.x, body.y, body.z);
  }
}

// CanRise(1) has already confirmed bodyActor is set, so the placement read here needs no null
// check. raiseState 1 then blocks CanRise and CallSatellite until ToggleCloak or ToggleStealth
// clears it.
void CPlayerTank::Recharge() {
  if (CanRise(1) != 0) {
    R3xPlacement body{};
    r3xGetActorPlacement(bodyActor, &body);
    PostPlace(MSG_RAISE, body.x, body.y, body.z);
    raiseState = 1;
    weaponsDirty = 1;
  }
}

// Switching the flag catcher drops a carried flag.
void CPlayerTank::ToggleFlagCatcher() {
  if (!Fitted(kFlagCatcherModule)) {
    return;
  }
  // A carried flag is dropped whether the catcher is switching on or off. An id that FindFlag
  // doesn't resolve is simply forgotten.
  if (carriedFlag != 0) {
    if (CFlag* flag = FindFlag(carriedFlag)) {
      flag->Drop(1);
    }
    carriedFlag = 0;
  }
  weaponsDirty = 1;
  flagCatcherOn = flagCatcherOn == 0 ? 1 : 0;
}

// The cloak needs both shields empty and switches them off.
void CPlayerTank::ToggleCloak() {
  // !(battery > 0.0f) also refuses a NaN battery. Any shield value other than 0, above or below,
  // blocks the toggle.
  if (!Fitted(kCloakModule) || !(battery > 0.0f) || frontShield != 0 || rearShield != 0) {
    return;
  }
  weaponsDirty = 1;
  cloakOn = cloakOn == 0 ? 1 : 0;
  PostWords(kNetworkAddress, MSG_TANK_CLOAK, {cloakOn});
  SwitchShieldsOff();
  raiseState = 0;
}

void CPlayerTank::ToggleStealth() {
  if (Fitted(kStealthModule) && battery > 0.0f) {
    weaponsDirty = 1;
    stealthOn = stealthOn == 0 ? 1 : 0;
    PostWords(kNetworkAddress, MSG_TANK_STEALTH, {stealthOn});
    raiseState = 0;
  }
}

void CPlayerTank::ToggleNightVision() {
  if (Fitted(kInfraRedModule) && battery > 0.0f) {
    infraRedOn = infraRedOn == 0 ? 1 : 0;
    // Cloaked tanks are seen only while infra-red is on and the parameter row is not 0; switching
    // off always clears gSeeCloaked.
    gSeeCloaked = infraRedOn != 0 && GetGameParamInt(PARAM_INFRA_RED_SEES_CLOAKED) != 0 ? 1 : 0;
    SetSessionInfraRed(infraRedOn);
    weaponsDirty = 1;
  }
}

void CPlayerTank::TogglePhaseMultiplier() {
  if (Fitted(kPhaseMultiplierModule) && battery > 0.0f) {
    weaponsDirty = 1;
    phaseMultiplierOn = phaseMultiplierOn == 0 ? 1 : 0;
  }
}

void CPlayerTank::LaunchFlares() {
  if (Fitted(kFlaresModule) && stocks[kFlareStock] > 0) {
    R3xPlacement barrel{};
    if (barrelActor != nullptr) {
      r3xGetActorPlacement(barrelActor, &barrel);
    }
    // With no barrel actor, the flares drop from the zeroed placement with heading and pitch 0.
    // Both flare commands come here.
    DropFlares(barrel.x, barrel.y, barrel.z, barrel.heading, barrel.pitch);
    weaponsDirty = 1;
    --stocks[kFlareStock];
  }
}

void CPlayerTank::SweepMines() {
  if (Fitted(kMineSweeperModule) && stocks[kMineSweepStock] > 0) {
    arena::ByteWriter writer;
    // The message carries only the radius, 4 bytes.
    writer.F32(GetGameParamFloat(PARAM_MINE_SWEEPER_RADIUS));
    Post(kNetworkAddress, MSG_MINE_SWEEP, static_cast<std::uint32_t>(writer.size()),
         writer.bytes().data());
    weaponsDirty = 1;
    --stocks[kMineSweepStock];
  }
}

// A recon in capture range is called to the tank's position.
void CPlayerTank::CaptureRecon() {
  // This command checks the charge zone and the stock instead of calling Fitted.
  if (chargeZones[kZoneReconCapture] != 0 && stocks[kReconCaptureStock] > 0) {
    PostPlace(MSG_DEFENSE_CALL, position[0], position[1], position[2]);
    --stocks[kReconCaptureStock];
    weaponsDirty = 1;
  }
}

std::span<const PlayerCommandHandler> CPlayerTank::ModuleCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandCallSatellite, &CPlayerTank::CallSatellite},
      {kCommandRecharge, &CPlayerTank::Recharge},
      {kCommandFlagCatcherToggle, &CPlayerTank::ToggleFlagCatcher},
      {kCommandCloak, &CPlayerTank::ToggleCloak},
      {kCommandStealth, &CPlayerTank::ToggleStealth},
      {kCommandNightVision, &CPlayerTank::ToggleNightVision},
      {kCommandPhaseMultiplier, &CPlayerTank::TogglePhaseMultiplier},
      {kCommandFireFlare, &CPlayerTank::LaunchFlares},
      {kCommandFireFlareAlternate, &CPlayerTank::LaunchFlares},
      {kCommandMineSweeper, &CPlayerTank::SweepMines},
      {kCommandReconCapture, &CPlayerTank::CaptureRecon},
  };
  // The build fails unless HandlersBelongTo accepts every row for the modules group.
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kModules));
  return kRows;
}
