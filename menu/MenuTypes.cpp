// The menu and garage's registration list: every component under its game name, with the
// fields and operations that buttons, scene settings and the automation console reach.
#include "menu/MenuTypes.h"

#include "menu/BodyColor.h"
#include "menu/BodyColorControl.h"
#include "menu/LockedCars.h"
#include "menu/MenuManager.h"
#include "menu/WheelColor.h"
#include "menu/WheelColorControl.h"

namespace rh {

// Registers the components through pointers to their members, which lets the registry reach a
// value or call a method on a given instance by its text name. Those names are separate from the
// C++ identifiers: renaming a member in C++ leaves its text name as it was, while changing the
// text breaks whatever looks it up. Private members such as MenuManager's Count, TotalPoints and
// SceneToLoad can be listed because the class declares this function a friend.
void declareMenuTypes(TypeRegistry& r) {
    r.component<MenuManager>("MenuManager")
        .field("Cars", &MenuManager::Cars)
        .field("Count", &MenuManager::Count)
        .field("CarBTN", &MenuManager::CarBTN)
        .field("LoadingPanel", &MenuManager::LoadingPanel)
        .field("TotalPointsText", &MenuManager::TotalPointsText)
        .field("TotalPoints", &MenuManager::TotalPoints)
        .field("LightNshadows", &MenuManager::LightNshadows)
        .field("DriveMode", &MenuManager::DriveMode)
        .field("SceneToLoad", &MenuManager::SceneToLoad)
        .field("StartLoadingScreenOFF", &MenuManager::StartLoadingScreenOFF)
        .field("CarSelectScreen", &MenuManager::CarSelectScreen)
        .field("HaveBackgroundFade", &MenuManager::HaveBackgroundFade)
        .field("BackgroundFadeObj", &MenuManager::BackgroundFadeObj)
        .field("BackgroundFade", &MenuManager::BackgroundFade)
        .field("FadeTimer", &MenuManager::FadeTimer)
        .operation("ExitFromGame", &MenuManager::ExitFromGame)
        .operation("ColorSelect", &MenuManager::ColorSelect)
        .operation("GraphicsSet", &MenuManager::GraphicsSet)
        .operation("NextCar", &MenuManager::NextCar)
        .operation("BackCar", &MenuManager::BackCar)
        .operation("SelectCar", &MenuManager::SelectCar)
        .operation("DriveStyleSelect", &MenuManager::DriveStyleSelect)
        .operation("ControlSelect", &MenuManager::ControlSelect)
        .operation("OpenURL", &MenuManager::OpenURL)
        .operation("ShowAds", &MenuManager::ShowAds)
        .operation("ShowRewardedAd", &MenuManager::ShowRewardedAd)
        .operation("SelectSceneToLoad", &MenuManager::SelectSceneToLoad)
        .operation("SceneNumber", &MenuManager::SceneNumber)
        .operation("DriveModeWithSceneLoad", &MenuManager::DriveModeWithSceneLoad)
        .operation("LoadSceneAfterOptionsSelect", &MenuManager::LoadSceneAfterOptionsSelect);
    // A static has one value for the whole program and no instance to reach it through, so it is
    // registered by plain address under a name that carries its class.
    r.shared("MenuManager.HowManyTimesMenuLoaded", &MenuManager::HowManyTimesMenuLoaded);

    // TotalPoints and TotalPointsText also appear under MenuManager. They are separate members of
    // separate classes, told apart by the component name they are registered under.
    r.component<LockedCars>("LockedCars")
        .field("FirstTime", &LockedCars::FirstTime)
        .field("TotalPoints", &LockedCars::TotalPoints)
        .field("TotalPointsText", &LockedCars::TotalPointsText)
        .field("TotalPointStr", &LockedCars::TotalPointStr)
        .field("CarLockedBTN", &LockedCars::CarLockedBTN)
        .field("CarUnlockedOrNot", &LockedCars::CarUnlockedOrNot)
        .field("CarBoughtAudio", &LockedCars::CarBoughtAudio)
        .field("NotEnoughMoneyAudio", &LockedCars::NotEnoughMoneyAudio)
        .field("RaceCompletedOrNot", &LockedCars::RaceCompletedOrNot)
        .field("RaceLockedObj", &LockedCars::RaceLockedObj)
        .field("Price", &LockedCars::Price)
        .field("NotEnoughMoneyNotice", &LockedCars::NotEnoughMoneyNotice)
        .field("NoticeSeconds", &LockedCars::NoticeSeconds)
        .operation("BuyThisCar", &LockedCars::BuyThisCar);

    r.component<BodyColor>("BodyColor")
        .field("EndValue", &BodyColor::EndValue)
        .operation("c1", &BodyColor::c1)
        .operation("c2", &BodyColor::c2)
        .operation("c3", &BodyColor::c3)
        .operation("c4", &BodyColor::c4)
        .operation("c5", &BodyColor::c5)
        .operation("c6", &BodyColor::c6)
        .operation("c7", &BodyColor::c7)
        .operation("c8", &BodyColor::c8)
        .operation("c9", &BodyColor::c9)
        .operation("c10", &BodyColor::c10)
        .operation("c11", &BodyColor::c11)
        .operation("c12", &BodyColor::c12)
        .operation("NextColor", &BodyColor::NextColor)
        .operation("BackColor", &BodyColor::BackColor);

    // The number in an operation's name is one above the index it picks: c1 sets 0 and c12 sets
    // 11. EndValue limits NextColor alone, so a scene that lowers it to 5 still lets c12 choose
    // index 11.
    r.component<WheelColor>("WheelColor")
        .field("EndValue", &WheelColor::EndValue)
        .operation("c1", &WheelColor::c1)
        .operation("c2", &WheelColor::c2)
        .operation("c3", &WheelColor::c3)
        .operation("c4", &WheelColor::c4)
        .operation("c5", &WheelColor::c5)
        .operation("c6", &WheelColor::c6)
        .operation("c7", &WheelColor::c7)
        .operation("c8", &WheelColor::c8)
        .operation("c9", &WheelColor::c9)
        .operation("c10", &WheelColor::c10)
        .operation("c11", &WheelColor::c11)
        .operation("c12", &WheelColor::c12)
        .operation("NextColor", &WheelColor::NextColor);

    // This NextColor is a different operation from the one registered under BodyColor; the
    // component name decides which is called.
    r.component<BodyColorControl>("BodyColorControl")
        .field("material", &BodyColorControl::material)
        .field("rend", &BodyColorControl::rend)
        .operation("NextColor", &BodyColorControl::NextColor);
    r.shared("BodyColorControl.BDcolor", &BodyColorControl::BDcolor);

    // A value given to rend before the start does not last, since onStart replaces it with the
    // renderer of the component's own object. NextColor here goes round the first three colours,
    // while WheelColor's goes up to EndValue.
    r.component<WheelColorControl>("WheelColorControl")
        .field("material", &WheelColorControl::material)
        .field("rend", &WheelColorControl::rend)
        .operation("NextColor", &WheelColorControl::NextColor);
    // All wheel renderers read this one index. A value written here shows at their next frame, and
    // an index without a material leaves the present one in place.
    r.shared("WheelColorControl.BDcolor", &WheelColorControl::BDcolor);
}

}  // namespace rh
