// The atmosphere through the game session: every frame tick runs its step
// on the local clock, and the server's messages and the arena objects' particles reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "base/byte_writer.h"
#include "battle/core/arena_particles.h"
#include "battle/effects/weather_messages.h"
#include "battle/main/game_session.h"
#include "common/messages.h"
#include "platform/kernel/clock.h"
#include "tests/support/demo_world_session.h"

namespace {

void Post(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
  arena::ByteWriter writer;
  for (const std::uint32_t word : words) {
    writer.U32(word);
  }
  const std::vector<std::uint8_t> payload = writer.Take();
  CMailbox::PostAnonymous(kSessionAddress, type, static_cast<std::uint32_t>(payload.size()),
                          payload.data());
}

// The library's one particle pool, the session's atmosphere's.
CParticlePool& Pool() { return gGameSession.atmosphere.Particles(); }

// The session is the library's one: what earlier tests queued comes due, one event a frame, and
// leaves force at the end of the day clock.
void LetQueuedWeatherPass() {
  Post(MSG_TIME_BASE, {0xFFFFFFF0u, 0, 0, 1});
  gGameSession.DispatchMessages();
  do {
    gGameSession.atmosphere.UpdateAtmosphere(gFrameTime, false);
  } while (gWeatherQueue.GetCount() != 0);
  gGameSession.atmosphere.UpdateAtmosphere(gFrameTime, false);
}

TEST(AtmosphereTickTest, AQueuedFadeComesDueAndRunsFrameByFrame) {
  platform::VirtualClock clock(5000);
  platform::ScopedProcessClock scopedClock(clock);
  LetQueuedWeatherPass();
  // The day clock at 1000 with no phase running, and a fade in from 1100 to 1300.
  Post(MSG_TIME_BASE, {1000, 0, 0, 1});
  Post(MSG_WEATHER_EVENT, {1, 1100, 1300});
  gGameSession.Tick();
  const SkyState& sky = gGameSession.atmosphere.Sky();
  EXPECT_EQ(gWeatherQueue.GetCount(), 1u);
  EXPECT_EQ(sky.weather.type, 0u);

  // One second of local time is 100 hundredths of day clock.
  clock.Advance(1000);
  gGameSession.Tick();
  EXPECT_EQ(sky.dayClock, 1100u);
  EXPECT_EQ(gWeatherQueue.GetCount(), 0u);
  EXPECT_EQ(sky.weather.type, 1u);
  EXPECT_EQ(sky.weatherLevel, 0.0f);

  clock.Advance(1000);
  gGameSession.Tick();
  EXPECT_EQ(sky.weatherLevel, 0.5f);

  clock.Advance(1000);
  gGameSession.Tick();
  EXPECT_EQ(sky.weather.type, 0u);
  EXPECT_EQ(sky.weatherLevel, 0.5f);
}

// The day phase the server sets: the daylight of the phase, and
// the clear colour's grey that follows it.
TEST(AtmosphereTickTest, TheDayPhaseSetsTheSessionsDaylight) {
  platform::VirtualClock clock(5000);
  platform::ScopedProcessClock scopedClock(clock);
  LetQueuedWeatherPass();
  struct Case {
    const char* name;
    std::uint32_t dayClock;
    std::uint32_t phase;
    float daylight;
  };
  // Each phase runs from 0 to 2000 hundredths of a second.
  for (const Case& c : {Case{"night", 1000, 0, 0.0f}, Case{"dawn half way", 1000, 1, 0.5f},
                        Case{"day", 1000, 2, 1.0f}, Case{"dusk a quarter in", 500, 3, 0.75f}}) {
    Post(MSG_TIME_BASE, {c.dayClock, c.phase, 0, 2000});
    gGameSession.Tick();
    EXPECT_EQ(gGameSession.atmosphere.DayClock().gDaylight, c.daylight) << c.name;
  }
  // Night is darker than day.
  Post(MSG_TIME_BASE, {1000, 0, 0, 2000});
  gGameSession.Tick();
  const std::uint8_t nightGrey = gSkyClearColor;
  Post(MSG_TIME_BASE, {1000, 2, 0, 2000});
  gGameSession.Tick();
  EXPECT_LT(nightGrey, gSkyClearColor);
  // No phase running, for the tests after this one.
  Post(MSG_TIME_BASE, {1000, 0, 0, 1});
  gGameSession.Tick();
}

// The arena objects' bursts and a tower's sparks go to the session's particle pool: the pool's
// entries and its count grow together.
TEST(AtmosphereTickTest, TheArenaObjectsParticlesFillTheSessionsPool) {
  struct Case {
    const char* name;
    std::function<void()> emit;
  };
  const float top[3] = {0.0f, 0.0f, 10.0f};
  const float bottom[3] = {0.0f, 0.0f, 0.0f};
  const std::vector<Case> cases = {
      // An attempt whose offset falls outside the ball makes none: of 100, some make one.
      {"burst", [] { gArenaParticles.burst({.kind = 3, .attempts = 100, .maxLife = 5}); }},
      // Every tenth call brings a ring.
      {"sparks",
       [&] {
         for (int call = 0; call < 10; ++call) {
           gArenaParticles.sparks(top, bottom);
         }
       }},
  };
  const std::vector<Particle> saved = Pool().gParticles;
  const std::int32_t savedCount = Pool().gParticleCount;
  for (const Case& c : cases) {
    const auto Taken = [] {
      return std::ranges::count_if(Pool().gParticles,
                                   [](const Particle& p) { return p.kind != ParticleKind::kFree; });
    };
    const auto takenBefore = Taken();
    const std::int32_t countBefore = Pool().gParticleCount;
    c.emit();
    EXPECT_GT(Pool().gParticleCount, countBefore) << c.name;
    EXPECT_EQ(Taken() - takenBefore, Pool().gParticleCount - countBefore) << c.name;
  }
  Pool().gParticles = saved;
  Pool().gParticleCount = savedCount;
}

// The server's rain falls around the camera of a started world, in the session's pool, until the
// weather ends.
TEST(AtmosphereTickTest, TheServersRainFillsTheSessionsPoolUntilTheWeatherEnds) {
  test_support::DemoWorldSession world;
  ASSERT_TRUE(world.Started());
  const std::vector<Particle> saved = Pool().gParticles;
  const std::int32_t savedCount = Pool().gParticleCount;
  Post(MSG_TIME_BASE, {1000, 0, 0, 1});
  Post(MSG_WEATHER_EVENT, {kWeatherFull, 1000, 5000});
  gGameSession.DispatchMessages();
  EXPECT_EQ(Pool().gWeatherMode, WeatherMode::kRain);
  EXPECT_GE(Pool().gParticleCount, static_cast<std::int32_t>(CParticlePool::kRainDrops));
  EXPECT_EQ(Pool().gParticles.front().kind, ParticleKind::kRainDrop);
  Post(MSG_WEATHER_ENABLE, {0});
  gGameSession.DispatchMessages();
  EXPECT_EQ(Pool().gWeatherMode, WeatherMode::kNone);
  // No weather in force, for the tests after this one.
  Post(MSG_WEATHER_EVENT, {kWeatherNone, 1000, 1000});
  gGameSession.DispatchMessages();
  Pool().gParticles = saved;
  Pool().gParticleCount = savedCount;
}

// In full rain with the weather on, a strike comes at once and then every 10 to 20 seconds; most
// strikes flash, and the flash, a tenth of a second long, shows to the frame tick.
TEST(AtmosphereTickTest, TheLightningFlashShowsToTheFrameTick) {
  test_support::DemoWorldSession world;
  ASSERT_TRUE(world.Started());
  platform::VirtualClock clock(5000);
  platform::ScopedProcessClock scopedClock(clock);
  const std::vector<Particle> saved = Pool().gParticles;
  const std::int32_t savedCount = Pool().gParticleCount;
  Post(MSG_TIME_BASE, {1000, 0, 0, 1});
  Post(MSG_WEATHER_EVENT, {kWeatherFull, 1000, 0xFFFFFFF0u});
  Post(MSG_WEATHER_ENABLE, {1});
  int flashes = 0;
  for (int frame = 0; frame < 100 && flashes == 0; ++frame) {
    gGameSession.Tick();
    if (gLightningFlash) {
      ++flashes;
      // Over before a quick second strike (0.8 s) could come.
      clock.Advance(500);
      gGameSession.Tick();
      EXPECT_FALSE(gLightningFlash);
    }
    clock.Advance(5000);
  }
  EXPECT_EQ(flashes, 1);
  Post(MSG_WEATHER_ENABLE, {0});
  Post(MSG_WEATHER_EVENT, {kWeatherNone, 1000, 1000});
  gGameSession.DispatchMessages();
  Pool().gParticles = saved;
  Pool().gParticleCount = savedCount;
}

}  // namespace
