#include "battle/arena/smoke.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/frame_time.h"
#include "battle/core/list_members.h"
#include "engine/r3x_world.h"
#include "platform/kernel/random.h"
#include "tests/battle_arena/demo_arena_fixture.h"
#include "tests/support/clock_wrap.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tools/mkdata/bmp_writer.h"

namespace {

constexpr float kOpen[3] = {200.0f, 200.0f, 5.0f};

class SmokeTest : public DemoArenaFixture {
 protected:
  void TearDown() override {
    DeleteAllSmoke();
    DemoArenaFixture::TearDown();
  }

  // The frames a puff shows, each once per change, until it parks (at most 10 s).
  static std::vector<std::int32_t> FramesUntilParked(CSmoke* puff) {
    std::vector<std::int32_t> frames{puff->Frame()};
    for (int i = 0; i < 1000 && !puff->IsFinished(); ++i) {
      gFrameTime += 10;
      UpdateAllSmoke();
      if (puff->Frame() != frames.back()) {
        frames.push_back(puff->Frame());
      }
    }
    return frames;
  }
};

TEST_F(SmokeTest, KindsRiseThroughTheirFramesThenDissolveOnceAndPark) {
  struct Case {
    std::int32_t kind;
    std::vector<std::int32_t> frames;
  };
  // 700 ms of rising: a frame change every 210 ms (the first update past each 200 ms step),
  // then the dissolving frames from their first.
  const Case cases[] = {
      {2, {8, 9, 10, 11, 12, 13, 14, 15}},
      {1, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0, {0, 1, 2, 3, 4, 5, 6, 7}},
      {5, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    CSmoke* puff = CSmoke::Spawn(c.kind, kOpen, 700);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(FramesUntilParked(puff), c.frames) << c.kind;
    EXPECT_TRUE(puff->IsFinished());
    EXPECT_EQ(r3xIsActorHidden(puff->Actor()), 1);
    EXPECT_EQ(PlacementOf(puff->Actor()).z, kCeiling - 1.0f);
  }
}

// A puff spawned half a second before the clock's wrap shows its frames, dissolves and parks at
// the times one spawned at an ordinary time does.
TEST_F(SmokeTest, APuffKeepsItsTimesAcrossTheClocksWrap) {
  const auto play = [](std::uint32_t start) {
    gFrameTime = start;
    CSmoke* puff = CSmoke::Spawn(1, kOpen, 700);
    std::vector<std::pair<std::int32_t, bool>> seen;
    for (int i = 0; puff != nullptr && i < 200; ++i) {
      gFrameTime += 10;
      UpdateAllSmoke();
      seen.emplace_back(puff->Frame(), puff->IsFinished());
    }
    return seen;
  };
  const auto ordinary = play(gFrameTime);
  ASSERT_EQ(ordinary.size(), 200u);
  EXPECT_TRUE(ordinary.back().second);
  EXPECT_EQ(play(test_support::kBeforeTheWrap + 500), ordinary);
}

TEST_F(SmokeTest, RiseDependsOnTheKind) {
  struct Case {
    std::int32_t kind;
    float rise;
  };
  const Case cases[] = {{1, 0.04f}, {2, 0.04f}, {0, 0.15f}, {3, 0.15f}};
  for (const Case& c : cases) {
    CSmoke* puff = CSmoke::Spawn(c.kind, kOpen, 5000);
    ASSERT_NE(puff, nullptr);
    gFrameTime += 10;
    puff->Animate();
    EXPECT_FLOAT_EQ(PlacementOf(puff->Actor()).z, kOpen[2] + c.rise) << c.kind;
  }
}

TEST_F(SmokeTest, TwoPuffsStartedInOneFrameDriftAlike) {
  // x and y in [128, 256) as kOpen's, so that equal steps add equal amounts.
  const float other[3] = {180.0f, 240.0f, 5.0f};
  CSmoke* first = CSmoke::Spawn(0, kOpen, 5000);
  CSmoke* second = CSmoke::Spawn(0, other, 5000);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (int i = 0; i < 20; ++i) {
    gFrameTime += 10;
    UpdateAllSmoke();
  }
  const R3xPlacement a = PlacementOf(first->Actor());
  const R3xPlacement b = PlacementOf(second->Actor());
  EXPECT_FLOAT_EQ(a.x - kOpen[0], b.x - other[0]);
  EXPECT_FLOAT_EQ(a.y - kOpen[1], b.y - other[1]);
  EXPECT_FLOAT_EQ(a.z, b.z);
}

class RecordingRandom : public platform::RandomSource {
 public:
  int Next() override { return next_++; }
  void Seed(std::uint32_t seed) override { seeds.push_back(seed); }
  std::vector<std::uint32_t> seeds;

 private:
  int next_ = 13;
};

// Each start reseeds the process's generator with the frame time, then draws the x and the y
// drift: (r mod 10) x 0.004 each.
TEST_F(SmokeTest, AStartReseedsWithTheFrameTimeAndDrawsTheDrift) {
  CSmoke* parked = CSmoke::Spawn(0, kOpen, 1);
  ASSERT_NE(parked, nullptr);
  FramesUntilParked(parked);
  RecordingRandom random;
  platform::ScopedRandomSource scope(random);
  gFrameTime = 4321;
  CSmoke* puff = CSmoke::Spawn(0, kOpen, 5000);
  ASSERT_EQ(puff, parked);
  EXPECT_EQ(random.seeds, std::vector<std::uint32_t>{4321});
  gFrameTime += 10;
  puff->Animate();
  const R3xPlacement placement = PlacementOf(puff->Actor());
  EXPECT_EQ(placement.x, kOpen[0] + 3 * 0.004f);
  EXPECT_EQ(placement.y, kOpen[1] + 4 * 0.004f);
}

TEST_F(SmokeTest, APuffThatWouldLeaveTheOpenSpaceDissolves) {
  const float high[3] = {200.0f, 200.0f, kCeiling - 0.1f};
  CSmoke* puff = CSmoke::Spawn(0, high, 5000);
  ASSERT_NE(puff, nullptr);
  gFrameTime += 10;
  puff->Animate();
  EXPECT_EQ(puff->Phase(), 1);
  EXPECT_EQ(PlacementOf(puff->Actor()).z, high[2]);
  puff->Animate();
  EXPECT_EQ(puff->Phase(), 2);
  EXPECT_EQ(puff->Frame(), 4);
}

TEST_F(SmokeTest, ThePoolGrowsOnlyWhenEveryPuffRuns) {
  MakeSmokePool();
  ASSERT_EQ(ListMembers<CSmokeNode>(gSmokeList).size(), 50u);
  // The world start's puffs run their 1 ms start under the ceiling, then dissolve and park.
  for (int i = 0; i < 100; ++i) {
    gFrameTime += 10;
    UpdateAllSmoke();
  }
  for (int i = 0; i < 50; ++i) {
    ASSERT_NE(CSmoke::Spawn(1, kOpen, 5000), nullptr);
  }
  EXPECT_EQ(ListMembers<CSmokeNode>(gSmokeList).size(), 50u);
  CSmoke* grown = CSmoke::Spawn(1, kOpen, 5000);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(ListMembers<CSmokeNode>(gSmokeList).size(), 51u);
  EXPECT_EQ(ListMembers<CSmokeNode>(gSmokeList).front()->puff.get(), grown);
}

// The half-space world, without the puffs' definition: no puff gets an actor.
class SmokeEdgeTest : public HalfSpaceWorldTest {
 protected:
  void TearDown() override {
    DeleteAllSmoke();
    HalfSpaceWorldTest::TearDown();
  }
};

// A puff without an actor never starts, so no update shows or moves it: a member grown for a
// request is discarded and the request gives null, and the world start's members stay parked
// through requests and updates.
TEST_F(SmokeEdgeTest, APuffWithoutAnActorNeverStarts) {
  EXPECT_EQ(CSmoke::Spawn(1, kInside, 3000), nullptr);
  ASSERT_EQ(ListMembers<CSmokeNode>(gSmokeList).size(), 1u);
  EXPECT_EQ(ListMembers<CSmokeNode>(gSmokeList).front()->puff, nullptr);
  UpdateAllSmoke();
  EXPECT_EQ(CSmoke::Spawn(1, kInside, 3000), nullptr);
  EXPECT_EQ(ListMembers<CSmokeNode>(gSmokeList).size(), 2u);

  MakeSmokePool();
  for (int i = 0; i < 10; ++i) {
    CSmoke::Spawn(i % 3, kInside, 3000);
    gFrameTime += 100;
    UpdateAllSmoke();
  }
  EXPECT_EQ(ListMembers<CSmokeNode>(gSmokeList).size(), 52u);
  for (const auto& puff : PoolMembers<CSmokeNode>(gSmokeList)) {
    if (puff != nullptr) {
      EXPECT_EQ(puff->Actor(), nullptr);
      EXPECT_TRUE(puff->IsFinished());
    }
  }
}

// The half-space world with a smoke model read from a world file, whose sprite takes its render
// method from the render context's indirect table (RENDERMETHOD USERDEFINED 3: entry 2), and the
// game's render context with that entry set.
class IndirectSmokeTest : public HalfSpaceWorldTest {
 protected:
  static constexpr R3xRenderMethod kEntry = 0x553;

  void SetUp() override {
    HalfSpaceWorldTest::SetUp();
    folder_.Write("puff.bmp", mkdata::BuildBmp(mkdata::MakePatternImage(8, 8, 16)));
    std::string text =
        "2DSPRITEDEF 2DSPRITETAG puff NUMFRAMES 1 SPRITESIZE 1.0 1.0 NUMPITCHES 1 PITCH 1 "
        "PITCHCAP 512 NUMHEADINGS 1 HEADING 1 HEADINGCAP 512 FRAME \"puff.bmp\" puff_bmp "
        "ENDHEADING 1 ENDPITCH 1 RENDERMETHOD USERDEFINED 3 SPHERE 0.5 END2DSPRITEDEF\n"
        "ACTORDEF ACTORTAG SMOKE_DEF NUMACTIONS 16\n";
    for (int action = 1; action <= 16; ++action) {
      const std::string n = std::to_string(action);
      text += "  ACTION " + n +
              " NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 2DSPRITE puff DISTANCE 3000.0 "
              "ENDLEVELOFDETAIL 1 ENDACTION " +
              n + "\n";
    }
    text += "ENDACTORDEF\n";
    const std::string file = folder_.Write("smoke.wld", text);
    {
      test_support::ScopedWorkingFolder here(folder_.Path());
      ASSERT_EQ(r3xLoadWorldFile(file.c_str(), world_, nullptr, nullptr, nullptr, nullptr), 0);
    }
    gRenderContext = CreateRenderContext(64, nullptr);
    ASSERT_NE(gRenderContext, nullptr);
    ASSERT_EQ(r3xSetIndirectRenderMethod(gRenderContext, R3X_RENDER_INDIRECT | 2, kEntry),
              R3X_DONE);
  }
  void TearDown() override {
    DeleteAllSmoke();
    r3xDestroyRenderContext(world_, gRenderContext, 0);
    HalfSpaceWorldTest::TearDown();
  }

  test_support::ScratchFolder folder_;
};

// A puff's sprites get the translucency bits on the method the indirect entry names, since
// OR-ed into the indirect word they would name another entry.
TEST_F(IndirectSmokeTest, APuffOfAUserDefinedSpriteGetsTheTranslucencyBits) {
  CSmoke* puff = CSmoke::Spawn(0, kInside, 5000);
  ASSERT_NE(puff, nullptr);
  for (std::uint32_t action = 0; action < 16; ++action) {
    R3xObjectHeader* part = r3xGetActorPart(puff->Actor(), action, 0);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->type, R3X_TYPE_2D_SPRITE);
    EXPECT_EQ(r3xGet2DSpriteRenderMethod(reinterpret_cast<R3x2DSprite*>(part)), kEntry | 0x1080000u)
        << action;
  }
}

}  // namespace
