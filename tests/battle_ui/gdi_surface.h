// The render device's DirectDraw object with a primary surface, as the session's has while the
// screens run: the toolkit makes its fonts while that GDI surface's DC is held.
#pragma once

#include "battle/core/arena_view.h"
#include "engine/r3x_display.h"
#include "platform/ddraw.h"
#include "tests/support/host_display.h"

class ScopedGdiSurface {
 public:
  explicit ScopedGdiSurface(HWND window) {
    opened_ = test_support::OpenHostDisplay(window, device_.directDraw, primary_);
    gRenderDevice = &device_;
  }
  ~ScopedGdiSurface() {
    gRenderDevice = nullptr;
    test_support::ReleaseHostDisplay(device_.directDraw, primary_);
    platform::ResetDisplayMode();
  }
  ScopedGdiSurface(const ScopedGdiSurface&) = delete;
  ScopedGdiSurface& operator=(const ScopedGdiSurface&) = delete;

  bool opened() const { return opened_; }
  IDirectDrawSurface* primary() const { return primary_; }

 private:
  R3xRenderDevice device_{};
  IDirectDrawSurface* primary_ = nullptr;
  bool opened_ = false;
};
