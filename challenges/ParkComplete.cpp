#include "challenges/ParkComplete.h"

#include "platform/Log.h"
#include "platform/Scenes.h"
#include "progress/ProgressStore.h"

namespace rh {

void ParkComplete::onStart() {
    RacesCompleted = ProgressStore::read(ProgressStore::kRaceComplete);
    if (!ParkWinPanel) logLine("ParkComplete: " + object().name() + " has no win panel");
}

void ParkComplete::onTriggerEnter(const Contact&) {
    ParkWinPanel.show();
    // The career never goes back: replaying an earlier level leaves it where it is.
    const int scene = Scenes::current();
    if (scene >= RacesCompleted) ProgressStore::write(ProgressStore::kRaceComplete, scene + 1);
}

}  // namespace rh
