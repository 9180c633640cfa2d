#pragma once
#include "platform/Object.h"

namespace rh::CityScoring {

/// Which drift scoring the city shows.
enum class Scoring { DriftPoints, DriftCoins };

/// The city's read-outs on the HUD: the drift score and total at the top and, when drifts
/// score points, the speed panel at the bottom; wired into the scene's drift scoring.
void build(ObjectRef hud, Scoring scoring);

}  // namespace rh::CityScoring
