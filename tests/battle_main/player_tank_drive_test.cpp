// The player's tank driven by the keyboard against the test server: the headless backend plays an
// input script into the host's keyboard, the frames poll it, and the server sees the tank's state
// reports move and turn and its shot fired. Before the first loadout it reports nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "common/messages.h"
#include "platform/backend/headless_backend.h"
#include "platform/backend/input_script.h"
#include "platform/win32.h"
#include "tests/battle_main/design_screen_access.h"
#include "tests/battle_main/host_keyboard.h"
#include "tests/battle_main/test_server_login.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/hang_guard.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kOwnId = KIND_TANK | 4;
// The design screen's catalogue slot of the Mark I laser.
constexpr std::uint32_t kMarkILaserSlot = 15;
// The design screen's leave key, as its done button posts it: a press of Esc (scan code 1).
constexpr std::uint32_t kLeaveKey = 0x01;

// Up held for 1.5 s, Left held within it for 0.4 s, then Space held for 0.4 s; each step comes in
// a later frame than the one before, so that every key is seen down however slowly the frames
// come.
constexpr char kDriveScript[] =
    "0 key_down 0xC8\n"
    "+600 key_down 0xCB\n"
    "+400 key_up 0xCB\n"
    "+100 key_down 0x39\n"
    "+400 key_up 0xC8\n"
    "+1 key_up 0x39\n";

using test_support::kHangGuard;

// What a state report says of the tank: its x, y and heading (fixed point, units of 1/32).
struct Reported {
  std::int16_t x;
  std::int16_t y;
  std::int16_t heading;
};

std::vector<Reported> StateReports(const testserver::TestServer& server) {
  std::vector<Reported> reports;
  for (const testserver::ReceivedMessage& message : server.Received()) {
    if (message.type == MSG_TANK_STATE) {
      arena::ByteReader reader(message.payload);
      Reported report{};
      report.x = reader.I16();
      report.y = reader.I16();
      reader.Skip(2);
      report.heading = reader.I16();
      reports.push_back(report);
    }
  }
  return reports;
}

std::size_t CountOf(const testserver::TestServer& server, std::uint32_t type) {
  std::size_t count = 0;
  for (const testserver::ReceivedMessage& message : server.Received()) {
    count += message.type == type ? 1 : 0;
  }
  return count;
}

// Frames on the real clock for `ms` milliseconds, or until `done`.
template <typename Done>
bool TickFor(std::chrono::milliseconds ms, Done done) {
  const auto end = std::chrono::steady_clock::now() + ms;
  while (std::chrono::steady_clock::now() < end) {
    gGameSession.Tick();
    if (done()) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

TEST(PlayerTankDrive, TheKeyboardDrivesTurnsAndFiresTheTankOnTheWire) {
  test_support::DemoWorldSession world;
  ASSERT_TRUE(world.Started());
  testserver::TestServer server(MakeServerParamWords(), MakeServerGlobalParamsPayload());
  const ScopedTestServerGame game(server);
  ASSERT_TRUE(LogInToTestServer(server));
  ASSERT_TRUE(OpenHostKeyboard(*gHostRecord));

  const float place[3] = {100.0f, 100.0f, 1.0f};
  server.Send(testserver::MakePlayerTankCreate(kOwnId, 0, 0, "me", place, 0.0f));
  ASSERT_TRUE(TickFor(kHangGuard, [] { return gGameSession.ownTank != nullptr; }));
  CPlayerTank& tank = *gGameSession.ownTank;

  // On the design screen, past several report intervals: no state report yet.
  const std::uint32_t interval = gGameSession.globalParams.stateReportInterval;
  ASSERT_GT(interval, 0u);
  TickFor(std::chrono::milliseconds(3 * interval), [] { return false; });
  EXPECT_EQ(tank.designScreenOpen, 1u);
  EXPECT_EQ(CountOf(server, MSG_TANK_STATE), 0u);

  // The screen's vehicle: a Mark I laser; the screen's leave key applies it.
  ShowOnDesignScreen(0, {kMarkILaserSlot});
  PostInputEvent(tank, {kInputKeyPress, kLeaveKey});
  ASSERT_TRUE(TickFor(kHangGuard, [&tank] { return tank.designScreenOpen == 0; }));
  ASSERT_TRUE(TickFor(kHangGuard, [&server] { return CountOf(server, MSG_TANK_STATE) > 0; }));
  const Reported start = StateReports(server).back();

  platform::InputScript keys = platform::ParseInputScript(kDriveScript);
  ASSERT_TRUE(keys.errors.empty());
  auto backend =
      std::make_unique<platform::HeadlessBackend>(std::move(keys.steps), timeGetTime(), "");
  const platform::HeadlessBackend& script = *backend;
  std::unique_ptr<platform::DisplayBackend> previous =
      platform::SetDisplayBackend(std::move(backend));
  // Until the script is played and the tank's reports show the drive, the turn and the shot.
  Reported end{};
  const auto moved = [&start, &end] {
    return std::hypot(static_cast<float>(end.x - start.x) / 32.0f,
                      static_cast<float>(end.y - start.y) / 32.0f);
  };
  TickFor(kHangGuard, [&] {
    end = StateReports(server).back();
    return !script.NextEventTime() && moved() > 2.0f && end.heading != start.heading &&
           CountOf(server, MSG_TANK_FIRE) >= 1;
  });
  platform::SetDisplayBackend(std::move(previous));

  EXPECT_GT(moved(), 2.0f) << "from " << start.x << "," << start.y << " to " << end.x << ","
                           << end.y;
  EXPECT_NE(end.heading, start.heading);
  // The laser may fire again while the key is held.
  EXPECT_GE(CountOf(server, MSG_TANK_FIRE), 1u);

  CloseHostKeyboard(*gHostRecord);
}

}  // namespace
