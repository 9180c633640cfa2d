/*
 * Runs the game's multiplayer interface against a room server in the same process, with bots as
 * the other players. The fixture starts the server and registers a car template; after that, pump
 * turns server, bots and engine in one loop until a condition holds. Results are read from three
 * sides: the journal of callbacks, the Multiplayer queries and the messages in a bot's inbox.
 * Whoever enters a room first becomes actor 1, so the order in which a test brings in the game and
 * a bot decides the numbers it expects. One test leaves the fixture's server aside and lets the
 * game start its own.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/EmbeddedServer.h"
#include "engine/net/MultiplayerClient.h"
#include "net/bots/BotHost.h"
#include "net/server/RoomServer.h"
#include "platform/Multiplayer.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackRoomServer.h"
#include "tests/support/BotInbox.h"

namespace rh::test {
namespace {

/// Writes down every callback, and plays the game's way into a room when asked to.
struct Journal final : MultiplayerCallbacks {
    std::vector<std::string> lines;
    // While false, callbacks are only written down. When true, each step of the way in triggers
    // the next: lobby, random room and, if that fails, a room called "New Room 5".
    bool playTheGame = false;

    void onConnectedToMaster() override {
        lines.push_back("connected");
        if (playTheGame) Multiplayer::joinLobby();
    }
    void onJoinedLobby() override {
        lines.push_back("lobby");
        if (playTheGame) Multiplayer::joinRandomRoom();
    }
    void onJoinRandomFailed(int code, const std::string&) override {
        lines.push_back("random failed " + std::to_string(code));
        if (playTheGame) Multiplayer::joinOrCreateRoom("New Room 5", RoomOptions{});
    }
    void onCreatedRoom() override { lines.push_back("created"); }
    void onJoinedRoom() override { lines.push_back("joined"); }
    void onPlayerEnteredRoom(const NetPlayer& p) override { lines.push_back(p.nickname + " entered"); }
    void onPlayerLeftRoom(const NetPlayer& p) override { lines.push_back(p.nickname + " left"); }
    void onDisconnected() override { lines.push_back("disconnected"); }
    void onChatLine(const std::string& nickname, const std::string& text) override {
        lines.push_back(nickname + ": " + text);
    }
};

class MultiplayerClientTest : public EngineFixture {
protected:
    void SetUp() override {
        std::string why;
        server = startLoopbackRoomServer(*engine, serverLog, why);
        ASSERT_TRUE(server) << why;
        // Both the game and the copies of other players' cars are built from this template, so it
        // must be registered before any car is created. The Rigidbody is there for the test that
        // checks how a remote copy is simulated.
        registerResource("Quanta Vehicles/Test Car",
                         makeTemplate("Test Car", [](ObjectRef root) { root.add<Rigidbody>(); }));
        loadScene(
            14, [] {}, "online");
    }

    // Nothing is delivered between calls: server, bots and engine advance only inside this loop.
    // The limit is wall-clock time and the condition is checked after each pass, so even one that
    // already holds costs a full pass.
    template <class Done>
    bool pump(Done done, double seconds = 3.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            server->service(0);
            bots.service(1);
            engine->step(1.0f / 60.0f);
            if (done()) return true;
        }
        return false;
    }
    // The condition never holds, so this pumps for the whole time. It serves checks that something
    // did not happen, which need time for an unwanted message to show up.
    void settle(double seconds) {
        pump([] { return false; }, seconds);
    }

    // The flag is set before connecting because the callbacks that carry the game into the room
    // arrive during the pump below.
    void enterRoomAsTheGameDoes() {
        journal.playTheGame = true;
        Multiplayer::setNickname("New Player 7");
        ASSERT_TRUE(Multiplayer::connectUsingSettings());
        ASSERT_TRUE(pump([] { return Multiplayer::inRoom() && Multiplayer::isConnectedAndReady(); }));
    }

    // Brings a bot into whatever room is open and returns its index in the host. If the random
    // join is refused, the bot opens "Bot Room" itself, which the game can then join. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    int botInRoom(const std::string& nickname) {
        const int b = bots.connect("127.0.0.1", server->port());
        EXPECT_TRUE(pump([&] { return bots.bot(b).linked; }));
        bots.send(b, net::Hello{net::kProtocolVersion, net::kApplicationId, nickname, 0});
        bots.send(b, net::JoinRandom{});
        // Either answer ends the wait: an actor number means the bot is in, a failure message
        // means it has to make the room.
        EXPECT_TRUE(pump([&] { return bots.bot(b).actor != 0 || count<net::JoinRandomFailed>(b) > 0; }));
        if (bots.bot(b).actor == 0) bots.send(b, net::JoinOrCreate{"Bot Room", 4, true, true});
        EXPECT_TRUE(pump([&] { return bots.bot(b).actor != 0; }));
        return b;
    }

    template <class M>
    int count(int b) {
        return countIn<M>(bots.bot(b).inbox);
    }
    // Null until a message of this type has arrived, so wait conditions test the pointer before
    // reading through it.
    template <class M>
    const M* last(int b) {
        return lastIn<M>(bots.bot(b).inbox);
    }

    // Handed to the server as its log and declared before it, so it is still there while the
    // server is being destroyed.
    std::vector<std::string> serverLog;
    std::unique_ptr<net::RoomServer> server;
    net::BotHost bots{8};
    Journal journal;
};

TEST_F(MultiplayerClientTest, TheGameGoesThroughTheLobbyIntoANewRoomAndHearsOthersComeAndGo) {
    EXPECT_FALSE(Multiplayer::isConnected());
    enterRoomAsTheGameDoes();
    // A fresh server has no room, so the random join fails and the journal makes one. The maker
    // hears "created" first and then "joined".
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"connected", "lobby", "random failed 32760", "created", "joined"}));
    EXPECT_EQ(Multiplayer::roomName(), "New Room 5");
    EXPECT_EQ(Multiplayer::localActorNumber(), 1);
    EXPECT_EQ(Multiplayer::playerCount(), 1);
    EXPECT_EQ(Multiplayer::maxPlayers(), 4);
    EXPECT_FALSE(Multiplayer::inLobby());
    EXPECT_TRUE(logged("MULTIPLAYER: connecting to 127.0.0.1:" + std::to_string(server->port())));

    const int bot = botInRoom("Bot 1");
    // Actor 2 shows that the bot's random join found the game's room; in a room of its own it
    // would have been 1.
    EXPECT_EQ(bots.bot(bot).actor, 2);
    ASSERT_TRUE(pump([] { return Multiplayer::playerCount() == 2; }));
    EXPECT_EQ(journal.lines.back(), "Bot 1 entered");
    const auto players = Multiplayer::players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_TRUE(players[0].isLocal);
    EXPECT_EQ(players[0].nickname, "New Player 7");
    // A chat line reaches the room, the sayer included.
    ASSERT_TRUE(Multiplayer::sendChat("race to the bridge?"));
    // The line has to come back to the sayer as well as reach the bot, and the two may arrive on
    // different passes, so both are awaited together.
    ASSERT_TRUE(
        pump([&] { return last<net::ChatLine>(bot) && journal.lines.back() == "New Player 7: race to the bridge?"; }));
    EXPECT_EQ(last<net::ChatLine>(bot)->text, "race to the bridge?");
    bots.disconnect(bot);
    ASSERT_TRUE(pump([] { return Multiplayer::playerCount() == 1; }));
    EXPECT_EQ(journal.lines.back(), "Bot 1 left");
}

TEST_F(MultiplayerClientTest, NetworkObjectsAreCreatedForEveryoneAndOnlyTheirOwnerDestroysThem) {
    const int early = botInRoom("Early");  // its car is there before the game comes
    bots.send(early, net::CreateObject{"Quanta Vehicles/Test Car", {3, 0, 3}, {}, 0, 1});
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(early) == 1; }));
    enterRoomAsTheGameDoes();
    EXPECT_EQ(Multiplayer::localActorNumber(), 2);
    // Looked up before the game makes its own car, as both go by the name "Test Car" and the
    // lookup could not tell them apart later.
    ObjectRef theirs = findObject("Test Car");
    ASSERT_TRUE(theirs);
    EXPECT_EQ(Multiplayer::ownerOf(theirs), 1);
    EXPECT_FALSE(Multiplayer::isMine(theirs));
    EXPECT_EQ(theirs.get<Rigidbody>()->type, BodyType::Kinematic);  // it follows its owner
    EXPECT_EQ(theirs.position(), (Vec3{3, 0, 3}));

    // The car is usable at once, before the others have heard of it. The wait below counts to 2
    // because the bot was also told about its own car.
    ObjectRef mine = Multiplayer::instantiate("Quanta Vehicles/Test Car", {1, 1, 1}, Quat::identity());
    ASSERT_TRUE(mine);
    EXPECT_TRUE(Multiplayer::isMine(mine));
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(early) == 2; }));
    EXPECT_EQ(last<net::ObjectCreated>(early)->object.owner, 2);
    // Its state goes out 20 times a second.
    mine.setPosition({2, 1, 1});
    ASSERT_TRUE(pump([&] {
        const auto* s = last<net::ObjectStateRelay>(early);
        return s && s->state.position.x == 2.0f;
    }));

    // The owner's states move the copy, drawn a little behind them.
    const std::uint32_t id = last<net::ObjectCreated>(early)->object.id - 1;
    // Eleven states from x = 3 to x = 13, stamped 50 ms apart from 1000 to 1500. Settling for 0.05
    // s after each keeps the stamps in step with real time, which the copy's smoothing depends on.
    for (int i = 0; i <= 10; ++i) {
        bots.send(early, net::ObjectState{id, static_cast<std::uint32_t>(1000 + 50 * i), {3.0f + i, 0, 3}, {}, {}, 0},
                  false);
        settle(0.05);
    }
    ASSERT_TRUE(pump([&] { return theirs.position().x > 12.9f; }));
    // The last state says 13, and the copy must come to rest there without overshooting.
    EXPECT_LE(theirs.position().x, 13.0f);

    Multiplayer::destroy(theirs);
    EXPECT_TRUE(logged("MULTIPLAYER: cannot destroy Test Car: it belongs to actor 1"));
    // Time for a wrongly sent destroy request to make the round trip before the car is checked to
    // be still there.
    settle(0.1);
    EXPECT_TRUE(theirs);
    Multiplayer::destroy(mine);
    ASSERT_TRUE(pump([&] { return count<net::ObjectDestroyed>(early) == 1; }));
    bots.send(early, net::DestroyObject{id});
    ASSERT_TRUE(pump([&] { return !theirs; }));
    EXPECT_TRUE(Multiplayer::isConnectedAndReady());
    // Outside a room nothing is created.
    Multiplayer::leaveRoom(true);
    // The template is registered, so the empty result comes from not being in a room. The unknown
    // name below gives the same empty result.
    EXPECT_FALSE(Multiplayer::instantiate("Quanta Vehicles/Test Car", {}, Quat::identity()));
    EXPECT_FALSE(Multiplayer::instantiate("Quanta Vehicles/Unknown", {}, Quat::identity()));
}

TEST_F(MultiplayerClientTest, ADroppedConnectionRejoinsAsTheSameActorWithoutCallbacks) {
    enterRoomAsTheGameDoes();
    const int bot = botInRoom("Watcher");
    ObjectRef mine = Multiplayer::instantiate("Quanta Vehicles/Test Car", {1, 0, 1}, Quat::identity());
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(bot) == 1; }));
    // Taken after the bot came in, so "Watcher entered" is included and any further line would be
    // the reconnect showing through.
    const std::vector<std::string> before = journal.lines;

    MultiplayerClient::of(*engine).simulateConnectionLoss();
    EXPECT_FALSE(Multiplayer::isConnected());
    EXPECT_TRUE(Multiplayer::inRoom());  // still in it for the game meanwhile
    ASSERT_TRUE(pump([] { return Multiplayer::isConnectedAndReady(); }));
    EXPECT_EQ(Multiplayer::localActorNumber(), 1);
    EXPECT_EQ(Multiplayer::playerCount(), 2);
    // Gives late callbacks and messages a chance to appear before the checks that there were none.
    settle(0.2);
    EXPECT_EQ(journal.lines, before);
    EXPECT_TRUE(mine);
    // For the others nothing happened: the server kept the player's place and the car during the
    // gap.
    EXPECT_EQ(count<net::PlayerLeft>(bot), 0);
    EXPECT_EQ(count<net::ObjectDestroyed>(bot), 0);
    EXPECT_TRUE(logged("MULTIPLAYER: back in room New Room 5 as actor 1"));
    // The car still drives for the others.
    mine.setPosition({5, 0, 1});
    // The car was created at x = 1, so a relayed 5 can only come from a state sent after the
    // reconnect.
    ASSERT_TRUE(pump([&] {
        const auto* s = last<net::ObjectStateRelay>(bot);
        return s && s->state.position.x == 5.0f;
    }));
}

TEST_F(MultiplayerClientTest, LeavingTheRoomAndDisconnectingTakesTheCarAwayForTheOthers) {
    enterRoomAsTheGameDoes();
    const int bot = botInRoom("Watcher");
    ObjectRef mine = Multiplayer::instantiate("Quanta Vehicles/Test Car", {1, 0, 1}, Quat::identity());
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(bot) == 1; }));
    EXPECT_TRUE(Multiplayer::serviceObject());
    EXPECT_TRUE(Multiplayer::serviceObject().persistent());

    // The three calls follow each other with no pumping in between, so the connection is still
    // open right after them and closes during the next wait.
    Multiplayer::leaveRoom(true);
    Multiplayer::leaveLobby();
    Multiplayer::disconnect();
    EXPECT_TRUE(Multiplayer::isConnected());  // until the server has heard the goodbye
    ASSERT_TRUE(pump([] { return !Multiplayer::isConnected(); }));
    // A separate wait, because the bot may read the news some passes after the client has closed.
    ASSERT_TRUE(pump([&] { return count<net::PlayerLeft>(bot) == 1 && count<net::ObjectDestroyed>(bot) == 1; }));
    EXPECT_EQ(journal.lines.back(), "disconnected");
    EXPECT_FALSE(mine);
    EXPECT_FALSE(Multiplayer::inRoom());
}

TEST_F(MultiplayerClientTest, TheServiceObjectOutlivesSceneLoadsAndTakesTheConnectionWithIt) {
    enterRoomAsTheGameDoes();
    const int bot = botInRoom("Watcher");
    ASSERT_TRUE(pump([&] { return count<net::RoomJoined>(bot) == 1; }));
    bots.send(bot, net::CreateObject{"Quanta Vehicles/Test Car", {3, 0, 3}, {}, 0, 1});
    ObjectRef mine = Multiplayer::instantiate("Quanta Vehicles/Test Car", {1, 0, 1}, Quat::identity());
    // A count of 2 means the bot has heard of both cars, so the server knows them before the scene
    // is replaced.
    ASSERT_TRUE(pump([&] { return findObject("Test Car") && count<net::ObjectCreated>(bot) == 2; }));

    // A restart keeps the connection: the others' cars come back, the player's own is gone.
    loadScene(
        14, [] {}, "online");
    EXPECT_FALSE(mine);
    EXPECT_TRUE(Multiplayer::serviceObject());
    EXPECT_TRUE(Multiplayer::isConnectedAndReady());
    // The lookup is unambiguous now: the player's own car went with the old scene, so the one
    // found must be the bot's, as the owner check confirms.
    ObjectRef theirs = findObject("Test Car");
    ASSERT_TRUE(theirs);
    EXPECT_EQ(Multiplayer::ownerOf(theirs), 2);
    ASSERT_TRUE(pump([&] { return count<net::ObjectDestroyed>(bot) == 1; }));

    // Without the service object there is nothing to hold the connection, so destroying it takes
    // the player out of the room for the others too.
    findObject(Multiplayer::kServiceObjectName).destroy();
    ASSERT_TRUE(pump([] { return !Multiplayer::isConnected(); }));
    ASSERT_TRUE(pump([&] { return count<net::PlayerLeft>(bot) == 1; }));
}

TEST_F(MultiplayerClientTest, AGameOfAnotherVersionIsRefusedAndSaysWhy) {
    // Changes a copy of the current settings, so the fixture's server is still the one contacted
    // and the version number is the sole difference.
    MultiplayerSettings settings = MultiplayerClient::of(*engine).settings();
    settings.protocolVersion = net::kProtocolVersion + 1;
    MultiplayerClient::of(*engine).setSettings(settings);
    ASSERT_TRUE(Multiplayer::connectUsingSettings());
    ASSERT_TRUE(pump([&] { return !journal.lines.empty(); }));
    // The refusal comes before "connected", so the game hears a single callback.
    EXPECT_EQ(journal.lines, std::vector<std::string>{"disconnected"});
    EXPECT_TRUE(logged("MULTIPLAYER: the server refused the connection: protocol version " +
                       std::to_string(net::kProtocolVersion + 1)));
    EXPECT_FALSE(Multiplayer::isConnected());
}

TEST_F(MultiplayerClientTest, WithNoServerSetTheGameRunsItsOwnAndASecondGameJoinsIt) {
    // The embedded server belongs to the whole process, not to the fixture, and a non-zero port
    // means that it is running already.
    if (EmbeddedServer::port() != 0) GTEST_SKIP() << "this process already runs its own server";
    // A free port: one the test server could have, given back.
    std::string why;
    net::ServerConfig probe;
    probe.bindAddress = "127.0.0.1";
    // Port 0 lets the system choose. The probe is destroyed before the game starts its own server,
    // since the port has to be free by then.
    probe.port = 0;
    auto free = net::RoomServer::start(probe, why);
    ASSERT_TRUE(free);
    const std::uint16_t port = free->port();
    free.reset();

    // Starts from fresh settings with no host filled in; this is what makes the game run a server
    // of its own.
    MultiplayerSettings settings;
    settings.port = port;
    MultiplayerClient::of(*engine).setSettings(settings);
    enterRoomAsTheGameDoes();
    EXPECT_TRUE(logged("MULTIPLAYER: started the game's own server on 127.0.0.1:" + std::to_string(port)));
    // Its log comes out on the main thread, at the next frame step.
    EXPECT_TRUE(pump([&] { return logged("SERVER: join #1 "); }));
    EXPECT_EQ(EmbeddedServer::port(), port);
    // The second game finds the port taken and joins whoever serves it.
    EXPECT_EQ(EmbeddedServer::ensure(port), EmbeddedServer::Outcome::AlreadyRunning);
    // botInRoom would connect to the fixture's server, so the steps are written out here for the
    // other port. pump does not service the embedded server, which keeps running by itself.
    const int second = bots.connect("127.0.0.1", port);
    ASSERT_TRUE(pump([&] { return bots.bot(second).linked; }));
    bots.send(second, net::Hello{net::kProtocolVersion, net::kApplicationId, "Second", 0});
    bots.send(second, net::JoinRandom{});
    // As actor 2 the bot is in the game's room, not in one of its own.
    ASSERT_TRUE(pump([&] { return bots.bot(second).actor == 2; }));
    ASSERT_TRUE(pump([] { return Multiplayer::playerCount() == 2; }));
}

}  // namespace
}  // namespace rh::test
