// The highway records shown in the menu.
#include <gtest/gtest.h>

#include "challenges/MenuStats.h"
#include "platform/UiText.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

using MenuRecords = GameFixture;

// The same scene is loaded twice, first with nothing saved and then with three different values,
// so a text wired to the wrong record would show.
TEST_F(MenuRecords, ShowsTheThreeSavedRecordsWithTheirUnits) {
    UiText *highest = nullptr, *total = nullptr, *speed = nullptr;
    // Runs once per load. The objects are made anew each time, so the three pointers have to be
    // set again before the texts are read.
    auto build = [&] {
        auto& stats = createObject("Records").add<MenuStats>();
        highest = &createObject("highest").add<UiText>();
        total = &createObject("total").add<UiText>();
        speed = &createObject("speed").add<UiText>();
        stats.HighestDistanceText = highest;
        stats.TotalDistanceText = total;
        stats.HighestSpeedText = speed;
    };
    loadScene(1, build, "menu");
    frames(1);
    EXPECT_EQ(highest->text, "0 KM");  // a fresh install: every record reads 0
    EXPECT_EQ(total->text, "0 KM");
    EXPECT_EQ(speed->text, "0 KM/H");

    // Written before the second load, so that the new MenuStats finds the values when it starts.
    ProgressStore::write("RunnerHighestDistance", 2300);
    ProgressStore::write("TotalDistance", 15020);
    ProgressStore::write("HighSpeed", 187);
    loadScene(1, build, "menu");
    frames(1);
    EXPECT_EQ(highest->text, "2300 KM");
    EXPECT_EQ(total->text, "15020 KM");  // plain digits, no comma
    EXPECT_EQ(speed->text, "187 KM/H");
}

}  // namespace
}  // namespace rh::test
