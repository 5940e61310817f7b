/*
 * Checks the cockpit's layout tables and window helpers without building anything: which layout a
 * screen picks, where each slot sits, which slots a layout lacks, how compass and lamp windows are
 * cut, and the order boxes are drawn in. It then builds the cockpit from the demo's "game.r3x" in
 * each layout. Those tests check what is created, which panels a frame writes and in what order,
 * how the crosshair strip is indexed, and how the message box and rocket bar behave. The
 * frame-order test reads the recorded Glide calls and maps each write-only lock back to a slot
 * through the clip window set before it.
 */
#include "battle/cockpit/cockpit.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "battle/core/arena_world.h"
#include "platform/glide/board_control.h"
#include "tests/battle_cockpit/cockpit_fixture.h"

namespace {

// RECT has no equality operator of its own, so this one serves the EXPECT_TRUE comparisons of
// rectangles throughout the file.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A width of 320 gives the small layout whatever the cockpit flag is. Otherwise any nonzero flag
// (1 or 3) gives the cockpit picture and zero gives the separate boxes.
TEST(CockpitLayoutTest, ChosenByWidthAndCockpitFlag) {
  EXPECT_EQ(ChooseCockpitLayout(640, 1), CockpitLayout::kCockpitPicture);
  EXPECT_EQ(ChooseCockpitLayout(640, 0), CockpitLayout::kSeparateBoxes);
  EXPECT_EQ(ChooseCockpitLayout(800, 3), CockpitLayout::kCockpitPicture);
  EXPECT_EQ(ChooseCockpitLayout(320, 1), CockpitLayout::kSmall);
  EXPECT_EQ(ChooseCockpitLayout(320, 0), CockpitLayout::kSmall);
}

TEST(CockpitLayoutTest, SlotRectanglesPerLayoutAndScreen) {
  struct Case {
    CockpitLayout layout;
    int width;
    int height;
    int slot;
    RECT expected;
  };
  // Separate-box crosshairs are centred on the screen: a 32-pixel square around (320, 240) at
  // 640x480 and around (400, 300) at 800x600. The cockpit picture places it higher, at 116..148,
  // above the picture that fills rows 264..480.
  const Case cases[] = {
      {CockpitLayout::kCockpitPicture, 640, 480, kSlotRadar, {528, 8, 632, 112}},
      {CockpitLayout::kCockpitPicture, 640, 480, kSlotCrosshair, {304, 116, 336, 148}},
      {CockpitLayout::kCockpitPicture, 640, 480, kSlotCompass, {268, 4, 372, 25}},
      {CockpitLayout::kCockpitPicture, 640, 480, kSlotCompassPointer, {316, 0, 324, 4}},
      {CockpitLayout::kCockpitPicture, 640, 480, kSlotRocketBar, {592, 132, 616, 196}},
      {CockpitLayout::kCockpitPicture, 640, 480, kSlotMessageBox, {170, 160, 470, 320}},
      {CockpitLayout::kCockpitPicture, 640, 480, kSlotCockpitPicture, {0, 264, 640, 480}},
      {CockpitLayout::kSeparateBoxes, 640, 480, kSlotRadar, {528, 8, 632, 112}},
      {CockpitLayout::kSeparateBoxes, 640, 480, kSlotCrosshair, {304, 224, 336, 256}},
      {CockpitLayout::kSeparateBoxes, 800, 600, kSlotCrosshair, {384, 284, 416, 316}},
      {CockpitLayout::kSeparateBoxes, 640, 480, kSlotMessageBox, {170, 160, 470, 320}},
      {CockpitLayout::kSeparateBoxes, 640, 480, kSlotRocketBar, {592, 240, 616, 304}},
      {CockpitLayout::kSeparateBoxes, 640, 480, 34, {36, 430, 147, 445}},
      {CockpitLayout::kSmall, 320, 240, kSlotRadar, {248, 8, 312, 72}},
      {CockpitLayout::kSmall, 320, 240, kSlotCrosshair, {152, 112, 168, 128}},
      {CockpitLayout::kSmall, 320, 240, kSlotCompass, {134, 4, 186, 16}},
      {CockpitLayout::kSmall, 320, 240, kSlotRocketBar, {288, 120, 304, 160}},
      {CockpitLayout::kSmall, 320, 240, kSlotMessageBox, {10, 40, 310, 200}},
      {CockpitLayout::kSmall, 320, 240, kSlotReconLamp, {304, 4, 316, 16}},
  };
  // Each failing case prints its layout, slot and width, so one loop covers every table row.
  for (const Case& c : cases) {
    EXPECT_TRUE(CockpitSlotRectangle(c.layout, c.slot, c.width, c.height) == c.expected)
        << static_cast<int>(c.layout) << " slot " << c.slot << " at " << c.width;
  }
}

TEST(CockpitLayoutTest, SlotsAbsentPerLayout) {
  struct Case {
    CockpitLayout layout;
    std::vector<int> absent;
  };
  const Case cases[] = {
      {CockpitLayout::kCockpitPicture, {33, 34, 35}},
      {CockpitLayout::kSeparateBoxes, {0, 21, 33}},
      {CockpitLayout::kSmall, {0, 17, 19, 22, 25, 26, 28, 29, 30, 33, 34, 35}},
  };
  // The absent list is gathered in slot order, so the expected vectors must be sorted ascending.
  for (const Case& c : cases) {
    std::vector<int> absent;
    for (int slot = 0; slot < kCockpitSlotCount; ++slot) {
      if (CockpitSlot(c.layout, slot).kind == SlotKind::kAbsent) {
        absent.push_back(slot);
      }
    }
    EXPECT_EQ(absent, c.absent) << static_cast<int>(c.layout);
  }
}

// Headings wrap every 512: 512 gives the same window as 0, and 768 and -256 the same as 256. Going
// from 0 to 511 the left edge falls from 504 to 1, so 256 lands halfway at 252. The small layout
// halves both the left edge (0 gives 252, 256 gives 126) and the window width (51 instead of 102).
TEST(CockpitWindowTest, CompassHeadingsWrapIntoOneTurn) {
  struct Case {
    float heading;
    CockpitLayout layout;
    int left;
  };
  const Case cases[] = {
      {0.0f, CockpitLayout::kCockpitPicture, 504},    {256.0f, CockpitLayout::kCockpitPicture, 252},
      {256.0f, CockpitLayout::kSeparateBoxes, 252},   {511.0f, CockpitLayout::kCockpitPicture, 1},
      {512.0f, CockpitLayout::kCockpitPicture, 504},  {768.0f, CockpitLayout::kCockpitPicture, 252},
      {-256.0f, CockpitLayout::kCockpitPicture, 252}, {0.0f, CockpitLayout::kSmall, 252},
      {256.0f, CockpitLayout::kSmall, 126},           {-256.0f, CockpitLayout::kSmall, 126},
  };
  for (const Case& c : cases) {
    const auto [left, right] = CompassWindow(c.heading, c.layout);
    EXPECT_EQ(left, c.left) << c.heading;
    EXPECT_EQ(right - left, c.layout == CockpitLayout::kSmall ? 51 : 102) << c.heading;
  }
}

// The lamp strip holds two 12-pixel frames: a value of 1 picks the first, and any other value
// tried here (-1, 2) picks the second.
TEST(CockpitWindowTest, ReconLampFrames) {
  EXPECT_EQ(ReconLampWindow(1), std::make_pair(0, 12));
  EXPECT_EQ(ReconLampWindow(-1), std::make_pair(12, 24));
  EXPECT_EQ(ReconLampWindow(2), std::make_pair(12, 24));
}

TEST(CockpitOrderTest, BoxesAndTextsPerLayout) {
  struct Case {
    CockpitLayout layout;
    std::vector<int> slots;
    std::vector<int> unforced;
  };
  const Case cases[] = {
      {CockpitLayout::kCockpitPicture,
       {0, 22, 9, 10, 11, 20, 21, 16, 18, 4, 5, 6, 7, 8, 12, 27},
       {}},
      {CockpitLayout::kSeparateBoxes,
       {9, 11, 10, 4, 5, 6, 7, 8, 34, 35, 16, 18, 12, 27, 20, 22},
       {9}},
      {CockpitLayout::kSmall, {9, 11, 10, 4, 5, 6, 7, 8, 16, 18, 12, 27, 23, 24}, {9}},
  };
  // A draw with force 0 is the one the frame test later expects to vanish once nothing has
  // changed; only slot 9 is unforced, and only in the separate-box and small layouts.
  for (const Case& c : cases) {
    std::vector<int> slots;
    std::vector<int> unforced;
    for (const CockpitDraw& draw : CockpitBoxOrder(c.layout)) {
      slots.push_back(draw.slot);
      if (draw.force == 0) {
        unforced.push_back(draw.slot);
      }
    }
    EXPECT_EQ(slots, c.slots) << static_cast<int>(c.layout);
    EXPECT_EQ(unforced, c.unforced) << static_cast<int>(c.layout);
  }
}

using CockpitBuildTest = CockpitTest;

// A fresh cockpit is invalidated without being built, so this checks that invalidation needs no
// panels. It must set all twelve gauge flags and reset the pitch marker to -1.
TEST_F(CockpitBuildTest, InvalidateMarksEveryGaugeAndForgetsThePitchMarker) {
  CCockpit cockpit;
  cockpit.InvalidateCockpit();
  const CCockpit::GaugeFlags& g = cockpit.gauges();
  for (const bool flag : {g.statusLine, g.log, g.power, g.flow, g.armor, g.frontShield,
                          g.rearShield, g.crits, g.throttle, g.weapons, g.score, g.target}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(cockpit.pitchMarker(), -1);
}

}  // namespace

class DemoCockpitTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    // The cockpit is built into the game's world, so the world must exist before any test calls
    // BuildCockpit.
    gWorld = r3xCreateWorld(nullptr, 0, nullptr);
    ASSERT_NE(gWorld, nullptr);
  }
  void TearDown() override {
    // The cockpit is freed before the world it was built in is destroyed.
    cockpit_.FreeCockpit();
    r3xDestroyWorld(gWorld);
    CockpitTest::TearDown();
  }
  // The slots whose panels the recorded frame writes went to, in their order (-1 for a write
  // of no panel). A write sets the clip window to the rectangle it writes.
  std::vector<int> WrittenSlots() const {
    // A write is counted at each write-only grLfbLock and attributed to the clip window most
    // recently set. A lock that comes before any grClipWindow is recorded as -1.
    std::vector<int> slots;
    std::optional<RECT> clip;
    for (const platform::glide::RecordedCall& call : platform::glide::RecordedCalls()) {
      if (call.name == "grClipWindow") {
        clip = RECT{static_cast<LONG>(call.args[0]), static_cast<LONG>(call.args[1]),
                    static_cast<LONG>(call.args[2]), static_cast<LONG>(call.args[3])};
      } else if (call.name == "grLfbLock" && call.args[0] == GR_LFB_WRITE_ONLY) {
        slots.push_back(clip.has_value() ? SlotWriting(*clip) : -1);
      }
    }
    return slots;
  }
  // The slot whose panel lands on the rectangle.
  int SlotWriting(const RECT& written) const {
    // A panel's written rectangle is its destination's top-left corner plus the source's width and
    // height. The first non-null slot matching that rectangle wins, and -1 means no panel matched.
    for (int slot = 0; slot < kCockpitSlotCount; ++slot) {
      const CPanel* panel = cockpit_.slot(slot);
      if (panel == nullptr) {
        continue;
      }
      const RECT& source = panel->source();
      const RECT& at = panel->destination();
      if (RECT{at.left, at.top, at.left + source.right - source.left,
               at.top + source.bottom - source.top} == written) {
        return slot;
      }
    }
    return -1;
  }

  CCockpit cockpit_;
};

// The frame writes of each layout in their order: the rocket bar, radar, lamp, crosshair and
// compass, the boxes and texts, the message box. The status line of the separate boxes and the
// small screen is written only on the two frames after it changed.
TEST_F(DemoCockpitTest, FrameWritesFollowTheFixedOrderOfEachLayout) {
  struct Case {
    CockpitLayout layout;
    int width;
    int height;
    std::vector<int> slots;
    // Not written once the panels are unchanged.
    std::vector<int> unforced;
  };
  // Every layout starts with slots 36, 2, 32, 3, 14, 15 and ends with the message box, 31. The
  // boxes and texts between them match CockpitBoxOrder's list for that layout.
  const Case cases[] = {
      {CockpitLayout::kCockpitPicture,
       640,
       480,
       {36, 2, 32, 3, 14, 15, 0, 22, 9, 10, 11, 20, 21, 16, 18, 4, 5, 6, 7, 8, 12, 27, 31},
       {}},
      {CockpitLayout::kSeparateBoxes,
       640,
       480,
       {36, 2, 32, 3, 14, 15, 9, 11, 10, 4, 5, 6, 7, 8, 34, 35, 16, 18, 12, 27, 20, 22, 31},
       {9}},
      {CockpitLayout::kSmall,
       320,
       240,
       {36, 2, 32, 3, 14, 15, 9, 11, 10, 4, 5, 6, 7, 8, 16, 18, 12, 27, 23, 24, 31},
       {9}},
  };
  for (const Case& c : cases) {
    cockpit_.BuildCockpit(c.layout, c.width, c.height, ARENA_DEMO_GAME);
    cockpit_.InvalidateCockpit();
    cockpit_.SetCrosshairFrame(0);
    const CockpitFrame frame{.reconLamp = 1, .rocketsOn = true, .networkNotice = true};
    std::vector<int> unchanged;
    // The third frame's expectation is the full order with the unforced slots removed, keeping the
    // remaining order.
    for (const int slot : c.slots) {
      if (std::find(c.unforced.begin(), c.unforced.end(), slot) == c.unforced.end()) {
        unchanged.push_back(slot);
      }
    }
    // The first frame after a change, the second, and one after them.
    const std::vector<int>* frames[] = {&c.slots, &c.slots, &unchanged};
    // Recording is started and stopped around each frame, so WrittenSlots sees only that frame's
    // calls.
    for (const std::vector<int>* written : frames) {
      platform::glide::StartRecording();
      cockpit_.DrawCockpit(frame);
      platform::glide::StopRecording();
      EXPECT_EQ(WrittenSlots(), *written) << static_cast<int>(c.layout);
    }
  }
}

// Every slot of each layout is built from the demo's "game.r3x" at its place.
TEST_F(DemoCockpitTest, EverySlotOfEachLayoutIsBuilt) {
  struct Case {
    CockpitLayout layout;
    int width;
    int height;
  };
  for (const Case c :
       {Case{CockpitLayout::kCockpitPicture, 640, 480},
        Case{CockpitLayout::kSeparateBoxes, 640, 480}, Case{CockpitLayout::kSmall, 320, 240}}) {
    cockpit_.BuildCockpit(c.layout, c.width, c.height, ARENA_DEMO_GAME);
    for (int slot = 0; slot < kCockpitSlotCount; ++slot) {
      const SlotSpec& spec = CockpitSlot(c.layout, slot);
      CPanel* panel = cockpit_.slot(slot);
      if (spec.kind == SlotKind::kAbsent) {
        EXPECT_EQ(panel, nullptr) << slot;
        continue;
      }
      ASSERT_NE(panel, nullptr) << slot;
      EXPECT_TRUE(panel->created()) << static_cast<int>(c.layout) << " slot " << slot;
      // Source-kind slots are not checked against the slot rectangle; only their creation is
      // required.
      if (spec.kind != SlotKind::kSource) {
        EXPECT_TRUE(panel->destination() == CockpitSlotRectangle(c.layout, slot, c.width, c.height))
            << static_cast<int>(c.layout) << " slot " << slot;
      }
    }
    // The full rocket bar height equals the slot rectangle's height: 196 - 132 = 64, or 160 - 120
    // = 40 on the small screen.
    EXPECT_EQ(cockpit_.rocketBarFullHeight(), c.layout == CockpitLayout::kSmall ? 40 : 64);
  }
}

TEST_F(DemoCockpitTest, CrosshairFramesAndReadyColumnsStayOnTheStrip) {
  cockpit_.BuildCockpit(CockpitLayout::kCockpitPicture, 640, 480, ARENA_DEMO_GAME);
  struct Case {
    int row;
    int ready;
    RECT expected;
    bool visible;
  };
  // Rows are 32 pixels tall and ready picks the column: 1 the left one at x 0, 0 the right one at
  // x 32. Row 40 clamps to the last row, 7 (7 * 32 = 224), and -5 clamps to row 0. Row -1 hides
  // the crosshair and keeps the previous case's source.
  const Case cases[] = {
      {2, 1, {0, 64, 32, 96}, true},
      {2, 0, {32, 64, 64, 96}, true},
      {0, 1, {0, 0, 32, 32}, true},
      // Past the strip's rows: its last row.
      {40, 1, {0, 224, 32, 256}, true},
      {-5, 1, {0, 0, 32, 32}, true},
      // Hidden: the frame stays.
      {-1, 1, {0, 0, 32, 32}, false},
  };
  for (const Case& c : cases) {
    cockpit_.SetCrosshairFrame(c.row);
    cockpit_.SetCrosshairReady(c.ready);
    EXPECT_TRUE(cockpit_.slot(kSlotCrosshair)->source() == c.expected) << c.row << "," << c.ready;
    EXPECT_EQ(cockpit_.crosshairVisible(), c.visible) << c.row;
  }
}

// GDI text drawn into the message box shows in every layout: the box is a blank panel.
TEST_F(DemoCockpitTest, MessageBoxIsBlankWithTheBoxPictureCopiedIn) {
  for (const CockpitLayout layout :
       {CockpitLayout::kCockpitPicture, CockpitLayout::kSeparateBoxes, CockpitLayout::kSmall}) {
    cockpit_.BuildCockpit(layout, layout == CockpitLayout::kSmall ? 320 : 640,
                          layout == CockpitLayout::kSmall ? 240 : 480, ARENA_DEMO_GAME);
    CPanel* box = cockpit_.slot(kSlotMessageBox);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->dc(), nullptr);
    // The picture's frame is in the copy: its middle is neither blank nor see-through.
    const std::uint16_t middle = box->pixels()[80 * box->rowLength() + 150];
    EXPECT_NE(middle, 1) << static_cast<int>(layout);
    EXPECT_NE(middle, 0) << static_cast<int>(layout);
    SetBkColor(box->dc(), RGB(255, 255, 255));
    const RECT mark{10, 20, 11, 21};
    // ETO_OPAQUE with an empty string fills only the one-pixel mark rectangle at (10, 20) with the
    // white background. Drawn to the back buffer, it must appear as 0xFFFF at the same offset from
    // the box's destination.
    ASSERT_TRUE(ExtTextOutA(box->dc(), 0, 0, ETO_OPAQUE, &mark, "", 0, nullptr));
    ClearBack();
    box->Draw(1);
    EXPECT_EQ(BackPixel(box->destination().left + 10, box->destination().top + 20), 0xFFFF)
        << static_cast<int>(layout);
  }
}

TEST_F(DemoCockpitTest, RocketBarIsSizedAndShownOnlyWhileTheRocketsAreOn) {
  cockpit_.BuildCockpit(CockpitLayout::kCockpitPicture, 640, 480, ARENA_DEMO_GAME);
  CPanel* bar = cockpit_.slot(kSlotRocketBar);
  ASSERT_NE(bar, nullptr);
  // Two frames are drawn before clearing, matching the two frames after a change that still write.
  // The cleared third frame then shows that nothing lands inside the bar's rectangle at (600, 190)
  // while the rockets are off.
  cockpit_.DrawCockpit({});
  cockpit_.DrawCockpit({});
  ClearBack();
  cockpit_.DrawCockpit({});
  EXPECT_EQ(BackPixel(600, 190), kBackground) << "rockets off";
  cockpit_.DrawCockpit({.rocketsOn = true,
                        .rocketBarChanged = true,
                        .rocketFuel = 12.5f,
                        .rocketFuelMaximum = 25.0f});
  // Half the fuel (12.5 of 25) gives half of the 64-pixel bar, so the top moves to 196 - 32 = 164.
  EXPECT_EQ(bar->destination().top, 196 - 32);
  for (int frame = 0; frame < 3; ++frame) {
    ClearBack();
    // These frames show full fuel but leave rocketBarChanged unset. The bar keeps its 32-pixel
    // height, so (600, 190) is drawn while (600, 150), above the top at 164, stays background.
    cockpit_.DrawCockpit({.rocketsOn = true, .rocketFuel = 25.0f, .rocketFuelMaximum = 25.0f});
    EXPECT_NE(BackPixel(600, 190), kBackground) << frame;
    EXPECT_EQ(BackPixel(600, 150), kBackground) << frame;
  }
  EXPECT_EQ(bar->destination().top, 196 - 32) << "unchanged fuel keeps the size";
}
