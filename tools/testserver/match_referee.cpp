/*
 * Keeps a roster of tanks from the messages the server sends and turns the client's fight reports
 * into the server's answers, each with a delay. NoteSent must see a tank's creation before Answer
 * can act for it: creations from the session address add a tank with its opening pose, states
 * refresh its last pose, removals drop it, and hits passed to the player's tank are logged. Answer
 * dispatches hits, destructions and respawn requests to their handlers. A remote tank's
 * destruction and the player's own both go through Destroy, which updates the scores kept in
 * tanks_ and appends to events_.
 */
#include "tools/testserver/match_referee.h"

#include <algorithm>
#include <cstdio>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "common/messages.h"
#include "tools/testserver/catalogue_names.h"
#include "tools/testserver/match_lines.h"

namespace testserver {
namespace {

// The tank record: place and angles (12 bytes, as a state record starts), then at 44 the id.
constexpr std::size_t kRecordIdOffset = 44;
// Only the first 12 bytes of a creation become the tank's first state; the rest of the 36-byte
// state record stays zero.
constexpr std::size_t kPoseBytes = 12;
// A client's hit report is five 32-bit words: id, damage, sides, hitter, kind.
constexpr std::size_t kHitBytes = 20;
// The name follows the 4-byte id at offset 44.
constexpr std::size_t kRecordNameOffset = 48;

// Upper-case hex with a 0x prefix, so 26 gives "0x1A"; 16 bytes hold any 32-bit value with its
// prefix and NUL.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// The name after the record, up to its NUL.
std::string NameOf(std::span<const std::uint8_t> payload) {
  // A payload of 48 bytes or fewer gives an empty name; without a NUL the name runs to the
  // payload's end.
  std::string name;
  for (std::size_t i = kRecordNameOffset; i < payload.size() && payload[i] != 0; ++i) {
    name.push_back(static_cast<char>(payload[i]));
  }
  return name;
}

}  // namespace

void MatchReferee::NoteSent(std::uint32_t address, std::uint32_t type,
                            std::span<const std::uint8_t> payload) {
  // Creations count only from the session address and only when the payload reaches past the id's
  // four bytes; a shorter one stays out of the roster.
  if ((type == MSG_CREATE_TANK || type == MSG_CREATE_PLAYER_TANK) && address == kSessionAddress &&
      payload.size() >= kRecordIdOffset + 4) {
    arena::ByteReader reader(payload.subspan(kRecordIdOffset));
    Tank tank;
    tank.own = type == MSG_CREATE_PLAYER_TANK;
    tank.hitPoints = rules_.hitPoints;
    std::copy_n(payload.begin(), kPoseBytes, tank.firstState.begin());
    tank.lastState = tank.firstState;
    const std::uint32_t id = reader.U32();
    // A repeated id replaces the earlier tank, with its score and hit points reset.
    tanks_[id] = tank;
    events_.push_back((tank.own ? "player's tank " : "tank ") + Hex(id) + " \"" + NameOf(payload) +
                      "\" created");
  } else if (type == MSG_REMOVE_TANK && address == kSessionAddress && payload.size() >= 4) {
    const std::uint32_t id = arena::ByteReader(payload).U32();
    // Removing an id outside the roster logs nothing.
    if (tanks_.erase(id) != 0) {
      events_.push_back("tank " + Hex(id) + " removed");
    }
  } else if (type == MSG_TANK_HIT) {
    // Here the record is {damage, hitter, sides, kind} as MakeTankHit writes it, addressed to the
    // hit tank; only hits on the player's own tank are logged, and only when both words could be
    // read.
    const auto found = tanks_.find(address);
    arena::ByteReader reader(payload);
    const auto damage = static_cast<std::int32_t>(reader.U32());
    const std::uint32_t hitter = reader.U32();
    if (found != tanks_.end() && found->second.own && reader.ok()) {
      // A hitter that is no tank of the match is named by its kind (a recon gun, a tower).
      const std::optional<std::string_view> kind =
          tanks_.contains(hitter) ? std::nullopt : FindKindName(hitter);
      events_.push_back("hit of " + std::to_string(damage) + " on the player's tank " +
                        Hex(address) + " by " + Hex(hitter) +
                        (kind ? " (" + std::string(*kind) + ")" : std::string()));
    }
  } else if (type == MSG_TANK_STATE) {
    const auto found = tanks_.find(address);
    // A state shorter than the 36-byte record is ignored; a longer one keeps only its first 36
    // bytes.
    if (found != tanks_.end() && payload.size() >= found->second.lastState.size()) {
      std::copy_n(payload.begin(), found->second.lastState.size(), found->second.lastState.begin());
    }
  }
}

std::vector<MatchAnswer> MatchReferee::Answer(const ReceivedMessage& message) {
  switch (message.type) {
    case MSG_TANK_HIT:
      return AnswerHit(message.payload, message.atMs);
    case MSG_TANK_DESTROYED:
      return AnswerDestroyed(message.address, message.payload);
    case MSG_TANK_RESPAWN:
      return AnswerRespawn(message.address);
    default:
      // States, shots and damage levels are for the other players' clients: there are none.
      return {};
  }
}

std::vector<MatchAnswer> MatchReferee::AnswerHit(std::span<const std::uint8_t> payload,
                                                 std::uint32_t atMs) {
  // The client's record is {id, damage, sides, hitter, kind}, an order unlike the hit the server
  // passes on.
  if (payload.size() < kHitBytes) {
    return {};
  }
  arena::ByteReader reader(payload);
  const std::uint32_t id = reader.U32();
  const auto damage = static_cast<std::int32_t>(reader.U32());
  const std::uint32_t sides = reader.U32();
  const std::uint32_t hitter = reader.U32();
  const auto kind = static_cast<std::int32_t>(reader.U32());
  const auto found = tanks_.find(id);
  if (found == tanks_.end()) {
    return {};
  }
  Tank& tank = found->second;
  std::vector<MatchAnswer> answers;
  // The player's tank keeps no hit points here: its client decides its death and reports it
  // through MSG_TANK_DESTROYED.
  if (tank.own) {
    // The client reported a hit of its own shot on its own tank: the tank takes it as any hit.
    answers.push_back({0, MakeTankHit(id, damage, hitter, sides, kind)});
    return answers;
  }
  // deadUntilMs is 0 until a first destruction, so a fresh tank takes every hit.
  if (atMs < tank.deadUntilMs) {
    return answers;  // a wreck takes no more damage
  }
  // Each hit lowers the hit points and a negative damage raises them; with 100 points, hits of 60
  // and 40 leave 40 and then 0, which destroys the tank.
  tank.hitPoints -= damage;
  if (tank.hitPoints > 0) {
    return answers;
  }
  Destroy(id, tank, hitter, answers);
  events_.push_back("tank " + Hex(id) + " respawns " + std::to_string(rules_.respawnMs) +
                    " ms later");
  // The wreck window and full hit points are set together, so hits reported before the respawn is
  // due are ignored while the tank already counts as whole again.
  tank.deadUntilMs = atMs + rules_.respawnMs;
  tank.hitPoints = rules_.hitPoints;
  StateRecord standing = tank.lastState;
  // The respawn stands at the last reported pose with everything past it zeroed.
  std::fill(standing.begin() + kPoseBytes, standing.end(), 0);
  // The answers run in order: the destruction, the scores, then this respawn delayed by respawnMs.
  answers.push_back(
      {rules_.respawnMs, MakeTcpMessage(id, MSG_TANK_RESPAWN, {standing.begin(), standing.end()})});
  return answers;
}

std::vector<MatchAnswer> MatchReferee::AnswerDestroyed(std::uint32_t sender,
                                                       std::span<const std::uint8_t> payload) {
  const auto found = tanks_.find(sender);
  // ownDead makes a second destruction report before a respawn do nothing.
  if (found == tanks_.end() || !found->second.own || found->second.ownDead || payload.size() < 4) {
    return {};
  }
  std::vector<MatchAnswer> answers;
  found->second.ownDead = true;
  // The destroyer is the payload's first word.
  Destroy(sender, found->second, arena::ByteReader(payload).U32(), answers);
  return answers;
}

std::vector<MatchAnswer> MatchReferee::AnswerRespawn(std::uint32_t sender) {
  const auto found = tanks_.find(sender);
  // A respawn request with no destruction before it gets no answer.
  if (found == tanks_.end() || !found->second.own || !found->second.ownDead) {
    return {};
  }
  found->second.ownDead = false;
  events_.push_back("player's tank " + Hex(sender) + " respawns");
  const StateRecord& first = found->second.firstState;
  return {{0, MakeTcpMessage(sender, MSG_TANK_RESPAWN, {first.begin(), first.end()})}};
}

void MatchReferee::Destroy(std::uint32_t id, Tank& tank, std::uint32_t destroyer,
                           std::vector<MatchAnswer>& answers) {
  events_.push_back((tank.own ? "player's tank " : "tank ") + Hex(id) + " destroyed by " +
                    Hex(destroyer));
  arena::ByteWriter writer;
  writer.U32(destroyer);
  answers.push_back({0, MakeTcpMessage(id, MSG_TANK_DESTROYED, writer.Take())});
  // score[1] counts deaths; a kill by another tank in the roster adds to its kills and score,
  // while a tank destroying itself or a destroyer outside the roster changes only the victim's
  // score.
  ++tank.score[1];
  answers.push_back({0, ScoreOf(id)});
  const auto killer = tanks_.find(destroyer);
  if (killer != tanks_.end() && destroyer != id) {
    ++killer->second.score[0];
    ++killer->second.score[2];
    answers.push_back({0, ScoreOf(destroyer)});
  }
}

Action MatchReferee::ScoreOf(std::uint32_t id) const {
  arena::ByteWriter writer;
  // Four words in score order, kills, deaths, score, bounty; id must be in the roster, as at()
  // throws otherwise.
  for (const std::uint32_t value : tanks_.at(id).score) {
    writer.U32(value);
  }
  return MakeTcpMessage(id, MSG_TANK_SCORE, writer.Take());
}

}  // namespace testserver
