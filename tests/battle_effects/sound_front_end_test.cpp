/*
 * Covers the positional front end over the global sound manager. LocateSound turns a listener
 * placement and a point into an octagonal distance and a bearing in degrees. PlaySoundAt and
 * PlaySoundAtDistance turn that distance and bearing, or a distance alone, into volume and pan on
 * the CSound that gSound points at. The fixture runs r3xInit, makes a manager and publishes it in
 * gSound before any test calls the front end. TearDown undoes these steps in reverse order.
 */
#include "battle/effects/sound_front_end.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "battle/core/arena_geometry.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "tests/battle_effects/sound_fixture.h"
#include "tests/support/scoped_arena.h"

namespace {

class SoundFrontEnd : public SoundFixture {
 protected:
  // The order matters: r3xInit must succeed and gSound must point at a made manager before any
  // PlaySoundAt, and the arena's listener is put in place last.
  void SetUp() override {
    SoundFixture::SetUp();
    ASSERT_EQ(r3xInit(), R3X_DONE);
    gSound = &Make();
    arena_.emplace();
  }
  // The arena is reset while gSound and r3x are still live, and r3xShutdown runs only after gSound
  // is cleared, mirroring SetUp.
  void TearDown() override {
    arena_.reset();
    gSound = nullptr;
    r3xShutdown();
    SoundFixture::TearDown();
  }

  // A listener at the origin, put back as found in TearDown.
  std::optional<ScopedArena> arena_;
};

// Distance is the larger leg plus half the smaller, truncated: (30, 40) gives 40 + 15 = 55, (10,
// 10) gives 15, and 0.9 falls to 0. Bearing is atan2 in degrees after taking the listener's
// position off, so 53 for (30, 40). A heading of 128 takes off 90, turning bearing 90 into 0.
TEST_F(SoundFrontEnd, DistanceIsOctagonalAndBearingTurnsWithTheListener) {
  const struct {
    float listenerX;
    float listenerY;
    float heading;
    float x;
    float y;
    int distance;
    int bearing;
  } cases[] = {
      {0, 0, 0, 30, 40, 55, 53},     {0, 0, 0, 10, 10, 15, 45},    {0, 0, 0, 0.9f, 0, 0, 0},
      {0, 0, 0, 100, 0, 100, 0},     {0, 0, 0, 0, 100, 100, 90},   {0, 0, 128, 0, 100, 100, 0},
      {50, 50, 0, 50, 150, 100, 90}, {0, 0, 0, -100, 0, 100, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " heading " << c.heading);
    R3xPlacement listener{};
    listener.x = c.listenerX;
    listener.y = c.listenerY;
    listener.heading = c.heading;
    const SoundBearing where = LocateSound(listener, c.x, c.y);
    EXPECT_EQ(where.distance, c.distance);
    EXPECT_EQ(where.bearing, c.bearing);
  }
}

TEST_F(SoundFrontEnd, PlaySoundAtPlacesOneShotsAndLoopsFromTheListener) {
  gCameraPlacement.x = 1000;
  gCameraPlacement.y = 1000;
  // Along +y from the listener: bearing 90, panned fully right-attenuated.
  ASSERT_EQ(PlaySoundAt(0, SOUND_POSITIONAL | kSoundBumpHard, 1000, 1100), 1);
  IDirectSoundBuffer* own = gSound->soundBuffer(kSoundBumpHard);
  EXPECT_EQ(VolumeOf(own), -320);
  EXPECT_EQ(PanOf(own), -1000);

  gSound->StopAll();
  ASSERT_EQ(PlaySoundAt(0, kSoundBumpHard, 5000, 1100), 1);  // not positional: x and y ignored
  EXPECT_EQ(VolumeOf(own), 0);
  EXPECT_EQ(PanOf(own), 0);

  // A positional loop at distance 40 is given (40 - 10) * 15 below full level and lands in slot 5
  // under owner 0x20001.
  ASSERT_EQ(PlaySoundAt(0x20001, SOUND_POSITIONAL | LoopCode(1, 11025), 1000, 1040), 1);
  EXPECT_EQ(gSound->loopSlot(5).owner, 0x20001u);
  EXPECT_EQ(gSound->loopSlot(5).volume, (10 - 40) * 15);
  // Distance 151 is past the loop range of 150, so the same owner's loop stops and its slot is
  // freed.
  EXPECT_EQ(PlaySoundAt(0x20001, SOUND_POSITIONAL | LoopCode(1, 11025), 1000, 1151), 0);
  EXPECT_FALSE(gSound->loopSlot(5).inUse);
}

// A coordinate past the int range, infinite or NaN gives an int-maximum distance. Both one-shots
// and loops are then refused, without starting the buffer or taking a slot. 2147483648 is 2^31,
// one past the int range. 2147483520 is the largest float below it and still counts.
TEST_F(SoundFrontEnd, APointBeyondTheIntRangeOrNotANumberIsOutOfHearing) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    float x;
    float y;
  } points[] = {{3e9f, 0}, {0, -3e9f}, {2147483648.0f, 0}, {kInfinity, 0}, {kNaN, 0}, {0, kNaN}};
  IDirectSoundBuffer* own = gSound->soundBuffer(kSoundBumpHard);
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(LocateSound(gCameraPlacement, p.x, p.y).distance, std::numeric_limits<int>::max());
    EXPECT_EQ(PlaySoundAt(0, SOUND_POSITIONAL | kSoundBumpHard, p.x, p.y), 0);
    EXPECT_EQ(StatusOf(own), 0u);
    EXPECT_EQ(PlaySoundAt(0x20001, SOUND_POSITIONAL | LoopCode(kSoundLoopLTank, 11025), p.x, p.y),
              0);
    EXPECT_FALSE(gSound->loopSlot(5).inUse);
  }
  // The largest distance an int holds is still counted as it is.
  EXPECT_EQ(LocateSound(gCameraPlacement, 2147483520.0f, 0).distance, 2147483520);
}

// The listener's heading comes from the tank's motion, which a server's row can make endless or
// no number: the bearing stays within a turn and the sound plays.
TEST_F(SoundFrontEnd, AListenerHeadingBeyondAnyTurnOrNotANumberStillPlaysTheSound) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kLargest = std::numeric_limits<float>::max();
  // Puts the bearing's degrees at 2147483520, the largest float an int holds.
  constexpr float kLastIntDegrees = -3054198400.0f;
  // For every heading, the distance of 100 stays unaffected, the bearing stays strictly within one
  // turn either way, and the sound still plays.
  const float headings[] = {kLargest,  -kLargest,  kNaN,           -kNaN,
                            kInfinity, -kInfinity, kLastIntDegrees};
  IDirectSoundBuffer* own = gSound->soundBuffer(kSoundBumpHard);
  for (const float heading : headings) {
    SCOPED_TRACE(testing::Message() << "heading " << heading);
    gCameraPlacement.heading = heading;
    const SoundBearing where = LocateSound(gCameraPlacement, 0, 100);
    EXPECT_EQ(where.distance, 100);
    EXPECT_GT(where.bearing, -360);
    EXPECT_LT(where.bearing, 360);
    gSound->StopAll();
    EXPECT_EQ(PlaySoundAt(0, SOUND_POSITIONAL | kSoundBumpHard, 0, 100), 1);
    EXPECT_EQ(StatusOf(own), DSBSTATUS_PLAYING);
  }
  // 2147483520 is 5965232 * 360, a whole number of turns, so the bearing reduces to 0.
  gCameraPlacement.heading = kLastIntDegrees;
  EXPECT_EQ(LocateSound(gCameraPlacement, 0, 100).bearing, 0);
}

// Distance 600 is beyond the one-shot range of 500, and loop or positional flags are refused here.
// At 100 straight ahead the volume is (100 - 20) * 4 below full level with pan 0.
TEST_F(SoundFrontEnd, PlaySoundAtDistancePlaysStraightAheadAndNeverALoop) {
  IDirectSoundBuffer* own = gSound->soundBuffer(kSoundBumpSqueak3);
  PlaySoundAtDistance(1, kSoundBumpSqueak3, 600);
  EXPECT_EQ(StatusOf(own), 0u);
  PlaySoundAtDistance(1, SOUND_LOOP | kSoundBumpSqueak3, 100);
  PlaySoundAtDistance(1, SOUND_POSITIONAL | kSoundBumpSqueak3, 100);
  EXPECT_EQ(StatusOf(own), 0u);
  PlaySoundAtDistance(1, kSoundBumpSqueak3, 100);
  EXPECT_EQ(StatusOf(own), DSBSTATUS_PLAYING);
  EXPECT_EQ(VolumeOf(own), -320);
  EXPECT_EQ(PanOf(own), 0);
}

}  // namespace
