// A script: what the test server does with one client, read from the text format of its README.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/testserver/action.h"
#include "tools/testserver/match_referee.h"

namespace testserver {

// One timed action. Its time counts from the moment the client's connection was accepted, or,
// with `afterType`, from the `afterCount`th arrival of a message of that type on the connection.
// With `unlessType`, a message of that type arrived before the step is due drops the step.
struct ScriptStep {
  std::uint32_t atMs = 0;
  std::optional<std::uint32_t> afterType;
  Action action;
  std::uint32_t afterCount = 1;
  std::optional<std::uint32_t> unlessType{};
};

// What the server does with one client: the standard login answer (unless switched off) and
// then the steps, in order of their times (steps due at the same moment in the order given).
struct Script {
  bool standardLogin = true;
  std::vector<ScriptStep> steps;
  // With a `match` line the server answers the client's hits, destructions and respawns.
  std::optional<MatchRules> match;
};

struct ScriptError {
  std::size_t line = 0;
  std::string message;
};

// "line N: message".
std::string DescribeError(const ScriptError& error);

// Reads the text format that tools/testserver/README.md describes; stops at the first bad line.
std::variant<Script, ScriptError> ParseScript(std::string_view text);

}  // namespace testserver
