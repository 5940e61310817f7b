// The game session in one of the demo's arenas, as the game runs it: the headless display behind
// the host's exclusive 640 x 480 x 8 display, the arena's pack and height map, the equipment pack
// and the loading picture in a scratch working folder, and the world started. The world is
// stopped when it goes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/interface/host_record.h"
#include "platform/window/handles.h"
#include "tests/support/scoped_window_system.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"

namespace test_support {

// The test arena ("arena.r3x" with "arena.amp"), which the tests' reference frames show, or the
// depot ("depot.r3x" with "depot.amp"), where the demo's match is played.
enum class DemoArena { kTestArena, kDepot };

// A world of one's own: the pack at `pack`, holding the world file `worldFile`, with the
// height map at `map`, beside the demo's equipment pack (or the one given) and loading picture.
struct WorldPackFiles {
  std::filesystem::path pack;
  std::filesystem::path map;
  std::string worldFile;
  // An equipment pack of one's own ("Equip.r3x"), or empty for the demo's.
  std::filesystem::path equipment;
  // The login block's pack name when it is not the pack's file name (the pack and its height map
  // are still copied under that): its bytes fill the field, without a NUL when they fill it
  // whole, as `worldFile`'s do theirs.
  std::optional<std::string> packName;
};

class DemoWorldSession {
 public:
  explicit DemoWorldSession(DemoArena arena = DemoArena::kTestArena);
  explicit DemoWorldSession(const WorldPackFiles& files);
  ~DemoWorldSession();
  DemoWorldSession(const DemoWorldSession&) = delete;
  DemoWorldSession& operator=(const DemoWorldSession&) = delete;

  // Whether the host display opened and the world started.
  bool Started() const { return started_; }

 private:
  void Start(const WorldPackFiles& files);

  ScopedWindowSystem windowSystem_;
  ScratchFolder folder_{"demo_world"};
  ScopedWorkingFolder working_{folder_.Path()};
  HWND window_ = nullptr;
  HostRecord host_{};
  bool started_ = false;
};

}  // namespace test_support
