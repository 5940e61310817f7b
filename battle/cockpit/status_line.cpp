/*
 * Picks the cockpit status line's text each frame by a fixed precedence and formats its countdowns
 * and timing line. ComposeStatusLine reads and clears flags in the shared StatusLineState, so it
 * runs once per frame with current times. The timing line also feeds CTimingMeans, whose ring
 * keeps update times across calls.
 */
#include "battle/cockpit/status_line.h"

#include <algorithm>
#include <cstdio>

#include "battle/ui/hud_colours.h"

namespace {

constexpr char kHelpLine[] = "\afESC to exit, / to enter a message, ' to enter team message";
constexpr char kQuitHelpLine[] = "\afALT Q to exit, / to enter a message, ' to enter team message";

// Whether `now` is before `due` on the wrapping millisecond clock.
bool Before(std::uint32_t now, std::uint32_t due) {
  // The difference is read as signed, so the test holds across the clock's wrap: with now
  // 0xFFFFFFF0 and due 0x10 the difference is 0x20, positive, so now is before due.
  return static_cast<std::int32_t>(due - now) > 0;
}

std::string Format(const char* format, std::uint32_t value) {
  char text[96];
  std::snprintf(text, sizeof text, format, static_cast<int>(value));
  return text;
}

// The help line with the cockpit picture; the separate boxes clear the line instead.
std::string HelpOrEmpty(bool cockpitShown) { return cockpitShown ? kHelpLine : ""; }

}  // namespace

std::array<std::uint32_t, 2> CTimingMeans::Add(std::uint32_t ownUpdate, std::uint32_t tanksUpdate) {
  ownSum_ = ownSum_ - own_[index_] + ownUpdate;
  tanksSum_ = tanksSum_ - tanks_[index_] + tanksUpdate;
  own_[index_] = ownUpdate;
  tanks_[index_] = tanksUpdate;
  index_ = (index_ + 1) % kLength;
  // The sums are kept running: each call takes the oldest slot's value out and puts the new one
  // in. The divisor is always 20, so before twenty calls the means run low: a first call with 40
  // returns 2.
  return {ownSum_ / static_cast<std::uint32_t>(kLength),
          tanksSum_ / static_cast<std::uint32_t>(kLength)};
}

std::string FormatTimingLine(const TimingFigures& figures, CTimingMeans& means) {
  const auto [ownMean, tanksMean] = means.Add(figures.ownUpdate, figures.tanksUpdate);
  // Frames per second from the frame's milliseconds: 16 ms gives 62, and a zero frame time shows 0
  // instead of dividing by zero.
  const std::uint32_t rate = figures.frame == 0 ? 0 : 1000 / figures.frame;
  char text[160];
  std::snprintf(text, sizeof text,
                "\aeF%3d P%3d R%3d: T%3d Rn%3d S%3d O%3d F%3d Ai%3d W%3d Oh%3d  (MT%2d, OT%2d)",
                static_cast<int>(rate), static_cast<int>(figures.polygons),
                static_cast<int>(figures.regions), static_cast<int>(figures.frame),
                static_cast<int>(figures.render), static_cast<int>(figures.afterWorld),
                static_cast<int>(figures.cockpit), static_cast<int>(figures.present),
                static_cast<int>(figures.objects), static_cast<int>(figures.outside),
                static_cast<int>(figures.overhead), static_cast<int>(ownMean),
                static_cast<int>(tanksMean));
  return text;
}

StatusLineText ComposeStatusLine(StatusLineState& state, bool cockpitShown, CTimingMeans& means) {
  if (state.statusDirty) {
    if (state.chatState >= 0) {
      // The team picks the two characters of kHudTeamCodes at team * 2; any team past 3 uses team
      // 3's pair.
      const std::size_t team = std::min<std::uint32_t>(state.team, 3);
      std::string text = state.teamChat ? std::string(kHudTeamCodes + team * 2, 2) : "\ae";
      text += ' ';
      text += state.chatLine;
      state.statusDirty = false;
      return {std::move(text), true};
    }
    // With the chat line closed, the separate-boxes layout clears the dirty line here; with the
    // cockpit picture it falls through, and unless a countdown takes the line, the dirty flag
    // later yields the quit help line.
    if (!cockpitShown) {
      state.statusDirty = false;
      return {std::string(), true};
    }
  }
  // While dead with a respawn time (or logging out) nothing else reaches the line.
  if (state.dead && state.respawnTime != 0) {
    if (Before(state.frameTime, state.respawnTime)) {
      return {Format("\aaOne Moment...%d", (state.respawnTime - state.frameTime) / 1000), true};
    }
    return {};
  }
  if (state.quitTime != 0) {
    if (Before(state.frameTime, state.quitTime)) {
      return {Format("\aaLogging out in %d seconds.", (state.quitTime - state.frameTime) / 1000),
              true};
    }
    return {};
  }
  if (state.notUpright) {
    // This countdown runs on vehicleTime, not frameTime: with 1500 ms left it shows (1500 + 999) /
    // 1000 = 2, where the other countdowns truncate 1500 ms to 1.
    if (Before(state.vehicleTime, state.flipTime)) {
      // Rounded up: the thrusters are enabled only once the whole count has run out.
      return {Format("\aaTank is not upright -- Flipping thrusters enabled in %d seconds",
                     (state.flipTime - state.vehicleTime + 999) / 1000),
              true};
    }
    // The flag is cleared once the flip time has passed, so the help line is returned once and
    // later frames fall through to the lower cases.
    state.notUpright = false;
    return {HelpOrEmpty(cockpitShown), true};
  }
  if (state.deactivated) {
    if (Before(state.frameTime, state.reactivationTime)) {
      return {Format("\aaDeactivated -- ReActivation in %d seconds",
                     (state.reactivationTime - state.frameTime) / 1000),
              true};
    }
    state.deactivated = false;
    return {HelpOrEmpty(cockpitShown), true};
  }
  if (state.statusDirty) {
    state.statusDirty = false;
    return {kQuitHelpLine, true};
  }
  if (state.chatState > 0) {
    // The separate boxes draw the line only while it is dirty: this keeps the typed line up.
    return {std::nullopt, !cockpitShown};
  }
  if (state.timing && state.timing->frame > 0) {
    return {FormatTimingLine(*state.timing, means), true};
  }
  return {};
}
