/*
 * Turns recorded and synthesised 16-bit samples into one-channel float streams, finds where a
 * sound begins in a mix, and measures root mean square levels per window. MonoMix and Resample
 * bring the mix and the sound to one channel at a common rate. FindPlays slides the sound's
 * opening along the mix and keeps the best-scoring offset of each stretch that reaches the
 * threshold. WindowLevels works on the mix alone.
 */
#include "tools/soundcheck/sound_scan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace soundcheck {

// Channels are summed, not averaged, so a stereo frame can reach twice the 16-bit range, and a
// trailing partial frame is dropped. channels must be at least 1.
std::vector<float> MonoMix(std::span<const std::int16_t> samples, int channels) {
  std::vector<float> mono(samples.size() / static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < mono.size(); ++i) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c) {
      sum += samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
    }
    mono[i] = sum;
  }
  return mono;
}

std::vector<float> Resample(std::span<const std::int16_t> samples, int fromRate, int toRate) {
  if (samples.empty()) {
    return {};
  }
  // step is how far through the source one output sample moves. 11025 to 22050 gives 0.5, so 1000
  // samples become 2000, and output 3 sits at source position 1.5, halfway between samples 1 and
  // 2.
  const double step = static_cast<double>(fromRate) / toRate;
  const auto count = static_cast<std::size_t>(static_cast<double>(samples.size()) / step);
  std::vector<float> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * step;
    const auto index = static_cast<std::size_t>(at);
    const double fraction = at - static_cast<double>(index);
    const double here = samples[index];
    // Past the last source sample the interpolation heads toward zero.
    const double after = index + 1 < samples.size() ? samples[index + 1] : 0.0;
    out[i] = static_cast<float>(here + (after - here) * fraction);
  }
  return out;
}

std::vector<double> FindPlays(std::span<const float> mix, std::span<const float> sound, int rate,
                              double threshold, double matchSeconds) {
  // Only the sound's first matchSeconds are compared, or the whole sound when it is shorter; 0.1 s
  // at 22050 Hz is 2205 samples.
  const std::size_t length = std::min(sound.size(), static_cast<std::size_t>(matchSeconds * rate));
  std::vector<double> starts;
  if (length == 0 || mix.size() < length) {
    return starts;
  }
  const std::span<const float> part = sound.first(length);
  double soundEnergy = 0.0;
  for (const float s : part) {
    soundEnergy += static_cast<double>(s) * s;
  }
  // A silent opening has no energy to normalise by, so no plays are reported.
  if (soundEnergy == 0.0) {
    return starts;
  }
  // The mix's energy under the window, slid along with it.
  double mixEnergy = 0.0;
  for (std::size_t i = 0; i < length; ++i) {
    mixEnergy += static_cast<double>(mix[i]) * mix[i];
  }
  double bestScore = 0.0;
  std::size_t bestAt = 0;
  bool inStretch = false;
  // The loop ends through the break at last, which comes before the energy update, because that
  // update reads mix[at + length], one past the final window.
  const std::size_t last = mix.size() - length;
  for (std::size_t at = 0;; ++at) {
    double dot = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
      dot += static_cast<double>(mix[at + i]) * part[i];
    }
    // Near-silence scores nothing: rounding alone would correlate with anything.
    const double score = mixEnergy > 1.0 ? dot / std::sqrt(soundEnergy * mixEnergy) : 0.0;
    // Entering a stretch records its first passing offset, and within the stretch only a higher
    // score moves bestAt.
    if (score >= threshold && (!inStretch || score > bestScore)) {
      if (!inStretch) {
        bestAt = at;
      }
      inStretch = true;
      if (score > bestScore) {
        bestScore = score;
        bestAt = at;
      }
    }
    // A stretch closes once a whole sound's length has passed since its best offset, or at the
    // mix's end. With a 4410-sample sound at 22050 Hz, a best offset of 1000 closes at offset 5410
    // and reports about 0.045 s.
    if (inStretch && (at - bestAt >= sound.size() || at == last)) {
      starts.push_back(static_cast<double>(bestAt) / rate);
      inStretch = false;
      bestScore = 0.0;
    }
    if (at == last) {
      break;
    }
    mixEnergy += static_cast<double>(mix[at + length]) * mix[at + length] -
                 static_cast<double>(mix[at]) * mix[at];
    // Rounding in the add-and-subtract update can leave a small negative, which is clamped to
    // zero.
    mixEnergy = std::max(mixEnergy, 0.0);
  }
  return starts;
}

std::vector<double> WindowLevels(std::span<const float> mix, int rate, double windowSeconds) {
  const auto window = static_cast<std::size_t>(windowSeconds * rate);
  std::vector<double> levels;
  if (window == 0) {
    return levels;
  }
  // Only whole windows are measured, so 2.5 s with 1 s windows gives two levels.
  for (std::size_t start = 0; start + window <= mix.size(); start += window) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + window; ++i) {
      sum += static_cast<double>(mix[i]) * mix[i];
    }
    levels.push_back(std::sqrt(sum / static_cast<double>(window)));
  }
  return levels;
}

}  // namespace soundcheck
