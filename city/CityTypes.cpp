#include "city/CityTypes.h"

#include "city/DriftControl.h"
#include "city/DriftPointScriptNormal.h"

namespace rh {

void declareCityTypes(TypeRegistry& r) {
    r.component<DriftControl>("DriftControl")
        .field("DriftPoints", &DriftControl::DriftPoints)
        .field("DriftText", &DriftControl::DriftText)
        .field("DriftScore", &DriftControl::DriftScore)
        .field("TotalPointsText", &DriftControl::TotalPointsText)
        .field("TotalPoints", &DriftControl::TotalPoints)
        .field("DriftPointSound", &DriftControl::DriftPointSound)
        .field("SpeedTrigger", &DriftControl::SpeedTrigger)
        .field("SpeedDisplay", &DriftControl::SpeedDisplay)
        .field("HighestSpeed", &DriftControl::HighestSpeed)
        .field("HighestSpeedText", &DriftControl::HighestSpeedText)
        .field("SpeedTrackerOn", &DriftControl::SpeedTrackerOn);
    r.component<DriftPointScriptNormal>("DriftPointScriptNormal")
        .field("Use3DText", &DriftPointScriptNormal::Use3DText)
        .field("DriftPoints3D", &DriftPointScriptNormal::DriftPoints3D)
        .field("DriftPoints", &DriftPointScriptNormal::DriftPoints)
        .field("DriftScoreMultiplier", &DriftPointScriptNormal::DriftScoreMultiplier)
        .field("DriftText", &DriftPointScriptNormal::DriftText)
        .field("DriftScore", &DriftPointScriptNormal::DriftScore)
        .field("TotalPointsText", &DriftPointScriptNormal::TotalPointsText)
        .field("DriftPointSound", &DriftPointScriptNormal::DriftPointSound);
    r.shared("DriftPointScriptNormal.TotalPoints", &DriftPointScriptNormal::TotalPoints);
}

}  // namespace rh
