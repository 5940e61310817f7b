// The own tank's ways into the game session and its cockpit, in the demo arena: the session's
// commands, the palette, the parameter editor's keys and the cockpit's repaint, crosshair and
// end.

#include "battle/main/own_tank_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <vector>

#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/cockpit/cockpit.h"
#include "battle/cockpit/cockpit_slots.h"
#include "battle/controls/chat_line.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/controls/player_key_bindings.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_params.h"
#include "battle/core/log.h"
#include "battle/effects/ambient_table.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/object_kinds.h"
#include "battle/screens/design_screen.h"
#include "battle/screens/param_editor.h"
#include "battle/ui/panel.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "platform/dinput.h"
#include "platform/glide.h"
#include "platform/glide/board_control.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/failing_memory.h"
#include "tests/support/test_files.h"
#include "tools/testserver/tank_lines.h"

namespace {

const int kFitted = 0;

class OwnTankRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.Started());
    // The cockpit's pictures, in the working folder the session reads.
    std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / "game.r3x", "game.r3x");
    CreateOwnTank(KIND_TANK | 4, "me", 100.0f);
    ASSERT_NE(tank_, nullptr);
    tank_->designScreenOpen = 0;
    tank_->ProcessMessages();
  }
  // The server's player tank at (x, 100), which replaces the tank there was.
  // A nonzero `size` cuts the record to that many bytes.
  void CreateOwnTank(std::uint32_t id, const char* name, float x, std::uint32_t chassis = 0,
                     std::uint32_t team = 0, std::size_t size = 0) {
    const float place[3] = {x, 100.0f, 1.0f};
    const testserver::Action create =
        testserver::MakePlayerTankCreate(id, chassis, team, name, place, 0.0f);
    std::vector<std::uint8_t> payload =
        testserver::BuildPayload(create.payload, testserver::PayloadSources{});
    if (size != 0) {
      payload.resize(size);
    }
    DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK, payload);
    tank_ = gGameSession.ownTank;
  }
  void TearDown() override {
    DeleteOwnTankRow(gGameSession);
    gGameSession.skySwitch = 0;
  }
  void Perform(InputEvent event) {
    PostInputEvent(*tank_, event);
    tank_->ProcessMessages();
  }
  // The server opens a full-screen screen on the tank.
  enum Screen { kDesign, kEditor };
  void OpenScreen(Screen screen) {
    if (screen == kDesign) {
      const std::uint32_t chassisChange = 1;
      CMailbox::PostAnonymous(kPlayerInputAddress, MSG_DESIGN_MODE, sizeof chassisChange,
                              &chassisChange);
    } else {
      CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 0, nullptr);
    }
    tank_->ProcessMessages();
  }

  test_support::DemoWorldSession world_;
  CPlayerTank* tank_ = nullptr;
};

TEST_F(OwnTankRowTest, LightLevelAndSkyKeysReachTheSession) {
  // The light of the session's first time-of-day step, with room to step either way, whatever
  // light earlier tests' days and nights left in the arena.
  const float level = AmbientTable[kInitialTimeOfDayStep];
  gGameSession.atmosphere.Ambient().SetAmbientLight(gWorld, level);
  ASSERT_EQ(gGameSession.atmosphere.Ambient().gAmbientLevel, level);
  Perform({kInputCommand, kCommandLightLevelUp});
  EXPECT_FLOAT_EQ(gGameSession.atmosphere.Ambient().gAmbientLevel, level + 0.01f);
  Perform({kInputCommand, kCommandLightLevelDown});
  Perform({kInputCommand, kCommandLightLevelDown});
  EXPECT_FLOAT_EQ(gGameSession.atmosphere.Ambient().gAmbientLevel, level - 0.01f);
  Perform({kInputCommand,
           kCommandLightLevelUp});  // the level the session had, for the tests after this one
  Perform({kInputCommand, kCommandUserSkyToggle});
  EXPECT_EQ(gGameSession.skySwitch, 1u);
  Perform({kInputCommand, kCommandUserSkyToggle});
  EXPECT_EQ(gGameSession.skySwitch, 0u);
}

TEST_F(OwnTankRowTest, NightVisionSwitchesTheSessionsPalette) {
  tank_->modules[kInfraRedModule] = &kFitted;
  Perform({kInputCommand, kCommandNightVision});
  EXPECT_EQ(gCurrentPalette, gInfraRedPalette);
  EXPECT_TRUE(gGameSession.palettes.paletteDirty);
  Perform({kInputCommand, kCommandNightVision});
  EXPECT_EQ(gCurrentPalette, gNormalPalette);
}

// The console mode puts the cockpit back on a 640 x 480 screen and has it drawn anew.
TEST_F(OwnTankRowTest, TheConsoleModeShowsTheCockpitAt640x480) {
  Perform({kInputCommand, kCommandFullScreenToggle});
  ASSERT_EQ(gHostRecord->viewFlags & kViewFlagCockpit, 0u);
  gHostRecord->screenWidth = 800;
  gHostRecord->screenHeight = 600;
  gGameSession.cockpit.gauges() = {};
  Perform({kInputCommand, kCommandConsoleMode});
  EXPECT_EQ(gHostRecord->viewFlags & kViewFlagCockpit, kViewFlagCockpit);
  EXPECT_EQ(gHostRecord->screenWidth, kScreenWidth);
  EXPECT_EQ(gHostRecord->screenHeight, kScreenHeight);
  EXPECT_EQ(gGameSession.cockpit.layout(), CockpitLayout::kCockpitPicture);
  EXPECT_TRUE(gGameSession.cockpit.gauges().armor);
}

// While the editor is open it takes the keys: Down selects the next row, Esc closes it and
// gives the host its view back.
TEST_F(OwnTankRowTest, TheParameterEditorTakesTheKeys) {
  const std::uint32_t flags = gHostRecord->viewFlags;
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 0, nullptr);
  tank_->ProcessMessages();
  ASSERT_NE(gGameSession.paramEditor, nullptr);
  ASSERT_EQ(tank_->paramEditorOpen, 1u);
  const int row = gGameSession.paramEditor->GetSelectedRow();
  tank_->precisionAiming = 0;
  Perform({kInputCommand, kCommandPrecisionAiming});  // consumed by the editor
  EXPECT_EQ(tank_->precisionAiming, 0u);
  Perform({kInputKeyPress, 0xD0});
  EXPECT_EQ(gGameSession.paramEditor->GetSelectedRow(), row + 1);
  Perform({kInputKeyPress, 0x01});
  EXPECT_EQ(tank_->paramEditorOpen, 0u);
  EXPECT_EQ(gGameSession.paramEditor, nullptr);
  EXPECT_EQ(gHostRecord->viewFlags, flags);
}

// A full-screen screen opened while one is up (the same one again, or the other) leaves the view
// the first one took: closing them gives the player the view there was before.
TEST_F(OwnTankRowTest, AScreenOpenedWhileOneIsUpKeepsTheViewToGoBackTo) {
  const std::uint32_t flags = gHostRecord->viewFlags;
  const std::int32_t width = gHostRecord->screenWidth;
  const std::int32_t height = gHostRecord->screenHeight;
  ASSERT_NE(flags & kViewFlagCockpit, 0u);
  const Screen cases[][2] = {
      {kDesign, kDesign}, {kEditor, kEditor}, {kDesign, kEditor}, {kEditor, kDesign}};
  for (const auto& pair : cases) {
    SCOPED_TRACE(testing::Message() << "screens " << pair[0] << ", " << pair[1]);
    for (const Screen screen : pair) {
      OpenScreen(screen);
    }
    ASSERT_EQ(gHostRecord->viewFlags & kViewFlagCockpit, 0u);
    tank_->PerformCommand(kCommandCloseParamEditor);
    tank_->PerformCommand(kCommandLeaveDesignMode);
    ASSERT_EQ(tank_->designScreenOpen, 0u);
    ASSERT_EQ(tank_->paramEditorOpen, 0u);
    EXPECT_EQ(gHostRecord->viewFlags, flags);
    EXPECT_EQ(gHostRecord->screenWidth, width);
    EXPECT_EQ(gHostRecord->screenHeight, height);
  }
}

// The server makes the player's tank anew while the design screen or the editor that the tank
// opened is up: the new tank keeps the player's view, so that leaving its design screen gives
// back the view there was before the screen, not the screen's 640 x 480 without the cockpit.
TEST_F(OwnTankRowTest, ATankMadeAtAFullScreenScreenKeepsThePlayersView) {
  gHostRecord->screenWidth = 800;
  gHostRecord->screenHeight = 600;
  const std::uint32_t flags = gHostRecord->viewFlags;
  ASSERT_NE(flags & kViewFlagCockpit, 0u);
  std::uint32_t id = 5;
  for (const Screen screen : {kDesign, kEditor}) {
    SCOPED_TRACE(testing::Message() << "screen " << screen);
    OpenScreen(screen);
    ASSERT_EQ(gHostRecord->viewFlags & kViewFlagCockpit, 0u);
    ASSERT_EQ(gHostRecord->screenWidth, kScreenWidth);
    CreateOwnTank(KIND_TANK | id++, "again", 120.0f);
    ASSERT_NE(tank_, nullptr);
    ASSERT_EQ(tank_->designScreenOpen, 1u);
    tank_->PerformCommand(kCommandLeaveDesignMode);
    EXPECT_EQ(gHostRecord->viewFlags, flags);
    EXPECT_EQ(gHostRecord->screenWidth, 800);
    EXPECT_EQ(gHostRecord->screenHeight, 600);
  }
}

// RETURN after a change closes the editor the way the game does: the changed row and the
// data version, one above what it was, are confirmed (they have gone to the server).
TEST_F(OwnTankRowTest, TheEditorsReturnConfirmsItsChangesAndTheNextVersion) {
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 0, nullptr);
  tank_->ProcessMessages();
  ASSERT_NE(gGameSession.paramEditor, nullptr);
  const auto row = static_cast<std::size_t>(gGameSession.paramEditor->GetSelectedRow());
  const std::uint32_t version = GameParamTable[0].value;
  const std::uint32_t before = GameParamTable[row].value;
  Perform({kInputKeyPress, 0xCD});  // Right
  ASSERT_EQ(GameParamTable[row].modified, 1u);
  Perform({kInputKeyPress, 0x1C});  // RETURN
  EXPECT_EQ(gGameSession.paramEditor, nullptr);
  EXPECT_EQ(GameParamTable[0].value, version + 1);
  EXPECT_EQ(GameParamTable[0].modified, 0u);
  EXPECT_NE(GameParamTable[row].value, before);
  EXPECT_EQ(GameParamTable[row].modified, 0u);
  EXPECT_EQ(GameParamTable[row].savedValue, GameParamTable[row].value);
  InitGameParams();
}

// The server opens the editor again, on the arena table, while it shows a row of the game table
// past the arena table's end: the selection comes back into the arena table.
TEST_F(OwnTankRowTest, TheEditorOpenedAgainOnTheArenaTableSelectsInsideIt) {
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 0, nullptr);
  tank_->ProcessMessages();
  ASSERT_NE(gGameSession.paramEditor, nullptr);
  while (gGameSession.paramEditor->GetSelectedRow() < static_cast<int>(ArenaParamTable.size())) {
    Perform({kInputKeyPress, 0xD1});  // PgDn
  }
  const std::vector<std::uint8_t> arenaTable(396, 0);
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR,
                          static_cast<std::uint32_t>(arenaTable.size()), arenaTable.data());
  tank_->ProcessMessages();
  ASSERT_NE(gGameSession.paramEditor, nullptr);
  EXPECT_LT(gGameSession.paramEditor->GetSelectedRow(), static_cast<int>(ArenaParamTable.size()));
  Perform({kInputKeyPress, 0x39});  // SPACE
  Perform({kInputKeyPress, 0x01});  // ESC
  EXPECT_EQ(gGameSession.paramEditor, nullptr);
  InitGameParams();
  InitArenaParams();
}

// An editor that cannot be allocated does not put the tank into the editor's mode, in which the
// frame would draw an editor that is not there instead of the arena.
TEST_F(OwnTankRowTest, AnEditorThatCannotBeMadeLeavesTheEditorsModeOff) {
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR, 0, nullptr);
  {
    test_support::FailingMemory memory(0);
    tank_->ProcessMessages();
    ASSERT_GT(memory.Refused(), 0);
  }
  EXPECT_EQ(gGameSession.paramEditor, nullptr);
  EXPECT_EQ(tank_->paramEditorOpen, 0u);
}

TEST_F(OwnTankRowTest, TheCockpitRepaintsAndShowsTheCrosshair) {
  gGameSession.cockpit.gauges() = {};
  CMailbox::PostAnonymous(kPlayerInputAddress, MSG_COCKPIT_REFRESH, 0, nullptr);
  tank_->ProcessMessages();
  EXPECT_TRUE(gGameSession.cockpit.gauges().weapons);
  ASSERT_NE(gGameSession.cockpit.slot(kSlotCrosshair), nullptr);
  gGameSession.cockpit.SetCrosshairFrame(-1);
  tank_->UpdateWeaponFeed();
  EXPECT_TRUE(gGameSession.cockpit.crosshairVisible());
}

// The new tank's first cockpit refresh comes from the session, not from an anonymous sender.
TEST_F(OwnTankRowTest, TheSessionAsksTheNewTankForItsCockpit) {
  CreateOwnTank(KIND_TANK | 5, "again", 120.0f);
  ASSERT_NE(tank_, nullptr);
  std::uint32_t length = 0;
  std::vector<std::uint32_t> refreshSenders;
  while (const MailboxMessagePtr message = tank_->InputMailbox().Receive(length)) {
    if (message->type == MSG_COCKPIT_REFRESH) {
      refreshSenders.push_back(message->sender);
    }
  }
  EXPECT_EQ(refreshSenders, std::vector<std::uint32_t>{kSessionAddress});
}

// The crosshair as a cockpit frame shows it: the back buffer under the crosshair's panel after
// the cockpit is drawn on a cleared buffer.
std::vector<std::uint16_t> ShownCrosshair() {
  const CPanel* crosshair = gGameSession.cockpit.slot(kSlotCrosshair);
  if (crosshair == nullptr) {
    ADD_FAILURE() << "no crosshair";
    return {};
  }
  grBufferClear(0, 0, 0xFFFF);
  gGameSession.cockpit.DrawCockpit({});
  const std::span<const std::uint16_t> buffer = platform::glide::ColorBuffer(GR_BUFFER_BACKBUFFER);
  const RECT place = crosshair->destination();
  std::vector<std::uint16_t> shown;
  for (int y = place.top; y < place.bottom; ++y) {
    for (int x = place.left; x < place.right; ++x) {
      shown.push_back(buffer[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]);
    }
  }
  return shown;
}

// Leaving the design screen builds the cockpit anew, whose crosshair shows the frame of the
// selected weapon, a laser here, and not the chain gun's first frame.
TEST_F(OwnTankRowTest, LeavingTheDesignScreenShowsTheSelectedWeaponsCrosshair) {
  tank_->weaponSlots[kSlotMarkI] = &kFitted;
  tank_->selectedWeapon = tank_->weaponSlots[kSlotMarkI];
  gGameSession.cockpit.SetCrosshairFrame(0);
  const std::vector<std::uint16_t> chainGun = ShownCrosshair();
  tank_->UpdateWeaponFeed();
  const std::vector<std::uint16_t> laser = ShownCrosshair();
  ASSERT_NE(laser, chainGun);
  tank_->designScreenOpen = 1;
  Perform({kInputKeyPress, kDesignLeaveKey});
  ASSERT_EQ(tank_->designScreenOpen, 0u);
  EXPECT_EQ(ShownCrosshair(), laser);
}

// While the design screen is up nothing but its leave key reaches the tank behind it: a chat
// line open when the screen came up takes no typing and sends nothing, and neither a key
// release nor a command of the controller acts.
TEST_F(OwnTankRowTest, OnlyTheLeaveKeyGetsPastTheDesignScreen) {
  CChatLine& chat = *tank_->InputPollView().chat;
  chat.Open(false);
  tank_->designScreenOpen = 1;
  const InputEvent events[] = {
      {kInputCharacter, 'h'},
      {kInputCharacter, 'i'},
      {kInputCharacter, '\r'},
      {kInputKeyRelease, DIK_RETURN},
      {kInputCommand, kCommandPrecisionAiming},
  };
  for (const InputEvent& event : events) {
    Perform(event);
  }
  EXPECT_TRUE(chat.IsOpen());
  EXPECT_EQ(chat.Text(), "");
  EXPECT_EQ(tank_->precisionAiming, 0u);
  EXPECT_EQ(tank_->designScreenOpen, 1u);
  Perform({kInputKeyPress, kDesignLeaveKey});
  EXPECT_EQ(tank_->designScreenOpen, 0u);
}

// A second tank made by the server starts a log of its own at the first line, and an empty
// roster: nothing of the first tank's shows.
TEST_F(OwnTankRowTest, ANewTankStartsANewLogAndRoster) {
  tank_->PerformCommand(kCommandVersion);     // the version line
  tank_->PerformCommand(kCommandTeamRoster);  // the roster
  ASSERT_EQ(gGameSession.cockpit.log().writeIndex(), 1);
  ASSERT_FALSE(gGameSession.cockpit.log().line(1).empty());
  ASSERT_NE(std::ranges::count(gGameSession.cockpit.roster().PageColumns(0)[0], "me"), 0);
  CreateOwnTank(KIND_TANK | 5, "again", 120.0f);
  ASSERT_NE(tank_, nullptr);
  EXPECT_EQ(gGameSession.cockpit.log().writeIndex(), 0);
  EXPECT_EQ(gGameSession.cockpit.log().viewIndex(), 0);
  EXPECT_TRUE(gGameSession.cockpit.log().line(1).empty());
  EXPECT_EQ(std::ranges::count(gGameSession.cockpit.roster().PageColumns(0)[0], "me"), 0);
}

TEST_F(OwnTankRowTest, TheTanksEndFreesItsCockpit) {
  ASSERT_NE(gGameSession.cockpit.slot(kSlotCrosshair), nullptr);
  DeleteOwnTankRow(gGameSession);
  EXPECT_EQ(gGameSession.ownTank, nullptr);
  EXPECT_EQ(gGameSession.cockpit.slot(kSlotCrosshair), nullptr);
}

// A tank or a part of it that cannot be allocated leaves the frames without an own tank (and its
// cockpit), and a cockpit panel that cannot be, the cockpit without that one panel.
TEST_F(OwnTankRowTest, AFailedAllocationLeavesNoOwnTankOrOnePanelFewer) {
  const auto panels = [] {
    int count = 0;
    for (int index = 0; index < kCockpitSlotCount; ++index) {
      count += gGameSession.cockpit.slot(index) != nullptr ? 1 : 0;
    }
    return count;
  };
  const int built = panels();
  ASSERT_GT(built, 0);
  // The allocation that fails is the first of its size after one of the size `after` (0: the
  // first of its size): the tank's engine records, made before its parts, share the chat line's
  // size, and the player's parts are made in turn, the input mailbox, the key bindings, the chat
  // line.
  const struct {
    std::size_t after;
    std::size_t size;
    bool tank;
  } cases[] = {
      {0, sizeof(CPlayerTank), false},
      {0, sizeof(CMailbox), false},  // the tank's input mailbox
      {sizeof(CMailbox), sizeof(CPlayerKeyBindings), false},
      {sizeof(CPlayerKeyBindings), sizeof(CChatLine), false},
      {0, sizeof(CPanel), true},
  };
  for (const auto& c : cases) {
    {
      bool followed = c.after == 0;
      test_support::OneFailedAllocation hook([&c, &followed](std::size_t size) {
        const bool fails = followed && size == c.size;
        followed = followed || size == c.after;
        return fails;
      });
      CreateOwnTank(KIND_TANK | 5, "again", 120.0f);
      EXPECT_TRUE(hook.Refused()) << c.size;
    }
    EXPECT_EQ(tank_ != nullptr, c.tank) << c.size;
    EXPECT_EQ(panels(), c.tank ? built - 1 : 0) << c.size;
  }
}

// The server's own tank on a team outside 0-3 is built as a remote tank of such a team is, and
// plays: its cockpit, roster and team chat draw. A record that is refused (a chassis outside 0-4,
// a short record) keeps the tank there was, which still takes the player's commands.
TEST_F(OwnTankRowTest, ATeamOutsideTheFourIsBuiltAndARefusedRecordKeepsTheTank) {
  struct Case {
    std::uint32_t chassis;
    std::uint32_t team;
    std::size_t size;  // 0: the whole record
    const char* refusal;
  };
  for (const Case& c : {Case{0, 4, 0, nullptr}, Case{4, 7, 0, nullptr},
                        Case{5, 0, 0, "player tank 0x00090005 refused: chassis 5 (0-4)"},
                        Case{0, 0, 40, "player tank record of 40 bytes refused: 48 needed"}}) {
    SCOPED_TRACE(testing::Message() << "chassis " << c.chassis << ", team " << c.team);
    CPlayerTank* const before = tank_;
    OpenLog("arena.log");
    CreateOwnTank(KIND_TANK | 5, "other", 120.0f, c.chassis, c.team, c.size);
    CloseLog();
    ASSERT_NE(tank_, nullptr);
    if (c.refusal != nullptr) {
      EXPECT_EQ(tank_, before);
      EXPECT_NE(test_support::ReadTestFile("arena.log").find(c.refusal), std::string::npos)
          << test_support::ReadTestFile("arena.log");
    } else {
      EXPECT_EQ(tank_->team, c.team);
    }
    tank_->designScreenOpen = 0;
    tank_->PerformCommand(kCommandTeamRoster);
    const char line[] = "to the team";
    CMailbox::PostAnonymous(kPlayerInputAddress, MSG_CHAT_TEAM, sizeof line, line);
    tank_->ProcessMessages();
    tank_->Update();
    grBufferClear(0, 0, 0xFFFF);
    gGameSession.cockpit.DrawCockpit({});
    EXPECT_NE(gGameSession.cockpit.log()
                  .line(gGameSession.cockpit.log().writeIndex())
                  .find("to the team"),
              std::string::npos);
  }
}

}  // namespace
