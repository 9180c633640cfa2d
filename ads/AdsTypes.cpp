// Advertising's registration list: the manager under its game name, with the fields and
// operations that buttons, scene settings and the automation console reach.
#include "ads/AdsTypes.h"

#include "ads/AdsManager.h"

namespace rh {

void declareAdsTypes(TypeRegistry& r) {
    r.component<AdsManager>("AdsManager")
        .field("GAME_ID", &AdsManager::GAME_ID)
        .field("bannerPosition", &AdsManager::bannerPosition)
        .field("testMode", &AdsManager::testMode)
        .field("showBanner", &AdsManager::showBanner)
        .field("AdLoaded", &AdsManager::AdLoaded)
        .field("EnableAdBreaks", &AdsManager::EnableAdBreaks)
        .field("AdBreakText", &AdsManager::AdBreakText)
        .field("counterText", &AdsManager::counterText)
        .field("AdTimer", &AdsManager::AdTimer)
        .field("timerCounter", &AdsManager::timerCounter)
        .operation("Initialize", &AdsManager::Initialize)
        .operation("ToggleBanner", &AdsManager::ToggleBanner)
        .operation("LoadNonRewardedAd", &AdsManager::LoadNonRewardedAd)
        .operation("ShowNonRewardedAd", &AdsManager::ShowNonRewardedAd)
        .operation("LoadRewardedAd", &AdsManager::LoadRewardedAd)
        .operation("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .operation("SceneToLoad", &AdsManager::SceneToLoad);
    r.shared("AdsManager.GameCounter", &AdsManager::GameCounter);
}

}  // namespace rh
