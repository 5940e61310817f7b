#include "battle/controls/chat_macros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/controls/chat_line.h"
#include "battle/core/log.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"

namespace {

struct MacroCase {
  const char* name;
  std::string file;
  ChatMacros expected;
};

void PrintTo(const MacroCase& c, std::ostream* out) { *out << c.name; }

class LoadChatMacrosTest : public ::testing::TestWithParam<MacroCase> {};

TEST_P(LoadChatMacrosTest, OneLineEachWithoutItsEnd) {
  test_support::ScratchFolder folder("chat_macros");
  EXPECT_EQ(LoadChatMacros(folder.Write("macro.dat", GetParam().file).c_str()),
            GetParam().expected);
}

const std::string k70(70, 'x');
const std::string kWithNuls("hi\0there\n\0\nnext\n", 16);

INSTANTIATE_TEST_SUITE_P(
    Files, LoadChatMacrosTest,
    ::testing::Values(MacroCase{"LineFeeds", "hello\nbye\n", {"hello", "bye"}},
                      MacroCase{"CarriageReturns", "hello\r\nbye\r\n", {"hello", "bye"}},
                      MacroCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                      // A line longer than a macro goes on into the next one.
                      MacroCase{"SeventyCharacters",
                                k70 + "\nnext\n",
                                {std::string(64, 'x'), std::string(6, 'x'), "next"}},
                      // CR LF is a line end before the cut: a 63-character line fits.
                      MacroCase{"SixtyThreeCharactersAndCrLf",
                                std::string(63, 'x') + "\r\nnext\r\n",
                                {std::string(63, 'x'), "next"}},
                      MacroCase{"SixtyFourCharactersAndCrLf",
                                std::string(64, 'x') + "\r\nnext\r\n",
                                {std::string(64, 'x'), "", "next"}},
                      // A CR alone is no line end; the chat line takes it for Enter.
                      MacroCase{"ACarriageReturnAlone", "send\rthis\n", {"send\rthis"}},
                      // A NUL ends the macro; the rest of its line is read and dropped.
                      MacroCase{"ANulInALine", kWithNuls, {"hi", "", "next"}},
                      MacroCase{"ThreeLines", "one\ntwo\nthree\n", {"one", "two", "three"}},
                      MacroCase{"TenLines",
                                "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
                                {"1", "2", "3", "4", "5", "6", "7", "8"}},
                      MacroCase{"EmptyFile", "", {}}),
    [](const auto& info) { return info.param.name; });

// A pipe, a socket, a folder or a device is never opened: the log names it and why, and every
// macro is empty at once. A huge file is read for its eight lines only.
TEST(LoadChatMacrosTest, WhatIsNoFileIsNamedAndAHugeFileIsReadForItsLinesOnly) {
  using test_support::UnusableFile;
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::ScratchFolder folder("chat_macros");
    const std::string name = folder / "macro.dat";
    test_support::MakeUnusableFile(name, kind);
    OpenLog((folder / "arena.log").c_str());
    ChatMacros macros{"before"};
    ASSERT_TRUE(
        test_support::ReturnsWithinGuard([&] { macros = LoadChatMacros(name.c_str()); }, name));
    CloseLog();
    EXPECT_EQ(macros, ChatMacros{});
    const std::string reason = kind == UnusableFile::kFolder
                                   ? "it is a folder, not a file"
                                   : "it is a pipe, a socket or a device, not a regular file";
    EXPECT_EQ(test_support::ReadTestFile(folder / "arena.log"),
              kind == UnusableFile::kHugeSparseFile
                  ? ""
                  : "00 " + name + " not used: " + reason + "; the chat macros are empty\n");
  }
}

// A file that is there but cannot be opened or read is named in the log with the system's reason:
// a link that leads round to itself, and a file whose reads fail.
TEST(LoadChatMacrosTest, AFileThatCannotBeReadIsNamed) {
  const struct {
    const char* target;
    const char* reason;
  } cases[] = {
      {"macro.dat", "Too many levels of symbolic links"},
      // The process's memory from address 0, where nothing is mapped: every read fails.
      {"/proc/self/mem", "it cannot be read: Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    test_support::ScratchFolder folder("chat_macros");
    const std::string name = folder / "macro.dat";
    std::filesystem::create_symlink(c.target, name);
    OpenLog((folder / "arena.log").c_str());
    EXPECT_EQ(LoadChatMacros(name.c_str()), ChatMacros{});
    CloseLog();
    EXPECT_EQ(test_support::ReadTestFile(folder / "arena.log"),
              "00 " + name + " not used: " + c.reason + "; the chat macros are empty\n");
  }
}

TEST(LoadChatMacrosTest, AMissingFileLeavesEveryMacroEmpty) {
  test_support::ScratchFolder folder("chat_macros");
  EXPECT_EQ(LoadChatMacros((folder / "macro.dat").c_str()), ChatMacros{});
}

TEST(LoadChatMacrosTest, AMacroFromACrLfFileTypesWithoutSending) {
  test_support::ScratchFolder folder("chat_macros");
  const ChatMacros macros = LoadChatMacros(folder.Write("macro.dat", "good game\r\n").c_str());
  CMailbox network(kNetworkAddress);
  CMailbox tank(KIND_TANK | 1);
  CChatLine line(tank, 4);
  line.Open(false);
  line.PlayChatMacro(macros, 0);
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.Text(), "good game");
  EXPECT_EQ(network.Count(), 0u);
}

// A macro with a NUL sends its text up to the NUL, and the NUL that ends it.
TEST(LoadChatMacrosTest, AMacroWithANulSendsItsTextUpToTheNul) {
  test_support::ScratchFolder folder("chat_macros");
  const ChatMacros macros =
      LoadChatMacros(folder.Write("macro.dat", std::string("hi\0yo\n", 6)).c_str());
  CMailbox network(kNetworkAddress);
  CMailbox tank(KIND_TANK | 1);
  CChatLine line(tank, 4);
  line.Open(false);
  line.PlayChatMacro(macros, 0);
  line.ChatLineKey('\r');
  std::uint32_t length = 0;
  const MailboxMessagePtr sent = network.Receive(length);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->type, MSG_CHAT);
  EXPECT_EQ(std::string(sent->Bytes().begin(), sent->Bytes().end()), std::string("hi", 3));
}

}  // namespace
