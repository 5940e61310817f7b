/*
 * Answers version-information queries from a block built in memory rather than read from a file. A
 * path that exactly matches the running program's file name gets the resource that
 * RegisterProgramVersionResource stored. Any other path gets one made from a system library's file
 * version. GetFileVersionInfoSizeA and GetFileVersionInfoA both rebuild the block with MakeBlock,
 * so the reported size matches the bytes copied later. VerQueryValueA reads that block back
 * through the same layout constants.
 */
#include "platform/system_library/file_version.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/module.h"
#include "platform/system_library/system_library.h"

namespace {

constexpr DWORD kStructureVersion = 0x00010000;
// VOS_NT_WINDOWS32: what a block says of the system it is made for.
constexpr DWORD kFileOs = 0x00040004;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
// US English, Unicode.
constexpr WORD kLanguage = 0x0409;
// 1200 is 0x4B0, written as 04b0 in the StringFileInfo path.
constexpr WORD kCodePage = 1200;
constexpr std::size_t kProgramPathSize = 4096;

// The block: the fixed file information, then the block's size, the language and code page and
// the number of strings, then each string's name and text with their terminators.
constexpr std::size_t kFixedInfoSize = 13 * sizeof(DWORD);
// 52 bytes of fixed info plus the size, translation and count words make 64 bytes, and the strings
// start there.
constexpr std::size_t kHeaderSize = kFixedInfoSize + 3 * sizeof(DWORD);
// The translation word follows the size word, at byte 56.
constexpr std::size_t kTranslationOffset = kFixedInfoSize + sizeof(DWORD);
static_assert(sizeof(VS_FIXEDFILEINFO) == kFixedInfoSize);

// The mutex keeps a registration from overlapping a lookup that copies the resource.
struct ProgramVersion {
  std::mutex mutex;
  std::optional<platform::VersionResource> resource;
};

ProgramVersion& Program() {
  // Function-local static, constructed on first use whatever the order of static initialization.
  static ProgramVersion program;
  return program;
}

// For version {1, 2, 3, 4}, first 0 gives 0x00010002 and first 2 gives 0x00030004.
DWORD Packed(const std::array<WORD, 4>& parts, int first) {
  return (DWORD{parts[first]} << 16) | parts[first + 1];
}

// The resource of the running program's file, or of a system library's path.
bool FindVersionResource(LPCSTR path, platform::VersionResource& resource) {
  if (path == nullptr) {
    return false;
  }
  {
    ProgramVersion& program = Program();
    std::lock_guard lock(program.mutex);
    char own[kProgramPathSize];
    // Only a registered resource is consulted, and only for an exact, case-sensitive match of the
    // full path. If GetModuleFileNameA fails, this step is skipped.
    if (program.resource.has_value() && GetModuleFileNameA(nullptr, own, sizeof own) != 0 &&
        std::strcmp(own, path) == 0) {
      resource = *program.resource;
      return true;
    }
  }
  platform::SystemLibrary library{};
  // A library whose first fileVersion part is 0 counts as having no resource.
  if (!platform::FindSystemLibraryByPath(path, library) || library.fileVersion[0] == 0) {
    return false;
  }
  // The same version serves as file and product version, with type DLL and no strings.
  resource = {library.fileVersion, library.fileVersion, VFT_DLL, {}};
  return true;
}

std::vector<std::uint8_t> MakeBlock(const platform::VersionResource& resource) {
  arena::ByteWriter block;
  // Thirteen words in VS_FIXEDFILEINFO order; flags, subtype and date are 0.
  for (const DWORD field :
       {kFixedFileInfoSignature, kStructureVersion, Packed(resource.fileVersion, 0),
        Packed(resource.fileVersion, 2), Packed(resource.productVersion, 0),
        Packed(resource.productVersion, 2), DWORD{0}, DWORD{0}, kFileOs, resource.fileType,
        DWORD{0}, DWORD{0}, DWORD{0}}) {
    block.U32(field);
  }
  // The total size is unknown until the strings are written, so a 0 is reserved here and patched
  // at the end.
  const std::size_t sizeAt = block.size();
  block.U32(0);
  // Language in the low word and code page in the high word, as the Translation query returns it.
  block.U32(kLanguage | (DWORD{kCodePage} << 16));
  block.U32(static_cast<std::uint32_t>(resource.strings.size()));
  for (const auto& [name, text] : resource.strings) {
    // Each name and text is written with its NUL terminator, which ReadText later searches for.
    block.Bytes(name.c_str(), name.size() + 1);
    block.Bytes(text.c_str(), text.size() + 1);
  }
  // The size covers the whole block, header included.
  block.PatchU32(sizeAt, static_cast<std::uint32_t>(block.size()));
  return block.Take();
}

// A terminated text at the reader's place; false when the block ends before its terminator.
bool ReadText(arena::ByteReader& reader, std::string_view& text) {
  const std::span<const std::uint8_t> rest = reader.rest();
  // The search stays within the reader's remaining bytes, so a missing terminator gives false.
  const void* end = std::memchr(rest.data(), '\0', rest.size());
  if (end == nullptr) {
    return false;
  }
  text = std::string_view(
      reinterpret_cast<const char*>(rest.data()),
      static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - rest.data()));
  // The view points into the block itself, and the terminator is skipped along with the text.
  return reader.Skip(text.size() + 1);
}

// The text of the string of that name in the block.
bool FindString(const std::uint8_t* block, std::string_view name, LPVOID* value, UINT* length) {
  // A reader limited to the header reads the size, skips the translation word and reads the count.
  // A size smaller than the header is rejected.
  arena::ByteReader header(block, kHeaderSize);
  header.Seek(kFixedInfoSize);
  const std::uint32_t size = header.U32();
  header.U32();
  const std::uint32_t count = header.U32();
  if (!header.ok() || size < kHeaderSize) {
    return false;
  }
  // Strings are read only within the block's recorded size.
  arena::ByteReader reader(block, size);
  reader.Seek(kHeaderSize);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view key;
    std::string_view text;
    if (!ReadText(reader, key) || !ReadText(reader, text)) {
      return false;
    }
    // The comparison ignores letter case and needs equal lengths, so a prefix of a name does not
    // match.
    if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), key.size()) == 0) {
      *value = const_cast<char*>(text.data());
      *length = static_cast<UINT>(text.size() + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR path, DWORD* handle) {
  if (handle != nullptr) {
    *handle = 0;
  }
  platform::VersionResource resource;
  if (!FindVersionResource(path, resource)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  // The whole block is built just to measure it.
  return static_cast<DWORD>(MakeBlock(resource).size());
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD /*handle*/, DWORD size, LPVOID data) {
  platform::VersionResource resource;
  if (!FindVersionResource(path, resource)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  const std::vector<std::uint8_t> block = MakeBlock(resource);
  // A null buffer, or one smaller than the block, fails without being written to.
  if (data == nullptr || size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length) {
  if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr) {
    return FALSE;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  arena::ByteReader header(bytes, kHeaderSize);
  // Only the signature in the first word is checked before any path is answered.
  if (header.U32() != kFixedFileInfoSignature) {
    return FALSE;
  }
  const std::string_view asked(subBlock);
  // The fixed info starts the block, so its address is the block's address.
  if (asked == "\\") {
    *value = const_cast<std::uint8_t*>(bytes);
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (::strcasecmp(subBlock, "\\VarFileInfo\\Translation") == 0) {
    *value = const_cast<std::uint8_t*>(bytes + kTranslationOffset);
    *length = sizeof(DWORD);
    return TRUE;
  }
  char strings[32];
  std::snprintf(strings, sizeof strings, "\\StringFileInfo\\%04x%04x\\", kLanguage, kCodePage);
  const std::size_t prefix = std::strlen(strings);
  // A path that is only the prefix has no name and fails.
  if (asked.size() <= prefix || ::strncasecmp(subBlock, strings, prefix) != 0) {
    return FALSE;
  }
  return FindString(bytes, asked.substr(prefix), value, length) ? TRUE : FALSE;
}

namespace platform {

// Replaces any earlier registration; each later lookup of the program's path copies it.
void RegisterProgramVersionResource(VersionResource resource) {
  ProgramVersion& program = Program();
  std::lock_guard lock(program.mutex);
  program.resource = std::move(resource);
}

}  // namespace platform
