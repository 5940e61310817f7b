// The game session's side of the player's tank that a test owns: a host record and the view's
// values, which the tank changes and the test may set and read.
#pragma once

#include <cstdint>

#include "battle/arena/player_tank.h"
#include "host/interface/host_record.h"

namespace test_support {

struct TestPlayerTankSession {
  // The session on the own host record, or on `other`, a host the test set up apart.
  PlayerTankSession View() { return View(host); }
  PlayerTankSession View(HostRecord& other) {
    return {.host = other,
            .viewAngle = viewAngle,
            .farDistance = farDistance,
            .stateReportInterval = stateReportInterval,
            .noDrawUntil = noDrawUntil,
            .aspect = aspect};
  }

  HostRecord host{};
  float viewAngle = 0.0f;
  float farDistance = 0.0f;
  std::uint32_t stateReportInterval = 0;
  std::uint32_t noDrawUntil = 0;
  float aspect = 4.0f / 3.0f;
};

// The session of the tests that look at none of it.
inline PlayerTankSession DefaultPlayerTankSession() {
  static TestPlayerTankSession session;
  return session.View();
}

}  // namespace test_support
