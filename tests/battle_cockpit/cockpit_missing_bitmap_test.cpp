// The cockpit built from a "game.r3x" that lacks one bitmap, or from no archive at all: the
// slots of the missing bitmap stay empty, every other slot is built, and a frame that runs every
// drawer (radar, gauges, target box, weapons list and map, status line, log and roster, rocket
// bar, lamp, crosshair, compass and message box) passes over the empty slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/cockpit/cockpit.h"
#include "battle/core/arena_world.h"
#include "battle/core/list_members.h"
#include "battle/ui/hud_text.h"
#include "tests/battle_cockpit/cockpit_on_empty_world.h"
#include "tests/battle_cockpit/radar_fixture.h"
#include "tests/support/fighting_cockpit.h"
#include "tests/support/scratch_folder.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/demo_cockpit.h"
#include "tools/mkdata/pack_writer.h"

namespace {

class MissingBitmapTest : public CockpitOnEmptyWorld<RadarFixture> {
 protected:
  void SetUp() override {
    CockpitOnEmptyWorld::SetUp();
    for (const auto& [name, image] : mkdata::MakeCockpitImages()) {
      members_.push_back({name, mkdata::BuildBmp(image)});
    }
  }

  // The cockpit's archive without the member of that name.
  std::string ArchiveWithout(const std::string& missing) const {
    std::vector<mkdata::PackMember> members;
    for (const mkdata::PackMember& member : members_) {
      if (member.name != missing) {
        members.push_back(member);
      }
    }
    return folder_.Write("game.r3x", mkdata::BuildPack(members, mkdata::PackLayout::kHeader));
  }

  // Every call of the cockpit, then frames with every drawer at work: the weapons list, then
  // the map.
  void RunEveryDrawer() {
    cockpit_.InvalidateCockpit();
    cockpit_.SetCrosshairFrame(2);
    cockpit_.SetCrosshairReady(0);
    cockpit_.AddMessage("Vandal: a chat line long enough to be wrapped over two lines of the log",
                        "\ab");
    cockpit_.ScrollLog(true);
    cockpit_.CollectScoreboard(ListMembers<CTank>(nullptr));
    cockpit_.ShowTextBox("The network has a problem");
    StatusLineState status;
    status.statusDirty = true;
    status.chatState = 2;
    status.chatLine = "hi";
    status.roundTripTime = 80;
    const CockpitGaugeValues gauges = test_support::FightingGauges();
    const WeaponsListState weapons = test_support::FightingWeapons();
    for (const bool mapMode : {false, true}) {
      cockpit_.DrawCockpit({.heading = 100.0f,
                            .reconLamp = 1,
                            .rocketsOn = true,
                            .networkNotice = true,
                            .rocketBarChanged = true,
                            .rocketFuel = 10.0f,
                            .rocketFuelMaximum = 25.0f,
                            .frameTime = 1000,
                            .statusLine = &status,
                            .logDirty = true,
                            .rosterShown = mapMode,
                            .rosterUntil = 5000u,
                            .rosterPage = 0,
                            .tank = tank_.get(),
                            .gauges = &gauges,
                            .weapons = &weapons,
                            .mapMode = mapMode});
    }
  }

  test_support::ScratchFolder folder_{"cockpit"};
  std::vector<mkdata::PackMember> members_;
};

TEST_F(MissingBitmapTest, WithoutTheArchiveEverySlotIsNullAndNothingIsDrawn) {
  for (const CockpitLayout layout :
       {CockpitLayout::kCockpitPicture, CockpitLayout::kSeparateBoxes, CockpitLayout::kSmall}) {
    const bool small = layout == CockpitLayout::kSmall;
    cockpit_.BuildCockpit(layout, small ? 320 : 640, small ? 240 : 480,
                          (folder_ / "no-such-archive.r3x").c_str());
    for (int slot = 0; slot < kCockpitSlotCount; ++slot) {
      EXPECT_EQ(cockpit_.slot(slot), nullptr) << static_cast<int>(layout) << " slot " << slot;
    }
    ClearBack();
    RunEveryDrawer();
    const auto back = platform::glide::ColorBuffer(GR_BUFFER_BACKBUFFER);
    EXPECT_EQ(std::count(back.begin(), back.end(), kBackground), std::ssize(back))
        << "nothing drawn";
  }
}

TEST_F(MissingBitmapTest, AMissingBitmapLeavesOnlyItsSlotsEmptyAndEveryDrawerRuns) {
  for (const CockpitLayout layout :
       {CockpitLayout::kCockpitPicture, CockpitLayout::kSeparateBoxes, CockpitLayout::kSmall}) {
    const bool small = layout == CockpitLayout::kSmall;
    std::set<std::string> names;
    for (int slot = 0; slot < kCockpitSlotCount; ++slot) {
      if (const char* bitmap = CockpitSlot(layout, slot).bitmap; bitmap != nullptr) {
        names.insert(bitmap);
      }
    }
    for (const std::string& missing : names) {
      cockpit_.BuildCockpit(layout, small ? 320 : 640, small ? 240 : 480,
                            ArchiveWithout(missing).c_str());
      for (int slot = 0; slot < kCockpitSlotCount; ++slot) {
        const SlotSpec& spec = CockpitSlot(layout, slot);
        const CPanel* panel = cockpit_.slot(slot);
        if (spec.kind == SlotKind::kAbsent) {
          EXPECT_EQ(panel, nullptr) << slot;
          continue;
        }
        // A blank box holding a copy of the bitmap is built without it.
        const bool empty =
            spec.kind != SlotKind::kBlankCopy && spec.bitmap != nullptr && spec.bitmap == missing;
        EXPECT_EQ(panel != nullptr && panel->created(), !empty)
            << static_cast<int>(layout) << " without " << missing << ": slot " << slot;
      }
      RunEveryDrawer();
    }
  }
}

}  // namespace
