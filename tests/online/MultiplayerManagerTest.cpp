/*
 * Checks two things the manager does frame by frame: fading out a cover and sounding a looping
 * horn from an input axis. build() loads a fresh scene with the given fade timer and returns the
 * manager in it, so each fade case begins with a new cover. The tests then step single frames and
 * read the state after each.
 */
#include "online/MultiplayerManager.h"

#include <gtest/gtest.h>

#include "content/SceneSounds.h"
#include "platform/Input.h"
#include "platform/UiBuild.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class MultiplayerManagerTest : public GameFixture {
protected:
    MultiplayerManager* build(float fadeTimer) {
        MultiplayerManager* manager = nullptr;
        loadScene(90, [&] {
            ObjectRef cover = UiBuild::panel({}, "Cover", UiBuild::fill(), UiStyle::kCover);
            ObjectRef o = createObject("Multiplayer Manager");
            manager = &o.add<MultiplayerManager>();
            manager->CarHornSound = SoundRef(addSound(o, "Horn", SoundBank::kHorn, {.loop = true}));
            manager->HaveBackgroundFade = true;
            manager->BackgroundFadeObj = cover;
            manager->BackgroundFade = cover.get<UiImage>();
            manager->FadeTimer = fadeTimer;
        });
        return manager;
    }
};

TEST_F(MultiplayerManagerTest, TheCoverHidesOnTheFrameItsOpacityReachesAHundredth) {
    struct Case {
        float fadeTimer;
        int hiddenOnFrame;  // 0: never
    };
    // The timer is a speed, so doubling it halves the wait: 1 * 100 = 2 * 50. With 0 the cover
    // stays as it is, and with -1 its opacity grows past 1, so neither ever hides it.
    for (const Case c : {Case{1, 100}, Case{2, 50}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.fadeTimer);
        MultiplayerManager* m = build(c.fadeTimer);
        const int frameCount = c.hiddenOnFrame ? c.hiddenOnFrame : 150;
        for (int f = 1; f <= frameCount; ++f) {
            frames(1);
            // Checked on each earlier frame too, so a cover that hides too soon fails as well as
            // one that hides late.
            if (f < frameCount || !c.hiddenOnFrame) {
                ASSERT_TRUE(m->BackgroundFadeObj.shown()) << "frame " << f;
            }
        }
        EXPECT_EQ(m->BackgroundFadeObj.shown(), c.hiddenOnFrame == 0);
        if (c.fadeTimer < 0) {
            EXPECT_GT(m->BackgroundFade.opacity(), 1.0f);
        }
    }
}

TEST_F(MultiplayerManagerTest, TheHornSoundsWhileTheControlIsHeldAboveATenth) {
    MultiplayerManager* m = build(0);
    Input::setAxis("CarHorn", 1);
    frames(1);
    EXPECT_TRUE(m->CarHornSound.isPlaying());
    Input::setAxis("CarHorn", 0.1f);  // exactly a tenth counts as let go
    frames(1);
    EXPECT_FALSE(m->CarHornSound.isPlaying());
    // The horn must come back after being let go, and half a press is enough.
    Input::setAxis("CarHorn", 0.5f);
    frames(1);
    EXPECT_TRUE(m->CarHornSound.isPlaying());
    Input::setAxis("CarHorn", 0);
    frames(1);
    EXPECT_FALSE(m->CarHornSound.isPlaying());
}

}  // namespace
}  // namespace rh::test
