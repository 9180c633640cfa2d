#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

// The room-based multiplayer client: a connection to the room server, its default lobby, rooms
// with their players (each with an actor number the server gives) and objects created over the
// network from resource paths (see registerResource in platform/Template.h). Every call and
// every callback runs on the main thread; callbacks arrive from the frame loop.

namespace rh {

/// How a room is created.
struct RoomOptions {
    bool isVisible = true;  ///< listed in the lobby and found by a random join
    bool isOpen = true;     ///< others may join
    int maxPlayers = 4;     ///< 1 to 16
};

/// A player of the current room.
struct NetPlayer {
    int actorNumber = 0;
    std::string nickname;
    bool isLocal = false;
    bool isInactive = false;  ///< its connection dropped; it may come back as the same actor
};

/// A room as the lobby lists it.
struct NetRoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
};

/// Receives the client's callbacks for as long as it lives: a component that wants them
/// derives from this too and overrides the ones it needs.
class MultiplayerCallbacks {
public:
    MultiplayerCallbacks();
    MultiplayerCallbacks(const MultiplayerCallbacks&) = delete;
    MultiplayerCallbacks& operator=(const MultiplayerCallbacks&) = delete;
    virtual ~MultiplayerCallbacks();

    virtual void onConnectedToMaster() {}
    virtual void onJoinedLobby() {}
    virtual void onJoinRandomFailed(int /*returnCode*/, const std::string& /*message*/) {}
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onPlayerEnteredRoom(const NetPlayer& /*player*/) {}
    virtual void onPlayerLeftRoom(const NetPlayer& /*player*/) {}
    virtual void onRoomListUpdate(const std::vector<NetRoomInfo>& /*rooms*/) {}
    /// A chat line of the lobby or the room, the local player's own included.
    virtual void onChatLine(const std::string& /*nickname*/, const std::string& /*text*/) {}
    virtual void onDisconnected() {}
};

namespace Multiplayer {

/// The persistent object that keeps the connection across scene loads; destroying it
/// disconnects.
inline constexpr std::string_view kServiceObjectName = "MultiplayerService";

[[nodiscard]] const std::string& nickname();
/// At most 32 bytes of UTF-8; the server trims a longer one.
void setNickname(std::string_view nickname);

/// True from the server's welcome until the connection is closed (also while busy joining).
[[nodiscard]] bool isConnected();
/// Connected, not rejoining, and no lobby or room request waiting for its answer.
[[nodiscard]] bool isConnectedAndReady();
/// Connects with the stored settings (server address, application id, protocol version);
/// with no server address set, to the game's own server on this machine.
bool connectUsingSettings();
/// The persistent service object, absent when none exists.
[[nodiscard]] ObjectRef serviceObject();

bool joinLobby();
bool leaveLobby();
[[nodiscard]] bool inLobby();
/// The lobby's visible rooms, as last listed.
[[nodiscard]] std::vector<NetRoomInfo> roomList();
/// Says a line (at most 128 bytes of UTF-8) to everyone in the lobby, or in the room.
bool sendChat(std::string_view text);

bool joinRandomRoom();
/// Joins the room of that name when it exists and can be entered, else creates it.
bool joinOrCreateRoom(std::string_view name, const RoomOptions& options);
/// Leaves the room; its objects are removed for everyone at once, inactive or not.
bool leaveRoom(bool becomeInactive = true);
void disconnect();

[[nodiscard]] bool inRoom();
[[nodiscard]] std::string roomName();
[[nodiscard]] int playerCount();
[[nodiscard]] int maxPlayers();
/// The local player's actor number in the current room, 0 outside one.
[[nodiscard]] int localActorNumber();
[[nodiscard]] std::vector<NetPlayer> players();

/// Creates the template registered under resourcePath here and for every player of the room;
/// absent outside a room or for an unknown path. The group is the interest group (0: all).
ObjectRef instantiate(std::string_view resourcePath, Vec3 position, Quat rotation, int group = 0);
/// Destroys a network object of the local player for everyone; another player's is refused.
void destroy(ObjectRef object);
/// The actor who owns a network object, 0 for any other object.
[[nodiscard]] int ownerOf(ObjectRef object);
[[nodiscard]] bool isMine(ObjectRef object);
/// Switches of the object's own (the horn) sent with its state; on others' copies they read
/// as their owner last sent them.
void setStateFlags(ObjectRef object, std::uint32_t flags);
[[nodiscard]] std::uint32_t stateFlags(ObjectRef object);

}  // namespace Multiplayer
}  // namespace rh
