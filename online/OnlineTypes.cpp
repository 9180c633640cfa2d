/*
 * Binds text names to member pointers of the online components, so that scenes and the console can
 * set fields and call operations by name. The strings are what outside data refers to: a C++
 * member can be renamed freely, but a changed string no longer matches the data that uses it.
 * Classes whose private members are bound here name declareOnlineTypes as a friend.
 */
#include "online/OnlineTypes.h"

#include "online/MultiplayerManager.h"
#include "online/NetworkCar.h"
#include "online/NetworkVehicleList.h"
#include "online/OnlineLobby.h"
#include "online/OnlineRoomController.h"

namespace rh {

void declareOnlineTypes(TypeRegistry& r) {
    // connectedWithThis and the two selected indexes are private, yet can be read and set by name
    // like the public fields. The string DiconnectFromRoom must match whatever calls it, spelling
    // included.
    r.component<OnlineRoomController>("OnlineRoomController")
        .field("reconnectIfFails", &OnlineRoomController::reconnectIfFails)
        .field("connectedWithThis", &OnlineRoomController::connectedWithThis)
        .field("selectedCarIndex", &OnlineRoomController::selectedCarIndex)
        .field("selectedBehaviorIndex", &OnlineRoomController::selectedBehaviorIndex)
        .field("spawnPoints", &OnlineRoomController::spawnPoints)
        .field("menu", &OnlineRoomController::menu)
        .field("PlayerJoinNLeave", &OnlineRoomController::PlayerJoinNLeave)
        .field("PlayerCount", &OnlineRoomController::PlayerCount)
        .field("LoadingPanel", &OnlineRoomController::LoadingPanel)
        .operation("Spawn", &OnlineRoomController::Spawn)
        .operation("SelectVehicle", &OnlineRoomController::SelectVehicle)
        .operation("SetBehavior", &OnlineRoomController::SetBehavior)
        .operation("InitBehavior", &OnlineRoomController::InitBehavior)
        .operation("SetController", &OnlineRoomController::SetController)
        .operation("SetMobileController", &OnlineRoomController::SetMobileController)
        .operation("SetQuality", &OnlineRoomController::SetQuality)
        .operation("RestartScene", &OnlineRoomController::RestartScene)
        .operation("Quit", &OnlineRoomController::Quit)
        .operation("DiconnectFromRoom", &OnlineRoomController::DiconnectFromRoom);

    // The order of vehicles matters, because Spawn picks from it by selectedCarIndex.
    r.component<NetworkVehicleList>("NetworkVehicleList").field("vehicles", &NetworkVehicleList::vehicles);
    // A static member belongs to no single component, so it is declared as a shared value under a
    // dotted name.
    r.shared("NetworkVehicleList.Instance", &NetworkVehicleList::cached);

    r.component<MultiplayerManager>("MultiplayerManager")
        .field("CarHornSound", &MultiplayerManager::CarHornSound)
        .field("HaveBackgroundFade", &MultiplayerManager::HaveBackgroundFade)
        .field("BackgroundFadeObj", &MultiplayerManager::BackgroundFadeObj)
        .field("BackgroundFade", &MultiplayerManager::BackgroundFade)
        .field("FadeTimer", &MultiplayerManager::FadeTimer);

    // remote_ is left out, since onStart works it out from the ownership of each copy.
    r.component<NetworkCar>("NetworkCar").field("HornSound", &NetworkCar::HornSound);

    // RoomEntries and RoomEntryTexts are paired by index, so a scene must list both in the same
    // order. The room list, the chat and the joining flags are not declared, as they are filled
    // while the lobby runs.
    r.component<OnlineLobby>("OnlineLobby")
        .field("Canvas", &OnlineLobby::Canvas)
        .field("NicknameText", &OnlineLobby::NicknameText)
        .field("NicknameField", &OnlineLobby::NicknameField)
        .field("StatusText", &OnlineLobby::StatusText)
        .field("RoomEntries", &OnlineLobby::RoomEntries)
        .field("RoomEntryTexts", &OnlineLobby::RoomEntryTexts)
        .field("ChatLines", &OnlineLobby::ChatLines)
        .field("ChatField", &OnlineLobby::ChatField)
        .field("LoadingPanel", &OnlineLobby::LoadingPanel)
        .field("RoomScene", &OnlineLobby::RoomScene)
        .operation("NewNickname", &OnlineLobby::NewNickname)
        .operation("SetNickname", &OnlineLobby::SetNickname)
        .operation("CreateRoom", &OnlineLobby::CreateRoom)
        .operation("JoinRoom", &OnlineLobby::JoinRoom)
        .operation("SendChat", &OnlineLobby::SendChat)
        .operation("SendTypedChat", &OnlineLobby::SendTypedChat)
        .operation("ExitLobby", &OnlineLobby::ExitLobby);
}

}  // namespace rh
