// The full-screen screens as the frames of a game in the demo arena show them, compared with
// reference pictures (ARENA_UPDATE_REFERENCES=1 rewrites them): the design screen with a fitted
// vehicle and the mouse cursor over the save button, and the parameter editor opened over the
// arena on the game table with a value changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/core/game_params.h"
#include "battle/main/game_session.h"
#include "battle/main/object_kinds.h"
#include "battle/screens/param_editor.h"
#include "common/messages.h"
#include "platform/backend/display_backend.h"
#include "platform/kernel/clock.h"
#include "platform/win32.h"
#include "platform/window/screen_point.h"
#include "tests/battle_main/design_screen_access.h"
#include "tests/battle_main/server_player_tank.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/reference_picture.h"

namespace {

// DirectInput scan codes the editor reads.
constexpr std::uint32_t kScanDown = 0xD0;
constexpr std::uint32_t kScanRight = 0xCD;

class ScreenFramesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.Started());
    // The design screen's pictures and the cursor lie in the game's folder.
    for (const char* file : {"Design.r3x", "cursor.bmp"}) {
      std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / file,
                                 std::filesystem::current_path() / file);
    }
    tank_ = CreateServersPlayerTank({100.0f, 100.0f, 1.0f}, 0.0f);
    ASSERT_NE(tank_, nullptr);
  }
  void TearDown() override {
    std::uint32_t length = 0;
    while (gGameSession.Receive(length) != nullptr) {
    }
    while (gGameSession.netSocket.Receive(length) != nullptr) {
    }
    InitGameParams();
  }
  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      clock_.Advance(20);
      gGameSession.Tick();
    }
  }
  static std::string Compare(const char* name) {
    const std::optional<platform::Frame> frame = platform::LastShownFrame();
    if (!frame) {
      return "no frame was shown";
    }
    return test_support::CompareFrameWithReferencePicture(
        std::string(ARENA_SCREEN_REFERENCE_DIR) + "/" + name + ".png", *frame);
  }

  platform::VirtualClock clock_{5000};
  platform::ScopedProcessClock scopedClock_{clock_};
  test_support::DemoWorldSession world_;
  CPlayerTank* tank_ = nullptr;
};

// A Voredoveva with a cannon and its AP shells, a shield and a controller; the cursor rests on
// the save button.
TEST_F(ScreenFramesTest, TheDesignScreenWithAFittedVehicle) {
  ASSERT_NE(tank_->designScreenOpen, 0u);
  ShowOnDesignScreen(2, {11, 14, 1, 31});
  Frames(1);
  platform::ReportMousePosition(gGameSession.window, 560, 430);
  PostMessageA(gGameSession.window, WM_MOUSEMOVE, 0, MakeMouseLParam(560, 430));
  Frames(3);
  EXPECT_EQ(Compare("design_screen"), "");
}

// The editor on the game table, the selection two rows down and its value stepped up once.
TEST_F(ScreenFramesTest, TheParameterEditorOverTheArena) {
  tank_->designScreenOpen = 0;
  Frames(2);
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 0, nullptr);
  Frames(1);
  ASSERT_NE(tank_->paramEditorOpen, 0u);
  // The keys as the tank hands its key presses to the open editor.
  ASSERT_NE(gGameSession.paramEditor, nullptr);
  for (const std::uint32_t key : {kScanDown, kScanDown, kScanRight}) {
    InputEventWords event{};
    event[0] = kInputKeyPress;
    event[1] = key;
    gGameSession.paramEditor->OnKey(event, 0);
  }
  Frames(3);
  EXPECT_EQ(Compare("param_editor"), "");
}

}  // namespace
