#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Vehicle.h"

namespace rh {

/// Scene glue: keeps the player's cars on the grid while its object (the race's start panel)
/// is shown, and lets them go when the race hides it.
class StartHold : public Component {
public:
    std::vector<VehicleRef> Vehicles;

    void onShown() override { hold(true); }
    void onStart() override { hold(object().shownInScene()); }
    void onHidden() override { hold(false); }

private:
    void hold(bool on) {
        for (const VehicleRef& v : Vehicles)
            if (VehicleController* vehicle = v.get()) vehicle->canControl = !on;
    }
};

}  // namespace rh
