// What a step of the session's start (the login, the world start and its parts) returns.
#pragma once

enum class StepResult {
  kDone,
  // The step reported why where it could and undid what it had to.
  kFailed,
};
