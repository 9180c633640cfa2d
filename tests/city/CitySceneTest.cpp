// The free-roam city end to end through the automation console, as QA drives it.
#include <gtest/gtest.h>

#include <string>

#include "city/CityManager.h"
#include "content/SceneTable.h"
#include "platform/PlayerVehicle.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class CityScene : public GameFixture {
protected:
    void SetUp() override {
        registerGameScenes();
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
    const std::string parked = run("pos Traffic Car 4");
    run("frames 120");
    EXPECT_EQ(run("pos Traffic Car 4"), parked);
    EXPECT_EQ(run("press Quit"), "error button hidden") << "the pause panel is not open";
    EXPECT_EQ(run("press Pause Button"), "ok");
    EXPECT_EQ(run("press Quit"), "ok");
    run("frames 1");
    EXPECT_EQ(run("scene"), "ok 0");
}

TEST_F(CityScene, TheDriftForCoinsCityBanksDriftsAsCoins) {
    ASSERT_EQ(run("load " + std::to_string(BuildIndex::kCityDriftCoins)), "ok scene 15");
    run("frames 2");
    EXPECT_EQ(run("get DriftPointScriptNormal.DriftScoreMultiplier"), "ok 1");
    EXPECT_EQ(run("get DriftControl.DriftScore"), "error the scene has no DriftControl #0");
}

}  // namespace
}  // namespace rh::test
