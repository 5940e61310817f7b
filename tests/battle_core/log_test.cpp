#include "battle/core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"

namespace {

using test_support::ReadTestFile;
using test_support::WriteTestFile;

// Returns once the thread (its id, 0 until it has started) waits in one of the system calls, as
// the kernel shows the call a thread waits in.
void WaitUntilWaitingIn(const std::atomic<long>& thread, std::initializer_list<long> calls) {
  while (thread.load() == 0) {
    std::this_thread::yield();
  }
  const std::string status = "/proc/self/task/" + std::to_string(thread.load()) + "/syscall";
  for (;;) {
    std::ifstream in(status);
    ASSERT_TRUE(in.is_open()) << status;
    std::string call;
    in >> call;
    for (const long wanted : calls) {
      if (call == std::to_string(wanted)) {
        return;
      }
    }
    std::this_thread::yield();
  }
}

// Runs the body on a thread of its own, noting the thread's id first.
class NotedThread {
 public:
  explicit NotedThread(std::function<void()> body)
      : thread_([this, body = std::move(body)] {
          id_ = syscall(SYS_gettid);
          body();
        }) {}
  ~NotedThread() { thread_.join(); }
  NotedThread(const NotedThread&) = delete;
  NotedThread& operator=(const NotedThread&) = delete;

  const std::atomic<long>& Id() const { return id_; }

 private:
  std::atomic<long> id_{0};
  std::thread thread_;
};

// Whole lines of an earlier game, at least `bytes` of them.
std::string EarlierLines(std::size_t bytes) {
  std::string lines;
  for (int number = 0; lines.size() < bytes; ++number) {
    lines += "00 an earlier game's line " + std::to_string(number) + std::string(70, '.') + "\n";
  }
  return lines;
}

class LogTest : public testing::Test {
 protected:
  test_support::ScratchFolder folder_{"log_test"};
  const std::filesystem::path path_ = folder_.Path() / "arena.log";
};

TEST_F(LogTest, LinesCarryTwoDigitLevelAndAreFlushedAtOnce) {
  OpenLog(path_.c_str());
  LogPrintf(0, "Socket send buffer is %ld bytes", 8192L);
  // Flushed per line: readable before the log is closed.
  EXPECT_EQ(ReadTestFile(path_), "00 Socket send buffer is 8192 bytes\n");
  LogPrintf(7, "%s", "x");
  LogPrintf(123, "wide");
  CloseLog();
  EXPECT_EQ(ReadTestFile(path_), "00 Socket send buffer is 8192 bytes\n07 x\n123 wide\n");
}

TEST_F(LogTest, TwoRunsAppendToTheSameFile) {
  for (int run = 0; run < 2; ++run) {
    OpenLog(path_.c_str());
    LogPrintf(0, "run %d", run);
    CloseLog();
  }
  EXPECT_EQ(ReadTestFile(path_), "00 run 0\n00 run 1\n");
}

TEST_F(LogTest, NothingIsWrittenOutsideOpenAndClose) {
  LogPrintf(0, "before");
  OpenLog(nullptr);
  LogPrintf(0, "no stream");
  OpenLog(path_.c_str());
  LogPrintf(0, "inside");
  CloseLog();
  LogPrintf(0, "after");
  EXPECT_EQ(ReadTestFile(path_), "00 inside\n");
}

TEST_F(LogTest, LongTextIsCutNotOverrun) {
  OpenLog(path_.c_str());
  const std::string text(30000, 'a');
  LogPrintf(0, "%s", text.c_str());
  CloseLog();
  EXPECT_EQ(ReadTestFile(path_), "00 " + std::string(19999, 'a') + "\n");
}

TEST_F(LogTest, UnwritableFileFallsBackToStandardError) {
  const auto missing = folder_.Path() / "no" / "such" / "arena.log";
  testing::internal::CaptureStderr();
  OpenLog(missing.c_str());
  LogPrintf(0, "to stderr");
  CloseLog();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "00 to stderr\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A line that comes again at once is written once and counted: the count follows with the next
// other line, or at the close. Another level is another line.
TEST_F(LogTest, ALineThatComesAgainIsCountedNotWrittenAgain) {
  OpenLog(path_.c_str());
  for (const char* text : {"refused", "refused", "refused", "other", "other", "last", "last"}) {
    LogPrintf(0, "%s", text);
  }
  LogPrintf(1, "last");
  LogPrintf(1, "last");
  EXPECT_EQ(ReadTestFile(path_),
            "00 refused\n00 the line above came 2 more times\n00 other\n00 the line above came "
            "1 more time\n00 last\n00 the line above came 1 more time\n01 last\n")
      << "the last count waits for the close";
  CloseLog();
  EXPECT_EQ(ReadTestFile(path_),
            "00 refused\n00 the line above came 2 more times\n00 other\n00 the line above came "
            "1 more time\n00 last\n00 the line above came 1 more time\n01 last\n00 the line "
            "above came 1 more time\n");
  // The next game's first line is its own, not a repeat of the last game's.
  OpenLog(path_.c_str());
  LogPrintf(1, "last");
  CloseLog();
  EXPECT_TRUE(ReadTestFile(path_).ends_with("came 1 more time\n01 last\n"));
}

// A line of about a thousand bytes that no other line repeats.
void LogDistinctLine(int number) {
  LogPrintf(0, "%06d %s", number, std::string(1000, 'x').c_str());
}

// A game that floods the log with lines that never repeat writes at most kLogGameBytes of them,
// then one line saying the log is full, and at the close how many it left out; the next game
// writes its lines again.
TEST_F(LogTest, AFloodOfDistinctLinesStaysWithinTheGamesBound) {
  constexpr int kLines = 3000;
  OpenLog(path_.c_str());
  for (int i = 0; i < kLines; ++i) {
    LogDistinctLine(i);
  }
  CloseLog();
  const std::string full =
      "00 the log is full for this game (1048576 bytes): later lines are counted, not written\n";
  const std::size_t lineBytes = std::string_view("00 000000 \n").size() + 1000;
  const std::size_t written = kLogGameBytes / lineBytes;
  const std::string leftOut =
      "00 the log left out " + std::to_string(kLines - written) + " lines of this game\n";
  const std::string log = ReadTestFile(path_);
  EXPECT_EQ(log.size(), written * lineBytes + full.size() + leftOut.size());
  EXPECT_TRUE(log.ends_with(full + leftOut));
  EXPECT_EQ(log.find(full), written * lineBytes) << "the full log's line comes once";

  OpenLog(path_.c_str());
  LogPrintf(0, "the next game");
  CloseLog();
  EXPECT_TRUE(ReadTestFile(path_).ends_with(leftOut + "00 the next game\n"));
}

// Game after game of floods, the log never holds more than kLogCarriedBytes and one game's lines:
// one that holds more at the open keeps the whole lines of its last kLogKeptBytes, which hold the
// last game's, and says so. Here the log is then written on: nothing of the kept lines is lost.
TEST_F(LogTest, TheLogCarriedOverFromGameToGameStaysBounded) {
  constexpr int kGames = 10;
  int number = 0;
  for (int game = 0; game < kGames; ++game) {
    const std::string earlier = ReadTestFile(path_);
    // The earlier log's whole lines in the last half of kLogKeptBytes: the last game's.
    const std::size_t cut = earlier.size() - std::min(earlier.size(), kLogKeptBytes / 2);
    const std::string lastLines = cut == 0 ? earlier : earlier.substr(earlier.find('\n', cut) + 1);
    OpenLog(path_.c_str());
    LogPrintf(0, "game %d", game);
    for (int i = 0; i < 1100; ++i) {
      LogDistinctLine(number++);
    }
    CloseLog();
    const std::string log = ReadTestFile(path_);
    SCOPED_TRACE(::testing::Message()
                 << "game " << game << ", " << earlier.size() << " bytes before");
    ASSERT_LE(log.size(), kLogCarriedBytes + kLogGameBytes + 200);
    const std::size_t start = log.find("00 game " + std::to_string(game) + "\n");
    ASSERT_NE(start, std::string::npos);
    std::string_view carried(log.data(), start);
    if (earlier.size() > kLogCarriedBytes) {
      // The kept lines, then the line that says so.
      const std::size_t kept = carried.rfind('\n', carried.size() - 2) + 1;
      EXPECT_EQ(carried.substr(kept),
                "00 " + path_.string() + " held " + std::to_string(earlier.size()) +
                    " bytes: the lines before its last " + std::to_string(kept) + " are dropped\n");
      EXPECT_LE(kept, kLogKeptBytes);
      carried = carried.substr(0, kept);
      EXPECT_TRUE(carried.starts_with("00 ")) << "the kept lines begin with a whole line";
    } else {
      EXPECT_EQ(carried, earlier) << "appended to the log as it was";
    }
    EXPECT_TRUE(carried.ends_with(lastLines)) << "the last game's lines are kept";
  }
}

// Past the file-size limit the log keeps its whole lines, none cut, the game goes on, and the
// lines that do not fit go to standard error after saying so. In a child process, which the
// limit's signal would end; it checks the log itself (exit status 1: it is not the whole lines
// before the limit). The limit holds the death test's capture of standard error too: the log is
// long before it, so that what is said there fits.
TEST_F(LogTest, PastTheFileSizeLimitTheLogKeepsWholeLinesAndTheRestGoesToStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string fits(400, 'a');
        OpenLog(path_.c_str());
        LogPrintf(0, "%s", fits.c_str());
        test_support::LimitFileSize(420);
        LogPrintf(0, "is past the limit");
        LogPrintf(0, "%s", "and so is this");
        CloseLog();
        std::exit(ReadTestFile(path_) == "00 " + fits + "\n" ? 0 : 1);
      },
      testing::ExitedWithCode(0),
      "cannot write .*arena\\.log: File too large; the log ends at its last whole line, the rest "
      "follows here\n00 is past the limit\n00 and so is this\n");
}

// The open log's descriptor, found by the file's name.
int LogDescriptor(const std::filesystem::path& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

// A log at a pipe, a socket, a folder or a device never holds the game up: the lines go to
// standard error after one line that names the file and why. A huge file is a file as any other,
// and kept to its last lines as any other.
TEST_F(LogTest, ALogThatIsNoFileIsNamedAndItsLinesGoToStandardError) {
  using test_support::UnusableFile;
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::MakeUnusableFile(path_, kind);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(test_support::ReturnsWithinGuard([&] { OpenLog(path_.c_str()); }, path_));
    LogPrintf(0, "a line");
    CloseLog();
    const std::string said = testing::internal::GetCapturedStderr();
    if (kind == UnusableFile::kHugeSparseFile) {
      // Past kLogCarriedBytes, with no line end in its last kLogKeptBytes: no line is kept.
      EXPECT_EQ(said, "");
      const std::string kept = "00 " + path_.string() + " held " +
                               std::to_string(test_support::kHugeSparseFileBytes) +
                               " bytes: the lines before its last 0 are dropped\n00 a line\n";
      ASSERT_EQ(std::filesystem::file_size(path_), kept.size());
      EXPECT_EQ(ReadTestFile(path_), kept);
    } else {
      const char* reason = kind == UnusableFile::kFolder
                               ? "it is a folder, not a file"
                               : "it is a pipe, a socket or a device, not a regular file";
      EXPECT_EQ(said, "cannot open " + path_.string() + ": " + reason +
                          "; the log follows here\n00 a line\n");
    }
    std::filesystem::remove(path_);
  }
}

// The socket thread's line waits in a write that a full pipe holds up, the main thread's line
// comes while it waits, and then the pipe's reader goes, failing the write: the log says so and
// switches to standard error once, and both lines reach it. The log's file is opened as any
// other and its descriptor then made the pipe's full end, as a file whose writes stall and fail.
TEST_F(LogTest, AWriteFailingWhileAnotherThreadLogsSwitchesOnceAndLosesNoLine) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  const int reader = ends[0];
  const int filler = ends[1];
  const char byte = 'x';
  while (::write(filler, &byte, 1) == 1) {
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  testing::internal::CaptureStderr();
  OpenLog(path_.c_str());
  const int log = LogDescriptor(path_);
  ASSERT_GE(log, 0);
  // Its writes wait for room in the pipe.
  ASSERT_EQ(::dup3(filler, log, O_CLOEXEC), log);
  ASSERT_EQ(::fcntl(log, F_SETFL, ::fcntl(log, F_GETFL) & ~O_NONBLOCK), 0);
  ::close(filler);
  {
    NotedThread socketThread([] { LogPrintf(0, "from the socket thread"); });
    WaitUntilWaitingIn(socketThread.Id(), {SYS_write});
    NotedThread mainThread([] { LogPrintf(0, "from the main thread"); });
    // Held up by the same pipe, or by the other thread's line.
    WaitUntilWaitingIn(mainThread.Id(), {SYS_write, SYS_futex});
    ::close(reader);
  }
  CloseLog();
  const std::string said = testing::internal::GetCapturedStderr();
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(said, "cannot write " + path_.string() +
                      ": Broken pipe; the log ends at its last whole line, the rest follows here\n"
                      "00 from the socket thread\n00 from the main thread\n");
}

// The line that says what a cut kept, as the next game's first line.
std::string CutLine(const std::filesystem::path& path, std::size_t held, std::size_t kept) {
  return "00 " + path.string() + " held " + std::to_string(held) +
         " bytes: the lines before its last " + std::to_string(kept) + " are dropped\n";
}

// A link at the log's name, symbolic or hard, leads to a file that is not the log's own (a
// player's notes): however large, it is never cut, and the lines are appended through the link.
TEST_F(LogTest, ALinkAtTheLogsNameIsAppendedThroughAndNeverCut) {
  const auto notes = folder_.Path() / "notes.txt";
  const std::string earlier = EarlierLines(kLogCarriedBytes + kLogKeptBytes);
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    WriteTestFile(notes, earlier);
    if (symbolic) {
      std::filesystem::create_symlink("notes.txt", path_);
    } else {
      std::filesystem::create_hard_link(notes, path_);
    }
    OpenLog(path_.c_str());
    LogPrintf(0, "a line");
    CloseLog();
    // Compared whole, not line by line: the notes are megabytes.
    const std::string written = ReadTestFile(notes);
    EXPECT_TRUE(written == earlier + "00 a line\n") << written.size() << " bytes";
    EXPECT_EQ(std::filesystem::is_symlink(path_), symbolic);
    std::filesystem::remove(path_);
  }
}

// Another game writing its line holds the log's lock: this game's cut of the earlier lines waits
// for it, and keeps the line.
TEST_F(LogTest, TheCutWaitsForAnotherGamesLineAndKeepsIt) {
  const std::string earlier = EarlierLines(kLogCarriedBytes);
  WriteTestFile(path_, earlier);
  const std::string line = "00 the other game's line\n";
  const int other = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  {
    NotedThread opening([this] { OpenLog(path_.c_str()); });
    WaitUntilWaitingIn(opening.Id(), {SYS_flock});
    EXPECT_EQ(::write(other, line.data(), line.size()), std::ssize(line));
    ::flock(other, LOCK_UN);
  }
  ::close(other);
  LogPrintf(0, "this game's line");
  CloseLog();
  const std::string log = ReadTestFile(path_);
  const std::size_t kept = log.rfind("00 " + path_.string() + " held ");
  ASSERT_NE(kept, std::string::npos);
  EXPECT_TRUE(log.substr(0, kept).ends_with(line));
  EXPECT_EQ(log.substr(kept),
            CutLine(path_, earlier.size() + line.size(), kept) + "00 this game's line\n");
}

// This game's line waits while another game cuts the log, and goes on in the new file the cut
// put at the log's name, as do the later lines.
TEST_F(LogTest, ALineWaitingForAnotherGamesCutGoesToTheNewFile) {
  OpenLog(path_.c_str());
  LogPrintf(0, "before the cut");
  const int other = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  {
    NotedThread logging([] { LogPrintf(0, "during the cut"); });
    WaitUntilWaitingIn(logging.Id(), {SYS_flock});
    // The other game's cut: a new file renamed over the old one.
    const auto beside = folder_.Path() / "arena.log.new";
    WriteTestFile(beside, "00 kept\n");
    std::filesystem::rename(beside, path_);
    ::flock(other, LOCK_UN);
  }
  ::close(other);
  LogPrintf(0, "after the cut");
  CloseLog();
  EXPECT_EQ(ReadTestFile(path_), "00 kept\n00 during the cut\n00 after the cut\n");
}

// A log whose last line has no line end (a file of the player's, an editor's save) has it ended
// by the cut: the cut's line begins a line of its own.
TEST_F(LogTest, TheCutEndsALastLineWithoutItsLineEnd) {
  const std::string earlier = EarlierLines(kLogCarriedBytes) + "a last line without its end";
  WriteTestFile(path_, earlier);
  OpenLog(path_.c_str());
  CloseLog();
  const std::string log = ReadTestFile(path_);
  // The kept lines end where the last line, the cut's, begins.
  const std::size_t kept = log.rfind('\n', log.size() - 2) + 1;
  EXPECT_TRUE(log.substr(0, kept).ends_with("\na last line without its end\n"));
  EXPECT_EQ(log.substr(kept), CutLine(path_, earlier.size(), kept));
}

// Takes from this process the power to read and write any file whatever its permissions (root's),
// so that a file's permissions hold for it as for any player.
void DropFileAccessOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) {
    std::exit(3);
  }
  data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  if (::syscall(SYS_capset, &header, data) != 0) {
    std::exit(3);
  }
}

// A log the game may write but not read is cut all the same, keeping no lines (none can be read),
// and keeps its permissions. In a child process, whose power over files is taken away.
TEST_F(LogTest, ALogThatCannotBeReadIsCutKeepingNoLinesAndItsPermissions) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string earlier = EarlierLines(kLogCarriedBytes + 1);
  WriteTestFile(path_, earlier);
  namespace fs = std::filesystem;
  fs::permissions(path_, fs::perms::owner_write);
  EXPECT_EXIT(
      {
        DropFileAccessOverride();
        OpenLog(path_.c_str());
        LogPrintf(0, "a line");
        CloseLog();
        const bool writeOnly = fs::status(path_).permissions() == fs::perms::owner_write;
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
        std::exit(writeOnly &&
                          ReadTestFile(path_) == CutLine(path_, earlier.size(), 0) + "00 a line\n"
                      ? 0
                      : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A cut whose kept lines cannot be written whole (here past the file-size limit) leaves the log
// as it was, every byte, and nothing beside it; the lines then go to standard error as the full
// log's do. In a child process, which the limit's signal would end.
TEST_F(LogTest, ACutThatCannotBeWrittenLeavesTheLogWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string earlier = EarlierLines(kLogCarriedBytes + 1);
  WriteTestFile(path_, earlier);
  EXPECT_EXIT(
      {
        test_support::LimitFileSize(kLogKeptBytes / 2);
        OpenLog(path_.c_str());
        LogPrintf(0, "a line");
        CloseLog();
        const auto files = std::distance(std::filesystem::directory_iterator(folder_.Path()),
                                         std::filesystem::directory_iterator());
        std::exit(ReadTestFile(path_) == earlier && files == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0),
      "cannot write .*arena\\.log: File too large; the log ends at its last whole line, the rest "
      "follows here\n00 a line\n");
}

}  // namespace
