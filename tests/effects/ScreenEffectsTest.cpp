// Fades, pulsing, pop-in panels, spinning and self-removing objects, with the game's 32-bit
// float figures.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/DestroyObject.h"
#include "effects/ObjectFadeIn.h"
#include "effects/ObjectScale.h"
#include "effects/PanelAnimation.h"
#include "effects/RotateMISC.h"
#include "platform/UiImage.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

using ScreenEffects = GameFixture;

/// The 32-bit sum of n steps, as a frame-stepped value accumulates it.
float stepped(float from, float step, int n) {
    // A double or a register of greater width would carry more digits from sum to sum, and the
    // exact comparisons below would then differ in the last bit.
    volatile float v = from;  // kept in memory: every sum rounds to 32 bits
    for (int i = 0; i < n; ++i) v = v + step;
    return v;
}

// The two pointers are borrowed from components that sit on objects of the scene, so a rig is
// filled anew by every load.
struct FadeRig {
    ObjectFadeIn* fade = nullptr;
    UiImage* image = nullptr;
    ObjectRef cover, reward;
};

// Must run inside the build function of loadScene, where settings can still be filled in before
// the component starts. FadeIn, FadeOut, FadeStop and HaveObjectActiveAfterFadeIn are left for the
// test to set there.
FadeRig buildFade(float opacity, float step) {
    FadeRig r;
    r.cover = createObject("Cover");
    r.image = &r.cover.add<UiImage>();
    r.image->color = Color::hex(0x102030, opacity);
    r.reward = createObject("Reward");
    r.reward.hide();
    // The fader sits on an object of its own, so hiding the cover does not stop its frames. The
    // fade-out test relies on this when the opacity goes on falling afterwards.
    r.fade = &createObject("Fader").add<ObjectFadeIn>();
    r.fade->BackgroundFadeObj = r.cover;
    r.fade->BackgroundFade = r.image;
    r.fade->FadeTimer = step;
    r.fade->ObjectSetActiveAfterFadeIn = {r.reward};
    return r;
}

// Nine 32-bit sums of 0.1 give about 0.9000001, still under the stop value of 1, so nothing shows
// yet. The tenth gives 1.0000001, which reaches it. The result is not clamped to 1, hence the
// exact comparisons.
TEST_F(ScreenEffects, FadeInOfTenTenthsEndsAtOnePointZeroZeroZeroZeroZeroOneAndShowsInTheTenthFrame) {
    FadeRig r;
    loadScene(1, [&] {
        r = buildFade(0.0f, 0.1f);
        r.fade->FadeIn = true;
        r.fade->FadeStop = 1;
        r.fade->HaveObjectActiveAfterFadeIn = true;
    });
    frames(9);
    EXPECT_FALSE(r.reward.shown());
    EXPECT_LT(r.image->color.a, 1.0f);
    frames(1);
    EXPECT_TRUE(r.reward.shown());
    EXPECT_EQ(r.image->color.a, 1.0000001f);
    EXPECT_EQ(r.image->color.a, stepped(0, 0.1f, 10));
    const Color before = r.image->color;
    // Hidden by hand so that the last check can pass only if a later frame shows the object again.
    r.reward.hide();
    frames(5);
    EXPECT_EQ(r.image->color, before);  // stays above the stop value, colour untouched
    EXPECT_TRUE(r.reward.shown());      // and the objects are shown again every frame
}

// Ninety-nine steps leave about 0.0100007, and the hundredth leaves a remainder still a little
// above zero. The cover goes in that frame all the same, so the hiding cannot depend on the
// opacity reaching zero.
TEST_F(ScreenEffects, FadeOutOfHundredthsHidesTheCoverInFrameHundred) {
    FadeRig r;
    loadScene(1, [&] {
        r = buildFade(1.0f, 0.01f);
        r.fade->FadeOut = true;
    });
    frames(99);
    EXPECT_NEAR(r.image->color.a, 0.0100007f, 1e-7f);
    EXPECT_GT(r.image->color.a, 0.01f);
    EXPECT_TRUE(r.cover.shown());
    frames(1);
    EXPECT_FALSE(r.cover.shown());
    frames(10);  // it keeps falling below zero
    EXPECT_LT(r.image->color.a, -0.09f);
}

// 0.8 is already past the stop of 0.75. Another step would have made it 0.9, so the unchanged
// value shows that the stop is tested before anything is added.
TEST_F(ScreenEffects, AnImageAlreadyAtTheStopShowsTheObjectsAtOnceAndKeepsItsOpacity) {
    FadeRig r;
    loadScene(1, [&] {
        r = buildFade(0.8f, 0.1f);
        r.fade->FadeIn = true;
        r.fade->FadeStop = 0.75f;
        r.fade->HaveObjectActiveAfterFadeIn = true;
    });
    frames(1);
    EXPECT_TRUE(r.reward.shown());
    EXPECT_EQ(r.image->color.a, 0.8f);
}

// Each frame goes 0.5 to 0.75 and back to 0.5. Had the fade-out used the opacity from before the
// fade-in, the first frame would have ended at 0.25. Quarters are exact in binary, so the result
// can be compared without a tolerance.
TEST_F(ScreenEffects, FadeInAndOutTogetherStartTheFadeOutFromTheNewOpacity) {
    FadeRig r;
    loadScene(1, [&] {
        r = buildFade(0.5f, 0.25f);
        r.fade->FadeIn = true;
        r.fade->FadeOut = true;
        r.fade->FadeStop = 1;
    });
    frames(3);
    EXPECT_EQ(r.image->color.a, 0.5f);  // up a step and down a step, every frame
    EXPECT_TRUE(r.cover.shown());
}

// From 1, ten steps of 0.01 stay just below 1.1 in 32-bit sums. The eleventh reaches about 1.11,
// past the bound, and turns the direction in that same frame. The lower turn likewise comes at
// 0.89 and not at 0.9.
TEST_F(ScreenEffects, PulsingScaleTurnsOneStepPastEachBound) {
    ObjectRef text;
    ObjectScale* pulse = nullptr;
    loadScene(1, [&] {
        text = createObject("Pulse Text");
        pulse = &text.add<ObjectScale>();
        pulse->TextScale = text;
        pulse->MinValue = 0.9f;
        pulse->MaxValue = 1.1f;
        pulse->ScaleFactorX = pulse->ScaleFactorY = pulse->ScaleFactorZ = 0.01f;
    });
    float highest = 0, lowest = 10;
    int firstTurn = 0;
    // Sixty frames cover both turns: 11 up to 1.11, 22 down to 0.89 in frame 33, then up again.
    for (int f = 1; f <= 60; ++f) {
        frames(1);
        const float y = text.localScale().y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        if (!firstTurn && pulse->scaleChange.y < 0) firstTurn = f;
    }
    EXPECT_EQ(firstTurn, 11);
    EXPECT_EQ(highest, stepped(1, 0.01f, 11));
    EXPECT_NEAR(highest, 1.11f, 1e-5f);
    EXPECT_NEAR(lowest, 0.89f, 1e-5f);
    EXPECT_EQ(text.localScale().x, text.localScale().y);  // all three axes move together
}

// The size 2 lies above the upper bound. A step to 2.1 is out of bounds and flips the direction,
// but 2.0 is out of bounds too and flips it back, so the size never returns to the range.
TEST_F(ScreenEffects, APulseStartedOutsideItsBoundsTremblesInPlace) {
    ObjectRef text;
    loadScene(1, [&] {
        text = createObject("Pulse Text");
        text.setLocalScale({2, 2, 2});
        auto& pulse = text.add<ObjectScale>();
        pulse.TextScale = text;
        pulse.ScaleFactorX = pulse.ScaleFactorY = pulse.ScaleFactorZ = 0.1f;
    });
    std::vector<float> ys;
    for (int f = 0; f < 4; ++f) {
        frames(1);
        ys.push_back(text.localScale().y);
    }
    EXPECT_NEAR(ys[0], 2.1f, 1e-6f);
    EXPECT_NEAR(ys[1], 2.0f, 1e-6f);
    EXPECT_NEAR(ys[2], 2.1f, 1e-6f);
    EXPECT_NEAR(ys[3], 2.0f, 1e-6f);
}

struct PopRig {
    ObjectRef panel;
    PanelAnimation* pop = nullptr;
};

// The final sizes keep their defaults unless the test sets them, and step gives the growth of each
// axis per frame.
PopRig buildPop(Vec3 step) {
    PopRig r;
    r.panel = createObject("Pop Panel");
    r.panel.setLocalScale({5, 5, 5});  // whatever the scene had: the start sets the initial size
    r.pop = &r.panel.add<PanelAnimation>();
    r.pop->PanelObj = r.panel;
    r.pop->ScaleFactorX = step.x;
    r.pop->ScaleFactorY = step.y;
    r.pop->ScaleFactorZ = step.z;
    return r;
}

TEST_F(ScreenEffects, PopInGrowsTenStepsToOnePointZeroZeroZeroZeroZeroOneAndClosePanelResets) {
    PopRig r;
    loadScene(1, [&] { r = buildPop({0.1f, 0.1f, 0.1f}); });
    frames(1);  // the start and the first step
    EXPECT_NEAR(r.panel.localScale().z, 0.1f, 1e-7f);
    frames(9);
    const float end = stepped(0, 0.1f, 10);
    EXPECT_EQ(end, 1.0000001f);
    EXPECT_EQ(r.panel.localScale(), (Vec3{end, end, end}));
    frames(5);
    EXPECT_EQ(r.panel.localScale(), (Vec3{end, end, end}));  // z has reached its final size

    // The size drops to zero within the call, without waiting for a frame. Ten more frames then
    // repeat the same ten sums, so the end size matches to the last bit.
    r.pop->ClosePanel();
    EXPECT_EQ(r.panel.localScale(), Vec3::zero());
    frames(10);
    EXPECT_EQ(r.panel.localScale(), (Vec3{end, end, end}));  // and it pops in again
}

TEST_F(ScreenEffects, PopInStopsWhenXOrYLandsExactlyAndGrowsOnWithoutAZStep) {
    PopRig r;
    loadScene(1, [&] {
        r = buildPop({0.5f, 0.25f, 0});
        r.pop->FinalScaleX = 2;  // 0.5 steps land on 2 exactly
        r.pop->FinalScaleY = 100;
    });
    frames(20);
    // x reaches 2 in the fourth frame, when y is 4 * 0.25 = 1. That one exact match stops the
    // growth of y as well, although y is far from 100.
    EXPECT_EQ(r.panel.localScale(), (Vec3{2, 1, 0}));

    loadScene(1, [&] { r = buildPop({0.3f, 0.3f, 0}); });  // never lands exactly, no z step
    frames(100);
    // The tolerance takes up the rounding gathered over a hundred sums of 0.3.
    EXPECT_NEAR(r.panel.localScale().x, 30.0f, 1e-3f);
    EXPECT_EQ(r.panel.localScale().z, 0.0f);
}

TEST_F(ScreenEffects, SpinningFollowsGameTimeWhateverTheFrameRate) {
    for (const int fps : {30, 60, 144}) {
        ObjectRef spinner;
        loadScene(1, [&] {
            spinner = createObject("Spinner");
            spinner.add<RotateMISC>().Y = 90;
        });
        // Always one second of game time, as fps frames of 1/fps seconds each, so 90 per second
        // must end at 90 at every rate.
        frames(fps, 1.0f / static_cast<float>(fps));
        EXPECT_NEAR(angleBetween(spinner.localRotation(), Quat::euler(0, 90, 0)), 0.0f, 0.05f) << fps << " fps";
    }
    ObjectRef spinner;
    loadScene(1, [&] {
        spinner = createObject("Spinner");
        spinner.add<RotateMISC>().X = -45;  // about its own x axis, either way round
    });
    // Two seconds at -45 per second make the -90 compared below.
    frames(120);
    EXPECT_NEAR(angleBetween(spinner.localRotation(), Quat::euler(-90, 0, 0)), 0.0f, 0.05f);
}

TEST_F(ScreenEffects, SelfDestructCountsFromTheFirstFrame) {
    ObjectRef later, now, hiddenFirst;
    loadScene(1, [&] {
        later = createObject("Smoke");
        later.add<DestroyObject>().Timer = 1.5f;
        now = createObject("Spark");
        now.add<DestroyObject>().Timer = 0;
        hiddenFirst = createObject("Blood");
        hiddenFirst.add<DestroyObject>().Timer = 0.5f;
        hiddenFirst.hide();
    });
    frames(1);
    EXPECT_FALSE(now.alive());  // removed at the end of its first frame
    EXPECT_TRUE(later.alive());
    // With the first frame this makes 88, two short of the 90 that 1.5 seconds take. The four
    // frames further down bring it to 92, so neither check stands right on the limit.
    frames(87);  // 1.47 s
    EXPECT_TRUE(later.alive());
    hiddenFirst.show();  // its first frame comes now: half a second from here
    frames(4);           // 1.53 s
    EXPECT_FALSE(later.alive());
    // 29 frames since it was shown, one short of its half second. Counted from the scene load, it
    // would already have been gone.
    frames(25);
    EXPECT_TRUE(hiddenFirst.alive());
    frames(4);
    EXPECT_FALSE(hiddenFirst.alive());
}

}  // namespace
}  // namespace rh::test
