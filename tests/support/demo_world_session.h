// The game session in one of the demo's arenas, as the game runs it: the headless display behind
// the host's exclusive 640 x 480 x 8 display, the arena's pack and height map, the equipment pack
// and the loading picture in a scratch working folder, and the world started. The world is
// stopped when it goes.
#pragma once

#include "host/interface/host_record.h"
#include "platform/window/handles.h"
#include "tests/support/scoped_window_system.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"

namespace test_support {

// The test arena ("arena.r3x" with "arena.amp"), which the tests' reference frames show, or the
// depot ("depot.r3x" with "depot.amp"), where the demo's match is played.
enum class DemoArena { kTestArena, kDepot };

class DemoWorldSession {
 public:
  explicit DemoWorldSession(DemoArena arena = DemoArena::kTestArena);
  ~DemoWorldSession();
  DemoWorldSession(const DemoWorldSession&) = delete;
  DemoWorldSession& operator=(const DemoWorldSession&) = delete;

  // Whether the host display opened and the world started.
  bool Started() const { return started_; }

 private:
  ScopedWindowSystem windowSystem_;
  ScratchFolder folder_{"demo_world"};
  ScopedWorkingFolder working_{folder_.Path()};
  HWND window_ = nullptr;
  HostRecord host_{};
  bool started_ = false;
};

}  // namespace test_support
