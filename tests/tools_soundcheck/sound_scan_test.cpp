/*
 * Tests the soundcheck helpers that turn game sounds into float samples, mix them and look for
 * them. Played synthesises a named entry of the sound list and resamples it from its playback rate
 * to the 22050 Hz scan rate. Add lays one sound into a mix, clipped at the mix's end. The
 * parameterised FindPlays case builds a three-second mix of the sought sound, and sometimes a tank
 * engine loop under it. It then checks each start FindPlays reports to within 2 ms.
 */
#include "tools/soundcheck/sound_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sound/sound_list.h"
#include "tools/mkdata/sound_synth.h"

namespace {

constexpr int kRate = 22050;

// Looks the sound up by name; an unknown name fails the test but returns no samples so the case
// can run on.
std::vector<float> Played(std::string_view name, int playback) {
  for (const sound::SoundListEntry& entry : sound::kSoundList) {
    if (entry.name == name) {
      return soundcheck::Resample(mkdata::SynthesiseSound(entry), playback, kRate);
    }
  }
  ADD_FAILURE() << "no sound " << name;
  return {};
}

// Adds `sound` at `gain` into `mix` from `seconds` on.
void Add(std::vector<float>& mix, const std::vector<float>& sound, double seconds, float gain) {
  // The start truncates to a whole sample, and the loop stops at whichever ends first, the sound
  // or the mix.
  const auto start = static_cast<std::size_t>(seconds * kRate);
  for (std::size_t i = 0; i < sound.size() && start + i < mix.size(); ++i) {
    mix[start + i] += gain * sound[i];
  }
}

TEST(MonoMix, SumsTheChannelsOfEachFrame) {
  // Two channels per frame: 1+2 gives 3, -3+4 gives 1, and 100-100 gives 0.
  const std::int16_t samples[] = {1, 2, -3, 4, 100, -100};
  EXPECT_EQ(soundcheck::MonoMix(samples, 2), (std::vector<float>{3, 1, 0}));
}

TEST(Resample, InterpolatesLinearlyAndFadesToSilenceAfterTheEnd) {
  const std::int16_t samples[] = {0, 100};
  // Halving the source rate doubles the samples: 0, the midpoint 50, 100, then the midpoint down
  // to silence 50; at equal rates the samples pass unchanged.
  EXPECT_EQ(soundcheck::Resample(samples, 11025, 22050), (std::vector<float>{0, 50, 100, 50}));
  EXPECT_EQ(soundcheck::Resample(samples, 22050, 22050), (std::vector<float>{0, 100}));
}

struct PlayCase {
  const char* name;
  const char* sought;
  int soughtRate;
  std::vector<double> starts;  // where the sought sound is put into the mix
  int playedRate;              // the rate it is played at there
  bool underEngine;            // a tank's engine loop plays all along, 8.5 dB quieter
  std::vector<double> found;
};

class FindPlaysTest : public testing::TestWithParam<PlayCase> {};

TEST_P(FindPlaysTest, FindsWhereTheSoundStartsAtItsPitch) {
  const PlayCase& c = GetParam();
  std::vector<float> mix(static_cast<std::size_t>(3 * kRate), 0.0f);
  if (c.underEngine) {
    const std::vector<float> engine = Played("LOOPLTANK", 13000);
    // Tiles the engine back to back, stepping by its own length in seconds, so it plays throughout
    // the mix.
    for (double at = 0.0; at < 3.0; at += static_cast<double>(engine.size()) / kRate) {
      Add(mix, engine, at, 0.3f);
    }
  }
  const std::vector<float> shot = Played(c.sought, c.playedRate);
  for (const double start : c.starts) {
    Add(mix, shot, start, 0.8f);
  }
  const std::vector<double> found =
      soundcheck::FindPlays(mix, Played(c.sought, c.soughtRate), kRate, 0.6, 0.1);
  ASSERT_EQ(found.size(), c.found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_NEAR(found[i], c.found[i], 0.002);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, FindPlaysTest,
    testing::Values(PlayCase{"Alone", "FIRESHRIKE", 11025, {0.5}, 11025, false, {0.5}},
                    PlayCase{"UnderTheEngine", "FIRESHRIKE", 11025, {0.5}, 11025, true, {0.5}},
                    PlayCase{
                        "Twice", "SHELLGROUND", 11025, {0.25, 1.75}, 11025, true, {0.25, 1.75}},
                    PlayCase{"Silence", "FIRESHRIKE", 11025, {}, 11025, false, {}},
                    PlayCase{"EngineOnly", "FIRESHRIKE", 11025, {}, 11025, true, {}},
                    // A loop at a quarter of its pitch, as a tank at rest plays it.
                    PlayCase{"LoopAtItsPitch", "LOOPLTANK", 3250, {1.0}, 3250, false, {1.0}},
                    PlayCase{"OtherPitch", "FIRESHRIKE", 11025, {0.5}, 16000, false, {}}),
    [](const auto& info) { return info.param.name; });

TEST(WindowLevels, GivesTheRootMeanSquareOfEachWholeWindow) {
  std::vector<float> mix(25, 0.0f);
  for (std::size_t i = 10; i < 20; ++i) {
    mix[i] = (i % 2 == 0) ? 3.0f : -3.0f;
  }
  // With 25 samples and windows of 10, only two whole windows fit and the last 5 samples are
  // dropped. The first window is silent; the second alternates ±3, so its root mean square is 3.
  const std::vector<double> levels = soundcheck::WindowLevels(mix, 10, 1.0);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0], 0.0);
  EXPECT_DOUBLE_EQ(levels[1], 3.0);
}

}  // namespace
