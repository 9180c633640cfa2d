/*
 * Checks sound playback, button clicks, link opening and random numbers against a running engine.
 * The sound and button tests build their objects inside a loadScene callback, keep references
 * outside it, then step frames or call the operation under test and read the state back. Sound
 * time passes with the frames, sixty to the second, so a frame count stands for a place in a clip.
 * Refusals are read from the fixture's log, and opened links from its backend.
 */
#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Declare.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/UiButton.h"
#include "platform/UiRect.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

using EngineSound = EngineFixture;

// Callers run this inside a loadScene callback, so the object belongs to that scene. The clip's
// length is set directly, which lets a test choose the frame a sound ends on.
SoundRef makeSound(float length, bool loop) {
    ObjectRef o = createObject("horn");
    auto& s = o.add<Sound>();
    s.clip = std::make_shared<SoundClip>(SoundClip{"horn", length, 44100, {}});
    s.loop = loop;
    return &s;
}

TEST_F(EngineSound, OneShotStopsWhenItsClipEndsAndALoopGoesOn) {
    SoundRef oneShot, looped;
    loadScene(0, [&] {
        oneShot = makeSound(0.5f, false);
        looped = makeSound(0.5f, true);
    });
    frames(1);
    oneShot.play();
    looped.play();
    // 29 frames are 0.483 s of a 0.5 s clip, so it still plays; the thirtieth frame reaches 0.5 s
    // and ends it.
    frames(29);
    EXPECT_TRUE(oneShot.isPlaying());
    frames(1);
    EXPECT_FALSE(oneShot.isPlaying());
    // By now the loop has run 90 frames, or 1.5 s: three lengths of its clip. Wrapping round must
    // not count as a new start.
    frames(60);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_EQ(looped.get()->timesStarted(), 1u);
}

TEST_F(EngineSound, PauseHoldsThePlaceAndGlobalPauseHoldsEverything) {
    SoundRef s;
    loadScene(0, [&] { s = makeSound(1.0f, false); });
    frames(1);
    s.play();
    frames(30);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    // These 60 frames would carry the sound to its end if the pause did not hold its place at 0.5
    // s.
    frames(60);
    s.play();  // resumes where it stopped
    EXPECT_NEAR(s.get()->time(), 0.5f, 1e-3f);
    // Unlike pause() on one sound, the global pause leaves isPlaying() true; just the time stands
    // still.
    Audio::setPaused(true);
    frames(120);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.get()->time(), 0.5f, 1e-3f);
    Audio::setPaused(false);
    // Half a second is left, which is 30 frames; the extra one absorbs rounding. Resuming does not
    // count as a start, so timesStarted() stays at 1.
    frames(31);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.get()->timesStarted(), 1u);
}

TEST_F(EngineSound, ReferenceToAGoneSoundIsHarmless) {
    SoundRef s;
    loadScene(0, [&] { s = makeSound(1.0f, false); });
    s.object().destroy();
    frames(1);
    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.alive());
}

/// A component with declared operations, as game components have.
struct Shop : Component {
    // Starts at a value no binding passes, so a Buy that ran can be told from one that did not.
    int bought = -1;
    std::string link;
    int plain = 0;
    void Buy(int car) { bought = car; }
    void Open(std::string url) { link = std::move(url); }
    void Poke() { ++plain; }
};

using EngineButtons = EngineFixture;

TEST_F(EngineButtons, ClickCallsTheBoundOperationWithItsArgumentOnlyWhileEnabled) {
    TypeRegistry::instance()
        .component<Shop>("TestShop")
        .operation("Buy", &Shop::Buy)
        .operation("Open", &Shop::Open)
        .operation("Poke", &Shop::Poke);
    Shop* shop = nullptr;
    UiButton* buy = nullptr;
    UiButton* broken = nullptr;
    loadScene(0, [&] {
        shop = &createObject("shop").add<Shop>();
        buy = &createObject("buy").add<UiButton>();
        // One button may hold several bindings, and a single click runs both of these.
        buy->bind(*shop, "Buy", 2);
        buy->bind(*shop, "Poke");
        broken = &createObject("broken").add<UiButton>();
        // Two bindings that cannot work: text where Buy takes an int, and an operation that was
        // never registered. Clicking must log each one and leave the shop as it was.
        broken->bind(*shop, "Buy", std::string("two"));
        broken->bind(*shop, "Sell");
    });
    EXPECT_TRUE(buy->click());
    EXPECT_EQ(shop->bought, 2);
    EXPECT_EQ(shop->plain, 1);

    buy->enabled = false;
    EXPECT_FALSE(buy->click());
    buy->enabled = true;
    buy->object().hide();
    EXPECT_FALSE(buy->click());
    // Poke counts its calls, so it shows an unwanted click that a second Buy with the same 2 would
    // hide.
    EXPECT_EQ(shop->plain, 1);

    broken->click();
    EXPECT_EQ(shop->bought, 2);
    EXPECT_TRUE(logged("TestShop.Buy needs a whole number, got \"two\""));
    EXPECT_TRUE(logged("TestShop has no operation Sell"));
}

TEST_F(EngineButtons, PressAndReleaseInsideClicksAndSlidingOffDoesNot) {
    int clicks = 0;
    struct Counter : Component {
        int* n = nullptr;
        void Count() { ++*n; }
    };
    TypeRegistry::instance().component<Counter>("TestCounter").operation("Count", &Counter::Count);
    ObjectRef button;
    loadScene(0, [&] {
        auto& c = createObject("counter").add<Counter>();
        c.n = &clicks;
        button = createObject("button");
        auto& rect = button.add<UiRect>();
        rect.anchor = {0, 0};
        rect.pivot = {0, 0};
        rect.position = {100, 100};
        rect.size = {200, 120};
        button.add<UiButton>().bind(c, "Count");
    });
    // At half scale the position (100, 100) becomes (50, 50), and the far corner (300, 220)
    // becomes (150, 110). Pointer positions below are in these screen units.
    Ui::setScreenSize({960, 540});  // half the reference size: everything scales by 0.5
    Ui::setSafeMargin(0);
    const Ui::Rect r = button.get<UiRect>()->screenRect();
    EXPECT_EQ(r.min, (Vec2{50, 50}));
    EXPECT_EQ(r.max, (Vec2{150, 110}));
    Ui::pointerDown(button, {{60, 60}});
    Ui::pointerUp(button, {{140, 100}});
    // The second press starts inside as well, but its release at (400, 400) lies outside the
    // rectangle, so the count stays at 1.
    Ui::pointerDown(button, {{60, 60}});
    Ui::pointerUp(button, {{400, 400}});
    EXPECT_EQ(clicks, 1);
}

using EngineApp = EngineFixture;

TEST_F(EngineApp, OnlyWebLinksAreOpened) {
    loadScene(0, [] {});
    App::openLink("https://roadhaven.example/privacy");
    App::openLink("HTTP://roadhaven.example");
    // Other schemes, an option-like word, and web links holding a space or a newline are all
    // refused; the scheme's letter case does not matter, as the accepted HTTP link shows.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://a b", "https://x\n",
                            "mailto:x@y", ""})
        App::openLink(bad);
    EXPECT_EQ(backend.links, (std::vector<std::string>{"https://roadhaven.example/privacy", "HTTP://roadhaven.example"}));
    EXPECT_TRUE(logged("APP: refused to open link \"file:///etc/passwd\""));
}

TEST_F(EngineApp, OneSeedRepeatsARun) {
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::range(0, 1000));
    // The old engine goes before the new one is built, so two never exist at once. The sequences
    // match only if the fixture's engine drew from this same seed.
    engine.reset();
    EngineOptions again;
    again.seed = 1234;
    engine = std::make_unique<Engine>(std::move(again));
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::range(0, 1000));
    EXPECT_EQ(first, second);
    for (int i = 0; i < 1000; ++i) {
        // The whole-number range leaves out its upper end, so 3 to 5 gives 3 or 4. An empty range,
        // as in the last check, returns its lower end.
        const int v = Random::range(3, 5);
        ASSERT_TRUE(v == 3 || v == 4);
        const float f = Random::range(-1.0f, 1.0f);
        ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
    }
    EXPECT_EQ(Random::range(5, 5), 5);
}

}  // namespace
}  // namespace rh::test
