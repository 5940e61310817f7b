// mkdata's seeds for the precompiled-world fuzz target, made from precompiled world files: the
// ".VIS" flag, the visibility data's length in two bytes and its bytes, then the world after its
// signature; for the arena-message target, tanks as the server drives them; and for the
// whole-game targets, the messages of the test server's scripts between frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/tank_records.h"
#include "common/messages.h"
#include "common/socket/net_incoming.h"
#include "platform/input/dik_codes.h"
#include "tests/support/test_files.h"
#include "tests/tools/tool_folder_test.h"
#include "tools/mkdata/arena_fuzz_input.h"
#include "tools/mkdata/file_bytes.h"
#include "tools/mkdata/game_fuzz_input.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class FuzzSeedsTest : public ToolFolderTest {
 protected:
  CommandResult Run(const std::string& arguments) const {
    return RunCommand(std::string(MKDATA_PATH) + " " + arguments);
  }
  Bytes Read(const std::string& name) const { return mkdata::ReadFileBytes(Path(name)); }
};

TEST_F(FuzzSeedsTest, PrecompiledWorldsBecomeSeedsWithTheirVisibilityData) {
  const std::string rooms = std::string("'") + ROOMS_AND_SHAPES_WORLD + "'";
  ASSERT_EQ(Run("wld-precompiled " + rooms + " " + Arg("plain.wld")).status, 0);
  ASSERT_EQ(Run("wld-precompiled --vis " + rooms + " " + Arg("split.wld")).status, 0);
  ASSERT_EQ(Run("fuzz-seeds " + rooms + " " + Arg("seeds") + " " + Arg("plain.wld") + " " +
                Arg("split.wld"))
                .status,
            0);
  for (const bool split : {false, true}) {
    const std::string name = split ? "split" : "plain";
    const Bytes world = Read(name + ".wld");
    const Bytes vis = split ? Read("split.VIS") : Bytes();
    ASSERT_FALSE(split && vis.empty());
    Bytes expected = {split ? std::uint8_t{1} : std::uint8_t{0},
                      static_cast<std::uint8_t>(vis.size() & 0xFF),
                      static_cast<std::uint8_t>(vis.size() >> 8)};
    expected.insert(expected.end(), vis.begin(), vis.end());
    expected.insert(expected.end(), world.begin() + 4, world.end());
    EXPECT_EQ(Read("seeds/world_precompiled_fuzz/" + name + ".wld"), expected) << name;
  }
}

TEST_F(FuzzSeedsTest, FileThatIsNoPrecompiledWorldIsRefused) {
  const std::string rooms = std::string("'") + ROOMS_AND_SHAPES_WORLD + "'";
  const CommandResult run = Run("fuzz-seeds " + rooms + " " + Arg("seeds") + " " + rooms);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            std::string("mkdata: ") + ROOMS_AND_SHAPES_WORLD + " is no precompiled world\n");
}

// Each seed of the arena-message target is a whole number of records: three tanks of different
// chassis and teams created in the test arena, then, between frames, states at 30 a second that
// pass the network client's size gate to the created tanks only, and in the firing seed their
// shots and one tank's removal.
TEST_F(FuzzSeedsTest, ArenaMessageSeedsDriveCreatedTanks) {
  const std::string rooms = std::string("'") + ROOMS_AND_SHAPES_WORLD + "'";
  ASSERT_EQ(Run("fuzz-seeds " + rooms + " " + Arg("seeds")).status, 0);
  for (const bool fire : {false, true}) {
    const std::string name = fire ? "tanks_fire" : "tanks_drive";
    SCOPED_TRACE(name);
    const Bytes seed = Read("seeds/arena_messages_fuzz/" + name);
    arena::ByteReader reader(seed);
    std::map<std::uint32_t, int> messages;
    std::set<std::uint32_t> created;
    std::set<std::uint32_t> chassis;
    std::set<std::uint32_t> teams;
    int frames = 0;
    while (reader.remaining() > 0) {
      const std::uint8_t tag = reader.U8();
      if (tag == mkdata::kArenaInputFrame) {
        reader.U16();
        ++frames;
        continue;
      }
      ASSERT_EQ(tag, mkdata::kArenaInputTankMessage);
      const std::uint8_t op = reader.U8();
      const std::uint32_t tank = reader.U8();
      const std::span<const std::uint8_t> payload = reader.Span(reader.U8());
      ASSERT_TRUE(reader.ok());
      ASSERT_LT(op, std::size(mkdata::kArenaInputTankTypes));
      ASSERT_LT(tank, 4u);
      const std::uint32_t type = mkdata::kArenaInputTankTypes[op];
      EXPECT_NE(ClassifyIncoming(type, payload).action, NetIncoming::Action::kShort) << type;
      if (type == MSG_CREATE_TANK) {
        const std::optional<TankCreateRecord> record = ParseTankCreateRecord(payload);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->id, KIND_TANK | tank);
        for (int i = 0; i < 2; ++i) {
          EXPECT_GT(record->position[i], 0.0f);
          EXPECT_LT(record->position[i], 400.0f);
        }
        chassis.insert(record->chassis);
        teams.insert(record->team);
        created.insert(tank);
      } else {
        EXPECT_EQ(created.count(tank), 1u) << type;
      }
      if (type == MSG_REMOVE_TANK) {
        EXPECT_EQ(arena::ByteReader(payload).U32(), KIND_TANK | tank);
        created.erase(tank);
      }
      ++messages[type];
    }
    EXPECT_EQ(chassis.size(), 3u);
    EXPECT_EQ(teams.size(), 3u);
    EXPECT_EQ(messages[MSG_CREATE_TANK], 3);
    // Half a second of each tank's drive at least, and as many frames as each tank's states.
    EXPECT_GE(messages[MSG_TANK_STATE], 3 * 15);
    EXPECT_GE(frames, messages[MSG_TANK_STATE] / 3);
    EXPECT_EQ(messages[MSG_TANK_FIRE] > 0, fire);
    EXPECT_EQ(messages[MSG_REMOVE_TANK], fire ? 1 : 0);
  }
}

// A whole-game seed, read back: each message's type and address, and the frames' milliseconds
// (0 for the player's key press, with its key).
struct GameRecord {
  std::uint8_t tag;
  std::uint32_t type = 0;
  std::uint32_t address = 0;
  std::uint32_t value = 0;
};

std::vector<GameRecord> ReadGameSeed(const Bytes& seed) {
  std::vector<GameRecord> records;
  arena::ByteReader reader(seed);
  while (reader.remaining() > 0) {
    GameRecord record{reader.U8()};
    if (record.tag == mkdata::kGameInputFrame) {
      record.value = 1 + 4 * reader.U8();
    } else if (record.tag == mkdata::kGameInputPlayer) {
      EXPECT_EQ(reader.U8(), 3);  // a key press
      record.value = reader.U32();
      reader.Skip(5);
    } else {
      EXPECT_EQ(record.tag, mkdata::kGameInputMessage);
      record.type = mkdata::kGameInputTypes.at(reader.U8());
      const std::uint8_t address = reader.U8();
      record.address = address == mkdata::kGameInputRawAddress ? reader.U32() : address;
      const std::span<const std::uint8_t> payload = reader.Span(reader.U16());
      EXPECT_NE(ClassifyIncoming(record.type, payload).action, NetIncoming::Action::kShort);
    }
    EXPECT_TRUE(reader.ok());
    records.push_back(record);
  }
  return records;
}

// A script's messages in the order of their times, a frame wherever time passes, the player's
// tank leaving its design screen once made; a shell script's rows, each after the lines it
// echoes for every row. Both targets get the same seeds.
TEST_F(FuzzSeedsTest, GameSeedsPlayTheScriptsMessagesBetweenFrames) {
  test_support::WriteTestFile(
      Path("plays/server.txt"),
      "at 500 tcp KIND_SESSION MSG_SYNC_PING\n"
      "at 0 after MSG_SYSTEM_INFO player_tank_create 4 0 0 \"me\" 290 280 1 0\n"
      "at 100 tcp 0x123456 MSG_QUIT\n"
      "at 0 answer_alive off\n");
  test_support::WriteTestFile(Path("e2e/paths_test.sh"),
                              "  echo \"at 0 tcp KIND_TANK+2 MSG_TANK_CLOAK 1\"\n"
                              "cat > \"${folder}/row-server.txt\" << 'EOF'\n"
                              "at 0 tank_remove 3\n"
                              "EOF\n"
                              "cat > \"${folder}/row-input.txt\" << 'EOF'\n"
                              "wait 3 frames\n"
                              "EOF\n"
                              "cat > \"${folder}/row-server.txt\" << 'EOF'\n"
                              "at 0 tcp KIND_SESSION MSG_WEATHER_ENABLE 1\n"
                              "EOF\n");
  ASSERT_EQ(Run("game-fuzz-seeds " + Arg("seeds") + " " + Arg("plays/server.txt") + " " +
                Arg("e2e/paths_test.sh"))
                .status,
            0);
  for (const char* target : {"game_frames_fuzz", "game_frames_depot_fuzz"}) {
    SCOPED_TRACE(target);
    const std::string folder = std::string("seeds/") + target + "/";
    const std::vector<GameRecord> play = ReadGameSeed(Read(folder + "plays_server"));
    ASSERT_GE(play.size(), 6u);
    EXPECT_EQ(play[0].type, MSG_CREATE_PLAYER_TANK);
    EXPECT_EQ(play[0].address, mkdata::kGameInputSession);
    EXPECT_EQ(play[1].tag, mkdata::kGameInputFrame);
    EXPECT_EQ(play[2].tag, mkdata::kGameInputPlayer);
    EXPECT_EQ(play[2].value, static_cast<std::uint32_t>(DIK_ESCAPE));
    EXPECT_EQ(play[3].type, MSG_QUIT);
    EXPECT_EQ(play[3].address, 0x123456u);
    // Frames are 1 ms and steps of 4: the first after the creation 197 ms, the one up to the
    // ping the 303 ms left, 301.
    EXPECT_EQ(play[1].value, 197u);
    EXPECT_EQ(play[4].tag, mkdata::kGameInputFrame);
    EXPECT_EQ(play[4].value, 301u);
    EXPECT_EQ(play[5].type, MSG_SYNC_PING);
    std::size_t frames = 0;
    for (const GameRecord& record : play) {
      frames += record.tag == mkdata::kGameInputFrame ? 1 : 0;
    }
    EXPECT_EQ(frames, mkdata::kGameInputMostFrames);

    const std::vector<GameRecord> first = ReadGameSeed(Read(folder + "e2e_paths_test_1"));
    const std::vector<GameRecord> second = ReadGameSeed(Read(folder + "e2e_paths_test_2"));
    ASSERT_GE(first.size(), 2u);
    ASSERT_GE(second.size(), 2u);
    for (const std::vector<GameRecord>* row : {&first, &second}) {
      EXPECT_EQ((*row)[0].type, MSG_TANK_CLOAK);
      EXPECT_EQ((*row)[0].address, mkdata::kGameInputFirstTank + 2u);
    }
    EXPECT_EQ(first[1].type, MSG_REMOVE_TANK);
    EXPECT_EQ(second[1].type, MSG_WEATHER_ENABLE);
  }
}

}  // namespace
