// The depot's light as the game session's frames show it: the day phase, the server's time of
// day, a lightning flash and the own tank's infra-red view set the ambient light, and the walls,
// the ground and a remote tank take it: darker at night, bright in a flash and at full light
// through the infra-red view. A burning flare's lamp lights the tank in the night.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "base/pixel16.h"
#include "battle/arena/flare.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank.h"
#include "battle/arena/tank_list.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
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
#include "tools/testserver/tank_lines.h"

namespace {

// Day phases of the server's MSG_TIME_BASE.
constexpr std::uint32_t kNight = 0;
constexpr std::uint32_t kDay = 2;
constexpr std::uint32_t kDusk = 3;

constexpr int kFrameWidth = 640;

// Rectangles of the 3D view from the depot's south start facing the platform: the grass on
// either side of the message box that the cockpit lays over the view's middle, the wall behind
// the platform with the pillars, the barriers and the ramp's top, and the view's left part,
// where a remote tank stands on the grass before the left pillar.
struct Area {
  int x;
  int y;
  int width;
  int height;
};
constexpr Area kGround[] = {{0, 165, 165, 95}, {475, 165, 165, 95}};
constexpr Area kWalls[] = {{0, 60, 640, 80}};
constexpr Area kTankSide{0, 60, 165, 200};
// The remote tank: the heavy chassis of the green team, turned a little toward the view.
constexpr std::uint32_t kRemoteTank = KIND_TANK | 5;
constexpr std::array<float, 3> kRemotePlace{-24.0f, -140.0f, 1.0f};
constexpr float kRemoteHeading = 40.0f;

// The light of the ground, of the walls and of the remote tank in a frame: the mean brightness
// (red + green + blue, 0 to 765) of their pixels.
struct Light {
  double ground = 0.0;
  double walls = 0.0;
  double tank = 0.0;
};

// Pixel indexes of a frame.
using Pixels = std::vector<std::size_t>;

int Brightness(const platform::Frame& frame, std::size_t pixel) {
  const std::uint32_t rgb =
      arena::Widen565(frame.pixels[2 * pixel] | frame.pixels[2 * pixel + 1] << 8);
  return static_cast<int>((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF));
}

double MeanBrightness(const platform::Frame& frame, const Pixels& pixels) {
  double sum = 0.0;
  for (const std::size_t pixel : pixels) {
    sum += Brightness(frame, pixel);
  }
  return sum / static_cast<double>(pixels.size());
}

// The pixels of the areas that `keep` keeps, in rows top first.
template <typename Keep>
Pixels AreaPixels(std::initializer_list<Area> areas, Keep keep) {
  Pixels pixels;
  for (const Area& area : areas) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const auto pixel = static_cast<std::size_t>(y * kFrameWidth + x);
        if (keep(pixel)) {
          pixels.push_back(pixel);
        }
      }
    }
  }
  return pixels;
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
  EXPECT_GE(shown.tank, share * reference.tank) << what << ": the tank";
}
void ExpectAtMost(const char* what, const Light& shown, const Light& reference, double share) {
  EXPECT_LE(shown.ground, share * reference.ground) << what << ": the ground";
  EXPECT_LE(shown.walls, share * reference.walls) << what << ": the walls";
  EXPECT_LE(shown.tank, share * reference.tank) << what << ": the tank";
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
    flareSpeed_ = GameParamTable[PARAM_FLARE_SPEED].value;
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
    const testserver::Action create =
        testserver::MakeTankCreate(kRemoteTank, 4, 1, "them", kRemotePlace.data(), kRemoteHeading);
    remote_ = CreateTankFromMessage(
        testserver::BuildPayload(create.payload, testserver::PayloadSources{}));
    ASSERT_NE(remote_, nullptr);
    FindRemoteTankPixels();
  }
  void TearDown() override {
    GameParamTable[PARAM_FLARE_SPEED].SetConfirmed(flareSpeed_);
    DeleteAllFlares();
    delete remote_;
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
  static std::optional<platform::Frame> ShownFrame() {
    std::optional<platform::Frame> frame = platform::LastShownFrame();
    if (!frame || frame->bitsPerPixel != 16 || frame->width != kFrameWidth) {
      ADD_FAILURE() << "no frame of 16-bit pixels, 640 a row, was shown";
      return std::nullopt;
    }
    return frame;
  }
  Light Shown() const {
    const std::optional<platform::Frame> frame = ShownFrame();
    if (!frame) {
      return {};
    }
    return {MeanBrightness(*frame, groundPixels_), MeanBrightness(*frame, wallPixels_),
            MeanBrightness(*frame, tankPixels_)};
  }

  // The remote tank's pixels are those of its side of the view that a day frame shows otherwise
  // while its parts are hidden, once the player's tank has come to rest and two frames in a row
  // show the areas below the sky, whose clouds drift, the same; the ground and the walls are the
  // pixels of their areas that the tank leaves.
  void FindRemoteTankPixels() {
    const Pixels below = AreaPixels({kTankSide, kGround[0], kGround[1], kWalls[0]},
                                    [](std::size_t) { return true; });
    const auto same = [&](const platform::Frame& a, const platform::Frame& b) {
      return std::ranges::all_of(
          below, [&](std::size_t pixel) { return Brightness(a, pixel) == Brightness(b, pixel); });
    };
    std::optional<platform::Frame> shown;
    std::optional<platform::Frame> last;
    // A hang guard far above the few frames the tank takes to settle on the ground.
    for (int frame = 0; frame < 200 && !(shown && last && same(*shown, *last)); ++frame) {
      last = std::move(shown);
      FrameInPhase(kDay);
      shown = ShownFrame();
    }
    ASSERT_TRUE(shown && last && same(*shown, *last)) << "the view never came to rest";
    remote_->HideParts();
    FrameInPhase(kDay);
    const std::optional<platform::Frame> hidden = ShownFrame();
    remote_->ShowParts();
    ASSERT_TRUE(hidden.has_value());
    tankPixels_ = AreaPixels({kTankSide}, [&](std::size_t pixel) {
      return Brightness(*shown, pixel) != Brightness(*hidden, pixel);
    });
    ASSERT_GE(tankPixels_.size(), 1000u) << "the remote tank shows too little of itself";
    const auto beside = [&](std::size_t pixel) {
      return !std::ranges::binary_search(tankPixels_, pixel);
    };
    groundPixels_ = AreaPixels({kGround[0], kGround[1]}, beside);
    wallPixels_ = AreaPixels({kWalls[0]}, beside);
  }

  platform::VirtualClock clock_{5000};
  platform::ScopedProcessClock scopedClock_{clock_};
  test_support::DemoWorldSession world_{test_support::DemoArena::kDepot};
  CPlayerTank* tank_ = nullptr;
  CTank* remote_ = nullptr;
  Pixels tankPixels_;
  Pixels groundPixels_;
  Pixels wallPixels_;
  std::uint32_t flareSpeed_ = 0;
};

// By day the walls, the ground and the tank are bright; half way through the dusk they have half
// the daylight, and at night almost none.
TEST_F(DepotLightTest, TheDayPhaseDarkensTheWallsTheGroundAndTheTankAtNight) {
  FrameInPhase(kDay);
  const Light day = Shown();
  FrameInPhase(kDusk);
  const Light dusk = Shown();
  FrameInPhase(kNight);
  const Light night = Shown();
  EXPECT_GT(day.ground, 200.0);
  EXPECT_GT(day.walls, 200.0);
  EXPECT_GT(day.tank, 200.0);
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

// In full rain at night most strikes flash: the frame of the flash shows the walls, the ground
// and the tank many times brighter than the night before the rain, and, through the rain's fog,
// with a good part of the day's light.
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

// The infra-red view holds the light at full through the night: the walls, the ground and the
// tank show as by day, while the server's night step, which the view does not hold, leaves them
// dark.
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

// At night a flare burning behind the player's tank, out of the view, lights the tank ahead with
// its lamp: the tank shows most of its daylight while the sky stays dark.
TEST_F(DepotLightTest, AFlaresLampLightsTheTankAtNight) {
  FrameInPhase(kDay);
  const Light day = Shown();
  FrameInPhase(kNight);
  const Light night = Shown();
  ASSERT_LE(night.tank, kDark * day.tank);
  GameParamTable[PARAM_FLARE_SPEED].SetConfirmed(0);
  LaunchFlare(0.0f, -215.0f, 5.0f, 0.0f, 0.0f);
  ASSERT_EQ(ListMembers<CFlare>(gFlareList).size(), 1u);
  const CFlare& flare = *ListMembers<CFlare>(gFlareList).front();
  // A hang guard far above the fuse's 50 frames.
  for (int frame = 0; frame < 500 && !flare.IsLit(); ++frame) {
    FrameInPhase(kNight);
  }
  ASSERT_TRUE(flare.IsLit());
  FrameInPhase(kNight);
  EXPECT_GE(Shown().tank, 0.5 * day.tank);
}

}  // namespace
