// The player's tank's view: the camera, the zoom, the satellite view and the follow camera, and
// the view commands.
#include <algorithm>

#include "battle/arena/defense_tower.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "common/messages.h"
#include "engine/r3x_core.h"

namespace {

constexpr std::uint32_t kZoomStepMs = 60;
constexpr float kNormalViewAngle = 85.0f;
constexpr float kNarrowestViewAngle = 3.0f;
constexpr std::uint32_t kRosterShowTime = 10000;
// The crosshair row that hides it.
constexpr std::int32_t kCrosshairHidden = -1;
constexpr float kSatelliteStartPitch = -30.0f;
constexpr std::uint32_t kGroundMethodA = 0x80000001;
constexpr std::uint32_t kGroundMethodB = 0x80000006;
constexpr const char* kVersionLine = "Ver .91 Wed Jul 23 14:17:40 1997";

std::int32_t ZoomLevelOf(float viewAngle) {
  if (viewAngle == kNormalViewAngle) {
    return 0;
  }
  const int n = static_cast<int>(kNormalViewAngle - viewAngle);
  if (n < 20) return 1;
  if (n < 46) return 2;
  if (n < 59) return 3;
  if (n < 71) return 4;
  if (n < 77) return 8;
  if (n < 80) return 12;
  return 16;
}

}  // namespace

void CPlayerTank::SetProjection() {
  const float far = std::clamp(
      zoomLevel > 0 ? static_cast<float>(zoomLevel) * gFarDistance : gFarDistance, 50.0f, 3000.0f);
  if (session_.viewAngle != nullptr) {
    *session_.viewAngle = viewAngle;
  }
  if (session_.farDistance != nullptr) {
    *session_.farDistance = far;
  }
  r3xSetCameraProjection(gCamera, viewAngle, session_.aspect, session_.nearDistance, far);
}

void CPlayerTank::ResetZoom() {
  zoomLevel = 0;
  viewAngle = kNormalViewAngle;
  targetViewAngle = kNormalViewAngle;
  SetProjection();
}

void CPlayerTank::EndSatelliteView() {
  gCameraFollow = nullptr;
  satelliteView = 0;
  weaponsDirty = 1;
  gSeeCloaked = infraRedOn != 0 && GetGameParamInt(PARAM_INFRA_RED_SEES_CLOAKED) != 0 ? 1 : 0;
  SetSessionInfraRed(infraRedOn);
  UpdateWeaponFeed();
  HideParts();
}

void CPlayerTank::PlaceCamera() {
  if (gCamera != nullptr) {
    r3xSetCameraActor(gCamera, outsideView != 0 ? nullptr : barrelActor);
  }
  if (barrelActor != nullptr) {
    r3xGetActorPlacement(barrelActor, &gListenerPlacement);
  }
  if (viewPitchOffset != 0.0f) {
    const float relative[6] = {viewPitchOffset, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ComposeTransform(&gListenerPlacement, relative);
  }
  r3xSetCameraPlacement(gWorld, gCamera, &gListenerPlacement);
}

void CPlayerTank::StepZoom() {
  if (viewAngle == targetViewAngle || !FrameTimePassed(nextZoomStep)) {
    return;
  }
  nextZoomStep = gFrameTime + kZoomStepMs;
  if (targetViewAngle > viewAngle) {
    viewAngle += 2.0f;
    if (viewAngle > kNormalViewAngle) {
      viewAngle = targetViewAngle = kNormalViewAngle;
    }
  } else {
    viewAngle -= 2.0f;
    if (viewAngle <= kNarrowestViewAngle) {
      viewAngle = targetViewAngle = kNarrowestViewAngle;
    }
  }
  const std::int32_t level = ZoomLevelOf(viewAngle);
  if (level != zoomLevel) {
    weaponsDirty = 1;
  }
  zoomLevel = level;
  SetProjection();
}

void CPlayerTank::PlaceFollowCamera() {
  gListenerPlacement = *gCameraFollow;
  if (satelliteView != 0) {
    const CDefenseTower* tower = FindTower(followedObject);
    if (tower == nullptr || !tower->IsActive()) {
      EndSatelliteView();
      PlaceCamera();
      return;
    }
    if (gCamera != nullptr) {
      r3xSetCameraActor(gCamera, tower->Actor());
    }
    gListenerPlacement.heading = satelliteHeading;
    gListenerPlacement.pitch = satellitePitch;
  } else {
    gListenerPlacement.pitch = 0.0f;
  }
  r3xSetCameraPlacement(gWorld, gCamera, &gListenerPlacement);
}

CDefenseTower* CPlayerTank::NextTeamTower(std::uint32_t after) const {
  const ListMembers<CDefenseTower> towers(gTowerList);
  const auto eligible = [this](const CDefenseTower* tower) {
    return tower->IsActive() && tower->Team() == static_cast<std::int32_t>(team);
  };
  // The original went on from the followed tower's own list link; one that is no longer listed
  // starts the search at the list's start instead.
  auto start = towers.begin();
  if (after != 0) {
    const auto followed =
        std::find_if(towers.begin(), towers.end(),
                     [after](const CDefenseTower* tower) { return tower->Address() == after; });
    if (followed != towers.end()) {
      start = std::next(followed);
    }
  }
  if (const auto found = std::find_if(start, towers.end(), eligible); found != towers.end()) {
    return *found;
  }
  const auto found = std::find_if(towers.begin(), start, eligible);
  return found != start ? *found : nullptr;
}

void CPlayerTank::FollowTower(CDefenseTower& tower) {
  tower.SetCameraFollow();
  followedObject = tower.Address();
  satelliteView = 1;
  weaponsDirty = 1;
  gSeeCloaked = 1;
  SetSessionInfraRed(1);
  SetCrosshairFrame(kCrosshairHidden);
  satellitePanHeading = 0;
  satellitePanPitch = 0;
  satellitePitch = kSatelliteStartPitch;
  ShowParts();
  followedTeam = tower.Team();
}

std::span<const PlayerCommandHandler> CPlayerTank::ViewCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      // Long, short, medium, long ...; a range that is none of them goes to long.
      {kCommandRadarDepth,
       [](CPlayerTank& tank, std::uint32_t) {
         const float longRange = GetGameParamFloat(PARAM_RADAR_RANGE_LONG);
         const float shortRange = GetGameParamFloat(PARAM_RADAR_RANGE_SHORT);
         if (tank.radarRange == longRange) {
           tank.radarRange = shortRange;
         } else if (tank.radarRange == shortRange) {
           tank.radarRange = GetGameParamFloat(PARAM_RADAR_RANGE_MEDIUM);
         } else {
           tank.radarRange = longRange;
         }
       }},
      {kCommandPositionReport,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.hooks_.reportPosition(tank.position, tank.heading, tank.pitch, tank.roll);
       }},
      {kCommandGroundTextureToggle,
       [](CPlayerTank& tank, std::uint32_t) {
         ++tank.groundTextureCycle;
         if (gRenderContext != nullptr) {
           // The ground's two indirect methods: textured, flat, or one of each.
           const std::int32_t step = tank.groundTextureCycle % 3;
           r3xSetIndirectRenderMethod(gRenderContext, kGroundMethodA, step == 2 ? 0x53 : 0x553);
           r3xSetIndirectRenderMethod(gRenderContext, kGroundMethodB, step == 0 ? 0x553 : 0x53);
         }
       }},
      {kCommandTeamRoster,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.rosterPresses = tank.rosterShown != 0 && !FrameTimePassed(tank.rosterShownUntil)
                                  ? tank.rosterPresses + 1
                                  : 0;
         if (tank.rosterPresses < 3) {
           tank.hooks_.collectScoreboard();
           tank.rosterShown = 1;
           tank.rosterShownUntil = gFrameTime + kRosterShowTime;
         } else {
           // Shown until now: the cockpit draws the roster only before its time.
           tank.rosterShown = 0;
           tank.rosterShownUntil = gFrameTime;
         }
         tank.rosterDirty = 1;
       }},
      {kCommandShellCameraToggle,
       [](CPlayerTank& tank, std::uint32_t) { tank.followShot = tank.followShot == 0 ? 1 : 0; }},
      {kCommandSatelliteCamera,
       [](CPlayerTank& tank, std::uint32_t) {
         if (!tank.Fitted(kSatelliteCameraModule)) {
           return;
         }
         if (tank.satelliteView != 0) {
           tank.EndSatelliteView();
         } else if (gCameraFollow == nullptr && tank.stealthOn == 0 && tank.cloakOn == 0) {
           // The own personal tower, or while it is down the first active one of the team.
           if (CDefenseTower* own = FindTower(KIND_PERSONAL_DEFENSE | (tank.Address() & 0xFFFFu))) {
             if (CDefenseTower* tower = own->IsActive() ? own : tank.NextTeamTower(0)) {
               tank.FollowTower(*tower);
             }
           }
         }
       }},
      {kCommandGridMap,
       [](CPlayerTank& tank, std::uint32_t) {
         tank.weaponsDirty = 1;
         tank.gridMapShown = tank.gridMapShown == 0 ? 1 : 0;
       }},
      {kCommandVersion,
       [](CPlayerTank& tank, std::uint32_t) { tank.AddMessage(kVersionLine, "\af"); }},
      {kCommandSharpshooterZoomIn,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.Fitted(kSharpshooterModule) && tank.battery > 0.0f) {
           tank.targetViewAngle = kNarrowestViewAngle;
         }
       }},
      // Releasing a zoom key stops the zoom where it is.
      {kCommandSharpshooterZoomInRelease,
       [](CPlayerTank& tank, std::uint32_t) { tank.targetViewAngle = tank.viewAngle; }},
      {kCommandSharpshooterZoomOut,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.Fitted(kSharpshooterModule) && tank.battery > 0.0f) {
           tank.targetViewAngle = kNormalViewAngle;
         }
       }},
      {kCommandSharpshooterZoomOutRelease,
       [](CPlayerTank& tank, std::uint32_t) { tank.targetViewAngle = tank.viewAngle; }},
      {kCommandSharpshooterOff,
       [](CPlayerTank& tank, std::uint32_t) {
         if (tank.zoomLevel != 0) {
           tank.ResetZoom();
           tank.weaponsDirty = 1;
         }
       }},
      {kCommandScrollUp, kCommandScrollDown,
       [](CPlayerTank& tank, std::uint32_t command) {
         tank.hooks_.scrollLog(command == kCommandScrollUp);
       }},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kView));
  return kRows;
}
