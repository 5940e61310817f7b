// The end of a game against the test server runs also when an assertion leaves the test early,
// so that no later test meets the connection, the server's parameters or the frame time of it.

#include "tests/battle_main/test_server_login.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/main/game_session.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/test_server.h"

namespace {

// Words the defaults never hold, so that every row shows whether the server's word stayed.
std::array<std::uint32_t, GAME_PARAM_COUNT> ServerWords() {
  std::array<std::uint32_t, GAME_PARAM_COUNT> words{};
  for (std::uint32_t i = 0; i < words.size(); ++i) {
    words[i] = 0x2000 + i;
  }
  return words;
}

std::array<std::uint32_t, GAME_PARAM_COUNT> GameParamValues() {
  std::array<std::uint32_t, GAME_PARAM_COUNT> values{};
  for (std::size_t row = 0; row < values.size(); ++row) {
    values[row] = GameParamTable[row].value;
  }
  return values;
}

// Logs in, plays on to a frame time of its own and leaves at a failed assertion.
void LogInAndLeaveEarly() {
  testserver::TestServer server(ServerWords(), MakeServerGlobalParamsPayload());
  const ScopedTestServerGame game(server);
  ASSERT_TRUE(LogInToTestServer(server));
  ASSERT_TRUE(gGameSession.netSocket.IsConnected());
  ASSERT_EQ(GameParamTable[1].value, ServerWords()[1]);
  gFrameTime = 5000;
  ASSERT_TRUE(false) << "left early";
}

TEST(ScopedTestServerGame, EndsTheGameWhenAnAssertionLeavesEarly) {
  InitGameParams();
  const std::array<std::uint32_t, GAME_PARAM_COUNT> defaults = GameParamValues();
  EXPECT_FATAL_FAILURE(LogInAndLeaveEarly(), "left early");
  EXPECT_FALSE(gGameSession.netSocket.IsConnected());
  EXPECT_EQ(GameParamValues(), defaults);
  EXPECT_EQ(gFrameTime, 0u);
  std::uint32_t length = 0;
  EXPECT_EQ(gGameSession.Receive(length), nullptr);
}

}  // namespace
