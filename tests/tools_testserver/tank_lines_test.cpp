/*
 * Checks that the tank lines of a script, and the Make builders behind them, write payloads the
 * client's readers decode. ParseTankCreateRecord reads creates back and ReadTankState reads drive
 * states. Parse fails the test but still returns an empty Script, so each test reaches its own
 * size checks. The tests also pin the wire's 16-bit 1/32-unit range: script lines refuse values
 * outside it, while the builders hold such values at its ends.
 */
#include "tools/testserver/tank_lines.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "base/byte_reader.h"
#include "battle/arena/tank_records.h"
#include "common/messages.h"
#include "tools/testserver/script.h"

namespace testserver {
namespace {

// Only literal items: no parameter words, no record and port 0.
std::vector<std::uint8_t> Payload(const Action& action) {
  return BuildPayload(action.payload, PayloadSources{{}, {}, 0});
}

Script Parse(const std::string& text) {
  auto parsed = ParseScript(text);
  EXPECT_TRUE(std::holds_alternative<Script>(parsed))
      << DescribeError(std::get<ScriptError>(parsed));
  // Returning an empty Script on failure lets the following ASSERT on the step count report the
  // problem instead of crashing.
  return std::holds_alternative<Script>(parsed) ? std::get<Script>(parsed) : Script{};
}

// The records the server writes are the ones the client's tank reads.
TEST(TankLines, ACreatedTankIsReadBackByTheClientsRecord) {
  const Script script =
      Parse("at 10 after MSG_SYSTEM_INFO tank_create 5 2 1 \"Ann\" 100 50 1.5 64");
  ASSERT_EQ(script.steps.size(), 1u);
  const ScriptStep& step = script.steps[0];
  EXPECT_EQ(step.atMs, 10u);
  EXPECT_EQ(step.afterType, MSG_SYSTEM_INFO);
  EXPECT_EQ(step.action.kind, Action::Kind::kTcp);
  // A tank create goes over TCP to the session address, with the tank's id in the payload:
  // KIND_TANK | 5 for id 5.
  EXPECT_EQ(step.action.address, kSessionAddress);
  EXPECT_EQ(step.action.type, MSG_CREATE_TANK);
  const std::optional<TankCreateRecord> record = ParseTankCreateRecord(Payload(step.action));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, KIND_TANK | 5);
  EXPECT_EQ(record->chassis, 2u);
  EXPECT_EQ(record->team, 1u);
  EXPECT_EQ(record->name, "Ann");
  EXPECT_EQ(record->position[0], 100.0f);
  EXPECT_EQ(record->position[2], 1.5f);
  EXPECT_EQ(record->angles[0], 64.0f);
}

// The player's own tank: the same record under the message that creates the client's tank.
TEST(TankLines, ThePlayersTankIsCreatedWithItsOwnMessage) {
  const Script script = Parse("at 0 player_tank_create 9 1 3 \"Me\" 200 210 1 32");
  ASSERT_EQ(script.steps.size(), 1u);
  EXPECT_EQ(script.steps[0].action.address, kSessionAddress);
  EXPECT_EQ(script.steps[0].action.type, MSG_CREATE_PLAYER_TANK);
  const std::optional<TankCreateRecord> record =
      ParseTankCreateRecord(Payload(script.steps[0].action));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, KIND_TANK | 9);
  EXPECT_EQ(record->team, 3u);
  EXPECT_EQ(record->name, "Me");
  EXPECT_EQ(record->position[1], 210.0f);
  EXPECT_EQ(record->angles[0], 32.0f);
}

TEST(TankLines, ADriveIsAStreamOfStatesAlongThePath) {
  const Script script = Parse("at 100 tank_drive 5 30 10 0 0 1 20 0 1 20 10 1");
  // 20 units and 10 units at 10 a second, 30 states a second, and the last one standing.
  ASSERT_EQ(script.steps.size(), 60u + 30u + 1u);
  // Declared outside the loop so that afterwards it holds the last state.
  TankStateRecord record{};
  for (std::size_t i = 0; i < script.steps.size(); ++i) {
    const ScriptStep& step = script.steps[i];
    EXPECT_EQ(step.action.kind, Action::Kind::kUdp);
    EXPECT_EQ(step.action.address, KIND_TANK | 5);
    EXPECT_EQ(step.action.type, MSG_TANK_STATE);
    const std::vector<std::uint8_t> bytes = Payload(step.action);
    ASSERT_EQ(bytes.size(), kTankStateRecordSize);
    // States are 1000/30 ms apart starting at 100 ms; the 1.5 ms margin allows for rounding to
    // whole milliseconds.
    EXPECT_NEAR(static_cast<double>(step.atMs), 100.0 + 1000.0 * static_cast<double>(i) / 30.0,
                1.5);
    std::copy(bytes.begin(), bytes.end(), record.begin());
    const TankState state = ReadTankState(record);
    // State 30 is one second into the first 20-unit leg: x is about 10, the tank moves along +x at
    // 10, and the heading is 0.
    if (i == 30) {
      EXPECT_NEAR(state.position[0], 10.0f, 0.1f);
      EXPECT_EQ(state.momentum[0], 10.0f);
      EXPECT_EQ(state.angles[0], 0.0f);
    }
    // State 75 is 15 states, half a second, into the second leg: y is about 5, the tank moves
    // along +y at 10, and the heading is 128.
    if (i == 75) {
      EXPECT_NEAR(state.position[1], 5.0f, 0.1f);
      EXPECT_EQ(state.momentum[1], 10.0f);
      EXPECT_EQ(state.angles[0], 128.0f);
    }
  }
  // The final state stands exactly on the last point with no momentum.
  EXPECT_EQ(ReadTankState(record).position[1], 10.0f);
  EXPECT_EQ(ReadTankState(record).momentum[1], 0.0f);
}

TEST(TankLines, FireAndRemove) {
  const Script script = Parse("at 0 tank_fire 5 10 1 2 3 4 5\nat 5 tank_remove 5");
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].action.type, MSG_TANK_FIRE);
  const std::vector<std::uint8_t> fire = Payload(script.steps[0].action);
  arena::ByteReader reader(fire);
  // The payload is five floats and then the 32-bit word 10: 1.0 first, 5.0 after skipping three,
  // 24 bytes in all.
  EXPECT_EQ(reader.F32(), 1.0f);
  reader.Skip(12);
  EXPECT_EQ(reader.F32(), 5.0f);
  EXPECT_EQ(reader.U32(), 10u);
  EXPECT_EQ(fire.size(), 24u);
  EXPECT_EQ(script.steps[1].action.type, MSG_REMOVE_TANK);
  EXPECT_EQ(arena::ByteReader(Payload(script.steps[1].action)).U32(), KIND_TANK | 5);
}

// A value the wire's 16-bit 1/32 units cannot hold is refused by the script line, with the
// value; written directly, it goes as the nearer end of the wire, NaN as 0.
struct WireValue {
  float value;
  bool fits;
  float sent;
};

TEST(TankLines, ValuesPastTheWireAreRefusedOrHeldAtItsEnds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One step is 1/32, so 1023.96875 (32767/32) is the top and -1024 the bottom. -1024.03 still
  // counts as fitting but -1024.04 does not. Built directly, a value past either end goes as that
  // end, and NaN goes as 0.
  for (const WireValue& wire :
       {WireValue{0.0f, true, 0.0f}, WireValue{-1024.0f, true, -1024.0f},
        WireValue{1023.96875f, true, 1023.96875f}, WireValue{-1024.03f, true, -1024.0f},
        WireValue{1024.0f, false, 1023.96875f}, WireValue{-1024.04f, false, -1024.0f},
        WireValue{FLT_MAX, false, 1023.96875f}, WireValue{-inf, false, -1024.0f},
        WireValue{nan, false, 0.0f}}) {
    SCOPED_TRACE(wire.value);
    EXPECT_EQ(FitsWire(wire.value), wire.fits);
    const float place[3] = {wire.value, 0.0f, 0.0f};
    const std::optional<TankCreateRecord> record =
        ParseTankCreateRecord(Payload(MakeTankCreate(KIND_TANK | 1, 0, 0, "x", place, wire.value)));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->position[0], wire.sent);
    EXPECT_EQ(record->angles[0], wire.sent);
  }
  // Each line holds one value outside the range (a position, a heading, a speed or a drive point)
  // and must be refused with the range in its message.
  for (const char* text :
       {"at 0 tank_create 5 2 1 \"Ann\" 1024 2 3 4", "at 0 tank_create 5 2 1 \"Ann\" 1 2 3 nan",
        "at 0 player_tank_create 5 2 1 \"Ann\" 1 -inf 3 4", "at 0 tank_drive 5 30 1024 0 0 1 5 5 1",
        "at 0 tank_drive 5 30 10 0 0 1 1030 0 1", "at 0 tank_drive 5 30 10 0 0 1 5 -2000 1"}) {
    auto parsed = ParseScript(text);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << text;
    EXPECT_NE(std::get<ScriptError>(parsed).message.find(
                  "lies outside the wire's 1/32 units (-1024 to 1023.96875)"),
              std::string::npos)
        << std::get<ScriptError>(parsed).message;
  }
}

// A point given twice in a row is a leg of no length: the states go on from it, every value a
// number.
TEST(TankLines, APointGivenTwiceAddsNoStates) {
  const Script script = Parse("at 0 tank_drive 5 30 10 0 0 1 20 0 1 20 0 1 20 10 1");
  // The count is the same 91 states as without the repeated point, so the zero-length leg adds
  // none.
  ASSERT_EQ(script.steps.size(), 60u + 30u + 1u);
  float x = 0.0f;
  float y = 0.0f;
  for (const ScriptStep& step : script.steps) {
    TankStateRecord record{};
    const std::vector<std::uint8_t> bytes = Payload(step.action);
    std::copy(bytes.begin(), bytes.end(), record.begin());
    const TankState state = ReadTankState(record);
    // Momentum stays within the speed of 10; a NaN would fail this check and the ones below, since
    // every comparison with NaN is false.
    EXPECT_LE(std::abs(state.momentum[0]) + std::abs(state.momentum[1]), 10.0f);
    // Along the path, never back.
    EXPECT_GE(state.position[0], x);
    EXPECT_GE(state.position[1], y);
    x = state.position[0];
    y = state.position[1];
  }
}

TEST(TankLines, BadLinesNameTheirLine) {
  // The cases: an unquoted name, a drive with one point, rate 0, too few fire values, a missing id
  // and an id of 10000.
  for (const char* text : {"at 0 tank_create 5 2 1 Ann 1 2 3 4", "at 0 tank_drive 5 30 10 0 0 1",
                           "at 0 tank_drive 5 0 10 0 0 1 5 5 1", "at 0 tank_fire 5 10 1 2",
                           "at 0 tank_remove", "at 0 tank_remove 10000"}) {
    auto parsed = ParseScript(std::string("at 0 tcp KIND_SESSION MSG_QUIT\n") + text);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << text;
    EXPECT_EQ(std::get<ScriptError>(parsed).line, 2u) << text;
  }
}

}  // namespace
}  // namespace testserver
