// The SDL2 window's held keys, in the dummy video driver: the system's repeats of a held key
// reach the shown window as Windows sends them, and DirectInput hears the key go
// down and up once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/dinput.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "tests/platform_sdl/sdl_window_test.h"
#include "tests/support/scoped_window_system.h"

namespace {

// One message as the window procedure received it; the defaulted == lets whole sequences be
// compared at once.
struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Heard&, const Heard&) = default;
};

std::vector<Heard> gHeard;

// Only WM_KEYDOWN and WM_CHAR are kept, so key-ups and other messages never enter the expected
// lists.
LRESULT RecordKeys(HWND /*window*/, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_CHAR) {
    gHeard.push_back({message, wParam, lParam});
  }
  return 0;
}

// A key pressed, held for `repeats` of the system's repeats, and let go.
void PushHeldKey(SDL_Scancode key, int repeats) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = key;
  SDL_PushEvent(&event);
  // From here on the same keydown is marked as a system repeat and pushed `repeats` times.
  event.key.repeat = 1;
  for (int repeat = 0; repeat < repeats; ++repeat) {
    SDL_PushEvent(&event);
  }
  event.type = SDL_KEYUP;
  // The repeat flag is cleared again so the release is a plain keyup.
  event.key.repeat = 0;
  SDL_PushEvent(&event);
}

class SdlHeldKeysTest : public SdlWindowTest {
 protected:
  void SetUp() override {
    SdlWindowTest::SetUp();
    gHeard.clear();
    window_ = test_support::CreateShownWindow("SdlHeldKeysTest", &RecordKeys);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(DirectInputCreateA(nullptr, 0x0300, &input_, nullptr), DI_OK);
    ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &keyboard_, nullptr), DI_OK);
    ASSERT_EQ(keyboard_->SetCooperativeLevel(window_, 6), DI_OK);
    ASSERT_EQ(keyboard_->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // A buffer of 32 matches the 32 entries KeyboardEvents reads, so one read drains it. The
    // format and buffer size are set before Acquire.
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 32};
    ASSERT_EQ(keyboard_->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DI_OK);
    ASSERT_EQ(keyboard_->Acquire(), DI_OK);
  }
  void TearDown() override {
    // Released in the reverse order of creation: device, then DirectInput, then the window.
    if (keyboard_ != nullptr) {
      keyboard_->Release();
    }
    if (input_ != nullptr) {
      input_->Release();
    }
    if (window_ != nullptr) {
      DestroyWindow(window_);
    }
    SdlWindowTest::TearDown();
  }
  // The keyboard's buffered events as {scan code, pressed}.
  std::vector<std::pair<DWORD, bool>> KeyboardEvents() {
    DIDEVICEOBJECTDATA data[32]{};
    // The count goes in as the array's capacity and comes back as the number of events read.
    DWORD count = 32;
    EXPECT_EQ(keyboard_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_OK);
    std::vector<std::pair<DWORD, bool>> events;
    for (DWORD i = 0; i < count; ++i) {
      // With c_dfDIKeyboard, dwOfs is the key's scan code, and bit 0x80 of dwData is set on a
      // press and clear on a release.
      events.emplace_back(data[i].dwOfs, (data[i].dwData & 0x80) != 0);
    }
    return events;
  }

  HWND window_ = nullptr;
  IDirectInput* input_ = nullptr;
  IDirectInputDevice* keyboard_ = nullptr;
};

TEST_F(SdlHeldKeysTest, RepeatsReachTheWindowAsKeysAlreadyDownAndTheirCharacters) {
  // KF_REPEAT moved into the high word of lParam marks a key already down; the first press carries
  // 0.
  constexpr LPARAM kWasDown = static_cast<LPARAM>(KF_REPEAT) << 16;
  const struct {
    SDL_Scancode key;
    int scanCode;
    std::vector<Heard> heard;
  } cases[] = {
      {SDL_SCANCODE_DOWN,
       DIK_DOWN,
       {{WM_KEYDOWN, VK_DOWN, 0},
        {WM_KEYDOWN, VK_DOWN, kWasDown},
        {WM_KEYDOWN, VK_DOWN, kWasDown}}},
      {SDL_SCANCODE_DELETE,
       DIK_DELETE,
       {{WM_KEYDOWN, VK_DELETE, 0},
        {WM_KEYDOWN, VK_DELETE, kWasDown},
        {WM_KEYDOWN, VK_DELETE, kWasDown}}},
      {SDL_SCANCODE_RETURN,
       DIK_RETURN,
       {{WM_CHAR, '\r', 0}, {WM_CHAR, '\r', kWasDown}, {WM_CHAR, '\r', kWasDown}}},
      {SDL_SCANCODE_ESCAPE,
       DIK_ESCAPE,
       {{WM_CHAR, kEscapeCharacter, 0},
        {WM_CHAR, kEscapeCharacter, kWasDown},
        {WM_CHAR, kEscapeCharacter, kWasDown}}},
  };
  // Two repeats give three messages: the press and two repeats. Return and Escape are expected
  // only as WM_CHAR, with no WM_KEYDOWN.
  for (const auto& c : cases) {
    gHeard.clear();
    PushHeldKey(c.key, 2);
    Pump();
    EXPECT_EQ(gHeard, c.heard) << c.scanCode;
    const std::vector<std::pair<DWORD, bool>> once{{static_cast<DWORD>(c.scanCode), true},
                                                   {static_cast<DWORD>(c.scanCode), false}};
    // DirectInput hears one down and one up however many repeats came between; the read also
    // empties the buffer for the next case.
    EXPECT_EQ(KeyboardEvents(), once) << c.scanCode;
  }
}

}  // namespace
