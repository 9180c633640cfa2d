// The end of a highway run: what counts as a crash, the crash panel, the distance count with
// its steps and sound, and the three records it saves.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "challenges/CarCrash.h"
#include "challenges/PlateSpawn.h"
#include "challenges/PlayerTime.h"
#include "content/SceneSounds.h"
#include "platform/Vehicle.h"
#include "progress/ProgressStore.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Feeds one CarCrash component by hand and reads back what it shows and saves. Tests set the
// static values it watches (PlateSpawn::TotalDistanceTravelled, VehicleController::StaticSpeed,
// PlayerTime), call hit() to deliver a collision, then run frames, because the distance count
// advances one step a frame. Results are read from the panel, the get command and ProgressStore. A
// record that has to be in place beforehand must be written before start() is called again, since
// the component reads the saved values when its scene starts.
class CarCrashes : public GameFixture {
protected:
    void SetUp() override { start(); }
    void start() {
        loadScene(3, [this] {
            ObjectRef car = createObject("Player Car");
            crash = &car.add<CarCrash>();
            panel = createObject("Crash Panel");
            panel.hide();
            newHigh = createObject("New High");
            newHigh.hide();
            crash->CrashPanel = panel;
            crash->NewHigh = newHigh;
            crash->TimeTaken = &createObject("Time").add<UiText>();
            crash->DistanceTravelled = &createObject("Distance").add<UiText>();
            crash->HighestDistanceText = &createObject("Highest").add<UiText>();
            crash->CrashSound = &addSound(car, "Crash Sound", SoundBank::kCrash);
            crash->CoinBuilder = &addSound(car, "Counting", SoundBank::kCounting, {.loop = true});
            wall = createObject("Barrier");
        });
        frames(1);
    }
    // Hands the component a contact directly, without physics, so the other object's name is the
    // only thing that varies. Collider and body are the same new object.
    void hit(const std::string& name) {
        ObjectRef other = createObject(name);
        Contact c;
        c.collider = other;
        c.body = other;
        crash->onCollisionEnter(c);
    }
    /// Frames until the count has finished (the crash is over), at most limit.
    int countFrames(int limit = 100000) {
        // Zero when no crash is being counted. If a count never ended, the loop would give up at
        // limit and the caller's exact comparison would fail instead of the test hanging.
        int n = 0;
        while (run("get CarCrash.Crashed") == "ok true" && n < limit) frames(1), ++n;
        return n;
    }
    // Cuts the three characters "ok " off the reply, so the rest compares as plain text.
    std::string field(const std::string& name) { return run("get CarCrash." + name).substr(3); }

    CarCrash* crash = nullptr;
    ObjectRef panel, newHigh, wall;
};

TEST_F(CarCrashes, OnlyATrafficCarOrBikeByItsExactNameIsACrash) {
    // Near misses of the two names that count: a number suffix, lower case, a space, a plural and
    // the empty name.
    for (const char* name : {"Barrier", "AIcar (1)", "aicar", "AI car", "AIbikes", "Collider", "Player", ""}) {
        hit(name);
        EXPECT_FALSE(panel.shown()) << '"' << name << "\" is no crash";
    }
    EXPECT_EQ(field("Crashed"), "false");
    for (const char* name : {"AIcar", "AIbike"}) {
        // Hidden again for each name, or the panel opened by AIcar would pass the check for
        // AIbike.
        panel.hide();
        hit(name);
        EXPECT_TRUE(panel.shown()) << name;
        EXPECT_EQ(field("Crashed"), "true");
    }
}

TEST_F(CarCrashes, ACrashShowsThePanelTheTimeWithoutALeadingZeroAndSavesTheTopSpeed) {
    PlayerTime::CurrentMinutes = 1;
    PlayerTime::CurrentSeconds = 5;
    // Saved as 163 further down: the fraction is dropped, not rounded.
    VehicleController::StaticSpeed = 163.9f;
    frames(1);
    EXPECT_EQ(ProgressStore::read("HighSpeed"), 0) << "the speed is only saved at a crash";
    hit("AIcar");
    EXPECT_TRUE(panel.shown());
    EXPECT_EQ(field("TimeTaken"), "Total Time Taken: 1:5");
    EXPECT_EQ(ProgressStore::read("HighSpeed"), 163);
    EXPECT_EQ(field("CrashSound"), crash->CrashSound.get()->describe());
    EXPECT_EQ(crash->CrashSound.get()->timesStarted(), 1u);
}

TEST_F(CarCrashes, TheTopSpeedStartsFromTheSavedOneAndKeepsRisingAfterTheCrash) {
    ProgressStore::write("HighSpeed", 180);
    // Reloads the scene so that the component reads the 180 just written; the one from SetUp had
    // started before the write.
    start();
    VehicleController::StaticSpeed = 150;
    frames(2);
    EXPECT_EQ(field("HighestSpeed"), "180");
    PlateSpawn::TotalDistanceTravelled = 20;
    hit("AIbike");
    EXPECT_EQ(ProgressStore::read("HighSpeed"), 180) << "never lowered";
    VehicleController::StaticSpeed = 201.5f;  // still moving after the hit
    frames(10);
    EXPECT_EQ(field("HighestSpeed"), "201");
    EXPECT_EQ(ProgressStore::read("HighSpeed"), 180) << "saved at the next crash, not now";
    hit("AIcar");
    EXPECT_EQ(ProgressStore::read("HighSpeed"), 201);
}

// One run length and what its count must look like. The frames are the run divided by its step,
// rounded up: 123 in steps of 5 takes 25 frames and shows 125.
struct CountCase {
    const char* name;
    std::int32_t run;
    int frames;  ///< of counting, before the frame that finishes it
    const char* shown;
};

class DistanceCount : public CarCrashes, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DistanceCount, CountsUpInWholeStepsThatMayPassTheRunAndPlaysTheCountingSoundMeanwhile) {
    const CountCase& c = GetParam();
    PlateSpawn::TotalDistanceTravelled = c.run;
    hit("AIcar");
    frames(1);
    // A run of 0 is finished by the single frame above, so it has no first step and no counting
    // sound to look at.
    if (c.frames > 0) {
        EXPECT_TRUE(crash->CoinBuilder.isPlaying()) << "the counting sound runs with the count";
        EXPECT_EQ(field("DistanceTravelled"), std::to_string(CarCrash::countStep(c.run)) + " KM");
    }
    // The leading 1 is the frame already run above. For 480, countFrames() then sees the other 95
    // steps and the finishing frame, 96, which makes 97 in all.
    EXPECT_EQ(1 + countFrames(), c.frames + 1) << "one step a frame, then the frame that finishes";
    EXPECT_EQ(field("DistanceTravelled"), c.shown);
    EXPECT_FALSE(crash->CoinBuilder.isPlaying());
    // The total takes the run itself, not the overshoot on screen: 123 is saved although 125 is
    // shown.
    EXPECT_EQ(ProgressStore::read("TotalDistance"), c.run);
}

// The step grows with the run: 5 up to 499 here, 25 at 730, 50 at 2300, 100 at 5001. A run that is
// no multiple of its step ends on the next one: 730 is still above 725, so the count stops at 750.
INSTANTIATE_TEST_SUITE_P(Cases, DistanceCount,
                         ::testing::Values(CountCase{"Run480StepsOf5", 480, 96, "480 KM"},
                                           CountCase{"Run123Overshoots", 123, 25, "125 KM"},
                                           CountCase{"Run499LastOf5", 499, 100, "500 KM"},
                                           CountCase{"Run730StepsOf25", 730, 30, "750 KM"},
                                           CountCase{"Run2300StepsOf50", 2300, 46, "2300 KM"},
                                           CountCase{"Run5001StepsOf100", 5001, 51, "5100 KM"},
                                           CountCase{"Run0NothingToCount", 0, 0, ""}),
                         CaseName());

TEST_F(CarCrashes, TheCountChasesTheLiveDistanceWhileTheCarStillRolls) {
    PlateSpawn::TotalDistanceTravelled = 100;
    hit("AIcar");
    frames(10);  // 50 shown
    PlateSpawn::TotalDistanceTravelled = 112;
    EXPECT_EQ(countFrames(), 14);  // 55 .. 115, then the frame that finishes
    EXPECT_EQ(field("DistanceTravelled"), "115 KM");
    EXPECT_EQ(ProgressStore::read("TotalDistance"), 112);
    EXPECT_EQ(ProgressStore::read("RunnerHighestDistance"), 112);
}

TEST_F(CarCrashes, AnEqualRunIsNoRecordAndOneMoreIs) {
    for (std::int32_t runDistance : {2300, 2301}) {
        ProgressStore::write("RunnerHighestDistance", 2300);
        ProgressStore::write("TotalDistance", 10000);
        // Both passes need the same starting records, and the reload makes the component read
        // them; the pass before has changed what was saved.
        start();
        PlateSpawn::TotalDistanceTravelled = runDistance;
        hit("AIcar");
        countFrames();
        const bool record = runDistance > 2300;
        // The text and the saved record read 2300 whether or not an equal run counts as a record,
        // so only this object tells the two apart.
        EXPECT_EQ(newHigh.shown(), record) << runDistance;
        EXPECT_EQ(field("HighestDistanceText"), "Highest Distance: " + std::to_string(runDistance) + " KM");
        EXPECT_EQ(ProgressStore::read("RunnerHighestDistance"), runDistance);
        EXPECT_EQ(ProgressStore::read("TotalDistance"), 10000 + runDistance);
    }
}

TEST_F(CarCrashes, ASecondCrashSavesTheSpeedAgainResumesTheCountAndAddsTheRunOnceMore) {
    ProgressStore::write("RunnerHighestDistance", 50);
    start();
    PlateSpawn::TotalDistanceTravelled = 200;
    hit("AIcar");
    countFrames();
    EXPECT_EQ(ProgressStore::read("TotalDistance"), 200);
    EXPECT_EQ(ProgressStore::read("RunnerHighestDistance"), 200);
    ProgressStore::write("HighSpeed", 0);
    PlateSpawn::TotalDistanceTravelled = 260;
    hit("AIbike");
    EXPECT_EQ(field("HighestSpeed"), std::to_string(ProgressStore::read("HighSpeed")));
    frames(1);
    EXPECT_EQ(field("DistanceTravelled"), "205 KM") << "from where the first count stopped";
    countFrames();
    // 200 from the first crash plus the full 260 of the second, not just the 60 driven in between.
    EXPECT_EQ(ProgressStore::read("TotalDistance"), 460) << "the run counts once more";
    EXPECT_EQ(field("HighestDistance"), "50") << "read at the start only";
    EXPECT_EQ(field("HighestDistanceText"), "Highest Distance: 260 KM");
}

TEST_F(CarCrashes, ARunEndingBehindItsStartLeavesTheTotalAndTheRecordAsTheyWere) {
    ProgressStore::write("TotalDistance", 900);
    ProgressStore::write("RunnerHighestDistance", 300);
    start();
    PlateSpawn::TotalDistanceTravelled = -40;  // reversed onto the road behind the start
    hit("AIcar");
    countFrames();
    // Adding the run would have given 860.
    EXPECT_EQ(ProgressStore::read("TotalDistance"), 900);
    EXPECT_EQ(ProgressStore::read("RunnerHighestDistance"), 300);
    EXPECT_EQ(field("HighestDistanceText"), "Highest Distance: 300 KM");
}

TEST_F(CarCrashes, TheTotalOfAllRunsHoldsAtTheTopInsteadOfWrapping) {
    // Only 10 below the largest 32-bit value, so adding 480 would overflow; the sum has to stop at
    // that value.
    ProgressStore::write("TotalDistance", std::numeric_limits<std::int32_t>::max() - 10);
    start();
    PlateSpawn::TotalDistanceTravelled = 480;
    hit("AIcar");
    countFrames();
    EXPECT_EQ(ProgressStore::read("TotalDistance"), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace rh::test
