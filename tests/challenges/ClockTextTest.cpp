// The race clock's text, as the timed races and the race clock show it.
#include <gtest/gtest.h>

#include <string_view>

#include "challenges/ClockText.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

struct ClockCase {
    std::string_view name;
    float seconds;
    std::string_view text;
    int minutes;
    int wholeSeconds;
};

class ClockTextCases : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextCases, ReadsAsTheRaceScreensShowIt) {
    const ClockCase& c = GetParam();
    EXPECT_EQ(ClockText::format(c.seconds), c.text);
    const ClockText::ClockParts parts = ClockText::parts(c.seconds);
    EXPECT_EQ(parts.minutes, c.minutes);
    EXPECT_EQ(parts.seconds, c.wholeSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, ClockTextCases,
    ::testing::Values(ClockCase{"Zero", 0.0f, "0:00", 0, 0}, ClockCase{"SixtyFivePointTwo", 65.2f, "1:05", 1, 5},
                      ClockCase{"SeventyFivePointThree", 75.3f, "1:15", 1, 15},
                      ClockCase{"NinePointSevenRoundsUpToTen", 9.7f, "0:10", 0, 9},
                      ClockCase{"NinePointThree", 9.3f, "0:09", 0, 9},
                      // The seconds round after the minutes are taken: the minute does not roll over.
                      ClockCase{"FiftyNinePointSevenReadsSixty", 59.7f, "0:60", 0, 59},
                      ClockCase{"OneNineteenPointSixReadsOneSixty", 119.6f, "1:60", 1, 59},
                      // Exactly half way to ten: one leading zero, never "0:010".
                      ClockCase{"NinePointFiveHasNoDoubleZero", 9.5f, "0:10", 0, 9},
                      ClockCase{"SevenTwentyFive", 725.0f, "12:05", 12, 5},
                      ClockCase{"JustBelowZeroReadsZero", -0.01f, "0:00", 0, 0}),
    CaseName());

}  // namespace
}  // namespace rh::test
