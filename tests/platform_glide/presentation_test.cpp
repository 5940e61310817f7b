// Swapping, showing, pacing, reading frames back and recording calls.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/display_backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/kernel/clock.h"
#include "tests/platform_glide/board_fixture.h"
#include "tests/support/png_picture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_folder.h"

namespace {

using PresentationTest = BoardTest;

TEST_F(PresentationTest, SwapExchangesBuffersKeepsBothAndShowsTheFront) {
  platform::ClearShownFrames();
  grBufferClear(0x00FF0000, 0, 0xFFFF);
  grBufferSwap(1);
  grBufferClear(0x0000FF00, 0, 0xFFFF);
  EXPECT_EQ(platform::glide::ColorBuffer(GR_BUFFER_FRONTBUFFER)[0], Rgb565(255, 0, 0));
  grBufferSwap(1);
  EXPECT_EQ(platform::glide::ColorBuffer(GR_BUFFER_FRONTBUFFER)[0], Rgb565(0, 255, 0));
  EXPECT_EQ(BackPixel(0, 0), Rgb565(255, 0, 0));
  const auto shown = platform::LastShownFrame();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(platform::ShownFrameCount(), 2u);
  EXPECT_EQ(shown->width, 640);
  EXPECT_EQ(shown->height, 480);
  EXPECT_EQ(shown->bitsPerPixel, 16);
  EXPECT_EQ(shown->pixels[0] | shown->pixels[1] << 8, Rgb565(0, 255, 0));
  EXPECT_EQ(grBufferNumPending(), 0);
}

TEST_F(PresentationTest, HeadlessBackendWritesTheShownFrameWhenAsked) {
  test_support::ScratchFolder folder("glide");
  const std::string path = folder / "frame.png";
  test_support::ScopedEnvironment frameFile("ARENA_FRAME_FILE", path.c_str());
  auto previous = platform::SetDisplayBackend(std::make_unique<platform::HeadlessBackend>());
  grBufferClear(0x00FF8000, 0, 0xFFFF);
  grBufferSwap(0);
  platform::SetDisplayBackend(std::move(previous));
  const auto picture = test_support::ReadPngPicture(path);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, 480);
  // The first row's first pixel: the cleared colour widened from RGB565.
  EXPECT_EQ(picture->rgb[0], 0xFF);
  EXPECT_EQ(picture->rgb[1], 0x82);
  EXPECT_EQ(picture->rgb[2], 0x00);
  // A cleared frame is one colour: the picture is deflated to a small part of its rows.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  EXPECT_LT(file.tellg(), 640 * 480 * 3 / 50);
}

TEST_F(PresentationTest, SwapIntervalOneRunsAheadOfTheDisplayByTwoSwapsThenSleeps) {
  platform::VirtualClock clock;
  platform::ScopedProcessClock scoped(clock);
  platform::glide::SetSwapPacing(true);
  const DWORD start = timeGetTime();
  // The first swap is shown at once; the next two wait for their retraces without the game
  // waiting; from the fourth on each swap sleeps until only two are left waiting.
  for (int pending = 0; pending <= 2; ++pending) {
    grBufferSwap(1);
    EXPECT_EQ(timeGetTime(), start);
    EXPECT_EQ(grBufferNumPending(), pending);
  }
  for (int i = 3; i < 61; ++i) {
    grBufferSwap(1);
    EXPECT_EQ(grBufferNumPending(), 2);
  }
  // Swap 61 is shown at retrace 60; the game is two retraces ahead of it.
  EXPECT_NEAR(static_cast<double>(timeGetTime() - start), 58 * 1000.0 / 60, 1.0);
  const DWORD unpaced = timeGetTime();
  grBufferSwap(0);
  grBufferSwap(0);
  EXPECT_EQ(timeGetTime(), unpaced);
  platform::glide::SetSwapPacing(false);
  grBufferSwap(1);
  grBufferSwap(1);
  EXPECT_EQ(timeGetTime(), unpaced);
  EXPECT_EQ(grBufferNumPending(), 0);
}

// ARENA_GLIDE_PACING takes 1 and 0; any other value is said and leaves the frames paced.
TEST_F(PresentationTest, PacingSettingTakesOneOrZeroAndSaysAnyOther) {
  struct Case {
    const char* value;
    bool paced;
    std::string said;
  };
  const Case cases[] = {
      {"1", true, ""},
      {"0", false, ""},
      {"", true, ""},
      {"maybe", true, "ARENA_GLIDE_PACING=maybe: unknown setting (1 or 0), the frames are paced\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    test_support::ScopedEnvironment setting("ARENA_GLIDE_PACING", c.value);
    platform::VirtualClock clock;
    platform::ScopedProcessClock scoped(clock);
    platform::glide::ResetSwapPacing();
    testing::internal::CaptureStderr();
    // Paced, the fourth swap waits for the display.
    const DWORD start = timeGetTime();
    for (int i = 0; i < 4; ++i) {
      grBufferSwap(1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(timeGetTime() != start, c.paced);
  }
  platform::glide::SetSwapPacing(false);
}

// A game held up between two swaps (the system did not run it) shows the swaps queued before it
// at their retraces. When the hold-up outlasts the retrace of the first of them, that swap is
// shown at the retrace the hold-up ends in and every swap after it a retrace later: the display
// loses the retraces between.
TEST_F(PresentationTest, AHeldUpGameLosesTheRetracesItsHoldUpOutlasts) {
  struct Case {
    DWORD holdUpMs;
    int periodsForSixtySwaps;
  };
  // The game waits two swaps ahead, at the retrace before the first waiting swap's; 20 ms later
  // that swap's retrace has come, 40 ms later the one after it.
  for (const Case& c : {Case{0, 60}, Case{10, 60}, Case{20, 60}, Case{40, 61}, Case{100, 65}}) {
    SCOPED_TRACE(c.holdUpMs);
    platform::VirtualClock clock;
    platform::ScopedProcessClock scoped(clock);
    platform::glide::SetSwapPacing(true);
    for (int i = 0; i < 10; ++i) {
      grBufferSwap(1);
    }
    const DWORD before = timeGetTime();
    clock.Advance(c.holdUpMs);
    for (int i = 0; i < 60; ++i) {
      grBufferSwap(1);
    }
    EXPECT_NEAR(static_cast<double>(timeGetTime() - before), c.periodsForSixtySwaps * 1000.0 / 60,
                1.0);
  }
  platform::glide::SetSwapPacing(false);
}

// Notes the process clock's time, in milliseconds, at which each frame it is given is handed
// over and at which it is shown.
class TimingBackend : public platform::DisplayBackend {
 public:
  TimingBackend(std::vector<double>& handed, std::vector<double>& shown)
      : handed_(handed), shown_(shown) {}
  bool PollEvent(DWORD /*now*/, platform::BackendEvent& /*event*/) override { return false; }
  std::optional<DWORD> NextEventTime() const override { return std::nullopt; }
  void ShowWindow(const std::string& /*title*/, int /*width*/, int /*height*/) override {}
  void HideWindow() override {}
  void SetCursorVisible(bool /*visible*/) override {}
  void Present(const platform::Frame& frame) override {
    platform::ProcessClock& clock = platform::GetProcessClock();
    const double now = static_cast<double>(clock.PerformanceCounter()) * 1000.0 /
                       static_cast<double>(clock.PerformanceFrequency());
    handed_.push_back(now);
    shown_.push_back(now - std::chrono::duration<double, std::milli>(frame.shownBefore).count());
  }

 private:
  std::vector<double>& handed_;
  std::vector<double>& shown_;
};

// The display is handed each swap at its own retrace, one a retrace, not when the game swaps,
// and shows no two in one retrace. A hold-up longer than the queue keeps the two swaps queued
// before it from the display until the game's next frame begins (its clear): the first is handed
// over then, shown at the retrace then current, and the second at the retrace after it; the swaps
// after them again go one a retrace.
TEST_F(PresentationTest, EachSwapReachesTheDisplayAtARetraceOfItsOwn) {
  struct Case {
    DWORD holdUpMs;
    std::size_t shownByTheNextClear;
  };
  const double period = 1000.0 / 60;
  for (const Case& c : {Case{0, 8}, Case{10, 8}, Case{100, 9}}) {
    SCOPED_TRACE(c.holdUpMs);
    platform::VirtualClock clock;
    platform::ScopedProcessClock scoped(clock);
    std::vector<double> handed;
    std::vector<double> shown;
    auto previous = platform::SetDisplayBackend(std::make_unique<TimingBackend>(handed, shown));
    platform::glide::SetSwapPacing(true);
    for (int i = 0; i < 10; ++i) {
      grBufferSwap(1);
    }
    clock.Advance(c.holdUpMs);
    const double holdUpEnd = static_cast<double>(clock.PerformanceCounter()) * 1000.0 /
                             static_cast<double>(clock.PerformanceFrequency());
    grBufferClear(0, 0, 0xFFFF);
    EXPECT_EQ(handed.size(), c.shownByTheNextClear);
    for (int i = 0; i < 60; ++i) {
      grBufferSwap(1);
    }
    // The game spins on the pending count.
    while (grBufferNumPending() > 0) {
      clock.Advance(1);
    }
    ASSERT_EQ(shown.size(), 70u);
    // Swap 8 waits out the hold-up, shown within a retrace of its end; every other one is shown
    // a retrace after the one before (the sleeps end on the next whole millisecond), and none is
    // handed over before it is shown nor in the retrace of the one before.
    if (c.holdUpMs == 100) {
      EXPECT_EQ(handed[8], holdUpEnd);
      EXPECT_GT(shown[8], holdUpEnd - period);
    }
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_GE(handed[i], shown[i]) << "swap " << i;
      EXPECT_GE(handed[i], shown[i - 1] + period - 1.0) << "swap " << i;
      if (i != 8) {
        EXPECT_NEAR(shown[i] - shown[i - 1], period, 1.0) << "swap " << i;
      }
    }
    platform::glide::SetSwapPacing(false);
    platform::SetDisplayBackend(std::move(previous));
  }
}

TEST_F(PresentationTest, ReadRegionCopiesTheFrontBufferRows) {
  grClipWindow(0, 0, 640, 1);
  grBufferClear(0x00FFFFFF, 0, 0xFFFF);
  grBufferSwap(0);
  std::vector<std::uint16_t> capture(640 * 480, 0x1234);
  ASSERT_TRUE(grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 0, 0, 640, 480, 1280, capture.data()));
  EXPECT_EQ(capture[0], 0xFFFF);
  EXPECT_EQ(capture[639], 0xFFFF);
  EXPECT_EQ(capture[640], 0x0000);
  std::uint16_t small[4] = {};
  EXPECT_FALSE(grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 639, 0, 2, 1, 4, small));
  EXPECT_FALSE(grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 0, 479, 1, 2, 2, small));
  EXPECT_FALSE(grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 0, 0, 2, 1, 2, small));
}

TEST_F(PresentationTest, OneLockAtATime) {
  GrLfbInfo info{};
  info.size = sizeof info;
  ASSERT_TRUE(grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_555,
                        GR_ORIGIN_UPPER_LEFT, GR_LFB_PIXELPIPELINE, &info));
  EXPECT_EQ(info.strideInBytes, 1280u);
  EXPECT_FALSE(grLfbLock(GR_LFB_READ_ONLY, GR_BUFFER_AUXBUFFER, GR_LFBWRITEMODE_ANY, GR_ORIGIN_ANY,
                         GR_LFB_NOPIPELINE, &info));
  EXPECT_FALSE(grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_AUXBUFFER));
  EXPECT_TRUE(grLfbUnlock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER));
}

TEST_F(PresentationTest, RecordingKeepsCallsWithTheirArguments) {
  platform::glide::StartRecording();
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthMask(1);
  grBufferClear(0x00102030, 0, 0xFFFF);
  grTexLodBiasValue(GR_TMU0, 0.5f);
  const GrVertex triangle[3] = {MakeVertex(1, 2, 3, 4, 5), MakeVertex(6, 7, 8, 9, 10),
                                MakeVertex(11, 12, 13, 14, 15)};
  grDrawPolygonVertexList(3, triangle);
  FxU8 table[GR_FOG_TABLE_SIZE] = {};
  table[63] = 255;
  grFogTable(table);
  platform::glide::StopRecording();
  grDepthMask(0);
  const std::vector<std::string> expected = {"grDepthBufferMode(2)",
                                             "grDepthMask(1)",
                                             "grBufferClear(1056816, 0, 65535)",
                                             "grTexLodBiasValue(0, 0.5)",
                                             "grDrawPolygonVertexList(3)",
                                             "grFogTable()"};
  EXPECT_EQ(platform::glide::RecordedCallTexts(), expected);
  const auto& calls = platform::glide::RecordedCalls();
  ASSERT_EQ(calls[4].vertices.size(), 3u);
  EXPECT_EQ(calls[4].vertices[2].x, 11.0f);
  EXPECT_EQ(calls[4].vertices[1].g, 9.0f);
  ASSERT_EQ(calls[5].table.size(), 64u);
  EXPECT_EQ(calls[5].table[63], 255u);
}

}  // namespace
