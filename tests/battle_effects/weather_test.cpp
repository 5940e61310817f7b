/*
 * Tests how CAtmosphere handles weather: fade levels, the event queue, rain particles and loop
 * sounds, weather on and off, global parameters and lightning flashes. The fixture builds a
 * one-room world with a global ambient light def and attaches the atmosphere to it. The
 * atmosphere's callbacks record each sound code, hand out the current lightning draw and return 7.
 * ClockAt sets the day clock through SyncTime, Event queues a three-word event, and Frame advances
 * both the virtual clock and the frame time before running one UpdateAtmosphere step. A separate
 * test drives CWeatherQueue directly.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/byte_writer.h"
#include "battle/core/global_params.h"
#include "battle/core/log.h"
#include "battle/effects/ambient_table.h"
#include "battle/effects/atmosphere.h"
#include "engine/r3x.h"
#include "platform/glide.h"
#include "platform/kernel/clock.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "world_fixture.h"

namespace {

// Sound codes the recording callback is expected to receive when rain starts and stops and when
// thunder is thrown.
constexpr std::uint32_t kRainStart = 0x202AF806;
constexpr std::uint32_t kRainStop = 0x20000006;
constexpr std::uint32_t kThunder = 8;
constexpr std::uint32_t kThunderTwo = 9;
// Start time used by the flood test: no clock set there reaches it, so those events are queued and
// never come due.
constexpr std::uint32_t kFarFuture = 0x7FFFFFFF;

// The words are written in order, so a three-word event takes 12 bytes;
// AShortMessageChangesNothing relies on this when it cuts the payload to 11.
std::vector<std::uint8_t> Payload(std::initializer_list<std::uint32_t> words) {
  arena::ByteWriter writer;
  for (std::uint32_t word : words) {
    writer.U32(word);
  }
  return writer.Take();
}

class WeatherTest : public ::testing::Test {
 protected:
  // The light def is created before Attach. Later tests compare its intensity with AmbientTable,
  // so the atmosphere drives this def.
  void SetUp() override {
    world_ = MakeOneRoomWorld();
    ASSERT_NE(world_, nullptr);
    const float level = 0.25f;
    ambientDef_ = r3xCreateLightDef(world_.get(), "GLOBALAMBIENT_LIGHTDEF", 1, &level, 0, 0, 0);
    ASSERT_NE(ambientDef_, nullptr);
    camera_.farDistance = 100.0f;
    atmosphere_.Attach(world_.get(), nullptr, &camera_);
  }
  // There is only something to release when AttachBoard ran: Glide recording is stopped first,
  // then Glide is shut down, then the context is destroyed.
  void TearDown() override {
    if (render_ != nullptr) {
      platform::glide::StopRecording();
      r3xGlideShutdown(render_->glide);
      r3xDestroyRenderContext(nullptr, render_, 0);
    }
  }

  // A Glide board behind the render context, recording its calls.
  void AttachBoard() {
    // Recording starts only after the board and context exist and the atmosphere is reattached, so
    // the recorded calls come only from atmosphere steps.
    platform::glide::SetSwapPacing(false);
    R3xGlideContext* glide = nullptr;
    ASSERT_EQ(r3xGlideInit(&glide), 0);
    render_ = CreateRenderContext(0, nullptr);
    ASSERT_NE(render_, nullptr);
    render_->glide = glide;
    atmosphere_.Attach(world_.get(), render_, &camera_);
    platform::glide::StartRecording();
  }
  // Sets the day clock under a phase that is already over, so that no day phase runs.
  void ClockAt(std::uint32_t clock) { atmosphere_.SyncTime(Payload({clock, 0, 0, 1})); }
  void Event(std::uint32_t type, std::uint32_t start, std::uint32_t end) {
    atmosphere_.QueueWeather(Payload({type, start, end}));
  }
  // One atmosphere step after `hundredths` of local time, at a frame time `ms` later.
  void Frame(std::uint32_t hundredths = 0, std::uint32_t ms = 0) {
    // One hundredth of day clock is 10 ms of virtual clock. Frame(500) moves the clock 5000 ms and
    // the day clock from 1500 to 2000. The frame time moves separately and only drives the
    // lightning timing.
    clock_.Advance(hundredths * 10);
    frameTime_ += ms;
    atmosphere_.UpdateAtmosphere(frameTime_, false);
  }
  float Level() const { return atmosphere_.Sky().weatherLevel; }
  std::uint32_t InForce() const { return atmosphere_.Sky().weather.type; }

  // The virtual clock starts at 50000 ms, and the scoped clock installs it as the process clock
  // for the test's lifetime.
  platform::VirtualClock clock_{50000};
  platform::ScopedProcessClock scopedClock_{clock_};
  WorldPtr world_;
  R3xLightDef* ambientDef_ = nullptr;
  R3xRenderContext* render_ = nullptr;
  R3xCamera camera_{};
  std::uint32_t frameTime_ = 900000;
  std::vector<std::uint32_t> sounds_;
  // Every lightning draw: 99 throws the second thunder without flash or burst.
  std::uint32_t lightningDraw_ = 99;
  // The sound callback checks owner 0x80000 and a zero position and then records the code. The
  // lightning-draw callback returns lightningDraw_.
  CAtmosphere atmosphere_{[this](std::uint32_t owner, std::uint32_t code, float x, float y) {
                            EXPECT_EQ(owner, 0x80000u);
                            EXPECT_EQ(x, 0.0f);
                            EXPECT_EQ(y, 0.0f);
                            sounds_.push_back(code);
                            return 1;
                          },
                          [this] { return lightningDraw_; }, [] { return 7u; }};
};

struct FadeCase {
  const char* name;
  std::uint32_t type, start, end, clock;
  float level;
};

// For type 1 the level is (clock - start) / (end - start); type 3 gives one minus that. Example:
// clock 1500 in 1000..3000 gives 500 / 2000 = 0.25 for the fade in and 0.75 for the fade out.
TEST_F(WeatherTest, AFadeTakesItsLevelByHowFarItHasRun) {
  const FadeCase cases[] = {
      {"fade in a quarter run", 1, 1000, 3000, 1500, 0.25f},
      {"fade out a quarter run", 3, 1000, 3000, 1500, 0.75f},
      {"fade in at its start", 1, 1000, 3000, 1000, 0.0f},
      // A fade that does not end after it starts jumps to its final level.
      {"fade in ending at its start", 1, 2000, 2000, 2000, 1.0f},
      {"fade out ending at its start", 3, 2000, 2000, 2000, 0.0f},
      {"fade in ending before its start", 1, 3000, 1000, 3000, 1.0f},
      // Sent after its end: the level stays within 0 to 1.
      {"fade in past its end", 1, 1000, 3000, 5000, 1.0f},
      {"fade out past its end", 3, 1000, 3000, 5000, 0.0f},
  };
  // Every case's start lies at or before its clock, so its event takes force as it is queued, with
  // no Frame needed.
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClockAt(c.clock);
    Event(c.type, c.start, c.end);
    EXPECT_EQ(InForce(), c.type);
    EXPECT_FLOAT_EQ(Level(), c.level);
  }
}

// Type 7 takes force but keeps the 0.5 left by the fade in (2000 lies half way through
// 1000..3000), and frames neither move the level nor play a sound.
TEST_F(WeatherTest, AnUnknownTypeIsHeldWithoutEffect) {
  ClockAt(2000);
  Event(1, 1000, 3000);
  Event(7, 1000, 9000);
  EXPECT_EQ(InForce(), 7u);
  EXPECT_FLOAT_EQ(Level(), 0.5f);
  Frame(500);
  EXPECT_FLOAT_EQ(Level(), 0.5f);
  EXPECT_TRUE(sounds_.empty());
}

// 1500 gives 0.25, 2000 gives 0.5 and 2999 gives 1999 / 2000 = 0.9995. At 3000 the event leaves
// force before the level is worked out again, so the level stays at 0.9995 rather than reaching 1.
TEST_F(WeatherTest, AFadeInRunsWithTheDayClockAndLeavesForceAtItsEnd) {
  ClockAt(1500);
  Event(1, 1000, 3000);
  EXPECT_FLOAT_EQ(Level(), 0.25f);
  Frame(500);
  EXPECT_FLOAT_EQ(Level(), 0.5f);
  Frame(999);
  EXPECT_FLOAT_EQ(Level(), 0.9995f);
  Frame(1);
  EXPECT_EQ(atmosphere_.Sky().dayClock, 3000u);
  EXPECT_EQ(InForce(), 0u);
  EXPECT_FLOAT_EQ(Level(), 0.9995f);
}

// A clock of 500 falls before the fade out's start at 1000, so the level is clamped to the fade
// out's starting level of 1.
TEST_F(WeatherTest, AClockSetBackBeforeTheStartHoldsTheFadeAtItsStart) {
  ClockAt(2000);
  Event(3, 1000, 3000);
  EXPECT_FLOAT_EQ(Level(), 0.5f);
  ClockAt(500);
  Frame();
  EXPECT_FLOAT_EQ(Level(), 1.0f);
}

// Only the head of the queue is checked. The type 3 event is due at 4000 but waits behind the
// head, which starts at 5000. At 4500 nothing is due. At 5000 the head takes force, and the next
// frame puts type 3 in force at 1 - 1000 / 5000 = 0.8.
TEST_F(WeatherTest, OnlyTheHeadOfTheQueueComesDueOnePerFrame) {
  ClockAt(1000);
  Event(1, 5000, 9000);
  Event(3, 4000, 9000);
  EXPECT_EQ(atmosphere_.QueuedWeather(), 2u);
  EXPECT_EQ(InForce(), 0u);
  Frame(3500);
  EXPECT_EQ(InForce(), 0u);
  Frame(500);
  EXPECT_EQ(InForce(), 1u);
  EXPECT_EQ(atmosphere_.QueuedWeather(), 1u);
  Frame();
  EXPECT_EQ(InForce(), 3u);
  EXPECT_FLOAT_EQ(Level(), 1.0f - 1000.0f / 5000.0f);
  EXPECT_EQ(atmosphere_.QueuedWeather(), 0u);
}

// Type 2 sets the level to 1, starts rain with 10000 particles and plays the rain-start code. At
// clock 4000 the fade out comes due at its own start, so its level is 1 while the rain stops.
TEST_F(WeatherTest, FullRainStartsItsDropsAndLoopAndStopsThemForTheNextEvent) {
  ClockAt(2000);
  Event(2, 2000, 6000);
  Event(3, 4000, 8000);
  EXPECT_EQ(InForce(), 2u);
  EXPECT_EQ(Level(), 1.0f);
  EXPECT_EQ(atmosphere_.Particles().gWeatherMode, WeatherMode::kRain);
  EXPECT_EQ(atmosphere_.Particles().gParticleCount, 10000);
  EXPECT_EQ(sounds_, std::vector<std::uint32_t>{kRainStart});

  // The first strike comes at once; at 4000 the fade out takes over from the rain.
  Frame();
  Frame(2000);
  EXPECT_EQ(sounds_, (std::vector<std::uint32_t>{kRainStart, kThunderTwo, kRainStop}));
  EXPECT_EQ(atmosphere_.Particles().gWeatherMode, WeatherMode::kNone);
  EXPECT_EQ(InForce(), 3u);
  EXPECT_FLOAT_EQ(Level(), 1.0f);
}

// The second full-rain event is already past its start at 3000, so it takes force at once: the
// rain is stopped and started again, and the new end of 9000 holds.
TEST_F(WeatherTest, FullRainSentLateWhileItRainsStopsAndStartsTheRain) {
  ClockAt(3000);
  Event(2, 2000, 6000);
  Event(2, 2500, 9000);
  EXPECT_EQ(sounds_, (std::vector<std::uint32_t>{kRainStart, kRainStop, kRainStart}));
  EXPECT_EQ(atmosphere_.Particles().gWeatherMode, WeatherMode::kRain);
  EXPECT_EQ(atmosphere_.Sky().weather.end, 9000u);
}

// When full rain reaches its end, the loop's stop code plays and the particles stop, but the level
// stays at 1.
TEST_F(WeatherTest, FullRainEndsWithItsLoopAndKeepsItsLevel) {
  ClockAt(2000);
  Event(2, 2000, 3000);
  Frame(1000);
  EXPECT_EQ(InForce(), 0u);
  EXPECT_EQ(Level(), 1.0f);
  EXPECT_EQ(sounds_, (std::vector<std::uint32_t>{kRainStart, kRainStop}));
  EXPECT_EQ(atmosphere_.Particles().gWeatherMode, WeatherMode::kNone);
}

TEST_F(WeatherTest, WeatherOnTakesTheTargetStepAndItsAmbientOnly) {
  // Step 15 heading for 44, no timing: the sun stays.
  atmosphere_.SetTimeOfDay(Payload({15, 44, 0, 0, 0, 0}), frameTime_);
  EXPECT_EQ(ambientDef_->intensity, AmbientTable[15]);
  // BeginWeather moves the time-of-day step to the target 44 and zeroes the ambient light. The sky
  // step stays 15, the next strike is set to the given frame time, and no sound or rain starts.
  atmosphere_.BeginWeather(frameTime_ + 5);
  EXPECT_EQ(atmosphere_.DayClock().TimeOfDayStep(), 44);
  EXPECT_EQ(ambientDef_->intensity, 0.0f);
  EXPECT_EQ(atmosphere_.Ambient().gAmbientLevel, 0.0f);
  EXPECT_EQ(atmosphere_.Sky().step, 15);
  EXPECT_EQ(atmosphere_.Lightning().NextStrike(), frameTime_ + 5);
  EXPECT_TRUE(sounds_.empty());
  EXPECT_EQ(atmosphere_.Particles().gWeatherMode, WeatherMode::kNone);
}

// EndWeather stops only the particles and the loop. The full rain stays in force, so the next
// frame still throws thunder, here the second thunder because the draw is 99.
TEST_F(WeatherTest, WeatherOffStopsTheRainButNotTheLightning) {
  ClockAt(2000);
  Event(2, 2000, 9000);
  atmosphere_.EndWeather();
  EXPECT_EQ(atmosphere_.Particles().gWeatherMode, WeatherMode::kNone);
  EXPECT_EQ(sounds_, (std::vector<std::uint32_t>{kRainStart, kRainStop}));
  EXPECT_EQ(InForce(), 2u);
  EXPECT_EQ(Level(), 1.0f);
  Frame();
  EXPECT_EQ(sounds_.back(), kThunderTwo);
}

// Eleven bytes fall short of a three-word event: nothing is queued or put in force, and no strike
// is scheduled.
TEST_F(WeatherTest, AShortMessageChangesNothing) {
  ClockAt(2000);
  const std::vector<std::uint8_t> event = Payload({2, 1000, 9000});
  atmosphere_.QueueWeather(std::span(event).first(11));
  EXPECT_EQ(InForce(), 0u);
  EXPECT_EQ(atmosphere_.QueuedWeather(), 0u);
  EXPECT_TRUE(sounds_.empty());
  EXPECT_EQ(atmosphere_.Lightning().NextStrike(), 0u);
}

// A flood stops at the bound; only the first refused event is logged.
TEST_F(WeatherTest, TheQueueIsBoundedAndLogsTheFirstEventItDrops) {
  // The log is opened before the flood and closed before it is read, so the file holds exactly
  // what the flood wrote.
  test_support::ScratchFolder folder("weather");
  const std::string log = folder / "arena.log";
  OpenLog(log.c_str());
  ClockAt(1000);
  // The loop sends two more events than the queue holds. The log shows a capacity of 65536, so the
  // first refused event is i = 65536 with end 0x7FFFFFFF + 65536 = 2147549183. The second refusal
  // adds no line.
  for (std::uint32_t i = 0; i < CWeatherQueue::kCapacity + 2; ++i) {
    Event(1, kFarFuture, kFarFuture + i);
  }
  CloseLog();
  EXPECT_EQ(atmosphere_.QueuedWeather(), CWeatherQueue::kCapacity);
  EXPECT_EQ(test_support::ReadTestFile(log),
            "00 weather event dropped: type 1, start 2147483647, end 2147549183; 65536 events are "
            "queued\n");
}

// A long schedule is kept whole and comes due event by event in the order it was sent.
TEST(WeatherQueueTest, KeepsAThousandEventsAndGivesThemInOrder) {
  // Types cycle 1, 2, 3. Each event comes due exactly when the clock equals its start, so
  // TakeDue(99) yields nothing before the first start at 100.
  constexpr std::uint32_t kEvents = 1000;
  CWeatherQueue queue;
  for (std::uint32_t i = 0; i < kEvents; ++i) {
    ASSERT_TRUE(queue.Push({1 + i % 3, 100 * (i + 1), 100 * (i + 1) + 50}));
  }
  EXPECT_EQ(queue.Count(), kEvents);
  EXPECT_FALSE(queue.TakeDue(99).has_value());
  for (std::uint32_t i = 0; i < kEvents; ++i) {
    const std::optional<WeatherEvent> due = queue.TakeDue(100 * (i + 1));
    ASSERT_TRUE(due.has_value()) << i;
    EXPECT_EQ(due->type, 1 + i % 3);
    EXPECT_EQ(due->start, 100 * (i + 1));
    EXPECT_EQ(due->end, 100 * (i + 1) + 50);
  }
  EXPECT_EQ(queue.Count(), 0u);
}

// The atmosphere puts a thousand queued events in force one after the other.
TEST_F(WeatherTest, AThousandQueuedEventsTakeForceInOrder) {
  constexpr std::uint32_t kEvents = 1000;
  ClockAt(1000);
  for (std::uint32_t i = 0; i < kEvents; ++i) {
    Event(kWeatherFadeIn, 2000 + 10 * i, 2000 + 10 * i + 5);
  }
  EXPECT_EQ(atmosphere_.QueuedWeather(), kEvents);
  // Frame() advances no hundredths, so each ClockAt leaves the clock on event i's start, and one
  // event takes force per frame.
  for (std::uint32_t i = 0; i < kEvents; ++i) {
    ClockAt(2000 + 10 * i);
    Frame();
    ASSERT_EQ(atmosphere_.Sky().weather.start, 2000 + 10 * i);
  }
  EXPECT_EQ(atmosphere_.QueuedWeather(), 0u);
}

// Words 7 and 9 carry float bits. Applying the parameters zeroes the day clock and the weather
// level and sets the ambient light back to step 15's entry.
TEST_F(WeatherTest, GlobalParamsResetTheClockAndLevelAndLightTheStep) {
  ClockAt(2000);
  Event(1, 1000, 3000);
  GlobalParamValues values;
  values.skyWords[3] = 4000;
  values.skyWords[7] = std::bit_cast<std::uint32_t>(0.005f);
  values.skyWords[9] = std::bit_cast<std::uint32_t>(0.0005f);
  atmosphere_.ApplyGlobalParams(values);
  const SkyState& sky = atmosphere_.Sky();
  EXPECT_EQ(sky.dayClock, 0u);
  EXPECT_EQ(sky.weatherLevel, 0.0f);
  EXPECT_EQ(sky.moonOrbitPeriod, 4000u);
  EXPECT_EQ(sky.nearCloudVelocity, 0.005f);
  EXPECT_EQ(sky.farCloudVelocity, 0.0005f);
  EXPECT_EQ(ambientDef_->intensity, AmbientTable[15]);
}

TEST_F(WeatherTest, AFlashWhitensTheSkyAndTheLightningStepGivesItBack) {
  // A draw of 0 gives the first thunder with a flash: the clear grey goes to 255, the ambient goes
  // to 1 and fog is switched off once.
  AttachBoard();
  lightningDraw_ = 0;
  ClockAt(2000);
  Event(2, 2000, 9000);
  Frame();
  EXPECT_EQ(sounds_.back(), kThunder);
  EXPECT_TRUE(atmosphere_.Lightning().gLightningFlash);
  EXPECT_EQ(atmosphere_.DayClock().gSkyClearColor, 255);
  EXPECT_EQ(ambientDef_->intensity, 1.0f);
  EXPECT_EQ(platform::glide::RecordedCallTexts(), std::vector<std::string>{"grFogMode(0)"});

  // With no day phase running, the step that ends the flash brings back the step's grey and
  // ambient (step 15: 0.96).
  platform::glide::StartRecording();
  Frame(0, 100);
  EXPECT_FALSE(atmosphere_.Lightning().gLightningFlash);
  EXPECT_EQ(atmosphere_.DayClock().gSkyClearColor, 172);
  EXPECT_EQ(ambientDef_->intensity, AmbientTable[15]);
  EXPECT_EQ(platform::glide::RecordedCallTexts(), std::vector<std::string>{"grFogMode(0)"});
  // The flash has already ended, so a later call does not end it again.
  EXPECT_FALSE(atmosphere_.EndLightningFlash(frameTime_ + 1));
}

// With a day phase running, the frame that ends the flash takes its grey, 180, and its full
// ambient from the phase rather than from the step table.
TEST_F(WeatherTest, ADayPhaseLightsTheFrameAfterAFlashItself) {
  lightningDraw_ = 0;
  // Full day, over the next 1000 hundredths.
  atmosphere_.SyncTime(Payload({2000, 2, 2000, 3000}));
  Event(2, 2000, 9000);
  Frame();
  EXPECT_EQ(atmosphere_.DayClock().gSkyClearColor, 255);
  Frame(0, 100);
  EXPECT_FALSE(atmosphere_.Lightning().gLightningFlash);
  EXPECT_EQ(atmosphere_.DayClock().gSkyClearColor, 180);
  EXPECT_EQ(ambientDef_->intensity, 1.0f);
}

// The flash starts at frame time 900000. Once the rain has ended, only EndLightningFlash ends it:
// 900100 is too early and 900101 ends it, restoring step 15's grey and ambient.
TEST_F(WeatherTest, TheFrameTickEndsAFlashThatOutlivedItsRain) {
  lightningDraw_ = 0;
  ClockAt(2000);
  Event(2, 2000, 2001);
  Frame();
  EXPECT_TRUE(atmosphere_.Lightning().gLightningFlash);
  // The rain ends in the next frame; no lightning step ends the flash.
  Frame(1, 50);
  EXPECT_EQ(InForce(), 0u);
  EXPECT_TRUE(atmosphere_.Lightning().gLightningFlash);
  EXPECT_FALSE(atmosphere_.EndLightningFlash(frameTime_ + 50));
  EXPECT_TRUE(atmosphere_.EndLightningFlash(frameTime_ + 51));
  EXPECT_EQ(atmosphere_.DayClock().gSkyClearColor, 172);
  EXPECT_EQ(ambientDef_->intensity, AmbientTable[15]);
  EXPECT_FALSE(atmosphere_.Lightning().gLightningFlash);
}

}  // namespace
