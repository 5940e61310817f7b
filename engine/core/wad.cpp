/*
 * Opens an archive file through a Win32 file mapping, reads its directory in one of two layouts,
 * and serves its members as read-only, seekable streams held in a fixed table of member slots.
 * Opening first tries the header layout (magic, entry count and name block). Any failure there
 * falls back to the plain layout, a count followed by 17-byte entries. Only the directory is
 * mapped, from the file's start, and the layout's look-up routine is recorded for later. Opening a
 * member binary-searches the directory case-insensitively, takes its end from the following
 * entry's offset, claims a free slot and maps a view rounded down to the allocation granularity.
 * Reads, seeks and tells then keep the slot's position relative to the member's start.
 */
#include "engine/core/wad.h"

#include <cstring>

#include "base/byte_reader.h"
#include "engine/core/error.h"
#include "engine/core/memory.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_mapping.h"
#include "platform/kernel/sysinfo.h"

namespace {

// The first four bytes of an archive in the header layout.
constexpr std::uint8_t kHeaderMagic[4] = {0x02, 0x3D, 0xFF, 0xFF};
// Header layout: a 16-byte header, then 8-byte entries holding a start offset and a name offset.
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kHeaderEntrySize = 8;
constexpr std::size_t kPlainCountSize = 4;
// Plain layout: 17-byte entries holding a 4-byte start offset and a 13-byte name field.
constexpr std::size_t kPlainEntrySize = 17;
constexpr std::size_t kPlainNameSize = 13;
// The last member's end offset, stored right after the last directory entry.
constexpr std::size_t kEndWordSize = 4;

// The u32 at an offset of a mapped view; 0 past its end (callers check the layout first).
std::uint32_t u32At(const std::uint8_t* view, std::uint64_t viewSize, std::uint64_t offset) {
  arena::ByteReader reader(view, static_cast<std::size_t>(viewSize));
  reader.Seek(static_cast<std::size_t>(offset));
  return reader.U32();
}

// The u32 at an offset from the first directory entry.
std::uint32_t directoryU32(const R3xWad* wad, std::uint64_t offset) {
  return u32At(wad->directory, wad->directorySize, offset);
}

int lowerAscii(char c) {
  const int byte = static_cast<unsigned char>(c);
  // Only A to Z are lowered; other bytes, including those above 127, compare as they are.
  return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// The C runtime's case-insensitive order: letters lowered, bytes compared unsigned.
int compareNoCase(const char* a, const char* b, std::size_t limit) {
  // Comparison stops at the first difference, at a NUL shared by both names, or after limit bytes.
  // With a limit of 13, two fields equal in all 13 bytes compare equal even without a NUL.
  for (std::size_t i = 0; i < limit; ++i) {
    const int ca = lowerAscii(a[i]);
    const int cb = lowerAscii(b[i]);
    if (ca != cb) {
      return ca - cb;
    }
    if (ca == 0) {
      return 0;
    }
  }
  return 0;
}

// The entry's name; null for a name of the first layout that does not end inside the directory
// view. Names are checked as they are met, so that opening an archive reads its header alone;
// those of the second layout fill at most their 13-byte field.
const char* entryName(const R3xWad* wad, std::size_t index) {
  const std::uint64_t entryAt = std::uint64_t{index} * wad->entrySize;
  if (wad->entrySize != kHeaderEntrySize) {
    // In the plain layout the name field starts 4 bytes into the entry.
    return reinterpret_cast<const char*>(wad->directory + entryAt + 4);
  }
  // In the header layout the entry's second word is the name's offset from the entry itself.
  // Example: entry 2 sits at directory byte 16, so a word of 40 puts its name at byte 56.
  const std::uint64_t nameAt = entryAt + directoryU32(wad, entryAt + 4);
  if (nameAt >= wad->directorySize ||
      std::memchr(wad->directory + nameAt, 0, wad->directorySize - nameAt) == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<const char*>(wad->directory + nameAt);
}

bool searchDirectory(const R3xWad* wad, const char* name, std::size_t nameLimit,
                     R3xWadMember* slot) {
  // The binary search assumes the directory is sorted in the same case-insensitive order.
  std::size_t low = 0;
  std::size_t high = wad->entryCount;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const char* entry = entryName(wad, middle);
    // A damaged name leaves the order unknown from there on.
    if (entry == nullptr) {
      return false;
    }
    const int order = compareNoCase(name, entry, nameLimit);
    if (order == 0) {
      // The next entry's offset, or the end word after the last entry.
      slot->start = directoryU32(wad, middle * wad->entrySize);
      // For the last entry, this offset lands just past the entries, on the end word. In the
      // header layout that word is the first 4 bytes of the name block.
      slot->end = directoryU32(wad, (middle + 1) * wad->entrySize);
      slot->position = slot->start;
      // If end is below start, the size wraps; r3xOpenWadMember then rejects the range and clears
      // the slot.
      slot->size = slot->end - slot->start;
      slot->entry = wad->directory + middle * wad->entrySize;
      return true;
    }
    if (order < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return false;
}

bool lookUpHeaderLayout(const R3xWad* wad, const char* name, R3xWadMember* slot) {
  // Header-layout names are compared up to their NUL with no length limit.
  return searchDirectory(wad, name, SIZE_MAX, slot);
}

bool lookUpPlainLayout(const R3xWad* wad, const char* name, R3xWadMember* slot) {
  // The name field holds at most 12 characters and the NUL.
  if (std::strlen(name) >= kPlainNameSize) {
    return false;
  }
  return searchDirectory(wad, name, kPlainNameSize, slot);
}

bool rangeFitsFile(const R3xWad* wad, std::uint64_t start, std::uint64_t end) {
  // Both offsets must lie within the file. Equal start and end give an empty member.
  return start <= end && end <= wad->fileSize;
}

// Maps the directory view from the file's start; the mapping is made once for both attempts.
const std::uint8_t* mapDirectory(R3xWad* wad, std::uint64_t bytes) {
  if (bytes > wad->fileSize) {
    return nullptr;
  }
  if (wad->mapping == nullptr) {
    // A read-only mapping of the whole file at its current size. It is kept open for the member
    // views as well.
    wad->mapping = CreateFileMappingA(wad->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (wad->mapping == nullptr) {
      return nullptr;
    }
  }
  return static_cast<const std::uint8_t*>(
      MapViewOfFile(wad->mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(bytes)));
}

void unmapDirectory(R3xWad* wad) {
  // directoryView is the mapped base and directory points inside it, so both are cleared together.
  UnmapViewOfFile(wad->directoryView);
  wad->directoryView = nullptr;
  wad->directory = nullptr;
}

// The header: magic, a word the reader does not use, the entry count and the name block's size.
bool mapHeaderLayout(R3xWad* wad, arena::ByteReader header) {
  // After the magic and the unused word, the reader sits on the entry count.
  header.Skip(sizeof kHeaderMagic + 4);
  const std::uint32_t count = header.U32();
  const std::uint32_t nameBlockSize = header.U32();
  if (header.failed()) {
    return false;
  }
  // The end word after the last entry lies in the name block, so an archive with entries needs at
  // least 4 bytes there. An empty archive may have none.
  if (count > 0 && nameBlockSize < kEndWordSize) {
    return false;
  }
  // Example: 10 entries and a 200-byte name block map 16 + 80 + 200 = 296 bytes.
  const std::uint64_t viewSize =
      kHeaderSize + std::uint64_t{count} * kHeaderEntrySize + nameBlockSize;
  const std::uint8_t* view = mapDirectory(wad, viewSize);
  if (view == nullptr) {
    return false;
  }
  wad->directoryView = const_cast<std::uint8_t*>(view);
  wad->directory = view + kHeaderSize;
  wad->directorySize = viewSize - kHeaderSize;
  wad->entryCount = count;
  wad->entrySize = kHeaderEntrySize;
  wad->lookup = lookUpHeaderLayout;
  return true;
}

bool mapPlainLayout(R3xWad* wad) {
  std::uint8_t countBytes[kPlainCountSize];
  DWORD got = 0;
  // The file pointer is reset because the header read moved it. In this layout the count is the
  // file's first 4 bytes.
  if (SetFilePointer(wad->file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(wad->file, countBytes, sizeof countBytes, &got, nullptr) ||
      got != sizeof countBytes) {
    return false;
  }
  const std::uint32_t count = arena::ByteReader(countBytes, sizeof countBytes).U32();
  // Example: 3 entries map 4 + 51 + 4 = 59 bytes; with 0 entries only the count word is mapped.
  const std::uint64_t viewSize =
      kPlainCountSize + std::uint64_t{count} * kPlainEntrySize + (count > 0 ? kEndWordSize : 0);
  const std::uint8_t* view = mapDirectory(wad, viewSize);
  if (view == nullptr) {
    return false;
  }
  wad->directoryView = const_cast<std::uint8_t*>(view);
  // A name field without a NUL is compared within its 13 bytes and so is never found.
  wad->directory = view + kPlainCountSize;
  wad->directorySize = viewSize - kPlainCountSize;
  wad->entryCount = count;
  wad->entrySize = kPlainEntrySize;
  wad->lookup = lookUpPlainLayout;
  return true;
}

}  // namespace

R3xWad* r3xOpenWad(const char* name, int slotCount) {
  if (name == nullptr || slotCount < 0) {
    return nullptr;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  auto* wad = static_cast<R3xWad*>(r3xMalloc(sizeof(R3xWad)));
  if (wad == nullptr) {
    return nullptr;
  }
  wad->file = INVALID_HANDLE_VALUE;
  wad->slots = static_cast<R3xWadMember*>(
      r3xMalloc(static_cast<std::size_t>(slotCount) * sizeof(R3xWadMember)));
  wad->slotCount = slotCount;
  // This is the granularity negated in 64 bits. For a granularity of 0x10000 it clears the low 16
  // bits, so an offset ANDed with it rounds down to a boundary MapViewOfFile accepts.
  wad->granularityMask = ~std::uint64_t{0} - info.dwAllocationGranularity + 1;
  if (wad->slots == nullptr) {
    r3xCloseWad(wad);
    return nullptr;
  }
  wad->file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (wad->file == INVALID_HANDLE_VALUE) {
    r3xCloseWad(wad);
    return nullptr;
  }
  DWORD sizeHigh = 0;
  const DWORD sizeLow = GetFileSize(wad->file, &sizeHigh);
  wad->fileSize = std::uint64_t{sizeHigh} << 32 | sizeLow;

  std::uint8_t header[kHeaderSize];
  DWORD got = 0;
  const bool headerRead =
      ReadFile(wad->file, header, sizeof header, &got, nullptr) && got == sizeof header;
  // The header layout is tried only when 16 bytes were read and the magic matches. Any later
  // failure there falls back to the plain layout, which reuses a mapping already made.
  const bool mapped = (headerRead && std::memcmp(header, kHeaderMagic, sizeof kHeaderMagic) == 0 &&
                       mapHeaderLayout(wad, arena::ByteReader(header, sizeof header))) ||
                      mapPlainLayout(wad);
  if (!mapped) {
    r3xCloseWad(wad);
    return nullptr;
  }
  return wad;
}

void r3xCloseWad(R3xWad* wad) {
  if (wad == nullptr) {
    return;
  }
  // Every slot is passed to r3xCloseWadMember, which refuses those not open, so only open views
  // are unmapped.
  for (int i = 0; wad->slots != nullptr && i < wad->slotCount; ++i) {
    r3xCloseWadMember(&wad->slots[i]);
  }
  // Member views and the directory view are released before the mapping, and the mapping before
  // the file.
  if (wad->directoryView != nullptr) {
    unmapDirectory(wad);
  }
  if (wad->mapping != nullptr) {
    CloseHandle(wad->mapping);
  }
  if (wad->file != INVALID_HANDLE_VALUE) {
    CloseHandle(wad->file);
  }
  r3xFree(wad->slots);
  r3xFree(wad);
}

R3xWadMember* r3xOpenWadMember(R3xWad* wad, const char* name) {
  if (wad == nullptr || wad->directory == nullptr || name == nullptr || name[0] == '\0') {
    return nullptr;
  }
  R3xWadMember* slot = nullptr;
  // The first free slot is taken; with every slot open, no further member can be opened.
  for (int i = 0; i < wad->slotCount && slot == nullptr; ++i) {
    if (!wad->slots[i].open) {
      slot = &wad->slots[i];
    }
  }
  if (slot == nullptr) {
    return nullptr;
  }
  // On failure the slot is zeroed, so it stays free.
  if (!wad->lookup(wad, name, slot) || !rangeFitsFile(wad, slot->start, slot->end)) {
    *slot = R3xWadMember{};
    return nullptr;
  }
  slot->open = 1;
  slot->wad = wad;
  // Example with granularity 0x10000: start 0x12345 gives viewBase 0x10000, and reads then offset
  // the view by position - viewBase, 0x2345 at first.
  slot->viewBase = static_cast<std::size_t>(slot->start & wad->granularityMask);
  // An empty member on a granularity boundary has no bytes to map (0 would map to the file's end).
  const std::size_t viewBytes = slot->end - slot->viewBase;
  if (viewBytes > 0) {
    const std::uint64_t base = slot->viewBase;
    // The 64-bit base is split into the high and low words of the file offset.
    slot->view = static_cast<const std::uint8_t*>(
        MapViewOfFile(wad->mapping, FILE_MAP_READ, static_cast<DWORD>(base >> 32),
                      static_cast<DWORD>(base), viewBytes));
    if (slot->view == nullptr) {
      *slot = R3xWadMember{};
      return nullptr;
    }
  }
  return slot;
}

int r3xCloseWadMember(R3xWadMember* member) {
  // A second close of the same member returns R3X_WAD_REFUSED.
  if (member == nullptr || !member->open) {
    return R3X_WAD_REFUSED;
  }
  if (member->view != nullptr) {
    UnmapViewOfFile(member->view);
  }
  *member = R3xWadMember{};
  return R3X_WAD_DONE;
}

int r3xReadWadMember(R3xWadMember* member, void* buffer, std::int64_t count) {
  if (member == nullptr || !member->open || count < 0 ||
      static_cast<std::uint64_t>(count) > member->end - member->position) {
    return R3X_WAD_REFUSED;
  }
  // A zero count copies nothing, so an empty member that has no view can still be read.
  if (count > 0) {
    std::memcpy(buffer, member->view + (member->position - member->viewBase),
                static_cast<std::size_t>(count));
    member->position += static_cast<std::size_t>(count);
  }
  return R3X_WAD_DONE;
}

int r3xSeekWadMember(R3xWadMember* member, std::int64_t offset, int origin) {
  if (member == nullptr || !member->open) {
    return R3X_WAD_REFUSED;
  }
  const auto size = static_cast<std::int64_t>(member->size);
  const auto current = static_cast<std::int64_t>(member->position - member->start);
  std::int64_t target = 0;
  switch (origin) {
    case R3X_WAD_SEEK_SET:
      // From the start, offsets run from 0 to size - 1, so an empty member refuses every such
      // seek.
      if (offset < 0 || offset >= size) {
        return R3X_WAD_REFUSED;
      }
      target = offset;
      break;
    case R3X_WAD_SEEK_CUR:
      // Compared before adding, so a huge offset cannot overflow.
      if (offset < -current || offset >= size - current) {
        return R3X_WAD_REFUSED;
      }
      target = current + offset;
      break;
    case R3X_WAD_SEEK_END:
      if (offset < 0 || offset >= size) {
        return R3X_WAD_REFUSED;
      }
      // From the end, the offset counts back: 0 puts the position at the end, and size - 1 puts it
      // at byte 1.
      target = size - offset;
      break;
    default:
      return R3X_WAD_REFUSED;
  }
  member->position = member->start + static_cast<std::size_t>(target);
  return R3X_WAD_DONE;
}

std::int64_t r3xTellWadMember(const R3xWadMember* member) {
  if (member == nullptr || !member->open) {
    return R3X_WAD_NOT_OPEN;
  }
  return static_cast<std::int64_t>(member->position - member->start);
}

std::int64_t r3xWadMemberSize(const R3xWadMember* member) {
  if (member == nullptr || !member->open) {
    return R3X_WAD_NOT_OPEN;
  }
  return static_cast<std::int64_t>(member->size);
}

std::int32_t r3xGetWadEntry(const R3xWad* wad, std::uint32_t index, R3xWadEntry* entry) {
  if (wad == nullptr || wad->directory == nullptr || entry == nullptr || index >= wad->entryCount) {
    return R3X_ERR_FAILED;
  }
  // The name is null when a header-layout name does not end inside the directory.
  entry->name = entryName(wad, index);
  if (entry->name == nullptr) {
    return R3X_ERR_FAILED;
  }
  // A plain name may fill all 13 bytes without a NUL, so its length is bounded by the field.
  // Header-layout names were already found to end inside the directory.
  if (wad->entrySize == kPlainEntrySize) {
    const void* end = std::memchr(entry->name, 0, kPlainNameSize);
    entry->nameLength = end == nullptr
                            ? kPlainNameSize
                            : static_cast<std::size_t>(static_cast<const char*>(end) - entry->name);
  } else {
    entry->nameLength = std::strlen(entry->name);
  }
  entry->start = directoryU32(wad, std::uint64_t{index} * wad->entrySize);
  // The end comes from the next entry, or from the end word after the last, as in searchDirectory.
  entry->end = directoryU32(wad, (std::uint64_t{index} + 1) * wad->entrySize);
  // 0 on success, and R3X_ERR_FAILED when the member's range does not fit the file.
  return rangeFitsFile(wad, entry->start, entry->end) ? 0 : R3X_ERR_FAILED;
}
