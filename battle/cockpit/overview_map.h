// The overview map: a fixed, north-up picture of the whole arena over the map grid in the
// weapons-or-map panel while the map mode is on. It shows the team bases, every recon drone and
// only the own team's tanks and defense objects; the own tank blinks. In the satellite view a
// corner caption names the camera and the defense object carrying it blinks.
#pragma once

#include <optional>
#include <string>

#include "battle/cockpit/radar_scene.h"
#include "platform/window/rect.h"

class CPanel;
class CPlayerTank;

// Where an object falls on the map.
struct MapBlip {
  int px = 0;
  int py = 0;
};

// The object at (x, y) on the tank's map zoom; nothing when it lies beyond the half-extent.
std::optional<MapBlip> PlotMapBlip(const CPlayerTank& tank, float x, float y);
// The satellite view's caption for the followed defense object and the camera number.
std::string MapCaption(const CPlayerTank& tank, const SceneFollowed& followed);
// The map pass into the rectangle of a panel that already holds the grid, from the arena's lists.
void DrawMap(const CPlayerTank& tank, CPanel& panel, const RECT& rectangle);
// The map pass over a gathered scene.
void DrawMap(const CPlayerTank& tank, const RadarScene& scene, CPanel& panel,
             const RECT& rectangle);
