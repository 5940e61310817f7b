#include "battle/effects/sound_front_end.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "battle/core/arena_geometry.h"
#include "battle/core/sound_code.h"
#include "battle/effects/sound.h"
#include "engine/r3x_core.h"

namespace {

constexpr float kDegreesPerUnit = 0.703125f;  // 360 / 512
// A full turn plus the quarter turn from the angle's zero (along +y) to the heading's.
constexpr float kBearingOffsetUnits = 640.0f;
constexpr float kIntRangeEnd = 2147483648.0f;  // 2^31

// A point farther than an int counts, or one that is not a number (the server's points come from
// the wire), is as far as a distance goes: out of hearing, never at full level.
int HeldDistance(float distance) {
  if (std::isnan(distance) || distance >= kIntRangeEnd) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(distance);
}

}  // namespace

SoundBearing LocateSound(const R3xPlacement& listener, float x, float y) {
  const float dx = x - listener.x;
  const float dy = y - listener.y;
  int exact = 0;
  const float angle = r3xAtan2Units(dx, dy, &exact);
  const float degrees = (kBearingOffsetUnits - angle - listener.heading) * kDegreesPerUnit;
  const float ax = std::fabs(dx);
  const float ay = std::fabs(dy);
  const float larger = ay < ax ? ax : ay;
  const float smaller = ay < ax ? ay : ax;
  SoundBearing result;
  result.distance = HeldDistance(larger + smaller / 2.0f);
  // The listener turns with the tank, which a server's row may turn past any int or to no
  // number: the degrees convert as the engine converts, and the turn is added in 64 bits.
  result.bearing = static_cast<int>((std::int64_t{r3xFloatToInt(degrees)} + 360) % 360);
  return result;
}

int PlaySoundAt(std::uint32_t owner, SoundCode code, float x, float y) {
  SoundBearing where;
  if ((code & SOUND_POSITIONAL) != 0) {
    where = LocateSound(gCameraPlacement, x, y);
  }
  if (gSound == nullptr) {
    return 0;
  }
  if ((code & SOUND_LOOP) != 0) {
    return gSound->PlayLoop(owner, code, where.distance, where.bearing);
  }
  return gSound->Play(code, where.distance, where.bearing);
}

void PlaySoundAtDistance(std::uint32_t /*owner*/, SoundCode code, int distance) {
  if ((code & (SOUND_POSITIONAL | SOUND_LOOP)) != 0 || gSound == nullptr) {
    return;
  }
  gSound->Play(code | SOUND_POSITIONAL, distance, 0);
}
