// Scores, counters and balances hold at the 32-bit limits instead of wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "progress/Saturating.h"

namespace rh::test {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct Case {
    std::int32_t a, b, expected;
};

TEST(Saturating, AddingHoldsAtTheLimitsAndIsExactBetweenThem) {
    const Case cases[] = {
        {0, 0, 0},
        {500, 11, 511},
        {-5, 3, -2},
        {kMax - 1, 1, kMax},          // reaches the top exactly
        {kMax, 1, kMax},              // and goes no further
        {kMax - 10, 25, kMax},        // a drift score past the top
        {kMax, kMax, kMax},
        {2000000000, 2000000000, kMax},
        {kMax, -1, kMax - 1},         // a loss from the top is exact
        {kMin + 1, -1, kMin},
        {kMin, -1, kMin},
        {kMin, kMin, kMin},
        {-2000000000, -2000000000, kMin},
        {kMin, kMax, -1},
        {kMin, 14, kMin + 14},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(Saturating, SubtractingHoldsAtTheLimitsAndIsExactBetweenThem) {
    const Case cases[] = {
        {10000, 10000, 0},             // buying at exactly the balance
        {10000, 3000, 7000},
        {5, 10, -5},
        {kMax, -100, kMax},            // a price below zero at the top balance
        {kMax - 50, -100, kMax},
        {0, kMin, kMax},
        {-1, kMin, kMax},
        {kMin, 1, kMin},
        {kMin, kMax, kMin},
        {kMin + 5, 5, kMin},
        {kMax, kMax, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingSubtract(c.a, c.b), c.expected) << c.a << " - " << c.b;
}

}  // namespace
}  // namespace rh::test
