#pragma once
#include <cstdint>

namespace rh {

/// The choices the menu makes for every driving scene, kept for the whole process. They are
/// the driving scene controller's values ("CityManager.CarSelect", "CityManager.ShadowSelect"),
/// kept here because the menu writes them before any driving scene has run.
struct CityManagerShared {
    /// Index of the chosen car in the car lists of the menu and of every driving scene.
    static inline std::int32_t CarSelect = 0;
    /// Shadow choice: 0 soft shadows, 1 no shadows.
    static inline std::int32_t ShadowSelect = 0;
};

}  // namespace rh
