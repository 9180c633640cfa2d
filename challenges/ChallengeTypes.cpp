#include "challenges/ChallengeTypes.h"

#include "challenges/MenuStats.h"
#include "challenges/ParkComplete.h"
#include "challenges/ParkLevelCheck.h"
#include "challenges/PlayerTime.h"
#include "challenges/RaceControl.h"
#include "challenges/RaceManager.h"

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

    r.component<RaceControl>("RaceControl")
        .field("RaceIndex", &RaceControl::RaceIndex)
        .field("RaceFinishTimer", &RaceControl::RaceFinishTimer)
        .field("startTime", &RaceControl::startTime)
        .field("timerText", &RaceControl::timerText)
        .field("CurrentMinutes", &RaceControl::CurrentMinutes)
        .field("CurrentSeconds", &RaceControl::CurrentSeconds)
        .field("RaceWon", &RaceControl::RaceWon)
        .field("RaceWonPanel", &RaceControl::RaceWonPanel)
        .field("RaceLostPanel", &RaceControl::RaceLostPanel)
        .field("CoinPoints", &RaceControl::CoinPoints)
        .field("RaceWinPoints", &RaceControl::RaceWinPoints)
        .field("CurrentPoints", &RaceControl::CurrentPoints);

    r.component<RaceManager>("RaceManager")
        .field("RaceWin", &RaceManager::RaceWin)
        .field("RaceLost", &RaceManager::RaceLost)
        .field("RaceWINtimer", &RaceManager::RaceWINtimer)
        .field("RaceLOSEtimer", &RaceManager::RaceLOSEtimer)
        .field("FinishObj", &RaceManager::FinishObj)
        .field("RacesCompleted", &RaceManager::RacesCompleted)
        .field("CloseTime", &RaceManager::CloseTime)
        .field("ControlPanel", &RaceManager::ControlPanel)
        .field("CountDown", &RaceManager::CountDown)
        .field("CountDownOBJ", &RaceManager::CountDownOBJ)
        .field("NormalTimer", &RaceManager::NormalTimer)
        .field("startTime", &RaceManager::startTime)
        .field("AIcar", &RaceManager::AIcar);

    r.component<ParkComplete>("ParkComplete")
        .field("ParkWinPanel", &ParkComplete::ParkWinPanel)
        .field("RacesCompleted", &ParkComplete::RacesCompleted);
    r.component<ParkLevelCheck>("ParkLevelCheck")
        .field("LevelBTN", &ParkLevelCheck::LevelBTN)
        .field("RacesCompleted", &ParkLevelCheck::RacesCompleted);
}

}  // namespace rh
