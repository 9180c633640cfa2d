#pragma once
// The highway driven by the computer instead of the player, for long runs in tests and
// benchmarks: the chosen car keeps to one lane at a set speed.
#include "challenges/PlateSpawn.h"
#include "platform/ComputerDriver.h"
#include "platform/PlayerVehicle.h"
#include "platform/Vehicle.h"

namespace rh::test {

/// Keeps its object in the lane at x, a set distance ahead of the car: the computer driver's
/// one waypoint, which it never reaches.
class LaneTarget : public Component {
public:
    ObjectRef car;
    float x = 0;
    float ahead = 60;
    void onPhysicsStep() override { place(); }
    void place() const {
        if (car) object().setPosition({x, 0, car.position().z + ahead});
    }
};

/// Hands the highway's chosen car (PlateSpawn.CurrentCar) to a computer driver that holds the
/// lane at x at speed km/h.
inline ComputerDriver* driveInLane(float x, float kmh) {
    ObjectRef car = PlateSpawn::CurrentCar;
    auto* vehicle = car.get<VehicleController>();
    if (!vehicle) return nullptr;
    PlayerVehicle::disableControl(*vehicle);
    ObjectRef target = createObject("Lane Target");
    auto& lane = target.add<LaneTarget>();
    lane.car = car;
    lane.x = x;
    lane.place();
    auto& driver = car.add<ComputerDriver>();
    driver.waypoints = {target};
    driver.maxSpeed = kmh;
    driver.reachRadius = 4;
    return &driver;
}

}  // namespace rh::test
