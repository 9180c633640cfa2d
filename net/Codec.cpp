/*
 * Turns client and server messages into FlatBuffers packets and back. Encoding picks the builder
 * function for the message's type, fills a builder the thread reuses and copies the finished bytes
 * out. Decoding verifies the whole buffer before any field is read, then copies the body into
 * plain structs and answers nothing if a value is out of bounds. The encoder does not apply the
 * decoder's limits, so a message can be encoded here and still be refused by the receiver.
 */
#include "net/Codec.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "net/Limits.h"
#include "net/Names.h"
#include "net/Protocol_generated.h"

namespace rh::net {
namespace {

namespace w = wire;
using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// A raw name may be longer than the limit (the server trims it), but not without bound.
constexpr std::size_t kMaxRawNameBytes = 4 * kMaxNameBytes;
// One limit serves both directions, because decodeClient and decodeServer share verified().
constexpr std::size_t kMaxMessageBytes = kClientMaxPacketBytes;

// Joins a set of lambdas into one object with all their call operators, so std::visit picks the
// lambda by message type. There is no catch-all lambda in the visitors below, so a message type
// added to a variant does not compile until it has its own.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the lambda types, which have no names to write out, be deduced from the braces.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

w::Vec3f toWire(Vec3 v) {
    return {v.x, v.y, v.z};
}
w::Quatf toWire(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// --- encoding -------------------------------------------------------------------------------

Offset<w::PlayerInfo> build(FlatBufferBuilder& b, const PlayerInfo& p) {
    // FlatBuffers does not allow a string to be created while a table is being built. Creating it
    // in the argument list is fine, since arguments are evaluated before the function starts its
    // table.
    return w::CreatePlayerInfo(b, p.actor, b.CreateString(p.nickname), p.inactive);
}

Offset<w::ObjectInfo> build(FlatBufferBuilder& b, const ObjectInfo& o) {
    // Vectors and quaternions are wire structs stored inside the table. The create call copies
    // them, so pointers to locals are enough as long as the locals live until that call returns.
    const w::Vec3f position = toWire(o.position);
    const w::Quatf rotation = toWire(o.rotation);
    return w::CreateObjectInfo(b, o.id, o.owner, b.CreateString(o.resource), &position, &rotation);
}

Offset<w::ObjectState> build(FlatBufferBuilder& b, const ObjectState& s) {
    const w::Vec3f position = toWire(s.position), velocity = toWire(s.velocity);
    const w::Quatf rotation = toWire(s.rotation);
    return w::CreateObjectState(b, s.id, s.timeMs, &position, &rotation, &velocity, s.flags);
}

// Writes the identifier that verified() looks for and returns a copy of the bytes. The copy is
// needed because the builder's memory is used again by the thread's next message. The type and
// body have to belong together; nothing here compares them.
std::vector<std::uint8_t> finish(FlatBufferBuilder& b, w::Body type, Offset<void> body) {
    b.Finish(w::CreateMessage(b, type, body), w::MessageIdentifier());
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// Each branch returns the body's kind next to its table, so the two are chosen in one place. The
// return types are written out because std::visit needs the same type from all branches, and
// Union() drops the table's own type for that purpose.
std::pair<w::Body, Offset<void>> buildBody(FlatBufferBuilder& b, const ClientMessage& message) {
    return std::visit(
        Overloaded{
            [&](const Hello& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::Hello, w::CreateHello(b, m.protocol, b.CreateString(m.applicationId),
                                                       b.CreateString(m.nickname), m.resumeToken)
                                            .Union()};
            },
            [&](const SetNickname& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::SetNickname, w::CreateSetNickname(b, b.CreateString(m.nickname)).Union()};
            },
            [&](const JoinLobby&) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::JoinLobby, w::CreateJoinLobby(b).Union()};
            },
            [&](const LeaveLobby&) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::LeaveLobby, w::CreateLeaveLobby(b).Union()};
            },
            [&](const JoinRandom&) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::JoinRandom, w::CreateJoinRandom(b).Union()};
            },
            [&](const JoinOrCreate& m) -> std::pair<w::Body, Offset<void>> {
                // The wire field is one byte. Clamping sends 300 as 255 and -1 as 0, where a bare
                // cast would turn them into 44 and 255.
                const auto players = static_cast<std::uint8_t>(std::clamp(m.maxPlayers, 0, 255));
                return {w::Body::JoinOrCreate,
                        w::CreateJoinOrCreate(b, b.CreateString(m.name), players, m.open, m.visible).Union()};
            },
            [&](const LeaveRoom& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::LeaveRoom, w::CreateLeaveRoom(b, m.inactive).Union()};
            },
            [&](const CreateObject& m) -> std::pair<w::Body, Offset<void>> {
                const w::Vec3f position = toWire(m.position);
                const w::Quatf rotation = toWire(m.rotation);
                // Clamped for the same reason: group 256 would otherwise arrive as 0.
                const auto group = static_cast<std::uint8_t>(std::clamp(m.group, 0, 255));
                return {w::Body::CreateObject,
                        w::CreateCreateObject(b, b.CreateString(m.resource), &position, &rotation, group, m.request)
                            .Union()};
            },
            [&](const DestroyObject& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::DestroyObject, w::CreateDestroyObject(b, m.id).Union()};
            },
            [&](const ObjectState& m) -> std::pair<w::Body, Offset<void>> {
                // The same build() also fills the state nested in ObjectStateRelay, so a new state
                // field is added in one place for both directions.
                return {w::Body::ObjectState, build(b, m).Union()};
            },
            [&](const Chat& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::Chat, w::CreateChat(b, b.CreateString(m.text)).Union()};
            },
            [&](const JoinWithTicket& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::JoinWithTicket,
                        w::CreateJoinWithTicket(b, b.CreateString(m.room), b.CreateString(m.ticket)).Union()};
            },
        },
        message);
}

std::pair<w::Body, Offset<void>> buildBody(FlatBufferBuilder& b, const ServerMessage& message) {
    return std::visit(
        Overloaded{
            [&](const Welcome& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::Welcome, w::CreateWelcome(b, m.sessionToken, m.resumed).Union()};
            },
            [&](const Refused& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::Refused, w::CreateRefused(b, b.CreateString(m.reason)).Union()};
            },
            [&](const LobbyJoined&) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::LobbyJoined, w::CreateLobbyJoined(b).Union()};
            },
            [&](const RoomList& m) -> std::pair<w::Body, Offset<void>> {
                std::vector<Offset<w::RoomInfo>> rooms;
                // The room tables are finished first and their offsets collected, because a vector
                // cannot be started while its elements are still being built. The player counts
                // are cast without a clamp, so they have to lie within 0 to 255 already.
                for (const RoomInfo& r : m.rooms)
                    rooms.push_back(w::CreateRoomInfo(b, b.CreateString(r.name), static_cast<std::uint8_t>(r.players),
                                                      static_cast<std::uint8_t>(r.maxPlayers), r.open, r.visible));
                return {w::Body::RoomList, w::CreateRoomList(b, b.CreateVector(rooms)).Union()};
            },
            [&](const JoinRandomFailed& m) -> std::pair<w::Body, Offset<void>> {
                return {
                    w::Body::JoinRandomFailed,
                    w::CreateJoinRandomFailed(b, static_cast<std::int16_t>(m.code), b.CreateString(m.message)).Union()};
            },
            [&](const RoomJoined& m) -> std::pair<w::Body, Offset<void>> {
                // Players and objects follow the same order as the room list: all tables first,
                // then the two vectors, then the message that refers to them.
                std::vector<Offset<w::PlayerInfo>> players;
                for (const PlayerInfo& p : m.players) players.push_back(build(b, p));
                std::vector<Offset<w::ObjectInfo>> objects;
                for (const ObjectInfo& o : m.objects) objects.push_back(build(b, o));
                return {w::Body::RoomJoined,
                        w::CreateRoomJoined(b, b.CreateString(m.name), m.actor, static_cast<std::uint8_t>(m.maxPlayers),
                                            m.open, m.visible, m.created, m.resumed, b.CreateVector(players),
                                            b.CreateVector(objects))
                            .Union()};
            },
            [&](const RoomLeft&) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::RoomLeft, w::CreateRoomLeft(b).Union()};
            },
            [&](const PlayerEntered& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::PlayerEntered, w::CreatePlayerEntered(b, build(b, m.player)).Union()};
            },
            [&](const PlayerLeft& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::PlayerLeft, w::CreatePlayerLeft(b, m.actor).Union()};
            },
            [&](const PlayerInactive& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::PlayerInactive, w::CreatePlayerInactive(b, m.actor).Union()};
            },
            [&](const PlayerActive& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::PlayerActive, w::CreatePlayerActive(b, m.actor).Union()};
            },
            [&](const ObjectCreated& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::ObjectCreated, w::CreateObjectCreated(b, build(b, m.object), m.request).Union()};
            },
            [&](const ObjectDestroyed& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::ObjectDestroyed, w::CreateObjectDestroyed(b, m.id).Union()};
            },
            [&](const ObjectStateRelay& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::ObjectStateRelay, w::CreateObjectStateRelay(b, m.owner, build(b, m.state)).Union()};
            },
            [&](const OperationFailed& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::OperationFailed,
                        w::CreateOperationFailed(b, b.CreateString(m.operation), b.CreateString(m.reason), m.request)
                            .Union()};
            },
            [&](const ChatLine& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::ChatLine,
                        w::CreateChatLine(b, b.CreateString(m.nickname), b.CreateString(m.text)).Union()};
            },
            [&](const Handover& m) -> std::pair<w::Body, Offset<void>> {
                return {w::Body::Handover, w::CreateHandover(b, b.CreateString(m.room), b.CreateString(m.address),
                                                             b.CreateString(m.ticket))
                                               .Union()};
            },
        },
        message);
}

template <class Message>
std::vector<std::uint8_t> encodeAny(const Message& message) {
    // One builder per thread needs no lock and spares an allocation for most of the work: Clear()
    // drops the last message but keeps the memory. The 256 bytes are a starting size, and the
    // builder grows when a message needs more. Without Clear() the builder would still hold the
    // finished message before this one.
    thread_local FlatBufferBuilder builder(256);
    builder.Clear();
    const auto [type, body] = buildBody(builder, message);
    return finish(builder, type, body);
}

// --- decoding: every reader answers nothing for a value out of bounds ---------------------

std::optional<std::string> text(const flatbuffers::String* s, std::size_t maxBytes) {
    // An absent string reads as an empty one, so callers that need content test for empty
    // themselves.
    if (!s) return std::string();
    // The limit counts bytes, not characters, and is tested before anything is copied.
    if (s->size() > maxBytes) return std::nullopt;
    // The length is passed along, so a zero byte inside the string does not cut it short.
    std::string out(s->c_str(), s->size());
    if (!validUtf8(out)) return std::nullopt;
    return out;
}

/// A name as sent, bounded but not yet judged: the server trims it or refuses it with a reason.
std::optional<std::string> rawName(const flatbuffers::String* s) {
    if (!s) return std::string();
    // Unlike text(), this does not check for UTF-8, so whoever takes a raw name cannot count on
    // valid text.
    if (s->size() > kMaxRawNameBytes) return std::nullopt;
    return std::string(s->c_str(), s->size());
}

bool finite(float v) {
    return std::isfinite(v);
}

std::optional<Vec3> position(const w::Vec3f* v) {
    // An absent position becomes the default vector and is not an error.
    if (!v) return Vec3{};
    const Vec3 out{v->x(), v->y(), v->z()};
    for (float c : {out.x, out.y, out.z})
        if (!finite(c) || std::fabs(c) > kMaxCoordinate) return std::nullopt;
    return out;
}

std::optional<Vec3> velocity(const w::Vec3f* v) {
    constexpr float kMaxSpeed = 1000.0f;  // m/s: anything faster is not a car
    if (!v) return Vec3{};
    const Vec3 out{v->x(), v->y(), v->z()};
    for (float c : {out.x, out.y, out.z})
        if (!finite(c) || std::fabs(c) > kMaxSpeed) return std::nullopt;
    return out;
}

/// A unit rotation: a zero or non-finite quaternion is refused, any other is normalised.
std::optional<Quat> rotation(const w::Quatf* q) {
    if (!q) return Quat{};
    const float x = q->x(), y = q->y(), z = q->z(), qw = q->w();
    if (!finite(x) || !finite(y) || !finite(z) || !finite(qw)) return std::nullopt;
    // Finite parts can still overflow when squared: 1e20 squared exceeds the float range and makes
    // n infinite, which is why n is tested again below.
    const float n = std::sqrt(x * x + y * y + z * z + qw * qw);
    // A length of 0.001 or less is refused, as dividing by it would give no dependable direction.
    // A quaternion such as (0, 0, 0, 2) passes and comes out as (0, 0, 0, 1).
    if (!(n > 1e-3f) || !std::isfinite(n)) return std::nullopt;
    if (std::fabs(n - 1.0f) < 1e-5f) return Quat{x, y, z, qw};  // unit already: read back as sent
    return Quat{x / n, y / n, z / n, qw / n};
}

bool actorNumber(int actor) {
    // Numbering starts at 1, so zero and negative numbers stand for no player.
    return actor >= 1;
}

std::optional<ObjectState> state(const w::ObjectState* s) {
    // The pointer is null when a relay arrives without its nested state. Id 0 is refused wherever
    // an object id is read.
    if (!s || s->id() == 0) return std::nullopt;
    const auto p = position(s->position());
    const auto r = rotation(s->rotation());
    const auto v = velocity(s->velocity());
    // One bad part refuses the whole state, so a receiver does not get a new position with a
    // missing rotation. The time and flags are handed on as sent.
    if (!p || !r || !v) return std::nullopt;
    return ObjectState{s->id(), s->time_ms(), *p, *r, *v, s->flags()};
}

std::optional<PlayerInfo> player(const w::PlayerInfo* p) {
    if (!p || !actorNumber(p->actor())) return std::nullopt;
    // A player's name here comes from the server, so it is held to the real name limit and must be
    // valid UTF-8. An empty nickname is accepted.
    auto nick = text(p->nickname(), kMaxNameBytes);
    if (!nick) return std::nullopt;
    return PlayerInfo{p->actor(), std::move(*nick), p->inactive()};
}

std::optional<ObjectInfo> object(const w::ObjectInfo* o) {
    if (!o || o->id() == 0 || !actorNumber(o->owner())) return std::nullopt;
    auto resource = text(o->resource(), kMaxResourcePathBytes);
    const auto p = position(o->position());
    const auto r = rotation(o->rotation());
    // An empty resource path is refused, because it names nothing to create; an absent position or
    // rotation just takes its default.
    if (!resource || resource->empty() || !p || !r) return std::nullopt;
    return ObjectInfo{o->id(), o->owner(), std::move(*resource), *p, *r};
}

bool roomSize(int players) {
    return players >= 1 && players <= kMaxRoomPlayers;
}

const w::Message* verified(std::span<const std::uint8_t> packet) {
    // The first 8 bytes hold the root offset and the 4-byte identifier, so anything shorter has to
    // be turned away before the identifier is read on the next line.
    if (packet.size() < 8 || packet.size() > kMaxMessageBytes) return nullptr;
    if (!flatbuffers::BufferHasIdentifier(packet.data(), w::MessageIdentifier())) return nullptr;
    // Depth and table bounds keep a hostile buffer from making verification itself costly.
    flatbuffers::Verifier verifier(packet.data(), packet.size(), /*max_depth=*/8, /*max_tables=*/1024);
    // This checks structure: offsets, strings and tables lie inside the buffer. It says nothing
    // about the values, which the readers judge afterwards.
    if (!w::VerifyMessageBuffer(verifier)) return nullptr;
    // The result points into the packet and copies nothing, so the packet has to outlive it.
    return w::GetMessage(packet.data());
}

std::optional<ClientMessage> readClient(const w::Message& m) {
    // The verifier takes a union whose kind is set but whose table is absent.
    if (!m.body()) return std::nullopt;
    // The body is known to be present from here on, so the cases use their tables without a null
    // test of their own. Nested tables and strings can still be absent, and the helper readers
    // deal with those.
    switch (m.body_type()) {
        case w::Body::Hello: {
            const auto* h = m.body_as_Hello();
            // The application id has to be valid text within its limit, while the nickname is only
            // bounded. The protocol number is handed on for the receiver to compare.
            auto app = text(h->app_id(), kMaxApplicationIdBytes);
            auto nick = rawName(h->nickname());
            if (!app || !nick) return std::nullopt;
            return Hello{h->protocol(), std::move(*app), std::move(*nick), h->resume_token()};
        }
        case w::Body::SetNickname: {
            auto nick = rawName(m.body_as_SetNickname()->nickname());
            if (!nick) return std::nullopt;
            return SetNickname{std::move(*nick)};
        }
        case w::Body::JoinLobby:
            return JoinLobby{};
        case w::Body::LeaveLobby:
            return LeaveLobby{};
        case w::Body::JoinRandom:
            return JoinRandom{};
        case w::Body::JoinOrCreate: {
            const auto* j = m.body_as_JoinOrCreate();
            auto name = rawName(j->name());
            if (!name) return std::nullopt;
            // The player count is passed on as sent, so a value that roomSize() would refuse can
            // reach the receiver.
            return JoinOrCreate{std::move(*name), j->max_players(), j->open(), j->visible()};
        }
        case w::Body::LeaveRoom:
            return LeaveRoom{m.body_as_LeaveRoom()->inactive()};
        case w::Body::CreateObject: {
            const auto* c = m.body_as_CreateObject();
            auto resource = text(c->resource(), kMaxResourcePathBytes);
            const auto p = position(c->position());
            const auto r = rotation(c->rotation());
            if (!resource || resource->empty() || !p || !r) return std::nullopt;
            return CreateObject{std::move(*resource), *p, *r, c->group(), c->request()};
        }
        case w::Body::DestroyObject: {
            const std::uint32_t id = m.body_as_DestroyObject()->id();
            if (id == 0) return std::nullopt;
            return DestroyObject{id};
        }
        case w::Body::ObjectState: {
            auto s = state(m.body_as_ObjectState());
            if (!s) return std::nullopt;
            return *s;
        }
        case w::Body::Chat: {
            const auto* t = m.body_as_Chat()->text();
            // Chat is treated like a raw name: up to four times the limit and no UTF-8 check.
            // ChatLine, the way back, is read with the strict limit, so longer or malformed text
            // has to be dealt with before it is relayed or clients drop the line.
            if (t && t->size() > 4 * kMaxChatBytes) return std::nullopt;
            return Chat{t ? std::string(t->c_str(), t->size()) : std::string()};
        }
        case w::Body::JoinWithTicket: {
            const auto* j = m.body_as_JoinWithTicket();
            auto room = rawName(j->room());
            // The ticket is read strictly, since it is not something to trim. An empty one passes
            // here, whereas Handover refuses it.
            auto ticket = text(j->ticket(), kMaxTicketBytes);
            if (!room || !ticket) return std::nullopt;
            return JoinWithTicket{std::move(*room), std::move(*ticket)};
        }
        default:
            return std::nullopt;  // a server message, or a body this side does not know
    }
}

// Reads what a server sends, with strict limits throughout. A single bad entry in a list refuses
// the whole message, so the caller does not have to handle a partly filled one.
std::optional<ServerMessage> readServer(const w::Message& m) {
    if (!m.body()) return std::nullopt;
    switch (m.body_type()) {
        case w::Body::Welcome: {
            const auto* wm = m.body_as_Welcome();
            if (wm->session_token() == 0) return std::nullopt;
            return Welcome{wm->session_token(), wm->resumed()};
        }
        case w::Body::Refused: {
            auto reason = text(m.body_as_Refused()->reason(), kMaxReasonBytes);
            if (!reason) return std::nullopt;
            return Refused{std::move(*reason)};
        }
        case w::Body::LobbyJoined:
            return LobbyJoined{};
        case w::Body::RoomList: {
            RoomList out;
            // An absent list is read as an empty one and still gives a valid message.
            if (const auto* rooms = m.body_as_RoomList()->rooms()) {
                // The length is tested before the loop, so an overlong list costs no copying.
                if (rooms->size() > kMaxListedRooms) return std::nullopt;
                for (const w::RoomInfo* r : *rooms) {
                    auto name = text(r->name(), kMaxNameBytes);
                    // A full room, 4 of 4, passes; 5 of 4 is refused, as is a room whose maximum
                    // lies outside the allowed range.
                    if (!name || !roomSize(r->max_players()) || r->players() > r->max_players()) return std::nullopt;
                    out.rooms.push_back({std::move(*name), r->players(), r->max_players(), r->open(), r->visible()});
                }
            }
            return out;
        }
        case w::Body::JoinRandomFailed: {
            const auto* f = m.body_as_JoinRandomFailed();
            auto message = text(f->message(), kMaxReasonBytes);
            if (!message) return std::nullopt;
            return JoinRandomFailed{f->code(), std::move(*message)};
        }
        case w::Body::RoomJoined: {
            const auto* j = m.body_as_RoomJoined();
            auto name = text(j->name(), kMaxNameBytes);
            if (!name || !actorNumber(j->actor()) || !roomSize(j->max_players())) return std::nullopt;
            // The values are given by position and have to follow the order of the struct's
            // fields. The two empty braces at the end are the player and object lists, filled
            // below.
            RoomJoined out{std::move(*name), j->actor(),   j->max_players(),
                           j->open(),        j->visible(), j->created(),
                           j->resumed(),     {},           {}};
            if (const auto* players = j->players()) {
                if (players->size() > static_cast<unsigned>(kMaxRoomPlayers)) return std::nullopt;
                for (const w::PlayerInfo* p : *players) {
                    auto info = player(p);
                    if (!info) return std::nullopt;
                    out.players.push_back(std::move(*info));
                }
            }
            if (const auto* objects = j->objects()) {
                // The most objects a room can hold is the player limit times the objects allowed
                // for each player. This bounds the total; how many belong to one owner is not
                // counted here.
                if (objects->size() > static_cast<unsigned>(kMaxRoomPlayers * kMaxObjectsPerPlayer))
                    return std::nullopt;
                for (const w::ObjectInfo* o : *objects) {
                    auto info = object(o);
                    if (!info) return std::nullopt;
                    out.objects.push_back(std::move(*info));
                }
            }
            return out;
        }
        case w::Body::RoomLeft:
            return RoomLeft{};
        case w::Body::PlayerEntered: {
            // player() answers nothing for a null pointer, so a message without its nested player
            // is refused here too. object() and state() do the same for the cases below.
            auto info = player(m.body_as_PlayerEntered()->player());
            if (!info) return std::nullopt;
            return PlayerEntered{std::move(*info)};
        }
        case w::Body::PlayerLeft: {
            const int actor = m.body_as_PlayerLeft()->actor();
            if (!actorNumber(actor)) return std::nullopt;
            return PlayerLeft{actor};
        }
        case w::Body::PlayerInactive: {
            const int actor = m.body_as_PlayerInactive()->actor();
            if (!actorNumber(actor)) return std::nullopt;
            return PlayerInactive{actor};
        }
        case w::Body::PlayerActive: {
            const int actor = m.body_as_PlayerActive()->actor();
            if (!actorNumber(actor)) return std::nullopt;
            return PlayerActive{actor};
        }
        case w::Body::ObjectCreated: {
            auto info = object(m.body_as_ObjectCreated()->object());
            if (!info) return std::nullopt;
            // The request number is handed back unchecked beside the object, so a client can match
            // the answer to the CreateObject it sent.
            return ObjectCreated{std::move(*info), m.body_as_ObjectCreated()->request()};
        }
        case w::Body::ObjectDestroyed: {
            const std::uint32_t id = m.body_as_ObjectDestroyed()->id();
            if (id == 0) return std::nullopt;
            return ObjectDestroyed{id};
        }
        case w::Body::ObjectStateRelay: {
            const auto* r = m.body_as_ObjectStateRelay();
            auto s = state(r->state());
            // The state and its owner are tested together, because a state without a valid owner
            // could not be assigned to a player.
            if (!s || !actorNumber(r->owner())) return std::nullopt;
            return ObjectStateRelay{r->owner(), *s};
        }
        case w::Body::OperationFailed: {
            const auto* f = m.body_as_OperationFailed();
            // The operation's name shares the byte limit of the reason text.
            auto operation = text(f->operation(), kMaxReasonBytes);
            auto reason = text(f->reason(), kMaxReasonBytes);
            if (!operation || !reason) return std::nullopt;
            return OperationFailed{std::move(*operation), std::move(*reason), f->request()};
        }
        case w::Body::ChatLine: {
            const auto* c = m.body_as_ChatLine();
            auto nickname = text(c->nickname(), kMaxNameBytes);
            auto line = text(c->text(), kMaxChatBytes);
            if (!nickname || !line) return std::nullopt;
            return ChatLine{std::move(*nickname), std::move(*line)};
        }
        case w::Body::Handover: {
            const auto* h = m.body_as_Handover();
            auto room = text(h->room(), kMaxNameBytes);
            auto address = text(h->address(), kMaxAddressBytes);
            auto ticket = text(h->ticket(), kMaxTicketBytes);
            // All three parts are required: the address says where to go, and JoinWithTicket
            // carries a room and a ticket of the same kind.
            if (!room || !address || !ticket || room->empty() || address->empty() || ticket->empty())
                return std::nullopt;
            return Handover{std::move(*room), std::move(*address), std::move(*ticket)};
        }
        default:
            // Client messages end up here as well, so a packet that decodeClient accepts is
            // refused by decodeServer.
            return std::nullopt;
    }
}

}  // namespace

// The returned bytes belong to the caller and stay valid after further calls, since finish()
// copied them out of the shared builder.
std::vector<std::uint8_t> encode(const ClientMessage& message) {
    return encodeAny(message);
}
std::vector<std::uint8_t> encode(const ServerMessage& message) {
    return encodeAny(message);
}

// Wrong size, foreign identifier, broken structure and values out of bounds all give the same
// empty answer, so the caller learns that a packet was refused but not why. Strings are copied
// out, so the packet is no longer needed afterwards.
std::optional<ClientMessage> decodeClient(std::span<const std::uint8_t> packet) {
    const w::Message* m = verified(packet);
    return m ? readClient(*m) : std::nullopt;
}

std::optional<ServerMessage> decodeServer(std::span<const std::uint8_t> packet) {
    const w::Message* m = verified(packet);
    return m ? readServer(*m) : std::nullopt;
}

}  // namespace rh::net
