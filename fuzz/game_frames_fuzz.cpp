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
// The world starts once per process. Each input starts from the same game: what an input made is
// taken down after it (the objects, the own tank with its cockpit, the design screen and the
// editor), and the shared records, the atmosphere, the palette, the view, the clock, the network
// client's receive state and the random generators are put back. Every 16th input runs a second
// time right after itself: what the game sent to the server must agree.
//
// What leaks or deafens rather than crashes is checked after every input, and a difference
// aborts with what differs: at the input's end the client's fixed addresses (the session's and
// the network client's) still reach their owners, and every looping explosion (a wreck's fire, a
// tower's beam) is held by the tank or tower that stops it; once the input is taken down, the
// world holds as many actors, lights and light definitions as at the start, and the session
// answers a sync ping that the server sends through the network client.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "battle/arena/arena_objects.h"
#include "battle/arena/bullet_pool.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/explosion.h"
#include "battle/arena/flag.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/recon.h"
#include "battle/arena/recon_gun.h"
#include "battle/arena/tank.h"
#include "battle/cockpit/cockpit.h"
#include "battle/controls/input_event.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_params.h"
#include "battle/core/global_params.h"
#include "battle/core/list_members.h"
#include "battle/core/team_bases.h"
#include "battle/effects/weather_messages.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/object_kinds.h"
#include "battle/screens/design_screen.h"
#include "battle/screens/param_editor.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "common/socket/net_framing.h"
#include "common/socket/net_socket.h"
#include "engine/r3x.h"
#include "fuzz/message_digest.h"
#include "host/interface/host_record.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/random.h"
#include "tests/support/demo_world_session.h"
#include "tests/support/scoped_working_folder.h"
#include "tools/mkdata/game_fuzz_input.h"

namespace {

constexpr std::uint32_t kStartTime = 100000;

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
class Game {
 public:
  Game() {
    platform::glide::SetSwapPacing(false);
    StartClock();
    // The session plays in its own folder, beside the cockpit's pictures; between inputs the
    // fuzzer reads and writes its files in its own.
    const std::filesystem::path home = std::filesystem::current_path();
    world_.emplace(kArena);
    if (!world_->Started()) {
      std::abort();
    }
    folder_ = std::filesystem::current_path();
    std::filesystem::copy_file(std::filesystem::path(ARENA_DEMO_DIR) / kCockpitArchive,
                               folder_ / kCockpitArchive);
    std::filesystem::current_path(home);
    camera_ = *gCamera;
    host_ = *gHostRecord;
    gameParams_ = GameParamTable;
    arenaParams_ = ArenaParamTable;
    globalParams_ = gArenaGlobalParams;
    sessionParams_ = gGameSession.globalParams;
    teamBases_ = gTeamBases;
    placements_ = gSharedPlacements;
    TakeDown();
    Restore();
    start_ = CountNow();
    CheckSyncPing();
    Restore();
  }
  ~Game() {
    std::filesystem::current_path(folder_);
    world_.reset();
    platform::SetProcessClock(nullptr);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Takes down what an input made and puts the shared state back; aborts, saying what differs,
  // when the input left the client deaf or the game holding more than it started with.
  void Reset() {
    CheckFixedAddresses();
    CheckCounts("at the input's end", CountNow(), kInputEndRows);
    TakeDown();
    Restore();
    CheckCounts("after the take-down", CountNow(), kTakenDownRows);
    CheckSyncPing();
    Restore();
  }

  platform::VirtualClock& Clock() { return *clock_; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  // What an input must leave as the start had it.
  struct Counts {
    std::uint32_t unheldLoopingExplosions = 0;
    std::uint32_t actors = 0;
    std::uint32_t lights = 0;
    std::uint32_t lightDefinitions = 0;
  };
  struct CountRow {
    const char* name;
    std::uint32_t Counts::*field;
  };
  // At the input's end: a looping explosion (a wreck's fire, a tower's beam) runs only while the
  // tank or tower that stops it holds it.
  static constexpr CountRow kInputEndRows[] = {
      {"looping explosions that no tank or tower holds", &Counts::unheldLoopingExplosions}};
  // Once the input is taken down, the world is as the start left it.
  static constexpr CountRow kTakenDownRows[] = {
      {"world actors", &Counts::actors},
      {"world lights", &Counts::lights},
      {"world light definitions", &Counts::lightDefinitions}};

  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "game_frames_fuzz: %s\n", what);
    std::abort();
  }

  void CheckCounts(const char* when, const Counts& now, std::span<const CountRow> rows) const {
    bool differ = false;
    for (const CountRow& row : rows) {
      if (now.*row.field != start_.*row.field) {
        std::fprintf(stderr, "game_frames_fuzz: %s, %s: %u at the start, now %u\n", when, row.name,
                     start_.*row.field, now.*row.field);
        differ = true;
      }
    }
    if (differ) {
      std::abort();
    }
  }

  static Counts CountNow() {
    std::set<const CExplosion*> held;
    for (const CTank* tank : ListMembers<CTank>(gTankList)) {
      held.insert(tank->hullExplosion);
    }
    if (const CPlayerTank* own = gGameSession.ownTank; own != nullptr) {
      held.insert(own->hullExplosion);
    }
    for (const CDefenseTower* tower : ListMembers<CDefenseTower>(gTowerList)) {
      held.insert(tower->BeamExplosion(0));
      held.insert(tower->BeamExplosion(1));
    }
    Counts counts;
    for (const std::unique_ptr<CExplosion>& member : PoolMembers<CExplosionNode>(gExplosionList)) {
      if (member != nullptr && !member->IsFinished() && member->IsLooping() &&
          !held.contains(member.get())) {
        ++counts.unheldLoopingExplosions;
      }
    }
    counts.actors = gWorld->actors.count;
    counts.lights = gWorld->lights.count;
    counts.lightDefinitions = gWorld->lightDefs.count;
    return counts;
  }

  // The server's sync ping to the session, through the network client, reaches the session's
  // mailbox, and what the game posts to the network address reaches the network client's: no
  // object the input created holds either address.
  static void CheckFixedAddresses() {
    CGameSession& session = gGameSession;
    Drain(session);
    Drain(session.netSocket);
    session.netSocket.HandleMessage({kSessionAddress, MSG_SYNC_PING, {}});
    if (session.Count() != 1) {
      Fail("the session's address no longer reaches the session");
    }
    session.Post(kNetworkAddress, MSG_SYNC_PING, 0, nullptr);
    if (session.netSocket.Count() != 1) {
      Fail("the network address no longer reaches the network client");
    }
    Drain(session);
    Drain(session.netSocket);
  }

  // Every object, the own tank with its cockpit, the design screen and the editor go, and the
  // pools are made anew.
  static void TakeDown() {
    CGameSession& session = gGameSession;
    // What the input left unread goes first, so that nothing it sent acts on the next.
    Drain(session);
    session.paramEditor.reset();
    session.CloseDesignScreen();
    // An explosion leaves its actor to the world's end, and the bullets keep theirs in the pool;
    // here the world stays. The tanks stop their explosions as they go.
    std::vector<R3xActor*> explosionActors;
    for (const std::unique_ptr<CExplosion>& member : PoolMembers<CExplosionNode>(gExplosionList)) {
      if (member != nullptr && member->Actor() != nullptr) {
        explosionActors.push_back(member->Actor());
      }
    }
    DeleteBulletPool();
    TearDownObjects(session);
    for (R3xActor* actor : explosionActors) {
      r3xDestroyActor(gWorld, actor);
    }
    gArenaObjects = ArenaObjects{};
    MakeObjectPools(session);
    session.designScreen = std::make_unique<CDesignScreen>();
    session.designScreen->SetPalettes(&session.palettes);
  }

  // The shared state as the start left it.
  void Restore() {
    CGameSession& session = gGameSession;
    StartClock();
    gFrameTime = kStartTime;
    session.quitFlag = 0;
    session.inPlay = 0;
    session.syncPingPending = 0;
    session.networkNoticeTime = 0;
    session.noDrawUntil = 0;
    session.frameStart = kStartTime;
    session.atmosphereCounter = 0;
    session.skySwitch = 0;
    session.timing = {};
    session.frameRate = {};

    GameParamTable = gameParams_;
    ArenaParamTable = arenaParams_;
    gArenaGlobalParams = globalParams_;
    session.globalParams = sessionParams_;
    gTeamBases = teamBases_;
    gSharedPlacements = placements_;
    ResetAtmosphere(session);
    session.SetInfraRed(0);
    if (gHostRecord->viewFlags != host_.viewFlags ||
        gHostRecord->screenWidth != host_.screenWidth ||
        gHostRecord->screenHeight != host_.screenHeight) {
      gHostRecord->viewFlags = host_.viewFlags;
      gHostRecord->screenWidth = host_.screenWidth;
      gHostRecord->screenHeight = host_.screenHeight;
      session.ChooseDisplayMode();
      session.SetViewRect((host_.viewFlags & kViewFlagCockpit) != 0 ? 0 : 1);
    }
    const R3xPlacement start{camera_.x,     camera_.y,    camera_.z, camera_.heading,
                             camera_.pitch, camera_.roll, 0};
    r3xSetCameraPlacement(gWorld, gCamera, &start);
    r3xSetCameraActor(gCamera, nullptr);

    std::srand(1);
    platform::CrtSrand(1);
    Drain(session);
    session.netSocket.ForgetConnection();
  }

  // A frame after the server's sync ping answers it to the server.
  static void CheckSyncPing() {
    CGameSession& session = gGameSession;
    session.netSocket.HandleMessage({kSessionAddress, MSG_SYNC_PING, {}});
    session.Tick();
    bool answered = false;
    std::uint32_t length = 0;
    while (const MailboxMessagePtr message = session.netSocket.Receive(length)) {
      answered = answered || message->type == MSG_SYNC_PING;
    }
    if (!answered) {
      Fail("after the take-down, a frame does not answer the server's sync ping");
    }
  }

  // No weather, none waiting, no flash, the day clock and its step as the world start leaves them
  // to the server: every waiting event is made due and taken, then the weather ends.
  static void ResetAtmosphere(CGameSession& session) {
    CAtmosphere& atmosphere = session.atmosphere;
    Post(MSG_TIME_BASE, {0xFFFF0000u, 0, 0, 1});
    session.DispatchMessages();
    for (std::size_t i = 0; atmosphere.QueuedWeather() > 0 && i < 1000; ++i) {
      atmosphere.UpdateAtmosphere(gFrameTime, false);
    }
    Post(MSG_WEATHER_ENABLE, {0});
    Post(MSG_WEATHER_EVENT, {kWeatherNone, 1000, 1000});
    Post(MSG_TIME_BASE, {1000, 0, 0, 1});
    Post(MSG_TIME_OF_DAY, {14, 14, 0, 0, 0, 0});
    session.DispatchMessages();
    atmosphere.EndLightningFlash(0xFFFFFFFFu);
    atmosphere.Sky().weatherLevel = 0.0f;
    atmosphere.Particles().Reset(*gCamera);
  }
  static void Post(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
    CMailbox::PostWordsAnonymous(kSessionAddress, type, words);
  }

  // The process's clock anew at the start time.
  void StartClock() {
    platform::SetProcessClock(nullptr);
    clock_.emplace(kStartTime);
    platform::SetProcessClock(&*clock_);
  }

  std::optional<platform::VirtualClock> clock_;
  std::optional<test_support::DemoWorldSession> world_;
  std::filesystem::path folder_;
  R3xCamera camera_{};
  HostRecord host_{};
  std::array<CParam, GAME_PARAM_COUNT> gameParams_{};
  std::array<CParam, ARENA_PARAM_COUNT> arenaParams_{};
  ArenaGlobalParams globalParams_{};
  GlobalParamValues sessionParams_{};
  std::array<TeamBase, kTeamCount> teamBases_{};
  SharedPlacements placements_{};
  Counts start_{};
};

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
std::uint64_t Run(Game& game, const std::uint8_t* data, std::size_t size) {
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
  static Game game;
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
