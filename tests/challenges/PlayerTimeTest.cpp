// The race clock that counts up and publishes the time for the result panels and the highway.
#include <gtest/gtest.h>

#include "challenges/PlayerTime.h"
#include "platform/UiText.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class RaceClock : public GameFixture {
protected:
    void load(float clockStartsAfter = 0) {
        loadScene(4, [this, clockStartsAfter] {
            text = &createObject("Race Clock").add<UiText>();
            // A clock that starts later counts from its own start, not from the scene's.
            clockObject = createObject("Clock");
            if (clockStartsAfter > 0) clockObject.hide();
            clockObject.add<PlayerTime>().timerText = text;
        });
    }
    UiText* text = nullptr;
    ObjectRef clockObject;
};

TEST_F(RaceClock, IsEmptyAndZeroUntilAClockHasRun) {
    EXPECT_EQ(PlayerTime::FinalRaceTime, "");
    EXPECT_EQ(PlayerTime::CurrentMinutes, 0);
    EXPECT_EQ(PlayerTime::CurrentSeconds, 0);
}

TEST_F(RaceClock, CountsUpAndPublishesMinutesSecondsAndTheFinalTimeText) {
    load();
    frames(60 * 65 + 12);  // 65.2 s
    EXPECT_EQ(text->text, "1:05");
    EXPECT_EQ(PlayerTime::CurrentMinutes, 1);
    EXPECT_EQ(PlayerTime::CurrentSeconds, 5);
    EXPECT_EQ(PlayerTime::FinalRaceTime, "Time: 01:05");  // the leading 0 is always there
    frames(60 * 660);                                     // 725.2 s
    EXPECT_EQ(PlayerTime::FinalRaceTime, "Time: 012:05");
    EXPECT_EQ(PlayerTime::CurrentMinutes, 12);
}

TEST_F(RaceClock, CountsFromItsOwnStartAndHoldsItsLastTimeAfterTheSceneGoes) {
    load(10);
    frames(600);  // the clock's object is hidden for the first 10 s: it has not started
    EXPECT_EQ(PlayerTime::FinalRaceTime, "");
    clockObject.show();
    frames(60 * 20 + 1);
    EXPECT_EQ(PlayerTime::CurrentSeconds, 20);
    const std::string last = PlayerTime::FinalRaceTime;
    EXPECT_EQ(last, "Time: 00:20");

    loadScene(
        5, [] { createObject("no clock here"); }, "other");
    frames(120);
    EXPECT_EQ(PlayerTime::FinalRaceTime, last);  // survives the scene change untouched
    EXPECT_EQ(PlayerTime::CurrentSeconds, 20);
}

TEST_F(RaceClock, EveryFieldAndSharedValueReadsThroughTheConsole) {
    load();
    frames(70);  // 1.17 s
    EXPECT_EQ(run("get PlayerTime.timerText"), "ok 0:01");
    EXPECT_EQ(run("get PlayerTime.startTime"), "ok 0");
    EXPECT_EQ(run("state PlayerTime.FinalRaceTime"), "ok Time: 00:01");
}

}  // namespace
}  // namespace rh::test
