// The opening screens on the way to the garage give way to a tap, a click or a key.
#include <gtest/gtest.h>

#include <string>

#include "content/IntroSkip.h"
#include "platform/Input.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class IntroSkipTest : public GameFixture {
protected:
    void SetUp() override { registerGameScenes(); }

    /// Whether the garage is up: the opening screen gone and the garage's panels shown.
    std::string garage() {
        return run("get MenuManager.StartLoadingScreenOFF") + " / " + run("get MenuManager.CarSelectScreen[0]");
    }
    static constexpr const char* kGarageUp = "ok hidden / ok shown";
    static constexpr const char* kOpening = "ok shown / ok hidden";
};

TEST_F(IntroSkipTest, ATapOrAKeyOnTheTitleScreenGoesStraightToTheGarage) {
    const struct {
        const char* how;
        const char* release;
    } ways[] = {
        {"press Intro Skip", ""},  // a tap or a click on the screen-wide button
        {"axis Submit 1", "axis Submit 0"},
        {"axis Handbrake 1", "axis Handbrake 0"},  // Space, a gamepad's A
        {"axis Pause 1", "axis Pause 0"},          // Esc, a gamepad's Start
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        IntroSkip::Skipped = false;
        ASSERT_EQ(run("load 0"), "ok scene 0");
        run("frames 30");
        ASSERT_EQ(run("scene"), "ok 0") << "the title screen waits by itself";
        EXPECT_EQ(run(way.how), "ok");
        run("frames 2");
        EXPECT_EQ(run("scene"), "ok 1");
        EXPECT_EQ(garage(), kGarageUp) << "the garage's own opening screen is passed too";
        if (*way.release) run(way.release);
        run("frames 240");
        EXPECT_EQ(garage(), kGarageUp);
        EXPECT_EQ(run("scene"), "ok 1");
    }
}

TEST_F(IntroSkipTest, AKeyHeldFromBeforeIsNoSkipAndAnUnskippedRunKeepsItsOpeningScreens) {
    run("axis Submit 1");  // held down since before the title screen opened
    ASSERT_EQ(run("load 0"), "ok scene 0");
    run("frames 60");
    EXPECT_EQ(run("scene"), "ok 0");
    run("axis Submit 0");
    run("frames 330");  // the timer's five seconds and one more
    ASSERT_EQ(run("scene"), "ok 1");
    EXPECT_EQ(garage(), kOpening) << "nothing was skipped: the garage's opening screen shows";

    // The garage's opening screen gives way to a tap on its own.
    EXPECT_EQ(run("press Intro Skip"), "ok");
    EXPECT_EQ(garage(), kGarageUp);
    EXPECT_EQ(run("press Intro Skip"), "error button hidden") << "gone with the screen it lay over";
}

}  // namespace
}  // namespace rh::test
