#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gdi.h"
#include "tests/support/dib_section_dc.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/unusable_file.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 40;
constexpr int kPitch = kWidth;  // 240 bytes a row, already a multiple of 4
constexpr COLORREF kInk = RGB(255, 255, 255);
constexpr COLORREF kPaper = RGB(16, 16, 16);
constexpr std::uint16_t kInkValue = 0x7FFF;
constexpr std::uint16_t kPaperValue = 2 << 10 | 2 << 5 | 2;

// The box of the ink pixels a text left in a top-down DIB.
struct InkBox {
  int left = kWidth;
  int top = kHeight;
  int right = 0;
  int bottom = 0;
};

InkBox FindInk(const test_support::DibSectionDc& surface) {
  InkBox box;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (surface.Bits()[y * kPitch + x] == kInkValue) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  return box;
}

BOOL Write(HDC dc, int x, UINT options, const RECT* rectangle, const char* text = "Wide") {
  SetTextColor(dc, kInk);
  SetBkMode(dc, TRANSPARENT);
  return ExtTextOutA(dc, x, 10, options, rectangle, text, std::strlen(text), nullptr);
}

TEST(GdiFontTest, AFontsHeightBoundsItsCellsAndTheStockFontComesBack) {
  const struct {
    int height;
    int rows;
  } cases[] = {{14, 14}, {12, 12}, {-14, 14}};
  for (const auto& c : cases) {
    test_support::DibSectionDc surface(kWidth, -kHeight);
    const HFONT font = CreateFontA(c.height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    ASSERT_NE(font, nullptr);
    const HGDIOBJ stock = SelectObject(surface.Dc(), font);
    ASSERT_NE(stock, nullptr);
    ASSERT_TRUE(Write(surface.Dc(), 4, 0, nullptr, "Ag"));
    const InkBox box = FindInk(surface);
    EXPECT_GE(box.top, 10) << c.height;
    EXPECT_LE(box.bottom, 10 + c.rows) << c.height;
    EXPECT_EQ(SelectObject(surface.Dc(), stock), font);
    EXPECT_FALSE(DeleteObject(stock));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
  }
}

TEST(GdiFontTest, OpaqueOutputFillsTheRectangleWithTheBackgroundColourAndClipsToIt) {
  test_support::DibSectionDc surface(kWidth, -kHeight);
  SetBkColor(surface.Dc(), kPaper);
  const RECT box{5, 8, 30, 24};
  ASSERT_TRUE(Write(surface.Dc(), 6, ETO_OPAQUE | ETO_CLIPPED, &box, "Wide text runs out"));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint16_t pixel = surface.Bits()[y * kPitch + x];
      const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      if (inside) {
        EXPECT_TRUE(pixel == kPaperValue || pixel == kInkValue) << x << "," << y;
      } else {
        EXPECT_EQ(pixel, 0) << x << "," << y;
      }
    }
  }
  EXPECT_LT(FindInk(surface).left, box.right);
}

TEST(GdiFontTest, CentredAndRightAlignedTextEndsAroundTheReferencePoint) {
  test_support::DibSectionDc left(kWidth, -kHeight);
  ASSERT_TRUE(Write(left.Dc(), 10, 0, nullptr));
  const InkBox leftBox = FindInk(left);
  const int inkWidth = leftBox.right - leftBox.left;
  ASSERT_GT(inkWidth, 10);

  const struct {
    UINT align;
    int x;
  } cases[] = {{TA_CENTER | TA_TOP, 60}, {TA_RIGHT | TA_TOP, 100}};
  for (const auto& c : cases) {
    test_support::DibSectionDc surface(kWidth, -kHeight);
    EXPECT_EQ(SetTextAlign(surface.Dc(), c.align), TA_LEFT);
    ASSERT_TRUE(Write(surface.Dc(), c.x, 0, nullptr));
    const InkBox box = FindInk(surface);
    // The same glyphs, moved as a whole.
    EXPECT_EQ(box.right - box.left, inkWidth);
    EXPECT_EQ(box.top, leftBox.top);
    const int shift = box.left - leftBox.left;
    if (c.align == (TA_CENTER | TA_TOP)) {
      EXPECT_NEAR(shift + 10, c.x - inkWidth / 2, 3);
    } else {
      EXPECT_NEAR(shift + 10, c.x - inkWidth, 3);
      EXPECT_LE(box.right, c.x);
    }
  }
}

// The width of a text in a font of a face; -1 when it cannot be measured.
int MeasureFace(const char* face, const char* text, int height = 14) {
  test_support::DibSectionDc surface(kWidth, -kHeight);
  const HFONT font = CreateFontA(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, face);
  const HGDIOBJ stock = SelectObject(surface.Dc(), font);
  SIZE size{};
  const BOOL measured = GetTextExtentPoint32A(surface.Dc(), text, std::strlen(text), &size);
  SelectObject(surface.Dc(), stock);
  DeleteObject(font);
  return measured ? size.cx : -1;
}

TEST(GdiFontTest, ArialIsDrawnInLiberationSansAndFallsBackToDejaVuSans) {
  const std::filesystem::path liberation =
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(liberation) || !std::filesystem::exists(dejaVu)) {
    GTEST_SKIP() << "fonts-liberation or fonts-dejavu-core is not installed";
  }
  // Arial's advance widths (2048 units an em) of "Wide 1234": W 1933, i 455, d and e and the
  // digits 1139, space 569, 9791 in all; a 14-pixel cell of Arial's ascent and descent (1854 +
  // 434) makes an em 12.53 pixels, so 60 pixels, give or take the advances' rounding.
  constexpr int kArialWidth = 60;
  const char* text = "Wide 1234";
  const struct {
    bool withLiberation;
    bool withDejaVu;
    // -1: cannot be measured; 0: as wide as the default face; else near Arial's width.
    int arial;
    int defaultFace;
  } cases[] = {
      {true, true, kArialWidth, 0},
      {false, true, 0, 0},
      {true, false, kArialWidth, -1},
      {false, false, -1, -1},
  };
  for (const auto& c : cases) {
    const test_support::ScratchFolder folder("gdi_fonts");
    if (c.withLiberation) {
      std::filesystem::copy_file(liberation, folder.Path() / liberation.filename());
    }
    if (c.withDejaVu) {
      std::filesystem::copy_file(dejaVu, folder.Path() / dejaVu.filename());
    }
    const test_support::ScopedEnvironment environment("ARENA_FONT_FOLDER", folder.Path().c_str());
    const int arial = MeasureFace("Arial", text);
    const int lowerCase = MeasureFace("arial", text);
    const int other = MeasureFace("Smallf", text);
    EXPECT_EQ(lowerCase, arial);
    if (c.defaultFace < 0) {
      EXPECT_EQ(other, -1) << c.withLiberation << c.withDejaVu;
    }
    if (c.arial < 0) {
      EXPECT_EQ(arial, -1);
    } else if (c.arial == 0) {
      EXPECT_EQ(arial, other);
    } else {
      EXPECT_NEAR(arial, c.arial, 3);
      if (other > 0) {
        EXPECT_NE(arial, other);
      }
    }
  }
}

// A pipe, a socket, a folder or a device at a font's name is never waited on or read: the text
// cannot be measured, and that is said.
TEST(GdiFontTest, AFontThatIsNoFileIsSaidAndNotRead) {
  using test_support::UnusableFile;
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    if (kind == UnusableFile::kHugeSparseFile) {
      continue;
    }
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    const test_support::ScratchFolder folder("gdi_fonts");
    const std::string liberation = folder / "LiberationSans-Regular.ttf";
    test_support::MakeUnusableFile(liberation, kind);
    // The face tried next is no font either.
    folder.Write("DejaVuSans.ttf", "");
    const test_support::ScopedEnvironment environment("ARENA_FONT_FOLDER", folder.Path().c_str());
    testing::internal::CaptureStderr();
    int width = 0;
    ASSERT_TRUE(test_support::ReturnsWithinGuard([&] { width = MeasureFace("Arial", "Wide"); },
                                                 liberation));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(width, -1);
    const std::string reason = kind == UnusableFile::kFolder
                                   ? "it is a folder, not a file"
                                   : "it is a pipe, a socket or a device, not a regular file";
    EXPECT_NE(said.find("text output: cannot read " + liberation + ": " + reason + "\n"),
              std::string::npos)
        << said;
  }
}

// The glyphs drawn at one height are kept for that height only: a face used at two heights
// measures each as it did first.
TEST(GdiFontTest, EachHeightOfAFaceKeepsItsOwnGlyphs) {
  const char* text = "Range 420 Bounty 900";
  for (const char* face : {"Arial", "Smallf"}) {
    const int tall = MeasureFace(face, text, 14);
    const int small = MeasureFace(face, text, 10);
    ASSERT_GT(small, 0) << face;
    EXPECT_LT(small, tall) << face;
    EXPECT_EQ(MeasureFace(face, text, 14), tall) << face;
    EXPECT_EQ(MeasureFace(face, text, 10), small) << face;
  }
}

}  // namespace
