/*
 * Builds the program's resources in code and hands them to the platform layer: a table of dialog
 * controls placed in dialog units, the dialog template that wraps it, a version record, and three
 * 32-by-32 icons painted from per-pixel functions. PaintIcon samples each pixel's centre and
 * records a colour and an opacity flag. Badge draws a rimmed disc on top of that, and the pass,
 * problem and program icons supply the shapes. RegisterProbexResources must run before the dialog
 * is created, because the dialog and its icons are looked up by their resource numbers.
 */
#include "probex/resources.h"

#include <array>
#include <cmath>
#include <functional>

#include "base/pixel16.h"
#include "platform/system_library/file_version.h"
#include "probex/resource_ids.h"

namespace {

using platform::DialogControlKind;
using platform::DialogControlTemplate;

// Short aliases keep each row of the control table on one line.
constexpr DialogControlKind kLabel = DialogControlKind::kLabel;
constexpr DialogControlKind kGroup = DialogControlKind::kGroupBox;
constexpr DialogControlKind kIcon = DialogControlKind::kIcon;
constexpr DialogControlKind kEdit = DialogControlKind::kEdit;
constexpr DialogControlKind kMulti = DialogControlKind::kMultiLineEdit;
// The tab stops: the push buttons, as buttons are, and of the text boxes the server name alone.
constexpr bool kTabStop = true;

// Each row gives the control's number, its kind and its text, then x, y, width and height in
// dialog units, and optionally a tab-stop flag. Rows numbered -1 are labels and group boxes that
// no code addresses. Every check row has a text box at x 86 and an icon at x 327, which the check
// code fills by those numbers.
const DialogControlTemplate kControls[] = {
    {kIdOk, DialogControlKind::kDefaultButton, "OK", 336, 238, 50, 14, kTabStop},
    {kIdCancel, DialogControlKind::kButton, "Cancel", 336, 253, 50, 14, kTabStop},
    {-1, kGroup, "System", 7, 1, 370, 87},
    {-1, kLabel, "OS", 16, 11, 60, 9},
    {kOsText, kEdit, "", 86, 9, 212, 12},
    {kOsIcon, kIcon, "", 327, 6, 18, 20},
    {-1, kLabel, "DISK SPACE", 16, 30, 60, 9},
    {kDiskText, kEdit, "", 86, 28, 212, 12},
    {kDiskIcon, kIcon, "", 327, 26, 18, 20},
    {-1, kLabel, "MEMORY", 16, 51, 60, 9},
    {kMemoryText, kEdit, "", 86, 50, 212, 12},
    {kMemoryIcon, kIcon, "", 327, 46, 18, 20},
    {-1, kLabel, "PROCESSOR", 16, 72, 60, 9},
    {kProcessorText, kEdit, "", 86, 70, 212, 12},
    {kProcessorIcon, kIcon, "", 327, 66, 18, 20},
    {-1, kGroup, "DirectX", 7, 90, 370, 75},
    {-1, kLabel, "DIRECTDRAW", 16, 103, 60, 9},
    {kDirectDrawText, kMulti, "", 86, 97, 212, 20},
    {kDirectDrawIcon, kIcon, "", 327, 97, 18, 20},
    {-1, kLabel, "DIRECTSOUND", 16, 124, 60, 9},
    {kDirectSoundText, kMulti, "", 86, 118, 212, 20},
    {kDirectSoundIcon, kIcon, "", 327, 119, 18, 20},
    {-1, kLabel, "DIRECTINPUT", 16, 145, 60, 9},
    {kDirectInputText, kMulti, "", 86, 140, 212, 20},
    {kDirectInputIcon, kIcon, "", 327, 141, 18, 20},
    {-1, kGroup, "Network", 7, 167, 370, 50},
    {-1, kLabel, "WINSOCK", 16, 178, 60, 9},
    {kWinsockText, kMulti, "", 86, 173, 212, 20},
    {kWinsockIcon, kIcon, "", 327, 173, 18, 20},
    {-1, kLabel, "PING TIME", 16, 200, 60, 9},
    {kPingButton, DialogControlKind::kButton, "Ping Server", 86, 198, 54, 13, kTabStop},
    {kServerNameText, kEdit, "", 143, 198, 109, 12, kTabStop},
    {kPingResultText, kEdit, "", 254, 198, 44, 12},
    {kPingIcon, kIcon, "", 327, 193, 18, 20},
    {-1, kGroup, "Comments", 7, 218, 320, 49},
    {kReportText, DialogControlKind::kReport, "", 13, 227, 307, 35},
};

// Title, then width 393 and height 274 in dialog units; the OK and Cancel buttons at x 336 with
// width 50 end at 386, inside that width.
const platform::DialogTemplate kSystemCheck{"Kelvane System Check", 393, 274, kControls};

// Used as both the file and the product version in the version record; the two version strings
// there repeat it as text and must be kept matching by hand.
constexpr std::array<WORD, 4> kProgramVersion = {1, 0, 0, 1};

constexpr int kIconSize = 32;

using arena::Rgb565;

// An icon painted pixel by pixel: the painter gives a pixel's colour, or nothing to leave it
// clear. The name is what the headless dialog prints for it.
platform::IconImage PaintIcon(const char* name,
                              const std::function<bool(float, float, std::uint16_t&)>& painter) {
  platform::IconImage icon;
  icon.name = name;
  icon.width = kIconSize;
  icon.height = kIconSize;
  // Rows are the outer loop, so pixels and opaque are stored row by row: the pixel at (x, y) sits
  // at index y * 32 + x, with 1024 entries in each vector.
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      std::uint16_t colour = 0;
      // The painter is called at the pixel's centre, so pixel (0, 0) is sampled at (0.5, 0.5);
      // colour stays 0 when the painter leaves the pixel clear.
      const bool drawn =
          painter(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F, colour);
      icon.pixels.push_back(colour);
      icon.opaque.push_back(drawn);
    }
  }
  return icon;
}

// Projects the point onto the segment and clamps the parameter t to [0, 1], so a point past either
// end is measured to the nearer endpoint. For example, point (20, 0) against the segment (0, 0) to
// (10, 0) gives t = 2, which is clamped to 1, and a distance of 10.
float DistanceToSegment(float x, float y, float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  float t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
  t = std::fmax(0.0F, std::fmin(1.0F, t));
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// A disc with a dark rim and a white sign on it.
platform::IconImage Badge(const char* name, std::uint16_t face,
                          const std::function<bool(float, float)>& sign) {
  return PaintIcon(name, [&](float x, float y, std::uint16_t& colour) {
    // Distance from the icon's centre (16, 16): beyond 15 the pixel is clear, between 13.5 and 15
    // it is the dark rim, and inside that the sign is white over the face colour.
    const float radius = std::hypot(x - 16.0F, y - 16.0F);
    if (radius > 15.0F) {
      return false;
    }
    colour = radius > 13.5F ? Rgb565(32, 32, 32) : sign(x, y) ? Rgb565(255, 255, 255) : face;
    return true;
  });
}

platform::IconImage PassIcon() {
  // The tick is two strokes, each 2.2 wide on either side of its centre line, joined at (13.5,
  // 22).
  return Badge("pass", Rgb565(0, 160, 0), [](float x, float y) {
    return DistanceToSegment(x, y, 8.5F, 16.5F, 13.5F, 22.0F) < 2.2F ||
           DistanceToSegment(x, y, 13.5F, 22.0F, 23.5F, 10.0F) < 2.2F;
  });
}

platform::IconImage ProblemIcon() {
  return Badge("problem", Rgb565(208, 0, 0), [](float x, float y) {
    // An exclamation mark: a bar 4 wide running from y 6 to y 19, and a dot of radius 2.2 centred
    // at y 23.5.
    const bool bar = x > 14.0F && x < 18.0F && y > 6.0F && y < 19.0F;
    const bool dot = std::hypot(x - 16.0F, y - 23.5F) < 2.2F;
    return bar || dot;
  });
}

// A tank seen from the side on a sky-blue tile: tracks, hull, turret and gun.
platform::IconImage ProgramIcon() {
  return PaintIcon("program", [](float x, float y, std::uint16_t& colour) {
    const std::uint16_t olive = Rgb565(72, 96, 40);
    // Tracks take precedence. Hull, turret and gun share the olive colour, and every other pixel
    // is sky.
    const bool tracks = y > 21.0F && y < 27.0F && x > 4.0F && x < 28.0F;
    const bool hull = y > 16.0F && y <= 21.0F && x > 6.0F && x < 26.0F;
    const bool turret = y > 11.0F && y <= 16.0F && x > 11.0F && x < 21.0F;
    const bool gun = y > 12.5F && y < 14.5F && x >= 21.0F && x < 30.0F;
    if (tracks) {
      colour = Rgb565(40, 40, 40);
    } else if (hull || turret || gun) {
      colour = olive;
    } else {
      colour = Rgb565(96, 160, 224);
    }
    // Only a one-pixel border is left clear: pixel centres from 1.5 to 30.5 are opaque, so rows
    // and columns 0 and 31 are transparent.
    return x > 1.0F && x < 31.0F && y > 1.0F && y < 31.0F;
  });
}

}  // namespace

// The array converts to a span over all its rows, in table order.
std::span<const DialogControlTemplate> SystemCheckControls() { return kControls; }

void RegisterProbexResources() {
  // The record takes the file and product version numbers, the file type and a string table; the
  // two version strings restate kProgramVersion as text.
  platform::RegisterProgramVersionResource({kProgramVersion,
                                            kProgramVersion,
                                            VFT_APP,
                                            {{"FileDescription", "Kelvane System Check"},
                                             {"FileVersion", "1, 0, 0, 1"},
                                             {"ProductVersion", "1, 0, 0, 1"}}});
  // The icons are painted at registration, and each call builds a new image.
  platform::RegisterDialogTemplate(kSystemCheckDialog, kSystemCheck);
  platform::RegisterIconImage(kProgramIcon, ProgramIcon());
  platform::RegisterIconImage(kPassIcon, PassIcon());
  platform::RegisterIconImage(kProblemIcon, ProblemIcon());
}
