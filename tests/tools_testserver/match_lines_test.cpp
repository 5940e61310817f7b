/*
 * Tests the script lines that build tank messages: tank_fire_along, tank_hit and the match rules
 * line. Parse fails the test on a script error and then returns an empty Script. Payload builds an
 * action's bytes with empty payload sources so they can be read back field by field.
 */
#include "tools/testserver/match_lines.h"

#include <gtest/gtest.h>

#include <variant>

#include "base/byte_reader.h"
#include "common/messages.h"
#include "tools/testserver/script.h"

namespace testserver {
namespace {

std::vector<std::uint8_t> Payload(const Action& action) {
  return BuildPayload(action.payload, PayloadSources{{}, {}, 0});
}

Script Parse(const std::string& text) {
  auto parsed = ParseScript(text);
  EXPECT_TRUE(std::holds_alternative<Script>(parsed))
      << DescribeError(std::get<ScriptError>(parsed));
  return std::holds_alternative<Script>(parsed) ? std::get<Script>(parsed) : Script{};
}

// 20 units east, then 10 north, at 10 a second: a shot every 700 ms from where the tank is,
// from its barrel 1.25 units up, facing its way; the last no later than the path's end at 3 s.
TEST(MatchLines, ATankFiresAtIntervalsFromItsPlaceAlongThePath) {
  // The arguments are tank 3, the word 0x10008, a 700 ms interval, a speed of 10, and three
  // points. At 2200 ms the tank has gone 21 units: 20 east plus 1 north, facing heading 128. A
  // shot at 3600 ms would pass the path's end at 3000 ms, so five shots are made.
  const Script script =
      Parse("at 100 after MSG_SYSTEM_INFO tank_fire_along 3 0x10008 700 10 0 0 1 20 0 1 20 10 1");
  struct Expected {
    std::uint32_t atMs;
    float x, y, heading;
  };
  const Expected expected[] = {
      {100, 0, 0, 0}, {800, 7, 0, 0}, {1500, 14, 0, 0}, {2200, 20, 1, 128}, {2900, 20, 8, 128}};
  ASSERT_EQ(script.steps.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ScriptStep& step = script.steps[i];
    EXPECT_EQ(step.atMs, expected[i].atMs);
    EXPECT_EQ(step.afterType, MSG_SYSTEM_INFO);
    EXPECT_EQ(step.action.kind, Action::Kind::kUdp);
    EXPECT_EQ(step.action.address, KIND_TANK | 3);
    EXPECT_EQ(step.action.type, MSG_TANK_FIRE);
    const std::vector<std::uint8_t> bytes = Payload(step.action);
    // Five floats (x, y, height, heading and a zero) and then the passed word.
    ASSERT_EQ(bytes.size(), 24u);
    arena::ByteReader reader(bytes);
    EXPECT_NEAR(reader.F32(), expected[i].x, 1e-4);
    EXPECT_NEAR(reader.F32(), expected[i].y, 1e-4);
    // The path's height of 1 plus the barrel's 1.25.
    EXPECT_NEAR(reader.F32(), 2.25f, 1e-4);
    EXPECT_NEAR(reader.F32(), expected[i].heading, 1e-3);
    EXPECT_EQ(reader.F32(), 0.0f);
    EXPECT_EQ(reader.U32(), 0x10008u);
  }
}

// A path that outlasts the 32-bit times ends with the last time they reach.
TEST(MatchLines, FiringAlongAPathLongerThanTheTimesReachEndsWithThem) {
  // At 0.0001 units a second, the 1000-unit path lasts ten million seconds. Shots fall at 0, 1e9 …
  // 4e9 ms; the next, 5e9, would pass the 32-bit maximum of about 4.29e9.
  const std::vector<TankDriveStep> steps =
      MakeTankFireAlong(KIND_TANK | 1, 10, 1000000000, 0.0001f, {0, 0, 1, 1000, 0, 1});
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps.back().atMs, 4000000000u);
}

TEST(MatchLines, AHitIsTheRecordTheHitTankTakes) {
  // Tank 4 takes 35 from tank a (KIND_TANK | 0xA), followed by 3 and -1; the payload is these four
  // 32-bit words.
  const Script script = Parse("at 50 tank_hit 4 a 35 3 -1");
  ASSERT_EQ(script.steps.size(), 1u);
  const Action& action = script.steps[0].action;
  EXPECT_EQ(script.steps[0].atMs, 50u);
  EXPECT_EQ(action.kind, Action::Kind::kUdp);
  EXPECT_EQ(action.address, KIND_TANK | 4);
  EXPECT_EQ(action.type, MSG_TANK_HIT);
  const std::vector<std::uint8_t> bytes = Payload(action);
  ASSERT_EQ(bytes.size(), 16u);
  arena::ByteReader reader(bytes);
  EXPECT_EQ(reader.I32(), 35);
  EXPECT_EQ(reader.U32(), KIND_TANK | 0xA);
  EXPECT_EQ(reader.U32(), 3u);
  EXPECT_EQ(reader.I32(), -1);
}

TEST(MatchLines, TheMatchLineSetsTheRules) {
  // Without a match line the script sets no rules; "match 250 4000" gives 250 hit points and a
  // 4000 ms respawn.
  EXPECT_FALSE(Parse("at 0 close").match.has_value());
  const Script script = Parse("match 250 4000\nat 0 close");
  ASSERT_TRUE(script.match.has_value());
  EXPECT_EQ(script.match->hitPoints, 250);
  EXPECT_EQ(script.match->respawnMs, 4000u);
}

}  // namespace
}  // namespace testserver
