// The session's display-mode choice and view commands, over the host record's screen settings.
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/main/display_modes.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/own_tank_row.h"
#include "battle/main/render_quality.h"
#include "battle/main/screen_capture.h"
#include "battle/ui/hud_text.h"
#include "host/interface/host_record.h"

// Each needs the host record that dll_main was given; without one they do nothing.

void CGameSession::ChooseDisplayMode() {
  if (gHostRecord == nullptr) {
    return;
  }
  view.displayModeIndex = ::ChooseDisplayMode(gDisplayModeList, *gHostRecord);
}

void CGameSession::SetViewRect(std::int32_t full) {
  view.SetViewRect(gCamera, gDisplayModeList, full);
}

void CGameSession::RebuildView() {
  if (ownTank == nullptr || gHostRecord == nullptr) {
    return;
  }
  cockpit.FreeCockpit();
  DeleteHudFont();
  view.LayOut(gCamera, *gHostRecord);
  CreateHudFont(gHostRecord->screenWidth > 320 ? 14 : 10);
  BuildOwnCockpit(cockpit, *gHostRecord, *ownTank);
  palettes.paletteDirty = true;
}

void CGameSession::ToggleCockpit() {
  if (gHostRecord == nullptr) {
    return;
  }
  gHostRecord->viewFlags ^= kViewFlagCockpit;
  RebuildView();
}

std::int32_t CGameSession::SetRenderQuality(std::int32_t preset) {
  ApplyRenderQuality(gRenderContext, preset);
  return 0;
}

// The player's screenshot command calls this from the player tank's input handling, which comes
// with the player tank (CPlayerTank::HandleInput, kCommandScreenCapture).
void CGameSession::CaptureScreen() { WriteScreenCapture(); }

void CGameSession::EnterConsoleMode() {
  if (gHostRecord == nullptr) {
    return;
  }
  gHostRecord->viewFlags |= kViewFlagCockpit;
  gHostRecord->screenWidth = kScreenWidth;
  gHostRecord->screenHeight = kScreenHeight;
  ChooseDisplayMode();
  RebuildView();
}

void CGameSession::SetInfraRed(std::uint32_t on) {
  // Only switched here; the frame tick installs it.
  gCurrentPalette = on != 0 ? gInfraRedPalette : gNormalPalette;
  palettes.paletteDirty = true;
}

void CGameSession::StepAmbientLight(std::uint32_t up) {
  atmosphere.Ambient().StepAmbientLight(gWorld, up != 0 ? 1 : 0);
}
