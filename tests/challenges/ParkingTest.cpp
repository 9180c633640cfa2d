// Parking levels: the spot completing the level and raising the career, and the menu's level
// list opening the buttons the career has reached.
#include <gtest/gtest.h>

#include <limits>

#include "challenges/ParkComplete.h"
#include "challenges/ParkLevelCheck.h"
#include "tests/challenges/RaceTriggerScene.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Loads a parking level or the menu's level list with a chosen career value in RaceComplete and
// checks what the components make of it. Parking writes the level's build index plus one unless
// the career is already higher: level 6 writes 7, but leaves a 9 alone. The list opens button i
// when i is below the career value and leaves the others as the scene has them. The career must be
// in the store before loadScene(), because the components read it when they start.
class ParkingSpot : public GameFixture {
protected:
    void load(int buildIndex, int raceComplete) {
        engine->store().setInt("RaceComplete", raceComplete);
        loadScene(buildIndex, [this] {
            spot = &finishTrigger<ParkComplete>("Parking Spot");
            win = createObject("Park Win Panel");
            win.hide();
            spot->ParkWinPanel = win;
            car = Visitor::make("Collider");
        });
        frames(2);
    }
    // A whole visit, in and out again. Leaving is what makes the next park() a new entry.
    void park() {
        car.enterFinish();
        frames(2);
        car.leave();
        frames(2);
    }
    ParkComplete* spot = nullptr;
    ObjectRef win;
    Visitor car;
};

TEST_F(ParkingSpot, EnteringTheSpotCompletesTheLevelAgainAndAgainButNeverLowersTheCareer) {
    load(6, 6);
    EXPECT_FALSE(win.shown());
    park();
    EXPECT_TRUE(win.shown());
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 7);
    park();  // the level read 6 at its start, so a second entry writes 7 again
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 7);

    load(6, 9);
    park();
    EXPECT_TRUE(win.shown());  // the panel shows all the same
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 9);
    EXPECT_EQ(run("get ParkComplete.RacesCompleted"), "ok 9");
}

TEST_F(ParkingSpot, ASpotWithoutItsPanelLogsOneLineAndStillCompletes) {
    engine->store().setInt("RaceComplete", 0);
    // Built here rather than with load(), which would give the spot its panel.
    loadScene(10, [this] {
        spot = &finishTrigger<ParkComplete>("Parking Spot");
        car = Visitor::make("Collider");
    });
    frames(2);
    // The line comes when the spot starts, before a car has entered.
    EXPECT_TRUE(logged("ParkComplete: Parking Spot has no win panel"));
    park();
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 11);
}

TEST_F(ParkingSpot, AFreshInstallCompletesTheLevel) {
    // The career goes from 0 straight to 9: the new value comes from the build index, 8, and not
    // from the career plus one.
    load(8, 0);
    park();
    EXPECT_EQ(engine->store().getInt("RaceComplete"), 9);
}

// Both vectors need one value per button, in button order, because the test indexes them up to
// buttons.
struct LevelListCase {
    std::string_view name;
    int raceComplete;
    int buttons;
    std::vector<bool> sceneEnabled;  // as the scene leaves each button
    std::vector<bool> enabled;       // after the list has started
};

class LevelList : public GameFixture, public ::testing::WithParamInterface<LevelListCase> {};

TEST_P(LevelList, OpensTheButtonsTheCareerHasReachedAndClosesNone) {
    const LevelListCase& c = GetParam();
    engine->store().setInt("RaceComplete", c.raceComplete);
    std::vector<UiButton*> buttons;
    loadScene(1, [&] {
        auto& list = createObject("Level List").add<ParkLevelCheck>();
        for (int i = 0; i < c.buttons; ++i) {
            auto& b = createObject("Level " + std::to_string(i)).add<UiButton>();
            b.enabled = c.sceneEnabled[static_cast<std::size_t>(i)];
            buttons.push_back(&b);
            // Added in the same order as to buttons, so an index means the same button in both
            // lists.
            list.LevelBTN.emplace_back(b);
        }
    });
    frames(1);
    for (int i = 0; i < c.buttons; ++i)
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->enabled, c.enabled[static_cast<std::size_t>(i)])
            << "button " << i;
}

// With a career of 3, buttons 0 to 2 open, 3 stays open because the scene left it so, and 4 stays
// closed. The last case guards the step from career to last open index, which is one less: the
// lowest int would wrap to the highest there and open the whole list.
INSTANTIATE_TEST_SUITE_P(
    Career, LevelList,
    ::testing::Values(
        LevelListCase{"ThreeOfFive", 3, 5, {false, false, false, true, false}, {true, true, true, true, false}},
        LevelListCase{"BeyondTheList", 40, 3, {false, false, false}, {true, true, true}},
        LevelListCase{"FreshInstallOpensNone", 0, 3, {true, false, false}, {true, false, false}},
        LevelListCase{"OneOpensTheFirst", 1, 3, {false, false, false}, {true, false, false}},
        LevelListCase{"LowestValueDoesNotWrap", std::numeric_limits<int>::min(), 2, {false, false}, {false, false}}),
    CaseName());

using LevelListEntries = GameFixture;

TEST_F(LevelListEntries, ALevelListWithEmptyEntriesOpensTheButtonsItHas) {
    engine->store().setInt("RaceComplete", 9);
    UiButton* level = nullptr;
    loadScene(1, [&] {
        auto& list = createObject("Level List").add<ParkLevelCheck>();
        // A career of 9 reaches index 8, so the one real button sits at the very last index that
        // opens, and the empty entries before it have to be passed over.
        list.LevelBTN.resize(8);  // entries 0 to 7 have no button
        level = &createObject("Level 9").add<UiButton>();
        level->enabled = false;
        list.LevelBTN.emplace_back(*level);
    });
    frames(1);
    EXPECT_TRUE(level->enabled);
    EXPECT_EQ(run("get ParkLevelCheck.LevelBTN[8]"), "ok enabled");
    EXPECT_EQ(run("get ParkLevelCheck.LevelBTN[0]"), "ok absent");
    EXPECT_EQ(run("get ParkLevelCheck.RacesCompleted"), "ok 8");
}

}  // namespace
}  // namespace rh::test
