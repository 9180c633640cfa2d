#include "content/GameContent.h"
#include "ads/AdsTypes.h"
#include "challenges/ChallengeTypes.h"
#include "city/CityTypes.h"
#include "content/GarageMarks.h"
#include "content/SceneGlue.h"
#include "content/IntroSkip.h"
#include "content/driving/PauseKey.h"
#include "content/races/StartHold.h"
#include "effects/EffectsTypes.h"
#include "menu/MenuTypes.h"
#include "onfoot/OnFootTypes.h"
#include "online/OnlineTypes.h"
#include "platform/VehicleTypes.h"
#include "progress/ProgressTypes.h"

namespace rh {

void declareGameTypes(TypeRegistry& registry) {
    // One list per subsystem, each next to its components.
    declareProgressTypes(registry);
    declareMenuTypes(registry);
    declareEffectsTypes(registry);
    declareCityTypes(registry);
    declareOnFootTypes(registry);
    declareChallengeTypes(registry);
    declareAdsTypes(registry);
    declareOnlineTypes(registry);
    declareVehicleTypes(registry);  // the vehicle package: StaticSpeed, IsDriftNow and its components

    // The scenes' own glue.
    registry.component<PanelSwitch>("PanelSwitch")
        .field("Targets", &PanelSwitch::Targets)
        .operation("Show", &PanelSwitch::Show)
        .operation("Hide", &PanelSwitch::Hide);
    registry.component<ComingSoon>("ComingSoon")
        .field("ModeName", &ComingSoon::ModeName)
        .operation("BackToMenu", &ComingSoon::BackToMenu);
    registry.component<ChoiceMarks>("ChoiceMarks").field("Marks", &ChoiceMarks::Marks);
    registry.component<CarPaintSwatches>("CarPaintSwatches").field("Swatches", &CarPaintSwatches::Swatches);
    registry.component<StartHold>("StartHold").field("Vehicles", &StartHold::Vehicles);
    registry.component<PauseKey>("PauseKey").field("PausePanel", &PauseKey::PausePanel);
    registry.component<IntroSkip>("IntroSkip")
        .field("PassIfSkippedBefore", &IntroSkip::PassIfSkippedBefore)
        .operation("Skip", &IntroSkip::Skip);
    registry.shared("IntroSkip.Skipped", &IntroSkip::Skipped);
}

}  // namespace rh
