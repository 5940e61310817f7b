/*
 * Sets up and tears down the tank tests' arena world, and writes the byte messages that create
 * tanks or set their state. SetUp installs the virtual clock and the scoped arena records, starts
 * the engine, game parameters and log, then loads the arena and equipment worlds and the height
 * map. It publishes them through the globals the game reads, with a mover whose neighbours are the
 * tanks. TearDown removes everything that holds this world's actors before the world, packs and
 * engine go. The clock helpers move the virtual clock and gFrameTime together.
 */
#include "tests/battle_arena/tank_arena.h"

#include "base/byte_writer.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/explosion.h"
#include "battle/arena/flare.h"
#include "battle/arena/mine.h"
#include "battle/arena/smoke.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "tests/support/test_files.h"
#include "tools/mkdata/arena_map_writer.h"
#include "tools/mkdata/demo_arena_map.h"

namespace tank_test {

namespace {

// Each value becomes a signed 16-bit fixed-point word with 5 fraction bits: 100.0 is written as
// 3200 and -1.5 as -48 (0xFFD0).
void WriteWire(arena::ByteWriter& writer, const float* values, int count) {
  for (int i = 0; i < count; ++i) {
    writer.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(values[i] * 32.0f)));
  }
}

}  // namespace

// Layout: six pose words, twelve zero words, then chassis, team and id as 32-bit words, then the
// name's bytes and a terminating zero.
std::vector<std::uint8_t> CreatePayload(const TankSpec& spec) {
  arena::ByteWriter writer;
  const float pose[6] = {spec.x, spec.y, spec.z, spec.heading, spec.pitch, spec.roll};
  WriteWire(writer, pose, 6);
  for (int i = 0; i < 6 + 6; ++i) {
    writer.U16(0);  // momenta, then the 12 bytes not read
  }
  writer.U32(spec.chassis);
  writer.U32(spec.team);
  writer.U32(spec.id);
  for (char c : spec.name) {
    writer.U8(static_cast<std::uint8_t>(c));
  }
  writer.U8(0);
  return writer.bytes();
}

// Fourteen fixed-point words (position, angles, momenta, drive, turn), then eight single bytes;
// turret and barrel go in as their int8 bit patterns.
std::vector<std::uint8_t> StatePayload(const StateSpec& spec) {
  arena::ByteWriter writer;
  WriteWire(writer, spec.position, 3);
  WriteWire(writer, spec.angles, 3);
  WriteWire(writer, spec.momentum, 3);
  WriteWire(writer, spec.angularMomentum, 3);
  WriteWire(writer, &spec.drive, 1);
  WriteWire(writer, &spec.turn, 1);
  writer.U8(0);
  writer.U8(static_cast<std::uint8_t>(spec.turretHalf));
  writer.U8(static_cast<std::uint8_t>(spec.barrelHalf));
  writer.U8(spec.shields);
  writer.U8(0);
  writer.U8(0);
  writer.U8(spec.rockets);
  writer.U8(0);
  return writer.bytes();
}

// The process clock is replaced before any time is read, so gFrameTime below starts at the virtual
// clock's time.
void TankArena::SetUp() {
  scopedClock_ = std::make_unique<platform::ScopedProcessClock>(clock_);
  arena_.emplace();
  ASSERT_EQ(r3xInit(), R3X_DONE);
  InitGameParams();
  OpenLog((folder_.Path() / "arena.log").string().c_str());
  gGravity = -40.0f;
  gFrameTime = timeGetTime();
  const bool depot = kind_ == TankArenaKind::kDepot;
  pack_ = r3xOpenWad(depot ? ARENA_DEPOT_PACK : ARENA_DEMO_PACK, 64);
  ASSERT_NE(pack_, nullptr);
  world_ = r3xCreateWorld(nullptr, 0, nullptr);
  // The same world receives both files, so the tanks can use the equipment models in the arena.
  ASSERT_EQ(r3xLoadWorldFile(depot ? "depotpc.wld" : "arena.wld", world_, pack_, nullptr, nullptr,
                             nullptr),
            0);
  equipPack_ = r3xOpenWad(ARENA_DEMO_EQUIP, 64);
  ASSERT_NE(equipPack_, nullptr);
  ASSERT_EQ(r3xLoadWorldFile("equip.wld", world_, equipPack_, nullptr, nullptr, nullptr), 0);
  map_ = depot ? std::make_unique<CArenaMap>(std::string(ARENA_DEPOT_MAP))
               : std::make_unique<CArenaMap>(mkdata::EncodeArenaMap(mkdata::BuildDemoArenaMap()));
  ASSERT_TRUE(map_->IsValid());
  // The globals are set only after the map has proved valid.
  gWorld = world_;
  gArenaMap = map_.get();
  gWorldCeiling = map_->GetMaxHeight();
  mover_ = std::make_unique<CMover>();
  mover_->neighbourSource = CollectTankNeighbours;
  gMover = mover_.get();
  gListenerPlacement = {100.0f, 60.0f, 10.0f, 128.0f, 0.0f, 0.0f, 0};
}

void TankArena::TearDown() {
  // Tanks go first, then the flares they dropped and the pools whose shots and effects still hold
  // actors of this world.
  DeleteAllTanks();
  DeleteAllFlares();  // the flares that tanks dropped
  // The shots and effects the tanks made hold actors of this world.
  DeleteBulletPool();
  DeleteAllMines();
  DeleteAllExplosions();
  DeleteAllSmoke();
  // The arena records end before the mover and the world are destroyed.
  arena_.reset();
  mover_.reset();
  // world_ stays null when SetUp stopped at an assertion before creating it.
  if (world_ != nullptr) {
    r3xDestroyWorld(world_);
  }
  r3xCloseWad(equipPack_);
  r3xCloseWad(pack_);
  r3xShutdown();
  CloseLog();
}

CTank* TankArena::Create(const TankSpec& spec) {
  return CreateTankFromMessage(CreatePayload(spec));
}

void TankArena::Send(std::uint32_t id, std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
  CMailbox::PostAnonymous(id, type, static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

void TankArena::Frame(std::uint32_t ms) {
  clock_.Advance(ms);
  gFrameTime = timeGetTime();
  UpdateAllTanks(500.0f);
}

void TankArena::MoveClockTo(std::uint32_t time) {
  // The unsigned difference wraps, so a target below the current time moves the clock forward
  // across the wrap: from 5000 to 1000 it advances by 2^32 - 4000.
  clock_.Advance(time - timeGetTime());
  gFrameTime = timeGetTime();
}

void TankArena::RemoveAndFrame(std::uint32_t id) {
  KillTank(id);
  Frame(10);
}

std::size_t TankArena::ListLength() { return ListMembers<CTank>(gTankList).size(); }

// Null pool entries and finished explosions are not counted.
int TankArena::RunningExplosions() {
  int count = 0;
  for (const auto& explosion : PoolMembers<CExplosionNode>(gExplosionList)) {
    count += explosion != nullptr && !explosion->IsFinished() ? 1 : 0;
  }
  return count;
}

int TankArena::RunningSmoke() {
  int count = 0;
  for (const auto& puff : PoolMembers<CSmokeNode>(gSmokeList)) {
    count += puff != nullptr && !puff->IsFinished() ? 1 : 0;
  }
  return count;
}

std::string TankArena::Log() const {
  return test_support::ReadTestFile(folder_.Path() / "arena.log");
}

}  // namespace tank_test
