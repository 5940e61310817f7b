/*
 * Draws the heading-up radar and, in the same pass, derives the tank's proximity flags and its
 * target. DrawRadar first stores the scope's size, range, scale, centre and heading in members
 * that PlotRadarBlip reads, so blips are only meaningful after a pass has run. It then copies the
 * background into the display and runs seven passes over the scene. The base, defense and recon
 * passes write charge-zone flags through SetZone, counting only blips inside the scope. The tank
 * pass chooses or drops the target and moves its marker actor.
 */
#include "battle/cockpit/radar.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/saturating.h"
#include "battle/arena/charge_zones.h"
#include "battle/arena/mine.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/ui/panel.h"
#include "engine/r3x_core.h"
#include "engine/r3x_display.h"

namespace {

// Panels narrower or lower than this show no radar.
constexpr int kSmallestPanel = 50;
// Within this many world units of a recon drone the tank is at it: the lamp and the capture.
constexpr int kReconNear = 10;
// A base or recon of this team never sets a leech flag.
constexpr std::int32_t kEveryTeam = 4;
// Auto-targeting's start: any tank ahead is nearer.
constexpr int kFarthestAhead = -1000;

using Pattern = std::string_view[4];
// Each pattern is four rows of four cells, anchored one pixel up and left of the blip by
// DrawPattern.
constexpr Pattern kBasePattern = {"cccc", "WccW", "WccW", "cccc"};
constexpr Pattern kReconPattern = {"cccc", "c..c", "c..c", "cccc"};
constexpr Pattern kFlagPattern = {"cccc", "cccc", "cccc", "WWWW"};
constexpr Pattern kDefensePattern = {".cc.", "cccc", "cccc", ".cc."};
constexpr Pattern kTankPattern = {"cccc", "cccc", "cccc", "cccc"};
constexpr Pattern kMinePattern = {".WW.", "WWWW", "WWWW", ".WW."};

void DrawPattern(CBlipCanvas& canvas, const RadarBlip& blip, const Pattern& pattern,
                 std::uint8_t index) {
  canvas.PutPattern(blip.px - 1, blip.py - 1, pattern, BlipColour(index));
}

// Stores a flag the radar decided; a change shows in the weapons list.
void SetZone(CPlayerTank& tank, ChargeZone zone, bool on) {
  const std::uint32_t value = on ? 1 : 0;
  // Writes and marks the weapons list dirty only on a change, so a flag that holds steady frame
  // after frame does not dirty the list each time.
  if (tank.chargeZones[zone] != value) {
    tank.chargeZones[zone] = value;
    tank.weaponsDirty = 1;
  }
}

bool Fitted(const CPlayerTank& tank, PlayerModuleKind module) {
  return tank.modules[module] != nullptr;
}

bool IsOwnTeam(const CPlayerTank& tank, std::int32_t team) {
  return team == static_cast<std::int32_t>(tank.team);
}

// The marker stands upright on a tank lying on its side or back.
float MarkerRoll(float roll) {
  // Only rolls strictly between 128 and 384 move. For example, 200 becomes 456 and 300 becomes 44;
  // 128 and 384 stay as they are.
  if (roll > 128.0f && roll < 256.0f) {
    return roll + 256.0f;
  }
  if (roll >= 256.0f && roll < 384.0f) {
    return roll - 256.0f;
  }
  return roll;
}

}  // namespace

void CRadar::DrawRadar(CPlayerTank& tank, CPanel& display, CPanel& background) {
  // scene_'s vectors are cleared rather than rebuilt, so their storage is reused from frame to
  // frame.
  CollectRadarScene(tank, scene_);
  DrawRadar(tank, scene_, display, background);
}

void CRadar::DrawRadar(CPlayerTank& tank, const RadarScene& scene, CPanel& display,
                       CPanel& background) {
  const RECT& source = display.source();
  const int width = source.right - source.left;
  const int height = source.bottom - source.top;
  // The early return comes before any member changes, so PlotRadarBlip keeps the last drawn
  // geometry.
  if (width < kSmallestPanel || height < kSmallestPanel || !display.created() ||
      !background.created()) {
    return;
  }
  const int range = TruncateCoordinate(tank.radarRange);
  width_ = width;
  height_ = height;
  range_ = range;
  // A range under one unit holds no blip, so the scale is never used: only the division by
  // zero is kept out.
  scale_ = range > 0 ? static_cast<float>(width) / static_cast<float>(range) * 0.5f : 0.0f;
  centreX_ = TruncateCoordinate(tank.position[0]);
  centreY_ = TruncateCoordinate(tank.position[1]);
  heading_ = tank.heading;
  // The background goes down first, so every frame starts from a clean scope before the blips.
  r3xBlit16Transparent(gGlideContext, background.image(), display.image(), nullptr, nullptr);
  CBlipCanvas canvas(display, width, height);
  // The passes run in this fixed order, so where blips overlap, the later pass draws last.
  DrawRadarBases(tank, scene, canvas);
  DrawRadarDefenses(tank, scene, canvas);
  DrawRadarRecons(tank, scene, canvas);
  DrawRadarTanks(tank, scene, canvas);
  DrawRadarFlags(scene, canvas);
  DrawRadarMissiles(scene, canvas);
  DrawRadarMines(tank, scene, canvas);
}

RadarBlip CRadar::PlotRadarBlip(float x, float y) const {
  RadarBlip blip;
  // Two coordinates at opposite ends of their range lie 2^31 apart: the offsets and the
  // distance take 64 bits, and a distance past the int range stops at its end, beyond any range.
  const std::int64_t dx = std::int64_t{TruncateCoordinate(x)} - centreX_;
  const std::int64_t dy = std::int64_t{TruncateCoordinate(y)} - centreY_;
  const std::int64_t ax = std::abs(dx);
  const std::int64_t ay = std::abs(dy);
  // Octagonal distance: offsets 30 and -40 give 40 + 15 = 55.
  blip.distance = arena::HeldToInt32(std::max(ax, ay) + std::min(ax, ay) / 2);
  // A blip at or past the range returns with only distance set and inside false. With range 0,
  // every blip returns here.
  if (blip.distance >= range_) {
    return blip;
  }
  int exact = 0;
  const float angle =
      r3xAtan2Units(static_cast<float>(dx), static_cast<float>(dy), &exact) + heading_ + 256.0f;
  const float reach = static_cast<float>(blip.distance) * scale_;
  blip.x = static_cast<int>(r3xCosUnitsNearest(angle) * reach);
  blip.y = static_cast<int>(r3xSinUnitsNearest(angle) * reach);
  // The centre is shifted up and left by one pixel. For example, on a 100x100 panel, offset (10,
  // -20) gives px 59 and py 29.
  blip.px = width_ / 2 + blip.x - 1;
  blip.py = height_ / 2 + blip.y - 1;
  // With the pattern's extra one-pixel anchor, a 4x4 pattern spans px-1 to px+2, which keeps it
  // inside columns 2 to width-2 and rows 2 to height-2.
  blip.inside = blip.px > 2 && blip.py > 2 && blip.px < width_ - 3 && blip.py < height_ - 3;
  return blip;
}

void CRadar::DrawRadarBases(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  bool charge = false;
  bool leech = false;
  // Radii are read from the game parameters on every pass.
  const int chargeDistance = GetGameParamInt(PARAM_BASE_CHARGE_RADIUS);
  const int leechDistance = GetGameParamInt(PARAM_BASE_LEECH_RADIUS);
  for (const TeamBase& base : scene.bases) {
    const RadarBlip blip = PlotRadarBlip(base.x, base.y);
    if (!blip.inside) {
      continue;
    }
    const auto team = static_cast<std::int32_t>(base.team);
    if (IsOwnTeam(tank, team)) {
      // Each flag is ORed over all inside bases and stored once after the loop.
      charge = charge || blip.distance < chargeDistance;
    } else if (team != kEveryTeam) {
      leech = leech || blip.distance < leechDistance;
    }
    DrawPattern(canvas, blip, kBasePattern, TeamBlipIndex(team));
  }
  SetZone(tank, kZoneOwnBase, charge);
  SetZone(tank, kZoneEnemyBase, leech);
}

void CRadar::DrawRadarDefenses(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  bool receiver = false;
  bool drone = false;
  const int receiverDistance = GetGameParamInt(PARAM_POWER_RECEIVER_CHARGE_RADIUS);
  const int droneDistance = GetGameParamInt(PARAM_DRONE_CHARGE_RADIUS);
  for (const SceneDefense& defense : scene.defenses) {
    if (defense.hidden) {
      continue;
    }
    const RadarBlip blip = PlotRadarBlip(defense.x, defense.y);
    if (!blip.inside) {
      continue;
    }
    // Only own-team defense objects count. The two radii are tested independently, and the drone
    // flag needs no module.
    if (IsOwnTeam(tank, defense.team)) {
      receiver = receiver || blip.distance < receiverDistance;
      drone = drone || blip.distance < droneDistance;
    }
    DrawPattern(canvas, blip, kDefensePattern, TeamBlipIndex(defense.team));
  }
  SetZone(tank, kZoneOwnDrone, drone);
  // The receiver flag also requires the power-receiver module to be fitted.
  SetZone(tank, kZonePowerReceiver, receiver && Fitted(tank, kPowerReceiverModule));
}

void CRadar::DrawRadarRecons(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  bool near = false;
  bool lamp = false;
  bool charge = false;
  bool leech = false;
  bool capture = false;
  // Capture needs both the module and at least one in stock.
  const bool canCapture = Fitted(tank, kReconCaptureModule) && tank.stocks[kReconCaptureStock] > 0;
  const int chargeDistance = GetGameParamInt(PARAM_RECON_CHARGE_RADIUS);
  const int leechDistance = GetGameParamInt(PARAM_RECON_LEECH_RADIUS);
  for (const SceneRecon& recon : scene.recons) {
    const RadarBlip blip = PlotRadarBlip(recon.x, recon.y);
    if (!blip.inside) {
      continue;
    }
    const bool atRecon = blip.distance < kReconNear;
    if (IsOwnTeam(tank, recon.team)) {
      if (atRecon) {
        near = true;
        // lamp and capture are assigned, not ORed, so the last near recon in list order decides
        // them.
        lamp = recon.visibleToOwnTeam;
      }
      charge = charge || blip.distance < chargeDistance;
    } else {
      leech = leech || (recon.team != kEveryTeam && blip.distance < leechDistance);
      if (atRecon) {
        near = true;
        // Next to an enemy recon, a tank able to capture sets capture from the recon's active
        // state and leaves lamp alone; otherwise it takes the lamp from visibility.
        if (canCapture) {
          capture = recon.active;
        } else {
          lamp = recon.visibleToOwnTeam;
        }
      }
    }
    DrawPattern(canvas, blip, kReconPattern, TeamBlipIndex(recon.team));
  }
  SetZone(tank, kZoneReconCharge, charge);
  SetZone(tank, kZoneReconLeech, leech);
  SetZone(tank, kZoneReconCapture, capture);
  // 0 means no recon is near, 1 means near with the lamp on, and -1 means near with the lamp off.
  tank.reconRelation = !near ? 0 : (lamp ? 1 : -1);
}

void CRadar::DrawRadarTanks(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  const bool autoTarget = tank.targetingOff != 0;
  const std::uint32_t remembered = tank.target;
  // In auto mode the target is cleared and re-chosen every pass; remembered keeps the old id so a
  // change can be detected.
  if (autoTarget) {
    tank.target = 0;
  }
  const bool doppler = Fitted(tank, kDopplerRadarModule);
  const int targetingRange = TruncateCoordinate(GetGameParamFloat(PARAM_TARGETING_RANGE));
  int bestAhead = kFarthestAhead;
  const SceneTank* chosen = nullptr;
  for (const SceneTank& other : scene.tanks) {
    const bool isTarget = other.id == tank.target;
    // A manual target is chosen even when its blip falls outside the scope. A stealthed one needs
    // the Doppler radar.
    if (isTarget && (!other.stealthed || doppler)) {
      chosen = &other;
    }
    // Stealthed enemies vanish without Doppler; own-team stealthed tanks are still drawn.
    if (other.stealthed && !IsOwnTeam(tank, other.team) && !doppler) {
      continue;
    }
    const RadarBlip blip = PlotRadarBlip(other.body.x, other.body.y);
    if (blip.inside) {
      std::uint8_t index = TeamBlipIndex(other.team);
      if (autoTarget) {
        // The nearest tank in the centre column ahead.
        if (blip.y < 0 && blip.y > bestAhead && std::abs(blip.x) < 2) {
          bestAhead = blip.y;
          tank.targetRange = blip.distance;
          // targetRange follows the best candidate even when it is beyond targeting range, in
          // which case nothing is chosen.
          chosen = blip.distance <= targetingRange ? &other : nullptr;
        }
      } else if (isTarget) {
        index = kBlipManualTarget;
      }
      DrawPattern(canvas, blip, kTankPattern, index);
    }
    if (isTarget) {
      // The range is stored even for a target outside the scope; past the targeting range, the
      // target is dropped.
      tank.targetRange = blip.distance;
      if (blip.distance > targetingRange) {
        chosen = nullptr;
      }
    }
  }
  if (chosen != nullptr) {
    // Auto mode stores the chosen id, and dirties the target only when it differs from the
    // remembered one.
    if (autoTarget) {
      tank.target = chosen->id;
      if (tank.target != remembered) {
        tank.targetDirty = 1;
      }
    }
    if (tank.targetMarker != nullptr) {
      // The marker copies the chosen tank's body placement with the adjusted roll, and is hidden
      // while that tank is cloaked.
      R3xPlacement at = chosen->body;
      at.roll = MarkerRoll(at.roll);
      r3xSetActorPlacement(gWorld, tank.targetMarker, &at);
      r3xSetActorHidden(tank.targetMarker, chosen->markerHidden ? 1 : 0);
    }
  } else if (tank.target != 0 || (autoTarget && remembered != 0)) {
    if (tank.targetMarker != nullptr) {
      r3xSetActorHidden(tank.targetMarker, 1);
    }
    tank.target = 0;
    tank.targetDirty = 1;
  }
}

void CRadar::DrawRadarFlags(const RadarScene& scene, CBlipCanvas& canvas) {
  for (const SceneObject& flag : scene.flags) {
    const RadarBlip blip = PlotRadarBlip(flag.x, flag.y);
    if (blip.inside) {
      DrawPattern(canvas, blip, kFlagPattern, TeamBlipIndex(flag.team));
    }
  }
}

void CRadar::DrawRadarMissiles(const RadarScene& scene, CBlipCanvas& canvas) {
  const std::uint16_t marker = BlipColour(kBlipMarker);
  for (const SceneObject& missile : scene.missiles) {
    const RadarBlip blip = PlotRadarBlip(missile.x, missile.y);
    if (blip.inside) {
      // Missiles are a 2x2 square in the marker colour, with no team colour.
      canvas.Put(blip.px, blip.py, marker);
      canvas.Put(blip.px + 1, blip.py, marker);
      canvas.Put(blip.px, blip.py + 1, marker);
      canvas.Put(blip.px + 1, blip.py + 1, marker);
    }
  }
}

void CRadar::DrawRadarMines(const CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas) {
  for (const SceneMine& mine : scene.mines) {
    // Only the player's team's detonation mines are shown.
    if (!IsOwnTeam(tank, mine.team) || mine.kind != CMine::kDetonation) {
      continue;
    }
    const RadarBlip blip = PlotRadarBlip(mine.x, mine.y);
    if (blip.inside) {
      DrawPattern(canvas, blip, kMinePattern, kBlipMarker);
    }
  }
}
