// A race against a computer car: the countdown, letting the rival go, and the first arrival
// deciding the race and the career.
#include <gtest/gtest.h>

#include "challenges/PlayerTime.h"
#include "challenges/RaceManager.h"
#include "platform/Vehicle.h"
#include "progress/ProgressStore.h"
#include "tests/challenges/RaceTriggerScene.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// A race against a computer car, reduced to a finish trigger with RaceManager, its panels and
// texts, a held rival vehicle and two crates that stand in for the arrivals. Tests load the scene
// with a build index and a stored career value, run the countdown or move a crate into the finish,
// then check the panels and the career. The rival vehicle serves just to show when control is
// released; the arrival of the opponent is played by the crate named Collider. The career value
// must be stored before the scene loads, since the race keeps the value it started with.
class ComputerCarRace : public GameFixture {
protected:
    /// The race in the scene with this build index; the finish hides itself at the first
    /// arrival unless separateFinishObject.
    void load(int buildIndex, int raceComplete, bool separateFinishObject = false) {
        engine->store().setInt("RaceComplete", raceComplete);
        loadScene(buildIndex, [this, separateFinishObject] {
            race = &finishTrigger<RaceManager>();
            race->CloseTime = 4;
            // This object is hidden at an arrival. When it is the finish itself, the trigger goes
            // too and the first arrival settles the race; a separate flag leaves the trigger
            // working for later arrivals.
            race->FinishObj = separateFinishObject ? createObject("Finish Flag") : race->object();
            auto panel = [](const char* name) {
                ObjectRef o = createObject(name);
                o.hide();
                return o;
            };
            race->RaceWin = panel("Race Win");
            race->RaceLost = panel("Race Lost");
            winTime = &createObject("Win Time").add<UiText>();
            loseTime = &createObject("Lose Time").add<UiText>();
            race->RaceWINtimer = winTime;
            race->RaceLOSEtimer = loseTime;
            // The hold panel starts shown and the race clock hidden, and the end of the countdown
            // swaps them.
            race->ControlPanel = createObject("Hold Panel");
            countdown = &createObject("Count Down").add<UiText>();
            race->CountDown = countdown;
            race->CountDownOBJ = countdown->object();
            race->NormalTimer = panel("Race Clock");
            ObjectRef rivalCar = createObject("Rival");
            // The rival stands 40 m to the side, well clear of the trigger, so it cannot arrive by
            // itself.
            rivalCar.setPosition({40, 0, 0});
            rival = &rivalCar.add<VehicleController>();
            // The rival starts without control, so finding it true later proves that the countdown
            // released it.
            rival->canControl = false;
            rival->publishValues = false;
            race->AIcar = rival;
            player = Visitor::make("Player");
            opponent = Visitor::make("Collider");
            // Both crates are made at z = -30, so this one moves to -60 to keep the two bodies
            // from overlapping and pushing each other.
            opponent.object.setPosition({0, 1, -60});
        });
    }

    RaceManager* race = nullptr;
    UiText *winTime = nullptr, *loseTime = nullptr, *countdown = nullptr;
    VehicleController* rival = nullptr;
    Visitor player, opponent;
};

TEST_F(ComputerCarRace, TheCountdownEndsAfterCloseTimeAndLetsTheRivalGo) {
    load(7, 7);
    // 234 frames are 3.9 s, just short of the CloseTime of 4 s. The 8 frames further down make
    // 242, about 4.03 s, so the two groups of checks enclose the moment of the change.
    frames(4 * 60 - 6);
    EXPECT_FALSE(rival->canControl);
    EXPECT_TRUE(findObject("Hold Panel").shown());
    EXPECT_FALSE(race->NormalTimer.shown());
    frames(8);
    EXPECT_TRUE(rival->canControl);
    EXPECT_FALSE(findObject("Hold Panel").shown());
    EXPECT_FALSE(countdown->object().shown());
    EXPECT_TRUE(race->NormalTimer.shown());
}

TEST_F(ComputerCarRace, TheCountdownReadsOneTwoThreeGoAndAgainAfterAMinuteWhateverCloseTime) {
    load(7, 7);
    struct Reading {
        int frame;  // since the race started
        const char* text;
    };
    // The text is set in the frame's step, from the time since the race's start plus one.
    const Reading readings[] = {{1, "1"},     {20, "1"},    {40, "2"},     {85, "2"},   {100, "3"},  {140, "3"},
                                {152, "Go!"}, {600, "Go!"}, {3530, "Go!"}, {3545, "0"}, {3600, "1"}, {3660, "2"}};
    // Counts the frames already run, because the readings are given from the race's start while
    // frames() advances by a difference: from 20 to 40 it runs 20 more.
    int at = 0;
    for (const Reading& r : readings) {
        frames(r.frame - at);
        at = r.frame;
        // The number is rounded, taken within a minute, and reads Go! from 4 up. Frame 40 gives
        // 0.67 + 1 = 1.67, so 2; frame 152 gives 3.53, so Go!; frame 3545 gives 60.08, which
        // starts over at 0. The text keeps changing after the countdown object is hidden at 4 s.
        EXPECT_EQ(countdown->text, r.text) << "frame " << r.frame;
    }
}

TEST_F(ComputerCarRace, ThePlayerArrivingFirstWinsWithTheRaceTime) {
    load(9, 9);
    // No PlayerTime runs in this scene, so the shared text is set by hand and must come back
    // unchanged on the result panel.
    PlayerTime::FinalRaceTime = "Time: 00:42";
    frames(10);
    player.enterFinish();
    frames(2);
    EXPECT_TRUE(race->RaceWin.shown());
    EXPECT_FALSE(race->RaceLost.shown());
    EXPECT_EQ(winTime->text, "Time: 00:42");
    EXPECT_FALSE(race->object().shown());  // the finish is gone: nobody else can arrive
    opponent.enterFinish();
    frames(2);
    EXPECT_FALSE(race->RaceLost.shown());
    // The career becomes the build index plus one: scene 9 gives 10.
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 10);
}

TEST_F(ComputerCarRace, TheRivalArrivingFirstLosesAndThePlayerComingLaterChangesNothing) {
    load(9, 9);
    PlayerTime::FinalRaceTime = "Time: 00:50";
    frames(10);
    opponent.enterFinish();
    frames(2);
    EXPECT_TRUE(race->RaceLost.shown());
    EXPECT_EQ(loseTime->text, "Time: 00:50");
    // The finish hid itself when the rival arrived, so this crate meets no trigger and neither the
    // win panel nor the career changes.
    player.enterFinish();
    frames(2);
    EXPECT_FALSE(race->RaceWin.shown());
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 9);
}

TEST_F(ComputerCarRace, WithAFinishThatStaysThePlayersLaterArrivalStillCounts) {
    load(9, 9, true);
    frames(10);
    opponent.enterFinish();
    frames(2);
    EXPECT_TRUE(race->RaceLost.shown());
    // The flag is hidden here while the trigger lives on another object, which is why the player
    // can still be noticed below.
    EXPECT_FALSE(findObject("Finish Flag").shown());
    player.enterFinish();
    frames(2);
    EXPECT_TRUE(race->RaceWin.shown());
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 10);
}

TEST_F(ComputerCarRace, MissingSceneContentLogsOneLineAndTheRaceStillDecides) {
    engine->store().setInt("RaceComplete", 0);
    loadScene(7, [this] {
        race = &finishTrigger<RaceManager>();
        // A countdown of 1 s is well over after the 90 frames, 1.5 s, that follow, so the release
        // of the rival is reached with none set.
        race->CloseTime = 1;
        player = Visitor::make("Player");
    });
    frames(90);  // the countdown ends with no rival to let go
    EXPECT_TRUE(logged("RaceManager: no opponent car on Finish"));
    EXPECT_TRUE(logged("RaceManager: Finish lacks its win or lose panel"));
    player.enterFinish();
    frames(2);
    // The result is saved without panels or a rival: scene 7 gives 7 + 1 = 8.
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 8);
}

// One win in the scene buildIndex with raceComplete stored beforehand; after is the larger of
// raceComplete and buildIndex + 1.
struct CareerCase {
    std::string_view name;
    int buildIndex;
    int raceComplete;
    int after;
};
class ComputerCarRaceCareer : public ComputerCarRace, public ::testing::WithParamInterface<CareerCase> {};

TEST_P(ComputerCarRaceCareer, AWinRaisesTheCareerToTheNextSceneAndNeverLowersIt) {
    const CareerCase& c = GetParam();
    load(c.buildIndex, c.raceComplete);
    frames(10);
    player.enterFinish();
    frames(2);
    // The win panel opens in every case, including a replay that leaves the career as it was.
    EXPECT_TRUE(race->RaceWin.shown());
    EXPECT_EQ(engine->store().getInt("RaceComplete"), c.after);
    // The field keeps the value read at the start, so after a win at 7 it still says 7 while the
    // store holds 8.
    EXPECT_EQ(run("get RaceManager.RacesCompleted"), "ok " + std::to_string(c.raceComplete));
}

// A career of 3 winning scene 4 goes to 5, and a fresh 0 winning scene 7 jumps straight to 8. A
// career of 7 replaying scene 4 stays at 7, since 5 would lower it.
INSTANTIATE_TEST_SUITE_P(Career, ComputerCarRaceCareer,
                         ::testing::Values(CareerCase{"BehindTheCareer", 4, 3, 5}, CareerCase{"AtTheCareer", 7, 7, 8},
                                           CareerCase{"FreshInstall", 7, 0, 8},
                                           CareerCase{"ReplayingAnEarlierRace", 4, 7, 7}),
                         CaseName());

}  // namespace
}  // namespace rh::test
