/*
 * Tests the dialog's server ping against a fake ICMP library swapped in for the platform's own.
 * The fake lives in a function-local static shared by the test thread and the ping worker, guarded
 * by its mutex and reset by the fixture. Each FakeSend records its destination and the text of the
 * ping-result box at that moment, then plays the scripted outcome; it can also be held to freeze
 * the worker mid-ping. Most tests run a ping to its end with Ping(), then check the echoes, box
 * text, icon, problem word, report and message boxes.
 */
#include "probex/server_ping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/backend/display_backend.h"
#include "platform/icmp/icmp.h"
#include "platform/system_library/system_library.h"
#include "probex/problem_word.h"
#include "tests/probex/probex_fixture.h"
#include "tests/support/test_files.h"

namespace probex_test {
namespace {

// What one fake echo does.
struct Echo {
  // A reply carries roundTrip; a time-out and a failure both make the send return 0, with
  // different last errors.
  enum Kind { kReply, kTimeOut, kFail } kind;
  DWORD roundTrip = 0;
};

// The fake ICMP library's script and record. Echoes beyond the script reply in 10 ms.
struct FakeIcmp {
  // Guards every field below; changed is waited on with this mutex.
  std::mutex mutex;
  std::vector<Echo> script;
  bool refuseHandle = false;
  // The ping-result box's text at each echo, and the destination of each.
  std::vector<std::string> shownBefore;
  std::vector<IPAddr> destinations;
  HWND dialog = nullptr;
  // How long each echo takes.
  std::chrono::milliseconds delay{0};
  // While set, an echo waits until it is cleared.
  bool hold = false;
  // The worker sets this while it sits inside FakeSend, so a test can wait until an echo is under
  // way.
  bool holding = false;
  std::condition_variable changed;
};

// A function-local static exists before first use and outlives every test, so only the fixture
// constructor resets it.
FakeIcmp& Fake() {
  static FakeIcmp fake;
  return fake;
}

// Only the handle's identity matters: FakeCreate returns it, and FakeClose and FakeSend check it.
HANDLE const kFakeHandle = reinterpret_cast<HANDLE>(std::uintptr_t{0x1C3});

// An invalid handle is the refusal case that the tests expect to end as "UNABLE TO PING!".
HANDLE FakeCreate() { return Fake().refuseHandle ? INVALID_HANDLE_VALUE : kFakeHandle; }

BOOL FakeClose(HANDLE handle) { return handle == kFakeHandle ? TRUE : FALSE; }

DWORD FakeSend(HANDLE handle, IPAddr destination, LPVOID request, WORD requestSize,
               IP_OPTION_INFORMATION* /*options*/, LPVOID reply, DWORD replySize, DWORD timeout) {
  FakeIcmp& fake = Fake();
  // The delay is slept before the lock is taken, so the dialog thread can still read the fake
  // meanwhile.
  std::this_thread::sleep_for(fake.delay);
  std::unique_lock lock(fake.mutex);
  fake.holding = true;
  // The notify comes before the wait, so a test waiting for holding wakes while this echo is held.
  fake.changed.notify_all();
  fake.changed.wait(lock, [&] { return !fake.hold; });
  fake.holding = false;
  EXPECT_EQ(handle, kFakeHandle);
  // These checks fix the request the dialog sends: 64 bytes with 0xAA as the last byte, a 92-byte
  // reply buffer and a 2000 ms time-out.
  EXPECT_EQ(requestSize, 64);
  EXPECT_EQ(static_cast<BYTE*>(request)[63], 0xAA);
  EXPECT_EQ(replySize, 92u);
  EXPECT_EQ(timeout, 2000u);
  char shown[64] = {};
  // The box holds what the previous echo left, so entry 0 is the text before any result and entry
  // i follows echo i - 1.
  GetWindowTextA(GetDlgItem(fake.dialog, kPingResultText), shown, sizeof shown);
  fake.shownBefore.push_back(shown);
  fake.destinations.push_back(destination);
  // The index is the number of destinations recorded so far minus one, so the third echo reads
  // script entry 2.
  const std::size_t index = fake.destinations.size() - 1;
  const Echo echo = index < fake.script.size() ? fake.script[index] : Echo{Echo::kReply, 10};
  if (echo.kind == Echo::kTimeOut) {
    SetLastError(IP_REQ_TIMED_OUT);
    // The two error codes are what separate a time-out ("TO") from a failed connection ("NC") in
    // the tests.
    return 0;
  }
  if (echo.kind == Echo::kFail) {
    SetLastError(IP_GENERAL_FAILURE);
    return 0;
  }
  ICMP_ECHO_REPLY record{};
  record.Address = destination;
  record.RoundTripTime = echo.roundTrip;
  // A single reply record is copied into the caller's buffer, and the return value counts it as
  // one reply.
  std::memcpy(reply, &record, sizeof record);
  return 1;
}

// These names are the ones the fake ICMP library answers to, and each is cast to the table's
// FARPROC type.
const platform::SystemLibrarySymbol kFakeSymbols[] = {
    {"IcmpCreateFile", reinterpret_cast<FARPROC>(&FakeCreate)},
    {"IcmpSendEcho", reinterpret_cast<FARPROC>(&FakeSend)},
    {"IcmpCloseHandle", reinterpret_cast<FARPROC>(&FakeClose)},
};

// The layer's libraries with the fake ICMP library in place of its own, or with none.
std::vector<platform::SystemLibrary> LibrariesWithFakeIcmp(bool withIcmp) {
  std::vector<platform::SystemLibrary> libraries;
  for (const platform::SystemLibrary& library : platform::DefaultSystemLibraries()) {
    // The real ICMP.DLL entry is dropped by name, so without withIcmp the library is missing; the
    // tests expect that to show "UNABLE TO LOCATE ICMP.DLL FUNCTIONS!".
    if (std::string_view(library.name) != "ICMP.DLL") {
      libraries.push_back(library);
    }
  }
  if (withIcmp) {
    libraries.push_back({"ICMP.DLL", {}, kFakeSymbols});
  }
  return libraries;
}

std::vector<Echo> Replies(int count, DWORD roundTrip) {
  return std::vector<Echo>(static_cast<std::size_t>(count), Echo{Echo::kReply, roundTrip});
}

// Joins scripts in order: Replies(5, 200) + Replies(5, 400) is ten echoes.
std::vector<Echo> operator+(std::vector<Echo> first, const std::vector<Echo>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<Echo> TimeOuts(int count) {
  return std::vector<Echo>(static_cast<std::size_t>(count), Echo{Echo::kTimeOut});
}

class ServerPing : public ProbexTest {
 protected:
  ServerPing() {
    libraries_ = std::make_unique<platform::ScopedSystemLibraries>(LibrariesWithFakeIcmp(true));
    FakeIcmp& fake = Fake();
    // Resets the static fake under its lock, since it still holds what the previous test left.
    std::lock_guard lock(fake.mutex);
    fake.script.clear();
    fake.refuseHandle = false;
    fake.shownBefore.clear();
    fake.destinations.clear();
    fake.hold = false;
    fake.delay = std::chrono::milliseconds(0);
  }

  // Runs one ping of the server to its end.
  void Ping(const char* server, std::vector<Echo> script) {
    // An open dialog is reused, so the cases in one loop ping through the same window.
    if (dialog_ == nullptr) {
      Open();
    }
    {
      std::lock_guard lock(Fake().mutex);
      Fake().script = std::move(script);
      Fake().dialog = dialog_;
    }
    SetDlgItemTextA(dialog_, kServerNameText, server);
    Click();
    // The wait blocks until the worker ends, so every check after it sees the final state.
    WaitForPing();
  }
  // Sends the same command the "Ping Server" button sends when clicked.
  void Click() { SendMessageA(dialog_, WM_COMMAND, kPingButton, 0); }
  std::size_t Echoes() {
    std::lock_guard lock(Fake().mutex);
    return Fake().destinations.size();
  }
  std::vector<std::string> Shown() {
    std::lock_guard lock(Fake().mutex);
    return Fake().shownBefore;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    // Every box must be an exclamation box captioned "Probex", so only the texts are handed back
    // for comparison.
    for (const auto& box : platform::ShownMessageBoxes()) {
      EXPECT_EQ(box.caption, "Probex");
      EXPECT_EQ(box.type, MB_ICONEXCLAMATION);
      texts.push_back(box.text);
    }
    return texts;
  }

  std::unique_ptr<platform::ScopedSystemLibraries> libraries_;
};

TEST_F(ServerPing, TenRepliesOf100MsShow100MsAfterEachAndPass) {
  Ping("127.0.0.1", Replies(10, 100));
  ASSERT_EQ(Echoes(), 10u);
  const std::vector<std::string> shown = Shown();
  // The first reading comes before any echo has answered; each later reading shows the previous
  // echo's 100 ms.
  EXPECT_EQ(shown[0], "PINGING");
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i], "100ms") << i;
  }
  EXPECT_EQ(Text(kPingResultText), "100ms");
  EXPECT_EQ(Icon(kPingIcon), kPassIcon);
  EXPECT_EQ(Word(), 0u);
  EXPECT_EQ(Text(kReportText), "Everything seems to be ok.....Start Kelvane\r\n");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(Probex().pingRunning.load());
}

TEST_F(ServerPing, AveragesTimeOutsAndTheVerdict) {
  struct Case {
    const char* name;
    std::vector<Echo> script;
    const char* result;
    bool slow;
  };
  // Averages: (5 × 200 + 5 × 400) / 10 = 300 passes, while (9 × 300 + 310) / 10 = 301 is slow.
  // Four answers of 50 ms are slow because six echoes timed out.
  const Case cases[] = {
      {"average of exactly 300 ms", Replies(5, 200) + Replies(5, 400), "300ms", false},
      {"average of 301 ms", Replies(9, 300) + Replies(1, 310), "301ms", true},
      // Time-outs are counted, not added: the average is of the answers alone.
      {"five time-outs", TimeOuts(5) + Replies(5, 50), "50ms", false},
      {"six time-outs", Replies(4, 50) + TimeOuts(6), "50ms", true},
      {"ten time-outs", TimeOuts(10), "TO", true},
  };
  for (const Case& c : cases) {
    Ping("127.0.0.1", c.script);
    EXPECT_EQ(Echoes(), 10u) << c.name;
    EXPECT_EQ(Text(kPingResultText), c.result) << c.name;
    EXPECT_EQ(Word(), c.slow ? kProblemPingSlow : 0u) << c.name;
    EXPECT_EQ(Icon(kPingIcon), c.slow ? kProblemIcon : kPassIcon) << c.name;
    EXPECT_EQ(Text(kReportText), c.slow ? "There are some problems: \r\n"
                                          "1) Your Ping Time is too slow\r\n"
                                        : "Everything seems to be ok.....Start Kelvane\r\n")
        << c.name;
    // The record is cleared so the next case counts its echoes from zero in the reused dialog.
    std::lock_guard lock(Fake().mutex);
    Fake().destinations.clear();
    Fake().shownBefore.clear();
  }
}

TEST_F(ServerPing, ATimedOutEchoShowsTOAndTheNextAnswerTheAverageOfAnswers) {
  // Echoes past these three reply in 10 ms. The fourth reading averages only the answers, (40 +
  // 80) / 2 = 60, and skips the time-out.
  Ping("127.0.0.1", Replies(1, 40) + TimeOuts(1) + Replies(1, 80));
  const std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown[1], "40ms");
  EXPECT_EQ(shown[2], "TO");
  EXPECT_EQ(shown[3], "60ms");
}

TEST_F(ServerPing, AFailureAtTheSeventhEchoEndsWithNcAfterSixAverages) {
  // The seventh echo fails, so only seven echoes run. The last reading, taken before the failure,
  // is the average of six 20 ms answers.
  Ping("127.0.0.1", Replies(6, 20) + std::vector<Echo>{{Echo::kFail}});
  const std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[6], "20ms");
  EXPECT_EQ(Text(kPingResultText), "NC");
  EXPECT_EQ(Icon(kPingIcon), kProblemIcon);
  EXPECT_EQ(Word(), kProblemPingNoConnection);
  EXPECT_EQ(Text(kReportText), "There are some problems: \r\n1) Unable to connect to host\r\n");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ServerPing, SetUpFailuresShowTheirMessageAndEndAsNc) {
  const std::string longName(300, 'n');
  struct Case {
    const char* server;
    bool withIcmp;
    bool refuseHandle;
    const char* message;
  };
  const Case cases[] = {
      {"", true, false, "NO SERVER NAME!"},
      {"no-such-host.invalid", true, false, "CAN'T FIND SERVER IP ADDRESS!"},
      // A name longer than the 128-byte buffer is not cut to some other name.
      {longName.c_str(), true, false, "CAN'T FIND SERVER IP ADDRESS!"},
      {"127.0.0.1", false, false, "UNABLE TO LOCATE ICMP.DLL FUNCTIONS!"},
      {"127.0.0.1", true, true, "UNABLE TO PING!"},
  };
  for (const Case& c : cases) {
    // The libraries installed here replace the fixture's own for this case only.
    const platform::ScopedSystemLibraries icmp(LibrariesWithFakeIcmp(c.withIcmp));
    Fake().refuseHandle = c.refuseHandle;
    platform::ClearShownMessageBoxes();
    Probex().problemWord = 0;
    Ping(c.server, {});
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.message;
    EXPECT_EQ(Echoes(), 0u) << c.message;
    EXPECT_EQ(Text(kPingResultText), "NC") << c.message;
    EXPECT_EQ(Icon(kPingIcon), kProblemIcon) << c.message;
    // Each set-up failure sends no echo, yet still ends as a connection problem in the report.
    EXPECT_EQ(Text(kReportText), "There are some problems: \r\n1) Unable to connect to host\r\n");
  }
}

TEST_F(ServerPing, AnIpv6AddressIsSaidToBeOneTheDialogCannotPing) {
  const platform::ScopedSystemLibraries icmp(LibrariesWithFakeIcmp(true));
  // Both names show the same box, but only "::1" must mention IPv6 on stderr.
  for (const char* server : {"::1", "no-such-host.invalid"}) {
    platform::ClearShownMessageBoxes();
    testing::internal::CaptureStderr();
    Ping(server, {});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"CAN'T FIND SERVER IP ADDRESS!"}) << server;
    EXPECT_EQ(said.find("IPv6") != std::string::npos, std::string(server) == "::1") << said;
  }
}

TEST_F(ServerPing, ANameOfIpDatLongerThan19CharactersIsPingedWhole) {
  // 127.0.0.1 in 29 characters (octal parts); its first 19 name 127.0.0.0.
  test_support::WriteTestFile("ip.dat", "0177.00000000.00000000.000001\n");
  // Open reads "ip.dat" into the box, so the click pings the file's name.
  Open();
  {
    std::lock_guard lock(Fake().mutex);
    Fake().dialog = dialog_;
  }
  Click();
  WaitForPing();
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(Echoes(), 10u);
  std::lock_guard lock(Fake().mutex);
  EXPECT_EQ(Fake().destinations[0], winsock::inet_addr("127.0.0.1"));
}

// The default name "localhost" erased and 127.0.0.1 typed by hand; Enter presses "Ping Server",
// the default button, with the focus in the server-name box.
TEST_F(ServerPing, ANameTypedIntoTheBoxIsPingedByEnter) {
  struct Case {
    const char* how;
    const char* toTheBox;
  };
  const Case cases[] = {
      {"clicked", ""},
      // OK has the focus first, then Cancel, "Ping Server" and the box.
      {"tabbed to", "\t\t\t"},
  };
  for (const Case& c : cases) {
    Open();
    {
      std::lock_guard lock(Fake().mutex);
      Fake().dialog = dialog_;
      Fake().destinations.clear();
    }
    // An empty toTheBox means the box gets the focus by a click, not by tabbing.
    if (*c.toTheBox == '\0') {
      ClickControl(kServerNameText);
    }
    // Nine backspaces erase "localhost", which has nine characters; the '\r' is the Enter that
    // presses the default button.
    Type(std::string(c.toTheBox) + std::string(9, '\b') + "127.0.0.1\r");
    WaitForPing();
    EXPECT_EQ(Text(kServerNameText), "127.0.0.1") << c.how;
    EXPECT_EQ(Text(kPingResultText), "10ms") << c.how;
    EXPECT_TRUE(Boxes().empty()) << c.how;
    ASSERT_EQ(Echoes(), 10u) << c.how;
    std::lock_guard lock(Fake().mutex);
    EXPECT_EQ(Fake().destinations[0], winsock::inet_addr("127.0.0.1")) << c.how;
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
}

TEST_F(ServerPing, AClickWhileAPingRunsChangesNothing) {
  Open();
  {
    std::lock_guard lock(Fake().mutex);
    // Holding the fake stops the first ping inside its first echo.
    Fake().hold = true;
    Fake().dialog = dialog_;
  }
  SetDlgItemTextA(dialog_, kServerNameText, "127.0.0.1");
  Click();
  {
    std::unique_lock lock(Fake().mutex);
    // Waiting here ensures the second click lands while the ping is still running.
    Fake().changed.wait(lock, [] { return Fake().holding; });
  }
  // An empty name would otherwise give "NO SERVER NAME!", so the empty box list later shows the
  // click was ignored.
  SetDlgItemTextA(dialog_, kServerNameText, "");
  SetDlgItemTextA(dialog_, kPingResultText, "unchanged");
  Click();
  EXPECT_EQ(Text(kPingResultText), "unchanged");
  {
    std::lock_guard lock(Fake().mutex);
    // Releasing the hold lets the held echo and all later echoes run.
    Fake().hold = false;
  }
  Fake().changed.notify_all();
  WaitForPing();
  EXPECT_EQ(Echoes(), 10u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Text(kPingResultText), "10ms");
}

// The dialog's thread reads and draws what the worker writes while it writes it (a race here is
// what a thread sanitizer build reports).
TEST_F(ServerPing, TheDialogReadsTheWorkersResultsWhileItRuns) {
  Open();
  {
    std::lock_guard lock(Fake().mutex);
    Fake().script = Replies(5, 30) + TimeOuts(5);
    Fake().dialog = dialog_;
    // A 2 ms delay on each echo keeps the worker running for several passes of the loop below.
    Fake().delay = std::chrono::milliseconds(2);
  }
  SetDlgItemTextA(dialog_, kServerNameText, "127.0.0.1");
  Click();
  std::vector<std::string> seen;
  // The loop reads the box and draws the dialog only while the worker runs, so each reading is one
  // the worker wrote mid-ping.
  while (Probex().pingRunning.load()) {
    seen.push_back(Text(kPingResultText));
    EXPECT_EQ(Word() & ~kProblemPingSlow, 0u);
    platform::DrawDialog(dialog_);
  }
  WaitForPing();
  for (const std::string& text : seen) {
    EXPECT_TRUE(text == "PINGING" || text == "30ms" || text == "TO") << text;
  }
  EXPECT_EQ(Text(kPingResultText), "30ms");
  EXPECT_EQ(Word(), 0u);
}

TEST_F(ServerPing, AClickAfterTheWindowsSocketsCheckFailedChangesNothing) {
  // A nonzero startup result fails the Windows Sockets check, after which a click must start no
  // ping.
  facts_.socketsStartupResult = 10092;
  Open();
  ASSERT_NE(Word() & kProblemWinsock, 0u);
  SetDlgItemTextA(dialog_, kServerNameText, "127.0.0.1");
  Click();
  WaitForPing();
  EXPECT_EQ(Text(kPingResultText), "");
  EXPECT_EQ(Echoes(), 0u);
}

}  // namespace
}  // namespace probex_test
