#include "battle/screens/design_gauges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/arena/player_tank.h"
#include "battle/screens/design_screen.h"
#include "battle/ui/ui_sprite.h"

VehicleFigures FiguresOf(const CPlayerTank& vehicle) {
  return {vehicle.battery,      vehicle.batteryCapacity, vehicle.armor,
          vehicle.armorMaximum, vehicle.crits,           vehicle.critsMaximum};
}

int BatteryGaugeLeft(int width, float charge, int size) {
  // No battery (a size of 0 or less) shows empty; dividing by it could move the window off the
  // bitmap.
  if (size <= 0) {
    return width;
  }
  const double shown = std::trunc(static_cast<double>(width) * charge / size);
  // A charge that is no number shows none.
  if (std::isnan(shown)) {
    return width;
  }
  return width - static_cast<int>(std::clamp(shown, 0.0, static_cast<double>(width)));
}

int DamagePictureLeft(int width, int points, int maximum) {
  constexpr int kEmptyFrame = 4;
  if (maximum <= 0) {
    return kEmptyFrame * width;
  }
  const std::int64_t percent = std::int64_t{100} * points / maximum;
  const std::int64_t frame = kEmptyFrame - (percent + 24) / 25;
  return static_cast<int>(std::clamp<std::int64_t>(frame, 0, kEmptyFrame)) * width;
}

namespace {

// Shows the window of the gauge's bitmap whose left edge `leftOf` gives for the sprite's width.
template <typename LeftOf>
void ShowGaugeWindow(UiSprite* gauge, LeftOf leftOf) {
  if (gauge == nullptr) {
    return;
  }
  const int left = leftOf(gauge->width);
  gauge->panel.SetSource(RECT{left, 0, left + gauge->width, gauge->height});
  gauge->panel.Draw(1);
}

}  // namespace

void CDesignScreen::DrawGauges(const VehicleFigures& vehicle) {
  ShowGaugeWindow(batteryGauge_, [&](int width) {
    return BatteryGaugeLeft(width, vehicle.battery, vehicle.batterySize);
  });
  ShowGaugeWindow(armorPicture_, [&](int width) {
    return DamagePictureLeft(width, vehicle.armor, vehicle.armorMaximum);
  });
  ShowGaugeWindow(turretPicture_, [&](int width) {
    return DamagePictureLeft(width, vehicle.crits, vehicle.critsMaximum);
  });
}
