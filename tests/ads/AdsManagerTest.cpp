// The advertising manager: the banner rule across scenes, the ad-break countdown, the preloads
// and their reloads, the scene change with an advertisement, and every message of its log step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/ads/TestAdService.h"
#include "platform/Time.h"
#include "platform/UiButton.h"
#include "platform/UiRect.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

const std::string kSupported = "Linux supported by Advertisement";

// Listens to the manager on two channels: debugLines, filled by its static debug event, and the
// engine's log, read onward from seenLog. Tests open a scene, step frames and take the lines, so
// an expectation covers one stretch of time.
class AdsManagerTest : public GameFixture {
protected:
    // The event is static and the handler captures this, so the subscription number is kept for
    // the destructor, which must remove the handler before the fixture's lines are gone.
    AdsManagerTest() {
        subscription = AdsManager::OnDebugLog.subscribe([this](const std::string& msg) { debugLines.push_back(msg); });
    }
    ~AdsManagerTest() override { AdsManager::OnDebugLog.unsubscribe(subscription); }

    struct Setup {
        std::string service = "latency=0";
        bool showBanner = true;
        bool EnableAdBreaks = false;
        float AdTimer = 30;
        // Unset keeps the identifier the manager was constructed with; a set value overwrites it.
        std::optional<std::string> gameId;
    };

    /// A setup that differs only in the service's behaviour.
    static Setup serving(std::string service) {
        Setup s;
        s.service = std::move(service);
        return s;
    }

    // Looked up at each call, because restart() replaces the engine and its service.
    TestAdService& service() { return *TestAdService::current(); }

    /// A new process, as far as advertising goes: a fresh engine and service, no manager made yet.
    void restart() {
        // The console was built on a reference to the engine, so it goes first.
        console.reset();
        engine.reset();
        EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<Engine>(std::move(options));
        engine->log().addSink([this](std::string_view line) { logLines.emplace_back(line); });
        console = std::make_unique<Console>(*engine);
        // A static outlives the engine. Left alone, it would make the next scene a later one of
        // the same process, which acts on the banner before "Init Success".
        AdsManager::GameCounter = 0;
        // Cleared together with seenLog: an old position over an emptied list would skip the new
        // engine's first lines.
        logLines.clear();
        seenLog = 0;
    }

    AdsManager& openScene(int index) { return openScene(index, Setup()); }

    /// A scene that holds an AdsManager with its notice and countdown text.
    AdsManager& openScene(int index, const Setup& setup) {
        // Starts from default settings and replaces the service's, so a failure chosen for an
        // earlier scene does not carry over. It comes before the load because the manager already
        // starts up during it.
        TestAdSettings s;
        std::string error;
        EXPECT_TRUE(s.apply(setup.service, error)) << error;
        service().setSettings(s);
        // The builder sets this inside loadScene. The reference returned is good only while the
        // scene stays loaded.
        AdsManager* made = nullptr;
        loadScene(index, [&] {
            ObjectRef notice = createObject("Ad break");
            ObjectRef countdown = createObject("Countdown");
            countdown.add<UiRect>();
            UiText& text = countdown.add<UiText>();
            AdsManager& ads = createObject("Ads").add<AdsManager>();
            ads.showBanner = setup.showBanner;
            ads.EnableAdBreaks = setup.EnableAdBreaks;
            ads.AdTimer = setup.AdTimer;
            if (setup.gameId) ads.GAME_ID = *setup.gameId;
            ads.AdBreakText = notice;
            ads.counterText = text;
            made = &ads;
        });
        return *made;
    }

    /// The game's own log lines since the last call: the engine's tagged lines left out.
    std::vector<std::string> takeGameLines() {
        std::vector<std::string> out;
        for (std::size_t i = seenLog; i < logLines.size(); ++i) {
            const std::string& l = logLines[i];
            if (l.rfind("ADS: ", 0) != 0 && l.rfind("SCENE: ", 0) != 0) out.push_back(l);
        }
        seenLog = logLines.size();
        return out;
    }
    // Empties the list as it returns it, so a bare call discards what was heard so far.
    std::vector<std::string> takeDebugLines() { return std::exchange(debugLines, {}); }
    static std::vector<std::string> only(const std::vector<std::string>& lines, std::string_view part) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    AdsDebugEvent::Subscription subscription = 0;
    std::vector<std::string> debugLines;
    std::size_t seenLog = 0;
};

// takeGameLines is called at each stage and sees only that stage, while takeDebugLines is called
// once near the end and must match the whole sequence from the load on.
TEST_F(AdsManagerTest, TheFirstSceneInitialisesPreloadsAndAsksForTheBannerOnceTheServiceReportsIn) {
    AdsManager& ads = openScene(0);
    EXPECT_EQ(AdsManager::GameCounter, 1);
    EXPECT_EQ(takeGameLines(), std::vector<std::string>{kSupported});  // no banner before "Init Success"
    frames(2);
    EXPECT_EQ(takeGameLines(), (std::vector<std::string>{"Init Success", "Banner Showing",
                                                         "Load Success: Interstitial_Android"}));
    EXPECT_TRUE(service().bannerShown());
    EXPECT_EQ(service().bannerPosition(), Ads::BannerPosition::BottomCenter);
    EXPECT_TRUE(ads.AdLoaded);
    // Three seconds after "Init Success" both placements load again.
    frames(177);
    // 2 + 177 = 179 frames fall just short of three seconds at 60 a second; the next two frames
    // cross the mark.
    EXPECT_TRUE(takeGameLines().empty());
    frames(2);
    EXPECT_EQ(takeGameLines(), (std::vector<std::string>{"Load Success: Interstitial_Android",
                                                         "Load Success: Rewarded_Android"}));
    // The debug event heard every message of the log step and neither banner line.
    EXPECT_EQ(takeDebugLines(), (std::vector<std::string>{kSupported, "Init Success", "Load Success: Interstitial_Android",
                                                          "Load Success: Interstitial_Android",
                                                          "Load Success: Rewarded_Android"}));

    EXPECT_EQ(run("get AdsManager.GAME_ID"), "ok roadhaven-test");
    EXPECT_EQ(run("get AdsManager.bannerPosition"), "ok BottomCenter");
    EXPECT_EQ(run("get AdsManager.AdLoaded"), "ok true");
    EXPECT_EQ(run("get AdsManager.AdBreakText"), "ok hidden");
    EXPECT_EQ(run("state AdsManager.GameCounter"), "ok 1");
    EXPECT_TRUE(logged("ADS: test ad service starting for game roadhaven-test, test mode"));
}

// The first scene of a process leaves the banner alone until "Init Success"; a later one applies
// its showBanner at once and again after "Init Success", so the order of scenes in a run matters.
TEST_F(AdsManagerTest, TheBannerRuleFollowsShowBannerInEveryScene) {
    // Per scene of one process: its showBanner, and the lines after its first frame.
    struct Scene {
        bool showBanner;
        std::vector<std::string> lines;
    };
    // The third scene turns off a banner that is showing; the second process starts with it off
    // and turns it on.
    const std::vector<std::vector<Scene>> runs = {
        {{true, {kSupported, "Init Success", "Banner Showing"}},
         {true, {kSupported, "Banner Showing", "Init Success", "Banner Showing"}},
         {false, {kSupported, "Banner Hidden", "Init Success", "Banner Hidden"}}},
        {{false, {kSupported, "Init Success", "Banner Hidden"}},
         {true, {kSupported, "Banner Showing", "Init Success", "Banner Showing"}}},
    };
    for (const auto& process : runs) {
        restart();
        int index = 0;
        for (const Scene& scene : process) {
            SCOPED_TRACE("scene " + std::to_string(index));
            Setup setup;
            setup.showBanner = scene.showBanner;
            openScene(index++, setup);
            frames(1);
            const auto lines = takeGameLines();
            std::vector<std::string> steps;
            // Preload answers can fall in the same frame and are no part of the banner rule.
            for (const auto& l : lines)
                if (l.rfind("Load", 0) != 0) steps.push_back(l);
            EXPECT_EQ(steps, scene.lines);
            frames(1);
            EXPECT_EQ(service().bannerShown(), scene.showBanner);
        }
        // restart() set the count to 0 and a scene adds one: 3 after the first process, 2 after
        // the second.
        EXPECT_EQ(AdsManager::GameCounter, static_cast<int>(process.size()));
    }
}

TEST_F(AdsManagerTest, TheCountdownShowsTheNoticeUnderFiveSecondsAndBreaksUnderOne) {
    struct Case {
        bool EnableAdBreaks;
        float AdTimer;
        float dt;
        int frames;
        std::vector<int> noticeFrom;  // frames whose end first shows the notice, per period
        std::vector<int> breaks;      // frames with a show request
    };
    // With a 30 s timer and 0.5 s frames, frame 50 leaves exactly 5 and shows nothing, frame 51
    // leaves 4.5 and shows the notice, and frame 59 leaves 0.5 and breaks. The countdown restarts
    // at 30, so the next come at 59 + 51 = 110 and 59 + 59 = 118. Steps of 0.5 and 0.25 are exact
    // in a float, so rounding shifts no frame.
    const std::vector<Case> cases = {
        // Without ad breaks the first one is 1000 s away: notice after 995 s, break after 999 s.
        {false, 30, 0.5f, 2120, {1991, 2050, 2109}, {1999, 2058, 2117}},
        {true, 30, 0.5f, 130, {51, 110}, {59, 118}},
        {true, 10, 0.25f, 100, {21, 58, 95}, {37, 74}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.AdTimer) + (c.EnableAdBreaks ? " with ad breaks" : " without"));
        Setup setup;
        setup.service = "latency=0,fail=show";  // every break's request is answered at once, and time goes on
        setup.EnableAdBreaks = c.EnableAdBreaks;
        setup.AdTimer = c.AdTimer;
        AdsManager& ads = openScene(index++, setup);
        // Ad breaks switched off only lengthen the first wait. After the break at frame 1999 this
        // case counts from AdTimer too: 1999 + 51 = 2050, 1999 + 59 = 2058.
        EXPECT_FLOAT_EQ(ads.timerCounter, c.EnableAdBreaks ? c.AdTimer : 1000);
        std::vector<int> noticeFrom, breaks;
        bool noticeWas = false;
        for (int f = 1; f <= c.frames; ++f) {
            takeDebugLines();
            frames(1, c.dt);
            const auto failures = only(takeDebugLines(), "OnVeltoAdsShowFailure: [PLAYBACK_ERROR]");
            if (!failures.empty()) breaks.push_back(f);
            EXPECT_LE(failures.size(), 1u);
            const bool notice = ads.AdBreakText.shown();
            // Only the change from hidden to shown is recorded, as the notice stays up until the
            // break.
            if (notice && !noticeWas) noticeFrom.push_back(f);
            noticeWas = notice;
            if (!failures.empty()) {
                EXPECT_FLOAT_EQ(ads.timerCounter, c.AdTimer);
            }
        }
        EXPECT_EQ(noticeFrom, c.noticeFrom);
        EXPECT_EQ(breaks, c.breaks);
    }
}

TEST_F(AdsManagerTest, TheCountdownTextIsTheNearestWholeSecondAndStandsStillAtTimeScaleZero) {
    Setup setup;
    setup.EnableAdBreaks = true;
    setup.AdTimer = 30;
    AdsManager& ads = openScene(0, setup);
    frames(1, 0.5f);
    EXPECT_EQ(run("get AdsManager.counterText"), "ok 30");  // 29.5 rounds away from zero
    frames(1, 0.5f);
    EXPECT_EQ(run("get AdsManager.counterText"), "ok 29");
    // 29 − 0.3 = 28.7: cutting off the fraction would show 28, rounding shows 29.
    frames(1, 0.3f);
    EXPECT_EQ(run("get AdsManager.counterText"), "ok 29");  // 28.7
    Time::setScale(0);
    // Ten seconds of frames, in which a countdown on unscaled time would fall far below 28.7.
    frames(600);
    EXPECT_FLOAT_EQ(ads.timerCounter, 28.7f);
    Time::setScale(1);
}

// A countdown restarted at 0 is already under 1, so the next frame breaks again. Breaks don't wait
// for earlier loads: three seconds are 12 frames of 0.25 s, so about a dozen delayed loads are
// pending at once.
TEST_F(AdsManagerTest, AnAdTimerOfZeroBreaksEveryFrameWithANewDelayedLoadEach) {
    Setup setup;
    setup.service = "latency=0,fail=show";
    setup.EnableAdBreaks = true;
    setup.AdTimer = 0;
    AdsManager& ads = openScene(0, setup);
    for (int f = 1; f <= 60; ++f) {
        frames(1, 0.25f);
        const auto heard = takeDebugLines();
        EXPECT_EQ(only(heard, "OnVeltoAdsShowFailure").size(), 1u) << "frame " << f;
        // Zero is under five as well, but a frame that breaks ends with the notice hidden.
        EXPECT_FALSE(ads.AdBreakText.shown());
        EXPECT_EQ(ads.counterText.text(), "0");
        // From three seconds on, each frame's break from three seconds earlier loads again.
        if (f >= 20) {
            // Frame 20 lies 5 s in, past the first breaks' loads and past the start-up's own
            // delayed reload, which would add a second success.
            EXPECT_EQ(only(heard, "Load Success: Interstitial_Android").size(), 1u) << "frame " << f;
        }
    }
}

// AdLoaded is one flag for both placements. With only the rewarded one loaded, SceneToLoad still
// asks for the interstitial and gets NOT_READY; with the flag down it asks for nothing. The scene
// changes in every case.
TEST_F(AdsManagerTest, SceneToLoadShowsTheInterstitialOnlyWhenSomethingLoaded) {
    struct Case {
        std::string name;
        std::string service;
        bool loadRewarded;  // the only advertisement that loads
        bool showRequested;
    };
    const std::vector<Case> cases = {
        {"interstitial loaded", "latency=0", false, true},
        {"only the rewarded loaded", "latency=0,fail=no-fill", true, true},
        {"nothing loaded", "latency=0,fail=no-fill", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->registerScene(2, "next", [] { createObject("next scene"); });
        openScene(0, serving(c.service));
        frames(2);
        if (c.loadRewarded) {
            // The interstitial already had its no-fill answer and its delayed reload is seconds
            // away, so only the rewarded placement can fill now.
            TestAdSettings fills;  // the rewarded placement fills from now on
            fills.latency = 0;
            service().setSettings(fills);
            EXPECT_EQ(run("call AdsManager.LoadRewardedAd"), "ok");
            frames(1);
        }
        EXPECT_EQ(run("get AdsManager.AdLoaded"), c.showRequested ? "ok true" : "ok false");
        takeDebugLines();
        EXPECT_EQ(run("call AdsManager.SceneToLoad 2"), "ok");
        // Read before the next frame, while the old scene's manager still answers: the call itself
        // clears the flag.
        EXPECT_EQ(run("get AdsManager.AdLoaded"), "ok false");
        frames(1);
        EXPECT_EQ(engine->currentScene(), 2);
        const auto heard = takeDebugLines();
        if (c.name == "interstitial loaded") {
            // Shown over the scene change: the new scene stands still under it.
            EXPECT_EQ(heard, std::vector<std::string>{"OnVeltoAdsShowStart: Interstitial_Android"});
            ASSERT_TRUE(service().shownAd());
            EXPECT_EQ(Time::scale(), 0.0f);
            // Ends the advertisement, so the next case does not open under it with time stopped.
            service().interrupt();
        } else if (c.showRequested) {
            EXPECT_EQ(heard, std::vector<std::string>{
                                 "OnVeltoAdsShowFailure: [NOT_READY]: Interstitial_Android has no advertisement loaded"});
        } else {
            EXPECT_TRUE(heard.empty());
            EXPECT_FALSE(service().shownAd());
        }
    }
}

// The show depends on what had loaded before the call: the first call fails although its own load
// succeeds, and the second plays what the first one loaded.
TEST_F(AdsManagerTest, ShowRewardedAdLoadsAndShowsInOneFrameAndGrantsNothing) {
    openScene(0);
    frames(2);
    takeDebugLines();
    // Before the rewarded placement's preload: the show finds nothing yet, the load succeeds.
    EXPECT_EQ(run("call AdsManager.ShowRewardedAd"), "ok");
    frames(1);
    EXPECT_EQ(takeDebugLines(), (std::vector<std::string>{
                                    "Load Success: Rewarded_Android",
                                    "OnVeltoAdsShowFailure: [NOT_READY]: Rewarded_Android has no advertisement loaded"}));
    // Loaded now: the same frame's show opens it, and its reload arrives with it.
    EXPECT_EQ(run("call AdsManager.ShowRewardedAd"), "ok");
    frames(1);
    EXPECT_EQ(takeDebugLines(),
              (std::vector<std::string>{"Load Success: Rewarded_Android", "OnVeltoAdsShowStart: Rewarded_Android"}));
    // 15 s and one frame let the advertisement run to its end without a close, which counts as
    // COMPLETED.
    frames(60 * 15 + 1);
    EXPECT_EQ(only(takeDebugLines(), "Complete"),
              std::vector<std::string>{"OnVeltoAdsShowComplete: [COMPLETED]: Rewarded_Android"});
    EXPECT_EQ(engine->store().getInt("coins"), 0);
    EXPECT_EQ(run("state TPScontrol.Coins"), "ok 0");
}

TEST_F(AdsManagerTest, EveryMessageOfTheLogStepWordForWord) {
    struct Case {
        std::string name;
        Setup setup;
        std::function<void()> act;  // after the first two frames
        std::vector<std::string> debug;            // everything the debug event heard
    };
    const std::string initOk = "Init Success";
    const std::string interstitialLoaded = "Load Success: Interstitial_Android";
    auto showInterstitial = [this] {
        run("call AdsManager.ShowNonRewardedAd");
        frames(1);
    };
    Setup noGameId;
    noGameId.gameId = "";
    // An unsupported platform loses the first message but start-up goes on; a failed start does
    // not stop the preload, which then answers NOT_INITIALIZED. A null act leaves just what the
    // first two frames bring.
    const std::vector<Case> cases = {
        {"everything works", {}, nullptr, {kSupported, initOk, interstitialLoaded}},
        {"platform not supported", serving("latency=0,supported=false"), nullptr, {initOk, interstitialLoaded}},
        {"network down",
         serving("latency=0,fail=network"),
         nullptr,
         {kSupported, "Init Failed: [NETWORK_ERROR]: the ad service cannot be reached",
          "Load Failed: [NOT_INITIALIZED:Interstitial_Android] the ad service did not initialise"}},
        {"no game identifier",
         noGameId,
         nullptr,
         {kSupported, "Init Failed: [INVALID_ARGUMENT]: no game identifier was given",
          "Load Failed: [NOT_INITIALIZED:Interstitial_Android] the ad service did not initialise"}},
        {"no fill",
         serving("latency=0,fail=no-fill"),
         nullptr,
         {kSupported, initOk, "Load Failed: [NO_FILL:Interstitial_Android] no advertisement to fill Interstitial_Android"}},
        {"unknown placements",
         serving("latency=0,fail=invalid-placement"),
         showInterstitial,
         {kSupported, initOk,
          "Load Failed: [INVALID_PLACEMENT:Interstitial_Android] the game has no placement named Interstitial_Android",
          "OnVeltoAdsShowFailure: [INVALID_PLACEMENT]: the game has no full-screen placement named Interstitial_Android"}},
        {"show fails",
         serving("latency=0,fail=show"),
         showInterstitial,
         {kSupported, initOk, interstitialLoaded,
          "OnVeltoAdsShowFailure: [PLAYBACK_ERROR]: the test advertisement could not be played"}},
        {"shown, clicked and closed",
         {},
         [this] {
             run("call AdsManager.ShowNonRewardedAd");
             frames(1);
             service().click();
             // After five seconds the interstitial closes as COMPLETED; the rewarded one below,
             // closed after one second, ends as SKIPPED.
             frames(60 * 5);
             EXPECT_EQ(service().close(), TestAdService::CloseResult::Closed);
             frames(1);
         },
         {kSupported, initOk, interstitialLoaded, "OnVeltoAdsShowStart: Interstitial_Android",
          "OnVeltoAdsShowClick: Interstitial_Android", "OnVeltoAdsShowComplete: [COMPLETED]: Interstitial_Android"}},
        {"rewarded skipped",
         {},
         [this] {
             // 2 + 180 frames pass the three-second mark, so the interstitial's message appears
             // twice below. The second rewarded load comes from ShowRewardedAd itself.
             frames(180);  // the rewarded placement's preload
             run("call AdsManager.ShowRewardedAd");
             frames(60);
             EXPECT_EQ(service().close(), TestAdService::CloseResult::Closed);
             frames(1);
         },
         {kSupported, initOk, interstitialLoaded, interstitialLoaded, "Load Success: Rewarded_Android",
          "Load Success: Rewarded_Android", "OnVeltoAdsShowStart: Rewarded_Android",
          "OnVeltoAdsShowComplete: [SKIPPED]: Rewarded_Android"}},
        {"cut off",
         {},
         [this] {
             run("call AdsManager.ShowNonRewardedAd");
             frames(1);
             service().interrupt();
             frames(1);
         },
         {kSupported, initOk, interstitialLoaded, "OnVeltoAdsShowStart: Interstitial_Android",
          "OnVeltoAdsShowComplete: [UNKNOWN]: Interstitial_Android"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes each case a first scene with a fresh service. debugLines is not cleared by it; the
        // previous case's take left it empty.
        restart();
        openScene(0, c.setup);
        frames(2);
        if (c.act) c.act();
        const auto heard = takeDebugLines();
        EXPECT_EQ(heard, c.debug);
        // The log holds the same messages in the same order, with the banner lines besides.
        std::vector<std::string> logged;
        for (const auto& l : takeGameLines())
            if (l != "Banner Showing" && l != "Banner Hidden") logged.push_back(l);
        EXPECT_EQ(logged, heard);
    }
}

// Buttons call by operation name; SceneToLoad gets the build index 3 stored with its binding.
TEST_F(AdsManagerTest, ButtonsCallItsOperationsWithTheirArguments) {
    engine->registerScene(3, "garage", [] { createObject("garage marker"); });
    AdsManager& ads = openScene(0);
    createObject("Watch an ad").add<UiButton>().bind(ads, "ShowRewardedAd");
    createObject("Leave").add<UiButton>().bind(ads, "SceneToLoad", 3);
    frames(2);
    takeDebugLines();
    EXPECT_EQ(run("press Watch an ad"), "ok");
    frames(1);
    EXPECT_EQ(only(takeDebugLines(), "Rewarded_Android").size(), 2u);  // its load and its show
    EXPECT_EQ(run("press Leave"), "ok");
    frames(1);
    EXPECT_EQ(engine->currentScene(), 3);
    EXPECT_TRUE(findObject("garage marker"));
}

TEST_F(AdsManagerTest, TheGameIdentifierComesFromTheSettingsUnlessTheSceneSetsOne) {
    TestAdSettings s;
    s.gameId = "5550123";
    service().setSettings(s);
    // Constructed without a scene: the identifier is read from the service's settings at
    // construction, so those have to be set first.
    AdsManager fromSettings;
    EXPECT_EQ(fromSettings.GAME_ID, "5550123");
    Setup setup;
    // openScene replaces the service's settings, so the identifier is repeated here for the
    // scene's own value to beat.
    setup.service = "latency=0,game-id=5550123";
    setup.gameId = "7770001";
    openScene(0, setup);
    EXPECT_TRUE(logged("ADS: test ad service starting for game 7770001"));
}

}  // namespace
}  // namespace rh::test
