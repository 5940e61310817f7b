#include "platform/gdi/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <string>

namespace platform::gdi {
namespace {

// A font file and how a cell height sizes it.
struct FontFile {
  const char* debianFolder;
  const char* name;
  // Sized as the original system sizes a font by its cell height (ascent plus descent), which
  // gives "Arial"'s widths; else 13 pixels an em for 16-pixel cells, the baseline 13 rows down.
  bool cellSized;
};
constexpr FontFile kLiberationSans{"/usr/share/fonts/truetype/liberation/",
                                   "LiberationSans-Regular.ttf", true};
constexpr FontFile kDejaVuSans{"/usr/share/fonts/truetype/dejavu/", "DejaVuSans.ttf", false};

std::string FontPath(const FontFile& file) {
  const char* folder = std::getenv("ARENA_FONT_FOLDER");
  std::string path = folder != nullptr ? folder : file.debianFolder;
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  return path + file.name;
}

bool SetCellHeight(FT_Face face, const FontFile& file, int cellHeight) {
  if (!file.cellSized) {
    return FT_Set_Pixel_Sizes(
               face, 0, static_cast<FT_UInt>(std::max(1, cellHeight * 13 / kCellHeight))) == 0;
  }
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  request.height = static_cast<FT_Long>(std::max(1, cellHeight)) * 64;
  return FT_Request_Size(face, &request) == 0;
}

// The faces of the paths asked for, opened once; a path that cannot be read is remembered as
// such and not tried again.
class FontCache {
 public:
  ~FontCache() {
    for (const auto& [path, face] : faces_) {
      if (face != nullptr) {
        FT_Done_Face(face);
      }
    }
    if (library_ != nullptr) {
      FT_Done_FreeType(library_);
    }
  }

  FT_Face FaceFor(const std::string& path) {
    if (const auto found = faces_.find(path); found != faces_.end()) {
      return found->second;
    }
    if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      std::fprintf(stderr, "text output: FreeType cannot start\n");
      return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
      face = nullptr;
    }
    faces_.emplace(path, face);
    return face;
  }

  std::mutex mutex;

 private:
  FT_Library library_ = nullptr;
  std::map<std::string, FT_Face> faces_;
};

FontCache gFonts;

// The first readable file of the face's choices, sized for the cell height; null when none is.
FT_Face OpenSized(FontFace wanted, int cellHeight) {
  static constexpr FontFile kArialFiles[] = {kLiberationSans, kDejaVuSans};
  static constexpr FontFile kDefaultFiles[] = {kDejaVuSans};
  const std::span<const FontFile> files =
      wanted == FontFace::kArial ? std::span<const FontFile>(kArialFiles) : kDefaultFiles;
  for (const FontFile& file : files) {
    const FT_Face face = gFonts.FaceFor(FontPath(file));
    if (face != nullptr && SetCellHeight(face, file, cellHeight)) {
      return face;
    }
  }
  static std::string reported;
  const std::string last = FontPath(files.back());
  if (reported != last) {
    reported = last;
    std::fprintf(stderr, "text output: cannot read the font %s; no text is drawn\n", last.c_str());
  }
  return nullptr;
}

bool LoadMonoGlyph(FT_Face face, unsigned char character) {
  return FT_Load_Char(face, character, FT_LOAD_TARGET_MONO) == 0 &&
         FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0 &&
         face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

}  // namespace

FontFace FontFaceNamed(std::string_view name) {
  constexpr std::string_view kArial = "arial";
  return std::equal(name.begin(), name.end(), kArial.begin(), kArial.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })
             ? FontFace::kArial
             : FontFace::kDefault;
}

bool RenderText(std::string_view text, int cellHeight, FontFace wanted, TextMask& mask) {
  std::lock_guard lock(gFonts.mutex);
  const FT_Face face = OpenSized(wanted, cellHeight);
  if (face == nullptr) {
    return false;
  }
  // Widths first, then the glyphs into a mask of the cells.
  int width = 0;
  for (const char c : text) {
    if (LoadMonoGlyph(face, static_cast<unsigned char>(c))) {
      width += static_cast<int>(face->glyph->advance.x >> 6);
    }
  }
  mask.width = width;
  mask.height = cellHeight;
  mask.set.assign(static_cast<std::size_t>(width) * cellHeight, 0);
  const int baseline = static_cast<int>(face->size->metrics.ascender >> 6);
  int penX = 0;
  for (const char c : text) {
    if (!LoadMonoGlyph(face, static_cast<unsigned char>(c))) {
      continue;
    }
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bits = glyph->bitmap;
    for (unsigned row = 0; row < bits.rows; ++row) {
      const int y = baseline - glyph->bitmap_top + static_cast<int>(row);
      const unsigned char* line = bits.buffer + static_cast<std::ptrdiff_t>(row) * bits.pitch;
      for (unsigned column = 0; column < bits.width; ++column) {
        const int x = penX + glyph->bitmap_left + static_cast<int>(column);
        if ((line[column / 8] & (0x80 >> column % 8)) != 0 && x >= 0 && x < width && y >= 0 &&
            y < cellHeight) {
          mask.set[static_cast<std::size_t>(y) * width + x] = 1;
        }
      }
    }
    penX += static_cast<int>(glyph->advance.x >> 6);
  }
  return true;
}

}  // namespace platform::gdi
