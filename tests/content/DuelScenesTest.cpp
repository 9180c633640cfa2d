// The career's races against a computer car as the game builds them: the rival waits for the
// countdown, loses to a clean drive, beats a player who loses seconds, and never speaks for
// the player's speed.
#include <gtest/gtest.h>

#include <cstdio>

#include "challenges/PlayerTime.h"
#include "content/SceneTable.h"
#include "platform/Vehicle.h"
#include "tests/content/RaceDriver.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

struct DuelCase {
    std::string_view name;
    int buildIndex;
};

class DuelScene : public GameFixture, public ::testing::WithParamInterface<DuelCase> {
protected:
    void SetUp() override {
        registerGameScenes();
        engine->store().setInt("RaceComplete", GetParam().buildIndex);
        ASSERT_TRUE(engine->loadNow(GetParam().buildIndex));
        frames(5);
        rival = findObject("Rival").get<VehicleController>();
        ASSERT_NE(rival, nullptr);
    }
    /// Runs until a result panel shows, at most two minutes; the seconds it took.
    float raceToTheEnd() {
        for (int f = 0; f < 120 * 60; ++f) {
            frames(1);
            if (won() || lost()) return static_cast<float>(f) / 60.0f;
        }
        return 120;
    }
    static bool won() { return findObject("Race Win Panel").shown(); }
    static bool lost() { return findObject("Race Lose Panel").shown(); }

    VehicleController* rival = nullptr;
};

TEST_P(DuelScene, BothCarsWaitForTheCountdownThenTheRivalDrivesWithoutPublishingItsSpeed) {
    const PlayerAtWheel player = driveThePlayersCar(95, 6.0f);
    ASSERT_NE(player.vehicle, nullptr);
    frames(150);  // 2.5 s in: "Go!" shows, nobody has moved
    EXPECT_EQ(run("get RaceManager.CountDown"), "ok Go!");
    EXPECT_FALSE(rival->canControl);
    EXPECT_FALSE(player.vehicle->canControl);
    EXPECT_LT(rival->speedKmh(), 1.0f);
    EXPECT_LT(player.vehicle->speedKmh(), 1.0f);
    frames(40);
    EXPECT_TRUE(rival->canControl);
    EXPECT_TRUE(player.vehicle->canControl);
    player.vehicle->canControl = false;  // the player sits on the grid
    frames(180);
    EXPECT_GT(rival->speedKmh(), 25.0f);
    EXPECT_LT(VehicleController::StaticSpeed, 1.0f);  // the HUD still reads the player's car
    EXPECT_TRUE(findObject("Race Time Panel").shown());
}

TEST_P(DuelScene, ACleanDriveBeatsTheRival) {
    const PlayerAtWheel player = driveThePlayersCar(95, 6.0f);
    ASSERT_NE(player.vehicle, nullptr);
    const float took = raceToTheEnd();
    const float rivalBehind = distance(rival->object().position(), findObject("Finish").position());
    std::printf("[ duel %d ] clean drive won after %.1f s, the rival %.0f m behind\n", GetParam().buildIndex, took,
                rivalBehind);
    EXPECT_LT(rivalBehind, 150.0f) << "the rival is no contest";
    EXPECT_TRUE(won());
    EXPECT_FALSE(lost());
    EXPECT_EQ(findObject("Race Win Panel Detail").get<UiText>()->text.substr(0, 7), "Time: 0");
    EXPECT_EQ(engine->store().getInt("RaceComplete"), GetParam().buildIndex + 1);
}

TEST_P(DuelScene, APlayerWhoLosesFiveSecondsLosesToTheRival) {
    const PlayerAtWheel player = driveThePlayersCar(95, 6.0f);
    ASSERT_NE(player.vehicle, nullptr);
    frames(190);                         // the countdown is over
    player.vehicle->canControl = false;  // as long as a crash into the barrier costs
    frames(300);
    player.vehicle->canControl = true;
    raceToTheEnd();
    EXPECT_TRUE(lost());
    EXPECT_FALSE(won());
    EXPECT_EQ(engine->store().getInt("RaceComplete"), GetParam().buildIndex);
}

INSTANTIATE_TEST_SUITE_P(Duels, DuelScene,
                         ::testing::Values(DuelCase{"First", BuildIndex::kCareerFirst},
                                           DuelCase{"Second", BuildIndex::kCareerFirst + 2},
                                           DuelCase{"Third", BuildIndex::kCareerFirst + 4}),
                         CaseName());

}  // namespace
}  // namespace rh::test
