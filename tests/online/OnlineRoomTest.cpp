// The online room with the game's own scene, a room server on loopback and bot players.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/SceneTable.h"
#include "content/online/OnlineVehicles.h"
#include "online/NetworkCar.h"
#include "online/NetworkVehicleList.h"
#include "online/OnlineRoomController.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/PlayerVehicle.h"
#include "platform/Sound.h"
#include "platform/Vehicle.h"
#include "platform/VehicleSettings.h"
#include "progress/CityManagerShared.h"
#include "tests/online/OnlineFixture.h"

namespace rh::test {
namespace {

using BuildIndex::kOnlineRoom;

// Plays the online room against a room server on loopback, with bots as the other players; their
// inboxes show what the server told everyone else. Whatever needs an answer from the network is
// awaited with pump(), which services the server, the bots and the engine in turn until a
// condition holds or five seconds pass. The order of joining matters, since it decides the actor
// numbers and with them the spawn points and owners. The second fixture builds the controller
// alone, with reconnecting off, for what must work without a connection.
class OnlineRoom : public OnlineFixture {
protected:
    /// Opens the room scene the way the menu does and waits until the player is in a room.
    void enterRoomScene() {
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_EQ(run("load " + std::to_string(kOnlineRoom)), "ok scene 14");
        ASSERT_TRUE(pump([] { return Multiplayer::inRoom() && Multiplayer::isConnectedAndReady(); }));
        frames(1);
    }
    // Finds the controller anew on each call, since loading the scene again replaces it.
    OnlineRoomController& room() {
        auto* c = findObject("Online Room Controller").get<OnlineRoomController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
};

TEST_F(OnlineRoom, TwoPlayersMeetInARandomRoomAsActorsOneAndTwoAndSeeEachOtherComeAndGo) {
    ASSERT_EQ(run("load " + std::to_string(kOnlineRoom)), "ok scene 14");
    frames(1);
    // The client had no nickname before the scene, and the menu waits for a room.
    EXPECT_EQ(field("OnlineRoomController.PlayerJoinNLeave"), " Joined");
    EXPECT_EQ(field("OnlineRoomController.menu"), "hidden");
    EXPECT_EQ(field("OnlineRoomController.connectedWithThis"), "true");
    ASSERT_TRUE(pump([] { return Multiplayer::inRoom(); }));
    frames(1);

    const std::vector<std::string> steps{"Connecting to server", "Connected to server", "Entering to lobby",
                                         "Entered to lobby"};
    auto at = logLines.begin();
    for (const std::string& step : steps) {
        // Each search goes on from the last match, so the lines must come in this order, though
        // others may stand between them. Once one is missing, the position is at the end and the
        // later steps fail too.
        at = std::find(at, logLines.end(), step);
        EXPECT_NE(at, logLines.end()) << step << " was not logged in its turn";
    }
    EXPECT_EQ(field("InfoLabel.text"), "Creating / Joining Random Room");
    EXPECT_EQ(Multiplayer::localActorNumber(), 1);
    EXPECT_TRUE(Multiplayer::nickname().starts_with("New Player ")) << Multiplayer::nickname();
    EXPECT_TRUE(Multiplayer::roomName().starts_with("New Room ")) << Multiplayer::roomName();
    EXPECT_EQ(Multiplayer::maxPlayers(), 4);
    EXPECT_EQ(field("OnlineRoomController.menu"), "shown");
    EXPECT_EQ(field("OnlineRoomController.PlayerCount"), "1/4");

    // A second player joining at random lands in the same room as actor 2.
    const int other = botInRoom("Rosa");
    EXPECT_EQ(bots.bot(other).actor, 2);
    // The bot asks for a random room, so the same name shows that it was sent to the game's open
    // room and did not make its own "Bot Room".
    EXPECT_EQ(bots.bot(other).room, Multiplayer::roomName());
    ASSERT_TRUE(pump([&] { return field("OnlineRoomController.PlayerCount") == "2/4"; }));
    EXPECT_EQ(field("OnlineRoomController.PlayerJoinNLeave"), "Rosa Joined");

    bots.send(other, net::LeaveRoom{false});
    ASSERT_TRUE(pump([&] { return field("OnlineRoomController.PlayerCount") == "1/4"; }));
    EXPECT_EQ(field("OnlineRoomController.PlayerJoinNLeave"), "Rosa Left");
}

TEST_F(OnlineRoom, SpawnReplacesTheOldCarForEveryoneOneUnitUpOnItsHeading) {
    CityManagerShared::CarSelect = 2;
    enterRoomScene();
    // The bot has to be in the room before the spawn, because its inbox is where the test sees
    // what the others are told.
    const int other = botInRoom("Rosa");
    ASSERT_TRUE(pump([] { return Multiplayer::playerCount() == 2; }));

    ASSERT_EQ(run("call OnlineRoomController.Spawn"), "ok");
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(other) == 1; }));
    const net::ObjectInfo first = all<net::ObjectCreated>(other)[0].object;
    EXPECT_EQ(first.resource, OnlineVehicles::resourcePath(2));
    EXPECT_EQ(first.owner, 1);
    // Actor 1 stands on spawn point 1, raised by a unit.
    const Vec3 point = findObject("Spawn Point 1").position();
    EXPECT_NEAR(first.position.x, point.x, 1e-4f);
    EXPECT_NEAR(first.position.y, point.y + 1, 1e-4f);
    EXPECT_NEAR(first.position.z, point.z, 1e-4f);
    VehicleController* car = PlayerVehicle::current();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->playerControlled());
    EXPECT_EQ(PlayerVehicle::camera()->target, car->object());

    // The car is somewhere else now, tipped over; the next one takes its place upright.
    const ObjectRef old = car->object();
    old.setPosition({12, 3, 20});
    old.setRotation(Quat::euler(25, 90, 40));
    // Copied now, because the next spawn destroys this car and its place can't be read afterwards.
    const Vec3 oldPosition = old.position();
    const Quat oldRotation = old.rotation();
    ASSERT_EQ(run("call OnlineRoomController.Spawn"), "ok");
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(other) == 2; }));
    EXPECT_TRUE(old.destroying() || !old.alive());
    // Walks the inbox in order of arrival and notes where the two messages stand. Comparing with
    // the first car's id leaves out the message that created that car.
    int destroyedAt = -1, createdAt = -1, i = 0;
    for (const auto& m : bots.bot(other).inbox) {
        if (const auto* d = std::get_if<net::ObjectDestroyed>(&m); d && d->id == first.id) destroyedAt = i;
        if (const auto* c = std::get_if<net::ObjectCreated>(&m); c && c->object.id != first.id) createdAt = i;
        ++i;
    }
    ASSERT_GE(destroyedAt, 0) << "the old car was not destroyed for the others";
    EXPECT_LT(destroyedAt, createdAt) << "the old car must go before the new one comes";
    const net::ObjectInfo second = all<net::ObjectCreated>(other)[1].object;
    EXPECT_NEAR(second.position.x, oldPosition.x, 1e-3f);
    EXPECT_NEAR(second.position.y, oldPosition.y + 1, 1e-3f);
    EXPECT_NEAR(second.position.z, oldPosition.z, 1e-3f);
    // Keeping only y and w of the rotation and normalising them leaves the turn about the vertical
    // axis. The tilts of 25 and 40 degrees drop out, which is why x and z must be 0 below.
    const Quat heading = Quat{0, oldRotation.y, 0, oldRotation.w}.normalized();
    EXPECT_NEAR(second.rotation.x, 0, 1e-5f);
    EXPECT_NEAR(second.rotation.z, 0, 1e-5f);
    EXPECT_NEAR(second.rotation.y, heading.y, 1e-4f);
    EXPECT_NEAR(second.rotation.w, heading.w, 1e-4f);
    // The old pointer is only compared here, never followed, since its car may already be gone.
    EXPECT_NE(PlayerVehicle::current(), car);
}

TEST_F(OnlineRoom, ActorNumbersGoRoundTheSpawnPointsAndACarAtTheOriginCountsAsNone) {
    // Two players are in first, so the game is actor 3.
    const int a = botInRoom("Ann");
    // Both bots join before the game does, which makes the game actor 3, a number higher than the
    // two spawn points kept below.
    const int b = botInRoom("Bo");
    ASSERT_EQ(bots.bot(b).actor, 2);
    enterRoomScene();
    ASSERT_EQ(Multiplayer::localActorNumber(), 3);
    OnlineRoomController& controller = room();
    // Actor numbers begin at 1, so the index works out as (3 - 1) % 2 = 0, the first entry.
    controller.spawnPoints.resize(2);  // actor 3 of two points stands on point 1
    ASSERT_EQ(run("call OnlineRoomController.Spawn"), "ok");
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(a) == 1; }));
    EXPECT_NEAR(all<net::ObjectCreated>(a)[0].object.position.x, findObject("Spawn Point 1").position().x, 1e-4f);

    // Moved exactly onto the origin, the car is no car: the next one uses the spawn point again.
    PlayerVehicle::current()->object().setPosition({0, 0, 0});
    ASSERT_EQ(run("call OnlineRoomController.Spawn"), "ok");
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(a) == 2; }));
    EXPECT_NEAR(all<net::ObjectCreated>(a)[1].object.position.x, findObject("Spawn Point 1").position().x, 1e-4f);
    // Had the origin been taken for the old car's place, the new one would have been put at (0, 1,
    // 0) instead of a unit above the spawn point.
    EXPECT_NEAR(all<net::ObjectCreated>(a)[1].object.position.y, findObject("Spawn Point 1").position().y + 1, 1e-4f);
}

TEST_F(OnlineRoom, AnotherPlayersCarFollowsItsOwnerAndSoundsItsHorn) {
    enterRoomScene();
    const int other = botInRoom("Rosa");
    // The bot makes the car as another player's game would: car index 1, which appears here as the
    // object "MULE".
    bots.send(other, net::CreateObject{OnlineVehicles::resourcePath(1), {4, 0.5f, 6}, {0, 0, 0, 1}, 0, 9});
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(other) == 1; }));
    const std::uint32_t id = all<net::ObjectCreated>(other)[0].object.id;
    ObjectRef copy;
    // The bot hearing of its car does not mean that this game has made its copy yet, so the copy
    // is awaited separately.
    ASSERT_TRUE(pump([&] {
        copy = findObject("MULE");
        return copy.alive();
    }));
    EXPECT_EQ(Multiplayer::ownerOf(copy), 2);
    frames(2);
    auto* sync = copy.get<NetworkCar>();
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->remote());
    auto* vehicle = copy.get<VehicleController>();
    // Another player's car must not answer to this player's controls, nor publish its values as if
    // it were the player's own.
    EXPECT_FALSE(vehicle->canControl);
    EXPECT_FALSE(vehicle->publishValues);
    EXPECT_FALSE(vehicle->playerControlled());

    // The owner holds the horn: the copy sounds it; let go, it stops.
    for (std::uint32_t t = 0; t < 10; ++t)
        bots.send(other, net::ObjectState{id, 1000 + 50 * t, {4, 0.5f, 6.0f + 0.2f * t}, {0, 0, 0, 1}, {}, 1}, false);
    ASSERT_TRUE(pump([&] { return sync->HornSound.isPlaying(); }));
    // The loop's last state is stamped 1000 + 50 * 9 = 1450, so 1600 comes after it. The final 0
    // in place of 1 lets go of the horn.
    bots.send(other, net::ObjectState{id, 1600, {4, 0.5f, 8}, {0, 0, 0, 1}, {}, 0}, false);
    ASSERT_TRUE(pump([&] { return !sync->HornSound.isPlaying(); }));

    // Our own car tells the others when we hold the horn.
    ASSERT_EQ(run("call OnlineRoomController.Spawn"), "ok");
    Input::setAxis("CarHorn", 1);
    // The game entered first and is actor 1, so the owner check picks out the states of its own
    // car; the lowest flag bit carries the horn. The whole inbox is searched again on each pass
    // until such a state turns up.
    ASSERT_TRUE(pump([&] {
        for (const auto& m : bots.bot(other).inbox)
            if (const auto* s = std::get_if<net::ObjectStateRelay>(&m); s && s->owner == 1 && (s->state.flags & 1u))
                return true;
        return false;
    }));
    Input::setAxis("CarHorn", 0);
}

TEST_F(OnlineRoom, RestartKeepsTheConnectionAndShowsTheMenuAtOnce) {
    enterRoomScene();
    const std::string roomName = Multiplayer::roomName();
    ASSERT_EQ(run("call OnlineRoomController.RestartScene"), "ok");
    // Two frames are enough, as there is no new join to wait for.
    frames(2);
    EXPECT_EQ(Scenes::current(), kOnlineRoom);
    EXPECT_EQ(field("OnlineRoomController.menu"), "shown");
    // On a first load this is true, because the scene makes the connection itself. After a restart
    // the connection is already there, so this controller did not make it.
    EXPECT_EQ(field("OnlineRoomController.connectedWithThis"), "false");
    EXPECT_TRUE(Multiplayer::inRoom());
    EXPECT_EQ(Multiplayer::roomName(), roomName);
}

TEST_F(OnlineRoom, LeavingShowsTheLoadingPanelAndReturnsToTheStartSceneForEveryone) {
    enterRoomScene();
    const int other = botInRoom("Rosa");
    ASSERT_EQ(run("call OnlineRoomController.Spawn"), "ok");
    // Waits until the bot has been told of the car, so that the destruction counted at the end
    // belongs to it.
    ASSERT_TRUE(pump([&] { return count<net::ObjectCreated>(other) == 1; }));

    ASSERT_EQ(run("call OnlineRoomController.DiconnectFromRoom"), "ok");
    EXPECT_EQ(field("OnlineRoomController.LoadingPanel"), "shown");
    // The scene waits, a frame at a time, until the connection has closed.
    ASSERT_TRUE(pump([] { return Scenes::current() != kOnlineRoom; }));
    EXPECT_EQ(Scenes::current(), Scenes::kStartScene);
    EXPECT_FALSE(Multiplayer::isConnected());
    ASSERT_TRUE(pump([&] { return count<net::PlayerLeft>(other) == 1; }));
    // Read without more pumping, so the news of the car must have reached the bot no later than
    // the pass that brought the news of the player.
    EXPECT_EQ(count<net::ObjectDestroyed>(other), 1) << "the car goes with its owner";
}

TEST_F(OnlineRoom, TheNetworkCarsAreTheMenusSixInCarIndexOrder) {
    OnlineVehicles::registerAll();
    loadScene(90, [] {});
    NetworkVehicleList* list = NetworkVehicleList::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->vehicles.size(), 6u);
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(car);
        const TemplateRef& t = list->vehicles[static_cast<std::size_t>(car)];
        // The list, the resource registry and resourcePath() must agree on each index: a car
        // chosen by number is created by its path, so a different order would give the others the
        // wrong car.
        EXPECT_EQ(loadResource("Quanta Vehicles/" + t->name), t);
        EXPECT_EQ(OnlineVehicles::resourcePath(car), "Quanta Vehicles/" + t->name);
    }
    EXPECT_EQ(field("NetworkVehicleList.vehicles[0]"), "STINGER GT");
    // Kept while it lives; loaded again once the scene has taken it.
    EXPECT_EQ(NetworkVehicleList::Instance(), list);
    // The list goes with the scene that held it, so Instance() has to notice this and load a new
    // one rather than hand out the old pointer.
    loadScene(91, [] {});
    NetworkVehicleList* again = NetworkVehicleList::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->vehicles.size(), 6u);
    // A resource that holds no list caches nothing.
    registerResource(std::string(NetworkVehicleList::kResourcePath), makeTemplate("Not A List", [](ObjectRef) {}));
    // A new scene is needed first: the list from scene 91 would still be alive and would be
    // returned without looking at the replaced resource.
    loadScene(92, [] {});
    EXPECT_EQ(NetworkVehicleList::Instance(), nullptr);
    EXPECT_EQ(run("state NetworkVehicleList.Instance"), "ok absent");
    // Puts the real list back under the path that this test has just overwritten.
    OnlineVehicles::registerAll();
}

}  // namespace
}  // namespace rh::test

namespace rh::test {
namespace {

// The controller in a scene of its own, with a bare menu and loading panel. Reconnecting is
// switched off while the scene is being built, before any frame runs, so the controller never
// begins to connect.
class OnlineRoomAlone : public OnlineFixture {
protected:
    OnlineRoomController* controller = nullptr;
    void SetUp() override {
        // The base goes first because it registers the game's scenes, and leaving has to be able
        // to load the start scene.
        OnlineFixture::SetUp();
        loadScene(90, [this] {
            ObjectRef o = createObject("Online Room Controller");
            controller = &o.add<OnlineRoomController>();
            controller->reconnectIfFails = false;
            controller->menu = createObject("Menu");
            controller->LoadingPanel = createObject("Loading");
            controller->LoadingPanel.hide();
        });
        frames(3);
    }
};

TEST_F(OnlineRoomAlone, WithoutReconnectNothingConnectsAndLeavingThenLoadsTheStartSceneInTheSameFrame) {
    EXPECT_FALSE(Multiplayer::isConnected());
    EXPECT_EQ(field("OnlineRoomController.connectedWithThis"), "false");
    EXPECT_FALSE(logged("Connecting to server"));
    ASSERT_EQ(run("call OnlineRoomController.DiconnectFromRoom"), "ok");
    EXPECT_TRUE(controller->LoadingPanel.shown());
    // With no connection to close, a single frame must be enough, whereas the connected case has
    // to pump until the closing is done.
    frames(1);
    EXPECT_EQ(Scenes::current(), Scenes::kStartScene);
}

TEST_F(OnlineRoomAlone, ChoicesReachTheVehiclePackageOnlyAsTheButtonsSay) {
    // Kept so that the test can show that SetBehavior only remembers the choice, and that
    // InitBehavior is what applies it.
    const int behaviour = VehicleSettings::drivingBehaviour();
    ASSERT_EQ(run("call OnlineRoomController.SetBehavior 2"), "ok");
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), behaviour) << "choosing alone changes nothing in driving";
    ASSERT_EQ(run("call OnlineRoomController.InitBehavior"), "ok");
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), 2);

    // Ends on 0 on purpose: the wrong values below must leave exactly that in place.
    for (const int type : {3, 1, 0}) {
        ASSERT_EQ(run("call OnlineRoomController.SetMobileController " + std::to_string(type)), "ok");
        EXPECT_EQ(VehicleSettings::mobileController(), type);
    }
    // The values just outside 0 and 3, both accepted above. The console still answers "ok", since
    // the controller ignores them without an error.
    for (const int wrong : {4, -1}) {
        ASSERT_EQ(run("call OnlineRoomController.SetMobileController " + std::to_string(wrong)), "ok");
        EXPECT_EQ(VehicleSettings::mobileController(), 0) << wrong << " must be ignored";
    }
    ASSERT_EQ(run("call OnlineRoomController.SetController 0"), "ok");
    EXPECT_EQ(VehicleSettings::mainController(), VehicleSettings::kKeyboard);
    ASSERT_EQ(run("call OnlineRoomController.SelectVehicle 4"), "ok");
    EXPECT_EQ(field("OnlineRoomController.selectedCarIndex"), "4");
    // The highest level comes first and then the lowest, so both ends are tried whatever the
    // number of levels.
    for (const int level : {Graphics::qualityLevelCount() - 1, 0}) {
        ASSERT_EQ(run("call OnlineRoomController.SetQuality " + std::to_string(level)), "ok");
        EXPECT_EQ(Graphics::qualityLevel(), level);
    }
}

}  // namespace
}  // namespace rh::test
