// The demo palettes hold the colours the cockpit gives its radar and overview-map blips, and the
// demo's pictures and models leave those entries to the cockpit.
#include "tools/mkdata/demo_palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/demo_arena_pictures.h"
#include "tools/mkdata/demo_cockpit.h"
#include "tools/mkdata/demo_design.h"
#include "tools/mkdata/demo_equipment.h"
#include "tools/mkdata/equipment_models.h"

namespace {

using mkdata::BmpColour;
using mkdata::BmpImage;

// The radar's and the overview map's colour entries: the manual target and teams 3, 1, 2, 0.
constexpr int kFirstBlipEntry = 0xF0;
constexpr int kLastBlipEntry = 0xF5;

bool IsRed(const BmpColour& c) { return c.red > 2 * c.green && c.red > 2 * c.blue; }
bool IsGreen(const BmpColour& c) { return c.green > 2 * c.red && c.green > 2 * c.blue; }
bool IsBlue(const BmpColour& c) { return c.blue > 2 * c.red && c.blue > 2 * c.green; }
bool IsYellow(const BmpColour& c) { return c.red > 200 && c.green > 200 && c.blue < 64; }
// A light neutral gray: no channel apart from the others, and brighter than the dark scope.
bool IsGray(const BmpColour& c) {
  return c.red == c.green && c.green == c.blue && c.red > 128 && c.red < 224;
}

std::vector<std::pair<std::string, BmpImage>> DemoPictures() {
  std::vector<std::pair<std::string, BmpImage>> pictures = mkdata::MakeCockpitImages();
  for (auto* make : {&mkdata::MakeDesignImages, &mkdata::MakeSkyImages, &mkdata::MakeSpriteImages,
                     &mkdata::MakeDemoArenaImages}) {
    for (auto& picture : make()) {
      pictures.push_back(std::move(picture));
    }
  }
  pictures.emplace_back("load.bmp", mkdata::MakeLoadingImage());
  pictures.emplace_back("cursor.bmp", mkdata::MakeCursorImage());
  return pictures;
}

// The loading picture's colours are the palette the cockpit reads its blip colours from; the
// arena's two palettes keep them too, the infra-red one included.
TEST(DemoPaletteTest, ThePalettesGiveEachTeamAndTheManualTargetTheirColour) {
  const std::pair<const char*, BmpImage> palettes[] = {
      {"load.bmp", mkdata::MakeLoadingImage()},
      {"palette.bmp", mkdata::MakeDemoPaletteImage()},
      {"pal_Infr.bmp", mkdata::MakeInfraRedPaletteImage()}};
  const struct {
    int entry;
    bool (*looks)(const BmpColour&);
  } cases[] = {{0xF5, IsRed}, {0xF3, IsGreen}, {0xF4, IsBlue}, {0xF2, IsGray}, {0xF0, IsYellow}};
  for (const auto& [name, image] : palettes) {
    ASSERT_EQ(image.colours.size(), 256u) << name;
    for (const auto& c : cases) {
      EXPECT_TRUE(c.looks(image.colours[static_cast<std::size_t>(c.entry)]))
          << name << " entry " << c.entry;
    }
  }
}

TEST(DemoPaletteTest, NoPictureOrModelDrawsWithTheBlipColours) {
  for (const auto& [name, image] : DemoPictures()) {
    int used = 0;
    for (std::uint8_t pixel : image.pixels) {
      used += pixel >= kFirstBlipEntry && pixel <= kLastBlipEntry ? 1 : 0;
    }
    EXPECT_EQ(used, 0) << name;
  }
  const std::string models = mkdata::MakeEquipmentModels();
  const std::regex pen("PEN (\\d+)");
  int pens = 0;
  for (auto it = std::sregex_iterator(models.begin(), models.end(), pen);
       it != std::sregex_iterator(); ++it, ++pens) {
    const int entry = std::stoi((*it)[1].str());
    EXPECT_TRUE(entry < kFirstBlipEntry || entry > kLastBlipEntry) << entry;
  }
  EXPECT_GT(pens, 0);
  // Not even the lightest shade of the last ramp, tank metal, reaches them.
  for (std::uint32_t ramp = 0; ramp < 8; ++ramp) {
    for (int step = 0; step <= 100; ++step) {
      EXPECT_LT(static_cast<int>(mkdata::DemoRampEntry(ramp, step / 100.0)), kFirstBlipEntry)
          << ramp << " " << step;
    }
  }
}

}  // namespace
