// The front-end stand-in "ostrel.dll", loaded, called and unloaded as the host does it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "host/interface/host_record.h"
#include "host/interface/library_entry.h"
#include "platform/backend/display_backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/module.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"

namespace {

// Every call sets or clears all six of these variables. Any variable that is not among a case's
// settings is cleared, so a value from the test process's own environment cannot reach the
// library. OSTREL_GAMES is the one the good settings leave unset.
constexpr const char* kVariables[] = {"OSTREL_SERVER", "OSTREL_PORT",  "OSTREL_PACK",
                                      "OSTREL_WORLD",  "OSTREL_LOGIN", "OSTREL_GAMES"};

// Settings are matched to variables with strcmp, so `variable` only has to hold the same text as
// an entry of kVariables, not the same pointer.
struct Setting {
  const char* variable;
  std::string value;
};

// One call of the stand-in's entry with exactly these variables set.
int CallFrontEnd(HostRecord& record, const std::vector<Setting>& settings) {
  // A list never moves its elements as it grows, so ScopedEnvironment needs no move constructor.
  // The variables stay set through the call and the FreeLibrary, and are restored only when the
  // list is destroyed after `code` is computed.
  std::list<test_support::ScopedEnvironment> environment;
  for (const char* variable : kVariables) {
    // When a variable is given more than once, the first match wins. With() keeps names unique, so
    // this only matters for hand-written settings.
    const auto setting = std::find_if(settings.begin(), settings.end(), [&](const Setting& s) {
      return std::strcmp(s.variable, variable) == 0;
    });
    // A null value leaves the variable unset. An empty string is set as empty, which is the
    // EmptyServer case; that case is still reported as "is not set".
    environment.emplace_back(variable,
                             setting == settings.end() ? nullptr : setting->value.c_str());
  }
  // The library is loaded afresh and freed on every call, as the host does it. Anything it keeps
  // from one call to the next must therefore live in `record`, not in the library's own statics.
  HMODULE library = LoadLibraryA(OSTREL_PATH);
  EXPECT_NE(library, nullptr);
  // EXPECT is used instead of ASSERT because the function returns a value; -1 marks a failed load
  // or lookup.
  if (library == nullptr) {
    return -1;
  }
  const auto entry = reinterpret_cast<LibraryEntry>(GetProcAddress(library, kLibraryEntryName));
  EXPECT_NE(entry, nullptr);
  // The entry receives the library's own handle and the address of the caller's record, which it
  // fills and updates.
  const int code = entry != nullptr ? entry(library, &record) : -1;
  FreeLibrary(library);
  return code;
}

// These five values are all valid. With OSTREL_GAMES left unset, OneGameWhenTheCountIsUnset shows
// that the library runs exactly one game.
std::vector<Setting> GoodSettings() {
  return {{"OSTREL_SERVER", "127.0.0.1"},
          {"OSTREL_PORT", "4000"},
          {"OSTREL_PACK", "arena.r3x"},
          {"OSTREL_WORLD", "arena.wld"},
          {"OSTREL_LOGIN", "pilot secret"}};
}

// The value is replaced in place when the variable is already present, so order is kept. Otherwise
// the setting is appended: With(GoodSettings(), "OSTREL_GAMES", "2") gives six settings, and the
// last is the count.
std::vector<Setting> With(std::vector<Setting> settings, const char* variable,
                          const std::string& value) {
  for (Setting& setting : settings) {
    if (std::strcmp(setting.variable, variable) == 0) {
      setting.value = value;
      return settings;
    }
  }
  settings.push_back({variable, value});
  return settings;
}

std::vector<Setting> Without(std::vector<Setting> settings, const char* variable) {
  // Removes every setting of that name; the list is unchanged when the name is absent.
  std::erase_if(settings, [&](const Setting& s) { return std::strcmp(s.variable, variable) == 0; });
  return settings;
}

// A record whose login block holds no NUL anywhere, so a missing terminator shows.
HostRecord DirtyRecord() {
  // Only `login` is filled with 'x'; value-initialisation leaves everything else zero, including
  // frontEnd.count.
  HostRecord record{};
  std::memset(&record.login, 'x', sizeof record.login);
  return record;
}

// `code` is the entry's expected return, or kEndsTheProcess; `errors` is the exact expected
// standard error text.
struct EnvironmentCase {
  const char* name;
  std::vector<Setting> settings;
  int code;
  std::string errors;
};

// Lets gtest print a failing case by its name instead of the bytes of the struct.
void PrintTo(const EnvironmentCase& c, std::ostream* out) { *out << c.name; }

class FrontEndEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

// A wrong setting ends the process at once (the case's code) with this status, after its report.
constexpr int kEndsTheProcess = -1;
// The exit status the library ends the process with when its settings are wrong;
// StandInWithoutSettingsEndsWithAnError expects the same status from the host.
constexpr int kSettingsErrorStatus = 2;

TEST_P(FrontEndEnvironmentTest, AnswersAndReports) {
  const EnvironmentCase& c = GetParam();
  // The library ends the process, so the call runs in a death-test child process. Its standard
  // error must equal the case's reports followed by the final line, exactly and in that order.
  if (c.code == kEndsTheProcess) {
    EXPECT_EXIT(
        {
          HostRecord record = DirtyRecord();
          CallFrontEnd(record, c.settings);
        },
        ::testing::ExitedWithCode(kSettingsErrorStatus),
        ::testing::Eq(c.errors +
                      "ostrel.dll: no game is asked for: the settings above are wrong\n"));
    return;
  }
  // The record starts dirty here as well, so a case that returns normally still proves the call
  // leaves nothing unterminated.
  HostRecord record = DirtyRecord();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CallFrontEnd(record, c.settings), c.code);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.errors);
  // A call that asks for a game raises the count from 0 to 1. A quit leaves it at 0, because
  // DirtyRecord's frontEnd starts zeroed.
  EXPECT_EQ(record.frontEnd.count, c.code == kHostRunGame ? 1 : 0);
}

// 15, 63 and 411 are the longest values accepted for the server and pack, the login, and the
// world. One character more is rejected, as the TooLong cases show.
const std::string k15(15, 's');
const std::string k63(63, 'l');
const std::string k411(411, 'w');

// The name generator turns each case's name into its test name, so names must be unique
// identifiers. NothingSet expects every missing variable to be reported, in kVariables order,
// before the process ends. NoGamesQuitsWithNothingElseSet expects a count of 0 to end the call
// with kHostQuit without checking the other variables.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontEndEnvironmentTest,
    ::testing::Values(
        EnvironmentCase{"AllSet", GoodSettings(), kHostRunGame, ""},
        EnvironmentCase{"OneGameAskedFor", With(GoodSettings(), "OSTREL_GAMES", "1"), kHostRunGame,
                        ""},
        EnvironmentCase{"HighestPort", With(GoodSettings(), "OSTREL_PORT", "65535"), kHostRunGame,
                        ""},
        EnvironmentCase{"NoGamesQuitsWithNothingElseSet",
                        {{"OSTREL_GAMES", "0"}},
                        kHostQuit,
                        "ostrel.dll: OSTREL_GAMES is 0: no game is asked for, the host quits\n"},
        EnvironmentCase{"NothingSet",
                        {},
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_SERVER is not set.\n"
                        "ostrel.dll: OSTREL_PORT is not set.\n"
                        "ostrel.dll: OSTREL_PACK is not set.\n"
                        "ostrel.dll: OSTREL_WORLD is not set.\n"
                        "ostrel.dll: OSTREL_LOGIN is not set.\n"},
        EnvironmentCase{"EmptyServer", With(GoodSettings(), "OSTREL_SERVER", ""), kEndsTheProcess,
                        "ostrel.dll: OSTREL_SERVER is not set.\n"},
        EnvironmentCase{"LoginMissing", Without(GoodSettings(), "OSTREL_LOGIN"), kEndsTheProcess,
                        "ostrel.dll: OSTREL_LOGIN is not set.\n"},
        EnvironmentCase{"ServerTooLong", With(GoodSettings(), "OSTREL_SERVER", k15 + "s"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_SERVER is longer than 15 characters.\n"},
        EnvironmentCase{"PackTooLong", With(GoodSettings(), "OSTREL_PACK", k15 + "p"),
                        kEndsTheProcess, "ostrel.dll: OSTREL_PACK is longer than 15 characters.\n"},
        EnvironmentCase{"WorldTooLong", With(GoodSettings(), "OSTREL_WORLD", k411 + "w"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_WORLD is longer than 411 characters.\n"},
        EnvironmentCase{"LoginTooLong", With(GoodSettings(), "OSTREL_LOGIN", k63 + "l"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_LOGIN is longer than 63 characters.\n"},
        EnvironmentCase{"PortZero", With(GoodSettings(), "OSTREL_PORT", "0"), kEndsTheProcess,
                        "ostrel.dll: OSTREL_PORT \"0\" is not a port number (1-65535).\n"},
        EnvironmentCase{"PortTooHigh", With(GoodSettings(), "OSTREL_PORT", "65536"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_PORT \"65536\" is not a port number (1-65535).\n"},
        EnvironmentCase{"PortWithLetters", With(GoodSettings(), "OSTREL_PORT", "40x"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_PORT \"40x\" is not a port number (1-65535).\n"},
        EnvironmentCase{"PortNegative", With(GoodSettings(), "OSTREL_PORT", "-4000"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_PORT \"-4000\" is not a port number (1-65535).\n"},
        EnvironmentCase{"GamesNotANumber", With(GoodSettings(), "OSTREL_GAMES", "two"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_GAMES \"two\" is not a number of games.\n"},
        EnvironmentCase{"GamesNegative", With(GoodSettings(), "OSTREL_GAMES", "-1"),
                        kEndsTheProcess,
                        "ostrel.dll: OSTREL_GAMES \"-1\" is not a number of games.\n"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return info.param.name; });

// DirtyRecord has no NUL anywhere in `login`, so a terminator found right after each longest value
// must have been written by the library.
TEST(FrontEndTest, FillsEveryFieldTerminated) {
  HostRecord record = DirtyRecord();
  const std::vector<Setting> longest{{"OSTREL_SERVER", k15},
                                     {"OSTREL_PORT", "4000"},
                                     {"OSTREL_PACK", k15},
                                     {"OSTREL_WORLD", k411},
                                     {"OSTREL_LOGIN", k63}};
  // The count is unset, so this first call runs the one game it allows and frontEnd.count becomes
  // 1.
  ASSERT_EQ(CallFrontEnd(record, longest), kHostRunGame);
  EXPECT_EQ(record.login.serverPort, 4000u);
  EXPECT_EQ(FieldText(record.login.serverHost), k15);
  EXPECT_EQ(FieldText(record.login.worldPackName), k15);
  EXPECT_EQ(FieldText(record.login.worldFileName), k411);
  EXPECT_EQ(FieldText(record.login.loginText), k63);
  // These indexes are the value lengths (15, 15, 411, 63), so each terminator sits right after the
  // last copied character.
  EXPECT_EQ(record.login.serverHost[15], '\0');
  EXPECT_EQ(record.login.worldPackName[15], '\0');
  EXPECT_EQ(record.login.worldFileName[411], '\0');
  EXPECT_EQ(record.login.loginText[63], '\0');

  // Shorter values later leave nothing of the longer ones behind.
  ASSERT_EQ(CallFrontEnd(record, With(GoodSettings(), "OSTREL_GAMES", "2")), kHostRunGame);
  EXPECT_EQ(FieldText(record.login.serverHost), "127.0.0.1");
  EXPECT_EQ(FieldText(record.login.worldPackName), "arena.r3x");
  EXPECT_EQ(FieldText(record.login.worldFileName), "arena.wld");
  EXPECT_EQ(FieldText(record.login.loginText), "pilot secret");
  EXPECT_EQ(record.login.serverHost[sizeof "127.0.0.1"], '\0');
}

TEST(FrontEndTest, CountOfGamesOutlivesEachUnloading) {
  // Each call loads a fresh copy of the library, so the count can only carry over through
  // record.frontEnd.count.
  HostRecord record{};
  const std::vector<Setting> settings = With(GoodSettings(), "OSTREL_GAMES", "2");
  EXPECT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  EXPECT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  // After two games the count has reached 2, so this call and every later one quit, and the count
  // stays at 2.
  EXPECT_EQ(CallFrontEnd(record, settings), kHostQuit);
  EXPECT_EQ(CallFrontEnd(record, settings), kHostQuit);
  EXPECT_EQ(record.frontEnd.count, 2);
}

// The game's length and frames are measured between the call that asks for it and the next; a
// game that showed no frame is followed by why (read from the working folder's files).
TEST(FrontEndTest, ReportsEachGameOnceItReturned) {
  // The scratch folder becomes the working folder, so the library's checks of its files look in an
  // empty folder.
  test_support::ScratchFolder folder("front-end");
  test_support::ScopedWorkingFolder inFolder(folder.Path());
  // The virtual clock starts at 5000 ms and only moves through Advance, so the reported lengths
  // are exact.
  platform::VirtualClock clock(5000);
  platform::ScopedProcessClock scopedClock(clock);
  HostRecord record{};
  const std::vector<Setting> settings = With(GoodSettings(), "OSTREL_GAMES", "2");
  ::testing::internal::CaptureStderr();
  // This call starts game 1. Its report comes from the next call, once the game has returned.
  ASSERT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  // 16250 ms is reported as "after 16.25 s" in game1 below.
  clock.Advance(16250);
  for (int i = 0; i < 3; ++i) {
    // Three shown frames become "3 frames shown" in game1's report.
    platform::ShowFrame(platform::Frame{2, 2, 8, std::vector<BYTE>(4), {}});
  }
  ASSERT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  clock.Advance(10);
  // Game 2 lasted 10 ms ("0.01 s") with no frame. The count reaches 2, so this call reports game 2
  // and quits; no "game 3" line may appear.
  ASSERT_EQ(CallFrontEnd(record, settings), kHostQuit);
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::vector<std::string> lines;
  // Splits the captured text into lines, dropping the newlines; any text after the last newline is
  // not kept.
  for (std::size_t at = 0, end; (end = said.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(said.substr(at, end - at));
  }
  const std::string game1 =
      "ostrel.dll: game 1: the game library returned to the front end (result 1 or 3) "
      "after 16.25 s, 3 frames shown";
  const std::string game2 =
      "ostrel.dll: game 2: the game library returned to the front end (result 1 or 3) "
      "after 0.01 s, 0 frames shown";
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], game1);
  // The first game played; the folder lacks the packs of its screens, which is said.
  const auto second = std::find(lines.begin(), lines.end(), game2);
  ASSERT_NE(second, lines.end());
  // Every line between the two game reports is expected to say that something "could not be read".
  for (auto line = lines.begin() + 1; line != second; ++line) {
    EXPECT_NE(line->find("could not be read"), std::string::npos) << *line;
  }
  ASSERT_NE(second + 1, lines.end());
  // The second showed no frame: the folder's missing files come first, then what that means.
  EXPECT_NE(second[1].find("is missing"), std::string::npos) << second[1];
  EXPECT_NE(
      std::find(second, lines.end(),
                "ostrel.dll: the game showed no frame: the login failed, or the world's start "
                "stopped at a file named above, which the game does not report"),
      lines.end());
  EXPECT_EQ(said.find("game 3"), std::string::npos);
}

// The characters of the input events due at `now`.
std::vector<int> CharactersDue(DWORD now) {
  // Collects every event the display backend reports as due at `now`, polling until it has none
  // left.
  std::vector<int> characters;
  platform::BackendEvent event{};
  while (platform::GetDisplayBackend().PollEvent(now, event)) {
    characters.push_back(event.character);
  }
  return characters;
}

// The script counts from the process's start (5000), and the first game is asked for 200 ms
// later; the second game, asked for at 10000, has the script again, 800 ms after its start.
TEST(FrontEndTest, EachGamePlaysTheInputScriptFromTheSameMomentOfTheGame) {
  platform::VirtualClock clock(5000);
  platform::ScopedProcessClock scopedClock(clock);
  test_support::ScratchFolder folder;
  // The event is due at 1000 on the script's clock, which counts from the process start at 5000.
  // It therefore falls at 6000, which is 800 ms after game 1 is asked for at 5200.
  const std::string path = folder.Write("input.txt", "1000 char 0x41\n");
  test_support::ScopedEnvironment script("ARENA_INPUT_SCRIPT", path.c_str());
  // ARENA_DISPLAY is cleared and no backend is set before the first call, so the events polled
  // below come from the backend in use after the front-end call.
  test_support::ScopedEnvironment display("ARENA_DISPLAY", nullptr);
  platform::SetDisplayBackend(nullptr);
  HostRecord record{};
  const std::vector<Setting> settings = With(GoodSettings(), "OSTREL_GAMES", "2");
  clock.Advance(200);
  ASSERT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  EXPECT_EQ(CharactersDue(5999), std::vector<int>{});
  EXPECT_EQ(CharactersDue(6000), std::vector<int>{0x41});
  // The clock now reads 10000. The second game starts there, so its copy of the event is expected
  // at 10800, again 800 ms into the game.
  clock.Advance(4800);
  ::testing::internal::CaptureStderr();
  // The second call prints game 1's report; it is captured and dropped so that only the input is
  // checked.
  ASSERT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(CharactersDue(10799), std::vector<int>{});
  EXPECT_EQ(CharactersDue(10800), std::vector<int>{0x41});
  // Removes the backend so that later tests do not see this script's events.
  platform::SetDisplayBackend(nullptr);
}

// A backend that is not the environment's (a test's own, as a window would be) is kept.
TEST(FrontEndTest, AnotherBackendIsKeptForTheNextGame) {
  // The test installs its own HeadlessBackend before any call, and compares its address after two
  // game starts.
  platform::SetDisplayBackend(std::make_unique<platform::HeadlessBackend>());
  const platform::DisplayBackend* own = &platform::GetDisplayBackend();
  HostRecord record{};
  const std::vector<Setting> settings = With(GoodSettings(), "OSTREL_GAMES", "2");
  ASSERT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(CallFrontEnd(record, settings), kHostRunGame);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(&platform::GetDisplayBackend(), own);
  // Removes the test's backend so that later tests begin without one.
  platform::SetDisplayBackend(nullptr);
}

TEST(FrontEndTest, OneGameWhenTheCountIsUnset) {
  HostRecord record{};
  // With no count, the first call runs one game and the second call quits.
  EXPECT_EQ(CallFrontEnd(record, GoodSettings()), kHostRunGame);
  EXPECT_EQ(CallFrontEnd(record, GoodSettings()), kHostQuit);
}

}  // namespace
