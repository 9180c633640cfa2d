#pragma once
#include "city/CityManager.h"
#include "platform/EnterExit.h"

namespace rh::CityHud {

/// Which drift scoring the scene shows.
enum class Scoring { DriftPoints, DriftCoins };

/// Builds the city's screen: driving controls, the get-out button, drift and speed read-outs,
/// pause, slow motion, the customise panel, the tips paged by Next and Back, the loading panel
/// and the fade-in, and wires them into the manager and the scene's drift scoring.
void build(CityManager& manager, EnterExitPlayer& player, Scoring scoring);

}  // namespace rh::CityHud
