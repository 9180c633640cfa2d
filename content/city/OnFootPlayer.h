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

/// Puts the death screen above the rest of the screen (pause, get-out button) once the whole
/// HUD is built, under only the loading panel and the opening cover.
void raiseDeathScreen(const DrivingScene& scene);

}  // namespace rh::OnFootPlayer
