/*
 * Tests MatchReferee in two steps. First it notes what the server sent through NoteSent: tank
 * creates, drive states and removes. Then it feeds client messages through Answer and compares the
 * answers and the Events log. Each test builds a fresh three-tank arena with MakeArena, so the
 * player's tank kOwn and the remote tanks kRemote and kOther are known before any hit arrives.
 * Describe flattens answers into delay, address, type and 32-bit payload words, so a whole answer
 * list compares with one EXPECT_EQ. The numbers in the tests show that MatchRules is given as hit
 * points, then respawn delay in ms.
 */
#include "tools/testserver/match_referee.h"

#include <gtest/gtest.h>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "common/messages.h"
#include "tools/testserver/tank_lines.h"

namespace testserver {
namespace {

constexpr std::uint32_t kOwn = KIND_TANK | 4;
constexpr std::uint32_t kRemote = KIND_TANK | 1;
constexpr std::uint32_t kOther = KIND_TANK | 2;

// Builds with no parameter words, no record and port 0, so only literal payload items come out as
// written.
std::vector<std::uint8_t> Payload(const Action& action) {
  return BuildPayload(action.payload, PayloadSources{{}, {}, 0});
}

// Reads the payload as consecutive 32-bit words through ByteReader; a tail shorter than 4 bytes is
// dropped, so a 6-byte payload gives one word.
std::vector<std::uint32_t> Words(const Action& action) {
  const std::vector<std::uint8_t> bytes = Payload(action);
  arena::ByteReader reader(bytes);
  std::vector<std::uint32_t> words;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    words.push_back(reader.U32());
  }
  return words;
}

// Noting a sent action is how the referee learns of tanks and their last states before any Answer
// call.
void Note(MatchReferee& referee, const Action& action) {
  referee.NoteSent(action.address, action.type, Payload(action));
}

// The arena of the tests: the player's tank at (100, 50, 1) and two remote tanks.
MatchReferee MakeArena(MatchRules rules = {}) {
  MatchReferee referee(rules);
  const float own[3] = {100.0f, 50.0f, 1.0f};
  const float remote[3] = {200.0f, 60.0f, 1.0f};
  Note(referee, MakePlayerTankCreate(kOwn, 0, 0, "me", own, 64.0f));
  Note(referee, MakeTankCreate(kRemote, 2, 1, "red", remote, 0.0f));
  Note(referee, MakeTankCreate(kOther, 2, 2, "blue", remote, 0.0f));
  return referee;
}

// length is set from the encoded payload so header and payload agree; atMs is the arrival time
// that decides whether a respawn has come yet.
ReceivedMessage FromClient(std::uint32_t sender, std::uint32_t type,
                           std::initializer_list<std::uint32_t> words, std::uint32_t atMs = 0) {
  ReceivedMessage message;
  message.address = sender;
  message.type = type;
  message.payload = EncodeWords(words);
  message.length = static_cast<std::uint32_t>(message.payload.size());
  message.atMs = atMs;
  return message;
}

ReceivedMessage Hit(std::uint32_t target, std::uint32_t damage, std::uint32_t hitter,
                    std::uint32_t atMs = 0) {
  // Sent by the target itself, with five words: target, damage, a 1, the hitter and a 9; a relayed
  // hit repeats damage, hitter, 1 and 9 in that order.
  return FromClient(target, MSG_TANK_HIT, {target, damage, 1, hitter, 9}, atMs);
}

struct Sent {
  std::uint32_t delayMs;
  std::uint32_t address;
  std::uint32_t type;
  std::vector<std::uint32_t> words;
  bool operator==(const Sent&) const = default;
};

std::vector<Sent> Describe(const std::vector<MatchAnswer>& answers) {
  std::vector<Sent> sent;
  for (const MatchAnswer& answer : answers) {
    sent.push_back(
        {answer.delayMs, answer.action.address, answer.action.type, Words(answer.action)});
  }
  return sent;
}

// With 100 hit points, 60 and then 39 total 99, one short, so neither hit is answered.
TEST(MatchReferee, HitsBelowTheHitPointsAreNotAnswered) {
  MatchReferee referee = MakeArena({100, 3000});
  EXPECT_TRUE(referee.Answer(Hit(kRemote, 60, kOwn)).empty());
  EXPECT_TRUE(referee.Answer(Hit(kRemote, 39, kOwn)).empty());
}

// The hit that uses the hit points up destroys the tank, scores both and respawns the tank
// standing where its last state put it.
TEST(MatchReferee, TheHitThatUsesTheHitPointsUpDestroysScoresAndRespawns) {
  // The hits at 10 ms and 20 ms add 60 + 40 = 100, exactly the hit points, so the second hit
  // destroys.
  MatchReferee referee = MakeArena({100, 3000});
  const float at[3] = {210.0f, 70.0f, 1.5f};
  const std::vector<TankDriveStep> drive =
      MakeTankDrive(kRemote, {at[0], at[1], at[2], 220.0f, 70.0f, 1.5f}, 30.0f, 10.0f);
  // Only the first drive state is noted; its first 12 bytes are what the respawn state must copy.
  Note(referee, drive.front().action);
  EXPECT_TRUE(referee.Answer(Hit(kRemote, 60, kOwn, 10)).empty());
  const std::vector<MatchAnswer> answers = referee.Answer(Hit(kRemote, 40, kOwn, 20));
  ASSERT_EQ(answers.size(), 4u);
  const std::vector<Sent> sent = Describe(answers);
  EXPECT_EQ(sent[0], (Sent{0, kRemote, MSG_TANK_DESTROYED, {kOwn}}));
  EXPECT_EQ(sent[1], (Sent{0, kRemote, MSG_TANK_SCORE, {0, 1, 0, 0}}));
  EXPECT_EQ(sent[2], (Sent{0, kOwn, MSG_TANK_SCORE, {1, 0, 1, 0}}));
  // Only the respawn is delayed, by the rules' 3000 ms.
  EXPECT_EQ(sent[3].delayMs, 3000u);
  EXPECT_EQ(sent[3].address, kRemote);
  EXPECT_EQ(sent[3].type, MSG_TANK_RESPAWN);
  const std::vector<std::uint8_t> state = Payload(answers[3].action);
  ASSERT_EQ(state.size(), 36u);
  const std::vector<std::uint8_t> first = Payload(drive.front().action);
  // The respawn state is 36 bytes: the first 12 are copied from the last noted state and the rest
  // are zero.
  EXPECT_TRUE(std::equal(state.begin(), state.begin() + 12, first.begin()));
  EXPECT_TRUE(std::all_of(state.begin() + 12, state.end(), [](std::uint8_t b) { return b == 0; }));

  // The wreck takes no damage until the respawn; then the hit points are whole again.
  EXPECT_TRUE(referee.Answer(Hit(kRemote, 500, kOwn, 3019)).empty());
  // The respawn falls at 20 + 3000 = 3020 ms, so this 99 hit meets whole hit points and leaves 1,
  // and the 1-point hit from kOther at 3030 makes the second kill.
  EXPECT_TRUE(referee.Answer(Hit(kRemote, 99, kOwn, 3020)).empty());
  EXPECT_EQ(referee.Answer(Hit(kRemote, 1, kOther, 3030)).size(), 4u);
  // Events print addresses in hex, so kOwn reads 0x90004, and name the destroyer of each kill.
  EXPECT_EQ(referee.Events(), (std::vector<std::string>{
                                  "player's tank 0x90004 \"me\" created",
                                  "tank 0x90001 \"red\" created",
                                  "tank 0x90002 \"blue\" created",
                                  "tank 0x90001 destroyed by 0x90004",
                                  "tank 0x90001 respawns 3000 ms later",
                                  "tank 0x90001 destroyed by 0x90002",
                                  "tank 0x90001 respawns 3000 ms later",
                              }));
}

// The hits the server passes to the player's tank are told, with the kind of a hitter that is no
// tank of the match; those to other tanks are not.
TEST(MatchReferee, TellsTheHitsPassedToThePlayersTank) {
  MatchReferee referee = MakeArena();
  // Only events after the arena's three creates are compared.
  const std::size_t before = referee.Events().size();
  Note(referee, MakeDatagram(kOwn, MSG_TANK_HIT, EncodeWords({130, kRemote, 1, 10})));
  // A hitter whose kind has a name but is no tank of the match gets that name appended; 0x7F0001
  // gets none.
  Note(referee, MakeDatagram(kOwn, MSG_TANK_HIT, EncodeWords({8, KIND_RECON_GUN | 1, 3, 11})));
  Note(referee, MakeDatagram(kOwn, MSG_TANK_HIT, EncodeWords({9, 0x7F0001, 3, 11})));
  // This hit is passed to a remote tank, so it makes no event.
  Note(referee, MakeDatagram(kRemote, MSG_TANK_HIT, EncodeWords({130, kOwn, 1, 10})));
  Note(referee, MakeTankRemove(kOther));
  EXPECT_EQ(std::vector<std::string>(referee.Events().begin() + before, referee.Events().end()),
            (std::vector<std::string>{
                "hit of 130 on the player's tank 0x90004 by 0x90001",
                "hit of 8 on the player's tank 0x90004 by 0x160001 (KIND_RECON_GUN)",
                "hit of 9 on the player's tank 0x90004 by 0x7F0001", "tank 0x90002 removed"}));
}

TEST(MatchReferee, ThePlayersTankDiesWhenItsClientSaysSoAndRespawnsWhenItAsks) {
  MatchReferee referee = MakeArena();
  // A respawn request from a living tank is ignored.
  EXPECT_TRUE(referee.Answer(FromClient(kOwn, MSG_TANK_RESPAWN, {})).empty());  // alive
  const std::vector<Sent> died =
      Describe(referee.Answer(FromClient(kOwn, MSG_TANK_DESTROYED, {kRemote})));
  EXPECT_EQ(died, (std::vector<Sent>{{0, kOwn, MSG_TANK_DESTROYED, {kRemote}},
                                     {0, kOwn, MSG_TANK_SCORE, {0, 1, 0, 0}},
                                     {0, kRemote, MSG_TANK_SCORE, {1, 0, 1, 0}}}));
  // A second report while the tank is already dead is dropped.
  EXPECT_TRUE(referee.Answer(FromClient(kOwn, MSG_TANK_DESTROYED, {kRemote})).empty());
  EXPECT_EQ(referee.Events().back(), "player's tank 0x90004 destroyed by 0x90001");
  const std::vector<MatchAnswer> respawn = referee.Answer(FromClient(kOwn, MSG_TANK_RESPAWN, {}));
  ASSERT_EQ(respawn.size(), 1u);
  EXPECT_EQ(respawn[0].action.address, kOwn);
  EXPECT_EQ(respawn[0].action.type, MSG_TANK_RESPAWN);
  EXPECT_EQ(referee.Events().back(), "player's tank 0x90004 respawns");
  // The state opens with 16-bit values in 1/32 units: 100 * 32 = 3200, 50 * 32 = 1600, 1 * 32 = 32
  // and the created heading 64 * 32 = 2048.
  const std::vector<std::uint8_t> state = Payload(respawn[0].action);
  ASSERT_EQ(state.size(), 36u);
  arena::ByteReader reader(state);
  EXPECT_EQ(reader.U16(), 100 * 32);  // at its first place
  EXPECT_EQ(reader.U16(), 50 * 32);
  EXPECT_EQ(reader.U16(), 1 * 32);
  EXPECT_EQ(reader.U16(), 64 * 32);
}

// A fall (destroyer 0xFF0) counts a death and no kill.
TEST(MatchReferee, AFallScoresOnlyTheDeath) {
  MatchReferee referee = MakeArena();
  // Only the player's score goes out; no tank receives a destroyer's score.
  EXPECT_EQ(Describe(referee.Answer(FromClient(kOwn, MSG_TANK_DESTROYED, {0xFF0}))),
            (std::vector<Sent>{{0, kOwn, MSG_TANK_DESTROYED, {0xFF0}},
                               {0, kOwn, MSG_TANK_SCORE, {0, 1, 0, 0}}}));
}

TEST(MatchReferee, AHitOfTheClientsShotOnItsOwnTankGoesBackToTheTank) {
  MatchReferee referee = MakeArena();
  // The words are reordered to damage, hitter, 1, 9 and addressed back to kOwn.
  EXPECT_EQ(Describe(referee.Answer(Hit(kOwn, 30, kOwn))),
            (std::vector<Sent>{{0, kOwn, MSG_TANK_HIT, {30, kOwn, 1, 9}}}));
}

// What the match does not answer: the player's states, shots and damage levels (nobody to
// relay them to), messages about tanks it does not know, removed tanks, short records.
TEST(MatchReferee, WhatIsNotAnswered) {
  // With 10 hit points, every 50-point hit below would destroy a known tank, so any silence comes
  // from the target or the record, not from the damage.
  MatchReferee referee = MakeArena({10, 3000});
  Note(referee, MakeTankRemove(kOther));
  const ReceivedMessage quiet[] = {
      FromClient(kOwn, MSG_TANK_STATE, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
      FromClient(kOwn, MSG_TANK_FIRE, {1, 2, 3, 4, 5, 4}),
      FromClient(kOwn, MSG_TANK_DAMAGE_LEVEL, {2}),
      Hit(KIND_TANK | 7, 50, kOwn),
      Hit(kOther, 50, kOwn),
      FromClient(kRemote, MSG_TANK_HIT, {kRemote, 50, 1, kOwn}),
      FromClient(kRemote, MSG_TANK_DESTROYED, {kOwn}),
      FromClient(kRemote, MSG_TANK_RESPAWN, {}),
      FromClient(kOwn, MSG_TANK_DESTROYED, {}),
  };
  // The type is streamed in hex to show which message broke the expectation.
  for (const ReceivedMessage& message : quiet) {
    EXPECT_TRUE(referee.Answer(message).empty()) << std::hex << message.type;
  }
}

}  // namespace
}  // namespace testserver
