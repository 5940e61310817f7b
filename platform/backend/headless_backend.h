// The default backend: no display; input comes from a script of events at times and of waits for
// the game (input_script.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/unique_file.h"
#include "platform/backend/display_backend.h"
#include "platform/backend/input_script.h"

namespace platform {

class HeadlessBackend : public DisplayBackend {
 public:
  // The events at the times they carry (timeGetTime readings).
  explicit HeadlessBackend(std::vector<BackendEvent> script = {});
  // The script's steps, its times counted from `start`; `name` names it in what the backend says
  // of a script the game leaves unfinished, or of a wait that outlasted its frames.
  HeadlessBackend(std::vector<InputStep> steps, DWORD start, std::string name);
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;
  bool PollEvent(DWORD now, BackendEvent& event) override;
  std::optional<DWORD> NextEventTime() const override;
  void ShowWindow(const std::string& title, int width, int height) override;
  void HideWindow() override;
  void SetCursorVisible(bool visible) override;
  void Present(const Frame& frame) override;
  // Says on standard error at which step the script stopped, when the game left it unfinished.
  void ReportUnfinished();

 private:
  // Skips each wait not yet played for a point that no module of the program declared
  // (game_points.h), saying so on standard error: taken once the program has shown its first
  // frame, when the modules that note points are loaded (the game's host takes input before it
  // loads the game).
  void RefuseUnreachableWaits();
  // Whether the game has reached the point a wait step names, counted as the step counts.
  bool WaitMet(const InputStep& step) const;
  // The current step is played (or reached) at `now`: the next one counts from here.
  void PassStep(DWORD now);
  // The next step, when it counts from the step before it, counts from here.
  void CountFromHere();
  void WritePendingFrame();
  void NoteFrameTime(const Frame& frame);
  // Says what became of the next step, and how long after the step before it.
  void Report(const char* what) const;

  std::vector<InputStep> steps_;
  DWORD start_ = 0;
  std::string name_;
  std::size_t next_ = 0;
  bool waitsChecked_ = false;
  // When, and at which frame, the step before the next one was played (the script's start for the
  // first): the next step is reached then.
  DWORD playedTime_ = 0;
  std::size_t playedFrame_ = 0;
  std::size_t frames_ = 0;
  // What the next step's point had counted when the step before it was played, for a wait that
  // counts from there; 0 otherwise.
  std::uint32_t countBefore_ = 0;
  // The last time the game took input.
  DWORD lastPoll_ = 0;
  // The last frame shown that the frame file does not hold yet, and where it goes.
  Frame pending_;
  std::string pendingPath_;
  bool pendingWrite_ = false;
  std::size_t presentsSinceWrite_ = 0;
  // The frame-times file ARENA_FRAME_TIMES named when the backend was made.
  arena::UniqueFile frameTimes_;
};

}  // namespace platform
