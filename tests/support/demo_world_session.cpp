#include "tests/support/demo_world_session.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/window/messages.h"
#include "tests/support/host_display.h"

namespace test_support {
namespace {

// The name's bytes in the field, as the front end fills it: NUL-terminated when the name is
// shorter than the field, unterminated when it fills the field, cut at the field's end.
template <std::size_t N>
void FillField(char (&field)[N], const std::string& name) {
  std::memset(field, 0, N);
  std::memcpy(field, name.data(), std::min(name.size(), N));
}

}  // namespace

DemoWorldSession::DemoWorldSession(DemoArena arena) {
  const std::filesystem::path pack =
      arena == DemoArena::kDepot ? ARENA_DEPOT_PACK : ARENA_DEMO_PACK;
  // The pack's precompiled world is named after the pack: "NAMEpc.wld" in "NAME.r3x".
  Start({pack,
         arena == DemoArena::kDepot ? ARENA_DEPOT_MAP : ARENA_DEMO_MAP,
         pack.stem().string() + "pc.wld",
         {},
         std::nullopt});
}

DemoWorldSession::DemoWorldSession(const WorldPackFiles& files) { Start(files); }

void DemoWorldSession::Start(const WorldPackFiles& files) {
  namespace fs = std::filesystem;
  platform::ResetDisplayMode();
  window_ = CreateShownWindow("demo_world_wc", DefWindowProcA);
  // The height map goes under the pack's name with ".amp" for ".r3x", as the game looks for it.
  const fs::path equipment = files.equipment.empty() ? fs::path(ARENA_DEMO_EQUIP) : files.equipment;
  for (const fs::path& file : {files.pack, equipment, fs::path(ARENA_DEMO_LOADING)}) {
    fs::copy_file(file, folder_.Path() / file.filename());
  }
  fs::copy_file(files.map,
                folder_.Path() / fs::path(files.pack.filename()).replace_extension(".amp"));
  host_.window = window_;
  host_.login.window = window_;
  FillField(host_.login.worldPackName, files.packName.value_or(files.pack.filename().string()));
  FillField(host_.login.worldFileName, files.worldFile);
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
