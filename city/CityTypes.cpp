/*
 * Builds the table that ties text names to the city components' members, so scenes and the console
 * can reach them by name. Each component gets one chain: fields are given as pointers to members,
 * and operations as pointers to methods. Static values belong to no single object, so they are
 * registered separately through shared, under a dotted name. Several classes name this function as
 * a friend, which is what lets it take the address of their private state.
 */
#include "city/CityTypes.h"

#include "city/AICarMove.h"
#include "city/AIRandomCustomize.h"
#include "city/AIRandomMovement.h"
#include "city/CityManager.h"
#include "city/DriftControl.h"
#include "city/DriftPointScriptNormal.h"
#include "city/EasyAIMove.h"
#include "city/PeopleControl.h"
#include "city/RandomColorAssign.h"
#include "city/Speedometer.h"
#include "progress/PlateSpawnShared.h"

namespace rh {

// The quoted name is separate from the C++ identifier: renaming a member leaves the name given
// here unchanged, and changing the string changes what scenes and the console must use.
void declareCityTypes(TypeRegistry& r) {
    // Count is private but declared, so the panel index is reachable by name like the public
    // fields. It has to match the panel that is showing, because Next and Back hide Content[Count]
    // before they move on. CarSelect and ShadowSelect are not in this chain, being references to
    // values that CityManagerShared owns.
    r.component<CityManager>("CityManager")
        .field("LoadingPanel", &CityManager::LoadingPanel)
        .field("Cars", &CityManager::Cars)
        .field("CarSpawnPosition", &CityManager::CarSpawnPosition)
        .field("SteeringControl", &CityManager::SteeringControl)
        .field("HavePersonStartInCar", &CityManager::HavePersonStartInCar)
        .field("CarKiwi", &CityManager::CarKiwi)
        .field("LightNshadows", &CityManager::LightNshadows)
        .field("PersonObj", &CityManager::PersonObj)
        .field("UseDoorSounds", &CityManager::UseDoorSounds)
        .field("EnterCar", &CityManager::EnterCar)
        .field("UseSpeedExitBTN", &CityManager::UseSpeedExitBTN)
        .field("ExitCar", &CityManager::ExitCar)
        .field("ExitCarBTN", &CityManager::ExitCarBTN)
        .field("CustomizePanelCheck", &CityManager::CustomizePanelCheck)
        .field("CarHornSound", &CityManager::CarHornSound)
        .field("HaveBackgroundFade", &CityManager::HaveBackgroundFade)
        .field("BackgroundFadeObj", &CityManager::BackgroundFadeObj)
        .field("BackgroundFade", &CityManager::BackgroundFade)
        .field("FadeTimer", &CityManager::FadeTimer)
        .field("LocalPersonHurt", &CityManager::LocalPersonHurt)
        .field("LocalPersonDie", &CityManager::LocalPersonDie)
        .field("LocalPersonScream", &CityManager::LocalPersonScream)
        .field("Count", &CityManager::Count)
        .field("Content", &CityManager::Content)
        .operation("ControlSelect", &CityManager::ControlSelect)
        .operation("RestartScene", &CityManager::RestartScene)
        .operation("Quit", &CityManager::Quit)
        .operation("ShowNormalAds", &CityManager::ShowNormalAds)
        .operation("SlowDownTime", &CityManager::SlowDownTime)
        .operation("StopTime", &CityManager::StopTime)
        .operation("ResumeTime", &CityManager::ResumeTime)
        .operation("SceneLoad", &CityManager::SceneLoad)
        .operation("DriveStyleSelect", &CityManager::DriveStyleSelect)
        .operation("SpawnPersonInFrontOfCar", &CityManager::SpawnPersonInFrontOfCar)
        .operation("SpawnCarInFront", &CityManager::SpawnCarInFront)
        .operation("DespawnAll", &CityManager::DespawnAll)
        .operation("Next", &CityManager::Next)
        .operation("Back", &CityManager::Back);
    // These statics have one copy for all managers. publishSounds overwrites the sound entries and
    // the door-sound switch at each start, so a value set by name lasts until the next driving
    // scene starts; to change a scene's sounds for good, set the matching instance fields instead.
    r.shared("CityManager.CarKiwistatic", &CityManager::CarKiwistatic);
    r.shared("CityManager.UseDoorSoundStatic", &CityManager::UseDoorSoundStatic);
    r.shared("CityManager.EnterCarStatic", &CityManager::EnterCarStatic);
    r.shared("CityManager.ExitCarStatic", &CityManager::ExitCarStatic);
    r.shared("CityManager.PersonHurt", &CityManager::PersonHurt);
    r.shared("CityManager.PersonDie", &CityManager::PersonDie);
    r.shared("CityManager.PersonScream1", &CityManager::PersonScream1);
    r.shared("CityManager.PersonScream2", &CityManager::PersonScream2);
    r.shared("CityManager.PersonScream3", &CityManager::PersonScream3);
    r.shared("CityManager.PersonScream4", &CityManager::PersonScream4);
    // The prefix differs from the C++ class, PlateSpawnShared. CityManager's showChosenCar sets
    // this value to the car it shows.
    r.shared("PlateSpawn.CurrentCar", &PlateSpawnShared::CurrentCar);

    // DriftScore, TotalPoints and HighestSpeed are private working values that onStart resets or
    // reloads from the store, so values given to them before the start do not survive it.
    // SpeedTrackerOn is a real setting: the speed from which the display appears.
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
    // DriftScore is not reset by onStart. A value above 10 set beforehand would be banked as coins
    // on the first frame at normal time scale without a drift, so it belongs at 0.
    r.component<DriftPointScriptNormal>("DriftPointScriptNormal")
        .field("Use3DText", &DriftPointScriptNormal::Use3DText)
        .field("DriftPoints3D", &DriftPointScriptNormal::DriftPoints3D)
        .field("DriftPoints", &DriftPointScriptNormal::DriftPoints)
        .field("DriftScoreMultiplier", &DriftPointScriptNormal::DriftScoreMultiplier)
        .field("DriftText", &DriftPointScriptNormal::DriftText)
        .field("DriftScore", &DriftPointScriptNormal::DriftScore)
        .field("TotalPointsText", &DriftPointScriptNormal::TotalPointsText)
        .field("DriftPointSound", &DriftPointScriptNormal::DriftPointSound);
    // TotalPoints is static, so its address is an ordinary pointer and cannot go in the field
    // chain above.
    r.shared("DriftPointScriptNormal.TotalPoints", &DriftPointScriptNormal::TotalPoints);
    r.component<Speedometer>("Speedometer")
        .field("Panel", &Speedometer::Panel)
        .field("SpeedText", &Speedometer::SpeedText);

    // Position and AIPrefab are matched by index, so entry 2 of one goes with entry 2 of the
    // other. timerCounter is overwritten with RespawnTime at start; the carried-over share and the
    // next spawn point stay undeclared.
    r.component<PeopleControl>("PeopleControl")
        .field("Position", &PeopleControl::Position)
        .field("AIPrefab", &PeopleControl::AIPrefab)
        .field("RespawnTime", &PeopleControl::RespawnTime)
        .field("CrowdShare", &PeopleControl::CrowdShare)
        .field("timerCounter", &PeopleControl::timerCounter);
    // The agent set here is replaced in onStart by the one on the same object, so range and
    // centrePoint are the fields that shape the walk.
    r.component<AIRandomMovement>("AIRandomMovement")
        .field("agent", &AIRandomMovement::agent)
        .field("range", &AIRandomMovement::range)
        .field("centrePoint", &AIRandomMovement::centrePoint);
    // Each colour list needs at least five entries, and entries after the fifth are never picked.
    // With fewer, the parts keep their present material and a line is logged.
    r.component<AIRandomCustomize>("AIRandomCustomize")
        .field("ShirtType", &AIRandomCustomize::ShirtType)
        .field("PantType", &AIRandomCustomize::PantType)
        .field("HeadWear", &AIRandomCustomize::HeadWear)
        .field("ShirtObj", &AIRandomCustomize::ShirtObj)
        .field("ShirtColor", &AIRandomCustomize::ShirtColor)
        .field("PantObj", &AIRandomCustomize::PantObj)
        .field("PantColor", &AIRandomCustomize::PantColor);
    r.component<RandomColorAssign>("RandomColorAssign")
        .field("material", &RandomColorAssign::material)
        .field("rend", &RandomColorAssign::rend);
    // MoveAngle is a slope, not degrees: 0.5 moves the object half a unit along z for each unit
    // along x.
    r.component<EasyAIMove>("EasyAIMove")
        .field("MoveForward", &EasyAIMove::MoveForward)
        .field("speed", &EasyAIMove::speed)
        .field("MoveAngle", &EasyAIMove::MoveAngle);
    // Apart from the car and its waypoints, these fields are the private state of the drive.
    // InitAICar is declared as an operation so that a scene can bind it.
    r.component<AICarMove>("AICarMove")
        .field("targetAICar", &AICarMove::targetAICar)
        .field("targetNavMeshObjects", &AICarMove::targetNavMeshObjects)
        .field("targetNavMeshObjectCounts", &AICarMove::targetNavMeshObjectCounts)
        .field("targetNavMeshObjectNow", &AICarMove::targetNavMeshObjectNow)
        .field("startPos", &AICarMove::startPos)
        .field("startRot", &AICarMove::startRot)
        .field("navMeshAgentCompornent", &AICarMove::navMeshAgentCompornent)
        .operation("InitAICar", &AICarMove::InitAICar);
}

}  // namespace rh
