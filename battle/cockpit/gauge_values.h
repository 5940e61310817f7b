// What the gauges show of the player's tank on one frame: the scores, the damage and shield
// values with their maxima, the power, flow and throttle, the turret and the target.
#pragma once

#include <cstdint>
#include <optional>

// The target as the tank list has it.
struct CockpitTargetTank {
  const char* name = "";
  int team = 0;
  // High nibble the front shield's level 0 to 5, low nibble the rear's.
  std::uint8_t shieldLevels = 0;
  int bounty = 0;
};

struct CockpitGaugeValues {
  int kills = 0;
  int deaths = 0;
  int score = 0;
  int armor = 0;
  int armorMaximum = 0;
  int crits = 0;
  int critsMaximum = 0;
  int frontShield = 0;
  int rearShield = 0;
  int shieldMaximum = 0;
  std::uint8_t shieldLevels = 0;
  float power = 0.0f;
  // The battery's size.
  int powerMaximum = 0;
  // -100 to 100, tenths of the power rate.
  int flow = 0;
  // Percent, -100 to 100.
  int throttle = 0;
  // 512 units a turn.
  float turretSwivel = 0.0f;
  // Degrees, up positive.
  float turretPitch = 0.0f;
  // A tank's mailbox address, 0 for none.
  std::uint32_t targetId = 0;
  // The radar picks the target: the tank's own targeting is off.
  bool autoTarget = false;
  int targetRange = 0;
  // None when no listed tank has the target's address.
  std::optional<CockpitTargetTank> targetTank;
};
