#pragma once
#include <array>
#include <cstdint>

namespace rh {

/// Build index 1: the garage menu.
void buildMenuScene();

/// The prices of the four cars that are sold in the shop (car indices 0 to 3): the starting
/// coins buy one of them, not all.
inline constexpr std::array<std::int32_t, 4> kCarPrices{10000, 6000, 12000, 15000};

}  // namespace rh
