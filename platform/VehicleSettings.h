#pragma once

// The vehicle package's process-wide choices: the driving behaviour its vehicle controllers
// use and the on-screen control that steers the player's vehicle. The menu sets them; a
// driving scene reads them when it sets up the player's vehicle. They last until the process
// ends and are never saved.
namespace rh::VehicleSettings {

/// The package's mobile controller types, by the numbers the package uses for them.
enum MobileController : int {
    kTouchButtons = 0,
    kTilt = 1,
    kSteeringWheel = 2,
    kJoystick = 3,
};

namespace detail {
struct Choices {
    int drivingBehaviour = 0;
    int mobileController = kTouchButtons;
};
inline Choices& choices() {
    static Choices c;
    return c;
}
}  // namespace detail

/// Selects the driving behaviour by number; the package decides what each number does.
inline void selectDrivingBehaviour(int behaviour) { detail::choices().drivingBehaviour = behaviour; }
[[nodiscard]] inline int drivingBehaviour() { return detail::choices().drivingBehaviour; }

/// Selects the mobile controller type (see MobileController).
inline void selectMobileController(int type) { detail::choices().mobileController = type; }
[[nodiscard]] inline int mobileController() { return detail::choices().mobileController; }

}  // namespace rh::VehicleSettings
