#pragma once
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Renderer.h"

// The player's cars as low-poly models built from boxes, wedges and cylinders, in car-index
// order: the same index selects the same car in the menu and in every driving scene. Each
// model's body renderer carries BodyColorControl and each wheel's rim renderer carries
// WheelColorControl, so the paint chosen in the menu shows on every copy of the car.
namespace rh::CarModels {

inline constexpr int kCount = 6;
/// Twelve paints each for the body and the wheels.
inline constexpr int kPaints = 12;

struct CarInfo {
    std::string_view name;  ///< as the menu shows it
    std::string_view kind;  ///< what silhouette it has
};
[[nodiscard]] const CarInfo& info(int car);

/// The body and wheel paint materials, shared by every car in every scene.
[[nodiscard]] const std::vector<MaterialRef>& bodyPaints();
[[nodiscard]] const std::vector<MaterialRef>& wheelPaints();

/// Builds car `car` (0 to kCount - 1) as a child of parent, or as a root when parent is
/// absent, standing on its wheels at position and facing along rotation's forward.
ObjectRef build(int car, ObjectRef parent, Vec3 position = {}, Quat rotation = {});

}  // namespace rh::CarModels
