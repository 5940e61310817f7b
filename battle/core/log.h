// The game's text log, "arena.log": one "%02d %s\n" line per call, written at once so that the
// log is complete even when the game ends abruptly, and whole: a line that cannot be written
// whole (a full disk, the file-size limit) is taken back and said on standard error, where it and
// the later lines go. The main thread and the socket thread log at once: each line is written,
// and the log switched to standard error, by one thread at a time.
#pragma once

// Opens the named file for appending; when that fails the lines go to standard error. A null
// name opens nothing.
void OpenLog(const char* fileName);
// Writes one line: the level in at least two digits, a blank, the formatted text (cut at 20000
// bytes). Nothing is written before OpenLog.
void LogPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Closes the log file; standard error is left open.
void CloseLog();
