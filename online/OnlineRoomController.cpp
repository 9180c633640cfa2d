/*
 * Brings the player into a room, then serves the room's menu. If onStart finds no ready connection
 * and reconnectIfFails is set, ConnectToQuanta raises connectedWithThis and the callbacks go on in
 * turn: server, lobby, a random room, or a new room when that fails. For a connection made
 * elsewhere the flag stays false, those callbacks do nothing, and onStart shows the menu itself.
 * The menu's choices are stored here or passed on to the settings, and Spawn uses the stored car
 * index.
 */
#include "online/OnlineRoomController.h"

#include <algorithm>
#include <string>

#include "online/NetworkVehicleList.h"
#include "platform/App.h"
#include "platform/Graphics.h"
#include "platform/InfoLabel.h"
#include "platform/Log.h"
#include "platform/PlayerVehicle.h"
#include "platform/Random.h"
#include "platform/Scenes.h"
#include "platform/VehicleSettings.h"
#include "progress/CityManagerShared.h"

namespace rh {
namespace {

constexpr int kRoomSize = 4;

std::string withNumber(const char* prefix, int below) { return prefix + std::to_string(Random::range(0, below)); }

}  // namespace

void OnlineRoomController::onStart() {
    // At a first connection this is whatever nickname the client had before the scene.
    PlayerJoinNLeave.setText(Multiplayer::nickname() + " Joined");
    selectedCarIndex = CityManagerShared::CarSelect;
    if (reconnectIfFails && !Multiplayer::isConnectedAndReady()) {
        ConnectToQuanta();
        return;
    }
    // Coming from the lobby: already in a room.
    if (Multiplayer::isConnectedAndReady()) showMenu();
}

void OnlineRoomController::ConnectToQuanta() {
    logLine("Connecting to server");
    // Set before connecting, because the callbacks that continue the sequence return at once while
    // it is false.
    connectedWithThis = true;
    InfoLabel::show("Entering to lobby");
    Multiplayer::setNickname(withNumber("New Player ", 99999));
    Multiplayer::connectUsingSettings();
}

void OnlineRoomController::onConnectedToMaster() {
    if (!connectedWithThis) return;
    logLine("Connected to server");
    logLine("Entering to lobby");
    InfoLabel::show("Entering to lobby");
    Multiplayer::joinLobby();
}

void OnlineRoomController::onJoinedLobby() {
    if (!connectedWithThis) return;
    logLine("Entered to lobby");
    InfoLabel::show("Creating / Joining Random Room");
    Multiplayer::joinRandomRoom();
}

// A failed random join falls back to making a room that is visible and open, so that other
// players' random joins can find it.
void OnlineRoomController::onJoinRandomFailed(int, const std::string&) {
    if (!connectedWithThis) return;
    RoomOptions options;
    options.isVisible = true;
    options.isOpen = true;
    options.maxPlayers = kRoomSize;
    Multiplayer::joinOrCreateRoom(withNumber("New Room ", 999), options);
}

void OnlineRoomController::onJoinedRoom() {
    if (connectedWithThis) showMenu();
}

void OnlineRoomController::onCreatedRoom() {
    if (connectedWithThis) showMenu();
}

void OnlineRoomController::showMenu() {
    if (menu) menu.show();
}

void OnlineRoomController::onPlayerEnteredRoom(const NetPlayer& player) {
    PlayerJoinNLeave.setText(player.nickname + " Joined");
}

void OnlineRoomController::onPlayerLeftRoom(const NetPlayer& player) {
    PlayerJoinNLeave.setText(player.nickname + " Left");
}

void OnlineRoomController::onFrame() {
    // Outside a room the label keeps the last count it showed.
    if (!Multiplayer::inRoom()) return;
    PlayerCount.setText(std::to_string(Multiplayer::playerCount()) + "/" + std::to_string(Multiplayer::maxPlayers()));
}

// Replaces the player's car. The new one takes its place from the old car, or from a spawn point
// when there is none, and is made through the network so the others get it too.
void OnlineRoomController::Spawn() {
    if (spawnPoints.empty()) {
        logLine("ONLINE: the room has no spawn points");
        return;
    }
    // Actor numbers go round the spawn points: with two, actors 1 to 5 use 1, 2, 1, 2, 1.
    const int points = static_cast<int>(spawnPoints.size());
    // The lower bound of 1 keeps a - 1 a valid index. With three points, actor 5 becomes 2 and
    // takes index 1.
    int a = std::max(Multiplayer::localActorNumber(), 1);
    while (a > points) a -= points;

    Vec3 position{0, 0, 0};
    Quat rotation = Quat::identity();
    VehicleController* old = PlayerVehicle::current();
    if (old) {
        position = old->object().position();
        rotation = old->object().rotation();
    }
    // A car standing exactly at the origin counts as no car.
    if (position.x * position.x + position.y * position.y + position.z * position.z < 1e-10f) {
        // Also reached when there is no old car, since position still holds its zero start value.
        const ObjectRef point = spawnPoints[static_cast<std::size_t>(a - 1)];
        position = point.position();
        rotation = point.rotation();
    }
    // Position and rotation were copied above, so nothing below needs the old car.
    if (old) Multiplayer::destroy(old->object());

    NetworkVehicleList* list = NetworkVehicleList::Instance();
    // The order matters: the list must exist and the index be in range before the element itself
    // is tested.
    if (!list || selectedCarIndex < 0 || static_cast<std::size_t>(selectedCarIndex) >= list->vehicles.size() ||
        !list->vehicles[static_cast<std::size_t>(selectedCarIndex)]) {
        logLine("ONLINE: no network vehicle for car " + std::to_string(selectedCarIndex));
        return;
    }
    // The network call takes a resource path instead of a template, so the list entry supplies
    // only its name.
    const std::string path = "Quanta Vehicles/" + list->vehicles[static_cast<std::size_t>(selectedCarIndex)]->name;
    // Upright on its heading: only the turn about the world's up axis is kept.
    const Quat heading = Quat{0, rotation.y, 0, rotation.w}.normalized();
    // The new car starts one unit above the chosen place.
    ObjectRef car = Multiplayer::instantiate(path, position + Vec3{0, 1, 0}, heading, 0);
    if (!car) return;
    if (VehicleController* vehicle = car.get<VehicleController>()) {
        PlayerVehicle::registerVehicle(*vehicle);
        PlayerVehicle::enableControl(*vehicle);
    }
    if (PlayerVehicle::camera()) PlayerVehicle::cameraFollow(car);
}

// Only stores the index. Spawn checks its range and applies it, so the present car stays until
// then.
void OnlineRoomController::SelectVehicle(int index) { selectedCarIndex = index; }

// Held until InitBehavior applies it; choosing alone does not change the driving.
void OnlineRoomController::SetBehavior(int index) { selectedBehaviorIndex = index; }

void OnlineRoomController::InitBehavior() { VehicleSettings::selectDrivingBehaviour(selectedBehaviorIndex); }

void OnlineRoomController::SetController(int index) { VehicleSettings::selectMainController(index); }

void OnlineRoomController::SetMobileController(int index) {
    // Other values are ignored and the current controller stays.
    if (index >= 0 && index <= 3) VehicleSettings::selectMobileController(index);
}

void OnlineRoomController::SetQuality(int index) { Graphics::setQualityLevel(index); }

// If the connection is still ready after the reload, the new onStart skips connecting and shows
// the menu straight away.
void OnlineRoomController::RestartScene() { Scenes::load(Scenes::current()); }

void OnlineRoomController::Quit() { App::quit(); }

void OnlineRoomController::DiconnectFromRoom() {
    LoadingPanel.show();
    start(DisconnectAndLoad());
}

// Leaves from the inside out, room, lobby, then connection, and waits a frame at a time until the
// client is disconnected before changing scene.
Routine OnlineRoomController::DisconnectAndLoad() {
    Multiplayer::leaveRoom(true);
    Multiplayer::leaveLobby();
    Multiplayer::disconnect();
    while (Multiplayer::isConnected()) co_await nextFrame();
    Scenes::load(Scenes::kStartScene);
}

}  // namespace rh
