// The online lobby with the game's own scenes, a room server on loopback and bot players.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "content/SceneTable.h"
#include "online/OnlineLobby.h"
#include "progress/OnlineRoot.h"
#include "tests/online/OnlineFixture.h"

namespace rh::test {
namespace {

using BuildIndex::kOnlineLobby;
using BuildIndex::kOnlineRoom;

class OnlineLobbyScene : public OnlineFixture {
protected:
    OnlineLobby* lobby() {
        ObjectRef root = findObject(OnlineRoot::kName);
        return root ? root.get<OnlineLobby>() : nullptr;
    }
    void enterLobby() {
        ASSERT_EQ(run("load " + std::to_string(kOnlineLobby)), "ok scene 13");
        ASSERT_TRUE(pump([] { return Multiplayer::inLobby() && Multiplayer::isConnectedAndReady(); }));
    }
};

TEST_F(OnlineLobbyScene, ListsEachOpenVisibleRoomWithItsFillAndSaysChatLines) {
    const int host = botInRoom("Ann");  // makes "Bot Room"
    botInRoom("Bo");
    const int hidden = bot("Cy");
    bots.send(hidden, net::JoinOrCreate{"Hidden Room", 4, true, false});
    const int closed = bot("Di");
    bots.send(closed, net::JoinOrCreate{"Closed Room", 4, false, true});

    enterLobby();
    ASSERT_NE(lobby(), nullptr);
    EXPECT_TRUE(findObject(OnlineRoot::kName).persistent());
    EXPECT_TRUE(field("OnlineLobby.NicknameText").starts_with("New Player ")) << field("OnlineLobby.NicknameText");
    ASSERT_TRUE(pump([&] { return field("OnlineLobby.RoomEntryTexts[0]") == "Bot Room    2/4"; }));
    ASSERT_EQ(lobby()->listedRooms().size(), 1u) << "only open, visible rooms are listed";
    EXPECT_EQ(field("OnlineLobby.RoomEntries[0]"), "shown");
    EXPECT_EQ(field("OnlineLobby.RoomEntries[1]"), "hidden");

    // A new nickname is the client's at once.
    ASSERT_EQ(run("call OnlineLobby.NewNickname"), "ok");
    EXPECT_EQ(field("OnlineLobby.NicknameText"), Multiplayer::nickname());

    ASSERT_EQ(run("call OnlineLobby.SendChat 1"), "ok");
    ASSERT_TRUE(pump([&] { return field("OnlineLobby.ChatLines[0]") == Multiplayer::nickname() + ": Race me?"; }));
    (void)host;
}

TEST_F(OnlineLobbyScene, JoiningARoomOpensTheRoomWithItsMenuAtOnceAndNoRequestOfItsOwn) {
    const int host = botInRoom("Ann");
    enterLobby();
    ASSERT_TRUE(pump([&] { return field("OnlineLobby.RoomEntries[0]") == "shown"; }));
    const std::size_t logBefore = logLines.size();

    ASSERT_EQ(run("call OnlineLobby.JoinRoom 0"), "ok");
    ASSERT_TRUE(pump([] { return Scenes::current() == kOnlineRoom; }));
    frames(1);
    EXPECT_EQ(field("OnlineRoomController.menu"), "shown");
    EXPECT_EQ(field("OnlineRoomController.connectedWithThis"), "false");
    EXPECT_EQ(Multiplayer::roomName(), "Bot Room");
    EXPECT_EQ(Multiplayer::localActorNumber(), 2);
    for (std::size_t i = logBefore; i < logLines.size(); ++i) EXPECT_NE(logLines[i], "Connecting to server");
    // The lobby's root stays with the player online, its screen out of the way.
    ASSERT_NE(lobby(), nullptr);
    EXPECT_EQ(field("OnlineLobby.Canvas"), "hidden");
    ASSERT_TRUE(pump([&] { return field("OnlineRoomController.PlayerCount") == "2/4"; }));
    EXPECT_EQ(count<net::PlayerEntered>(host), 1);

    // Leaving the room goes to the start scene, which removes the lobby's root.
    ASSERT_EQ(run("call OnlineRoomController.DiconnectFromRoom"), "ok");
    ASSERT_TRUE(pump([] { return Scenes::current() == Scenes::kStartScene; }));
    frames(2);
    EXPECT_FALSE(findObject(OnlineRoot::kName).alive());
}

TEST_F(OnlineLobbyScene, CreatingARoomOpensTheRoomAsItsFirstPlayer) {
    enterLobby();
    ASSERT_EQ(run("call OnlineLobby.CreateRoom"), "ok");
    ASSERT_TRUE(pump([] { return Scenes::current() == kOnlineRoom; }));
    frames(1);
    EXPECT_TRUE(Multiplayer::roomName().starts_with("New Room ")) << Multiplayer::roomName();
    EXPECT_EQ(Multiplayer::localActorNumber(), 1);
    EXPECT_EQ(Multiplayer::maxPlayers(), 4);
    EXPECT_EQ(field("OnlineRoomController.menu"), "shown");
}

TEST_F(OnlineLobbyScene, ExitShowsTheLoadingPanelAndLeavesForTheStartScene) {
    enterLobby();
    ASSERT_EQ(run("call OnlineLobby.ExitLobby"), "ok");
    EXPECT_EQ(field("OnlineLobby.LoadingPanel"), "shown");
    ASSERT_TRUE(pump([] { return Scenes::current() != kOnlineLobby; }));
    EXPECT_EQ(Scenes::current(), Scenes::kStartScene);
    EXPECT_FALSE(Multiplayer::isConnected());
    frames(2);
    EXPECT_FALSE(findObject(OnlineRoot::kName).alive());
}

}  // namespace
}  // namespace rh::test

namespace rh::test {
namespace {

TEST_F(OnlineLobbyScene, TheConsolesBotsFillTheLobbyAndARoomWithACar) {
    EXPECT_EQ(run("online"), "ok offline");
    enterLobby();
    EXPECT_EQ(run("online"), "ok lobby");
    // The bots block only on the server, which this test steps itself: so it runs on a thread.
    std::atomic<bool> done = false;
    std::thread serving([&] {
        while (!done) server->service(1);
    });
    const std::string first = run("online bot -1 Sunset Cruise");
    const std::string second = run("online bot 3 Harbour Drift");
    const std::string refused = run("online bot 6");
    done = true;
    serving.join();
    EXPECT_EQ(first, "ok Bot 1 in Sunset Cruise as actor 1");
    EXPECT_EQ(second, "ok Bot 2 in Harbour Drift as actor 1");
    EXPECT_EQ(refused, "error online bot <car|-1> [room name]");
    ASSERT_TRUE(pump([&] { return field("OnlineLobby.RoomEntryTexts[1]") == "Harbour Drift    1/4"; }));

    ASSERT_EQ(run("call OnlineLobby.JoinRoom 1"), "ok");
    ASSERT_TRUE(pump([] { return Scenes::current() == kOnlineRoom && findObject("SUMMIT").alive(); }));
    EXPECT_EQ(Multiplayer::ownerOf(findObject("SUMMIT")), 1);
    EXPECT_EQ(run("online"), "ok room Harbour Drift actor 2 players 2/4");
}

}  // namespace
}  // namespace rh::test
