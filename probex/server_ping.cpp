/*
 * Pings the server named in the dialog on a worker thread and reports the result back into the
 * dialog. StartPing copies the server text, clears the ping problem bits and flags in the shared
 * state, and starts PingThreadProc. That thread owns the job, sends kPingEchoes echoes through
 * PingServerOnce, and shows a running average, a time-out or no connection. The shared pingRunning
 * flag stops a second ping from starting while one runs. WaitForPing joins the last worker and
 * closes its handle; it must run before that handle is replaced and before the program ends.
 */
#include "probex/server_ping.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/icmp/icmp.h"
#include "platform/kernel/message_box.h"
#include "platform/kernel/thread.h"
#include "platform/winsock.h"
#include "probex/probex_state.h"
#include "probex/problem_report.h"
#include "probex/problem_word.h"
#include "probex/resource_ids.h"
#include "probex/system_facts.h"
#include "probex/text_format.h"

namespace {

constexpr WORD kWinsockVersion = 0x0101;
constexpr std::size_t kRequestSize = 64;
constexpr BYTE kRequestFill = 0xAA;
constexpr std::size_t kReplySize = 92;
constexpr std::size_t kNameBufferSize = 128;

// What one ping owns: the server text copied at the click and the dialog it reports to.
struct PingJob {
  HWND dialog;
  std::string serverText;
};

// Shows a warning box over the dialog and returns -1, the value PingServerOnce uses for a failed
// echo. Because timedOut stays clear, each setup error ends the ping as no connection.
int Complain(HWND dialog, const char* text) {
  MessageBoxA(dialog, text, "Probex", MB_ICONEXCLAMATION);
  return -1;
}

// The ping ends as "no connection".
void EndWithoutConnection(HWND dialog) {
  // NC goes into the result box, then the problem icon, then the no-connection bit, then a
  // rewritten report, in that order so the report sees the new bit.
  SetDlgItemTextA(dialog, kPingResultText, "NC");
  ShowResultIcon(dialog, kPingIcon, false);
  SetProblem(kProblemPingNoConnection);
  WriteProblemReport(dialog);
}

}  // namespace

void StartPing(HWND dialog) {
  ProbexState& state = Probex();
  // A click while a ping runs is ignored, and so is any click once the Winsock check has flagged a
  // problem.
  if (state.pingRunning.load() || (state.problemWord.load() & kProblemWinsock) != 0) {
    return;
  }
  HWND serverBox = GetDlgItem(dialog, kServerNameText);
  // Sized from the box's text length plus one for the terminator; an empty box gives a one-byte
  // buffer holding an empty string, which PingServerOnce rejects.
  std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(serverBox)) + 1);
  GetWindowTextA(serverBox, text.data(), static_cast<int>(text.size()));
  SetDlgItemTextA(dialog, kPingResultText, "PINGING");
  // Clears only the two ping bits, so problems found by the other checks stay in the word.
  state.problemWord.fetch_and(~(kProblemPingSlow | kProblemPingNoConnection));
  state.timedOut = false;
  state.pingRunning = true;
  // The previous worker has cleared the running flag as its last step.
  WaitForPing();
  // From here the worker owns the job and wraps it in a unique_ptr. The job is deleted here only
  // when the thread cannot be created, and the running flag is then cleared so a later click can
  // try again.
  auto* job = new PingJob{dialog, text.data()};
  state.pingThread = CreateThread(nullptr, 0, &PingThreadProc, job, 0, nullptr);
  if (state.pingThread == nullptr) {
    delete job;
    state.pingRunning = false;
  }
}

// Resolves the name, sends one 64-byte echo, and returns its round-trip time in milliseconds, or
// -1. A -1 with the state's timedOut flag set means the echo timed out, which the caller counts; a
// -1 without it means the server could not be reached or pinged at all.
int PingServerOnce(HWND dialog, HMODULE icmp, const char* serverText) {
  ProbexState& state = Probex();
  if (serverText == nullptr || *serverText == '\0') {
    return Complain(dialog, "NO SERVER NAME!");
  }
  // A name that the 128-byte buffer cannot hold is no server's name: it is not cut to fit.
  const std::size_t length = std::strlen(serverText);
  winsock::hostent* host = nullptr;
  // The name is copied into a local 128-byte buffer before lookup. A 127-character name fits with
  // its terminator; a 128-character name is never looked up and falls into the not-found branch.
  if (length < kNameBufferSize) {
    char name[kNameBufferSize];
    std::memcpy(name, serverText, length + 1);
    host = winsock::gethostbyname(name);
  }
  if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) {
    // The ping goes over IPv4 alone; an IPv6 address (it holds a colon) finds no address, and the
    // dialog's own text cannot say why.
    if (std::strchr(serverText, ':') != nullptr) {
      std::fprintf(stderr,
                   "probex: the server \"%s\" is an IPv6 address: the ping takes IPv4 addresses "
                   "and names\n",
                   serverText);
    }
    return Complain(dialog, "CAN'T FIND SERVER IP ADDRESS!");
  }
  IPAddr address = 0;
  // Only the first resolved address is pinged, and its bytes are copied unchanged.
  std::memcpy(&address, host->h_addr_list[0], sizeof address);

  // The three functions are looked up by name in the library the thread loaded; a library that
  // failed to load surfaces here, at the first echo.
  const auto create = reinterpret_cast<IcmpCreateFileProc>(GetProcAddress(icmp, "IcmpCreateFile"));
  const auto close = reinterpret_cast<IcmpCloseHandleProc>(GetProcAddress(icmp, "IcmpCloseHandle"));
  const auto send = reinterpret_cast<IcmpSendEchoProc>(GetProcAddress(icmp, "IcmpSendEcho"));
  if (create == nullptr || close == nullptr || send == nullptr) {
    return Complain(dialog, "UNABLE TO LOCATE ICMP.DLL FUNCTIONS!");
  }
  HANDLE handle = create();
  if (handle == INVALID_HANDLE_VALUE) {
    return Complain(dialog, "UNABLE TO PING!");
  }
  std::vector<BYTE> request(kRequestSize, kRequestFill);
  std::vector<BYTE> reply(kReplySize, 0);
  int result = -1;
  // A nonzero return means a reply arrived, and its record sits at the start of the buffer. Zero
  // with IP_REQ_TIMED_OUT marks a time-out; any other failure leaves the flag clear and so reads
  // as no connection.
  if (send(handle, address, request.data(), static_cast<WORD>(request.size()), nullptr,
           reply.data(), static_cast<DWORD>(reply.size()), kPingTimeoutMs) != 0) {
    ICMP_ECHO_REPLY record;
    std::memcpy(&record, reply.data(), sizeof record);
    result = static_cast<int>(record.RoundTripTime);
  } else if (GetLastError() == IP_REQ_TIMED_OUT) {
    state.timedOut = true;
    ++state.timeOutCount;
  }
  // The ICMP handle is closed on every path that opened it, before returning.
  close(handle);
  return result;
}

DWORD PingThreadProc(LPVOID parameter) {
  // Takes ownership of the job StartPing allocated, so it is freed on every return.
  const std::unique_ptr<PingJob> job(static_cast<PingJob*>(parameter));
  ProbexState& state = Probex();
  HWND dialog = job->dialog;
  winsock::WSADATA data{};
  // The worker starts its own sockets session for the name lookups and ends it only if start-up
  // succeeded.
  const bool started = Facts().SocketsStartup(kWinsockVersion, data) == 0;
  // A library that does not load is found by the first echo.
  HMODULE icmp = LoadLibraryA("ICMP.DLL");
  SetDlgItemTextA(dialog, kReportText, "");
  // Reset for each run; PingServerOnce adds one for each timed-out echo.
  state.timeOutCount = 0;
  // Timed-out echoes count as time-outs and are not added: the average is over the answers.
  DWORD sum = 0;
  DWORD answers = 0;
  bool connected = true;
  for (int echo = 0; echo < kPingEchoes; ++echo) {
    const int roundTrip = PingServerOnce(dialog, icmp, job->serverText.c_str());
    if (roundTrip == -1 && !state.timedOut) {
      EndWithoutConnection(dialog);
      connected = false;
      break;
    }
    if (state.timedOut) {
      SetDlgItemTextA(dialog, kPingResultText, "TO");
    } else {
      // For example, echoes of 40 ms, a time-out and 60 ms show 40ms, then TO, then 50ms, leaving
      // answers at 2 and one time-out counted.
      sum += static_cast<DWORD>(roundTrip);
      ++answers;
      SetDlgItemTextA(dialog, kPingResultText,
                      FormatText("%dms", static_cast<int>(sum / answers)).c_str());
    }
    // Cleared after each echo so the next one starts with no time-out recorded.
    state.timedOut = false;
  }
  state.timedOut = false;
  if (connected) {
    const DWORD average = answers != 0 ? sum / answers : 0;
    // The ping is slow if the answered echoes average more than kSlowestAveragePingMs, or if more
    // than kMostTimeOuts echoes timed out; with no answers at all, only the time-out count
    // decides.
    const bool slow = (answers != 0 && average > kSlowestAveragePingMs) ||
                      state.timeOutCount.load() > kMostTimeOuts;
    if (slow) {
      SetProblem(kProblemPingSlow);
    }
    ShowResultIcon(dialog, kPingIcon, !slow);
    // Without a single answer there is no time to show.
    SetDlgItemTextA(dialog, kPingResultText,
                    answers != 0 ? FormatText("%dms", static_cast<int>(average)).c_str() : "TO");
    WriteProblemReport(dialog);
  }
  if (started) {
    winsock::WSACleanup();
  }
  if (icmp != nullptr) {
    FreeLibrary(icmp);
  }
  // Cleared last, after the report and the cleanup, so a new click is accepted only once this
  // worker is about to return.
  state.pingRunning = false;
  return 0;
}

// Blocks until the last worker thread ends, then closes and forgets its handle; does nothing when
// no thread was started or it has already been joined.
void WaitForPing() {
  ProbexState& state = Probex();
  if (state.pingThread != nullptr) {
    WaitForSingleObject(state.pingThread, INFINITE);
    CloseHandle(state.pingThread);
    state.pingThread = nullptr;
  }
}
