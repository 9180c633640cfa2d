// The garage as a player's finger meets it: presses land on whatever the screen shows on top
// at that spot, as the desktop front end finds it.
#include <gtest/gtest.h>

#include <string>

#include "desktop/InputRouter.h"
#include "desktop/SceneScan.h"
#include "platform/UiRect.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class GarageFlow : public GameFixture {
protected:
    GarageFlow() { registerGameScenes(); }

    /// A press and release at the middle of the named object, on the screen as last drawn.
    void tap(std::string_view name) {
        const ObjectRef o = findObject(name);
        ASSERT_TRUE(o) << name;
        gfx::SceneScan scan;
        gfx::SceneScanner().scan(engine->world(), scan);
        const Vec2 at = o.get<UiRect>()->screenRect().center();
        router.pointerDown(0, at, scan.ui);
        frames(1);
        router.pointerUp(0, at);
        frames(1);
    }
    [[nodiscard]] bool shown(std::string_view name) const {
        const ObjectRef o = findObject(name);
        return o && o.shownInScene();
    }

    input::InputRouter router;
};

TEST_F(GarageFlow, OnAFirstStartOnePressOnDriveOpensTheModesAndALockNeverSpendsUnasked) {
    // The game's very first garage: the start screen, then the cars, the coupe locked.
    ASSERT_EQ(run("load 1"), "ok scene 1");
    frames(240);
    ASSERT_TRUE(shown("Car Lock 0"));
    // The lock lies over the coupe's drive button: a press there asks first and spends nothing.
    tap("Drive Car 0");
    EXPECT_TRUE(shown("Buy Panel 0"));
    EXPECT_FALSE(shown("Mode Select"));
    EXPECT_EQ(run("store get coins"), "ok 10000");
    tap("Cancel Buy 0");
    EXPECT_FALSE(shown("Buy Panel 0"));
    EXPECT_EQ(run("store get coins"), "ok 10000");

    // The hatchback is free: one press on its drive button opens the modes.
    for (int i = 0; i < 4; ++i) tap("Next Car");
    ASSERT_TRUE(shown("Drive Car 4"));
    tap("Drive Car 4");
    EXPECT_TRUE(shown("Mode Select"));

    // And a bought car drives at the first press too.
    run("press Mode Back");
    run("press Car Choice 1");
    tap("Car Lock 0");
    tap("Confirm Buy 0");
    EXPECT_EQ(run("store get coins"), "ok 0");
    tap("Drive Car 0");
    EXPECT_TRUE(shown("Mode Select"));
}

TEST_F(GarageFlow, EveryRowRingsItsCurrentChoice) {
    ASSERT_EQ(run("load 1"), "ok scene 1");
    frames(240);
    struct Case {
        const char* press;   // the choice made
        const char* ringed;  // the mark that shows
        const char* plain;   // a mark of the same row that does not
    };
    const Case cases[] = {
        {"Car Choice 3", "Car Choice Mark 3", "Car Choice Mark 1"},
        {"Body Colour 5", "Body Colour Mark 5", "Body Colour Mark 1"},
        {"Wheel Colour 12", "Wheel Colour Mark 12", "Wheel Colour Mark 1"},
        {"Shadows None", "Shadows None Mark", "Shadows Soft Mark"},
        {"Controls Wheel", "Controls Wheel Mark", "Controls Touch Mark"},
    };
    run("press Settings Button");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        EXPECT_FALSE(shown(c.ringed));
        ASSERT_EQ(run(std::string("press ") + c.press), "ok");
        frames(1);
        EXPECT_TRUE(shown(c.ringed));
        EXPECT_FALSE(shown(c.plain));
    }
    // The drive styles ring the behaviour the package drives with now.
    ASSERT_EQ(run("call MenuManager.SceneNumber 2"), "ok");
    ASSERT_EQ(run("call MenuManager.DriveStyleSelect 2"), "ok");
    frames(1);
    EXPECT_TRUE(shown("Drive Mark DRIFT"));
    EXPECT_FALSE(shown("Drive Mark STANDARD"));
}

}  // namespace
}  // namespace rh::test
