// The view layouts: the 3D view above the cockpit or filling a display mode, the camera's image,
// view and projection, and the session's view commands.
#include "battle/main/session_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "battle/core/arena_view.h"
#include "battle/main/display_modes.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "engine/r3x.h"
#include "host/interface/host_record.h"
#include "tests/support/scoped_arena.h"

namespace {

// Lets the unique_ptr hand the camera back through r3xDestroyCamera instead of delete.
struct CameraDeleter {
  void operator()(R3xCamera* camera) const { r3xDestroyCamera(camera); }
};
using CameraPtr = std::unique_ptr<R3xCamera, CameraDeleter>;

// Every layout rectangle here starts at the origin, so only its right and bottom edges are checked
// against sizes.
void ExpectRect(const ViewRect& rect, std::int32_t width, std::int32_t height) {
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, width);
  EXPECT_EQ(rect.bottom, height);
}

class SessionViewTest : public ::testing::Test {
 protected:
  // The list holds 320x240 at index 0 and 640x480 at index 1; the tests pick among them by index,
  // and the far distance 500 is checked as passed on to the camera.
  void SetUp() override {
    ASSERT_NE(camera_, nullptr);
    view_.farDistance = 500.0f;
    modes_.entries[0] = {320, 240, 8};
    modes_.entries[1] = {640, 480, 8};
    modes_.count = 2;
  }

  // Made for each test; SetUp asserts it is not null before any test uses it.
  CameraPtr camera_{CreateCamera()};
  CSessionView view_;
  DisplayModeList modes_{};
};

// With a last argument of 0 the view is the cockpit's 640 x 264, so the aspect is 640/264, about
// 2.42, and the half field of view is 85/2.
TEST_F(SessionViewTest, CockpitViewIsTheTop640By264) {
  view_.SetViewRect(camera_.get(), modes_, 0);
  ExpectRect(view_.viewRect, 640, 264);
  EXPECT_EQ(r3xGetCameraViewWidth(camera_.get()), 640);
  EXPECT_EQ(r3xGetCameraViewHeight(camera_.get()), 264);
  EXPECT_FLOAT_EQ(view_.aspect, 640.0f / 264.0f);
  EXPECT_FLOAT_EQ(camera_->aspect, 640.0f / 264.0f);
  EXPECT_FLOAT_EQ(camera_->halfFieldOfView, 85.0f / 2);
  EXPECT_FLOAT_EQ(camera_->nearDistance, 0.8f);
  EXPECT_FLOAT_EQ(camera_->farDistance, 500.0f);
}

// A last argument of 1 takes the mode at displayModeIndex, here 320x240, and halves the 60-degree
// view angle to 30.
TEST_F(SessionViewTest, FullViewFillsTheChosenMode) {
  view_.displayModeIndex = 0;
  view_.viewAngle = 60.0f;
  view_.SetViewRect(camera_.get(), modes_, 1);
  ExpectRect(view_.viewRect, 320, 240);
  EXPECT_EQ(r3xGetCameraViewWidth(camera_.get()), 320);
  EXPECT_EQ(r3xGetCameraViewHeight(camera_.get()), 240);
  EXPECT_FLOAT_EQ(camera_->aspect, 320.0f / 240.0f);
  EXPECT_FLOAT_EQ(camera_->halfFieldOfView, 30.0f);
}

// The default host record gives the cockpit layout: the camera's image is the whole 640x480 while
// only its top 264 rows are viewed.
TEST_F(SessionViewTest, LayoutWithCockpitKeepsA640By480Image) {
  HostRecord host;
  view_.LayOut(camera_.get(), host);
  ExpectRect(view_.viewRect, 640, 264);
  ExpectRect(view_.cameraImageRect, 640, 480);
  ASSERT_NE(r3xGetCameraImageBuffer(camera_.get()), nullptr);
  EXPECT_EQ(r3xGetCameraImageWidth(camera_.get()), 640);
  EXPECT_EQ(r3xGetCameraImageHeight(camera_.get()), 480);
  EXPECT_EQ(r3xGetCameraViewHeight(camera_.get()), 264);
  EXPECT_FLOAT_EQ(camera_->aspect, 640.0f / 264.0f);
}

TEST_F(SessionViewTest, LayoutWithoutCockpitUsesTheWholeScreen) {
  // An earlier layout's image, drawn on.
  HostRecord host;
  view_.LayOut(camera_.get(), host);
  // Fills the first image with 0x55, so that any reuse of it would break the zero count below.
  std::fill_n(r3xGetCameraImageBuffer(camera_.get()), 640 * 480, std::uint8_t{0x55});
  // Clearing viewFlags drops the cockpit, and the host's 320x240 screen becomes both the view and
  // the image size.
  host.viewFlags = 0;
  host.screenWidth = 320;
  host.screenHeight = 240;
  view_.LayOut(camera_.get(), host);
  ExpectRect(view_.viewRect, 320, 240);
  ExpectRect(view_.cameraImageRect, 320, 240);
  EXPECT_EQ(r3xGetCameraImageWidth(camera_.get()), 320);
  EXPECT_EQ(r3xGetCameraImageHeight(camera_.get()), 240);
  EXPECT_EQ(r3xGetCameraViewWidth(camera_.get()), 320);
  EXPECT_FLOAT_EQ(camera_->aspect, 320.0f / 240.0f);
  // A new image of the mode's size, cleared: nothing of the earlier picture shows in it.
  const std::uint8_t* image = r3xGetCameraImageBuffer(camera_.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::count(image, image + 320 * 240, std::uint8_t{0}), 320 * 240);
}

TEST_F(SessionViewTest, AnImageOfNoSizeIsRefusedAndTheCameraKeepsItsOwn) {
  // A 640x480 image first, so the refused calls below have an image they must leave in place.
  ASSERT_EQ(view_.GiveCameraImage(camera_.get(), 640, 480), 0);
  std::uint8_t* image = r3xGetCameraImageBuffer(camera_.get());
  EXPECT_EQ(view_.GiveCameraImage(camera_.get(), 0, 480), R3X_CAMERA_BAD_RANGE);
  EXPECT_EQ(view_.GiveCameraImage(camera_.get(), 640, -1), R3X_CAMERA_BAD_RANGE);
  EXPECT_EQ(r3xGetCameraImageBuffer(camera_.get()), image);
  EXPECT_EQ(r3xGetCameraImageWidth(camera_.get()), 640);
}

TEST_F(SessionViewTest, NoCameraOnlyKeepsTheRectangle) {
  // A null camera is accepted: only viewRect is computed.
  view_.SetViewRect(nullptr, modes_, 0);
  ExpectRect(view_.viewRect, 640, 264);
}

// The session's commands over the host record and the world start's camera.
class SessionViewCommandTest : public SessionViewTest {
 protected:
  void SetUp() override {
    SessionViewTest::SetUp();
    // The session's commands read these globals, not the fixture's members, so they are pointed at
    // the fixture's host record, camera and mode list.
    gHostRecord = &host_;
    gCamera = camera_.get();
    gDisplayModeList = modes_;
    gGameSession.view.farDistance = 500.0f;
    gGameSession.palettes.paletteDirty = false;
  }
  void TearDown() override {
    // Cleared so that no later test reads this fixture's host record or modes once the fixture is
    // gone.
    gHostRecord = nullptr;
    gDisplayModeList = {};
  }

  HostRecord host_;
  // Puts the camera back before the test's camera goes.
  ScopedArena arena_;
};

TEST_F(SessionViewCommandTest, ChoosingAModeWritesTheIndexAndTheHostSize) {
  host_.viewFlags = 0;
  host_.screenWidth = 320;
  host_.screenHeight = 240;
  // Without the cockpit flag the 320x240 host screen chooses index 0; with it the choice is index
  // 1 and the host width is set to 640, though the host screen was 320 wide.
  gGameSession.ChooseDisplayMode();
  EXPECT_EQ(gGameSession.view.displayModeIndex, 0);
  host_.viewFlags = kViewFlagCockpit;
  gGameSession.ChooseDisplayMode();
  EXPECT_EQ(gGameSession.view.displayModeIndex, 1);
  EXPECT_EQ(host_.screenWidth, 640);
  // Goes through gCamera, so the fixture's camera now has the cockpit height 264.
  gGameSession.SetViewRect(0);
  EXPECT_EQ(r3xGetCameraViewHeight(camera_.get()), 264);
}

TEST_F(SessionViewCommandTest, WithoutTheOwnTankTheViewIsNotRebuilt) {
  gGameSession.view.viewRect = {0, 0, 1, 1};
  // No own tank exists here, so the 1x1 rectangle stays and the palette is not marked dirty.
  gGameSession.RebuildView();
  ExpectRect(gGameSession.view.viewRect, 1, 1);
  EXPECT_FALSE(gGameSession.palettes.paletteDirty);
  // The toggle still flips the host's cockpit flag, starting from the record's default that holds
  // it, while the rectangle stays unchanged.
  gGameSession.ToggleCockpit();
  EXPECT_EQ(host_.viewFlags, 0u);
  ExpectRect(gGameSession.view.viewRect, 1, 1);
  gGameSession.ToggleCockpit();
  EXPECT_EQ(host_.viewFlags, kViewFlagCockpit);
}

}  // namespace
