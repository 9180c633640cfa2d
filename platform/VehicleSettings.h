#pragma once

// The vehicle package's process-wide choices: the driving behaviour its vehicle controllers
// use, the main controller type and the on-screen control that steers the player's vehicle.
// The menu and the driving scenes set them; every vehicle controller and the on-screen
// controls read them at every step, so a change takes effect at once. They last until the
// process ends and are never saved. Numbers outside a choice's range are ignored.
namespace rh::VehicleSettings {

/// The driving behaviours, by number (docs/VEHICLES.md says how each drives).
enum DrivingBehaviourNumber : int {
    kStandard = 0,
    kSport = 1,
    kDrift = 2,
    kSemiArcade = 3,
};
inline constexpr int kDrivingBehaviours = 4;

/// The package's mobile controller types, by the numbers the package uses for them.
enum MobileController : int {
    kTouchButtons = 0,
    kTilt = 1,
    kSteeringWheel = 2,
    kJoystick = 3,
};
inline constexpr int kMobileControllers = 4;

/// The main controller types: whether the player drives with the on-screen controls
/// (shown while driving) or with keys and gamepads only (on-screen driving controls hidden).
/// Keys and gamepads drive the player's vehicle under either type.
enum MainController : int {
    kKeyboard = 0,
    kMobile = 1,
};
inline constexpr int kMainControllers = 2;

namespace detail {
struct Choices {
    int drivingBehaviour = kStandard;
    int mobileController = kTouchButtons;
    int mainController = kMobile;
};
inline Choices& choices() {
    static Choices c;
    return c;
}
}  // namespace detail

/// Selects the driving behaviour by number (0 to 3).
inline void selectDrivingBehaviour(int behaviour) {
    if (behaviour >= 0 && behaviour < kDrivingBehaviours) detail::choices().drivingBehaviour = behaviour;
}
[[nodiscard]] inline int drivingBehaviour() { return detail::choices().drivingBehaviour; }

/// Selects the mobile controller type (see MobileController).
inline void selectMobileController(int type) {
    if (type >= 0 && type < kMobileControllers) detail::choices().mobileController = type;
}
[[nodiscard]] inline int mobileController() { return detail::choices().mobileController; }

/// Selects the main controller type (see MainController).
inline void selectMainController(int type) {
    if (type >= 0 && type < kMainControllers) detail::choices().mainController = type;
}
[[nodiscard]] inline int mainController() { return detail::choices().mainController; }

}  // namespace rh::VehicleSettings
