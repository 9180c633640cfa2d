/*
 * Registers a template for each car model under a resource path, so that networked cars can be
 * created by path. Each template builds the model, makes it drivable and adds a NetworkCar with a
 * looping horn. A further resource lists the same templates in car order.
 */
#include "content/online/OnlineVehicles.h"

#include <vector>

#include "content/CarModels.h"
#include "content/SceneSounds.h"
#include "online/NetworkCar.h"
#include "online/NetworkVehicleList.h"
#include "platform/Template.h"
#include "platform/Vehicle.h"

namespace rh::OnlineVehicles {
namespace {

constexpr std::string_view kFolder = "Quanta Vehicles/";

TemplateRef carTemplate(int car) {
    return makeTemplate(std::string(CarModels::info(car).name), [car](ObjectRef root) {
        // The network moves the template's root, so the body and the controller sit on it.
        CarModels::build(car, root);
        makeDrivable(root, CarModels::drivable(car));
        auto& sync = root.add<NetworkCar>();
        sync.HornSound = SoundRef(addSound(root, "Horn", SoundBank::kHorn, {.loop = true}));
    });
}

}  // namespace

std::string resourcePath(int car) { return std::string(kFolder) + std::string(CarModels::info(car).name); }

// Call before any networked car can appear. The list's builder captures the vector by value
// because it can run after this function has returned.
void registerAll() {
    std::vector<TemplateRef> cars;
    for (int car = 0; car < CarModels::kCount; ++car) {
        cars.push_back(carTemplate(car));
        registerResource(resourcePath(car), cars.back());
    }
    registerResource(std::string(NetworkVehicleList::kResourcePath),
                     makeTemplate("Tamso_QuantaDemoVehicles", [cars](ObjectRef root) {
                         root.add<NetworkVehicleList>().vehicles = cars;
                     }));
}

}  // namespace rh::OnlineVehicles
