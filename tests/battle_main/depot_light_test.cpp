// The depot's light as the game session's frames show it: the day phase, the server's time of
// day, a lightning flash and the own tank's infra-red view set the ambient light, and the walls
// and the ground take it: darker at night, bright in a flash and at full light through the
// infra-red view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "base/pixel16.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/effects/weather_messages.h"
#include "battle/main/game_session.h"
#include "battle/main/own_tank_row.h"
#include "battle/screens/design_screen.h"
#include "battle/screens/equipment_catalogue.h"
#include "common/messages.h"
#include "platform/backend/display_backend.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/clock.h"
#include "tests/battle_main/server_player_tank.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/word_payload.h"

namespace {

// Day phases of the server's MSG_TIME_BASE.
constexpr std::uint32_t kNight = 0;
constexpr std::uint32_t kDay = 2;
constexpr std::uint32_t kDusk = 3;

// Rectangles of the 3D view from the depot's south start facing the platform: the grass on
// either side of the message box that the cockpit lays over the view's middle, and the wall
// behind the platform with the pillars, the barriers and the ramp's top.
struct Area {
  int x;
  int y;
  int width;
  int height;
};
constexpr Area kGround[] = {{0, 165, 165, 95}, {475, 165, 165, 95}};
constexpr Area kWalls[] = {{0, 60, 640, 80}};

// The light of the ground and of the walls in a frame: the mean brightness (red + green + blue,
// 0 to 765) of their areas' pixels.
struct Light {
  double ground = 0.0;
  double walls = 0.0;
};

double MeanBrightness(const platform::Frame& frame, std::initializer_list<Area> areas) {
  double sum = 0.0;
  int pixels = 0;
  for (const Area& area : areas) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const auto at = 2 * static_cast<std::size_t>(y * frame.width + x);
        const std::uint32_t rgb = arena::Widen565(frame.pixels[at] | frame.pixels[at + 1] << 8);
        sum += (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF);
        ++pixels;
      }
    }
  }
  return sum / pixels;
}

void Post(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
  const std::vector<std::uint8_t> payload = test_support::WordPayload(words);
  CMailbox::PostAnonymous(kSessionAddress, type, static_cast<std::uint32_t>(payload.size()),
                          payload.data());
}

// Fails unless each area's light in `shown` is at least, or at most, `share` times its light
// in `reference`.
void ExpectAtLeast(const char* what, const Light& shown, const Light& reference, double share) {
  EXPECT_GE(shown.ground, share * reference.ground) << what << ": the ground";
  EXPECT_GE(shown.walls, share * reference.walls) << what << ": the walls";
}
void ExpectAtMost(const char* what, const Light& shown, const Light& reference, double share) {
  EXPECT_LE(shown.ground, share * reference.ground) << what << ": the ground";
  EXPECT_LE(shown.walls, share * reference.walls) << what << ": the walls";
}
// Dark is a tenth of the light or less; the same light is within 2 %.
constexpr double kDark = 0.1;
void ExpectSameLight(const char* what, const Light& shown, const Light& reference) {
  ExpectAtLeast(what, shown, reference, 0.98);
  ExpectAtMost(what, shown, reference, 1.02);
}

class DepotLightTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::glide::SetSwapPacing(false);
    ASSERT_TRUE(world_.Started());
    // The cockpit's pictures, in the working folder the session reads.
    std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / "game.r3x", "game.r3x");
    tank_ = CreateServersPlayerTank({0.0f, -200.0f, 1.0f}, 128.0f);
    ASSERT_NE(tank_, nullptr);
    PostInputEvent(*tank_, {kInputKeyPress, kDesignLeaveKey});
    // No weather left by earlier tests thickens the fog.
    gGameSession.atmosphere.Sky().weatherLevel = 0.0f;
    Frames(2);
    ASSERT_EQ(tank_->designScreenOpen, 0u);
  }
  void TearDown() override {
    // No weather, no phase running and the session's first time-of-day step with its light,
    // for the tests after these.
    Post(MSG_WEATHER_ENABLE, {0});
    Post(MSG_WEATHER_EVENT, {kWeatherNone, 1000, 1000});
    Post(MSG_TIME_BASE, {1000, kNight, 0, 1});
    Post(MSG_TIME_OF_DAY, {15, 15, 0, 0, 0, 0});
    gGameSession.DispatchMessages();
    gGameSession.atmosphere.Sky().weatherLevel = 0.0f;
    DeleteOwnTankRow(gGameSession);
    std::uint32_t length = 0;
    while (gGameSession.netSocket.Receive(length) != nullptr) {
    }
  }

  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      clock_.Advance(20);
      gGameSession.Tick();
    }
  }
  // A frame in a day phase running from 0 to 2000 hundredths of a second, half way through.
  void FrameInPhase(std::uint32_t phase) {
    Post(MSG_TIME_BASE, {1000, phase, 0, 2000});
    Frames(1);
  }
  // A frame with no phase running, at the server's time-of-day step.
  void FrameAtStep(std::uint32_t step) {
    Post(MSG_TIME_BASE, {1000, kNight, 0, 1});
    Post(MSG_TIME_OF_DAY, {step, step, 0, 0, 0, 0});
    Frames(1);
  }
  void ToggleInfraRed() {
    PostInputEvent(*tank_, {kInputCommand, kCommandNightVision});
    tank_->ProcessMessages();
  }
  static Light Shown() {
    const std::optional<platform::Frame> frame = platform::LastShownFrame();
    if (!frame || frame->bitsPerPixel != 16) {
      ADD_FAILURE() << "no frame of 16-bit pixels was shown";
      return {};
    }
    return {MeanBrightness(*frame, {kGround[0], kGround[1]}), MeanBrightness(*frame, {kWalls[0]})};
  }

  platform::VirtualClock clock_{5000};
  platform::ScopedProcessClock scopedClock_{clock_};
  test_support::DemoWorldSession world_{test_support::DemoArena::kDepot};
  CPlayerTank* tank_ = nullptr;
};

// By day the walls and the ground are bright; half way through the dusk they have half the
// daylight, and at night almost none.
TEST_F(DepotLightTest, TheDayPhaseDarkensTheWallsAndTheGroundAtNight) {
  FrameInPhase(kDay);
  const Light day = Shown();
  FrameInPhase(kDusk);
  const Light dusk = Shown();
  FrameInPhase(kNight);
  const Light night = Shown();
  EXPECT_GT(day.ground, 200.0);
  EXPECT_GT(day.walls, 200.0);
  ExpectAtLeast("dusk", dusk, day, 0.25);
  ExpectAtMost("dusk", dusk, day, 0.75);
  ExpectAtMost("night", night, day, kDark);
}

// Between phases the server's time-of-day step sets the light: step 44 is full night, step 14
// full day, as bright as the day phase.
TEST_F(DepotLightTest, TheTimeOfDayStepSetsTheLightBetweenPhases) {
  FrameInPhase(kDay);
  const Light day = Shown();
  FrameAtStep(44);
  ExpectAtMost("step 44", Shown(), day, kDark);
  FrameAtStep(14);
  ExpectSameLight("step 14", Shown(), day);
}

// In full rain at night most strikes flash: the frame of the flash shows the walls and the
// ground many times brighter than the night before the rain, and, through the rain's fog, with
// a good part of the day's light.
TEST_F(DepotLightTest, ALightningFlashLightsTheNight) {
  FrameInPhase(kDay);
  const Light day = Shown();
  FrameInPhase(kNight);
  const Light night = Shown();
  Post(MSG_WEATHER_EVENT, {kWeatherFull, 1000, 0xFFFFFFF0u});
  Post(MSG_WEATHER_ENABLE, {1});
  std::optional<Light> flash;
  // A strike comes at once and then every 10 to 20 seconds.
  for (int strike = 0; strike < 20 && !flash; ++strike) {
    Frames(1);
    if (gLightningFlash) {
      flash = Shown();
    }
    clock_.Advance(20000);
  }
  ASSERT_TRUE(flash.has_value()) << "no strike of 20 flashed";
  ExpectAtLeast("flash", *flash, night, 4.0);
  ExpectAtLeast("flash", *flash, day, 0.25);
}

// The infra-red view holds the light at full through the night: the walls and the ground show
// as by day, while the server's night step, which the view does not hold, leaves them dark.
TEST_F(DepotLightTest, TheInfraRedViewShowsTheNightAtFullLight) {
  FrameInPhase(kDay);
  const Light day = Shown();
  tank_->modules[kInfraRedModule] =
      &*std::ranges::find(kModuleCatalogue, std::string_view("Infra-red"), &ModuleEntry::name);
  ToggleInfraRed();
  ASSERT_EQ(tank_->infraRedOn, 1u);
  FrameInPhase(kNight);
  const Light infraRed = Shown();
  FrameAtStep(44);
  const Light nightStep = Shown();
  ToggleInfraRed();
  ExpectSameLight("infra-red at night", infraRed, day);
  ExpectAtMost("infra-red at step 44", nightStep, infraRed, kDark);
}

}  // namespace
