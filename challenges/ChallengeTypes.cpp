/*
 * Registers the challenge components with the type registry by tying name strings to members,
 * getters and statics. A chain opened by component adds that type's per-object members with field,
 * or a computed value with property, while shared takes the address of a static under a dotted
 * name. The function is a friend of the classes whose private members it lists, so listing a
 * private member of another class needs the same friend declaration there. The strings are
 * independent of the C++ identifiers: renaming a member leaves its string as it was, and a lookup
 * by name depends on the string.
 */
#include "challenges/ChallengeTypes.h"

#include "challenges/CarCrash.h"
#include "challenges/MenuStats.h"
#include "challenges/MoveBackward.h"
#include "challenges/MoveForward.h"
#include "challenges/OriginShift.h"
#include "challenges/PlateControl.h"
#include "challenges/PlateSpawn.h"
#include "challenges/ParkComplete.h"
#include "challenges/ParkLevelCheck.h"
#include "challenges/PlayerTime.h"
#include "challenges/RaceControl.h"
#include "challenges/RaceManager.h"

namespace rh {

void declareChallengeTypes(TypeRegistry& r) {
    // MenuStats::onStart overwrites the three numbers from the saved progress, so a value given to
    // them before that does not last.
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
    // Being statics, these outlive the clock object, and RaceManager can read the final text
    // without a reference to the clock. A running PlayerTime writes them again each frame.
    r.shared("PlayerTime.FinalRaceTime", &PlayerTime::FinalRaceTime);
    r.shared("PlayerTime.CurrentMinutes", &PlayerTime::CurrentMinutes);
    r.shared("PlayerTime.CurrentSeconds", &PlayerTime::CurrentSeconds);

    // Use2Lane counts only at the moment PlateSpawn::onStart copies it to Use2LaneStatic; changing
    // it later does not move the traffic to other lanes.
    r.component<PlateSpawn>("PlateSpawn")
        .field("PlateOBJ", &PlateSpawn::PlateOBJ)
        .field("PlateDistance", &PlateSpawn::PlateDistance)
        .field("Use2Plates", &PlateSpawn::Use2Plates)
        .field("Use2Lane", &PlateSpawn::Use2Lane)
        .field("CarDistance", &PlateSpawn::CarDistance)
        .field("CarStartPos", &PlateSpawn::CarStartPos);
    // PlateControl reads this one whenever it places traffic, so a change here already shows on
    // the next plate the player enters.
    r.shared("PlateSpawn.Use2LaneStatic", &PlateSpawn::Use2LaneStatic);
    // PlateSpawn::onFrame rewrites this from the car's position, so a value set from outside lasts
    // only until the next measured frame.
    r.shared("PlateSpawn.TotalDistanceTravelled", &PlateSpawn::TotalDistanceTravelled);

    // The names pair up by slot: pos1 to pos3 go with TrafficCar1 and TrafficBike1, pos4 to pos6
    // with TrafficCar2 and TrafficBike2, and the forward names likewise. Crossing a pair would put
    // a vehicle on another slot's lanes.
    r.component<PlateControl>("PlateControl")
        .field("PlateOBJ", &PlateControl::PlateOBJ)
        .field("PlateTemplate", &PlateControl::PlateTemplate)
        .field("PlatePOS", &PlateControl::PlatePOS)
        .field("PlateIncrement", &PlateControl::PlateIncrement)
        .field("pos1", &PlateControl::pos1)
        .field("pos2", &PlateControl::pos2)
        .field("pos3", &PlateControl::pos3)
        .field("pos1forward", &PlateControl::pos1forward)
        .field("pos2forward", &PlateControl::pos2forward)
        .field("pos3forward", &PlateControl::pos3forward)
        .field("pos4", &PlateControl::pos4)
        .field("pos5", &PlateControl::pos5)
        .field("pos6", &PlateControl::pos6)
        .field("pos4forward", &PlateControl::pos4forward)
        .field("pos5forward", &PlateControl::pos5forward)
        .field("pos6forward", &PlateControl::pos6forward)
        .field("TrafficCar1", &PlateControl::TrafficCar1)
        .field("TrafficBike1", &PlateControl::TrafficBike1)
        .field("TrafficCar1forward", &PlateControl::TrafficCar1forward)
        .field("TrafficBike1forward", &PlateControl::TrafficBike1forward)
        .field("TrafficCar2", &PlateControl::TrafficCar2)
        .field("TrafficBike2", &PlateControl::TrafficBike2)
        .field("TrafficCar2forward", &PlateControl::TrafficCar2forward)
        .field("TrafficBike2forward", &PlateControl::TrafficBike2forward);

    // Both movers read speed every frame, so a new value takes effect on the next one.
    r.component<MoveForward>("MoveForward").field("speed", &MoveForward::speed);
    r.component<MoveBackward>("MoveBackward").field("speed", &MoveBackward::speed);

    r.component<CarCrash>("CarCrash")
        .field("CrashPanel", &CarCrash::CrashPanel)
        .field("TimeTaken", &CarCrash::TimeTaken)
        .field("DistanceTravelled", &CarCrash::DistanceTravelled)
        .field("HighestDistance", &CarCrash::HighestDistance)
        .field("HighestDistanceText", &CarCrash::HighestDistanceText)
        .field("NewHigh", &CarCrash::NewHigh)
        .field("CrashSound", &CarCrash::CrashSound)
        .field("Crashed", &CarCrash::Crashed)
        .field("DistCounter", &CarCrash::DistCounter)
        .field("CoinBuilder", &CarCrash::CoinBuilder)
        .field("HighestSpeed", &CarCrash::HighestSpeed)
        .field("TotalDistance", &CarCrash::TotalDistance);

    // Shifted goes through the getter because shifted_ is private and OriginShift has no friend
    // declaration. With ShiftAfter 1500 and Step 150, a car at z 1507 moves the world back 1500
    // and ends up at z 7.
    r.component<OriginShift>("OriginShift")
        .field("Distance", &OriginShift::Distance)
        .field("ShiftAfter", &OriginShift::ShiftAfter)
        .field("Step", &OriginShift::Step)
        .property("Shifted", &OriginShift::shifted);
    // RaceFinishTimer is read every frame until the race is won, so raising it from 60 to 90 in
    // mid-race gives 30 seconds more.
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

    // RacesCompleted means two things below: ParkComplete holds the saved RaceComplete itself,
    // ParkLevelCheck one less. A save of 3 gives 3 here and 2 there.
    r.component<ParkComplete>("ParkComplete")
        .field("ParkWinPanel", &ParkComplete::ParkWinPanel)
        .field("RacesCompleted", &ParkComplete::RacesCompleted);
    r.component<ParkLevelCheck>("ParkLevelCheck")
        .field("LevelBTN", &ParkLevelCheck::LevelBTN)
        .field("RacesCompleted", &ParkLevelCheck::RacesCompleted);
}

}  // namespace rh
