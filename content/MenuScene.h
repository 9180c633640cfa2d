#pragma once
#include <array>
#include <cstdint>

namespace rh {

/// Build index 1: the garage menu.
void buildMenuScene();

/// The prices of the four cars that are sold in the shop (car indices 0 to 3), dearer the
/// quicker the car: the coupe, then the muscle car, the SUV and the pickup. The starting coins
/// buy the coupe at exactly its price, or one of the others, not all. The hatchback and the
/// van are free.
inline constexpr std::array<std::int32_t, 4> kCarPrices{10000, 5000, 8000, 6500};

}  // namespace rh
