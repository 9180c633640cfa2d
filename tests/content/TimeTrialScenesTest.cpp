// The three time trials as the game builds them: a clean drive beats each limit with seconds
// to spare, a driver who dawdles runs out, and the finish pays and saves the right race.
#include <gtest/gtest.h>

#include <cstdio>

#include "challenges/RaceControl.h"
#include "content/SceneTable.h"
#include "progress/CityManagerShared.h"
#include "tests/content/RaceDriver.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

struct TrialCase {
    std::string_view name;
    int buildIndex;
    const char* raceKey;
};

class TimeTrialScene : public GameFixture, public ::testing::WithParamInterface<TrialCase> {
protected:
    void SetUp() override { registerGameScenes(); }
    void load(int car = 0) {
        CityManagerShared::CarSelect = car;
        engine->store().setInt("coins", 1000);
        ASSERT_TRUE(engine->loadNow(GetParam().buildIndex));
        frames(5);  // seated in the car
    }
    /// Seconds of driving until the finish pays or the race is lost, at most `limit`.
    float driveToTheEnd(float limit) {
        for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
            frames(1);
            if (findObject("Race Won Panel").shown() || findObject("Race Lost Panel").shown())
                return static_cast<float>(f) / 60.0f;
        }
        return limit;
    }
};

TEST_P(TimeTrialScene, ASteadyCleanDriveWinsWithSecondsToSpareInTheSportsCarAndTheVan) {
    for (int car : {0, 5}) {
        load(car);
        const float limit = std::stof(run("get RaceControl.RaceFinishTimer").substr(3));
        // A steady driver: well below the cars' top speed, careful in the corners.
        const PlayerAtWheel at = driveThePlayersCar(95, 6.0f);
        ASSERT_NE(at.driver, nullptr);
        const float took = driveToTheEnd(limit + 5);
        std::printf("[ time trial %d, car %d ] steady drive %.1f s of %.0f s\n", GetParam().buildIndex, car, took,
                    limit);
        EXPECT_TRUE(findObject("Race Won Panel").shown()) << "car " << car;
        EXPECT_LT(took, limit - 5) << "car " << car << ": the limit leaves too little margin";
        EXPECT_GT(took, limit * 0.6f) << "car " << car << ": the limit is no challenge";
        EXPECT_EQ(engine->store().getInt(GetParam().raceKey), 1);
        EXPECT_GT(engine->store().getInt("coins"), 1000);
        engine->store().setInt(GetParam().raceKey, 0);
    }
}

TEST_P(TimeTrialScene, ADriverWhoWaitsAQuarterOfTheLimitRunsOut) {
    load();
    const float limit = std::stof(run("get RaceControl.RaceFinishTimer").substr(3));
    const PlayerAtWheel at = driveThePlayersCar(95, 6.0f);
    ASSERT_NE(at.driver, nullptr);
    at.vehicle->canControl = false;  // sits on the line
    frames(static_cast<int>(limit * 0.25f * 60));
    at.vehicle->canControl = true;
    driveToTheEnd(limit);
    EXPECT_TRUE(findObject("Race Lost Panel").shown());
    EXPECT_FALSE(findObject("Race Won Panel").shown());
    EXPECT_EQ(engine->store().getInt(GetParam().raceKey), 0);
}

INSTANTIATE_TEST_SUITE_P(Trials, TimeTrialScene,
                         ::testing::Values(TrialCase{"First", BuildIndex::kTimeTrial1, "Race1"},
                                           TrialCase{"Second", BuildIndex::kTimeTrial1 + 1, "Race2"},
                                           TrialCase{"Third", BuildIndex::kTimeTrial1 + 2, "Race3"}),
                         CaseName());

}  // namespace
}  // namespace rh::test
