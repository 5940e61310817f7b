// Files written whole or not at all: a write cut short by a full disk or the file-size limit
// leaves no cut file, or no cut piece of one, to pass for a whole one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// Writes `bytes` as the whole of the file at `path`, bytes flushed and the file closed before it
// counts as written. A file that cannot be written whole is removed. Only a regular file is
// written (OpenRegularFile): a pipe, a socket, a device or a folder at the path is left alone.
// False when it was not written, with errno saying why (DescribeFileError).
bool WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes);
// As WriteWholeFile, into a file made new at exactly `path` (CreateNewFile): false with errno
// EEXIST, and what stands there left alone, when anything stands at the path, a link included.
bool WriteNewWholeFile(const char* path, std::span<const std::uint8_t> bytes);

// Appends `text` to the open file, which nothing else writes through its buffer, whole or not at
// all: a write cut short is taken back (where the file can be cut, not a pipe). False when it was
// not written, with errno saying why.
bool AppendWhole(std::FILE* file, std::string_view text);

// The size of a file before KeepLastLines cut it, and the bytes of whole lines it kept.
struct KeptLines {
  std::uint64_t held;
  std::uint64_t kept;
};
// When the regular file at `path` holds more than `limit` bytes, keeps only the whole lines within
// its last `tail` bytes (`limit` at least twice `tail`): they are written over the file's start
// before the file is cut after them, so that an end at any moment loses none of them. Nothing when
// the file is no larger, or cannot be read, written or cut.
std::optional<KeptLines> KeepLastLines(const char* path, std::uint64_t limit, std::size_t tail);

}  // namespace platform
