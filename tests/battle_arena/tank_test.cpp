#include "battle/arena/tank.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "battle/arena/sprite_parts.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_tools.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "common/messages.h"
#include "tests/battle_arena/tank_arena.h"

namespace {

using tank_test::TankArena;
using tank_test::TankSpec;

constexpr std::uint32_t kIdA = KIND_TANK | 7;
constexpr std::uint32_t kIdB = KIND_TANK | 8;

// The ids from the head, after checking that each node links back to the one before it.
std::vector<std::uint32_t> ListedIds() {
  std::vector<std::uint32_t> ids;
  const LinkNode* previous = nullptr;
  for (const LinkNode* node = gTankList; node != nullptr; node = node->next) {
    EXPECT_EQ(node->previous, previous);
    ids.push_back(static_cast<const CTank*>(node->object)->Address());
    previous = node;
  }
  return ids;
}

bool Hidden(const R3xActor* actor) { return r3xIsActorHidden(actor) != 0; }

using TankListTest = TankArena;

TEST_F(TankListTest, NewTanksComeFirstAndKillTankTakesEveryMatch) {
  ASSERT_NE(Create({.id = kIdA, .x = 60}), nullptr);
  ASSERT_NE(Create({.id = kIdB, .x = 100}), nullptr);
  ASSERT_NE(Create({.id = kIdA, .x = 140}), nullptr);
  EXPECT_EQ(ListedIds(), (std::vector<std::uint32_t>{kIdA, kIdB, kIdA}));

  KillTank(KIND_TANK | 99);
  Frame();
  EXPECT_EQ(ListLength(), 3u);

  KillTank(kIdA);
  Frame();
  EXPECT_EQ(ListedIds(), std::vector<std::uint32_t>{kIdB});

  Send(kSessionAddress, 0, {});  // nothing else on the list moves
  RemoveTankFromMessage(std::vector<std::uint8_t>{8, 0, 9, 0});
  Frame();
  EXPECT_EQ(ListLength(), 0u);
}

// A tank that goes from the list leaves its neighbours linked to each other; the head stays
// unless the first tank went, and then the second becomes the head.
TEST_F(TankListTest, ATankThatGoesLeavesItsNeighboursLinked) {
  constexpr std::uint32_t kIdC = KIND_TANK | 9;
  const struct {
    const char* what;
    std::uint32_t gone;
    std::vector<std::uint32_t> left;
  } cases[] = {
      {"the middle", kIdB, {kIdC, kIdA}},
      {"the first", kIdC, {kIdB, kIdA}},
      {"the last", kIdA, {kIdC, kIdB}},
  };
  for (const auto& c : cases) {
    ASSERT_NE(Create({.id = kIdA, .x = 60}), nullptr);
    ASSERT_NE(Create({.id = kIdB, .x = 100}), nullptr);
    ASSERT_NE(Create({.id = kIdC, .x = 140}), nullptr);
    const LinkNode* head = gTankList;
    const LinkNode* second = head->next;
    KillTank(c.gone);
    Frame();
    EXPECT_EQ(ListedIds(), c.left) << c.what;
    EXPECT_EQ(gTankList, c.gone == kIdC ? second : head) << c.what;
    DeleteAllTanks();
  }
}

TEST_F(TankListTest, DeleteAllTanksEmptiesTheList) {
  Create({.id = kIdA});
  Create({.id = kIdB, .x = 150});
  DeleteAllTanks();
  EXPECT_TRUE(ListMembers<CTank>(gTankList).empty());
}

// A record the tank cannot be built from is refused at the message, and a tank whose start lies
// outside the world is deleted rather than left off the list.
TEST_F(TankListTest, RefusedRecordsLeaveNoTank) {
  struct Case {
    const char* what;
    TankSpec spec;
  };
  const Case cases[] = {
      {"chassis 5", {.chassis = 5}},
      {"chassis far out", {.chassis = 0x80000000u}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Create(c.spec), nullptr) << c.what;
    EXPECT_EQ(ListLength(), 0u) << c.what;
  }
  EXPECT_NE(Log().find("chassis 5 (0-4)"), std::string::npos) << Log();
}

// A team outside 0-3 is built and lives as any tank: its body and turret show the action its
// index gives (team + 4 x chassis; one beyond the models' actions is refused, and the actor keeps
// the action and radius it was made with), it moves by its states and it is removed as any tank.
TEST_F(TankListTest, ATankOfATeamOutsideTheFourIsBuilt) {
  struct Case {
    std::uint32_t team;
    std::uint32_t chassis;
    std::int32_t action;
  };
  const Case cases[] = {{4, 0, 4}, {5, 3, 17}, {7, 4, 0}, {0x80000000u, 1, 0}};
  std::uint32_t instance = 0x20;
  for (const Case& c : cases) {
    const std::uint32_t id = KIND_TANK | ++instance;
    CTank* tank = Create({.id = id, .chassis = c.chassis, .team = c.team, .x = 150, .y = 150});
    ASSERT_NE(tank, nullptr) << c.team;
    EXPECT_EQ(tank->team, c.team);
    EXPECT_EQ(tank->bodyActor->currentActionIndex, c.action) << c.team;
    EXPECT_EQ(tank->turretActor->currentActionIndex, c.action) << c.team;
    EXPECT_GT(r3xGetActorRadius(tank->bodyActor), 0.0f) << c.team;
    tank_test::StateSpec state;
    state.position[0] = 160.0f;
    state.position[1] = 150.0f;
    Send(id, MSG_TANK_STATE, tank_test::StatePayload(state));
    Frame();
    EXPECT_NEAR(tank->position[0], 160.0f, 0.5f) << c.team;
    KillTank(id);
    Frame();
    EXPECT_EQ(ListLength(), 0u) << c.team;
  }
}

// Construction stops before the tank joins the list when a definition is missing; the tank is
// deleted then, not left where nothing finds it.
TEST_F(TankListTest, ATankThatStoppedBeforeTheListIsDeleted) {
  ASSERT_EQ(r3xRemoveTag(world_, "TURRET_ACTORDEF"), 0);
  EXPECT_EQ(Create({}), nullptr);
  EXPECT_EQ(ListLength(), 0u);
}

// Outside a running world (no world or no mover yet) nothing is built.
TEST_F(TankListTest, NoTankOutsideARunningWorld) {
  R3xWorld* world = gWorld;
  gWorld = nullptr;
  EXPECT_EQ(Create({}), nullptr);
  gWorld = world;
  CMover* mover = gMover;
  gMover = nullptr;
  EXPECT_EQ(Create({}), nullptr);
  gMover = mover;
  EXPECT_EQ(ListLength(), 0u);
}

TEST_F(TankListTest, ARecordShorterThanItsFixedPartIsRefused) {
  std::vector<std::uint8_t> payload = tank_test::CreatePayload({});
  payload.resize(47);
  EXPECT_EQ(CreateTankFromMessage(payload), nullptr);
  EXPECT_EQ(ListLength(), 0u);
}

using TankTest = TankArena;

TEST_F(TankTest, CreationTakesTheRecordAndSitsOnTheGround) {
  CTank* tank = Create({.id = kIdA,
                        .chassis = 2,
                        .team = 1,
                        .x = 120,
                        .y = 80,
                        .z = 0.25f,
                        .heading = 64,
                        .name = "Ada"});
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->constructed, 1u);
  EXPECT_EQ(tank->alive, 1u);
  EXPECT_EQ(tank->Address(), kIdA);
  EXPECT_EQ(tank->team, 1u);
  EXPECT_EQ(tank->chassis, 2u);
  EXPECT_STREQ(tank->name, "Ada");
  EXPECT_EQ(tank->position[0], 120.0f);
  EXPECT_EQ(tank->heading, 64.0f);
  EXPECT_EQ(tank->mass, GetGameParamFloat(PARAM_DIZURORUV_MASS + 2));
  const float zone = GetGameParamFloat(PARAM_NO_GRAVITY_ZONE_HEIGHT);
  EXPECT_GT(tank->groundHeight, 0.0f);
  EXPECT_FLOAT_EQ(tank->position[2], tank->groundHeight + zone - 0.001f);
  // A remote tank shows its body, turret and barrel, its shields down.
  EXPECT_FALSE(Hidden(tank->bodyActor));
  EXPECT_FALSE(Hidden(tank->turretActor));
  EXPECT_FALSE(Hidden(tank->barrelActor));
  EXPECT_TRUE(Hidden(tank->frontShieldActor));
  EXPECT_TRUE(Hidden(tank->smallCollisionActor));
  EXPECT_TRUE(Hidden(tank->mediumCollisionActor));
  EXPECT_EQ(r3xGetActorUserData(tank->bodyActor),
            reinterpret_cast<std::uintptr_t>(static_cast<CMailbox*>(tank)));
  EXPECT_EQ(CTank::FromActor(tank->turretActor), tank);
}

// Floating or tilted, a new tank takes its ground from the sweep down instead of the height map;
// it is never left below the ground.
TEST_F(TankTest, FloatingOrTiltedTanksProbeTheGround) {
  CTank* level = Create({.id = kIdA, .x = 60, .z = 0.5f});
  CTank* floating = Create({.id = kIdB, .x = 100, .z = 7.0f});
  CTank* tilted = Create({.id = kIdB + 1, .x = 140, .z = 0.5f, .pitch = 2.0f});
  ASSERT_NE(level, nullptr);
  ASSERT_NE(floating, nullptr);
  ASSERT_NE(tilted, nullptr);
  // The lowest medium spheres of the light tank (radius 0.9, 0.05 below the list's centre) rest
  // on the floor.
  EXPECT_NEAR(floating->groundHeight, 0.95f, 0.01f);
  EXPECT_NEAR(level->groundHeight, 0.95f, 0.01f);
  EXPECT_GT(tilted->groundHeight, 0.0f);
  EXPECT_EQ(floating->position[2], 7.0f);
  const float zone = GetGameParamFloat(PARAM_NO_GRAVITY_ZONE_HEIGHT);
  for (const CTank* tank : {level, floating, tilted}) {
    EXPECT_GE(tank->position[2], tank->groundHeight + zone - 0.002f);
  }
}

TEST_F(TankTest, AStealthChassisStartsCloakedAndHidden) {
  CTank* stealthy = Create({.id = kIdA, .chassis = 3});
  CTank* plain = Create({.id = kIdB, .chassis = 1, .x = 150});
  ASSERT_NE(stealthy, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(stealthy->stealthOn, 1u);
  EXPECT_EQ(stealthy->cloakState, 1u);
  for (const R3xActor* actor : {stealthy->bodyActor, stealthy->turretActor, stealthy->barrelActor,
                                stealthy->frontShieldActor, stealthy->turretShieldActor}) {
    EXPECT_TRUE(Hidden(actor));
  }
  EXPECT_EQ(plain->cloakState, 0u);
  EXPECT_FALSE(Hidden(plain->bodyActor));
}

TEST_F(TankTest, NamesKeepTwelveCharactersAndStayInsideThePayload) {
  std::vector<std::uint8_t> longName = tank_test::CreatePayload({.name = "ABCDEFGHIJKLMNOPQRST"});
  EXPECT_EQ(ParseTankCreateRecord(longName)->name, "ABCDEFGHIJKL");
  // No NUL: the name ends with the payload.
  std::vector<std::uint8_t> unterminated = tank_test::CreatePayload({.name = "Bo"});
  unterminated.pop_back();
  EXPECT_EQ(ParseTankCreateRecord(unterminated)->name, "Bo");
  unterminated.resize(kTankCreateRecordSize);
  EXPECT_EQ(ParseTankCreateRecord(unterminated)->name, "");
  CTank* tank = CreateTankFromMessage(longName);
  ASSERT_NE(tank, nullptr);
  EXPECT_STREQ(tank->name, "ABCDEFGHIJKL");
}

// The hull's offset from the collision body by chassis: the table's value upright, the other
// side of the body upside down (chassis 4 keeps its offset).
TEST_F(TankTest, PartsArePlacedByChassisUprightAndUpsideDown) {
  struct Case {
    std::uint32_t chassis;
    float upright;
    float upsideDown;
  };
  const Case cases[] = {
      {0, -1.4f, 0.7f}, {1, -1.35f, 0.65f}, {2, -0.8f, 0.8f}, {3, -0.9f, 1.9f}, {4, -1.2f, -1.2f},
  };
  std::uint32_t id = kIdA;
  for (const Case& c : cases) {
    CTank* tank = Create({.id = id++, .chassis = c.chassis, .x = 40.0f + 30.0f * c.chassis});
    ASSERT_NE(tank, nullptr);
    tank->PlaceParts();
    EXPECT_FLOAT_EQ(tank->hullMount.z, c.upright) << c.chassis;
    R3xPlacement body{};
    r3xGetActorPlacement(tank->bodyActor, &body);
    EXPECT_NEAR(body.z, tank->position[2] + c.upright, 1e-4f) << c.chassis;

    tank->roll = 256.0f;
    tank->position[2] = 5.0f;
    tank->SetOrientationFromAngles();
    tank->PlaceParts();
    EXPECT_NEAR(tank->hullMount.z, c.upsideDown, 1e-5f) << c.chassis;
    r3xGetActorPlacement(tank->bodyActor, &body);
    // Turned over, the body's up axis points down.
    EXPECT_NEAR(body.z, 5.0f - c.upsideDown, 1e-3f) << c.chassis;
  }
}

TEST_F(TankTest, ShieldsShowByTheirNibblesOnlyWhileTheBodyShows) {
  CTank* tank = Create({.id = kIdA});
  ASSERT_NE(tank, nullptr);
  tank->shieldBits = 0x30;
  tank->UpdateShieldVisibility();
  EXPECT_FALSE(Hidden(tank->frontShieldActor));
  EXPECT_FALSE(Hidden(tank->barrelShieldActor));
  EXPECT_TRUE(Hidden(tank->rearShieldActor));
  EXPECT_TRUE(Hidden(tank->turretShieldActor));
  tank->HideParts();
  tank->shieldBits = 0x03;
  tank->UpdateShieldVisibility();
  EXPECT_TRUE(Hidden(tank->frontShieldActor));
  EXPECT_TRUE(Hidden(tank->rearShieldActor));
  tank->ShowParts();
  EXPECT_FALSE(Hidden(tank->rearShieldActor));
  EXPECT_TRUE(Hidden(tank->frontShieldActor));
}

// Shield models whose faces take their render method from the render context's indirect table (a
// world's user-defined method): the tank's shields are made translucent on the method the table
// names, since OR-ed into the indirect word the bits would name another entry, which the face's
// setter refuses.
TEST_F(TankTest, ShieldsOfAUserDefinedMethodGetTheTranslucencyOnTheMethodItNames) {
  constexpr R3xRenderMethod kIndirect = R3X_RENDER_INDIRECT | 2;
  constexpr R3xRenderMethod kEntry = 0x553;
  gRenderContext = CreateRenderContext(64, nullptr);
  ASSERT_NE(gRenderContext, nullptr);
  ASSERT_EQ(r3xSetIndirectRenderMethod(gRenderContext, kIndirect, kEntry), R3X_DONE);
  const auto shieldParts = [](const R3xActor* shield) {
    std::vector<R3x3DSprite*> parts;
    for (std::uint32_t action = 0;; ++action) {
      R3xObjectHeader* part = r3xGetActorPart(shield, action, 0);
      if (part == nullptr) {
        return parts;
      }
      EXPECT_EQ(part->type, R3X_TYPE_3D_SPRITE);
      parts.push_back(reinterpret_cast<R3x3DSprite*>(part));
    }
  };
  for (const char* tag :
       {"FSHIELD_ACTORDEF", "RSHIELD_ACTORDEF", "BSHIELD_ACTORDEF", "TSHIELD_ACTORDEF"}) {
    R3xActorDef* definition = FindActorDef(tag);
    ASSERT_NE(definition, nullptr) << tag;
    for (R3x3DSprite* part : shieldParts(definition->defaultInstance)) {
      const std::uint32_t faces = r3xGet3DSpriteFaceCount(r3xGet3DSpriteDef(part));
      for (std::uint32_t face = 0; face < faces; ++face) {
        ASSERT_EQ(r3xSet3DSpriteFaceRenderMethod(gRenderContext, part, face, kIndirect), 0);
      }
    }
  }

  CTank* tank = Create({.id = kIdA});
  ASSERT_NE(tank, nullptr);
  for (const R3xActor* shield : {tank->frontShieldActor, tank->rearShieldActor,
                                 tank->barrelShieldActor, tank->turretShieldActor}) {
    const std::vector<R3x3DSprite*> parts = shieldParts(shield);
    EXPECT_EQ(parts.size(), 5u);
    for (const R3x3DSprite* part : parts) {
      const std::uint32_t faces = r3xGet3DSpriteFaceCount(r3xGet3DSpriteDef(part));
      ASSERT_GT(faces, 0u);
      for (std::uint32_t face = 0; face < faces; ++face) {
        // Translucency level 2 and bit 24 on the entry's method.
        EXPECT_EQ(r3xGet3DSpriteFaceRenderMethod(part, face), kEntry | 0x01020000u) << face;
      }
    }
  }
  DeleteAllTanks();
  r3xDestroyRenderContext(world_, gRenderContext, 0);
  gRenderContext = nullptr;
}

// A chassis row the rigid body refuses (below 0.0001) leaves the body's mass or inertia as it was,
// while the tank keeps the row: such a tank still falls in the air.
TEST_F(TankTest, ARefusedMassOrInertiaLeavesTheBodyAsItWas) {
  const struct {
    float mass;
    float inertia;
    float bodyMass;
    float bodyInertia;
  } cases[] = {
      {0.0f, 0.0f, 1.0f, 1.0f},
      {0.00005f, 40.0f, 1.0f, 40.0f},
      {-3.0f, -1.0f, 1.0f, 1.0f},
      {12.0f, 0.0f, 12.0f, 1.0f},
  };
  gListenerPlacement = {150.0f, 120.0f, 10.0f, 128.0f, 0.0f, 0.0f, 0};
  for (const auto& c : cases) {
    GameParamTable[PARAM_RIVAVARU_MASS].SetConfirmed(std::bit_cast<std::uint32_t>(c.mass));
    GameParamTable[PARAM_RIVAVARU_MOMENT_OF_INERTIA].SetConfirmed(
        std::bit_cast<std::uint32_t>(c.inertia));
    CTank* tank = Create({.id = kIdA, .chassis = 1, .x = 150, .y = 150, .z = 30});
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->mass, c.mass);
    EXPECT_EQ(tank->inertia, c.inertia);
    const CRigidBody& body = *tank;
    EXPECT_EQ(body.mass, c.bodyMass) << c.mass;
    EXPECT_FLOAT_EQ(body.inverseMass, 1.0f / c.bodyMass) << c.mass;
    EXPECT_EQ(body.inertia, c.bodyInertia) << c.inertia;
    EXPECT_FLOAT_EQ(body.inverseInertia, 1.0f / c.bodyInertia) << c.inertia;
    const float z = tank->position[2];
    Frame(100);
    EXPECT_LT(tank->position[2], z - 0.3f) << c.mass;
    DeleteAllTanks();
  }
}

TEST_F(TankTest, AChassisOutsideTheTableChangesNothing) {
  CTank* tank = Create({.id = kIdA, .chassis = 1, .team = 2});
  ASSERT_NE(tank, nullptr);
  const float mass = tank->mass;
  EXPECT_EQ(tank->CreateCollisionSpheres(5), -1);
  EXPECT_EQ(tank->chassis, 1u);
  EXPECT_EQ(tank->mass, mass);
  EXPECT_EQ(tank->bodyActor->currentActionIndex, 2 + 4 * 1);
  EXPECT_EQ(tank->CreateCollisionSpheres(4), 0);
  EXPECT_EQ(tank->bodyActor->currentActionIndex, 2 + 4 * 4);
  EXPECT_EQ(tank->barrelActor->currentActionIndex, 2);
}

// A world file may give a tank's sphere list tag to an object of another type: the tank made
// there takes it as no sphere list. The small list's tag of chassis 0 goes, in turn, to an
// object of each other type; the medium list's stays with its definition.
using TankSphereListTagTest = TankArena;

TEST_F(TankSphereListTagTest, ATagHeldByAnObjectOfAnotherTypeGivesNoSphereList) {
  constexpr const char* kSmallList = "LSCOL_SPHRLDEF";
  const R3xPlacement at{300.0f, 300.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0};
  ASSERT_NE(r3xCreateActor(world_, FindActorDef("BOX_ACTORDEF"), "placed", &at, nullptr, nullptr,
                           1.0f, 1.0f, 0),
            nullptr);
  struct Case {
    const char* kind;
    const char* holder;
    std::int32_t type;
  };
  const Case cases[] = {
      {"placed actor", "placed", R3X_TYPE_ACTOR},
      {"region", "cell_1", R3X_TYPE_REGION},
      {"light definition", "LIGHTDEF", R3X_TYPE_LIGHT_DEF},
      {"actor definition", "CARD_ACTORDEF", R3X_TYPE_ACTOR_DEF},
      {"point light", "lamp", R3X_TYPE_POINT_LIGHT},
      {"directional light", "sun", R3X_TYPE_DIRECTIONAL_LIGHT},
      {"simple sprite definition", "floor_tex", R3X_TYPE_SIMPLE_SPRITE_DEF},
      {"3D sprite definition", "box_spr", R3X_TYPE_3D_SPRITE_DEF},
      {"2D sprite definition", "card_2d", R3X_TYPE_2D_SPRITE_DEF},
      {"bitmap", "floor_bmp", R3X_TYPE_BITMAP},
  };
  R3xObjectHeader* list = r3xFindTag(world_, kSmallList);
  ASSERT_NE(list, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    R3xObjectHeader* holder = r3xFindTag(world_, c.holder);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->type, c.type);
    ASSERT_EQ(r3xSetTag(world_, list, "moved"), 0);
    ASSERT_EQ(r3xSetTag(world_, holder, kSmallList), 0);
    ASSERT_EQ(r3xFindTag(world_, kSmallList), holder);

    CTank* tank = Create({.id = kIdA, .chassis = 0});
    ASSERT_NE(tank, nullptr);
    const auto volumeType = [](const R3xActor* actor) {
      return reinterpret_cast<const R3xObjectHeader*>(r3xGetActorVolume(actor))->type;
    };
    EXPECT_NE(volumeType(tank->smallCollisionActor), R3X_TYPE_SPHERE_LIST);
    EXPECT_EQ(volumeType(tank->mediumCollisionActor), R3X_TYPE_SPHERE_LIST);
    Frame();
    DeleteAllTanks();

    ASSERT_EQ(r3xSetTag(world_, holder, c.holder), 0);
    ASSERT_EQ(r3xSetTag(world_, list, kSmallList), 0);
  }
}

}  // namespace
