/*
 * Implements "mkdata bmp": options first, then OUT WIDTH HEIGHT, then a pattern bitmap written to
 * OUT plus L-1 successively halved levels for --levels L. Every argument error prints its reason
 * to stderr and returns 2; success returns 0.
 */
#include "tools/mkdata/bmp_command.h"

#include <charconv>
#include <cstdio>

#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/file_bytes.h"

namespace mkdata {

namespace {

// A test pattern is a small picture: this many pixels at most keeps it far from any memory limit.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
// A core BMP header keeps width and height in 16-bit fields, so each side must fit in one.
constexpr std::uint32_t kMaxCoreSide = 65535;

// Succeeds only when the whole text is a u32; "12x", "", "-3" and "+3" fail, and so does a value
// past UINT32_MAX.
bool ParseNumber(const std::string& text, std::uint32_t* value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && stop == end;
}

// The number in [low, high], or a refusal that names the argument.
bool ReadNumber(const char* name, const std::string& text, std::uint32_t low, std::uint32_t high,
                std::uint32_t* value) {
  if (!ParseNumber(text, value) || *value < low || *value > high) {
    std::fprintf(stderr, "mkdata bmp: %s \"%s\" is not a number from %u to %u\n", name,
                 text.c_str(), low, high);
    return false;
  }
  return true;
}

}  // namespace

int RunBmpCommand(const std::vector<std::string>& args) {
  BmpHeader header = BmpHeader::kInfo;
  std::uint32_t colours = 256;
  std::uint32_t levels = 1;
  std::size_t next = 0;
  // Options are read only while arguments start with "--", so they must come before OUT. A value
  // option given last falls to the error branch because hasValue is false.
  for (; next < args.size() && args[next].starts_with("--"); ++next) {
    const bool hasValue = next + 1 < args.size();
    if (args[next] == "--core") {
      header = BmpHeader::kCore;
    } else if (args[next] == "--colours" && hasValue) {
      if (!ReadNumber("--colours", args[++next], 1, 256, &colours)) {
        return 2;
      }
    } else if (args[next] == "--levels" && hasValue) {
      if (!ReadNumber("--levels", args[++next], 1, 16, &levels)) {
        return 2;
      }
    } else {
      std::fprintf(stderr, "mkdata bmp: unknown option, or an option without its value: %s\n",
                   args[next].c_str());
      return 2;
    }
  }
  // Exactly three positionals must follow the options. Too many names the first extra argument
  // before the usage; too few prints only the usage.
  if (args.size() != next + 3) {
    if (args.size() > next + 3) {
      std::fprintf(stderr, "mkdata bmp: %s: an extra argument\n", args[next + 3].c_str());
    }
    std::fputs("usage: mkdata bmp [--core] [--colours N] [--levels L] OUT WIDTH HEIGHT\n", stderr);
    return 2;
  }
  // An info header allows any u32 side, but the pixel cap still bounds it: 65536 x 1024 is exactly
  // 2^26 and passes, while 65536 x 1025 is refused.
  const std::uint32_t maxSide = header == BmpHeader::kCore ? kMaxCoreSide : UINT32_MAX;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!ReadNumber("WIDTH", args[next + 1], 1, maxSide, &width) ||
      !ReadNumber("HEIGHT", args[next + 2], 1, maxSide, &height)) {
    return 2;
  }
  // The product is taken in 64 bits so two large sides cannot wrap under the cap.
  if (std::uint64_t{width} * height > kMaxPixels) {
    std::fprintf(stderr, "mkdata bmp: WIDTH x HEIGHT %u x %u is more than %llu pixels\n", width,
                 height, static_cast<unsigned long long>(kMaxPixels));
    return 2;
  }
  const std::string& out = args[next];
  BmpImage image = MakePatternImage(width, height, colours);
  WriteFileBytes(out, BuildBmp(image, header));
  // Each level halves the previous level, not the original; --levels 1 writes only OUT.
  for (std::uint32_t level = 1; level < levels; ++level) {
    image = HalveImage(image);
    WriteFileBytes(MakeLevelFileName(out, static_cast<int>(level)), BuildBmp(image, header));
  }
  return 0;
}

}  // namespace mkdata
