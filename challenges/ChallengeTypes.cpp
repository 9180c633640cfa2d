#include "challenges/ChallengeTypes.h"

#include "challenges/MenuStats.h"
#include "challenges/PlayerTime.h"

namespace rh {

void declareChallengeTypes(TypeRegistry& r) {
    r.component<MenuStats>("MenuStats")
        .field("HighestDistance", &MenuStats::HighestDistance)
        .field("HighestDistanceText", &MenuStats::HighestDistanceText)
        .field("HighestSpeed", &MenuStats::HighestSpeed)
        .field("HighestSpeedText", &MenuStats::HighestSpeedText)
        .field("TotalDistance", &MenuStats::TotalDistance)
        .field("TotalDistanceText", &MenuStats::TotalDistanceText);

    r.component<PlayerTime>("PlayerTime")
        .field("startTime", &PlayerTime::startTime)
        .field("timerText", &PlayerTime::timerText);
    r.shared("PlayerTime.FinalRaceTime", &PlayerTime::FinalRaceTime);
    r.shared("PlayerTime.CurrentMinutes", &PlayerTime::CurrentMinutes);
    r.shared("PlayerTime.CurrentSeconds", &PlayerTime::CurrentSeconds);
}

}  // namespace rh
