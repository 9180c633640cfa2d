#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rh::net {

/// A seat one server of the cluster reserved in a room of another, for one player, for a short
/// while. The servers sign it with the cluster's secret, so a client cannot make one up.
struct Ticket {
    std::string room;
    std::string server;  ///< HOST:PORT of the server that holds the room
    int maxPlayers = 4;
    bool open = true;
    bool visible = true;
    bool create = false;  ///< the room is to be made there if it is not yet
    std::int64_t expiresMs = 0;  ///< wall clock, milliseconds since 1970
    std::uint64_t nonce = 0;     ///< the reservation's id; a ticket seats once
};

enum class TicketVerdict { Good, Missing, Malformed, Forged, Expired, OtherRoom, OtherServer };

[[nodiscard]] std::string signTicket(const Ticket& ticket, std::string_view secret);
/// Reads and checks a ticket shown for room on server; out holds it when Good.
[[nodiscard]] TicketVerdict checkTicket(std::string_view text, std::string_view secret, std::string_view room,
                                        std::string_view server, std::int64_t nowMs, Ticket& out);
[[nodiscard]] std::string_view verdictText(TicketVerdict v);

/// HMAC-SHA-256 of data under key, as 64 lowercase hex digits.
[[nodiscard]] std::string hmacSha256Hex(std::string_view key, std::string_view data);
[[nodiscard]] std::int64_t wallClockMs();
/// A fresh secret of 32 random bytes as hex, for a cluster started without one.
[[nodiscard]] std::string randomSecret();

}  // namespace rh::net
