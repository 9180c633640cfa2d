#pragma once

namespace rh {

/// The free-roam city: the street grid, its life, the player's cars and the driving controls,
/// with drift points saved under "DriftPoints".
void buildCityScene();

/// The same city where each finished drift earns coins instead (the drift-for-coins mode).
void buildDriftCoinsCityScene();

}  // namespace rh
