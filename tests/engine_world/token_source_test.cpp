// The token source: scanner choice, include files from archives, the working folder and the
// search path, their nesting limit, and the end of an include file.
#include "engine/world/token_source.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/wad.h"
#include "engine/world/keyword_table.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/mkdata/world_binary_writer.h"
#include "world_fixture.h"

namespace {

using test_support::ScopedEnvironment;
using test_support::ScopedWorkingFolder;
using test_support::ScratchFolder;
using world_test::Integer;
using world_test::Keyword;
using world_test::Scan;
using world_test::TakeMessages;
using world_test::Text;
using world_test::Token;

// Keyword number the scanner returns for the word INCLUDE, as the expected token lists below show.
constexpr std::int32_t kInclude = 228;

Token Name(const std::string& name) { return Text(R3X_TOKEN_NAME, name); }
Token String(const std::string& text) { return Text(R3X_TOKEN_STRING, text); }

// Archive members are given as byte vectors.
std::vector<std::uint8_t> BytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

class TokenSourceTest : public testing::Test {
 protected:
  // Drains messages left by earlier tests so that each test sees only its own.
  void SetUp() override { TakeMessages(); }

  ScratchFolder folder_;
};

// The token after an include file's last token is the includer's next one, whichever form
// each file has.
TEST_F(TokenSourceTest, IncludeFilesAreTransparent) {
  // The main text file includes a binary file, and that binary file includes a text file; ENDFILE
  // ends a file early, so L2 and C are never returned.
  const std::string main = folder_.Write(
      "main.wld", "A INCLUDE \"" + folder_.Path().string() + "/mid.wlb\" B ENDFILE C");
  folder_.Write("mid.wld", "M1 INCLUDE \"" + folder_.Path().string() + "/leaf.wld\" M2");
  folder_.Write("mid.wlb", mkdata::EncodeBinaryWorld(folder_ / "mid.wld"));
  folder_.Write("leaf.wld", "L1 ENDFILE L2");
  Scan scan(main);
  EXPECT_EQ(scan.All(),
            (std::vector<Token>{Name("A"), Keyword(kInclude),
                                String(folder_.Path().string() + "/mid.wlb"), Name("M1"),
                                Keyword(kInclude), String(folder_.Path().string() + "/leaf.wld"),
                                Name("L1"), Name("M2"), Name("B")}));
  EXPECT_TRUE(TakeMessages().empty());
  // Once the scan is done, every include file has been closed.
  EXPECT_EQ(scan.source()->includeDepth, 0);
}

TEST_F(TokenSourceTest, OverflowEndsOnlyTheIncludeFileAndIsCounted) {
  const std::string main = folder_.Write("main.wld", "A INCLUDE inc B");
  // The second line of the include file holds a 1025-character token; the file ends there,
  // dropping J, and the includer goes on to B.
  const std::string inc = folder_.Write("inc", "I\n" + std::string(1025, 'x') + " J");
  ScopedWorkingFolder here(folder_.Path());
  Scan scan(main);
  EXPECT_EQ(scan.All(),
            (std::vector<Token>{Name("A"), Keyword(kInclude), Name("inc"), Name("I"), Name("B")}));
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"lex: Token buffer overflow\nfile: inc\nline: 2\n"});
  // The overflow counts as one error.
  EXPECT_EQ(scan.context()->errorCount, 1);
}

TEST_F(TokenSourceTest, MessagesNameTheFileTheyComeFrom) {
  const std::string main = folder_.Write("main.wld", "INCLUDE inc\n~");
  folder_.Write("inc", "\n\n~");
  ScopedWorkingFolder here(folder_.Path());
  Scan scan(main);
  scan.All();
  // The include file's message comes first because it is read first, and each message names the
  // file and line where its fault occurred.
  EXPECT_EQ(TakeMessages(),
            (std::vector<std::string>{
                "ascii scanner: illegal character in file\nfile: inc\nline: 3\n",
                "ascii scanner: illegal character in file\nfile: " + main + "\nline: 2\n"}));
}

struct SniffCase {
  const char* name;
  std::string bytes;
  std::vector<Token> tokens;
};

class TokenSourceSniffing : public TokenSourceTest,
                            public testing::WithParamInterface<SniffCase> {};

// The binary and the text form of the same file must give the same tokens; a file shorter than the
// signature is read as text, and an empty file yields nothing.
TEST_P(TokenSourceSniffing, ChoosesTheScannerByTheFirstSixBytes) {
  Scan scan(folder_.Write("w.wld", GetParam().bytes));
  EXPECT_EQ(scan.All(), GetParam().tokens);
  EXPECT_TRUE(TakeMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TokenSourceSniffing,
    testing::Values(SniffCase{"Binary",
                              std::string("\x02\x3D\x4B\x00\x46\x01\x49\x08\x05", 9),
                              {Keyword(73), Integer(5)}},
                    SniffCase{"ShorterThanTheSignature", "X 1", {Name("X"), Integer(1)}},
                    SniffCase{"Text", "NUMVERTICES 5", {Keyword(73), Integer(5)}},
                    SniffCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<SniffCase>& info) { return std::string(info.param.name); });

// Without an archive: the working folder first, then each folder of the search path.
TEST_F(TokenSourceTest, FindsIncludeFilesInTheWorkingFolderThenAlongWldpath) {
  // A second folder serves as the search path, so the include file is not found through the
  // working folder.
  ScratchFolder other;
  const std::string main = folder_.Write("main.wld", "INCLUDE \"inc.wld\" Z");
  other.Write("deep/inc.wld", "FROM_PATH");
  const std::vector<Token> found = {Keyword(kInclude), String("inc.wld"), Name("FROM_PATH"),
                                    Name("Z")};
  {
    // Both separators end a folder of the search path: ':' and ';'.
    const std::string path =
        "/nonexistent:" + other.Path().string() + "/x;" + other.Path().string() + "/deep";
    ScopedEnvironment wldpath("WLDPATH", path.c_str());
    Scan scan(main, nullptr, nullptr);
    EXPECT_EQ(scan.All(), found);
    EXPECT_TRUE(TakeMessages().empty());
  }
  {
    const std::string path = (other.Path() / "deep").string();
    // With WLDPATH unset, the path passed to Scan is searched instead.
    ScopedEnvironment wldpath("WLDPATH", nullptr);
    Scan scan(main, nullptr, path.c_str());
    EXPECT_EQ(scan.All(), found);
  }
  {
    // A copy of the file in the working folder wins over the search path.
    folder_.Write("inc.wld", "FROM_HERE");
    ScopedWorkingFolder here(folder_.Path());
    const std::string path = (other.Path() / "deep").string();
    ScopedEnvironment wldpath("WLDPATH", path.c_str());
    Scan scan(main, nullptr, nullptr);
    EXPECT_EQ(scan.All(), (std::vector<Token>{Keyword(kInclude), String("inc.wld"),
                                              Name("FROM_HERE"), Name("Z")}));
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TokenSourceTest, IncludeFileNotFoundFailsWithItsMessage) {
  ScratchFolder other;
  other.Write("inc.wld", "X");
  const std::string main = folder_.Write("main.wld", "A\nINCLUDE \"inc.wld\" Z");
  const std::string message = "could not open include file: inc.wld\nfile: " + main + "\nline: 2\n";
  // The first folder of this value holds inc.wld, yet the file is expected not to be found, so the
  // overlong value is not used at all.
  const std::string tooLong = other.Path().string() + ":" + std::string(300, 'p');
  for (const char* wldpath : {static_cast<const char*>(nullptr), "/nonexistent",
                              static_cast<const char*>(tooLong.c_str())}) {
    ScopedEnvironment variable("WLDPATH", wldpath);
    Scan scan(main, nullptr, nullptr);
    // A failed include ends the scan: Z is never returned.
    EXPECT_EQ(scan.All(), (std::vector<Token>{Name("A"), Keyword(kInclude), String("inc.wld")}));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{message});
    EXPECT_EQ(scan.context()->errorCount, 1);
  }
}

// Inside an archive, include files are archive members only.
TEST_F(TokenSourceTest, ArchiveIncludesComeOnlyFromTheArchive) {
  const std::string pack =
      folder_.Write("world.r3x", mkdata::BuildPack({{"main.wld", BytesOf("INCLUDE inc Z")},
                                                    {"inc", BytesOf("IN_PACK")},
                                                    {"other.wld", BytesOf("INCLUDE disk Y")}},
                                                   mkdata::PackLayout::kHeader));
  // The same name on disk, in the working folder and on WLDPATH, must not be used while reading
  // from the archive.
  folder_.Write("disk", "ON_DISK");
  ScopedWorkingFolder here(folder_.Path());
  const std::string path = folder_.Path().string();
  ScopedEnvironment wldpath("WLDPATH", path.c_str());
  R3xWad* wad = r3xOpenWad(pack.c_str(), 4);
  ASSERT_NE(wad, nullptr);
  {
    Scan scan("main.wld", wad, nullptr);
    EXPECT_EQ(scan.All(),
              (std::vector<Token>{Keyword(kInclude), Name("inc"), Name("IN_PACK"), Name("Z")}));
    EXPECT_TRUE(TakeMessages().empty());
  }
  {
    Scan scan("other.wld", wad, nullptr);
    EXPECT_EQ(scan.All(), (std::vector<Token>{Keyword(kInclude), Name("disk")}));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                  "could not open include file: disk\nfile: other.wld\nline: 1\n"});
  }
  r3xCloseWad(wad);
}

// A file that comes round again while it is open on the stack of include files, by whatever
// name, is refused where it comes round, the files before it having given their tokens; a file
// that is no longer open is read again (twice in a row, or through two sibling files).
struct IncludeRound {
  const char* name;
  // Names and contents, in the working folder or the archive; the first is read.
  std::vector<std::pair<std::string, std::string>> files;
  // Builds an archive from the same files and reads them through it instead of the folder.
  bool inArchive;
  // Tokens read, up to the refusal when there is one.
  std::size_t tokens;
  // The refusal's message, or null.
  const char* message;
};

void PrintTo(const IncludeRound& round, std::ostream* out) { *out << round.name; }

class TokenSourceRounds : public TokenSourceTest,
                          public testing::WithParamInterface<IncludeRound> {};

const IncludeRound kIncludeRounds[] = {
    {"Itself",
     {{"self.wld", "S INCLUDE \"self.wld\""}},
     false,
     3,
     "include file includes itself: self.wld\nfile: self.wld\nline: 1\n"},
    {"ItselfByAnotherName",
     {{"self.wld", "S INCLUDE \"./SELF.WLD\""}},
     false,
     3,
     "include file includes itself: ./SELF.WLD\nfile: self.wld\nline: 1\n"},
    {"ThroughAnotherFile",
     {{"self.wld", "S INCLUDE \"other.wld\""}, {"other.wld", "O\nINCLUDE \"self.wld\""}},
     false,
     6,
     "include file includes itself: self.wld\nfile: other.wld\nline: 2\n"},
    {"ArchiveMemberByAnotherCase",
     {{"self.wld", "S INCLUDE \"SELF.wld\""}},
     true,
     3,
     "include file includes itself: SELF.wld\nfile: self.wld\nline: 1\n"},
    // INCLUDE leaf L twice, then Z.
    {"TwiceInARow",
     {{"main.wld", "INCLUDE leaf INCLUDE leaf Z"}, {"leaf", "L"}},
     false,
     7,
     nullptr},
    {"ArchiveMemberTwiceInARow",
     {{"main.wld", "INCLUDE leaf INCLUDE leaf Z"}, {"leaf", "L"}},
     true,
     7,
     nullptr},
    // INCLUDE left A INCLUDE leaf L, INCLUDE right B INCLUDE leaf L, then Z.
    {"ThroughTwoSiblings",
     {{"main.wld", "INCLUDE left INCLUDE right Z"},
      {"left", "A INCLUDE leaf"},
      {"right", "B INCLUDE leaf"},
      {"leaf", "L"}},
     false,
     13,
     nullptr},
};

TEST_P(TokenSourceRounds, AreRefusedOnlyWhileTheFileIsOpen) {
  const IncludeRound& round = GetParam();
  std::vector<mkdata::PackMember> members;
  for (const auto& [name, text] : round.files) {
    // Each file goes both to the working folder and into the archive member list; the archive is
    // opened only for archive rounds.
    folder_.Write(name, text);
    members.push_back({name, BytesOf(text)});
  }
  ScopedWorkingFolder here(folder_.Path());
  R3xWad* wad = nullptr;
  if (round.inArchive) {
    wad = r3xOpenWad(
        folder_.Write("world.r3x", mkdata::BuildPack(members, mkdata::PackLayout::kHeader)).c_str(),
        4);
    ASSERT_NE(wad, nullptr);
  }
  {
    Scan scan(round.files[0].first, wad, nullptr);
    EXPECT_EQ(scan.All().size(), round.tokens);
    const std::vector<std::string> messages = round.message != nullptr
                                                  ? std::vector<std::string>{round.message}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(TakeMessages(), messages);
    EXPECT_EQ(scan.context()->errorCount, round.message != nullptr ? 1 : 0);
  }
  r3xCloseWad(wad);
}

INSTANTIATE_TEST_SUITE_P(Cases, TokenSourceRounds, testing::ValuesIn(kIncludeRounds),
                         [](const testing::TestParamInfo<IncludeRound>& info) {
                           return std::string(info.param.name);
                         });

// Writes a chain of distinct files, level0.wld to level`depth`.wld, each including the next;
// the last holds one name.
void WriteIncludeChain(const ScratchFolder& folder, std::int32_t depth) {
  for (std::int32_t k = 0; k < depth; ++k) {
    folder.Write("level" + std::to_string(k) + ".wld",
                 "INCLUDE \"level" + std::to_string(k + 1) + ".wld\"");
  }
  folder.Write("level" + std::to_string(depth) + ".wld", "LAST");
}

TEST_F(TokenSourceTest, ChainOfDistinctFilesNestsFarBeyondRealWorlds) {
  constexpr std::int32_t kDepth = 100;
  WriteIncludeChain(folder_, kDepth);
  ScopedWorkingFolder here(folder_.Path());
  Scan scan("level0.wld");
  const std::vector<Token> tokens = scan.All();
  // Each of the 100 levels gives INCLUDE and its string, then LAST, for 201 tokens; the test
  // passes only if the nesting bound is at least 100.
  ASSERT_EQ(tokens.size(), 2u * kDepth + 1);
  EXPECT_EQ(tokens.back(), Name("LAST"));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(scan.context()->errorCount, 0);
}

// The bound that keeps a chain from holding every file handle refuses the level past it.
TEST_F(TokenSourceTest, ChainPastTheBoundIsRefused) {
  const std::int32_t depth = R3X_MAX_INCLUDE_DEPTH + 1;
  WriteIncludeChain(folder_, depth);
  ScopedWorkingFolder here(folder_.Path());
  Scan scan("level0.wld");
  // Levels 0 through depth-1 each give two tokens; the include of the last level is refused, so
  // LAST never arrives.
  EXPECT_EQ(scan.All().size(), 2u * static_cast<std::size_t>(depth));
  const std::string last = "level" + std::to_string(depth) + ".wld";
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                "include files nested more than " +
                                std::to_string(R3X_MAX_INCLUDE_DEPTH) + " deep: " + last +
                                "\nfile: level" + std::to_string(depth - 1) + ".wld\nline: 1\n"});
  EXPECT_EQ(scan.context()->errorCount, 1);
}

TEST_F(TokenSourceTest, SearchPathIsTakenFromWldpathOnlyWhenItFits) {
  const std::string main = folder_.Write("main.wld", "A");
  // The longest value kept is one character shorter than R3X_WLDPATH_SIZE.
  const std::string longest(R3X_WLDPATH_SIZE - 1, 'p');
  struct Case {
    std::string value;
    const char* path;
  };
  for (const Case& c : {Case{"/a:/b", "/a:/b"}, Case{longest, longest.c_str()},
                        Case{longest + "p", nullptr}, Case{"", nullptr}}) {
    ScopedEnvironment wldpath("WLDPATH", c.value.c_str());
    Scan scan(main, nullptr, nullptr);
    ASSERT_NE(scan.source(), nullptr);
    if (c.path == nullptr) {
      EXPECT_EQ(scan.source()->path, nullptr);
    } else {
      EXPECT_STREQ(scan.source()->path, c.path);
    }
  }
}

}  // namespace
