/*
 * Writes a pack holding generated demo palette images, opens it, and checks what LoadPalettes
 * leaves behind in the world, the render context and the palette object. Each test gets a fresh
 * one-room world and render context from SetUp, then picks which palette images go into its pack.
 * The tests cover a normal load, the shape of the infra-red ramp, a reload followed by Destroy,
 * and the two cases where one of the images is absent. As these tests read it, LoadPalettes
 * returns 0 on success and 1 on failure.
 */
#include "battle/effects/palettes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/r3x.h"
#include "tests/support/scratch_folder.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/demo_palette.h"
#include "tools/mkdata/pack_writer.h"
#include "world_fixture.h"

namespace {

using mkdata::BmpImage;

// Only indices from kFirstShared to kLastShared are compared against the source image, and the
// infra-red ramp check starts at kFirstShared.
constexpr int kFirstShared = 10;
constexpr int kLastShared = 245;

class PalettesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = MakeOneRoomWorld();
    ASSERT_NE(world_, nullptr);
    context_ = CreateRenderContext(0, nullptr);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    r3xDestroyRenderContext(nullptr, context_, 0);
    // A test that never calls OpenPack leaves pack_ null, so the pack is closed only when one was
    // opened.
    if (pack_ != nullptr) {
      r3xCloseWad(pack_);
    }
  }
  // Opens a pack of the named demo palettes.
  void OpenPack(const std::vector<std::string>& names) {
    std::vector<mkdata::PackMember> members;
    for (const std::string& name : names) {
      // Any name other than "palette.bmp" gets the infra-red image, so the single-image packs hold
      // exactly the palette the test names.
      const BmpImage image = name == "palette.bmp" ? mkdata::MakeDemoPaletteImage()
                                                   : mkdata::MakeInfraRedPaletteImage();
      members.push_back({name, mkdata::BuildBmp(image)});
    }
    const std::string path = folder_.Write(
        "arena.r3x", mkdata::BuildPack(std::move(members), mkdata::PackLayout::kHeader));
    pack_ = r3xOpenWad(path.c_str(), 4);
    ASSERT_NE(pack_, nullptr);
  }
  // Built anew for each load, so a reload sees the same world, pack and context as the first load.
  PaletteTargets Targets() { return {world_.get(), pack_, context_, nullptr, 500.0f}; }

  test_support::ScratchFolder folder_{"palettes"};
  WorldPtr world_;
  R3xRenderContext* context_ = nullptr;
  R3xWad* pack_ = nullptr;
  CPalettes palettes_;
};

TEST_F(PalettesTest, LoadsBothPalettesShowsTheNormalOneAndAttachesItsShadeTable) {
  OpenPack({"palette.bmp", "pal_Infr.bmp"});
  // Fog is requested before any shade table exists and is refused; after the load the context
  // reads fog off.
  ASSERT_EQ(r3xSetFogMode(context_, R3X_FOG_MODE_1, 100.0f), R3X_FOG_NOT_READY);
  ASSERT_EQ(palettes_.LoadPalettes(Targets()), 0u);
  ASSERT_NE(palettes_.gNormalPalette, nullptr);
  ASSERT_NE(palettes_.gInfraRedPalette, nullptr);
  EXPECT_EQ(palettes_.gCurrentPalette, palettes_.gNormalPalette);
  EXPECT_TRUE(palettes_.gPaletteReselectPending);
  EXPECT_FALSE(palettes_.paletteDirty);
  EXPECT_EQ(context_->shadeTable, palettes_.gShadeTable);
  EXPECT_EQ(context_->fogMode, R3X_FOG_OFF);
  const BmpImage normal = mkdata::MakeDemoPaletteImage();
  for (int i = kFirstShared; i <= kLastShared; ++i) {
    EXPECT_EQ(palettes_.gNormalPalette->entries[i].peRed, normal.colours[i].red) << i;
    EXPECT_EQ(palettes_.gNormalPalette->entries[i].peBlue, normal.colours[i].blue) << i;
  }
  // The normal and infra-red palettes are both registered with the world.
  EXPECT_EQ(world_->palettes.count, 2u);
}

TEST_F(PalettesTest, TheInfraRedViewShowsBrighterThingsHotter) {
  OpenPack({"palette.bmp", "pal_Infr.bmp"});
  ASSERT_EQ(palettes_.LoadPalettes(Targets()), 0u);
  // The first ramp runs from near black to near white.
  const PALETTEENTRY* heat = palettes_.gInfraRedPalette->entries;
  // A dark first entry, and a bright blue channel 28 steps on, mark the two ends of the ramp.
  EXPECT_LT(heat[kFirstShared].peRed, 32);
  EXPECT_GT(heat[kFirstShared + 28].peBlue, 200);
  for (int i = kFirstShared; i < kFirstShared + 28; ++i) {
    EXPECT_LE(heat[i].peRed + heat[i].peGreen + heat[i].peBlue,
              heat[i + 1].peRed + heat[i + 1].peGreen + heat[i + 1].peBlue)
        << i;
    // Red never falls below blue, which keeps the ramp on the warm side.
    EXPECT_GE(heat[i].peRed, heat[i].peBlue) << i;
  }
}

TEST_F(PalettesTest, ReloadingReplacesWhatTheWorldHeld) {
  OpenPack({"palette.bmp", "pal_Infr.bmp"});
  ASSERT_EQ(palettes_.LoadPalettes(Targets()), 0u);
  // Switching to infra-red first shows that a reload puts the normal palette back as current.
  palettes_.gCurrentPalette = palettes_.gInfraRedPalette;
  ASSERT_EQ(palettes_.LoadPalettes(Targets()), 0u);
  EXPECT_EQ(palettes_.gCurrentPalette, palettes_.gNormalPalette);
  // The count stays at 2, so the reload replaced the world's palettes rather than adding to them.
  EXPECT_EQ(world_->palettes.count, 2u);
  EXPECT_EQ(context_->shadeTable, palettes_.gShadeTable);
  palettes_.Destroy(world_.get());
  EXPECT_EQ(world_->palettes.count, 0u);
  EXPECT_EQ(palettes_.gCurrentPalette, nullptr);
}

TEST_F(PalettesTest, AMissingInfraRedPaletteFailsButKeepsTheNormalOne) {
  OpenPack({"palette.bmp"});
  EXPECT_EQ(palettes_.LoadPalettes(Targets()), 1u);
  EXPECT_NE(palettes_.gNormalPalette, nullptr);
  EXPECT_EQ(palettes_.gCurrentPalette, palettes_.gNormalPalette);
  EXPECT_EQ(palettes_.gInfraRedPalette, nullptr);
  // Without the infra-red palette no shade table is made or attached, and no reselect is flagged.
  EXPECT_EQ(palettes_.gShadeTable, nullptr);
  EXPECT_EQ(context_->shadeTable, nullptr);
  EXPECT_FALSE(palettes_.gPaletteReselectPending);
}

TEST_F(PalettesTest, AMissingNormalPaletteFailsWithNothingMade) {
  OpenPack({"pal_Infr.bmp"});
  EXPECT_EQ(palettes_.LoadPalettes(Targets()), 1u);
  EXPECT_EQ(palettes_.gCurrentPalette, nullptr);
  EXPECT_EQ(world_->palettes.count, 0u);
}

}  // namespace
