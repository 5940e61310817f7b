// soundcheck: where the sounds of "sound.dll" play in a recorded mix, such as the SDL disk audio
// driver's file (raw 16-bit samples, interleaved channels).
//   soundcheck MIX RATE CHANNELS [--threshold T] [--levels SECONDS] NAME[@HZ]...
// For each sound of the sound list named, at the playback rate HZ (its own rate when left out,
// a loop's pitch as the game sets it), one line: "NAME@HZ: " and the seconds at which it starts
// in the mix. --levels prints the mix's root mean square level window by window first.
// Exit status 2 for bad arguments (named) or an unreadable mix, 1 when a sound named is nowhere in
// the mix ("NAME@HZ: not found").
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sound/sound_list.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/mkdata/sound_synth.h"
#include "tools/soundcheck/sound_scan.h"

namespace {

constexpr double kDefaultThreshold = 0.6;
// The sound's first tenth of a second is what is compared.
constexpr double kMatchSeconds = 0.1;
// The longest mix read: some fifty minutes of a stereo mix at 22050 samples a second.
constexpr std::uintmax_t kLongestMix = 256u << 20;

constexpr char kUsage[] =
    "usage: soundcheck MIX RATE CHANNELS [--threshold T] [--levels SECONDS] NAME[@HZ]...\n";

// The argument refused, named, then the usage; exit status 2.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "soundcheck: %s\n%s", why.c_str(), kUsage);
  return 2;
}

bool ParseInt(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value > 0;
}

bool ParseDouble(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value > 0.0;
}

const sound::SoundListEntry* FindEntry(std::string_view name) {
  for (const sound::SoundListEntry& entry : sound::kSoundList) {
    if (entry.name == name) {
      return &entry;
    }
  }
  return nullptr;
}

// The mix's samples summed to one channel; std::runtime_error with the reason when the mix cannot
// be read or memory cannot hold it.
std::vector<float> ReadMix(const std::string& path, int channels) {
  const std::vector<std::uint8_t> bytes = mkdata::ReadFileBytes(path, kLongestMix);
  return mkdata::HoldInput(path, [&bytes, channels] {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return soundcheck::MonoMix(samples, channels);
  });
}

// The levels and the sounds the arguments after CHANNELS ask for, in the mix: the exit status.
// std::runtime_error when memory cannot hold what an argument asks.
int Scan(int argc, char** argv, const std::vector<float>& mix, int rate) {
  double threshold = kDefaultThreshold;
  int status = 0;
  for (int i = 4; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--threshold" || argument == "--levels") {
      double value = 0.0;
      if (i + 1 >= argc || !ParseDouble(argv[i + 1], value)) {
        return Refuse(std::string(argument) + (i + 1 < argc ? std::string(" ") + argv[i + 1] : "") +
                      ": not a positive number");
      }
      ++i;
      if (argument == "--threshold") {
        threshold = value;
        continue;
      }
      // As many levels as windows of the mix: the mix's and the window's size decide.
      const std::vector<double> levels = mkdata::HoldInput(
          argv[1], [&mix, rate, value] { return soundcheck::WindowLevels(mix, rate, value); });
      for (std::size_t w = 0; w < levels.size(); ++w) {
        std::printf("level %.2f s: %.0f\n", static_cast<double>(w) * value, levels[w]);
      }
      continue;
    }
    if (argument.starts_with("-")) {
      return Refuse(std::string(argument) + ": not an option");
    }
    const std::size_t at = argument.find('@');
    const sound::SoundListEntry* entry = FindEntry(argument.substr(0, at));
    int playback = 0;
    if (entry == nullptr) {
      std::fprintf(stderr, "soundcheck: no sound %s in the sound list\n", argv[i]);
      return 2;
    }
    playback = static_cast<int>(entry->sampleRate);
    if (at != std::string_view::npos && !ParseInt(argument.substr(at + 1), playback)) {
      return Refuse(std::string(argument) + ": not a playback rate after the @");
    }
    const std::vector<std::int16_t> sound = mkdata::SynthesiseSound(*entry);
    // The sound at the mix's rate, as long as RATE over HZ makes it.
    const std::vector<float> played = mkdata::HoldInput(
        std::string(argument) + " at " + argv[2] + " samples a second",
        [&sound, playback, rate] { return soundcheck::Resample(sound, playback, rate); });
    std::printf("%.*s@%d:", static_cast<int>(entry->name.size()), entry->name.data(), playback);
    const std::vector<double> starts = mkdata::HoldInput(argv[1], [&] {
      return soundcheck::FindPlays(mix, played, rate, threshold, kMatchSeconds);
    });
    for (const double start : starts) {
      std::printf(" %.2f", start);
    }
    if (starts.empty()) {
      std::printf(" not found");
      status = 1;
    }
    std::printf("\n");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int rate = 0;
  int channels = 0;
  if (!ParseInt(argv[2], rate)) {
    return Refuse(std::string("RATE ") + argv[2] + ": not a number of samples a second");
  }
  // The disk audio driver writes a mono or a stereo mix.
  if (!ParseInt(argv[3], channels) || channels > 2) {
    return Refuse(std::string("CHANNELS ") + argv[3] + ": not a number of channels (1 or 2)");
  }
  std::vector<float> mix;
  try {
    mix = ReadMix(argv[1], channels);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "soundcheck: %s\n", error.what());
    return 2;
  }
  std::printf("mix: %.2f s\n", static_cast<double>(mix.size()) / rate);

  try {
    return Scan(argc, argv, mix, rate);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "soundcheck: %s\n", error.what());
    return 2;
  }
}
