// The SDL2 window's game controller as the WinMM joystick: a virtual controller of SDL2, in the
// dummy video driver, attached while the SDL2 display runs, moved and pressed, and read back
// through joyGetPosEx.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/display_backend.h"
#include "platform/joystick/joystick.h"
#include "tests/support/scoped_environment.h"

namespace {

// Every controller button and axis, in SDL2's order: the controller mapping SDL2 makes for the
// virtual stick then numbers them the same way.
SDL_VirtualJoystickDesc ControllerDescription() {
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  description.name = "virtual controller";
  return description;
}

JOYINFOEX ReadStick(UINT id, MMRESULT& result) {
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNPOV | JOY_RETURNBUTTONS;
  result = joyGetPosEx(id, &info);
  return info;
}

class SdlControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    backend_ = platform::CreateDisplayBackendFromEnvironment();
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the SDL2 display did not start";
    previous_ = platform::SetDisplayBackend(std::move(backend_));
  }
  void TearDown() override {
    if (stick_ != nullptr) {
      SDL_JoystickClose(stick_);
      SDL_JoystickDetachVirtual(index_);
      MMRESULT result = JOYERR_NOERROR;
      ReadStick(0, result);  // takes the detach in
    }
    if (previous_ != nullptr) {
      platform::SetDisplayBackend(std::move(previous_));
    }
  }
  // Sets the virtual stick's state and lets SDL2 turn it into events.
  void Update() { SDL_JoystickUpdate(); }

  test_support::ScopedEnvironment display_{"ARENA_DISPLAY", "sdl"};
  test_support::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "dummy"};
  std::unique_ptr<platform::DisplayBackend> backend_;
  std::unique_ptr<platform::DisplayBackend> previous_;
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(SdlControllerTest, AVirtualControllerDrivesJoystickZero) {
  MMRESULT result = JOYERR_NOERROR;
  ReadStick(0, result);
  EXPECT_EQ(result, JOYERR_UNPLUGGED);

  const SDL_VirtualJoystickDesc description = ControllerDescription();
  index_ = SDL_JoystickAttachVirtualEx(&description);
  ASSERT_GE(index_, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index_));
  stick_ = SDL_JoystickOpen(index_);
  ASSERT_NE(stick_, nullptr) << SDL_GetError();

  JOYINFOEX info = ReadStick(0, result);
  ASSERT_EQ(result, JOYERR_NOERROR);
  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);

  // The left stick full left and half down, A and the direction pad's up and right held.
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, 16384);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
  Update();
  info = ReadStick(0, result);
  ASSERT_EQ(result, JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 49152u);
  EXPECT_EQ(info.dwButtons, 1u << SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(info.dwPOV, 4500u);

  // Let go: centred, no button, the hat centred.
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, 0);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
  Update();
  info = ReadStick(0, result);
  EXPECT_EQ(info.dwXpos, 32768u);
  EXPECT_EQ(info.dwButtons, 0u);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);

  // Unplugged: the joystick reads as such again.
  SDL_JoystickClose(stick_);
  stick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0);
  ReadStick(0, result);
  EXPECT_EQ(result, JOYERR_UNPLUGGED);
}

}  // namespace
