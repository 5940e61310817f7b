// mkdata's seeds for the precompiled-world fuzz target, made from precompiled world files: the
// ".VIS" flag, the visibility data's length in two bytes and its bytes, then the world after its
// signature; for the arena-message target, tanks as the server drives them; and for the
// whole-game targets, the messages of the test server's scripts between frames.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "battle/core/game_param_rows.h"
#include "common/messages.h"
#include "common/socket/net_framing.h"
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

// A whole-game seed, read back: each message's type, address, payload and (for a datagram) its
// sequence, and the frames' milliseconds (the key press's key for the player's key press).
struct GameRecord {
  std::uint8_t tag;
  std::uint32_t type = 0;
  std::uint32_t address = 0;
  std::uint32_t value = 0;
  Bytes payload{};
};

std::vector<GameRecord> ReadGameSeed(const Bytes& seed) {
  std::vector<GameRecord> records;
  arena::ByteReader reader(seed);
  while (reader.remaining() > 0) {
    GameRecord record{reader.U8()};
    if (record.tag == mkdata::kGameInputFrame || record.tag == mkdata::kGameInputLongFrame) {
      record.value = mkdata::GameInputFrameMs(record.tag, reader.U8());
    } else if (record.tag == mkdata::kGameInputPlayer) {
      EXPECT_EQ(reader.U8(), 3);  // a key press
      record.value = reader.U32();
      reader.Skip(5);
    } else {
      if (record.tag == mkdata::kGameInputDatagram) {
        record.value = reader.U32();
      } else {
        EXPECT_EQ(record.tag, mkdata::kGameInputMessage);
      }
      record.type = mkdata::kGameInputTypes.at(reader.U8());
      const std::uint8_t address = reader.U8();
      record.address = address == mkdata::kGameInputRawAddress ? reader.U32() : address;
      const std::span<const std::uint8_t> payload = reader.Span(reader.U16());
      EXPECT_NE(ClassifyIncoming(record.type, payload).action, NetIncoming::Action::kShort);
      record.payload.assign(payload.begin(), payload.end());
    }
    EXPECT_TRUE(reader.ok());
    records.push_back(record);
  }
  return records;
}

bool IsFrame(const GameRecord& record) {
  return record.tag == mkdata::kGameInputFrame || record.tag == mkdata::kGameInputLongFrame;
}

// A script's messages in the order of their times, a frame wherever time passes and two seconds
// of frames after the last, the player's tank leaving its design screen once made; the
// datagrams as datagrams, with the server's sequences; a shell script's rows, each after the
// lines it echoes for every row. Both targets get the same seeds.
TEST_F(FuzzSeedsTest, GameSeedsPlayTheScriptsMessagesBetweenFrames) {
  test_support::WriteTestFile(
      Path("plays/server.txt"),
      "at 500 tcp KIND_SESSION MSG_SYNC_PING\n"
      "at 0 after MSG_SYSTEM_INFO player_tank_create 4 0 0 \"me\" 290 280 1 0\n"
      "at 100 tcp 0x123456 MSG_QUIT\n"
      "at 0 answer_alive off\n"
      "at 600 udp KIND_TANK+1 MSG_TANK_FIRE 1.0 2.0 3.0 4.0 5.0 10\n"
      "at 600 udp seq=7 KIND_TANK+1 MSG_TANK_STEALTH 1\n"
      "at 600 udp KIND_TANK+2 MSG_TANK_CLOAK 1\n");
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
    // The datagrams' sequences count the bytes of the datagrams before them, headers included,
    // unless the script gives one.
    ASSERT_EQ(play.size(), 10u);
    EXPECT_EQ(play[6].tag, mkdata::kGameInputDatagram);
    EXPECT_EQ(play[6].type, MSG_TANK_FIRE);
    EXPECT_EQ(play[6].value, 0u);
    EXPECT_EQ(play[7].value, 7u);
    EXPECT_EQ(play[8].value, 2 * kNetDatagramHeaderSize + 24 + 4);
    // Two seconds after the last message, in one long frame.
    EXPECT_EQ(play[9].tag, mkdata::kGameInputLongFrame);
    EXPECT_EQ(play[9].value, 2000u);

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

// The word at a payload's offset.
std::uint32_t WordAt(const GameRecord& record, std::size_t offset) {
  arena::ByteReader reader(record.payload);
  reader.Skip(offset);
  return reader.U32();
}

std::uint32_t PlayedMs(const std::vector<GameRecord>& records, std::size_t from) {
  std::uint32_t ms = 0;
  for (std::size_t i = from; i < records.size(); ++i) {
    ms += IsFrame(records[i]) ? records[i].value : 0;
  }
  return ms;
}

// The index of the last record of the type; the count when there is none.
std::size_t LastOf(const std::vector<GameRecord>& records, std::uint32_t type) {
  for (std::size_t i = records.size(); i > 0; --i) {
    if (records[i - 1].type == type && !IsFrame(records[i - 1])) {
      return i - 1;
    }
  }
  return records.size();
}

// Each target's life seeds: every kind of object created and driven through its life within an
// input's frames; the datagrams as datagrams, and once more on the stream; the plays at the
// faults' edges: a tank destroyed twice, creations at the client's fixed addresses, at the
// player's tank's id and at 0, a damage row at the integer's least value.
TEST_F(FuzzSeedsTest, LifeSeedsDriveEveryKindThroughItsLife) {
  test_support::WriteTestFile(Path("plays/server.txt"), "at 0 tcp KIND_SESSION MSG_SYNC_PING\n");
  ASSERT_EQ(Run("game-fuzz-seeds " + Arg("seeds") + " " + Arg("plays/server.txt")).status, 0);
  for (const char* target : {"game_frames_fuzz", "game_frames_depot_fuzz"}) {
    SCOPED_TRACE(target);
    const auto seed = [&](const std::string& name) {
      return ReadGameSeed(Read(std::string("seeds/") + target + "/life_" + name));
    };
    std::set<std::uint32_t> created;
    for (const char* name :
         {"flares", "tanks", "missiles", "mines", "recons", "flags", "towers", "recon_guns"}) {
      SCOPED_TRACE(name);
      const std::vector<GameRecord> records = seed(name);
      std::size_t frames = 0;
      for (const GameRecord& record : records) {
        frames += IsFrame(record) ? 1 : 0;
        if (!IsFrame(record) &&
            mkdata::GameInputTypeIndex(record.type) < mkdata::kGameInputTypes.size() &&
            FindMessageInfo(record.type)->name.starts_with("MSG_CREATE_")) {
          created.insert(record.type);
        }
      }
      EXPECT_LE(frames, mkdata::kGameInputMostFrames);
      // The play's last message, the sync ping, comes with a frame's time left to answer it.
      EXPECT_GT(PlayedMs(records, LastOf(records, MSG_SYNC_PING)), 0u);
    }
    for (const MessageInfo& info : kMessageCatalogue) {
      if (info.name.starts_with("MSG_CREATE_")) {
        EXPECT_EQ(created.count(info.type), 1u) << info.name;
      }
    }

    // Flares of several tanks, burning out (1 s of fuse, 10 s of burning) within the frames.
    const std::vector<GameRecord> flares = seed("flares");
    std::set<std::uint32_t> droppers;
    for (const GameRecord& record : flares) {
      if (record.type == MSG_FIRE_FLARES && !IsFrame(record)) {
        droppers.insert(record.address);
      }
    }
    EXPECT_GE(droppers.size(), 2u);
    EXPECT_GE(PlayedMs(flares, LastOf(flares, MSG_FIRE_FLARES)), 11000u);

    // Tank states, shots and missile states by datagram, or all on the stream.
    for (const char* name : {"tanks", "missiles", "mines"}) {
      SCOPED_TRACE(name);
      const std::vector<GameRecord> datagrams = seed(name);
      const std::vector<GameRecord> stream = seed(std::string(name) + "_stream");
      ASSERT_EQ(datagrams.size(), stream.size());
      bool anyDatagram = false;
      for (std::size_t i = 0; i < stream.size(); ++i) {
        anyDatagram = anyDatagram || datagrams[i].tag == mkdata::kGameInputDatagram;
        EXPECT_NE(stream[i].tag, mkdata::kGameInputDatagram);
        EXPECT_EQ(stream[i].type, datagrams[i].type);
        EXPECT_EQ(stream[i].payload, datagrams[i].payload);
      }
      EXPECT_TRUE(anyDatagram);
    }

    // A tank destroyed twice before it respawns, and in the tanks' life only after a respawn or
    // a creation.
    for (const bool twice : {false, true}) {
      std::map<std::uint32_t, int> destroyed;
      int mostInARow = 0;
      for (const GameRecord& record : seed(twice ? "tanks_destroyed_twice" : "tanks")) {
        if (IsFrame(record)) {
          continue;
        }
        if (record.type == MSG_TANK_DESTROYED) {
          mostInARow = std::max(mostInARow, ++destroyed[record.address]);
        } else if (record.type == MSG_TANK_RESPAWN) {
          destroyed[record.address] = 0;
        } else if (record.type == MSG_CREATE_TANK) {
          const std::optional<TankCreateRecord> created = ParseTankCreateRecord(record.payload);
          ASSERT_TRUE(created.has_value());
          destroyed[mkdata::kGameInputFirstTank + (created->id & 0xFFFF)] = 0;
        }
      }
      EXPECT_EQ(mostInARow, twice ? 2 : 1);
    }

    // A recon at the session's address and a mine at the network client's, or one past each.
    for (const std::uint32_t offset : {0u, 1u}) {
      std::set<std::uint32_t> ids;
      for (const GameRecord& record :
           seed(offset == 0 ? "fixed_addresses" : "near_fixed_addresses")) {
        if (record.type == MSG_CREATE_RECON && !IsFrame(record)) {
          ids.insert(WordAt(record, 12));
        } else if (record.type == MSG_CREATE_MINE && !IsFrame(record)) {
          ids.insert(WordAt(record, 4));
        }
      }
      EXPECT_EQ(ids, (std::set<std::uint32_t>{kSessionAddress + offset, kNetworkAddress + offset}));
    }

    // Records at the player's tank's id (a tank, a recon drone, a mine, a recon gun's re-place)
    // and at 0 (a recon gun, a flag), then a hit of 1000 on the player's tank.
    std::multiset<std::uint32_t> madeAt;
    std::optional<std::uint32_t> hit;
    for (const GameRecord& record : seed("player_tank_addresses")) {
      if (IsFrame(record)) {
        continue;
      }
      if (record.type == MSG_CREATE_TANK) {
        madeAt.insert(ParseTankCreateRecord(record.payload).value().id);
      } else if (record.type == MSG_CREATE_RECON) {
        madeAt.insert(WordAt(record, 12));
      } else if (record.type == MSG_CREATE_MINE) {
        madeAt.insert(WordAt(record, 4));
      } else if (record.type == MSG_CREATE_RECON_GUN) {
        madeAt.insert(WordAt(record, 16));
      } else if (record.type == MSG_CREATE_FLAG) {
        madeAt.insert(WordAt(record, 0));
      } else if (record.type == MSG_TANK_HIT &&
                 record.address == mkdata::kGameInputFirstTank + 4u) {
        hit = WordAt(record, 0);
      }
    }
    const std::uint32_t own = KIND_TANK | 4;
    EXPECT_EQ(madeAt, (std::multiset<std::uint32_t>{own, own, own, own, 0, 0, KIND_RECON_GUN | 1}));
    EXPECT_EQ(hit, 1000u);

    // The AP shell's damage row at the least value, or near it, set through the player's input.
    for (const bool least : {true, false}) {
      std::optional<std::uint32_t> damage;
      for (const GameRecord& record : seed(least ? "ap_shell_int_min" : "ap_shell_near_int_min")) {
        if (record.type == MSG_PARAM_SET && !IsFrame(record) &&
            WordAt(record, 0) == PARAM_AP_SHELL_DAMAGE) {
          EXPECT_EQ(record.address, kPlayerInputAddress);
          damage = WordAt(record, 4);
        }
      }
      ASSERT_TRUE(damage.has_value());
      EXPECT_EQ(*damage == 0x80000000u, least);
      EXPECT_EQ(*damage >> 16, 0x8000u);
    }
  }
}

}  // namespace
