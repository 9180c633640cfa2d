/*
 * Runs a server with two honest players and lets a third client misbehave: forged messages, bad
 * names, junk bytes, floods and too many objects. Most tests follow one path: the hostile bot
 * sends, the test pumps until an answer arrives or settles for a while, then checks inboxes, log
 * and statistics. They end by having the honest player move its car and the other one see it,
 * which proves the room survived. The last test replaces the server to try a client that never
 * says hello.
 */
#include "net/Codec.h"
#include "tests/net/ServerFixture.h"

namespace rh::net::test {
namespace {

/// An honest room of two players with a car each, and a hostile player who joins it.
class HostileClientTest : public ServerFixture {
protected:
    // The join order fixes the actor numbers the tests rely on: honest is 1, other is 2 and
    // hostile is 3.
    void SetUp() override {
        ServerConfig config = testConfig();
        // Low limits let a flood of a few hundred messages overrun the allowance, while the
        // shorter tests have to keep within the burst of 100.
        config.messagesPerSecond = 50;
        config.messageBurst = 100;
        startServer(config);
        honest = greetedBot("Honest");
        other = greetedBot("Other");
        joinAsTheGameDoes(honest, "R");
        joinAsTheGameDoes(other, "R");
        bots->send(honest, CreateObject{"Car", {5, 0, 5}, {}, 0, 1});
        ASSERT_TRUE(pump([&] { return has<ObjectCreated>(honest) && has<ObjectCreated>(other); }));
        // The server assigns the id, so it is read from the reply once both players have seen the
        // car.
        car = last<ObjectCreated>(honest).object.id;
        hostile = greetedBot("Hostile");
        joinAsTheGameDoes(hostile, "R");
        ASSERT_EQ(last<RoomJoined>(hostile).actor, 3);
        // Emptied inboxes mean that a later has<> on these two can only find what came after the
        // setup.
        clearInbox(honest);
        clearInbox(other);
    }

    /// The honest players still play: a state of the car reaches the other one.
    void expectRoomStillServed() {
        // Without this, a relay received earlier would satisfy the wait below.
        clearInbox(other);
        bots->send(honest, ObjectState{car, 1, {6, 0, 5}, {}, {}, 0}, false);
        ASSERT_TRUE(pump([&] { return has<ObjectStateRelay>(other); }));
        EXPECT_EQ(last<ObjectStateRelay>(other).owner, 1);
    }

    // Bot handles used with bots and the inbox helpers; they are not the actor numbers of the
    // room.
    int honest = 0, other = 0, hostile = 0;
    std::uint32_t car = 0;
};

TEST_F(HostileClientTest, ForgedActorsAndForeignObjectsChangeNothing) {
    // Server messages from a client: a forged leave of actor 1, a forged destroy, a forged state.
    const std::vector<ServerMessage> forged = {
        PlayerLeft{1},
        ObjectDestroyed{car},
        ObjectStateRelay{1, {car, 1, {0, 50, 0}, {}, {}, 0}},
        ObjectCreated{{99, 1, "Car", {}, {}}, 0},
        RoomJoined{"R", 1, 4, true, true, false, false, {}, {}},
    };
    // The server reads these with the client decoder, which takes no server messages, so all five
    // must show up in the malformed count.
    for (const ServerMessage& m : forged) bots->sendRaw(hostile, encode(m));
    // Client messages about what it does not own.
    bots->send(hostile, DestroyObject{car});
    bots->send(hostile, ObjectState{car, 1, {0, 50, 0}, {}, {}, 0}, false);
    bots->send(hostile, DestroyObject{12345});
    // Nothing arriving cannot be waited for as an event, so the test gives the server a fixed time
    // to react before checking for absence.
    settle(0.3);

    EXPECT_FALSE(has<PlayerLeft>(honest) || has<PlayerLeft>(other));
    EXPECT_FALSE(has<ObjectDestroyed>(honest) || has<ObjectDestroyed>(other));
    EXPECT_FALSE(has<ObjectStateRelay>(other));
    EXPECT_TRUE(has<OperationFailed>(hostile));
    EXPECT_TRUE(logged("belongs to actor 1, not to actor 3"));
    EXPECT_GE(server->stats().malformed, forged.size());
    expectRoomStillServed();
}

TEST_F(HostileClientTest, NamesAreTrimmedOrRefused) {
    bots->send(hostile, SetNickname{std::string(100, 'x')});
    bots->send(hostile, SetNickname{"evil\xc0\xaf"});
    bots->send(hostile, SetNickname{"line\nbreak"});
    // Only the two invalid nicknames fail; the long one is trimmed and stays in force after the
    // refusals.
    ASSERT_TRUE(pump([&] { return count<OperationFailed>(hostile) == 2; }));
    EXPECT_TRUE(logged("refused set nickname of #"));
    // The trimmed nickname is what a newcomer sees.
    const int late = greetedBot("Late");
    bots->send(late, JoinOrCreate{std::string(40, 'r') + "\xe2\x82\xac", 4, true, true});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(late); }));
    EXPECT_EQ(last<RoomJoined>(late).name, std::string(32, 'r'));
    bots->send(late, LeaveRoom{false});
    // This join must yield no room. Were it accepted, the second RoomJoined would be for a room
    // without the four players expected below.
    bots->send(late, JoinOrCreate{"\xff", 4, true, true});
    bots->send(late, JoinOrCreate{"R", 4, true, true});
    ASSERT_TRUE(pump([&] { return count<RoomJoined>(late) == 2; }));
    const RoomJoined& joined = last<RoomJoined>(late);
    ASSERT_EQ(joined.players.size(), 4u);
    EXPECT_EQ(joined.players[2].nickname, std::string(32, 'x'));
    expectRoomStillServed();
}

TEST_F(HostileClientTest, MalformedAndTruncatedPacketsAreDroppedAndCounted) {
    const auto valid = encode(ClientMessage{CreateObject{"Car", {1, 1, 1}, {}, 0, 5}});
    std::vector<std::vector<std::uint8_t>> junk;
    for (std::size_t n = 1; n < valid.size(); n += 3) junk.emplace_back(valid.begin(), valid.begin() + n);
    junk.push_back({0xde, 0xad, 0xbe, 0xef});
    junk.push_back(std::vector<std::uint8_t>(512, 0xff));
    std::vector<std::uint8_t> flipped = valid;
    // Bytes 4 to 7 of a FlatBuffer hold the file identifier, so one flipped bit there makes it
    // foreign.
    flipped[4] ^= 0x40;
    junk.push_back(flipped);
    for (const auto& j : junk) bots->sendRaw(hostile, j);
    // A packet above the server's limit is refused by ENet itself.
    bots->sendRaw(hostile, std::vector<std::uint8_t>(4096, 1));
    settle(0.3);
    // The margin of one allows for a prefix lacking only end padding: at most three lengths
    // qualify, and steps of 3 hit just one of them.
    EXPECT_GE(server->stats().malformed, junk.size() - 1);
    EXPECT_TRUE(logged("dropped a malformed message from #"));
    EXPECT_FALSE(has<ObjectCreated>(other));
    expectRoomStillServed();
}

TEST_F(HostileClientTest, AFloodIsCutOffAndTheFlooderDisconnected) {
    // 400 messages at once far exceed the burst of 100 plus the 50 regained each second.
    for (int i = 0; i < 400; ++i) bots->send(hostile, ObjectState{car, 1, {}, {}, {}, 0}, false);
    ASSERT_TRUE(pump([&] { return bots->bot(hostile).gone; }));
    const ServerStats s = server->stats();
    EXPECT_GE(s.flooded, 1u);
    EXPECT_EQ(s.floodDisconnects, 1u);
    EXPECT_TRUE(logged("too many messages"));
    // Sent away, the flooder keeps no seat.
    ASSERT_TRUE(pump([&] { return has<PlayerLeft>(honest); }));
    expectRoomStillServed();
}

TEST_F(HostileClientTest, ObjectsPerPlayerAreBounded) {
    for (int i = 0; i < kMaxObjectsPerPlayer + 3; ++i)
        bots->send(hostile, CreateObject{"Car", {}, {}, 0, static_cast<std::uint32_t>(i + 1)});
    // Each request is answered by a creation or a failure, so the sum shows when all have been
    // handled and the count below is final.
    ASSERT_TRUE(pump(
        [&] { return count<ObjectCreated>(hostile) + count<OperationFailed>(hostile) == kMaxObjectsPerPlayer + 3; }));
    EXPECT_EQ(count<ObjectCreated>(hostile), kMaxObjectsPerPlayer);
    expectRoomStillServed();
}

TEST_F(HostileClientTest, SpeakingBeforeHelloIsIgnoredAndSilenceIsClosed) {
    // The handshake limit is set at start, so the fixture's server gives way to one that waits
    // only 0.3 seconds.
    server.reset();
    ServerConfig config = testConfig();
    config.handshakeSeconds = 0.3;
    startServer(config);
    // A bare connect, unlike greetedBot, leaves the client linked but not greeted.
    const int mute = bots->connect("127.0.0.1", server->port());
    ASSERT_TRUE(pump([&] { return bots->bot(mute).linked; }));
    bots->send(mute, JoinOrCreate{"Sneaky", 4, true, true});
    ASSERT_TRUE(pump([&] { return bots->bot(mute).gone; }));
    // The new server began without rooms, so an empty list shows that the early join created none.
    EXPECT_TRUE(server->rooms().empty());
    EXPECT_TRUE(logged("no hello"));
}

}  // namespace
}  // namespace rh::net::test
