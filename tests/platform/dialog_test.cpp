/*
 * Tests the emulated dialog layer: building a dialog from a registered template, control texts and
 * icons, focus by mouse, Tab and Shift, the printed description when headless, drawing from
 * another thread, and message boxes over a dialog. Before each test the fixture resets gSeen and
 * registers kTemplate and a two-pixel icon. After each test it destroys any open dialog and clears
 * the registered resources. TestProc records every message, the WM_INITDIALOG parameter and each
 * WM_COMMAND wParam into gSeen, and ends the dialog only on IDCANCEL. Pixel positions are the
 * template units doubled, so OK at (100, 80) size 40 by 14 covers (200, 160) - (280, 188).
 */
#include "platform/dialog/dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/display_backend.h"
#include "platform/backend/event_pump.h"
#include "platform/backend/headless_backend.h"
#include "platform/dialog/dialog_picture.h"
#include "platform/dialog/dialog_resources.h"
#include "platform/input/dik_codes.h"
#include "platform/kernel/message_box.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "tests/support/scoped_window_system.h"

namespace {

using platform::DialogControlKind;

// kTemplate + 1 is never registered, so lookups of it fail; kTemplate + 2 and kIconResource + 1
// are registered only by the tests that use them.
constexpr int kTemplate = 7001;
constexpr int kIconResource = 7002;

// The tab stops in template order: OK, Other, the edit box 10.
const platform::DialogControlTemplate kControls[] = {
    {1, DialogControlKind::kDefaultButton, "OK", 100, 80, 40, 14, true},
    {3, DialogControlKind::kButton, "Other", 50, 80, 40, 14, true},
    {-1, DialogControlKind::kGroupBox, "Group", 5, 2, 150, 60},
    {-1, DialogControlKind::kLabel, "NAME", 10, 12, 40, 9},
    {10, DialogControlKind::kEdit, "start", 55, 10, 90, 12, true},
    {11, DialogControlKind::kIcon, "", 10, 30, 18, 20},
    {12, DialogControlKind::kReport, "", 40, 30, 110, 30},
};
// 160 by 100 units, which the drawn frame shows as 320 pixels wide.
const platform::DialogTemplate kDialog{"Test Dialog", 160, 100, kControls};

// What the test dialog's procedure saw.
struct Seen {
  std::vector<UINT> messages;
  std::vector<WPARAM> commands;
  LPARAM initParameter = 0;
};
// A global because TestProc is a plain function with no context pointer; the fixture constructor
// resets it for each test.
Seen gSeen;

std::intptr_t TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.messages.push_back(message);
  if (message == WM_INITDIALOG) {
    gSeen.initParameter = lParam;
    return TRUE;
  }
  if (message == WM_COMMAND) {
    gSeen.commands.push_back(wParam);
    if (LOWORD(wParam) == IDCANCEL) {
      // Only IDCANCEL ends the dialog; every other command is just recorded, so a test can count
      // the clicks and Enter presses.
      EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
  }
  return FALSE;
}

class Dialog : public testing::Test {
 protected:
  Dialog() {
    gSeen = Seen{};
    platform::RegisterDialogTemplate(kTemplate, kDialog);
    platform::IconImage icon;
    icon.width = 2;
    icon.height = 1;
    // Two 16-bit pixel values, the second marked not opaque through the matching opaque flag.
    icon.pixels = {0xF800, 0x001F};
    icon.opaque = {true, false};
    platform::RegisterIconImage(kIconResource, icon);
  }
  ~Dialog() override {
    if (dialog_ != nullptr) {
      DestroyWindow(dialog_);
    }
    platform::ClearDialogResources();
  }
  void Open() {
    // 77 reaches TestProc as the WM_INITDIALOG lParam, which OpensFromItsTemplateWithTheParameter
    // checks.
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, &TestProc, 77);
    ASSERT_NE(dialog_, nullptr);
  }
  std::string Text(int id) {
    char text[64];
    GetWindowTextA(GetDlgItem(dialog_, id), text, sizeof text);
    return text;
  }
  void Type(const std::string& characters) {
    for (const char character : characters) {
      // The cast keeps bytes above 127, such as 0xE9, positive instead of letting a signed char
      // widen to a huge WPARAM.
      SendMessageA(dialog_, WM_CHAR, static_cast<unsigned char>(character), 0);
    }
  }
  void Click(int x, int y) {
    // Down and up at the same point; a button counts a click only when both land on it.
    SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(x, y));
    SendMessageA(dialog_, WM_LBUTTONUP, 0, MakeMouseLParam(x, y));
  }
  std::vector<WORD> CommandIds() const {
    std::vector<WORD> ids;
    for (const WPARAM command : gSeen.commands) {
      ids.push_back(LOWORD(command));
    }
    return ids;
  }

  test_support::ScopedWindowSystem windows_;
  HWND dialog_ = nullptr;
};

TEST_F(Dialog, OpensFromItsTemplateWithTheParameter) {
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate + 1), nullptr, &TestProc, 0),
            nullptr);
  Open();
  ASSERT_FALSE(gSeen.messages.empty());
  EXPECT_EQ(gSeen.initParameter, 77);
  EXPECT_EQ(Text(10), "start");
  // The kDefaultButton control, id 1, starts as the default.
  EXPECT_EQ(platform::DialogDefaultButton(dialog_), 1);
  EXPECT_EQ(GetDlgItem(dialog_, 99), nullptr);
  EXPECT_EQ(platform::GetShownWindow(), dialog_);
}

TEST_F(Dialog, TextsAreCopiedBounded) {
  Open();
  HWND edit = GetDlgItem(dialog_, 10);
  EXPECT_TRUE(SetWindowTextA(edit, "abcdef"));
  EXPECT_EQ(GetWindowTextLengthA(edit), 6);
  char small[4] = {'x', 'x', 'x', 'x'};
  // At most size minus one characters are copied, here 3, leaving room for the terminator.
  EXPECT_EQ(GetWindowTextA(edit, small, sizeof small), 3);
  EXPECT_EQ(std::string(small), "abc");
  // A null text empties the control rather than failing.
  EXPECT_TRUE(SetDlgItemTextA(dialog_, 10, nullptr));
  EXPECT_EQ(GetWindowTextLengthA(edit), 0);
  // The dialog itself and other windows are no controls.
  EXPECT_FALSE(SetWindowTextA(dialog_, "x"));
  EXPECT_EQ(GetWindowTextLengthA(dialog_), 0);
  EXPECT_FALSE(SetDlgItemTextA(dialog_, 99, "x"));
}

TEST_F(Dialog, IconsGoIntoIconControlsAndAreDestroyedOnce) {
  Open();
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kIconResource));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kIconResource + 1)), nullptr);
  EXPECT_EQ(
      SendDlgItemMessageA(dialog_, 11, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)),
      0);
  EXPECT_EQ(platform::DialogIconId(dialog_, 11), kIconResource);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, 11, STM_SETIMAGE, IMAGE_ICON, 0),
            reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(platform::DialogIconId(dialog_, 11), 0);
  EXPECT_TRUE(DestroyIcon(icon));
  // The handle is already destroyed, so the second call fails.
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(Dialog, AButtonClickedWithTheMouseSendsItsCommand) {
  Open();
  // OK lies at (200, 160) - (280, 188) in pixels.
  SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(210, 170));
  // Both ends lie inside OK, so this pair is the one click counted.
  SendMessageA(dialog_, WM_LBUTTONUP, 0, MakeMouseLParam(270, 180));
  // Pressed on the button and let go beside it: no click.
  SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(210, 170));
  SendMessageA(dialog_, WM_LBUTTONUP, 0, MakeMouseLParam(100, 20));
  // Pressed beside it and let go on it: no click either.
  SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(100, 20));
  SendMessageA(dialog_, WM_LBUTTONUP, 0, MakeMouseLParam(210, 170));
  ASSERT_EQ(gSeen.commands.size(), 1u);
  EXPECT_EQ(LOWORD(gSeen.commands[0]), 1);
  EXPECT_EQ(HIWORD(gSeen.commands[0]), BN_CLICKED);
}

// The edit box 10 lies at (110, 20) - (290, 44) in pixels.
TEST_F(Dialog, AClickedEditBoxTakesCharactersAndBackspaceAtTheEnd) {
  Open();
  // The focus is on OK: typing changes no text.
  Type("x");
  EXPECT_EQ(Text(10), "start");
  // (200, 30) lies inside the edit box, which takes the focus.
  Click(200, 30);
  // Backspace removes the b just typed, giving "startac 9".
  Type("ab\bc 9");
  EXPECT_EQ(Text(10), "startac 9");
  // Twenty Backspaces over nine characters: the surplus ones do nothing on an empty text.
  Type(std::string(20, '\b'));
  EXPECT_EQ(Text(10), "");
  // Control characters other than Backspace, Tab, Enter and Escape, DEL and codes beyond 255
  // are not text.
  Type(std::string("\x01\x7f") + "\xe9");
  // A code beyond 255 is ignored.
  SendMessageA(dialog_, WM_CHAR, 0x141, 0);
  EXPECT_EQ(Text(10), "\xe9");
  // A click on no tab stop leaves the focus where it is.
  Click(20, 180);
  Type("d");
  EXPECT_EQ(Text(10), std::string("\xe9") + "d");
  EXPECT_TRUE(gSeen.commands.empty());
}

TEST_F(Dialog, TabGoesRoundTheTabStopsAndEnterPressesTheFocusedButtonOrTheDefault) {
  Open();
  SendMessageA(dialog_, DM_SETDEFID, 3, 0);
  // OK has the focus first, then Other, the edit box and OK again.
  Type("\r\t\r\tz\r\t\r");
  EXPECT_EQ(CommandIds(), (std::vector<WORD>{1, 3, 3, 1}));
  EXPECT_EQ(Text(10), "startz");
  // A click moves the focus to a button too.
  gSeen.commands.clear();
  // (140, 170) lies on Other at (100, 160) - (180, 188), so the click sends 3 and the following
  // Enter on the focused Other sends 3 again.
  Click(140, 170);
  Type("\r");
  EXPECT_EQ(CommandIds(), (std::vector<WORD>{3, 3}));
}

// Holds or lets go of the left Shift key, as the display backend reports it.
void SetShift(bool held) {
  platform::BackendEvent event{};
  event.kind = held ? platform::BackendEventKind::kKeyDown : platform::BackendEventKind::kKeyUp;
  event.scanCode = DIK_LSHIFT;
  auto previous = platform::SetDisplayBackend(
      std::make_unique<platform::HeadlessBackend>(std::vector<platform::BackendEvent>{event}));
  // A headless backend holding just this event is pumped once to update the key state, and then
  // the previous backend goes back.
  platform::PumpBackendEvents();
  platform::SetDisplayBackend(std::move(previous));
}

TEST_F(Dialog, ShiftTabGoesBackRoundTheTabStopsAndEscapePressesCancel) {
  Open();
  SetShift(true);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  // From OK back to the edit box (Enter then presses the default, OK), then to Other.
  Type("\t\r\t\r");
  SetShift(false);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // Forwards again from Other to the edit box.
  Type("\tz");
  EXPECT_EQ(Text(10), "startz");
  Type("\x1b");
  EXPECT_EQ(CommandIds(), (std::vector<WORD>{1, 3, IDCANCEL}));
}

TEST_F(Dialog, WithoutTabStopsEnterPressesTheDefaultButton) {
  // Neither control sets the tab-stop flag, so the click gives the edit box no focus, Tab and x
  // change nothing, and Enter presses OK.
  const platform::DialogControlTemplate controls[] = {
      {1, DialogControlKind::kDefaultButton, "OK", 100, 80, 40, 14},
      {10, DialogControlKind::kEdit, "start", 55, 10, 90, 12},
  };
  const platform::DialogTemplate plain{"Plain", 160, 100, controls};
  platform::RegisterDialogTemplate(kTemplate + 2, plain);
  dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate + 2), nullptr, &TestProc, 0);
  ASSERT_NE(dialog_, nullptr);
  Click(200, 30);
  Type("\tx\r");
  EXPECT_EQ(Text(10), "start");
  EXPECT_EQ(CommandIds(), std::vector<WORD>{1});
}

TEST_F(Dialog, TheCloseBoxIsCancel) {
  Open();
  // TestProc receives WM_CLOSE as an IDCANCEL command, which also ends the dialog.
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  ASSERT_EQ(gSeen.commands.size(), 1u);
  EXPECT_EQ(LOWORD(gSeen.commands[0]), IDCANCEL);
}

TEST_F(Dialog, HeadlessItRunsUntilTheScriptEndsAndPrintsItsTexts) {
  testing::internal::CaptureStdout();
  // Headless, DialogBoxParamA runs to the end of its script and returns the EndDialog value; the
  // buttons, group box and label are left out of the printout.
  const std::intptr_t result =
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, &TestProc, 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(printed, "Test Dialog\n10 NAME: start\n11 icon: none\n12 NAME:\n");
  EXPECT_EQ(gSeen.messages.back(), WM_DESTROY);
  // An unregistered template makes the modal call return -1.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplate + 1), nullptr, &TestProc, 0), -1);
}

TEST_F(Dialog, DescribesMultiLineTextsLineByLine) {
  Open();
  // Each line after the first is indented four spaces, and the trailing line break adds no empty
  // line.
  SetDlgItemTextA(dialog_, 12, "first\r\nsecond\r\n");
  EXPECT_EQ(platform::DescribeDialog(dialog_),
            "Test Dialog\n10 NAME: start\n11 icon: none\n12 NAME: first\n    second\n");
}

TEST_F(Dialog, DescribesAnIconByItsNameOrElseItsNumber) {
  platform::IconImage named;
  named.name = "pass";
  platform::RegisterIconImage(kIconResource + 1, named);
  struct Case {
    int resource;
    const char* line;
  };
  // A named icon is described by its name, an unnamed one by its resource number.
  const Case cases[] = {
      {kIconResource + 1, "11 icon: pass"},
      {kIconResource, "11 icon: 7002"},
  };
  Open();
  for (const Case& c : cases) {
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(c.resource));
    SendDlgItemMessageA(dialog_, 11, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    EXPECT_NE(platform::DescribeDialog(dialog_).find(std::string("\n") + c.line + "\n"),
              std::string::npos)
        << c.line;
    SendDlgItemMessageA(dialog_, 11, STM_SETIMAGE, IMAGE_ICON, 0);
    DestroyIcon(icon);
  }
}

TEST_F(Dialog, ControlsMayBeWrittenFromAnotherThread) {
  Open();
  // The last write is i = 999, odd, so the text ends as "odd"; drawing meanwhile keeps the full
  // 320-pixel width.
  std::thread writer([this] {
    for (int i = 0; i < 1000; ++i) {
      SetDlgItemTextA(dialog_, 12, i % 2 == 0 ? "even" : "odd");
    }
  });
  for (int i = 0; i < 100; ++i) {
    const platform::Frame frame = platform::DrawDialog(dialog_);
    EXPECT_EQ(frame.width, 320);
  }
  writer.join();
  EXPECT_EQ(Text(12), "odd");
}

// A display with a window and no input, standing for the SDL2 window.
class WindowedBackend : public platform::DisplayBackend {
 public:
  bool PollEvent(DWORD /*now*/, platform::BackendEvent& /*event*/) override { return false; }
  std::optional<DWORD> NextEventTime() const override { return std::nullopt; }
  void ShowWindow(const std::string& /*title*/, int /*width*/, int /*height*/) override {}
  void HideWindow() override {}
  void SetCursorVisible(bool /*visible*/) override {}
  void Present(const platform::Frame& /*frame*/) override {}
};

TEST_F(Dialog, InAWindowAMessageBoxWaitsForItsOk) {
  auto previous = platform::SetDisplayBackend(std::make_unique<WindowedBackend>());
  Open();
  std::atomic<int> answer{0};
  // MessageBoxA blocks on the worker thread; the main thread yields until the box's text appears
  // on the dialog.
  std::thread worker(
      [this, &answer] { answer = MessageBoxA(dialog_, "Careful", "Probex", MB_ICONEXCLAMATION); });
  while (platform::DialogMessageBoxText(dialog_).empty()) {
    std::this_thread::yield();
  }
  // While the box is shown, the dialog's own buttons take no clicks.
  SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(210, 170));
  SendMessageA(dialog_, WM_LBUTTONUP, 0, MakeMouseLParam(210, 170));
  EXPECT_TRUE(gSeen.commands.empty());
  EXPECT_EQ(answer.load(), 0);
  // PlaceMessageBox for the dialog's 320 by 200 pixels gives the box's OK rectangle, whose centre
  // is clicked to answer IDOK.
  const platform::PixelRect ok = platform::PlaceMessageBox(320, 200).ok;
  const LPARAM centre = MakeMouseLParam((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  SendMessageA(dialog_, WM_LBUTTONUP, 0, centre);
  worker.join();
  EXPECT_EQ(answer.load(), IDOK);
  EXPECT_EQ(platform::DialogMessageBoxText(dialog_), "");
  EXPECT_TRUE(gSeen.commands.empty());
  platform::SetDisplayBackend(std::move(previous));
}

TEST_F(Dialog, InAWindowEnterAnswersAMessageBoxAndTypingGoesNowhereElse) {
  auto previous = platform::SetDisplayBackend(std::make_unique<WindowedBackend>());
  Open();
  Click(200, 30);
  std::atomic<int> answer{0};
  std::thread worker(
      [this, &answer] { answer = MessageBoxA(dialog_, "Careful", "Probex", MB_ICONEXCLAMATION); });
  while (platform::DialogMessageBoxText(dialog_).empty()) {
    std::this_thread::yield();
  }
  // While the box is shown, the character and Tab reach neither the edit box nor the dialog's
  // buttons.
  Type("x\t");
  EXPECT_EQ(answer.load(), 0);
  Type("\r");
  const bool answeredByEnter = platform::DialogMessageBoxText(dialog_).empty();
  if (!answeredByEnter) {
    // Sent only when Enter did not answer the box, so the worker can return before join; the test
    // still fails through answeredByEnter.
    SendMessageA(dialog_, WM_CLOSE, 0, 0);
  }
  worker.join();
  EXPECT_TRUE(answeredByEnter);
  EXPECT_EQ(answer.load(), IDOK);
  EXPECT_EQ(Text(10), "start");
  EXPECT_TRUE(gSeen.commands.empty());
  platform::SetDisplayBackend(std::move(previous));
}

TEST_F(Dialog, HeadlessAMessageBoxIsAnsweredAtOnce) {
  Open();
  // Under the default headless backend the box returns IDOK without waiting and leaves no text on
  // the dialog.
  EXPECT_EQ(MessageBoxA(dialog_, "Careful", "Probex", MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(platform::DialogMessageBoxText(dialog_), "");
}

TEST(DialogText, WrapsAtLineBreaksSpacesAndWithinTooLongWords) {
  EXPECT_EQ(platform::WrapText("one\r\ntwo\nthree", 500),
            (std::vector<std::string>{"one", "two", "three"}));
  // An empty text gives no lines, not one empty line.
  EXPECT_EQ(platform::WrapText("", 500), std::vector<std::string>{});
  // Two words do not fit 60 pixels, one does.
  EXPECT_EQ(platform::WrapText("aaaa bbbb  cccc", 60),
            (std::vector<std::string>{"aaaa", "bbbb", "cccc"}));
  // A word wider than the box is broken where it reaches the edge.
  std::string joined;
  // Eighty w's are wider than 100 pixels, so the word is split into pieces each shorter than 80
  // that join back to the original.
  for (const std::string& line : platform::WrapText(std::string(80, 'w'), 100)) {
    EXPECT_LT(line.size(), 80u);
    joined += line;
  }
  EXPECT_EQ(joined, std::string(80, 'w'));
}

}  // namespace
