/*
 * Builds the cockpit's panels for one layout from a pack archive and draws them on each frame.
 * BuildCockpit fills slots_, leaving a slot null where the layout has none or the panel could not
 * be made, so every user checks for null. DrawCockpit first runs the drawers that change panel
 * pixels and source rectangles, then draws the panels in a fixed order. That order is the rocket
 * bar, radar, recon lamp, crosshair, compass and pointer, then the layout's box order, and last
 * the message box. The gauges_ flags decide which drawers repaint.
 */
#include "battle/cockpit/cockpit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/arena/player_tank.h"
#include "battle/cockpit/cockpit_gauges.h"
#include "battle/cockpit/message_box.h"
#include "battle/cockpit/text_block.h"
#include "battle/core/arena_view.h"
#include "battle/core/new_or_null.h"
#include "engine/r3x_core.h"
#include "engine/r3x_display.h"

namespace {

// Each entry pairs a slot index with the force value handed to that slot's Draw. The picture
// layout draws slot 0, the cockpit picture, first so that the boxes drawn after it land on top.
constexpr CockpitDraw kPictureOrder[] = {{0, 1},  {22, 1}, {9, 1},  {10, 1}, {11, 1}, {20, 1},
                                         {21, 1}, {16, 1}, {18, 1}, {4, 1},  {5, 1},  {6, 1},
                                         {7, 1},  {8, 1},  {12, 1}, {27, 1}};
constexpr CockpitDraw kBoxesOrder[] = {{9, 0},  {11, 1}, {10, 1}, {4, 1},  {5, 1},  {6, 1},
                                       {7, 1},  {8, 1},  {34, 1}, {35, 1}, {16, 1}, {18, 1},
                                       {12, 1}, {27, 1}, {20, 1}, {22, 1}};
constexpr CockpitDraw kSmallOrder[] = {{9, 0},  {11, 1}, {10, 1}, {4, 1},  {5, 1},
                                       {6, 1},  {7, 1},  {8, 1},  {16, 1}, {18, 1},
                                       {12, 1}, {27, 1}, {23, 1}, {24, 1}};

// The log's width when no log panel measures its lines: no text is broken.
constexpr int kWithoutPanel = 1 << 30;
// One turn of the compass heading.
constexpr float kTurn = 512.0f;

}  // namespace

std::pair<int, int> CompassWindow(float heading, CockpitLayout layout) {
  // The strip holds one turn and a window: a heading outside the turn would show past its end.
  float wrapped = std::fmod(heading, kTurn);
  // std::fmod keeps the sign of the heading, so a negative remainder is moved up by one turn; -10
  // becomes 502. A NaN fails the comparison and is turned into 0.
  if (!(wrapped >= 0.0f)) {
    wrapped = std::isnan(wrapped) ? 0.0f : wrapped + kTurn;
  }
  // A tiny negative remainder plus 512 can round to exactly 512.0f, which lies outside the turn.
  if (wrapped >= kTurn) {
    wrapped = 0.0f;
  }
  if (layout == CockpitLayout::kSmall) {
    // Each turn unit moves the strip by 252/512 columns in the small layout and 504/512 in the
    // others. For example, a large-layout heading of 128 gives the columns 378 to 480.
    const int left = 252 - static_cast<int>(wrapped * 0.4921875f);
    return {left, left + 51};
  }
  const int left = 504 - static_cast<int>(wrapped * 0.984375f);
  return {left, left + 102};
}

std::pair<int, int> ReconLampWindow(int value) {
  // 1 selects the first 12-column frame. Any other value selects the second; DrawCockpit only
  // calls this for values other than 0.
  const int left = value == 1 ? 0 : 12;
  return {left, left + 12};
}

std::span<const CockpitDraw> CockpitBoxOrder(CockpitLayout layout) {
  switch (layout) {
    case CockpitLayout::kCockpitPicture:
      return kPictureOrder;
    case CockpitLayout::kSeparateBoxes:
      return kBoxesOrder;
    case CockpitLayout::kSmall:
      break;
  }
  // Any value outside the three layouts also gets the small layout's order.
  return kSmallOrder;
}

void CCockpit::BuildCockpit(CockpitLayout layout, int screenWidth, int screenHeight,
                            const char* archiveName) {
  FreeCockpit();
  layout_ = layout;
  // -1 matches no round-trip time, so the next DrawStatusLine writes the box.
  shownRoundTrip_ = -1;
  R3xWad* archive = r3xOpenWad(archiveName, 20);
  // The old slots were already freed, so a missing archive leaves the cockpit with no panels.
  if (archive == nullptr) {
    return;
  }
  for (int index = 0; index < kCockpitSlotCount; ++index) {
    const SlotSpec& spec = CockpitSlot(layout, index);
    if (spec.kind == SlotKind::kAbsent) {
      continue;
    }
    const RECT place = CockpitSlotRectangle(layout, index, screenWidth, screenHeight);
    std::unique_ptr<CPanel>& slot = slots_[static_cast<std::size_t>(index)];
    // GDI text lands as drawn only in blank panels: a box is one, holding the bitmap.
    const bool blank = spec.kind == SlotKind::kBlankCopy || spec.bitmap == nullptr;
    slot.reset(blank ? NewOrNull<CPanel>(0, 0, spec.width, spec.height)
                     : NewOrNull<CPanel>(archive, 0, 0, spec.width, spec.height, spec.bitmap));
    // A panel that cannot be allocated leaves its slot empty, as a layout without it does.
    if (slot == nullptr) {
      continue;
    }
    // Source slots are created but never placed, so they get no screen position.
    if (spec.kind == SlotKind::kSource) {
      slot->Create();
      continue;
    }
    slot->Place(place.left, place.top, spec.key);
    // The bitmap is loaded into a temporary panel and copied into the blank slot, so the slot
    // shows the picture while staying a blank panel that GDI text can be drawn into.
    if (spec.kind == SlotKind::kBlankCopy) {
      CPanel picture(archive, 0, 0, spec.width, spec.height, spec.bitmap);
      picture.Place(0, 0, -1);
      picture.BlitTo(1, slot.get());
    }
  }
  // The unsized height is recorded here because SizeRocketBar later shortens the bar's source and
  // destination, and needs this height as its full length.
  if (slot(kSlotRocketBar) != nullptr) {
    rocketBarFullHeight_ = slot(kSlotRocketBar)->height();
  }
  r3xCloseWad(archive);
}

void CCockpit::FreeCockpit() {
  for (std::unique_ptr<CPanel>& slot : slots_) {
    slot.reset();
  }
}

void CCockpit::InvalidateCockpit() {
  for (const std::unique_ptr<CPanel>& slot : slots_) {
    if (slot != nullptr) {
      slot->SetDirty();
    }
  }
  // All twelve gauge flags are set, so every drawer repaints on the next frame.
  gauges_ = {true, true, true, true, true, true, true, true, true, true, true, true};
  pitchMarker_ = -1;
  shieldBoxDue_ = true;
}

void CCockpit::DrawSlot(int index, int force) {
  if (CPanel* panel = slot(index); panel != nullptr) {
    panel->Draw(force);
  }
}

void CCockpit::DrawCockpit(const CockpitFrame& frame) {
  int reconLamp = frame.reconLamp;
  if (frame.tank != nullptr) {
    CPanel* display = slot(kSlotRadar);
    CPanel* background = slot(kSlotRadarBackground);
    if (display != nullptr && background != nullptr) {
      radar_.DrawRadar(*frame.tank, *display, *background);
    }
    // The lamp is read after DrawRadar, which updates the tank's flags, so the lamp shows this
    // frame's state.
    reconLamp = frame.tank->reconRelation;
  }
  if (frame.gauges != nullptr) {
    DrawScorePanel(*frame.gauges);
  }
  if (frame.statusLine != nullptr) {
    DrawStatusLine(*frame.statusLine);
  }
  // The frame's request is combined with the flag, so a repaint that is still pending is not lost.
  gauges_.log = gauges_.log || frame.logDirty;
  DrawRosterAndLog(frame.frameTime, frame.rosterShown, frame.rosterUntil, frame.rosterPage);
  if (frame.weapons != nullptr) {
    DrawWeaponsOrMap(frame.mapMode, *frame.weapons, frame.tank);
  }
  if (frame.gauges != nullptr) {
    DrawPowerGauges(*frame.gauges);
    DrawTargetInfo(*frame.gauges);
  }
  // The bar is marked and sized before it is drawn, because the draw below is unforced.
  UpdateRocketBar(frame);
  if (frame.rocketsOn) {
    DrawSlot(kSlotRocketBar, 0);
  }
  DrawSlot(kSlotRadar, 1);
  // A lamp value of 0 leaves the lamp undrawn this frame.
  if (CPanel* lamp = slot(kSlotReconLamp); lamp != nullptr && reconLamp != 0) {
    const auto [left, right] = ReconLampWindow(reconLamp);
    RECT source = lamp->source();
    source.left = left;
    source.right = right;
    lamp->SetSource(source);
    lamp->Draw(1);
  }
  if (crosshairVisible_) {
    DrawSlot(kSlotCrosshair, 1);
  }
  // The window is set before the compass is drawn, so the drawn strip matches this frame's
  // heading.
  if (CPanel* compass = slot(kSlotCompass); compass != nullptr) {
    const auto [left, right] = CompassWindow(frame.heading, layout_);
    RECT source = compass->source();
    source.left = left;
    source.right = right;
    compass->SetSource(source);
  }
  DrawSlot(kSlotCompass, 1);
  DrawSlot(kSlotCompassPointer, 1);
  for (const CockpitDraw& draw : CockpitBoxOrder(layout_)) {
    DrawSlot(draw.slot, draw.force);
  }
  if (frame.networkNotice) {
    DrawSlot(kSlotMessageBox, 1);
  }
}

void CCockpit::UpdateRocketBar(const CockpitFrame& frame) {
  CPanel* bar = slot(kSlotRocketBar);
  if (bar == nullptr || !frame.rocketsOn) {
    return;
  }
  // The bar is drawn unforced: it stays up by being marked on every frame it shows.
  bar->SetDirty();
  if (frame.rocketBarChanged) {
    SizeRocketBar(*bar, rocketBarFullHeight_, frame.rocketFuel, frame.rocketFuelMaximum);
  }
}

void CCockpit::SetCrosshairFrame(int row) {
  crosshairVisible_ = row != -1;
  CPanel* crosshair = slot(kSlotCrosshair);
  // The row count below reads the image, which exists only once the panel has been created.
  if (!crosshairVisible_ || crosshair == nullptr || !crosshair->created()) {
    return;
  }
  RECT source = crosshair->source();
  const int side = source.right - source.left;
  // Frames are square and stacked down the image. With an image 96 tall and a side of 32 there are
  // 3 rows, so a row of 5 is clamped to 2 and shows rows 64 to 96.
  const int rows = std::max(crosshair->image()->height / side, 1);
  row = std::clamp(row, 0, rows - 1);
  source.top = row * side;
  source.bottom = source.top + side;
  crosshair->SetSource(source);
}

void CCockpit::SetCrosshairReady(int ready) {
  CPanel* crosshair = slot(kSlotCrosshair);
  if (crosshair == nullptr) {
    return;
  }
  RECT source = crosshair->source();
  const int side = source.right - source.left;
  // Only the columns change, so the crosshair keeps the frame row chosen by SetCrosshairFrame.
  source.left = ready != 0 ? 0 : side;
  source.right = source.left + side;
  crosshair->SetSource(source);
}

void CCockpit::AddMessage(const char* text, const char* prefix) {
  const CPanel* panel = slot(kSlotLog);
  // Without a log panel nothing measures: the text is kept whole on one line.
  const HDC dc = panel != nullptr ? panel->dc() : nullptr;
  const int right = dc != nullptr ? panel->source().right : kWithoutPanel;
  // The log panel is marked for repaint only when Add reports a positive count.
  if (log_.Add(dc, right, text, prefix) > 0) {
    gauges_.log = true;
  }
}

void CCockpit::ScrollLog(bool up) {
  if (log_.Scroll(up)) {
    gauges_.log = true;
  }
}

void CCockpit::ReportPosition(const float (&position)[3], float heading, float pitch, float roll,
                              std::uint32_t time) {
  char text[192];
  std::snprintf(text, sizeof text, "XYZ(%.2f,%.2f,%.2f) HPR(%.2f,%.2f,%.2f) TIME(%u)",
                static_cast<double>(position[0]), static_cast<double>(position[1]),
                static_cast<double>(position[2]), static_cast<double>(heading),
                static_cast<double>(pitch), static_cast<double>(roll), time);
  AddMessage(text, "\ae");
}

void CCockpit::CollectScoreboard(ListMembers<CTank> tanks) {
  roster_.CollectScoreboard(tanks);
  gauges_.log = true;
}

void CCockpit::ResetLogAndRoster() {
  // Assigning new objects clears the log and roster; the log flag then makes the next frame
  // repaint the panel.
  log_ = CMessageLog{};
  roster_ = CRoster{};
  gauges_.log = true;
}

void CCockpit::ShowTextBox(const char* text) {
  if (CPanel* box = slot(kSlotMessageBox); box != nullptr) {
    ::ShowTextBox(*box, text);
  }
}

void CCockpit::DrawStatusLine(StatusLineState& state) {
  // A repaint asked for by InvalidateCockpit is passed to ComposeStatusLine. Afterwards the flag
  // takes whatever dirty state the state reports.
  state.statusDirty = state.statusDirty || gauges_.statusLine;
  const StatusLineText line =
      ComposeStatusLine(state, layout_ == CockpitLayout::kCockpitPicture, timingMeans_);
  gauges_.statusLine = state.statusDirty;
  if (CPanel* panel = slot(kSlotStatusLine); panel != nullptr) {
    if (line.text) {
      DrawTextBlock(*panel, panel->source(), line.text->c_str());
    }
    if (line.redraw) {
      panel->SetDirty();
    }
  }
  // The box is only written when the time changes. The 64-bit compare also lets the -1 left by
  // BuildCockpit force the first write.
  if (static_cast<std::int64_t>(state.roundTripTime) != shownRoundTrip_) {
    shownRoundTrip_ = state.roundTripTime;
    if (CPanel* box = slot(kSlotRoundTrip); box != nullptr) {
      char text[24];
      std::snprintf(text, sizeof text, "\ae%3d", static_cast<int>(state.roundTripTime));
      DrawTextBlock(*box, box->source(), text);
      box->SetDirty();
    }
  }
}

void CCockpit::DrawRosterAndLog(std::uint32_t frameTime, bool rosterShown,
                                std::uint32_t rosterUntil, int rosterPage) {
  CPanel* panel = slot(kSlotLog);
  if (!gauges_.log || panel == nullptr) {
    return;
  }
  // The time difference is read as signed so the roster stays up across a wrap of the clock. For
  // example, a frame time of 0xFFFFFFF0 with an end time of 0x10 gives +32, so the roster still
  // shows.
  if (rosterShown && static_cast<std::int32_t>(rosterUntil - frameTime) > 0 && rosterPage >= 0 &&
      rosterPage < kRosterPages) {
    roster_.Draw(*panel, rosterPage);
  } else {
    log_.DrawMessageLog(*panel, panel->source());
  }
  // The repainted panel is marked for drawing, and the flag is cleared so the text is only redrawn
  // when something asks for it.
  panel->SetDirty();
  gauges_.log = false;
}
