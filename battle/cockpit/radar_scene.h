// The arena's objects as the radar and the overview map see them: the team bases and, from the
// object lists in list order, each object's position (from its actor), team and the few states
// the two read. Gathered once a frame, so that the passes read plain records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "battle/core/team_bases.h"
#include "engine/r3x_core.h"

class CPlayerTank;

struct SceneTank {
  std::uint32_t id = 0;
  std::int32_t team = 0;
  bool stealthed = false;
  // The cloaked state: the target marker on this tank is hidden.
  bool markerHidden = false;
  // The body actor's placement; x and y place the blip.
  R3xPlacement body{};
};

struct SceneRecon {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t team = 0;
  // For the recon lamp and the capture: visible to the player's team, and active.
  bool visibleToOwnTeam = false;
  bool active = false;
};

struct SceneDefense {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t team = 0;
  bool hidden = false;
  std::int32_t cameraNumber = 0;
};

struct SceneObject {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t team = 0;
};

struct SceneMine {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t team = 0;
  std::int32_t kind = 0;
};

// The defense object whose camera the satellite view shows.
struct SceneFollowed {
  std::int32_t state = 0;
  bool personal = false;
  std::uint32_t address = 0;
  std::int32_t cameraNumber = 0;
};

struct RadarScene {
  std::array<TeamBase, kTeamCount> bases{};
  std::vector<SceneDefense> defenses;
  std::vector<SceneRecon> recons;
  std::vector<SceneTank> tanks;
  std::vector<SceneObject> flags;
  // Missiles have no team: theirs is 0.
  std::vector<SceneObject> missiles;
  std::vector<SceneMine> mines;
  std::optional<SceneFollowed> followed;
};

// Refills the scene from the bases and the lists, as the player's tank sees them (its team, the
// defense object it follows). Objects without an actor have no position and are left out.
void CollectRadarScene(const CPlayerTank& tank, RadarScene& scene);
