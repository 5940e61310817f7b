// One frame of the game: the frame time, the server's messages, the objects' updates, then the
// 3D view with the cockpit and the present, the sync-ping answer and the frame-rate report.
#include <functional>

#include "base/byte_writer.h"
#include "battle/arena/player_input_poll.h"
#include "battle/arena/player_tank.h"
#include "battle/cockpit/message_box.h"
#include "battle/cockpit/own_tank_gauges.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/effects/camera_image.h"
#include "battle/effects/flare_and_particles.h"
#include "battle/effects/sky_dome.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/object_kinds.h"
#include "battle/main/own_cockpit_frame.h"
#include "battle/screens/design_screen.h"
#include "battle/screens/equipment_catalogue.h"
#include "battle/screens/param_editor.h"
#include "common/messages.h"
#include "engine/r3x_core.h"
#include "engine/r3x_display.h"
#include "host/interface/host_record.h"
#include "platform/kernel/clock.h"

namespace {

// How long after the connection is found lost the notice counts as shown.
constexpr std::uint32_t kNetworkNoticeTime = 6000;
constexpr std::uint32_t kHeavyAtmosphereFrame = 20;
// The present waits for the board's next frame.
constexpr std::int32_t kSwapInterval = 1;

// The palette step before the present: a dirty palette is loaded into the device again, and a
// palette switched since the last frame (the atmosphere or the infra-red view) is installed.
// True when another palette was installed.
bool ApplyPalette(CPalettes& palettes) {
  if (palettes.paletteDirty) {
    r3xSetDevicePalette(gRenderDevice, gAppliedPalette);
    palettes.paletteDirty = false;
  }
  if (gAppliedPalette != gCurrentPalette) {
    gAppliedPalette = gCurrentPalette;
    r3xSetDevicePalette(gRenderDevice, gCurrentPalette);
    return true;
  }
  return false;
}

// The loadout's records are the design screen's catalogue entries.
const char* ModuleName(const void* record) { return static_cast<const ModuleEntry*>(record)->name; }

// The 3D view, the cockpit, the palette step and the present.
void DrawAndPresent(CGameSession& session) {
  // 0: no blank-out; a time: the view stays blank until the frame time is past it.
  if (session.noDrawUntil == 0 || FrameTimeAfter(session.noDrawUntil)) {
    r3xGlideClear(gGlideContext, 1, 1, gSkyClearColor, gSkyClearColor, gSkyClearColor);
    r3xGlideBeginFrame(gWorld, gRenderContext, gCamera);
    DrawSky(&session.atmosphere.Sky());
    r3xGlideDrawWorld(gWorld, gRenderContext, gCamera);
    DrawFlareAndParticles(&session.atmosphere.Sky());
    session.noDrawUntil = 0;
  }
  session.CloseTimedPhase(kPhaseView);
  if (session.noDrawUntil == 0) {
    session.AfterWorldDraw(gRenderContext);
  } else {
    ClearCameraImage(gCamera);
  }
  session.CloseTimedPhase(kPhaseViewEnd);
  if (CPlayerTank* tank = session.ownTank; tank != nullptr) {
    const bool rocketsOn = tank->rocketThrust != 0;
    StatusLineState status = ReadStatusLine(*tank, session);
    TakeGaugeChanges(*tank, session.cockpit.gauges());
    const CockpitGaugeValues gauges = ReadGaugeValues(*tank);
    const WeaponsListState weapons = ReadWeaponsList(*tank, ModuleName);
    session.cockpit.DrawCockpit({.heading = tank->heading,
                                 .rocketsOn = rocketsOn,
                                 .networkNotice = session.networkNoticeTime != 0,
                                 .rocketBarChanged = tank->rocketBarDirty != 0,
                                 .rocketFuel = tank->rocketFuel,
                                 .rocketFuelMaximum = GetGameParamFloat(PARAM_ROCKET_FUEL_MAX),
                                 .frameTime = gFrameTime,
                                 .statusLine = &status,
                                 .logDirty = tank->rosterDirty != 0,
                                 .rosterShown = tank->rosterShown != 0,
                                 .rosterUntil = tank->rosterShownUntil,
                                 .rosterPage = tank->rosterPresses,
                                 .tank = tank,
                                 .gauges = &gauges,
                                 .weapons = &weapons,
                                 .mapMode = tank->gridMapShown != 0});
    ReturnStatusLine(*tank, status);
    tank->rosterDirty = 0;
    if (rocketsOn) {
      tank->rocketBarDirty = 0;
    }
  }
  session.CloseTimedPhase(kPhaseCockpit);
  if (session.timing.on != 0) {
    session.timing.SetCount(kPhasePolygons, r3xGetPolygonCount(gRenderContext));
    session.timing.SetCount(kPhaseRegions, r3xGetRegionCount(gRenderContext));
  }
  session.CloseTimedPhase(kPhaseStatistics);

  if (ApplyPalette(session.palettes)) {
    // The panels' pixels were made for the old palette: the whole cockpit is drawn again.
    session.cockpit.InvalidateCockpit();
  }
  r3xGlidePresent(gGlideContext, kSwapInterval);
}

// The render path: the 3D view, the palette and the present, then what follows the present.
void RenderFrame(CGameSession& session) {
  if (session.syncPingPending != 0) {
    session.Post(kNetworkAddress, MSG_SYNC_PING, 0, nullptr);
    session.syncPingPending = 0;
  }
  // Every 20th frame is the atmosphere's heavier one, which does the same work as the others.
  if (++session.atmosphereCounter >= kHeavyAtmosphereFrame) {
    session.atmosphereCounter = 0;
  }
  // The own tank's infra-red view holds the ambient light at full.
  session.atmosphere.UpdateAtmosphere(
      gFrameTime, session.ownTank != nullptr && session.ownTank->infraRedOn != 0);
  session.CloseTimedPhase(kPhaseAtmosphere);

  // A session without a world (none started) has nothing to draw or show.
  if (gGlideContext != nullptr) {
    DrawAndPresent(session);
  }
  session.CloseTimedPhase(kPhasePresent);
  if (session.timing.on != 0) {
    gFrameTime = timeGetTime();
    session.timing.EndFrame(gFrameTime, session.frameStart);
  }
  session.frameStart = gFrameTime;

  if (const std::optional<std::uint32_t> rate = session.frameRate.CountFrame(gFrameTime)) {
    arena::ByteWriter payload;
    payload.U32(*rate);
    session.netSocket.Post(kNetworkAddress, MSG_FRAME_RATE,
                           static_cast<std::uint32_t>(payload.size()), payload.bytes().data());
  }
  // A lightning flash that outlived the lightning step gives the light back once the frame is
  // shown, then the view-reset hook runs. Otherwise the own tank's ProcessMessages runs a second
  // time here.
  if (gLightningFlash && session.atmosphere.EndLightningFlash(gFrameTime)) {
    session.OnViewReset();
  } else if (session.ownTank != nullptr) {
    session.ownTank->ProcessMessages();
  }
  session.CloseTimedPhase(kPhaseReport);
  if (session.timing.on != 0) {
    session.timing.StampLoop(gFrameTime);
  }
}

// A frame of the parameter editor: the palette step, the editor's drawing, the atmosphere's
// light step, then the frame start and loop stamps. No 3D view and no present.
// A frame of a full-screen screen: the palette reloaded when it changed, the screen's own frame
// (it presents itself), the atmosphere without its view, and the timing stamps.
void RunScreenFrame(CGameSession& session, const std::function<void()>& screenFrame) {
  if (session.palettes.paletteDirty) {
    r3xSetDevicePalette(gRenderDevice, gCurrentPalette);
    r3xSetDevicePalette(gRenderDevice, gCurrentPalette);
    session.palettes.paletteDirty = false;
  }
  screenFrame();
  session.atmosphere.UpdateAtmosphere(gFrameTime, /*infraRed=*/false);
  if (session.timing.on != 0) {
    gFrameTime = timeGetTime();
    session.frameStart = gFrameTime;
    session.timing.StampLoop(gFrameTime);
  }
}

}  // namespace

void CGameSession::CloseTimedPhase(PhaseEntry entry) {
  if (timing.on != 0) {
    gFrameTime = timeGetTime();
    timing.ClosePhase(entry, gFrameTime);
  }
}

void CGameSession::Tick() {
  if (quitFlag != 0) {
    return;
  }
  gFrameTime = timeGetTime();
  if (timing.on != 0) {
    timing.BeginTick(gFrameTime);
  }
  // The world's animation clock runs on the C runtime's clock, not on the frame time.
  if (gWorld != nullptr) {
    r3xSetWorldTime(gWorld, static_cast<std::uint32_t>(platform::CrtClock()));
  }
  if (networkNoticeTime == 0 && netSocket.IsConnected() == 0) {
    networkNoticeTime = gFrameTime + kNetworkNoticeTime;
    if (ownTank != nullptr) {
      cockpit.ShowTextBox(kNetworkNotice);
    }
  }
  if (ownTank != nullptr) {
    // The poll reads the host's keyboard; without a host there is nothing to read.
    if (PlayerInputTank input = ownTank->InputPollView(); input.keyboard != nullptr) {
      PollPlayerInput(input, ownTank->InputPollState());
    }
  } else if (gHostRecord != nullptr && gHostRecord->keyboard.device != nullptr &&
             PollQuitChord(gHostRecord->keyboard)) {
    // A game without a player's tank still ends on the player's quit, and at once: no tank of
    // the player's stays in the arena to wait out the logout timer. The dispatch below takes it.
    Post(kNetworkAddress, MSG_QUIT, 0, nullptr);
    Post(kSessionAddress, MSG_QUIT, 0, nullptr);
  }
  DispatchMessages();
  if (quitFlag != 0) {
    return;
  }
  CloseTimedPhase(kPhaseDispatch);
  UpdateObjects(*this);
  // The own tank's full-screen screens run instead of the render path.
  if (ownTank != nullptr && ownTank->designScreenOpen != 0) {
    RunScreenFrame(*this, [this] {
      if (designScreen != nullptr) {
        designScreen->Run(FiguresOf(*ownTank));
      }
    });
    return;
  }
  if (ownTank != nullptr && ownTank->paramEditorOpen != 0) {
    RunScreenFrame(*this, [this] {
      if (paramEditor != nullptr) {
        paramEditor->Draw();
      }
    });
    return;
  }
  RenderFrame(*this);
}
