// The texts the design screen draws into its background each frame: the list headings, the
// chassis's figures and specials, its name, and the current configuration.
#include <array>
#include <string>

#include "battle/core/game_params.h"
#include "battle/screens/design_screen.h"
#include "battle/ui/ui_toolkit.h"

namespace {

// The draw calls take one of these colours and one of the alignments below as their last
// arguments.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr int kLeft = 0;
constexpr int kCentred = 1;
constexpr int kRight = 2;
// Row height for the larger DrawUiText lines, line height for the DrawUiSmallText lines.
constexpr int kRowHeight = 13;
constexpr int kLineHeight = 12;
constexpr int kLabelWidth = 60;
constexpr int kFigureWidth = 16;

// One chassis figure: a green label and a white value on the same line; row picks which of the
// chassis's game-parameter rows gives the value.
struct Figure {
  const char* label;
  int labelX;
  int valueX;
  int y;
  std::size_t ChassisEntry::*row;
};

// Two figures share each line, 11 apart from 147 down; each value sits 60 right of its label, the
// label's width, and is right-aligned in a 16-wide field.
constexpr std::array<Figure, 6> kFigures = {{
    {"Forward:", 242, 302, 147, &ChassisEntry::forwardRow},
    {"Reverse:", 328, 388, 147, &ChassisEntry::reverseRow},
    {"Turret Radius:", 242, 302, 158, &ChassisEntry::turretRow},
    {"Armor:", 328, 388, 158, &ChassisEntry::armorRow},
    {"Criticals:", 242, 302, 169, &ChassisEntry::criticalsRow},
    {"Battery Size:", 328, 388, 169, &ChassisEntry::batteryRow},
}};

// The two lines under the figures that show the chassis's specials.
constexpr std::array<int, 2> kSpecialLines = {180, 191};

}  // namespace

void CDesignScreen::DrawTexts(const std::optional<VehicleFigures>& vehicle) {
  DrawUiText(33, 37, 102, kRowHeight, kWhite, "Module", kLeft);
  DrawUiText(135, 37, 37, kRowHeight, kWhite, "Bays", kLeft);
  DrawUiText(33, 50, 139, kRowHeight, kWhite, "-----------------------------------", kLeft);

  const ChassisEntry& chassis = kChassisCatalogue[static_cast<std::size_t>(chassis_)];
  for (const Figure& figure : kFigures) {
    DrawUiSmallText(figure.labelX, figure.y, kLabelWidth, kLineHeight, kGreen, figure.label, kLeft);
    // The figure is the row's game-parameter value; for Rivavaru's "Forward:" that is the value of
    // row PARAM_RIVAVARU_BAYS + 1.
    const std::string value = std::to_string(GetGameParamInt(chassis.*figure.row));
    DrawUiSmallText(figure.valueX, figure.y, kFigureWidth, kLineHeight, kWhite, value.c_str(),
                    kRight);
  }

  // At most two specials: the built-in weapon first, then the chassis's own feature.
  std::array<const char*, 2> specials{};
  std::size_t count = 0;
  if (const int builtIn = BuiltInWeaponSlot(); builtIn >= 0) {
    specials[count++] = kModuleCatalogue[static_cast<std::size_t>(builtIn)].name;
  }
  if (chassis_ == kStealthChassis) {
    specials[count++] = "Integrated Cloak & Stealth";
  } else if (chassis_ == 4) {
    specials[count++] = "Silent DriveTrain";
  }
  // Both lines are drawn each frame; one with no special gets empty texts, so a single special
  // fills only the first line.
  for (std::size_t line = 0; line < kSpecialLines.size(); ++line) {
    const bool used = line < count;
    DrawUiSmallText(242, kSpecialLines[line], kLabelWidth, kLineHeight, kGreen,
                    used ? "Special:" : "", kLeft);
    DrawUiSmallText(280, kSpecialLines[line], 124, kLineHeight, kWhite, used ? specials[line] : "",
                    kLeft);
  }

  DrawUiText(242, 134, 172, kRowHeight, kGreen, chassis.name, kCentred);
  DrawUiText(472, 63, 48, kRowHeight, kWhite, "Config:", kLeft);
  // Without a current configuration no letter is shown, not the character before "A".
  const std::string configuration =
      currentConfiguration_ >= 0 ? std::string(1, static_cast<char>('A' + currentConfiguration_))
                                 : std::string();
  // Configuration 1 shows as "B".
  DrawUiText(520, 63, 92, kRowHeight, kGreen, configuration.c_str(), kLeft);
  DrawUiText(472, 76, 48, kRowHeight, kWhite, "Chassis:", kLeft);
  DrawUiText(520, 76, 92, kRowHeight, kGreen, chassis.name, kLeft);
  // The armor and criticals figures appear only when Run is given the vehicle's figures.
  if (vehicle) {
    const std::string armor = std::to_string(vehicle->armor);
    const std::string crits = std::to_string(vehicle->crits);
    DrawUiText(229, 277, 35, kRowHeight, kGreen, armor.c_str(), kCentred);
    DrawUiText(393, 277, 35, kRowHeight, kGreen, crits.c_str(), kCentred);
  }
}
