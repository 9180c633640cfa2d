#include "challenges/ChallengeTypes.h"

#include "challenges/MenuStats.h"

namespace rh {

void declareChallengeTypes(TypeRegistry& r) {
    r.component<MenuStats>("MenuStats")
        .field("HighestDistance", &MenuStats::HighestDistance)
        .field("HighestDistanceText", &MenuStats::HighestDistanceText)
        .field("HighestSpeed", &MenuStats::HighestSpeed)
        .field("HighestSpeedText", &MenuStats::HighestSpeedText)
        .field("TotalDistance", &MenuStats::TotalDistance)
        .field("TotalDistanceText", &MenuStats::TotalDistanceText);
}

}  // namespace rh
