/*
 * Sizes the camera's image buffer, the 3D view rectangle and the projection for the session.
 * LayOut picks both rectangles from the host's cockpit flag and screen size, then gives the camera
 * a matching image and view. SetViewRect switches between the cockpit view and a display mode's
 * full size. Both end in SetView, which stores the rectangle and recomputes the aspect and
 * projection.
 */
#include "battle/main/session_view.h"

#include <cstddef>

#include "battle/main/display_modes.h"
#include "engine/r3x_core.h"
#include "host/interface/host_record.h"

namespace {

// The 3D view above the cockpit panels: the screen's width, this high.
constexpr std::int32_t kCockpitViewHeight = 264;

}  // namespace

std::int32_t CSessionView::GiveCameraImage(R3xCamera* camera, std::int32_t width,
                                           std::int32_t height) {
  // The pixel count is the product of width and height, so a zero or negative size is refused
  // before anything is allocated.
  if (width <= 0 || height <= 0) {
    return R3X_CAMERA_BAD_RANGE;
  }
  // assign may reallocate and zero-fills the buffer, which is why the current data pointer is
  // handed to the camera right after.
  cameraImage_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return SetCameraImageBuffer(camera, cameraImage_.data(), width, height);
}

void CSessionView::SetViewRect(R3xCamera* camera, const DisplayModeList& modes, std::int32_t full) {
  std::int32_t width = kScreenWidth;
  std::int32_t height = kCockpitViewHeight;
  if (full != 0) {
    const DisplayMode mode = FullViewMode(modes, displayModeIndex);
    width = static_cast<std::int32_t>(mode.width);
    height = static_cast<std::int32_t>(mode.height);
  }
  SetView(camera, width, height);
}

void CSessionView::LayOut(R3xCamera* camera, const HostRecord& host) {
  if ((host.viewFlags & kViewFlagCockpit) != 0) {
    viewRect = {0, 0, kScreenWidth, kCockpitViewHeight};
    cameraImageRect = {0, 0, kScreenWidth, kScreenHeight};
  } else {
    viewRect = {0, 0, host.screenWidth, host.screenHeight};
    cameraImageRect = viewRect;
  }
  GiveCameraImage(camera, cameraImageRect.right, cameraImageRect.bottom);
  SetView(camera, viewRect.right, viewRect.bottom);
}

void CSessionView::SetView(R3xCamera* camera, std::int32_t width, std::int32_t height) {
  viewRect = {0, 0, width, height};
  if (camera == nullptr) {
    return;
  }
  r3xSetCameraView(camera, 0, width, height);
  // The aspect is read back from the camera rather than taken from width and height, so it matches
  // the view the camera actually took.
  aspect = static_cast<float>(r3xGetCameraViewWidth(camera)) /
           static_cast<float>(r3xGetCameraViewHeight(camera));
  r3xSetCameraProjection(camera, viewAngle, aspect, gNearDistance, farDistance);
}
