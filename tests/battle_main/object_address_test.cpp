// The server names the mailbox address of each arena object it creates. A record that names one
// of the client's fixed mailboxes is refused with a line in the log: the object would take that
// mailbox's messages, and the session would no longer answer, the network client no longer send.
// So is one that names the player's tank's address while that tank exists, whose hits and death
// the object would take, one that names the address of a live object of another kind, whose
// orders it would take, and one that names 0, where no mailbox receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/arena/tank.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/object_kinds.h"
#include "battle/main/own_tank_row.h"
#include "common/messages.h"
#include "common/socket/net_framing.h"
#include "platform/dinput.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/clock.h"
#include "tests/battle_main/host_keyboard.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/word_payload.h"
#include "tools/testserver/tank_lines.h"

namespace {

using test_support::WordPayload;

constexpr std::uint32_t kOwnTankId = KIND_TANK | 4;

std::uint32_t Word(float value) { return std::bit_cast<std::uint32_t>(value); }

std::vector<std::uint8_t> TankPayload(const testserver::Action& create) {
  return testserver::BuildPayload(create.payload, testserver::PayloadSources{});
}

// A kind's creating record for an object at `id` in the demo arena, and how many of the kind
// bear `id`.
struct CreatingRecord {
  ObjectKind kind;
  std::function<std::vector<std::uint8_t>(std::uint32_t id)> payload;
  std::function<std::size_t(std::uint32_t id)> madeAt;
};

template <typename T>
std::function<std::size_t(std::uint32_t)> MadeIn(LinkNode*& list) {
  return [&list](std::uint32_t id) {
    std::size_t count = 0;
    for (const T* object : ListMembers<T>(list)) {
      count += object->Address() == id ? 1 : 0;
    }
    return count;
  };
}

// The player's tank in play, as leaving the design screen leaves it: the screen closed and the
// first loadout's damage level set, so that hits count.
void PlayFromDesignScreen(CPlayerTank& tank) {
  tank.designScreenOpen = 0;
  tank.damageLevel = 0;
}

// The player's tank, and the other objects some way off.
const float kOwnPlace[3] = {100.0f, 100.0f, 1.0f};
const float kPlace[3] = {150.0f, 120.0f, 1.0f};

std::vector<CreatingRecord> CreatingRecords() {
  return {
      {ObjectKind::kDefenseTowers,
       [](std::uint32_t id) {
         return WordPayload({id, 1, 0, 0, Word(150.0f), Word(120.0f)});
       },
       MadeIn<CDefenseTower>(gTowerList)},
      {ObjectKind::kReconGuns,
       [](std::uint32_t id) {
         return WordPayload({Word(150.0f), Word(120.0f), Word(1.0f), Word(20.0f), id, 1});
       },
       MadeIn<CReconGun>(gReconGunList)},
      {ObjectKind::kMines,
       [](std::uint32_t id) {
         return WordPayload({0, id, 1, KIND_TANK | 9, Word(150.0f), Word(120.0f), Word(1.0f)});
       },
       MadeIn<CMine>(gMineList)},
      {ObjectKind::kReconDrones,
       [](std::uint32_t id) {
         return WordPayload({Word(150.0f), Word(120.0f), Word(10.0f), id, 1, 0});
       },
       MadeIn<CRecon>(gReconList)},
      {ObjectKind::kFlags,
       [](std::uint32_t id) {
         return WordPayload({id, 1, Word(150.0f), Word(120.0f), Word(1.0f), 0});
       },
       MadeIn<CFlag>(gFlagList)},
      {ObjectKind::kTanks,
       [](std::uint32_t id) {
         return TankPayload(testserver::MakeTankCreate(id, 0, 1, "other", kPlace, 0.0f));
       },
       // The other tanks: the player's tank is on the list too.
       [](std::uint32_t id) {
         return MadeIn<CTank>(gTankList)(id) -
                (gGameSession.ownTank != nullptr && gGameSession.ownTank->Address() == id ? 1 : 0);
       }},
      {ObjectKind::kOwnTank,
       [](std::uint32_t id) {
         return TankPayload(testserver::MakePlayerTankCreate(id, 0, 0, "me", kPlace, 0.0f));
       },
       [](std::uint32_t id) -> std::size_t {
         return gGameSession.ownTank != nullptr && gGameSession.ownTank->Address() == id ? 1 : 0;
       }},
  };
}

// The started demo world on a virtual clock, with the player's tank on the field and the log in
// a scratch folder.
class ObjectAddressTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.Started());
    platform::glide::SetSwapPacing(false);
    CreateOwnTank();
    ASSERT_NE(gGameSession.ownTank, nullptr);
    OpenLog(logPath_.c_str());
  }
  void TearDown() override { CloseLog(); }

  void CreateOwnTank() {
    Create(MSG_CREATE_PLAYER_TANK,
           TankPayload(testserver::MakePlayerTankCreate(kOwnTankId, 0, 0, "me", kOwnPlace, 0.0f)));
    if (gGameSession.ownTank != nullptr) {
      PlayFromDesignScreen(*gGameSession.ownTank);
    }
    Frame();
    ToServer();
  }
  // Takes away the objects a case made, and brings back the player's tank that one replaced.
  void ClearField() {
    DeleteAllTowers();
    DeleteAllReconGuns();
    DeleteAllMines();
    DeleteAllRecons();
    DeleteAllFlags();
    for (CTank* tank : ListMembers<CTank>(gTankList)) {
      if (tank != gGameSession.ownTank) {
        delete tank;
      }
    }
    if (gGameSession.ownTank == nullptr || gGameSession.ownTank->Address() != kOwnTankId) {
      CreateOwnTank();
    }
  }

  static void Create(std::uint32_t type, const std::vector<std::uint8_t>& payload) {
    DispatchObjectMessage(gGameSession, type, payload);
  }
  void Frame(std::uint32_t milliseconds = 20) {
    clock_.Advance(milliseconds);
    gGameSession.Tick();
  }
  // The types the game gave the network client to send.
  static std::vector<std::uint32_t> ToServer() {
    std::vector<std::uint32_t> types;
    std::uint32_t length = 0;
    while (const MailboxMessagePtr message = gGameSession.netSocket.Receive(length)) {
      types.push_back(message->type);
    }
    return types;
  }
  // A sync ping from the server reaches the session, whose next frame answers it through the
  // network client.
  testing::AssertionResult SyncPingIsAnswered() {
    CMailbox::PostAnonymous(kSessionAddress, MSG_SYNC_PING, 0, nullptr);
    Frame();
    for (const std::uint32_t type : ToServer()) {
      if (type == MSG_SYNC_PING) {
        return testing::AssertionSuccess();
      }
    }
    return testing::AssertionFailure() << "the sync ping went unanswered";
  }
  // What is posted to the player's input reaches the player's tank.
  static testing::AssertionResult InputReachesThePlayer() {
    CPlayerTank* tank = gGameSession.ownTank;
    CMailbox::PostAnonymous(kPlayerInputAddress, MSG_COCKPIT_REFRESH, 0, nullptr);
    const std::uint32_t queued = tank->InputMailbox().Count();
    tank->ProcessMessages();
    if (queued != 1) {
      return testing::AssertionFailure() << queued << " messages at the player's input";
    }
    return testing::AssertionSuccess();
  }
  // A hit of 1000 that the server sends the player's tank, at its id `id`, destroys it: its crits
  // go to 0 and it tells the server. The tank is made afresh after it.
  testing::AssertionResult TheServersHitDestroysThePlayer(std::uint32_t id = kOwnTankId) {
    const std::vector<std::uint8_t> hit = WordPayload({1000, KIND_TANK | 9, 1, 9});
    CMailbox::PostAnonymous(id, MSG_TANK_HIT, static_cast<std::uint32_t>(hit.size()), hit.data());
    Frame();
    const CPlayerTank* tank = gGameSession.ownTank;
    const bool destroyed = tank != nullptr && tank->crits == 0;
    const bool told = std::ranges::count(ToServer(), MSG_TANK_DESTROYED) == 1;
    CreateOwnTank();
    if (!destroyed || !told) {
      return testing::AssertionFailure() << "the hit left the player's tank whole";
    }
    return testing::AssertionSuccess();
  }
  // The server's MSG_TANK_DESTROYED kills the player's tank. The tank is made afresh after it.
  testing::AssertionResult TheServersDeathKillsThePlayer() {
    const std::vector<std::uint8_t> destroyer = WordPayload({KIND_TANK | 9});
    CMailbox::PostAnonymous(kOwnTankId, MSG_TANK_DESTROYED,
                            static_cast<std::uint32_t>(destroyer.size()), destroyer.data());
    Frame();
    const bool dead = gGameSession.ownTank != nullptr && gGameSession.ownTank->dead != 0;
    CreateOwnTank();
    if (!dead) {
      return testing::AssertionFailure() << "the player's tank lives on";
    }
    return testing::AssertionSuccess();
  }
  // The server re-places the recon gun at `gun` to (160, 130) for team 2 with a record naming
  // `address`, which is refused: the gun takes the new place and team, and keeps its own address.
  testing::AssertionResult ReplacedAtItsOwnAddress(std::uint32_t gun, std::uint32_t address) {
    const std::vector<std::uint8_t> move =
        WordPayload({Word(160.0f), Word(130.0f), Word(1.0f), Word(20.0f), address, 2});
    CMailbox::PostAnonymous(gun, MSG_CREATE_RECON_GUN, static_cast<std::uint32_t>(move.size()),
                            move.data());
    Frame();
    const CReconGun* moved = FindReconGun(gun);
    if (moved == nullptr || MadeIn<CReconGun>(gReconGunList)(gun) != 1) {
      return testing::AssertionFailure() << "the gun left its address";
    }
    if (moved->Pose().x != 160.0f || moved->Pose().y != 130.0f || moved->Team() != 2) {
      return testing::AssertionFailure() << "the gun stayed at (" << moved->Pose().x << ", "
                                         << moved->Pose().y << ") for team " << moved->Team();
    }
    return testing::AssertionSuccess();
  }
  std::string Log() const { return test_support::ReadTestFile(logPath_); }

  platform::VirtualClock clock_{5000};
  platform::ScopedProcessClock scopedClock_{clock_};
  test_support::DemoWorldSession world_;
  test_support::ScratchFolder folder_{"object_address"};
  const std::filesystem::path logPath_ = folder_.Path() / "arena.log";
};

std::string RefusalLine(const char* kind, const FixedMailbox& mailbox) {
  char line[120];
  std::snprintf(line, sizeof line, "00 %s 0x%08X refused: the address of %s\n", kind,
                mailbox.address, std::string(mailbox.owner).c_str());
  return line;
}

// The addresses besides the fixed mailboxes at which no object is made, with their owners as the
// log names them.
const FixedMailbox kTakenAddresses[] = {
    {kOwnTankId, "the player's tank"},
    {0, "a mailbox not yet addressed"},
};

// The record of each kind whose record names its object's address.
std::vector<std::pair<const ObjectKindRow*, CreatingRecord>> KindsWithAddresses() {
  std::vector<std::pair<const ObjectKindRow*, CreatingRecord>> kinds;
  const std::vector<CreatingRecord> records = CreatingRecords();
  for (const ObjectKindRow& row : kObjectKinds) {
    const auto record = std::ranges::find(records, row.kind, &CreatingRecord::kind);
    if (row.madeAddress) {
      EXPECT_NE(record, records.end()) << "a record for each kind";
    }
    if (row.madeAddress && record != records.end()) {
      kinds.emplace_back(&row, *record);
    }
  }
  return kinds;
}

// Each kind's record at each fixed mailbox is refused and said; the session still answers its
// sync ping through the network client and the player's input still takes its messages. An
// ordinary id still makes the object.
TEST_F(ObjectAddressTest, ARecordAtAFixedMailboxIsRefusedAndTheClientStillAnswers) {
  std::string log;
  for (const auto& [row, record] : KindsWithAddresses()) {
    const char* kind = row->madeAddress->kind;
    for (const FixedMailbox& mailbox : kFixedMailboxes) {
      SCOPED_TRACE(std::string(kind) + " at " + std::string(mailbox.owner));
      Create(row->createMessage, record.payload(mailbox.address));
      EXPECT_EQ(record.madeAt(mailbox.address), 0u);
      log += RefusalLine(kind, mailbox);
      EXPECT_EQ(Log(), log);
      ASSERT_NE(gGameSession.ownTank, nullptr);
      EXPECT_EQ(gGameSession.ownTank->Address(), kOwnTankId);
      EXPECT_TRUE(SyncPingIsAnswered());
      EXPECT_TRUE(InputReachesThePlayer());
      ClearField();
    }
  }
  for (const auto& [row, record] : KindsWithAddresses()) {
    SCOPED_TRACE(row->madeAddress->kind);
    const std::uint32_t ordinary = KIND_TANK | 0x77;
    Create(row->createMessage, record.payload(ordinary));
    EXPECT_EQ(record.madeAt(ordinary), 1u);
    ClearField();
  }
  EXPECT_EQ(Log(), log);
}

// A missile takes an address of its own kind, whatever owner its record names.
TEST_F(ObjectAddressTest, AMissileOfAFixedMailboxsOwnerIsMadeAtItsOwnKindsAddress) {
  for (const FixedMailbox& mailbox : kFixedMailboxes) {
    SCOPED_TRACE(std::string(mailbox.owner));
    Create(MSG_CREATE_MISSILE, WordPayload({mailbox.address, CMissile::kGuided, Word(150.0f),
                                            Word(120.0f), Word(5.0f), 0, 0}));
    EXPECT_EQ(MadeIn<CMissile>(gMissileList)(KIND_MISSILE | (mailbox.address & 0xFFFF)), 1u);
    EXPECT_TRUE(SyncPingIsAnswered());
    EXPECT_TRUE(InputReachesThePlayer());
    DeleteAllMissiles();
  }
  EXPECT_EQ(Log(), "");
}

// The server moves a recon gun with a second record to the gun's own address, whose id becomes
// the gun's: an id naming a fixed mailbox is refused and said, and the gun moves keeping its own.
TEST_F(ObjectAddressTest, ARecordThatMovesAReconGunToAFixedMailboxMovesItAtItsOwnAddress) {
  const std::uint32_t gun = KIND_RECON_GUN | 3;
  std::string log;
  for (const FixedMailbox& mailbox : kFixedMailboxes) {
    SCOPED_TRACE(std::string(mailbox.owner));
    Create(MSG_CREATE_RECON_GUN,
           WordPayload({Word(150.0f), Word(120.0f), Word(1.0f), Word(20.0f), gun, 1}));
    ASSERT_EQ(MadeIn<CReconGun>(gReconGunList)(gun), 1u);
    EXPECT_TRUE(ReplacedAtItsOwnAddress(gun, mailbox.address));
    DeleteAllReconGuns();
    log += RefusalLine("recon gun", mailbox);
    EXPECT_EQ(Log(), log);
    EXPECT_TRUE(SyncPingIsAnswered());
    EXPECT_TRUE(InputReachesThePlayer());
  }
}

// Each kind's record at the player's tank's address or at 0 is refused and said; the player's
// tank stays, and a hit of 1000 from the server still destroys it, the server's death message
// still kills it. The player's tank's own record at its address is the other test's.
TEST_F(ObjectAddressTest, ARecordAtThePlayersTankOrAtZeroIsRefusedAndThePlayerStillTakesItsHits) {
  std::string log;
  // Each record comes twice in a row: its second refusal is counted in the log, which says so
  // before the next refusal.
  std::string counted;
  for (const auto& [row, record] : KindsWithAddresses()) {
    const char* kind = row->madeAddress->kind;
    for (const FixedMailbox& taken : kTakenAddresses) {
      if (row->kind == ObjectKind::kOwnTank && taken.address == kOwnTankId) {
        continue;
      }
      SCOPED_TRACE(std::string(kind) + " at " + std::string(taken.owner));
      for (const bool death : {false, true}) {
        Create(row->createMessage, record.payload(taken.address));
        EXPECT_EQ(record.madeAt(taken.address), 0u);
        if (!death) {
          log += counted + RefusalLine(kind, taken);
          counted = "00 the line above came 1 more time\n";
        }
        EXPECT_EQ(Log(), log);
        ASSERT_NE(gGameSession.ownTank, nullptr);
        EXPECT_EQ(gGameSession.ownTank->Address(), kOwnTankId);
        EXPECT_TRUE(death ? TheServersDeathKillsThePlayer() : TheServersHitDestroysThePlayer());
        ClearField();
      }
    }
  }
}

// The player's tank's own record at its address makes it afresh, and the new tank takes the
// server's hit; a tank record at that address before the player's tank exists makes the tank.
// None of them is said in the log.
TEST_F(ObjectAddressTest, TheRecordsThatMayNameThePlayersTankAddressMakeTheirTanks) {
  ASSERT_EQ(gGameSession.ownTank->designScreenOpen, 0u);
  Create(MSG_CREATE_PLAYER_TANK,
         TankPayload(testserver::MakePlayerTankCreate(kOwnTankId, 0, 0, "me", kOwnPlace, 0.0f)));
  ASSERT_NE(gGameSession.ownTank, nullptr);
  // Made afresh, which may be where the old one was: at the design screen again.
  EXPECT_EQ(gGameSession.ownTank->designScreenOpen, 1u);
  EXPECT_EQ(gGameSession.ownTank->Address(), kOwnTankId);
  PlayFromDesignScreen(*gGameSession.ownTank);
  EXPECT_TRUE(TheServersHitDestroysThePlayer());

  DeleteOwnTankRow(gGameSession);
  ASSERT_EQ(gGameSession.ownTank, nullptr);
  Create(MSG_CREATE_TANK,
         TankPayload(testserver::MakeTankCreate(kOwnTankId, 0, 1, "other", kPlace, 0.0f)));
  EXPECT_EQ(MadeIn<CTank>(gTankList)(kOwnTankId), 1u);
  EXPECT_EQ(Log(), "");
}

// The player's tank's record at the id of a live remote tank makes the player's tank there and
// ends that tank, as its removal does, whether a player's tank exists or not: the game takes the
// id the server gives the player (a tank already there is made afresh at it, and a game whose
// server made that tank first has its player's tank and design screen), and the server's hit at
// that id hits the player. None of it is said in the log.
TEST_F(ObjectAddressTest, ThePlayersTankRecordAtALiveTanksIdEndsThatTank) {
  constexpr std::uint32_t kOther = KIND_TANK | 0x21;
  const auto otherTank = [] {
    for (CTank* tank : ListMembers<CTank>(gTankList)) {
      if (tank->isLocal == 0 && tank->Address() == kOther) {
        return tank;
      }
    }
    return static_cast<CTank*>(nullptr);
  };
  for (const bool playerFirst : {true, false}) {
    SCOPED_TRACE(playerFirst ? "with a player's tank" : "before the player's tank");
    if (!playerFirst) {
      DeleteOwnTankRow(gGameSession);
    }
    gGameSession.netSocket.HandleMessage(
        {kSessionAddress, MSG_CREATE_TANK,
         TankPayload(testserver::MakeTankCreate(kOther, 0, 1, "other", kPlace, 0.0f))});
    Frame();
    ASSERT_NE(otherTank(), nullptr);
    gGameSession.netSocket.HandleMessage(
        {kSessionAddress, MSG_CREATE_PLAYER_TANK,
         TankPayload(testserver::MakePlayerTankCreate(kOther, 0, 0, "me", kOwnPlace, 0.0f))});
    Frame();
    ASSERT_NE(gGameSession.ownTank, nullptr);
    EXPECT_EQ(gGameSession.ownTank->Address(), kOther);
    EXPECT_EQ(gGameSession.ownTank->designScreenOpen, 1u);
    EXPECT_EQ(otherTank(), nullptr);
    PlayFromDesignScreen(*gGameSession.ownTank);
    EXPECT_TRUE(TheServersHitDestroysThePlayer(kOther));
    ClearField();
  }
  EXPECT_EQ(Log(), "");
}

// A game whose player's tank record is refused runs without a player's tank, and still ends on
// the player's quit, Alt+Q, at once: the server is told. Other keys, and Q with more than Alt,
// end nothing.
TEST_F(ObjectAddressTest, AGameWithoutAPlayersTankQuitsOnThePlayersKey) {
  DeleteOwnTankRow(gGameSession);
  gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_CREATE_PLAYER_TANK,
                                        TankPayload(testserver::MakePlayerTankCreate(
                                            kSessionAddress, 0, 0, "me", kOwnPlace, 0.0f))});
  Frame();
  ASSERT_EQ(gGameSession.ownTank, nullptr);
  EXPECT_EQ(Log(), RefusalLine("player tank", kFixedMailboxes[2]));
  ToServer();
  ASSERT_TRUE(OpenHostKeyboard(*gHostRecord));
  const struct {
    std::vector<int> held;
    int key;
    bool quits;
  } cases[] = {{{}, DIK_Q, false},
               {{DIK_LMENU}, DIK_W, false},
               {{DIK_LMENU, DIK_LCONTROL}, DIK_Q, false},
               {{DIK_LMENU}, DIK_Q, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held.size() << " held, key " << c.key);
    for (const int key : c.held) {
      platform::DeliverKeyToKeyboards(key, true, timeGetTime());
    }
    platform::DeliverKeyToKeyboards(c.key, true, timeGetTime());
    platform::DeliverKeyToKeyboards(c.key, false, timeGetTime());
    for (const int key : c.held) {
      platform::DeliverKeyToKeyboards(key, false, timeGetTime());
    }
    Frame();
    EXPECT_EQ(gGameSession.quitFlag, c.quits ? 1u : 0u);
    EXPECT_EQ(std::ranges::count(ToServer(), MSG_QUIT), c.quits ? 1 : 0);
  }
  CloseHostKeyboard(*gHostRecord);
}

// The whole way in: the server's removal at the player's tank's id, while that tank is alive or
// during its death wait, is refused and said, and leaves the tank as it was: each later death
// waits its whole "!Death Restart Time" and then asks the server for the respawn.
TEST_F(ObjectAddressTest, ARemovalAtThePlayersTankLeavesItsDeathWaitsWhole) {
  const std::uint32_t restart =
      static_cast<std::uint32_t>(GetGameParamInt(PARAM_DEATH_RESTART_TIME));
  ASSERT_GT(restart, 0u);
  const auto remove = [this] {
    gGameSession.netSocket.HandleMessage(
        {kSessionAddress, MSG_REMOVE_TANK, WordPayload({kOwnTankId})});
    Frame();
  };
  // The server's death of the player's tank, then frames until the tank asks for its respawn:
  // the wait in ms, or nothing when no respawn is asked within twice the restart time. A
  // removal comes in the wait's first frames when `removeDuring`.
  const auto deathWait = [&](bool removeDuring) -> std::optional<std::uint32_t> {
    gGameSession.netSocket.HandleMessage(
        {kOwnTankId, MSG_TANK_DESTROYED, WordPayload({KIND_TANK | 9})});
    Frame();
    const std::uint32_t died = timeGetTime();
    Frame();
    if (removeDuring) {
      remove();
    }
    while (timeGetTime() - died < 2 * restart) {
      if (std::ranges::count(ToServer(), MSG_TANK_RESPAWN) != 0) {
        return timeGetTime() - died;
      }
      Frame(50);
    }
    return std::nullopt;
  };
  std::string log;
  for (const bool removeDuring : {false, true}) {
    SCOPED_TRACE(removeDuring ? "removed during the wait" : "removed alive");
    if (!removeDuring) {
      remove();
      ASSERT_NE(gGameSession.ownTank, nullptr);
      EXPECT_EQ(gGameSession.ownTank->dead, 0u);
    }
    char line[80];
    std::snprintf(line, sizeof line,
                  "00 tank removal 0x%08X refused: the address of the player's tank\n", kOwnTankId);
    // The same refusal in the second round is counted by the log, not written again.
    log = line;
    for (int death = 0; death < 2; ++death) {
      const std::optional<std::uint32_t> wait = deathWait(removeDuring && death == 0);
      ASSERT_TRUE(wait.has_value()) << "death " << death << ": no respawn asked";
      EXPECT_GE(*wait, restart) << "death " << death;
      EXPECT_LE(*wait, restart + 100) << "death " << death;
    }
    EXPECT_EQ(Log(), log);
    CreateOwnTank();
  }
}

// A recon gun moved to the player's tank's address or to 0 moves keeping its own address: the
// player's tank still takes the server's hit, and the gun still goes on the server's word.
TEST_F(ObjectAddressTest, ARecordThatMovesAReconGunToThePlayersTankOrToZeroMovesItAtItsOwnAddress) {
  const std::uint32_t gun = KIND_RECON_GUN | 3;
  std::string log;
  for (const FixedMailbox& taken : kTakenAddresses) {
    SCOPED_TRACE(std::string(taken.owner));
    Create(MSG_CREATE_RECON_GUN,
           WordPayload({Word(150.0f), Word(120.0f), Word(1.0f), Word(20.0f), gun, 1}));
    ASSERT_EQ(MadeIn<CReconGun>(gReconGunList)(gun), 1u);
    EXPECT_TRUE(ReplacedAtItsOwnAddress(gun, taken.address));
    log += RefusalLine("recon gun", taken);
    EXPECT_EQ(Log(), log);
    EXPECT_TRUE(TheServersHitDestroysThePlayer());
    CMailbox::PostAnonymous(gun, MSG_RECON_GUN_DESTROY, 0, nullptr);
    Frame();
    EXPECT_EQ(MadeIn<CReconGun>(gReconGunList)(gun), 0u);
  }
}

// The whole way in: a tank record at the player's tank's address comes from the server through
// the network client's receive handling and the dispatcher, and so does the hit after it, which
// still destroys the player's tank.
TEST_F(ObjectAddressTest, ATankFromTheServerAtThePlayersAddressLeavesThePlayerTakingTheHit) {
  gGameSession.netSocket.HandleMessage(
      {kSessionAddress, MSG_CREATE_TANK,
       TankPayload(testserver::MakeTankCreate(kOwnTankId, 0, 1, "other", kPlace, 0.0f))});
  Frame();
  gGameSession.netSocket.HandleMessage(
      {kOwnTankId, MSG_TANK_HIT, WordPayload({1000, KIND_TANK | 9, 1, 9})});
  Frame();
  ASSERT_NE(gGameSession.ownTank, nullptr);
  EXPECT_EQ(gGameSession.ownTank->crits, 0);
  EXPECT_EQ(std::ranges::count(ToServer(), MSG_TANK_DESTROYED), 1);
  EXPECT_EQ(Log(), RefusalLine("tank", kTakenAddresses[0]));
}

// The whole way in: the records come from the server through the network client's receive
// handling, and the sync ping after them is answered.
TEST_F(ObjectAddressTest, ARecordFromTheServerAtAFixedMailboxLeavesTheSyncPingAnswered) {
  const struct {
    std::uint32_t type;
    std::vector<std::uint8_t> payload;
  } records[] = {
      {MSG_CREATE_RECON,
       WordPayload({Word(150.0f), Word(120.0f), Word(10.0f), kSessionAddress, 1, 0})},
      {MSG_CREATE_MINE,
       WordPayload({0, kNetworkAddress, 1, KIND_TANK | 9, Word(150.0f), Word(120.0f), Word(1.0f)})},
  };
  for (const auto& record : records) {
    SCOPED_TRACE(testing::Message() << std::hex << record.type);
    gGameSession.netSocket.HandleMessage({kSessionAddress, record.type, record.payload});
    Frame();
    gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_SYNC_PING, {}});
    Frame();
    bool answered = false;
    for (const std::uint32_t type : ToServer()) {
      answered = answered || type == MSG_SYNC_PING;
    }
    EXPECT_TRUE(answered);
  }
  EXPECT_EQ(Log(),
            "00 recon drone 0x00080000 refused: the address of the game session\n"
            "00 mine 0x00010001 refused: the address of the network client\n");
}

// A live object of each kind the server addresses, made by its own record at `id`; the missile,
// whose address is of its kind, at the one its owner gives. Named as the log names it.
struct LiveHolder {
  const char* kind;
  std::uint32_t id;
  std::function<void(std::uint32_t id)> make;
};

std::vector<LiveHolder> LiveHolders() {
  std::vector<LiveHolder> holders;
  for (const auto& [row, record] : KindsWithAddresses()) {
    if (row->kind == ObjectKind::kOwnTank) {
      continue;  // the player's tank: the other tests'
    }
    holders.push_back({row->madeAddress->kind, KIND_TANK | 0x61,
                       [type = row->createMessage, payload = record.payload](std::uint32_t id) {
                         DispatchObjectMessage(gGameSession, type, payload(id));
                       }});
  }
  holders.push_back({"missile", KIND_MISSILE | 0x62, [](std::uint32_t id) {
                       DispatchObjectMessage(gGameSession, MSG_CREATE_MISSILE,
                                             WordPayload({id, CMissile::kGuided, Word(150.0f),
                                                          Word(120.0f), Word(5.0f), 0, 0}));
                     }});
  return holders;
}

// Each kind's record at the address of a live object of another kind is refused and said: made
// there, the new object would take the live one's orders. At the address of one of its own kind
// the record makes its object as it always has, and so does the player's tank's at a remote
// tank's.
TEST_F(ObjectAddressTest, ARecordAtALiveObjectOfAnotherKindIsRefused) {
  for (const LiveHolder& holder : LiveHolders()) {
    for (const auto& [row, record] : KindsWithAddresses()) {
      const char* kind = row->madeAddress->kind;
      SCOPED_TRACE(std::string(kind) + " at a live " + holder.kind);
      holder.make(holder.id);
      const std::size_t before = record.madeAt(holder.id);
      const std::size_t logged = Log().size();
      Create(row->createMessage, record.payload(holder.id));
      char line[120] = "";
      // The player's tank's record takes a live remote tank's id too, ending that tank.
      const bool ends =
          std::string_view(holder.kind) == "tank" && row->kind == ObjectKind::kOwnTank;
      if (std::string_view(kind) == holder.kind || ends) {
        EXPECT_EQ(record.madeAt(holder.id), before + 1);
      } else {
        EXPECT_EQ(record.madeAt(holder.id), before);
        std::snprintf(line, sizeof line, "00 %s 0x%08X refused: the address of a live %s\n", kind,
                      holder.id, holder.kind);
      }
      EXPECT_EQ(Log().substr(logged), line);
      ASSERT_NE(gGameSession.ownTank, nullptr);
      DeleteAllMissiles();
      ClearField();
    }
  }
}

// A tank whose removal has come and a missile that has ended take no more orders, though they are
// listed until the frame that deletes them (a steered missile until the player's tank lets it go,
// here never: no player's tank): a record of another kind at their address makes its object.
TEST_F(ObjectAddressTest, ARecordAtARemovedTankOrAnEndedMissileMakesItsObject) {
  constexpr std::uint32_t kTank = KIND_TANK | 0x63;
  constexpr std::uint32_t kMissile = KIND_MISSILE | 0x64;
  const struct {
    const char* what;
    std::uint32_t id;
    std::function<testing::AssertionResult()> end;
  } ended[] = {
      {"a removed tank", kTank,
       [] {
         Create(MSG_CREATE_TANK,
                TankPayload(testserver::MakeTankCreate(kTank, 0, 1, "other", kPlace, 0.0f)));
         Create(MSG_REMOVE_TANK, WordPayload({kTank}));
         if (MadeIn<CTank>(gTankList)(kTank) != 1) {
           return testing::AssertionFailure() << "no removed tank listed";
         }
         return testing::AssertionSuccess();
       }},
      {"an ended missile", kMissile,
       [this] {
         DeleteOwnTankRow(gGameSession);
         Create(MSG_CREATE_MISSILE, WordPayload({kMissile, CMissile::kGuided, Word(150.0f),
                                                 Word(120.0f), Word(5.0f), 0, 0}));
         for (CMissile* missile : ListMembers<CMissile>(gMissileList)) {
           gSteeredMissile = missile;
         }
         for (int frame = 0;
              frame < 2000 && gSteeredMissile != nullptr && !gSteeredMissile->IsFinished();
              ++frame) {
           Frame(50);
         }
         if (gSteeredMissile == nullptr || !gSteeredMissile->IsFinished() ||
             MadeIn<CMissile>(gMissileList)(kMissile) != 1) {
           return testing::AssertionFailure() << "no ended missile listed";
         }
         return testing::AssertionSuccess();
       }},
  };
  const ObjectKindRow* mines = nullptr;
  for (const ObjectKindRow& row : kObjectKinds) {
    mines = row.kind == ObjectKind::kMines ? &row : mines;
  }
  ASSERT_NE(mines, nullptr);
  const auto records = CreatingRecords();
  const auto mine = std::ranges::find(records, ObjectKind::kMines, &CreatingRecord::kind);
  ASSERT_NE(mine, records.end());
  for (const auto& holder : ended) {
    SCOPED_TRACE(holder.what);
    ASSERT_TRUE(holder.end());
    Create(mines->createMessage, mine->payload(holder.id));
    EXPECT_EQ(mine->madeAt(holder.id), 1u);
    DeleteAllMissiles();
    ClearField();
  }
  EXPECT_EQ(Log(), "");
}

// The server's records wait in the session's queue while the world loads at login. A flood of
// them (400 mines after the player's tank) empties the queue, which the log says, but keeps the
// player's tank's record: the player's tank is made, and the mines after the flood.
TEST_F(ObjectAddressTest, AFloodOfRecordsIsSaidAndKeepsThePlayersTankRecord) {
  DeleteOwnTankRow(gGameSession);
  gGameSession.netSocket.HandleMessage(
      {kSessionAddress, MSG_CREATE_PLAYER_TANK,
       TankPayload(testserver::MakePlayerTankCreate(kOwnTankId, 0, 0, "me", kOwnPlace, 0.0f))});
  constexpr std::uint32_t kMines = 400;
  for (std::uint32_t i = 1; i <= kMines; ++i) {
    gGameSession.netSocket.HandleMessage({kSessionAddress, MSG_CREATE_MINE,
                                          WordPayload({0, KIND_MINE_A | i, 1, KIND_TANK | 9,
                                                       Word(150.0f), Word(120.0f), Word(1.0f)})});
  }
  Frame();
  ASSERT_NE(gGameSession.ownTank, nullptr);
  EXPECT_EQ(gGameSession.ownTank->Address(), kOwnTankId);
  // The 300th mine meets the flood: the 299 before it go, the player's tank's record stays.
  std::size_t mines = 0;
  for (const CMine* mine : ListMembers<CMine>(gMineList)) {
    EXPECT_GE(mine->Address(), KIND_MINE_A | 300);
    ++mines;
  }
  EXPECT_EQ(mines, kMines - 299);
  EXPECT_EQ(Log(), "00 mailbox 0x00080000 flooded: 299 messages dropped\n");
}

// The whole way in: a mine's and a flag's record at a live tower's address come from the server
// through the network client and are refused; the tower still flies where the server moves it and
// sinks at the server's destroy.
TEST_F(ObjectAddressTest, ATowerKeepsItsOrdersAfterAMineAndAFlagAtItsAddress) {
  constexpr std::uint32_t kTower = KIND_DEFENSE | 1;
  const auto server = [this](std::uint32_t address, std::uint32_t type,
                             std::vector<std::uint8_t> payload) {
    gGameSession.netSocket.HandleMessage({address, type, std::move(payload)});
    Frame();
  };
  server(kSessionAddress, MSG_CREATE_DEFENSE,
         WordPayload({kTower, 1, 0, 0, Word(150.0f), Word(120.0f)}));
  ASSERT_EQ(MadeIn<CDefenseTower>(gTowerList)(kTower), 1u);
  server(kSessionAddress, MSG_CREATE_MINE,
         WordPayload({2, kTower, 1, KIND_TANK | 9, Word(150.0f), Word(125.0f), Word(1.0f)}));
  server(kSessionAddress, MSG_CREATE_FLAG,
         WordPayload({kTower, 1, Word(155.0f), Word(120.0f), Word(1.0f), 0}));
  EXPECT_EQ(MadeIn<CMine>(gMineList)(kTower), 0u);
  EXPECT_EQ(MadeIn<CFlag>(gFlagList)(kTower), 0u);

  server(kTower, MSG_DEFENSE_MOVE, WordPayload({Word(170.0f), Word(130.0f), Word(15.0f)}));
  const CDefenseTower* tower = FindTower(kTower);
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->Destination().x, 170.0f);
  EXPECT_EQ(tower->Destination().y, 130.0f);
  ASSERT_TRUE(tower->IsActive());
  server(kTower, MSG_DEFENSE_DESCEND, WordPayload({Word(170.0f), Word(130.0f), Word(1.0f)}));
  EXPECT_FALSE(tower->IsActive());
  EXPECT_EQ(Log(),
            "00 mine 0x00150001 refused: the address of a live tower\n"
            "00 flag 0x00150001 refused: the address of a live tower\n");
}

// A recon gun moved to a live tower's address moves keeping its own address; the tower still
// sinks at the server's destroy.
TEST_F(ObjectAddressTest, ARecordThatMovesAReconGunToALiveTowerMovesItAtItsOwnAddress) {
  constexpr std::uint32_t kTower = KIND_DEFENSE | 2;
  const std::uint32_t gun = KIND_RECON_GUN | 3;
  Create(MSG_CREATE_DEFENSE, WordPayload({kTower, 1, 0, 0, Word(150.0f), Word(120.0f)}));
  Create(MSG_CREATE_RECON_GUN,
         WordPayload({Word(150.0f), Word(120.0f), Word(1.0f), Word(20.0f), gun, 1}));
  ASSERT_EQ(MadeIn<CReconGun>(gReconGunList)(gun), 1u);
  EXPECT_TRUE(ReplacedAtItsOwnAddress(gun, kTower));
  const std::vector<std::uint8_t> descend = WordPayload({Word(150.0f), Word(120.0f), Word(1.0f)});
  CMailbox::PostAnonymous(kTower, MSG_DEFENSE_DESCEND, static_cast<std::uint32_t>(descend.size()),
                          descend.data());
  Frame();
  const CDefenseTower* tower = FindTower(kTower);
  ASSERT_NE(tower, nullptr);
  EXPECT_FALSE(tower->IsActive());
  EXPECT_EQ(Log(), "00 recon gun 0x00150002 refused: the address of a live tower\n");
}

}  // namespace
