// The desktop's house test advertisements: the banner strip where the scene put it, the
// full-screen panel over everything, and presses that go to the advertisement, not the game.
#include <SDL.h>

#include "engine/ads/TestAdService.h"
#include "platform/Ads.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "tests/desktop/RenderFixture.h"

namespace rh::test {
namespace {

struct AdListener : Component, Ads::InitializationListener, Ads::LoadListener, Ads::ShowListener {
    std::vector<std::string> heard;
    void onInitializationComplete() override {}
    void onInitializationFailed(Ads::InitializationError, const std::string&) override {}
    void onAdLoaded(const std::string&) override {}
    void onAdFailedToLoad(const std::string&, Ads::LoadError, const std::string&) override {}
    void onShowFailure(const std::string&, Ads::ShowError, const std::string&) override {}
    void onShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void onShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void onShowComplete(const std::string& p, Ads::CompletionState s) override {
        heard.push_back("complete " + p + " " + std::string(Ads::name(s)));
    }
};

class AdOverlayTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        TestAdSettings s;
        s.latency = 0;
        TestAdService::current()->setSettings(s);
        loadBareShowcase(Shadows::None);  // sky, ground and car: light and varied under the ads
        listener = &createObject("Ads").add<AdListener>();
        Ads::initialize("roadhaven-test", true, *listener);
        frames(1);
    }
    TestAdService& ads() { return *TestAdService::current(); }

    /// A left click at screen pixels, through SDL's queue as a real one comes.
    void clickAt(Vec2 screen) {
        const Vec2 at = frontEnd->toWindow(screen);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
            e.button.windowID = SDL_GetWindowID(frontEnd->window().sdl());
            SDL_PushEvent(&e);
            frames(1);
        }
    }
    void pressKey(SDL_Scancode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.scancode = key;
            e.key.windowID = SDL_GetWindowID(frontEnd->window().sdl());
            SDL_PushEvent(&e);
            frames(1);
        }
    }
    static PixelStats inside(const gfx::Image& img, Ui::Rect r) {
        // Image rows run top first; screen pixels bottom first.
        return statsOf(img, [&](int x, int y) { return r.contains({x + 0.5f, img.height - y - 0.5f}); });
    }

    AdListener* listener = nullptr;
};

TEST_F(AdOverlayTest, TheBannerIsADarkStripAtItsPositionWithTheAccentBadge) {
    const gfx::Image before = frontEnd->capture();
    for (const auto position : {Ads::BannerPosition::BottomCenter, Ads::BannerPosition::TopLeft}) {
        Ads::setBannerPosition(position);
        Ads::showBanner("Banner_Android");
        frames(1);
        const auto area = Ads::bannerArea();
        ASSERT_TRUE(area);
        const gfx::Image img = frontEnd->capture();
        const PixelStats strip = inside(img, *area);
        EXPECT_LT(strip.luminance(), 70) << Ads::name(position);
        EXPECT_GT(inside(before, *area).luminance(), strip.luminance() + 40);
        // The badge at the strip's left end is the accent colour.
        const float h = area->size().y;
        const PixelStats badge = inside(img, {{area->min.x + h * 0.25f, area->min.y + h * 0.3f},
                                              {area->min.x + h * 0.4f, area->min.y + h * 0.7f}});
        EXPECT_GT(badge.r, 180);
        EXPECT_LT(badge.b, 80);
    }
    Ads::hideBanner();
    frames(1);
    EXPECT_LT(pixelDifference(frontEnd->capture(), before, kWidth / 2, kHeight - 3), 8);
}

TEST_F(AdOverlayTest, TheInterstitialCoversTheScreenAndItsCloseButtonComesAfterFiveSeconds) {
    Ads::load("Interstitial_Android", *listener);
    frames(1);
    Ads::show("Interstitial_Android", *listener);
    frames(1);
    const gfx::Image img = frontEnd->capture();
    const PixelStats corner = inside(img, {{0, 0}, {kWidth * 0.2f, kHeight * 0.2f}});
    EXPECT_NEAR(corner.r, 0x16, 12);
    EXPECT_NEAR(corner.b, 0x1d, 12);
    EXPECT_FALSE(frontEnd->adOverlay().closeButton());

    // A press before the close button is there is a tap on the advertisement; one on the
    // countdown in its place is nothing.
    clickAt({kWidth * 0.9f, kHeight * 0.9f});
    const float s = kHeight / 1080.0f, margin = 0.04f * kHeight;
    clickAt({kWidth - margin - 60 * s, kHeight - margin - 60 * s});
    EXPECT_TRUE(ads().shownAd());
    pressKey(SDL_SCANCODE_ESCAPE);  // not yet
    EXPECT_TRUE(ads().shownAd());
    frames(60 * 5);
    const auto button = frontEnd->adOverlay().closeButton();
    ASSERT_TRUE(button);
    const PixelStats cross = inside(frontEnd->capture(), {button->center() - Vec2{3, 3}, button->center() + Vec2{3, 3}});
    EXPECT_GT(cross.luminance(), 120);  // the white close picture
    clickAt(button->center());
    EXPECT_FALSE(ads().shownAd());
    EXPECT_EQ(Time::scale(), 1.0f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"start Interstitial_Android", "click Interstitial_Android",
                                                         "complete Interstitial_Android COMPLETED"}));
}

TEST_F(AdOverlayTest, TheRewardedPanelCountsDownAndItsCloseButtonSkipsIt) {
    Ads::load("Rewarded_Android", *listener);
    frames(1);
    Ads::show("Rewarded_Android", *listener);
    frames(60);
    const auto button = frontEnd->adOverlay().closeButton();
    ASSERT_TRUE(button);  // closing early is allowed: it skips
    const gfx::Image early = frontEnd->capture();
    pressKey(SDL_SCANCODE_W);  // the throttle is not the game's while the advertisement shows
    EXPECT_EQ(Input::axis(Input::kVertical), 0.0f);
    frames(60 * 6);
    const gfx::Image later = frontEnd->capture();
    // The bar along the bottom of the panel fills with the accent colour as it counts down.
    const float s = kHeight / 1080.0f;
    const Ui::Rect bar{{kWidth * 0.5f - 500 * s, kHeight * 0.5f - 360 * s}, {kWidth * 0.5f + 500 * s, kHeight * 0.5f - 336 * s}};
    EXPECT_GT(inside(later, bar).r, inside(early, bar).r + 5);
    pressKey(SDL_SCANCODE_ESCAPE);  // Esc closes it like the button: skipped
    EXPECT_FALSE(ads().shownAd());
    ASSERT_FALSE(listener->heard.empty());
    EXPECT_EQ(listener->heard.back(), "complete Rewarded_Android SKIPPED");
}

}  // namespace
}  // namespace rh::test
