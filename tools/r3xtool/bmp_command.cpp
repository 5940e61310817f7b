/*
 * Reports a BMP file's width, height, bit count, colour count, level count and pixel byte count by
 * passing it and its further levels to the engine's bitmap reader, from disk or from a pack
 * archive. RunBmpCommand checks the arguments and the input file, opens the pack when one is named
 * and confirms FILE is a member of it. It then tries level names in order with CanOpen until one
 * fails to open or kMaxLevels is reached. All the names go to r3xReadBitmapFileInfo in one call,
 * and DescribeError puts a nonzero result into words.
 */
#include "tools/r3xtool/bmp_command.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "engine/r3x.h"
#include "platform/kernel/file.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/r3xtool/pack_member.h"

namespace {

constexpr char kUsage[] = "usage: r3xtool bmp FILE [PACK]\n";
// A bitmap has at most this many levels: one per halving of a 32-bit size.
constexpr int kMaxLevels = 32;

// What went wrong, in words, for the bitmap reader's result.
const char* DescribeError(std::int32_t code) {
  // Any code not listed here gets the general phrase.
  switch (code) {
    case R3X_ERR_BMP_OPEN:
      return "cannot open it, or one of its levels";
    case R3X_ERR_BMP_READ:
      return "the file ends before its picture does";
    case R3X_ERR_BMP_NOT_BM:
      return "not a BMP file (it does not start with \"BM\")";
    case R3X_ERR_BMP_HEADER:
      return "its BMP header is damaged or of a kind the engine does not read";
    case R3X_ERR_NO_MEMORY:
      return "out of memory";
    default:
      return "cannot be read";
  }
}

// Lets unique_ptr close the pack on every return from RunBmpCommand.
struct WadCloser {
  void operator()(R3xWad* wad) const { r3xCloseWad(wad); }
};

// Opens the name as a pack member when wad is set, otherwise as a file on disk, and closes the
// handle at once, because only whether the open succeeded matters.
bool CanOpen(const std::string& name, R3xWad* wad) {
  if (wad != nullptr) {
    R3xWadMember* member = r3xOpenWadMember(wad, name.c_str());
    r3xCloseWadMember(member);
    return member != nullptr;
  }
  std::FILE* file = platform::OpenFile(name.c_str(), "rb");
  if (file != nullptr) {
    std::fclose(file);
  }
  return file != nullptr;
}

}  // namespace

int RunBmpCommand(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& file = args[0];
  // With a pack, the existence check is on the pack file, and FILE is then checked as its member
  // below.
  const std::string& input = args.size() == 2 ? args[1] : file;
  if (const std::optional<std::string> error = mkdata::FindReadError(input)) {
    std::fprintf(stderr, "r3xtool: %s\n", error->c_str());
    return 1;
  }
  std::unique_ptr<R3xWad, WadCloser> wad;
  if (args.size() == 2) {
    wad.reset(r3xOpenWad(args[1].c_str(), 1));
    if (wad == nullptr) {
      std::fprintf(stderr, "r3xtool: %s: not a pack archive, or its directory is damaged\n",
                   args[1].c_str());
      return 1;
    }
    if (const std::optional<std::string> error = FindMemberError(wad.get(), args[1], file)) {
      std::fprintf(stderr, "r3xtool: %s\n", error->c_str());
      return 1;
    }
  }
  // Level 0 is FILE itself and level n's name is MakeLevelFileName(file, n). If levels 1 and 2
  // open but 3 does not, names holds three entries, and the first gap ends the list.
  std::vector<std::string> levels{file};
  while (static_cast<int>(levels.size()) < kMaxLevels &&
         CanOpen(mkdata::MakeLevelFileName(file, static_cast<int>(levels.size())), wad.get())) {
    levels.push_back(mkdata::MakeLevelFileName(file, static_cast<int>(levels.size())));
  }
  // These c_str pointers stay valid because levels is not changed after this point.
  std::vector<const char*> names;
  for (const std::string& level : levels) {
    names.push_back(level.c_str());
  }
  R3xBitmapFileInfo info{};
  const std::int32_t result = r3xReadBitmapFileInfo(static_cast<std::int32_t>(names.size()),
                                                    names.data(), wad.get(), &info);
  if (result != 0) {
    std::fprintf(stderr, "r3xtool: %s: %s\n", file.c_str(), DescribeError(result));
    return 1;
  }
  // The levels figure is the number of names passed in, not a field of info.
  std::printf("width %d\nheight %d\nbit count %d\ncolours %u\nlevels %zu\npixel bytes %zu\n",
              info.width, info.height, info.bitCount, info.colourCount, names.size(),
              info.pixelBytes);
  return 0;
}
