/*
 * Logs the game session in to a test server on loopback, and ends that game again in the guard's
 * destructor. LogInToTestServer starts the server with an empty script, fills a login block with
 * the port the server reports and turns each failing step into an assertion failure. The
 * destructor closes the socket before stopping the server, drains the session's mailbox, then
 * resets the frame time and the game parameters.
 */
#include "tests/battle_main/test_server_login.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <variant>

#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/main/game_session.h"
#include "battle/main/login.h"
#include "host/interface/host_record.h"
#include "tools/testserver/test_server.h"

testing::AssertionResult LogInToTestServer(testserver::TestServer& server) {
  auto script = testserver::ParseScript("");
  if (!std::holds_alternative<testserver::Script>(script)) {
    return testing::AssertionFailure() << "the empty script does not parse";
  }
  const std::optional<std::uint16_t> port =
      server.Start("127.0.0.1", 0, std::get<testserver::Script>(script));
  if (!port) {
    return testing::AssertionFailure() << server.Error();
  }
  LoginBlock block{};
  block.serverPort = *port;
  std::strcpy(block.serverHost, "127.0.0.1");
  std::strcpy(block.loginText, "pilot");
  if (LoginToServer(&block) != StepResult::kDone) {
    return testing::AssertionFailure() << "the login failed";
  }
  gGameSession.quitFlag = 0;
  return testing::AssertionSuccess();
}

ScopedTestServerGame::~ScopedTestServerGame() {
  gGameSession.netSocket.Close();
  server_.Stop();
  std::uint32_t length = 0;
  // Receives until nothing is left, so no message of this game reaches a later test's session.
  while (gGameSession.Receive(length) != nullptr) {
  }
  gFrameTime = 0;
  InitGameParams();
}
