#include "tools/mkdata/demo_equipment.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/mkdata/demo_palette.h"

namespace mkdata {

namespace {

// The demo palette's ramps, dark to light.
enum Ramp : std::uint32_t { kGrey = 0, kEarth = 2, kSky = 3, kFire = 4, kGlare = 6, kMetal = 7 };
constexpr std::uint8_t kBlack = 0;

// The palette index of a ramp's shade, 0 (dark) to 1 (light).
std::uint8_t Shade(Ramp ramp, double level) { return DemoRampEntry(ramp, level); }

// An image over the demo colours whose pixel (x, y), y from the top, is index(x, y).
BmpImage Draw(std::uint32_t width, std::uint32_t height,
              const std::function<std::uint8_t(double x, double y)>& index) {
  BmpImage image;
  image.width = width;
  image.height = height;
  image.colours = MakeDemoPaletteImage().colours;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint32_t y = height - 1 - row;  // the file's rows run bottom-up
    for (std::uint32_t x = 0; x < width; ++x) {
      image.pixels[static_cast<std::size_t>(row) * width + x] =
          index((x + 0.5) / width, (y + 0.5) / height);
    }
  }
  return image;
}

// Distance from the image's centre in half-widths.
double Radius(double x, double y) { return 2.0 * std::hypot(x - 0.5, y - 0.5); }

}  // namespace

std::vector<std::pair<std::string, BmpImage>> MakeSkyImages() {
  std::vector<std::pair<std::string, BmpImage>> images;
  images.emplace_back("sky.bmp",
                      Draw(128, 128, [](double, double y) { return Shade(kSky, 0.35 + 0.6 * y); }));
  images.emplace_back("cloud.bmp", Draw(128, 128, [](double x, double y) {
                        const double puff = std::sin(6.2832 * 3 * x) * std::sin(6.2832 * 2 * y) +
                                            0.5 * std::sin(6.2832 * 5 * (x + y));
                        return puff > 0.2 ? Shade(kGrey, 0.7 + 0.2 * puff) : kBlack;
                      }));
  images.emplace_back(
      "ground.bmp", Draw(64, 64, [](double x, double y) {
        return Shade(kEarth, 0.4 + 0.15 * std::sin(6.2832 * 4 * x) * std::cos(6.2832 * 3 * y));
      }));
  images.emplace_back("sun.bmp", Draw(64, 64, [](double x, double y) {
                        const double r = Radius(x, y);
                        return r < 1.0 ? Shade(kGlare, 1.0 - 0.4 * r) : kBlack;
                      }));
  images.emplace_back("moon.bmp", Draw(64, 64, [](double x, double y) {
                        const double r = Radius(x, y);
                        const double crater = Radius(x * 1.7, y * 1.3) < 0.3 ? 0.15 : 0.0;
                        return r < 1.0 ? Shade(kGrey, 0.8 - 0.2 * r - crater) : kBlack;
                      }));
  images.emplace_back("lf_ring.bmp", Draw(64, 64, [](double x, double y) {
                        const double r = Radius(x, y);
                        return r > 0.75 && r < 0.95 ? Shade(kGlare, 0.6) : kBlack;
                      }));
  images.emplace_back("lf_disk.bmp", Draw(64, 64, [](double x, double y) {
                        const double r = Radius(x, y);
                        return r < 1.0 ? Shade(kGlare, 0.5 * (1.0 - r)) : kBlack;
                      }));
  return images;
}

namespace {

// A fixed pseudo-random value in [0, 1) for the pixel at (x, y) of a 32-pixel square.
double PixelNoise(double x, double y) {
  std::uint32_t h = static_cast<std::uint32_t>(x * 32) * 73856093u ^
                    static_cast<std::uint32_t>(y * 32) * 19349663u;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return (h & 0xFFFF) / 65536.0;
}

// A smoke puff: a cluster of overlapping billows in the middle of the square, lit from above, its
// edge frayed into single see-through pixels so that it reads as a soft, ragged cloud rather than
// a disc.
std::uint8_t PuffPixel(double x, double y) {
  struct Billow {
    double x, y, radius;
  };
  constexpr Billow kBillows[] = {{0.50, 0.56, 0.22},
                                 {0.35, 0.47, 0.16},
                                 {0.63, 0.43, 0.16},
                                 {0.47, 0.34, 0.14},
                                 {0.62, 0.64, 0.12}};
  double density = 0.0;  // 1 at a billow's centre, 0 at its edge
  double height = 0.0;   // how high on its billow the pixel lies, -1 to 1
  for (const Billow& billow : kBillows) {
    const double inside = 1.0 - std::hypot(x - billow.x, y - billow.y) / billow.radius;
    if (inside > density) {
      density = inside;
      height = (billow.y - y) / billow.radius;
    }
  }
  const double noise = PixelNoise(x, y);
  if (density < 0.05 + 0.45 * noise) {
    return kBlack;
  }
  return Shade(kGrey, 0.45 + 0.2 * height + 0.15 * density + 0.1 * (noise - 0.5));
}

}  // namespace

std::vector<std::pair<std::string, BmpImage>> MakeSpriteImages() {
  std::vector<std::pair<std::string, BmpImage>> images;
  const std::pair<const char*, Ramp> discs[] = {{"glow.bmp", kFire}, {"bolt.bmp", kGlare}};
  for (const auto& disc : discs) {
    const Ramp ramp = disc.second;
    images.emplace_back(disc.first, Draw(32, 32, [ramp](double x, double y) {
                          const double r = Radius(x, y);
                          return r < 0.95 ? Shade(ramp, 1.0 - 0.7 * r) : kBlack;
                        }));
  }
  images.emplace_back("puff.bmp", Draw(32, 32, PuffPixel));
  return images;
}

BmpImage MakeLoadingImage() {
  return Draw(320, 240, [](double x, double y) {
    const bool frame = x < 0.03 || x > 0.97 || y < 0.04 || y > 0.96;
    if (frame) {
      return Shade(kGlare, 0.8);
    }
    const bool band = std::fabs(y - 0.5) < 0.08;
    return band ? Shade(kSky, 0.4 + 0.5 * x) : Shade(kMetal, 0.3 + 0.2 * y);
  });
}

}  // namespace mkdata
