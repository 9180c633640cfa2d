/*
 * Plays whole sessions against a real RoomServer over loopback and checks what each bot is told
 * and what the server logs. A test sends a request through the bots, pumps both sides until the
 * awaited message is in an inbox, then compares its contents. Where something must not happen, it
 * serves a little longer with settle() before looking. Inboxes keep their messages until cleared,
 * so a test that waits for a second message of the same type clears the inbox first. The cases run
 * from joining, rooms, chat and objects to lost connections, refusals and shutdown.
 */
#include "tests/net/ServerFixture.h"

namespace rh::net::test {
namespace {

// Every test begins with a server on the default test limits. Tests that need other limits drop it
// and start their own before connecting a bot.
class RoomServerTest : public ServerFixture {
protected:
    void SetUp() override { startServer(); }
};

TEST_F(RoomServerTest, TwoPlayersJoiningRandomMeetInOneRoomAsActorsOneAndTwo) {
    const int a = greetedBot("New Player 1");
    const int b = greetedBot("New Player 2");
    // No room exists yet, so the random join fails once and the helper creates the room. The
    // second bot's random join then succeeds, which is why its own name, New Room 8, is never
    // used.
    joinAsTheGameDoes(a, "New Room 7");
    EXPECT_EQ(count<JoinRandomFailed>(a), 1);
    EXPECT_TRUE(last<RoomJoined>(a).created);
    joinAsTheGameDoes(b, "New Room 8");
    EXPECT_EQ(count<JoinRandomFailed>(b), 0);

    EXPECT_EQ(last<RoomJoined>(a).actor, 1);
    const RoomJoined& joined = last<RoomJoined>(b);
    EXPECT_EQ(joined.actor, 2);
    EXPECT_EQ(joined.name, "New Room 7");
    EXPECT_FALSE(joined.created);
    EXPECT_EQ(joined.maxPlayers, 4);
    ASSERT_EQ(joined.players.size(), 2u);
    // The joiner's list holds both players, itself included, with the one already there in first
    // place.
    EXPECT_EQ(joined.players[0], (PlayerInfo{1, "New Player 1", false}));
    ASSERT_TRUE(pump([&] { return has<PlayerEntered>(a); }));
    EXPECT_EQ(last<PlayerEntered>(a).player, (PlayerInfo{2, "New Player 2", false}));
    // The text stops at the colon because the bot's port differs from run to run.
    EXPECT_TRUE(logged("SERVER: join #2 127.0.0.1:"));
    EXPECT_TRUE(logged("\"New Player 2\" room \"New Room 7\" as actor 2"));
}

TEST_F(RoomServerTest, TheFifthPlayerOfAFullRoomGetsANewRoom) {
    std::vector<int> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(greetedBot("P" + std::to_string(i)));
        // P0 creates Room 0 and P1 to P3 land in it by random join. For P4 that room is full, so
        // the random join fails and the helper creates a room under P4's own name, Room 4, where
        // actor numbers start at 1 again.
        joinAsTheGameDoes(players.back(), "Room " + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(last<RoomJoined>(players[i]).name, "Room 0");
    const RoomJoined& fifth = last<RoomJoined>(players[4]);
    EXPECT_EQ(fifth.name, "Room 4");
    EXPECT_EQ(fifth.actor, 1);
    EXPECT_TRUE(fifth.created);
    EXPECT_EQ(server->rooms(), (std::vector<RoomInfo>{{"Room 0", 4, 4, true, true}, {"Room 4", 1, 4, true, true}}));

    // A full room by name is refused, not overfilled.
    const int sixth = greetedBot("P5");
    bots->send(sixth, JoinOrCreate{"Room 0", 4, true, true});
    ASSERT_TRUE(pump([&] { return has<OperationFailed>(sixth); }));
    EXPECT_EQ(last<OperationFailed>(sixth).reason, "room \"Room 0\" is full");
}

TEST_F(RoomServerTest, RoomsAreCappedAtSixteenAndListedInTheLobby) {
    const int a = greetedBot("A");
    // Asking for 200 places is not an error: the room is made with 16.
    bots->send(a, JoinOrCreate{"Big", 200, true, true});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(a); }));
    EXPECT_EQ(last<RoomJoined>(a).maxPlayers, 16);
    const int hidden = greetedBot("H");
    // The last two flags say whether the room is open and whether it is listed. The lobby below
    // therefore leaves this room out but still shows the closed one.
    bots->send(hidden, JoinOrCreate{"Hidden", 4, true, false});
    const int closed = greetedBot("C");
    bots->send(closed, JoinOrCreate{"Closed", 4, false, true});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(hidden) && has<RoomJoined>(closed); }));

    const int browser = greetedBot("Browser");
    bots->send(browser, JoinLobby{});
    ASSERT_TRUE(pump([&] { return has<LobbyJoined>(browser) && has<RoomList>(browser); }));
    EXPECT_EQ(last<RoomList>(browser).rooms,
              (std::vector<RoomInfo>{{"Big", 1, 16, true, true}, {"Closed", 1, 4, false, true}}));
    // A random join takes neither the hidden nor the closed room.
    bots->send(browser, JoinRandom{});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(browser); }));
    EXPECT_EQ(last<RoomJoined>(browser).name, "Big");
    // The lobby hears about a room filling up.
    const int watcher = greetedBot("Watcher");
    bots->send(watcher, JoinLobby{});
    ASSERT_TRUE(pump([&] { return has<RoomList>(watcher); }));
    // The first list was sent on entering the lobby. Without clearing it, the next wait would end
    // at once on that old list.
    clearInbox(watcher);
    bots->send(greetedBot("Late"), JoinOrCreate{"Closed", 4, true, true});
    ASSERT_TRUE(pump([&] { return has<RoomList>(watcher); }));
    // Big has two players by now: A, who made it, and Browser from the random join above.
    EXPECT_EQ(last<RoomList>(watcher).rooms[0], (RoomInfo{"Big", 2, 16, true, true}));
}

TEST_F(RoomServerTest, ALobbyOfManyRoomsGetsTheWholeListThoughItIsLargerThanAClientMaySend) {
    // SetUp has already started a server. This one replaces it before any bot connects, and the
    // old one is freed once the new one has started.
    startServer();
    // Forty hosts and one browser stay within the 64 players and connections of the test limits.
    // The room names alone come to 1,030 bytes: 24 characters each plus one or two digits.
    constexpr int kRooms = 40;
    for (int i = 0; i < kRooms; ++i) {
        const int b = greetedBot("Host " + std::to_string(i));
        bots->send(b, JoinOrCreate{"A Rather Long Room Name " + std::to_string(i), 4, true, true});
        ASSERT_TRUE(pump([&] { return has<RoomJoined>(b); }));
    }
    const int browser = greetedBot("Browser");
    bots->send(browser, JoinLobby{});
    ASSERT_TRUE(pump([&] { return has<RoomList>(browser); }));
    EXPECT_EQ(last<RoomList>(browser).rooms.size(), static_cast<std::size_t>(kRooms));
}

TEST_F(RoomServerTest, ChatLinesReachTheLobbyOrTheRoomTrimmedOrRefused) {
    const int a = greetedBot("A");
    const int b = greetedBot("B");
    const int inRoom = greetedBot("C");
    bots->send(a, JoinLobby{});
    bots->send(b, JoinLobby{});
    joinAsTheGameDoes(inRoom, "R");
    ASSERT_TRUE(pump([&] { return has<LobbyJoined>(a) && has<LobbyJoined>(b); }));
    // These 206 bytes are over the limit, so the line arrives cut to kMaxChatBytes. The sender
    // hears its own line too.
    bots->send(a, Chat{"hello " + std::string(200, 'x')});
    ASSERT_TRUE(pump([&] { return has<ChatLine>(a) && has<ChatLine>(b); }));
    EXPECT_EQ(last<ChatLine>(b).nickname, "A");
    EXPECT_EQ(last<ChatLine>(b).text.size(), kMaxChatBytes);
    // A control character is not trimmed away: the whole line is refused, and only its sender is
    // told.
    bots->send(b, Chat{"bad\x1b[2J"});
    ASSERT_TRUE(pump([&] { return has<OperationFailed>(b); }));
    settle(0.1);
    // Still just A's own line, after time enough for a second one to turn up.
    EXPECT_EQ(count<ChatLine>(a), 1);
    EXPECT_FALSE(has<ChatLine>(inRoom));  // the room does not hear the lobby
}

TEST_F(RoomServerTest, ObjectsBelongToTheirCreatorAndReachLateJoiners) {
    const int a = greetedBot("A");
    joinAsTheGameDoes(a, "R");
    bots->send(a, CreateObject{"Quanta Vehicles/Coupe", {1, 2, 3}, {0, 0, 0, 1}, 0, 77});
    ASSERT_TRUE(pump([&] { return has<ObjectCreated>(a); }));
    // A copy, because last() returns a reference into the inbox, and the inbox goes on receiving
    // messages while the id is still needed.
    const ObjectCreated mine = last<ObjectCreated>(a);
    EXPECT_EQ(mine.request, 77u);
    EXPECT_EQ(mine.object.owner, 1);
    bots->send(a, ObjectState{mine.object.id, 5, {9, 9, 9}, {0, 0, 0, 1}, {1, 0, 0}, 1}, false);
    // The sender gets no answer to a state, so there is no message to wait for. Serving for a
    // moment lets the server store it before B joins.
    settle(0.1);

    const int b = greetedBot("B");
    joinAsTheGameDoes(b, "R");
    const RoomJoined& joined = last<RoomJoined>(b);
    ASSERT_EQ(joined.objects.size(), 1u);
    EXPECT_EQ(joined.objects[0].resource, "Quanta Vehicles/Coupe");
    EXPECT_EQ(joined.objects[0].position, (Vec3{9, 9, 9}));  // where its last state put it

    // The state stream reaches the others, marked with the owner the server knows.
    bots->send(a, ObjectState{mine.object.id, 6, {10, 9, 9}, {0, 0, 0, 1}, {}, 1}, false);
    ASSERT_TRUE(pump([&] { return has<ObjectStateRelay>(b); }));
    EXPECT_EQ(last<ObjectStateRelay>(b).owner, 1);
    EXPECT_EQ(last<ObjectStateRelay>(b).state.flags, 1u);
    EXPECT_FALSE(has<ObjectStateRelay>(a));

    // Only the owner destroys it.
    bots->send(b, DestroyObject{mine.object.id});
    ASSERT_TRUE(pump([&] { return has<OperationFailed>(b); }));
    EXPECT_TRUE(logged("refused destroy object of #2"));
    EXPECT_FALSE(has<ObjectDestroyed>(a));
    bots->send(a, DestroyObject{mine.object.id});
    // The owner is told as well as the others, so it too can wait for the server's word.
    ASSERT_TRUE(pump([&] { return has<ObjectDestroyed>(a) && has<ObjectDestroyed>(b); }));
}

TEST_F(RoomServerTest, LeavingTakesThePlayerAndItsObjectsAwayAtOnce) {
    for (bool inactive : {true, false}) {
        SCOPED_TRACE(inactive ? "as inactive" : "for good");
        const int a = greetedBot("Leaver");
        const int b = greetedBot("Stayer");
        const std::string room = inactive ? "R1" : "R2";
        joinAsTheGameDoes(a, room);
        joinAsTheGameDoes(b, room);
        bots->send(a, CreateObject{"Car", {}, {}, 0, 1});
        ASSERT_TRUE(pump([&] { return has<ObjectCreated>(b); }));
        // Leaving on purpose gives up the seat at once even when the player asks to leave as
        // inactive. Only a lost connection keeps a seat waiting.
        bots->send(a, LeaveRoom{inactive});
        ASSERT_TRUE(pump([&] { return has<PlayerLeft>(b) && has<RoomLeft>(a); }));
        EXPECT_EQ(last<PlayerLeft>(b).actor, 1);
        EXPECT_EQ(last<ObjectDestroyed>(b).id, last<ObjectCreated>(b).object.id);
        bots->send(b, LeaveRoom{false});
        // The room must be gone before the next round, or the next Leaver's random join could land
        // in it and not be actor 1.
        ASSERT_TRUE(pump([&] { return server->rooms().empty(); }));
    }
    EXPECT_TRUE(logged("(left)"));
}

TEST_F(RoomServerTest, ADroppedPlayerComesBackAsTheSameActorWithItsObjects) {
    const int a = greetedBot("Dropper");
    const int b = greetedBot("Watcher");
    joinAsTheGameDoes(a, "R");
    joinAsTheGameDoes(b, "R");
    bots->send(a, CreateObject{"Car", {}, {}, 0, 1});
    ASSERT_TRUE(pump([&] { return has<ObjectCreated>(b); }));
    // The token is what ties a new connection to the old seat; a first hello carries 0 instead.
    const std::uint64_t token = bots->bot(a).token;

    bots->drop(a);
    bots->reconnect(a, "127.0.0.1", server->port());
    ASSERT_TRUE(pump([&] { return bots->bot(a).linked; }));
    // Removes the first Welcome and RoomJoined, so the ones checked below can only come from the
    // return. No join request is sent: the hello alone brings the player back into the room.
    clearInbox(a);
    bots->send(a, Hello{kProtocolVersion, kApplicationId, "Dropper", token});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(a); }));
    EXPECT_TRUE(last<Welcome>(a).resumed);
    const RoomJoined& back = last<RoomJoined>(a);
    EXPECT_TRUE(back.resumed);
    EXPECT_EQ(back.actor, 1);
    EXPECT_EQ(back.objects.size(), 1u);
    settle();
    // The others were told nobody left or came.
    EXPECT_FALSE(has<PlayerLeft>(b));
    // B joined after A and so never saw A enter; a count of 0 means the return was not announced
    // either.
    EXPECT_EQ(count<PlayerEntered>(b), 0);
    EXPECT_EQ(server->stats().seats, 2u);
    EXPECT_TRUE(logged("rejoin #"));
}

TEST_F(RoomServerTest, ASeatWaitsWhileAwayAndGoesWithItsObjectsAfterTheWindow) {
    server.reset();
    ServerConfig config = testConfig();
    // Short limits keep the test quick. The two waits below allow 5 s for the loss to be noticed
    // and 3 s for the seat to be given up.
    config.reconnectSeconds = 0.5;
    config.peerTimeoutMinMs = 200;
    config.peerTimeoutMaxMs = 400;
    startServer(config);
    const int a = greetedBot("Gone");
    const int b = greetedBot("Watcher");
    joinAsTheGameDoes(a, "R");
    joinAsTheGameDoes(b, "R");
    bots->send(a, CreateObject{"Car", {}, {}, 0, 1});
    ASSERT_TRUE(pump([&] { return has<ObjectCreated>(b); }));
    bots->drop(a);
    // The loss shows in two stages: first the player is marked inactive with its car still there,
    // then both go together.
    ASSERT_TRUE(pump([&] { return has<PlayerInactive>(b); }, 5));
    EXPECT_FALSE(has<ObjectDestroyed>(b));  // frozen meanwhile, not removed
    ASSERT_TRUE(pump([&] { return has<PlayerLeft>(b); }, 3));
    EXPECT_TRUE(has<ObjectDestroyed>(b));
    EXPECT_TRUE(logged("(did not come back)"));
    // Too late now: the token finds no seat, so it is a fresh start.
    bots->reconnect(a, "127.0.0.1", server->port());
    ASSERT_TRUE(pump([&] { return bots->bot(a).linked; }));
    clearInbox(a);
    bots->send(a, Hello{kProtocolVersion, kApplicationId, "Gone", bots->bot(a).token});
    ASSERT_TRUE(pump([&] { return has<Welcome>(a); }));
    EXPECT_FALSE(last<Welcome>(a).resumed);
}

TEST_F(RoomServerTest, AClientOfAnotherVersionOrGameIsRefusedWithTheReason) {
    struct Case {
        Hello hello;
        std::string reason;
    };
    // Each case spoils one field of an otherwise good hello, so the reason can only be about that
    // field. The byte 0xff cannot occur in UTF-8 text.
    const std::vector<Case> cases = {
        {{kProtocolVersion + 1, kApplicationId, "Old", 0},
         "protocol version " + std::to_string(kProtocolVersion + 1) + ", this server speaks " +
             std::to_string(kProtocolVersion)},
        {{kProtocolVersion, "another-game", "X", 0}, "application \"another-game\", this server serves \"roadhaven\""},
        {{kProtocolVersion, kApplicationId, "bad\xff", 0}, "the nickname is not valid text"},
    };
    for (const Case& c : cases) {
        const int b = bots->connect("127.0.0.1", server->port());
        ASSERT_TRUE(pump([&] { return bots->bot(b).linked; }));
        bots->send(b, c.hello);
        // Waiting for the end of the connection and then looking for Refused shows that the reason
        // got through before the line was cut.
        ASSERT_TRUE(pump([&] { return bots->bot(b).gone; }));
        ASSERT_TRUE(has<Refused>(b)) << c.reason;
        EXPECT_EQ(last<Refused>(b).reason, c.reason);
        EXPECT_TRUE(logged(c.reason));
    }
}

TEST_F(RoomServerTest, ConnectionsPerAddressAreBounded) {
    server.reset();
    ServerConfig config = testConfig();
    config.connectionsPerAddress = 2;
    startServer(config);
    const int a = bots->connect("127.0.0.1", server->port());
    const int b = bots->connect("127.0.0.1", server->port());
    ASSERT_TRUE(pump([&] { return bots->bot(a).linked && bots->bot(b).linked; }));
    const int c = bots->connect("127.0.0.1", server->port());
    ASSERT_TRUE(pump([&] { return bots->bot(c).gone; }, 10));
    // The third bot was turned away before its link was ever up, not dropped afterwards.
    EXPECT_FALSE(bots->bot(c).linked);
}

TEST_F(RoomServerTest, ShutdownSaysGoodbyeToEveryone) {
    const int a = greetedBot("A");
    joinAsTheGameDoes(a, "R");
    server->shutdown(200);
    // pump goes on serving the server after shutdown, which lets the goodbye reach the bot.
    ASSERT_TRUE(pump([&] { return bots->bot(a).gone; }));
    EXPECT_TRUE(logged("SERVER: stopped"));
}

}  // namespace
}  // namespace rh::net::test
