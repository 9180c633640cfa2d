#pragma once
#include <cstdint>
#include <string>

// The race clock as the player reads it: minutes, ":" or ":0", then the seconds within the
// minute rounded to a whole number. The seconds are rounded after the minutes are taken, so
// 59.7 s reads 0:60 rather than 1:00; every race screen has always shown it so.
namespace rh::ClockText {

/// Whole minutes and whole seconds within the minute of a time, both truncated.
struct ClockParts {
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};

[[nodiscard]] ClockParts parts(float seconds);
/// The clock text of a time in seconds: 65.2 reads 1:05, 9.7 reads 0:10, 119.6 reads 1:60.
[[nodiscard]] std::string format(float seconds);

}  // namespace rh::ClockText
