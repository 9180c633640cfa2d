#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/Limits.h"
#include "net/Messages.h"
#include "net/server/ClusterSettings.h"

namespace rh::net {

/// How a room server runs. Defaults suit a public host; tests and the load tool change what
/// they need.
struct ServerConfig {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = kDefaultPort;  ///< 0: any free port (see RoomServer::port)
    int maxPlayers = 4000;              ///< connections at once; one ENet host holds at most 4,095
    int connectionsPerAddress = 8;
    double messagesPerSecond = 60;  ///< a client's steady rate: its car state at 20 Hz and more
    double messageBurst = 120;
    double reconnectSeconds = 30;           ///< how long a dropped player's seat and objects wait
    double handshakeSeconds = 5;            ///< a connection that has not said hello by then is closed
    std::uint32_t peerTimeoutMinMs = 3000;  ///< ENet's silence before it gives a peer up
    std::uint32_t peerTimeoutMaxMs = 8000;
    /// Car states are passed on at each room's tick of this length, so the states that reach
    /// one player within a tick share one datagram whoever sent them; 0 passes each on at once.
    /// Everything else goes out at once.
    double relayTickSeconds = 1.0 / 60;
    std::string applicationId = kApplicationId;
    std::uint32_t protocolVersion = kProtocolVersion;
    /// Set to join a cluster of servers sharing one lobby in Redis; unset, the server is alone.
    ClusterSettings cluster;
    /// Where the one line per connect, join, leave and refusal goes.
    std::function<void(std::string_view)> log;
};

/// Figures of a running server.
struct ServerStats {
    std::size_t connections = 0;  ///< ENet connections that said hello
    std::size_t seats = 0;        ///< players in rooms, away ones included
    std::size_t rooms = 0;
    std::uint64_t received = 0;   ///< messages taken
    std::uint64_t relayed = 0;    ///< state messages passed on
    std::uint64_t datagrams = 0;  ///< UDP datagrams ENet sent
    std::uint64_t malformed = 0;  ///< packets dropped as malformed, truncated or of the wrong side
    std::uint64_t refused = 0;    ///< operations and connections refused
    std::uint64_t flooded = 0;    ///< messages dropped by the token bucket
    std::uint64_t floodDisconnects = 0;
    std::uint64_t handovers = 0;  ///< players sent to another server of the cluster
};

/// The room server: a master that takes connections, a default lobby with its room list, and
/// rooms of players and their network objects. The server alone gives actor numbers and object
/// ids and checks who owns what. Single threaded: one thread calls service in a loop.
class RoomServer {
public:
    /// Opens the ENet host; null (and why) when the port cannot be had.
    [[nodiscard]] static std::unique_ptr<RoomServer> start(ServerConfig config, std::string& why);
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;
    ~RoomServer();

    /// The port it listens on.
    [[nodiscard]] std::uint16_t port() const;
    /// Waits up to timeoutMs for traffic, handles everything that came, runs its timers and
    /// sends what is due.
    void service(int timeoutMs);
    /// Says goodbye to every connection and waits up to timeoutMs for them to go.
    void shutdown(int timeoutMs);

    [[nodiscard]] ServerStats stats() const;
    /// Every room, as the lobby lists them (visible or not).
    [[nodiscard]] std::vector<RoomInfo> rooms() const;
    /// What the lobby lists: this server's rooms, or with a cluster, every server's as last read.
    [[nodiscard]] std::vector<RoomInfo> lobbyRooms() const;
    /// True while the server is in a cluster whose Redis answers.
    [[nodiscard]] bool clusterUp() const;

private:
    struct Impl;
    explicit RoomServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rh::net
