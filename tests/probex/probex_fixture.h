// A system check dialog over a machine whose facts the test gives: by default one that passes
// every check. The working folder is a fresh scratch folder (for "ip.dat").
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_resources.h"
#include "platform/kernel/message_box.h"
#include "platform/window/window.h"
#include "probex/probex_state.h"
#include "probex/resource_ids.h"
#include "probex/resources.h"
#include "probex/server_ping.h"
#include "probex/system_check_dialog.h"
#include "probex/system_facts.h"
#include "tests/support/scoped_window_system.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"

namespace probex_test {

// Each override hands back the matching public field, so a test changes one field before Open() to
// steer one check.
class FakeFacts : public SystemFacts {
 public:
  DWORD Version() override { return version; }
  bool DiskFreeSpace(DWORD& sectorsPerCluster, DWORD& bytesPerSector, DWORD& freeClusters,
                     DWORD& totalClusters) override {
    sectorsPerCluster = diskSectorsPerCluster;
    bytesPerSector = diskBytesPerSector;
    freeClusters = diskFreeClusters;
    totalClusters = diskTotalClusters;
    return diskReadable;
  }
  void MemoryStatus(MEMORYSTATUSEX& status) override {
    // The first member is the structure's own size, then a memory load of 0, then total and
    // available physical memory; every later member is zeroed.
    status = MEMORYSTATUSEX{sizeof(MEMORYSTATUSEX), 0, totalPhys, availPhys};
  }
  void SystemInfo(SYSTEM_INFO& info) override {
    // The whole structure is zeroed first, so the fields the fake does not set read as zero rather
    // than whatever the caller held.
    info = SYSTEM_INFO{};
    info.wProcessorArchitecture = architecture;
    info.dwProcessorType = processorType;
  }
  DWORD ProcessorMhz() override { return mhz; }
  DWORD CpuType() override { return cpuType; }
  int SocketsStartup(WORD /*version*/, winsock::WSADATA& data) override {
    data = winsock::WSADATA{};
    data.wHighVersion = socketsHighVersion;
    // The description is copied with its terminator into the structure's fixed szDescription
    // array.
    std::strcpy(data.szDescription, socketsDescription);
    // A nonzero result makes startup report failure; the ping test sets 10092 to fail the Windows
    // Sockets check.
    return socketsStartupResult;
  }

  // Windows 95 4.0, build 950.
  DWORD version = 0x83B60004;
  // 8 sectors of 512 bytes give 4096 bytes per cluster, so 1 << 20 free clusters are 4 GiB free of
  // 8 GiB in total.
  DWORD diskSectorsPerCluster = 8;
  DWORD diskBytesPerSector = 512;
  DWORD diskFreeClusters = 1 << 20;
  DWORD diskTotalClusters = 2 << 20;
  bool diskReadable = true;
  // 64 MiB of physical memory in total, 32 MiB of it available.
  std::uint64_t totalPhys = 64u << 20;
  std::uint64_t availPhys = 32u << 20;
  WORD architecture = PROCESSOR_ARCHITECTURE_INTEL;
  DWORD processorType = PROCESSOR_INTEL_PENTIUM;
  DWORD mhz = 200;
  DWORD cpuType = 5;
  WORD socketsHighVersion = 0x0101;
  const char* socketsDescription = "Test sockets";
  int socketsStartupResult = 0;
};

class ProbexTest : public testing::Test {
 protected:
  // working_ takes scratch_.Path(), which works only because scratch_ is declared, and so built,
  // before working_. scopedFacts_ installs facts_ as the machine the checks read.
  ProbexTest() : working_(scratch_.Path()), scopedFacts_(facts_) {
    RegisterProbexResources();
    platform::ClearShownMessageBoxes();
    // The problem bits live in shared Probex() state and would otherwise carry over from an
    // earlier test.
    Probex().problemWord = 0;
  }
  ~ProbexTest() override {
    // Any ping worker must end before the dialog is destroyed and before the members, such as the
    // window system, are torn down after this body.
    WaitForPing();
    if (dialog_ != nullptr) {
      DestroyWindow(dialog_);
    }
  }

  // Opens the dialog, which runs every check over the facts.
  void Open() {
    // The dialog has no owner and no instance; creating it runs SystemCheckDlgProc over the facts.
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSystemCheckDialog), nullptr,
                                 &SystemCheckDlgProc, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  // Opens the dialog and forgets what its checks found, for a test of one check.
  void OpenClean() {
    Open();
    Probex().problemWord = 0;
  }
  std::string Text(int id) const {
    HWND control = GetDlgItem(dialog_, id);
    // The buffer holds the length plus one for the terminator. The resize trims the string to the
    // count GetWindowTextA copied, so no NUL is left at its end: "100ms" gets 6 bytes and keeps 5.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  int Icon(int id) const { return platform::DialogIconId(dialog_, id); }
  // Clicks the control at its centre, as the mouse does.
  void ClickControl(int id) {
    for (const platform::DialogControlTemplate& control : SystemCheckControls()) {
      if (control.id == id) {
        // Templates are in dialog units, so the centre is scaled to pixels. A control at x 10 with
        // width 20 centres at 20 units, which is 20 * k pixels; halving uses integer division.
        const int k = platform::kPixelsPerDialogUnit;
        const LPARAM centre = MakeMouseLParam((control.x + control.width / 2) * k,
                                              (control.y + control.height / 2) * k);
        // The press and release go to the dialog window itself with the point in its own
        // coordinates; an id with no template sends nothing.
        SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        SendMessageA(dialog_, WM_LBUTTONUP, 0, centre);
      }
    }
  }
  // Types the characters into the dialog, as the keyboard does.
  void Type(const std::string& characters) {
    for (const char character : characters) {
      // The cast keeps bytes above 127 from turning into a negative wParam. The tests use '\b' to
      // erase, '\t' to move the focus and '\r' for Enter.
      SendMessageA(dialog_, WM_CHAR, static_cast<unsigned char>(character), 0);
    }
  }
  // problemWord is atomic and may be written by the ping worker while a test reads it.
  DWORD Word() const { return Probex().problemWord.load(); }

  FakeFacts facts_;
  test_support::ScopedWindowSystem windows_;
  test_support::ScratchFolder scratch_;
  test_support::ScopedWorkingFolder working_;
  ScopedSystemFacts scopedFacts_;
  HWND dialog_ = nullptr;
};

}  // namespace probex_test
