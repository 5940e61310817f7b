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
// As WriteWholeFile, into exactly the file that stands at `path`, or one made there: a symbolic
// link, or a file that has other names too (a hard link), is left alone, with errno EMLINK, so that
// no file of another name is replaced through it.
bool WriteWholeFileAtName(const char* path, std::span<const std::uint8_t> bytes);

// Appends `text` to the log file at `path`, open for appending as `file`, which nothing else
// writes through its buffer, whole or not at all: a write cut short is taken back (where the file
// can be cut, not a pipe). The line is written under an exclusive lock of the file (flock), which
// KeepLastLines takes too, so that no other game's line or cut comes between. A file that has no
// link left (a cut has put a new file at the path) is opened anew at the path first, `file`
// closed and replaced. False when it was not written, with errno saying why; `file` is then still
// open.
bool AppendWhole(std::FILE*& file, const char* path, std::string_view text);

// The size of a file before KeepLastLines cut it, and the bytes of whole lines it kept.
struct KeptLines {
  std::uint64_t held;
  std::uint64_t kept;
};
// When the file at `path` holds more than `limit` bytes, keeps only the whole lines within its
// last `tail` bytes (`limit` at least twice `tail`), a last line without its line end given one:
// they are written to a new file beside it, with its owner, group and permissions, which is then
// renamed over it, so that an end at any moment, or a write that fails, leaves the old file
// whole. A file whose bytes this process may not read keeps no lines. Only a regular file of one
// link that stands at the name is cut, under the lock that AppendWhole takes: a symbolic link or
// a file of other names is left whole. Nothing when the file is no larger, is not cut, or the new
// file cannot be written or take the old one's place.
std::optional<KeptLines> KeepLastLines(const char* path, std::uint64_t limit, std::size_t tail);

}  // namespace platform
