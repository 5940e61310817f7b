#include "battle/cockpit/cockpit_gauges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/saturating.h"
#include "battle/ui/panel.h"

namespace {

constexpr int kArmorFrames = 5;
constexpr int kCritsRows = 5;
constexpr int kSwivelColumns = 12;
constexpr int kShieldLevels = 5;
// Two characters a team.
constexpr std::string_view kTeamColours = "\aa\ab\ac\ad";
constexpr int kTeams = 4;

// trunc(value x 100 / maximum), for a maximum above 0: a chassis row may be anything the server
// sends, so the product takes 64 bits.
std::int64_t Percent(int value, int maximum) { return std::int64_t{value} * 100 / maximum; }

}  // namespace

int ArmorFrame(int armor, int maximum) {
  if (maximum <= 0) {
    return 0;
  }
  const std::int64_t frame = (-Percent(armor, maximum) - 24) / 25 + 4;
  return static_cast<int>(std::clamp<std::int64_t>(frame, 0, kArmorFrames - 1));
}

int CritsRow(int crits, int maximum) {
  if (maximum <= 0) {
    return 0;
  }
  std::int64_t row = (Percent(crits, maximum) + 19) / 20;
  if (row > 0) {
    --row;
  }
  return static_cast<int>(std::clamp<std::int64_t>(row, 0, kCritsRows - 1));
}

int SwivelColumn(float swivel) {
  // A heading that is no number shows the turret straight ahead.
  if (!std::isfinite(swivel)) {
    swivel = 0.0f;
  }
  // Truncated and reduced as a double: a huge heading's position does not fit an int.
  const double position = std::trunc((533.3333333333334 - swivel) * 0.0234375);
  const int column = static_cast<int>(std::fmod(position, kSwivelColumns));
  return column < 0 ? column + kSwivelColumns : column;
}

int ShieldFrame(int level) { return kShieldLevels - std::clamp(level, 0, kShieldLevels); }

std::pair<int, int> ThrottleRows(int throttle, int height) {
  const int middle = height / 2;
  int first = middle - 1;
  int last = middle + 1;
  // A throttle outside -100..100, up to the ends of the range, lights the whole half; its size
  // times the half takes 64 bits.
  std::int64_t lit = std::abs(std::int64_t{throttle}) * middle / 100;
  if (throttle != 0 && lit < 5) {
    lit = 4;
  }
  const auto shown = static_cast<int>(std::min<std::int64_t>(lit, middle));
  if (throttle > 0) {
    first = middle - shown;
  } else if (throttle < 0) {
    last = std::min(middle + shown, height);
  }
  return {first, last};
}

int PitchPosition(float pitch, int height) {
  float scaled = pitch * -0.011111111f * static_cast<float>(height);
  if (std::isnan(scaled)) {
    scaled = 0.0f;
  }
  // Far outside the strip the float would not fit an int.
  const float reach = 4.0f * static_cast<float>(height);
  const int marker = static_cast<int>(std::clamp(scaled, -reach, reach));
  return std::clamp((marker + height) / 2, 0, height);
}

std::pair<int, int> PitchBarRows(int position, int height) {
  const int middle = height / 2;
  if (position > middle) {
    return {middle - 1, position};
  }
  return {position, middle + 1};
}

int PowerWindowLeft(float power, int maximum, int width) {
  // No battery (a size of 0 or less) has no share to divide out: the window shows it empty.
  if (maximum <= 0) {
    return width;
  }
  const float share = power / static_cast<float>(maximum);
  const float shown = std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
  return width - static_cast<int>(shown * static_cast<float>(width));
}

std::pair<int, int> FlowColumns(int flow, int width) {
  const int middle = width / 2;
  int lit = std::min(std::abs(flow), 100) * middle / 100;
  if (flow != 0 && lit < 1) {
    lit = 1;
  }
  if (flow > 0) {
    return {middle, middle + lit};
  }
  if (flow < 0) {
    return {middle - lit, middle + 1};
  }
  return {middle, middle + 1};
}

std::string_view TeamColourCode(int team) {
  if (team < 0 || team >= kTeams) {
    return {};
  }
  return kTeamColours.substr(static_cast<std::size_t>(team) * 2, 2);
}

std::string FormatBatteryFigure(float power) {
  // A charge past the int range shows its end; one that is no number shows none.
  const int shown = std::isnan(power) ? 0 : arena::TruncatedToInt32(power);
  char text[32];
  std::snprintf(text, sizeof text, "\afB:%d", shown);
  return text;
}

std::string FormatTargetFigures(int range, int bounty) {
  char text[64];
  std::snprintf(text, sizeof text,
                bounty > 99999 ? "\afRange %d\nBnty %d" : "\afRange %d\nBounty %d", range, bounty);
  return text;
}

void SizeRocketBar(CPanel& bar, int fullHeight, float fuel, float fuelMaximum) {
  // No fuel or no maximum draws no bar; a maximum of 0 would divide to an endless one.
  if (!(fuel > 0.0f) || !(fuelMaximum > 0.0f)) {
    return;
  }
  const float scaled = static_cast<float>(fullHeight) / fuelMaximum * fuel;
  // Endless fuel of an endless maximum (the server's row) gives no number: the tank is full.
  const float held = std::isnan(scaled) ? static_cast<float>(fullHeight) : std::min(scaled, 1.0e6f);
  const int height = std::clamp(static_cast<int>(held), 0, fullHeight);
  RECT source = bar.source();
  source.bottom = source.top + height;
  bar.SetSource(source);
  RECT destination = bar.destination();
  destination.top = destination.bottom - height;
  bar.SetDestination(destination);
}
