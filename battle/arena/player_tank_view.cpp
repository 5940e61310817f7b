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
#include "battle/core/render_method_words.h"
#include "common/messages.h"
#include "engine/r3x_core.h"

namespace {

// Milliseconds between zoom steps. Each step moves the view angle by 2 degrees, so a full zoom
// from 85 to 3 takes 41 steps, about 2.5 seconds.
constexpr std::uint32_t kZoomStepMs = 60;
constexpr float kNormalViewAngle = 85.0f;
constexpr float kNarrowestViewAngle = 3.0f;
// Milliseconds the team roster stays up after a press.
constexpr std::uint32_t kRosterShowTime = 10000;
// The crosshair row that hides it.
constexpr std::int32_t kCrosshairHidden = -1;
constexpr float kSatelliteStartPitch = -30.0f;
constexpr std::uint32_t kGroundMethodA = 0x80000001;
constexpr std::uint32_t kGroundMethodB = 0x80000006;
constexpr const char* kVersionLine = "Ver .91 Wed Jul 23 14:17:40 1997";

// Maps the view angle to a zoom level by how many whole degrees it is narrowed from normal; the
// levels run 1, 2, 3, 4, 8, 12, 16. Example: 40 degrees is narrowed by 45, giving level 2; 3
// degrees is narrowed by 82, giving 16.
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

// The far distance scales with the zoom level, then is clamped to 50..3000. Example: a
// gFarDistance of 150 gives 1200 at level 8 and 2400 at level 16; a gFarDistance of 40 at level 0
// becomes 50.
void CPlayerTank::SetProjection() {
  const float far = std::clamp(
      zoomLevel > 0 ? static_cast<float>(zoomLevel) * gFarDistance : gFarDistance, 50.0f, 3000.0f);
  session_.viewAngle = viewAngle;
  session_.farDistance = far;
  r3xSetCameraProjection(gCamera, viewAngle, session_.aspect, session_.nearDistance, far);
}

void CPlayerTank::ResetZoom() {
  zoomLevel = 0;
  viewAngle = kNormalViewAngle;
  targetViewAngle = kNormalViewAngle;
  SetProjection();
}

// Ends the follow camera and sets the cloak sight and infra-red back from the own infra-red
// setting, replacing the values FollowTower forced. UpdateWeaponFeed brings back the crosshair
// that FollowTower hid. The camera itself is placed by the caller or by the next Update.
void CPlayerTank::EndSatelliteView() {
  gCameraFollow = nullptr;
  satelliteView = 0;
  weaponsDirty = 1;
  gSeeCloaked = infraRedOn != 0 && GetGameParamInt(PARAM_INFRA_RED_SEES_CLOAKED) != 0 ? 1 : 0;
  SetSessionInfraRed(infraRedOn);
  UpdateWeaponFeed();
  HideParts();
}

// In the outside view the camera has no actor; otherwise it rides the barrel. The listener
// placement comes from the barrel and, when viewPitchOffset is set, is composed with a relative
// transform carrying it, so sound and camera share one placement. Without a barrel actor, the
// previous placement is reused.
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

// Takes at most one 2-degree step per 60 ms toward targetViewAngle; reaching or passing a limit
// snaps both angles to it. Example: from 85 the steps run 83, 81, ... 5, then 3 snaps. A change of
// zoom level sets weaponsDirty.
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

// Copies the followed placement. In the satellite view the tower must still be found and active;
// otherwise the view ends and the barrel camera takes over in that frame. The satellite view uses
// its own heading and pitch, while any other follow is levelled to zero pitch.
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

// With after set to 0, the first search covers the whole list and the wrap-around search is empty.
CDefenseTower* CPlayerTank::NextTeamTower(std::uint32_t after) const {
  const ListMembers<CDefenseTower> towers(gTowerList);
  const auto eligible = [this](const CDefenseTower* tower) {
    return tower->IsActive() && tower->Team() == static_cast<std::int32_t>(team);
  };
  // The search goes on after the followed tower, found in the list rather than through its own
  // list link: one that is no longer listed starts the search at the list's start.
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
  // The wrap-around search stops at start, just past the followed tower, so that tower is tried
  // last and is returned when it is the only eligible one.
  const auto found = std::find_if(towers.begin(), start, eligible);
  return found != start ? *found : nullptr;
}

// The satellite view sees cloaked tanks and forces infra-red on whatever the own setting, hides
// the crosshair, and starts the pan at zero with the start pitch.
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

// Long, short, medium, long ...; a range that is none of them goes to long.
void CPlayerTank::CycleRadarDepth() {
  const float longRange = GetGameParamFloat(PARAM_RADAR_RANGE_LONG);
  const float shortRange = GetGameParamFloat(PARAM_RADAR_RANGE_SHORT);
  if (radarRange == longRange) {
    radarRange = shortRange;
  } else if (radarRange == shortRange) {
    radarRange = GetGameParamFloat(PARAM_RADAR_RANGE_MEDIUM);
  } else {
    radarRange = longRange;
  }
}

void CPlayerTank::ReportPosition() { hooks_.reportPosition(position, heading, pitch, roll); }

void CPlayerTank::CycleGroundTexture() {
  // The counter is raised before use, so the first press gives step 1. Step 0 textures both
  // methods, step 1 textures A and flattens B, and step 2 flattens both. The counter advances even
  // without a render context.
  ++groundTextureCycle;
  if (gRenderContext != nullptr) {
    // The ground's two indirect methods: textured, flat, or one of each.
    const std::int32_t step = groundTextureCycle % 3;
    r3xSetIndirectRenderMethod(gRenderContext, kGroundMethodA,
                               step == 2 ? kMethodFlatAmbient : kMethodTexturedAmbient);
    r3xSetIndirectRenderMethod(gRenderContext, kGroundMethodB,
                               step == 0 ? kMethodTexturedAmbient : kMethodFlatAmbient);
  }
}

void CPlayerTank::ShowTeamRoster() {
  // Presses count only while the roster is still up. Example: presses at 0 s, 1 s and 2 s give
  // rosterPresses 0, 1 and 2, and each collects and shows the roster. A fourth press at 3 s makes
  // it 3 and hides it, and the next press starts again from 0.
  rosterPresses = rosterShown != 0 && !FrameTimePassed(rosterShownUntil) ? rosterPresses + 1 : 0;
  if (rosterPresses < 3) {
    hooks_.collectScoreboard();
    rosterShown = 1;
    rosterShownUntil = gFrameTime + kRosterShowTime;
  } else {
    // Shown until now: the cockpit draws the roster only before its time.
    rosterShown = 0;
    rosterShownUntil = gFrameTime;
  }
  rosterDirty = 1;
}

void CPlayerTank::ToggleShellCamera() { followShot = followShot == 0 ? 1 : 0; }

// Needs the satellite camera module. Entering the view is refused while any follow camera is
// active or stealth or cloak is on. The own tower's address joins KIND_PERSONAL_DEFENSE with the
// low 16 bits of the tank's address; if that tower is not found at all, nothing happens.
void CPlayerTank::ToggleSatelliteView() {
  if (!Fitted(kSatelliteCameraModule)) {
    return;
  }
  if (satelliteView != 0) {
    EndSatelliteView();
  } else if (gCameraFollow == nullptr && stealthOn == 0 && cloakOn == 0) {
    // The own personal tower, or while it is down the first active one of the team.
    if (CDefenseTower* own = FindTower(KIND_PERSONAL_DEFENSE | (Address() & 0xFFFFu))) {
      if (CDefenseTower* tower = own->IsActive() ? own : NextTeamTower(0)) {
        FollowTower(*tower);
      }
    }
  }
}

void CPlayerTank::ToggleGridMap() {
  weaponsDirty = 1;
  gridMapShown = gridMapShown == 0 ? 1 : 0;
}

void CPlayerTank::ShowVersion() { AddMessage(kVersionLine, "\af"); }

void CPlayerTank::ZoomIn() {
  // The zoom commands only set the target; StepZoom moves toward it each frame while alive.
  if (Fitted(kSharpshooterModule) && battery > 0.0f) {
    targetViewAngle = kNarrowestViewAngle;
  }
}

void CPlayerTank::ZoomOut() {
  if (Fitted(kSharpshooterModule) && battery > 0.0f) {
    targetViewAngle = kNormalViewAngle;
  }
}

// Releasing a zoom key stops the zoom where it is.
void CPlayerTank::StopZoom() { targetViewAngle = viewAngle; }

void CPlayerTank::EndZoom() {
  // Only a zoom in use is reset, so EndZoom with no zoom sets no weaponsDirty.
  if (zoomLevel != 0) {
    ResetZoom();
    weaponsDirty = 1;
  }
}

void CPlayerTank::ScrollLog(std::uint32_t command) {
  // Both scroll commands share this handler; any command but scroll-up scrolls down.
  hooks_.scrollLog(command == kCommandScrollUp);
}

// The row with two command values hands the command to a handler that takes it. HandlersBelongTo
// is checked at compile time against the view group.
std::span<const PlayerCommandHandler> CPlayerTank::ViewCommandRows() {
  static constexpr PlayerCommandHandler kRows[] = {
      {kCommandRadarDepth, &CPlayerTank::CycleRadarDepth},
      {kCommandPositionReport, &CPlayerTank::ReportPosition},
      {kCommandGroundTextureToggle, &CPlayerTank::CycleGroundTexture},
      {kCommandTeamRoster, &CPlayerTank::ShowTeamRoster},
      {kCommandShellCameraToggle, &CPlayerTank::ToggleShellCamera},
      {kCommandSatelliteCamera, &CPlayerTank::ToggleSatelliteView},
      {kCommandGridMap, &CPlayerTank::ToggleGridMap},
      {kCommandVersion, &CPlayerTank::ShowVersion},
      {kCommandSharpshooterZoomIn, &CPlayerTank::ZoomIn},
      {kCommandSharpshooterZoomInRelease, &CPlayerTank::StopZoom},
      {kCommandSharpshooterZoomOut, &CPlayerTank::ZoomOut},
      {kCommandSharpshooterZoomOutRelease, &CPlayerTank::StopZoom},
      {kCommandSharpshooterOff, &CPlayerTank::EndZoom},
      {kCommandScrollUp, kCommandScrollDown, &CPlayerTank::ScrollLog},
  };
  static_assert(HandlersBelongTo(kRows, PlayerCommandGroup::kView));
  return kRows;
}
