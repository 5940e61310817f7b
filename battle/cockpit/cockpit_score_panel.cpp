// The score panel: kills, deaths and score; the shield, armor and turret box with the armor and
// crits values; the turret pitch strip and the throttle gauge; the small layout's text boxes.
#include <cstdio>
#include <string>

#include "battle/cockpit/cockpit.h"
#include "battle/cockpit/cockpit_gauges.h"
#include "battle/cockpit/text_block.h"
#include "battle/core/arena_view.h"
#include "battle/ui/hud_text.h"
#include "engine/r3x_display.h"

namespace {

// The separate boxes put a label before each value, which starts this far right.
constexpr int kLabelWidth = 40;

// Formats one int through a printf format into a 32-byte buffer; snprintf truncates longer output,
// so the result holds at most 31 characters.
std::string FormatValue(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The panel's value, after a label in the separate boxes; the panel is marked dirty.
void DrawLabelledValue(CPanel* panel, bool labelled, const char* label, const char* format,
                       int value) {
  if (panel == nullptr) {
    return;
  }
  RECT rectangle = panel->source();
  // The label and the value share one rectangle: the label is drawn at its left edge, and the
  // value is drawn kLabelWidth pixels further right.
  if (labelled) {
    DrawTextBlock(*panel, rectangle, label);
    rectangle.left += kLabelWidth;
  }
  DrawTextBlock(*panel, rectangle, FormatValue(format, value).c_str());
  panel->SetDirty();
}

// The small layout's form draws the value alone over the panel's whole source rectangle, with no
// label; a null panel is skipped.
void DrawCompactValue(CPanel* panel, const char* format, int value) {
  if (panel != nullptr) {
    DrawTextBlock(*panel, panel->source(), FormatValue(format, value).c_str());
    panel->SetDirty();
  }
}

// Shows frame `index` of a strip of frames side by side; true when the window moved.
bool ShowColumn(CPanel* strip, int index) {
  if (strip == nullptr) {
    return false;
  }
  RECT source = strip->source();
  const int width = source.right - source.left;
  // Frames are taken to be as wide as the current window, so frame `index` starts at index *
  // width; for example, width 40 and index 3 give left 120 and right 160. An unchanged window
  // returns false, which lets the caller skip recomposing.
  if (source.left == index * width) {
    return false;
  }
  source.left = index * width;
  source.right = source.left + width;
  strip->SetSource(source);
  return true;
}

// Shows row `index` of a strip of frames stacked; true when the window moved.
bool ShowRow(CPanel* strip, int index) {
  if (strip == nullptr) {
    return false;
  }
  RECT source = strip->source();
  const int height = source.bottom - source.top;
  // This is the vertical twin of ShowColumn; for example, height 30 and index 2 give top 60 and
  // bottom 90.
  if (source.top == index * height) {
    return false;
  }
  source.top = index * height;
  source.bottom = source.top + height;
  strip->SetSource(source);
  return true;
}

void Fill(CPanel& panel, const RECT& rectangle) {
  r3xFill16(gGlideContext, panel.pixels(), panel.rowLength(), panel.height(), &rectangle);
}

}  // namespace

void CCockpit::DrawScorePanel(const CockpitGaugeValues& values) {
  // The small layout has only text values. The other layouts draw the score boxes, the shield box,
  // the pitch strip and the throttle, in that order.
  if (layout_ == CockpitLayout::kSmall) {
    DrawCompactScore(values);
    return;
  }
  DrawScoreBoxes(values);
  DrawShieldBox(values);
  DrawPitchStrip(values.turretPitch);
  DrawThrottle(values.throttle);
}

void CCockpit::DrawScoreBoxes(const CockpitGaugeValues& values) {
  if (!gauges_.score) {
    return;
  }
  const bool labelled = layout_ == CockpitLayout::kSeparateBoxes;
  DrawLabelledValue(slot(kSlotKills), labelled, "\aeKills", "\af%6d", values.kills);
  DrawLabelledValue(slot(kSlotDeaths), labelled, "\aeDeaths", "\af%6d", values.deaths);
  DrawLabelledValue(slot(kSlotScore), labelled, "\aeScore", "\af%6d", values.score);
  // The flag is cleared only after all three values are drawn, and a missing panel is skipped
  // without keeping the flag set.
  gauges_.score = false;
}

void CCockpit::DrawShieldBox(const CockpitGaugeValues& values) {
  const bool labelled = layout_ == CockpitLayout::kSeparateBoxes;
  bool redraw = false;
  // A maximum of 0 leaves the flag set, so the value is drawn on a later call once the maximum is
  // known; the same holds for armor and crits below.
  if (gauges_.frontShield && values.shieldMaximum != 0) {
    // `redraw` collects whether any frame window moved. The high nibble holds the front level and
    // the low nibble the rear level.
    redraw |= ShowColumn(slot(kSlotFrontShields), ShieldFrame(values.shieldLevels >> 4));
    gauges_.frontShield = false;
  }
  if (gauges_.rearShield && values.shieldMaximum != 0) {
    redraw |= ShowColumn(slot(kSlotRearShields), ShieldFrame(values.shieldLevels & 0x0F));
    gauges_.rearShield = false;
  }
  if (gauges_.armor && values.armorMaximum != 0) {
    DrawLabelledValue(slot(kSlotArmor), labelled, "\aeArmor", "\af%d", values.armor);
    redraw |= ShowColumn(slot(kSlotArmorPicture), ArmorFrame(values.armor, values.armorMaximum));
    gauges_.armor = false;
  }
  if (gauges_.crits && values.critsMaximum != 0) {
    DrawLabelledValue(slot(kSlotCrits), labelled, "\aeCrits", "\af%d", values.crits);
    // The turret picture is a grid: crits choose its row here, and the swivel chooses its column
    // below, so together they pick one frame.
    redraw |= ShowRow(slot(kSlotTurretPicture), CritsRow(values.crits, values.critsMaximum));
    gauges_.crits = false;
  }
  // The swivel has no flag and is checked on every call; it forces a redraw only when its column
  // changes.
  redraw |= ShowColumn(slot(kSlotTurretPicture), SwivelColumn(values.turretSwivel));
  // The shown shield values are cached, so the numbers printed in the box are redrawn only when
  // they change.
  if (values.frontShield != shownFrontShield_ || values.rearShield != shownRearShield_) {
    shownFrontShield_ = values.frontShield;
    shownRearShield_ = values.rearShield;
    redraw = true;
  }
  // After an invalidate the box is composed again even when no frame moved: a rebuilt box
  // would otherwise stay blank until one does.
  redraw |= shieldBoxDue_;
  CPanel* box = slot(kSlotShieldBox);
  if (!redraw || box == nullptr || !box->created()) {
    return;
  }
  // shieldBoxDue_ is cleared only here, once the box is actually composed.
  shieldBoxDue_ = false;
  const RECT& area = box->source();
  // The box is filled first, then composed: the shield numbers at x = left + 25, one near the top
  // and one 14 rows above the bottom, then the pictures.
  Fill(*box, area);
  if (values.shieldMaximum != 0) {
    DrawHudText(box->dc(), FormatValue("\ae%3d", values.frontShield).c_str(), area.left + 25, 1);
    DrawHudText(box->dc(), FormatValue("\ae%3d", values.rearShield).c_str(), area.left + 25,
                area.bottom - 14);
    for (const int picture : {kSlotFrontShields, kSlotRearShields}) {
      if (CPanel* shields = slot(picture); shields != nullptr) {
        shields->BlitTo(1, box);
      }
    }
  }
  // The armor and turret pictures are copied even when the shield maximum is 0.
  for (const int picture : {kSlotArmorPicture, kSlotTurretPicture}) {
    if (CPanel* frame = slot(picture); frame != nullptr) {
      frame->BlitTo(1, box);
    }
  }
  box->SetDirty();
}

void CCockpit::DrawPitchStrip(float pitch) {
  CPanel* strip = slot(kSlotPitchStrip);
  if (strip == nullptr || !strip->created()) {
    return;
  }
  const RECT visible = strip->source();
  const int width = visible.right - visible.left;
  const int height = visible.bottom - visible.top;
  const int position = PitchPosition(pitch, height);
  // pitchMarker_ holds the last marker row drawn, so an unchanged row costs nothing.
  if (position == pitchMarker_) {
    return;
  }
  pitchMarker_ = position;
  // The scale two widths on restores the visible column; the lit bar one width on then covers
  // the rows between the middle and the marker.
  const RECT scale{visible.left + 2 * width, visible.top, visible.right + 2 * width,
                   visible.bottom};
  r3xBlit16Transparent(gGlideContext, strip->image(), strip->image(), &scale, &visible);
  // `first` and `last` are rows relative to the visible top and are applied to both the lit column
  // and the visible column.
  const auto [first, last] = PitchBarRows(position, height);
  const RECT bar{visible.left + width, visible.top + first, visible.right + width,
                 visible.top + last};
  const RECT shown{visible.left, visible.top + first, visible.right, visible.top + last};
  r3xBlit16Transparent(gGlideContext, strip->image(), strip->image(), &bar, &shown);
  strip->SetDirty();
}

void CCockpit::DrawThrottle(int throttle) {
  CPanel* gauge = slot(kSlotThrottleGauge);
  CPanel* source = slot(kSlotThrottleSource);
  // When either panel is missing or not created, the flag stays set, so the gauge is drawn once
  // both exist.
  if (!gauges_.throttle || gauge == nullptr || source == nullptr || !gauge->created() ||
      !source->created()) {
    return;
  }
  const RECT& area = gauge->source();
  Fill(*gauge, area);
  const auto [first, last] = ThrottleRows(throttle, area.bottom - area.top);
  const RECT lit{area.left, area.top + first, area.right, area.top + last};
  // The source and destination rectangles are the same, so the source image must match the gauge's
  // layout row for row.
  r3xBlit16Transparent(gGlideContext, source->image(), gauge->image(), &lit, &lit);
  gauge->SetDirty();
  gauges_.throttle = false;
}

// This is the small layout's text version of the score and shield boxes, and it shows no pictures.
// Each value is drawn only while its flag is set, and the flags follow the same maximum rules as
// DrawShieldBox.
void CCockpit::DrawCompactScore(const CockpitGaugeValues& values) {
  if (gauges_.score) {
    DrawCompactValue(slot(kSlotKills), "\afK:%d", values.kills);
    DrawCompactValue(slot(kSlotDeaths), "\afD:%d", values.deaths);
    DrawCompactValue(slot(kSlotScore), "\afS:%d", values.score);
    gauges_.score = false;
  }
  if (gauges_.frontShield && values.shieldMaximum != 0) {
    DrawCompactValue(slot(kSlotFrontShields), "\afF:%d", values.frontShield);
    gauges_.frontShield = false;
  }
  if (gauges_.rearShield && values.shieldMaximum != 0) {
    DrawCompactValue(slot(kSlotRearShields), "\afR:%d", values.rearShield);
    gauges_.rearShield = false;
  }
  if (gauges_.armor && values.armorMaximum != 0) {
    DrawCompactValue(slot(kSlotArmor), "\afA:%d", values.armor);
    gauges_.armor = false;
  }
  if (gauges_.crits && values.critsMaximum != 0) {
    DrawCompactValue(slot(kSlotCrits), "\afC:%d", values.crits);
    gauges_.crits = false;
  }
}
