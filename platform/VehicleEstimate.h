#pragma once
#include "platform/Vehicle.h"

// What a car's tuning promises on a flat road in the standard driving behaviour, worked out
// from the same engine curve, gearbox, tyre friction and air drag the vehicle controller
// drives with (a point mass along a straight, traction-limited), without running the physics.
// The garage's bars show it.
namespace rh {

struct VehicleEstimate {
    float topSpeed = 0;   ///< km/h
    float zeroTo100 = 0;  ///< seconds from rest at full throttle
    float cornering = 0;  ///< steady lateral grip, in g
};

/// The estimate for a car made drivable with options, on wheels of wheelRadius metres.
[[nodiscard]] VehicleEstimate estimateDriving(const DrivableCar& options, float wheelRadius);

}  // namespace rh
