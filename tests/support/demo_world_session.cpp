#include "tests/support/demo_world_session.h"

#include <cstdio>
#include <filesystem>

#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/window/messages.h"
#include "tests/support/host_display.h"

namespace test_support {

DemoWorldSession::DemoWorldSession(DemoArena arena) {
  namespace fs = std::filesystem;
  platform::ResetDisplayMode();
  window_ = CreateShownWindow("demo_world_wc", DefWindowProcA);
  const fs::path pack = arena == DemoArena::kDepot ? ARENA_DEPOT_PACK : ARENA_DEMO_PACK;
  const fs::path map = arena == DemoArena::kDepot ? ARENA_DEPOT_MAP : ARENA_DEMO_MAP;
  for (const fs::path& file :
       {pack, map, fs::path(ARENA_DEMO_EQUIP), fs::path(ARENA_DEMO_LOADING)}) {
    fs::copy_file(file, folder_.Path() / file.filename());
  }
  host_.window = window_;
  host_.login.window = window_;
  // The pack's precompiled world is named after the pack: "NAMEpc.wld" in "NAME.r3x".
  std::snprintf(host_.login.worldPackName, sizeof(host_.login.worldPackName), "%s",
                pack.filename().c_str());
  std::snprintf(host_.login.worldFileName, sizeof(host_.login.worldFileName), "%spc.wld",
                pack.stem().c_str());
  gHostRecord = &host_;
  started_ = OpenHostDisplay(window_, host_.directDraw, host_.primarySurface) &&
             gGameSession.StartWorld(&host_.login, host_.directDraw, host_.primarySurface) ==
                 StepResult::kDone;
}

DemoWorldSession::~DemoWorldSession() {
  gGameSession.StopWorld();
  gGameSession.quitFlag = 0;
  gFrameTime = 0;
  gHostRecord = nullptr;
  ReleaseHostDisplay(host_.directDraw, host_.primarySurface);
  platform::ResetDisplayMode();
}

}  // namespace test_support
