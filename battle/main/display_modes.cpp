/*
 * Collects the 8-bit display modes that DirectDraw enumerates and picks one for the host record.
 * FillDisplayModeList empties the list, then lets EnumDisplayModeCallback append each usable mode
 * up to kDisplayModeLimit. ChooseDisplayMode returns an index into that list and writes the chosen
 * size into the host record. FullViewMode turns an index back into a mode.
 */
#include "battle/main/display_modes.h"

#include "host/interface/host_record.h"
#include "platform/ddraw/direct_draw.h"

DisplayModeList gDisplayModeList{};

namespace {

constexpr DisplayMode kScreenMode{kScreenWidth, kScreenHeight, 8};

// A mode is usable when it is 8-bit, no wider than the screen, and exactly the screen's height or
// half of it.
bool Usable(const DDSURFACEDESC& desc) {
  return desc.ddpfPixelFormat.dwRGBBitCount == 8 && desc.dwWidth <= kScreenMode.width &&
         (desc.dwHeight == kScreenMode.height || desc.dwHeight == kScreenMode.height / 2);
}

std::int32_t FindMode(const DisplayModeList& list, std::uint32_t width, std::uint32_t height) {
  for (std::uint32_t i = 0; i < list.count; ++i) {
    if (list.entries[i].width == width && list.entries[i].height == height) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void TakeFirstMode(const DisplayModeList& list, HostRecord& host) {
  host.screenWidth = static_cast<std::int32_t>(list.entries[0].width);
  host.screenHeight = static_cast<std::int32_t>(list.entries[0].height);
}

}  // namespace

HRESULT EnumDisplayModeCallback(DDSURFACEDESC* desc, LPVOID context) {
  auto& list = *static_cast<DisplayModeList*>(context);
  // Modes past the limit are dropped, but DDENUMRET_OK still lets the enumeration run to its end.
  if (list.count < kDisplayModeLimit && Usable(*desc)) {
    list.entries[list.count++] = {desc->dwWidth, desc->dwHeight,
                                  desc->ddpfPixelFormat.dwRGBBitCount};
  }
  return DDENUMRET_OK;
}

void FillDisplayModeList(DisplayModeList& list, IDirectDraw* directDraw) {
  // The count is reset first, so a null device leaves an empty list.
  list.count = 0;
  if (directDraw != nullptr) {
    directDraw->EnumDisplayModes(0, nullptr, &list, EnumDisplayModeCallback);
  }
}

std::int32_t ChooseDisplayMode(const DisplayModeList& list, HostRecord& host) {
  // An empty list still yields index 0; FullViewMode(list, 0) then returns the screen mode,
  // because 0 is not below a count of 0.
  if (list.count == 0) {
    host.screenWidth = static_cast<std::int32_t>(kScreenMode.width);
    host.screenHeight = static_cast<std::int32_t>(kScreenMode.height);
    return 0;
  }
  // The cockpit flag overrides the host's own size and needs an exact screen-sized mode.
  if ((host.viewFlags & kViewFlagCockpit) != 0) {
    host.screenWidth = static_cast<std::int32_t>(kScreenMode.width);
    host.screenHeight = static_cast<std::int32_t>(kScreenMode.height);
    const std::int32_t index = FindMode(list, kScreenMode.width, kScreenMode.height);
    if (index >= 0) {
      return index;
    }
    // The cockpit needs a 640 x 480 screen.
    host.viewFlags &= ~kViewFlagCockpit;
    TakeFirstMode(list, host);
    return 0;
  }
  // Without the cockpit, the host's own size must match exactly, or entry 0 is taken.
  const std::int32_t index = FindMode(list, static_cast<std::uint32_t>(host.screenWidth),
                                      static_cast<std::uint32_t>(host.screenHeight));
  if (index >= 0) {
    return index;
  }
  TakeFirstMode(list, host);
  return 0;
}

DisplayMode FullViewMode(const DisplayModeList& list, std::int32_t index) {
  // A negative or out-of-range index falls back to the screen mode.
  if (index < 0 || static_cast<std::uint32_t>(index) >= list.count) {
    return kScreenMode;
  }
  return list.entries[index];
}
