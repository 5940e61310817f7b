#include "battle/controls/key_binding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "base/byte_reader.h"
#include "base/unique_file.h"
#include "battle/controls/built_in_key_bindings.h"
#include "battle/core/log.h"
#include "platform/kernel/file.h"

namespace {

constexpr std::size_t kHeaderBytes = 8;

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
    // A missing file passes in silence; what stands at the name and is no file is named.
    if (errno == EISDIR || errno == ENXIO) {
      LogUnused(fileName, platform::DescribeFileError(errno));
    }
    return nullptr;
  }
  std::uint8_t header[kHeaderBytes];
  arena::ByteReader headerReader(header, std::fread(header, 1, sizeof header, file.get()));
  const std::uint32_t version = headerReader.U32();
  const std::uint32_t count = headerReader.U32();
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
      LogUnused(fileName, "it is damaged: it ends inside its records");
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
