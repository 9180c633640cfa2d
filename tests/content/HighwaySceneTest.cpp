// The endless highway as the player finds it: the road and traffic at the start, plates and
// traffic that stay few as the car drives on, and a crash that ends the run and saves the
// records the menu then shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "challenges/CarCrash.h"
#include "challenges/MoveBackward.h"
#include "challenges/PlateControl.h"
#include "challenges/PlateSpawn.h"
#include "city/CityManager.h"
#include "content/SceneTable.h"
#include "content/highway/HighwayPlate.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

struct Counts {
    int plates = 0, traffic = 0;
};

/// Plates still on the road, and traffic vehicles shown on them.
Counts liveCounts() {
    Counts c;
    for (ObjectRef plate : findObjectsWithTag("Plate")) {
        if (plate.destroying()) continue;
        ++c.plates;
        for (ObjectRef v : plate.children())
            if ((v.name() == "AIcar" || v.name() == "AIbike") && v.shown()) ++c.traffic;
    }
    return c;
}

class HighwayScene : public GameFixture {
protected:
    void SetUp() override {
        registerGameScenes();
        CityManager::CarSelect = 3;
        ASSERT_EQ(run("load 3"), "ok scene 3");
        run("frames 2");
    }
    ObjectRef car() const { return PlateSpawn::CurrentCar; }

    /// Drives off, brings an oncoming car of the first plate into the car's lane ahead of it and
    /// waits for the hit; the oncoming car then leaves, so it hits once.
    void crashIntoOncoming() {
        run("drive 1 0 0");
        run("frames 150");
        ObjectRef oncoming;
        for (ObjectRef plate : findObjectsWithTag("Plate"))
            if (plate.position().z == 0) oncoming = plate.get<PlateControl>()->TrafficCar1;
        ASSERT_TRUE(oncoming);
        oncoming.show();
        oncoming.setPosition(car().position() + Vec3{0, 0, 40});
        ASSERT_EQ(run("get CarCrash#3.CrashPanel"), "ok hidden");
        for (int frame = 0; frame < 120 && run("get CarCrash#3.CrashPanel") == "ok hidden"; ++frame) run("frames 1");
        ASSERT_EQ(run("get CarCrash#3.CrashPanel"), "ok shown") << "no crash in two seconds";
        run("frames 1");
        EXPECT_EQ(oncoming.get<MoveBackward>()->speed, 0) << "the car that was hit stops where it is";
        oncoming.hide();
    }
};

TEST_F(HighwayScene, StartsWithTheRoadBehindAndAheadTrafficOnTheFirstPlateAndEveryCarReadyToCrash) {
    EXPECT_EQ(run("get CityManager.Cars[3]"), "ok shown");
    const std::vector<ObjectRef> tagged = findObjectsWithTag("Player");
    EXPECT_EQ(tagged.size(), 6u) << "every car of the row, as the plates know the player's car";
    for (ObjectRef c : tagged) EXPECT_NE(c.get<CarCrash>(), nullptr) << c.name();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(run("get CarCrash#" + std::to_string(i) + ".CrashPanel"), "ok hidden");

    // The plate behind the start, the one the car stands on and the one it laid on entering.
    std::vector<float> zs;
    for (ObjectRef plate : findObjectsWithTag("Plate")) zs.push_back(plate.position().z);
    std::sort(zs.begin(), zs.end());
    EXPECT_EQ(zs, (std::vector<float>{-HighwayPlate::kLength, 0, HighwayPlate::kLength}));
    EXPECT_EQ(liveCounts().traffic, 4) << "one vehicle per slot on the plate the car stands on";
    for (ObjectRef plate : findObjectsWithTag("Plate"))
        for (ObjectRef v : plate.children()) {
            if (!v.shown() || (v.name() != "AIcar" && v.name() != "AIbike")) continue;
            EXPECT_EQ(plate.position().z, 0.0f) << "traffic waits hidden on plates not yet entered";
            const float x = std::abs(v.position().x);
            EXPECT_TRUE(x == HighwayPlate::laneX(1) || x == HighwayPlate::laneX(2) || x == HighwayPlate::laneX(3))
                << v.name() << " at x " << v.position().x;
        }
    EXPECT_EQ(run("get PlateSpawn.CarDistance"), "ok Total Distance: 0 KM");
    EXPECT_EQ(run("get PlayerTime.timerText").substr(0, 5), "ok 0:");
}

TEST_F(HighwayScene, PlatesAndTrafficStayFewWhileTheCarDrivesOn) {
    run("drive 1 0 0");
    Counts most;
    for (int second = 0; second < 25; ++second) {
        run("frames 60");
        const Counts now = liveCounts();
        most.plates = std::max(most.plates, now.plates);
        most.traffic = std::max(most.traffic, now.traffic);
    }
    EXPECT_GT(std::stof(run("state PlateSpawn.TotalDistanceTravelled").substr(3)), 3 * HighwayPlate::kLength)
        << "the car got well down the road";
    EXPECT_LE(most.plates, 5);
    EXPECT_LE(most.traffic, 4 * most.plates);
}

TEST_F(HighwayScene, HittingOncomingTrafficEndsTheRunAndTheMenuShowsTheRecords) {
    crashIntoOncoming();
    if (HasFatalFailure()) return;
    EXPECT_EQ(run("get CarCrash#3.TimeTaken").substr(0, 24), "ok Total Time Taken: 0:3");
    EXPECT_NE(run("store get HighSpeed"), "ok 0") << "the car was at speed at the crash";
    run("drive 0 0 0");
    run("frames 120");
    EXPECT_EQ(run("get CarCrash#3.Crashed"), "ok false") << "the count has finished";
    const std::string highest = run("store get RunnerHighestDistance").substr(3);
    EXPECT_GT(std::stoi(highest), 10);
    EXPECT_EQ(run("get CarCrash#3.HighestDistanceText"), "ok Highest Distance: " + highest + " KM");
    EXPECT_EQ(run("get CarCrash#3.NewHigh"), "ok shown") << "the first run is a record";

    EXPECT_EQ(run("press Menu"), "ok");
    run("frames 200");  // the garage and its records open after the menu's opening screen
    ASSERT_EQ(run("scene"), "ok 1");
    EXPECT_EQ(run("get MenuStats.HighestDistanceText"), "ok " + highest + " KM");
    EXPECT_EQ(run("get MenuStats.TotalDistanceText"), "ok " + highest + " KM");
    EXPECT_EQ(run("get MenuStats.HighestSpeedText"), "ok " + run("store get HighSpeed").substr(3) + " KM/H");
}

TEST_F(HighwayScene, RetryStartsAFreshRunWithTheRecordsOfTheLastOne) {
    crashIntoOncoming();
    if (HasFatalFailure()) return;
    run("frames 120");
    const std::string highest = run("store get RunnerHighestDistance");
    EXPECT_EQ(run("press Retry"), "ok");
    run("frames 3");
    EXPECT_EQ(run("scene"), "ok 3");
    EXPECT_EQ(run("get CarCrash#3.CrashPanel"), "ok hidden");
    EXPECT_EQ(run("get CarCrash#3.HighestDistance"), highest) << "read again at the start";
    EXPECT_EQ(run("get PlateSpawn.CarDistance"), "ok Total Distance: 0 KM");
    EXPECT_EQ(run("get PlayerTime.timerText"), "ok 0:00");
}

// The same run through the game program as QA drives it: straight down the middle lane until
// the traffic ends it, then back to the garage's records.
TEST(HighwayRun, ACrashOnTheHighwaySavesTheThreeRecordsTheGarageShows) {
    TempDir dir;
    RunningGame game({"--headless", "--data-dir", (dir / "data").string(), "--seed", "1"});
    ASSERT_EQ(game.ask("load 3"), "ok scene 3");
    game.ask("frames 3");  // seated in the car after the first physics step
    EXPECT_EQ(game.ask("drive 1 0 0"), "ok");
    bool crashed = false;
    for (int second = 0; second < 120 && !crashed; ++second) {
        game.ask("frames 60");
        crashed = game.ask("get CarCrash.CrashPanel") == "ok shown";
    }
    ASSERT_TRUE(crashed) << "two minutes down the middle lane without meeting the traffic";
    game.ask("drive 0 0 1");
    for (int second = 0; second < 120 && game.ask("get CarCrash.Crashed") == "ok true"; ++second) game.ask("frames 60");
    const std::string highest = game.ask("store get RunnerHighestDistance").substr(3);
    const std::string total = game.ask("store get TotalDistance").substr(3);
    const std::string speed = game.ask("store get HighSpeed").substr(3);
    EXPECT_GT(std::stoi(highest), 100);
    EXPECT_EQ(total, highest) << "the first run is all the distance there is";
    EXPECT_GT(std::stoi(speed), 50);
    EXPECT_EQ(game.ask("get CarCrash.HighestDistanceText"), "ok Highest Distance: " + highest + " KM");

    EXPECT_EQ(game.ask("press Menu"), "ok");
    game.ask("frames 200");
    EXPECT_EQ(game.ask("scene"), "ok 1");
    EXPECT_EQ(game.ask("get MenuStats.HighestDistanceText"), "ok " + highest + " KM");
    EXPECT_EQ(game.ask("get MenuStats.TotalDistanceText"), "ok " + total + " KM");
    EXPECT_EQ(game.ask("get MenuStats.HighestSpeedText"), "ok " + speed + " KM/H");
    EXPECT_EQ(game.ask("quit"), "ok");
    EXPECT_EQ(game.finish(), 0);
}

}  // namespace
}  // namespace rh::test
