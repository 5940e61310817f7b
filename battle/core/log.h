// The game's text log, "arena.log": one "%02d %s\n" line per call, written at once so that the
// log is complete even when the game ends abruptly, and whole: a line that cannot be written
// whole (a full disk, the file-size limit) is taken back and said on standard error, where it and
// the later lines go. The main thread and the socket thread log at once: each line is written,
// and the log switched to standard error, by one thread at a time.
// The log stays bounded whatever the server sends: a line that comes again at once is counted,
// not written again, and the count is written with the next other line or at CloseLog (a game
// that ends abruptly loses only the count still open, never a line); one game writes at most
// kLogGameBytes of lines, then one line saying the log is full, and at CloseLog how many lines it
// left out; and the earlier games' lines do not pile up (kLogCarriedBytes).
// Two games may log to one file: each line, and the cut of the earlier lines, is written under
// the file's lock, and a game whose file the other game has cut goes on in the new file at the
// name.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of lines one game writes, between OpenLog and CloseLog, before the log is full.
inline constexpr std::size_t kLogGameBytes = std::size_t{1} << 20;
// A log that holds more than kLogCarriedBytes at OpenLog keeps only the whole lines of its last
// kLogKeptBytes, which hold a whole game's lines, and says so in its next line; a link at the name
// (symbolic or hard) is appended through and never cut.
inline constexpr std::uint64_t kLogCarriedBytes = std::uint64_t{4} << 20;
inline constexpr std::size_t kLogKeptBytes = std::size_t{2} << 20;

// Opens the named file for appending; when that fails the lines go to standard error. A null
// name opens nothing.
void OpenLog(const char* fileName);
// Writes one line: the level in at least two digits, a blank, the formatted text (cut at 20000
// bytes). Nothing is written before OpenLog.
void LogPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes what is still counted and closes the log file; standard error is left open.
void CloseLog();
