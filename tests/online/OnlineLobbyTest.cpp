// The online lobby with the game's own scenes, a room server on loopback and bot players.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "content/SceneTable.h"
#include "net/Names.h"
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

    // NEW NAME picks another "New Player N", shown and in the field, the client's at once.
    ASSERT_EQ(run("press New Nickname"), "ok");
    EXPECT_TRUE(Multiplayer::nickname().starts_with("New Player "));
    EXPECT_EQ(field("OnlineLobby.NicknameText"), Multiplayer::nickname());
    EXPECT_EQ(field("OnlineLobby.NicknameField"), "");

    // A typed nickname: spaces around it go, and one of only spaces keeps the old name.
    ASSERT_EQ(run("type Nickname Field   Kiwi Racer  "), "ok");
    EXPECT_EQ(Multiplayer::nickname(), "Kiwi Racer");
    EXPECT_EQ(field("OnlineLobby.NicknameText"), "Kiwi Racer");
    EXPECT_EQ(field("OnlineLobby.NicknameField"), "") << "ready for the next name";
    ASSERT_EQ(run("type Nickname Field    "), "ok");
    EXPECT_EQ(Multiplayer::nickname(), "Kiwi Racer");
    EXPECT_EQ(field("OnlineLobby.NicknameText"), "Kiwi Racer");

    // Twenty two-byte letters are cut to the sixteen that fit in the protocol's 32 bytes, as the server would keep them.
    std::string accents;
    for (int i = 0; i < 20; ++i) accents += "\xc3\xa9";
    ASSERT_EQ(run("type Nickname Field " + accents), "ok");
    EXPECT_EQ(Multiplayer::nickname(), accents.substr(0, 32));
    EXPECT_EQ(net::cleanName(Multiplayer::nickname(), 32), Multiplayer::nickname());
    ASSERT_EQ(run("type Nickname Field Kiwi Racer"), "ok");

    // Enter in the chat field says the line, under the name the server now knows, and empties the field.
    ASSERT_EQ(run("type Chat Field Race me?"), "ok");
    EXPECT_EQ(field("OnlineLobby.ChatField"), "");
    ASSERT_TRUE(pump([&] { return field("OnlineLobby.ChatLines[0]") == "Kiwi Racer: Race me?"; }));
    // The SEND button says what the field holds; an empty field says nothing.
    ASSERT_EQ(run("press Send Chat"), "ok");
    findObject("Chat Field").get<UiTextField>()->setText("Anyone?");
    ASSERT_EQ(run("press Send Chat"), "ok");
    EXPECT_EQ(field("OnlineLobby.ChatField"), "");
    ASSERT_TRUE(pump([&] { return field("OnlineLobby.ChatLines[1]") == "Kiwi Racer: Anyone?"; }));
    frames(10);
    EXPECT_EQ(field("OnlineLobby.ChatLines[2]"), "") << "the empty send said nothing";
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
