// The player's tank against the test server: after the login and the loadout it reports its
// state at the server's interval, fires on the fire key and reports the damage of a hit the
// server sends, also after an endless row of the server's has reached its motion.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/arena/player_loadout_slots.h"
#include "battle/arena/player_tank.h"
#include "battle/controls/input_event.h"
#include "battle/controls/player_commands.h"
#include "battle/core/arena_sound.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "battle/effects/sound_front_end.h"
#include "battle/main/game_session.h"
#include "battle/screens/design_screen.h"
#include "common/messages.h"
#include "tests/battle_main/design_screen_access.h"
#include "tests/battle_main/test_server_login.h"
#include "tests/support/demo_world_session.h"
#include "tools/testserver/server_params.h"
#include "tools/testserver/tank_lines.h"
#include "tools/testserver/test_server.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kOwnId = KIND_TANK | 4;
// The design screen's catalogue slot of the Mark I laser.
constexpr std::uint32_t kMarkILaserSlot = 15;

// Runs frames on the real clock until `done`, 10 ms apart at the least: 12000 frames, two
// minutes or more, are a hang guard that no wait comes near however slowly the machine runs.
template <typename Done>
bool TickUntil(Done done) {
  for (int i = 0; i < 12000; ++i) {
    gGameSession.Tick();
    if (done()) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The damage levels the tank reported to the server, in order.
std::vector<std::int32_t> ReportedLevels(const testserver::TestServer& server) {
  std::vector<std::int32_t> found;
  for (const testserver::ReceivedMessage& message : server.Received()) {
    if (message.type == MSG_TANK_DAMAGE_LEVEL) {
      found.push_back(arena::ByteReader(message.payload).I32());
    }
  }
  return found;
}

TEST(PlayerTankOnTheWire, ReportsFiresAndReportsItsDamage) {
  test_support::DemoWorldSession world;
  ASSERT_TRUE(world.Started());
  testserver::TestServer server(MakeServerParamWords(), MakeServerGlobalParamsPayload());
  const ScopedTestServerGame game(server);
  ASSERT_TRUE(LogInToTestServer(server));

  const float place[3] = {100.0f, 100.0f, 1.0f};
  server.Send(testserver::MakePlayerTankCreate(kOwnId, 0, 0, "me", place, 0.0f));
  ASSERT_TRUE(TickUntil([] { return gGameSession.ownTank != nullptr; }));
  CPlayerTank& tank = *gGameSession.ownTank;

  // The design screen's vehicle: a Mark I laser; leaving the screen applies it.
  ShowOnDesignScreen(0, {kMarkILaserSlot});
  tank.damageLevel = -1;  // the loadout on leaving the screen is the first of this life
  PostInputEvent(tank, {kInputKeyPress, kDesignLeaveKey});
  ASSERT_TRUE(TickUntil([&tank] { return tank.designScreenOpen == 0; }));
  EXPECT_EQ(tank.damageLevel, 0);
  EXPECT_EQ(tank.chassis, 0u);
  EXPECT_EQ(tank.weaponSlots[kSlotMarkI], DesignCatalogueRecord(kMarkILaserSlot));
  EXPECT_EQ(tank.weaponWord, 4u);  // the Mark I laser's feed

  const std::uint32_t interval = gGameSession.globalParams.stateReportInterval;
  ASSERT_GT(interval, 0u);
  TickUntil([&server] { return server.WaitForMessage(MSG_TANK_STATE, 0ms, 2).has_value(); });
  const auto first = server.WaitForMessage(MSG_TANK_STATE, 1s, 1);
  const auto second = server.WaitForMessage(MSG_TANK_STATE, 1s, 2);
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_EQ(first->payload.size(), 36u);
  EXPECT_GE(second->atMs - first->atMs + 20, interval);

  PostInputEvent(tank, {kInputCommand, kCommandFire});
  TickUntil([&server] { return server.WaitForMessage(MSG_TANK_FIRE, 0ms).has_value(); });
  const auto fire = server.WaitForMessage(MSG_TANK_FIRE, 1s);
  ASSERT_TRUE(fire.has_value());
  arena::ByteReader shot(fire->payload);
  shot.Skip(20);
  EXPECT_EQ(shot.U32() & 0xFFFF, 4u);
  PostInputEvent(tank, {kInputCommand, kCommandFireRelease});

  // A hit past the armor: level 1 reported.
  arena::ByteWriter hit;
  hit.I32(tank.armor + tank.crits - 5);
  hit.U32(KIND_TANK | 9);
  hit.U32(1);
  hit.I32(9);  // AP shell
  server.Send(testserver::MakeDatagram(kOwnId, MSG_TANK_HIT, hit.bytes()));
  TickUntil([&server] { return ReportedLevels(server).size() >= 3; });
  EXPECT_EQ(tank.crits, 5);
  // The loadout's level 0, then the armor used up and the crits below 30.
  EXPECT_EQ(ReportedLevels(server), (std::vector<std::int32_t>{0, 1, 2}));
}

// The positional sounds the arena objects play, counted on their way to the front end.
int positionalPlays = 0;
int CountedPlaySoundAt(std::uint32_t owner, SoundCode code, float x, float y) {
  if ((code & SOUND_POSITIONAL) != 0) {
    ++positionalPlays;
  }
  return PlaySoundAt(owner, code, x, y);
}

// The arena's sounds counted while it lives.
class CountedSounds {
 public:
  CountedSounds()
      : installed_(std::exchange(gArenaSound, {CountedPlaySoundAt, PlaySoundAtDistance})) {}
  ~CountedSounds() { gArenaSound = installed_; }
  CountedSounds(const CountedSounds&) = delete;
  CountedSounds& operator=(const CountedSounds&) = delete;

 private:
  ArenaSound installed_;
};

// A server's row reaches the tank's motion: an endless moment of inertia of the player's chassis,
// applied as the design screen is left, turns the view that places every positional sound. The
// server's sound is placed and played, and the tank still takes the server's hit.
TEST(PlayerTankOnTheWire, AnEndlessMomentOfInertiaLeavesItsSoundsPlacedAndTheTankPlaying) {
  test_support::DemoWorldSession world;
  ASSERT_TRUE(world.Started());
  testserver::TestServer server(MakeServerParamWords(), MakeServerGlobalParamsPayload());
  const ScopedTestServerGame game(server);
  ASSERT_TRUE(LogInToTestServer(server));
  const CountedSounds counted;

  const float place[3] = {100.0f, 100.0f, 1.0f};
  server.Send(testserver::MakePlayerTankCreate(kOwnId, 0, 0, "me", place, 0.0f));
  ASSERT_TRUE(TickUntil([] { return gGameSession.ownTank != nullptr; }));
  CPlayerTank& tank = *gGameSession.ownTank;

  const auto endless = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max());
  arena::ByteWriter row;
  row.U32(PARAM_DIZURORUV_MOMENT_OF_INERTIA);
  row.U32(endless);
  server.Send(testserver::MakeTcpMessage(kPlayerInputAddress, MSG_PARAM_SET, row.bytes()));
  ASSERT_TRUE(TickUntil(
      [=] { return GameParamTable[PARAM_DIZURORUV_MOMENT_OF_INERTIA].value == endless; }));

  ShowOnDesignScreen(0, {kMarkILaserSlot});
  PostInputEvent(tank, {kInputKeyPress, kDesignLeaveKey});
  ASSERT_TRUE(TickUntil([&tank] { return tank.designScreenOpen == 0; }));
  ASSERT_TRUE(TickUntil([&server] { return !ReportedLevels(server).empty(); }));
  EXPECT_EQ(tank.inertia, std::numeric_limits<float>::max());

  arena::ByteWriter sound;
  sound.U32(SOUND_POSITIONAL | kSoundBumpHard);
  sound.F32(110.0f);
  sound.F32(100.0f);
  positionalPlays = 0;
  server.Send(testserver::MakeTcpMessage(kPlayerInputAddress, MSG_PLAY_SOUND, sound.bytes()));
  EXPECT_TRUE(TickUntil([] { return positionalPlays > 0; }));

  // A hit past the armor: the loadout's level 0, then the armor used up and the crits below 30.
  arena::ByteWriter hit;
  hit.I32(tank.armor + tank.crits - 5);
  hit.U32(KIND_TANK | 9);
  hit.U32(1);
  hit.I32(9);  // AP shell
  server.Send(testserver::MakeDatagram(kOwnId, MSG_TANK_HIT, hit.bytes()));
  EXPECT_TRUE(TickUntil([&server] { return ReportedLevels(server).size() >= 3; }));
  EXPECT_EQ(tank.crits, 5);
  EXPECT_EQ(ReportedLevels(server), (std::vector<std::int32_t>{0, 1, 2}));
}

}  // namespace
