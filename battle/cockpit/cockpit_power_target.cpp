// The power and flow gauges, the target box and the weapons-or-map panel.
#include <span>
#include <string>

#include "battle/cockpit/cockpit.h"
#include "battle/cockpit/cockpit_gauges.h"
#include "battle/cockpit/overview_map.h"
#include "battle/cockpit/text_block.h"
#include "battle/core/arena_view.h"
#include "battle/ui/hud_text.h"
#include "engine/r3x_display.h"

namespace {

// The target's figures start this far down the large box.
constexpr int kTargetFiguresTop = 44;

// Shows the target's turret-shield frame for a level above 0 and copies it into the box.
void CopyShieldFrame(CPanel* shield, int level, CPanel* box) {
  if (shield == nullptr || level <= 0) {
    return;
  }
  RECT source = shield->source();
  const int width = source.right - source.left;
  source.left = ShieldFrame(level) * width;
  source.right = source.left + width;
  shield->SetSource(source);
  shield->BlitTo(1, box);
}

}  // namespace

void CCockpit::DrawPowerGauges(const CockpitGaugeValues& values) {
  const bool small = layout_ == CockpitLayout::kSmall;
  CPanel* power = slot(kSlotPowerGauge);
  if (gauges_.power && power != nullptr) {
    if (small) {
      DrawTextBlock(*power, power->source(), FormatBatteryFigure(values.power).c_str());
      power->SetDirty();
    } else {
      RECT source = power->source();
      const int width = source.right - source.left;
      const int left = PowerWindowLeft(values.power, values.powerMaximum, width);
      if (left != source.left) {
        source.left = left;
        source.right = left + width;
        power->SetSource(source);
        power->SetDirty();
      }
    }
  }
  gauges_.power = false;
  // The flow flag stays set: once it changed, the gauge is drawn on every frame.
  CPanel* flow = slot(kSlotFlowGauge);
  if (!gauges_.flow || flow == nullptr || !flow->created()) {
    return;
  }
  const RECT& area = flow->source();
  r3xFill16(gGlideContext, flow->pixels(), flow->rowLength(), flow->height(), &area);
  if (small) {
    const char* text = values.flow > 0 ? "\afF:  +" : (values.flow < 0 ? "\afF:  -" : "\afF:");
    DrawTextBlock(*flow, power != nullptr ? power->source() : area, text);
  } else if (CPanel* bar = slot(kSlotFlowSource); bar != nullptr && bar->created()) {
    const auto [first, last] = FlowColumns(values.flow, area.right - area.left);
    const RECT lit{area.left + first, area.top, area.left + last, area.bottom};
    r3xBlit16Transparent(gGlideContext, bar->image(), flow->image(), &lit, &lit);
  }
  flow->SetDirty();
}

void CCockpit::DrawTargetInfo(const CockpitGaugeValues& values) {
  CPanel* box = slot(kSlotTargetBox);
  if (!gauges_.target || box == nullptr) {
    return;
  }
  gauges_.target = false;
  box->SetDirty();
  const RECT& area = box->source();
  if (values.targetId == 0) {
    DrawTextBlock(*box, area, values.autoTarget ? "\afAuto Target" : "\afTargeting Off");
    return;
  }
  if (!values.targetTank) {
    return;
  }
  const CockpitTargetTank& target = *values.targetTank;
  // The name is one row, whatever it holds: a newline in it never moves its end to the next line.
  std::string text(TeamColourCode(target.team));
  if (layout_ == CockpitLayout::kSmall) {
    if (!text.empty()) {
      text += target.name;
      text += " R:" + std::to_string(values.targetRange);
    }
    DrawTextBlock(*box, area, std::span(&text, 1));
    return;
  }
  text += target.name;
  DrawTextBlock(*box, area, std::span(&text, 1));
  CopyShieldFrame(slot(kSlotTargetFrontShield), target.shieldLevels >> 4, box);
  CopyShieldFrame(slot(kSlotTargetRearShield), target.shieldLevels & 0x0F, box);
  if (CPanel* picture = slot(kSlotTargetTank); picture != nullptr) {
    picture->BlitTo(1, box);
  }
  if (box->created()) {
    DrawHudText(box->dc(), FormatTargetFigures(values.targetRange, target.bounty).c_str(), 2,
                kTargetFiguresTop);
  }
}

void CCockpit::DrawWeaponsOrMap(bool mapMode, const WeaponsListState& weapons,
                                const CPlayerTank* tank) {
  if (mapMode && layout_ != CockpitLayout::kSmall) {
    // The overview map over a fresh copy of the grid, on every frame.
    CPanel* panel = slot(kSlotWeapons);
    CPanel* grid = slot(kSlotMapGrid);
    if (tank != nullptr && panel != nullptr && grid != nullptr) {
      grid->BlitTo(1, panel);
      DrawMap(*tank, *panel, panel->source());
      panel->SetDirty();
    }
    return;
  }
  CPanel* panel = slot(kSlotWeapons);
  if (!gauges_.weapons || panel == nullptr) {
    return;
  }
  DrawTextBlock(*panel, panel->source(), BuildWeaponsText(weapons).c_str());
  panel->SetDirty();
  gauges_.weapons = false;
}
