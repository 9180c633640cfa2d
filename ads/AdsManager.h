#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/AdsDebugEvent.h"
#include "platform/Ads.h"
#include "platform/Component.h"
#include "platform/UiText.h"

namespace rh {

/// Puts advertisements into a scene: initialises the ad service when it is created, preloads
/// the interstitial and the rewarded advertisement, shows or hides the banner, and counts down
/// to timed ad breaks that show an interstitial. Every service event goes to the log and to
/// the subscribers of OnDebugLog. A rewarded advertisement grants nothing: its end is logged.
class AdsManager : public Component,
                   public Ads::InitializationListener,
                   public Ads::LoadListener,
                   public Ads::ShowListener {
public:
    /// A subscriber of OnDebugLog: one message.
    using DebugEvent = AdsDebugEvent::Callback;

    static constexpr std::string_view BANNER_PLACEMENT = "Banner_Android";
    static constexpr std::string_view VIDEO_PLACEMENT = "Interstitial_Android";
    static constexpr std::string_view REWARDED_VIDEO_PLACEMENT = "Rewarded_Android";

    std::string GAME_ID = Ads::defaultGameId();
    Ads::BannerPosition bannerPosition = Ads::BannerPosition::BottomCenter;
    bool testMode = true;
    bool showBanner = true;
    bool AdLoaded = false;       ///< an advertisement loaded since creation or the last SceneToLoad with one
    bool EnableAdBreaks = false; ///< first countdown from AdTimer (true) or from 1000 seconds
    ObjectRef AdBreakText;       ///< the notice that an ad break is coming
    TextRef counterText;         ///< the countdown in whole seconds
    float AdTimer = 60;          ///< seconds of one ad-break period
    float timerCounter = 0;      ///< seconds left to the next ad break

    /// How many advertising managers this process has created: the loads of scenes holding one.
    static inline std::int32_t GameCounter = 0;
    /// Every message of the log step, for a debug display; subscribe from any thread.
    static inline AdsDebugEvent OnDebugLog;

    void onCreated() override;
    void onFrame() override;

    void Initialize();
    void ToggleBanner();
    void LoadNonRewardedAd();
    void ShowNonRewardedAd();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void SceneToLoad(int scene);

    void onInitializationComplete() override;
    void onInitializationFailed(Ads::InitializationError error, const std::string& message) override;
    void onAdLoaded(const std::string& placement) override;
    void onAdFailedToLoad(const std::string& placement, Ads::LoadError error, const std::string& message) override;
    void onShowFailure(const std::string& placement, Ads::ShowError error, const std::string& message) override;
    void onShowStart(const std::string& placement) override;
    void onShowClick(const std::string& placement) override;
    void onShowComplete(const std::string& placement, Ads::CompletionState state) override;

private:
    void DebugLog(const std::string& msg);
    Routine LoadNewAdUnit();
    Routine LoadRewardedAdUnit();
};

}  // namespace rh
