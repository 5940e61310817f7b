/*
 * Checks the toolkit's text drawing into the fixture's 200 x 40 text sprite, the cursor, and where
 * the fonts come from. DrawUiText fills its box with the paper colour and writes ink in the chosen
 * alignment; the tests locate the ink by scanning for kInk. The font test reopens the toolkit
 * first with every GetDC failing and then with no render device, and compares the height of the
 * drawn ink with that of the small font.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/battle_ui/ui_fixture.h"
#include "tests/support/direct_draw_faults.h"

namespace {

using UiTextTest = UiFixture;

constexpr std::uint16_t kPaper = 2 << 10 | 2 << 5 | 2;  // 0x101010
// The ink value found for text drawn in colour 0xFFFFFF.
constexpr std::uint16_t kInk = 0x7FFF;

// The columns of the ink in rows 0 to 19 of the text sprite.
std::pair<int, int> InkColumns(UiSprite& sprite) {
  // Starting with left at the width and right at 0 makes a sprite without ink give left >= right,
  // which callers assert against; right is one past the last ink column.
  int left = sprite.width;
  int right = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < sprite.width; ++x) {
      if (sprite.At(x, y) == kInk) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
    }
  }
  return {left, right};
}

// Zeroes every pixel so that paper and ink from the next call stand out.
void Clear(UiSprite& sprite) {
  for (int y = 0; y < sprite.height; ++y) {
    for (int x = 0; x < sprite.width; ++x) {
      sprite.At(x, y) = 0;
    }
  }
}

TEST_F(UiTextTest, TextIsAlignedInItsBoxAndTheBoxIsFilled) {
  const struct {
    int alignment;
    bool drawn;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}};
  // Alignments 0, 1 and 2 draw left, centred and right, while 3 and -1 draw nothing. The left case
  // comes first and sets width, which the others must match.
  int width = 0;
  for (const auto& c : cases) {
    Clear(*textSprite_);
    Shown(*textSprite_);
    DrawUiText(20, 0, 160, 16, 0xFFFFFF, "Armor", c.alignment);
    EXPECT_EQ(textSprite_->panel.dirty(), c.drawn);
    // The box spans x 20 to 179 and y 0 to 15: (21, 15) lies inside it, while (19, 15) and (20,
    // 16) lie just outside and stay 0.
    EXPECT_EQ(textSprite_->At(21, 15), c.drawn ? kPaper : 0) << c.alignment;
    EXPECT_EQ(textSprite_->At(19, 15), 0);
    EXPECT_EQ(textSprite_->At(20, 16), 0);
    if (!c.drawn) {
      continue;
    }
    const auto [left, right] = InkColumns(*textSprite_);
    ASSERT_LT(left, right);
    if (c.alignment == 0) {
      width = right - left;
      EXPECT_LT(left, 24);
    } else if (c.alignment == 1) {
      // The box's centre is 20 + 160 / 2 = 100.
      EXPECT_NEAR((left + right) / 2, 100, 3);
    } else {
      // The box's right edge is 20 + 160 = 180.
      EXPECT_LE(right, 180);
      EXPECT_GT(right, 174);
    }
    EXPECT_EQ(right - left, width);
  }
}

TEST_F(UiTextTest, TheSmallFontsTextIsNoTallerThanItsLines) {
  Clear(*textSprite_);
  DrawUiSmallText(0, 0, 200, 40, 0xFFFFFF, "Hgjy", 0);
  int bottom = 0;
  for (int y = 0; y < textSprite_->height; ++y) {
    for (int x = 0; x < textSprite_->width; ++x) {
      if (textSprite_->At(x, y) == kInk) {
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  EXPECT_GT(bottom, 0);
  // Twelve rows hold even the descenders of g, j and y.
  EXPECT_LE(bottom, 12);
}

TEST_F(UiTextTest, TheCursorFollowsTheMouse) {
  platform::ReportMousePosition(window_, 33, 44);
  // MoveUiCursor reads the reported mouse position and moves the cursor sprite's panel to it.
  MoveUiCursor();
  ASSERT_NE(GetUiCursor(), nullptr);
  EXPECT_EQ(GetUiCursor()->panel.destination().left, 33);
  EXPECT_EQ(GetUiCursor()->panel.destination().top, 44);
  EXPECT_EQ(GetUiCursor()->width, kUiCursorWidth);
  EXPECT_TRUE(GetUiCursor()->panel.keyed());
}

// The fonts are made only while the GDI surface's DC is held: without the surface, or when its
// DC cannot be had, the text comes out in the DC's own font, 16 pixels high; the DC goes back.
TEST_F(UiTextTest, TheFontsAreMadeOnTheGdiSurfacesDc) {
  const auto inkHeight = [&] {
    Clear(*textSprite_);
    DrawUiSmallText(0, 0, 200, 40, 0xFFFFFF, "H", 0);
    int top = textSprite_->height;
    int bottom = 0;
    for (int y = 0; y < textSprite_->height; ++y) {
      for (int x = 0; x < textSprite_->width; ++x) {
        if (textSprite_->At(x, y) == kInk) {
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
      }
    }
    return bottom - top;
  };
  const int smallFont = inkHeight();
  ASSERT_GT(smallFont, 0);
  HDC dc = nullptr;
  // A GetDC that succeeds here shows that the DC taken during InitUi was given back.
  ASSERT_EQ(gdiSurface_->primary()->GetDC(&dc), DD_OK) << "InitUi gave its DC back";
  ASSERT_EQ(gdiSurface_->primary()->ReleaseDC(dc), DD_OK);

  ShutdownUi();
  // Every GetDC now fails as busy, so the reopened toolkit makes no fonts.
  test_support::DirectDrawFaults faults({{platform::DirectDrawCall::kGetDC, 0, DDERR_SURFACEBUSY,
                                          test_support::DirectDrawFaults::kAlways}});
  InitUi(textSprite_);
  const int withoutDc = inkHeight();
  ShutdownUi();
  // With no render device there is no surface to get a DC from, and the text must come out at the
  // same fallback height.
  gRenderDevice = nullptr;
  InitUi(textSprite_);
  EXPECT_EQ(inkHeight(), withoutDc);
  EXPECT_GT(withoutDc, smallFont);
}

}  // namespace
