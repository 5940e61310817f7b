// The session's world start and stop over the demo's packs, the headless display and the
// software board: what a successful start builds, the report of a start failing at each step,
// and the stop taking down exactly what was built.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_writer.h"
#include "battle/arena/arena_objects.h"
#include "battle/arena/mover.h"
#include "battle/arena/own_tank.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/tank_list.h"
#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/list_members.h"
#include "battle/core/log.h"
#include "battle/main/game_session.h"
#include "battle/main/host_link.h"
#include "battle/main/object_kinds.h"
#include "common/messages.h"
#include "engine/r3x.h"
#include "engine/raster/draw_polygon_rgb_internal.h"
#include "host/interface/host_record.h"
#include "platform/backend/display_backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/ddraw.h"
#include "platform/glide/board_control.h"
#include "platform/kernel/allocation_hook.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "tests/support/failing_memory.h"
#include "tests/support/host_display.h"
#include "tests/support/scoped_window_system.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/pack_writer.h"
#include "tools/testserver/server_params.h"

namespace {

namespace fs = std::filesystem;

// Keeps every frame the display shows.
class RecordingBackend : public platform::HeadlessBackend {
 public:
  explicit RecordingBackend(std::vector<platform::Frame>& frames) : frames_(frames) {}
  void Present(const platform::Frame& frame) override {
    frames_.push_back(frame);
    HeadlessBackend::Present(frame);
  }

 private:
  std::vector<platform::Frame>& frames_;
};

bool AllPixelsAre(const platform::Frame& frame, std::uint8_t value) {
  for (std::uint8_t pixel : frame.pixels) {
    if (pixel != value) {
      return false;
    }
  }
  return true;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WorldStartTest : public ::testing::Test {
 protected:
  WorldStartTest() {
    // As after a fresh load: no device is left from an earlier test, and no swap of one waits for
    // its retrace (the swaps' pacing starts over, showing the first swap at once).
    r3xDestroyRenderDevice(&gRenderDevice, R3X_DEVICE_FREE | R3X_DEVICE_KEEP);
    platform::glide::ResetSwapPacing();
    platform::SetDisplayBackend(std::make_unique<RecordingBackend>(frames_));
    platform::ClearShownFrames();
    platform::ResetDisplayMode();
    platform::SetMessageBoxEcho(false);
    window_ = test_support::CreateShownWindow("world_start_wc", DefWindowProcA);
    errorSink_.SetAddress(KIND_ERROR_SINK);
    for (const char* file :
         {ARENA_DEMO_PACK, ARENA_DEMO_MAP, ARENA_DEMO_EQUIP, ARENA_DEMO_LOADING}) {
      fs::copy_file(file, folder_.Path() / fs::path(file).filename());
    }
    host_.window = window_;
    host_.login.window = window_;
    SetWorld("arena.r3x", "arenapc.wld");
    gHostRecord = &host_;
  }

  ~WorldStartTest() override {
    gGameSession.StopWorld();
    gGameSession.quitFlag = 0;
    gFrameTime = 0;
    gHostRecord = nullptr;
    test_support::ReleaseHostDisplay(host_.directDraw, host_.primarySurface);
    platform::ResetDisplayMode();
    platform::ClearShownFrames();
    platform::ClearShownMessageBoxes();
    platform::SetDisplayBackend(std::make_unique<platform::HeadlessBackend>());
  }

  void SetWorld(const std::string& pack, const std::string& world) {
    std::snprintf(host_.login.worldPackName, sizeof(host_.login.worldPackName), "%s", pack.c_str());
    std::snprintf(host_.login.worldFileName, sizeof(host_.login.worldFileName), "%s",
                  world.c_str());
  }

  // The host's display as the host program makes it: exclusive full screen at 640 x 480 x 8 with
  // a flipping primary surface.
  void OpenHostDisplay() {
    ASSERT_TRUE(test_support::OpenHostDisplay(window_, host_.directDraw, host_.primarySurface));
  }

  StepResult Start() {
    return gGameSession.StartWorld(&host_.login, host_.directDraw, host_.primarySurface);
  }

  // The reports that reached the error sink, in order.
  std::vector<std::string> Reports() {
    std::vector<std::string> reports;
    std::uint32_t length = 0;
    while (MailboxMessagePtr message = errorSink_.Receive(length)) {
      reports.emplace_back(reinterpret_cast<const char*>(message->Payload()));
    }
    return reports;
  }

  // Nothing of a world is left: no engine object, pack, palette or bitmap; the display closed.
  static void ExpectTornDown() {
    EXPECT_EQ(gArenaMap, nullptr);
    EXPECT_EQ(gWorld, nullptr);
    EXPECT_EQ(gRenderContext, nullptr);
    EXPECT_EQ(gCamera, nullptr);
    EXPECT_EQ(gGlideContext, nullptr);
    EXPECT_TRUE(gRenderDevice == nullptr || gRenderDevice->open == 0);
    EXPECT_EQ(gWorldPack, nullptr);
    EXPECT_EQ(gEquipPack, nullptr);
    EXPECT_EQ(gCurrentPalette, nullptr);
    EXPECT_EQ(gNormalPalette, nullptr);
    EXPECT_EQ(gGameSession.palettes.gShadeTable, nullptr);
    EXPECT_FALSE(gPaletteReselect);
    for (R3xBitmapHandle bitmap : gGameSession.skyBitmaps) {
      EXPECT_EQ(bitmap, nullptr);
    }
    const SkyState& sky = gGameSession.atmosphere.Sky();
    EXPECT_EQ(sky.world, nullptr);
    EXPECT_EQ(sky.skyBitmap, nullptr);
    EXPECT_EQ(sky.flareDiscBitmap, nullptr);
    EXPECT_EQ(gGameSession.quitFlag, 1u);
    EXPECT_EQ(gWorldClosing, 1u);
    EXPECT_FALSE(gGameSession.netSocket.IsConnected());
  }

  std::vector<platform::Frame> frames_;
  test_support::ScopedWindowSystem windowSystem_;
  test_support::ScratchFolder folder_{"world_start"};
  test_support::ScopedWorkingFolder working_{folder_.Path()};
  HWND window_ = nullptr;
  HostRecord host_{};
  CMailbox errorSink_;
};

TEST_F(WorldStartTest, BuildsWhatOneArenaNeeds) {
  OpenHostDisplay();
  IDirectDrawSurface* hostPrimary = host_.primarySurface;
  host_.screenWidth = 320;
  constexpr std::array<std::uint32_t, 4> kExtraWords = {0x11223344, 1, 0x80000000, 0xFFFFFFFF};
  std::ranges::copy(kExtraWords, host_.login.extraWords);
  ASSERT_EQ(Start(), StepResult::kDone);
  EXPECT_TRUE(Reports().empty());

  ASSERT_NE(gArenaMap, nullptr);
  EXPECT_TRUE(gArenaMap->IsValid());
  EXPECT_EQ(gWorldCeiling, gArenaMap->GetMaxHeight());
  EXPECT_NE(gGameSession.designScreen, nullptr);
  ASSERT_NE(gWorld, nullptr);
  // "arenapc.wld" is the precompiled form, which only the precompiled reader reads.
  EXPECT_GT(gWorld->regions.count, 0u);
  EXPECT_EQ(gWorld->bitmapColourTableFlag, 1);
  EXPECT_EQ(gWorldClosing, 0u);
  ASSERT_NE(gRenderContext, nullptr);
  ASSERT_NE(gCamera, nullptr);
  EXPECT_EQ(r3xGetCameraImageWidth(gCamera), 640);
  EXPECT_EQ(r3xGetCameraImageHeight(gCamera), 480);
  EXPECT_EQ(r3xGetCameraViewHeight(gCamera), 264) << "the cockpit layout";
  ASSERT_NE(gRenderDevice, nullptr);
  EXPECT_EQ(gRenderDevice->open, 1);
  EXPECT_NE(gGlideContext, nullptr);
  EXPECT_EQ(gGameSession.view.viewAngle, 85.0f);
  EXPECT_EQ(gGameSession.view.farDistance, gFarDistance);
  EXPECT_EQ(gCameraFarDistance, gFarDistance) << "the far distance the arena objects read";
  EXPECT_EQ(host_.screenWidth, 640);
  EXPECT_EQ(host_.screenHeight, 480);
  EXPECT_EQ(gGameSession.window, window_);
  EXPECT_EQ(gGameSession.extraWords, kExtraWords);
  EXPECT_EQ(gGameSession.quitFlag, 0u);
  EXPECT_EQ(gGameSession.noDrawUntil, gFrameTime);

  // The packs are closed once the palettes are in; the world's palettes are shown.
  EXPECT_EQ(gWorldPack, nullptr);
  EXPECT_EQ(gEquipPack, nullptr);
  ASSERT_NE(gNormalPalette, nullptr);
  EXPECT_NE(gInfraRedPalette, nullptr);
  EXPECT_EQ(gCurrentPalette, gNormalPalette);
  EXPECT_NE(gGameSession.palettes.gShadeTable, nullptr);
  EXPECT_TRUE(gPaletteReselect);

  const SkyState& sky = gGameSession.atmosphere.Sky();
  EXPECT_EQ(sky.world, gWorld);
  EXPECT_EQ(sky.renderContext, gRenderContext);
  EXPECT_EQ(sky.camera, gCamera);
  const R3xBitmap* const fields[] = {sky.skyBitmap,      sky.cloudBitmap, sky.groundBitmap,
                                     sky.sunBitmap,      sky.moonBitmap,  sky.flareRingBitmap,
                                     sky.flareDiscBitmap};
  for (std::size_t i = 0; i < kSkyBitmapCount; ++i) {
    ASSERT_NE(gGameSession.skyBitmaps[i], nullptr) << kSkyBitmapNames[i];
    EXPECT_EQ(fields[i], reinterpret_cast<R3xBitmap*>(gGameSession.skyBitmaps[i]->object));
    EXPECT_NE(fields[i]->colourTable, nullptr) << "kept with the world's colour-table flag";
  }

  // Two black frames of the 8-bit device, then the loading picture through the board.
  ASSERT_GE(frames_.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(frames_[i].bitsPerPixel, 8) << i;
    EXPECT_TRUE(AllPixelsAre(frames_[i], 0)) << i;
  }
  const platform::Frame& loading = frames_[2];
  ASSERT_EQ(loading.bitsPerPixel, 16);
  auto pixel = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * loading.width + x) * 2;
    return loading.pixels[at] | loading.pixels[at + 1] << 8;
  };
  EXPECT_NE(pixel(320, 240), 0) << "inside the picture";
  EXPECT_EQ(pixel(100, 100), 0) << "outside the picture";

  gGameSession.StopWorld();
  ExpectTornDown();
  EXPECT_EQ(gGameSession.designScreen, nullptr);
  EXPECT_EQ(host_.primarySurface, hostPrimary) << "the device's primary handed back";
}

// The library's start-up (the session's construction) registers the software drawers, so the
// render context that the world start makes and attaches in the colour mode holds its drawer,
// though no frame of the game draws through it.
TEST_F(WorldStartTest, TheRenderContextHoldsTheColourDrawer) {
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  ASSERT_NE(gRenderContext, nullptr);
  EXPECT_EQ(gRenderContext->drawPolygon, &_r3xDrawPolygonRGB);
}

TEST_F(WorldStartTest, ALoadingPictureSmallerThanItsRectangleIsDrawnAsItIs) {
  OpenHostDisplay();
  folder_.Write("load.bmp", mkdata::BuildBmp(mkdata::MakePatternImage(64, 48, 256)));
  ASSERT_EQ(Start(), StepResult::kDone);
  ASSERT_GE(frames_.size(), 3u);
  const platform::Frame& loading = frames_[2];
  ASSERT_EQ(loading.bitsPerPixel, 16);
  int inside = 0;
  int outside = 0;
  for (int y = 120; y < 360; ++y) {
    for (int x = 160; x < 480; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * loading.width + x) * 2;
      const bool lit = (loading.pixels[at] | loading.pixels[at + 1]) != 0;
      const bool inPicture = x < 160 + 64 && y < 120 + 48;
      (inPicture ? inside : outside) += lit ? 1 : 0;
    }
  }
  EXPECT_GT(inside, 64 * 48 / 2);
  EXPECT_EQ(outside, 0);
}

TEST_F(WorldStartTest, AShortPackNameGetsTheMapExtensionAppended) {
  OpenHostDisplay();
  fs::copy_file(folder_.Path() / "arena.r3x", folder_.Path() / "ab");
  fs::copy_file(folder_.Path() / "arena.amp", folder_.Path() / "ab.amp");
  SetWorld("ab", "arenapc.wld");
  ASSERT_EQ(Start(), StepResult::kDone);
  EXPECT_TRUE(Reports().empty());
}

// The demo's pack with the member `from` under the name `to`.
std::vector<std::uint8_t> DemoPackRenaming(const std::string& from, const std::string& to) {
  const std::vector<std::uint8_t> bytes = FileBytes(ARENA_DEMO_PACK);
  std::vector<mkdata::PackMember> members;
  R3xWad* wad = r3xOpenWad(ARENA_DEMO_PACK, 0);
  for (std::uint32_t i = 0; wad != nullptr && i < wad->entryCount; ++i) {
    R3xWadEntry entry{};
    if (r3xGetWadEntry(wad, i, &entry) == 0) {
      const std::string name(entry.name, entry.nameLength);
      members.push_back(
          {name == from ? to : name,
           std::vector<std::uint8_t>(bytes.begin() + entry.start, bytes.begin() + entry.end)});
    }
  }
  r3xCloseWad(wad);
  return mkdata::BuildPack(std::move(members), mkdata::PackLayout::kHeader);
}

// A pack name and a world file name that fill their fields have no NUL: each is read within its
// field, the pack's name not running on into the world file's, nor the world file's into the
// window slot that follows it.
TEST_F(WorldStartTest, NamesThatFillTheirFieldsAreReadWithinThem) {
  // The game's window in that slot, at a handle whose first byte is not 0: a name read on past
  // its field would take it in.
  while ((reinterpret_cast<std::uintptr_t>(window_) & 0xFF) == 0) {
    window_ = test_support::CreateShownWindow("world_start_wc", DefWindowProcA);
  }
  host_.window = window_;
  host_.login.window = window_;
  OpenHostDisplay();
  const std::string pack = "arenaarenaa1.r3x";
  ASSERT_EQ(pack.size(), sizeof host_.login.worldPackName);
  // The precompiled world under a name as long as the field; its visibility data keeps the name
  // that the first characters give, "arenapc.VIS".
  std::string world = "arenapc.wld";
  world.resize(sizeof host_.login.worldFileName, 'x');
  folder_.Write(pack, DemoPackRenaming("arenapc.wld", world));
  fs::copy_file(folder_.Path() / "arena.amp", folder_.Path() / "arenaarenaa1.amp");
  std::memcpy(host_.login.worldPackName, pack.data(), pack.size());
  std::memcpy(host_.login.worldFileName, world.data(), world.size());
  ASSERT_EQ(Start(), StepResult::kDone);
  EXPECT_TRUE(Reports().empty());
}

// One world start failing at a step: what the folder lacks or holds instead, the world named,
// the reports, and the one allocation that fails (none when empty), told by its size and by what
// the start has made so far.
struct FailureCase {
  const char* name;
  std::function<void(const test_support::ScratchFolder&)> change;
  const char* pack;
  const char* world;
  std::vector<std::string> reports;
  std::function<bool(std::size_t)> failsAllocation = {};
  // What the log says before the reports.
  std::vector<std::string> notes = {};
};

// The allocations of the steps that fail only when memory runs out.
bool FailsWorld(std::size_t size) {
  return size == sizeof(R3xWorld) && gArenaMap != nullptr && gWorld == nullptr;
}
bool FailsRenderContext(std::size_t) { return gWorld != nullptr && gRenderContext == nullptr; }
bool FailsCamera(std::size_t size) {
  return size == sizeof(R3xCamera) && gRenderContext != nullptr && gCamera == nullptr;
}
bool FailsRenderDevice(std::size_t size) {
  return size == sizeof(R3xRenderDevice) && gCamera != nullptr && gRenderDevice == nullptr;
}
bool FailsGlide(std::size_t size) {
  return size == sizeof(R3xGlideContext) && gRenderDevice != nullptr && gGlideContext == nullptr;
}

class WorldStartFailure : public WorldStartTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// The demo's equipment pack with one member left out or replaced.
void RepackEquipment(const test_support::ScratchFolder& folder, const std::string& leaveOut,
                     const std::string& equipWorld) {
  std::vector<mkdata::PackMember> members;
  for (const char* name : kSkyBitmapNames) {
    if (name != leaveOut) {
      members.push_back({name, FileBytes(fs::path(ARENA_DEMO_DIR) / "equip" / name)});
    }
  }
  members.push_back({"equip.wld", std::vector<std::uint8_t>(equipWorld.begin(), equipWorld.end())});
  folder.Write("Equip.r3x", mkdata::BuildPack(members, mkdata::PackLayout::kHeader));
}

// The demo arena's pack without its infra-red palette.
void RepackArenaWithoutInfraRed(const test_support::ScratchFolder& folder) {
  std::vector<mkdata::PackMember> members;
  for (const auto& entry : fs::directory_iterator(fs::path(ARENA_DEMO_DIR) / "arena")) {
    const std::string name = entry.path().filename().string();
    if (name != "pal_Infr.bmp") {
      members.push_back({name, FileBytes(entry.path())});
    }
  }
  folder.Write("arena.r3x", mkdata::BuildPack(members, mkdata::PackLayout::kHeader));
}

// The reports go to an address no mailbox bears in the game (here the test's sink bears it);
// the game's log keeps their texts, so that the player can see why the game ended.
TEST_P(WorldStartFailure, ReportsTheStepAndStopsCompletely) {
  const FailureCase& c = GetParam();
  OpenHostDisplay();
  c.change(folder_);
  SetWorld(c.pack, c.world);
  OpenLog("arena.log");
  if (c.failsAllocation) {
    test_support::OneFailedAllocation hook(c.failsAllocation);
    EXPECT_EQ(Start(), StepResult::kFailed);
    EXPECT_TRUE(hook.Refused());
  } else {
    EXPECT_EQ(Start(), StepResult::kFailed);
  }
  CloseLog();
  EXPECT_EQ(Reports(), c.reports);
  std::string logged;
  for (const std::string& note : c.notes) {
    logged += "00 " + note + "\n";
  }
  for (const std::string& report : c.reports) {
    logged += "00 " + report + "\n";
  }
  EXPECT_EQ(test_support::ReadTestFile(folder_.Path() / "arena.log"), logged);
  gGameSession.StopWorld();
  ExpectTornDown();
  // A second stop finds nothing more to take down.
  gGameSession.StopWorld();
  ExpectTornDown();
}

const std::string kStartFailed = "WORLD:13 [Start World Failed]";
const std::string kNoRegularFile = "it is a pipe, a socket or a device, not a regular file";

// A pipe in place of the file at `path`.
void MakePipe(const fs::path& path) {
  fs::remove(path);
  test_support::MakeUnusableFile(path, test_support::UnusableFile::kPipe);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WorldStartFailure,
    ::testing::Values(
        FailureCase{"MissingHeightMap",
                    [](const auto& folder) { fs::remove(folder.Path() / "arena.amp"); },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:2 [Created invalid CArenaMap]"}},
        FailureCase{"DamagedHeightMap",
                    [](const auto& folder) { folder.Write("arena.amp", "not a map"); },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:2 [Created invalid CArenaMap]"}},
        FailureCase{"HeightMapIsADevice",
                    [](const auto& folder) {
                      fs::remove(folder.Path() / "arena.amp");
                      fs::create_symlink("/dev/zero", folder.Path() / "arena.amp");
                    },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:2 [Created invalid CArenaMap]"},
                    {},
                    {"arena.amp not used: " + kNoRegularFile}},
        FailureCase{"NoMemoryForTheWorld",
                    [](const auto&) {},
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:4 [pWorld did not create.]"},
                    FailsWorld},
        FailureCase{"NoMemoryForTheRenderContext",
                    [](const auto&) {},
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:5 [CreateRenderContext initialization failed.]"},
                    FailsRenderContext},
        FailureCase{"NoMemoryForTheCamera",
                    [](const auto&) {},
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:6 [CreateCamera Failed.]"},
                    FailsCamera},
        FailureCase{"MissingLoadingPalette",
                    [](const auto& folder) { fs::remove(folder.Path() / "load.bmp"); },
                    "arena.r3x",
                    "arenapc.wld",
                    {}},
        // The display and Glide steps fail without a report.
        FailureCase{"NoMemoryForTheRenderDevice",
                    [](const auto&) {},
                    "arena.r3x",
                    "arenapc.wld",
                    {},
                    FailsRenderDevice},
        FailureCase{
            "NoMemoryForGlide", [](const auto&) {}, "arena.r3x", "arenapc.wld", {}, FailsGlide},
        FailureCase{"MissingEquipment",
                    [](const auto& folder) { fs::remove(folder.Path() / "Equip.r3x"); },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:2 [I Can't Open the Equip.r3x.]", kStartFailed}},
        FailureCase{"MissingWorldPack",
                    [](const auto& folder) {
                      fs::copy_file(folder.Path() / "arena.amp", folder.Path() / "absent.amp");
                    },
                    "absent.r3x",
                    "arenapc.wld",
                    {"WORLD:3 [I Can't Open the World (WAD) File.]", kStartFailed}},
        FailureCase{"EquipmentIsAPipe",
                    [](const auto& folder) { MakePipe(folder.Path() / "Equip.r3x"); },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:2 [I Can't Open the Equip.r3x.]", kStartFailed},
                    {},
                    {"Equip.r3x not used: " + kNoRegularFile}},
        FailureCase{"WorldPackIsAFolder",
                    [](const auto& folder) {
                      fs::remove(folder.Path() / "arena.r3x");
                      fs::create_directory(folder.Path() / "arena.r3x");
                    },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:3 [I Can't Open the World (WAD) File.]", kStartFailed},
                    {},
                    {"arena.r3x not used: it is a folder, not a file"}},
        FailureCase{"WorldFileNotInThePack",
                    [](const auto&) {},
                    "arena.r3x",
                    "absent.wld",
                    {"WORLD:4 [Parse Read World From File error.]", kStartFailed}},
        FailureCase{"DamagedWorldFile",
                    [](const auto& folder) {
                      folder.Write("arena.r3x",
                                   mkdata::BuildPack({{"bad.wld", {'Q', 'Z', 'V', '?', '\n'}}},
                                                     mkdata::PackLayout::kHeader));
                    },
                    "arena.r3x",
                    "bad.wld",
                    {"WORLD:4 [Parse Read World From File error.]", kStartFailed}},
        FailureCase{
            "MissingSkyBitmap",
            [](const auto& folder) { RepackEquipment(folder, "moon.bmp", "BEGINFILE 1\n"); },
            "arena.r3x",
            "arenapc.wld",
            {"WORLD:5 [I Can't Load the Sky Bitmap moon.bmp.]", kStartFailed}},
        FailureCase{"DamagedEquipWorld",
                    [](const auto& folder) { RepackEquipment(folder, "", "ENDWORLD nothing\n"); },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:6 [Parse Read Equip error.]", kStartFailed}},
        FailureCase{"MissingInfraRedPalette",
                    [](const auto& folder) { RepackArenaWithoutInfraRed(folder); },
                    "arena.r3x",
                    "arenapc.wld",
                    {"WORLD:14 [Set pPalette failed.]"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(WorldStartTest, AStopFromASmallerFullViewGoesBackTo640x480) {
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  // A full view in a 320 x 240 display mode.
  ASSERT_EQ(gGameSession.view.GiveCameraImage(gCamera, 320, 240), 0);
  ASSERT_EQ(r3xResetRenderDevice(gRenderDevice, gCamera, 1, 0), 0);
  ASSERT_EQ(platform::GetDisplayMode().width, 320);
  SetWindowPos(window_, nullptr, 0, 0, 320, 240, 0);

  gGameSession.StopWorld();
  ExpectTornDown();
  EXPECT_EQ(platform::GetDisplayMode().width, 640);
  EXPECT_EQ(platform::GetDisplayMode().height, 480);
  platform::WindowState state{};
  ASSERT_TRUE(platform::GetWindowState(window_, state));
  EXPECT_EQ(state.width, 640);
  EXPECT_EQ(state.height, 480);
  // The mode changes replaced the host's primary; the one handed back is the live 640 x 480 one.
  ASSERT_NE(host_.primarySurface, nullptr);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(host_.primarySurface->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 640u);
}

TEST_F(WorldStartTest, TheWorldClockRunsOnTheCRuntimeClock) {
  platform::VirtualClock clock(7654321);
  platform::ScopedProcessClock scopedClock(clock);
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  // The loading picture's present may wait on the clock; the frame time is taken after it.
  EXPECT_EQ(gFrameTime, clock.Milliseconds());
  clock.Advance(40);
  const DWORD tickStart = clock.Milliseconds();
  // A quit waiting for the session ends the frame right after the clock steps.
  CMailbox server;
  server.Post(KIND_SESSION, MSG_QUIT, 0, nullptr);
  gGameSession.Tick();
  EXPECT_EQ(gGameSession.quitFlag, 1u);
  EXPECT_EQ(gFrameTime, tickStart);
  // Counted from the process's start, not the millisecond clock's.
  EXPECT_EQ(gWorld->time, static_cast<std::uint32_t>(platform::CrtClock()));
}

// What the library's load made with the session.
TEST(SessionLoadTest, TheMoverAndTheSmallSphereVolumeExist) {
  EXPECT_NE(gMover, nullptr);
  ASSERT_NE(gSphereVolume02, nullptr);
  EXPECT_EQ(gSphereVolume02->radius, 0.2f);
}

TEST_F(WorldStartTest, AStopAfterAFailedLoginOnlyCloses) {
  OpenHostDisplay();
  IDirectDrawSurface* hostPrimary = host_.primarySurface;
  gGameSession.StopWorld();
  ExpectTornDown();
  EXPECT_EQ(host_.primarySurface, hostPrimary);
  EXPECT_TRUE(frames_.empty()) << "nothing was shown";
}

}  // namespace

namespace {

// A MSG_CREATE_PLAYER_TANK record: the pose in units of 1/32, the momenta, chassis, team, id and
// name.
std::vector<std::uint8_t> PlayerTankRecord(float x, float y, std::uint32_t chassis,
                                           std::uint32_t id) {
  arena::ByteWriter writer;
  for (const float value : {x, y, 1.0f, 0.0f, 0.0f, 0.0f}) {
    writer.I16(static_cast<std::int16_t>(value * 32.0f));
  }
  for (int i = 0; i < 12; ++i) {
    writer.U16(0);
  }
  writer.U32(chassis);
  writer.U32(1);
  writer.U32(id);
  writer.U8('m');
  writer.U8(0);
  return writer.bytes();
}

}  // namespace

// The server's player tank takes over the camera from the overview; a record that is refused
// keeps the tank there is, and a tank that cannot be built leaves the session without one.
TEST_F(WorldStartTest, ThePlayersTankTakesTheCameraUntilTheStop) {
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  const std::uint32_t id = KIND_TANK | 3;
  ASSERT_TRUE(DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                                    PlayerTankRecord(100, 100, 0, id)));
  ASSERT_NE(gGameSession.ownTank, nullptr);
  EXPECT_EQ(gGameSession.inPlay, 1u);
  EXPECT_EQ(gOwnTankId, id);
  UpdateObjects(gGameSession);
  EXPECT_NEAR(gCamera->x, gGameSession.ownTank->position[0], 10.0f);
  EXPECT_NEAR(gCamera->y, gGameSession.ownTank->position[1], 10.0f);
  EXPECT_EQ(gCamera->x, gListenerPlacement.x);

  CPlayerTank* const built = gGameSession.ownTank;
  DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK, PlayerTankRecord(100, 100, 7, id));
  EXPECT_EQ(gGameSession.ownTank, built) << "a chassis outside 0-4";
  EXPECT_EQ(gOwnTankId, id);
  ASSERT_EQ(r3xRemoveTag(gWorld, "TURRET_ACTORDEF"), 0);
  DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK, PlayerTankRecord(100, 100, 0, id));
  EXPECT_EQ(gGameSession.ownTank, nullptr) << "a tank part that stopped unfinished";
  EXPECT_TRUE(ListMembers<CTank>(gTankList).empty());
  UpdateObjects(gGameSession);

  gGameSession.StopWorld();
  EXPECT_EQ(gGameSession.ownTank, nullptr);
  EXPECT_EQ(gOwnTankId, 0u);
}

// The player's tank keeps the session's far distance clamped, in the record the arena objects
// read.
TEST_F(WorldStartTest, ThePlayersTankKeepsTheFarDistanceTheArenaObjectsRead) {
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  ASSERT_TRUE(DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                                    PlayerTankRecord(100, 100, 0, KIND_TANK | 3)));
  ASSERT_NE(gGameSession.ownTank, nullptr);
  const float arenaFar = gFarDistance;
  gFarDistance = 20.0f;
  gGameSession.ownTank->ResetZoom();
  gFarDistance = arenaFar;
  EXPECT_EQ(gCameraFarDistance, 50.0f);
  EXPECT_EQ(gCamera->farDistance, 50.0f);
  gGameSession.StopWorld();
}

// The login's record reaches the world start's camera: a far distance that is no number leaves
// the one before it, so the camera gets a projection and the view is drawn.
TEST_F(WorldStartTest, AFarDistanceThatIsNoNumberLeavesTheCameraItsProjection) {
  const ArenaGlobalParams before = gArenaGlobalParams;
  auto record = MakeServerGlobalParamsPayload();
  arena::ByteWriter writer(std::move(record));
  writer.PatchU32(4, std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()));
  record = writer.Take();
  ASSERT_TRUE(gGameSession.ApplyGlobalParams(record));
  const float far = gFarDistance;
  EXPECT_EQ(far, before.farDistance);
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  EXPECT_EQ(gCamera->farDistance, far);
  ASSERT_TRUE(DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                                    PlayerTankRecord(100, 100, 0, KIND_TANK | 3)));
  EXPECT_EQ(gCamera->farDistance, std::clamp(far, 50.0f, 3000.0f));
  EXPECT_GT(gCamera->halfFieldOfView, 0.0f);
  gGameSession.StopWorld();
  gArenaGlobalParams = before;
}

TEST_F(WorldStartTest, TheStopDeletesThePlayersTank) {
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  ASSERT_TRUE(DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                                    PlayerTankRecord(100, 100, 0, KIND_TANK | 3)));
  ASSERT_NE(gGameSession.ownTank, nullptr);
  gGameSession.StopWorld();
  EXPECT_EQ(gGameSession.ownTank, nullptr);
  EXPECT_EQ(gOwnTankId, 0u);
  EXPECT_TRUE(ListMembers<CTank>(gTankList).empty());
}

// A record of the type's longest size, zeros but for the word at `word`, which names the object.
std::vector<std::uint8_t> RecordNaming(std::uint32_t type, std::size_t word, std::uint32_t id) {
  const std::size_t length = LongestReceivedPayload(type);
  arena::ByteWriter writer;
  for (std::size_t at = 0; at + 4 <= length; at += 4) {
    writer.U32(at == word * 4 ? id : 0);
  }
  std::vector<std::uint8_t> record = writer.bytes();
  record.resize(length);
  return record;
}

// The stop deletes every object of the arena and empties its lists; the bullet pool alone stays
// for the next world start, which refills it.
TEST_F(WorldStartTest, TheStopEmptiesTheObjectListsButTheBulletPool) {
  constexpr std::uint32_t kOwnTank = KIND_TANK | 3;
  // One object of each kind the server makes, from a record of zeros but the word that names it
  // (a guided missile is named after its owner), and the address its mailbox bears.
  struct Made {
    std::uint32_t type;
    std::size_t word;
    std::uint32_t id;
    std::uint32_t address;
  };
  const Made made[] = {
      {MSG_CREATE_TANK, 11, KIND_TANK | 4, KIND_TANK | 4},
      {MSG_CREATE_DEFENSE, 0, KIND_DEFENSE | 1, KIND_DEFENSE | 1},
      {MSG_CREATE_FLAG, 0, KIND_FLAG | 1, KIND_FLAG | 1},
      {MSG_CREATE_MISSILE, 0, KIND_TANK | 5, KIND_MISSILE | 5},
      {MSG_CREATE_RECON, 3, 0x30001, 0x30001},
      {MSG_CREATE_RECON_GUN, 4, KIND_RECON_GUN | 1, KIND_RECON_GUN | 1},
      {MSG_CREATE_MINE, 1, KIND_MINE_A | 1, KIND_MINE_A | 1},
  };
  // Mailboxes older than the objects at their addresses: a post reaches one only once the object
  // bearing its address is gone.
  std::vector<std::unique_ptr<CMailbox>> earlier;
  earlier.push_back(std::make_unique<CMailbox>(kOwnTank));
  for (const Made& m : made) {
    earlier.push_back(std::make_unique<CMailbox>(m.address));
  }
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  ASSERT_TRUE(DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                                    PlayerTankRecord(100, 100, 0, kOwnTank)));
  for (const Made& m : made) {
    ASSERT_TRUE(DispatchObjectMessage(gGameSession, m.type, RecordNaming(m.type, m.word, m.id)))
        << std::hex << m.type;
  }
  // A burning flare.
  LaunchFlare(100.0f, 100.0f, 1.0f, 0.0f, 0.0f);
  ASSERT_FALSE(ListMembers<CTank>(gTankList).empty());
  ASSERT_FALSE(ListMembers<CDefenseTower>(gTowerList).empty());
  ASSERT_FALSE(ListMembers<CFlag>(gFlagList).empty());
  ASSERT_FALSE(ListMembers<CFlare>(gFlareList).empty());
  ASSERT_FALSE(ListMembers<CRecon>(gReconList).empty());
  ASSERT_FALSE(ListMembers<CReconGun>(gReconGunList).empty());
  ASSERT_FALSE(ListMembers<CMine>(gMineList).empty());
  ASSERT_FALSE(ListMembers<CMissile>(gMissileList).empty());
  ASSERT_FALSE(ListMembers<CSmokeNode>(gSmokeList).empty());
  ASSERT_FALSE(ListMembers<CExplosionNode>(gExplosionList).empty());
  const std::size_t bullets = ListMembers<CBulletPool>(gBulletPool).size();
  ASSERT_GT(bullets, 0u);
  gGameSession.StopWorld();
  EXPECT_TRUE(ListMembers<CTank>(gTankList).empty());
  EXPECT_TRUE(ListMembers<CDefenseTower>(gTowerList).empty());
  EXPECT_TRUE(ListMembers<CFlag>(gFlagList).empty());
  EXPECT_TRUE(ListMembers<CFlare>(gFlareList).empty());
  EXPECT_TRUE(ListMembers<CRecon>(gReconList).empty());
  EXPECT_TRUE(ListMembers<CReconGun>(gReconGunList).empty());
  EXPECT_TRUE(ListMembers<CSmokeNode>(gSmokeList).empty());
  EXPECT_TRUE(ListMembers<CExplosionNode>(gExplosionList).empty());
  EXPECT_TRUE(ListMembers<CMine>(gMineList).empty());
  EXPECT_TRUE(ListMembers<CMissile>(gMissileList).empty());
  EXPECT_EQ(ListMembers<CBulletPool>(gBulletPool).size(), bullets);
  for (const std::unique_ptr<CMailbox>& mailbox : earlier) {
    CMailbox::PostAnonymous(mailbox->Address(), MSG_FLAG_TAKEN, 0, nullptr);
    EXPECT_EQ(mailbox->Count(), 1u) << std::hex << mailbox->Address();
  }
}

// The editor message switches the view to 640 x 480 without the cockpit; only the lengths that
// choose a table open the editor.
TEST_F(WorldStartTest, TheParamEditorMessageOpensTheEditorForItsLengths) {
  OpenHostDisplay();
  ASSERT_EQ(Start(), StepResult::kDone);
  for (const std::size_t length : {std::size_t{8}, std::size_t{0}}) {
    ASSERT_TRUE(DispatchObjectMessage(gGameSession, MSG_CREATE_PLAYER_TANK,
                                      PlayerTankRecord(100, 100, 0, KIND_TANK | 3)));
    host_.viewFlags |= kViewFlagCockpit;
    const std::vector<std::uint8_t> payload(length);
    CMailbox::PostAnonymous(kPlayerInputAddress, MSG_PARAM_EDITOR,
                            static_cast<std::uint32_t>(payload.size()), payload.data());
    gGameSession.ownTank->ProcessMessages();
    EXPECT_EQ(host_.viewFlags & kViewFlagCockpit, 0u) << length;
    EXPECT_EQ(host_.screenWidth, 640) << length;
    EXPECT_EQ(gGameSession.ownTank->paramEditorOpen, length == 0 ? 1u : 0u) << length;
    EXPECT_EQ(gGameSession.paramEditor != nullptr, length == 0) << length;
  }
}
