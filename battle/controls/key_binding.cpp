#include "battle/controls/key_binding.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/unique_file.h"
#include "battle/controls/built_in_key_bindings.h"
#include "battle/core/log.h"
#include "platform/kernel/file.h"

namespace {

constexpr std::size_t kHeaderBytes = 8;
// Records read from the file in one call when most of them may be left out.
constexpr std::size_t kRecordsReadAtOnce = 1024;
// The most bytes a table of the file's records and its terminating record may take: the 2 GB of
// a 32-bit process's own addresses, which the game's table fits in. A file that counts more
// records is refused unread, as an allocation of its table fails there, rather than read through
// for the few rows a look-up finds.
constexpr std::uint64_t kMostTableBytes = std::uint64_t{1} << 31;

KeyBinding ReadBinding(arena::ByteReader& reader) {
  KeyBinding binding{};
  binding.group = reader.I32();
  for (KeyChord& chord : binding.chords) {
    chord.code = reader.I32();
    chord.device = reader.I32();
    chord.modifiers = reader.I32();
  }
  binding.flags = reader.I32();
  binding.pressCommand = reader.I32();
  binding.releaseCommand = reader.I32();
  return binding;
}

// Says why the file is not used; the built-in bindings then serve.
void LogUnused(const char* fileName, const std::string& reason) {
  LogPrintf(0, "%s not used: %s; the built-in key bindings serve", fileName, reason.c_str());
}

// The bytes from the current offset to the file's end, or nothing where that is unknown.
std::optional<std::uint64_t> RemainingBytes(std::FILE* file) {
  const long offset = std::ftell(file);
  if (offset < 0 || std::fseek(file, 0, SEEK_END) != 0) {
    return std::nullopt;
  }
  const long end = std::ftell(file);
  if (end < offset || std::fseek(file, offset, SEEK_SET) != 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(end - offset);
}

// Appends the built-in rows after the file's `count` rows, without the chords the file binds.
void AppendBuiltInRows(KeyBinding* table, std::size_t count) {
  for (std::size_t row = count; row < kBuiltInKeyBindingRows; ++row) {
    KeyBinding binding = kBuiltInKeyBindings[row];
    for (KeyChord& chord : binding.chords) {
      const bool boundInFile = std::any_of(table, table + count, [&](const KeyBinding& own) {
        return std::find(own.chords.begin(), own.chords.end(), chord) != own.chords.end();
      });
      if (boundInFile) {
        chord = kNoChord;
      }
    }
    table[row] = binding;
  }
}

// Says that the file is there but its bytes cannot be read; the built-in bindings then serve.
void LogUnreadable(const char* fileName) {
  LogUnused(fileName, std::string("it cannot be read: ") + std::strerror(errno));
}

// Says why the records' bytes ran out: a failed read, or a file cut since its size was taken.
void ReportShortRecords(const char* fileName, std::FILE* file) {
  if (std::ferror(file) != 0) {
    LogUnreadable(fileName);
  } else {
    LogUnused(fileName, "it is damaged: it ends inside its records");
  }
}

// The place of a chord among those the input poll can ask for (a keyboard scan code, or a
// joystick button or hat direction, with any of the modifier combinations); nothing for a chord
// no key or button ever makes.
std::optional<std::size_t> AskedChordIndex(const KeyChord& chord) {
  const std::int32_t everyModifier = kShift | kCtrl | kAlt;
  if ((chord.modifiers & ~everyModifier) != 0 || chord.code < 0) {
    return std::nullopt;
  }
  // Alt's bit folded down beside Shift's and Ctrl's.
  const auto modifiers = static_cast<std::size_t>((chord.modifiers & (kShift | kCtrl)) |
                                                  ((chord.modifiers & kAlt) != 0 ? 4 : 0));
  const auto code = static_cast<std::size_t>(chord.code);
  if (chord.device == kKeyboardDevice && code < kKeyboardCodes) {
    return modifiers * (kKeyboardCodes + kJoystickCodes) + code;
  }
  if (chord.device == kJoystickDevice && code < kJoystickCodes) {
    return modifiers * (kKeyboardCodes + kJoystickCodes) + kKeyboardCodes + code;
  }
  return std::nullopt;
}

// The rows of a file of more records than chords that a look-up can find, in the file's order:
// each row with a chord no earlier row binds, up to the first row that ends the table (a
// negative group). The log says how many are left out.
KeyBindingTable LoadFoundKeyBindings(const char* fileName, std::FILE* file, std::uint32_t count) {
  KeyBindingTable table(new (std::nothrow) KeyBinding[kMostFoundKeyBindings + 1]());
  if (!table) {
    LogUnused(fileName, "no memory for its records");
    return nullptr;
  }
  std::bitset<kMostFoundKeyBindings> bound;
  std::size_t kept = 0;
  std::vector<std::uint8_t> block(kKeyBindingBytes * kRecordsReadAtOnce);
  std::uint32_t read = 0;
  bool ended = false;
  while (read < count && !ended && !bound.all()) {
    const std::size_t records = std::min<std::size_t>(count - read, kRecordsReadAtOnce);
    arena::ByteReader reader(block.data(),
                             std::fread(block.data(), 1, records * kKeyBindingBytes, file));
    for (std::size_t i = 0; i < records && !ended; ++i) {
      const KeyBinding binding = ReadBinding(reader);
      if (!reader.ok()) {
        ReportShortRecords(fileName, file);
        return nullptr;
      }
      ended = binding.group < 0;
      bool found = false;
      for (const KeyChord& chord : binding.chords) {
        const std::optional<std::size_t> index = AskedChordIndex(chord);
        if (!ended && index && !bound[*index]) {
          bound.set(*index);
          found = true;
        }
      }
      if (found) {
        table[kept++] = binding;
      }
    }
    read += static_cast<std::uint32_t>(records);
  }
  table[kept].group = -1;
  LogPrintf(0,
            "%s: %zu of its %u records are kept; no key or button can reach the others (their "
            "chords are bound before them, or no key makes them, or they follow the end of the "
            "table)",
            fileName, kept, count);
  return table;
}

}  // namespace

void FreeKeyBindings(KeyBinding* table) {
  if (table != kBuiltInKeyBindings.data()) {
    delete[] table;
  }
}

KeyBindingTable LoadKeyBindings(const char* fileName) {
  // Only a regular file: a pipe would hold the game up until it had a writer.
  const arena::UniqueFile file(platform::OpenRegularFile(fileName, "rb"));
  if (!file) {
    // A missing file passes in silence; one that is there but cannot be opened is named, and so
    // is what stands at the name and is no file.
    if (errno != ENOENT) {
      LogUnused(fileName, platform::DescribeFileError(errno));
    }
    return nullptr;
  }
  std::uint8_t header[kHeaderBytes];
  arena::ByteReader headerReader(header, std::fread(header, 1, sizeof header, file.get()));
  const std::uint32_t version = headerReader.U32();
  const std::uint32_t count = headerReader.U32();
  if (std::ferror(file.get()) != 0) {
    LogUnreadable(fileName);
    return nullptr;
  }
  if (!headerReader.ok()) {
    LogUnused(fileName, "it is damaged: shorter than its header");
    return nullptr;
  }
  if (version != 0) {
    LogUnused(fileName, "it is damaged: its version is not 0");
    return nullptr;
  }
  // The file's size bounds what is read and held: a count it cannot hold is refused unread.
  const std::uint64_t needed = std::uint64_t{count} * kKeyBindingBytes;
  const std::optional<std::uint64_t> remaining = RemainingBytes(file.get());
  if (!remaining || *remaining < needed) {
    LogUnused(fileName, "it is damaged: it counts " + std::to_string(count) +
                            " records, more than its size holds");
    return nullptr;
  }
  if ((std::uint64_t{count} + 1) * kKeyBindingBytes > kMostTableBytes) {
    LogUnused(fileName, "it counts " + std::to_string(count) +
                            " records, more than a table in memory can hold");
    return nullptr;
  }
  // More records than there are chords to ask for hold rows no look-up can find: only those it
  // can find are kept.
  if (count > kMostFoundKeyBindings) {
    return LoadFoundKeyBindings(fileName, file.get(), count);
  }
  const std::size_t rows = std::max<std::size_t>(count, kBuiltInKeyBindingRows);
  // Zero-filled: the terminating record is read whole by whoever copies the table.
  KeyBindingTable table(new (std::nothrow) KeyBinding[rows + 1]());
  if (!table) {
    LogUnused(fileName, "no memory for its records");
    return nullptr;
  }
  for (std::size_t row = 0; row < count; ++row) {
    std::uint8_t record[kKeyBindingBytes];
    arena::ByteReader reader(record, std::fread(record, 1, sizeof record, file.get()));
    table[row] = ReadBinding(reader);
    if (!reader.ok()) {
      ReportShortRecords(fileName, file.get());
      return nullptr;
    }
  }
  AppendBuiltInRows(table.get(), count);
  table[rows].group = -1;
  return table;
}

const KeyBinding* FindKeyBinding(const KeyBinding* table, std::int32_t device, std::int32_t code,
                                 std::int32_t modifiers) {
  if (table == nullptr || table[0].group < 0) {
    return nullptr;
  }
  const KeyChord wanted{code, device, modifiers};
  for (const KeyBinding* binding = table;; ++binding) {
    if (std::find(binding->chords.begin(), binding->chords.end(), wanted) !=
        binding->chords.end()) {
      return binding;
    }
    if (binding[1].group < 0) {
      return nullptr;
    }
  }
}
