// Which scenes hold an advertising manager and how: the garage's banner and its "Watch an ad"
// button, the free-roam cities without banner or ad breaks, the challenges without any, and
// every scene's buttons staying clear of a shown banner.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "content/SceneTable.h"
#include "engine/ads/TestAdService.h"
#include "platform/InputControls.h"
#include "platform/UiButton.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class SceneAds : public GameFixture {
protected:
    SceneAds() { registerGameScenes(); }

    TestAdService& service() { return *TestAdService::current(); }

    /// Loads a scene by its build index and lets it run for a number of frames.
    void open(int buildIndex, int frameCount) {
        ASSERT_EQ(run("load " + std::to_string(buildIndex)), "ok scene " + std::to_string(buildIndex));
        frames(frameCount);
    }

    /// Every object of the scene, roots first.
    std::vector<ObjectRef> everyObject() {
        std::vector<ObjectRef> out;
        std::function<void(ObjectRef)> walk = [&](ObjectRef o) {
            out.push_back(o);
            for (ObjectRef c : o.children()) walk(c);
        };
        for (ObjectId id : engine->world().roots()) walk(ObjectRef(id));
        return out;
    }

    std::vector<AdsManager*> managers() {
        std::vector<AdsManager*> out;
        for (ObjectRef o : everyObject())
            if (auto* a = o.get<AdsManager>()) out.push_back(a);
        return out;
    }

    /// The shown buttons (tap and hold) whose rectangle reaches into the banner, by name.
    /// Full-screen backdrops that only catch stray presses are not buttons the player aims at.
    std::vector<std::string> buttonsUnderTheBanner() {
        std::vector<std::string> out;
        const auto banner = Ads::bannerArea();
        if (!banner) return {"no banner shown"};
        const Vec2 screen = Ui::screenSize();
        for (ObjectRef o : everyObject()) {
            if (!o.shownInScene() || !(o.get<UiButton>() || o.get<HoldButton>())) continue;
            const UiRect* rect = o.get<UiRect>();
            if (!rect) continue;
            const Ui::Rect r = rect->screenRect();
            if (r.size().x * r.size().y > 0.5f * screen.x * screen.y) continue;  // a backdrop
            const bool overlaps = r.min.x < banner->max.x && r.max.x > banner->min.x && r.min.y < banner->max.y &&
                                  r.max.y > banner->min.y;
            if (overlaps) out.push_back(o.name());
        }
        return out;
    }

    std::size_t lineIndex(std::string_view line) const {
        for (std::size_t i = 0; i < logLines.size(); ++i)
            if (logLines[i] == line) return i;
        return logLines.size();
    }

    std::map<std::string, std::int32_t> progress() {
        std::map<std::string, std::int32_t> out;
        for (std::string_view key : ProgressStore::kAllKeys) out[std::string(key)] = engine->store().getInt(key);
        return out;
    }
};

TEST_F(SceneAds, TheGarageShowsTheBannerOnceTheServiceReportsInAndAtOnceOnLaterVisits) {
    open(Scenes::kMenuScene, 0);
    ASSERT_EQ(managers().size(), 1u);
    EXPECT_EQ(run("get AdsManager.showBanner"), "ok true");
    EXPECT_EQ(run("get AdsManager.EnableAdBreaks"), "ok false");
    EXPECT_FALSE(service().bannerShown()) << "the first scene waits for \"Init Success\"";
    EXPECT_EQ(lineIndex("Banner Showing"), logLines.size());
    frames(60);
    ASSERT_LT(lineIndex("Init Success"), logLines.size());
    EXPECT_GT(lineIndex("Banner Showing"), lineIndex("Init Success"));
    EXPECT_TRUE(service().bannerShown());
    EXPECT_EQ(service().bannerPosition(), Ads::BannerPosition::BottomCenter);

    // Back from a city (which hides it), the garage asks for the banner before the service answers.
    open(BuildIndex::kCity, 5);
    EXPECT_FALSE(service().bannerShown());
    logLines.clear();
    open(Scenes::kMenuScene, 0);
    EXPECT_TRUE(service().bannerShown()) << "still loaded: back at once";
    EXPECT_LT(lineIndex("Banner Showing"), lineIndex("Init Success"));
    EXPECT_EQ(run("state AdsManager.GameCounter"), "ok 3");
}

TEST_F(SceneAds, WatchAnAdPlaysARewardedAdvertisementAndGrantsNothing) {
    run("store set FirstTimePlay 1");
    run("store set coins 750");
    run("store set DriftPoints 40");
    open(Scenes::kMenuScene, 60 * 5);  // the start screen has closed and both preloads are in
    ObjectRef watch = findObject("Watch Ad Button");
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch.child("Label").get<UiText>()->text, "Watch an ad");
    const auto before = progress();
    logLines.clear();

    EXPECT_EQ(run("press Watch Ad Button"), "ok");
    frames(1);
    ASSERT_TRUE(service().shownAd());
    EXPECT_EQ(service().shownAd()->placement, "Rewarded_Android");
    EXPECT_TRUE(logged("OnVeltoAdsShowStart: Rewarded_Android"));
    frames(60 * 16);
    EXPECT_FALSE(service().shownAd());
    EXPECT_TRUE(logged("OnVeltoAdsShowComplete: [COMPLETED]: Rewarded_Android"));
    EXPECT_EQ(progress(), before) << "a rewarded advertisement grants nothing";
    EXPECT_EQ(findObject("Coins Text").get<UiText>()->text, "$750");
    EXPECT_EQ(run("scene"), "ok 1");
}

TEST_F(SceneAds, BothCitiesHoldAManagerWithoutBannerOrAdBreaksAndQuitStaysTheCitysOwn) {
    for (int city : {BuildIndex::kCity, BuildIndex::kCityDriftCoins}) {
        SCOPED_TRACE(city);
        open(Scenes::kMenuScene, 60);
        ASSERT_TRUE(service().bannerShown());
        logLines.clear();
        open(city, 1);
        const auto held = managers();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_FALSE(held[0]->showBanner);
        EXPECT_FALSE(held[0]->EnableAdBreaks);
        EXPECT_FALSE(service().bannerShown()) << "hidden at once: not the first scene of the run";
        EXPECT_TRUE(logged("Banner Hidden"));

        // Three minutes of play: the countdown started at 1000 seconds, so no break comes.
        const float start = held[0]->timerCounter;
        const float dt = 1.0f / 30;
        for (int f = 0; f < 180 * 30; ++f) {
            engine->step(dt);
            ASSERT_FALSE(service().shownAd()) << "an advertisement opened after " << f * dt << " s";
        }
        EXPECT_NEAR(held[0]->timerCounter, start - 180, 0.5f);
        EXPECT_FALSE(findObject("Ad Break Notice").shownInScene());
        EXPECT_FALSE(logged("OnVeltoAdsShow"));

        EXPECT_EQ(run("press Pause Button"), "ok");
        EXPECT_EQ(run("press Quit"), "ok");
        frames(1);
        EXPECT_EQ(run("scene"), "ok 0");
        EXPECT_FALSE(service().shownAd()) << "quitting shows no interstitial";
    }
}

TEST_F(SceneAds, OnlyTheGarageAndTheFreeRoamCitiesHoldAnAdvertisingManager) {
    const std::set<int> holding = {Scenes::kMenuScene, BuildIndex::kCity, BuildIndex::kCityDriftCoins};
    for (const SceneRow& row : sceneTable()) {
        open(row.buildIndex, 2);
        EXPECT_EQ(managers().size(), holding.contains(row.buildIndex) ? 1u : 0u) << row.name;
    }
}

TEST_F(SceneAds, NoShownButtonOfAnySceneLiesUnderTheBanner) {
    open(Scenes::kMenuScene, 60);  // the garage starts the service
    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{1560, 720}, Vec2{2340, 1080}, Vec2{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Ui::setScreenSize(screen);
        for (const SceneRow& row : sceneTable()) {
            open(row.buildIndex, 200);  // past the garage's start screen and every fade
            // The cities hide the banner; a banner left from the garage would cover them otherwise.
            Ads::setBannerPosition(Ads::BannerPosition::BottomCenter);
            Ads::showBanner(AdsManager::BANNER_PLACEMENT);
            frames(1);
            EXPECT_EQ(buttonsUnderTheBanner(), std::vector<std::string>{}) << row.name;
            if (row.buildIndex != Scenes::kMenuScene) continue;
            // The garage's own panels, one at a time.
            for (std::string_view panel : {"Mode Select", "Drive Mode", "Settings Panel"}) {
                ObjectRef p = findObject(panel);
                ASSERT_TRUE(p) << panel;
                p.show();
                EXPECT_EQ(buttonsUnderTheBanner(), std::vector<std::string>{}) << panel;
                p.hide();
            }
        }
    }
}

}  // namespace
}  // namespace rh::test
