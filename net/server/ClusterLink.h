#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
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
    friend bool operator==(const ClusterRoom&, const ClusterRoom&) = default;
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

/// What changed on this server since the last heartbeat: rooms made or changed, rooms gone,
/// and reservations whose players took their seats here. A heartbeat with nothing in it still
/// keeps every room of the server alive in Redis.
struct ServerSnapshot {
    std::vector<RoomInfo> changed;
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, std::uint64_t>> consumed;
    int players = 0;  ///< seated on this server now, away ones included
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
    void remember(const ServerSnapshot& s);
    bool sendSnapshot(const ServerSnapshot& s, bool whole);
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
    std::optional<ServerSnapshot> snapshot_;  // changes the thread has not taken yet, merged
    std::deque<SeatRequest> requests_;
    std::vector<SeatAnswer> answers_;
    std::vector<std::string> log_;
    std::vector<ClusterRoom> rooms_;
    std::uint64_t roomsVersion_ = 0;
    std::string secret_;
    std::map<std::string, RoomInfo> known_;  // every room of this server, for a whole publish
    int knownPlayers_ = 0;
    bool wholeDue_ = true;  // after (re)connecting, or when Redis lost some of our rooms
    std::thread thread_;
};

}  // namespace rh::net
