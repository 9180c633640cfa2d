#pragma once

// The vehicle package's process-wide choices: the driving behaviour its vehicle controllers
// use, the main controller type and the on-screen control that steers the player's vehicle.
// The menu and the driving scenes set them; every vehicle controller and the on-screen
// controls read them at every step, so a change takes effect at once. They are process-wide
// values like the menu's other choices: kept until the process ends, never saved, and back at
// their start values when the engine is torn down. Numbers outside a choice's range are ignored.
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
/// The choices themselves, declared to the console as "VehicleSettings.<choice>".
struct Choices {
    static inline int drivingBehaviour = kStandard;
    static inline int mobileController = kTouchButtons;
    static inline int mainController = kMobile;
};
}  // namespace detail

/// Selects the driving behaviour by number (0 to 3).
inline void selectDrivingBehaviour(int behaviour) {
    if (behaviour >= 0 && behaviour < kDrivingBehaviours) detail::Choices::drivingBehaviour = behaviour;
}
[[nodiscard]] inline int drivingBehaviour() { return detail::Choices::drivingBehaviour; }

/// Selects the mobile controller type (see MobileController).
inline void selectMobileController(int type) {
    if (type >= 0 && type < kMobileControllers) detail::Choices::mobileController = type;
}
[[nodiscard]] inline int mobileController() { return detail::Choices::mobileController; }

/// Selects the main controller type (see MainController).
inline void selectMainController(int type) {
    if (type >= 0 && type < kMainControllers) detail::Choices::mainController = type;
}
[[nodiscard]] inline int mainController() { return detail::Choices::mainController; }

}  // namespace rh::VehicleSettings
