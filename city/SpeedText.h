#pragma once
#include <cmath>
#include <string>

namespace rh {

/// A speed as the driving scenes show it: rounded to whole km/h, then " KM/H".
[[nodiscard]] inline std::string speedText(float kmh) {
    return std::to_string(static_cast<long long>(std::lround(kmh))) + " KM/H";
}

}  // namespace rh
