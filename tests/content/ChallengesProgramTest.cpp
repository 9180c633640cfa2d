// The races and parking levels through the real program and its console: a driver steering
// by what `pos` reports and answering with `drive`, as a QA script would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

struct Point {
    float x = 0, z = 0;
};

Point parsePos(const std::string& answer) {
    std::istringstream in(answer);
    std::string ok;
    float y = 0;
    Point p;
    in >> ok >> p.x >> y >> p.z;
    return p;
}

/// A console driver: steers for each point in turn, slows for sharp corners, and reports the
/// frames it drove until `done` answers true or the frame budget is spent.
class ConsoleDriver {
public:
    ConsoleDriver(RunningGame& game, std::string car) : game_(game), car_(std::move(car)) {}

    float cruise = 85;      ///< km/h on the straights
    float corner = 50;      ///< km/h into a sharp corner
    float reach = 8;        ///< metres that count as reaching a point
    float fullLock = 1.0f;  ///< radians off course that take full steering

    template <class Done>
    int drive(const std::vector<Point>& route, int budgetFrames, Done done) {
        constexpr int kStep = 6;
        Point last = parsePos(game_.ask("pos " + car_));
        float heading = 0;  // every course and lot starts along +z
        std::size_t next = 0;
        int frames = 0;
        for (; frames < budgetFrames && next < route.size(); frames += kStep) {
            const Point at = parsePos(game_.ask("pos " + car_));
            const float moved = std::hypot(at.x - last.x, at.z - last.z);
            if (moved > 0.05f) heading = std::atan2(at.x - last.x, at.z - last.z);
            const float speed = moved / (kStep / 60.0f) * 3.6f;
            last = at;
            while (next < route.size() && std::hypot(route[next].x - at.x, route[next].z - at.z) < reach) ++next;
            if (next >= route.size()) break;
            const Point t = route[next];
            float error = std::atan2(t.x - at.x, t.z - at.z) - heading;
            while (error > 3.14159f) error -= 6.28318f;
            while (error < -3.14159f) error += 6.28318f;
            const float steer = std::clamp(error / fullLock, -1.0f, 1.0f);
            const float distance = std::hypot(t.x - at.x, t.z - at.z);
            const float target = (distance < 35 && sharpAfter(route, next)) || std::abs(error) > 0.6f ? corner : cruise;
            const float throttle = speed < target ? 1.0f : speed > target + 8 ? -1.0f : 0.0f;
            char line[96];
            std::snprintf(line, sizeof line, "drive %.2f %.2f 0", throttle, steer);
            game_.ask(line);
            game_.ask("frames " + std::to_string(kStep));
            if (done()) return frames;
        }
        return frames;
    }

private:
    static bool sharpAfter(const std::vector<Point>& route, std::size_t i) {
        if (i == 0 || i + 1 >= route.size()) return false;
        const float a = std::atan2(route[i].x - route[i - 1].x, route[i].z - route[i - 1].z);
        const float b = std::atan2(route[i + 1].x - route[i].x, route[i + 1].z - route[i].z);
        float turn = std::abs(b - a);
        if (turn > 3.14159f) turn = 6.28318f - turn;
        return turn > 0.6f;
    }

    RunningGame& game_;
    std::string car_;
};

class ChallengesProgram : public ::testing::Test {
protected:
    ChallengesProgram() : game({"--headless", "--data-dir", (dir / "data").string()}) {}
    ~ChallengesProgram() override { EXPECT_EQ(game.finish(), 0); }

    /// Loads a scene and waits for the driver to be seated.
    void load(int buildIndex) {
        ASSERT_EQ(game.ask("load " + std::to_string(buildIndex)), "ok scene " + std::to_string(buildIndex));
        game.ask("frames 5");
    }
    /// The course's corners and the run-off past the finish, as the scene placed them.
    std::vector<Point> route() {
        std::vector<Point> points;
        for (int i = 1;; ++i) {
            const std::string answer = game.ask("pos Waypoint " + std::to_string(i));
            if (answer.rfind("ok", 0) != 0) break;
            points.push_back(parsePos(answer));
        }
        return points;
    }
    bool shown(const std::string& field) { return game.ask("get " + field) == "ok shown"; }

    TempDir dir;
    RunningGame game;
    const std::string car = "Car 0 STINGER GT";
};

TEST_F(ChallengesProgram, ATimeTrialIsWonByDrivingItAndLostByWaiting) {
    game.ask("store set coins 2000");
    load(4);
    EXPECT_EQ(game.ask("get RaceControl.timerText"), "ok 0:51");
    EXPECT_EQ(game.ask("get RaceControl.CurrentPoints"), "ok 2000");
    ConsoleDriver driver(game, car);
    const int frames = driver.drive(route(), 51 * 60, [&] { return shown("RaceControl.RaceWonPanel"); });
    std::printf("[ time trial 1 ] driven through the console in %.1f s of 51 s\n", frames / 60.0f);
    EXPECT_TRUE(shown("RaceControl.RaceWonPanel"));
    EXPECT_EQ(game.ask("store get Race1"), "ok 1");
    EXPECT_EQ(game.ask("store get coins"), "ok 2500");

    // The second trial, sitting still: the clock runs out.
    load(5);
    game.ask("drive 0 0 0");
    game.ask("frames 4320");  // 72 s
    EXPECT_TRUE(shown("RaceControl.RaceLostPanel"));
    EXPECT_FALSE(shown("RaceControl.RaceWonPanel"));
    EXPECT_EQ(game.ask("get RaceControl.timerText"), "ok 0:00");
    EXPECT_EQ(game.ask("store get Race2"), "ok 0");
    EXPECT_EQ(game.ask("store get coins"), "ok 2500");
}

TEST_F(ChallengesProgram, ADuelIsLostByWaitingAndWonByACleanDriveWhichOpensTheNextLevel) {
    load(7);
    game.ask("drive 0 0 0");
    game.ask("frames 7200");  // two minutes on the grid: the rival has long arrived
    EXPECT_TRUE(shown("RaceManager.RaceLost"));
    EXPECT_FALSE(shown("RaceManager.RaceWin"));
    EXPECT_EQ(game.ask("get RaceManager.RaceLOSEtimer").substr(0, 10), "ok Time: 0");
    EXPECT_EQ(game.ask("store get RaceComplete"), "ok 0");

    load(7);
    ConsoleDriver driver(game, car);
    driver.cruise = 95;
    const int frames =
        driver.drive(route(), 120 * 60, [&] { return shown("RaceManager.RaceWin") || shown("RaceManager.RaceLost"); });
    std::printf("[ duel 1 ] driven through the console: the race ended after %.1f s\n", frames / 60.0f);
    EXPECT_TRUE(shown("RaceManager.RaceWin"));
    EXPECT_FALSE(shown("RaceManager.RaceLost"));
    EXPECT_EQ(game.ask("store get RaceComplete"), "ok 8");

    // Back in the menu, the next level's button has opened and the one after it has not.
    load(1);
    EXPECT_EQ(game.ask("get ParkLevelCheck.LevelBTN[7]"), "ok enabled");
    EXPECT_EQ(game.ask("get ParkLevelCheck.LevelBTN[8]"), "ok disabled");
}

TEST_F(ChallengesProgram, ParkingTheFirstLevelOpensTheNextButtonInTheMenu) {
    game.ask("store set RaceComplete 8");
    load(1);
    EXPECT_EQ(game.ask("get ParkLevelCheck.LevelBTN[8]"), "ok disabled");
    load(8);
    ConsoleDriver driver(game, car);
    driver.cruise = 18;
    driver.corner = 12;
    driver.reach = 1.5f;
    driver.fullLock = 0.5f;
    const Point spot = parsePos(game.ask("pos Parking Spot"));
    const int frames = driver.drive({{spot.x, spot.z - 14}, {spot.x, spot.z + 1}}, 60 * 60,
                                    [&] { return shown("ParkComplete.ParkWinPanel"); });
    game.ask("drive -1 0 0");
    game.ask("frames 60");
    std::printf("[ parking 1 ] parked through the console in %.1f s\n", frames / 60.0f);
    EXPECT_TRUE(shown("ParkComplete.ParkWinPanel"));
    EXPECT_EQ(game.ask("store get RaceComplete"), "ok 9");
    load(1);
    EXPECT_EQ(game.ask("get ParkLevelCheck.LevelBTN[8]"), "ok enabled");
}

TEST_F(ChallengesProgram, TheGapBetweenParkedCarsIsReachedByTurningInAndOpensTheNextButton) {
    game.ask("store set RaceComplete 10");
    load(10);
    const Point spot = parsePos(game.ask("pos Parking Spot"));
    // Up the lane, full lock to the right level with the gap, then hold the gap's line.
    Point last = parsePos(game.ask("pos " + car));
    float heading = 0;
    int frames = 0;
    for (; frames < 60 * 60 && !shown("ParkComplete.ParkWinPanel"); frames += 6) {
        const Point at = parsePos(game.ask("pos " + car));
        const float dx = at.x - last.x, dz = at.z - last.z;
        if (std::hypot(dx, dz) > 0.05f) heading = std::atan2(dx, dz);
        const float speed = std::hypot(dx, dz) / 0.1f * 3.6f;
        last = at;
        float steer = 0;
        if (at.z >= spot.z - 4.6f || heading >= 0.3f)
            steer =
                heading < 1.45f && at.x < spot.x - 7 ? 1.0f : std::clamp((at.z - spot.z) * 0.5f - dz * 4, -1.0f, 1.0f);
        const float throttle = speed < 12 ? 1.0f : speed > 18 ? -1.0f : 0.0f;
        char line[64];
        std::snprintf(line, sizeof line, "drive %.2f %.2f 0", throttle, steer);
        game.ask(line);
        game.ask("frames 6");
    }
    std::printf("[ parking 2 ] parked through the console in %.1f s\n", frames / 60.0f);
    EXPECT_TRUE(shown("ParkComplete.ParkWinPanel"));
    EXPECT_EQ(game.ask("store get RaceComplete"), "ok 11");
    load(1);
    EXPECT_EQ(game.ask("get ParkLevelCheck.LevelBTN[10]"), "ok enabled");
}

TEST_F(ChallengesProgram, TheLastLevelIsParkedInReverseDownTheAlley) {
    game.ask("store set RaceComplete 12");
    load(12);
    // Backing down the alley, easing across to the bay's line and damping the drift sideways.
    Point last = parsePos(game.ask("pos " + car));
    int frames = 0;
    for (; frames < 60 * 60 && !shown("ParkComplete.ParkWinPanel"); frames += 6) {
        const Point at = parsePos(game.ask("pos " + car));
        const float target = at.z < 12 ? 0.0f : -1.0f;
        const float steer = std::clamp((target - at.x) * 0.8f + (at.x - last.x) * 4.0f, -1.0f, 1.0f);
        last = at;
        char line[64];
        std::snprintf(line, sizeof line, "drive -0.30 %.2f 0", steer);
        game.ask(line);
        game.ask("frames 6");
    }
    std::printf("[ parking 3 ] reversed in through the console in %.1f s\n", frames / 60.0f);
    EXPECT_TRUE(shown("ParkComplete.ParkWinPanel"));
    EXPECT_EQ(game.ask("store get RaceComplete"), "ok 13");
    // The career is complete: the list has no button past the last level.
    load(1);
    EXPECT_EQ(game.ask("get ParkLevelCheck.LevelBTN[11]"), "ok enabled");
}

}  // namespace
}  // namespace rh::test
