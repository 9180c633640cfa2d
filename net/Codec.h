#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/Messages.h"

namespace rh::net {

/// One message as the bytes of one packet.
[[nodiscard]] std::vector<std::uint8_t> encode(const ClientMessage& message);
[[nodiscard]] std::vector<std::uint8_t> encode(const ServerMessage& message);

/// A packet from a client: verified, every field checked (lengths, ranges, finite numbers),
/// or nothing when it is malformed, truncated, of the wrong side or out of bounds. Names come
/// back as sent (at most four times the name limit); the server trims or refuses them.
[[nodiscard]] std::optional<ClientMessage> decodeClient(std::span<const std::uint8_t> packet);
/// A packet from the server, checked the same way.
[[nodiscard]] std::optional<ServerMessage> decodeServer(std::span<const std::uint8_t> packet);

}  // namespace rh::net
