/*
 * Tests how input scripts are parsed and played. ParseInputScript turns the text into ordered
 * steps plus one "line N:" error for each line it rejects. HeadlessBackend plays those steps from
 * a start of 1000 ms: PollEvent hands out the events due at a given time, and Present marks frame
 * boundaries, which delays and waits advance on. Waits are gated by game points that are
 * process-wide: a point is declared once per suite and then noted as the game reaches it. The last
 * tests build the backend from ARENA_INPUT_SCRIPT and drive windows, DirectInput and the joystick
 * calls through a virtual clock.
 */
#include "platform/backend/input_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/event_pump.h"
#include "platform/backend/game_points.h"
#include "platform/backend/headless_backend.h"
#include "platform/dinput.h"
#include "platform/joystick/joystick.h"
#include "tests/support/process_memory.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/unusable_file.h"
#include "window_fixture.h"

namespace {

using platform::BackendEventKind;
using platform::MouseButton;

// Keeps only each step's event and drops its timing, so ordering can be checked after parsing has
// sorted the steps.
std::vector<platform::BackendEvent> EventsOf(const platform::InputScript& script) {
  std::vector<platform::BackendEvent> events;
  for (const platform::InputStep& step : script.steps) {
    events.push_back(step.event);
  }
  return events;
}

// Absolute times are sorted stably. The 2000 key_up, written first, lands after 1900, and the two
// 1500 lines keep their text order. The comment line, the blank line, CRLF endings, leading
// spaces, tabs, and both hex and decimal numbers are all accepted.
TEST(InputScript, ReadsEveryKindOfEventInTimeOrder) {
  const auto script = platform::ParseInputScript(
      "# a comment\n"
      "\n"
      "2000 key_up 0x9D\r\n"
      "1500 key_down 29\n"
      "1500 mouse_move 10 20\n"
      "  1600\tmouse_down right 1 2\n"
      "1700 mouse_up middle 639 479\n"
      "1800 focus_lost\n"
      "1900 focus_gained\n"
      "2100 close\n"
      "2200 char 0x61\n");
  EXPECT_TRUE(script.errors.empty());
  const auto e = EventsOf(script);
  // Eleven lines, less the comment and the blank one, leave nine events.
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[0].kind, BackendEventKind::kKeyDown);
  EXPECT_EQ(e[0].time, 1500u);
  EXPECT_EQ(e[0].scanCode, 29);
  EXPECT_EQ(e[1].kind, BackendEventKind::kMouseMove) << "same time: text order";
  EXPECT_EQ(e[1].x, 10);
  EXPECT_EQ(e[1].y, 20);
  EXPECT_EQ(e[2].kind, BackendEventKind::kMouseButtonDown);
  EXPECT_EQ(e[2].button, MouseButton::kRight);
  EXPECT_EQ(e[3].kind, BackendEventKind::kMouseButtonUp);
  EXPECT_EQ(e[3].button, MouseButton::kMiddle);
  EXPECT_EQ(e[3].x, 639);
  EXPECT_EQ(e[4].kind, BackendEventKind::kFocusLost);
  EXPECT_EQ(e[5].kind, BackendEventKind::kFocusGained);
  EXPECT_EQ(e[6].kind, BackendEventKind::kKeyUp);
  EXPECT_EQ(e[6].scanCode, 0x9D);
  EXPECT_EQ(e[7].kind, BackendEventKind::kClose);
  EXPECT_EQ(e[8].kind, BackendEventKind::kCharacter);
  EXPECT_EQ(e[8].character, 0x61);
}

// Each malformed line must give no step and exactly one error, numbered from 1. 4294967296 is one
// past the largest 32-bit time, so it has to be refused rather than wrapped.
TEST(InputScript, SkipsAndNamesTheLinesItDoesNotUnderstand) {
  struct Case {
    const char* line;
    const char* error;
  };
  // The "+N" delays, "+N frames" and "wait" forms each have their own messages. Note that "frames"
  // is taken only once: a second "frames" is read as the event name.
  for (const Case c : {
           Case{"abc key_down 1", "line 1: bad time"},
           Case{"-5 key_down 1", "line 1: bad time"},
           Case{"4294967296 close", "line 1: bad time"},
           Case{"100", "line 1: missing event"},
           Case{"100 key_down 256", "line 1: expected one scan code 0-255"},
           Case{"100 key_down 0x", "line 1: expected one scan code 0-255"},
           Case{"100 key_up", "line 1: expected one scan code 0-255"},
           Case{"100 key_up 1 2", "line 1: expected one scan code 0-255"},
           Case{"100 mouse_move 1", "line 1: expected two coordinates 0-32767"},
           Case{"100 mouse_move 1 40000", "line 1: expected two coordinates 0-32767"},
           Case{"100 mouse_down 1 2", "line 1: expected left, right or middle and two coordinates"},
           Case{"100 mouse_down thumb 1 2",
                "line 1: expected left, right or middle and two coordinates"},
           Case{"100 close now", "line 1: unexpected arguments"},
           Case{"100 char 0", "line 1: expected one character code 1-255"},
           Case{"100 char 256", "line 1: expected one character code 1-255"},
           Case{"100 char", "line 1: expected one character code 1-255"},
           Case{"100 explode", "line 1: unknown event"},
           Case{"+abc key_down 1", "line 1: bad delay"},
           Case{"+ key_down 1", "line 1: bad delay"},
           Case{"+5", "line 1: missing event"},
           Case{"+0 frames key_up 1", "line 1: expected a count of frames from 1"},
           Case{"+x frames key_up 1", "line 1: expected a count of frames from 1"},
           Case{"+ frames key_up 1", "line 1: expected a count of frames from 1"},
           Case{"+5 frames", "line 1: missing event"},
           Case{"+5 frames key_up", "line 1: expected one scan code 0-255"},
           Case{"+5 frames frames key_up 1", "line 1: unknown event"},
           Case{"wait", "line 1: expected sent, received, opened or closed and a name"},
           Case{"wait seen MSG_QUIT",
                "line 1: expected sent, received, opened or closed and a name"},
           Case{"wait sent", "line 1: expected sent, received, opened or closed and a name"},
           Case{"wait sent MSG_QUIT 0", "line 1: expected a count from 1"},
           Case{"wait sent MSG_QUIT two", "line 1: expected a count from 1"},
           Case{"wait sent MSG_QUIT +0", "line 1: expected a count from 1"},
           Case{"wait sent MSG_QUIT +", "line 1: expected a count from 1"},
           Case{"wait sent MSG_QUIT within 5",
                "line 1: expected within FRAMES frames, FRAMES from 1"},
           Case{"wait sent MSG_QUIT within 0 frames",
                "line 1: expected within FRAMES frames, FRAMES from 1"},
           Case{"wait sent MSG_QUIT 2 within 5 frames now",
                "line 1: expected within FRAMES frames, FRAMES from 1"},
       }) {
    const auto script = platform::ParseInputScript(c.line);
    EXPECT_TRUE(script.steps.empty()) << c.line;
    ASSERT_EQ(script.errors.size(), 1u) << c.line;
    EXPECT_EQ(script.errors[0], c.error) << c.line;
  }
  const auto script = platform::ParseInputScript("100 close\n100 bogus\n200 close\n");
  EXPECT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.errors, std::vector<std::string>{"line 2: unknown event"});
}

// Absolute, delayed and waiting steps are mixed here. The two leading absolute lines are swapped
// into time order. The "50 close" after the waits stays last, so absolute times are not reordered
// across a wait or a delay.
TEST(InputScript, ReadsDelaysAndWaitsInTheOrderWritten) {
  using Timing = platform::InputStep::Timing;
  using platform::GamePoint;
  const auto script = platform::ParseInputScript(
      "200 char 0x61\n"
      "100 char 0x62\n"
      "wait closed design_screen\n"
      "  +300 key_down 0x39  \n"
      "+0 key_up 0x39\n"
      "+30 frames key_down 0xC8\n"
      "+1 frames key_up 0xC8\n"
      "wait sent MSG_TANK_FIRE 2 within 600 frames\n"
      "wait received MSG_QUIT within 30 frames\n"
      "wait sent MSG_TANK_STATE +3\n"
      "50 close\n");
  // Each step keeps its 1-based source line and its text trimmed of surrounding spaces, which the
  // reports of unmet waits quote later.
  EXPECT_TRUE(script.errors.empty());
  struct Expected {
    Timing timing;
    BackendEventKind kind;
    DWORD time;
    GamePoint point;
    const char* name;
    std::uint32_t count;
    std::uint32_t limitFrames;
    std::size_t line;
    const char* text;
    bool countFromStep = false;
    std::uint32_t delayFrames = 0;
  };
  // In this table, count defaults to 1 and limitFrames 0 means a wait has no frame limit. A "+3"
  // count sets countFromStep. For "+N" the event time holds the delay in milliseconds, while "+N
  // frames" leaves time 0 and fills delayFrames instead.
  const Expected expected[] = {
      {Timing::kAt, BackendEventKind::kCharacter, 100, GamePoint::kSent, "", 1, 0, 2,
       "100 char 0x62"},
      {Timing::kAt, BackendEventKind::kCharacter, 200, GamePoint::kSent, "", 1, 0, 1,
       "200 char 0x61"},
      {Timing::kWait, BackendEventKind::kKeyDown, 0, GamePoint::kClosed, "design_screen", 1, 0, 3,
       "wait closed design_screen"},
      {Timing::kAfter, BackendEventKind::kKeyDown, 300, GamePoint::kSent, "", 1, 0, 4,
       "+300 key_down 0x39"},
      {Timing::kAfter, BackendEventKind::kKeyUp, 0, GamePoint::kSent, "", 1, 0, 5,
       "+0 key_up 0x39"},
      {Timing::kAfterFrames, BackendEventKind::kKeyDown, 0, GamePoint::kSent, "", 1, 0, 6,
       "+30 frames key_down 0xC8", false, 30},
      {Timing::kAfterFrames, BackendEventKind::kKeyUp, 0, GamePoint::kSent, "", 1, 0, 7,
       "+1 frames key_up 0xC8", false, 1},
      {Timing::kWait, BackendEventKind::kKeyDown, 0, GamePoint::kSent, "MSG_TANK_FIRE", 2, 600, 8,
       "wait sent MSG_TANK_FIRE 2 within 600 frames"},
      {Timing::kWait, BackendEventKind::kKeyDown, 0, GamePoint::kReceived, "MSG_QUIT", 1, 30, 9,
       "wait received MSG_QUIT within 30 frames"},
      {Timing::kWait, BackendEventKind::kKeyDown, 0, GamePoint::kSent, "MSG_TANK_STATE", 3, 0, 10,
       "wait sent MSG_TANK_STATE +3", true},
      {Timing::kAt, BackendEventKind::kClose, 50, GamePoint::kSent, "", 1, 0, 11, "50 close"},
  };
  ASSERT_EQ(script.steps.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const platform::InputStep& step = script.steps[i];
    const Expected& e = expected[i];
    EXPECT_EQ(step.timing, e.timing) << i;
    EXPECT_EQ(step.event.kind, e.kind) << i;
    EXPECT_EQ(step.event.time, e.time) << i;
    EXPECT_EQ(step.point, e.point) << i;
    EXPECT_EQ(step.name, e.name) << i;
    EXPECT_EQ(step.count, e.count) << i;
    EXPECT_EQ(step.limitFrames, e.limitFrames) << i;
    EXPECT_EQ(step.line, e.line) << i;
    EXPECT_EQ(step.text, e.text) << i;
    EXPECT_EQ(step.countFromStep, e.countFromStep) << i;
    EXPECT_EQ(step.delayFrames, e.delayFrames) << i;
  }
}

// A backend of a script's steps, counted from 1000 ms, and the polls of the game's input.
class ScriptStepsTest : public ::testing::Test {
 protected:
  // The points that the game's modules declare as they load, of which the cases wait for some.
  static void SetUpTestSuite() {
    using platform::GamePoint;
    // Declared once for the whole suite because the declarations are global. A wait for a point
    // that nobody declared is skipped, as
    // AWaitForAPointNothingInTheProgramNotesIsSkippedWithItsLine shows. The same name may be
    // declared under different kinds of point.
    for (const char* message : {"MSG_TANK_FIRE", "MSG_TANK_STATE", "MSG_QUIT", "MSG_CHAT"}) {
      platform::DeclareGamePoint(GamePoint::kSent, message);
    }
    platform::DeclareGamePoint(GamePoint::kReceived, "MSG_TANK_RESPAWN");
    platform::DeclareGamePoint(GamePoint::kReceived, "MSG_QUIT");
    platform::DeclareGamePoint(GamePoint::kOpened, "design_screen");
    platform::DeclareGamePoint(GamePoint::kClosed, "design_screen");
    platform::DeclareGamePoint(GamePoint::kClosed, "connection");
  }
  // Replaces any earlier backend, so each call starts a fresh script with its own counts. `name`
  // appears only in the messages written to stderr.
  void Play(const char* text, const char* name = "input.txt") {
    const auto script = platform::ParseInputScript(text);
    ASSERT_TRUE(script.errors.empty());
    backend_ = std::make_unique<platform::HeadlessBackend>(script.steps, 1000, name);
  }
  // The event due at `now`, if any.
  std::optional<platform::BackendEvent> Poll(DWORD now) {
    platform::BackendEvent event{};
    return backend_->PollEvent(now, event) ? std::optional(event) : std::nullopt;
  }
  // An empty frame is enough: the backend only counts Present calls to advance delays and waits.
  void ShowFrame() { backend_->Present(platform::Frame{}); }

  std::unique_ptr<platform::HeadlessBackend> backend_;
};

// 100 becomes 1000 + 100 = 1100, so 1099 is too early. The "+50" counts from when the key_down was
// actually taken (1100) and comes due at 1150. It still needs a frame after that, so polling at
// 1400 without a frame gives nothing.
TEST_F(ScriptStepsTest, ADelayCountsFromTheStepBeforeAndComesInALaterFrame) {
  Play("100 key_down 0x39\n+50 key_up 0x39\n+0 char 97\n");
  EXPECT_FALSE(Poll(1099));
  const auto down = Poll(1100);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, BackendEventKind::kKeyDown);
  EXPECT_FALSE(Poll(1400)) << "the delay has passed, but no frame has come since";
  ShowFrame();
  // Now a frame has come, but 1149 is one short of 1100 + 50.
  EXPECT_FALSE(Poll(1149)) << "a frame has come, but not the delay";
  const auto up = Poll(1450);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, BackendEventKind::kKeyUp);
  // The event carries the poll time (1450), not the due time (1150).
  EXPECT_EQ(up->time, 1450u) << "played when it was taken";
  // "+0" still needs one more frame after the step before it.
  EXPECT_FALSE(Poll(1450)) << "+0: the next frame";
  ShowFrame();
  const auto typed = Poll(1450);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->character, 97);
  // NextEventTime is empty once no step remains, which a loop can use to tell the script has
  // ended.
  EXPECT_FALSE(backend_->NextEventTime()) << "the script has ended";
}

// Frame delays ignore the clock entirely. Three Present calls after the key_down are needed, and
// then even a poll at 1101 (one ms after it) takes the release.
TEST_F(ScriptStepsTest, AFrameDelayCountsTheFramesShownWhateverTheTime) {
  ASSERT_NO_FATAL_FAILURE(Play("100 key_down 0xC8\n+3 frames key_up 0xC8\n+1 frames char 97\n"));
  ASSERT_TRUE(Poll(1100));
  EXPECT_FALSE(Poll(60000)) << "a minute later, but no frame has come";
  ShowFrame();
  ShowFrame();
  EXPECT_FALSE(Poll(60000)) << "two frames of three";
  ShowFrame();
  const auto up = Poll(1101);
  ASSERT_TRUE(up) << "the third frame, however soon it came";
  EXPECT_EQ(up->kind, BackendEventKind::kKeyUp);
  EXPECT_EQ(up->scanCode, 0xC8);
  EXPECT_EQ(up->time, 1101u) << "played when it was taken";
  EXPECT_FALSE(Poll(1101)) << "one frame after the key's release";
  ShowFrame();
  const auto typed = Poll(1101);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->character, 97);
  EXPECT_FALSE(backend_->NextEventTime()) << "the script has ended";
}

TEST_F(ScriptStepsTest, AWaitHoldsTheStepsAfterItUntilTheGameReachesItsPoint) {
  using platform::GamePoint;
  // A count of 2 needs two kSent notes of this very name. Receiving MSG_TANK_FIRE or sending
  // MSG_QUIT does not count. Notes made before the first frame still count.
  Play("wait sent MSG_TANK_FIRE 2\n+0 key_down 0x39\n");
  ASSERT_TRUE(platform::GamePointsWanted());
  platform::NoteGamePoint(GamePoint::kSent, "MSG_TANK_FIRE");
  platform::NoteGamePoint(GamePoint::kReceived, "MSG_TANK_FIRE");
  platform::NoteGamePoint(GamePoint::kSent, "MSG_QUIT");
  ShowFrame();
  EXPECT_FALSE(Poll(5000)) << "sent once";
  // The pending step keeps NextEventTime set, so a loop that sleeps until the next event does not
  // treat the script as done.
  EXPECT_TRUE(backend_->NextEventTime()) << "a step is left, for a message loop that waits";
  platform::NoteGamePoint(GamePoint::kSent, "MSG_TANK_FIRE");
  // The wait is met by the note above, but the step after it still needs the next frame.
  EXPECT_FALSE(Poll(5000)) << "the wait is met in this frame, the key comes in the next";
  ShowFrame();
  const auto key = Poll(5000);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->kind, BackendEventKind::kKeyDown);

  // A count with a plus counts from the step before the wait.
  Play("wait received MSG_TANK_RESPAWN\nwait sent MSG_TANK_STATE +2\n+0 key_down 0x39\n");
  platform::NoteGamePoint(GamePoint::kSent, "MSG_TANK_STATE");
  platform::NoteGamePoint(GamePoint::kSent, "MSG_TANK_STATE");
  platform::NoteGamePoint(GamePoint::kReceived, "MSG_TANK_RESPAWN");
  EXPECT_FALSE(Poll(5000)) << "the respawn's wait is met; the states before it do not count";
  platform::NoteGamePoint(GamePoint::kSent, "MSG_TANK_STATE");
  ShowFrame();
  EXPECT_FALSE(Poll(5000)) << "one state since";
  platform::NoteGamePoint(GamePoint::kSent, "MSG_TANK_STATE");
  EXPECT_FALSE(Poll(5000)) << "two: the wait is met, the key comes in the next frame";
  ShowFrame();
  EXPECT_TRUE(Poll(5000));

  // Each script counts from its own start.
  Play("wait sent MSG_TANK_FIRE\n+0 key_down 0x39\n");
  ShowFrame();
  ShowFrame();
  EXPECT_FALSE(Poll(6000));
  // A script without waits wants no points: the game does no work for them.
  Play("100 key_down 0x39\n");
  EXPECT_FALSE(platform::GamePointsWanted());
}

TEST_F(ScriptStepsTest, AWaitForAPointNothingInTheProgramNotesIsSkippedWithItsLine) {
  Play(
      "wait sent MSG_NOPE\n"
      "100 char 97\n"
      "wait received MSG_CHAT\n"
      "wait opened design\n"
      "wait closed connection 2\n"
      "+0 key_down 0x39\n",
      "probe.txt");
  // The game's host takes input before it loads the game, whose modules declare their points:
  // the waits are judged once the first frame is shown.
  testing::internal::CaptureStderr();
  // Before the first frame nothing is judged and nothing is printed, because the points may not be
  // declared yet.
  EXPECT_FALSE(Poll(1100));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ShowFrame();
  testing::internal::CaptureStderr();
  // In one poll the skips are reported and the char, due at 1100, is played.
  const auto typed = Poll(1100);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "input script probe.txt: line 1: this program sends no message MSG_NOPE (skipped)\n"
            "input script probe.txt: line 3: this program receives no message MSG_CHAT "
            "(skipped)\n"
            "input script probe.txt: line 4: this program opens no screen design (skipped)\n");
  ASSERT_TRUE(typed) << "the steps after the skipped wait play";
  EXPECT_EQ(typed->character, 97);
  ShowFrame();
  // "wait closed connection 2" holds until two notes arrive, then releases its key one frame after
  // it is met.
  EXPECT_FALSE(Poll(1200)) << "a declared point is waited for";
  platform::NoteGamePoint(platform::GamePoint::kClosed, "connection");
  platform::NoteGamePoint(platform::GamePoint::kClosed, "connection");
  ShowFrame();
  EXPECT_FALSE(Poll(1300)) << "met in this frame";
  ShowFrame();
  const auto key = Poll(1300);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->scanCode, 0x39);
  EXPECT_FALSE(backend_->NextEventTime()) << "the script has ended";

  // A script of waits that nothing notes ends at once, for a program that closes when its
  // script has no more steps.
  Play("wait opened design\n");
  ShowFrame();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Poll(1000));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(backend_->NextEventTime());
}

// The char is taken at 1100. Three frames pass without design_screen opening, and the poll after
// the third frame returns a close. The report says 0.1 s into the script (1100 − 1000), 0.6 s
// before (1700 − 1100) and 3 frames.
TEST_F(ScriptStepsTest, AWaitPastItsFramesClosesTheWindowAndSaysSo) {
  Play("100 char 97\nwait opened design_screen within 3 frames\n+0 key_down 1\n");
  ASSERT_TRUE(Poll(1100));
  for (int frame = 0; frame < 2; ++frame) {
    ShowFrame();
    EXPECT_FALSE(Poll(1200));
  }
  ShowFrame();
  testing::internal::CaptureStderr();
  const auto close = Poll(1700);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "input script input.txt: line 2 (wait opened design_screen within 3 frames) not met "
            "in its frames: the window is closed; the step before it was played 0.1 s into the "
            "script, 0.6 s and 3 frames before\n");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->kind, BackendEventKind::kClose);
  ShowFrame();
  EXPECT_FALSE(Poll(1800)) << "the script has ended";
  EXPECT_FALSE(backend_->NextEventTime());
}

// The char is taken at 1100, then two frames pass and an empty poll comes at 3400. That yields
// "2.3 s and 2 frames before", measured from the step before the wait to the last poll.
TEST_F(ScriptStepsTest, AScriptTheGameLeavesUnfinishedSaysWhereItStopped) {
  Play("100 char 97\nwait closed design_screen\n", "demo/input.txt");
  ASSERT_TRUE(Poll(1100));
  ShowFrame();
  ShowFrame();
  EXPECT_FALSE(Poll(3400));
  testing::internal::CaptureStderr();
  backend_->ReportUnfinished();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "input script demo/input.txt: line 2 (wait closed design_screen) not reached when the "
            "game ended; the step before it was played 0.1 s into the script, 2.3 s and 2 frames "
            "before\n");

  // A script whose steps were all played reports nothing.
  Play("100 char 97\n");
  ASSERT_TRUE(Poll(1100));
  testing::internal::CaptureStderr();
  backend_->ReportUnfinished();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a script played whole";

  // The server's quit ends the game in the frame that receives it, after the game last took
  // input: the waits it met were reached; one it did not meet is said.
  Play("100 char 97\nwait received MSG_QUIT\nwait closed connection\nwait sent MSG_CHAT\n");
  ASSERT_TRUE(Poll(1100));
  ShowFrame();
  EXPECT_FALSE(Poll(1200));
  platform::NoteGamePoint(platform::GamePoint::kReceived, "MSG_QUIT");
  platform::NoteGamePoint(platform::GamePoint::kClosed, "connection");
  testing::internal::CaptureStderr();
  backend_->ReportUnfinished();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "input script input.txt: line 4 (wait sent MSG_CHAT) not reached when the game ended; "
            "the step before it was played 0.2 s into the script, 0.0 s and 0 frames before\n");
  platform::NoteGamePoint(platform::GamePoint::kSent, "MSG_CHAT");
  testing::internal::CaptureStderr();
  backend_->ReportUnfinished();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every wait met at the end";
}

// Attach without a count means 32 buttons. Axis values run 0–65535 and may be hex, and "centred"
// gives a hat of 0xFFFF. Events without an axis leave it at kX.
TEST(InputScript, ReadsJoystickEvents) {
  struct Case {
    const char* line;
    BackendEventKind kind;
    int joystick;
    platform::JoystickAxis axis;
    int button;
    int value;
  };
  using platform::JoystickAxis;
  for (const Case c : {
           Case{"5 joystick_attach 0", BackendEventKind::kJoystickAttach, 0, JoystickAxis::kX, 32,
                0},
           Case{"5 joystick_attach 1 4", BackendEventKind::kJoystickAttach, 1, JoystickAxis::kX, 4,
                0},
           Case{"5 joystick_detach 1", BackendEventKind::kJoystickDetach, 1, JoystickAxis::kX, 32,
                0},
           Case{"5 joystick_axis 0 y 65535", BackendEventKind::kJoystickAxis, 0, JoystickAxis::kY,
                0, 65535},
           Case{"5 joystick_axis 0 x 0x10", BackendEventKind::kJoystickAxis, 0, JoystickAxis::kX, 0,
                16},
           Case{"5 joystick_button_down 0 31", BackendEventKind::kJoystickButtonDown, 0,
                JoystickAxis::kX, 31, 0},
           Case{"5 joystick_button_up 1 0", BackendEventKind::kJoystickButtonUp, 1,
                JoystickAxis::kX, 0, 0},
           Case{"5 joystick_hat 0 27000", BackendEventKind::kJoystickHat, 0, JoystickAxis::kX, 0,
                27000},
           Case{"5 joystick_hat 0 centred", BackendEventKind::kJoystickHat, 0, JoystickAxis::kX, 0,
                0xFFFF},
       }) {
    const auto script = platform::ParseInputScript(c.line);
    EXPECT_TRUE(script.errors.empty()) << c.line;
    ASSERT_EQ(script.steps.size(), 1u) << c.line;
    const platform::BackendEvent& e = script.steps[0].event;
    EXPECT_EQ(e.time, 5u) << c.line;
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.joystick, c.joystick) << c.line;
    EXPECT_EQ(e.axis, c.axis) << c.line;
    EXPECT_EQ(e.joystickButton, c.button) << c.line;
    EXPECT_EQ(e.value, c.value) << c.line;
  }
  // These are rejected: stick 2 (only 0 and 1 are taken), 33 buttons, an extra argument to detach,
  // axis z, 65536, button 32, hat 36000, and missing arguments.
  for (const char* line :
       {"5 joystick_attach 2", "5 joystick_attach 0 33", "5 joystick_detach 0 1",
        "5 joystick_axis 0 z 5", "5 joystick_axis 0 x 65536", "5 joystick_button_down 0 32",
        "5 joystick_hat 0 36000", "5 joystick_hat 0", "5 joystick_axis"}) {
    const auto script = platform::ParseInputScript(line);
    EXPECT_TRUE(script.steps.empty()) << line;
    EXPECT_EQ(script.errors.size(), 1u) << line;
  }
}

using HeadlessBackendTest = WindowTest;

// A scripted stick as the game polls it, with the virtual clock.
TEST_F(HeadlessBackendTest, TheScriptMovesAStickThatTheJoystickCallsRead) {
  // The test has no message pump. The joystick calls themselves see the events that are due by the
  // virtual clock.
  const auto script = platform::ParseInputScript(
      "100 joystick_attach 0 8\n"
      "200 joystick_axis 0 x 1000\n"
      "200 joystick_button_down 0 1\n"
      "200 joystick_button_down 0 7\n"
      "200 joystick_hat 0 9000\n"
      "300 joystick_button_up 0 1\n"
      "300 joystick_hat 0 centred\n"
      "400 joystick_detach 0\n");
  ASSERT_TRUE(script.errors.empty());
  // Installed as the process's display backend, which the joystick calls read from.
  platform::SetDisplayBackend(std::make_unique<platform::HeadlessBackend>(script.steps, 1000, ""));
  JOYINFOEX info{sizeof(JOYINFOEX), JOY_RETURNX | JOY_RETURNY | JOY_RETURNPOV | JOY_RETURNBUTTONS};
  // The clock is at 1000, before the attach at 1100, so the stick is unplugged.
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
  clock_.Advance(100);
  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_EQ(caps.wNumButtons, 8u);
  clock_.Advance(100);
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 1000u);
  // Y was never moved and reads 32767. Buttons 1 and 7 give bits 0x02 | 0x80 = 0x82.
  EXPECT_EQ(info.dwYpos, 32767u);
  EXPECT_EQ(info.dwButtons, 0x82u);
  EXPECT_EQ(info.dwPOV, 9000u);
  clock_.Advance(100);
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  // Releasing button 1 leaves 0x80, and "centred" reads back as JOY_POVCENTERED.
  EXPECT_EQ(info.dwButtons, 0x80u);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
  clock_.Advance(100);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
}

// The backend made from the environment, with a script file, driven by the virtual clock. The
// script's times count from the clock's start (1000 ms), not from its origin.
TEST_F(HeadlessBackendTest, TheScriptNamedByTheEnvironmentFeedsWindowAndKeyboard) {
  test_support::ScratchFolder folder;
  const std::string path = folder.Write("input.txt",
                                        "100 mouse_move 30 40\n"
                                        "200 mouse_down left 31 41\n"
                                        "250 mouse_down right 32 42\n"
                                        "300 mouse_up left 33 43\n"
                                        "400 key_down 0xB8\n"
                                        "420 key_down 0xC7\n"
                                        "450 char 97\n"
                                        "500 close\n");
  {
    // The variables are set only within this block. The backend is created and installed inside
    // it, so restoring them afterwards does not affect the running script.
    test_support::ScopedEnvironment script("ARENA_INPUT_SCRIPT", path.c_str());
    test_support::ScopedEnvironment display("ARENA_DISPLAY", nullptr);
    platform::SetDisplayBackend(platform::CreateDisplayBackendFromEnvironment());
  }

  const HWND window = CreateRecordedWindow();
  IDirectInput* input = nullptr;
  IDirectInputDevice* keyboard = nullptr;
  ASSERT_EQ(DirectInputCreateA(nullptr, 0x0300, &input, nullptr), DI_OK);
  ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
  ASSERT_EQ(keyboard->SetCooperativeLevel(window, 6), DI_OK);
  ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 32};
  ASSERT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DI_OK);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);

  // The game's loop: at most one message per pass, a frame of 100 ms after each.
  std::vector<MSG> messages;
  // Eight passes of 100 ms, starting from 1000, reach past the close at script time 500.
  for (int pass = 0; pass < 8; ++pass) {
    MSG message{};
    if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
      messages.push_back(message);
      DispatchMessageA(&message);
    }
    clock_.Advance(100);
  }
  struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // wParam holds the buttons still down after the event. The right press while left is held gives
  // MK_LBUTTON | MK_RBUTTON, and releasing left leaves MK_RBUTTON.
  const Expected expected[] = {
      {WM_MOUSEMOVE, 0, MakeMouseLParam(30, 40)},
      {WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(31, 41)},
      {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MakeMouseLParam(32, 42)},
      {WM_LBUTTONUP, MK_RBUTTON, MakeMouseLParam(33, 43)},
      // Of the keys going down the window hears only those without a character, then the
      // characters typed.
      {WM_KEYDOWN, VK_HOME, 0},
      {WM_CHAR, 97, 0},
      {WM_CLOSE, 0, 0},
  };
  // The script has eight events but the window gets seven messages: of the two key_downs, only the
  // one shown as VK_HOME reaches it.
  ASSERT_EQ(messages.size(), std::size(expected));
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].hwnd, window) << i;
    EXPECT_EQ(messages[i].message, expected[i].message) << i;
    EXPECT_EQ(messages[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(messages[i].lParam, expected[i].lParam) << i;
  }
  // x sits in the low word and y in the high word: 31 = 0x1F and 41 = 0x29.
  EXPECT_EQ(MakeMouseLParam(31, 41), 0x0029001F);

  DIDEVICEOBJECTDATA data{};
  DWORD count = 1;
  // The key that sent no window message still reaches DirectInput, as a press (0x80).
  ASSERT_EQ(keyboard->GetDeviceData(sizeof(data), &data, &count, 0), DI_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(data.dwOfs, 0xB8u);
  EXPECT_EQ(data.dwData, 0x80u);
  EXPECT_EQ(data.dwTimeStamp, 1400u);  // script time 400 on a clock that started at 1000
  // Zero means each release dropped the last reference.
  EXPECT_EQ(keyboard->Release(), 0u);
  EXPECT_EQ(input->Release(), 0u);
}

// Both events are due at 1000, before any window is shown, and the pump discards them instead of
// queueing them.
TEST_F(HeadlessBackendTest, MouseAndCloseWithoutAShownWindowAreLost) {
  UseScript({SimpleEvent(1000, BackendEventKind::kClose),
             SimpleEvent(1000, BackendEventKind::kMouseMove)});
  platform::PumpBackendEvents();
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// A missing file and a folder both fall back to no input. The unknown ARENA_DISPLAY is reported
// first, on its own line.
TEST_F(HeadlessBackendTest, AnUnreadableScriptGivesNoInputAndSaysWhy) {
  test_support::ScratchFolder folder("input");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{"/nonexistent/input.txt", "No such file or directory"},
               {folder.Path().string(), "it is a folder, not a file"}};
  for (const auto& c : cases) {
    test_support::ScopedEnvironment script("ARENA_INPUT_SCRIPT", c.path.c_str());
    test_support::ScopedEnvironment display("ARENA_DISPLAY", "plasma");
    testing::internal::CaptureStderr();
    auto backend = platform::CreateDisplayBackendFromEnvironment();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ARENA_DISPLAY=plasma: unknown display, running headless\n"
              "ARENA_INPUT_SCRIPT: cannot open " +
                  c.path + ": " + c.reason + "; running without input\n");
    EXPECT_FALSE(backend->NextEventTime());
  }
}

// A script longer than any input script (a sparse file) is refused by its size, unread: the game
// holds none of it and plays without input.
TEST_F(HeadlessBackendTest, AScriptLongerThanAnyIsRefusedAndSaysWhy) {
  // resize_file makes a 256 MB file without writing its contents.
  test_support::ScratchFolder folder("input");
  const std::string path = folder.Write("input.txt", "");
  std::filesystem::resize_file(path, std::uintmax_t{256} << 20);
  test_support::ScopedEnvironment script("ARENA_INPUT_SCRIPT", path.c_str());
  test_support::ScopedEnvironment display("ARENA_DISPLAY", "headless");
  testing::internal::CaptureStderr();
  std::unique_ptr<platform::DisplayBackend> backend;
  // Peak growth under 16 MB shows the file was refused by its size alone, never read into memory.
  const std::uint64_t held = test_support::PeakMemoryGrowthOf(
      [&] { backend = platform::CreateDisplayBackendFromEnvironment(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ARENA_INPUT_SCRIPT: " + path +
                " holds more than 64 MB, more than any input script; running without input\n");
  EXPECT_LT(held, std::uint64_t{16} << 20);
  EXPECT_FALSE(backend->NextEventTime());
}

// A pipe, a socket or a device named as the script is never waited on or read.
TEST_F(HeadlessBackendTest, AScriptThatIsNoFileGivesNoInputAtOnceAndSaysWhy) {
  using test_support::UnusableFile;
  // Each kind gets a fresh folder, and the trace names the kind that failed.
  for (const UnusableFile kind :
       {UnusableFile::kPipe, UnusableFile::kSocket, UnusableFile::kZeroDeviceLink}) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::ScratchFolder folder("input");
    const std::string path = folder / "input.txt";
    test_support::MakeUnusableFile(path, kind);
    test_support::ScopedEnvironment script("ARENA_INPUT_SCRIPT", path.c_str());
    test_support::ScopedEnvironment display("ARENA_DISPLAY", "headless");
    testing::internal::CaptureStderr();
    std::unique_ptr<platform::DisplayBackend> backend;
    // This guard fails the case if creation does not return. A pipe with no writer could otherwise
    // hang the open or the read.
    ASSERT_TRUE(test_support::ReturnsWithinGuard(
        [&] { backend = platform::CreateDisplayBackendFromEnvironment(); }, path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ARENA_INPUT_SCRIPT: cannot open " + path +
                  ": it is a pipe, a socket or a device, not a regular file; running without "
                  "input\n");
    EXPECT_FALSE(backend->NextEventTime());
  }
}

}  // namespace
