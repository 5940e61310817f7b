/*
 * Checks how a palette is built from the colour table of a BMP file read from disk or from an
 * archive. Entry 0 is black and the last entry is white. The file's colours fill the shared range
 * 10 to 245, or every entry between the ends when the full flag is set, and all other entries keep
 * the system palette's colours. ExpectedSource states that rule per index and ExpectEntries checks
 * a palette against it. Further tests cover registration in a world, refused files, a colour count
 * past the file, and the nearest-index search.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_files.h"
#include "engine/r3x.h"
#include "platform/gdi/system_palette.h"

namespace {

using mkdata::BmpColour;
using mkdata::BmpImage;
using mkdata::BuildBmp;

// n colours, each different from every system colour.
BmpImage ColourImage(std::uint32_t n) {
  BmpImage image{1, 1, {}, {0}};
  for (std::uint32_t i = 0; i < n; ++i) {
    // Colour i is (i, 7, 255 - i), so every entry taken from the file can be traced back to its
    // index.
    image.colours.push_back({static_cast<std::uint8_t>(i), 7, static_cast<std::uint8_t>(255 - i)});
  }
  return image;
}

bool SameEntry(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  // Compares all four fields, so the PC_NOCOLLAPSE flag on file entries is checked as well.
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
         a.peFlags == b.peFlags;
}

// Where each entry must come from.
enum class Source { kBlack, kWhite, kSystem, kFile };

// With 16 colours and no full flag, indices 10 to 15 come from the file and 1 to 9 and 16 to 254
// from the system. With the full flag, 1 to 15 come from the file.
Source ExpectedSource(int i, bool full, std::uint32_t colours) {
  if (i == 0) {
    return Source::kBlack;
  }
  if (i == 255) {
    return Source::kWhite;
  }
  const bool shared = full || (i >= 10 && i <= 245);
  return shared && static_cast<std::uint32_t>(i) < colours ? Source::kFile : Source::kSystem;
}

// File entries carry PC_NOCOLLAPSE, while the fixed ends have flag 0.
void ExpectEntries(const R3xPalette* palette, const BmpImage& image, bool full) {
  for (int i = 0; i < R3X_PALETTE_ENTRIES; ++i) {
    SCOPED_TRACE(i);
    const PALETTEENTRY& entry = palette->entries[i];
    switch (ExpectedSource(i, full, static_cast<std::uint32_t>(image.colours.size()))) {
      case Source::kBlack:
        EXPECT_TRUE(SameEntry(entry, {0, 0, 0, 0}));
        break;
      case Source::kWhite:
        EXPECT_TRUE(SameEntry(entry, {255, 255, 255, 0}));
        break;
      case Source::kSystem:
        EXPECT_TRUE(SameEntry(entry, platform::SystemPalette()[i]));
        break;
      case Source::kFile: {
        const BmpColour& colour = image.colours[i];
        EXPECT_TRUE(SameEntry(entry, {colour.red, colour.green, colour.blue, PC_NOCOLLAPSE}));
        break;
      }
    }
  }
}

class PaletteTest : public ::testing::Test {
 protected:
  void TearDown() override {
    r3xCloseWad(wad_);
    r3xDestroyWorld(world_);
  }

  std::string Write(const BmpImage& image) { return folder_.Write("palette.bmp", BuildBmp(image)); }

  BmpFolder folder_;
  // Made anew for each test; tests that pass null instead of it build a palette outside any world.
  R3xWorld* world_ = r3xCreateWorld(nullptr, 0, nullptr);
  R3xWad* wad_ = nullptr;
};

struct PaletteCase {
  const char* name;
  std::uint32_t colours;
  std::int32_t fullFlag;
};

TEST_F(PaletteTest, EntriesComeFromTheFileTheSystemOrTheFixedEnds) {
  const PaletteCase cases[] = {
      {"AllColoursSharedRange", 256, 0}, {"AllColoursFull", 256, 1},
      {"SixteenColoursShared", 16, 0},   {"SixteenColoursFull", 16, 1},
      {"FiveColoursShared", 5, 0},       {"OneColourFull", 1, 1},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpImage image = ColourImage(c.colours);
    // With no world and no archive, the name is a file path. Such a palette gets slot -1, version
    // 0x300, and an entryCount equal to the file's colour count.
    R3xPalette* palette = r3xCreatePalette(nullptr, nullptr, Write(image).c_str(), c.fullFlag);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->header.type, R3X_TYPE_PALETTE);
    EXPECT_EQ(palette->header.slot, -1);
    EXPECT_EQ(palette->version, 0x300);
    EXPECT_EQ(palette->entryCount, c.colours);
    EXPECT_EQ(palette->fullFlag, c.fullFlag);
    ExpectEntries(palette, image, c.fullFlag != 0);
    EXPECT_EQ(r3xDestroyPalette(nullptr, palette), 0);
  }
}

TEST_F(PaletteTest, SystemPaletteHoldsTheStaticColoursAtBothEnds) {
  const auto& system = platform::SystemPalette();
  EXPECT_TRUE(SameEntry(system[0], {0, 0, 0, 0}));
  EXPECT_TRUE(SameEntry(system[7], {192, 192, 192, 0}));
  EXPECT_TRUE(SameEntry(system[249], {255, 0, 0, 0}));
  EXPECT_TRUE(SameEntry(system[255], {255, 255, 255, 0}));
  // Between the static colours at both ends, the system palette reads as black.
  for (int i = 10; i < 246; ++i) {
    EXPECT_TRUE(SameEntry(system[i], {0, 0, 0, 0}));
  }
}

TEST_F(PaletteTest, APaletteFromAnArchiveIsRegisteredInTheWorld) {
  const BmpImage image = ColourImage(256);
  wad_ = r3xOpenWad(folder_.WritePack("game.r3x", {{"load.bmp", BuildBmp(image)}}).c_str(), 2);
  ASSERT_NE(wad_, nullptr);
  // The archive holds load.bmp, yet LOAD.BMP finds it, and the palette takes slot 0 in the world's
  // palettes.
  R3xPalette* palette = r3xCreatePalette(world_, wad_, "LOAD.BMP", 0);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->header.slot, 0);
  EXPECT_EQ(world_->palettes.slots[0].object, &palette->header);
  ExpectEntries(palette, image, false);
  // Destroying through the world removes the palette's registration.
  EXPECT_EQ(r3xDestroyPalette(world_, palette), 0);
  EXPECT_EQ(world_->palettes.count, 0u);
  // Left to the world.
  EXPECT_NE(r3xCreatePalette(world_, wad_, "load.bmp", 1), nullptr);
  EXPECT_EQ(world_->palettes.count, 1u);
}

TEST_F(PaletteTest, APaletteNeedsColours) {
  Bytes noColours = BuildBmp(ColourImage(0));
  // An image with no colours set to 24 bits per pixel has no colour table. A first byte other than
  // B, and a missing file, are refused as well, and nothing is registered.
  PutU16(noColours, kBitCountAt, 24);
  Bytes damaged = BuildBmp(ColourImage(16));
  damaged[0] = 'X';
  for (const auto& [name, bytes] :
       std::vector<std::pair<const char*, Bytes>>{{"NoColours", noColours}, {"NotBM", damaged}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r3xCreatePalette(world_, nullptr, folder_.Write("bad.bmp", bytes).c_str(), 0),
              nullptr);
  }
  EXPECT_EQ(r3xCreatePalette(world_, nullptr, (folder_ / "missing.bmp").c_str(), 0), nullptr);
  EXPECT_EQ(world_->palettes.count, 0u);
}

// A colour count past the file takes the colour entries that are there: the 16 colours and the
// one padded pixel row of the 1 x 1 image, which reads as black. The entries after them keep the
// system's colours.
TEST_F(PaletteTest, AColourCountPastTheFileTakesTheEntriesThatAreThere) {
  const BmpImage image = ColourImage(16);
  Bytes bytes = BuildBmp(image);
  PutU32(bytes, kUsedColoursAt, 300);
  const std::string file = folder_.Write("many.bmp", bytes);
  for (const std::int32_t fullFlag : {0, 1}) {
    SCOPED_TRACE(fullFlag);
    R3xPalette* palette = r3xCreatePalette(nullptr, nullptr, file.c_str(), fullFlag);
    ASSERT_NE(palette, nullptr);
    // entryCount is cut to R3X_PALETTE_ENTRIES rather than the 300 written into the header.
    EXPECT_EQ(palette->entryCount, R3X_PALETTE_ENTRIES);
    // File colours begin at index 1 with the full flag and at 10 without it.
    const int first = fullFlag != 0 ? 1 : 10;
    for (int i = 1; i < R3X_PALETTE_ENTRIES - 1; ++i) {
      SCOPED_TRACE(i);
      const PALETTEENTRY& entry = palette->entries[i];
      if (i >= first && i < 16) {
        const BmpColour& colour = image.colours[i];
        EXPECT_TRUE(SameEntry(entry, {colour.red, colour.green, colour.blue, PC_NOCOLLAPSE}));
      } else if (i == 16) {
        EXPECT_TRUE(SameEntry(entry, {0, 0, 0, PC_NOCOLLAPSE}));
      } else {
        EXPECT_TRUE(SameEntry(entry, platform::SystemPalette()[i]));
      }
    }
    EXPECT_EQ(r3xDestroyPalette(nullptr, palette), 0);
  }
}

TEST_F(PaletteTest, NearestIndexStaysInTheSharedRangeUnlessFull) {
  const BmpImage image = ColourImage(256);
  R3xPalette* shared = r3xCreatePalette(nullptr, nullptr, Write(image).c_str(), 0);
  R3xPalette* full = r3xCreatePalette(nullptr, nullptr, Write(image).c_str(), 1);
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(full, nullptr);
  // Without the full flag, every query lands in 10 to 245, even for colours that lie closest to an
  // end or to a system entry.
  for (int value = 0; value < 256; value += 15) {
    const std::int32_t index = r3xNearestPaletteIndex(shared, value, 255 - value, value / 2);
    EXPECT_GE(index, 10);
    EXPECT_LE(index, 245);
  }
  // White and black are only at the ends.
  EXPECT_EQ(r3xNearestPaletteIndex(full, 255, 255, 255), 255);
  EXPECT_EQ(r3xNearestPaletteIndex(full, 0, 0, 0), 0);
  // Equally near: 127 and 128.
  EXPECT_EQ(r3xNearestPaletteIndex(shared, 255, 255, 255), 127);
  // Exact matches, and the first of equal distances.
  EXPECT_EQ(r3xNearestPaletteIndex(shared, 100, 7, 155), 100);
  EXPECT_EQ(r3xNearestPaletteIndex(full, 3, 7, 252), 3);
  // Copying entry 30 into 40 makes (30, 8, 225) equally near both, one green step from (30, 7,
  // 225), and the lower index, 30, wins.
  full->entries[40] = full->entries[30];
  EXPECT_EQ(r3xNearestPaletteIndex(full, 30, 8, 225), 30);
  r3xDestroyPalette(nullptr, shared);
  r3xDestroyPalette(nullptr, full);
}

}  // namespace
