// The server's side of a match, for scripts with a `match` line: it keeps the tanks the script
// put into the arena and answers what the client reports of the fighting as the game server
// does. A hit on a remote tank wears its hit points down; at none it is destroyed, both tanks'
// scores follow, and it respawns later where its last state put it. The player's tank dies
// when its client says so and respawns at its first place when its client asks. The player's
// states, shots and damage levels would go to the other players' clients; there are none here,
// so they go nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tools/testserver/action.h"
#include "tools/testserver/received_message.h"

namespace testserver {

struct MatchRules {
  std::int32_t hitPoints = 100;    // of each remote tank, at its creation and each respawn
  std::uint32_t respawnMs = 3000;  // from a remote tank's destruction to its respawn
};

// An answer and how long after the client's message it is due.
struct MatchAnswer {
  std::uint32_t delayMs = 0;
  Action action;
};

class MatchReferee {
 public:
  explicit MatchReferee(MatchRules rules) : rules_(rules) {}

  // Each message the server sends: tank creations, states and removals keep the roster.
  void NoteSent(std::uint32_t address, std::uint32_t type, std::span<const std::uint8_t> payload);
  // The answers to one message of the client.
  std::vector<MatchAnswer> Answer(const ReceivedMessage& message);
  // What happened in the match, a line each: tanks created and removed, hits passed to the
  // player's tank, destructions and respawns.
  const std::vector<std::string>& Events() const { return events_; }

 private:
  using StateRecord = std::array<std::uint8_t, 36>;
  struct Tank {
    bool own = false;
    bool ownDead = false;           // the player's tank, from its destruction to its respawn
    std::uint32_t deadUntilMs = 0;  // a remote tank's respawn, in the connection's time
    std::int32_t hitPoints = 0;
    StateRecord firstState{};  // the creation's place, standing
    StateRecord lastState{};
    std::array<std::uint32_t, 4> score{};  // kills, deaths, score, bounty
  };

  std::vector<MatchAnswer> AnswerHit(std::span<const std::uint8_t> payload, std::uint32_t atMs);
  std::vector<MatchAnswer> AnswerDestroyed(std::uint32_t sender,
                                           std::span<const std::uint8_t> payload);
  std::vector<MatchAnswer> AnswerRespawn(std::uint32_t sender);
  // Destroyed by `destroyer`: the destruction for the tank and the scores of both.
  void Destroy(std::uint32_t id, Tank& tank, std::uint32_t destroyer,
               std::vector<MatchAnswer>& answers);
  Action ScoreOf(std::uint32_t id) const;

  MatchRules rules_;
  std::map<std::uint32_t, Tank> tanks_;
  std::vector<std::string> events_;
};

}  // namespace testserver
