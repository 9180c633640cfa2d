#pragma once
#include <vector>

#include "platform/EnterExit.h"
#include "platform/Object.h"

namespace rh::DrivingPlayer {

/// The player's cars and the person who drives them.
struct Built {
    std::vector<ObjectRef> cars;                 ///< one per car index, in the menu's order
    std::vector<EnterExitVehicleRef> enterExit;  ///< the same order
    ObjectRef person;                            ///< the on-foot player
    EnterExitPlayer* player = nullptr;
    ObjectRef spawnPoint;  ///< where SpawnCarInFront brings a car
};

/// Every car of the menu at the start spot (the manager shows the chosen one), the on-foot
/// person beside it, who starts seated when startsInCar, the chase camera and the on-foot
/// orbit camera.
Built build(Vec3 start, Quat heading, Vec3 carSpawn, Vec3 personAt, bool startsInCar);

}  // namespace rh::DrivingPlayer
