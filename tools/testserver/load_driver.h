// The load test's server side: a crowd of remote tanks driven at once, a flood of garbage
// datagrams at the client's port and sync pings at a steady beat, played through a running
// TestServer for a fixed time.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "tools/testserver/action.h"
#include "tools/testserver/test_server.h"

namespace testserver {

struct LoadPlan {
  std::uint32_t tanks = 64;
  std::uint32_t statesPerSecond = 30;
  std::uint32_t garbagePerSecond = 20000;
  std::uint32_t durationMs = 20000;
  std::uint32_t pingIntervalMs = 100;
  // How long the answers are waited for at most once the server has sent the whole load: the
  // game answers at its next frame, which a busy machine may hold back.
  std::uint32_t answerWaitMs = 30000;
  // The remote tanks' ids are KIND_TANK + firstInstance, + firstInstance + 1 ...
  std::uint32_t firstInstance = 0x10;
};

// The kinds of garbage, sent in turn. Each is one the client must drop or ignore without harm;
// the two that carry MSG_QUIT would end the game if the client took them.
enum class GarbageKind : std::uint32_t {
  kShort,           // fewer bytes than a datagram header
  kOverlong,        // a header announcing more payload than the datagram carries
  kForeignQuit,     // MSG_QUIT from another host than the server's
  kStaleQuit,       // MSG_QUIT with a sequence behind the client's last accepted one
  kUnknownType,     // a type the catalogue does not know, to the session, from the other port
  kUnknownAddress,  // a tank state to an address no object bears
  kShortState,      // a tank state to a driven tank, shorter than the state record
  kCount,
};

// Garbage datagram number `n` (its kind is n modulo the kinds), with random bytes from `random`.
// `tank` is a driven tank's id, for the kinds that name one.
Action MakeGarbage(std::uint32_t n, std::uint32_t tank, std::mt19937& random);

struct LoadReport {
  std::uint32_t statesSent = 0;
  std::uint32_t garbageSent = 0;
  // Per sync ping of the plan's time, the milliseconds from its send to the first answer of the
  // client's after it (the game answers all the pings before a frame at once, and a closing
  // ping's answer stands for those whose own was lost); nothing when none had come the plan's
  // answer wait after the whole load had been sent.
  std::vector<std::optional<std::uint32_t>> pingAnswerMs;
  // From the start until the server had sent the whole load, pings included.
  std::uint32_t elapsedMs = 0;
  // Whether the server sent the whole load before the client went or the server's wait ended.
  bool loadSent = false;
};

// Plays the plan through the connected `server` from now on, on the calling thread (the pings
// and their answers on two more): MSG_CREATE_TANK for each tank at once, then for the plan's
// time each tank's states while it circles its own spot of the arena, the garbage spread evenly
// over each second and a sync ping at each interval; then closing pings at the same beat until
// one is answered after the last of those. The tanks stay.
LoadReport RunLoad(TestServer& server, const LoadPlan& plan);

}  // namespace testserver
