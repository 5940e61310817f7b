#include "battle/screens/design_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_writer.h"
#include "battle/controls/player_commands.h"
#include "battle/core/game_params.h"
#include "battle/effects/palettes.h"
#include "battle/screens/configuration_file.h"
#include "battle/screens/design_gauges.h"
#include "battle/ui/ui_toolkit.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "platform/backend/display_backend.h"
#include "platform/backend/game_points.h"
#include "platform/backend/headless_backend.h"
#include "platform/dinput.h"
#include "platform/glide/board_control.h"
#include "platform/win32.h"
#include "tests/battle_cockpit/cockpit_fixture.h"
#include "tests/battle_ui/gdi_surface.h"
#include "tests/support/scoped_window_system.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/demo_design.h"
#include "tools/mkdata/pack_writer.h"

namespace {

int Slot(const char* name) {
  for (int slot = 0; slot < kModuleSlotCount; ++slot) {
    const ModuleEntry& entry = kModuleCatalogue[static_cast<std::size_t>(slot)];
    if (entry.Filled() && std::strcmp(entry.name, name) == 0) {
      return slot;
    }
  }
  ADD_FAILURE() << name;
  return -1;
}

void SetRow(std::size_t row, int value) {
  GameParamTable[row].SetConfirmed(static_cast<std::uint32_t>(value));
}

// A named pipe that gives the configuration file's magic and then zeros for as long as anyone
// reads it. It holds a reading end of its own, so that the pipe keeps its writer while readers
// come and go and opening it never waits; closing that end at the pipe's end stops the writer.
class EndlessPipe {
 public:
  explicit EndlessPipe(const std::filesystem::path& path) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    EXPECT_EQ(::sigaction(SIGPIPE, &ignore, &previous_), 0);
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    keeper_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(keeper_, 0);
    const int writer = ::open(path.c_str(), O_WRONLY);
    EXPECT_GE(writer, 0);
    arena::ByteWriter magic;
    magic.U32(kConfigurationMagic);
    writer_ = std::thread([writer, magic = magic.Take()] {
      const std::array<std::uint8_t, 4096> zeros{};
      if (::write(writer, magic.data(), magic.size()) == static_cast<ssize_t>(magic.size())) {
        while (::write(writer, zeros.data(), zeros.size()) > 0) {
        }
      }
      ::close(writer);
    });
  }
  ~EndlessPipe() {
    ::close(keeper_);
    writer_.join();
    ::sigaction(SIGPIPE, &previous_, nullptr);
  }
  EndlessPipe(const EndlessPipe&) = delete;
  EndlessPipe& operator=(const EndlessPipe&) = delete;

 private:
  struct sigaction previous_ {};
  int keeper_ = -1;
  std::thread writer_;
};

// The screen over a shown window whose procedure is the toolkit's, in a folder holding the
// archive, on the Glide context its panels are drawn with; every module needs one bay, every
// chassis has 8 and no built-in weapon.
class DesignScreenTest : public CockpitTest {
 protected:
  DesignScreenTest() : working_(folder_.Path()), scopedClock_(clock_) {}

  void SetUp() override {
    CockpitTest::SetUp();
    window_ = test_support::CreateShownWindow("DesignScreenTest", &HandleUiWindowMessage);
    ASSERT_NE(window_, nullptr);
    gdiSurface_ = std::make_unique<ScopedGdiSurface>(window_);
    test_support::WriteTestFile(
        folder_ / "Design.r3x",
        mkdata::BuildPack({{"readme.txt", {'x'}}}, mkdata::PackLayout::kHeader));
    for (const ModuleEntry& entry : kModuleCatalogue) {
      if (entry.Filled()) {
        SetRow(entry.baysRow, 1);
      }
    }
    for (std::uint32_t chassis = 0; chassis < kTankChassisCount; ++chassis) {
      SetRow(kChassisCatalogue[chassis].baysRow, 8);
      SetRow(BuiltInWeaponRow(static_cast<int>(chassis)), 0);
    }
    baseSprites_ = CountUiSprites();
  }
  void TearDown() override {
    screen_.Close();
    gdiSurface_.reset();
    InitGameParams();
    CockpitTest::TearDown();
  }

  // A press and release of the left button at the widget's top-left corner.
  void Click(const UiWidget* widget) {
    Post(WM_LBUTTONDOWN, widget->rect.left + 1, widget->rect.top + 1);
    Post(WM_LBUTTONUP, widget->rect.left + 1, widget->rect.top + 1);
    Frames(2);
  }
  void Post(UINT message, int x, int y) {
    PostMessageA(window_, message, 0, MakeMouseLParam(x, y));
  }
  void Key(std::uint32_t key) { screen_.HandleEvent(UiEvent{kUiKey, nullptr, key, 0, 0}); }
  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      screen_.Run();
    }
  }
  std::string BayText(CTextList* list, int row) { return FurtherCell(*list->GetRow(row), 0)->text; }

  // A text of the screen: its box, font (the small one or the list's), colour and alignment.
  struct ShownText {
    int x;
    int y;
    int width;
    bool small;
    COLORREF colour;
    int alignment;
    std::string text;
    // Columns at the box's right that a text drawn later covers.
    int covered = 0;
  };
  // Whether the background holds the text as the toolkit draws it into its box: drawing it there
  // again changes no pixel (and a text that is not empty has ink). The box's last row is left
  // out, as the line below covers it; the background is put back as it was.
  ::testing::AssertionResult Shows(const ShownText& shown) {
    const UiSprite* background = screen_.GetBackground();
    const std::vector<std::uint16_t> frame(
        background->panel.pixels(),
        background->panel.pixels() + background->height * background->panel.rowLength());
    const int height = shown.small ? 12 : 13;
    const auto box = [&] {
      std::vector<std::uint16_t> pixels;
      for (int y = shown.y; y < shown.y + height - 1; ++y) {
        for (int x = shown.x; x < shown.x + shown.width - shown.covered; ++x) {
          pixels.push_back(background->At(x, y));
        }
      }
      return pixels;
    };
    const std::vector<std::uint16_t> drawn = box();
    (shown.small ? DrawUiSmallText : DrawUiText)(shown.x, shown.y, shown.width, height,
                                                 shown.colour, shown.text.c_str(), shown.alignment);
    const std::vector<std::uint16_t> expected = box();
    std::copy(frame.begin(), frame.end(), background->panel.pixels());
    if (drawn != expected) {
      return ::testing::AssertionFailure()
             << "\"" << shown.text << "\" is not what " << shown.x << ", " << shown.y << " shows";
    }
    if (!shown.text.empty() && std::count(expected.begin(), expected.end(), expected.front()) ==
                                   static_cast<std::ptrdiff_t>(expected.size())) {
      return ::testing::AssertionFailure() << "\"" << shown.text << "\" draws no ink";
    }
    return ::testing::AssertionSuccess();
  }
  // The two special lines, each its label and its text (empty: the line is blank).
  ::testing::AssertionResult ShowsSpecials(const std::array<std::string, 2>& lines) {
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const int y = line == 0 ? 180 : 191;
      const bool used = !lines[line].empty();
      for (const ShownText& shown :
           {ShownText{280, y, 124, true, kWhite, kLeft, lines[line]},
            ShownText{242, y, 60, true, kGreen, kLeft, used ? "Special:" : "", 302 - 280}}) {
        if (::testing::AssertionResult result = Shows(shown); !result) {
          return result;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  // The chassis's name above its figures and beside "Chassis:".
  ::testing::AssertionResult ShowsChassis(int chassis) {
    const std::string name = kChassisCatalogue[static_cast<std::size_t>(chassis)].name;
    for (const ShownText& shown : {ShownText{242, 134, 172, false, kGreen, kCentred, name},
                                   ShownText{472, 76, 48, false, kWhite, kLeft, "Chassis:"},
                                   ShownText{520, 76, 92, false, kGreen, kLeft, name}}) {
      if (::testing::AssertionResult result = Shows(shown); !result) {
        return result;
      }
    }
    return ::testing::AssertionSuccess();
  }

  static constexpr COLORREF kWhite = 0xFFFFFF;
  static constexpr COLORREF kGreen = 0x00FF00;
  static constexpr int kLeft = 0;
  static constexpr int kCentred = 1;
  static constexpr int kRight = 2;

  test_support::ScratchFolder folder_;
  test_support::ScopedWorkingFolder working_;
  test_support::ScopedWindowSystem windows_;
  platform::VirtualClock clock_;
  platform::ScopedProcessClock scopedClock_;
  HWND window_ = nullptr;
  std::unique_ptr<ScopedGdiSurface> gdiSurface_;
  int baseSprites_ = 0;
  CDesignScreen screen_;
};

// A frame puts the background panel on the frame, then every widget's sprite over it, and
// presents it; the screen shows its own palette while it is open, the game's normal one after.
TEST_F(DesignScreenTest, AFrameDrawsTheBackgroundThenTheWidgetsInItsPalette) {
  test_support::WriteTestFile(
      folder_ / "Design.r3x",
      mkdata::BuildPack(
          {{"vconfig.bmp", mkdata::BuildBmp(mkdata::MakePatternImage(640, 480, 256))}},
          mkdata::PackLayout::kHeader));
  CPalettes palettes;
  screen_.SetPalettes(&palettes);
  screen_.Run();
  ASSERT_TRUE(screen_.IsOpen());
  ASSERT_NE(screen_.GetPalette(), nullptr);
  EXPECT_EQ(palettes.gCurrentPalette, screen_.GetPalette());
  EXPECT_EQ(palettes.gAppliedPalette, screen_.GetPalette());
  const auto FramePixel = [](int x, int y) {
    return platform::glide::ColorBuffer(
        GR_BUFFER_FRONTBUFFER)[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
  };
  EXPECT_EQ(FramePixel(2, 2), 0x0001) << "the blank background";
  const CTextList* bays = screen_.GetBayList();
  // The list's first row has white letters: RGB555 in the panel, RGB565 on the buffer.
  int inkX = -1;
  int inkY = -1;
  for (int y = 0; y < 12 && inkX < 0; ++y) {
    for (int x = 0; x < 60 && inkX < 0; ++x) {
      if (bays->sprite->At(x, y) == 0x7FFF) {
        inkX = x;
        inkY = y;
      }
    }
  }
  ASSERT_GE(inkX, 0) << "no white letter in the first row";
  EXPECT_EQ(FramePixel(bays->rect.left + inkX, bays->rect.top + inkY), 0xFFFF);
  screen_.Close();
  EXPECT_EQ(palettes.gAppliedPalette, nullptr);
  EXPECT_EQ(palettes.gCurrentPalette, palettes.gNormalPalette);
}

TEST_F(DesignScreenTest, OpeningBuildsTheListsAndTheFileAndClosingTakesAllDown) {
  std::filesystem::remove(folder_ / "Design.r3x");
  screen_.Run();
  EXPECT_FALSE(screen_.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat"));
  test_support::WriteTestFile(
      folder_ / "Design.r3x",
      mkdata::BuildPack({{"readme.txt", {'x'}}}, mkdata::PackLayout::kHeader));
  screen_.Run();
  ASSERT_TRUE(screen_.IsOpen());
  EXPECT_EQ(std::filesystem::file_size(folder_ / "config.dat"), 3604u);
  EXPECT_EQ(screen_.GetCurrentConfiguration(), 0);
  EXPECT_EQ(screen_.GetBayList()->RowCount(), 8);
  EXPECT_EQ(screen_.GetStoredList()->RowCount(), 8);
  // Every entry of the empty loadout is the empty module, one bay each.
  EXPECT_EQ(BayText(screen_.GetBayList(), 0), " ");
  EXPECT_EQ(screen_.GetBayList()->GetRow(0)->text, "1.");
  CTextList* equipment = screen_.GetEquipmentList();
  EXPECT_EQ(equipment->GetRow(0)->text, "(C)annon");
  EXPECT_EQ(equipment->GetRow(0)->value, -1);
  EXPECT_EQ(equipment->GetRow(1)->text, "Cannon");
  EXPECT_EQ(equipment->GetRow(1)->value, Slot("Cannon"));
  // Frag shells need a cannon: listed red and not choosable.
  EXPECT_EQ(equipment->GetRow(2)->value, -1);
  EXPECT_EQ(equipment->GetRow(2)->colour, 0x0000FFu);
  EXPECT_EQ(equipment->GetRow(screen_.GetHeadingRow(6))->text, "(S)pecial");
  EXPECT_EQ(screen_.GetScrollBar()->count, equipment->RowCount() - 15 + 1);
  EXPECT_EQ(screen_.GetButton(CDesignScreen::kDone)->rect.right, 267 + 127);

  screen_.GetLoadout()[0] = static_cast<std::uint32_t>(Slot("Shield"));
  screen_.SetChassis(3);
  screen_.Close();
  EXPECT_FALSE(screen_.IsOpen());
  EXPECT_EQ(CountUiWidgets(), 0);
  EXPECT_EQ(CountUiSprites(), baseSprites_);
  EXPECT_EQ(screen_.GetLoadoutCount(), 1);
  EXPECT_EQ(screen_.GetLoadout()[1], static_cast<std::uint32_t>(kStealthSlot));
}

// A "config.dat" that never ends opens the screen as any other: a link to an endless source of
// zeros and a pipe that gives the magic and then zeros for as long as it is read are no files, and
// are kept as they are, with no record loaded from them or saved into them.
TEST_F(DesignScreenTest, AConfigurationFileThatNeverEndsOpensTheScreen) {
  namespace fs = std::filesystem;
  const fs::path file = folder_ / "config.dat";
  {
    SCOPED_TRACE("a link to an endless source of zeros");
    fs::create_symlink("/dev/zero", file);
    screen_.SetCurrentConfiguration(2);
    screen_.Run();
    ASSERT_TRUE(screen_.IsOpen());
    EXPECT_EQ(screen_.GetCurrentConfiguration(), 2) << "no record is read";
    EXPECT_FALSE(screen_.SaveConfiguration());
    EXPECT_EQ(fs::read_symlink(file), "/dev/zero");
    EXPECT_FALSE(fs::exists(folder_ / "config.dat.bad"));
    screen_.Close();
    fs::remove(file);
  }
  {
    SCOPED_TRACE("a pipe that gives the magic and then zeros without end");
    const EndlessPipe pipe(file);
    screen_.SetCurrentConfiguration(2);
    screen_.Run();
    ASSERT_TRUE(screen_.IsOpen());
    EXPECT_EQ(screen_.GetCurrentConfiguration(), 2) << "no record is read";
    EXPECT_FALSE(screen_.SaveConfiguration());
    EXPECT_TRUE(fs::is_fifo(file));
    EXPECT_FALSE(fs::exists(folder_ / "config.dat.bad"));
    EXPECT_FALSE(fs::exists(folder_ / "config.dat.new"));
  }
}

// An input script that waits for the game sees the screen open once it is built and ready for
// its events, and closed once it is left: each once; both points are declared.
TEST_F(DesignScreenTest, OpeningAndLeavingAreNotedForAScriptThatWaits) {
  using platform::GamePoint;
  using platform::GamePointCount;
  platform::ResetGamePoints(true);
  screen_.Run();
  screen_.Run();
  EXPECT_EQ(GamePointCount(GamePoint::kOpened, "design_screen"), 1u);
  EXPECT_EQ(GamePointCount(GamePoint::kClosed, "design_screen"), 0u);
  screen_.Close();
  screen_.Close();
  EXPECT_EQ(GamePointCount(GamePoint::kClosed, "design_screen"), 1u) << "left once";
  screen_.Enter(true, true);
  EXPECT_EQ(GamePointCount(GamePoint::kOpened, "design_screen"), 2u);
  screen_.Enter(true, true);
  EXPECT_EQ(GamePointCount(GamePoint::kClosed, "design_screen"), 2u) << "opened again over itself";
  EXPECT_EQ(GamePointCount(GamePoint::kOpened, "design_screen"), 3u);
  platform::ResetGamePoints(false);
  // Declared, so that a script's wait for either is taken rather than skipped.
  EXPECT_TRUE(platform::GamePointDeclared(GamePoint::kOpened, "design_screen"));
  EXPECT_TRUE(platform::GamePointDeclared(GamePoint::kClosed, "design_screen"));
}

// Without "Design.r3x" the screen is never built, yet leaving it still hands the vehicle its
// chassis's integrated modules and built-in weapon after the modules fitted; entering again
// empties them as after a built screen.
TEST_F(DesignScreenTest, LeavingAScreenThatWasNeverBuiltStillCompletesTheLoadout) {
  std::filesystem::remove(folder_ / "Design.r3x");
  const struct {
    int chassis;
    int builtInWeapon;
    std::vector<const char*> added;
  } cases[] = {
      {3, 0, {"Stealth", "Cloak"}},
      {3, 7, {"Stealth", "Cloak", "Missile Launcher"}},
      {1, 3, {"Mark I Laser"}},
      {1, 0, {}},
  };
  for (const auto& c : cases) {
    screen_.SetChassis(c.chassis);
    SetRow(BuiltInWeaponRow(c.chassis), c.builtInWeapon);
    screen_.GetLoadout() = Loadout{static_cast<std::uint32_t>(Slot("Shield"))};
    screen_.Run();
    ASSERT_FALSE(screen_.IsOpen());
    screen_.Close();
    Loadout expected{static_cast<std::uint32_t>(Slot("Shield"))};
    for (std::size_t entry = 0; entry < c.added.size(); ++entry) {
      expected[entry + 1] = static_cast<std::uint32_t>(Slot(c.added[entry]));
    }
    EXPECT_EQ(screen_.GetLoadoutCount(), 1) << c.chassis << " " << c.builtInWeapon;
    EXPECT_EQ(screen_.GetLoadout(), expected) << c.chassis << " " << c.builtInWeapon;
    screen_.Enter(true, true);
    ASSERT_FALSE(screen_.IsOpen());
    EXPECT_EQ(screen_.GetLoadout(), Loadout{static_cast<std::uint32_t>(Slot("Shield"))})
        << c.chassis << " " << c.builtInWeapon;
    SetRow(BuiltInWeaponRow(c.chassis), 0);
  }
}

TEST_F(DesignScreenTest, CategoryKeysEnterDeleteAndArrowsFitTheVehicle) {
  screen_.Run();
  ASSERT_TRUE(screen_.IsOpen());
  CTextList* equipment = screen_.GetEquipmentList();
  Key('d');  // (D)efense: its first choosable row, the shield
  equipment = screen_.GetEquipmentList();
  ASSERT_GE(equipment->SelectedRow(), 0);
  EXPECT_EQ(equipment->GetSelectedRow()->text, "Shield");
  EXPECT_EQ(equipment->FirstVisibleRow(), screen_.GetHeadingRow(4));
  EXPECT_EQ(screen_.GetScrollBar()->position, equipment->FirstVisibleRow());
  Key('\r');
  EXPECT_EQ(screen_.GetLoadout()[0], static_cast<std::uint32_t>(Slot("Shield")));
  EXPECT_EQ(screen_.GetCurrentBay(), 1);
  EXPECT_EQ(BayText(screen_.GetBayList(), 0), "Shield");
  // The selection stays on its row; the shield is now refused, the boost accepted.
  equipment = screen_.GetEquipmentList();
  EXPECT_EQ(equipment->GetSelectedRow()->value, -1);
  Key(kUiKeyDown);
  EXPECT_EQ(screen_.GetEquipmentList()->GetSelectedRow()->text, "Shield Boost");
  Key('\r');
  EXPECT_EQ(screen_.GetLoadout()[1], static_cast<std::uint32_t>(Slot("Shield Boost")));

  // "1" selects the first bay row; Delete removes the shield, and the boost goes with it.
  Key('1');
  EXPECT_EQ(screen_.GetBayList()->SelectedRow(), 0);
  Key(kUiKeyDelete);
  EXPECT_EQ(screen_.GetLoadout()[0], 0u);
  EXPECT_EQ(screen_.GetLoadout()[1], 0u);
  EXPECT_EQ(screen_.GetBayList()->SelectedRow(), -1);
  // "9" is past the chassis's 8 bays.
  Key('9');
  EXPECT_EQ(screen_.GetBayList()->SelectedRow(), -1);
}

// A held arrow steps the equipment selection at its press and again at each of the system's
// repeats, as the window hears them from the display.
TEST_F(DesignScreenTest, AHeldArrowMovesTheSelectionAtEachRepeat) {
  screen_.Run();
  ASSERT_TRUE(screen_.IsOpen());
  Key('l');
  const int start = screen_.GetEquipmentList()->SelectedRow();
  Key(kUiKeyDown);
  const int once = screen_.GetEquipmentList()->SelectedRow();
  Key(kUiKeyDown);
  const int twice = screen_.GetEquipmentList()->SelectedRow();
  ASSERT_LT(start, once);
  ASSERT_LT(once, twice);
  Key('l');
  ASSERT_EQ(screen_.GetEquipmentList()->SelectedRow(), start);

  std::vector<platform::BackendEvent> held;
  for (const platform::BackendEventKind kind :
       {platform::BackendEventKind::kKeyDown, platform::BackendEventKind::kKeyRepeat,
        platform::BackendEventKind::kKeyUp}) {
    held.push_back({kind, timeGetTime()});
    held.back().scanCode = DIK_DOWN;
  }
  std::unique_ptr<platform::DisplayBackend> previous =
      platform::SetDisplayBackend(std::make_unique<platform::HeadlessBackend>(held));
  Frames(3);
  platform::SetDisplayBackend(std::move(previous));
  EXPECT_EQ(screen_.GetEquipmentList()->SelectedRow(), twice);
}

// The server raises the chassis's bays while the screen is up: the bay list keeps the rows it
// was made with, and modules placed past them change only the loadout.
TEST_F(DesignScreenTest, BaysRaisedWhileTheScreenIsUpKeepTheBayListsRows) {
  screen_.Run();
  const int rows = screen_.GetBayList()->RowCount();
  SetRow(kChassisCatalogue[static_cast<std::size_t>(screen_.GetChassis())].baysRow, rows + 4);
  for (const char letter : std::string("ssssssssssdddpppmmmlll")) {
    if (screen_.GetLoadout()[static_cast<std::size_t>(rows)] != 0) {
      break;
    }
    Key(static_cast<std::uint32_t>(letter));
    Key('\r');
  }
  ASSERT_NE(screen_.GetLoadout()[static_cast<std::size_t>(rows)], 0u);
  EXPECT_EQ(screen_.GetBayList()->RowCount(), rows);
  EXPECT_EQ(BayText(screen_.GetBayList(), rows - 1),
            kModuleCatalogue[screen_.GetLoadout()[static_cast<std::size_t>(rows - 1)]].name);
  Key('1');
  Key(kUiKeyDelete);
  EXPECT_EQ(screen_.GetBayList()->RowCount(), rows);
}

// A module is fitted once: the second Enter on its row, now refused, places nothing more.
TEST_F(DesignScreenTest, EnterASecondTimeOnASingleModuleFitsItOnce) {
  screen_.Run();
  Key('d');
  ASSERT_EQ(screen_.GetEquipmentList()->GetSelectedRow()->text, "Shield");
  Key('\r');
  Key('\r');
  EXPECT_EQ(screen_.GetLoadout()[0], static_cast<std::uint32_t>(Slot("Shield")));
  EXPECT_EQ(screen_.GetLoadout()[1], 0u);
  EXPECT_EQ(screen_.GetCurrentBay(), 1);
  EXPECT_EQ(BayText(screen_.GetBayList(), 1), " ");
}

// A number key selects a bay row and Delete removes the module that fills it, whichever of its
// bays the row is: with a module of two bays in rows 2 and 3, "3" and "4" both remove it.
TEST_F(DesignScreenTest, DeleteRemovesTheModuleThatFillsTheSelectedBayRow) {
  SetRow(kModuleCatalogue[static_cast<std::size_t>(Slot("Rockets"))].baysRow, 2);
  const struct {
    char key;
    const char* removed;
  } cases[] = {{'1', "Shield"}, {'3', "Rockets"}, {'4', "Rockets"}, {'5', "Turbo Boost"}};
  screen_.Run();
  for (const auto& c : cases) {
    const Loadout fitted{static_cast<std::uint32_t>(Slot("Shield")),
                         static_cast<std::uint32_t>(Slot("Cloak")),
                         static_cast<std::uint32_t>(Slot("Rockets")),
                         static_cast<std::uint32_t>(Slot("Turbo Boost"))};
    screen_.GetLoadout() = fitted;
    screen_.RefreshBays();
    Key(static_cast<std::uint32_t>(c.key));
    ASSERT_EQ(screen_.GetBayList()->SelectedRow(), c.key - '1') << c.key;
    Key(kUiKeyDelete);
    Loadout left{};
    std::copy_if(fitted.begin(), fitted.end(), left.begin(), [&](std::uint32_t slot) {
      return slot != static_cast<std::uint32_t>(Slot(c.removed));
    });
    EXPECT_EQ(screen_.GetLoadout(), left) << c.key;
    EXPECT_EQ(screen_.GetCurrentBay(), 3) << c.key;
    EXPECT_EQ(screen_.GetBayList()->SelectedRow(), -1) << c.key;
  }
}

// Both bay lists make a row per bay of the chassis up to a bound far above any real chassis: a
// server's bays row of a million builds no more.
TEST_F(DesignScreenTest, TheBayListsStopAtTheirBoundOfRows) {
  const struct {
    int bays;
    int rows;
  } cases[] = {{14, 14}, {kMostBayRows, kMostBayRows}, {1000000, kMostBayRows}};
  for (const auto& c : cases) {
    SetRow(kChassisCatalogue[static_cast<std::size_t>(screen_.GetChassis())].baysRow, c.bays);
    screen_.Close();
    screen_.Run();
    ASSERT_TRUE(screen_.IsOpen());
    EXPECT_EQ(screen_.GetBayList()->RowCount(), c.rows) << c.bays;
    EXPECT_EQ(screen_.GetStoredList()->RowCount(), c.rows) << c.bays;
  }
}

// The bays the entries need add up within the 32-bit range: two modules whose negative bays rows
// sum past its end never wrap round to name the second of them as a bay row's module.
TEST_F(DesignScreenTest, DeleteAddsTheBaysUpWithinTheRange) {
  SetRow(kModuleCatalogue[static_cast<std::size_t>(Slot("Reserve Power"))].baysRow,
         std::numeric_limits<std::int32_t>::min() / 2 - 1);
  const Loadout fitted{static_cast<std::uint32_t>(Slot("Reserve Power")),
                       static_cast<std::uint32_t>(Slot("Reserve Power")),
                       static_cast<std::uint32_t>(Slot("Rockets"))};
  screen_.Run();
  screen_.GetLoadout() = fitted;
  screen_.RefreshBays();
  Key('1');
  Key(kUiKeyDelete);
  EXPECT_EQ(screen_.GetLoadout(), fitted);
}

// A right click on the bay list removes the module of its row only on a bay: below the last of
// the chassis's 8 bays, inside the list's window of 10 rows or under it, nothing changes, whether
// the click comes through the window or its event reaches the screen directly.
TEST_F(DesignScreenTest, ARightClickBelowTheLastBayDoesNothing) {
  const Loadout fitted{static_cast<std::uint32_t>(Slot("Shield")),
                       static_cast<std::uint32_t>(Slot("Cloak")),
                       static_cast<std::uint32_t>(Slot("Rockets")),
                       static_cast<std::uint32_t>(Slot("Turbo Boost")),
                       static_cast<std::uint32_t>(Slot("DopplerRadar")),
                       static_cast<std::uint32_t>(Slot("Infra-red")),
                       static_cast<std::uint32_t>(Slot("Flag Catcher")),
                       static_cast<std::uint32_t>(Slot("Dampener"))};
  const struct {
    int row;
    bool removes;
  } cases[] = {{7, true}, {8, false}, {9, false}, {10, false}};
  screen_.Run();
  for (const auto& c : cases) {
    for (const bool throughWindow : {true, false}) {
      screen_.GetLoadout() = fitted;
      screen_.RefreshBays();
      Key('2');
      CTextList* bays = screen_.GetBayList();
      const int x = bays->rect.left + 5;
      const int y = bays->rect.top + c.row * kUiRowHeight + 2;
      if (throughWindow) {
        Post(WM_RBUTTONDOWN, x, y);
        Frames(1);
      } else {
        screen_.HandleEvent(UiEvent{kUiRightClicked, bays, 0, x, y});
      }
      Loadout left = fitted;
      if (c.removes) {
        left[static_cast<std::size_t>(c.row)] = 0;
      }
      EXPECT_EQ(screen_.GetLoadout(), left) << c.row << " " << throughWindow;
      EXPECT_EQ(screen_.GetBayList()->SelectedRow(), c.removes ? -1 : 1)
          << c.row << " " << throughWindow;
    }
  }
}

// "S", either case, jumps to "(S)pecial" and selects Stealth when it fits, else the next module
// of the category that does; with every bay taken it selects nothing.
TEST_F(DesignScreenTest, TheSpecialKeySelectsStealthOrTheNextModuleThatFits) {
  const struct {
    int chassis;
    std::vector<const char*> fitted;
    char key;
    const char* selected;
  } cases[] = {
      {1, {}, 'S', "Stealth"},
      {1, {}, 's', "Stealth"},
      {1, {"Stealth"}, 'S', "Cloak"},
      {3, {}, 's', "DopplerRadar"},  // integrated stealth and cloak
      {1,
       {"Rockets", "Rockets", "Rockets", "Rockets", "Rockets", "Rockets", "Rockets", "Rockets"},
       'S',
       nullptr},
  };
  screen_.Run();
  for (const auto& c : cases) {
    screen_.SetChassis(c.chassis);
    screen_.GetLoadout().fill(0);
    for (std::size_t entry = 0; entry < c.fitted.size(); ++entry) {
      screen_.GetLoadout()[entry] = static_cast<std::uint32_t>(Slot(c.fitted[entry]));
    }
    screen_.CheckLoadout();
    screen_.FillCategory();
    Key('c');
    PostMessageA(window_, WM_CHAR, static_cast<WPARAM>(c.key), 0);
    Frames(1);
    CTextList* equipment = screen_.GetEquipmentList();
    const int heading = screen_.GetHeadingRow(6);
    EXPECT_EQ(equipment->FirstVisibleRow(),
              std::min(heading, equipment->RowCount() - equipment->VisibleRowCount()));
    if (c.selected == nullptr) {
      EXPECT_EQ(equipment->SelectedRow(), -1);
    } else {
      ASSERT_NE(equipment->GetSelectedRow(), nullptr) << c.selected;
      EXPECT_GT(equipment->SelectedRow(), heading);
      EXPECT_EQ(equipment->GetSelectedRow()->text, c.selected);
    }
  }
}

TEST_F(DesignScreenTest, ClicksOnTheListsPlaceAndRemoveModules) {
  screen_.Run();
  CTextList* equipment = screen_.GetEquipmentList();
  const int cannonY = equipment->rect.top + 13 * 1 + 2;
  Post(WM_LBUTTONDOWN, equipment->rect.left + 5, cannonY);
  Post(WM_LBUTTONDOWN, equipment->rect.left + 5, cannonY);
  Frames(3);
  EXPECT_EQ(screen_.GetLoadout()[0], static_cast<std::uint32_t>(Slot("Cannon")));
  CTextList* bays = screen_.GetBayList();
  Post(WM_RBUTTONDOWN, bays->rect.left + 5, bays->rect.top + 2);
  Frames(2);
  EXPECT_EQ(screen_.GetLoadout()[0], 0u);
}

// Keys wait in the queue and are taken one a frame: of two category letters typed together the
// first scrolls the list in the first frame, the second in the next; a click after them lands on
// the list as the second scrolled it.
TEST_F(DesignScreenTest, LettersTypedTogetherAreTakenOneAFrame) {
  screen_.Run();
  PostMessageA(window_, WM_CHAR, 'm', 0);
  PostMessageA(window_, WM_CHAR, 'l', 0);
  Frames(1);
  CTextList* equipment = screen_.GetEquipmentList();
  EXPECT_EQ(equipment->FirstVisibleRow(), screen_.GetHeadingRow(2));
  Frames(1);
  const int heading = screen_.GetHeadingRow(1);
  EXPECT_EQ(equipment->FirstVisibleRow(), heading);
  EXPECT_EQ(screen_.GetScrollBar()->position, heading);
  Post(WM_LBUTTONDOWN, equipment->rect.left + 5, equipment->rect.top + 2 * kUiRowHeight + 2);
  Frames(1);
  ASSERT_EQ(equipment->SelectedRow(), heading + 2);
  EXPECT_EQ(equipment->GetSelectedRow()->text, "Mark II Laser");
}

// The list covers its window on the frame, whatever lies under it: with black the see-through
// colour and the picture black under the list, the frame shows the list's window as the list drew
// it, with no text of the rows it showed before.
TEST_F(DesignScreenTest, TheEquipmentListCoversWhatItShowedBefore) {
  palette_.entries[0] = {0, 0, 0, 0};
  screen_.Run();
  const CPanel& picture = screen_.GetBackground()->panel;
  const RECT window = screen_.GetEquipmentList()->rect;
  for (int y = window.top; y < window.bottom; ++y) {
    std::fill_n(picture.pixels() + (picture.height() - 1 - y) * picture.rowLength() + window.left,
                window.right - window.left, std::uint16_t{0});
  }
  Key('s');
  Frames(2);
  Key('c');
  const CPanel& list = screen_.GetEquipmentList()->sprite->panel;
  // A 5-5-5 pixel of the list and a 5-6-5 pixel of the frame as their 5-bit red, green, blue.
  const auto from555 = [](std::uint16_t p) { return p & 0x7FFF; };
  const auto from565 = [](std::uint16_t p) { return ((p >> 1) & 0x7FE0) | (p & 0x1F); };
  for (int frame = 0; frame < 2; ++frame) {
    Frames(1);
    const std::uint16_t* shown = platform::glide::ColorBuffer(GR_BUFFER_FRONTBUFFER).data();
    int differing = 0;
    for (int y = 0; y < window.bottom - window.top; ++y) {
      for (int x = 0; x < window.right - window.left; ++x) {
        const std::uint16_t drawn = list.pixels()[(list.height() - 1 - y) * list.rowLength() + x];
        const std::uint16_t pixel = shown[(window.top + y) * 640 + window.left + x];
        differing += from555(drawn) != from565(pixel) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << frame;
  }
}

TEST_F(DesignScreenTest, ChassisButtonsOfferFourChassisAndEmptyTheLoadout) {
  const struct {
    int from;
    CDesignScreen::DesignButton button;
    int to;
  } cases[] = {{1, CDesignScreen::kNext, 2},
               {1, CDesignScreen::kPrevious, 0},
               {0, CDesignScreen::kPrevious, 3},
               {3, CDesignScreen::kNext, 0},
               {4, CDesignScreen::kNext, 1}};
  screen_.Run();
  for (const auto& c : cases) {
    screen_.SetChassis(c.from);
    screen_.GetLoadout()[0] = static_cast<std::uint32_t>(Slot("Rockets"));
    Click(screen_.GetButton(c.button));
    EXPECT_EQ(screen_.GetChassis(), c.to) << c.from;
    EXPECT_EQ(screen_.GetLoadout()[0], 0u);
    EXPECT_EQ(screen_.GetCurrentBay(), 0);
  }
}

TEST_F(DesignScreenTest, SaveApplyAndTheConfigurationButtons) {
  screen_.Run();
  screen_.GetLoadout()[0] = static_cast<std::uint32_t>(Slot("Rockets"));
  screen_.GetLoadout()[1] = static_cast<std::uint32_t>(Slot("Cloak"));
  Click(screen_.GetButton(CDesignScreen::kConfigB));
  EXPECT_EQ(screen_.GetCurrentConfiguration(), 1);
  Click(screen_.GetButton(CDesignScreen::kSave));
  const std::string file = test_support::ReadTestFile(folder_ / "config.dat");
  ASSERT_GE(file.size(), ConfigurationOffset(1, 1) + kConfigurationRecordSize);
  const auto record = ReadConfigurationRecord(
      std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())
          .subspan(ConfigurationOffset(1, 1), kConfigurationRecordSize));
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)[1], static_cast<std::uint32_t>(Slot("Cloak")));
  EXPECT_EQ(BayText(screen_.GetStoredList(), 1), "Cloak");

  Click(screen_.GetButton(CDesignScreen::kConfigA));
  EXPECT_EQ(screen_.GetCurrentConfiguration(), 0);
  EXPECT_EQ(BayText(screen_.GetStoredList(), 0), " ");
  Click(screen_.GetButton(CDesignScreen::kConfigB));
  screen_.GetLoadout().fill(0);
  Click(screen_.GetButton(CDesignScreen::kApply));
  EXPECT_EQ(screen_.GetLoadout()[1], static_cast<std::uint32_t>(Slot("Cloak")));
  EXPECT_EQ(BayText(screen_.GetBayList(), 1), "Cloak");
}

// The chassis's figures and name, and its special lines: the built-in weapon first, then what
// the chassis has integrated.
TEST_F(DesignScreenTest, TheTextsShowTheChassisItsFiguresAndItsSpecials) {
  const std::string weapon = kModuleCatalogue[static_cast<std::size_t>(kWeaponMap[2])].name;
  const struct {
    int chassis;
    int builtInWeapon;
    std::array<std::string, 2> specials;
  } cases[] = {
      {3, 0, {"Integrated Cloak & Stealth", ""}},
      {3, 2, {weapon, "Integrated Cloak & Stealth"}},
      {4, 0, {"Silent DriveTrain", ""}},
      {4, 2, {weapon, "Silent DriveTrain"}},
  };
  for (const auto& c : cases) {
    const ChassisEntry& chassis = kChassisCatalogue[static_cast<std::size_t>(c.chassis)];
    const struct {
      const char* label;
      int x;
      int y;
      std::size_t row;
    } figures[] = {
        {"Forward:", 242, 147, chassis.forwardRow},
        {"Reverse:", 328, 147, chassis.reverseRow},
        {"Turret Radius:", 242, 158, chassis.turretRow},
        {"Armor:", 328, 158, chassis.armorRow},
        {"Criticals:", 242, 169, chassis.criticalsRow},
        {"Battery Size:", 328, 169, chassis.batteryRow},
    };
    int value = 10 * c.chassis;
    for (const auto& figure : figures) {
      SetRow(figure.row, ++value);
    }
    SetRow(BuiltInWeaponRow(c.chassis), c.builtInWeapon);
    screen_.Close();
    screen_.SetChassis(c.chassis);
    screen_.Run();
    ASSERT_TRUE(screen_.IsOpen());
    value = 10 * c.chassis;
    for (const auto& figure : figures) {
      EXPECT_TRUE(Shows({figure.x, figure.y, 60, true, kGreen, kLeft, figure.label})) << c.chassis;
      EXPECT_TRUE(
          Shows({figure.x + 60, figure.y, 16, true, kWhite, kRight, std::to_string(++value)}))
          << c.chassis;
    }
    EXPECT_TRUE(ShowsChassis(c.chassis)) << c.chassis;
    EXPECT_TRUE(ShowsSpecials(c.specials)) << c.chassis << " " << c.builtInWeapon;
  }
}

// A chassis change draws the lines the new chassis does not need empty, which erases what the
// old chassis showed there.
TEST_F(DesignScreenTest, AChassisChangeErasesTheLinesTheNewChassisDoesNotNeed) {
  const std::string weapon = kModuleCatalogue[static_cast<std::size_t>(kWeaponMap[2])].name;
  SetRow(BuiltInWeaponRow(3), 2);
  screen_.SetChassis(3);
  screen_.Run();
  ASSERT_TRUE(ShowsSpecials({weapon, "Integrated Cloak & Stealth"}));
  const struct {
    CDesignScreen::DesignButton button;
    int chassis;
    std::array<std::string, 2> specials;
  } steps[] = {
      {CDesignScreen::kNext, 0, {"", ""}},
      {CDesignScreen::kPrevious, 3, {weapon, "Integrated Cloak & Stealth"}},
      {CDesignScreen::kPrevious, 2, {"", ""}},
  };
  for (const auto& step : steps) {
    Click(screen_.GetButton(step.button));
    ASSERT_EQ(screen_.GetChassis(), step.chassis);
    EXPECT_TRUE(ShowsChassis(step.chassis)) << step.chassis;
    EXPECT_TRUE(ShowsSpecials(step.specials)) << step.chassis;
  }
}

// "Config:" names the configuration last loaded, whichever button loaded it.
TEST_F(DesignScreenTest, TheConfigLetterFollowsTheLoadedConfiguration) {
  screen_.Run();
  EXPECT_TRUE(Shows({472, 63, 48, false, kWhite, kLeft, "Config:"}));
  const struct {
    CDesignScreen::DesignButton button;
    const char* letter;
  } cases[] = {{CDesignScreen::kConfigB, "B"},
               {CDesignScreen::kConfigC, "C"},
               {CDesignScreen::kConfigA, "A"},
               {CDesignScreen::kConfigC, "C"}};
  for (const auto& c : cases) {
    Click(screen_.GetButton(c.button));
    EXPECT_TRUE(Shows({520, 63, 92, false, kGreen, kLeft, c.letter})) << c.letter;
  }
}

// A configurations file of its magic alone: the load at opening fails, no configuration is
// current, and the apply button leaves the loadout as it is.
TEST_F(DesignScreenTest, ApplyWithNoCurrentConfigurationChangesNothing) {
  test_support::WriteTestFile(folder_ / "config.dat", std::string("\xEF\xBE\xAD\xDE", 4));
  screen_.Run();
  ASSERT_TRUE(screen_.IsOpen());
  ASSERT_EQ(screen_.GetCurrentConfiguration(), -1);
  const Loadout fitted{static_cast<std::uint32_t>(Slot("Rockets")),
                       static_cast<std::uint32_t>(Slot("Cloak"))};
  screen_.GetLoadout() = fitted;
  screen_.SetCurrentBay(2);
  Click(screen_.GetButton(CDesignScreen::kApply));
  EXPECT_EQ(screen_.GetLoadout(), fitted);
  EXPECT_EQ(screen_.GetCurrentBay(), 2);
  EXPECT_EQ(screen_.GetCurrentConfiguration(), -1);
}

TEST_F(DesignScreenTest, DoneAndEscPostTheLeaveKeyToTheVehicle) {
  CMailbox input(KIND_PLAYER_INPUT);
  screen_.Run();
  Click(screen_.GetButton(CDesignScreen::kDone));
  Key(kEscapeCharacter);
  for (int message = 0; message < 2; ++message) {
    std::uint32_t length = 0;
    MailboxMessagePtr received = input.Receive(length);
    ASSERT_NE(received, nullptr) << message;
    EXPECT_EQ(received->type, MSG_INPUT_EVENT);
    ASSERT_EQ(length, 48u);
    InputEventWords event{};
    std::memcpy(event.data(), received->Payload(), sizeof event);
    EXPECT_EQ(event[0], kInputKeyPress);
    EXPECT_EQ(event[1], 0x01u);  // Esc's scan code
    CDesignScreen::TranslateKey(event);
    EXPECT_EQ(event[0], kInputCommand);
    EXPECT_EQ(event[1], kCommandLeaveDesignMode);
  }
  std::uint32_t length = 0;
  EXPECT_EQ(input.Receive(length), nullptr);
}

TEST_F(DesignScreenTest, ClosingTheWindowDuringTheScreenStillEndsTheGame) {
  screen_.Run();
  DestroyWindow(window_);
  screen_.Run();
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
}

// The vehicle's way in: its flags decide the chassis buttons and the Recon Capture, the
// built-ins the last close added are emptied, and entering while the screen is up builds it once.
TEST_F(DesignScreenTest, EnteringSetsTheFlagsAndEmptiesWhatTheLastCloseAdded) {
  screen_.Run();
  screen_.SetChassis(3);
  screen_.GetLoadout()[0] = static_cast<std::uint32_t>(Slot("Shield"));
  screen_.Close();
  ASSERT_NE(screen_.GetLoadout()[1], 0u);
  screen_.Enter(false, false);
  ASSERT_TRUE(screen_.IsOpen());
  EXPECT_EQ(screen_.GetLoadout()[0], static_cast<std::uint32_t>(Slot("Shield")));
  EXPECT_EQ(screen_.GetLoadout()[1], 0u);
  EXPECT_EQ(screen_.GetButton(CDesignScreen::kNext), nullptr);
  const auto reconRow = [&] {
    CTextList* equipment = screen_.GetEquipmentList();
    for (int row = 0; row < equipment->RowCount(); ++row) {
      if (equipment->GetRow(row)->text == "Recon Capture") {
        return equipment->GetRow(row)->value;
      }
    }
    return -2;
  };
  EXPECT_EQ(reconRow(), -1);
  const int widgets = CountUiWidgets();
  const int sprites = CountUiSprites();
  screen_.Enter(true, true);
  EXPECT_NE(screen_.GetButton(CDesignScreen::kNext), nullptr);
  EXPECT_EQ(reconRow(), Slot("Recon Capture"));
  EXPECT_EQ(CountUiWidgets(), widgets + 2);
  EXPECT_EQ(CountUiSprites(), sprites + 2);
  screen_.Close();
  EXPECT_EQ(CountUiWidgets(), 0);
  EXPECT_EQ(CountUiSprites(), baseSprites_);
}

// With the player's vehicle the gauges show the windows its figures choose, and its armor and
// critical points are written beside them.
TEST_F(DesignScreenTest, TheVehiclesFiguresSetTheGauges) {
  std::vector<mkdata::PackMember> members;
  for (auto& [name, image] : mkdata::MakeDesignImages()) {
    members.push_back({name, mkdata::BuildBmp(image)});
  }
  test_support::WriteTestFile(folder_ / "Design.r3x",
                              mkdata::BuildPack(members, mkdata::PackLayout::kHeader));
  screen_.Run(VehicleFigures{.battery = 50.0f,
                             .batterySize = 100,
                             .armor = 30,
                             .armorMaximum = 40,
                             .crits = 0,
                             .critsMaximum = 100});
  ASSERT_TRUE(screen_.IsOpen());
  EXPECT_EQ(screen_.GetBatteryGauge()->panel.source().left, 47 - 23);
  EXPECT_EQ(screen_.GetArmorPicture()->panel.source().left, 27);
  EXPECT_EQ(screen_.GetTurretPicture()->panel.source().left, 4 * 27);
  EXPECT_EQ(screen_.GetBatteryGauge()->panel.source().right, 47 - 23 + 47);
  // "30" in green in its box at 229, 277 of the background.
  const UiSprite* background = screen_.GetBackground();
  int ink = 0;
  for (int y = 277; y < 290; ++y) {
    for (int x = 229; x < 264; ++x) {
      ink += background->At(x, y) == 0x03E0 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 0);
  screen_.Close();
}

// Key presses carry scan codes: Esc (1) leaves; Enter (0x1C) is the screen's, and "=" (13) and
// "]" (27) are no Enter or Esc. Every other event, of any kind, reaches nothing behind the
// screen: no character for an open chat line, no key release, no command of the controller.
TEST(DesignKeysTest, OnlyTheEscKeyPressGetsThrough) {
  const struct {
    std::uint32_t kind;
    std::uint32_t code;
  } consumed[] = {
      {kInputKeyPress, 0x1C},
      {kInputKeyPress, 0x9C},
      {kInputKeyPress, 13},
      {kInputKeyPress, 27},
      {kInputKeyPress, 0x1E},
      {kInputCharacter, 'a'},
      {kInputCharacter, '\r'},
      {kInputCharacter, kEscapeCharacter},
      {kInputKeyRelease, 0x01},
      {kInputKeyRelease, 0x1C},
      {kInputControlCode, kFirstControlCode},
      {kInputMouse, 1},
      {kInputCommand, kFirstControlCode},
      {kInputCommand, kCommandLeaveDesignMode},
  };
  for (const auto& c : consumed) {
    InputEventWords event{};
    event[0] = c.kind;
    event[1] = c.code;
    CDesignScreen::TranslateKey(event);
    EXPECT_EQ(event[0], kInputConsumed) << c.kind << " " << c.code;
  }
  InputEventWords esc{};
  esc[0] = kInputKeyPress;
  esc[1] = 0x01;
  CDesignScreen::TranslateKey(esc);
  EXPECT_EQ(esc[0], kInputCommand);
  EXPECT_EQ(esc[1], kCommandLeaveDesignMode);
}

TEST(DesignGaugesTest, GaugeWindowsStayOnTheirBitmaps) {
  const struct {
    int value;
    int maximum;
    int batteryLeft;
    int pictureLeft;
  } cases[] = {
      {100, 100, 0, 0},  {76, 100, 12, 0},  {75, 100, 12, 27},   {51, 100, 24, 27},
      {50, 100, 24, 54}, {26, 100, 35, 54}, {25, 100, 36, 81},   {1, 100, 47, 81},
      {0, 100, 47, 108}, {150, 100, 0, 0},  {-20, 100, 47, 108}, {5, 0, 47, 108},
      {5, -3, 47, 108},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BatteryGaugeLeft(47, c.value, c.maximum), c.batteryLeft)
        << c.value << "/" << c.maximum;
    EXPECT_EQ(DamagePictureLeft(27, c.value, c.maximum), c.pictureLeft)
        << c.value << "/" << c.maximum;
  }
}

// The battery's charge is a float that the server's rows may take out of range or make no
// number: the window stays on its bitmap, and no number shows no charge.
TEST(DesignGaugesTest, BatteryWindowOfAnyCharge) {
  constexpr float kEndless = std::numeric_limits<float>::infinity();
  const struct {
    float charge;
    int left;
  } cases[] = {
      {50.5f, 24},   {3.0e38f, 0},    {-3.0e38f, 47},
      {kEndless, 0}, {-kEndless, 47}, {std::numeric_limits<float>::quiet_NaN(), 47},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BatteryGaugeLeft(47, c.charge, 100), c.left) << c.charge;
  }
}

}  // namespace
