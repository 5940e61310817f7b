// The login: connect to the server named in the login block, send the login text and wait
// for the game parameters.
#pragma once

#include "battle/main/step_result.h"

struct LoginBlock;

// Done when logged in (the connection stays up), else failed. Every failure after the connection
// was opened closes it again, and every failure is said in a line of the game's log ("login
// failed: ...").
StepResult LoginToServer(const LoginBlock* block);
