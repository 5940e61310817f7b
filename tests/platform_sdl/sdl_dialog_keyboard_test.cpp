// The SDL2 window's keyboard in a dialog: keys and text that SDL2 reports, in the dummy video
// driver, reach the dialog's focused controls as the characters typed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_resources.h"
#include "platform/kernel/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "tests/platform_sdl/sdl_window_test.h"

namespace {

using platform::DialogControlKind;

// Template id registered in SetUp and passed to CreateDialogParamA through MAKEINTRESOURCEA; the
// two must match for the dialog to be found.
constexpr int kTemplate = 7101;
constexpr int kNameBox = 10;

// The tab stops: OK, then the name box.
const platform::DialogControlTemplate kControls[] = {
    {IDOK, DialogControlKind::kDefaultButton, "OK", 100, 80, 40, 14, true},
    {kNameBox, DialogControlKind::kEdit, "start", 10, 10, 90, 12, true},
};
const platform::DialogTemplate kDialog{"Keyboard", 160, 100, kControls};

// Global because the dialog procedure is a plain function with no state of its own; SetUp clears
// it so each test starts with no commands.
std::vector<WORD> gCommands;

// Keeps the low word of wParam (the control id) for each WM_COMMAND. Returning TRUE for
// WM_INITDIALOG leaves focus to the dialog's default; FALSE for the rest lets the default handling
// run.
std::intptr_t RecordCommands(HWND /*dialog*/, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  if (message == WM_COMMAND) {
    gCommands.push_back(LOWORD(wParam));
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// One press: a keydown then a keyup with the same scan code. Events are only queued here and reach
// the dialog at Pump().
void PushKey(SDL_Scancode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = key;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  SDL_PushEvent(&event);
}

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Copying at most size - 1 bytes leaves the last byte of the zeroed event as the terminator,
  // even when the text is cut short.
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

class SdlDialogKeyboardTest : public SdlWindowTest {
 protected:
  void SetUp() override {
    SdlWindowTest::SetUp();
    gCommands.clear();
    // Registered after the base SetUp; TearDown destroys the dialog before clearing the resources.
    platform::RegisterDialogTemplate(kTemplate, kDialog);
  }
  void TearDown() override {
    if (dialog_ != nullptr) {
      DestroyWindow(dialog_);
    }
    platform::ClearDialogResources();
    SdlWindowTest::TearDown();
  }
  std::string NameBox() {
    char text[64];
    GetWindowTextA(GetDlgItem(dialog_, kNameBox), text, sizeof text);
    return text;
  }

  HWND dialog_ = nullptr;
};

TEST_F(SdlDialogKeyboardTest, TabBackspaceTextAndEnterReachTheFocusedControls) {
  dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, &RecordCommands, 0);
  ASSERT_NE(dialog_, nullptr);
  // Tab moves focus from OK, the first tab stop, to the name box; five backspaces erase the five
  // characters of "start" before the text is typed.
  PushKey(SDL_SCANCODE_TAB);
  for (int i = 0; i < 5; ++i) {
    PushKey(SDL_SCANCODE_BACKSPACE);
  }
  PushText("127.0.0.1");
  Pump();
  EXPECT_EQ(NameBox(), "127.0.0.1");
  // Typing and erasing in the name box are expected to record no command.
  EXPECT_TRUE(gCommands.empty());
  // Enter in the name box presses the default button.
  PushKey(SDL_SCANCODE_RETURN);
  Pump();
  EXPECT_EQ(gCommands, std::vector<WORD>{IDOK});
}

}  // namespace
