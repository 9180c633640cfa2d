// platform/Multiplayer.h, answered by the live engine's multiplayer client.
#include <cassert>

#include "engine/net/MultiplayerClient.h"

namespace rh {
namespace {

// Looks the client up again on each call instead of caching it, so the functions below follow
// whichever engine is current. An engine must be running; the first call may also create the
// client.
MultiplayerClient& client() {
    Engine* e = Engine::current();
    assert(e && "the multiplayer client is used with no engine running");
    return MultiplayerClient::of(*e);
}

}  // namespace

MultiplayerCallbacks::MultiplayerCallbacks() {
    // With no engine running the listener is left unregistered, and nothing here adds it later.
    // Going through client() unchecked would trip its assert.
    if (Engine::current()) client().addListener(this);
}

MultiplayerCallbacks::~MultiplayerCallbacks() {
    // Uses current() rather than client(), so that destroying a listener neither creates a client
    // nor needs a running engine.
    if (MultiplayerClient* c = MultiplayerClient::current()) c->removeListener(this);
}

namespace Multiplayer {

// Hands on the client's own reference without a copy, so it must not be kept beyond the string it
// refers to.
const std::string& nickname() { return client().nickname(); }
void setNickname(std::string_view nickname) { client().setNickname(nickname); }
bool isConnected() { return client().isConnected(); }
bool isConnectedAndReady() { return client().isConnectedAndReady(); }
bool connectUsingSettings() { return client().connectUsingSettings(); }
ObjectRef serviceObject() { return client().serviceObject(); }
bool joinLobby() { return client().joinLobby(); }
bool leaveLobby() { return client().leaveLobby(); }
bool inLobby() { return client().inLobby(); }
std::vector<NetRoomInfo> roomList() { return client().roomList(); }
bool sendChat(std::string_view text) { return client().sendChat(text); }
bool joinRandomRoom() { return client().joinRandomRoom(); }
bool joinOrCreateRoom(std::string_view name, const RoomOptions& options) {
    return client().joinOrCreateRoom(name, options);
}
bool leaveRoom(bool becomeInactive) { return client().leaveRoom(becomeInactive); }
void disconnect() { client().disconnect(); }
bool inRoom() { return client().inRoom(); }
std::string roomName() { return client().roomName(); }
int playerCount() { return client().playerCount(); }
int maxPlayers() { return client().maxPlayers(); }
int localActorNumber() { return client().localActorNumber(); }
std::vector<NetPlayer> players() { return client().players(); }
ObjectRef instantiate(std::string_view resourcePath, Vec3 position, Quat rotation, int group) {
    return client().instantiate(resourcePath, position, rotation, group);
}
void destroy(ObjectRef object) { client().destroy(object); }
int ownerOf(ObjectRef object) { return client().ownerOf(object); }
bool isMine(ObjectRef object) {
    const int owner = client().ownerOf(object);
    // Owner 0 never counts as ours, even if the local actor number is 0 too: owner 2 with local 2
    // gives true, 2 with 3 false, 0 with 0 false.
    return owner != 0 && owner == client().localActorNumber();
}
void setStateFlags(ObjectRef object, std::uint32_t flags) { client().setStateFlags(object, flags); }
std::uint32_t stateFlags(ObjectRef object) { return client().stateFlags(object); }

}  // namespace Multiplayer
}  // namespace rh
