// The game's own scenes driven through the automation console, as QA scripts drive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/CarModels.h"
#include "content/MenuScene.h"
#include "content/PlaceholderScene.h"
#include "content/SceneTable.h"
#include "menu/BodyColorControl.h"
#include "menu/MenuManager.h"
#include "menu/WheelColorControl.h"
#include "platform/Meshes.h"
#include "platform/Renderer.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "platform/VehicleSettings.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Checks the scene table, the menu with its garage and shop, and the coming-soon scene by sending
// text commands and comparing the replies. A test loads a scene, steps frames by hand, presses
// buttons by name and reads back fields, static state and the saved store. Values the menu shows
// come from the store when it starts, so tests write the store first and load the menu afterwards.
// Static state outlives a scene load, which is why a second menu load within one test behaves
// differently from the first. Where a few details have no console command, tests look at the
// objects directly.
class GameScenes : public GameFixture {
protected:
    // Scenes have to be registered before a test body runs, because the first command there is
    // usually a load by build index.
    GameScenes() { registerGameScenes(); }

    /// Loads the menu through the console and runs its start.
    void openMenu() {
        ASSERT_EQ(run("load 1"), "ok scene 1");
        ASSERT_EQ(run("frames 1"), "ok frame " + std::to_string(engine->time().frameCount() + 1));
    }
    /// The menu with its start screen closed.
    void openGarage() {
        // openMenu has already run one frame, so the 180 here make 181, one more than the start
        // screen needs to close. On a later menu start the garage is open at once and the wait
        // changes nothing.
        openMenu();
        run("frames 180");
        ASSERT_EQ(run("get MenuManager.CarSelectScreen[0]"), "ok shown");
    }
    // Sets the coin balance with FirstTimePlay already at 1, so the menu takes the starting grant
    // as given and leaves the balance alone. Call it before the menu loads: the coin text is made
    // at the menu's start.
    void freshStore(std::int32_t coins) {
        run("store set FirstTimePlay 1");
        run("store set coins " + std::to_string(coins));
    }
};

TEST_F(GameScenes, EveryBuildIndexHasASceneAndEveryModeAButton) {
    std::string expected = "ok";
    std::vector<const SceneRow*> modes;
    // The expected reply is built from the table itself, one " index:name" per row in table order,
    // so a new scene needs no change here. Rows with a menu start other than None are the modes a
    // player can choose.
    for (const SceneRow& row : sceneTable()) {
        expected += " " + std::to_string(row.buildIndex) + ":" + std::string(row.name);
        if (row.start != MenuStart::None) modes.push_back(&row);
    }
    EXPECT_EQ(run("scenes"), expected);
    // One city, one highway, three trials, six levels, a lobby and a room make 1 + 1 + 3 + 6 + 1 +
    // 1 = 13. It is a lower bound, so further modes may join the table.
    EXPECT_GE(modes.size(), 13u);  // city, highway, three trials, six career levels, lobby and room

    openMenu();
    for (const SceneRow* m : modes) {
        EXPECT_TRUE(findObject(m->menuButton)) << m->title;
        // Other tests press modes by this name, for example "Mode FREE ROAM", so the prefix and
        // the title have to stay in step with the table.
        EXPECT_EQ(m->menuButton, "Mode " + std::string(m->title));
    }
}

TEST_F(GameScenes, AComingSoonSceneNamesItsModeAndLeadsBackToTheMenu) {
    engine->registerScene(40, "placeholder", [] { buildComingSoonScene("NIGHT RACE"); });
    ASSERT_EQ(run("load 40"), "ok scene 40");
    run("frames 1");
    EXPECT_EQ(run("get ComingSoon.ModeName"), "ok NIGHT RACE");
    EXPECT_EQ(run("get UiText#0.text"), "ok NIGHT RACE");
    EXPECT_EQ(run("get UiText#1.text"), "ok Coming soon");
    EXPECT_EQ(run("press Back To Menu"), "ok");
    // The press only asks for the menu; the scene has changed after the next frame.
    run("frames 1");
    EXPECT_EQ(run("scene"), "ok 1");
}

TEST_F(GameScenes, TheGarageHasSixDistinctPaintableCars) {
    openMenu();
    EXPECT_EQ(run("get MenuManager.Cars"), "ok " + std::to_string(CarModels::kCount));
    EXPECT_GE(CarModels::kCount, 5);
    // Sets drop duplicates, so their sizes tell whether cars differ: as many silhouettes and
    // factory paints as cars, but a single shared paint set.
    std::set<std::string> silhouettes, factoryPaints, paintSets;
    int bodies = 0, rims = 0;
    // The walk covers hidden cars too: the totals below expect all of them, though one car is on
    // show.
    for (Component* c : engine->world().componentsInCreationOrder()) {
        if (auto* body = dynamic_cast<BodyColorControl*>(c)) {
            ++bodies;
            EXPECT_EQ(body->material.size(), 12u);
            // Each car in its own factory colour, every car with the same twelve to choose from.
            factoryPaints.insert(body->material.front()->name);
            // Names are sorted by the set before they are joined, so two cars with the same twelve
            // paints in a different order give the same string. The order does differ, since the
            // front entry is the car's own factory colour.
            std::set<std::string> names;
            for (const MaterialRef& m : body->material) names.insert(m->name);
            EXPECT_EQ(names.size(), 12u);
            std::string all;
            for (const std::string& n : names) all += n + ",";
            paintSets.insert(all);
            const Renderer* r = body->object().get<Renderer>();
            ASSERT_TRUE(r && r->mesh);
            const Meshes::Bounds b = Meshes::bounds(*r->mesh);
            // A body's silhouette is just the width, height and length of its mesh bounds. Two
            // different meshes with equal bounds would count as alike and fail the test.
            silhouettes.insert(floatText(b.size().x) + " " + floatText(b.size().y) + " " + floatText(b.size().z));
        }
        if (auto* rim = dynamic_cast<WheelColorControl*>(c)) {
            ++rims;
            EXPECT_EQ(rim->material.size(), 12u);
            EXPECT_TRUE(rim->object().get<Renderer>());
        }
    }
    EXPECT_EQ(bodies, CarModels::kCount);
    // One rim control per wheel, four wheels to a car.
    EXPECT_EQ(rims, 4 * CarModels::kCount);
    EXPECT_EQ(silhouettes.size(), static_cast<std::size_t>(CarModels::kCount));  // no two bodies alike
    EXPECT_EQ(factoryPaints.size(), static_cast<std::size_t>(CarModels::kCount));
    EXPECT_EQ(paintSets.size(), 1u);
    // Only the chosen car stands on the platform.
    EXPECT_EQ(run("get MenuManager.Cars[0]"), "ok shown");
    for (int i = 1; i < CarModels::kCount; ++i)
        EXPECT_EQ(run("get MenuManager.Cars[" + std::to_string(i) + "]"), "ok hidden");
    // The body swatches show the paints of the car on show, its factory colour first.
    run("frames 180");  // the start screen has closed
    // Choice buttons count from 1 while the car index counts from 0, so button 4 is matched
    // against bodyPaints(3) below.
    ASSERT_EQ(run("press Car Choice 4"), "ok");
    run("frames 1");
    const ObjectRef firstSwatch = findObject("Body Colour 1");
    ASSERT_TRUE(firstSwatch);
    const Color shown = firstSwatch.get<UiImage>()->color;
    const Color factory = CarModels::bodyPaints(3).front()->color;
    EXPECT_EQ(floatText(shown.r) + floatText(shown.g) + floatText(shown.b),
              floatText(factory.r) + floatText(factory.g) + floatText(factory.b));
}

TEST_F(GameScenes, FirstMenuStartShowsTheStartScreenLaterOnesGoStraightToTheGarage) {
    openMenu();
    EXPECT_EQ(run("state MenuManager.HowManyTimesMenuLoaded"), "ok 1");
    EXPECT_EQ(run("get MenuManager.StartLoadingScreenOFF"), "ok shown");
    EXPECT_EQ(run("get MenuManager.CarSelectScreen[0]"), "ok hidden");
    // A press obeys visibility as a player would: a button on a screen that is not shown answers
    // with an error and does nothing.
    EXPECT_EQ(run("press Next Car"), "error button hidden");
    // With the frame from openMenu this makes 179, the last frame on which the garage is still
    // hidden. The next one is the 180th, three seconds at 60 frames a second.
    run("frames 178");
    EXPECT_EQ(run("get MenuManager.CarSelectScreen[2]"), "ok hidden");
    run("frames 1");  // the start screen closes itself after three seconds
    EXPECT_EQ(run("get MenuManager.StartLoadingScreenOFF"), "ok hidden");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run("get MenuManager.CarSelectScreen[" + std::to_string(i) + "]"), "ok shown");

    // The load count is static state, so it goes from 1 to 2 across the reload, and the garage is
    // there after a single frame.
    openMenu();  // back from wherever the player went
    EXPECT_EQ(run("state MenuManager.HowManyTimesMenuLoaded"), "ok 2");
    EXPECT_EQ(run("get MenuManager.StartLoadingScreenOFF"), "ok hidden");
    EXPECT_EQ(run("get MenuManager.CarSelectScreen[0]"), "ok shown");
    EXPECT_EQ(run("press Next Car"), "ok");
}

TEST_F(GameScenes, TheMoneyTextTable) {
    // Thousands separators appear from 1,000 to 999,999 only. A million and above, and negative
    // amounts, are the plain number after the dollar sign.
    const std::pair<std::int32_t, const char*> table[] = {
        {0, "$0"},           {999, "$999"},         {1000, "$1,000"},     {1234, "$1,234"},
        {12345, "$12,345"},  {99999, "$99,999"},    {100000, "$100,000"}, {123456, "$123,456"},
        {999999, "$999,999"}, {1000000, "$1000000"}, {1234567, "$1234567"}, {-250, "$-250"},
    };
    for (const auto& [coins, text] : table) {
        freshStore(coins);
        // Each row reloads the menu, since the text is made from the stored coins at its start.
        openMenu();
        EXPECT_EQ(run("get LockedCars.TotalPointsText"), std::string("ok ") + text) << coins;
        EXPECT_EQ(run("get LockedCars.TotalPointStr"), "ok " + std::to_string(coins));
    }
}

TEST_F(GameScenes, AFreshStoreGrantsTenThousandOnceAndShowsEveryLock) {
    openGarage();
    EXPECT_EQ(run("get LockedCars.TotalPointsText"), "ok $10,000");
    EXPECT_EQ(run("store get coins"), "ok 10000");
    EXPECT_EQ(run("store get FirstTimePlay"), "ok 1");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(run("get LockedCars.CarLockedBTN[" + std::to_string(i) + "]"), "ok shown");
    EXPECT_EQ(run("get LockedCars.RaceLockedObj"), "ok 2");
    EXPECT_EQ(run("get LockedCars.RaceLockedObj[0]"), "ok shown");
    EXPECT_EQ(run("get LockedCars.RaceLockedObj[1]"), "ok shown");
    // The records and drift points of a fresh install.
    EXPECT_EQ(run("get MenuManager.TotalPointsText"), "ok 0");
    EXPECT_EQ(run("get MenuStats.HighestDistanceText"), "ok 0 KM");
    EXPECT_EQ(run("get MenuStats.TotalDistanceText"), "ok 0 KM");
    EXPECT_EQ(run("get MenuStats.HighestSpeedText"), "ok 0 KM/H");

    // An empty purse must not bring the grant back: FirstTimePlay, now 1, decides it and not the
    // balance.
    run("store set coins 0");
    openMenu();
    EXPECT_EQ(run("get LockedCars.TotalPointsText"), "ok $0");  // no second grant
}

TEST_F(GameScenes, ALockOpensABuyPanelWhoseBuySpendsAndWhoseCancelSpendsNothing) {
    // The steps below rely on the first price being equal to the starting grant. The purchase then
    // tests the boundary where coins equal the price and leaves 10000 - 10000 = 0 for the refusal
    // that follows.
    ASSERT_EQ(kCarPrices[0], 10000);
    std::int32_t all = 0;
    for (std::int32_t p : kCarPrices) all += p;
    EXPECT_GT(all, 10000);

    openGarage();
    // Cancel: the panel closes and nothing is spent.
    EXPECT_EQ(run("press Car Lock 0"), "ok");
    EXPECT_EQ(run("get LockedCars.TotalPointsText"), "ok $10,000");
    EXPECT_EQ(run("press Cancel Buy 0"), "ok");
    // The hidden confirm button is the proof that the panel closed.
    EXPECT_EQ(run("press Confirm Buy 0"), "error button hidden");
    EXPECT_EQ(run("store get coins"), "ok 10000");
    // Store keys count cars from 1 and the lock buttons from 0, so Car1Status belongs to lock 0.
    EXPECT_EQ(run("store get Car1Status"), "ok 0");
    EXPECT_EQ(run("get LockedCars.CarLockedBTN[0]"), "ok shown");
    EXPECT_EQ(run("get LockedCars.CarBoughtAudio"), "ok stopped");

    // Buy: the starting coins buy the coupe at exactly its price.
    EXPECT_EQ(run("press Car Lock 0"), "ok");
    EXPECT_EQ(run("press Confirm Buy 0"), "ok");
    EXPECT_EQ(run("press Cancel Buy 0"), "error button hidden");  // the panel has closed
    EXPECT_EQ(run("get LockedCars.TotalPointsText"), "ok $0");
    EXPECT_EQ(run("store get coins"), "ok 0");
    EXPECT_EQ(run("store get Car1Status"), "ok 1");
    EXPECT_EQ(run("get LockedCars.CarLockedBTN[0]"), "ok hidden");
    EXPECT_EQ(run("get LockedCars.CarBoughtAudio"), "ok playing");
    EXPECT_EQ(run("get LockedCars.NotEnoughMoneyNotice"), "ok hidden");

    // Refused: nothing left for the pickup; the garage says so for a few seconds.
    ASSERT_EQ(run("press Next Car"), "ok");
    EXPECT_EQ(run("press Car Lock 1"), "ok");
    EXPECT_EQ(run("press Confirm Buy 1"), "ok");
    EXPECT_EQ(run("store get Car2Status"), "ok 0");
    EXPECT_EQ(run("store get coins"), "ok 0");
    EXPECT_EQ(run("get LockedCars.NotEnoughMoneyAudio"), "ok playing");
    EXPECT_EQ(run("get LockedCars.NotEnoughMoneyNotice"), "ok shown");
    ASSERT_TRUE(findObject("Not Enough Coins Text"));
    EXPECT_EQ(findObject("Not Enough Coins Text").get<UiText>()->text, "Not enough coins");
    EXPECT_EQ(run("get LockedCars.CarLockedBTN[1]"), "ok shown");
    // The notice is still up after 120 frames and gone after 180, which pins its life between two
    // and three seconds.
    run("frames 120");
    EXPECT_EQ(run("get LockedCars.NotEnoughMoneyNotice"), "ok shown");
    run("frames 60");
    EXPECT_EQ(run("get LockedCars.NotEnoughMoneyNotice"), "ok hidden");

    // Reloading shows that the lock state is rebuilt from the store, and that the notice does not
    // carry over.
    openGarage();  // a later start: the bought car stays unlocked
    EXPECT_EQ(run("get LockedCars.CarLockedBTN[0]"), "ok hidden");
    EXPECT_EQ(run("get LockedCars.CarLockedBTN[1]"), "ok shown");
    EXPECT_EQ(run("get LockedCars.NotEnoughMoneyNotice"), "ok hidden");
}

TEST_F(GameScenes, AWonTimeTrialOpensTheNextOne) {
    freshStore(0);
    run("store set Race1 1");
    openGarage();
    // Race1 controls the first lock, index 0; the second stays until its own trial is won.
    EXPECT_EQ(run("get LockedCars.RaceLockedObj[0]"), "ok hidden");
    EXPECT_EQ(run("get LockedCars.RaceLockedObj[1]"), "ok shown");
}

TEST_F(GameScenes, RecordsAndDriftPointsComeFromTheStore) {
    freshStore(0);
    run("store set DriftPoints 48213");
    run("store set RunnerHighestDistance 2301");
    run("store set TotalDistance 9050");
    run("store set HighSpeed 212");
    openGarage();
    // MenuManager's TotalPointsText holds drift points, whereas the field of the same name in
    // LockedCars holds the coins.
    EXPECT_EQ(run("get MenuManager.TotalPointsText"), "ok 48213");
    EXPECT_EQ(run("get MenuStats.HighestDistanceText"), "ok 2301 KM");
    EXPECT_EQ(run("get MenuStats.TotalDistanceText"), "ok 9050 KM");
    EXPECT_EQ(run("get MenuStats.HighestSpeedText"), "ok 212 KM/H");
}

TEST_F(GameScenes, PagingPaintingAndStartingADrive) {
    freshStore(20000);
    openGarage();
    run("press Body Colour 5");
    run("press Wheel Colour 3");
    // Button numbers start at 1 and the stored colour at 0, so button 5 gives 4 and wheel button 3
    // gives 2.
    EXPECT_EQ(run("state BodyColorControl.BDcolor"), "ok 4");
    EXPECT_EQ(run("state WheelColorControl.BDcolor"), "ok 2");
    // The choice is in the static state at once, but the renderers are read after a frame has
    // passed.
    run("frames 1");
    EXPECT_EQ(run("get BodyColorControl#0.rend"), "ok body " + CarModels::bodyPaints()[4]->name.substr(5));
    EXPECT_EQ(run("get WheelColorControl#0.rend"), "ok " + CarModels::wheelPaints()[2]->name);

    // Paging resets both colours and wraps around; a direct pick keeps them.
    run("press Back Car");
    // Going back from car 0 wraps to the last index, kCount - 1, and Next Car then wraps forward
    // to 0.
    EXPECT_EQ(run("state CityManager.CarSelect"), "ok " + std::to_string(CarModels::kCount - 1));
    EXPECT_EQ(run("state BodyColorControl.BDcolor"), "ok 0");
    EXPECT_EQ(run("state WheelColorControl.BDcolor"), "ok 0");
    EXPECT_EQ(run("get MenuManager.CarBTN[" + std::to_string(CarModels::kCount - 1) + "]"), "ok shown");
    EXPECT_EQ(run("get MenuManager.CarBTN[0]"), "ok hidden");
    run("press Next Car");
    EXPECT_EQ(run("state CityManager.CarSelect"), "ok 0");
    // Two steps from 0 give colour 2, a value other than the reset one, so keeping it through the
    // direct pick can be told from a reset.
    run("press Body Next");
    run("press Body Next");
    run("press Car Choice 5");
    EXPECT_EQ(run("state CityManager.CarSelect"), "ok 4");
    EXPECT_EQ(run("state BodyColorControl.BDcolor"), "ok 2");
    // Body Back alone would leave 1, so the 0 below can only come from Factory Paint.
    run("press Body Back");
    run("press Factory Paint");
    EXPECT_EQ(run("state BodyColorControl.BDcolor"), "ok 0");

    // Settings: no shadows and the steering wheel.
    run("press Settings Button");
    run("frames 10");
    EXPECT_EQ(run("press Shadows None"), "ok");
    EXPECT_EQ(run("press Controls Wheel"), "ok");
    EXPECT_EQ(run("get MenuManager.LightNshadows"), "ok none");
    EXPECT_EQ(run("state CityManager.ShadowSelect"), "ok 1");
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kSteeringWheel);
    run("press Settings Close");
    EXPECT_EQ(run("press Shadows Soft"), "error button hidden");

    // A free car drives: the mode list, the drive style, and the scene behind the loading panel.
    EXPECT_EQ(run("press Drive Car 4"), "ok");
    // Choosing a mode just records its scene, 2, and opens the drive styles; the load waits for a
    // style.
    EXPECT_EQ(run("press Mode FREE ROAM"), "ok");
    EXPECT_EQ(run("get MenuManager.DriveMode"), "ok shown");
    EXPECT_EQ(run("get MenuManager.SceneToLoad"), "ok 2");
    EXPECT_EQ(run("press Mode PARKING 1"), "error button disabled");  // opens once DUEL 1 is complete
    EXPECT_EQ(run("press Drive DRIFT"), "ok");
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), 2);
    // The loading panel appears with the press itself, and the scene changes on the following
    // frame.
    EXPECT_EQ(run("get MenuManager.LoadingPanel"), "ok shown");
    run("frames 1");
    EXPECT_EQ(run("scene"), "ok 2");

    // Back in the menu: the same car, no shadows, the garage at once.
    run("frames 1");
    // openMenu is enough here, because a later start skips the start screen. The car and shadow
    // choices are expected to survive the drive.
    openMenu();
    EXPECT_EQ(run("get MenuManager.Count"), "ok 4");
    EXPECT_EQ(run("get MenuManager.Cars[4]"), "ok shown");
    EXPECT_EQ(run("get MenuManager.LightNshadows"), "ok none");
}

TEST_F(GameScenes, TheOnlineLobbyStartsWithoutADriveStyle) {
    openGarage();
    run("press Drive Car 0");
    EXPECT_EQ(run("press Mode ONLINE LOBBY"), "ok");
    // The lobby skips the style step: the mode press alone leads to scene 13 one frame later.
    EXPECT_EQ(run("get MenuManager.DriveMode"), "ok hidden");
    run("frames 1");
    EXPECT_EQ(run("scene"), "ok 13");
}

TEST_F(GameScenes, QuitAndTheLink) {
    openGarage();
    EXPECT_EQ(run("press Link Button"), "ok");
    EXPECT_EQ(engine->openedLinks.size(), 1u);
    std::ostringstream out;
    // Calls the console directly because the return value matters here: false means that no
    // further commands are to be read.
    EXPECT_FALSE(console->execute("press Quit Button", out));  // the console stops with the game
    EXPECT_TRUE(engine->quitRequested);
}

}  // namespace
}  // namespace rh::test
