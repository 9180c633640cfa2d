#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Declare.h"
#include "platform/Template.h"

namespace rh {

/// The cars that can be made over the network, in the menu's car order: the online room picks
/// the player's car from it by CarSelect.
class NetworkVehicleList : public Component {
public:
    static constexpr std::string_view kResourcePath = "Quanta Vehicles/Tamso_QuantaDemoVehicles";

    std::vector<TemplateRef> vehicles;

    /// The loaded list, loaded again when the cached one is gone; null when the resource is
    /// missing or holds no list.
    [[nodiscard]] static NetworkVehicleList* Instance();

    [[nodiscard]] std::string describe() const { return std::to_string(vehicles.size()) + " vehicles"; }

private:
    friend void declareOnlineTypes(TypeRegistry&);
    static inline ComponentRef<NetworkVehicleList> cached;
};

}  // namespace rh
