// Looks for sounds in a recorded mix: where a sound of the sound list starts at its own pitch
// (normalised correlation with its synthesised samples), and how loud the mix is window by window.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace soundcheck {

// Interleaved 16-bit frames of `channels` channels summed to one channel.
std::vector<float> MonoMix(std::span<const std::int16_t> samples, int channels);

// `samples` at `fromRate` turned to `toRate` by linear interpolation, as the mixer plays them.
std::vector<float> Resample(std::span<const std::int16_t> samples, int fromRate, int toRate);

// The starts (seconds) where `sound` plays in `mix`, both at `rate`: the offsets whose correlation
// with the sound, normalised by both energies, reaches `threshold` (0-1), the best one of each
// stretch of a sound's length. Volume and pan scale a voice and leave the score alone; other
// voices playing at once lower it. Only the sound's first `matchSeconds` are compared, the part
// least covered by sounds that start later.
std::vector<double> FindPlays(std::span<const float> mix, std::span<const float> sound, int rate,
                              double threshold, double matchSeconds);

// The root mean square of each whole window of `windowSeconds`.
std::vector<double> WindowLevels(std::span<const float> mix, int rate, double windowSeconds);

}  // namespace soundcheck
