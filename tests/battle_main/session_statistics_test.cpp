#include "battle/main/session_statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"

namespace {

SessionStatistics Busy() {
  SessionStatistics s;
  s.networkError = "recv: connection reset (104)\n";
  s.seconds = 125;
  s.processorSeconds = 3.456;
  s.counters.selects = 9000;
  s.counters.readablePumps = 4000;
  s.counters.writablePumps = 2500;
  s.counters.receiveSteps = 4100;
  s.counters.receiveWouldBlocks = 7;
  s.counters.tcpSends = 400;
  s.counters.partialSends = 2;
  s.counters.sendWouldBlocks = 1;
  s.counters.tcpBytesSent = 12345;
  s.counters.tcpBytesReceived = 987654;
  s.counters.maxReceivesPerPump = 12;
  s.phaseSums[0] = 17000;
  s.phaseMaxima[0] = 45;
  s.phaseSums[13] = 9999;
  s.phaseMaxima[13] = 30;
  s.phaseSums[19] = 1000;
  s.phaseMaxima[19] = 1234;
  // Not a timed phase: never listed.
  s.phaseSums[20] = 500;
  s.frameCount = 1000;
  s.averagePumpInterval = 3;
  s.longestPumpGap = 140;
  return s;
}

TEST(SessionStatisticsTest, ListsTheCountersAndTheTimedPhases) {
  EXPECT_EQ(StatisticsText(Busy()),
            "Stat dump\n"
            "recv: connection reset (104)\n"
            "time 125s, cpu time 3.46s, sent 12345 bytes, rcvd 987654 bytes\n"
            "9000 selects (4000r/2500w ready)\n"
            "4100 reads, 7 EWOULDBLOCK\n"
            "400 writes, 2 truncated, 1 EWOULDBLOCK\n"
            "average send size: 30.862500 bytes\n"
            "maximum receives at once: 12\n"
            " 0 A  17     M  45\n"
            "13 A   9     M  30\n"
            "19 A   1     M1234\n"
            "Sock time Ave 3  Max 140\n");
}

TEST(SessionStatisticsTest, AveragesOverNothingAreZero) {
  SessionStatistics s;
  s.phaseSums[2] = 80;
  s.phaseMaxima[2] = 80;
  EXPECT_EQ(StatisticsText(s),
            "Stat dump\n"
            "time 0s, cpu time 0.00s, sent 0 bytes, rcvd 0 bytes\n"
            "0 selects (0r/0w ready)\n"
            "0 reads, 0 EWOULDBLOCK\n"
            "0 writes, 0 truncated, 0 EWOULDBLOCK\n"
            "average send size: 0.000000 bytes\n"
            "maximum receives at once: 0\n"
            " 2 A   0     M  80\n"
            "Sock time Ave 0  Max 0\n");
}

TEST(SessionStatisticsTest, TheFileIsWrittenAnew) {
  test_support::ScratchFolder folder("barf");
  const std::string name = folder.Write("barf.txt", std::string(500, 'x'));
  WriteStatisticsFile(name.c_str(), StatisticsText(Busy()));
  EXPECT_EQ(test_support::ReadTestFile(name), StatisticsText(Busy()));
}

// A file that cannot be created is said and skipped: no folder is made for it and nothing else is
// written.
TEST(SessionStatisticsTest, AFileThatCannotBeCreatedIsSaidAndSkipped) {
  test_support::ScratchFolder folder("barf");
  const std::string kept = folder.Write("barf.txt", "kept");
  const std::string missing = folder / "no/such/folder/barf.txt";
  testing::internal::CaptureStderr();
  WriteStatisticsFile(missing.c_str(), StatisticsText(Busy()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot write " + missing +
                ": No such file or directory; the session's statistics are not kept\n");
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"barf.txt"});
  EXPECT_EQ(test_support::ReadTestFile(kept), "kept");
}

// A pipe, a socket, a folder or a device at the name is never waited on or written into, and
// that is said; a huge file is written anew as any other.
TEST(SessionStatisticsTest, WhatIsNoFileIsSaidAndLeftAlone) {
  using test_support::UnusableFile;
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::ScratchFolder folder("barf");
    const std::string name = folder / "barf.txt";
    test_support::MakeUnusableFile(name, kind);
    const auto made = std::filesystem::symlink_status(name).type();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(test_support::ReturnsWithinGuard(
        [&] { WriteStatisticsFile(name.c_str(), StatisticsText(Busy())); }, name));
    const std::string said = testing::internal::GetCapturedStderr();
    if (kind == UnusableFile::kHugeSparseFile) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(test_support::ReadTestFile(name), StatisticsText(Busy()));
    } else {
      const std::string reason =
          kind == UnusableFile::kFolder ? "it is a folder, not a file"
          : kind == UnusableFile::kZeroDeviceLink
              ? "it is a link (symbolic, or a file of other names too), whose file is not replaced"
              : "it is a pipe, a socket or a device, not a regular file";
      EXPECT_EQ(said, "cannot write " + name + ": " + reason +
                          "; the session's statistics are not kept\n");
      EXPECT_EQ(std::filesystem::symlink_status(name).type(), made);
    }
  }
}

// A link at the name, symbolic or hard, is said and left alone: the file it leads to keeps its
// bytes, whoever's it is.
TEST(SessionStatisticsTest, ALinkAtTheNameIsSaidAndItsFileKept) {
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    test_support::ScratchFolder folder("barf");
    const std::string notes = folder.Write("notes.txt", "the player's notes");
    const std::string name = folder / "barf.txt";
    if (symbolic) {
      std::filesystem::create_symlink(notes, name);
    } else {
      std::filesystem::create_hard_link(notes, name);
    }
    testing::internal::CaptureStderr();
    WriteStatisticsFile(name.c_str(), StatisticsText(Busy()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot write " + name +
                  ": it is a link (symbolic, or a file of other names too), whose file is not "
                  "replaced; the session's statistics are not kept\n");
    EXPECT_EQ(test_support::ReadTestFile(notes), "the player's notes");
    EXPECT_EQ(std::filesystem::is_symlink(name), symbolic);
  }
}

// Past the file-size limit no cut file is left, and that is said; the game goes on. In a child
// process, which the limit's signal would end (exit status 1: a file is left). The limit holds the
// death test's capture of standard error too: the text is long, so that what is said fits.
TEST(SessionStatisticsTest, AFileOverTheFileSizeLimitIsSaidAndNoneIsLeft) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test_support::ScratchFolder folder("barf");
  const std::string name = folder / "barf.txt";
  EXPECT_EXIT(
      {
        const std::string text = StatisticsText(Busy()) + std::string(2000, 'x');
        test_support::LimitFileSize(1000);
        WriteStatisticsFile(name.c_str(), text);
        std::exit(std::filesystem::exists(name) ? 1 : 0);
      },
      testing::ExitedWithCode(0),
      "cannot write .*barf\\.txt: File too large; the session's statistics are not kept\n");
}

}  // namespace
