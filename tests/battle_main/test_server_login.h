// The game session logged in to a test server of its own, for the tests that play the session's
// frames against the server.
#pragma once

#include <gtest/gtest.h>

namespace testserver {
class TestServer;
}

// Starts the server on loopback with no script of its own and logs the session in to it as
// "pilot"; the session's quit flag is then clear.
testing::AssertionResult LogInToTestServer(testserver::TestServer& server);

// The session's game against `server`, ended as the scope is left, also when an assertion leaves
// the test early: the session's socket closed, the server stopped, the session's mailbox emptied,
// the frame time and the game parameters as at the start. Made before the login.
class ScopedTestServerGame {
 public:
  explicit ScopedTestServerGame(testserver::TestServer& server) : server_(server) {}
  ~ScopedTestServerGame();
  ScopedTestServerGame(const ScopedTestServerGame&) = delete;
  ScopedTestServerGame& operator=(const ScopedTestServerGame&) = delete;

 private:
  testserver::TestServer& server_;
};
