// The cockpit's per-frame draw over the demo palette on the software board, its gauges showing a
// tank in a fight: a frame in which every panel changed (after an invalidate, each gauge drawn
// again) and a frame in which nothing did (only the panels drawn on every frame are written).
// Goals: under 0.2 ms and under 0.02 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "battle/cockpit/cockpit.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/ui/hud_text.h"
#include "engine/r3x.h"
#include "tests/support/demo_arena_scene.h"
#include "tests/support/fighting_cockpit.h"

namespace {

struct CockpitScene {
  CockpitScene() {
    gWorld = scene.world();
    gGlideContext = scene.glide();
    r3xSetTransparentIndex(scene.render(), 0);
    r3xGlideAttach(scene.glide(), scene.render(), scene.palette());
    CreateHudFont(14);
    cockpit.BuildCockpit(CockpitLayout::kCockpitPicture, 640, 480, ARENA_DEMO_GAME);
  }
  test_support::DemoArenaScene scene{ARENA_DEMO_PACK};
  CCockpit cockpit;
};

CockpitScene& Scene() {
  static CockpitScene scene;
  return scene;
}

void BM_DrawCockpitAllChanged(benchmark::State& state) {
  CCockpit& cockpit = Scene().cockpit;
  CockpitGaugeValues gauges = test_support::FightingGauges();
  const WeaponsListState weapons = test_support::FightingWeapons();
  float heading = 0.0f;
  for (auto _ : state) {
    cockpit.InvalidateCockpit();
    gauges.turretSwivel = heading;
    gauges.turretPitch = heading * 0.1f;
    cockpit.DrawCockpit({.heading = heading,
                         .reconLamp = 1,
                         .rocketsOn = true,
                         .gauges = &gauges,
                         .weapons = &weapons});
    heading += 1.0f;
  }
}
BENCHMARK(BM_DrawCockpitAllChanged)->Unit(benchmark::kMicrosecond);

void BM_DrawCockpitUnchanged(benchmark::State& state) {
  CCockpit& cockpit = Scene().cockpit;
  const CockpitGaugeValues gauges = test_support::FightingGauges();
  const WeaponsListState weapons = test_support::FightingWeapons();
  const CockpitFrame frame{.gauges = &gauges, .weapons = &weapons};
  cockpit.InvalidateCockpit();
  cockpit.DrawCockpit(frame);
  cockpit.DrawCockpit(frame);
  for (auto _ : state) {
    cockpit.DrawCockpit(frame);
  }
}
BENCHMARK(BM_DrawCockpitUnchanged)->Unit(benchmark::kMicrosecond);

// The floors under the unchanged frame. Its writes' own cost: as many frame writes as it makes
// (the radar, crosshair, compass and pointer, and the sixteen boxes of the cockpit picture),
// each of one pixel; the write lock makes ready and looks through the rectangle written only.
void BM_DrawCockpitWriteFloor(benchmark::State& state) {
  CCockpit& cockpit = Scene().cockpit;
  const CPanel& picture = *cockpit.slot(kSlotCockpitPicture);
  const RECT pixel{0, 0, 1, 1};
  constexpr int kWrites = 4 + 16;
  for (auto _ : state) {
    for (int i = 0; i < kWrites; ++i) {
      r3xGlideDrawImage(gGlideContext, picture.image(), 0, 264, &pixel);
    }
  }
}
BENCHMARK(BM_DrawCockpitWriteFloor)->Unit(benchmark::kMicrosecond);

// Its pixels' cost: the frame is cleared every frame, so the unchanged frame writes every panel
// drawn with force again, about 220,000 pixels; the 640 x 216 cockpit picture alone is 138,240
// of them.
void BM_DrawCockpitPictureWrite(benchmark::State& state) {
  CCockpit& cockpit = Scene().cockpit;
  const CPanel& picture = *cockpit.slot(kSlotCockpitPicture);
  for (auto _ : state) {
    r3xGlideDrawImage(gGlideContext, picture.image(), picture.destination().left,
                      picture.destination().top, &picture.source());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 216);
}
BENCHMARK(BM_DrawCockpitPictureWrite)->Unit(benchmark::kMicrosecond);

// Three chat lines of 4,000 letters without a space, word-wrapped into the log: the wrap measures
// each line's letters a few times, never the rest of the word again for every line (which took
// 65 ms here). Goal: under 8 ms.
void BM_AddLongChatLines(benchmark::State& state) {
  CCockpit& cockpit = Scene().cockpit;
  const std::string word(4000, 'w');
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      cockpit.AddMessage(word.c_str(), "\ae");
    }
  }
}
BENCHMARK(BM_AddLongChatLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
