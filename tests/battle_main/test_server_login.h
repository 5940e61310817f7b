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
