// The game's client in a cluster: a room on another server is reached through a handover the
// game never sees.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/MultiplayerClient.h"
#include "net/bots/BotHost.h"
#include "net/server/RoomServer.h"
#include "platform/Multiplayer.h"
#include "tests/net/ClusterFixture.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// Records callbacks as text lines and plays the first two steps of the game's way in: connected
// leads to the lobby, the lobby to a random room. A failed random join is written down but not
// answered, so a test that wants a new room then has to ask for it itself.
struct Journal final : MultiplayerCallbacks {
    std::vector<std::string> lines;
    void onConnectedToMaster() override {
        lines.push_back("connected");
        Multiplayer::joinLobby();
    }
    void onJoinedLobby() override {
        lines.push_back("lobby");
        Multiplayer::joinRandomRoom();
    }
    void onJoinRandomFailed(int code, const std::string&) override {
        lines.push_back("random failed " + std::to_string(code));
    }
    void onCreatedRoom() override { lines.push_back("created"); }
    void onJoinedRoom() override { lines.push_back("joined"); }
    void onPlayerEnteredRoom(const NetPlayer& p) override { lines.push_back(p.nickname + " entered"); }
    void onDisconnected() override { lines.push_back("disconnected"); }
};

// Two room servers share one Redis, and the client is told of the first one alone. A room opened
// on servers[1] can therefore be reached only through what the cluster passes on.
class ClusterHandoverTest : public EngineFixture {
protected:
    void SetUp() override {
        redisPath = net::test::redisProgram();
        if (redisPath.empty()) GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh installs it)";
        const std::uint16_t redisPort = net::test::freePort(SOCK_STREAM);
        redis = std::make_unique<ChildProcess>(
            std::vector<std::string>{redisPath, "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save",
                                     "", "--appendonly", "no"},
            ChildProcess::Stderr::Discard);
        // The port is picked before the server starts because publicAddress has to spell it out in
        // the same config. The bots use the loopback address too, and so does the client.
        for (int i = 0; i < 2; ++i) {
            const std::uint16_t port = net::test::freePort(SOCK_DGRAM);
            net::ServerConfig config;
            config.bindAddress = "127.0.0.1";
            config.port = port;
            config.connectionsPerAddress = 16;
            config.cluster.redisHost = "127.0.0.1";
            config.cluster.redisPort = redisPort;
            config.cluster.publicAddress = "127.0.0.1:" + std::to_string(port);
            // The index is captured by value: the lambda is called long after this pass of the
            // loop has ended.
            config.log = [this, i](std::string_view line) { serverLog[i].emplace_back(line); };
            std::string why;
            servers[i] = net::RoomServer::start(config, why);
            ASSERT_TRUE(servers[i]) << why;
        }
        // Redis may take a moment to come up: the servers keep trying.
        ASSERT_TRUE(pump([&] { return servers[0]->clusterUp() && servers[1]->clusterUp(); }, 5.0));
        MultiplayerSettings settings;
        settings.serverHost = "127.0.0.1";
        settings.port = servers[0]->port();
        // A dead server is noticed, and given up on, within a test's patience.
        settings.timeoutMinMs = 300;
        settings.timeoutMaxMs = 600;
        // With at most 0.6 s of timeout before it, 1.5 s of reconnecting ends well inside the 6 s
        // that the dead-server test waits.
        settings.reconnectSeconds = 1.5;
        MultiplayerClient::of(*engine).setSettings(settings);
        loadScene(
            14, [] {}, "online");
    }

    // Servers, bots and game take turns on this one thread, so no message moves unless a test
    // pumps. The limit is wall-clock time, while the engine advances a fixed 1/60 s per pass. The
    // condition is checked after each pass, and false means the time ran out.
    template <class Done>
    bool pump(Done done, double seconds = 3.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            // One test resets servers[1] and goes on pumping, so an empty slot is skipped.
            for (auto& s : servers)
                if (s) s->service(0);
            bots.service(1);
            engine->step(1.0f / 60.0f);
            if (done()) return true;
        }
        return false;
    }

    std::string redisPath;
    // Declared before the servers so that it is destroyed after them: members go in reverse order,
    // and the servers are connected to this process.
    std::unique_ptr<ChildProcess> redis;
    std::unique_ptr<net::RoomServer> servers[2];
    std::vector<std::string> serverLog[2];
    net::BotHost bots{4};
    Journal journal;
};

TEST_F(ClusterHandoverTest, ARandomRoomOnAnotherServerIsJoinedWithOneCallbackAndRejoinedThereAfterADrop) {
    // A player on the second server opens a room there (the emptiest server is its own).
    const int b = bots.connect("127.0.0.1", servers[1]->port());
    // The link has to be up before anything is sent; Hello then goes out ahead of the join
    // request.
    ASSERT_TRUE(pump([&] { return bots.bot(b).linked; }));
    bots.send(b, net::Hello{net::kProtocolVersion, net::kApplicationId, "Far Driver", 0});
    bots.send(b, net::JoinOrCreate{"Far Room", 4, true, true});
    ASSERT_TRUE(pump([&] { return bots.bot(b).actor != 0; }));
    // The premise of the test: the room lives on the second server, which the client has not been
    // told about.
    ASSERT_EQ(servers[1]->rooms().size(), 1u);

    Multiplayer::setNickname("New Player 3");
    ASSERT_TRUE(Multiplayer::connectUsingSettings());
    // Being in a room is not enough as a condition, since inRoom() stays true while a lost
    // connection is being restored.
    ASSERT_TRUE(pump([] { return Multiplayer::inRoom() && Multiplayer::isConnectedAndReady(); }));
    // Two servers were spoken to, yet there is one "connected" and one "joined", and no
    // "disconnected" in between.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"connected", "lobby", "joined"}));
    EXPECT_EQ(Multiplayer::roomName(), "Far Room");
    // The bot opened the room as actor 1, so the game is the second actor there.
    EXPECT_EQ(Multiplayer::localActorNumber(), 2);
    EXPECT_EQ(Multiplayer::playerCount(), 2);
    EXPECT_TRUE(logged("MULTIPLAYER: room Far Room is on 127.0.0.1:" + std::to_string(servers[1]->port())));
    EXPECT_TRUE(servers[0]->rooms().empty());

    // A lost connection comes back to the room's server, not to the first one.
    MultiplayerClient::of(*engine).simulateConnectionLoss();
    ASSERT_TRUE(pump([] { return Multiplayer::isConnectedAndReady(); }, 5.0));
    // Still actor 2 and not 3: the client took its old place back instead of joining as a
    // newcomer. The player count of 2 below says the same from the server's side.
    EXPECT_EQ(Multiplayer::localActorNumber(), 2);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"connected", "lobby", "joined"}));
    EXPECT_EQ(servers[1]->rooms().at(0).players, 2);
}

TEST_F(ClusterHandoverTest, PlayersOfADeadServerGiveUpOnTheirRoomAndFindAnotherThroughTheFirstServer) {
    const int b = bots.connect("127.0.0.1", servers[1]->port());
    ASSERT_TRUE(pump([&] { return bots.bot(b).linked; }));
    bots.send(b, net::Hello{net::kProtocolVersion, net::kApplicationId, "Far Driver", 0});
    bots.send(b, net::JoinOrCreate{"Doomed Room", 4, true, true});
    ASSERT_TRUE(pump([&] { return bots.bot(b).actor != 0; }));
    Multiplayer::setNickname("New Player 4");
    ASSERT_TRUE(Multiplayer::connectUsingSettings());
    // The room's name is part of the condition, so a room of any other name would not satisfy it.
    ASSERT_TRUE(pump([] { return Multiplayer::inRoom() && Multiplayer::roomName() == "Doomed Room"; }));

    // The room's server goes away without a goodbye to its players.
    servers[1].reset();
    // back() needs a non-empty list, which holds here because "joined" was recorded on the way in.
    ASSERT_TRUE(pump([&] { return journal.lines.back() == "disconnected"; }, 6.0));
    EXPECT_FALSE(Multiplayer::inRoom());
    EXPECT_TRUE(logged("MULTIPLAYER: could not get back into room Doomed Room"));

    // Starting over reaches the first server: no room is left, so a new one, made there.
    journal.lines.clear();
    ASSERT_TRUE(Multiplayer::connectUsingSettings());
    // Code 32760 is the answer when there is no room to join at random, so the dead server's room
    // is no longer on offer. The journal stops here by design and the test makes the next request.
    ASSERT_TRUE(pump([&] { return !journal.lines.empty() && journal.lines.back() == "random failed 32760"; }))
        << ::testing::PrintToString(journal.lines) << ::testing::PrintToString(serverLog[0]);
    Multiplayer::joinOrCreateRoom("New Room 9", RoomOptions{});
    ASSERT_TRUE(pump([] { return Multiplayer::inRoom(); }));
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"connected", "lobby", "random failed 32760", "created", "joined"}));
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(servers[0]->rooms().size(), 1u);
    EXPECT_EQ(servers[0]->rooms()[0].name, "New Room 9");
}

}  // namespace
}  // namespace rh::test
