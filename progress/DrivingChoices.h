#pragma once
#include "platform/Light.h"
#include "platform/VehicleSettings.h"
#include "progress/CityManagerShared.h"

// The menu's settings that the garage and every driving scene apply the same way.
namespace rh::DrivingChoices {

/// The steering buttons' choice: 0 the touch buttons, 1 the steering wheel; other numbers
/// are ignored.
inline void selectSteering(int choice) {
    if (choice == 0) VehicleSettings::selectMobileController(VehicleSettings::kTouchButtons);
    else if (choice == 1) VehicleSettings::selectMobileController(VehicleSettings::kSteeringWheel);
}

/// Gives a scene's sun the shadows chosen in the settings ("ShadowSelect": 0 soft, 1 none).
inline void applyShadows(const LightRef& sun) {
    if (CityManagerShared::ShadowSelect == 0) sun.setShadows(Shadows::Soft);
    else if (CityManagerShared::ShadowSelect == 1) sun.setShadows(Shadows::None);
}

}  // namespace rh::DrivingChoices
