// A game session that does nothing for the player's tank: no screens, no cockpit, no view. Tests
// derive from it and override the hooks they watch.
#pragma once

#include <array>
#include <cstdint>

#include "battle/arena/player_tank.h"

namespace test_support {

class QuietPlayerTankHooks : public PlayerTankHooks {
 public:
  bool readLoadout(LoadoutConfig&) override { return false; }
  bool openParamEditor(CParam*, std::uint32_t) override { return false; }
  void translateDesignKey(std::array<std::uint32_t, 12>&) override {}
  void toggleTiming() override {}
  void stepLightLevel(bool) override {}
  void setRenderQuality(std::uint32_t) override {}
  void toggleSky() override {}
  void toggleCockpit() override {}
  void enterConsoleMode() override {}
  void captureScreen() override {}
  void setInfraRed(std::uint32_t) override {}
  void viewReset() override {}
  void paramEditorKey(std::array<std::uint32_t, 12>&) override {}
  void invalidateCockpit() override {}
  void setCrosshairFrame(std::int32_t) override {}
  void setCrosshairReady(std::uint32_t) override {}
  void createHudFont() override {}
  void releaseCockpit() override {}
  void closeParamEditor() override {}
  void closeDesignScreen() override {}
  void openDesignScreen(bool, bool) override {}
  void rebuildView() override {}
  void addMessage(const char*, const char*) override {}
  void scrollLog(bool) override {}
  void reportPosition(const float (&)[3], float, float, float) override {}
  void collectScoreboard() override {}
};

}  // namespace test_support
