#pragma once

namespace rh {

/// The free-roam city: the street grid, its life, the player's cars and the driving controls.
void buildCityScene();

}  // namespace rh
