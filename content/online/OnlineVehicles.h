#pragma once
#include <string>

namespace rh::OnlineVehicles {

/// The resource path of car `car`'s network template: "Quanta Vehicles/" and its name.
[[nodiscard]] std::string resourcePath(int car);

/// Registers the menu's six cars as network templates, in car-index order, and the
/// NetworkVehicleList that lists them, so that every player's game can make every car.
void registerAll();

}  // namespace rh::OnlineVehicles
