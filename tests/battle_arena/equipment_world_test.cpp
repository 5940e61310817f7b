// The equipment world ("equip.wld" of "Equip.r3x") read after each arena's own world, the test
// arena's and the depot's, as the world start reads them: every row of the model table and every
// other definition that the arena objects look up by tag resolves, and every chassis in every
// team builds a tank of its own look on the collision bodies of its chassis.
#include <gtest/gtest.h>

#include <set>

#include "battle/arena/arena_models.h"
#include "battle/arena/model_table.h"
#include "battle/arena/tank.h"
#include "common/messages.h"
#include "engine/r3x.h"
#include "tests/battle_arena/tank_arena.h"

namespace {

using tank_test::TankArena;
using tank_test::TankArenaKind;

class EquipmentWorldTest : public TankArena, public ::testing::WithParamInterface<TankArenaKind> {
 protected:
  EquipmentWorldTest() : TankArena(GetParam()) {}
};

// What an actor shows: the sprite definition of its current action's first part.
const void* ShownModel(const R3xActor* actor) {
  const R3xObjectHeader* part =
      r3xGetActorPart(actor, static_cast<std::uint32_t>(actor->currentActionIndex), 0);
  if (part != nullptr && part->type == R3X_TYPE_3D_SPRITE) {
    return r3xGet3DSpriteDef(reinterpret_cast<const R3x3DSprite*>(part));
  }
  return part;
}

TEST_P(EquipmentWorldTest, EveryModelTableRowResolves) {
  for (std::size_t code = 0; code < ModelTable.size(); ++code) {
    EXPECT_NE(FindArenaModel(static_cast<std::int32_t>(code)), nullptr)
        << code << ": " << ModelTable[code].definition;
  }
}

// The tanks' shields, the missiles' exhaust flare, the player's target pointer and the
// explosions.
TEST_P(EquipmentWorldTest, TheTagsLookedUpOutsideTheTableAreActorDefinitions) {
  for (const char* tag : {"FSHIELD_ACTORDEF", "RSHIELD_ACTORDEF", "BSHIELD_ACTORDEF",
                          "TSHIELD_ACTORDEF", "EXFLARE_DEF", "TARGET_POINTER_DEF", "EXPLODE_DEF"}) {
    const R3xObjectHeader* object = r3xFindTag(world_, tag);
    ASSERT_NE(object, nullptr) << tag;
    EXPECT_EQ(object->type, R3X_TYPE_ACTOR_DEF) << tag;
  }
}

// Every chassis in every team shows a hull and a turret of its own, every team its own barrel and
// every chassis its own four shields; each chassis's two collision bodies are lists of the six
// spheres the mover sweeps, of definitions that no other chassis or body shares.
TEST_P(EquipmentWorldTest, EveryChassisAndTeamBuildsATankOfItsOwn) {
  const bool depot = GetParam() == TankArenaKind::kDepot;
  CTank* tank =
      Create({.id = KIND_TANK | 1, .x = depot ? 200.0f : 100.0f, .y = depot ? 0.0f : 100.0f});
  ASSERT_NE(tank, nullptr);
  std::set<const void*> hulls;
  std::set<const void*> turrets;
  std::set<const void*> barrels;
  std::set<const void*> shields;
  std::set<const void*> sphereLists;
  for (std::uint32_t chassis = 0; chassis < kTankChassisCount; ++chassis) {
    for (std::uint32_t team = 0; team < kTankTeamCount; ++team) {
      SCOPED_TRACE("chassis " + std::to_string(chassis) + ", team " + std::to_string(team));
      tank->team = team;
      ASSERT_EQ(tank->CreateCollisionSpheres(chassis), 0);
      hulls.insert(ShownModel(tank->bodyActor));
      turrets.insert(ShownModel(tank->turretActor));
      barrels.insert(ShownModel(tank->barrelActor));
      for (const R3xActor* shield : {tank->frontShieldActor, tank->rearShieldActor,
                                     tank->barrelShieldActor, tank->turretShieldActor}) {
        shields.insert(ShownModel(shield));
      }
      for (const R3xActor* body : {tank->smallCollisionActor, tank->mediumCollisionActor}) {
        const auto* volume = reinterpret_cast<const R3xObjectHeader*>(r3xGetActorVolume(body));
        ASSERT_EQ(volume->type, R3X_TYPE_SPHERE_LIST);
        const R3xSphereListDef* list = reinterpret_cast<const R3xSphereList*>(volume)->definition;
        EXPECT_EQ(list->sphereCount, 6u);
        sphereLists.insert(list);
      }
    }
  }
  EXPECT_EQ(hulls.size(), kTankChassisCount * kTankTeamCount);
  EXPECT_EQ(turrets.size(), kTankChassisCount * kTankTeamCount);
  EXPECT_EQ(barrels.size(), kTankTeamCount);
  EXPECT_EQ(shields.size(), 4 * kTankChassisCount);
  EXPECT_EQ(sphereLists.size(), 2 * kTankChassisCount);
  EXPECT_EQ(hulls.count(nullptr) + turrets.count(nullptr) + barrels.count(nullptr) +
                shields.count(nullptr),
            0u);
}

INSTANTIATE_TEST_SUITE_P(Arenas, EquipmentWorldTest,
                         ::testing::Values(TankArenaKind::kTest, TankArenaKind::kDepot),
                         [](const auto& info) {
                           return info.param == TankArenaKind::kDepot ? "Depot" : "TestArena";
                         });

}  // namespace
