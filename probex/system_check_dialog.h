// The program's one dialog and its entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/module.h"
#include "platform/kernel/types.h"
#include "platform/window/handles.h"

// Shown in the server-name box when there is no "ip.dat": the game server's host name, which
// runs on this machine for the project's own server.
inline constexpr const char* kDefaultServerName = "localhost";

std::intptr_t SystemCheckDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The longest first word of "ip.dat" taken for the server's name: a host name's longest (253)
// fits.
inline constexpr std::size_t kLongestServerName = 255;

// The first word of "ip.dat", whole, into the server-name box, or the default name when there is
// no such file; a file without a word leaves the box empty. A folder, FIFO, socket or device there,
// or a file that cannot be opened, is said on standard error and the default name shown; a first
// word longer than kLongestServerName is said and leaves the box empty, read no further.
void ReadServerName(HWND dialog);
// Runs the dialog and returns 0.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
