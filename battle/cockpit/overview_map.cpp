/*
 * Draws the overview map into a panel. PlotMapBlip places a world position on a fixed, north-up
 * grid offset by the map's corner. Four passes paint onto a blip canvas in this order: bases,
 * recon drones, own-team tanks, own-team defense objects. The one-argument DrawMap gathers a fresh
 * scene from the arena first. The scene overload also writes a caption for the followed defense
 * object when the satellite view is on. Blinking comes from bits of the global frame time, so no
 * state is kept between frames.
 */
#include "battle/cockpit/overview_map.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "battle/arena/defense_tower.h"
#include "battle/arena/player_tank.h"
#include "battle/cockpit/blip_canvas.h"
#include "battle/core/frame_time.h"
#include "battle/ui/hud_text.h"
#include "battle/ui/panel.h"
#include "common/messages.h"

namespace {

// The map's top left corner inside the grid.
constexpr int kMapLeft = 11;
constexpr int kMapTop = 13;
// Frame-time bits of the blinks: the own tank and the recons every 1024 ms, the satellite's
// defense object every 512 ms.
constexpr std::uint32_t kSlowBlink = 0x200;
constexpr std::uint32_t kFastBlink = 0x100;
// A vehicle's own personal defense object: its tank id's instance under this kind.
constexpr std::uint32_t kPersonalDefenseKind = 0xF0000;

// Four rows of four cells, handed to PutPattern with its anchor one pixel up and left of the blip.
constexpr std::string_view kBasePattern[4] = {"cccc", "c..c", "c..c", "cccc"};

bool IsOwnTeam(const CPlayerTank& tank, std::int32_t team) {
  return team == static_cast<std::int32_t>(tank.team);
}

}  // namespace

std::optional<MapBlip> PlotMapBlip(const CPlayerTank& tank, float x, float y) {
  const float half = tank.mapHalfExtent;
  // The negated comparisons also reject a NaN coordinate, since every comparison with NaN is
  // false. A point exactly on the half-extent is kept.
  if (!(std::fabs(x) <= half) || !(std::fabs(y) <= half)) {
    return std::nullopt;
  }
  // y is taken from the half-extent, so larger world y lands higher on the grid. With half 100 and
  // scale 0.5, (-100, 100) lands at (11, 13), the grid corner, and (0, 0) lands at (61, 63).
  return MapBlip{TruncateCoordinate((x + half) * tank.mapScale) + kMapLeft,
                 TruncateCoordinate((half - y) * tank.mapScale) + kMapTop};
}

std::string MapCaption(const CPlayerTank& tank, const SceneFollowed& followed) {
  const char* format = "\aa%d";
  // A raising defense object's number shows blue, a sinking or sunk one's red.
  if (followed.state == CDefenseTower::kRaising) {
    format = "\ac%d";
  } else if (followed.state == CDefenseTower::kSinking || followed.state == CDefenseTower::kSunk) {
    format = "\aa%d";
  } else if (followed.personal ||
             followed.address == ((tank.Address() & 0xFFFF) | kPersonalDefenseKind)) {
    format = "\ab%d";
  }
  // 24 bytes hold the two-character prefix, any 32-bit number in decimal and the terminator.
  // snprintf truncates rather than writing past the buffer.
  char caption[24];
  std::snprintf(caption, sizeof caption, format, followed.cameraNumber);
  return caption;
}

void DrawMap(const CPlayerTank& tank, CPanel& panel, const RECT& rectangle) {
  // The scene is local: it is collected and dropped on every call.
  RadarScene scene;
  CollectRadarScene(tank, scene);
  DrawMap(tank, scene, panel, rectangle);
}

namespace {

// The passes of the map, in their drawing order.
void DrawMapBases(const CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  for (const TeamBase& base : scene.bases) {
    if (const auto blip = PlotMapBlip(tank, base.x, base.y)) {
      const auto team = static_cast<std::int32_t>(base.team);
      canvas.PutPattern(blip->px - 1, blip->py - 1, kBasePattern, BlipColour(TeamBlipIndex(team)));
    }
  }
}

void DrawMapRecons(const CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  const bool slowPhase = (gFrameTime & kSlowBlink) != 0;
  for (const SceneRecon& recon : scene.recons) {
    if (const auto blip = PlotMapBlip(tank, recon.x, recon.y)) {
      const std::uint16_t colour = BlipColour(TeamBlipIndex(recon.team));
      // The two pixels form a diagonal pair that flips with the slow phase. With shift 0 they are
      // (px, py+1) and (px+1, py); with shift 1 they are (px+1, py+1) and (px, py).
      const int shift = slowPhase ? 1 : 0;
      canvas.Put(blip->px + shift, blip->py + 1, colour);
      canvas.Put(blip->px + 1 - shift, blip->py, colour);
    }
  }
}

void DrawMapTanks(const CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  const bool slowPhase = (gFrameTime & kSlowBlink) != 0;
  const bool satellite = tank.satelliteView != 0;
  for (const SceneTank& other : scene.tanks) {
    if (!IsOwnTeam(tank, other.team)) {
      continue;
    }
    if (const auto blip = PlotMapBlip(tank, other.body.x, other.body.y)) {
      // Only the player's own tank blinks, and never in the satellite view. While the slow bit is
      // set, it takes the marker colour instead of its team's.
      const bool blink = other.id == tank.Address() && slowPhase && !satellite;
      const std::uint16_t colour =
          blink ? BlipColour(kBlipMarker) : BlipColour(TeamBlipIndex(other.team));
      // A 2x2 square extending right and down from the blip.
      canvas.Put(blip->px, blip->py, colour);
      canvas.Put(blip->px + 1, blip->py, colour);
      canvas.Put(blip->px, blip->py + 1, colour);
      canvas.Put(blip->px + 1, blip->py + 1, colour);
    }
  }
}

void DrawMapDefenses(const CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  const bool fastPhase = (gFrameTime & kFastBlink) != 0;
  const bool satellite = tank.satelliteView != 0;
  for (const SceneDefense& defense : scene.defenses) {
    if (defense.hidden || !IsOwnTeam(tank, defense.team)) {
      continue;
    }
    if (const auto blip = PlotMapBlip(tank, defense.x, defense.y)) {
      // Matching is by camera number, so every defense object sharing the followed camera number
      // blinks. With no followed object, none does.
      const bool blink = satellite && scene.followed.has_value() &&
                         defense.cameraNumber == scene.followed->cameraNumber && fastPhase;
      canvas.Put(blip->px, blip->py,
                 blink ? BlipColour(kBlipMarker) : BlipColour(TeamBlipIndex(defense.team)));
    }
  }
}

}  // namespace

void DrawMap(const CPlayerTank& tank, const RadarScene& scene, CPanel& panel,
             const RECT& rectangle) {
  // An uncreated panel gets neither the caption nor any blips.
  if (!panel.created()) {
    return;
  }
  if (tank.satelliteView != 0 && scene.followed.has_value()) {
    DrawHudText(panel.dc(), MapCaption(tank, *scene.followed).c_str(), 0, 0);
  }
  // The canvas covers the rectangle's width and height; blip coordinates are relative to it.
  CBlipCanvas canvas(panel, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top);
  DrawMapBases(tank, scene, canvas);
  DrawMapRecons(tank, scene, canvas);
  DrawMapTanks(tank, scene, canvas);
  DrawMapDefenses(tank, scene, canvas);
}
