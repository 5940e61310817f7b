#include "battle/effects/lightning.h"

#include <utility>

#include "battle/core/frame_time.h"
#include "battle/core/sound_table.h"
#include "platform/kernel/random.h"

namespace {

constexpr std::uint32_t kPercent = 100;
constexpr std::uint32_t kFirstThunderShare = 50;
constexpr std::uint32_t kBurstShare = 30;
constexpr std::uint32_t kFlashShare = 80;
constexpr std::uint32_t kBurstInterval = 800;
constexpr std::uint32_t kInterval = 10000;
constexpr std::uint32_t kIntervalSpread = 10000;

}  // namespace

CLightning::CLightning()
    : CLightning([] { return static_cast<std::uint32_t>(platform::CrtRand()); }) {}

CLightning::CLightning(RandomSource random) : random_(std::move(random)) {}

bool CLightning::EndFlash(std::uint32_t frameTime) {
  if (!TimeReached(frameTime, flashEnd_)) {
    return false;
  }
  const bool ended = gLightningFlash;
  gLightningFlash = false;
  return ended;
}

std::optional<LightningStrike> CLightning::Strike(std::uint32_t frameTime) {
  // 0, before any weather start: at once.
  if (nextStrike_ != 0 && !TimeReached(frameTime, nextStrike_)) {
    return std::nullopt;
  }
  // The draws come in this order: thunder, burst (only without one running), flash, interval
  // (only without a burst).
  LightningStrike strike{};
  // One-shot thunder claps, neither positional nor looping: the code is the sound index.
  strike.thunderCode =
      Draw(kPercent) < kFirstThunderShare ? kSoundWeatherThunder : kSoundWeatherThunder2;
  burst_ = !burst_ && Draw(kPercent) < kBurstShare;
  strike.flash = Draw(kPercent) < kFlashShare;
  if (strike.flash) {
    flashEnd_ = frameTime + kFlashLength;
    gLightningFlash = true;
  }
  nextStrike_ = burst_ ? frameTime + kBurstInterval : frameTime + kInterval + Draw(kIntervalSpread);
  return strike;
}

bool CLightning::EndFlashAfterFrame(std::uint32_t frameTime) {
  if (!gLightningFlash || !TimeBeyond(frameTime, flashEnd_)) {
    return false;
  }
  gLightningFlash = false;
  return true;
}
