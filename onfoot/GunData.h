#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace rh {

/// A gun's settings and its magazine; every gun on one record shares the magazine.
struct GunData {
    // Info
    std::string name;
    // Shooting
    float damage = 10;
    float maxDistance = 100;
    // Reloading
    std::int32_t currentAmmo = 0;
    std::int32_t magSize = 12;
    float fireRate = 300;  ///< shots per minute
    float reloadTime = 1.5f;
    bool reloading = false;
};
using GunDataRef = std::shared_ptr<GunData>;

}  // namespace rh
