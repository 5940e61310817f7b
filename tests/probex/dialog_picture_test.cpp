#include <gtest/gtest.h>

#include <string>

#include "platform/backend/display_backend.h"
#include "platform/system_library/system_library.h"
#include "tests/probex/probex_fixture.h"
#include "tests/support/reference_picture.h"

namespace probex_test {
namespace {

class DialogPicture : public ProbexTest {
 protected:
  // Opens the dialog and shows fixed library paths: the real ones depend on the build folder.
  void OpenWithFixedPaths(const char* directDrawVersion) {
    Open();
    const std::string directDraw =
        std::string("C:\\WINDOWS\\SYSTEM\\DDraw.dll \r\nVersion (") + directDrawVersion + ")";
    SetDlgItemTextA(dialog_, kDirectDrawText, directDraw.c_str());
    SetDlgItemTextA(dialog_, kDirectSoundText,
                    "C:\\WINDOWS\\SYSTEM\\DSound.dll \r\nVersion (4.5.0.0)");
    SetDlgItemTextA(dialog_, kDirectInputText,
                    "C:\\WINDOWS\\SYSTEM\\DInput.dll \r\nVersion (4.3.0.0)");
    SetDlgItemTextA(dialog_, kWinsockText, "C:\\WINDOWS\\SYSTEM\\wsock32.dll\r\nTest sockets");
  }
  std::string CompareWith(const char* picture) const {
    const platform::Frame frame = platform::DrawDialog(dialog_);
    EXPECT_EQ(frame.width, 786);
    EXPECT_EQ(frame.height, 548);
    return test_support::CompareFrameWithReferencePicture(
        std::string(PROBEX_REFERENCE_FOLDER) + "/" + picture, frame);
  }
};

// The dialog of a machine with two problems as the window shows it when it opens, the focus on
// OK.
TEST_F(DialogPicture, MatchesItsReferencePicture) {
  facts_.diskFreeClusters = 1000;
  const platform::ScopedSystemLibraries libraries({
      {"DDraw.dll", {3, 0, 0, 1}, {}},
      {"DSound.dll", {4, 5, 0, 0}, {}},
      {"DInput.dll", {4, 3, 0, 0}, {}},
      {"wsock32.dll", {1, 1, 0, 0}, {}},
  });
  OpenWithFixedPaths("3.0.0.1");
  SetDlgItemTextA(dialog_, kPingResultText, "42ms");
  EXPECT_EQ(CompareWith("system_check_dialog.png"), "");
}

// A server name longer than 19 characters typed into the box, whole, with the caret at its end;
// "Ping Server" is framed as the button that Enter presses.
TEST_F(DialogPicture, WithATypedServerNameMatchesItsReferencePicture) {
  OpenWithFixedPaths("4.5.0.0");
  ClickControl(kServerNameText);
  Type(std::string(9, '\b') + "battle.gameserver.example.net");
  EXPECT_EQ(CompareWith("system_check_dialog_typed_name.png"), "");
}

}  // namespace
}  // namespace probex_test
