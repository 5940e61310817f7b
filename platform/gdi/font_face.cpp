#include "platform/gdi/font_face.h"

#include <fcntl.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/file.h"

namespace platform::gdi {
namespace {

// A font file and how a cell height sizes it.
struct FontFile {
  const char* debianFolder;
  const char* name;
  // Sized as Windows sizes a font by its cell height (ascent plus descent), which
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

// One character of a sized face as drawn: its pixels (one byte each, rows from the top), where
// they sit from the pen and the baseline, and the pen's advance.
struct Glyph {
  bool drawn = false;
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> set;
};

// A face at one cell height with the characters drawn so far: hinting a glyph costs far more
// than placing it, and the HUD draws the same few characters on every change.
struct SizedFont {
  FT_Face face = nullptr;
  FontFile file{};
  int cellHeight = 0;
  int baseline = 0;
  std::array<Glyph, 256> glyphs{};
  std::array<bool, 256> loaded{};
};

// The faces of the paths asked for, opened once, and their sizes in use; a path that cannot be
// read is remembered as such and not tried again.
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
    // Only a regular file: FreeType would wait on a pipe for a writer, or read a device.
    const int descriptor = OpenRegularDescriptor(path.c_str(), O_RDONLY);
    if (descriptor < 0) {
      if (errno == EISDIR || errno == ENXIO) {
        std::fprintf(stderr, "text output: cannot read %s: %s\n", path.c_str(),
                     DescribeFileError(errno));
      }
    } else {
      ::close(descriptor);
      if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
        face = nullptr;
      }
    }
    faces_.emplace(path, face);
    return face;
  }

  // The face at the cell height; null when the face cannot take it.
  SizedFont* Sized(FT_Face face, const FontFile& file, int cellHeight) {
    const auto key = std::make_pair(face, cellHeight);
    if (const auto found = sizes_.find(key); found != sizes_.end()) {
      return found->second.get();
    }
    if (!SetCellHeight(face, file, cellHeight)) {
      return nullptr;
    }
    auto sized = std::make_unique<SizedFont>();
    sized->face = face;
    sized->file = file;
    sized->cellHeight = cellHeight;
    sized->baseline = static_cast<int>(face->size->metrics.ascender >> 6);
    return sizes_.emplace(key, std::move(sized)).first->second.get();
  }

  std::mutex mutex;

 private:
  FT_Library library_ = nullptr;
  std::map<std::string, FT_Face> faces_;
  std::map<std::pair<FT_Face, int>, std::unique_ptr<SizedFont>> sizes_;
};

FontCache gFonts;

// The first readable file of the face's choices at the cell height; null when none is.
SizedFont* OpenSized(FontFace wanted, int cellHeight) {
  static constexpr FontFile kArialFiles[] = {kLiberationSans, kDejaVuSans};
  static constexpr FontFile kDefaultFiles[] = {kDejaVuSans};
  const std::span<const FontFile> files =
      wanted == FontFace::kArial ? std::span<const FontFile>(kArialFiles) : kDefaultFiles;
  for (const FontFile& file : files) {
    if (const FT_Face face = gFonts.FaceFor(FontPath(file)); face != nullptr) {
      if (SizedFont* sized = gFonts.Sized(face, file, cellHeight)) {
        return sized;
      }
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

// The character's glyph, drawn on first use; null for one the face cannot draw.
const Glyph* GlyphOf(SizedFont& font, unsigned char character) {
  Glyph& glyph = font.glyphs[character];
  if (font.loaded[character]) {
    return glyph.drawn ? &glyph : nullptr;
  }
  font.loaded[character] = true;
  const FT_Face face = font.face;
  // Another size of the face may have been set since.
  if (!SetCellHeight(face, font.file, font.cellHeight) ||
      FT_Load_Char(face, character, FT_LOAD_TARGET_MONO) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0 ||
      face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    return nullptr;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bits = slot->bitmap;
  glyph.drawn = true;
  glyph.advance = static_cast<int>(slot->advance.x >> 6);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bits.width);
  glyph.rows = static_cast<int>(bits.rows);
  glyph.set.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
  for (int row = 0; row < glyph.rows; ++row) {
    const unsigned char* line = bits.buffer + static_cast<std::ptrdiff_t>(row) * bits.pitch;
    for (int column = 0; column < glyph.width; ++column) {
      glyph.set[static_cast<std::size_t>(row) * glyph.width + column] =
          (line[column / 8] & (0x80 >> column % 8)) != 0 ? 1 : 0;
    }
  }
  return &glyph;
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
  SizedFont* font = OpenSized(wanted, cellHeight);
  if (font == nullptr) {
    return false;
  }
  // Widths first, then the glyphs into a mask of the cells.
  int width = 0;
  for (const char c : text) {
    if (const Glyph* glyph = GlyphOf(*font, static_cast<unsigned char>(c))) {
      width += glyph->advance;
    }
  }
  mask.width = width;
  mask.height = cellHeight;
  mask.set.assign(static_cast<std::size_t>(width) * cellHeight, 0);
  int penX = 0;
  for (const char c : text) {
    const Glyph* glyph = GlyphOf(*font, static_cast<unsigned char>(c));
    if (glyph == nullptr) {
      continue;
    }
    for (int row = 0; row < glyph->rows; ++row) {
      const int y = font->baseline - glyph->top + row;
      if (y < 0 || y >= cellHeight) {
        continue;
      }
      for (int column = 0; column < glyph->width; ++column) {
        const int x = penX + glyph->left + column;
        if (glyph->set[static_cast<std::size_t>(row) * glyph->width + column] != 0 && x >= 0 &&
            x < width) {
          mask.set[static_cast<std::size_t>(y) * width + x] = 1;
        }
      }
    }
    penX += glyph->advance;
  }
  return true;
}

}  // namespace platform::gdi
