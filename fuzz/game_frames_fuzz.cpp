// The whole game in one of the demo's arenas (the test arena, or the depot when built with
// ARENA_FUZZ_DEPOT): the game session's frames, with the sky, the world and the cockpit drawn on
// the headless board, under any sequence of the server's messages (handed to the network client
// as its receive paths hand them: on the stream the size gate, then the post to the named
// mailbox; a datagram its framing and sequence checks first) and the player's input events,
// interleaved with frames of a few milliseconds to seconds. Tanks are created, destroyed,
// respawned and removed, fire and are hit; missiles, mines, flares, flags, towers and recons
// come and go; the weather, the lightning and the day phases change; the design screen and the
// parameter editor open. So a message that frees what the next frame draws is within reach.
//
// The world starts once per process (fuzz/whole_game.h), and each input starts from the same
// game, with that header's checks after it. Every 16th input runs a second time right after
// itself: what the game sent to the server must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/controls/input_event.h"
#include "battle/core/list_members.h"
#include "battle/main/game_session.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "common/socket/net_framing.h"
#include "common/socket/net_socket.h"
#include "fuzz/message_digest.h"
#include "fuzz/whole_game.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/scoped_working_folder.h"
#include "tools/mkdata/game_fuzz_input.h"

namespace {

#ifdef ARENA_FUZZ_DEPOT
constexpr test_support::DemoArena kArena = test_support::DemoArena::kDepot;
#else
constexpr test_support::DemoArena kArena = test_support::DemoArena::kTestArena;
#endif

using message_digest::Drain;

// The arena's objects that have a mailbox, in the input's order.
std::vector<std::uint32_t> ObjectAddresses() {
  std::vector<std::uint32_t> addresses;
  const auto add = [&addresses](auto members) {
    for (const auto* member : members) {
      addresses.push_back(member->Address());
    }
  };
  add(ListMembers<CMissile>(gMissileList));
  add(ListMembers<CMine>(gMineList));
  add(ListMembers<CFlag>(gFlagList));
  add(ListMembers<CDefenseTower>(gTowerList));
  add(ListMembers<CRecon>(gReconList));
  add(ListMembers<CReconGun>(gReconGunList));
  return addresses;
}

std::uint32_t Address(arena::ByteReader& reader) {
  const std::uint8_t pick = reader.U8();
  if (pick == mkdata::kGameInputSession) {
    return kSessionAddress;
  }
  if (pick < mkdata::kGameInputFirstTank + mkdata::kGameInputTankCount) {
    return KIND_TANK | (pick - mkdata::kGameInputFirstTank);
  }
  if (pick == mkdata::kGameInputNetwork) {
    return kNetworkAddress;
  }
  if (pick == mkdata::kGameInputRawAddress) {
    return reader.U32();
  }
  const std::vector<std::uint32_t> objects = ObjectAddresses();
  return objects.empty() ? kSessionAddress
                         : objects[(pick - mkdata::kGameInputFirstObject) % objects.size()];
}

// The game as the world start left it, and what puts it back.
using whole_game::WholeGame;

// A message's type, address and payload as a record gives them.
NetMessage ReadMessage(arena::ByteReader& reader) {
  const std::uint32_t type = mkdata::kGameInputTypes[reader.U8() % mkdata::kGameInputTypes.size()];
  const std::uint32_t address = Address(reader);
  const std::size_t length = reader.U16() % (mkdata::kGameInputLongestPayload + 1);
  return {address, type, reader.Span(std::min(length, reader.remaining()))};
}

// A message from the server, handed to the network client as its stream's receive path hands it.
void ServerMessage(arena::ByteReader& reader) {
  gGameSession.netSocket.HandleMessage(ReadMessage(reader));
}

// A datagram from the server's host, framed as the server frames it, handed to the network
// client as its datagram receive path hands it.
void ServerDatagram(arena::ByteReader& reader) {
  const std::uint32_t sequence = reader.U32();
  const NetMessage message = ReadMessage(reader);
  std::vector<std::uint8_t> datagram(kNetDatagramHeaderSize + message.payload.size());
  WriteNetDatagramHeader(std::span(datagram).first<kNetDatagramHeaderSize>(),
                         {message.address, message.type,
                          static_cast<std::uint32_t>(message.payload.size()), sequence});
  std::ranges::copy(message.payload, datagram.begin() + kNetDatagramHeaderSize);
  gGameSession.netSocket.HandleDatagram(datagram);
}

void PlayerInput(arena::ByteReader& reader) {
  InputEvent event;
  event.kind = reader.U8() % 7;
  event.value = reader.U32();
  event.mouseCode = reader.U8();
  event.x = reader.U16();
  event.y = reader.U16();
  if (gGameSession.ownTank != nullptr) {
    PostInputEvent(*gGameSession.ownTank, event);
  }
}

// Runs one input from the game's start; the digest of what the game sent to the server.
std::uint64_t Run(WholeGame& game, const std::uint8_t* data, std::size_t size) {
  arena::ByteReader reader(data, size);
  std::uint32_t frames = 0;
  while (reader.remaining() > 0) {
    const auto tag = static_cast<std::uint8_t>(reader.U8() % mkdata::kGameInputTagCount);
    switch (tag) {
      case mkdata::kGameInputMessage:
        ServerMessage(reader);
        break;
      case mkdata::kGameInputDatagram:
        ServerDatagram(reader);
        break;
      case mkdata::kGameInputFrame:
      case mkdata::kGameInputLongFrame: {
        const std::uint32_t ms = mkdata::GameInputFrameMs(tag, reader.U8());
        if (frames < mkdata::kGameInputMostFrames) {
          ++frames;
          game.Clock().Advance(ms);
          gGameSession.Tick();
        }
        break;
      }
      default:
        PlayerInput(reader);
        break;
    }
  }
  return Drain(gGameSession.netSocket);
}

}  // namespace

// The inputs run in the session's folder: a crash's input is written where the fuzzer started,
// unless its command line says where. The words at the edges of what the server sends (the
// client's own mailboxes, integer and float edges) are the mutations' dictionary, unless the
// command line names one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> arguments(*argv, *argv + *argc);
  static std::vector<char*> pointers;
  const auto given = [](const char* flag) {
    return std::ranges::any_of(
        arguments, [flag](const std::string& argument) { return argument.starts_with(flag); });
  };
  if (!given("-artifact_prefix=")) {
    arguments.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
  }
  if (!given("-dict=")) {
    arguments.push_back(std::string("-dict=") + ARENA_FUZZ_DICTIONARY);
  }
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WholeGame game(kArena, ARENA_DEMO_DIR);
  static std::uint64_t inputs = 0;
  const test_support::ScopedWorkingFolder inGame(game.Folder());
  const auto once = [&] {
    const std::uint64_t digest = Run(game, data, size);
    game.Reset();
    return digest;
  };
  const std::uint64_t digest = once();
  if (++inputs % 16 == 0 && once() != digest) {
    std::abort();
  }
  return 0;
}
