#include "net/server/RoomServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "net/Codec.h"
#include "net/Enet.h"
#include "net/EnetMemory.h"
#include "net/Names.h"
#include "net/server/ClusterLink.h"
#include "net/server/PeerWindow.h"
#include "net/server/Room.h"
#include "net/server/Ticket.h"
#include "net/server/TokenBucket.h"

namespace rh::net {
namespace {

// What a client's goodbye carries: with it the player left on purpose, without it the
// connection dropped and the seat is kept.
constexpr enet_uint32 kGoodbye = 1;
constexpr enet_uint32 kRefusedGoodbye = 2;
constexpr double kRoomListInterval = 0.5;  // seconds between two room lists to one lobby
constexpr double kTimerInterval = 0.1;
// Rooms' ticks fall at this many moments of the tick: spread, so the sends do not all leave in
// one burst, yet few, so the server does not wake once per room.
constexpr int kRelaySlots = 4;
// A room due this soon is sent now: the wait for traffic counts in whole milliseconds.
constexpr double kRelaySlack = 0.0005;
// Free peer slots ENet is shown above the highest one in use, for connections on their way in.
constexpr std::size_t kSparePeerSlots = 128;

struct Connection {
    std::uint32_t id = 0;
    ENetPeer* peer = nullptr;
    std::string address;
    double connectedAt = 0;
    bool welcomed = false;
    bool closing = false;
    std::string nickname;
    std::uint64_t token = 0;
    bool inLobby = false;
    Room* room = nullptr;
    int actor = 0;
    TokenBucket bucket{0, 0};
    std::uint64_t malformed = 0;
    std::optional<SeatRequest> asking;  ///< a seat asked of the cluster, not yet answered
};

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

struct RoomServer::Impl {
    ServerConfig config;
    ENetHost* host = nullptr;
    std::unique_ptr<PeerWindow> peerWindow;
    bool queued = false;  // something was handed to ENet since the last flush
    std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
    std::mt19937_64 random{std::random_device{}()};
    std::unordered_map<std::uint32_t, Connection> connections;
    std::uint32_t nextConnection = 1;
    std::vector<std::unique_ptr<Room>> rooms;  // in creation order: random joins fill the oldest first
    std::unordered_map<std::string, Room*> roomsByName;
    std::unordered_map<std::uint64_t, std::pair<Room*, int>> seatsByToken;
    std::unordered_set<std::uint32_t> lobby;
    int seated = 0;
    int asking = 0;  // seat requests sent to the cluster and not answered yet
    bool roomListDirty = false;
    // The lobby's room list as sent, rebuilt only when a room changed.
    std::vector<std::uint8_t> lobbyListBytes;
    bool lobbyListStale = true;
    double lastRoomList = -1e9;
    double lastTimers = 0;
    ServerStats stats;
    // With a cluster: the link to Redis, what the lobby of the whole cluster holds as last read,
    // and the reservations this server's players used since the last heartbeat.
    std::unique_ptr<ClusterLink> cluster;
    std::string clusterSecret;
    std::vector<ClusterRoom> clusterRooms;
    std::uint64_t clusterRoomsVersion = 0;
    std::vector<std::pair<std::string, std::uint64_t>> consumed;
    std::vector<Room*> changedRooms;  // since the last heartbeat, which carries only these
    std::vector<std::string> removedRooms;
    std::unordered_map<std::uint64_t, std::int64_t> usedTickets;  // nonce -> when it expires
    bool clusterDirty = true;
    double lastPublish = -1e9;
    // Rooms with car states waiting for their tick, and the earliest tick among them.
    std::vector<Room*> roomsWithRelays;
    double nextRelayDue = std::numeric_limits<double>::infinity();
    std::uint32_t roomsMade = 0;

    ~Impl() {
        cluster.reset();
        for (const auto& r : rooms) dropRelays(*r);
        peerWindow.reset();
        if (host) enet_host_destroy(host);
    }

    double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count(); }
    /// The machine's own clock, on which every server's room ticks lie: the servers of one host
    /// send their ticks together, and the players they share hear them together.
    static double tickClock() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void log(const std::string& line) const {
        if (config.log) config.log("SERVER: " + line);
    }
    std::string who(const Connection& c) const {
        return "#" + std::to_string(c.id) + " " + c.address + (c.welcomed ? " " + quoted(c.nickname) : "");
    }

    // --- sending ---------------------------------------------------------------------------

    /// Hands a packet to ENet for one peer; true when ENet took it.
    bool queue(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet) {
        queued = true;
        return enet_peer_send(peer, channel, packet) == 0;
    }
    void sendPacket(ENetPeer* peer, ENetPacket* packet, std::uint8_t channel) {
        if (!queue(peer, channel, packet) && packet->referenceCount == 0) enet_packet_destroy(packet);
    }
    static ENetPacket* packetOf(const ServerMessage& m, bool reliable) {
        const std::vector<std::uint8_t> bytes = encode(m);
        return enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }
    void send(const Connection& c, const ServerMessage& m) { sendEncoded(c, encode(m)); }
    void sendEncoded(const Connection& c, const std::vector<std::uint8_t>& bytes) {
        if (!c.peer || c.closing) return;
        if (c.room) sendRelays(*c.room);
        // ENet holds what a host sends to the same limit as what it takes in; a lobby's room list
        // or a busy room's welcome is larger than anything a client may send.
        host->maximumPacketSize = kClientMaxPacketBytes;
        sendPacket(c.peer, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE),
                   kReliableChannel);
        host->maximumPacketSize = kServerMaxPacketBytes;
    }
    /// To every active player of the room but one actor (0: everyone); one packet for all.
    void broadcast(Room& room, const ServerMessage& m, int exceptActor = 0, bool reliable = true) {
        // What waits for the tick goes first, so everyone hears the room in the order it happened.
        if (reliable) sendRelays(room);
        ENetPacket* packet = nullptr;
        for (const Seat& s : room.seats) {
            if (!s.active() || s.actor == exceptActor) continue;
            auto it = connections.find(s.connection);
            if (it == connections.end() || it->second.closing) continue;
            if (!packet) packet = packetOf(m, reliable);
            if (queue(it->second.peer, reliable ? kReliableChannel : kStateChannel, packet) && !reliable)
                ++stats.relayed;
        }
        if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
    }
    /// A car state for every other player of the room: at the room's next tick, in one packet
    /// for all of them (at once when there is no tick).
    void relay(Room& room, const ObjectStateRelay& m) {
        const double tick = config.relayTickSeconds;
        if (tick <= 0) return broadcast(room, m, m.owner, false);
        if (room.relays.empty()) {
            // The room's ticks lie on a fixed grid, however late the server came to the last one.
            const double t = tickClock();
            room.relayDue = room.relayPhase + tick * (std::floor((t - room.relayPhase) / tick) + 1);
            roomsWithRelays.push_back(&room);
            nextRelayDue = std::min(nextRelayDue, room.relayDue);
        }
        room.relays.emplace_back(m.owner, packetOf(m, false));
    }

    /// Hands the room's waiting car states to ENet now, each to everyone but its sender, in the
    /// order they came; ENet puts those for one player into one datagram.
    void sendRelays(Room& room) {
        if (room.relays.empty()) return;
        for (const Seat& s : room.seats) {
            if (!s.active()) continue;
            auto it = connections.find(s.connection);
            if (it == connections.end() || it->second.closing) continue;
            for (const auto& [sender, packet] : room.relays)
                if (sender != s.actor && queue(it->second.peer, kStateChannel, packet)) ++stats.relayed;
        }
        dropRelays(room);
    }

    static void dropRelays(Room& room) {
        for (const auto& [sender, packet] : room.relays)
            if (packet->referenceCount == 0) enet_packet_destroy(packet);
        room.relays.clear();
    }

    /// Sends the rooms whose tick has come, and notes when the next one does.
    void sendDueRelays() {
        if (roomsWithRelays.empty()) return;
        const double t = tickClock() + kRelaySlack;
        nextRelayDue = std::numeric_limits<double>::infinity();
        std::erase_if(roomsWithRelays, [&](Room* r) {
            if (r->relays.empty()) return true;  // gone out already, ahead of a reliable message
            if (r->relayDue <= t) {
                sendRelays(*r);
                return true;
            }
            nextRelayDue = std::min(nextRelayDue, r->relayDue);
            return false;
        });
    }

    /// How long the server may wait for traffic before a room's tick is missed.
    int msToNextRelays() const {
        if (roomsWithRelays.empty()) return std::numeric_limits<int>::max();
        const double wait = nextRelayDue - tickClock();
        return wait <= 0 ? 0 : static_cast<int>(std::min(std::ceil(wait * 1000), 1e6));
    }

    void refuse(Connection& c, const std::string& why) {
        ++stats.refused;
        log("refused " + who(c) + ": " + why);
        send(c, Refused{why.substr(0, kMaxReasonBytes)});
        c.closing = true;
        queued = true;
        enet_peer_disconnect_later(c.peer, kRefusedGoodbye);
    }
    void fail(Connection& c, std::string operation, const std::string& why, std::uint32_t request = 0) {
        ++stats.refused;
        log("refused " + operation + " of " + who(c) + ": " + why);
        send(c, OperationFailed{std::move(operation), why.substr(0, kMaxReasonBytes), request});
    }

    // --- rooms -----------------------------------------------------------------------------

    void markRoomsChanged(Room& room) {
        roomListDirty = lobbyListStale = clusterDirty = true;
        if (cluster && !room.changed) {
            room.changed = true;
            changedRooms.push_back(&room);
        }
    }

    std::vector<RoomInfo> lobbyRooms() const {
        std::vector<RoomInfo> list;
        for (const auto& r : rooms)
            if (r->visible) list.push_back(r->info());
        // This server's own rooms are known first hand; the others' as Redis last told.
        if (cluster)
            for (const ClusterRoom& r : clusterRooms)
                if (r.info.visible && r.server != config.cluster.publicAddress) list.push_back(r.info);
        return list;
    }

    const std::vector<std::uint8_t>& lobbyList() {
        if (lobbyListStale) {
            RoomList list;
            list.rooms = lobbyRooms();
            if (list.rooms.size() > kMaxListedRooms) list.rooms.resize(kMaxListedRooms);
            lobbyListBytes = encode(ServerMessage{std::move(list)});
            lobbyListStale = false;
        }
        return lobbyListBytes;
    }
    void sendRoomList(const Connection& c) { sendEncoded(c, lobbyList()); }
    /// The same list to everyone in the lobby, in one packet.
    void sendRoomListToLobby() {
        const std::vector<std::uint8_t>& bytes = lobbyList();
        ENetPacket* packet = nullptr;
        host->maximumPacketSize = kClientMaxPacketBytes;
        for (std::uint32_t id : lobby) {
            auto it = connections.find(id);
            if (it == connections.end() || it->second.closing) continue;
            if (!packet) packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
            queue(it->second.peer, kReliableChannel, packet);
        }
        host->maximumPacketSize = kServerMaxPacketBytes;
        if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    Room* roomNamed(const std::string& name) {
        auto it = roomsByName.find(name);
        return it == roomsByName.end() ? nullptr : it->second;
    }

    Room& createRoom(const std::string& name, int maxPlayers, bool open, bool visible) {
        auto room = std::make_unique<Room>();
        room->name = name;
        room->maxPlayers = maxPlayers;
        room->open = open;
        room->visible = visible;
        // Seats taken at once: growing one by one leaves the smaller arrays as holes in the heap.
        room->seats.reserve(static_cast<std::size_t>(maxPlayers));
        room->relayPhase = config.relayTickSeconds * double(roomsMade++ % kRelaySlots) / kRelaySlots;
        Room& r = *room;
        rooms.push_back(std::move(room));
        roomsByName[name] = &r;
        markRoomsChanged(r);
        return r;
    }

    void removeRoomIfEmpty(Room& room) {
        if (!room.seats.empty()) return;
        if (room.changed) std::erase(changedRooms, &room);
        dropRelays(room);
        std::erase(roomsWithRelays, &room);
        if (cluster) removedRooms.push_back(room.name);
        roomsByName.erase(room.name);
        std::erase_if(rooms, [&](const std::unique_ptr<Room>& r) { return r.get() == &room; });
    }

    void enter(Connection& c, Room& room, bool created) {
        if (c.inLobby) {
            lobby.erase(c.id);
            c.inLobby = false;
        }
        // What the room said before the newcomer came is not for it.
        sendRelays(room);
        Seat seat;
        seat.actor = room.nextActor++;
        seat.nickname = c.nickname;
        seat.sessionToken = c.token;
        seat.connection = c.id;
        room.seats.push_back(seat);
        ++seated;
        seatsByToken[c.token] = {&room, seat.actor};
        c.room = &room;
        c.actor = seat.actor;
        log("join " + who(c) + " room " + quoted(room.name) + " as actor " + std::to_string(seat.actor) +
            (created ? " (created)" : ""));
        sendJoined(c, room, created, false);
        broadcast(room, PlayerEntered{{seat.actor, seat.nickname, false}}, seat.actor);
        markRoomsChanged(room);
    }

    void sendJoined(const Connection& c, const Room& room, bool created, bool resumed) {
        RoomJoined j{room.name, c.actor, room.maxPlayers, room.open, room.visible,
                     created,   resumed, room.players(),  {}};
        for (const auto& [id, o] : room.objects) j.objects.push_back(o);
        send(c, j);
    }

    /// Takes a seat out of its room for good: its objects go for everyone, then the player.
    void removeSeat(Room& room, int actor, const std::string& why) {
        Seat* seat = room.seat(actor);
        if (!seat) return;
        sendRelays(room);
        for (std::uint32_t id : room.removeObjectsOf(actor)) broadcast(room, ObjectDestroyed{id}, actor);
        seatsByToken.erase(seat->sessionToken);
        std::string line = "leave " + quoted(seat->nickname) + " room " + quoted(room.name) + " actor " +
                           std::to_string(actor) + " (" + why + ")";
        if (auto it = connections.find(seat->connection); it != connections.end()) {
            it->second.room = nullptr;
            it->second.actor = 0;
            line = "leave " + who(it->second) + " room " + quoted(room.name) + " actor " + std::to_string(actor) +
                   " (" + why + ")";
        }
        std::erase_if(room.seats, [&](const Seat& s) { return s.actor == actor; });
        --seated;
        log(line);
        broadcast(room, PlayerLeft{actor});
        markRoomsChanged(room);
        removeRoomIfEmpty(room);
    }

    // --- operations ------------------------------------------------------------------------

    void handle(Connection& c, const Hello& m) {
        if (c.welcomed) return fail(c, "hello", "already greeted");
        if (m.protocol != config.protocolVersion)
            return refuse(c, "protocol version " + std::to_string(m.protocol) + ", this server speaks " +
                                 std::to_string(config.protocolVersion));
        if (m.applicationId != config.applicationId)
            return refuse(
                c, "application " + quoted(m.applicationId) + ", this server serves " + quoted(config.applicationId));
        auto nickname = cleanName(m.nickname, kMaxNameBytes);
        if (!nickname) return refuse(c, "the nickname is not valid text");
        c.nickname = std::move(*nickname);
        c.welcomed = true;
        if (m.resumeToken != 0) {
            if (auto it = seatsByToken.find(m.resumeToken); it != seatsByToken.end()) return resume(c, it->second);
        }
        do c.token = random();
        while (c.token == 0 || seatsByToken.count(c.token));
        send(c, Welcome{c.token, false});
    }

    /// A dropped player comes back: same seat, same actor, its objects still there.
    void resume(Connection& c, std::pair<Room*, int> place) {
        Room& room = *place.first;
        Seat* seat = room.seat(place.second);
        if (!seat) return;
        // The old connection's states go to it, not to the new one.
        sendRelays(room);
        if (seat->active() && seat->connection != c.id) {
            // The old connection has not timed out yet: it is dead to the player, so drop it quietly.
            if (auto old = connections.find(seat->connection); old != connections.end()) {
                enet_peer_reset(old->second.peer);
                lobby.erase(old->first);
                connections.erase(old);
            }
        }
        const bool wasAway = !seat->active();
        seat->connection = c.id;
        c.token = seat->sessionToken;
        c.nickname = seat->nickname;
        c.room = &room;
        c.actor = seat->actor;
        log("rejoin " + who(c) + " room " + quoted(room.name) + " as actor " + std::to_string(c.actor));
        send(c, Welcome{c.token, true});
        sendJoined(c, room, false, true);
        if (wasAway) broadcast(room, PlayerActive{c.actor}, c.actor);
    }

    void handle(Connection& c, const SetNickname& m) {
        auto nickname = cleanName(m.nickname, kMaxNameBytes);
        if (!nickname) return fail(c, "set nickname", "the nickname is not valid text");
        c.nickname = std::move(*nickname);
        if (c.room)
            if (Seat* s = c.room->seat(c.actor)) s->nickname = c.nickname;
    }

    void handle(Connection& c, const JoinLobby&) {
        if (c.room) return fail(c, "join lobby", "in a room");
        c.inLobby = true;
        lobby.insert(c.id);
        send(c, LobbyJoined{});
        sendRoomList(c);
    }

    void handle(Connection& c, const Chat& m) {
        auto text = cleanName(m.text, kMaxChatBytes);
        if (!text || text->empty()) return fail(c, "chat", "the line is not valid text");
        const ChatLine line{c.nickname, std::move(*text)};
        if (c.room) return broadcast(*c.room, line);
        if (!c.inLobby) return fail(c, "chat", "neither in the lobby nor in a room");
        ENetPacket* packet = packetOf(line, true);
        for (std::uint32_t id : lobby)
            if (auto it = connections.find(id); it != connections.end() && !it->second.closing)
                queue(it->second.peer, kReliableChannel, packet);
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void handle(Connection& c, const LeaveLobby&) {
        lobby.erase(c.id);
        c.inLobby = false;
    }

    void handle(Connection& c, const JoinRandom&) {
        if (c.room) return fail(c, "join random", "already in a room");
        if (c.asking) return fail(c, "join random", "already asking for a seat");
        if (clusterReady()) return ask(c, SeatRequest{c.id, freshNonce(), false, {}, 0, true, true});
        joinRandomHere(c);
    }

    void joinRandomHere(Connection& c) {
        for (const auto& r : rooms)
            if (r->open && r->visible && !r->full()) return enter(c, *r, false);
        send(c, JoinRandomFailed{kNoMatchFound, "No match found"});
    }

    void handle(Connection& c, const JoinOrCreate& m) {
        if (c.room) return fail(c, "join or create", "already in a room");
        if (c.asking) return fail(c, "join or create", "already asking for a seat");
        auto name = cleanName(m.name, kMaxNameBytes);
        if (!name || name->empty()) return fail(c, "join or create", "the room name is not valid text");
        // No room is ever larger than the cap; 0 asks for the cap.
        const int maxPlayers = m.maxPlayers <= 0 ? kMaxRoomPlayers : std::min(m.maxPlayers, kMaxRoomPlayers);
        if (clusterReady()) return ask(c, SeatRequest{c.id, freshNonce(), true, *name, maxPlayers, m.open, m.visible});
        joinOrCreateHere(c, *name, maxPlayers, m.open, m.visible);
    }

    void joinOrCreateHere(Connection& c, const std::string& name, int maxPlayers, bool open, bool visible) {
        if (Room* room = roomNamed(name)) {
            if (!room->open) return fail(c, "join or create", "room " + quoted(room->name) + " is closed");
            if (room->full()) return fail(c, "join or create", "room " + quoted(room->name) + " is full");
            return enter(c, *room, false);
        }
        enter(c, createRoom(name, maxPlayers, open, visible), true);
    }

    // --- the cluster -----------------------------------------------------------------------

    bool clusterReady() {
        if (!cluster || !cluster->up()) return false;
        if (clusterSecret.empty()) clusterSecret = cluster->secret();
        return !clusterSecret.empty();
    }

    std::uint64_t freshNonce() {
        std::uint64_t n = 0;
        while (n == 0) n = random();
        return n;
    }

    void ask(Connection& c, SeatRequest r) {
        c.asking = r;
        ++asking;
        cluster->request(std::move(r));
    }

    void onSeatAnswer(const SeatAnswer& a) {
        asking = std::max(0, asking - 1);  // every request has one answer, its asker gone or not
        auto it = connections.find(a.connection);
        if (it == connections.end() || !it->second.asking || it->second.asking->nonce != a.nonce) return;
        Connection& c = it->second;
        const SeatRequest asked = *std::exchange(c.asking, std::nullopt);
        if (c.closing || c.room) return;
        const std::string operation = asked.named ? "join or create" : "join random";
        switch (a.outcome) {
            case SeatAnswer::Outcome::Unreachable:
                // Redis went away meanwhile: this server's own rooms still take players.
                if (asked.named) return joinOrCreateHere(c, asked.name, asked.maxPlayers, asked.open, asked.visible);
                return joinRandomHere(c);
            case SeatAnswer::Outcome::NoRoom:
                return send(c, JoinRandomFailed{kNoMatchFound, "No match found"});
            case SeatAnswer::Outcome::Closed:
                return fail(c, operation, "room " + quoted(asked.name) + " is closed");
            case SeatAnswer::Outcome::Full:
                return fail(c, operation, "room " + quoted(asked.name) + " is full");
            case SeatAnswer::Outcome::Seat:
                break;
        }
        if (a.server == config.cluster.publicAddress) {
            Ticket here{a.room, a.server, a.maxPlayers, a.open, a.visible, a.created, 0, a.nonce};
            return seatByReservation(c, here, operation);
        }
        const Ticket ticket{a.room,    a.server,
                            a.maxPlayers, a.open,
                            a.visible, a.created,
                            wallClockMs() + config.cluster.ticketLifeMs, a.nonce};
        ++stats.handovers;
        log("handover " + who(c) + " to " + a.server + " room " + quoted(a.room));
        send(c, Handover{a.room, a.server, signTicket(ticket, clusterSecret)});
    }

    /// Seats a player in the seat Redis reserved for it here, making the room if it is not yet.
    void seatByReservation(Connection& c, const Ticket& t, const std::string& operation) {
        Room* room = roomNamed(t.room);
        bool created = false;
        if (!room) {
            room = &createRoom(t.room, std::clamp(t.maxPlayers, 1, kMaxRoomPlayers), t.open, t.visible);
            created = t.create;
        } else if (!room->open) {
            return fail(c, operation, "room " + quoted(room->name) + " is closed");
        } else if (room->full()) {
            if (operation == "join random") return send(c, JoinRandomFailed{kNoMatchFound, "No match found"});
            return fail(c, operation, "room " + quoted(room->name) + " is full");
        }
        consumed.emplace_back(t.room, t.nonce);
        enter(c, *room, created);
    }

    void handle(Connection& c, const JoinWithTicket& m) {
        if (c.room) return fail(c, "join with ticket", "already in a room");
        if (!cluster) return fail(c, "join with ticket", "this server is not in a cluster");
        if (clusterSecret.empty()) clusterSecret = cluster->secret();
        if (clusterSecret.empty()) return fail(c, "join with ticket", "the cluster's secret is not known yet");
        Ticket t;
        const TicketVerdict verdict =
            checkTicket(m.ticket, clusterSecret, m.room, config.cluster.publicAddress, wallClockMs(), t);
        if (verdict != TicketVerdict::Good) return fail(c, "join with ticket", std::string(verdictText(verdict)));
        if (!usedTickets.emplace(t.nonce, t.expiresMs).second)
            return fail(c, "join with ticket", "the ticket was used already");
        seatByReservation(c, t, "join with ticket");
    }

    void serviceCluster() {
        if (!cluster) return;
        for (const std::string& line : cluster->logLines()) log(line);
        for (const SeatAnswer& a : cluster->answers()) onSeatAnswer(a);
    }

    void clusterTimers(double t) {
        if (!cluster) return;
        if ((clusterDirty && t - lastPublish >= kTimerInterval) || t - lastPublish >= config.cluster.heartbeatSeconds) {
            ServerSnapshot snapshot;
            for (Room* r : changedRooms) {
                snapshot.changed.push_back(r->info());
                r->changed = false;
            }
            changedRooms.clear();
            snapshot.removed = std::exchange(removedRooms, {});
            snapshot.consumed = std::exchange(consumed, {});
            snapshot.players = seated;
            cluster->publish(std::move(snapshot));
            lastPublish = t;
            clusterDirty = false;
        }
        if (cluster->roomsVersion() != clusterRoomsVersion) {
            clusterRooms = cluster->rooms(&clusterRoomsVersion);
            roomListDirty = lobbyListStale = true;
        }
        const std::int64_t wall = wallClockMs();
        std::erase_if(usedTickets, [&](const auto& u) { return u.second < wall; });
    }

    void handle(Connection& c, const LeaveRoom&) {
        if (!c.room) return;
        Room& room = *c.room;
        removeSeat(room, c.actor, "left");
        send(c, RoomLeft{});
    }

    void handle(Connection& c, const CreateObject& m) {
        if (!c.room) return fail(c, "create object", "not in a room", m.request);
        Room& room = *c.room;
        if (room.objectsOf(c.actor) >= kMaxObjectsPerPlayer)
            return fail(c, "create object", "too many objects", m.request);
        if (room.nextObjectId == 0) return fail(c, "create object", "the room ran out of object ids", m.request);
        ObjectInfo o{room.nextObjectId++, c.actor, m.resource, m.position, m.rotation};
        room.objects[o.id] = o;
        send(c, ObjectCreated{o, m.request});
        broadcast(room, ObjectCreated{o, 0}, c.actor);
    }

    void handle(Connection& c, const DestroyObject& m) {
        if (!c.room) return fail(c, "destroy object", "not in a room");
        Room& room = *c.room;
        auto it = room.objects.find(m.id);
        if (it == room.objects.end()) return;  // already gone: both sides agree
        if (it->second.owner != c.actor)
            return fail(c, "destroy object",
                        "object " + std::to_string(m.id) + " belongs to actor " + std::to_string(it->second.owner) +
                            ", not to actor " + std::to_string(c.actor));
        room.objects.erase(it);
        broadcast(room, ObjectDestroyed{m.id});
    }

    void handle(Connection& c, const ObjectState& m) {
        if (!c.room) return;
        Room& room = *c.room;
        auto it = room.objects.find(m.id);
        // Someone else's object: a state stream is unreliable, so it is dropped without a word.
        if (it == room.objects.end() || it->second.owner != c.actor) {
            ++stats.refused;
            return;
        }
        it->second.position = m.position;
        it->second.rotation = m.rotation;
        relay(room, ObjectStateRelay{c.actor, m});
    }

    // --- events ----------------------------------------------------------------------------

    void onConnect(ENetPeer* peer) {
        peerWindow->connected(peer);
        const std::uint32_t id = nextConnection++;
        if (nextConnection == 0) nextConnection = 1;
        Connection c;
        c.bucket = TokenBucket(config.messagesPerSecond, config.messageBurst);
        c.id = id;
        c.peer = peer;
        c.address = addressText(peer->address);
        c.connectedAt = now();
        peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        enet_peer_timeout(peer, 0, config.peerTimeoutMinMs, config.peerTimeoutMaxMs);
        // Car states are a few kilobytes a second: ENet's throttle would drop them whenever the
        // round trip wobbles, so it never slows down (both ends take this setting).
        enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION,
                                     0);
        log("connect #" + std::to_string(id) + " from " + c.address);
        connections.emplace(id, std::move(c));
    }

    Connection* connectionOf(ENetPeer* peer) {
        auto it = connections.find(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data)));
        return it == connections.end() ? nullptr : &it->second;
    }

    void onReceive(ENetPeer* peer, const ENetPacket& packet) {
        Connection* c = connectionOf(peer);
        if (!c || c->closing) return;
        switch (c->bucket.take(now())) {
            case TokenBucket::Verdict::Take:
                break;
            case TokenBucket::Verdict::Drop:
                ++stats.flooded;
                return;
            case TokenBucket::Verdict::Abuse:
                ++stats.floodDisconnects;
                refuse(*c, "too many messages");
                return;
        }
        auto message = decodeClient(std::span<const std::uint8_t>(packet.data, packet.dataLength));
        if (!message) {
            ++stats.malformed;
            if (c->malformed++ == 0) log("dropped a malformed message from " + who(*c));
            return;
        }
        ++stats.received;
        if (!c->welcomed && !std::holds_alternative<Hello>(*message)) {
            ++stats.refused;
            return;
        }
        std::visit([&](const auto& m) { handle(*c, m); }, *message);
    }

    void onDisconnect(ENetPeer* peer, enet_uint32 data) {
        Connection* c = connectionOf(peer);
        if (!c) return;
        log("disconnect " + who(*c) + (data == kGoodbye ? "" : " (connection lost)"));
        lobby.erase(c->id);
        if (c->room) {
            Room& room = *c->room;
            // A player who said goodbye, or whom the server sent away, does not come back.
            if (data == kGoodbye || c->closing || config.reconnectSeconds <= 0) {
                removeSeat(room, c->actor, "disconnected");
            } else if (Seat* seat = room.seat(c->actor)) {
                sendRelays(room);
                seat->connection = 0;
                seat->awaySince = now();
                log("away " + quoted(seat->nickname) + " room " + quoted(room.name) + " actor " +
                    std::to_string(seat->actor) + ": seat kept " + std::to_string(int(config.reconnectSeconds)) + " s");
                broadcast(room, PlayerInactive{seat->actor});
            }
        }
        const std::uint32_t id = c->id;
        connections.erase(id);
    }

    void runTimers() {
        serviceCluster();
        const double t = now();
        if (t - lastTimers < kTimerInterval) return;
        lastTimers = t;
        peerWindow->shrink();
        clusterTimers(t);
        std::vector<std::pair<Room*, int>> expired;
        for (const auto& r : rooms)
            for (const Seat& s : r->seats)
                if (!s.active() && t - s.awaySince >= config.reconnectSeconds) expired.emplace_back(r.get(), s.actor);
        for (auto [room, actor] : expired) removeSeat(*room, actor, "did not come back");
        for (auto& [id, c] : connections)
            if (!c.welcomed && !c.closing && t - c.connectedAt > config.handshakeSeconds) refuse(c, "no hello");
        if (roomListDirty && t - lastRoomList >= kRoomListInterval) {
            roomListDirty = false;
            lastRoomList = t;
            sendRoomListToLobby();
        }
    }
};

RoomServer::RoomServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RoomServer::~RoomServer() = default;

std::unique_ptr<RoomServer> RoomServer::start(ServerConfig config, std::string& why) {
    // Thousands of connections come and go in waves: ENet's small blocks are kept off the heap.
    enet_memory::usePools();
    ensureEnet();
    if (config.maxPlayers < 1 || config.maxPlayers > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        why = "the number of players must be 1 to " + std::to_string(ENET_PROTOCOL_MAXIMUM_PEER_ID);
        return nullptr;
    }
    ENetAddress address{};
    address.port = config.port;
    if (config.bindAddress.empty() || config.bindAddress == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host_ip(&address, config.bindAddress.c_str()) != 0) {
        why = "cannot read the address " + config.bindAddress;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->host = enet_host_create(&address, static_cast<std::size_t>(config.maxPlayers), kChannelCount, 0, 0);
    if (!impl->host) {
        why = "cannot listen on " + config.bindAddress + ":" + std::to_string(config.port) + " (in use?)";
        return nullptr;
    }
    impl->peerWindow = std::make_unique<PeerWindow>(impl->host, kSparePeerSlots);
    // A public server takes only what the game sends, and only a few connections per address.
    impl->host->maximumPacketSize = kServerMaxPacketBytes;
    impl->host->maximumWaitingData = kServerMaxWaitingBytes;
    impl->host->duplicatePeers = static_cast<std::size_t>(std::max(1, config.connectionsPerAddress));
    // Thousands of players send in bursts; the kernel caps this at net.core.rmem_max / wmem_max.
    enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
    enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_SNDBUF, 8 * 1024 * 1024);
    if (config.cluster.enabled()) {
        if (config.cluster.publicAddress.empty()) {
            why = "a server in a cluster needs the public address its players reach it at";
            return nullptr;
        }
        impl->cluster = std::make_unique<ClusterLink>(config.cluster);
    }
    // Tables as large as a full server from the start, so a wave of joins does not regrow them
    // and leave their old arrays behind as holes in the heap.
    const auto players = static_cast<std::size_t>(config.maxPlayers);
    impl->connections.reserve(players);
    impl->seatsByToken.reserve(players);
    impl->lobby.reserve(players);
    impl->rooms.reserve(players / kGameRoomPlayers + 1);
    impl->roomsByName.reserve(players / kGameRoomPlayers + 1);
    impl->config = std::move(config);
    impl->log("listening on " + impl->config.bindAddress + ":" + std::to_string(impl->host->address.port) + " for " +
              std::to_string(impl->config.maxPlayers) + " players");
    return std::unique_ptr<RoomServer>(new RoomServer(std::move(impl)));
}

std::uint16_t RoomServer::port() const {
    return impl_->host->address.port;
}

void RoomServer::service(int timeoutMs) {
    // Redis's answers to seat requests come through a queue, not the socket: while any are
    // awaited the wait is short, so a join does not sit out the caller's whole timeout.
    if (impl_->asking > 0) timeoutMs = std::min(timeoutMs, 1);
    // Nor past a room's tick: its car states go out on time however quiet the server is.
    timeoutMs = std::min(timeoutMs, impl_->msToNextRelays());
    // The wait for traffic is the server's own: ENet's service walks every connection twice
    // before it waits, which a quiet server would pay again on every wake.
    if (timeoutMs > 0) {
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        enet_socket_wait(impl_->host->socket, &condition, static_cast<enet_uint32>(timeoutMs));
    }
    impl_->peerWindow->keepRoom();
    ENetEvent event;
    int got = enet_host_service(impl_->host, &event, 0);
    while (got > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                impl_->onConnect(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                impl_->onReceive(event.peer, *event.packet);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                impl_->onDisconnect(event.peer, event.data);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        got = enet_host_check_events(impl_->host, &event);
    }
    impl_->runTimers();
    impl_->sendDueRelays();
    // Car states that only wait for their tick leave nothing to send: ENet's walk of every
    // connection is not paid for nothing.
    if (std::exchange(impl_->queued, false)) enet_host_flush(impl_->host);
    // ENet's own count is 32 bits; ours is taken from it and never wraps.
    impl_->stats.datagrams += impl_->host->totalSentPackets;
    impl_->host->totalSentPackets = 0;
}

void RoomServer::shutdown(int timeoutMs) {
    for (auto& [id, c] : impl_->connections) {
        c.closing = true;
        enet_peer_disconnect(c.peer, kGoodbye);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ENetEvent event;
    while (!impl_->connections.empty() && std::chrono::steady_clock::now() < until) {
        if (enet_host_service(impl_->host, &event, 10) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            impl_->connections.erase(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(event.peer->data)));
    }
    // Out of the cluster at once, so the lobby stops listing these rooms.
    impl_->cluster.reset();
    impl_->log("stopped");
}

ServerStats RoomServer::stats() const {
    ServerStats s = impl_->stats;
    for (const auto& [id, c] : impl_->connections) s.connections += c.welcomed;
    for (const auto& r : impl_->rooms) s.seats += r->seats.size();
    s.rooms = impl_->rooms.size();
    return s;
}

std::vector<RoomInfo> RoomServer::lobbyRooms() const {
    return impl_->lobbyRooms();
}

bool RoomServer::clusterUp() const {
    return impl_->cluster && impl_->cluster->up();
}

std::vector<RoomInfo> RoomServer::rooms() const {
    std::vector<RoomInfo> out;
    for (const auto& r : impl_->rooms) out.push_back(r->info());
    return out;
}

}  // namespace rh::net
