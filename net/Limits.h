#pragma once
#include <cstddef>
#include <cstdint>

// What the game and the room server agree on. A client of another protocol version or
// application is refused at the handshake.
namespace rh::net {

inline constexpr std::uint32_t kProtocolVersion = 1;
inline constexpr char kApplicationId[] = "roadhaven";
inline constexpr std::uint16_t kDefaultPort = 41750;

inline constexpr std::size_t kMaxNameBytes = 32;  ///< nicknames and room names
inline constexpr std::size_t kMaxResourcePathBytes = 96;
inline constexpr std::size_t kMaxApplicationIdBytes = 32;
inline constexpr std::size_t kMaxReasonBytes = 160;
inline constexpr std::size_t kMaxChatBytes = 128;
inline constexpr std::size_t kMaxTicketBytes = 256;  ///< a cluster's seat ticket
inline constexpr std::size_t kMaxAddressBytes = 64;  ///< HOST:PORT of a room server
inline constexpr int kMaxRoomPlayers = 16;  ///< no room is ever larger
inline constexpr int kGameRoomPlayers = 4;  ///< the game's own rooms
inline constexpr int kMaxObjectsPerPlayer = 8;
inline constexpr std::size_t kMaxListedRooms = 64;  ///< a lobby's room list shows at most this many
inline constexpr float kMaxCoordinate = 100000.0f;  ///< metres from the origin a placement may lie

// ENet: channel 0 carries reliable operations and events, channel 1 the unreliable state stream.
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kStateChannel = 1;
inline constexpr std::size_t kChannelCount = 2;
/// The largest packet the server takes from a client: every client message is far below it.
inline constexpr std::size_t kServerMaxPacketBytes = 1024;
/// The largest packet a client takes: a full room with every object fits.
inline constexpr std::size_t kClientMaxPacketBytes = 32 * 1024;
/// What a peer may have queued towards it before ENet drops it.
inline constexpr std::size_t kServerMaxWaitingBytes = 64 * 1024;

}  // namespace rh::net
