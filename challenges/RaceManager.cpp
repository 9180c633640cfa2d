#include "challenges/RaceManager.h"

#include <cmath>
#include <string>

#include "challenges/PlayerTime.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "progress/ProgressStore.h"

namespace rh {

void RaceManager::onStart() {
    RacesCompleted = ProgressStore::read(ProgressStore::kRaceComplete);
    if (!AIcar) logLine("RaceManager: no opponent car on " + object().name() + "; nobody races the player");
    if (!RaceWin || !RaceLost) logLine("RaceManager: " + object().name() + " lacks its win or lose panel");
    start(ObjectClose());
    startTime = static_cast<float>(Time::sinceSceneLoad());
}

Routine RaceManager::ObjectClose() {
    co_await seconds(CloseTime);
    ControlPanel.hide();
    CountDownOBJ.hide();
    NormalTimer.show();
    if (VehicleController* rival = AIcar.get()) rival->canControl = true;
}

void RaceManager::onFrame() {
    // One for the first half second, two and three for a second each, then "Go!", whatever
    // the countdown's length; the display that shows it is hidden when the countdown ends.
    const float counted = std::fmod(static_cast<float>(Time::sinceSceneLoad()) - startTime + 1.0f, 60.0f);
    CountDown.setText(counted >= 3.5f ? std::string("Go!") : std::to_string(std::lround(counted)));
}

void RaceManager::onTriggerEnter(const Contact& other) {
    FinishObj.hide();
    if (other.collider.name() == "Player") {
        RaceWin.show();
        RaceWINtimer.setText(PlayerTime::FinalRaceTime);
        // The career never goes back: replaying an earlier level leaves it where it is.
        const int scene = Scenes::current();
        if (scene >= RacesCompleted) ProgressStore::write(ProgressStore::kRaceComplete, scene + 1);
        return;
    }
    RaceLost.show();
    RaceLOSEtimer.setText(PlayerTime::FinalRaceTime);
}

}  // namespace rh
