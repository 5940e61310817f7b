#include "battle/main/game_window_proc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/core/arena_view.h"
#include "battle/main/game_session.h"
#include "battle/ui/ui_toolkit.h"
#include "common/messages.h"
#include "platform/window/cursor.h"
#include "tests/battle/game_fixture.h"
#include "tests/support/quiet_player_tank_hooks.h"
#include "tests/support/test_player_tank_session.h"

namespace {

// An open 16-bit device without DirectDraw: loading a palette fills its entries and nothing else.
R3xRenderDevice MakeDevice() {
  R3xRenderDevice device{};
  device.open = 1;
  device.bitsPerPixel = 16;
  return device;
}
R3xRenderDevice gDevice = MakeDevice();

// A palette whose entries differ from the device's until it is loaded.
R3xPalette MakePalette() {
  R3xPalette palette{};
  for (int i = 0; i < 256; ++i) {
    palette.entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  }
  return palette;
}
R3xPalette gPalette = MakePalette();

bool DeviceShowsThePalette() {
  for (int i = 0; i < 256; ++i) {
    if (gDevice.entries[i].peRed != gPalette.entries[i].peRed ||
        gDevice.entries[i].peGreen != gPalette.entries[i].peGreen ||
        gDevice.entries[i].peBlue != gPalette.entries[i].peBlue) {
      return false;
    }
  }
  return true;
}

class GameWindowProcTest : public test::GameFixture {
 protected:
  GameWindowProcTest() {
    ClearPaletteState();
    // Installed, so that what the default procedure sends back comes here too.
    SetWindowLongA(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&GameWindowProc));
  }
  ~GameWindowProcTest() override { ClearPaletteState(); }

  static void ClearPaletteState() {
    gRenderDevice = nullptr;
    std::fill(std::begin(gDevice.entries), std::end(gDevice.entries), PALETTEENTRY{});
    gCurrentPalette = nullptr;
    gPaletteReselect = false;
  }
};

struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  bool fromThisWindow;  // wParam is the game window itself
  bool deviceExists;
  std::uint32_t reselectBefore;
  LRESULT result;
  std::uint32_t reselectAfter;
  bool windowSurvives;
  bool paletteLoaded;  // the current palette was loaded into the device
};

class GameWindowProcMessages : public GameWindowProcTest,
                               public testing::WithParamInterface<MessageCase> {};

TEST_P(GameWindowProcMessages, AnswersAsTheTableSays) {
  const MessageCase& c = GetParam();
  if (c.deviceExists) {
    gRenderDevice = &gDevice;
  }
  gCurrentPalette = &gPalette;
  if (c.reselectBefore != 0) {
    gPaletteReselect = true;
  }
  const WPARAM wParam = c.fromThisWindow ? reinterpret_cast<WPARAM>(window_) : c.wParam;

  EXPECT_EQ(GameWindowProc(window_, c.message, wParam, MakeMouseLParam(320, 200)), c.result);
  EXPECT_EQ(gPaletteReselect, c.reselectAfter != 0);
  platform::WindowState state{};
  EXPECT_EQ(platform::GetWindowState(window_, state), c.windowSurvives);
  EXPECT_EQ(DeviceShowsThePalette(), c.paletteLoaded);
  EXPECT_TRUE(test::HostMessages().empty()) << "the host's procedure is not chained";
}

constexpr WPARAM kScClose = 0xF060;
constexpr WPARAM kOtherWindow = 0x1234;

INSTANTIATE_TEST_SUITE_P(
    Table, GameWindowProcMessages,
    testing::Values(
        MessageCase{"Create", WM_CREATE, 0, false, true, 0, 0, 0, true, false},
        MessageCase{"Destroy", WM_DESTROY, 0, false, true, 0, 0, 0, true, false},
        MessageCase{"Move", WM_MOVE, 0, false, true, 0, 0, 0, true, false},
        MessageCase{"Size", WM_SIZE, 0, false, true, 0, 0, 0, true, false},
        MessageCase{"Paint", WM_PAINT, 0, false, true, 0, 0, 0, true, false},
        MessageCase{"Activate", WM_ACTIVATE, WA_ACTIVE, false, true, 0, 0, 0, true, true},
        MessageCase{"ActivateApp", WM_ACTIVATEAPP, 1, false, true, 0, 0, 0, true, true},
        MessageCase{"ScreenSaverNeverStarts", WM_SYSCOMMAND, SC_SCREENSAVE, false, true, 0, 0, 0,
                    true, false},
        MessageCase{"OtherSystemCommandsAreDefault", WM_SYSCOMMAND, kScClose, false, true, 0, 0, 0,
                    true, false},
        // Mouse messages before the server has made the own tank: answered, nothing posted.
        MessageCase{"MouseMove", WM_MOUSEMOVE, 0, false, true, 0, 0, 0, true, false},
        MessageCase{"LeftButton", WM_LBUTTONDOWN, MK_LBUTTON, false, true, 0, 0, 0, true, false},
        MessageCase{"RightButton", WM_RBUTTONDOWN, MK_RBUTTON, false, true, 0, 0, 0, true, false},
        MessageCase{"MiddleButton", WM_MBUTTONDOWN, MK_MBUTTON, false, true, 0, 0, 0, true, false},
        MessageCase{"QueryPaletteWithoutReselect", WM_QUERYNEWPALETTE, 0, false, true, 0, 1, 0,
                    true, false},
        MessageCase{"QueryPaletteReattaches", WM_QUERYNEWPALETTE, 0, false, true, 1, 1, 0, true,
                    false},
        MessageCase{"QueryPaletteWithoutDeviceIsDefault", WM_QUERYNEWPALETTE, 0, false, false, 1, 0,
                    1, true, false},
        MessageCase{"PaletteChangedByAnotherWindow", WM_PALETTECHANGED, kOtherWindow, false, true,
                    0, 0, 1, true, false},
        MessageCase{"PaletteChangedByTheGameWindow", WM_PALETTECHANGED, 0, true, true, 0, 0, 0,
                    true, false},
        // Closing ends the game (below) and leaves the host its window.
        MessageCase{"CloseKeepsTheWindow", WM_CLOSE, 0, false, true, 0, 0, 0, true, false},
        // Anything else goes to the default procedure.
        MessageCase{"UserMessageIsDefault", WM_USER, 0, false, true, 1, 0, 1, true, false}),
    [](const auto& info) { return info.param.name; });

// Closing the window, as its close button does, ends the main loop as WM_QUIT does.
TEST_F(GameWindowProcTest, CloseEndsTheGame) {
  EXPECT_EQ(GameWindowProc(window_, WM_CLOSE, 0, 0), 0);
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
}

TEST_F(GameWindowProcTest, SetCursorHidesTheCursor) {
  int arrow = 0;
  SetCursor(&arrow);
  EXPECT_EQ(GameWindowProc(window_, WM_SETCURSOR, 0, 0), 0);
  EXPECT_EQ(SetCursor(&arrow), nullptr);
}

TEST_F(GameWindowProcTest, SetFocusShowsTheWindow) {
  ShowWindow(window_, SW_HIDE);
  EXPECT_EQ(GameWindowProc(window_, WM_SETFOCUS, 0, 0), 0);
  platform::WindowState state{};
  ASSERT_TRUE(platform::GetWindowState(window_, state));
  EXPECT_TRUE(state.visible);
}

// While the player's tank exists, mouse messages become its input events; before, nothing.
TEST_F(GameWindowProcTest, MouseMessagesPostInputEventsWhileThePlayersTankExists) {
  CMailbox input(kPlayerInputAddress);
  EXPECT_EQ(GameWindowProc(window_, WM_LBUTTONDOWN, 1, MakeMouseLParam(10, 20)), 0);
  EXPECT_EQ(input.Count(), 0u);
  TankCreateRecord record;
  record.id = KIND_TANK | 2;
  test_support::QuietPlayerTankHooks hooks;
  CPlayerTank tank(record, hooks,
                   test_support::DefaultPlayerTankSession());  // no world: a tank that does not
                                                               // work, but has its mailbox
  tank.designScreenOpen = 0;
  gGameSession.ownTank = &tank;
  const struct {
    UINT message;
    std::uint32_t code;
  } cases[] = {{WM_MOUSEMOVE, kMouseMove},
               {WM_LBUTTONDOWN, kMouseLeftDown},
               {WM_RBUTTONDOWN, kMouseRightDown},
               {WM_MBUTTONDOWN, kMouseMiddleDown}};
  for (const auto& c : cases) {
    EXPECT_EQ(GameWindowProc(window_, c.message, 3, MakeMouseLParam(320, 200)), 0);
    std::uint32_t length = 0;
    const MailboxMessagePtr message = input.Receive(length);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->sender, KIND_TANK | 2);
    EXPECT_EQ(ReadInputEvent(message->Bytes()), (InputEvent{kInputMouse, 3, c.code, 320, 200}));
  }
  gGameSession.ownTank = nullptr;
}

// While the player's tank is at the design screen, the screen's toolkit takes the messages,
// also before the screen could be built: a key is queued for the screen, and a click posts the
// tank nothing.
TEST_F(GameWindowProcTest, TheDesignScreensFlagSendsMessagesToTheToolkit) {
  CMailbox input(kPlayerInputAddress);
  TankCreateRecord record;
  record.id = KIND_TANK | 2;
  test_support::QuietPlayerTankHooks hooks;
  CPlayerTank tank(record, hooks, test_support::DefaultPlayerTankSession());
  ASSERT_EQ(tank.designScreenOpen, 1u);
  ASSERT_FALSE(gGameSession.DesignScreenUp());
  gGameSession.ownTank = &tank;
  const int queued = CountUiEvents();
  EXPECT_EQ(GameWindowProc(window_, WM_CHAR, 'a', 0), 0);
  EXPECT_EQ(CountUiEvents(), queued + 1);
  EXPECT_EQ(GameWindowProc(window_, WM_LBUTTONDOWN, 1, MakeMouseLParam(10, 20)), 0);
  std::uint32_t length = 0;
  EXPECT_EQ(input.Receive(length), nullptr);
  gGameSession.ownTank = nullptr;
  while (PumpUiEvents()) {
  }
}

}  // namespace
