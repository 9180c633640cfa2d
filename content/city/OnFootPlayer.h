#pragma once
#include "content/city/CombatEffects.h"
#include "content/driving/DrivingScene.h"

namespace rh::OnFootPlayer {

/// Names the city's tests and QA find the fight's pieces by.
inline constexpr const char* kFireButton = "Fire Button";
inline constexpr const char* kPunchButton = "Punch Button";
inline constexpr const char* kReloadButton = "Reload Button";
inline constexpr const char* kDeathScreen = "Death Screen";

/// The player's side of the fight: the pose figures, punch and shot, health, the two guns with
/// their pickups in the city, and the on-foot screen (joysticks, fire, punch, reload, coins,
/// health bar, ammunition, crosshair, death screen). Built among the scene's read-outs.
void build(DrivingScene& scene, const CombatEffects::Set& effects);

/// Puts the loading panel and the opening cover above the rest of the HUD once it is all built
/// (the death screen, being modal, lies above the HUD whenever it shows).
void raiseDeathScreen(const DrivingScene& scene);

}  // namespace rh::OnFootPlayer
