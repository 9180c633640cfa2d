#include "city/Speedometer.h"

#include "city/SpeedText.h"
#include "platform/PlayerVehicle.h"
#include "platform/Vehicle.h"

namespace rh {

void Speedometer::onFrame() {
    if (!PlayerVehicle::controlled()) {
        Panel.hide();
        return;
    }
    Panel.show();
    SpeedText.setText(speedText(VehicleController::StaticSpeed));
}

}  // namespace rh
