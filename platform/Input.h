#pragma once
#include <string_view>

// Virtual input axes by name ("CarHorn", "WalkNow"), driven by the on-screen controls,
// keys and gamepads; 0 when nothing drives them.
namespace rh::Input {

[[nodiscard]] float axis(std::string_view name);
void setAxis(std::string_view name, float value);

// The axes the desktop keyboard and gamepads drive. A device writes an axis only when what it
// holds changes, so an on-screen control that drives the same axis is not overwritten.
inline constexpr std::string_view kHorizontal = "Horizontal";  ///< -1 left .. 1 right: A D, arrows, left stick
inline constexpr std::string_view kVertical = "Vertical";      ///< -1 back .. 1 ahead: W S, arrows, left stick, triggers
inline constexpr std::string_view kHandbrake = "Handbrake";    ///< 0 or 1: Space, gamepad A
inline constexpr std::string_view kCarHorn = "CarHorn";        ///< 0 or 1: H, gamepad Y
inline constexpr std::string_view kEnterExit = "EnterExit";    ///< 0 or 1: E, gamepad X
inline constexpr std::string_view kFire = "Fire";              ///< 0 or 1: F, gamepad right shoulder
inline constexpr std::string_view kPunch = "Punch";            ///< 0 or 1: Q, gamepad left shoulder
inline constexpr std::string_view kReload = "Reload";          ///< 0 or 1: R
inline constexpr std::string_view kPause = "Pause";            ///< 0 or 1: Escape or P, gamepad Start
inline constexpr std::string_view kSubmit = "Submit";          ///< 0 or 1: Enter
inline constexpr std::string_view kLookX = "LookX";            ///< -1 .. 1: J L, right stick
inline constexpr std::string_view kLookY = "LookY";            ///< -1 .. 1: K I, right stick

}  // namespace rh::Input
