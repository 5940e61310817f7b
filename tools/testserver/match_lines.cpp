#include "tools/testserver/match_lines.h"

#include <cmath>
#include <cstdint>

#include "base/byte_writer.h"
#include "common/messages.h"

namespace testserver {
namespace {

constexpr float kPi = 3.14159265f;
// The muzzle stands this high above the tank's place, where the game's barrel stands on a level
// tank, so that a straight shot meets a level tank ahead.
constexpr float kMuzzleHeight = 1.25f;

struct PathPlace {
  float at[3];
  float heading;  // 512 units a turn
};

// Where a tank that left the path's first point `seconds` ago at `speed` is, and its heading.
PathPlace PlaceAlong(const std::vector<float>& path, float speed, double seconds) {
  double left = seconds * speed;  // the distance still to go along the legs
  PathPlace place{};
  for (std::size_t leg = 0; leg + 5 < path.size(); leg += 3) {
    const float* from = &path[leg];
    const float* to = &path[leg + 3];
    const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double heading = std::atan2(d[1], d[0]) * 256.0 / kPi;
    if (heading < 0.0) {
      heading += 512.0;
    }
    place.heading = static_cast<float>(heading);
    const double s = length > 0.0 ? std::min(left / length, 1.0) : 1.0;
    for (int i = 0; i < 3; ++i) {
      place.at[i] = static_cast<float>(from[i] + s * d[i]);
    }
    left -= length;
    if (left <= 0.0) {
      break;
    }
  }
  return place;
}

}  // namespace

std::vector<TankDriveStep> MakeTankFireAlong(std::uint32_t id, std::uint32_t word,
                                             std::uint32_t everyMs, float speed,
                                             const std::vector<float>& path) {
  std::vector<TankDriveStep> steps;
  if (everyMs == 0 || path.size() < 6 || !(speed > 0.0f)) {
    return steps;
  }
  const double endMs = PathSeconds(path, speed) * 1000.0;
  // Counted in 64 bits: a path longer than the 32-bit times reach ends where they end.
  for (std::uint64_t atMs = 0; atMs <= endMs && atMs <= UINT32_MAX; atMs += everyMs) {
    const PathPlace place = PlaceAlong(path, speed, static_cast<double>(atMs) / 1000.0);
    const float muzzle[5] = {place.at[0], place.at[1], place.at[2] + kMuzzleHeight, place.heading,
                             0.0f};
    steps.push_back({static_cast<std::uint32_t>(atMs), MakeTankFire(id, muzzle, word)});
  }
  return steps;
}

Action MakeTankHit(std::uint32_t id, std::int32_t damage, std::uint32_t hitter, std::uint32_t sides,
                   std::int32_t kind) {
  arena::ByteWriter writer;
  writer.I32(damage);
  writer.U32(hitter);
  writer.U32(sides);
  writer.I32(kind);
  return MakeDatagram(id, MSG_TANK_HIT, writer.Take());
}

}  // namespace testserver
