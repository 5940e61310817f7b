#include "battle/main/own_tank_row.h"

#include <cstdint>
#include <optional>

#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/core/new_or_null.h"
#include "battle/effects/sound.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/session_view.h"
#include "battle/screens/design_screen.h"
#include "battle/screens/param_editor.h"
#include "battle/ui/hud_text.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "platform/kernel/clock.h"

namespace {

// The game session's side of the own tank, on gGameSession and the host's record.
class OwnTankHooks final : public PlayerTankHooks {
 public:
  // The vehicle the design screen shows: its chassis, and each bay's catalogue record with the
  // record's module kind and sub kind (empty bays stay null).
  bool readLoadout(LoadoutConfig& out) override {
    const CDesignScreen* screen = gGameSession.designScreen.get();
    if (screen == nullptr) {
      return false;
    }
    LoadoutConfig config;
    config.chassis = static_cast<std::uint32_t>(screen->GetChassis());
    for (std::size_t bay = 0; bay < kLoadoutBays; ++bay) {
      const std::uint32_t slot = screen->GetLoadout()[bay];
      if (slot == 0 || slot >= kModuleCatalogue.size() || !kModuleCatalogue[slot].Filled()) {
        continue;
      }
      const ModuleEntry& entry = kModuleCatalogue[slot];
      config.bays[bay] = {&entry, entry.kind, entry.weapon};
    }
    out = config;
    return true;
  }

  // The editor's view: the 3D view without the cockpit on a 640 x 480 screen, then the editor on
  // the table. No table, or an editor that cannot be made, leaves the view changed and no
  // editor.
  bool openParamEditor(CParam* table, std::uint32_t rowCount) override {
    if (gHostRecord != nullptr) {
      gHostRecord->viewFlags &= ~kViewFlagCockpit;
      gHostRecord->screenWidth = kScreenWidth;
      gHostRecord->screenHeight = kScreenHeight;
    }
    gGameSession.RebuildView();
    if (table == nullptr) {
      return false;
    }
    if (gGameSession.paramEditor == nullptr) {
      gGameSession.paramEditor = CParamEditor::Create();
    }
    if (gGameSession.paramEditor == nullptr) {
      return false;
    }
    gGameSession.paramEditor->SetTable(table, rowCount);
    gGameSession.paramEditor->Render();
    return true;
  }

  void translateDesignKey(InputEventWords& words) override { CDesignScreen::TranslateKey(words); }

  void toggleTiming() override { gGameSession.ToggleTiming(); }

  void stepLightLevel(bool up) override { gGameSession.StepAmbientLight(up ? 1 : 0); }

  void setRenderQuality(std::uint32_t alternateRender) override {
    gGameSession.SetRenderQuality(static_cast<std::int32_t>(alternateRender));
  }

  void toggleSky() override { gGameSession.ToggleSky(); }

  void toggleCockpit() override { gGameSession.ToggleCockpit(); }

  void enterConsoleMode() override { gGameSession.EnterConsoleMode(); }

  void captureScreen() override { gGameSession.CaptureScreen(); }

  void setInfraRed(std::uint32_t on) override { gGameSession.SetInfraRed(on); }

  void viewReset() override { gGameSession.OnViewReset(); }

  // The open editor's handling of a key, with the modifiers the keyboard holds now.
  void paramEditorKey(InputEventWords& words) override {
    if (gGameSession.paramEditor != nullptr) {
      gGameSession.paramEditor->OnKey(words,
                                      gHostRecord != nullptr ? gHostRecord->keyboard.modifiers : 0);
    }
  }

  void invalidateCockpit() override { gGameSession.cockpit.InvalidateCockpit(); }

  void setCrosshairFrame(std::int32_t row) override { gGameSession.cockpit.SetCrosshairFrame(row); }

  void setCrosshairReady(std::uint32_t ready) override {
    gGameSession.cockpit.SetCrosshairReady(ready != 0 ? 1 : 0);
  }

  void createHudFont() override { CreateHudFont(14); }

  // Every sound stops before the cockpit's panels and its font go.
  void releaseCockpit() override {
    if (gSound != nullptr) {
      gSound->StopAll();
    }
    gGameSession.cockpit.FreeCockpit();
    DeleteHudFont();
  }

  void closeParamEditor() override { gGameSession.paramEditor.reset(); }

  void closeDesignScreen() override { gGameSession.CloseDesignScreen(); }

  void openDesignScreen(bool chassisChange, bool reconCapture) override {
    if (gGameSession.designScreen != nullptr) {
      gGameSession.designScreen->Enter(chassisChange, reconCapture);
    }
  }

  void rebuildView() override { gGameSession.RebuildView(); }

  void addMessage(const char* text, const char* prefix) override {
    gGameSession.cockpit.AddMessage(text, prefix);
  }

  void scrollLog(bool up) override { gGameSession.cockpit.ScrollLog(up); }

  void reportPosition(const float (&position)[3], float heading, float pitch, float roll) override {
    gGameSession.cockpit.ReportPosition(position, heading, pitch, roll, timeGetTime());
  }

  void collectScoreboard() override {
    gGameSession.cockpit.CollectScoreboard(ListMembers<CTank>(gTankList));
  }
};

constinit OwnTankHooks gOwnTankHooks;

// The host record of a session that runs without a host (its tests): the tank's own, which no
// one else reads.
HostRecord gNoHostRecord;

// The host's view a tank saved before a full-screen screen (the design screen, the parameter
// editor) forced 640 x 480 on it.
struct SavedHostView {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t viewFlags;
};

// The player's view while the tank is at a full-screen screen; none while the host shows it.
std::optional<SavedHostView> ViewBehindFullScreen(const CPlayerTank* tank) {
  if (tank == nullptr || (tank->designScreenOpen == 0 && tank->paramEditorOpen == 0)) {
    return std::nullopt;
  }
  return SavedHostView{tank->savedScreenWidth, tank->savedScreenHeight, tank->savedViewFlags};
}

}  // namespace

void CreateOwnTankRow(CGameSession& session, std::span<const std::uint8_t> payload) {
  // A refused record leaves the tank there is, so the player keeps playing (and can quit).
  const std::optional<TankCreateRecord> record = ParseBuildableTankRecord(payload, "player tank");
  if (!record) {
    return;
  }
  // The new tank saves the host's view as the player's; while the tank it replaces is at a
  // full-screen screen the host's is the forced one, and the player's is the one that tank saved.
  const std::optional<SavedHostView> playersView = ViewBehindFullScreen(session.ownTank);
  DeleteOwnTankRow(session);
  // A remote tank the server made at the id it now gives the player's tank ends, as at its
  // removal: the player's tank takes that id's messages from here on.
  KillTank(record->id);
  const PlayerTankSession view{.host = gHostRecord != nullptr ? *gHostRecord : gNoHostRecord,
                               .viewAngle = session.view.viewAngle,
                               .farDistance = session.view.farDistance,
                               .stateReportInterval = session.globalParams.stateReportInterval,
                               .noDrawUntil = session.noDrawUntil,
                               .aspect = session.view.aspect,
                               .nearDistance = gNearDistance};
  CPlayerTank* tank = NewOrNull<CPlayerTank>(*record, gOwnTankHooks, view);
  if (tank == nullptr || !tank->Works()) {
    // A tank that cannot work is not kept: the frames run without one.
    LogPrintf(0, "player tank 0x%08X could not be built", record->id);
    delete tank;
    return;
  }
  if (playersView) {
    tank->savedScreenWidth = playersView->width;
    tank->savedScreenHeight = playersView->height;
    tank->savedViewFlags = playersView->viewFlags;
  }
  session.ownTank = tank;
  session.cockpit.ResetLogAndRoster();
  const HostRecord host = gHostRecord != nullptr ? *gHostRecord : HostRecord{};
  BuildOwnCockpit(session.cockpit, host, *tank);
  session.Post(kPlayerInputAddress, MSG_COCKPIT_REFRESH, 0, nullptr);
  session.inPlay = 1;
}

void UpdateOwnTankRow(CGameSession& session) {
  if (session.ownTank != nullptr) {
    session.ownTank->Update();
  }
}

void ProcessOwnTankMessagesRow(CGameSession& session) {
  if (session.ownTank != nullptr) {
    session.ownTank->ProcessMessages();
  }
}

void BuildOwnCockpit(CCockpit& cockpit, const HostRecord& host, CPlayerTank& tank) {
  cockpit.BuildCockpit(ChooseCockpitLayout(host.screenWidth, host.viewFlags), host.screenWidth,
                       host.screenHeight, kCockpitArchive);
  // The new crosshair shows the selected weapon's frames.
  tank.UpdateWeaponFeed();
  cockpit.InvalidateCockpit();
}

void DeleteOwnTankRow(CGameSession& session) {
  session.paramEditor.reset();
  // The tank's end stops the sounds and frees its cockpit and HUD font.
  delete session.ownTank;
  session.ownTank = nullptr;
}
