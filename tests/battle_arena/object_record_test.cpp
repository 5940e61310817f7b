/*
 * Tests that each of four arena object creators (tower, recon gun, recon, flag) drops a record
 * shorter than its fields. The fixture makes a model for each kind before every test and deletes
 * every object of the four kinds afterwards, so each kind's list starts empty. The single test
 * walks a table of cases. For each case it feeds the record less its last byte while a fresh log
 * is open, closes the log and compares it, then feeds the whole record and expects the kind's list
 * to hold one object.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <span>
#include <vector>

#include "arena_object_fixture.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/core/checked_receive.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "common/messages.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/word_payload.h"

namespace {

using test_support::WordPayload;

// Reinterprets the float's bits as a 32-bit word, so float fields such as positions can sit among
// the integer words of a WordPayload.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

class ObjectRecordTest : public ArenaObjectTest {
 protected:
  // The base fixture is set up first, then one model is made for each of the four kinds the
  // creators below are fed.
  void SetUp() override {
    ArenaObjectTest::SetUp();
    MakeModel("DRONE_DEF", 12);
    MakeModel("RECONGUN_DEF", 20);
    MakeModel("RECON_DEF", 16);
    MakeModel("FLAG_DEF", 4);
  }
  // Every tower, recon gun, recon and flag is deleted before the base teardown, so an object made
  // by one test does not sit in a list the next test counts.
  void TearDown() override {
    DeleteAllTowers();
    DeleteAllReconGuns();
    DeleteAllRecons();
    DeleteAllFlags();
    ArenaObjectTest::TearDown();
  }
};

// A creating record one byte short of its fields makes nothing and leaves one line in the log;
// the whole record makes its object.
TEST_F(ObjectRecordTest, AShortCreatingRecordIsDroppedAndLogged) {
  struct Case {
    const char* kind;
    void (*create)(std::span<const std::uint8_t>);
    std::size_t (*listed)();           // the length of the kind's list
    std::vector<std::uint8_t> record;  // whole
    const char* line;
  };
  const Case cases[] = {
      {"tower", CreateTower, [] { return ListMembers<CDefenseTower>(gTowerList).size(); },
       WordPayload({KIND_DEFENSE | 7, 1, 0, 0, Bits(150.0f), Bits(160.0f)}),
       "00 short message: type 0x04005001, 23 bytes of 24\n"},
      {"recon gun", CreateReconGun, [] { return ListMembers<CReconGun>(gReconGunList).size(); },
       WordPayload({Bits(100.0f), Bits(100.0f), 0, Bits(50.0f), KIND_RECON_GUN | 4, 1}),
       "00 short message: type 0x04009004, 23 bytes of 24\n"},
      {"recon", CreateRecon, [] { return ListMembers<CRecon>(gReconList).size(); },
       WordPayload({Bits(100.0f), Bits(120.0f), Bits(10.0f), 0x30005, 1, 1}),
       "00 short message: type 0x04009001, 23 bytes of 24\n"},
      {"flag", CreateFlag, [] { return ListMembers<CFlag>(gFlagList).size(); },
       WordPayload({KIND_FLAG | 3, 1, Bits(100.0f), Bits(120.0f), Bits(30.0f), 0}),
       "00 short message: type 0x04006002, 23 bytes of 24\n"},
  };
  for (const Case& c : cases) {
    // A new scratch folder for each case gives each kind an empty log of its own, so the expected
    // text is exactly one line.
    test_support::ScratchFolder folder("short_object");
    const std::filesystem::path log = folder.Path() / "arena.log";
    OpenLog(log.c_str());
    // first(size - 1) drops only the last byte: six words make 24 bytes, and 23 of them go in,
    // matching the "23 bytes of 24" in the expected line.
    c.create(std::span(c.record).first(c.record.size() - 1));
    // The log is closed before the whole record is fed, so only the short record's line reaches
    // the compared file.
    CloseLog();
    EXPECT_EQ(c.listed(), 0u) << c.kind;
    EXPECT_EQ(test_support::ReadTestFile(log), c.line) << c.kind;
    // The same bytes with the last one restored add exactly one object, so the drop came from the
    // length alone.
    c.create(c.record);
    EXPECT_EQ(c.listed(), 1u) << c.kind;
  }
}

}  // namespace
