// The radar: a heading-up scope around the player's tank, drawn each frame into the radar
// display panel over a copy of its background. It shows the team bases, defense objects, recon
// drones, tanks, flags, missiles and own detonation mines as small patterns in team colours,
// and the same pass decides what depends on the distances to them: the base, recon and drone
// charge and leech flags, the power-receiver and recon-capture flags, the recon lamp and the
// target (picked ahead with auto-targeting, dropped out of range) with its 3D marker.
#pragma once

#include <cstdint>

#include "battle/cockpit/blip_canvas.h"
#include "battle/cockpit/radar_scene.h"

class CPanel;
class CPlayerTank;

// Where an object falls on the scope.
struct RadarBlip {
  // World units, octagonal: the larger offset and half the smaller.
  int distance = 0;
  // The offset turned to the tank's heading, in pixels from the centre (y down).
  int x = 0;
  int y = 0;
  // The pattern's anchor in the panel.
  int px = 0;
  int py = 0;
  // Within the range and 3 pixels or more off the panel's edges.
  bool inside = false;
};

class CRadar {
 public:
  // The whole radar pass for the tank from the arena's lists.
  void DrawRadar(CPlayerTank& tank, CPanel& display, CPanel& background);
  // The pass over a gathered scene. A panel under 50 pixels either way, or a range under one
  // world unit, draws nothing and changes nothing.
  void DrawRadar(CPlayerTank& tank, const RadarScene& scene, CPanel& display, CPanel& background);
  // The object at (x, y) as the last pass placed the scope.
  RadarBlip PlotRadarBlip(float x, float y) const;

 private:
  void DrawRadarBases(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas);
  void DrawRadarDefenses(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas);
  void DrawRadarRecons(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas);
  void DrawRadarTanks(CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas);
  void DrawRadarFlags(const RadarScene& scene, CBlipCanvas& canvas);
  void DrawRadarMissiles(const RadarScene& scene, CBlipCanvas& canvas);
  void DrawRadarMines(const CPlayerTank& tank, const RadarScene& scene, CBlipCanvas& canvas);

  RadarScene scene_;
  int range_ = 0;
  float scale_ = 0.0f;
  int centreX_ = 0;
  int centreY_ = 0;
  float heading_ = 0.0f;
  int width_ = 0;
  int height_ = 0;
};
