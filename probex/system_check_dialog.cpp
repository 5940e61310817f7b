#include "probex/system_check_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/file_kind.h"
#include "base/unique_file.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_resources.h"
#include "platform/window/window_class.h"
#include "probex/probex_state.h"
#include "probex/problem_report.h"
#include "probex/resource_ids.h"
#include "probex/server_ping.h"
#include "probex/system_checks.h"

namespace {

constexpr char kServerNameFile[] = "ip.dat";

void OpenDialog(HWND dialog) {
  ProbexState& state = Probex();
  state.dialog = dialog;
  state.passIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(kPassIcon));
  state.problemIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(kProblemIcon));
  state.programIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(kProgramIcon));
  ReadServerName(dialog);
  RunSystemChecks(dialog);
  CheckDirectX(dialog);
  CheckWinsock(dialog);
  WriteProblemReport(dialog);
  SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(state.programIcon));
  SendMessageA(dialog, DM_SETDEFID, kPingButton, 0);
}

}  // namespace

void ReadServerName(HWND dialog) {
  // Told by its kind before it is opened, so that a FIFO is not held on for a writer.
  struct stat status {};
  const bool found = ::stat(kServerNameFile, &status) == 0;
  if (!found && errno == ENOENT) {
    SetDlgItemTextA(dialog, kServerNameText, kDefaultServerName);
    return;
  }
  const int descriptor = found && S_ISREG(status.st_mode)
                             ? ::open(kServerNameFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                             : -1;
  if (descriptor < 0) {
    const std::string why =
        found && !S_ISREG(status.st_mode)
            ? std::string("it is ") + arena::NotRegularKind(status.st_mode) + ", not a file"
            : std::strerror(errno);
    std::fprintf(stderr, "probex: %s cannot be read: %s: the default server name is shown\n",
                 kServerNameFile, why.c_str());
    SetDlgItemTextA(dialog, kServerNameText, kDefaultServerName);
    return;
  }
  // The first word, after white space; the file is closed as soon as the word is read, not
  // held open.
  const arena::UniqueFile file(::fdopen(descriptor, "r"));
  std::string name;
  if (file == nullptr) {
    ::close(descriptor);
  } else {
    int c = EOF;
    while ((c = std::getc(file.get())) != EOF && std::isspace(c)) {
    }
    for (; c != EOF && !std::isspace(c) && name.size() <= kLongestServerName;
         c = std::getc(file.get())) {
      name += static_cast<char>(c);
    }
  }
  if (name.size() > kLongestServerName) {
    std::fprintf(stderr,
                 "probex: %s: its first word is longer than %zu characters, longer than a host "
                 "name: the server-name box is left empty\n",
                 kServerNameFile, kLongestServerName);
    name.clear();
  }
  SetDlgItemTextA(dialog, kServerNameText, name.c_str());
}

std::intptr_t SystemCheckDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      OpenDialog(dialog);
      // The dialog manager sets the focus.
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kIdOk:
        case kIdCancel:
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        case kPingButton:
          StartPing(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_QUERYDRAGICON:
      return reinterpret_cast<std::intptr_t>(Probex().programIcon);
    case WM_DESTROY: {
      // The pass and problem icons are handles here as well, and go with the program's icon.
      ProbexState& state = Probex();
      for (HICON icon : {state.programIcon, state.passIcon, state.problemIcon}) {
        DestroyIcon(icon);
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
  DialogBoxParamA(instance, MAKEINTRESOURCEA(kSystemCheckDialog), nullptr, &SystemCheckDlgProc, 0);
  // A ping still running reports into a dialog that is gone; it ends within its time-outs.
  WaitForPing();
  return 0;
}
