#include "vehicle/DrivingBehaviour.h"

#include <array>

namespace rh {
namespace {

// clang-format off
constexpr std::array<DrivingBehaviour, kDrivingBehaviourCount> kBehaviours = {{
    // name         fGrip rGrip fSlide rSlide hbGrip  steer0 steerV fade  rate  cSteer  yawStab slideD TC    roll  down  torque
    {"standard",    1.00f, 1.00f, 0.80f, 0.80f, 0.40f, 34.0f, 10.0f, 130.0f, 3.5f, 0.00f,  1.2f, 1.00f, 0.6f, 0.50f, 0.6f, 1.00f},
    {"sport",       1.15f, 1.15f, 0.85f, 0.82f, 0.40f, 32.0f, 12.0f, 160.0f, 5.0f, 0.00f,  0.6f, 0.15f, 0.9f, 0.75f, 1.2f, 1.20f},
    {"drift",       1.00f, 0.78f, 0.85f, 0.68f, 0.25f, 42.0f, 22.0f, 150.0f, 4.5f, 0.80f,  0.0f, 2.00f, 0.0f, 0.60f, 0.6f, 1.30f},
    {"semi-arcade", 1.35f, 1.45f, 0.95f, 0.95f, 0.55f, 34.0f, 14.0f, 170.0f, 5.5f, 0.20f,  3.0f, 0.60f, 1.0f, 0.90f, 2.0f, 1.10f},
}};
// clang-format on

}  // namespace

const DrivingBehaviour& drivingBehaviour(int number) {
    if (number < 0 || number >= kDrivingBehaviourCount) return kBehaviours[0];
    return kBehaviours[static_cast<std::size_t>(number)];
}

}  // namespace rh
