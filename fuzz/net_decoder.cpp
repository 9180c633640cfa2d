// libFuzzer harness of the room protocol: every input goes through both decoders, and what
// they accept must say the same thing when written again; then it goes, as one packet from a
// player in a room, to a live room server on loopback, which must keep serving.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "net/Codec.h"
#include "net/bots/BotHost.h"
#include "net/server/RoomServer.h"

namespace {

using namespace rh::net;

template <class Decode, class Message>
void roundTrip(Decode decode, const Message& m) {
    const auto bytes = encode(m);
    const auto again = decode(bytes);
    if (!again || encode(*again) != bytes) std::abort();  // accepted something it cannot say again
}

/// A server with one player in a room, kept for the whole run.
struct LiveRoom {
    std::unique_ptr<RoomServer> server;
    BotHost bots{2};
    int player = 0;

    LiveRoom() {
        ServerConfig config;
        config.bindAddress = "127.0.0.1";
        config.port = 0;
        config.messagesPerSecond = 1e9;  // the fuzzer is not a flood to cut off
        config.messageBurst = 1e9;
        std::string why;
        server = RoomServer::start(config, why);
        if (!server) std::abort();
        player = bots.connect("127.0.0.1", server->port());
        serveUntil([&] { return bots.bot(player).linked; });
        bots.send(player, Hello{kProtocolVersion, kApplicationId, "Fuzzer", 0});
        bots.send(player, JoinOrCreate{"Fuzz", 4, true, true});
        bots.send(player, CreateObject{"Car", {}, {}, 0, 1});
        serveUntil([&] { return bots.bot(player).actor != 0; });
        bots.onMessage = [](int, const ServerMessage&) {};
    }

    template <class Done>
    void serveUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) std::abort();
            server->service(0);
            bots.service(1);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> packet(data, size);
    if (auto m = decodeClient(packet)) roundTrip(decodeClient, *m);
    if (auto m = decodeServer(packet)) roundTrip(decodeServer, *m);

    static LiveRoom room;
    if (room.bots.bot(room.player).gone) {
        static bool told = false;
        if (!told) std::fprintf(stderr, "net_decoder: the server closed the fuzz player's connection\n");
        told = true;
        return 0;  // decoding goes on
    }
    room.bots.sendRaw(room.player, packet, size % 2 == 0);
    room.bots.service(0);
    room.server->service(0);
    return 0;
}
