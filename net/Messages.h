#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The protocol's messages as plain values. The codec turns them into FlatBuffers packets and
// back; a decoded message has passed every check, so nothing reads a received buffer later.
namespace rh::net {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;
};

// Client to server.
struct Hello {
    std::uint32_t protocol = 0;
    std::string applicationId;
    std::string nickname;
    std::uint64_t resumeToken = 0;  ///< non-zero: take back the seat of a dropped connection
};
struct SetNickname {
    std::string nickname;
};
struct JoinLobby {};
struct LeaveLobby {};
struct JoinRandom {};
struct JoinOrCreate {
    std::string name;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
};
struct LeaveRoom {
    bool inactive = false;
};
struct CreateObject {
    std::string resource;
    Vec3 position;
    Quat rotation;
    int group = 0;
    std::uint32_t request = 0;  ///< the creator's own number for it, echoed in ObjectCreated
};
struct DestroyObject {
    std::uint32_t id = 0;
};
struct ObjectState {
    std::uint32_t id = 0;
    std::uint32_t timeMs = 0;  ///< the sender's clock
    Vec3 position;
    Quat rotation;
    Vec3 velocity;
    std::uint32_t flags = 0;  ///< the horn and other switches of the object's own
};

struct Chat {
    std::string text;  ///< as sent; the server trims or refuses it like a name
};
/// Takes the seat another server of the cluster reserved, with the ticket it signed.
struct JoinWithTicket {
    std::string room;
    std::string ticket;
};

// Server to client.
struct Welcome {
    std::uint64_t sessionToken = 0;
    bool resumed = false;
};
struct Refused {
    std::string reason;
};
struct LobbyJoined {};
struct RoomInfo {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    friend bool operator==(const RoomInfo&, const RoomInfo&) = default;
};
struct RoomList {
    std::vector<RoomInfo> rooms;
};
struct JoinRandomFailed {
    int code = 0;
    std::string message;
};
struct PlayerInfo {
    int actor = 0;
    std::string nickname;
    bool inactive = false;
    friend bool operator==(const PlayerInfo&, const PlayerInfo&) = default;
};
struct ObjectInfo {
    std::uint32_t id = 0;
    int owner = 0;
    std::string resource;
    Vec3 position;
    Quat rotation;
    friend bool operator==(const ObjectInfo&, const ObjectInfo&) = default;
};
struct RoomJoined {
    std::string name;
    int actor = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool created = false;
    bool resumed = false;
    std::vector<PlayerInfo> players;  ///< everyone in the room, the joiner included
    std::vector<ObjectInfo> objects;
};
struct RoomLeft {};
struct PlayerEntered {
    PlayerInfo player;
};
struct PlayerLeft {
    int actor = 0;
};
struct PlayerInactive {
    int actor = 0;
};
struct PlayerActive {
    int actor = 0;
};
struct ObjectCreated {
    ObjectInfo object;
    std::uint32_t request = 0;  ///< non-zero only towards the creator
};
struct ObjectDestroyed {
    std::uint32_t id = 0;
};
struct ObjectStateRelay {
    int owner = 0;
    ObjectState state;
};
struct OperationFailed {
    std::string operation;
    std::string reason;
    std::uint32_t request = 0;  ///< the refused CreateObject's request, else 0
};

struct ChatLine {
    std::string nickname;
    std::string text;
};
/// The room is on another server of the cluster: go to address (HOST:PORT) and show the ticket.
struct Handover {
    std::string room;
    std::string address;
    std::string ticket;
};

using ClientMessage = std::variant<Hello, SetNickname, JoinLobby, LeaveLobby, JoinRandom, JoinOrCreate, LeaveRoom,
                                   CreateObject, DestroyObject, ObjectState, Chat, JoinWithTicket>;
using ServerMessage = std::variant<Welcome, Refused, LobbyJoined, RoomList, JoinRandomFailed, RoomJoined, RoomLeft,
                                   PlayerEntered, PlayerLeft, PlayerInactive, PlayerActive, ObjectCreated,
                                   ObjectDestroyed, ObjectStateRelay, OperationFailed, ChatLine, Handover>;

/// The code a random join answers with when no open room has a free seat.
inline constexpr int kNoMatchFound = 32760;

}  // namespace rh::net
