// The owner of an actor: the game's actors carry their object's mailbox, and an actor that a world
// file places carries a block of the file's bytes, which names no object. Tanks and shots meet
// such an actor as one of nobody's, whatever its bytes hold.
#include "battle/arena/actor_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/tank.h"
#include "battle/core/frame_time.h"
#include "common/messages.h"
#include "tests/battle_arena/tank_arena.h"
#include "tests/support/test_files.h"

namespace {

using tank_test::TankArena;

constexpr std::uint32_t kDriver = KIND_TANK | 31;
constexpr std::uint32_t kShooter = KIND_TANK | 32;
constexpr std::uint32_t kTarget = KIND_TANK | 33;
constexpr float kActorRadius = 3.0f;

// User data that reads as a tank's mailbox: every 32-bit word is a tank's address, so that the
// table pointer it would start with points nowhere.
std::string TankWordsInHex(int words) {
  std::string hex;
  for (int word = 0; word < words; ++word) {
    hex += "00000900";  // KIND_TANK, little-endian
  }
  return hex;
}

class ActorOwnerTest : public TankArena {
 protected:
  void SetUp() override {
    TankArena::SetUp();
    MakeBulletPool();
  }

  // Loads a world file into the arena's world that places a drone model, tagged "placed", with
  // a sphere volume at the point and 256 bytes of user data.
  R3xActor* PlaceWorldFileActor(float x, float y, float z) {
    const std::string file = "ACTORINST 1 DEFINITION DRONE_DEF TAG placed LOCATION 1 " +
                             std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
                             " 0 0 0 SPHERE " + std::to_string(kActorRadius) + " BOUNDINGRADIUS " +
                             std::to_string(kActorRadius) + " SCALEFACTOR 1.0 USERDATA 256 " +
                             TankWordsInHex(64) + " ENDACTORINST 1\n";
    const std::string path = (folder_.Path() / "placed.wld").string();
    test_support::WriteTestFile(path, file);
    EXPECT_EQ(r3xLoadWorldFile(path.c_str(), world_, nullptr, nullptr, nullptr, nullptr), 0);
    return reinterpret_cast<R3xActor*>(r3xFindTag(world_, "placed"));
  }

  // The tanks named by the hit reports posted to the network.
  std::vector<std::uint32_t> HitTanks() {
    std::vector<std::uint32_t> tanks;
    std::uint32_t length = 0;
    while (MailboxMessagePtr message = network_.Receive(length)) {
      if (message->type == MSG_TANK_HIT) {
        tanks.push_back(arena::ByteReader(message->Bytes()).U32());
      }
    }
    return tanks;
  }

  CMailbox network_{kNetworkAddress};
};

TEST_F(ActorOwnerTest, AWorldFilesActorHasNoOwnerAndTheGamesKeepTheirs) {
  const R3xActor* placed = PlaceWorldFileActor(150.0f, 100.0f, 3.0f);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(ActorOwner(placed), nullptr);
  EXPECT_EQ(ActorOwnerKind(placed), 0u);
  EXPECT_EQ(ActorOwnerAs<CTank>(placed), nullptr);
  EXPECT_EQ(CTank::FromActor(placed), nullptr);

  CTank* tank = Create({.id = kDriver, .x = 100, .y = 100});
  ASSERT_NE(tank, nullptr);
  for (const R3xActor* actor : {tank->bodyActor, tank->smallCollisionActor}) {
    EXPECT_EQ(ActorOwner(actor), static_cast<CMailbox*>(tank));
    EXPECT_EQ(ActorOwnerKind(actor), KIND_TANK);
    EXPECT_EQ(CTank::FromActor(actor), tank);
  }
}

// A tank driven toward another tank, with the world file's actor between them, stops at the tank:
// the sweep that the tank nearby asks for meets the actor too, and takes it for nobody's.
TEST_F(ActorOwnerTest, ATankDrivesPastAWorldFilesActorToTheTankBeyond) {
  CTank* driver = Create({.id = kDriver, .x = 130, .y = 150});
  CTank* other = Create({.id = kTarget, .x = 162, .y = 150});
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(other, nullptr);
  // The light tank's small body lies 1.4 below its medium one: the other tank stands that much
  // higher, so that the bodies meet level.
  other->position[2] += 1.4f;
  other->PlaceParts();
  ASSERT_NE(PlaceWorldFileActor(156.0f, 150.0f, driver->position[2]), nullptr);
  for (CTank* tank : {driver, other}) {
    std::fill(tank->angularMomentum, tank->angularMomentum + 3, 0.0f);
    std::fill(tank->momentum, tank->momentum + 3, 0.0f);
  }
  // Driven: the momentum is kept up against the ground's friction.
  std::int32_t result = kTankContactNone;
  for (int step = 0; step < 10 && result == kTankContactNone; ++step) {
    driver->momentum[0] = driver->mass * 60.0f;
    result = driver->SimulatePhysics(0.1f);
  }
  EXPECT_EQ(result, kTankContactRemoteTank);
  EXPECT_GT(other->momentum[0], 0.0f);
}

// A shell fired past the world file's actor, which stands in its path, flies on and hits the
// tank behind it.
TEST_F(ActorOwnerTest, AShellFliesThroughAWorldFilesActor) {
  CTank* target = Create({.id = kTarget, .x = 150, .y = 160});
  CTank* shooter = Create({.id = kShooter, .x = 100, .y = 160});
  ASSERT_NE(target, nullptr);
  ASSERT_NE(shooter, nullptr);
  shooter->isLocal = 1;
  ASSERT_NE(PlaceWorldFileActor(130.0f, 160.0f, target->position[2]), nullptr);
  const R3xPlacement muzzle{110.0f, 160.0f, target->position[2], 0.0f, 0.0f, 0.0f, 0};
  ASSERT_EQ(shooter->FireShell(10, muzzle, 1.0f), 10u);
  for (int frame = 0; frame < 100; ++frame) {
    clock_.Advance(33);
    gFrameTime = timeGetTime();
    UpdateAllBullets();
  }
  EXPECT_EQ(HitTanks(), std::vector<std::uint32_t>{kTarget});
}

}  // namespace
