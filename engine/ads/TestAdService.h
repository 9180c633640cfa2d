#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ads/TestAdSettings.h"
#include "platform/Ads.h"

namespace rh {

/// The full-screen advertisement on the screen now.
struct ShownAd {
    std::string placement;
    bool rewarded = false;
    double shownFor = 0;  ///< real seconds since it opened

    /// The interstitial offers its close button after this long.
    static constexpr double kClosableAfter = 5;
    /// The rewarded advertisement's countdown.
    static constexpr double kRewardedLength = 15;

    [[nodiscard]] bool closable() const { return rewarded || shownFor >= kClosableAfter; }
    /// Seconds left: until the close button (interstitial) or the end of the countdown (rewarded).
    [[nodiscard]] double secondsLeft() const;
};

/// The local ad service behind platform/Ads.h: house test advertisements under the game's
/// three placements, with a fill rate, a load latency and failures set by TestAdSettings.
/// It keeps its own clock in real seconds, so an advertisement that pauses the game still
/// loads, counts down and closes. Results reach listeners from its frame step, in the order
/// they fell due. The front ends draw what it shows and pass the player's close and click on.
class TestAdService final : public EngineModule {
public:
    /// The placements the game's account has on the service's side.
    static constexpr std::string_view kBannerPlacement = "Banner_Android";
    static constexpr std::string_view kInterstitialPlacement = "Interstitial_Android";
    static constexpr std::string_view kRewardedPlacement = "Rewarded_Android";
    /// The banner strip in reference pixels, scaled like the canvas.
    static constexpr Vec2 kBannerSize{800, 125};

    TestAdService(Engine& engine, TestAdSettings settings, std::uint64_t seed);
    ~TestAdService() override;
    TestAdService(const TestAdService&) = delete;
    TestAdService& operator=(const TestAdService&) = delete;

    /// The live engine's service, or null.
    static TestAdService* current() { return current_; }

    [[nodiscard]] const TestAdSettings& settings() const { return settings_; }
    /// New behaviour from now on: a load in flight ends by the new settings.
    void setSettings(TestAdSettings settings) { settings_ = std::move(settings); }

    // The operations of platform/Ads.h; listeners are components, held by id.
    [[nodiscard]] bool supported() const { return settings_.supported; }
    void initialize(std::string gameId, bool testMode, ComponentId listener);
    void load(std::string placement, ComponentId listener);
    void show(std::string placement, ComponentId listener);
    void setBannerPosition(Ads::BannerPosition position) { bannerPosition_ = position; }
    void showBanner(std::string placement);
    void hideBanner();

    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] bool loaded(std::string_view placement) const;
    [[nodiscard]] bool bannerShown() const { return banner_.shown; }
    [[nodiscard]] Ads::BannerPosition bannerPosition() const { return bannerPosition_; }
    [[nodiscard]] const std::string& bannerPlacement() const { return banner_.placement; }
    /// The banner's area on a screen of this size, while it is shown.
    [[nodiscard]] std::optional<Ui::Rect> bannerArea(Vec2 screen) const;
    [[nodiscard]] const std::optional<ShownAd>& shownAd() const { return shown_; }

    enum class CloseResult { Closed, NotYet, NothingShown };
    /// The player closes the full-screen advertisement: a rewarded one before its end is skipped.
    CloseResult close();
    /// The player taps the advertisement; false when none is shown.
    bool click();
    /// The advertisement is cut off (the app went to the background): it ends as unknown.
    bool interrupt();

    void frame(float dt) override;

private:
    struct Placement {
        bool loaded = false;
        bool loading = false;
        std::vector<ComponentId> listeners;  // waiting for the load in flight
    };
    struct Banner {
        std::string placement;
        bool wanted = false;  // shown as soon as it has loaded
        bool loading = false;
        bool loaded = false;
        bool shown = false;
    };
    struct Event {
        double due;
        std::uint64_t order;
        std::function<void()> fire;
    };
    struct HeldGame {
        float timeScale = 1;
        bool audioPaused = false;
    };

    void later(double delay, std::function<void()> fire);
    void startLoad(const std::string& placement, ComponentId listener);
    void finishLoad(const std::string& placement);
    /// Why a load of the placement fails now, or nothing when it fills.
    [[nodiscard]] std::optional<std::pair<Ads::LoadError, std::string>> loadOutcome(const std::string& placement);
    void startBannerLoad();
    void finishInitialize(std::string gameId, bool testMode, ComponentId listener);
    void open(const std::string& placement, ComponentId listener);
    void end(Ads::CompletionState state);
    void holdGame();
    [[nodiscard]] bool known(std::string_view placement) const;
    [[nodiscard]] bool fullScreen(std::string_view placement) const;

    static TestAdService* current_;
    Engine& engine_;
    TestAdSettings settings_;
    std::mt19937_64 random_;
    double now_ = 0;
    std::uint64_t order_ = 0;
    std::vector<Event> events_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<std::pair<std::string, ComponentId>> waitingForInit_;
    std::map<std::string, Placement, std::less<>> placements_;
    Banner banner_;
    Ads::BannerPosition bannerPosition_ = Ads::BannerPosition::BottomCenter;
    std::optional<ShownAd> shown_;
    ComponentId shownListener_;
    HeldGame held_;
};

}  // namespace rh
