#pragma once
#include <vector>

#include "platform/ComputerDriver.h"
#include "platform/Object.h"
#include "platform/PlayerVehicle.h"
#include "progress/PlateSpawnShared.h"

// A steady computer driver at the wheel of the player's car, for checking that a race's
// limits and rivals are beatable by a clean drive.
namespace rh::test {

struct PlayerAtWheel {
    VehicleController* vehicle = nullptr;
    ComputerDriver* driver = nullptr;
};

/// Hands the player's car (the one the scene manager shows) to a computer driver on the
/// scene's "Route", pulling away once the can-control flag is on.
inline PlayerAtWheel driveThePlayersCar(float maxSpeedKmh, float cornerGrip) {
    PlayerAtWheel at;
    ObjectRef car = PlateSpawnShared::CurrentCar;
    at.vehicle = car.get<VehicleController>();
    if (!at.vehicle) return at;
    setPlayerControl(*at.vehicle, false);
    auto& driver = car.add<ComputerDriver>();
    for (ObjectRef w : findObject("Route").children()) driver.waypoints.push_back(w);
    driver.loop = false;
    driver.maxSpeed = maxSpeedKmh;
    driver.cornerGrip = cornerGrip;
    at.driver = &driver;
    return at;
}

}  // namespace rh::test
