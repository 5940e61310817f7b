/*
 * Works out what a shot does to one tank as plain sums over vectors and game parameters: whether
 * shield bits cover the side hit, a direct hit's push, and a blast's share of damage and push by
 * the tank's distance from the centre. SplashReaches is the one part that reads shared state: it
 * asks gArenaMap whether the way from the tank to the centre is open.
 */
#include "battle/arena/shot_hits.h"

#include "battle/core/arena_geometry.h"
#include "battle/core/arena_map.h"
#include "battle/core/arena_world.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/game_params.h"
#include "engine/r3x_core.h"

namespace {

// Below a ratio of 0.2 the push is the fixed 0.5; at exactly 0.2 the falloff gives 0.02 / 0.04 =
// 0.5 as well, so the push does not jump at that ratio.
constexpr float kFixedPushRatio = 0.2f;
constexpr float kFixedPush = 0.5f;
constexpr float kPushFalloff = 0.02f;
constexpr float kSplashRaise = 2.0f;

}  // namespace

// For example, shieldBits 0x10 covers the front but not the rear. Side 3 and any unknown side are
// covered by any nonzero bit.
bool ShieldCoversSide(std::uint32_t shieldBits, std::int32_t side) {
  switch (side) {
    case kHitSideFront:
      return (shieldBits & 0xF0u) != 0;
    case kHitSideRear:
      return (shieldBits & 0x0Fu) != 0;
    default:
      return shieldBits != 0;
  }
}

Vector3 DirectHitPush(float impulse, float heading, float pitch) {
  // Only the vertical part is scaled by the air factor, so a level shot (pitch 0) pushes along the
  // ground alone.
  const float air = GetGameParamFloat(PARAM_IMPULSE_RECOIL_AIR_FACTOR);
  const float cosPitch = r3xCosUnits(pitch);
  return {impulse * cosPitch * r3xCosUnits(heading), impulse * cosPitch * r3xSinUnits(heading),
          impulse * r3xSinUnits(pitch) * air};
}

std::optional<BlastShare> BlastShareAt(const Vector3& centre, const Vector3& tank,
                                       const Vector3& pushPoint, float reach, std::int32_t damage,
                                       float impulse) {
  const float ratio = GetDistanceRatio(tank.data(), centre.data(), reach);
  // -1 marks a tank beyond the reach. The test compares against that exact value.
  if (ratio == -1.0f) {
    return std::nullopt;
  }
  BlastShare share;
  share.ratio = ratio;
  // A server's damage row may lie near the integer range's ends: the share is taken as the engine
  // converts, and the difference wraps as 32-bit words do.
  const auto taken = static_cast<std::uint32_t>(r3xFloatToInt(static_cast<float>(damage) * ratio));
  // For example, damage 100 at ratio 0.3 takes 30 and leaves a share of 70. At the centre (ratio
  // 0) the share is the whole damage; at the edge (ratio 1) it is 0.
  share.damage = static_cast<std::int32_t>(static_cast<std::uint32_t>(damage) - taken);
  const Vector3 away = Difference(pushPoint, centre);
  const float length = r3xSqrt(Dot(away, away));
  // A push point at the centre has no direction to divide out: it pushes straight up.
  const Vector3 normal = length > 0.0f ? Scaled(away, 1.0f / length) : Vector3{0.0f, 0.0f, 1.0f};
  // For example, ratio 0.1 gives 0.5, ratio 0.5 gives 0.02 / 0.25 = 0.08, and ratio 1 gives 0.02.
  const float factor = ratio < kFixedPushRatio ? kFixedPush : kPushFalloff / (ratio * ratio);
  const float air = GetGameParamFloat(PARAM_IMPULSE_RECOIL_AIR_FACTOR);
  share.velocity = {normal[0] * factor * impulse, normal[1] * factor * impulse,
                    normal[2] * factor * impulse * air};
  // The cross product with the up axis is zero when the push points straight up, so a blast
  // directly below the push point makes no rocking.
  share.angularVelocity = Scaled(Cross(normal, {0.0f, 0.0f, 1.0f}),
                                 GetGameParamFloat(PARAM_PROXIMITY_HIT_ROCKING_IMPULSE));
  return share;
}

Vector3 SplashPoint(const Vector3& tank) { return {tank[0], tank[1], tank[2] + kSplashRaise}; }

bool SplashReaches(const Vector3& centre, const Vector3& tank) {
  // Without a map, no splash reaches any tank.
  if (gArenaMap == nullptr) {
    return false;
  }
  const Vector3 point = SplashPoint(tank);
  // Any answer other than 1 counts as blocked.
  return gArenaMap->IsSegmentClear(point.data(), centre.data()) == 1;
}
