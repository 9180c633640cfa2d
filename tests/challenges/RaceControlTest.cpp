// A race against the clock: the limit counting down, the finish paying and saving the race,
// the lost race ending on its own.
#include <gtest/gtest.h>

#include "challenges/RaceControl.h"
#include "progress/ProgressStore.h"
#include "tests/challenges/RaceTriggerScene.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// A timed race in a small scene: a finish trigger holding RaceControl, two hidden result panels,
// two texts and a crate named Player. Tests call load, let frames run the limit down, move the
// crate through the finish and then read the texts, the panels and the saved values. The order
// inside load matters, because the coin balance has to be in the store before the race starts and
// reads it.
class TimedRace : public GameFixture {
protected:
    void load(int raceIndex, float limit, int coins = 500) {
        engine->store().setInt("coins", coins);
        // The limit and index are captured by value, so the builder owns its copies however late
        // it runs.
        loadScene(4, [this, raceIndex, limit] {
            race = &finishTrigger<RaceControl>();
            race->RaceIndex = raceIndex;
            race->RaceFinishTimer = limit;
            race->RaceWinPoints = 250;
            clock = &createObject("Race Timer").add<UiText>();
            points = &createObject("Current Points").add<UiText>();
            race->timerText = clock;
            race->CurrentPoints = points;
            won = createObject("Race Won Panel");
            lost = createObject("Race Lost Panel");
            // Both panels start hidden, so a panel found shown later was opened by the race
            // itself.
            won.hide();
            lost.hide();
            race->RaceWonPanel = won;
            race->RaceLostPanel = lost;
            car = Visitor::make("Player");
        });
    }
    /// Drives through the finish and back out.
    void visitFinish() {
        // The crate is moved by setting its position, so the frames after each move give physics
        // time to notice it inside and then outside. Without the second wait, a following visit
        // might not count as a new entry.
        car.enterFinish();
        frames(3);
        car.leave();
        frames(3);
    }
    [[nodiscard]] int stored(const char* key) const { return engine->store().getInt(key); }

    RaceControl* race = nullptr;
    UiText* clock = nullptr;
    UiText* points = nullptr;
    ObjectRef won, lost;
    Visitor car;
};

TEST_F(TimedRace, TheFinishAfterThirtySecondsOfNinetyStopsTheClockPaysAndSavesTheRace) {
    load(0, 90);
    // A couple of frames let the race start and write its texts before they are read.
    frames(2);
    EXPECT_EQ(points->text, "500");  // the balance read at the start
    EXPECT_EQ(clock->text, "1:30");
    frames(30 * 60);
    visitFinish();
    const std::string stopped = clock->text;
    EXPECT_EQ(stopped, "0:60");  // 59.9 s left: the seconds round after the minutes are taken
    EXPECT_TRUE(won.shown());
    EXPECT_EQ(stored("coins"), 750);
    EXPECT_EQ(stored("Race1"), 1);
    // With 59.9 s left, 120 s more would pass zero twice over if the clock were still running.
    frames(120 * 60);  // long past the limit: a won race never runs out
    EXPECT_EQ(clock->text, stopped);
    EXPECT_FALSE(lost.shown());
    EXPECT_EQ(run("get RaceControl.RaceWon"), "ok true");
    EXPECT_EQ(run("get RaceControl.CurrentMinutes"), "ok 0");
    // The field drops the fraction where the text rounds it: 59.9 s left gives 59 here and 60 in
    // the text.
    EXPECT_EQ(run("get RaceControl.CurrentSeconds"), "ok 59");
}

TEST_F(TimedRace, RunningOutShowsTheLostPanelAndALaterArrivalChangesNothing) {
    load(1, 5);
    // Four of the five seconds pass, so one is left and the race is still open.
    frames(4 * 60);
    EXPECT_EQ(clock->text, "0:01");
    EXPECT_FALSE(lost.shown());
    // One frame more than a second brings the total to 301 frames, about 5.02 s, so the limit is
    // passed even if the summed frame times fall slightly short.
    frames(61);
    EXPECT_TRUE(lost.shown());
    EXPECT_FALSE(race->object().shown());  // the finish has gone with the race
    EXPECT_EQ(clock->text, "0:00");
    visitFinish();
    EXPECT_FALSE(won.shown());
    EXPECT_EQ(stored("coins"), 500);
    EXPECT_EQ(stored("Race2"), 0);
}

TEST_F(TimedRace, EachEntryIntoTheFinishPaysAgain) {
    load(2, 60);
    frames(10);
    visitFinish();
    visitFinish();
    visitFinish();
    // Three entries at 250 each take 500 to 1250. The saved race is a flag and not a count, so it
    // stays at 1.
    EXPECT_EQ(stored("coins"), 500 + 3 * 250);
    EXPECT_EQ(stored("Race3"), 1);
}

TEST_F(TimedRace, ALongLastFrameStillStopsTheClockAtZero) {
    load(0, 2);
    // One normal frame starts the race, so the long frame that follows hits a running clock.
    frames(1);
    // About 2.52 s have then passed against a limit of 2, which would leave roughly -0.52 s if the
    // clock did not stop at zero.
    frames(1, 2.5f);  // a hitch far past the limit
    EXPECT_EQ(clock->text, "0:00");
    EXPECT_TRUE(lost.shown());
}

TEST_F(TimedRace, TheBalanceHoldsAtTheLimitInsteadOfWrapping) {
    // The win would make 2147483600 + 250 = 2147483850, which is 203 above the largest 32-bit int,
    // so the balance has to stop at 2147483647.
    load(0, 60, 2147483600);
    frames(2);
    visitFinish();
    EXPECT_EQ(stored("coins"), 2147483647);
}

TEST_F(TimedRace, WithoutItsPanelsTheRaceLogsOneLineAndStillPays) {
    // This test builds its own scene without load, so it stores its starting balance itself.
    engine->store().setInt("coins", 100);
    loadScene(4, [this] {
        race = &finishTrigger<RaceControl>();
        race->RaceWinPoints = 50;
        car = Visitor::make("Player");
    });
    frames(2);
    EXPECT_TRUE(logged("RaceControl: Finish lacks its won or lost panel"));
    visitFinish();
    EXPECT_EQ(stored("coins"), 150);
    // RaceIndex was left at its default, which saves as the first race.
    EXPECT_EQ(stored("Race1"), 1);
}

// One finish with a given index; race1 to race3 are the values expected in the store afterwards,
// where 0 means nothing was saved.
struct RaceKeyCase {
    std::string_view name;
    int raceIndex;
    int race1, race2, race3;
};
class TimedRaceKeys : public TimedRace, public ::testing::WithParamInterface<RaceKeyCase> {};

TEST_P(TimedRaceKeys, AWinSavesOnlyItsOwnRaceAndAnyRacePays) {
    const RaceKeyCase& c = GetParam();
    load(c.raceIndex, 60);
    frames(2);
    visitFinish();
    // The prize does not depend on the index: 500 + 250 = 750 even for 3 and -1, which match no
    // saved race.
    EXPECT_EQ(stored("coins"), 750);
    EXPECT_EQ(stored("Race1"), c.race1);
    EXPECT_EQ(stored("Race2"), c.race2);
    EXPECT_EQ(stored("Race3"), c.race3);
}

// Indexes 0 to 2 map to Race1 to Race3. The values 3 and -1 sit just outside that range on either
// side and must leave the three keys untouched.
INSTANTIATE_TEST_SUITE_P(Races, TimedRaceKeys,
                         ::testing::Values(RaceKeyCase{"First", 0, 1, 0, 0}, RaceKeyCase{"Second", 1, 0, 1, 0},
                                           RaceKeyCase{"Third", 2, 0, 0, 1}, RaceKeyCase{"IndexThree", 3, 0, 0, 0},
                                           RaceKeyCase{"Negative", -1, 0, 0, 0}),
                         CaseName());

}  // namespace
}  // namespace rh::test
