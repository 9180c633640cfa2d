#include "ads/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Time.h"

namespace rh {
namespace {

// Without ad breaks the first one is this far away, and later ones come every AdTimer.
constexpr float kNoAdBreakStart = 1000;
constexpr float kNoticeBelow = 5;
constexpr float kBreakBelow = 1;
constexpr double kReloadDelay = 3;

/// "[{0}]"-style brackets filled in order, as the log step's messages are written.
std::string bracket(std::string_view text) { return "[" + std::string(text) + "]"; }

}  // namespace

void AdsManager::onCreated() {
    if (GameCounter < std::numeric_limits<std::int32_t>::max()) ++GameCounter;
    Initialize();
    AdLoaded = false;
    timerCounter = EnableAdBreaks ? AdTimer : kNoAdBreakStart;
    AdBreakText.hide();
    LoadNonRewardedAd();
}

void AdsManager::Initialize() {
    if (Ads::isSupported()) DebugLog(std::string(App::platformName()) + " supported by Advertisement");
    Ads::initialize(GAME_ID, testMode, *this);
    // The first scene asks for the banner when the service reports in; later ones at once too.
    if (GameCounter >= 2) ToggleBanner();
}

void AdsManager::ToggleBanner() {
    // These two go to the log only, not to the debug event.
    if (showBanner) {
        Ads::setBannerPosition(bannerPosition);
        Ads::showBanner(BANNER_PLACEMENT);
        logLine("Banner Showing");
    } else {
        Ads::hideBanner();
        logLine("Banner Hidden");
    }
}

void AdsManager::LoadNonRewardedAd() { Ads::load(VIDEO_PLACEMENT, *this); }

void AdsManager::ShowNonRewardedAd() { Ads::show(VIDEO_PLACEMENT, *this); }

void AdsManager::LoadRewardedAd() { Ads::load(REWARDED_VIDEO_PLACEMENT, *this); }

void AdsManager::ShowRewardedAd() {
    LoadRewardedAd();
    Ads::show(REWARDED_VIDEO_PLACEMENT, *this);
}

void AdsManager::SceneToLoad(int scene) {
    if (AdLoaded) {
        Ads::show(VIDEO_PLACEMENT, *this);
        AdLoaded = false;
    }
    // The advertisement shows over the scene change.
    Scenes::load(scene);
}

void AdsManager::onFrame() {
    if (timerCounter > 0) timerCounter -= Time::delta();
    if (timerCounter < kNoticeBelow) AdBreakText.show();
    if (timerCounter < kBreakBelow) {
        ShowNonRewardedAd();
        timerCounter = AdTimer;
        AdBreakText.hide();
        start(LoadNewAdUnit());
    }
    // The nearest whole number; a countdown at zero never reads "-0", and a timer no clock
    // could reach still prints.
    const double shown = std::isfinite(timerCounter) ? std::clamp<double>(timerCounter, -1e12, 1e12) : 0.0;
    counterText.setText(std::to_string(std::llround(shown)));
}

Routine AdsManager::LoadNewAdUnit() {
    co_await seconds(kReloadDelay);
    LoadNonRewardedAd();
}

Routine AdsManager::LoadRewardedAdUnit() {
    co_await seconds(kReloadDelay);
    LoadRewardedAd();
}

void AdsManager::DebugLog(const std::string& msg) {
    if (OnDebugLog.hasSubscribers()) OnDebugLog.send(msg);
    logLine(msg);
}

void AdsManager::onInitializationComplete() {
    DebugLog("Init Success");
    ToggleBanner();
    start(LoadNewAdUnit());
    start(LoadRewardedAdUnit());
}

void AdsManager::onInitializationFailed(Ads::InitializationError error, const std::string& message) {
    DebugLog("Init Failed: " + bracket(Ads::name(error)) + ": " + message);
}

void AdsManager::onAdLoaded(const std::string& placement) {
    DebugLog("Load Success: " + placement);
    AdLoaded = true;
}

void AdsManager::onAdFailedToLoad(const std::string& placement, Ads::LoadError error, const std::string& message) {
    DebugLog("Load Failed: [" + std::string(Ads::name(error)) + ":" + placement + "] " + message);
}

void AdsManager::onShowFailure(const std::string&, Ads::ShowError error, const std::string& message) {
    DebugLog("OnVeltoAdsShowFailure: " + bracket(Ads::name(error)) + ": " + message);
}

void AdsManager::onShowStart(const std::string& placement) { DebugLog("OnVeltoAdsShowStart: " + placement); }

void AdsManager::onShowClick(const std::string& placement) { DebugLog("OnVeltoAdsShowClick: " + placement); }

void AdsManager::onShowComplete(const std::string& placement, Ads::CompletionState state) {
    DebugLog("OnVeltoAdsShowComplete: " + bracket(Ads::name(state)) + ": " + placement);
}

}  // namespace rh
