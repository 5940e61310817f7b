// The demo arena drawn through the software board from three fixed placements, compared with
// reference pictures of the 320 x 240 view (ARENA_UPDATE_REFERENCES=1 rewrites them). The game
// loads its world with the bitmaps keeping their files' colour tables, so that each texture shows
// through its own colours: the arena's pictures carry the arena's palette, so that the game's view
// shows the same arena (its pictures differ from the palette's only by the texels' rounding to
// 16 bits before the filter).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/demo_arena_scene.h"
#include "tests/support/reference_picture.h"

namespace {

using test_support::ArenaPlacement;

class ArenaFrames : public ::testing::TestWithParam<ArenaPlacement> {};

TEST_P(ArenaFrames, MatchTheirReferencePictures) {
  test_support::DemoArenaScene scene(ARENA_DEMO_PACK);
  ASSERT_TRUE(scene.ok());
  scene.Place(GetParam(), 320, 240);
  ASSERT_EQ(scene.DrawFrame(), 0);
  const std::string path = std::string(ARENA_REFERENCE_DIR) + "/arena_" + GetParam().name + ".png";
  EXPECT_EQ(test_support::CompareWithReferencePicture(path, 0, 0, 320, 240), "");
}

TEST_P(ArenaFrames, LookTheSameWithTheBitmapsOwnColours) {
  test_support::DemoArenaScene scene(ARENA_DEMO_PACK, "", /*keepBitmapColours=*/true);
  ASSERT_TRUE(scene.ok());
  scene.Place(GetParam(), 320, 240);
  ASSERT_EQ(scene.DrawFrame(), 0);
  const std::string path =
      std::string(ARENA_REFERENCE_DIR) + "/arena_" + GetParam().name + "_own_colours.png";
  EXPECT_EQ(test_support::CompareWithReferencePicture(path, 0, 0, 320, 240), "");
}

INSTANTIATE_TEST_SUITE_P(Placements, ArenaFrames,
                         ::testing::ValuesIn(test_support::kArenaPlacements),
                         [](const ::testing::TestParamInfo<ArenaPlacement>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
