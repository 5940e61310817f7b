/*
 * Reference-counts a clipper, deleting it at zero, and records the window SetHWnd binds it to.
 */
#include "platform/ddraw/direct_draw_clipper.h"

ULONG IDirectDrawClipper::AddRef() { return ++references_; }

ULONG IDirectDrawClipper::Release() {
  const ULONG remaining = --references_;
  if (remaining == 0) {
    delete this;
  }
  return remaining;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD /*flags*/, HWND window) {
  window_ = window;
  return DD_OK;
}
