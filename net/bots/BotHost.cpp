/*
 * Runs many client connections over one ENet host, with a bot's index as its handle. Connecting
 * only starts the handshake: service must run until the connect event sets linked, and sendRaw
 * drops whatever is sent before that. Incoming packets go from service to receive, which decodes
 * them, updates the bot's state and passes the message to onMessage or, without a handler, to the
 * inbox.
 */
#include "net/bots/BotHost.h"

#include <enet/enet.h>

#include <stdexcept>

#include "net/Codec.h"
#include "net/Enet.h"
#include "net/Limits.h"

namespace rh::net {

BotHost::BotHost(int maxBots) {
    ensureEnet();
    host_ = enet_host_create(nullptr, static_cast<std::size_t>(maxBots), kChannelCount, 0, 0);
    if (!host_) throw std::runtime_error("cannot open a network socket for the bots");
    host_->maximumPacketSize = kClientMaxPacketBytes;
    bots_.reserve(static_cast<std::size_t>(maxBots));
}

BotHost::~BotHost() {
    if (host_) enet_host_destroy(host_);
}

int BotHost::connect(const std::string& host, std::uint16_t port) {
    bots_.emplace_back();
    const int index = size() - 1;
    reconnect(index, host, port);
    return index;
}

void BotHost::reconnect(int index, const std::string& host, std::uint16_t port) {
    Bot& b = bot(index);
    ENetAddress address{};
    address.port = port;
    enet_address_set_host(&address, host.c_str());
    // Only the connection flags start afresh; token, actor and room stay as the previous
    // connection left them.
    b.linked = b.welcomed = b.refused = b.gone = false;
    b.peer = enet_host_connect(host_, &address, kChannelCount, 0);
    if (!b.peer) {
        b.gone = true;
        return;
    }
    // Stored as index + 1, so bot 0 is tagged 1 and a null data pointer means no bot.
    b.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index) + 1);
    enet_peer_timeout(b.peer, 0, timeoutMinMs, timeoutMaxMs);
}

void BotHost::sendRaw(int index, std::span<const std::uint8_t> bytes, bool reliable) {
    Bot& b = bot(index);
    if (!b.peer || !b.linked) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet owns the packet once the send succeeds; after a failure it is still ours to destroy.
    if (enet_peer_send(b.peer, reliable ? kReliableChannel : kStateChannel, packet) != 0) enet_packet_destroy(packet);
}

void BotHost::send(int index, const ClientMessage& message, bool reliable) {
    const std::vector<std::uint8_t> bytes = encode(message);
    sendRaw(index, bytes, reliable);
}

void BotHost::disconnect(int index) {
    Bot& b = bot(index);
    // ENet sends what is already queued first. The bot keeps its peer until service sees the
    // disconnect event.
    if (b.peer) enet_peer_disconnect_later(b.peer, 1);
}

void BotHost::drop(int index) {
    Bot& b = bot(index);
    if (!b.peer) return;
    // A reset raises no event here and tells the server nothing, so the fields the disconnect case
    // would set are set by hand.
    enet_peer_reset(b.peer);
    b.peer = nullptr;
    b.linked = b.welcomed = false;
    b.gone = true;
}

void BotHost::receive(int index, std::span<const std::uint8_t> bytes) {
    Bot& b = bot(index);
    auto message = decodeServer(bytes);
    if (!message) {
        ++b.malformed;
        return;
    }
    if (const auto* w = std::get_if<Welcome>(&*message)) {
        b.welcomed = true;
        b.token = w->sessionToken;
    } else if (const auto* j = std::get_if<RoomJoined>(&*message)) {
        b.actor = j->actor;
        b.room = j->name;
    } else if (std::holds_alternative<RoomLeft>(*message)) {
        b.actor = 0;
        b.room.clear();
    } else if (std::holds_alternative<Refused>(*message)) {
        b.refused = true;
    }
    // Comes after the state update, so a handler already sees the new room, actor or token.
    if (onMessage)
        onMessage(index, *message);
    else
        b.inbox.push_back(std::move(*message));
}

void BotHost::service(int timeoutMs) {
    ENetEvent event;
    int got = enet_host_service(host_, &event, static_cast<enet_uint32>(timeoutMs));
    while (got > 0) {
        const auto tag = reinterpret_cast<std::uintptr_t>(event.peer->data);
        const int index = static_cast<int>(tag) - 1;
        // The peer must match too: after a reconnect, a late event of the old connection has the
        // same tag but another peer.
        const bool mine = tag != 0 && index < size() && bot(index).peer == event.peer;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (mine) bot(index).linked = true;
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (mine) receive(index, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
                // Destroyed even when the event is not for a current bot, since ENet hands the
                // packet over with the event.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (mine) {
                    Bot& b = bot(index);
                    b.peer = nullptr;
                    b.linked = b.welcomed = false;
                    b.gone = true;
                }
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        // Takes further events already queued without waiting again; only the first call may block
        // for timeoutMs.
        got = enet_host_check_events(host_, &event);
    }
    enet_host_flush(host_);
}

}  // namespace rh::net
