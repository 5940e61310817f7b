// The design screen end to end, through the game's own input: in a game against the test server
// the player fits a Controller with the keyboard and the mouse, saves configuration A into
// "config.dat" and leaves, and the loadout reaches the server; in a second game with that file,
// configuration A comes back, is applied and reaches the server again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/main/game_session.h"
#include "battle/main/game_window_proc.h"
#include "battle/main/host_link.h"
#include "battle/screens/design_screen.h"
#include "battle/ui/ui_toolkit.h"
#include "common/messages.h"
#include "platform/backend/display_backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "tests/battle_main/host_keyboard.h"
#include "tests/battle_main/test_server_login.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;
using platform::BackendEvent;
using platform::BackendEventKind;

constexpr std::uint32_t kOwnId = KIND_TANK | 4;
constexpr std::uint32_t kConfigurationMagic = 0xDEADBEEF;
constexpr std::size_t kConfigurationWords = 900;
constexpr std::size_t kRecordWords = 15;

// Runs frames on the real clock, 10 ms apart at the least, until `done` or `frames` frames: by
// default 12000, two minutes or more, a hang guard that no wait comes near however slowly the
// machine runs.
template <typename Done>
bool TickUntil(Done done, int frames = 12000) {
  for (int i = 0; i < frames; ++i) {
    gGameSession.Tick();
    if (done()) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Input as the headless display delivers it: events from now on, 30 ms apart but for those that
// come in one pump with the one before.
class ScriptedInput {
 public:
  ScriptedInput() = default;
  ~ScriptedInput() {
    if (previous_ != nullptr) {
      platform::SetDisplayBackend(std::move(previous_));
    }
  }
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  // A character typed, in one pump with the event before it when `withPrevious`.
  void Character(char character, bool repeat = false, bool withPrevious = false) {
    BackendEvent event{BackendEventKind::kCharacter, 0};
    event.character = character;
    event.repeat = repeat;
    Add(event, withPrevious);
  }
  // A key pressed and let go (its DirectInput scan code), without a character.
  void Key(int scanCode) {
    KeyEvent(BackendEventKind::kKeyDown, scanCode);
    KeyEvent(BackendEventKind::kKeyUp, scanCode);
  }
  // A key that types a character pressed, as a window hears it: the character and the key in one
  // pump.
  void KeyPressed(int scanCode, char character) {
    Character(character);
    KeyEvent(BackendEventKind::kKeyDown, scanCode, true);
  }
  // The key typed: pressed, then let go.
  void TypedKey(int scanCode, char character) {
    KeyPressed(scanCode, character);
    KeyEvent(BackendEventKind::kKeyUp, scanCode);
  }
  // The system's repeats of a key held down that types a character, then the key let go.
  void HeldKeyRepeats(int scanCode, char character, int repeats) {
    for (int repeat = 0; repeat < repeats; ++repeat) {
      Character(character, true);
      KeyEvent(BackendEventKind::kKeyRepeat, scanCode, true);
    }
    KeyEvent(BackendEventKind::kKeyUp, scanCode);
  }
  // A left-button press and release at (x, y) of the window.
  void Click(int x, int y) {
    for (const BackendEventKind kind :
         {BackendEventKind::kMouseButtonDown, BackendEventKind::kMouseButtonUp}) {
      BackendEvent event{kind, 0};
      event.x = x;
      event.y = y;
      Add(event);
    }
  }
  void ClickOn(const DesignPiece& piece) { Click(piece.x + piece.width / 2, piece.y + 5); }
  // Hands the events to a fresh headless display, the first due now.
  void Play() {
    DWORD at = timeGetTime();
    std::vector<BackendEvent> events;
    for (auto& [event, withPrevious] : events_) {
      if (!events.empty() && !withPrevious) {
        at += 30;
      }
      event.time = at;
      events.push_back(event);
    }
    std::unique_ptr<platform::DisplayBackend> previous =
        platform::SetDisplayBackend(std::make_unique<platform::HeadlessBackend>(events));
    if (previous_ == nullptr) {
      previous_ = std::move(previous);
    }
    events_.clear();
  }
  // Every event played has been delivered.
  static bool Delivered() { return !platform::GetDisplayBackend().NextEventTime().has_value(); }

 private:
  void Add(const BackendEvent& event, bool withPrevious = false) {
    events_.emplace_back(event, withPrevious);
  }
  void KeyEvent(BackendEventKind kind, int scanCode, bool withPrevious = false) {
    BackendEvent event{kind, 0};
    event.scanCode = scanCode;
    Add(event, withPrevious);
  }

  // Each event, and whether it comes in one pump with the one before.
  std::vector<std::pair<BackendEvent, bool>> events_;
  std::unique_ptr<platform::DisplayBackend> previous_;
};

// One game: the demo world started in its own folder holding the design screen's pictures and
// the cursor (and a "config.dat" when given), the window's messages going to the game, the test
// server logged in to, and the player's tank made at the design screen.
class Game {
 public:
  explicit Game(const std::optional<std::string>& configurations) {
    if (!world_.Started()) {
      return;
    }
    for (const char* file : {"Design.r3x", "cursor.bmp"}) {
      std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / file,
                                 std::filesystem::current_path() / file);
    }
    if (configurations) {
      test_support::WriteTestFile(std::filesystem::current_path() / "config.dat", *configurations);
    }
    SetWindowLongA(gGameSession.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&GameWindowProc));
    if (!LogInToTestServer(server_)) {
      return;
    }
    const float place[3] = {100.0f, 100.0f, 1.0f};
    server_.Send(testserver::MakePlayerTankCreate(kOwnId, 0, 0, "me", place, 0.0f));
    ready_ = TickUntil([] { return gGameSession.DesignScreenUp(); });
  }
  ~Game() {
    SetWindowLongA(gGameSession.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool Ready() const { return ready_; }
  CDesignScreen& Screen() { return *gGameSession.designScreen; }
  // Plays the input, then runs frames until the player has left the screen.
  bool PlayUntilLeft(ScriptedInput& input) {
    input.Play();
    return TickUntil([] {
      return gGameSession.ownTank != nullptr && gGameSession.ownTank->designScreenOpen == 0;
    });
  }
  // The first word of the newest message of the type the server received.
  std::optional<std::uint32_t> LastWord(std::uint32_t type) {
    std::optional<std::uint32_t> word;
    for (const testserver::ReceivedMessage& message : server_.Received()) {
      if (message.type == type) {
        word = arena::ByteReader(message.payload).U32();
      }
    }
    return word;
  }
  // Waits for the loadout's messages to reach the server.
  bool LoadoutReported() {
    return server_.WaitForMessage(MSG_DEFENSE_MODULE, test_support::kHangGuard).has_value();
  }
  // The server sends the player to the design screen again, and the frames run until it is up.
  bool ReopenedByServer() {
    server_.Send(testserver::MakeTcpMessage(kPlayerInputAddress, MSG_DESIGN_MODE,
                                            testserver::EncodeWords({1})));
    return TickUntil([] { return gGameSession.DesignScreenUp(); });
  }

 private:
  test_support::DemoWorldSession world_;
  testserver::TestServer server_{MakeServerParamWords(), MakeServerGlobalParamsPayload()};
  ScopedTestServerGame game_{server_};
  bool ready_ = false;
};

int Slot(const char* name) {
  for (int slot = 0; slot < kModuleSlotCount; ++slot) {
    const ModuleEntry& entry = kModuleCatalogue[static_cast<std::size_t>(slot)];
    if (entry.Filled() && std::strcmp(entry.name, name) == 0) {
      return slot;
    }
  }
  return -1;
}

TEST(DesignScreenSession, ConfigurationASavedInOneGameComesBackInTheNext) {
  const int controller = Slot("Controller");
  ASSERT_GT(controller, 0);
  std::string configurations;
  {
    Game game(std::nullopt);
    ASSERT_TRUE(game.Ready());
    CDesignScreen& screen = game.Screen();
    const int chassis = screen.GetChassis();
    EXPECT_EQ(screen.GetCurrentConfiguration(), 0) << "the new file's configuration A";

    // "s" jumps to the special modules, selecting the first that fits; the Controller's row is
    // then in sight.
    ScriptedInput input;
    input.Character('s');
    input.Play();
    ASSERT_TRUE(TickUntil(
        [&screen] { return screen.GetEquipmentList()->SelectedRow() > screen.GetHeadingRow(6); }));
    CTextList* equipment = screen.GetEquipmentList();
    int row = -1;
    for (int r = 0; r < equipment->RowCount(); ++r) {
      if (equipment->GetRow(r)->value == controller) {
        row = r - equipment->FirstVisibleRow();
      }
    }
    ASSERT_GE(row, 0) << "the Controller fits";
    ASSERT_LT(row, equipment->VisibleRowCount());
    // Two clicks on its row fit it; then save, and done.
    const int y = equipment->rect.top + row * kUiRowHeight + 5;
    input.Click(equipment->rect.left + 10, y);
    input.Click(equipment->rect.left + 10, y);
    input.ClickOn(kSaveButton);
    input.ClickOn(kDoneButton);
    ASSERT_TRUE(game.PlayUntilLeft(input));

    // The file holds the magic and configuration A of the chassis with the Controller alone.
    configurations = test_support::ReadTestFile(std::filesystem::current_path() / "config.dat");
    arena::ByteWriter expected;
    expected.U32(kConfigurationMagic);
    for (std::size_t word = 0; word < kConfigurationWords; ++word) {
      expected.U32(word == static_cast<std::size_t>(3 * chassis) * kRecordWords
                       ? static_cast<std::uint32_t>(controller)
                       : 0u);
    }
    EXPECT_EQ(configurations, std::string(expected.bytes().begin(), expected.bytes().end()));
    // The vehicle left with it, and the server heard of the chassis and the Controller.
    ASSERT_TRUE(game.LoadoutReported());
    EXPECT_EQ(game.LastWord(MSG_TANK_CHASSIS), static_cast<std::uint32_t>(chassis));
    EXPECT_EQ(game.LastWord(MSG_DEFENSE_MODULE), 1u);
    EXPECT_EQ(game.LastWord(MSG_DESIGN_MODE), 0u);
    EXPECT_NE(gGameSession.ownTank->modules[kControllerModule], nullptr);
  }
  {
    Game game(configurations);
    ASSERT_TRUE(game.Ready());
    CDesignScreen& screen = game.Screen();
    // The screen opens on configuration A as saved; the vehicle shown is still empty.
    EXPECT_EQ(screen.GetCurrentConfiguration(), 0);
    EXPECT_EQ(screen.GetStoredConfiguration()[0], static_cast<std::uint32_t>(controller));
    EXPECT_EQ(FurtherCell(*screen.GetStoredList()->GetRow(0), 0)->text, "Controller");
    EXPECT_EQ(screen.GetLoadout()[0], 0u);
    // Apply takes it onto the vehicle, and done leaves with it.
    ScriptedInput input;
    input.ClickOn(kApplyButton);
    input.ClickOn(kDoneButton);
    ASSERT_TRUE(game.PlayUntilLeft(input));
    ASSERT_TRUE(game.LoadoutReported());
    EXPECT_EQ(game.LastWord(MSG_TANK_CHASSIS), static_cast<std::uint32_t>(screen.GetChassis()));
    EXPECT_EQ(game.LastWord(MSG_DEFENSE_MODULE), 1u);
    EXPECT_NE(gGameSession.ownTank->modules[kControllerModule], nullptr);
    EXPECT_EQ(test_support::ReadTestFile(std::filesystem::current_path() / "config.dat"),
              configurations);
  }
}

// The keys reach the vehicle as the input poll reads them, by scan code: "=" and "]" (the scan
// codes 13 and 27) are typed on the screen like any key, Enter fits the selected module and
// stays, and the Esc key alone leaves.
TEST(DesignScreenSession, TheEscKeyLeavesTheScreenAndEnterFitsAModule) {
  const int shield = Slot("Shield");
  ASSERT_GT(shield, 0);
  Game game(std::nullopt);
  ASSERT_TRUE(game.Ready());
  ASSERT_TRUE(OpenHostKeyboard(*gHostRecord));
  CDesignScreen& screen = game.Screen();

  ScriptedInput input;
  input.Character('d');  // (D)efense: the shield is selected
  input.TypedKey(DIK_EQUALS, '=');
  input.TypedKey(DIK_RBRACKET, ']');
  input.TypedKey(DIK_RETURN, '\r');
  input.Play();
  EXPECT_TRUE(TickUntil([&screen, shield] {
    return !screen.IsOpen() || screen.GetLoadout()[0] == static_cast<std::uint32_t>(shield);
  }));
  TickUntil([] { return false; }, 20);
  EXPECT_EQ(gGameSession.ownTank->designScreenOpen, 1u);
  EXPECT_TRUE(screen.IsOpen());
  EXPECT_EQ(screen.GetLoadout()[0], static_cast<std::uint32_t>(shield));

  input.Key(DIK_ESCAPE);
  EXPECT_TRUE(game.PlayUntilLeft(input));
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_TRUE(game.LoadoutReported());
  EXPECT_EQ(screen.GetLoadoutCount(), 1);
  CloseHostKeyboard(*gHostRecord);
}

// An Esc pressed as the window hears it (its character and its key in one pump) leaves the screen
// once: when the server opens the screen again, neither that Esc nor the repeats of the Esc still
// held leave it. Nor does an Esc character that the screen had not read yet when the vehicle left
// on the Esc key: typed behind six others, and the key reaching the vehicle a pump later, it
// still waits in the screen's events, which take one a frame.
TEST(DesignScreenSession, AnEscLeavesOnceAndTheNextOpeningStaysUp) {
  Game game(std::nullopt);
  ASSERT_TRUE(game.Ready());
  ASSERT_TRUE(OpenHostKeyboard(*gHostRecord));
  for (const bool unread : {false, true}) {
    for (const int repeats : {0, 5}) {
      SCOPED_TRACE(testing::Message() << repeats << " repeats" << (unread ? ", unread" : ""));
      ScriptedInput press;
      if (unread) {
        press.Character('d');
        for (int typed = 1; typed < 6; ++typed) {
          press.Character('d', false, true);
        }
        press.Character(kEscapeCharacter, false, true);
        press.Key(DIK_ESCAPE);
      } else {
        press.KeyPressed(DIK_ESCAPE, kEscapeCharacter);
      }
      ASSERT_TRUE(game.PlayUntilLeft(press));
      ASSERT_TRUE(game.ReopenedByServer());
      ScriptedInput held;
      held.HeldKeyRepeats(DIK_ESCAPE, kEscapeCharacter, repeats);
      held.Play();
      // Every event delivered and read: the toolkit takes one a frame, and the vehicle reads the
      // leave key the screen posts in the frame after.
      ASSERT_TRUE(TickUntil([] { return ScriptedInput::Delivered() && CountUiEvents() == 0; }));
      TickUntil([] { return false; }, 5);
      EXPECT_EQ(gGameSession.ownTank->designScreenOpen, 1u);
      EXPECT_TRUE(game.Screen().IsOpen());
    }
  }
  CloseHostKeyboard(*gHostRecord);
}

}  // namespace
