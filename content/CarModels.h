#pragma once
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Renderer.h"
#include "platform/Vehicle.h"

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

/// How car `car` drives: its weight, engine, brakes, tyres, top speed and drive, to give
/// makeDrivable. The same car drives the same way in every scene.
[[nodiscard]] DrivableCar drivable(int car);

/// The garage's bars for car `car`, each 0..1: its speed, acceleration and handling, worked out
/// from how it drives (drivable and its wheels), on scales that fit every car of the garage.
struct Ratings {
    float speed = 0;
    float acceleration = 0;
    float handling = 0;
};
[[nodiscard]] Ratings ratings(int car);

/// The body and wheel paint materials, shared by every car in every scene.
[[nodiscard]] const std::vector<MaterialRef>& bodyPaints();
[[nodiscard]] const std::vector<MaterialRef>& wheelPaints();
/// Car `car`'s body paints in the order its paint choice counts them: the same twelve, its
/// own factory colour first.
[[nodiscard]] const std::vector<MaterialRef>& bodyPaints(int car);

/// Builds car `car` (0 to kCount - 1) as a child of parent, or as a root when parent is
/// absent, standing on its wheels at position and facing along rotation's forward.
ObjectRef build(int car, ObjectRef parent, Vec3 position = {}, Quat rotation = {});

}  // namespace rh::CarModels
