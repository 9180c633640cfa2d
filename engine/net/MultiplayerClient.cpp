/*
 * Keeps one ENet link to a room server and mirrors the room, its players and their objects for the
 * game. The game's calls go out as typed messages through send(); frame() drains ENet, whose
 * events lead to onLinked, to receive and its handle overloads, or to onUnlinked, and these change
 * the shared Impl state and call the listeners. A lost link either ends in finish(), dials on to
 * another server, or is dialled again with the session token. Objects created here exist at once
 * under a request number and get their network id later. No lock is taken, so calls belong on the
 * thread that runs frame().
 */
#include "engine/net/MultiplayerClient.h"

#include <enet/enet.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <chrono>
#include <optional>

#include "engine/net/EmbeddedServer.h"
#include "engine/net/MultiplayerService.h"
#include "engine/net/StateBuffer.h"
#include "net/Codec.h"
#include "net/Enet.h"
#include "platform/Physics.h"

namespace rh {
namespace {

constexpr enet_uint32 kGoodbye = 1;  // the server keeps no seat for a player who said goodbye
// The least time between two rounds of states. The check runs once a frame, so at 30 frames a
// second every second frame sends, about 15 rounds a second.
constexpr double kStateInterval = 1.0 / 20.0;
constexpr double kDisconnectWait = 1.0;  // seconds a goodbye may take before the connection is cut
// Counted from the moment an attempt fails, not from when it began.
constexpr double kReconnectRetry = 1.0;

Vec3 toVec(net::Vec3 v) {
    return {v.x, v.y, v.z};
}
Quat toQuat(net::Quat q) {
    return {q.x, q.y, q.z, q.w};
}
net::Vec3 toNet(Vec3 v) {
    return {v.x, v.y, v.z};
}
net::Quat toNet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// A networked object as this client knows it. Until the server answers, an own object has only its
// request number and cannot be named in a message; afterwards the id identifies it. The record can
// outlast the object, for example after a scene load.
struct NetObject {
    std::uint32_t id = 0;  // 0 until the server gave one
    // Numbers for own creations start at 1; 0 marks an object learned from the server.
    std::uint32_t request = 0;
    int owner = 0;
    std::string resource;
    ObjectRef object;
    Vec3 position;  // last known placement, to create it again after a scene load
    Quat rotation;
    StateBuffer states;
    // Sent along with the states of own objects; for others' objects, the value from the last
    // relayed state.
    std::uint32_t flags = 0;
    // Set when an own object is gone before its id is known; the server is told once ObjectCreated
    // brings the id.
    bool destroyWhenKnown = false;
};

struct Room {
    std::string name;
    int maxPlayers = 0;
    // The local player's number. Objects with this owner are sent from here, all others are moved
    // by received states.
    int actor = 0;
    std::vector<NetPlayer> players;
};

}  // namespace

// The flags together give the phase: a peer alone means dialling, linked means Hello was sent,
// welcomed means the server accepted. What follows when the link ends depends on disconnecting,
// handing and reconnecting, read by onUnlinked.
struct MultiplayerClient::Impl {
    Engine& engine;
    MultiplayerSettings settings;
    std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool linked = false;  // ENet's connection is up
    bool welcomed = false;
    bool disconnecting = false;
    double disconnectDeadline = 0;
    // Set when disconnect() ends something ENet will report no event for. frame() then runs
    // finish(), so onDisconnected does not fire inside the caller's own disconnect().
    bool finishPending = false;
    bool reconnecting = false;
    double reconnectDeadline = 0;
    double nextAttempt = 0;
    // Comes with Welcome and is shown again only when reconnecting; 0 rules a reconnect out.
    std::uint64_t token = 0;
    std::string nickname;
    bool inLobby = false;
    int pending = 0;  // lobby and room requests waiting for their answer
    std::optional<Room> room;
    std::vector<NetRoomInfo> rooms;
    // Held by value, so a pointer from byId or byObject is stale once a record is added or erased.
    std::vector<NetObject> objects;
    std::uint32_t nextRequest = 1;
    std::vector<MultiplayerCallbacks*> listeners;
    // Below zero, so the first round of states does not wait for an interval.
    double lastStateSent = -1;
    std::uint64_t malformed = 0;
    ObjectRef serviceObject;
    // A cluster's server may send the player to the server that holds its room: the client
    // leaves, dials there and shows the ticket, and the game only sees the room joined.
    enum class Handing { No, Leaving, Dialling };
    Handing handing = Handing::No;
    net::Handover handover;
    std::string roomHost;  // where the room lives when it is not the settings' server
    // 0 makes dial() use the settings' server. It stays set after a handover, so a reconnect goes
    // back to the server that holds the room, until finish() clears it.
    std::uint16_t roomPort = 0;

    explicit Impl(Engine& e) : engine(e) {}
    ~Impl() {
        // The game is closing: a goodbye right now, so the server frees the seat at once.
        if (peer && linked)
            enet_peer_disconnect_now(peer, kGoodbye);
        else if (peer)
            enet_peer_reset(peer);
        // The peer lives in the host's memory, so the host goes last.
        if (host) enet_host_destroy(host);
    }

    // Seconds since this client was made. The clock is steady, so changing the system time moves
    // no deadline.
    double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count(); }
    void log(const std::string& line) const { engine.log().line("MULTIPLAYER: " + line); }

    template <class F>
    void dispatch(F&& call) {
        // A callback may add or remove listeners: walk a copy, skipping those removed meanwhile.
        const std::vector<MultiplayerCallbacks*> copy = listeners;
        for (MultiplayerCallbacks* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) call(*l);
    }

    // Drops the message silently while the link is down, so callers whose request must count check
    // isConnected() first. Reliable messages and states use separate channels, and ENet keeps
    // order only within a channel.
    void send(const net::ClientMessage& m, bool reliable = true) {
        if (!peer || !linked) return;
        const std::vector<std::uint8_t> bytes = net::encode(m);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet owns the packet once the send succeeds; after a failure it is still ours to free.
        if (enet_peer_send(peer, reliable ? net::kReliableChannel : net::kStateChannel, packet) != 0)
            enet_packet_destroy(packet);
    }

    // --- connection ------------------------------------------------------------------------

    bool openHost() {
        // The socket outlives finish(), so a later connect reuses it.
        if (host) return true;
        net::ensureEnet();
        // The null address makes it a host that only dials out, and the zeros leave bandwidth
        // unlimited. It has room for a single peer, so an old connection must be reset or closed
        // before the next dial.
        host = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
        if (!host) {
            log("cannot open a network socket");
            return false;
        }
        host->maximumPacketSize = net::kClientMaxPacketBytes;
        return true;
    }

    // Starts an attempt and returns without waiting for the server. True means only that the
    // attempt is under way; its outcome arrives in service() as a connect or disconnect event.
    bool dial() {
        ENetAddress address{};
        address.port = roomPort != 0 ? roomPort : settings.port;
        std::string where = roomPort != 0 ? roomHost : settings.serverHost;
        if (where.empty()) {
            where = "127.0.0.1";
            // Reached on every dial with no host set; ensure() leaves a running server alone.
            // PortTaken is no failure here, as the dial then goes to whoever holds the port.
            if (EmbeddedServer::ensure(settings.port) == EmbeddedServer::Outcome::Started)
                log("started the game's own server on 127.0.0.1:" + std::to_string(settings.port));
        }
        if (enet_address_set_host(&address, where.c_str()) != 0) {
            log("cannot find the server " + where);
            return false;
        }
        peer = enet_host_connect(host, &address, net::kChannelCount, 0);
        if (!peer) {
            log("cannot start a connection to " + where);
            return false;
        }
        // The 0 keeps ENet's default for the retry limit; only the two time bounds come from the
        // settings.
        enet_peer_timeout(peer, 0, settings.timeoutMinMs, settings.timeoutMaxMs);
        log("connecting to " + where + ":" + std::to_string(address.port));
        return true;
    }

    // Begins a new session and refuses while a link, a dial or a reconnect is still there. The
    // game learns of success through onConnectedToMaster, not from the return value.
    bool connect() {
        if (peer || welcomed || reconnecting) return false;
        if (!openHost() || !dial()) return false;
        disconnecting = false;
        // An end still waiting from an earlier disconnect() is dropped; otherwise the next frame
        // would tear down the new attempt.
        finishPending = false;
        if (!serviceObject.alive()) {
            serviceObject = createObject(Multiplayer::kServiceObjectName);
            // It has to survive scene loads, because MultiplayerService disconnects when it is
            // destroyed.
            serviceObject.setPersistent();
            serviceObject.add<MultiplayerService>();
        }
        return true;
    }

    // Introduces the player as soon as ENet is connected. The token goes along only on a
    // reconnect; a handover sends 0 even though the first server's token is still held.
    void onLinked() {
        linked = true;
        send(net::Hello{settings.protocolVersion, settings.applicationId, nickname, reconnecting ? token : 0});
    }

    // Decides what the end of a link leads to, and the order is the rule: a wanted disconnect ends
    // everything, then a handover dials on, then a room with a token is reconnected, and the rest
    // ends. A disconnect() made during a handover therefore wins.
    void onUnlinked() {
        const bool wasWelcomed = welcomed;
        peer = nullptr;
        linked = false;
        welcomed = false;
        if (disconnecting) return finish();
        if (handing == Handing::Leaving) {
            handing = Handing::Dialling;
            // When the dial fails at once, control falls into the Dialling case below and ends
            // there.
            if (dial()) return;
        }
        if (handing == Handing::Dialling) {
            log("could not reach the server of room " + handover.room);
            return finish();
        }
        if (room && token != 0 && settings.reconnectSeconds > 0) {
            if (!reconnecting) {
                reconnecting = true;
                // Set once per loss, so failed attempts do not extend it. With reconnectSeconds at
                // 10 and a loss at 20 s, the deadline is 30 s; an attempt that fails at 25 s is
                // followed by one at 26 s.
                reconnectDeadline = now() + settings.reconnectSeconds;
                log("connection lost; getting back into room " + room->name);
                nextAttempt = now();
            } else {
                nextAttempt = now() + kReconnectRetry;
            }
            return;
        }
        log(wasWelcomed ? "connection lost" : "could not reach the server");
        finish();
    }

    // Leaves a dial in progress alone even past the deadline; if that one fails, the next call
    // gives up.
    void tryReconnect() {
        if (!reconnecting || peer) return;
        if (now() >= reconnectDeadline) {
            log("could not get back into room " + (room ? room->name : std::string()));
            reconnecting = false;
            return finish();
        }
        if (now() >= nextAttempt && !dial()) nextAttempt = now() + kReconnectRetry;
    }

    /// Back to no connection: the room and its objects are gone for this player.
    void finish() {
        // A goodbye that ran out of time still has its peer, which would keep the host's only slot
        // taken.
        if (peer) enet_peer_reset(peer);
        peer = nullptr;
        linked = welcomed = disconnecting = reconnecting = inLobby = false;
        pending = 0;
        token = 0;
        handing = Handing::No;
        roomPort = 0;
        clearRoom();
        // Comes last, so listeners see the cleared state and may call connect() right from the
        // callback.
        dispatch([](MultiplayerCallbacks& l) { l.onDisconnected(); });
    }

    // Destroys the objects in this game only, own ones included, and sends nothing to the server.
    void clearRoom() {
        for (NetObject& o : objects)
            if (o.object.alive()) o.object.destroy();
        objects.clear();
        room.reset();
    }

    // Ends the session from whatever phase it is in. Only an established link gets a goodbye; in
    // the other phases there is no one to tell, and frame() finishes up.
    void disconnect() {
        if (!peer) {
            // Between two reconnect attempts there is no peer, yet the room still has to be
            // cleared and the listeners told.
            if (reconnecting || welcomed) finishPending = true;
            reconnecting = false;
            return;
        }
        if (!linked) {
            // Still dialling: nothing to say goodbye to.
            enet_peer_reset(peer);
            peer = nullptr;
            finishPending = true;
            return;
        }
        if (disconnecting) return;
        disconnecting = true;
        disconnectDeadline = now() + kDisconnectWait;
        // Lets ENet deliver what is already queued before the goodbye. The disconnect event then
        // leads to finish(), or frame() cuts the link at the deadline.
        enet_peer_disconnect_later(peer, kGoodbye);
    }

    // --- messages --------------------------------------------------------------------------

    NetObject* byId(std::uint32_t id) {
        for (NetObject& o : objects)
            if (o.id == id) return &o;
        return nullptr;
    }
    // A dead object matches nothing, so its record can be reached only by id or request.
    NetObject* byObject(ObjectRef object) {
        for (NetObject& o : objects)
            if (o.object == object && object.alive()) return &o;
        return nullptr;
    }
    NetPlayer* player(int actor) {
        if (!room) return nullptr;
        for (NetPlayer& p : room->players)
            if (p.actorNumber == actor) return &p;
        return nullptr;
    }

    // Needs room to be set already: the third field marks the local player by comparing with its
    // actor number.
    NetPlayer toPlayer(const net::PlayerInfo& p) const {
        return {p.actor, p.nickname, room && p.actor == room->actor, p.inactive};
    }

    /// Creates another player's object from its resource; it follows the owner's states, so a
    /// body on it is moved, not simulated.
    void spawnRemote(NetObject& o) {
        TemplateRef tmpl = loadResource(o.resource);
        // Without a template the record stays, with no object. It still takes states, and
        // sceneLoaded() tries the spawn again.
        if (!tmpl) {
            log("no resource named " + o.resource + " for actor " + std::to_string(o.owner) + "'s object");
            return;
        }
        o.object = rh::instantiate(tmpl, o.position, o.rotation);
        if (auto* body = o.object.get<Rigidbody>()) body->type = BodyType::Kinematic;
    }

    // Ignores an id that is already known, so a full list from the server can be run through it
    // after a resume.
    void addRemote(const net::ObjectInfo& info) {
        if (byId(info.id)) return;
        NetObject o;
        o.id = info.id;
        o.owner = info.owner;
        o.resource = info.resource;
        o.position = toVec(info.position);
        o.rotation = toQuat(info.rotation);
        // Stored before the spawn, so the reference to the new object lands in the record that is
        // kept.
        objects.push_back(std::move(o));
        spawnRemote(objects.back());
    }

    // Completes the handshake in one of three ways. A handover shows its ticket, a reconnect
    // settles the old room, and only a fresh connection tells the listeners, so a server change or
    // a short drop does not look like a new login.
    void handle(const net::Welcome& m) {
        token = m.sessionToken;
        welcomed = true;
        if (handing == Handing::Dialling) {
            handing = Handing::No;
            // The request that caused the handover is still counted in pending; the answer to the
            // ticket settles it.
            send(net::JoinWithTicket{handover.room, handover.ticket});
            return;
        }
        if (reconnecting) {
            reconnecting = false;
            // If the seat was kept, the objects stay untouched until RoomJoined with resumed set
            // brings the server's list.
            if (!m.resumed) {
                log("room " + (room ? room->name : std::string()) + " was gone when the connection came back");
                clearRoom();
            }
            return;
        }
        dispatch([](MultiplayerCallbacks& l) { l.onConnectedToMaster(); });
    }

    void handle(const net::Refused& m) {
        log("the server refused the connection: " + m.reason);
        // Also makes onUnlinked finish instead of trying to reconnect.
        disconnecting = true;  // the server closes it; nothing is to be kept
        disconnectDeadline = now() + kDisconnectWait;
    }

    void handle(const net::LobbyJoined&) {
        // The floor matters: a count below 0 would keep isConnectedAndReady() false, since it
        // wants exactly 0.
        pending = std::max(0, pending - 1);
        inLobby = true;
        dispatch([](MultiplayerCallbacks& l) { l.onJoinedLobby(); });
    }

    void handle(const net::RoomList& m) {
        // Each list replaces the one before; nothing is merged.
        rooms.clear();
        for (const auto& r : m.rooms) rooms.push_back({r.name, r.players, r.maxPlayers, r.open, r.visible});
        dispatch([this](MultiplayerCallbacks& l) { l.onRoomListUpdate(rooms); });
    }

    void handle(const net::JoinRandomFailed& m) {
        pending = std::max(0, pending - 1);
        dispatch([&](MultiplayerCallbacks& l) { l.onJoinRandomFailed(m.code, m.message); });
    }

    // Enters a room afresh. The old room is cleared before the new one is set, since clearRoom()
    // resets room, and room is set before the players because toPlayer() reads its actor number.
    // Listeners are called once everything is in place, onCreatedRoom before onJoinedRoom.
    void handle(const net::RoomJoined& m) {
        if (m.resumed) return resume(m);
        pending = std::max(0, pending - 1);
        inLobby = false;
        clearRoom();
        room = Room{m.name, m.maxPlayers, m.actor, {}};
        for (const auto& p : m.players) room->players.push_back(toPlayer(p));
        for (const auto& o : m.objects) addRemote(o);
        if (m.created) dispatch([](MultiplayerCallbacks& l) { l.onCreatedRoom(); });
        dispatch([](MultiplayerCallbacks& l) { l.onJoinedRoom(); });
    }

    /// Back in the room after a drop: the server's list is the truth, and nobody is told again.
    void resume(const net::RoomJoined& m) {
        log("back in room " + m.name + " as actor " + std::to_string(m.actor));
        if (!room) room = Room{m.name, m.maxPlayers, m.actor, {}};
        room->players.clear();
        for (const auto& p : m.players) room->players.push_back(toPlayer(p));
        // Objects the server no longer lists are destroyed here too. Those with id 0 cannot be in
        // its list yet, so they are kept for the new request below.
        std::erase_if(objects, [&](NetObject& o) {
            if (o.id == 0) return false;
            const bool kept =
                std::any_of(m.objects.begin(), m.objects.end(), [&](const net::ObjectInfo& i) { return i.id == o.id; });
            if (!kept && o.object.alive()) o.object.destroy();
            return !kept;
        });
        for (const auto& o : m.objects)
            if (o.owner != room->actor) addRemote(o);
        // Creations that were on their way when the connection dropped are asked for again.
        for (NetObject& o : objects)
            if (o.id == 0 && !o.destroyWhenKnown)
                send(net::CreateObject{o.resource, toNet(o.position), toNet(o.rotation), 0, o.request});
    }

    // Nothing is left to do, because leaveRoom() clears the room without waiting for this answer.
    void handle(const net::RoomLeft&) {}

    void handle(const net::ChatLine& m) {
        dispatch([&](MultiplayerCallbacks& l) { l.onChatLine(m.nickname, m.text); });
    }

    void handle(const net::PlayerEntered& m) {
        if (!room || player(m.player.actor)) return;
        room->players.push_back(toPlayer(m.player));
        // A copy, because a listener may leave the room and empty the list while others are still
        // to be called.
        const NetPlayer p = room->players.back();
        dispatch([&](MultiplayerCallbacks& l) { l.onPlayerEnteredRoom(p); });
    }

    void handle(const net::PlayerLeft& m) {
        NetPlayer* found = player(m.actor);
        if (!found) return;
        // Copied before the erase, which shifts the list under the pointer.
        const NetPlayer p = *found;
        std::erase_if(room->players, [&](const NetPlayer& q) { return q.actorNumber == m.actor; });
        dispatch([&](MultiplayerCallbacks& l) { l.onPlayerLeftRoom(p); });
    }

    void handle(const net::PlayerInactive& m) {
        if (NetPlayer* p = player(m.actor)) p->isInactive = true;
    }
    void handle(const net::PlayerActive& m) {
        if (NetPlayer* p = player(m.actor)) p->isInactive = false;
    }

    // A request number other than 0 answers a creation made here and gives its record the id. With
    // 0 it announces an object that someone else made.
    void handle(const net::ObjectCreated& m) {
        if (!room) return;
        if (m.request != 0) {
            for (NetObject& o : objects) {
                // Only a record still waiting for its id may match; an answer that fits none is
                // dropped.
                if (o.request != m.request || o.id != 0) continue;
                o.id = m.object.id;
                // The object went away while the answer was under way, so the server is told to
                // remove it now that it has a name.
                if (o.destroyWhenKnown || !o.object.alive()) {
                    send(net::DestroyObject{o.id});
                    // The id is copied because o lies in the list being erased from, where records
                    // move.
                    const std::uint32_t gone = o.id;
                    std::erase_if(objects, [gone](const NetObject& x) { return x.id == gone; });
                }
                return;
            }
            return;
        }
        if (m.object.owner != room->actor) addRemote(m.object);
    }

    void handle(const net::ObjectDestroyed& m) {
        NetObject* o = byId(m.id);
        if (!o) return;
        if (o->object.alive()) o->object.destroy();
        std::erase_if(objects, [&](const NetObject& x) { return x.id == m.id; });
    }

    void handle(const net::ObjectStateRelay& m) {
        NetObject* o = byId(m.state.id);
        // States count only from the object's recorded owner, and those for own objects are
        // ignored, so nobody else can move what this player controls.
        if (!o || o->owner != m.owner || !room || o->owner == room->actor) return;
        // The time is the sender's, in seconds: 12345 ms becomes 12.345. The arrival time on the
        // local clock is passed separately, as the two clocks start at different moments.
        const StateSample s{m.state.timeMs / 1000.0, toVec(m.state.position), toQuat(m.state.rotation),
                            toVec(m.state.velocity)};
        o->states.push(s, now());
        // Keeps the last placement current, which is where sceneLoaded() puts the object again.
        o->position = s.position;
        o->rotation = s.rotation;
        o->flags = m.state.flags;
    }

    // Splits the address at its last colon: "host:7777" gives the name "host" and port 7777. With
    // no colon, no digits or a number too big for an int the port stays 0, and "host:70000"
    // exceeds 65535; both are turned down and the request counts as answered.
    void handle(const net::Handover& m) {
        const auto colon = m.address.rfind(':');
        int port = 0;
        if (colon != std::string::npos) {
            const char* digits = m.address.c_str() + colon + 1;
            std::from_chars(digits, m.address.c_str() + m.address.size(), port);
        }
        if (handing != Handing::No || !peer || port <= 0 || port > 65535) {
            log("cannot follow the server to " + m.address);
            pending = std::max(0, pending - 1);
            return;
        }
        log("room " + m.room + " is on " + m.address + "; going there");
        handover = m;
        roomHost = m.address.substr(0, colon);
        roomPort = static_cast<std::uint16_t>(port);
        handing = Handing::Leaving;
        inLobby = false;
        // The next step is in onUnlinked, which dials roomHost once this goodbye is through.
        enet_peer_disconnect_later(peer, kGoodbye);
    }

    void handle(const net::OperationFailed& m) {
        log("the server refused to " + m.operation + ": " + m.reason);
        // These operations have a counted request behind them. The ticket is not counted when
        // sent, but it carries on the join that led to the handover.
        if (m.operation == "join lobby" || m.operation == "join random" || m.operation == "join or create" ||
            m.operation == "join with ticket")
            pending = std::max(0, pending - 1);
        if (m.request != 0)
            std::erase_if(objects, [&](const NetObject& o) { return o.id == 0 && o.request == m.request; });
    }

    void receive(const ENetPacket& packet) {
        auto message = net::decodeServer(std::span<const std::uint8_t>(packet.data, packet.dataLength));
        if (!message) {
            // Only the first is logged, so a bad stream cannot flood the log; the count goes on.
            if (malformed++ == 0) log("dropped a malformed message from the server");
            return;
        }
        // Picks the handle overload for the message's type, so a new message type needs its own
        // overload to compile.
        std::visit([this](const auto& m) { handle(m); }, *message);
    }

    // --- every frame -----------------------------------------------------------------------

    void service() {
        if (!host) return;
        ENetEvent event;
        // With a timeout of 0 this takes what has arrived and never holds up the frame.
        while (host && enet_host_service(host, &event, 0) > 0) {
            if (event.peer != peer) {
                // A connection given up on already (a reset or replaced peer).
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
                continue;
            }
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    onLinked();
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    receive(*event.packet);
                    // ENet hands a received packet over to the caller, so it is freed here, after
                    // receive() has read its bytes.
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    onUnlinked();
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
    }

    // Sends the placement of each living own object that has an id, at most once per interval.
    // While the link is down the room may remain, but nothing is sent.
    void sendStates() {
        if (!room || !welcomed) return;
        const double t = now();
        if (t - lastStateSent < kStateInterval) return;
        lastStateSent = t;
        const auto timeMs = static_cast<std::uint32_t>(t * 1000.0);
        for (NetObject& o : objects) {
            if (o.owner != room->actor || o.id == 0 || !o.object.alive()) continue;
            // Remembered as well as sent, so a creation asked for again or a later lookup works
            // from a recent placement.
            o.position = o.object.position();
            o.rotation = o.object.rotation();
            Vec3 velocity;
            if (auto* body = o.object.get<Rigidbody>()) velocity = body->velocity();
            // Sent unreliably: the next state replaces a lost one, and a resend would only arrive
            // late.
            send(net::ObjectState{o.id, timeMs, toNet(o.position), toNet(o.rotation), toNet(velocity), o.flags}, false);
        }
    }

    // Moves the other players' objects to where their buffered states put them now. An object
    // without any state stays where it was spawned.
    void drawRemotes() {
        if (!room) return;
        const double t = now();
        for (NetObject& o : objects) {
            if (o.owner == room->actor || !o.object.alive() || o.states.empty()) continue;
            const NetPlayer* p = player(o.owner);
            const auto s = o.states.at(t, p && p->isInactive);
            if (!s) continue;
            o.object.setPosition(s->position);
            o.object.setRotation(s->rotation);
        }
    }
};

// Needs a running engine, since Impl keeps a reference to it for its whole life.
MultiplayerClient::MultiplayerClient() {
    Engine* engine = Engine::current();
    assert(engine && "the multiplayer client is made by a running engine");
    impl_ = std::make_unique<Impl>(*engine);
}

MultiplayerClient::~MultiplayerClient() = default;

// Modules belong to the current engine, so no other may be passed. The cast to void keeps the
// parameter used in builds where assert is compiled out.
MultiplayerClient& MultiplayerClient::of(Engine& engine) {
    assert(&engine == Engine::current());
    (void)engine;
    return EngineModules::get<MultiplayerClient>();
}

// Looks the client up without going through EngineModules::get, and gives null when no engine is
// running.
MultiplayerClient* MultiplayerClient::current() {
    Engine* engine = Engine::current();
    return engine ? static_cast<MultiplayerClient*>(engine->ownedModule(typeid(MultiplayerClient))) : nullptr;
}

// Takes effect where the values are next read: host, port and timeouts at the next dial,
// reconnectSeconds when a link is lost.
void MultiplayerClient::setSettings(MultiplayerSettings settings) {
    impl_->settings = std::move(settings);
}
const MultiplayerSettings& MultiplayerClient::settings() const {
    return impl_->settings;
}

// The order matters. Events are handled first, then a requested or overdue end, then a new dial;
// states go out and remote objects move only after that, on the state the events left.
void MultiplayerClient::frame(float) {
    Impl& m = *impl_;
    for (const std::string& line : EmbeddedServer::takeLog()) m.engine.log().line(line);
    m.service();
    if (m.finishPending) {
        // Cleared before finish(), so a disconnect() made by a listener can set it again for the
        // next frame.
        m.finishPending = false;
        m.finish();
    }
    if (m.disconnecting && m.peer && m.now() >= m.disconnectDeadline) m.finish();
    m.tryReconnect();
    m.sendStates();
    m.drawRemotes();
    // Sends what was queued in this frame now instead of at the next service call.
    if (m.host) enet_host_flush(m.host);
}

void MultiplayerClient::sceneLoaded(int) {
    Impl& m = *impl_;
    if (!m.room) return;
    // The scene took the objects with it: the player's own go for everyone, the others' are
    // made again where they were last seen.
    std::erase_if(m.objects, [&](NetObject& o) {
        if (o.object.alive() || o.owner != m.room->actor) return false;
        if (o.id != 0) {
            m.send(net::DestroyObject{o.id});
            return true;
        }
        // There is no id to name in a message yet, so ObjectCreated sends the removal later.
        o.destroyWhenKnown = true;
        return false;
    });
    for (NetObject& o : m.objects)
        if (o.owner != m.room->actor && !o.object.alive()) m.spawnRemote(o);
}

const std::string& MultiplayerClient::nickname() const {
    return impl_->nickname;
}

// Before a connection the name is only stored and goes out with Hello; once welcomed, the server
// is told at once.
void MultiplayerClient::setNickname(std::string_view nickname) {
    impl_->nickname = std::string(nickname);
    if (impl_->welcomed) impl_->send(net::SetNickname{impl_->nickname});
}

bool MultiplayerClient::isConnected() const {
    return impl_->peer && impl_->linked && impl_->welcomed;
}

// Stricter than isConnected(): it stays false while a lobby or room request is unanswered, which
// includes a handover on its way.
bool MultiplayerClient::isConnectedAndReady() const {
    const Impl& m = *impl_;
    return isConnected() && !m.disconnecting && !m.reconnecting && m.pending == 0;
}

bool MultiplayerClient::connectUsingSettings() {
    return impl_->connect();
}
ObjectRef MultiplayerClient::serviceObject() const {
    return impl_->serviceObject.alive() ? impl_->serviceObject : ObjectRef();
}

// True means the request was sent, not that the lobby was joined; onJoinedLobby tells that.
// Refused inside a room.
bool MultiplayerClient::joinLobby() {
    Impl& m = *impl_;
    if (!isConnected() || m.room || m.disconnecting) return false;
    ++m.pending;
    m.send(net::JoinLobby{});
    return true;
}

// Takes effect here at once and is not counted in pending.
bool MultiplayerClient::leaveLobby() {
    Impl& m = *impl_;
    if (!m.inLobby) return false;
    m.inLobby = false;
    m.send(net::LeaveLobby{});
    return true;
}

bool MultiplayerClient::inLobby() const {
    return impl_->inLobby;
}
std::vector<NetRoomInfo> MultiplayerClient::roomList() const {
    return impl_->rooms;
}

bool MultiplayerClient::sendChat(std::string_view text) {
    Impl& m = *impl_;
    if (!isConnected() || (!m.inLobby && !m.room)) return false;
    m.send(net::Chat{std::string(text)});
    return true;
}

bool MultiplayerClient::joinRandomRoom() {
    Impl& m = *impl_;
    if (!isConnected() || m.room || m.disconnecting) return false;
    ++m.pending;
    m.send(net::JoinRandom{});
    return true;
}

bool MultiplayerClient::joinOrCreateRoom(std::string_view name, const RoomOptions& options) {
    Impl& m = *impl_;
    if (!isConnected() || m.room || m.disconnecting) return false;
    ++m.pending;
    // Brings the player limit into range: 0 becomes 1, and anything above kMaxRoomPlayers becomes
    // that maximum.
    m.send(net::JoinOrCreate{std::string(name), std::clamp(options.maxPlayers, 1, net::kMaxRoomPlayers), options.isOpen,
                             options.isVisible});
    return true;
}

// Clears the room here without waiting for the server, so inRoom() is false on return and the
// game's objects of that room, own ones too, are destroyed.
bool MultiplayerClient::leaveRoom(bool becomeInactive) {
    Impl& m = *impl_;
    if (!m.room) return false;
    m.send(net::LeaveRoom{becomeInactive});
    m.clearRoom();
    return true;
}

void MultiplayerClient::disconnect() {
    impl_->disconnect();
}
bool MultiplayerClient::inRoom() const {
    return impl_->room.has_value();
}
std::string MultiplayerClient::roomName() const {
    return impl_->room ? impl_->room->name : std::string();
}
int MultiplayerClient::playerCount() const {
    return impl_->room ? static_cast<int>(impl_->room->players.size()) : 0;
}
int MultiplayerClient::maxPlayers() const {
    return impl_->room ? impl_->room->maxPlayers : 0;
}
int MultiplayerClient::localActorNumber() const {
    return impl_->room ? impl_->room->actor : 0;
}
std::vector<NetPlayer> MultiplayerClient::players() const {
    return impl_->room ? impl_->room->players : std::vector<NetPlayer>();
}

// Creates the object here at once and asks the server to make it known to the others. Until the
// answer comes networkId() gives 0 and no states are sent. Returns an empty reference outside a
// room, while disconnected or when the resource is missing.
ObjectRef MultiplayerClient::instantiate(std::string_view resourcePath, Vec3 position, Quat rotation, int group) {
    Impl& m = *impl_;
    if (!m.room || !isConnected()) {
        m.log("cannot create " + std::string(resourcePath) + " outside a room");
        return {};
    }
    TemplateRef tmpl = loadResource(resourcePath);
    if (!tmpl) {
        m.log("no resource named " + std::string(resourcePath));
        return {};
    }
    NetObject o;
    o.request = m.nextRequest++;
    // After the counter wraps, 0 is skipped because it means no request.
    if (m.nextRequest == 0) m.nextRequest = 1;
    o.owner = m.room->actor;
    o.resource = std::string(resourcePath);
    o.position = position;
    o.rotation = rotation;
    o.object = rh::instantiate(tmpl, position, rotation);
    m.send(net::CreateObject{o.resource, toNet(position), toNet(rotation), group, o.request});
    ObjectRef made = o.object;
    m.objects.push_back(std::move(o));
    return made;
}

// Only the owner may destroy a network object; other calls are logged and change nothing.
void MultiplayerClient::destroy(ObjectRef object) {
    Impl& m = *impl_;
    NetObject* o = m.byObject(object);
    if (!o) {
        m.log("cannot destroy " + object.name() + ": it is not a network object");
        return;
    }
    if (!m.room || o->owner != m.room->actor) {
        m.log("cannot destroy " + object.name() + ": it belongs to actor " + std::to_string(o->owner));
        return;
    }
    object.destroy();
    // The record must stay until the server names the object, or the answer would find nothing to
    // remove.
    if (o->id == 0) {
        o->destroyWhenKnown = true;
        return;
    }
    m.send(net::DestroyObject{o->id});
    // Copied first, as the erase moves the record that o points at.
    const std::uint32_t id = o->id;
    std::erase_if(m.objects, [id](const NetObject& x) { return x.id == id; });
}

int MultiplayerClient::ownerOf(ObjectRef object) const {
    const NetObject* o = impl_->byObject(object);
    return o ? o->owner : 0;
}

// Goes out with the object's next state. On another player's object the value lasts only until the
// next relayed state.
void MultiplayerClient::setStateFlags(ObjectRef object, std::uint32_t flags) {
    if (NetObject* o = impl_->byObject(object)) o->flags = flags;
}

std::uint32_t MultiplayerClient::stateFlags(ObjectRef object) const {
    const NetObject* o = impl_->byObject(object);
    return o ? o->flags : 0;
}

// The pointer is not owned, so a listener must remove itself before it is destroyed. One added
// twice is called twice.
void MultiplayerClient::addListener(MultiplayerCallbacks* listener) {
    impl_->listeners.push_back(listener);
}
// Removes every entry of the listener; a dispatch under way skips it from then on.
void MultiplayerClient::removeListener(MultiplayerCallbacks* listener) {
    std::erase(impl_->listeners, listener);
}

std::uint32_t MultiplayerClient::networkId(ObjectRef object) const {
    const NetObject* o = impl_->byObject(object);
    return o ? o->id : 0;
}

// Counts over the client's whole life, as finish() does not reset it.
std::uint64_t MultiplayerClient::malformedFromServer() const {
    return impl_->malformed;
}

// Resetting a peer raises no local event and tells the server nothing, so onUnlinked is called by
// hand and takes the same path as a real loss.
void MultiplayerClient::simulateConnectionLoss() {
    Impl& m = *impl_;
    if (!m.peer) return;
    enet_peer_reset(m.peer);
    m.onUnlinked();
}

// Ties the session to the service object: destroying it disconnects. The client may already be
// gone, hence the null check.
void MultiplayerService::onDestroyed() {
    if (MultiplayerClient* client = MultiplayerClient::current()) client->disconnect();
}

}  // namespace rh
