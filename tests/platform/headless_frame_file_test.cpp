// The headless backend's frame file: the last frame shown ends up in it, without a picture being
// written for every frame. Its frame-times file: a line for every frame shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/png_picture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/unusable_file.h"

namespace {

// A 2 x 1 frame of 8-bit grey levels.
platform::Frame GreyFrame(std::uint8_t level) {
  platform::Frame frame;
  frame.width = 2;
  frame.height = 1;
  frame.bitsPerPixel = 8;
  frame.pixels = {level, level};
  return frame;
}

// The red byte of the first pixel of a picture WriteFramePng wrote; -1 when there is no such
// picture.
int FirstPixel(const std::string& path) {
  const auto picture = test_support::ReadPngPicture(path);
  return picture && !picture->rgb.empty() ? picture->rgb[0] : -1;
}

class HeadlessFrameFileTest : public testing::Test {
 protected:
  test_support::ScratchFolder folder_{"headless"};
  std::string path_ = folder_ / "frame.png";
  test_support::ScopedEnvironment frameFile_{"ARENA_FRAME_FILE", path_.c_str()};
};

TEST_F(HeadlessFrameFileTest, FirstFrameIsWrittenAtOnceAndTheLastWhenTheBackendEnds) {
  {
    platform::HeadlessBackend backend;
    backend.Present(GreyFrame(10));
    EXPECT_EQ(FirstPixel(path_), 10);
    backend.Present(GreyFrame(20));
    backend.Present(GreyFrame(30));
    // Not rewritten for every frame shown.
    EXPECT_EQ(FirstPixel(path_), 10);
  }
  EXPECT_EQ(FirstPixel(path_), 30);
}

TEST_F(HeadlessFrameFileTest, HidingTheWindowWritesTheLastFrame) {
  platform::HeadlessBackend backend;
  backend.Present(GreyFrame(10));
  backend.Present(GreyFrame(40));
  backend.HideWindow();
  EXPECT_EQ(FirstPixel(path_), 40);
}

TEST_F(HeadlessFrameFileTest, FileIsBroughtUpToDateAboutOnceASecondOfFrames) {
  platform::HeadlessBackend backend;
  backend.Present(GreyFrame(1));
  for (std::uint8_t level = 2; level <= 60; ++level) {
    backend.Present(GreyFrame(level));
  }
  EXPECT_EQ(FirstPixel(path_), 1);
  backend.Present(GreyFrame(61));
  EXPECT_EQ(FirstPixel(path_), 61);
}

TEST_F(HeadlessFrameFileTest, AFileThatCannotBeWrittenIsSaidOnce) {
  const std::string unwritable = folder_ / "no such folder/frame.png";
  test_support::ScopedEnvironment frameFile("ARENA_FRAME_FILE", unwritable.c_str());
  testing::internal::CaptureStderr();
  {
    platform::HeadlessBackend backend;
    for (std::uint8_t level = 1; level <= 130; ++level) {
      backend.Present(GreyFrame(level));
    }
    backend.HideWindow();
    backend.Present(GreyFrame(1));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "ARENA_FRAME_FILE: cannot write " + unwritable +
                      ": No such file or directory; the frames shown are not kept\n");
}

// Past the file-size limit no cut picture is left, and that is said: the picture's bytes count as
// written only once they are in the file. In a child process, which the limit's signal would end
// (exit status 1: a file is left). The limit holds the death test's capture of standard error
// too: the picture is of noise, which packs to well over the limit, and what is said fits.
TEST_F(HeadlessFrameFileTest, AFrameOverTheFileSizeLimitIsSaidAndNoneIsLeft) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::Frame noise;
        noise.width = 64;
        noise.height = 64;
        noise.bitsPerPixel = 8;
        std::uint32_t state = 1;
        for (int i = 0; i < 64 * 64; ++i) {
          state = state * 1103515245u + 12345u;
          noise.pixels.push_back(static_cast<std::uint8_t>(state >> 24));
        }
        test_support::LimitFileSize(1024);
        {
          platform::HeadlessBackend backend;
          backend.Present(noise);
        }
        std::exit(std::filesystem::exists(path_) ? 1 : 0);
      },
      testing::ExitedWithCode(0),
      "ARENA_FRAME_FILE: cannot write .*frame\\.png: File too large; the frames shown are not "
      "kept\n");
}

TEST_F(HeadlessFrameFileTest, NothingIsWrittenWithoutTheSetting) {
  test_support::ScopedEnvironment noFile("ARENA_FRAME_FILE", "");
  {
    platform::HeadlessBackend backend;
    backend.Present(GreyFrame(10));
    backend.HideWindow();
  }
  EXPECT_EQ(FirstPixel(path_), -1);
}

// The steady clock's milliseconds, which the frame times are written in.
long long SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEST_F(HeadlessFrameFileTest, FrameTimesGetALineForEveryFrameShownInEveryBackend) {
  const std::string times = folder_ / "times.txt";
  test_support::ScopedEnvironment timesFile("ARENA_FRAME_TIMES", times.c_str());
  const long long before = SteadyNow();
  {
    platform::HeadlessBackend backend;
    backend.Present(GreyFrame(1));
    backend.Present(GreyFrame(2));
  }
  {
    // A later game's backend adds to the file.
    platform::HeadlessBackend backend;
    backend.Present(GreyFrame(3));
    backend.HideWindow();
    std::ifstream file(times);
    std::vector<long long> lines;
    for (long long time = 0; file >> time;) {
      lines.push_back(time);
    }
    const long long after = SteadyNow();
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_GE(lines[i], i == 0 ? before : lines[i - 1]);
      EXPECT_LE(lines[i], after);
    }
  }
}

// Read while the game runs: every frame shown has its whole line, however many there are.
TEST_F(HeadlessFrameFileTest, FrameTimesHoldWholeLinesWhileTheGameRuns) {
  const std::string times = folder_ / "times.txt";
  test_support::ScopedEnvironment timesFile("ARENA_FRAME_TIMES", times.c_str());
  platform::HeadlessBackend backend;
  const platform::Frame frame = GreyFrame(1);
  for (int shown = 1; shown <= 1000; ++shown) {
    backend.Present(frame);
    if (shown % 250 == 0) {
      std::ifstream file(times);
      const std::string text((std::istreambuf_iterator<char>(file)), {});
      ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), shown);
      EXPECT_EQ(text.back(), '\n');
    }
  }
}

// A picture handed over after the retrace it is shown at is noted at that retrace.
TEST_F(HeadlessFrameFileTest, FrameTimesAreTheTimesTheFramesAreShownAt) {
  const std::string times = folder_ / "times.txt";
  test_support::ScopedEnvironment timesFile("ARENA_FRAME_TIMES", times.c_str());
  platform::Frame frame = GreyFrame(1);
  frame.shownBefore = std::chrono::seconds(5);
  const long long before = SteadyNow();
  {
    platform::HeadlessBackend backend;
    backend.Present(frame);
  }
  const long long after = SteadyNow();
  std::ifstream file(times);
  long long time = 0;
  ASSERT_TRUE(file >> time);
  EXPECT_GE(time, before - 5000);
  EXPECT_LE(time, after - 5000);
}

// A pipe, a socket, a folder or a device named for the frame times or the frame picture is never
// waited on or written into, and that is said.
TEST_F(HeadlessFrameFileTest, WhatIsNoFileIsSaidAndLeftAlone) {
  using test_support::UnusableFile;
  for (const char* setting : {"ARENA_FRAME_TIMES", "ARENA_FRAME_FILE"}) {
    for (const UnusableFile kind : test_support::kUnusableFiles) {
      if (kind == UnusableFile::kHugeSparseFile) {
        continue;
      }
      SCOPED_TRACE(std::string(setting) + " at " + test_support::DescribeUnusableFile(kind));
      test_support::ScratchFolder folder("headless");
      const std::string path = folder / "kept";
      test_support::MakeUnusableFile(path, kind);
      test_support::ScopedEnvironment named(setting, path.c_str());
      testing::internal::CaptureStderr();
      ASSERT_TRUE(test_support::ReturnsWithinGuard(
          [&] {
            platform::HeadlessBackend backend;
            backend.Present(GreyFrame(1));
          },
          path));
      const std::string reason = kind == UnusableFile::kFolder
                                     ? "it is a folder, not a file"
                                     : "it is a pipe, a socket or a device, not a regular file";
      const std::string what = setting == std::string_view("ARENA_FRAME_TIMES")
                                   ? "the frame times are not kept"
                                   : "the frames shown are not kept";
      EXPECT_EQ(
          testing::internal::GetCapturedStderr(),
          std::string(setting) + ": cannot write " + path + ": " + reason + "; " + what + "\n");
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    }
  }
}

TEST_F(HeadlessFrameFileTest, AFrameTimesFileThatCannotBeWrittenIsSaid) {
  const std::string unwritable = folder_ / "no such folder/times.txt";
  test_support::ScopedEnvironment timesFile("ARENA_FRAME_TIMES", unwritable.c_str());
  testing::internal::CaptureStderr();
  {
    platform::HeadlessBackend backend;
    backend.Present(GreyFrame(1));
    backend.Present(GreyFrame(2));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ARENA_FRAME_TIMES: cannot write " + unwritable +
                ": No such file or directory; the frame times are not kept\n");
}

}  // namespace
