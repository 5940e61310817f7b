#include "battle/controls/key_binding.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_writer.h"
#include "battle/controls/built_in_key_bindings.h"
#include "battle/controls/key_binding_names.h"
#include "battle/controls/player_commands.h"
#include "battle/controls/player_key_bindings.h"
#include "battle/core/log.h"
#include "platform/dinput.h"
#include "tests/support/process_memory.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"

void PrintTo(const KeyBinding& binding, std::ostream* out) {
  *out << "{group " << binding.group << ", press 0x" << std::hex << binding.pressCommand << std::dec
       << "}";
}

namespace {

std::vector<std::uint8_t> ControlFile(std::uint32_t version, std::uint32_t count,
                                      const std::vector<KeyBinding>& rows) {
  arena::ByteWriter writer;
  writer.U32(version);
  writer.U32(count);
  for (const KeyBinding& binding : rows) {
    writer.I32(binding.group);
    for (const KeyChord& chord : binding.chords) {
      writer.I32(chord.code);
      writer.I32(chord.device);
      writer.I32(chord.modifiers);
    }
    writer.I32(binding.flags);
    writer.I32(binding.pressCommand);
    writer.I32(binding.releaseCommand);
  }
  return writer.Take();
}

// The table's records up to and with the terminating one.
std::vector<KeyBinding> Records(const KeyBinding* table) {
  std::vector<KeyBinding> records;
  do {
    records.push_back(*table);
  } while ((table++)->group >= 0);
  return records;
}

std::vector<KeyBinding> BuiltInRows(std::size_t count) {
  return {kBuiltInKeyBindings.begin(), kBuiltInKeyBindings.begin() + count};
}

// The player's own table: the built-in rows with other commands.
std::vector<KeyBinding> OwnRows(std::size_t count) {
  std::vector<KeyBinding> rows;
  for (std::size_t i = 0; i < count; ++i) {
    KeyBinding binding = kBuiltInKeyBindings[i % kBuiltInKeyBindingRows];
    binding.pressCommand = static_cast<std::int32_t>(kCommandTurnRight100 + i % 100);
    rows.push_back(binding);
  }
  return rows;
}

std::vector<KeyBinding> WithTerminator(std::vector<KeyBinding> rows) {
  rows.push_back(KeyBinding{-1, {kNoChord, kNoChord, kNoChord}, 0, 0, 0});
  return rows;
}

constexpr KeyChord kSpace{DIK_SPACE, kKeyboardDevice, 0};

// Forty rows whose row 3 takes Space from the built-in row 41 (Fire).
std::vector<KeyBinding> FortyRowsTakingSpace() {
  std::vector<KeyBinding> rows = BuiltInRows(40);
  rows[3].chords[0] = kSpace;
  return rows;
}

std::vector<KeyBinding> FortyRowsTakingSpaceLoaded() {
  std::vector<KeyBinding> rows = BuiltInRows(kBuiltInKeyBindingRows);
  rows[3].chords[0] = kSpace;
  rows[41].chords[0] = kNoChord;  // the joystick's button 0 stays
  return WithTerminator(rows);
}

struct LoadCase {
  const char* name;
  std::vector<std::uint8_t> file;
  // Empty: refused.
  std::vector<KeyBinding> expected;
  // Why a refused file is not used, as the log says.
  const char* reason = nullptr;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadKeyBindingsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadKeyBindingsTest, LoadsOrRefusesTheFile) {
  const LoadCase& c = GetParam();
  test_support::ScratchFolder folder("key_binding");
  const std::string log = folder / "arena.log";
  OpenLog(log.c_str());
  const KeyBindingTable table = LoadKeyBindings(folder.Write("control.dat", c.file).c_str());
  CloseLog();
  if (c.expected.empty()) {
    EXPECT_EQ(table, nullptr);
  } else {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Records(table.get()), c.expected);
  }
  // A refused file is named in the log with its reason: the built-in bindings serve.
  std::ifstream in(log);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text, c.reason == nullptr ? ""
                                      : "00 " + folder / "control.dat" + " not used: " + c.reason +
                                            "; the built-in key bindings serve\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadKeyBindingsTest,
    ::testing::Values(
        LoadCase{"VersionOne", ControlFile(1, 0, {}), {}, "it is damaged: its version is not 0"},
        LoadCase{"ShortHeader", {0, 0, 0, 0, 0, 0}, {}, "it is damaged: shorter than its header"},
        LoadCase{"NoRows", ControlFile(0, 0, {}), BuiltInRows(kBuiltInKeyBindingRows + 1)},
        LoadCase{"FortyRows", ControlFile(0, 40, FortyRowsTakingSpace()),
                 FortyRowsTakingSpaceLoaded()},
        LoadCase{"AllRows", ControlFile(0, 79, OwnRows(79)), WithTerminator(OwnRows(79))},
        LoadCase{"MoreRows", ControlFile(0, 100, OwnRows(100)), WithTerminator(OwnRows(100))},
        LoadCase{"CutRecordBlock",
                 [] {
                   std::vector<std::uint8_t> file = ControlFile(0, 10, OwnRows(10));
                   file.resize(file.size() - 26);
                   return file;
                 }(),
                 {},
                 "it is damaged: it counts 10 records, more than its size holds"},
        LoadCase{"HugeCount",
                 ControlFile(0, 0xFFFFFFFF, OwnRows(2)),
                 {},
                 "it is damaged: it counts 4294967295 records, more than its size holds"},
        LoadCase{"AsManyRowsAsChords", ControlFile(0, 2336, OwnRows(2336)),
                 WithTerminator(OwnRows(2336))}),
    [](const auto& info) { return info.param.name; });

// Loads NAME with the game's log in FOLDER, within the hang guard: the built-in bindings serve
// and the log says why the file is not used.
void ExpectRefusedUnread(const test_support::ScratchFolder& folder, const std::string& name,
                         const std::string& reason) {
  OpenLog((folder / "arena.log").c_str());
  KeyBindingTable table;
  ASSERT_TRUE(
      test_support::ReturnsWithinGuard([&] { table = LoadKeyBindings(name.c_str()); }, name));
  CloseLog();
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(test_support::ReadTestFile(folder / "arena.log"),
            "00 " + name + " not used: " + reason + "; the built-in key bindings serve\n");
}

// A pipe, a socket, a folder or a device is never opened, and a huge file counting as many
// records as it could hold at most is refused unread: the log names the file and why, and the
// built-in bindings serve at once.
TEST(LoadKeyBindingsTest, WhatIsNoFileOrCannotHoldItsCountIsNamedAndNeverRead) {
  using test_support::UnusableFile;
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::ScratchFolder folder("key_binding");
    const std::string name = folder / "control.dat";
    test_support::MakeUnusableFile(name, kind);
    std::string reason = kind == UnusableFile::kFolder
                             ? "it is a folder, not a file"
                             : "it is a pipe, a socket or a device, not a regular file";
    if (kind == UnusableFile::kHugeSparseFile) {
      // Version 0, and one record more than the file's bytes after the header hold.
      const auto count = static_cast<std::uint32_t>(
          (test_support::kHugeSparseFileBytes - 8) / kKeyBindingBytes + 1);
      const std::vector<std::uint8_t> header = ControlFile(0, count, {});
      std::fstream out(name, std::ios::binary | std::ios::in | std::ios::out);
      out.write(reinterpret_cast<const char*>(header.data()), std::ssize(header));
      out.close();
      reason = "it is damaged: it counts " + std::to_string(count) +
               " records, more than its size holds";
    }
    ExpectRefusedUnread(folder, name, reason);
  }
}

// Every chord the input poll can ask for.
std::vector<KeyChord> AskedChords() {
  std::vector<KeyChord> chords;
  for (const std::int32_t modifiers : {0, kShift, kCtrl, kShift | kCtrl, kAlt, kAlt | kShift,
                                       kAlt | kCtrl, kAlt | kShift | kCtrl}) {
    for (std::int32_t code = 0; code < 256; ++code) {
      chords.push_back({code, kKeyboardDevice, modifiers});
    }
    for (std::int32_t code = 0; code <= kHatBack; ++code) {
      chords.push_back({code, kJoystickDevice, modifiers});
    }
  }
  return chords;
}

// A file of more records than there are chords to ask for keeps only the rows a look-up can
// find, in its order: every chord finds the same binding as in the whole file, and the log says
// how many were left out. (A table of all 5000 rows was kept before.)
TEST(LoadKeyBindingsTest, MoreRecordsThanChordsKeepOnlyTheRowsALookUpFinds) {
  std::vector<KeyBinding> rows = OwnRows(5000);
  // A row that ends the table: nothing after it is ever looked at.
  rows[4000].group = -1;
  rows[4001].chords[0] = {DIK_Q, kKeyboardDevice, kShift};
  // Chords no key or button makes.
  rows[100].chords[0] = {DIK_Q, kKeyboardDevice, 4};
  rows[101].chords[0] = {300, kKeyboardDevice, 0};
  rows[102].chords[0] = {DIK_Q, 1, 0};
  rows[103].chords[0] = {kHatBack + 1, kJoystickDevice, 0};
  // A chord first bound far down the file.
  rows[3999].chords[2] = {DIK_Q, kKeyboardDevice, kAlt | kCtrl};
  test_support::ScratchFolder folder("key_binding");
  const std::string name = folder.Write("control.dat", ControlFile(0, 5000, rows));
  OpenLog((folder / "arena.log").c_str());
  const KeyBindingTable table = LoadKeyBindings(name.c_str());
  CloseLog();
  ASSERT_NE(table, nullptr);
  // The built-in rows with a chord of their own (a row of empty chords only finds the empty
  // chord, which row 0 binds first), then the far one.
  std::vector<KeyBinding> expected;
  for (std::size_t row = 0; row < kBuiltInKeyBindingRows; ++row) {
    if (rows[row].chords != std::array{kNoChord, kNoChord, kNoChord}) {
      expected.push_back(rows[row]);
    }
  }
  expected.push_back(rows[3999]);
  EXPECT_EQ(Records(table.get()), WithTerminator(expected));
  const std::vector<KeyBinding> whole = WithTerminator(rows);
  for (const KeyChord& chord : AskedChords()) {
    const KeyBinding* inWhole =
        FindKeyBinding(whole.data(), chord.device, chord.code, chord.modifiers);
    const KeyBinding* kept = FindKeyBinding(table.get(), chord.device, chord.code, chord.modifiers);
    ASSERT_EQ(inWhole == nullptr, kept == nullptr) << chord.code << " " << chord.device;
    if (kept != nullptr) {
      EXPECT_EQ(*kept, *inWhole);
    }
  }
  EXPECT_EQ(test_support::ReadTestFile(folder / "arena.log"),
            "00 " + name + ": " + std::to_string(expected.size()) +
                " of its 5000 records are kept; no key or button can reach the others (their "
                "chords are bound before them, or no key makes them, or they follow the end of "
                "the table)\n");
}

// Of a file of more records than chords, each chord the input poll can ask for keeps the row that
// binds it first, however near another chord it lies (a code at the edge of the keyboard's or the
// joystick's, Alt beside Shift and Ctrl); rows of chords no key or button makes come first, are
// left out, and take no chord's row away.
TEST(LoadKeyBindingsTest, EveryChordAskedForKeepsItsOwnRow) {
  const auto row = [](const KeyChord& chord, std::size_t number) {
    return KeyBinding{0, {chord, chord, chord}, 0, static_cast<std::int32_t>(number), 0};
  };
  std::vector<KeyBinding> rows;
  for (const KeyChord& made :
       {KeyChord{256, kKeyboardDevice, 0}, KeyChord{kHatBack + 1, kJoystickDevice, 0},
        KeyChord{DIK_Q, kKeyboardDevice, 4}, KeyChord{DIK_Q, kKeyboardDevice, 8},
        KeyChord{DIK_Q, kKeyboardDevice, 0x20}, KeyChord{-1, kKeyboardDevice, 0},
        KeyChord{0, 1, 0}}) {
    rows.push_back(row(made, rows.size()));
  }
  std::vector<KeyBinding> expected;
  for (const KeyChord& chord : AskedChords()) {
    rows.push_back(row(chord, rows.size()));
    expected.push_back(rows.back());
  }
  ASSERT_GT(rows.size(), kMostFoundKeyBindings);
  test_support::ScratchFolder folder("key_binding");
  const std::string name =
      folder.Write("control.dat", ControlFile(0, static_cast<std::uint32_t>(rows.size()), rows));
  const KeyBindingTable table = LoadKeyBindings(name.c_str());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Records(table.get()), WithTerminator(expected));
}

// A file that holds every record it counts, but more than a table of 2 GB (a 32-bit process's own
// addresses) can hold, is refused unread, as an allocation of its table fails: the built-in
// bindings serve at once, and the log says why. (Sparse files: 41297762 records is the fewest so
// refused; 60000000 was read through for seconds and gave a table of dead keys.)
TEST(LoadKeyBindingsTest, ACountNoTableInMemoryCanHoldIsRefusedUnread) {
  for (const std::uint32_t count : {41297762u, 60000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    test_support::ScratchFolder folder("key_binding");
    const std::string name = folder.Write("control.dat", ControlFile(0, count, {}));
    std::filesystem::resize_file(name, 8 + std::uintmax_t{count} * kKeyBindingBytes);
    ExpectRefusedUnread(
        folder, name,
        "it counts " + std::to_string(count) + " records, more than a table in memory can hold");
  }
}

// A long sparse file that holds every record it counts (two million, 100 MB) asks no more memory
// than a table of the rows a look-up can find; its one row of zeros binds only the empty chord,
// and the log says it.
TEST(LoadKeyBindingsTest, ALongFileOfRecordsHoldsNoMoreThanTheRowsFound) {
  test_support::ScratchFolder folder("key_binding");
  const std::string name = folder.Write("control.dat", ControlFile(0, 2000000, {}));
  std::filesystem::resize_file(name, std::uintmax_t{128} << 20);
  OpenLog((folder / "arena.log").c_str());
  KeyBindingTable table;
  const std::uint64_t held =
      test_support::PeakMemoryGrowthOf([&] { table = LoadKeyBindings(name.c_str()); });
  CloseLog();
  EXPECT_LT(held, std::uint64_t{16} << 20);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Records(table.get()),
            WithTerminator({KeyBinding{0, {kNoChord, kNoChord, kNoChord}, 0, 0, 0}}));
  EXPECT_EQ(test_support::ReadTestFile(folder / "arena.log"),
            "00 " + name +
                ": 1 of its 2000000 records are kept; no key or button can reach the others "
                "(their chords are bound before them, or no key makes them, or they follow the "
                "end of the table)\n");
}

// A file that is there but cannot be opened or read is named in the log with the system's reason,
// as a damaged one is: a link that leads round to itself, and a file whose reads fail.
TEST(LoadKeyBindingsTest, AFileThatCannotBeReadIsNamed) {
  const struct {
    const char* target;
    const char* reason;
  } cases[] = {
      {"control.dat", "Too many levels of symbolic links"},
      // The process's memory from address 0, where nothing is mapped: every read fails.
      {"/proc/self/mem", "it cannot be read: Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    test_support::ScratchFolder folder("key_binding");
    const std::string name = folder / "control.dat";
    std::filesystem::create_symlink(c.target, name);
    OpenLog((folder / "arena.log").c_str());
    EXPECT_EQ(LoadKeyBindings(name.c_str()), nullptr);
    CloseLog();
    EXPECT_EQ(test_support::ReadTestFile(folder / "arena.log"),
              "00 " + name + " not used: " + c.reason + "; the built-in key bindings serve\n");
  }
}

TEST(LoadKeyBindingsTest, AMissingFileGivesNoTable) {
  test_support::ScratchFolder folder("key_binding");
  EXPECT_EQ(LoadKeyBindings((folder / "control.dat").c_str()), nullptr);
}

// The allocator hands out blocks filled with a pattern (glibc's perturbation; sanitizer builds
// ignore it), so a terminating record left unwritten would show it.
TEST(LoadKeyBindingsTest, TheTerminatingRecordIsZeroBesidesItsGroup) {
  test_support::ScratchFolder folder("key_binding");
  const std::string name = folder.Write("control.dat", ControlFile(0, 79, OwnRows(79)));
  mallopt(M_PERTURB, 0x5A);
  const KeyBindingTable table = LoadKeyBindings(name.c_str());
  mallopt(M_PERTURB, 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[79], (KeyBinding{-1, {kNoChord, kNoChord, kNoChord}, 0, 0, 0}));
}

TEST(PlayerKeyBindingsTest, AMissingFileGivesTheBuiltInTableNeverFreed) {
  test_support::ScratchFolder folder("key_binding");
  const test_support::ScopedWorkingFolder working(folder.Path());
  {
    const CPlayerKeyBindings bindings;
    EXPECT_TRUE(bindings.IsBuiltIn());
    EXPECT_EQ(bindings.Table(), kBuiltInKeyBindings.data());
  }
  // Freeing the built-in table does nothing (a sanitizer build would report a bad free).
  FreeKeyBindings(const_cast<KeyBinding*>(kBuiltInKeyBindings.data()));
  EXPECT_EQ(kBuiltInKeyBindings[0].pressCommand, kCommandStealth);
}

TEST(PlayerKeyBindingsTest, ALoadedFileIsPlayedWith) {
  test_support::ScratchFolder folder("key_binding");
  const test_support::ScopedWorkingFolder working(folder.Path());
  folder.Write("control.dat", ControlFile(0, 79, OwnRows(79)));
  const CPlayerKeyBindings bindings;
  EXPECT_FALSE(bindings.IsBuiltIn());
  EXPECT_EQ(Records(bindings.Table()), WithTerminator(OwnRows(79)));
}

struct FindCase {
  const char* name;
  KeyChord chord;
  // Row of the built-in table, or -1 for none.
  int row;
};

class FindKeyBindingTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindKeyBindingTest, FindsTheRowOfTheExactChord) {
  const FindCase& c = GetParam();
  const KeyBinding* found =
      FindKeyBinding(kBuiltInKeyBindings.data(), c.chord.device, c.chord.code, c.chord.modifiers);
  EXPECT_EQ(found == nullptr ? -1 : found - kBuiltInKeyBindings.data(), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, FindKeyBindingTest,
    ::testing::Values(FindCase{"F1", {DIK_F1, kKeyboardDevice, 0}, 26},
                      FindCase{"ShiftF1", {DIK_F1, kKeyboardDevice, kShift}, 70},
                      FindCase{"ShiftCtrlF1", {DIK_F1, kKeyboardDevice, kShift | kCtrl}, -1},
                      FindCase{"CtrlF", {DIK_F, kKeyboardDevice, kCtrl}, 48},
                      FindCase{"SecondChord", {1, kJoystickDevice, 0}, 13},
                      FindCase{"HatBack", {kHatBack, kJoystickDevice, 0}, 25},
                      FindCase{"LastRow", {DIK_R, kKeyboardDevice, 0}, 78},
                      FindCase{"Unbound", {DIK_K, kKeyboardDevice, 0}, -1}),
    [](const auto& info) { return info.param.name; });

TEST(FindKeyBindingTest, TheEarlierOfTwoRowsWins) {
  std::vector<KeyBinding> table = WithTerminator(OwnRows(3));
  table[2].chords[1] = table[0].chords[0];
  EXPECT_EQ(FindKeyBinding(table.data(), kKeyboardDevice, DIK_1, 0), &table[0]);
}

TEST(FindKeyBindingTest, AnEmptyTableFindsNothing) {
  const std::vector<KeyBinding> table = WithTerminator({});
  EXPECT_EQ(FindKeyBinding(table.data(), 0, 0, 0), nullptr);
}

// The editor's names: a key's built-in row gives its action's name after the group names, and
// its group's name by the row's group number.
TEST(KeyBindingNamesTest, NameTheBuiltInRowsAndTheirGroups) {
  const struct {
    KeyChord chord;
    std::string_view action;
    std::string_view group;
  } cases[] = {
      {{DIK_1, kKeyboardDevice, 0}, "Stealth", "Special"},
      {{DIK_SPACE, kKeyboardDevice, 0}, "Fire", "Weapon Usage"},
      {{DIK_O, kKeyboardDevice, 0}, "Deactivator", "Mines"},
      {{DIK_Y, kKeyboardDevice, 0}, "Rocket", "Missiles"},
      {{DIK_F1, kKeyboardDevice, kShift}, "Macro 1", "Chat"},
      {{DIK_HOME, kKeyboardDevice, 0}, "Framerate", "Debug"},
      {{DIK_R, kKeyboardDevice, 0}, "Rockets", "Maneuvering"},
  };
  for (const auto& c : cases) {
    const KeyBinding* binding =
        FindKeyBinding(kBuiltInKeyBindings.data(), c.chord.device, c.chord.code, c.chord.modifiers);
    ASSERT_NE(binding, nullptr) << c.action;
    const auto row = static_cast<std::size_t>(binding - kBuiltInKeyBindings.data());
    EXPECT_EQ(std::string_view(kKeyBindingNames[kKeyBindingGroups + row]), c.action);
    EXPECT_EQ(std::string_view(kKeyBindingNames[static_cast<std::size_t>(binding->group)]), c.group)
        << c.action;
  }
  EXPECT_EQ(kKeyBindingNames[kKeyBindingGroups + kBuiltInKeyBindingRows], nullptr);
}

}  // namespace
