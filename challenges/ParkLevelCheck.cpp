/*
 * Turns the saved career value into a highest button index and enables the buttons up to it.
 */
#include "challenges/ParkLevelCheck.h"

#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {

void ParkLevelCheck::onStart() {
    RacesCompleted = saturatingSubtract(ProgressStore::read(ProgressStore::kRaceComplete), 1);
    // The index is compared as a signed number: a save of 0 gives -1 and opens nothing, where an
    // unsigned comparison would open every button.
    for (std::size_t i = 0; i < LevelBTN.size(); ++i)
        if (static_cast<std::int64_t>(i) <= RacesCompleted) LevelBTN[i].setEnabled(true);
}

}  // namespace rh
