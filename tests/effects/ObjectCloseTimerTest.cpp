// Timed panels: the close step, the five-segment loading bar and the change to scene 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/ObjectCloseTimer.h"
#include "platform/Time.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

/// Notes the frame, counted from the scene load, in which its object was first shown.
struct ShownProbe : Component {
    int* frame = nullptr;
    std::uint64_t loadedAt = 0;
    void onShown() override {
        if (*frame == 0) *frame = static_cast<int>(Time::frameCount() - loadedAt);
    }
};

class ObjectCloseTimerTest : public GameFixture {
protected:
    ObjectCloseTimerTest() { engine->registerScene(1, "menu", [] { createObject("menu marker"); }); }

    /// Scene 0 with a timer, a panel, one object to show after the close, and the segments.
    void openTimer(int closeTime, bool closeTheObject, bool changeToScene, bool loadingBar, int segments = 5,
                   bool everyFrame = false) {
        bar.clear();
        segmentFrames.assign(static_cast<std::size_t>(segments), 0);
        loadScene(0, [&] {
            ObjectRef holder = createObject("Timer");
            timer = &holder.add<ObjectCloseTimer>();
            panel = createObject("Panel");
            after = createObject("After");
            after.hide();
            for (int i = 0; i < segments; ++i) {
                ObjectRef segment = createObject("Segment " + std::to_string(i));
                segment.add<ShownProbe>().frame = &segmentFrames[static_cast<std::size_t>(i)];
                segment.hide();
                bar.push_back(segment);
            }
            timer->CloseTime = closeTime;
            timer->Panel = panel;
            timer->CloseTheObject = closeTheObject;
            timer->UseUpdateFuncToCloseObject = everyFrame;
            timer->TurnObjectsONafterClose = {after};
            timer->ChangeToScene = changeToScene;
            timer->useLoadingBar = loadingBar;
            timer->LoadingBar = bar;
        }, "start");
        for (ObjectRef s : bar) s.get<ShownProbe>()->loadedAt = engine->time().frameCount();
    }

    /// Runs frames of dt until the scene changes or limit frames pass, noting in which frame
    /// each segment appeared, the panel closed and scene 1 arrived (0: never).
    struct Timeline {
        std::vector<int> segments;
        int panelClosed = 0;
        int sceneChanged = 0;
        int shownAtChange = 0;  ///< segments shown by the end of the last frame of the old scene
    };
    Timeline runUntilChange(float dt, int limit) {
        Timeline t;
        for (int f = 1; f <= limit; ++f) {
            frames(1, dt);
            if (engine->currentScene() == 1) {
                t.sceneChanged = f;
                break;
            }
            if (!t.panelClosed && !panel.shown()) t.panelClosed = f;
        }
        t.segments = segmentFrames;
        for (int shownIn : segmentFrames) t.shownAtChange += shownIn != 0;
        return t;
    }

    ObjectCloseTimer* timer = nullptr;
    ObjectRef panel, after;
    std::vector<ObjectRef> bar;
    std::vector<int> segmentFrames;
};

TEST_F(ObjectCloseTimerTest, FiveSecondsFillTheBarCloseThePanelAndTheMenuComesAtSix) {
    // Frames per second, whatever the frame rate: the waits are in game seconds.
    for (const int fps : {60, 30, 4}) {
        openTimer(5, true, true, true);
        const Timeline t = runUntilChange(1.0f / static_cast<float>(fps), 20 * fps);
        EXPECT_EQ(t.segments, (std::vector<int>{fps, 2 * fps, 3 * fps, 4 * fps, 5 * fps})) << fps << " fps";
        EXPECT_EQ(t.panelClosed, 5 * fps) << fps << " fps";
        EXPECT_EQ(t.sceneChanged, 6 * fps) << fps << " fps";
        EXPECT_EQ(t.shownAtChange, 5);
        EXPECT_TRUE(findObject("menu marker"));
    }
}

TEST_F(ObjectCloseTimerTest, AThreeSecondCloseChangesSceneAtFourWithFourSegmentsShown) {
    openTimer(3, true, true, true);
    const Timeline t = runUntilChange(1.0f / 60, 600);
    EXPECT_EQ(t.panelClosed, 180);
    EXPECT_EQ(t.sceneChanged, 240);
    EXPECT_EQ(t.shownAtChange, 4);
}

TEST_F(ObjectCloseTimerTest, TheCloseStepShowsTheObjectsAndHidesThePanel) {
    openTimer(2, true, false, false);
    frames(119);
    EXPECT_TRUE(panel.shown());
    EXPECT_FALSE(after.shown());
    frames(1);
    EXPECT_FALSE(panel.shown());
    EXPECT_TRUE(after.shown());
    frames(600);
    EXPECT_EQ(engine->currentScene(), 0);  // no scene change asked for
    EXPECT_FALSE(bar[0].shown());          // nor a loading bar
}

TEST_F(ObjectCloseTimerTest, WithoutCloseTheObjectNothingClosesAndTheSceneNeverChanges) {
    openTimer(1, false, true, true);
    const Timeline t = runUntilChange(1.0f / 60, 900);
    EXPECT_EQ(t.sceneChanged, 0);
    EXPECT_EQ(t.panelClosed, 0);
    EXPECT_FALSE(after.shown());
    EXPECT_EQ(t.segments, (std::vector<int>{60, 120, 180, 240, 300}));  // the bar runs on its own clock
}

TEST_F(ObjectCloseTimerTest, RemovesTheLobbysLeftoverRootAndStartsWithoutOne) {
    ObjectRef online;
    loadScene(5, [&] { online = createObject("Tamso_QuantaScripts"); });
    online.setPersistent();
    openTimer(1, true, false, false);
    frames(1);
    EXPECT_FALSE(online.alive());
    openTimer(1, true, false, false);  // nothing to remove: the timer goes on as usual
    frames(60);
    EXPECT_FALSE(panel.shown());
}

TEST_F(ObjectCloseTimerTest, ATimeScaleOfZeroHoldsEveryRoutine) {
    openTimer(5, true, true, true);
    frames(150);
    Time::setScale(0.0f);
    frames(1200);
    EXPECT_TRUE(bar[1].shown());
    EXPECT_FALSE(bar[2].shown());
    EXPECT_EQ(engine->currentScene(), 0);
    Time::setScale(1.0f);
    const Timeline t = runUntilChange(1.0f / 60, 600);
    EXPECT_EQ(t.segments[2], 150 + 1200 + 30);  // at 3 s of game time: the half second that was left
    EXPECT_EQ(t.sceneChanged, 210);
}

TEST_F(ObjectCloseTimerTest, TheEveryFrameCloseRepeatsAndTheFirstSceneChangeEndsIt) {
    openTimer(1, true, false, false, 5, true);
    frames(60);
    EXPECT_FALSE(panel.shown());
    panel.show();
    after.hide();
    frames(1);  // the routine started one frame later closes again
    EXPECT_FALSE(panel.shown());
    EXPECT_TRUE(after.shown());

    openTimer(1, true, true, false, 5, true);
    const Timeline t = runUntilChange(1.0f / 60, 600);
    EXPECT_EQ(t.panelClosed, 60);
    EXPECT_EQ(t.sceneChanged, 120);
    frames(120);
    EXPECT_EQ(engine->currentScene(), 1);
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "SCENE: loaded 1 (menu)"), 1);
}

TEST_F(ObjectCloseTimerTest, AShortBarShowsWhatItHasAndHidingTheTimerStopsIt) {
    openTimer(5, true, true, true, 2);
    const Timeline t = runUntilChange(1.0f / 60, 600);
    EXPECT_EQ(t.segments, (std::vector<int>{60, 120}));
    EXPECT_EQ(t.sceneChanged, 360);

    openTimer(2, true, true, true);
    frames(60);
    findObject("Timer").hide();  // its routines go with it
    frames(600);
    EXPECT_EQ(engine->currentScene(), 0);
    EXPECT_TRUE(panel.shown());
    EXPECT_FALSE(bar[1].shown());
}

}  // namespace
}  // namespace rh::test
