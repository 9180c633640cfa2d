// The local test ad service: its failure kinds, latency and fill rate, the full-screen
// advertisements holding the game still, the banner, and listeners that go away.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ads/TestAdService.h"
#include "platform/Audio.h"
#include "platform/Time.h"
#include "platform/UiBuild.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// The expected lines in the tests spell these placement names out in full, so a change here must
// be made there too.
constexpr std::string_view kBanner = "Banner_Android";
constexpr std::string_view kInterstitial = "Interstitial_Android";
constexpr std::string_view kRewarded = "Rewarded_Android";

/// Writes down everything the service tells it, one line per callback, with the kind's name.
struct AdProbe : Component, Ads::InitializationListener, Ads::LoadListener, Ads::ShowListener {
    // One list for all callbacks, in order of arrival, so a test can check the sequence as well as
    // the content. Taking the lines empties it, and each check then sees just what came since the
    // one before.
    std::vector<std::string> heard;

    void onInitializationComplete() override { heard.push_back("init"); }
    // The message text is ignored here and in the other failure callbacks; the tests depend on the
    // error kind alone.
    void onInitializationFailed(Ads::InitializationError e, const std::string&) override {
        heard.push_back("init failed " + std::string(Ads::name(e)));
    }
    void onAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void onAdFailedToLoad(const std::string& p, Ads::LoadError e, const std::string&) override {
        heard.push_back("load failed " + p + " " + std::string(Ads::name(e)));
    }
    void onShowFailure(const std::string& p, Ads::ShowError e, const std::string&) override {
        heard.push_back("show failed " + p + " " + std::string(Ads::name(e)));
    }
    void onShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void onShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void onShowComplete(const std::string& p, Ads::CompletionState s) override {
        heard.push_back("complete " + p + " " + std::string(Ads::name(s)));
    }
    /// What it heard since the last take.
    std::vector<std::string> take() { return std::exchange(heard, {}); }
};

class TestAdServiceTest : public EngineFixture {
protected:
    // Asked for anew each time, because restartEngine replaces the engine and a kept reference
    // would outlive its service.
    TestAdService& service() { return *TestAdService::current(); }

    /// A fresh scene holding one probe, with the service set up as given.
    AdProbe& openScene(const std::string& settings = "latency=0", int index = 0) {
        // Starts from default settings, so keys that the string leaves out do not carry over from
        // an earlier call.
        TestAdSettings s;
        std::string error;
        EXPECT_TRUE(s.apply(settings, error)) << error;
        service().setSettings(s);
        AdProbe* made = nullptr;
        // The builder runs inside loadScene, so made is set by the time it is dereferenced. The
        // scene owns the probe: the returned reference is good until the next scene load or until
        // the object is destroyed.
        loadScene(index, [&] { made = &createObject("Probe").add<AdProbe>(); });
        return *made;
    }
    /// A new engine, so nothing the service loaded before is left.
    void restartEngine() {
        // The old engine is destroyed before the new one is built. Assigning straight over it
        // would have both alive while the new one is constructed.
        engine.reset();
        EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<Engine>(std::move(options));
        // The new engine has its own log, so the fixture's sink must be added again for logLines
        // to keep filling.
        engine->log().addSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    /// Initialises the service and lets the answer come in.
    void initialize(AdProbe& probe) {
        Ads::initialize("roadhaven-test", true, probe);
        // Listeners are called from a frame, not from inside initialize. One frame is enough
        // whatever the latency setting, which delays loads but not this answer.
        frames(1);
    }
};

TEST_F(TestAdServiceTest, EachFailureKindAnswersInitialisingLoadingShowingAndTheBanner) {
    struct Case {
        std::string settings;
        std::string init;
        std::string load;  // of the interstitial
        std::string show;
        bool bannerShown;
    };
    const std::string loaded = "loaded Interstitial_Android";
    const std::string started = "start Interstitial_Android";
    // A failure shows at the stage it belongs to and in what depends on it. With "network"
    // initialising fails, so the later load and show both answer NOT_INITIALIZED. With "show" the
    // load succeeds and just the full-screen playback fails, so the banner still appears. A fill
    // of 0 gives the same answers as "no-fill".
    const std::vector<Case> cases = {
        {"fail=none", "init", loaded, started, true},
        {"fail=none,fill=0", "init", "load failed Interstitial_Android NO_FILL",
         "show failed Interstitial_Android NOT_READY", false},
        {"fail=no-fill", "init", "load failed Interstitial_Android NO_FILL", "show failed Interstitial_Android NOT_READY",
         false},
        {"fail=network", "init failed NETWORK_ERROR", "load failed Interstitial_Android NOT_INITIALIZED",
         "show failed Interstitial_Android NOT_INITIALIZED", false},
        {"fail=invalid-placement", "init", "load failed Interstitial_Android INVALID_PLACEMENT",
         "show failed Interstitial_Android INVALID_PLACEMENT", false},
        {"fail=show", "init", loaded, "show failed Interstitial_Android PLAYBACK_ERROR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // An initialised service or an interstitial loaded in the previous case would otherwise
        // change this case's answers. It also ends an advertisement that the previous case left
        // showing.
        restartEngine();
        AdProbe& probe = openScene("latency=0," + c.settings);
        initialize(probe);
        EXPECT_EQ(probe.take(), std::vector<std::string>{c.init});
        Ads::load(kInterstitial, probe);
        // The banner call takes no listener, so the line expected below is the interstitial's
        // alone and the banner's outcome is read from the service.
        Ads::showBanner(kBanner);
        frames(1);
        EXPECT_EQ(probe.take(), std::vector<std::string>{c.load});
        EXPECT_EQ(service().bannerShown(), c.bannerShown);
        Ads::show(kInterstitial, probe);
        frames(1);
        EXPECT_EQ(probe.take(), std::vector<std::string>{c.show});
    }
}

TEST_F(TestAdServiceTest, LoadsBeforeInitialisationWaitForItAndUnknownPlacementsAreInvalid) {
    AdProbe& probe = openScene("latency=0");
    Ads::load(kRewarded, probe);  // before anything was initialised: refused
    frames(1);
    EXPECT_EQ(probe.take(), std::vector<std::string>{"load failed Rewarded_Android NOT_INITIALIZED"});
    Ads::initialize("roadhaven-test", true, probe);
    Ads::load(kRewarded, probe);  // while initialising: waits for it
    Ads::load("Video_iOS", probe);
    // One frame answers the initialisation and the next lets the waiting loads be answered, so
    // "init" comes first.
    frames(2);
    EXPECT_EQ(probe.take(), (std::vector<std::string>{"init", "loaded Rewarded_Android",
                                                      "load failed Video_iOS INVALID_PLACEMENT"}));
    Ads::show(kBanner, probe);  // a banner is no full-screen advertisement
    frames(1);
    EXPECT_EQ(probe.take(), std::vector<std::string>{"show failed Banner_Android INVALID_PLACEMENT"});
}

TEST_F(TestAdServiceTest, AGameWithoutAnIdentifierDoesNotInitialise) {
    AdProbe& probe = openScene("latency=0");
    Ads::initialize("", true, probe);
    frames(1);
    // A refused identifier is reported through the listener on the next frame, like any other
    // initialisation failure.
    EXPECT_EQ(probe.take(), std::vector<std::string>{"init failed INVALID_ARGUMENT"});
    EXPECT_FALSE(service().initialized());
}

TEST_F(TestAdServiceTest, LatencyIsRealTimeAndHoldsWhileTheGameIsPaused) {
    AdProbe& probe = openScene("latency=0.5");
    initialize(probe);
    probe.take();
    Time::setScale(0);  // the game's pause does not stop the service
    Ads::load(kInterstitial, probe);
    Ads::load(kInterstitial, probe);  // joins the load in flight: both hear its one result
    // A frame is 1/60 s, so 29 frames fall just short of the 0.5 s latency and the 30th reaches
    // it. Scaled time stands still here, so the service must be counting real time.
    frames(29);
    EXPECT_TRUE(probe.take().empty());
    frames(1);
    EXPECT_EQ(probe.take(), (std::vector<std::string>{"loaded Interstitial_Android", "loaded Interstitial_Android"}));
    Time::setScale(1);
}

TEST_F(TestAdServiceTest, TheFillRateDecidesHowManyLoadsFind) {
    AdProbe& probe = openScene("latency=0,fill=0.25");
    initialize(probe);
    probe.take();
    int filled = 0;
    constexpr int kLoads = 800;
    for (int i = 0; i < kLoads; ++i) {
        // A frame after each load keeps the requests from joining one in flight, so each gets its
        // own draw. Nothing is shown in between, so a placement that is already loaded must still
        // draw again; otherwise nearly every load would count as filled.
        Ads::load(kRewarded, probe);
        frames(1);
        for (const std::string& h : probe.take()) filled += h == "loaded Rewarded_Android";
    }
    // 800 loads at 0.25 should fill about 200. The bounds are 144 and 256, more than four standard
    // deviations (about 12 each) to either side, so chance alone hardly ever fails this.
    EXPECT_GT(filled, kLoads * 0.18);
    EXPECT_LT(filled, kLoads * 0.32);
}

TEST_F(TestAdServiceTest, TheInterstitialHoldsTheGameClosesAfterFiveSecondsAndGivesBackWhatItFound) {
    AdProbe& probe = openScene("latency=0");
    initialize(probe);
    Ads::load(kInterstitial, probe);
    frames(1);
    probe.take();
    Time::setScale(0.3f);  // slow motion and sound on, as the game had them
    Ads::show(kInterstitial, probe);
    // The hold starts inside show, before the listener hears of the start on the next frame.
    EXPECT_EQ(Time::scale(), 0.0f);
    EXPECT_TRUE(Audio::paused());
    frames(1);
    EXPECT_EQ(probe.take(), std::vector<std::string>{"start Interstitial_Android"});
    EXPECT_FALSE(service().loaded(kInterstitial));  // shown once; it needs another load

    // The placement is no longer loaded either, but the advertisement on screen is the reason
    // given, so that check comes before the one for a loaded advertisement.
    Ads::show(kInterstitial, probe);
    frames(1);
    EXPECT_EQ(probe.take(), std::vector<std::string>{"show failed Interstitial_Android ALREADY_SHOWING"});

    // With the two single frames since show this makes 298 frames, about 4.97 s, so closing is
    // still refused. The three frames after the click bring it to 301, past five seconds.
    frames(60 * 5 - 4);
    EXPECT_EQ(service().close(), TestAdService::CloseResult::NotYet);
    EXPECT_EQ(service().click(), true);
    frames(3);
    EXPECT_EQ(service().close(), TestAdService::CloseResult::Closed);
    // The scale found at show comes back, not a plain 1, and it does so within close itself,
    // before the listener hears of the end.
    EXPECT_FLOAT_EQ(Time::scale(), 0.3f);
    EXPECT_FALSE(Audio::paused());
    frames(1);
    EXPECT_EQ(probe.take(), (std::vector<std::string>{"click Interstitial_Android",
                                                      "complete Interstitial_Android COMPLETED"}));
    EXPECT_EQ(service().close(), TestAdService::CloseResult::NothingShown);
    Time::setScale(1);
}

TEST_F(TestAdServiceTest, TheRewardedCountdownCompletesOrIsSkippedAndInterruptedEndsUnknown) {
    struct Case {
        int framesShown;
        std::string how;  // "close", "interrupt" or "" (let it run)
        std::string end;
    };
    // The countdown is 15 s, or 900 frames. Left to run out it completes; closed by the player at
    // 3 s it counts as skipped; interrupted at 1 s its end is unknown. Unlike the interstitial, it
    // accepts a close before five seconds.
    const std::vector<Case> cases = {
        {60 * 15, "", "complete Rewarded_Android COMPLETED"},
        {60 * 3, "close", "complete Rewarded_Android SKIPPED"},
        {60, "interrupt", "complete Rewarded_Android UNKNOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        AdProbe& probe = openScene("latency=0");
        initialize(probe);
        Ads::load(kRewarded, probe);
        frames(1);
        // Must still be paused after the advertisement, which may give back what it found but not
        // switch the sound on.
        Audio::setPaused(true);  // the game had its sound paused already
        Ads::show(kRewarded, probe);
        // One frame short of the planned time, so that even the full run is still on screen for
        // the checks: 899 frames leave 15 - 899/60, about 0.017 s.
        frames(c.framesShown - 1);
        ASSERT_TRUE(service().shownAd());
        EXPECT_NEAR(service().shownAd()->secondsLeft(), 15 - (c.framesShown - 1) / 60.0, 1e-3);
        if (c.how == "close") {
            EXPECT_EQ(service().close(), TestAdService::CloseResult::Closed);
        } else if (c.how == "interrupt") {
            EXPECT_TRUE(service().interrupt());
        }
        // Takes the full run to 901 frames, past its end, and gives the listener a frame in which
        // to hear the result.
        frames(2);
        EXPECT_FALSE(service().shownAd());
        const auto heard = probe.take();
        ASSERT_FALSE(heard.empty());
        // Just the last line is compared, because earlier ones such as the initialisation and the
        // start were not taken.
        EXPECT_EQ(heard.back(), c.end);
        EXPECT_EQ(Time::scale(), 1.0f);
        EXPECT_TRUE(Audio::paused());
        // The engine is kept between cases, so the pause is undone here for the next one.
        Audio::setPaused(false);
    }
}

TEST_F(TestAdServiceTest, AnAdShownOverASceneChangeKeepsTheNewSceneStillUntilItCloses) {
    AdProbe& first = openScene("latency=0");
    initialize(first);
    Ads::load(kInterstitial, first);
    frames(1);
    Ads::show(kInterstitial, first);
    // The next scene's controller sets time and sound going at its start, as the menu does.
    struct Starter : Component {
        // Runs while the advertisement is up. What it asks for must be held back and then applied
        // at the close, in place of what the first scene had.
        void onStart() override {
            Time::setScale(1);
            Audio::setPaused(false);
        }
    };
    // This load destroys the first scene's probe, so first must not be used from here on.
    loadScene(1, [] { createObject("Controller").add<Starter>(); });
    const double before = engine->time().sinceSceneLoad();
    frames(120);
    EXPECT_EQ(Time::scale(), 0.0f);
    EXPECT_TRUE(Audio::paused());
    EXPECT_LE(engine->time().sinceSceneLoad() - before, 1.0 / 60 + 1e-6);  // one frame at most
    // Together with the 120 frames above this makes 302, past the interstitial's five seconds, so
    // the close is accepted.
    frames(60 * 3 + 2);
    EXPECT_EQ(service().close(), TestAdService::CloseResult::Closed);
    EXPECT_EQ(Time::scale(), 1.0f);
    EXPECT_FALSE(Audio::paused());
    frames(1);  // the first scene's listener is gone: nobody is called
}

TEST_F(TestAdServiceTest, TheBannerLoadsOnceShowsAtItsPositionAndHidesWithoutGoing) {
    AdProbe& probe = openScene("latency=0.25");
    Ads::setBannerPosition(Ads::BannerPosition::TopRight);
    Ads::showBanner(kBanner);  // before initialising: it waits for the service
    frames(5);
    EXPECT_FALSE(service().bannerShown());
    initialize(probe);
    // The 0.25 s latency is 15 frames, counted from the end of initialising and not from
    // showBanner. After 14 the banner is still loading, and the next frame brings it.
    frames(14);
    EXPECT_FALSE(service().bannerShown());
    frames(1);
    ASSERT_TRUE(service().bannerShown());
    const auto area = service().bannerArea({1920, 1080});
    ASSERT_TRUE(area);
    // At the top right the banner touches both window edges, with no safe margin. At 1920x1080 the
    // scale is 1, so its width of 800 is in screen pixels too.
    EXPECT_FLOAT_EQ(area->max.x, 1920);
    EXPECT_FLOAT_EQ(area->max.y, 1080);
    EXPECT_FLOAT_EQ(area->size().x, 800);

    Ads::hideBanner();
    EXPECT_FALSE(service().bannerShown());
    EXPECT_FALSE(service().bannerArea({1920, 1080}));
    Ads::setBannerPosition(Ads::BannerPosition::BottomCenter);
    Ads::showBanner(kBanner);  // still loaded: back at once
    // No frame has run since showBanner, so a banner loaded earlier must appear within the call.
    ASSERT_TRUE(service().bannerShown());
    const auto bottom = service().bannerArea({2340, 1080});
    EXPECT_FLOAT_EQ(bottom->min.y, 0);
    EXPECT_FLOAT_EQ(bottom->center().x, 1170);
}

TEST_F(TestAdServiceTest, ARectClearOfTheBannerGivesUpTheStripAlongTheEdgeTheBannerIsOn) {
    using namespace UiBuild;
    AdProbe& probe = openScene();
    initialize(probe);
    UiBuild::Place whole = fill();
    whole.clearOfBanner = true;
    ObjectRef cleared = node({}, "Cleared", whole);
    ObjectRef low = node(cleared, "Low", {.anchor = Anchor::kBottom, .size = {100, 100}, .pivot = Anchor::kBottom});
    ObjectRef high = node(cleared, "High", {.anchor = Anchor::kTop, .size = {100, 100}, .pivot = Anchor::kTop});
    ObjectRef plain = node({}, "Plain", {.anchor = Anchor::kBottom, .size = {100, 100}, .pivot = Anchor::kBottom});
    // The same Place is reused, so clearOfBanner stays set. At 1920 wide the centred 800 banner
    // spans x 560 to 1360, well to the right of this rectangle.
    whole.size = {200, 200};  // a corner rectangle the centred banner never reaches
    whole.stretch = false;
    whole.anchor = whole.pivot = Anchor::kBottomLeft;
    ObjectRef corner = node({}, "Corner", whole);
    const auto bottom = [](ObjectRef o) { return o.get<UiRect>()->screenRect().min.y; };
    const auto top = [](ObjectRef o) { return o.get<UiRect>()->screenRect().max.y; };

    struct Case {
        Vec2 screen;
        std::optional<Ads::BannerPosition> banner;  // none: hidden
        float lowBottom, highTop;
    };
    using P = Ads::BannerPosition;
    // Anchors keep the safe margin from the window's edges; a banner is wider than the margin.
    constexpr float m = Ui::kDefaultSafeMargin * 1080, mShort = Ui::kDefaultSafeMargin * 720;
    // The banner is 125 reference pixels high, and its strip replaces the safe margin on that edge
    // instead of adding to it. At 1920x1080 this leaves 125 below or 1080 - 125 = 955 above. At
    // 1560x720 the scale is 720/1080, giving about 83.3. At 720x1280 it is 720/1440, giving 62.5
    // and so a top of 1217.5.
    const std::vector<Case> cases = {
        {{1920, 1080}, std::nullopt, m, 1080 - m},
        {{1920, 1080}, P::BottomCenter, 125, 1080 - m},
        {{1920, 1080}, P::TopCenter, m, 955},
        {{1920, 1080}, P::Center, m, 1080 - m},  // nothing to give up in the middle
        {{1560, 720}, P::BottomCenter, 720.0f * 125 / 1080, 720 - mShort},
        {{1440, 1080}, P::BottomCenter, 125, 1080 - m},  // at 4:3 on the window's edge, scaled by the short side
        {{720, 1280}, P::TopCenter, mShort, 1280 - 0.5f * 125},  // portrait scaled by the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " " << (c.banner ? Ads::name(*c.banner) : "hidden"));
        Ui::setScreenSize(c.screen);
        if (c.banner) {
            Ads::setBannerPosition(*c.banner);
            Ads::showBanner(kBanner);
            // Gives the first request a frame to load in; later cases find the banner loaded and
            // just move it.
            frames(1);
            ASSERT_TRUE(service().bannerShown());
        } else {
            Ads::hideBanner();
        }
        EXPECT_NEAR(bottom(low), c.lowBottom, 0.01);
        EXPECT_NEAR(top(high), c.highTop, 0.01);
        const float margin = Ui::kDefaultSafeMargin * std::min(c.screen.x, c.screen.y);
        EXPECT_NEAR(bottom(plain), margin, 0.01) << "only rects that ask give way";
        EXPECT_NEAR(bottom(corner), bottom(plain), 0.01) << "a rect the banner doesn't reach keeps its place";
    }
}

TEST_F(TestAdServiceTest, ABannerWithNoFillIsLoggedAndNeverShown) {
    AdProbe& probe = openScene("latency=0,fill=0");
    initialize(probe);
    Ads::showBanner(kBanner);
    frames(2);
    EXPECT_FALSE(service().bannerShown());
    // showBanner has no listener to tell, so the log line is how a failed banner load is reported.
    EXPECT_TRUE(logged("ADS: the banner Banner_Android did not load: [NO_FILL]"));
}

TEST_F(TestAdServiceTest, AListenerDestroyedBeforeItsAnswerHearsNothing) {
    AdProbe& probe = openScene("latency=1");
    initialize(probe);
    Ads::load(kInterstitial, probe);
    probe.object().destroy();
    // 90 frames are 1.5 s, past the 1 s latency. The load still finishes and its result is kept,
    // although there is no listener left to tell.
    frames(90);  // the answer falls due after the listener went: nothing is called
    EXPECT_TRUE(service().loaded(kInterstitial));
}

TEST(TestAdSettings, ReadsEveryKeyAndRefusesBadValues) {
    TestAdSettings s;
    std::string error;
    // Pairs are split at commas, and the space after the first one must be accepted.
    ASSERT_TRUE(s.apply("fill=0.5, latency=2,fail=invalid-placement,game-id=1234567,supported=false", error)) << error;
    EXPECT_FLOAT_EQ(s.fill, 0.5f);
    EXPECT_FLOAT_EQ(s.latency, 2);
    EXPECT_EQ(s.fail, TestAdFailure::InvalidPlacement);
    EXPECT_EQ(s.gameId, "1234567");
    EXPECT_FALSE(s.supported);
    // Covers numbers out of range, not a number or unreadable, unknown failure kinds and keys, a
    // key without a value, a space inside the identifier, and a word that is not a boolean.
    for (const char* bad : {"fill=1.5", "fill=-0.1", "fill=nan", "latency=-1", "latency=x", "fail=crash", "colour=red",
                            "fill", "game-id=a b", "supported=maybe"}) {
        TestAdSettings t;
        EXPECT_FALSE(t.apply(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace rh::test
