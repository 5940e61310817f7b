// The SDL2 display in the dummy video driver, installed as the window system's backend for a
// test and put back after it, with the pump that hands the waiting messages to the windows.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/display_backend.h"
#include "platform/window/window.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_window_system.h"

class SdlWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = platform::CreateDisplayBackendFromEnvironment();
    ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the SDL2 display did not start";
    previous_ = platform::SetDisplayBackend(std::move(backend));
  }
  void TearDown() override {
    if (previous_ != nullptr) {
      platform::SetDisplayBackend(std::move(previous_));
    }
  }
  // Hands every waiting message to its window, the backend's input taken in first.
  static void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      DispatchMessageA(&message);
    }
  }

 private:
  test_support::ScopedEnvironment display_{"ARENA_DISPLAY", "sdl"};
  test_support::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "dummy"};
  test_support::ScopedWindowSystem windows_;
  std::unique_ptr<platform::DisplayBackend> previous_;
};
