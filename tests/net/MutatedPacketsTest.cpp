#include <random>

#include "net/Codec.h"
#include "tests/net/ServerFixture.h"

namespace rh::net::test {
namespace {

/// Valid packets of every kind, the starting points of the mutations.
std::vector<std::vector<std::uint8_t>> seeds() {
    const ObjectInfo car{3, 2, "Quanta Vehicles/Coupe", {1, 0, 1}, {0, 0, 0, 1}};
    std::vector<std::vector<std::uint8_t>> out;
    for (const ClientMessage& m : std::vector<ClientMessage>{
             Hello{kProtocolVersion, kApplicationId, "New Player 1", 5}, SetNickname{"Kiwi"}, JoinLobby{}, JoinRandom{},
             JoinOrCreate{"New Room 1", 4, true, true}, LeaveRoom{true},
             CreateObject{"Car", {1, 2, 3}, {0, 0, 0, 1}, 0, 1}, DestroyObject{1},
             ObjectState{1, 5, {1, 2, 3}, {0, 0, 0, 1}, {1, 0, 0}, 1}, Chat{"hi"}})
        out.push_back(encode(m));
    for (const ServerMessage& m : std::vector<ServerMessage>{
             RoomList{{{"A", 1, 4, true, true}}},
             RoomJoined{"A", 1, 4, true, true, true, false, {{1, "P", false}}, {car}}, ObjectCreated{car, 1},
             ObjectStateRelay{1, {3, 1, {}, {}, {}, 0}}, OperationFailed{"x", "y", 0}, ChatLine{"P", "hi"}})
        out.push_back(encode(m));
    return out;
}

/// A few random byte flips, insertions, cuts or splices.
std::vector<std::uint8_t> mutate(std::vector<std::uint8_t> p, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 4), byte(0, 255);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !p.empty(); ++e) {
        const std::size_t at = rng() % p.size();
        switch (kind(rng)) {
            case 0:
                p[at] = static_cast<std::uint8_t>(byte(rng));
                break;
            case 1:
                p[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 2:
                p.insert(p.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(byte(rng)));
                break;
            case 3:
                p.resize(at);
                break;
            case 4: {
                // Little-endian offsets are what the verifier has to distrust most.
                if (at + 4 <= p.size()) {
                    const std::uint32_t v = rng() % 2 ? 0xffffffffu : static_cast<std::uint32_t>(rng() % 4096);
                    for (int k = 0; k < 4; ++k)
                        p[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
                }
                break;
            }
        }
    }
    return p;
}

TEST(NetMutatedPackets, AHundredThousandMutationsNeverGetPastTheChecksUnsound) {
    std::mt19937 rng(1234);
    const auto base = seeds();
    int accepted = 0;
    for (int i = 0; i < 100000; ++i) {
        const auto p = mutate(base[rng() % base.size()], rng);
        // Whatever is accepted must say the same thing when written again: nothing was misread.
        if (auto c = decodeClient(p)) {
            ++accepted;
            const auto again = decodeClient(encode(*c));
            ASSERT_TRUE(again);
            EXPECT_EQ(encode(*again), encode(*c));
        }
        if (auto s = decodeServer(p)) {
            ++accepted;
            const auto again = decodeServer(encode(*s));
            ASSERT_TRUE(again);
            EXPECT_EQ(encode(*again), encode(*s));
        }
    }
    // Some mutations only change a value: the decoders take those, so the round trip was tried.
    EXPECT_GT(accepted, 0);
}

class NetMutatedPacketsServer : public ServerFixture {};

TEST_F(NetMutatedPacketsServer, TheServerTakesAHundredThousandMutatedPacketsAndServesOn) {
    ServerConfig config = testConfig();
    config.messagesPerSecond = 1e6;  // this is not a flood test
    config.messageBurst = 1e6;
    startServer(config);
    const int honest = greetedBot("Honest");
    joinAsTheGameDoes(honest, "R");
    const int fuzzer = greetedBot("Fuzzer");
    joinAsTheGameDoes(fuzzer, "R");
    std::mt19937 rng(99);
    const auto base = seeds();
    for (int i = 0; i < 100000; ++i) {
        bots->sendRaw(fuzzer, mutate(base[rng() % base.size()], rng), i % 2 == 0);
        if (i % 500 == 0) settle(0.002);
    }
    // Nearly all of them arrive (unreliable ones may be lost on the way like any datagram).
    const auto arrived = [&] {
        const ServerStats st = server->stats();
        return st.received + st.malformed + st.flooded;
    };
    EXPECT_TRUE(pump([&] { return arrived() >= 95000u; }, 20)) << arrived() << " arrived";
    EXPECT_GT(server->stats().malformed, 10000u);
    // The honest player is still served.
    const int late = greetedBot("Late");
    joinAsTheGameDoes(late, "Somewhere");
    EXPECT_TRUE(has<RoomJoined>(late));
    bots->send(honest, CreateObject{"Car", {}, {}, 0, 9});
    ASSERT_TRUE(pump([&] { return has<ObjectCreated>(honest); }));
}

}  // namespace
}  // namespace rh::net::test
