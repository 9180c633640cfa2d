#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "platform/EngineModule.h"
#include "net/Limits.h"
#include "platform/Multiplayer.h"

namespace rh {

/// The client's stored settings: where the room server is and what this game is to it.
struct MultiplayerSettings {
    std::string serverHost;  ///< empty: the game's own server on 127.0.0.1 (started when nobody serves)
    std::uint16_t port = net::kDefaultPort;
    std::string applicationId = net::kApplicationId;
    std::uint32_t protocolVersion = net::kProtocolVersion;
    double reconnectSeconds = 30;       ///< how long a dropped connection tries to get back into its room
    std::uint32_t timeoutMinMs = 3000;  ///< ENet's silence before the connection counts as dropped
    std::uint32_t timeoutMaxMs = 8000;
};

/// The multiplayer client behind platform/Multiplayer.h: one ENet connection to the room
/// server, serviced once per frame step so every callback runs on the main thread. It keeps
/// the room's network objects: its own send their state 20 times a second, others' copies are
/// drawn from their owners' states about 100 ms in the past.
class MultiplayerClient final : public EngineModule {
public:
    MultiplayerClient();
    MultiplayerClient(const MultiplayerClient&) = delete;
    MultiplayerClient& operator=(const MultiplayerClient&) = delete;
    ~MultiplayerClient() override;

    /// The engine's client, made on first use.
    static MultiplayerClient& of(Engine& engine);
    /// The live engine's client, or null when none was made.
    static MultiplayerClient* current();

    void setSettings(MultiplayerSettings settings);
    [[nodiscard]] const MultiplayerSettings& settings() const;

    void frame(float dt) override;
    void sceneLoaded(int buildIndex) override;

    [[nodiscard]] const std::string& nickname() const;
    void setNickname(std::string_view nickname);
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] bool isConnectedAndReady() const;
    bool connectUsingSettings();
    [[nodiscard]] ObjectRef serviceObject() const;
    bool joinLobby();
    bool leaveLobby();
    [[nodiscard]] bool inLobby() const;
    [[nodiscard]] std::vector<NetRoomInfo> roomList() const;
    bool sendChat(std::string_view text);
    bool joinRandomRoom();
    bool joinOrCreateRoom(std::string_view name, const RoomOptions& options);
    bool leaveRoom(bool becomeInactive);
    void disconnect();
    [[nodiscard]] bool inRoom() const;
    [[nodiscard]] std::string roomName() const;
    [[nodiscard]] int playerCount() const;
    [[nodiscard]] int maxPlayers() const;
    [[nodiscard]] int localActorNumber() const;
    [[nodiscard]] std::vector<NetPlayer> players() const;
    ObjectRef instantiate(std::string_view resourcePath, Vec3 position, Quat rotation, int group);
    void destroy(ObjectRef object);
    [[nodiscard]] int ownerOf(ObjectRef object) const;
    void setStateFlags(ObjectRef object, std::uint32_t flags);
    [[nodiscard]] std::uint32_t stateFlags(ObjectRef object) const;

    void addListener(MultiplayerCallbacks* listener);
    void removeListener(MultiplayerCallbacks* listener);

    /// The network id the server gave an object, 0 when it has none (yet).
    [[nodiscard]] std::uint32_t networkId(ObjectRef object) const;
    /// Packets from the server that were dropped as malformed.
    [[nodiscard]] std::uint64_t malformedFromServer() const;
    /// Drops the connection without a word to the server, as a lost network would.
    void simulateConnectionLoss();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rh
