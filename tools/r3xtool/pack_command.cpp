/*
 * Lists a pack archive's directory or copies one member out to a file, through the engine's pack
 * reader. RunPackCommand chooses ListPack or ExtractMember by the first word and the argument
 * count. Both run mkdata::FindReadError on the pack first, then open it through OpenWad, whose
 * destructor closes it on every return. Listing gathers every directory entry before printing
 * anything. Extraction confirms the member opens, bounds its size by mkdata::kLargestInput, reads
 * it whole into memory and writes it to OUT.
 */
#include "tools/r3xtool/pack_command.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/r3x.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/r3xtool/pack_member.h"

namespace {

constexpr char kUsage[] =
    "usage: r3xtool pack list FILE\n"
    "       r3xtool pack extract FILE MEMBER OUT\n";

// Prints the message under the tool's prefix and gives exit status 1, so callers can return its
// result directly.
int Fail(const std::string& message) {
  std::fprintf(stderr, "r3xtool: %s\n", message.c_str());
  return 1;
}

// Closes the archive, and with it its members, on every way out.
class OpenWad {
 public:
  // wad_ is null when the open fails, and callers test get() before using it.
  OpenWad(const std::string& file, int slots) : wad_(r3xOpenWad(file.c_str(), slots)) {}
  ~OpenWad() { r3xCloseWad(wad_); }
  // Copying is deleted so that just one object closes a given archive.
  OpenWad(const OpenWad&) = delete;
  OpenWad& operator=(const OpenWad&) = delete;
  R3xWad* get() const { return wad_; }

 private:
  R3xWad* wad_;
};

// A member as the listing shows it.
struct ListedMember {
  std::string name;
  std::uint32_t offset;
  std::uint32_t size;
};

// The whole directory is read before a line is printed, so that a pack whose directory fails part
// way (a pack cut short) prints its error alone, no listing begun.
int ListPack(const std::string& file) {
  if (const std::optional<std::string> error = mkdata::FindReadError(file)) {
    return Fail(*error);
  }
  const OpenWad wad(file, 0);
  if (wad.get() == nullptr) {
    return Fail(file + ": not a pack archive, or its directory is damaged");
  }
  std::vector<ListedMember> members;
  for (std::uint32_t i = 0; i < wad.get()->entryCount; ++i) {
    R3xWadEntry entry{};
    const int failed = r3xGetWadEntry(wad.get(), i, &entry);
    // The null name is tested before failed, because the second error needs the member's name to
    // word it.
    if (entry.name == nullptr) {
      return Fail(file + ": the name of member " + std::to_string(i) +
                  " lies outside its directory");
    }
    const std::string name(entry.name, entry.nameLength);
    if (failed != 0) {
      return Fail(file + ": member \"" + name + "\" lies outside the file");
    }
    // Stored as an offset and a length, the length being end minus start.
    members.push_back({name, entry.start, entry.end - entry.start});
  }
  // A name longer than 24 characters pushes the columns right rather than being cut.
  std::printf("%-24s %10s %10s\n", "member", "offset", "size");
  for (const ListedMember& member : members) {
    std::printf("%-24s %10u %10u\n", member.name.c_str(), member.offset, member.size);
  }
  return 0;
}

int ExtractMember(const std::string& file, const std::string& name, const std::string& out) {
  if (const std::optional<std::string> error = mkdata::FindReadError(file)) {
    return Fail(*error);
  }
  const OpenWad wad(file, 1);
  if (wad.get() == nullptr) {
    return Fail(file + ": not a pack archive, or its directory is damaged");
  }
  if (const std::optional<std::string> error = FindMemberError(wad.get(), file, name)) {
    return Fail(*error);
  }
  R3xWadMember* member = r3xOpenWadMember(wad.get(), name.c_str());
  // The directory's size, bounded by the pack's own length only.
  const std::int64_t size = r3xWadMemberSize(member);
  // A negative size gets the same message as one beyond kLargestInput, and the megabyte figure is
  // kLargestInput shifted down 20 bits.
  if (size < 0 || static_cast<std::uintmax_t>(size) > mkdata::kLargestInput) {
    return Fail(file + ": member \"" + name + "\" holds more than " +
                std::to_string(mkdata::kLargestInput >> 20) + " MB, more than any data file");
  }
  try {
    // The buffer is made inside mkdata::HoldInput, so that a failure reaches the
    // std::runtime_error catch below.
    std::vector<std::uint8_t> bytes = mkdata::HoldInput(
        file, [size] { return std::vector<std::uint8_t>(static_cast<std::size_t>(size)); });
    // Any result other than R3X_WAD_DONE for the full size fails, and OUT is then not written.
    if (r3xReadWadMember(member, bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
        R3X_WAD_DONE) {
      return Fail(file + ": cannot read member \"" + name + "\"");
    }
    mkdata::WriteFileBytes(out, bytes);
  } catch (const std::runtime_error& error) {
    return Fail(error.what());
  }
  return 0;
}

}  // namespace

// Any other word or argument count prints the usage and returns 2.
int RunPackCommand(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "list") {
    return ListPack(args[1]);
  }
  if (args.size() == 4 && args[0] == "extract") {
    return ExtractMember(args[1], args[2], args[3]);
  }
  std::fputs(kUsage, stderr);
  return 2;
}
