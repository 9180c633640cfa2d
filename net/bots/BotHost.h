#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "net/Messages.h"

struct _ENetHost;
struct _ENetPeer;

namespace rh::net {

/// Plain protocol clients with no engine and no game behind them, many on one ENet host:
/// the load tool's bots and the tests' players, polite or hostile.
class BotHost {
public:
    struct Bot {
        _ENetPeer* peer = nullptr;
        bool linked = false;
        bool welcomed = false;
        bool refused = false;
        bool gone = false;  ///< the connection closed or failed
        std::uint64_t token = 0;
        int actor = 0;
        std::string room;
        std::vector<ServerMessage> inbox;  ///< every message, unless onMessage takes them
        std::uint64_t malformed = 0;
    };

    explicit BotHost(int maxBots);
    BotHost(const BotHost&) = delete;
    BotHost& operator=(const BotHost&) = delete;
    ~BotHost();

    /// Starts a connection; answers the bot's number.
    int connect(const std::string& host, std::uint16_t port);
    void send(int bot, const ClientMessage& message, bool reliable = true);
    /// Any bytes at all, as a hostile client would send them.
    void sendRaw(int bot, std::span<const std::uint8_t> bytes, bool reliable = true);
    /// Says goodbye (the seat goes at once).
    void disconnect(int bot);
    /// Vanishes without a word, as a lost network would.
    void drop(int bot);
    /// A fresh connection for the same bot, keeping its token (to rejoin after a drop).
    void reconnect(int bot, const std::string& host, std::uint16_t port);

    /// Handles everything that arrived (waiting up to timeoutMs for the first) and sends.
    void service(int timeoutMs);

    [[nodiscard]] Bot& bot(int index) { return bots_[static_cast<std::size_t>(index)]; }
    [[nodiscard]] int size() const { return static_cast<int>(bots_.size()); }

    /// ENet's silence before a connection counts as lost: short for tests, long under load.
    std::uint32_t timeoutMinMs = 1000, timeoutMaxMs = 3000;

    /// Takes every message instead of the inboxes (the load tool).
    std::function<void(int bot, const ServerMessage&)> onMessage;

private:
    void receive(int bot, std::span<const std::uint8_t> bytes);

    _ENetHost* host_ = nullptr;
    std::vector<Bot> bots_;
};

}  // namespace rh::net
