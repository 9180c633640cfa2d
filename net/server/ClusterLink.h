#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/Messages.h"
#include "net/server/ClusterSettings.h"

struct redisContext;

namespace rh::net {

/// A room somewhere in the cluster, as the lobby lists it.
struct ClusterRoom {
    RoomInfo info;
    std::string server;
};

/// Asks Redis for a seat: in any open visible room with space, or in the named room, made on
/// the least loaded server when it is nowhere yet.
struct SeatRequest {
    std::uint32_t connection = 0;
    std::uint64_t nonce = 0;
    bool named = false;
    std::string name;
    int maxPlayers = 4;
    bool open = true;
    bool visible = true;
};

struct SeatAnswer {
    enum class Outcome { Seat, NoRoom, Closed, Full, Unreachable };
    std::uint32_t connection = 0;
    std::uint64_t nonce = 0;
    Outcome outcome = Outcome::Unreachable;
    bool created = false;
    std::string room;
    std::string server;
    int maxPlayers = 4;
    bool open = true;
    bool visible = true;
};

/// What this server holds now, published with each heartbeat. consumed are reservations whose
/// players took their seats here since the last one.
struct ServerSnapshot {
    std::vector<RoomInfo> rooms;
    std::vector<std::pair<std::string, std::uint64_t>> consumed;
};

/// The server's link to Redis, on a thread of its own: the game loop only hands it snapshots
/// and seat requests and picks up answers, the room list and log lines, never waiting on Redis.
class ClusterLink {
public:
    ClusterLink(ClusterSettings settings);
    ClusterLink(const ClusterLink&) = delete;
    ClusterLink& operator=(const ClusterLink&) = delete;
    /// Takes this server and its rooms out of the cluster, then stops the thread.
    ~ClusterLink();

    void publish(ServerSnapshot snapshot);
    void request(SeatRequest r);
    [[nodiscard]] std::vector<SeatAnswer> answers();
    [[nodiscard]] std::vector<std::string> logLines();
    /// Redis answered the last call and the ticket secret is known.
    [[nodiscard]] bool up() const { return up_; }
    [[nodiscard]] std::string secret() const;
    /// The cluster's rooms as last read, and a number that grows with every read.
    [[nodiscard]] std::vector<ClusterRoom> rooms(std::uint64_t* version = nullptr) const;
    [[nodiscard]] std::uint64_t roomsVersion() const;
    [[nodiscard]] const ClusterSettings& settings() const { return settings_; }

private:
    void run();
    bool connect();
    void lost(const std::string& why);
    bool fetchSecret();
    bool sendSnapshot(const ServerSnapshot& s);
    bool readRooms();
    bool answer(const SeatRequest& r);
    void unregister();
    void say(std::string line);

    ClusterSettings settings_;
    redisContext* redis_ = nullptr;
    std::atomic<bool> up_{false};
    bool everUp_ = false;
    bool outageLogged_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<ServerSnapshot> snapshot_;
    std::vector<std::pair<std::string, std::uint64_t>> unsentConsumed_;
    std::deque<SeatRequest> requests_;
    std::vector<SeatAnswer> answers_;
    std::vector<std::string> log_;
    std::vector<ClusterRoom> rooms_;
    std::uint64_t roomsVersion_ = 0;
    std::string secret_;
    ServerSnapshot lastSnapshot_;
    std::thread thread_;
};

}  // namespace rh::net
