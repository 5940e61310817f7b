// The arena view: the display objects of the running arena, the render context and camera the
// 3D view is drawn with, the DirectDraw render device that shows it, the Glide back end that
// draws it, and the camera's far distance. Owner: the game session. Its world start makes them
// and its world stop takes them down and resets the record as a whole, all but the render
// device: a stopped device stays in the record, closed, until the library unloads. The names the
// game uses are references to the members.
#pragma once

struct R3xCamera;
struct R3xGlideContext;
struct R3xRenderContext;
struct R3xRenderDevice;

struct ArenaView {
  R3xRenderContext* renderContext = nullptr;
  R3xCamera* camera = nullptr;
  R3xRenderDevice* renderDevice = nullptr;
  R3xGlideContext* glideContext = nullptr;
  // The camera's far distance: the game session's projection keeps it here (the world start
  // gives it the arena's, the own tank's zoom widens it), and the arena objects that act only
  // within sight of the own tank read it.
  float farDistance = 0.0f;
};

extern ArenaView gArenaView;

inline R3xRenderContext*& gRenderContext = gArenaView.renderContext;
inline R3xCamera*& gCamera = gArenaView.camera;
inline R3xRenderDevice*& gRenderDevice = gArenaView.renderDevice;
inline R3xGlideContext*& gGlideContext = gArenaView.glideContext;
inline float& gCameraFarDistance = gArenaView.farDistance;
