// Arithmetic held to a range: plain results inside it, its ends past it.
#include "base/saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

// Each row truncates toward zero, then clamps to [least, most]: -2.9 gives -2, 11.0 stops at 10,
// and NaN gives the low end, -1. Since the ends are 64-bit, 2147483648 survives when most is
// 0xFFFFFFFF.
TEST(SaturatingTest, TruncationStopsAtTheEndsOfItsRange) {
  const struct {
    float value;
    std::int64_t least;
    std::int64_t most;
    std::int64_t expected;
  } cases[] = {
      {2.9f, 0, 10, 2},
      {-2.9f, -10, 10, -2},
      {11.0f, 0, 10, 10},
      {-11.0f, -10, 10, -10},
      {2147483648.0f, kLeast, kMost, kMost},
      {2147483648.0f, kLeast, 0xFFFFFFFF, 2147483648},
      {-9.0e9f, kLeast, kMost, kLeast},
      {std::numeric_limits<float>::quiet_NaN(), -1, 1, -1},
  };
  for (const auto& c : cases) {
    // The value is streamed so that a failing row names its input.
    EXPECT_EQ(arena::TruncatedToRange(c.value, c.least, c.most), c.expected) << c.value;
  }
  // The 32-bit form keeps the same rule: -1.0e10 stops at kLeast, 99.5 truncates to 99.
  EXPECT_EQ(arena::TruncatedToInt32(-1.0e10f), kLeast);
  EXPECT_EQ(arena::TruncatedToInt32(99.5f), 99);
}

// Rows past either end, even a product of two extremes, land on that end.
TEST(SaturatingTest, WideResultsStopAtTheEndsOfThe32BitRange) {
  const struct {
    std::int64_t value;
    std::int32_t expected;
  } cases[] = {
      {0, 0},
      {-7, -7},
      {kMost, kMost},
      {std::int64_t{kMost} + 1, kMost},
      {std::int64_t{kMost} * kMost, kMost},
      {kLeast, kLeast},
      {std::int64_t{kLeast} - 1, kLeast},
      {std::int64_t{kLeast} * kMost, kLeast},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arena::HeldToInt32(c.value), c.expected) << c.value;
  }
}

// The amount is 64-bit, so overflow is judged on the exact result: 100 minus kLeast is kMost +
// 101, held to kMost; 0 minus 5 * kMost is held to kLeast.
TEST(SaturatingTest, SumsAndDifferencesStopAtTheEndsOfThe32BitRange) {
  const struct {
    std::int32_t value;
    std::int64_t amount;
    std::int32_t sum;
    std::int32_t difference;
  } cases[] = {
      {100, 30, 130, 70},
      {100, -30, 70, 130},
      {100, kLeast, kLeast + 100, kMost},
      {-100, kMost, kMost - 100, kLeast},
      {kMost, kMost, kMost, 0},
      {kLeast, kLeast, kLeast, 0},
      {0, std::int64_t{5} * kMost, kMost, kLeast},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arena::SumHeld(c.value, c.amount), c.sum) << c.value << " " << c.amount;
    EXPECT_EQ(arena::DifferenceHeld(c.value, c.amount), c.difference) << c.value << " " << c.amount;
  }
}

}  // namespace
