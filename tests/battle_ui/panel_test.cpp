/*
 * Tests for CPanel, a 16-bit pixel image that GDI can draw into and that is shown on the back
 * buffer at its placed position. Place creates the image and records the destination, and a key of
 * 0 or more makes it keyed. Draw and BlitTo copy pixels only while the panel is dirty, unless
 * forced. NamedPanelTest builds a pack archive holding one 8-bit bitmap, so panels that load a
 * named bitmap can be checked against its palette. Those checks cover transparency and which
 * bitmaps a panel owns.
 */
#include "battle/ui/panel.h"

#include <cstdint>
#include <vector>

#include "battle/core/arena_world.h"
#include "tests/battle_cockpit/cockpit_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/pack_writer.h"

namespace {

using PanelTest = CockpitTest;

TEST_F(PanelTest, BlankPanelStartsDirtyWithEveryPixelOne) {
  CPanel panel(0, 0, 47, 9);
  // Placing a blank panel creates it. The destination is the placement plus the source size, so
  // (100, 200) with 47 by 9 ends at (147, 209).
  ASSERT_EQ(panel.Place(100, 200, -1), 1);
  EXPECT_TRUE(panel.created());
  EXPECT_TRUE(panel.dirty());
  EXPECT_FALSE(panel.keyed());
  EXPECT_EQ(panel.source().right, 47);
  EXPECT_EQ(panel.destination().left, 100);
  EXPECT_EQ(panel.destination().top, 200);
  EXPECT_EQ(panel.destination().right, 147);
  EXPECT_EQ(panel.destination().bottom, 209);
  // Stored pixels may run past the width in each row, so the whole stored area, not just width
  // times height, must start at 1.
  const int stored = panel.rowLength() * panel.height();
  for (int i = 0; i < stored; ++i) {
    ASSERT_EQ(panel.pixels()[i], 1) << i;
  }
}

// A panel that a user put in an object list leaves it when it goes.
TEST_F(PanelTest, APanelInAnObjectListLeavesItWhenItGoes) {
  LinkNode* head = nullptr;
  {
    CPanel first(0, 0, 4, 4);
    CPanel second(0, 0, 8, 8);
    // Each panel is linked at the head, so the later one comes first. Leaving the block destroys
    // both panels, and each unlinks itself, which empties the list.
    first.listLink().LinkHead(&head, &first);
    second.listLink().LinkHead(&head, &second);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->object, &second);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->object, &first);
  }
  EXPECT_EQ(head, nullptr);
}

TEST_F(PanelTest, KeyFromPlacement) {
  struct Case {
    int key;
    bool keyed;
  };
  // Only a key of -1 leaves the panel unkeyed; 0 and 1 both key it.
  for (const Case c : {Case{-1, false}, Case{0, true}, Case{1, true}}) {
    CPanel panel(0, 0, 4, 4);
    ASSERT_EQ(panel.Place(0, 0, c.key), 1);
    EXPECT_EQ(panel.keyed(), c.keyed) << c.key;
  }
}

TEST_F(PanelTest, DrawCountdownWritesTwoFramesAfterAChangeAndEveryFrameWhenForced) {
  struct Case {
    int force;
    bool dirtyAgainOnFrame3;
    std::vector<bool> written;
  };
  // Creation leaves the panel dirty, and an unforced Draw then writes on two frames before
  // stopping. SetDirty on frame 3 starts the writes again, and force writes on every frame.
  const Case cases[] = {
      {0, false, {true, true, false, false}},
      {0, true, {true, true, false, true}},
      {1, false, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    CPanel panel(0, 0, 8, 8);
    ASSERT_EQ(panel.Place(10, 20, -1), 1);
    for (std::size_t frame = 0; frame < c.written.size(); ++frame) {
      if (frame == 3 && c.dirtyAgainOnFrame3) {
        panel.SetDirty();
      }
      // Clearing the back buffer each frame means only that frame's Draw can make the checked
      // pixel differ from the background.
      ClearBack();
      panel.Draw(c.force);
      // (12, 22) lies two pixels inside the destination at (10, 20).
      EXPECT_EQ(BackPixel(12, 22) != kBackground, c.written[frame])
          << "force " << c.force << " frame " << frame;
    }
  }
}

TEST_F(PanelTest, DrawDoesNothingBeforeCreate) {
  CPanel panel(0, 0, 8, 8);
  panel.Draw(1);
  EXPECT_EQ(BackPixel(2, 2), kBackground);
}

// GDI and the engine image must agree on every row, odd widths included, or text slants.
TEST_F(PanelTest, GdiPixelsLandWhereTheImageShowsThemAtOddWidths) {
  for (const int width : {29, 47, 48}) {
    CPanel panel(0, 0, width, 10);
    ASSERT_EQ(panel.Place(0, 0, -1), 1);
    SetBkColor(panel.dc(), RGB(255, 255, 0));
    const RECT mark{width - 3, 7, width - 2, 8};
    // An opaque ExtTextOut with an empty string fills only the one-pixel rectangle with the yellow
    // background, marking pixel (width - 3, 7).
    ASSERT_TRUE(ExtTextOutA(panel.dc(), 0, 0, ETO_OPAQUE, &mark, "", 0, nullptr));
    ClearBack();
    panel.Draw(1);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool marked = x == width - 3 && y == 7;
        // Any row stride that disagreed between GDI and the image would move the mark or leave it
        // off the checked spot.
        EXPECT_EQ(BackPixel(x, y) == BackPixel(0, 0), !marked)
            << "width " << width << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(PanelTest, BlitToClearsTheSourceDirtyFlagOnlyAndCopiesNonZeroPixels) {
  CPanel target(0, 0, 16, 16);
  ASSERT_EQ(target.Place(0, 0, -1), 1);
  // Drawing once without force clears the target's dirty flag, so the check below shows that
  // BlitTo does not set it again.
  target.Draw(0);
  ASSERT_FALSE(target.dirty());
  CPanel source(0, 0, 4, 4);
  ASSERT_EQ(source.Place(5, 6, -1), 1);
  // Pixel value 0 is not copied, so the target keeps its 1 there.
  source.pixels()[0] = 0;
  source.pixels()[1] = 0x7C00;
  source.BlitTo(0, &target);
  EXPECT_FALSE(source.dirty());
  EXPECT_FALSE(target.dirty());
  // The last stored row is the top one: stored pixel 1 of the source's bottom row.
  const int row = 16 - 1 - (6 + 3);
  EXPECT_EQ(target.pixels()[row * target.rowLength() + 6], 0x7C00);
  EXPECT_EQ(target.pixels()[row * target.rowLength() + 5], 1);

  source.pixels()[1] = 0x03E0;
  // The first blit cleared the source's dirty flag, so an unforced blit copies nothing.
  source.BlitTo(0, &target);
  EXPECT_EQ(target.pixels()[row * target.rowLength() + 6], 0x7C00) << "not dirty, not forced";
  source.BlitTo(1, &target);
  EXPECT_EQ(target.pixels()[row * target.rowLength() + 6], 0x03E0);
}

TEST_F(PanelTest, CreateAgainRebuildsAndLosesTheDrawnPixels) {
  CPanel panel(0, 0, 6, 6);
  ASSERT_EQ(panel.Create(), 1);
  panel.pixels()[3] = 0x1234;
  panel.Draw(0);
  // A second Create replaces the pixels with 1s and marks the panel dirty again.
  ASSERT_EQ(panel.Create(), 1);
  EXPECT_EQ(panel.pixels()[3], 1);
  EXPECT_TRUE(panel.dirty());
}

TEST_F(PanelTest, NamedPanelWithoutItsBitmapStaysUncreatedAndDrawsNothing) {
  CPanel panel(nullptr, 0, 0, 0, 0, "missing.bmp");
  // With no bitmap of that name, Place returns 0 and the panel stays uncreated. Drawing and
  // blitting it leave the back buffer untouched.
  EXPECT_EQ(panel.Place(3, 4, 0), 0);
  EXPECT_FALSE(panel.created());
  panel.Draw(1);
  CPanel target(0, 0, 8, 8);
  ASSERT_EQ(target.Create(), 1);
  panel.BlitTo(1, &target);
  EXPECT_EQ(BackPixel(3, 4), kBackground);
}

// Named panels of a pack archive's "strip.bmp" in the world the game loads its bitmaps into.
class NamedPanelTest : public CockpitTest {
 protected:
  static constexpr int kWidth = 12;
  static constexpr int kHeight = 8;
  static constexpr char kName[] = "strip.bmp";

  void SetUp() override {
    CockpitTest::SetUp();
    // The bitmap loads into the global gWorld, so the world is created here and destroyed in
    // TearDown.
    gWorld = r3xCreateWorld(nullptr, 0, nullptr);
    ASSERT_NE(gWorld, nullptr);
    mkdata::BmpImage strip = mkdata::MakePatternImage(kWidth, kHeight, 8);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // BMP pixels are stored bottom row first, so row y from the top is written to stored row
        // kHeight - 1 - y.
        strip.pixels[static_cast<std::size_t>((kHeight - 1 - y) * kWidth + x)] =
            static_cast<std::uint8_t>(Index(x, y));
      }
    }
    const std::string pack = folder_.Write(
        "panels.r3x",
        mkdata::BuildPack({{kName, mkdata::BuildBmp(strip)}}, mkdata::PackLayout::kHeader));
    archive_ = r3xOpenWad(pack.c_str(), 4);
    ASSERT_NE(archive_, nullptr);
  }
  void TearDown() override {
    r3xCloseWad(archive_);
    r3xDestroyWorld(gWorld);
    gWorld = nullptr;
    CockpitTest::TearDown();
  }

  // The palette index of the bitmap's pixel (x, y) from its top left; index 0 is the
  // transparent one.
  static int Index(int x, int y) { return (x + 2 * y) % 7; }
  // The back buffer's colour of a palette index below 32 (whose colours have no green).
  std::uint16_t Shown(int index) const {
    const PALETTEENTRY& entry = palette_.entries[index];
    // Red's top five bits go to bits 11-15 and blue's to bits 0-4; green is left out because these
    // entries have none.
    return static_cast<std::uint16_t>((entry.peRed >> 3) << 11 | (entry.peBlue >> 3));
  }
  // True while the world has a bitmap under the panel's name.
  static bool Held() { return r3xFindTag(gWorld, kName) != nullptr; }

  // The panel drawn over the cleared back buffer shows its source rectangle's pixels at its
  // destination, the transparent index see-through or not.
  void ExpectDrawn(CPanel& panel, bool seeThrough) {
    ClearBack();
    panel.Draw(1);
    const RECT& source = panel.source();
    const RECT& destination = panel.destination();
    for (int y = source.top; y < source.bottom; ++y) {
      for (int x = source.left; x < source.right; ++x) {
        const int index = Index(x, y);
        // Index 0 shows the background only when the panel is keyed. Otherwise it is drawn in its
        // palette colour like any other index.
        const std::uint16_t expected = index == 0 && seeThrough ? kBackground : Shown(index);
        EXPECT_EQ(BackPixel(destination.left + x - source.left, destination.top + y - source.top),
                  expected)
            << "bitmap pixel " << x << "," << y;
      }
    }
  }

  test_support::ScratchFolder folder_{"panels"};
  R3xWad* archive_ = nullptr;
};

// Compares all four edges.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(NamedPanelTest, ZeroSourceRectangleStandsForTheWholeBitmap) {
  struct Case {
    RECT source;
    RECT shown;
    RECT destination;
  };
  // An all-zero source rectangle becomes the whole 12 by 8 bitmap. A given source rectangle is
  // kept, and its left and top offset the destination: (2, 1) placed at (100, 50) starts at (102,
  // 51).
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, kWidth, kHeight}, {100, 50, 100 + kWidth, 50 + kHeight}},
      {{2, 1, 6, 4}, {2, 1, 6, 4}, {102, 51, 106, 54}},
  };
  for (const Case& c : cases) {
    CPanel panel(archive_, c.source.left, c.source.top, c.source.right, c.source.bottom, kName);
    ASSERT_EQ(panel.Place(100, 50, -1), 1);
    EXPECT_TRUE(panel.source() == c.shown) << c.source.right;
    EXPECT_TRUE(panel.destination() == c.destination) << c.source.right;
    ExpectDrawn(panel, false);
  }
}

TEST_F(NamedPanelTest, KeyedPlacementSeesThroughTheTransparentIndexOnly) {
  struct Case {
    int key;
    bool keyed;
  };
  for (const Case c : {Case{-1, false}, Case{0, true}, Case{1, true}}) {
    CPanel panel(archive_, 0, 0, 0, 0, kName);
    ASSERT_EQ(panel.Place(200, 100, c.key), 1);
    EXPECT_EQ(panel.keyed(), c.keyed) << c.key;
    ExpectDrawn(panel, c.keyed);
  }
}

// A panel destroys only a bitmap it loaded itself: one the world held under the panel's name
// before stays the world's, through the panel's creation, its rebuild and its end.
TEST_F(NamedPanelTest, ABitmapTheWorldHeldBeforeOutlivesAPanelOfItsName) {
  for (const bool heldBefore : {false, true}) {
    // On the second pass, the world loads the bitmap under the panel's name before the panel
    // exists.
    const R3xBitmapHandle held =
        heldBefore ? r3xLoadBitmap(gWorld, kName, kName, archive_) : nullptr;
    ASSERT_EQ(held != nullptr, heldBefore);
    {
      CPanel panel(archive_, 0, 0, 0, 0, kName);
      ASSERT_EQ(panel.Place(0, 0, 0), 1);
      // Creating a panel of a bitmap the world did not hold must not leave it in the world, and
      // must not take one the world did hold.
      EXPECT_EQ(Held(), heldBefore) << "created";
      ASSERT_EQ(panel.Create(), 1);
      EXPECT_EQ(Held(), heldBefore) << "created again";
      ExpectDrawn(panel, true);
    }
    EXPECT_EQ(Held(), heldBefore) << "destroyed";
    if (held != nullptr) {
      // The bitmap loaded here is still the world's to destroy, and destroying it must return 0.
      EXPECT_EQ(r3xDestroyBitmap(gWorld, held), 0);
    }
  }
}

}  // namespace
