/*
 * Tests PollPlayerInput, which reads one frame of keyboard, modifier and joystick input for the
 * player's tank. It posts input events to the player input mailbox and writes the stick and
 * guided-missile steering values into the poll state. The fixture opens a shown window and the
 * host keyboard, resets the game parameters, and fixes the frame time at 50000. It wires the tank
 * to its mailbox, chat line, quit time and the built-in bindings. Keys go in through the platform
 * layer with a timestamp. Poll runs one poll and drains the mailbox, checking that each message is
 * an input event of the expected size. A virtual clock decides when the joystick is read again.
 */
#include "battle/arena/player_input_poll.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "battle/controls/built_in_key_bindings.h"
#include "battle/controls/chat_line.h"
#include "battle/controls/input_event.h"
#include "battle/controls/key_binding.h"
#include "battle/controls/player_commands.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "host/process_record.h"
#include "platform/dinput.h"
#include "platform/kernel/clock.h"
#include "platform/win32.h"
#include "tests/support/scoped_window_system.h"

namespace {

InputEvent Command(std::int32_t command) {
  return {kInputCommand, static_cast<std::uint32_t>(command)};
}
// kind is the press or release kind; the scan code is carried as the event's value.
InputEvent Key(std::uint32_t kind, int scanCode) {
  return {kind, static_cast<std::uint32_t>(scanCode)};
}

class PlayerInputPollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window and gHostRecord are set before the keyboard is opened on host_; a failed window
    // creation stops the setup at the assertion.
    host_.window = test_support::CreateShownWindow("input_poll_wc", DefWindowProcA);
    ASSERT_NE(host_.window, nullptr);
    gHostRecord = &host_;
    ASSERT_TRUE(host_.keyboard.Open());
    InitGameParams();
    // The frame time is fixed so the quit tests can expect a quit time of exactly 50000 plus the
    // logout wait.
    gFrameTime = 50000;
    tank_.mailbox = &tankMailbox_;
    tank_.keyboard = &host_.keyboard;
    tank_.bindings = kBuiltInKeyBindings.data();
    tank_.chat = &chat_;
    tank_.quitTime = &quitTime_;
    // The first pair is the x range and the second the y range, both 0 to 200, which puts the
    // centre at 100 as the stick cases assume.
    tank_.joystickCaps = {0, 200, 0, 200, 32};
  }

  void TearDown() override {
    // Detaches the emulated joystick from slot 0 so the next test starts with none.
    platform::SetJoystick(0, std::nullopt);
    host_.keyboard.Close();
    gHostRecord = nullptr;
  }

  void Press(int scanCode) { platform::DeliverKeyToKeyboards(scanCode, true, timeGetTime()); }
  void Release(int scanCode) { platform::DeliverKeyToKeyboards(scanCode, false, timeGetTime()); }

  // One frame's poll, and the events it posted.
  std::vector<InputEvent> Poll() {
    PollPlayerInput(tank_, state_);
    std::vector<InputEvent> events;
    std::uint32_t length = 0;
    // Receive returns null once the mailbox is empty, so every event the poll posted is collected,
    // in order.
    while (const MailboxMessagePtr message = input_.Receive(length)) {
      EXPECT_EQ(message->type, MSG_INPUT_EVENT);
      EXPECT_EQ(length, kInputEventBytes);
      events.push_back(ReadInputEvent(message->Bytes()));
    }
    return events;
  }

  // The stick at (x, y) with the hat and buttons, read at the next poll.
  void SetStick(UINT x, UINT y, DWORD pov = JOY_POVCENTERED, DWORD buttons = 0) {
    tank_.joystickPresent = true;
    platform::SetJoystick(
        0, platform::AttachedJoystick{tank_.joystickCaps, {x, y, 0, 0}, pov, buttons});
    // 200 ms is past the 125 ms read interval, so the next poll reads the stick just attached.
    clock_.Advance(200);
  }

  // clock_ is declared before scopedClock_, so it is built first and outlives it; it moves only
  // when a test advances it.
  platform::VirtualClock clock_{1000};
  platform::ScopedProcessClock scopedClock_{clock_};
  test_support::ScopedWindowSystem windowSystem_;
  HostRecord host_{};
  // These mailboxes are bound to fixed addresses: input_ collects what the poll posts and network_
  // what the chat line sends.
  CMailbox input_{kPlayerInputAddress};
  CMailbox network_{kNetworkAddress};
  CMailbox tankMailbox_{KIND_TANK | 1};
  CChatLine chat_{tankMailbox_, 6};
  std::uint32_t quitTime_ = 0;
  PlayerInputTank tank_;
  PlayerInputPollState state_;
};

// Eleven presses in one frame yield ten events, the eleventh in the next frame, and a third poll
// finds nothing left in the buffer.
TEST_F(PlayerInputPollTest, ElevenBufferedKeysGiveTenEventsThisFrameAndOneTheNext) {
  const int keys[] = {DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_A, DIK_B, DIK_C, DIK_D};
  for (const int key : keys) {
    Press(key);
  }
  const std::vector<InputEvent> first = Poll();
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0], Command(kCommandStealth));
  EXPECT_EQ(first[9], Command(kCommandSwivelRight));  // C: Swivel Right
  EXPECT_EQ(Poll(),
            std::vector<InputEvent>{Command(kCommandDeactivatorMissile)});  // D: Deactivator
  EXPECT_TRUE(Poll().empty());
}

// Shift+F1 with the line open posts the key press and release as keys as well as their commands:
// Macro1 on the press and None on the release.
TEST_F(PlayerInputPollTest, ShiftF1WithTheChatLineOpenPlaysMacroOne) {
  ChatMacros macros;
  macros[0] = "hello";
  chat_.Open(false);
  Press(DIK_LSHIFT);
  Press(DIK_F1);
  Release(DIK_F1);
  Release(DIK_LSHIFT);
  const std::vector<InputEvent> events = Poll();
  EXPECT_EQ(events,
            (std::vector<InputEvent>{Key(kInputKeyPress, DIK_F1), Command(kCommandMacro1),
                                     Key(kInputKeyRelease, DIK_F1), Command(kCommandNone)}));
  // The tank performs the macro commands kCommandMacro1 to kCommandMacro8 by playing macros 0 to 7.
  for (const InputEvent& event : events) {
    if (event.kind == kInputCommand && event.value >= kCommandMacro1 &&
        event.value <= kCommandMacro8) {
      // Macro1 gives index 0, which plays macros[0], "hello".
      chat_.PlayChatMacro(macros, static_cast<int>(event.value - kCommandMacro1));
    }
  }
  EXPECT_EQ(chat_.Text(), "hello");
}

TEST_F(PlayerInputPollTest, AReleaseAfterShiftWasLetGoFindsTheUnshiftedBinding) {
  // The last row, with -1 and no chords, ends the table. Each row lists its chords, then the
  // command for the press and the command for the release.
  const std::vector<KeyBinding> table = {{0,
                                          {{{DIK_K, kKeyboardDevice, kShift}, kNoChord, kNoChord}},
                                          0,
                                          kCommandHelp,
                                          kCommandLatencyReport},
                                         {0,
                                          {{{DIK_K, kKeyboardDevice, 0}, kNoChord, kNoChord}},
                                          0,
                                          kCommandEnterDesignMode,
                                          kCommandLeaveDesignMode},
                                         {-1, {kNoChord, kNoChord, kNoChord}, 0, 0, 0}};
  tank_.bindings = table.data();
  Press(DIK_RSHIFT);
  Press(DIK_K);
  Release(DIK_RSHIFT);
  Release(DIK_K);
  // The press matched the shifted row (Help). The release came after Shift was let go, so it found
  // the unshifted row's release command (LeaveDesignMode), not LatencyReport.
  EXPECT_EQ(Poll(),
            (std::vector<InputEvent>{Command(kCommandHelp), Command(kCommandLeaveDesignMode)}));
}

// The offset from the centre is a percent of the half range. Up to 25 percent it gives 0, past 75
// percent it gives 100, and in between (percent - 25) x 2. For example, 70 is 30 percent off,
// giving (30 - 25) x 2 = 10.
TEST_F(PlayerInputPollTest, TheStickTurnsAndDrivesThroughItsDeadAndFullBands) {
  struct Case {
    UINT position;  // 100 is the centre, 0 full left or forward
    std::int32_t value;
  };
  for (const Case c : {
           Case{50, 50},    // half way to the left
           Case{75, 0},     // a quarter
           Case{100, 0},    // the centre
           Case{70, 10},    // 30 %
           Case{20, 100},   // beyond three quarters
           Case{0, 100},    // full
           Case{150, -50},  // half way to the right: the offset is negative
           Case{180, -100},
           Case{200, -100},
       }) {
    // The same position on both axes lets one table check both turn and throttle; the poll's
    // events are not needed here.
    SetStick(c.position, c.position);
    Poll();
    EXPECT_EQ(state_.stickTurn, c.value) << c.position;
    EXPECT_EQ(state_.stickThrottle, c.value) << c.position;
  }
}

TEST_F(PlayerInputPollTest, AnAxisWithoutARangeIsLeftAlone) {
  // The x range is 100 to 100, so turning stays 0; y is still 0 to 200, and 20 is 80 percent
  // forward, past the full band, giving 100.
  tank_.joystickCaps = {100, 100, 0, 200, 32};
  SetStick(20, 20);
  Poll();
  EXPECT_EQ(state_.stickTurn, 0);
  EXPECT_EQ(state_.stickThrottle, 100);
}

TEST_F(PlayerInputPollTest, TheJoystickIsReadAtMostEvery125Milliseconds) {
  SetStick(100, 100, 0);
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandRaise)});  // hat forward: Raise
  // The hat moves to back (18000 hundredths of a degree) without a clock advance, so the change
  // waits for the next read.
  platform::SetJoystick(0, platform::AttachedJoystick{tank_.joystickCaps, {100, 100, 0, 0}, 18000});
  clock_.Advance(125);
  EXPECT_TRUE(Poll().empty());
  clock_.Advance(1);
  // The read 126 ms after the last one sees the hat at back: PitchHold releases Raise, then Lower
  // is posted.
  EXPECT_EQ(Poll(), (std::vector<InputEvent>{Command(kCommandPitchHold), Command(kCommandLower)}));
}

TEST_F(PlayerInputPollTest, ADiagonalHatCountsAsCentredAndReleasesTheLastDirection) {
  SetStick(100, 100, 9000);
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandSwivelRight)});  // right: Swivel Right
  SetStick(100, 100, 4500);
  // The 4500 diagonal counts as centred, so it only releases the swivel; the centred hat after it
  // has nothing left to release.
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandSwivelHold)});
  SetStick(100, 100);
  EXPECT_TRUE(Poll().empty());
}

TEST_F(PlayerInputPollTest, ButtonsPostTheirBindingsOnEachChange) {
  // Bits 0 and 3 are buttons 0 and 3, giving Fire and CenterTurret; clearing bit 0 gives
  // FireRelease, while the unchanged bit 3 posts nothing.
  SetStick(100, 100, JOY_POVCENTERED, 0b1001);
  EXPECT_EQ(Poll(),
            (std::vector<InputEvent>{Command(kCommandFire), Command(kCommandCenterTurret)}));
  SetStick(100, 100, JOY_POVCENTERED, 0b1000);
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandFireRelease)});
  // The modifiers count from the poll that reads them.
  Press(DIK_LCONTROL);
  // This poll posts nothing, but it reads Ctrl, which then applies to the button change in the
  // next poll.
  EXPECT_TRUE(Poll().empty());
  SetStick(100, 100, JOY_POVCENTERED, 0b1010);  // Ctrl+button 1: Guided
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandGuided)});
}

TEST_F(PlayerInputPollTest, AltQArmsTheQuitOnlyWithAltAlone) {
  struct Case {
    std::vector<int> held;
    bool armed;
  };
  // Either Alt or both arm the quit; Alt with Ctrl or Shift, or Q alone, does not.
  for (const Case& c : {Case{{DIK_LMENU}, true}, Case{{DIK_RMENU}, true},
                        Case{{DIK_LMENU, DIK_RMENU}, true}, Case{{DIK_LMENU, DIK_LCONTROL}, false},
                        Case{{DIK_RMENU, DIK_RSHIFT}, false}, Case{{}, false}}) {
    // The quit time is cleared for each case, so a case that should not arm cannot pass on the
    // previous case's value.
    quitTime_ = 0;
    for (const int key : c.held) {
      Press(key);
    }
    Press(DIK_Q);
    Release(DIK_Q);
    for (const int key : c.held) {
      Release(key);
    }
    Poll();
    // 50000 is the frame time and 5000 the default logout timer in milliseconds.
    EXPECT_EQ(quitTime_, c.armed ? 50000u + 5000u : 0u) << c.held.size();
  }
}

// The quit comes after the logout timer; a timer too long for the frame time to tell from one
// that has passed waits as long as it can, and a negative one quits at once.
TEST_F(PlayerInputPollTest, AltQWaitsTheLogoutTimer) {
  const struct {
    std::int32_t seconds;
    std::int32_t wait;
  } cases[] = {{5, 5000},
               {3000000, std::numeric_limits<std::int32_t>::max()},
               {-5, -5000},
               {-3000000, -std::numeric_limits<std::int32_t>::max()}};
  for (const auto& c : cases) {
    // The row holds an unsigned word, so negative seconds go in as their two's-complement bits.
    GameParamTable[PARAM_LOGOUT_TIMER].SetConfirmed(static_cast<std::uint32_t>(c.seconds));
    quitTime_ = 0;
    Press(DIK_LMENU);
    Press(DIK_Q);
    Release(DIK_Q);
    Release(DIK_LMENU);
    Poll();
    // Subtracting as unsigned words and then reading as int32 gives the signed wait even when the
    // quit time lies before the frame time.
    EXPECT_EQ(static_cast<std::int32_t>(quitTime_ - gFrameTime), c.wait) << c.seconds;
  }
  // Restores the logout timer row this test changed.
  InitGameParams();
}

TEST_F(PlayerInputPollTest, AnArmedQuitReadsNothing) {
  // A nonzero quit time counts as armed; the 1 pressed meanwhile stays buffered and comes out as
  // Stealth once the quit is cleared.
  quitTime_ = 1;
  Press(DIK_1);
  EXPECT_TRUE(Poll().empty());
  quitTime_ = 0;
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandStealth)});
}

TEST_F(PlayerInputPollTest, ASlashInTeamChatSendsAChatCommand) {
  // The apostrophe opens the team chat line, and the keys typed after it become characters.
  Press(DIK_APOSTROPHE);  // Team Message
  Release(DIK_APOSTROPHE);
  for (const int key : {DIK_SLASH, DIK_W, DIK_RETURN}) {
    Press(key);
    Release(key);
  }
  const std::vector<InputEvent> events = Poll();
  // The tank types the characters into the line.
  for (const InputEvent& event : events) {
    if (event.kind == kInputCharacter) {
      chat_.ChatLineKey(static_cast<std::int32_t>(event.value));
    }
  }
  std::uint32_t length = 0;
  const MailboxMessagePtr sent = network_.Receive(length);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->type, MSG_CHAT_COMMAND);
  // Three bytes: "/w" and its terminating zero.
  EXPECT_EQ(std::string(sent->Payload(), sent->Payload() + length), std::string("/w\0", 3));
  // The line was open for the apostrophe's release: a key without a character, which goes on to
  // its binding too.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], Key(kInputKeyRelease, DIK_APOSTROPHE));
  EXPECT_EQ(events[1], Command(kCommandNone));
}

TEST_F(PlayerInputPollTest, ALostKeyboardIsAcquiredAgainAndItsEventLost) {
  Press(DIK_1);
  platform::SetApplicationFocus(false);
  // Losing and regaining focus makes the next poll acquire the keyboard again, which drops the 1
  // and the 2 buffered around it; only the 3 pressed afterwards is read.
  platform::SetApplicationFocus(true);
  Press(DIK_2);
  EXPECT_TRUE(Poll().empty());
  Press(DIK_3);
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandFlagCatcherToggle)});
}

TEST_F(PlayerInputPollTest, RestrictedBindingsNeedTheRestrictedKeys) {
  Press(DIK_8);
  // Without restrictedKeys the 8 is not only ignored but consumed: the later poll posts a single
  // event, for the second press.
  EXPECT_TRUE(Poll().empty());
  tank_.restrictedKeys = true;
  Press(DIK_8);
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandExternalCameraToggle)});
}

TEST_F(PlayerInputPollTest, ScreensTakeKeysAndCharactersOnly) {
  tank_.screenKeys = true;
  Press(DIK_LSHIFT);
  Press(DIK_A);
  Release(DIK_A);
  // With screenKeys set, A with Shift gives the character 'A' and its raw press and release but no
  // command; the Shift press posts no event.
  EXPECT_EQ(Poll(),
            (std::vector<InputEvent>{
                {kInputCharacter, 'A'}, Key(kInputKeyPress, DIK_A), Key(kInputKeyRelease, DIK_A)}));
}

TEST_F(PlayerInputPollTest, ArrowsSteerTheGuidedMissile) {
  tank_.steeringMissile = true;
  Press(DIK_UP);
  Press(DIK_RIGHT);
  EXPECT_TRUE(Poll().empty());
  // While a missile is steered, Up and Right move the missile (pitch -1, turn 1, turn rate -4,
  // pitch rate -2) and post nothing.
  EXPECT_EQ(state_.missilePitch, -1);
  EXPECT_EQ(state_.missileTurn, 1);
  EXPECT_FLOAT_EQ(state_.missileTurnRate, -4.0f);
  EXPECT_FLOAT_EQ(state_.missilePitchRate, -2.0f);
  Release(DIK_UP);
  Poll();
  EXPECT_EQ(state_.missilePitch, 0);
  EXPECT_FLOAT_EQ(state_.missilePitchRate, 0.0f);
  // Space lets the missile go on its curve; the Tab after it in the same frame is the tank's.
  Press(DIK_SPACE);
  Press(DIK_TAB);
  EXPECT_EQ(Poll(), std::vector<InputEvent>{Command(kCommandNextWeapon)});
  // Space stops the steering and clears the turn but leaves the turn rate, so the missile keeps
  // its curve.
  EXPECT_FALSE(tank_.steeringMissile);
  EXPECT_EQ(state_.missileTurn, 0);
  EXPECT_FLOAT_EQ(state_.missileTurnRate, -4.0f);
}

TEST_F(PlayerInputPollTest, TheStickSteersTheGuidedMissileWhileNoArrowIsHeld) {
  tank_.steeringMissile = true;
  SetStick(150, 20);  // half right, far forward
  Poll();
  // 150 is 50 percent to the right, giving 50 percent of the -4 turn rate; 20 forward is past the
  // full band, giving 100 percent of the -2 pitch rate. The stick does not turn the tank
  // meanwhile.
  EXPECT_FLOAT_EQ(state_.missileTurnRate, -4.0f * 50 * 0.01f);
  EXPECT_FLOAT_EQ(state_.missilePitchRate, -2.0f * 100 * 0.01f);
  EXPECT_EQ(state_.stickTurn, 0);
}

}  // namespace
