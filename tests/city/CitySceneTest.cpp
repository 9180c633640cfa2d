// The free-roam city end to end through the automation console, as QA drives it.
#include <gtest/gtest.h>

#include <string>

#include "city/CityManager.h"
#include "content/SceneTable.h"
#include "platform/PlayerVehicle.h"
#include "platform/UiText.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Fixture for the city tests: each one begins in scene 2 with the car already chosen and three
// frames run. Commands go through run(), whose reply starts with "ok" or "error", so comparing the
// whole reply also proves that the command was accepted.
class CityScene : public GameFixture {
protected:
    // Cuts the leading "ok " off the reply and parses the rest as km/h. An error reply leaves no
    // number at the front, so std::stof throws and the test fails.
    float speed() { return std::stof(run("state StaticSpeed").substr(3)); }
    void SetUp() override {
        registerGameScenes();
        // Set before the load so that the scene comes up with this car; the first test expects
        // index 3, out of 0 to 5, to be the one shown.
        CityManager::CarSelect = 3;
        ASSERT_EQ(run("load 2"), "ok scene 2");
        run("frames 3");
    }
};

TEST_F(CityScene, ShowsTheChosenCarWithThePersonSeatedAndDrivesIt) {
    for (int car = 0; car < 6; ++car)
        EXPECT_EQ(run("get CityManager.Cars[" + std::to_string(car) + "]"), car == 3 ? "ok shown" : "ok hidden") << car;
    EXPECT_EQ(run("get CityManager.PersonObj"), "ok hidden") << "seated in the car";
    EXPECT_EQ(run("get CityManager.ExitCarBTN"), "ok shown");

    run("drive 1 0 0");
    // Five seconds at 60 frames a second, enough to pass the 20 km/h above which the exit button
    // hides.
    run("frames 300");
    EXPECT_GT(std::stof(run("state StaticSpeed").substr(3)), 20.0f);
    EXPECT_EQ(run("get CityManager.ExitCarBTN"), "ok hidden") << "no getting out above 20 km/h";

    run("drive -1 0 1");  // brake to a stop
    run("frames 360");
    EXPECT_LE(std::stof(run("state StaticSpeed").substr(3)), 20.0f);
    EXPECT_EQ(run("get CityManager.ExitCarBTN"), "ok shown");
    run("drive 0 0 0");
    EXPECT_EQ(run("press Get Out Button"), "ok");
    run("frames 2");
    EXPECT_EQ(run("get CityManager.PersonObj"), "ok shown") << "on foot beside the door";
    EXPECT_EQ(run("state CityManager.UseDoorSoundStatic"), "ok true");
}

TEST_F(CityScene, PeopleArriveInWavesAndTrafficDrivesItsLoops) {
    const auto people = [] {
        std::size_t n = 0;
        // The tag alone is not enough, so the name is checked too; the comparison adds 1 for a
        // match and 0 otherwise.
        for (ObjectRef o : findObjectsWithTag("AIPerson")) n += o.name() == "Pedestrian";
        return n;
    };
    EXPECT_EQ(people(), 32u);  // two on each of the sixteen blocks, at start
    const std::string before = run("pos Traffic Car 0");
    run("frames 960");  // 16 s: one more wave after 15 s
    EXPECT_EQ(people(), 64u);
    EXPECT_NE(run("pos Traffic Car 0"), before);
}

TEST_F(CityScene, PauseHoldsTheCityAndQuitGoesToTheStartScene) {
    EXPECT_EQ(run("call CityManager.StopTime"), "ok");
    // Read after the stop, so an identical reply 120 frames later shows that the car was held.
    const std::string parked = run("pos Traffic Car 4");
    run("frames 120");
    EXPECT_EQ(run("pos Traffic Car 4"), parked);
    EXPECT_EQ(run("press Quit"), "error button hidden") << "the pause panel is not open";
    // StopTime held the traffic without opening the panel; Quit can be pressed only once this
    // button has opened it.
    EXPECT_EQ(run("press Pause Button"), "ok");
    EXPECT_EQ(run("press Quit"), "ok");
    run("frames 1");
    EXPECT_EQ(run("scene"), "ok 0");
}

// Gives back a message instead of following a null pointer, so a missing text component shows up
// readably in the failed comparison.
std::string textOf(std::string_view object) {
    const UiText* t = findObject(object).get<UiText>();
    return t ? t->text : "no text on " + std::string(object);
}

std::string firstTip() {
    const UiText* t = findObject("Tip 0").findInChildren("Tip Text").get<UiText>();
    return t ? t->text : "no first tip";
}

TEST_F(CityScene, TheSpeedPanelShowsFromWalkingPaceWithTheScenesBestLabelled) {
    EXPECT_EQ(run("get DriftControl.SpeedTrigger"), "ok hidden") << "standing still";
    EXPECT_EQ(textOf("Best Label"), "BEST");
    run("drive 0.3 0 0");
    // Steps one frame at a time, for two seconds at most, and stops at the first frame at 3 km/h
    // or more, so the panel is checked close to its threshold.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120; ++i)
            if (run("frames 1"), speed() >= 3) return true;
        return false;
    }());
    run("frames 1");
    EXPECT_LT(speed(), 20.0f) << "still far below the old 60 km/h threshold";
    EXPECT_EQ(run("get DriftControl.SpeedTrigger"), "ok shown");

    run("drive 1 0 0");
    run("frames 240");
    const float best = std::stof(run("get DriftControl.HighestSpeed").substr(3));
    EXPECT_GT(best, 40.0f);
    run("drive -1 0 0");  // brake: the best stays
    run("frames 60");
    EXPECT_LT(speed(), best - 10);
    EXPECT_EQ(run("get DriftControl.HighestSpeedText"), "ok " + std::to_string(std::lround(best)) + " KM/H");
}

TEST_F(CityScene, TheCoinsCityHasASpeedometerCoinsWithTheirIconAndItsOwnTip) {
    // Taken from the scene that SetUp loaded, before the next load replaces it.
    const std::string pointsTip = firstTip();
    ASSERT_EQ(run("load " + std::to_string(BuildIndex::kCityDriftCoins)), "ok scene 15");
    run("frames 3");
    EXPECT_NE(firstTip(), pointsTip);
    // The fallback text of firstTip() would also differ from the points tip, so this check proves
    // that a real tip was found.
    EXPECT_NE(firstTip().find("COINS"), std::string::npos) << firstTip();
    EXPECT_TRUE(findObject("Total Panel").findInChildren("Coin Icon").shownInScene());

    EXPECT_EQ(run("get Speedometer.Panel"), "ok shown") << "in the car";
    run("drive 1 0 0");
    run("frames 120");
    EXPECT_EQ(run("get Speedometer.SpeedText"), "ok " + std::to_string(std::lround(speed())) + " KM/H");
    run("drive -1 0 1");
    run("frames 300");
    run("drive 0 0 0");
    ASSERT_EQ(run("exit"), "ok");
    run("frames 2");
    EXPECT_EQ(run("get Speedometer.Panel"), "ok hidden") << "on foot";
}

TEST_F(CityScene, TheDriftForCoinsCityBanksDriftsAsCoins) {
    ASSERT_EQ(run("load " + std::to_string(BuildIndex::kCityDriftCoins)), "ok scene 15");
    run("frames 2");
    EXPECT_EQ(run("get DriftPointScriptNormal.DriftScoreMultiplier"), "ok 1");
    // This scene scores with DriftPointScriptNormal instead, so asking for the points component
    // must give an error.
    EXPECT_EQ(run("get DriftControl.DriftScore"), "error the scene has no DriftControl #0");
}

}  // namespace
}  // namespace rh::test
