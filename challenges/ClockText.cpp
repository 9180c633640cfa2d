#include "challenges/ClockText.h"

#include <cmath>

namespace rh::ClockText {

ClockParts parts(float seconds) {
    const auto whole = static_cast<std::int32_t>(seconds);  // truncates towards zero
    const std::int32_t minutes = whole / 60;
    return {minutes, whole - 60 * minutes};
}

std::string format(float seconds) {
    const float withinMinute = std::fmod(seconds, 60.0f);
    const long rounded = std::lround(withinMinute);
    // The leading zero goes by the digits actually shown, so exactly 9.5 s reads 0:10, not 0:010.
    const char* separator = (rounded >= 10 || rounded <= -10) ? ":" : ":0";
    return std::to_string(parts(seconds).minutes) + separator + std::to_string(rounded);
}

}  // namespace rh::ClockText
