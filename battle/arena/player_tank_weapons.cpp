// CPlayerTank: firing the guns, laying mines, launching missiles, choosing the weapon, the shell
// and the target; the weapon commands.

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/byte_writer.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/arena/weapon_rows.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/core/new_or_null.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "engine/r3x_core.h"

namespace {

// Milliseconds before the next shot after laying a mine, used in place of a gun's fire rate.
constexpr std::uint32_t kMineFireInterval = 500;
constexpr std::uint32_t kZoomedFireBit = 0x1000000;
// Crosshair row for no weapon; it is also used while a guided missile is steered.
constexpr std::int32_t kNoWeaponRow = 5;

}  // namespace

// Starts the cooldown that Update ends once gFrameTime - lastFire exceeds fireInterval; callers
// set fireInterval afterwards.
void CPlayerTank::StartFireInterval() {
  weaponReady = 0;
  lastFire = gFrameTime;
  SetCrosshairReady(0);
}

// The cooldown starts before the gun lookup and the stock and battery checks, so a refused shot
// still waits out an interval. An unknown weaponWord keeps the previous fireInterval.
void CPlayerTank::FireWeapon() {
  if (alive == 0 || weaponReady == 0) {
    return;
  }
  fireTrigger = 0;
  StartFireInterval();
  const GunRow* gun = std::find_if(std::begin(kGuns), std::end(kGuns),
                                   [this](const GunRow& row) { return row.type == weaponWord; });
  if (gun == std::end(kGuns)) {
    return;
  }
  // A gun with no drain row spends one unit of its stock; any other gun costs battery from its
  // drain row.
  fireInterval = GetGameParamSpan(gun->fireRate);
  float cost = 0.0f;
  if (gun->drain == kNoDrain) {
    if (stocks[gun->stock] <= 0) {
      return;
    }
    --stocks[gun->stock];
  } else {
    cost = GetGameParamFloat(gun->drain);
  }
  float damage = 1.0f;
  if (cost > 0.0f) {
    // The phase multiplier raises both cost and damage for battery weapons other than weaponWord
    // 7, the plasma's type in UpdateWeaponFeed.
    if (phaseMultiplierOn != 0 && weaponWord != 7) {
      cost *= GetGameParamFloat(PARAM_PHASE_MULTIPLIES_COST);
      damage = GetGameParamFloat(PARAM_PHASE_MULTIPLIES_DAMAGE);
    }
    if (!DrainBattery(cost)) {
      return;
    }
  }
  // The zoom bit is present only for Fire and the state report; weaponWord then goes back to its
  // low 16 bits.
  if (zoomLevel != 0) {
    weaponWord |= kZoomedFireBit;
  }
  const std::uint32_t shot = Fire(damage);
  SendState(MSG_TANK_FIRE, shot);
  weaponWord &= 0xFFFF;
}

// Kind 1 is a detonation mine, 2 proximity and 3 deactivator. Any other kind returns after the
// cooldown has started and takes no stock. Stocks are not checked here, since the command handlers
// check them first, and only kind 1 leaves a detonation pending for UseDetonator.
void CPlayerTank::LayMine(std::uint32_t kind) {
  if (alive == 0 || weaponReady == 0) {
    return;
  }
  StartFireInterval();
  fireInterval = kMineFireInterval;
  switch (kind) {
    case 1:
      --stocks[kDetonationMineStock];
      detonationPending = 1;
      break;
    case 2:
      --stocks[kProximityMineStock];
      break;
    case 3:
      --stocks[kDeactivatorMineStock];
      break;
    default:
      return;
  }
  weaponsDirty = 1;
  PlayArenaSoundAt(Address(), kSoundFireDetMine, 0.0f, 0.0f);
  // Layout: kind, own address, team, own address again, then x, y and z as floats.
  arena::ByteWriter writer;
  writer.U32(kind);
  writer.U32(Address());
  writer.U32(team);
  writer.U32(Address());
  writer.F32(position[0]);
  writer.F32(position[1]);
  writer.F32(position[2]);
  Post(kNetworkAddress, MSG_CREATE_MINE, static_cast<std::uint32_t>(writer.size()),
       writer.bytes().data());
}

// Layout: own address, kind, then x, y, z, heading and pitch as floats.
void CPlayerTank::PostMissileLaunch(const R3xPlacement& from, std::int32_t kind) {
  arena::ByteWriter writer;
  writer.U32(Address());
  writer.I32(kind);
  writer.F32(from.x);
  writer.F32(from.y);
  writer.F32(from.z);
  writer.F32(from.heading);
  writer.F32(from.pitch);
  Post(kNetworkAddress, MSG_CREATE_MISSILE, static_cast<std::uint32_t>(writer.size()),
       writer.bytes().data());
}

// The cooldown starts once the row is looked up, even when the command has no row or a guided
// missile is already steered. fireInterval is set only after a launch.
void CPlayerTank::LaunchMissile(std::uint32_t command) {
  if (alive == 0 || weaponReady == 0) {
    return;
  }
  const MissileRow* row =
      std::find_if(std::begin(kMissiles), std::end(kMissiles),
                   [command](const MissileRow& r) { return r.command == command; });
  StartFireInterval();
  if (row == std::end(kMissiles)) {
    return;
  }
  R3xPlacement from{};
  if (barrelActor != nullptr) {
    r3xGetActorPlacement(barrelActor, &from);
  }
  if (row->kind == CMissile::kGuided && gSteeredMissile != nullptr) {
    return;  // one guided missile at a time
  }
  // A missile that is null or not listed is dropped here; the unique_ptr deletes one that was
  // made.
  std::unique_ptr<CMissile> missile(NewOrNull<CMissile>(from, row->kind, Address(), 1));
  // The guided missile kicks before its actor is checked, the others only once made.
  if (row->kind == CMissile::kGuided) {
    PlayArenaSoundAt(Address(), kSoundFireMissile, 0.0f, 0.0f);
    Recoil(GetGameParamFloat(row->impulse), from.heading, from.pitch);
  }
  if (missile == nullptr || !missile->IsListed()) {
    return;
  }
  if (row->kind != CMissile::kGuided) {
    PlayArenaSoundAt(Address(), kSoundFireMissile, 0.0f, 0.0f);
    Recoil(GetGameParamFloat(row->impulse), from.heading, from.pitch);
  }
  CMissile* listed = ListMissile(std::move(missile));
  // A guided missile takes over the camera and freezes the turret: the targets become the current
  // angles, firing is released, the zoom is reset and the crosshair is set to no weapon until
  // Update hands the camera back.
  if (row->kind == CMissile::kGuided) {
    gSteeredMissile = listed;
    if (gCamera != nullptr) {
      r3xSetCameraActor(gCamera, listed->Actor());
    }
    fireHeld = 0;
    barrelPitchTarget = barrelPitch;
    turretHeadingTarget = turretHeading;
    turretStepTime = gFrameTime;
    turretCommandTime = gFrameTime;
    turnForce = 0.0f;
    ResetZoom();
    crosshairRow = kNoWeaponRow;
    SetCrosshairFrame(crosshairRow);
  }
  PostMissileLaunch(from, row->kind);
  // The stock is taken only after a successful launch.
  --stocks[row->stock];
  weaponsDirty = 1;
  fireInterval = GetGameParamSpan(row->fireRate);
}

// Derives weaponWord and the crosshair row from the selected slot and, for the cannon, the
// selected shell. Example: the cannon with the HEAT shell gives type 9 and row 7. No selection, or
// a cannon shell matching none of the three modules, gives type 0 and the no-weapon row.
void CPlayerTank::UpdateWeaponFeed() {
  struct Feed {
    std::uint32_t type;
    std::int32_t row;
  };
  Feed feed{0, kNoWeaponRow};
  if (selectedWeapon != nullptr) {
    if (selectedWeapon == weaponSlots[kSlotChainGun]) {
      feed = {3, 0};
    } else if (selectedWeapon == weaponSlots[kSlotCannon]) {
      if (selectedShell == nullptr) {
        feed = {0, kNoWeaponRow};
      } else if (selectedShell == modules[kFragShellModule]) {
        feed = {8, 6};
      } else if (selectedShell == modules[kHeatShellModule]) {
        feed = {9, 7};
      } else if (selectedShell == modules[kApShellModule]) {
        feed = {10, 8};
      }
    } else if (selectedWeapon == weaponSlots[kSlotMarkI]) {
      feed = {4, 1};
    } else if (selectedWeapon == weaponSlots[kSlotMarkII]) {
      feed = {5, 2};
    } else if (selectedWeapon == weaponSlots[kSlotMarkIV]) {
      feed = {6, 3};
    } else if (selectedWeapon == weaponSlots[kSlotPlasma]) {
      feed = {7, 4};
    }
  }
  weaponWord = feed.type;
  crosshairRow = feed.row;
  SetCrosshairFrame(crosshairRow);
}

// A fitted slot is usable, except that the cannon also needs a selected shell and the chain gun
// its ammo module.
bool CPlayerTank::SlotUsable(std::size_t slot) const {
  if (weaponSlots[slot] == nullptr) {
    return false;
  }
  if (slot == kSlotCannon) {
    return selectedShell != nullptr;
  }
  if (slot == kSlotChainGun) {
    return modules[kChainGunAmmoModule] != nullptr;
  }
  return true;
}

// Moves forward from the current slot to the next usable one. Past the end, or with nothing
// selected, it starts again from slot 0, so the current weapon is chosen again when it is the only
// usable one.
void CPlayerTank::SelectNextWeapon() {
  const auto current = std::find(weaponSlots.begin(), weaponSlots.end(), selectedWeapon);
  if (selectedWeapon != nullptr && current != weaponSlots.end()) {
    selectedWeapon = nullptr;
    for (auto slot = static_cast<std::size_t>(current - weaponSlots.begin()) + 1;
         slot < kWeaponSlots; ++slot) {
      if (SlotUsable(slot)) {
        selectedWeapon = weaponSlots[slot];
        break;
      }
    }
  }
  if (selectedWeapon == nullptr) {
    for (std::size_t slot = 0; slot < kWeaponSlots; ++slot) {
      if (SlotUsable(slot)) {
        selectedWeapon = weaponSlots[slot];
        break;
      }
    }
  }
  UpdateWeaponFeed();
}

// Rotates frag, HEAT, AP: each step takes the first fitted shell in cycle order after the current
// one, and keeps the current shell when no other is fitted. A selection matching none of the three
// stays as it is.
void CPlayerTank::SelectNextShell() {
  const void* frag = modules[kFragShellModule];
  const void* heat = modules[kHeatShellModule];
  const void* ap = modules[kApShellModule];
  const auto first = [](std::initializer_list<const void*> options, const void* keep) {
    for (const void* option : options) {
      if (option != nullptr) {
        return option;
      }
    }
    return keep;
  };
  if (selectedShell == nullptr) {
    selectedShell = first({frag, heat, ap}, nullptr);
  } else if (selectedShell == frag) {
    selectedShell = first({heat, ap}, selectedShell);
  } else if (selectedShell == heat) {
    selectedShell = first({ap, frag}, selectedShell);
  } else if (selectedShell == ap) {
    selectedShell = first({frag, heat}, selectedShell);
  }
  UpdateWeaponFeed();
}

// A stealthed tank needs the Doppler radar. Distance on x and y uses the estimate max + min/2, and
// height is ignored. Example: dx 300 and dy 400 give 400 + 150 = 550.
bool CPlayerTank::IsEligibleTarget(const CTank& tank) const {
  if (&tank == this) {
    return false;
  }
  if (tank.stealthOn != 0 && modules[kDopplerRadarModule] == nullptr) {
    return false;
  }
  const float range = GetGameParamFloat(PARAM_TARGETING_RANGE);
  const float dx = std::fabs(tank.position[0] - position[0]);
  const float dy = std::fabs(tank.position[1] - position[1]);
  return dx <= range && std::max(dx, dy) + std::min(dx, dy) * 0.5f <= range;
}

// Searches forward in list order from just after id to the end, with no wrap. An id no longer
// listed, or no eligible tank after it, gives 0.
std::uint32_t CPlayerTank::SelectPriorTarget(std::uint32_t id) const {
  const ListMembers<CTank> tanks(gTankList);
  auto node = tanks.begin();
  if (id != 0) {
    node = std::find_if(tanks.begin(), tanks.end(),
                        [id](const CTank* tank) { return tank->Address() == id; });
    if (node == tanks.end()) {
      return 0;
    }
    ++node;
  }
  const auto eligible = std::find_if(node, tanks.end(),
                                     [this](const CTank* tank) { return IsEligibleTarget(*tank); });
  return eligible != tanks.end() ? (*eligible)->Address() : 0;
}

// Returns the last eligible tank before id in list order. An id of 0, or an unlisted id, scans the
// whole list and gives the last eligible tank overall; the result is 0 when none comes before.
std::uint32_t CPlayerTank::SelectNextTarget(std::uint32_t id) const {
  std::uint32_t last = 0;
  for (const CTank* tank : ListMembers<CTank>(gTankList)) {
    if (tank->Address() == id) {
      break;
    }
    if (IsEligibleTarget(*tank)) {
      last = tank->Address();
    }
  }
  return last;
}

// The marker is hidden only when the change left no target.
void CPlayerTank::EndTargetChange() {
  if (target == 0 && targetMarker != nullptr) {
    r3xSetActorHidden(targetMarker, 1);
  }
  targetDirty = 1;
}

// The trigger needs a weapon and readiness now; holding needs only a weapon, and Update fires once
// ready.
void CPlayerTank::PullTrigger() {
  if (weaponWord != 0 && weaponReady != 0) {
    fireTrigger = 1;
  }
}

void CPlayerTank::HoldFire() {
  if (weaponWord != 0) {
    fireHeld = 1;
  }
}

void CPlayerTank::ReleaseFire() { fireHeld = 0; }

void CPlayerTank::ChooseNextWeapon() {
  if (selectedWeapon != nullptr) {
    SelectNextWeapon();
    weaponsDirty = 1;
  }
}

void CPlayerTank::LayProximityMine() {
  if (stocks[kProximityMineStock] > 0) {
    LayMine(2);
  }
}

// A pending detonation mine goes off; otherwise a new one is laid.
void CPlayerTank::UseDetonator() {
  if (detonationPending == 1) {
    PostWords(kNetworkAddress, MSG_MINE_DETONATE, {});
    detonationPending = 0;
  } else if (stocks[kDetonationMineStock] > 0) {
    LayMine(1);
  }
}

// A missile command launches its missile while one is in stock.
void CPlayerTank::LaunchStockedMissile(std::uint32_t command) {
  // A row is matched by command and needs positive stock; LaunchMissile looks the row up again.
  for (const MissileRow& row : kMissiles) {
    if (row.command == command && stocks[row.stock] > 0) {
      LaunchMissile(command);
    }
  }
}

void CPlayerTank::LayDeactivatorMine() {
  if (stocks[kDeactivatorMineStock] > 0) {
    LayMine(3);
  }
}

// In the satellite view: the next satellite of the own team, or out of the view.
void CPlayerTank::ChooseNextShellOrSatellite() {
  // NextTeamTower may return the tower already followed; with no eligible tower, the view ends.
  if (satelliteView != 0) {
    gCameraFollow = nullptr;
    weaponsDirty = 1;
    if (CDefenseTower* tower = NextTeamTower(followedObject)) {
      FollowTower(*tower);
    } else {
      EndSatelliteView();
    }
  } else if (selectedWeapon != nullptr && selectedWeapon == weaponSlots[kSlotCannon]) {
    SelectNextShell();
    weaponsDirty = 1;
  }
}

// Targeting off: it turns on and takes the first eligible tank. With a target: it takes the next
// eligible tank after it, or 0. With targeting on and no target: targeting turns off.
void CPlayerTank::TargetPriorEnemy() {
  if (targetingOff != 0) {
    targetingOff = 0;
    target = SelectPriorTarget(0);
  } else if (target != 0) {
    target = SelectPriorTarget(target);
  } else {
    targetingOff = 1;
  }
  EndTargetChange();
}

// With targeting on, steps to the last eligible tank before the current one; from no target this
// is the last eligible tank overall, and finding none turns targeting off. With targeting off, the
// press only turns it back on, with no target.
void CPlayerTank::TargetNextEnemy() {
  if (targetingOff == 0) {
    target = SelectNextTarget(target);
    if (target == 0) {
      targetingOff = 1;
    }
  } else {
    targetingOff = 0;
    target = 0;
  }
  EndTargetChange();
}

// Both missile rows pass their command to LaunchStockedMissile. HandlersBelongTo is checked at
// compile time against the weapons group.
std::span<const PlayerCommandHandler> CPlayerTank::WeaponCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandFireTrigger, &CPlayerTank::PullTrigger},
      {kCommandFire, &CPlayerTank::HoldFire},
      {kCommandFireRelease, &CPlayerTank::ReleaseFire},
      {kCommandNextWeapon, &CPlayerTank::ChooseNextWeapon},
      {kCommandProximity, &CPlayerTank::LayProximityMine},
      {kCommandDetonator, &CPlayerTank::UseDetonator},
      {kCommandGuided, kCommandDeactivatorMissile, &CPlayerTank::LaunchStockedMissile},
      {kCommandBatteryDrain, kCommandFlash, &CPlayerTank::LaunchStockedMissile},
      {kCommandDeactivatorMine, &CPlayerTank::LayDeactivatorMine},
      {kCommandNextShell, &CPlayerTank::ChooseNextShellOrSatellite},
      {kCommandTargetPriorEnemy, &CPlayerTank::TargetPriorEnemy},
      {kCommandTargetEnemyNext, &CPlayerTank::TargetNextEnemy},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kWeapons));
  return kRows;
}
