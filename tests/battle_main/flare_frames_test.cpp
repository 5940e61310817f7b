// Flares of other players' tanks as the server relays them, in the session's frames: each one
// flies, lights up while the others burn and burns out, and every frame between draws the sky,
// the arena lit by the burning flares and the cockpit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <optional>
#include <thread>

#include "base/byte_writer.h"
#include "battle/arena/flare.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank.h"
#include "battle/controls/input_event.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/main/game_session.h"
#include "battle/main/own_tank_row.h"
#include "battle/screens/design_screen.h"
#include "common/messages.h"
#include "platform/backend/display_backend.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/clock.h"
#include "tests/battle_main/test_server_login.h"
#include "tests/support/demo_world_session.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kOwnId = KIND_TANK | 4;
constexpr std::uint32_t kFirstTank = KIND_TANK | 1;
constexpr std::uint32_t kSecondTank = KIND_TANK | 2;
// A frame's step of the game's clock.
constexpr std::uint32_t kFrameMs = 50;
// The flares fired 1.5 s apart: each later one lights up while the earlier ones burn.
constexpr std::uint32_t kFlareInterval = 1500;

template <typename T>
std::size_t Count(LinkNode* list) {
  std::size_t count = 0;
  for (const T* member : ListMembers<T>(list)) {
    count += member != nullptr ? 1 : 0;
  }
  return count;
}

std::size_t LitFlares() {
  std::size_t lit = 0;
  for (const CFlare* flare : ListMembers<CFlare>(gFlareList)) {
    lit += flare->IsLit() ? 1 : 0;
  }
  return lit;
}

class FlareFramesTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::glide::SetSwapPacing(false);
    ASSERT_TRUE(world_.Started());
    ASSERT_TRUE(LogInToTestServer(server_));
    // The login waits on the real clock; the frames then take the game's time from this one.
    clock_.emplace(timeGetTime());
    scopedClock_.emplace(*clock_);
  }
  void TearDown() override { DeleteOwnTankRow(gGameSession); }

  // One frame, the game's clock a frame's step on.
  void Frame() {
    clock_->Advance(kFrameMs);
    gGameSession.Tick();
    ++frames_;
  }
  // Frames until `done`; the server's messages cross the loopback meanwhile. False when a
  // thousand frames have not done it (a hang guard far above a loaded run's need).
  template <typename Done>
  bool FramesUntil(Done done) {
    for (int i = 0; i < 1000; ++i) {
      Frame();
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // The server relays a flare that the tank dropped: its place, heading and pitch.
  void RelayFlare(std::uint32_t tank, float x, float y) {
    arena::ByteWriter flare;
    for (const float value : {x, y, 5.0f, 0.0f, 64.0f}) {
      flare.F32(value);
    }
    server_.Send(testserver::MakeTcpMessage(tank, MSG_FIRE_FLARES, flare.bytes()));
  }

  test_support::DemoWorldSession world_;
  std::optional<platform::VirtualClock> clock_;
  std::optional<platform::ScopedProcessClock> scopedClock_;
  testserver::TestServer server_{MakeServerParamWords(), MakeServerGlobalParamsPayload()};
  ScopedTestServerGame game_{server_};
  std::uint32_t frames_ = 0;
};

TEST_F(FlareFramesTest, FlaresLightUpWhileOthersBurnAndBurnOutBetweenDrawnFrames) {
  const float own[3] = {100.0f, 100.0f, 1.0f};
  server_.Send(testserver::MakePlayerTankCreate(kOwnId, 0, 0, "me", own, 0.0f));
  ASSERT_TRUE(FramesUntil([] { return gGameSession.ownTank != nullptr; }));
  PostInputEvent(*gGameSession.ownTank, {kInputKeyPress, kDesignLeaveKey});
  ASSERT_TRUE(FramesUntil([] { return gGameSession.ownTank->designScreenOpen == 0; }));
  for (const std::uint32_t id : {kFirstTank, kSecondTank}) {
    const float place[3] = {120.0f, id == kFirstTank ? 90.0f : 110.0f, 1.0f};
    server_.Send(testserver::MakeTankCreate(id, 0, 1, "other", place, 0.0f));
  }
  ASSERT_TRUE(FramesUntil([] { return Count<CTank>(gTankList) == 3; }));

  platform::ClearShownFrames();
  frames_ = 0;
  std::size_t mostLit = 0;
  const std::uint32_t droppers[] = {kFirstTank, kSecondTank, kFirstTank};
  for (std::size_t i = 0; i < std::size(droppers); ++i) {
    RelayFlare(droppers[i], 120.0f, 90.0f + 10.0f * static_cast<float>(i));
    ASSERT_TRUE(FramesUntil([i] { return Count<CFlare>(gFlareList) == i + 1; })) << "flare " << i;
    for (std::uint32_t ms = 0; ms < kFlareInterval; ms += kFrameMs) {
      Frame();
      mostLit = std::max(mostLit, LitFlares());
    }
  }
  ASSERT_TRUE(FramesUntil([&mostLit] {
    mostLit = std::max(mostLit, LitFlares());
    return Count<CFlare>(gFlareList) == 0;
  }));
  EXPECT_EQ(mostLit, 3u);
  // Every frame drew its view and was shown.
  EXPECT_EQ(platform::ShownFrameCount(), frames_);
}

}  // namespace
