// The tools refuse bad input before they write anything, name what is wrong, and say it once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/r3x.h"
#include "sound/sound_list.h"
#include "tests/support/process_memory.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/unusable_file.h"
#include "tests/tools/tool_folder_test.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/mkdata/pack_writer.h"

namespace {

// A text world whose fourth line holds a character no world file may hold.
constexpr char kBadWorld[] = "BEGINFILE 1\nQZVWORLD small_world\nNUMVERTICES 1\nXYZ 0.0 ( 0.0\n";
// A text world whose one texture names a bitmap that is nowhere.
constexpr char kWorldWithLostBitmap[] =
    "// one texture\n\n"
    "SIMPLESPRITEDEF SIMPLESPRITETAG lost_tex NUMFRAMES 1 FRAME \"lost.bmp\" lost_bmp "
    "ENDSIMPLESPRITEDEF\n";

// Two rooms with a visible list each, whose precompiled form has visibility data to write.
constexpr char kRooms[] =
    "QZVWORLD rooms\n"
    "NUMVERTICES 6\n"
    "XYZ 0.0 0.0 0.0 XYZ 10.0 0.0 0.0 XYZ 20.0 0.0 0.0\n"
    "XYZ 0.0 10.0 0.0 XYZ 10.0 10.0 0.0 XYZ 20.0 10.0 0.0\n"
    "NUMREGIONS 2\n"
    "REGION 1 REGIONTAG west NUMRENDERVERTICES 6 NUMWALLS 1\n"
    "  WALL 1 FLOOR NUMVERTICES 4 VERTEXLIST 1 4 5 2 RENDERMETHOD SOLIDFILL ENDWALL 1\n"
    "  NUMOBSTACLES 2 NUMCUTTINGOBSTACLES 1\n"
    "  OBSTACLE 1 GEOMETRYCUTTINGOBSTACLE XY_LINE 0 5 2 NEXTREGION 2 ENDOBSTACLE 1\n"
    "  OBSTACLE 2 PLANE 0 1 NEXTREGION 0 FLOOR ENDOBSTACLE 2\n"
    "  VISTREE NUMVISNODE 1 NUMVISLIST 1\n"
    "  VISNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 ENDVISNODE 1\n"
    "  VISIBLELIST 1 RANGE 2 1 2 ENDVISIBLELIST 1 ENDVISTREE\n"
    "ENDREGION 1\n"
    "REGION 2 REGIONTAG east NUMRENDERVERTICES 6 NUMWALLS 1\n"
    "  WALL 1 FLOOR NUMVERTICES 4 VERTEXLIST 2 5 6 3 RENDERMETHOD SOLIDFILL ENDWALL 1\n"
    "  NUMOBSTACLES 1 NUMCUTTINGOBSTACLES 0\n"
    "  OBSTACLE 1 XY_LINE 0 2 5 NEXTREGION 1 ENDOBSTACLE 1\n"
    "  VISTREE NUMVISNODE 1 NUMVISLIST 1\n"
    "  VISNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 ENDVISNODE 1\n"
    "  VISIBLELIST 1 RANGE 1 2 ENDVISIBLELIST 1 ENDVISTREE\n"
    "  SPHERE 15.0 5.0 0.0 8.0\n"
    "ENDREGION 2\n"
    "WORLDTREE NUMWORLDNODES 3\n"
    "  WORLDNODE 1 NORMALABCD 1.0 0.0 0.0 -10.0 WORLDREGIONTAG 0 FRONTTREE 2 BACKTREE 3 "
    "ENDWORLDNODE 1\n"
    "  WORLDNODE 2 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 2 FRONTTREE 0 BACKTREE 0 ENDWORLDNODE "
    "2\n"
    "  WORLDNODE 3 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 1 FRONTTREE 0 BACKTREE 0 ENDWORLDNODE "
    "3\n"
    "ENDWORLDTREE\n"
    "ENDWORLD rooms\n";

// A loopback TCP port bound and never listened on, while the object lives: a server given it stops
// before it serves.
class HeldPort {
 public:
  HeldPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      number_ = std::to_string(ntohs(address.sin_port));
    }
  }
  ~HeldPort() {
    if (socket_ >= 0) {
      ::close(socket_);
    }
  }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  // The port's number; empty when none could be held.
  const std::string& Number() const { return number_; }

 private:
  int socket_;
  std::string number_;
};

class ToolErrorsTest : public ToolFolderTest {
 protected:
  void WriteText(const std::string& name, const std::string& text) const {
    folder_.Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
};

TEST_F(ToolErrorsTest, AbsurdBitmapSizeIsRefusedByName) {
  const CommandResult run =
      RunCommand(std::string(MKDATA_PATH) + " bmp " + Arg("big.bmp") + " 4000000000 4000000000");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out,
            "mkdata bmp: WIDTH x HEIGHT 4000000000 x 4000000000 is more than 67108864 pixels\n");
  const CommandResult word =
      RunCommand(std::string(MKDATA_PATH) + " bmp " + Arg("big.bmp") + " 64 sixty");
  EXPECT_EQ(word.status, 2);
  EXPECT_EQ(word.out, "mkdata bmp: HEIGHT \"sixty\" is not a number from 1 to 4294967295\n");
  EXPECT_FALSE(Exists("big.bmp"));
}

TEST_F(ToolErrorsTest, PackWithTwoMembersOfOneNameIsRefused) {
  WriteText("a.txt", "one");
  std::filesystem::create_directory(Path("other"));
  WriteText("other/A.TXT", "two");
  const CommandResult run = RunCommand(std::string(MKDATA_PATH) + " pack " + Arg("p.r3x") + " " +
                                       Arg("a.txt") + " " + Arg("other/A.TXT"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "mkdata pack: " + Path("a.txt") + " and " + Path("other/A.TXT") +
                         " would both be the member \"A.TXT\"\n");
  EXPECT_FALSE(Exists("p.r3x"));
}

TEST_F(ToolErrorsTest, BinaryWorldOfAFileWithASyntaxErrorFailsOnce) {
  WriteText("bad.wld", kBadWorld);
  const CommandResult run =
      RunCommand(std::string(MKDATA_PATH) + " wld-binary " + Arg("bad.wld") + " " + Arg("bad.bwl"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "mkdata: " + Path("bad.wld") + ": line 4: illegal character\n");
  EXPECT_FALSE(Exists("bad.bwl"));
}

// A write past the file-size limit is a failed write, as on a full disk: the tool names the file
// and the system's reason and leaves no cut file. Each tool runs with the limit's signal at its
// default, which would end it there.
TEST_F(ToolErrorsTest, AWritePastTheFileSizeLimitIsNamedAndLeavesNoFile) {
  WriteText("big.txt", std::string(20000, 'b'));
  ASSERT_EQ(
      RunCommand(std::string(MKDATA_PATH) + " pack " + Arg("whole.r3x") + " " + Arg("big.txt"))
          .status,
      0);
  const std::string limited = "prlimit --fsize=4000 env --default-signal=XFSZ ";
  const std::string tooLarge = std::string(": ") + std::strerror(EFBIG) + "\n";
  const struct {
    std::string command;
    std::string out;
    std::string written;
  } cases[] = {
      {std::string(MKDATA_PATH) + " bmp " + Arg("p.bmp") + " 100 100",
       "mkdata: cannot write " + Path("p.bmp") + tooLarge, "p.bmp"},
      {std::string(MKDATA_PATH) + " pack " + Arg("p.r3x") + " " + Arg("big.txt"),
       "mkdata: cannot write " + Path("p.r3x") + tooLarge, "p.r3x"},
      {std::string(R3XTOOL_PATH) + " pack extract " + Arg("whole.r3x") + " BIG.TXT " +
           Arg("big.out"),
       "r3xtool: cannot write " + Path("big.out") + tooLarge, "big.out"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCommand(limited + c.command);
    EXPECT_EQ(run.status, 1) << c.command;
    EXPECT_EQ(run.out, c.out) << c.command;
    EXPECT_FALSE(Exists(c.written)) << c.command;
  }
}

// Every input that is no readable file is named with the reason, never as a damaged file.
constexpr char kTestServerUsage[] =
    "usage: testserver [--address 127.x.y.z] [--port N] [--script FILE] [--clients N]\n";

// A count of clients is a whole number from 1.
TEST_F(ToolErrorsTest, TestServerRefusesACountOfClientsThatIsNone) {
  for (const char* count : {"0", "-1", "two", "", "1x", "100000000000"}) {
    const CommandResult run =
        RunCommand(std::string(TESTSERVER_PATH) + " --clients '" + count + "'");
    EXPECT_EQ(run.status, 2) << count;
    EXPECT_EQ(run.out, std::string("testserver: --clients ") + count +
                           ": not a number of clients from 1 to 1000000\n" + kTestServerUsage)
        << count;
  }
}

// Asked for, the usage goes to standard output with exit status 0, so that it can be paged.
TEST_F(ToolErrorsTest, HelpIsTheUsageOnStandardOutput) {
  for (const std::string tool : {MKDATA_PATH, R3XTOOL_PATH, SOUNDCHECK_PATH, TESTSERVER_PATH}) {
    const std::string name = std::filesystem::path(tool).filename().string();
    for (const char* help : {"--help", "-h"}) {
      // Standard error is dropped: what the test reads is standard output alone.
      const CommandResult run = RunCommand("{ " + tool + " " + help + " 2>/dev/null; }");
      EXPECT_EQ(run.status, 0) << name << " " << help;
      EXPECT_EQ(run.out.rfind("usage: " + name + " ", 0), 0u) << name << " " << help << run.out;
    }
  }
}

// A wrong argument is named, then the usage follows on standard error with exit status 2.
TEST_F(ToolErrorsTest, WrongArgumentIsNamed) {
  WriteText("empty.raw", "");
  const struct {
    std::string command;
    std::string named;
  } cases[] = {
      {std::string(TESTSERVER_PATH) + " --port 70000", "testserver: --port 70000: not a port\n"},
      {std::string(TESTSERVER_PATH) + " --port -1", "testserver: --port -1: not a port\n"},
      {std::string(TESTSERVER_PATH) + " --prot 4000", "testserver: --prot: not an option\n"},
      {std::string(TESTSERVER_PATH) + " --script", "testserver: --script: a value is missing\n"},
      {std::string(MKDATA_PATH) + " packs out", "mkdata: packs: not a command\n"},
      {std::string(R3XTOOL_PATH) + " wrold x", "r3xtool: wrold: not a command\n"},
      {std::string(R3XTOOL_PATH) + " world a.wld b.r3x extra",
       "r3xtool: extra: an extra argument\n"},
      {std::string(MKDATA_PATH) + " bmp --core out.bmp 4 4 extra",
       "mkdata bmp: extra: an extra argument\n"},
      {std::string(SOUNDCHECK_PATH) + " mix.raw fast 2 FIRESHRIKE",
       "soundcheck: RATE fast: not a number of samples a second\n"},
      {std::string(SOUNDCHECK_PATH) + " mix.raw 22050 0 FIRESHRIKE",
       "soundcheck: CHANNELS 0: not a number of channels (1 or 2)\n"},
      {std::string(SOUNDCHECK_PATH) + " mix.raw 22050 6 FIRESHRIKE",
       "soundcheck: CHANNELS 6: not a number of channels (1 or 2)\n"},
      {std::string(SOUNDCHECK_PATH) + " " + Arg("empty.raw") + " 22050 2 --bogus FIRESHRIKE",
       "soundcheck: --bogus: not an option\n"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCommand(c.command);
    EXPECT_EQ(run.status, 2) << c.command;
    EXPECT_EQ(run.out.rfind(c.named + "usage: ", 0), 0u) << c.command << "\n" << run.out;
  }
}

// A command of mkdata given the wrong arguments shows its own usage line, not every command's.
TEST_F(ToolErrorsTest, CommandWithoutItsArgumentsShowsItsOwnUsage) {
  const struct {
    const char* arguments;
    const char* usage;
  } cases[] = {
      {"sky-demo", "usage: mkdata sky-demo DIR\n"},
      {"depot a b", "usage: mkdata depot DIR\n"},
      {"pack", "usage: mkdata pack [--layout 1|2] OUT FILE...\n"},
      {"pack /nonexistent/out.r3x", "usage: mkdata pack [--layout 1|2] OUT FILE...\n"},
      {"pack --layout 2 /nonexistent/out.r3x", "usage: mkdata pack [--layout 1|2] OUT FILE...\n"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCommand(std::string(MKDATA_PATH) + " " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, c.usage) << c.arguments;
  }
}

// A sound that is nowhere in the mix is said, and the status is not 0.
TEST_F(ToolErrorsTest, SoundCheckSaysWhichSoundItDidNotFind) {
  folder_.Write("silence.raw", std::vector<std::uint8_t>(22050 * 4, 0));
  const CommandResult run =
      RunCommand(std::string(SOUNDCHECK_PATH) + " " + Arg("silence.raw") + " 22050 2 FIRESHRIKE");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("\nFIRESHRIKE@"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": not found\n"), std::string::npos) << run.out;
}

TEST_F(ToolErrorsTest, FolderOrMissingFileIsNamedWithItsReason) {
  std::filesystem::create_directory(Path("folder"));
  const std::string folder = "cannot open " + Path("folder") + ": it is a folder, not a file\n";
  const std::string missing = "cannot open " + Path("none") + ": No such file or directory\n";
  const std::string empty = "cannot open \"\": an empty name names no file\n";
  WriteText("damaged.amp", "not a map");
  const std::string mkdata = MKDATA_PATH;
  const std::string r3xtool = R3XTOOL_PATH;
  const struct {
    std::string command;
    int status;
    std::string out;
  } cases[] = {
      {std::string(TESTSERVER_PATH) + " --script " + Arg("folder"), 2, "testserver: " + folder},
      {mkdata + " wld-binary " + Arg("folder") + " " + Arg("out"), 1, "mkdata: " + folder},
      {mkdata + " wld-binary " + Arg("none") + " " + Arg("out"), 1, "mkdata: " + missing},
      {mkdata + " pack " + Arg("out") + " " + Arg("folder"), 1, "mkdata: " + folder},
      {mkdata + " wld-precompiled --pack " + Arg("none") + " a.wld " + Arg("out"), 1,
       "mkdata: " + missing},
      {r3xtool + " world " + Arg("folder"), 1, "r3xtool: " + folder},
      {r3xtool + " world " + Arg("none"), 1, "r3xtool: " + missing},
      {r3xtool + " bmp " + Arg("none"), 1, "r3xtool: " + missing},
      {r3xtool + " pack list " + Arg("folder"), 1, "r3xtool: " + folder},
      {r3xtool + " amp " + Arg("folder"), 1, "r3xtool: " + folder},
      {r3xtool + " amp " + Arg("none"), 1, "r3xtool: " + missing},
      {r3xtool + " amp " + Arg("damaged.amp"), 1,
       "r3xtool: " + Path("damaged.amp") + ": not a valid arena map\n"},
      {r3xtool + " world ''", 1, "r3xtool: " + empty},
      {r3xtool + " world '' " + Arg("none"), 1, "r3xtool: " + empty},
      {r3xtool + " amp ''", 1, "r3xtool: " + empty},
      {mkdata + " wld-binary '' " + Arg("out"), 1, "mkdata: " + empty},
      {mkdata + " bmp '' 8 8", 1, "mkdata: cannot write \"\": an empty name names no file\n"},
      {std::string(SOUNDCHECK_PATH) + " " + Arg("folder") + " 22050 2 FIRESHRIKE", 2,
       "soundcheck: " + folder},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCommand(c.command);
    EXPECT_EQ(run.status, c.status) << c.command;
    EXPECT_EQ(run.out, c.out) << c.command;
  }
  EXPECT_FALSE(Exists("out"));
}

// A script of nothing but blanks and comments is said before the server listens: a client would
// log in and wait for what never comes. The port is held, so that the server stops right after.
TEST_F(ToolErrorsTest, TestServerSaysAScriptOfNothing) {
  const HeldPort held;
  ASSERT_FALSE(held.Number().empty());
  const std::string port = held.Number();
  const struct {
    const char* script;
    bool said;
  } cases[] = {
      {"", true},
      {"# nothing yet\n\n", true},
      {"login on\n", true},
      {"login off\n", false},
      {"at 0 close\n", false},
  };
  for (const auto& c : cases) {
    WriteText("script.txt", c.script);
    const CommandResult run =
        RunCommand(std::string(TESTSERVER_PATH) + " --address 127.0.0.1 --port " + port +
                   " --script " + Arg("script.txt"));
    EXPECT_EQ(run.status, 1) << c.script << run.out;
    const std::string line = "testserver: " + Path("script.txt") +
                             " holds no line but blanks and comments: the server answers the login "
                             "and the client's alive requests, and sends nothing else\n";
    EXPECT_EQ(run.out.rfind(line, 0) == 0, c.said) << c.script << run.out;
  }
}

// An input or output that is a FIFO, a socket, a folder or a device is named by its kind at once,
// never waited on; a huge input that a tool would hold whole is refused by its size, unread.
TEST_F(ToolErrorsTest, FileThatIsNoneOrEndlessIsNamedWithoutWaiting) {
  using test_support::UnusableFile;
  // A hang guard only: each command answers at once.
  const std::string guard = "timeout 120 ";
  const std::string mkdata = guard + MKDATA_PATH;
  const std::string r3xtool = guard + R3XTOOL_PATH;
  WriteText("rooms.wld", kRooms);
  ASSERT_EQ(RunCommand(mkdata + " pack " + Arg("rooms.r3x") + " " + Arg("rooms.wld")).status, 0);
  const std::string file = Arg("file");
  const struct {
    std::string command;
    const char* tool;
    const char* action;
    // What a huge sparse file gives: the line, or null where the tool reads no more of it than
    // its header (then any status but a hang's).
    const char* huge;
  } cases[] = {
      {mkdata + " pack " + Arg("out.r3x") + " " + file, "mkdata", "open",
       "cannot read FILE: it holds more than 64 MB, more than any input"},
      {mkdata + " wld-binary " + file + " " + Arg("out.wld"), "mkdata", "open",
       "cannot read FILE: it holds more than 64 MB, more than any input"},
      {r3xtool + " world " + file, "r3xtool", "open", nullptr},
      {r3xtool + " world rooms.wld " + file, "r3xtool", "open", nullptr},
      {r3xtool + " pack list " + file, "r3xtool", "open", nullptr},
      {r3xtool + " bmp " + file, "r3xtool", "open", nullptr},
      {r3xtool + " amp " + file, "r3xtool", "open", nullptr},
      {guard + TESTSERVER_PATH + " --script " + file, "testserver", "open",
       "cannot read FILE: it holds more than 64 MB, more than any input"},
      {guard + SOUNDCHECK_PATH + " " + file + " 22050 2 FIRESHRIKE", "soundcheck", "open",
       "cannot read FILE: it holds more than 256 MB, more than any input"},
      {mkdata + " bmp " + file + " 8 8", "mkdata", "write", nullptr},
      {r3xtool + " pack extract " + Arg("rooms.r3x") + " rooms.wld " + file, "r3xtool", "write",
       nullptr},
  };
  const std::pair<UnusableFile, const char*> kinds[] = {
      {UnusableFile::kPipe, "a FIFO"},          {UnusableFile::kSocket, "a socket"},
      {UnusableFile::kFolder, "a folder"},      {UnusableFile::kZeroDeviceLink, "a device"},
      {UnusableFile::kHugeSparseFile, nullptr},
  };
  for (const auto& [kind, named] : kinds) {
    for (const auto& c : cases) {
      std::filesystem::remove_all(Path("file"));
      test_support::MakeUnusableFile(Path("file"), kind);
      const CommandResult run = RunCommand(c.command);
      const std::string trace = c.command + " with " + test_support::DescribeUnusableFile(kind);
      EXPECT_NE(run.status, 124) << trace;
      if (named != nullptr) {
        EXPECT_EQ(run.out, std::string(c.tool) + ": cannot " + c.action + " " + Path("file") +
                               ": it is " + named + ", not a file\n")
            << trace;
        EXPECT_NE(run.status, 0) << trace;
      } else if (c.huge != nullptr && std::string(c.action) == "open") {
        std::string line = c.huge;
        line.replace(line.find("FILE"), 4, Path("file"));
        EXPECT_EQ(run.out, std::string(c.tool) + ": " + line + "\n") << trace;
      }
    }
  }
}

// An input within the size the tools read that needs more memory than the process can get is
// refused with its reason, as a file that cannot be read is, rather than ending the tool.
TEST_F(ToolErrorsTest, AnInputLargerThanTheMemoryIsRefusedWithItsReason) {
  if (test_support::SanitizersHoldMemory()) {
    GTEST_SKIP() << "the sanitizers end the process rather than fail an allocation: the "
                    "unsanitized build runs this case";
  }
  WriteText("script.txt", "");
  std::filesystem::resize_file(Path("script.txt"), mkdata::kLargestInput - 1);
  const std::string path = Path("script.txt");
  EXPECT_EXIT(
      {
        test_support::LimitMemoryGrowth(std::uint64_t{16} << 20);
        try {
          mkdata::ReadFileBytes(path);
        } catch (const std::runtime_error& error) {
          std::exit(error.what() == "cannot read " + path + ": Cannot allocate memory" ? 0 : 2);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

// `command` with the address space of its process limited to `bytes`, as the shell's ulimit sets
// it.
CommandResult RunWithMemory(const std::string& command, std::uint64_t bytes) {
  return RunCommand("ulimit -v " + std::to_string(bytes >> 10) + " && exec " + command);
}

// What a tool does with an input whose size decides an allocation: `small` runs with little
// memory, `large` needs far more, and both end with `done` when they have it; a failed
// allocation ends the tool with `failure` and `said`.
struct MemoryCase {
  std::string small;
  std::string large;
  int done;
  int failure;
  std::string said;
};

// Runs `large` under every limit from the least that `small` runs in up to `span` above it: each
// run does its work or fails with its ordinary status and a line, never ending by an allocation
// that nothing caught; at least one says the memory's refusal. False when `small` never ran.
void ExpectMemoryRefusalsSaid(const MemoryCase& c, std::uint64_t span) {
  constexpr std::uint64_t kStep = std::uint64_t{4} << 20;
  std::uint64_t least = kStep;
  const auto ran = [&c](const CommandResult& run) {
    return run.status == c.done && run.out.find("memory") == std::string::npos;
  };
  while (least < (std::uint64_t{2} << 30) && !ran(RunWithMemory(c.small, least))) {
    least += kStep;
  }
  ASSERT_LT(least, std::uint64_t{2} << 30) << c.small << " never ran";
  int said = 0;
  for (std::uint64_t limit = least; limit <= least + span; limit += kStep) {
    const CommandResult run = RunWithMemory(c.large, limit);
    const std::string trace = c.large + " in " + std::to_string(limit >> 20) + " MB";
    EXPECT_TRUE(run.status == c.done || run.status == c.failure) << trace << ": " << run.out;
    if (run.status == c.failure) {
      EXPECT_NE(run.out.find('\n'), std::string::npos) << trace << ": nothing said";
    }
    said += run.out.find(c.said) != std::string::npos ? 1 : 0;
  }
  EXPECT_GT(said, 0) << c.large;
}

// Each tool whose input decides an allocation, under less memory than the input needs, says the
// memory's refusal with the file's name and ends with its ordinary failure status.
TEST_F(ToolErrorsTest, AToolShortOfMemoryForItsInputSaysSo) {
  if (test_support::SanitizersHoldMemory()) {
    GTEST_SKIP() << "the sanitizers end the process rather than fail an allocation: the "
                    "unsanitized build runs this case";
  }
  const auto refusal = [this](const char* tool, const std::string& name) {
    return std::string(tool) + ": cannot read " + Path(name) + ": Cannot allocate memory\n";
  };
  std::vector<mkdata::PackMember> members;
  members.push_back({"BIG.DAT", std::vector<std::uint8_t>(std::size_t{32} << 20, 7)});
  members.push_back({"SMALL.DAT", std::vector<std::uint8_t>(16, 7)});
  mkdata::WriteFileBytes(Path("big.r3x"),
                         mkdata::BuildPack(std::move(members), mkdata::PackLayout::kHeader));
  const std::string extract = std::string(R3XTOOL_PATH) + " pack extract " + Arg("big.r3x") + " ";

  WriteText("small.raw", std::string(4096, '\0'));
  WriteText("mix.raw", "");
  std::filesystem::resize_file(Path("mix.raw"), std::size_t{16} << 20);
  const std::string soundcheck = std::string(SOUNDCHECK_PATH) + " ";
  // Levels of one-sample windows: as many as the mix's samples.
  WriteText("levels.raw", "");
  std::filesystem::resize_file(Path("levels.raw"), std::size_t{2} << 20);

  // The script is read and copied for the server, whose port is held, so that it stops there.
  const HeldPort held;
  ASSERT_FALSE(held.Number().empty());
  const std::string testserver =
      std::string(TESTSERVER_PATH) + " --address 127.0.0.1 --port " + held.Number() + " --script ";
  const std::string line = "at 0 tcp KIND_SESSION MSG_SYNC_PING\n";
  std::string lines;
  for (int i = 0; i < 200000; ++i) {
    lines += line;
  }
  WriteText("small.txt", line);
  WriteText("script.txt", lines);
  // Few lines, each step of a message of 64 KB: the server's copy of the steps is as large.
  std::string large;
  for (int i = 0; i < 500; ++i) {
    large += "at 0 tcp KIND_SESSION MSG_SYNC_PING zeros:65536\n";
  }
  WriteText("steps.txt", large);

  const MemoryCase cases[] = {
      {extract + "SMALL.DAT " + Arg("small.out"), extract + "BIG.DAT " + Arg("big.out"), 0, 1,
       refusal("r3xtool", "big.r3x")},
      {soundcheck + Arg("small.raw") + " 22050 1", soundcheck + Arg("mix.raw") + " 22050 1", 0, 2,
       refusal("soundcheck", "mix.raw")},
      {soundcheck + Arg("small.raw") + " 22050 1",
       soundcheck + Arg("levels.raw") + " 22050 1 --levels 0.00005", 0, 2,
       refusal("soundcheck", "levels.raw")},
      {testserver + Arg("small.txt"), testserver + Arg("script.txt"), 1, 2,
       refusal("testserver", "script.txt")},
      {testserver + Arg("small.txt"), testserver + Arg("steps.txt"), 1, 2,
       refusal("testserver", "steps.txt")},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.large);
    ExpectMemoryRefusalsSaid(c, std::uint64_t{80} << 20);
  }
}

// The sound resampled to the mix's rate is as long as RATE over HZ makes it: a length that memory
// cannot hold is said, with the sound and the rate, and soundcheck ends with its status for bad
// arguments.
TEST_F(ToolErrorsTest, ASoundResampledBeyondTheMemoryIsRefusedWithItsReason) {
  if (test_support::SanitizersHoldMemory()) {
    GTEST_SKIP() << "the sanitizers end the process rather than fail an allocation: the "
                    "unsanitized build runs this case";
  }
  WriteText("small.raw", std::string(4096, '\0'));
  const std::string sound(sound::kSoundList[0].name);
  const CommandResult run = RunWithMemory(
      std::string(SOUNDCHECK_PATH) + " " + Arg("small.raw") + " 2000000000 1 " + sound + "@1",
      std::uint64_t{1} << 30);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("soundcheck: cannot read " + sound +
                         "@1 at 2000000000 samples a second: Cannot allocate memory\n"),
            std::string::npos)
      << run.out;
}

// A member larger than any data file is refused by its size, before it is read into memory.
TEST_F(ToolErrorsTest, PackMemberLargerThanAnyInputIsNotExtracted) {
  std::vector<mkdata::PackMember> members;
  members.push_back({"BIG.DAT", std::vector<std::uint8_t>(mkdata::kLargestInput + 1, 7)});
  members.push_back({"SMALL.DAT", std::vector<std::uint8_t>(16, 7)});
  mkdata::WriteFileBytes(Path("big.r3x"),
                         mkdata::BuildPack(std::move(members), mkdata::PackLayout::kHeader));
  const std::string extract = std::string(R3XTOOL_PATH) + " pack extract " + Arg("big.r3x") + " ";
  const CommandResult big = RunCommand(extract + "BIG.DAT " + Arg("big.out"));
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(big.out, "r3xtool: " + Path("big.r3x") + ": member \"BIG.DAT\" holds more than " +
                         std::to_string(mkdata::kLargestInput >> 20) +
                         " MB, more than any data file\n");
  EXPECT_FALSE(Exists("big.out"));
  EXPECT_EQ(RunCommand(extract + "SMALL.DAT " + Arg("small.out")).status, 0);
}

// The visibility data goes beside OUT under the name the engine looks it up by; an OUT name the
// engine finds no ".VIS" member for is refused before anything is written.
TEST_F(ToolErrorsTest, PrecompiledVisibilityDataIsNamedAsTheReaderLooksItUp) {
  WriteText("rooms.wld", kRooms);
  const struct {
    const char* out;
    // The visibility file written, or null when the name is refused.
    const char* vis;
  } cases[] = {
      {"arena1.wld", "arena1.VIS"},       {"a.b.wld", "a.VIS"},
      {"abcdefghi.wld", "abcdefghi.VIS"}, {"abcdefghij.wld", nullptr},
      {"averylongname.wld", nullptr},     {"noextension", nullptr},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCommand(std::string(MKDATA_PATH) + " wld-precompiled --vis " +
                                         Arg("rooms.wld") + " " + Arg(c.out));
    if (c.vis == nullptr) {
      EXPECT_EQ(run.status, 1) << c.out;
      EXPECT_EQ(run.out, "mkdata: the world file name \"" + std::string(c.out) +
                             "\" has no '.' among its first ten characters, so the reader "
                             "would find no \".VIS\" member for it\n");
      EXPECT_FALSE(Exists(c.out)) << c.out;
      continue;
    }
    ASSERT_EQ(run.status, 0) << c.out << ": " << run.out;
    ASSERT_TRUE(Exists(c.vis)) << c.out;
    // Packed together, the world loads with its visibility data.
    ASSERT_EQ(RunCommand(std::string(MKDATA_PATH) + " pack " + Arg("rooms.r3x") + " " + Arg(c.out) +
                         " " + Arg(c.vis))
                  .status,
              0);
    r3xInit();
    R3xWad* pack = r3xOpenWad(Path("rooms.r3x").c_str(), 4);
    R3xWorld* world = r3xCreateWorld(nullptr, 0, nullptr);
    EXPECT_EQ(r3xLoadWorldFile(c.out, world, pack, nullptr, nullptr, nullptr), 0) << c.out;
    EXPECT_EQ(world->regions.count, 2u) << c.out;
    r3xDestroyWorld(world);
    r3xCloseWad(pack);
    r3xShutdown();
  }
}

TEST_F(ToolErrorsTest, WorldErrorIsPrintedOnce) {
  WriteText("bad.wld", kBadWorld);
  const CommandResult run = RunCommand(std::string(R3XTOOL_PATH) + " world " + Arg("bad.wld"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, Path("bad.wld") + ":4: ascii scanner: illegal character in file\n");
}

TEST_F(ToolErrorsTest, LostBitmapSaysWhereItWasLookedFor) {
  WriteText("lost.wld", kWorldWithLostBitmap);
  const std::string command = "cd " + Arg("") + " && " + R3XTOOL_PATH + " world lost.wld";
  const std::string error =
      "lost.wld:3: cannot define FRAME lost_bmp from bitmap lost.bmp in BMP file\n";
  {
    test_support::ScopedEnvironment path("WLDPATH", "/nonexistent/a;/nonexistent/b");
    const CommandResult run = RunCommand(command);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, error +
                           "r3xtool: bitmap lost.bmp is not in the working folder nor along "
                           "WLDPATH=/nonexistent/a;/nonexistent/b\n");
  }
  test_support::ScopedEnvironment path("WLDPATH", nullptr);
  EXPECT_EQ(RunCommand(command).out,
            error +
                "r3xtool: bitmap lost.bmp is not in the working folder, and WLDPATH is not "
                "set\n");
}

}  // namespace
