#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Multiplayer.h"
#include "platform/Object.h"
#include "platform/UiText.h"

namespace rh {

/// The online room: connects (unless the lobby already did), finds or makes a room of four,
/// then shows the options menu, from which the player spawns the chosen car for everyone,
/// sets driving and graphics choices, restarts, quits or leaves for the start scene.
class OnlineRoomController : public Component, public MultiplayerCallbacks {
public:
    bool reconnectIfFails = true;
    std::vector<ObjectRef> spawnPoints;  ///< where players appear, by actor number
    ObjectRef menu;                      ///< hidden until the player is in a room
    TextRef PlayerJoinNLeave;
    TextRef PlayerCount;
    ObjectRef LoadingPanel;

    void onStart() override;
    void onFrame() override;

    void Spawn();
    void SelectVehicle(int index);
    void SetBehavior(int index);
    void InitBehavior();
    void SetController(int index);
    void SetMobileController(int index);
    void SetQuality(int index);
    void RestartScene();
    void Quit();
    void DiconnectFromRoom();

    void onConnectedToMaster() override;
    void onJoinedLobby() override;
    void onJoinRandomFailed(int returnCode, const std::string& message) override;
    void onJoinedRoom() override;
    void onCreatedRoom() override;
    void onPlayerEnteredRoom(const NetPlayer& player) override;
    void onPlayerLeftRoom(const NetPlayer& player) override;

private:
    friend void declareOnlineTypes(TypeRegistry&);
    void ConnectToQuanta();
    Routine DisconnectAndLoad();
    void showMenu();

    bool connectedWithThis = false;
    std::int32_t selectedCarIndex = 0;
    std::int32_t selectedBehaviorIndex = 0;
};

}  // namespace rh
