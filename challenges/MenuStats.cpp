/*
 * Reads the three saved records once at start and puts each on its own label; a record saved later
 * shows only when a MenuStats starts again.
 */
#include "challenges/MenuStats.h"

#include <string>

#include "progress/ProgressStore.h"

namespace rh {

void MenuStats::onStart() {
    HighestDistance = ProgressStore::read(ProgressStore::kRunnerHighestDistance);
    HighestDistanceText.setText(std::to_string(HighestDistance) + " KM");
    TotalDistance = ProgressStore::read(ProgressStore::kTotalDistance);
    TotalDistanceText.setText(std::to_string(TotalDistance) + " KM");
    HighestSpeed = ProgressStore::read(ProgressStore::kHighSpeed);
    HighestSpeedText.setText(std::to_string(HighestSpeed) + " KM/H");
}

}  // namespace rh
