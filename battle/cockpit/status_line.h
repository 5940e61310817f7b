// The cockpit's status line: the chat line being typed, the tank's countdowns (respawn, logout,
// flip-over, reactivation), a help line or the frame-phase timing line, in that precedence; and
// the round-trip box beside it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The phase times of the last frame (ms) and its counts, as the timing line shows them.
struct TimingFigures {
  std::uint32_t frame = 0;
  std::uint32_t polygons = 0;
  std::uint32_t regions = 0;
  std::uint32_t render = 0;
  std::uint32_t afterWorld = 0;
  std::uint32_t cockpit = 0;
  std::uint32_t present = 0;
  std::uint32_t objects = 0;
  std::uint32_t outside = 0;
  std::uint32_t overhead = 0;
  std::uint32_t ownUpdate = 0;
  std::uint32_t tanksUpdate = 0;
};

// The means of the own tank's and all tanks' update over the last 20 timing lines.
class CTimingMeans {
 public:
  // Takes the frame's two times in and returns the two means.
  std::array<std::uint32_t, 2> Add(std::uint32_t ownUpdate, std::uint32_t tanksUpdate);

 private:
  static constexpr std::size_t kLength = 20;
  std::array<std::uint32_t, kLength> own_{};
  std::array<std::uint32_t, kLength> tanks_{};
  std::uint32_t ownSum_ = 0;
  std::uint32_t tanksSum_ = 0;
  std::size_t index_ = 0;
};

std::string FormatTimingLine(const TimingFigures& figures, CTimingMeans& means);

// What the status line reads of the tank and the session. The draw clears the three flags it
// owns: the status flag once drawn from, the not-upright flag once the flip time has passed and
// the deactivated flag once the reactivation time has.
struct StatusLineState {
  bool statusDirty = false;
  // Below 0: no chat line open; else the characters typed.
  int chatState = -1;
  bool teamChat = false;
  std::string chatLine;
  std::uint32_t team = 0;
  bool dead = false;
  // 0: none.
  std::uint32_t respawnTime = 0;
  std::uint32_t quitTime = 0;
  bool notUpright = false;
  std::uint32_t vehicleTime = 0;
  std::uint32_t flipTime = 0;
  bool deactivated = false;
  std::uint32_t reactivationTime = 0;
  std::uint32_t frameTime = 0;
  // The round-trip time of the last keep-alive answer (ms).
  std::uint32_t roundTripTime = 0;
  // Present while phase timing is on.
  std::optional<TimingFigures> timing;
};

// The line's text this frame, or none when it keeps what it shows; `redraw` tells whether the
// line's panel is marked dirty (the separate-boxes layout shows it only while it is).
struct StatusLineText {
  std::optional<std::string> text;
  bool redraw = false;
};

// Chooses the line by its precedence; `cockpitShown` is the cockpit-picture layout.
StatusLineText ComposeStatusLine(StatusLineState& state, bool cockpitShown, CTimingMeans& means);
