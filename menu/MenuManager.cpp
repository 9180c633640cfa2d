/*
 * Runs the menu: button operations change the shown car, store choices in values shared with other
 * scenes, and start scene loads. Count, CityManagerShared::CarSelect and the visible entries of
 * Cars and CarBTN have to agree, so NextCar, BackCar and SelectCar change them together. A scene
 * starts directly through SelectSceneToLoad, or in two steps: SceneNumber keeps the build index,
 * then DriveModeWithSceneLoad or LoadSceneAfterOptionsSelect loads it.
 */
#include "menu/MenuManager.h"

#include "effects/ScreenFade.h"
#include "menu/BodyColorControl.h"
#include "menu/WheelColorControl.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/VehicleSettings.h"
#include "progress/CityManagerShared.h"
#include "progress/DrivingChoices.h"
#include "progress/OnlineRoot.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {
namespace {

/// Entry i of a list of objects, or no object when the scene's list is shorter: a short list
/// is the scene's mistake and must not take the menu down.
ObjectRef entry(const std::vector<ObjectRef>& list, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : ObjectRef();
}

// Both indices are static and outlive a car change, so stepping to another car sets them back to
// the first colour. SelectCar does not call this and leaves the colours as they are.
void resetColours() {
    BodyColorControl::BDcolor = 0;
    WheelColorControl::BDcolor = 0;
}

}  // namespace

void MenuManager::onStart() {
    Audio::setPaused(false);
    Time::setScale(1.0f);

    OnlineRoot::remove();
    OnlineRoot::removeService();

    // Count has to be set before the loop below, which shows the entry it names.
    Count = CityManagerShared::CarSelect;

    TotalPoints = ProgressStore::read(ProgressStore::kDriftPoints);
    TotalPointsText.setText(std::to_string(TotalPoints));

    // The loop runs by the number of cars: a shorter button list is covered by entry(), and
    // buttons beyond the last car keep their state.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Cars.size()); ++i) {
        if (i == Count) {
            entry(Cars, i).show();
            entry(CarBTN, i).show();
        } else {
            entry(Cars, i).hide();
            entry(CarBTN, i).hide();
        }
    }

    DrivingChoices::applyShadows(LightNshadows);

    // The count is static, so it outlives this component: the first start makes it 1 and leaves
    // the start screen alone, the second makes it 2 and opens car selection at once.
    HowManyTimesMenuLoaded = saturatingAdd(HowManyTimesMenuLoaded, 1);
    if (HowManyTimesMenuLoaded >= 2) {
        StartLoadingScreenOFF.hide();
        for (ObjectRef o : CarSelectScreen) o.show();
    }
}

void MenuManager::onFrame() {
    // The step is per frame, not per second: with FadeTimer at 1, a fully opaque overlay needs
    // about 100 frames.
    if (HaveBackgroundFade) ScreenFade::fadeOutStep(BackgroundFade, BackgroundFadeObj, FadeTimer * 0.01f);
}

void MenuManager::ExitFromGame() { App::quit(); }

void MenuManager::ColorSelect(int choice) { BodyColorControl::BDcolor = choice; }

void MenuManager::GraphicsSet(int choice) {
    if (choice == 0) {
        LightNshadows.setShadows(Shadows::Soft);
        CityManagerShared::ShadowSelect = 0;
    } else if (choice == 1) {
        LightNshadows.setShadows(Shadows::None);
        CityManagerShared::ShadowSelect = 1;
    }
}

void MenuManager::NextCar() {
    resetColours();
    // The size is made signed so that cars - 1 is -1 for an empty list, not a huge unsigned
    // number.
    const auto cars = static_cast<std::int32_t>(Cars.size());
    if (Count < cars - 1) {
        const std::int32_t old = Count;
        ++Count;
        entry(Cars, old).hide();
        entry(Cars, Count).show();
        entry(CarBTN, Count - 1).hide();
        entry(CarBTN, Count).show();
    } else {
        // With three cars, Count 2 wraps to 0. Hiding comes first here too, because with one car
        // both entries are car 0.
        Count = 0;
        entry(Cars, cars - 1).hide();
        entry(Cars, 0).show();
        entry(CarBTN, cars - 1).hide();
        entry(CarBTN, 0).show();
    }
    CityManagerShared::CarSelect = Count;
}

void MenuManager::BackCar() {
    resetColours();
    const auto cars = static_cast<std::int32_t>(Cars.size());
    if (Count >= 1) {
        const std::int32_t old = Count;
        --Count;
        entry(Cars, old).hide();
        entry(Cars, Count).show();
        entry(CarBTN, Count + 1).hide();
        entry(CarBTN, Count).show();
    } else {
        // Car 0 is hidden before the last car is shown, so a carousel of one car keeps it shown.
        Count = cars - 1;
        entry(Cars, 0).hide();
        entry(Cars, Count).show();
        entry(CarBTN, 0).hide();
        entry(CarBTN, Count).show();
    }
    CityManagerShared::CarSelect = Count;
}

void MenuManager::SelectCar(int choice) {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Cars.size()); ++i) {
        if (i == choice) {
            entry(Cars, i).show();
            entry(CarBTN, i).show();
            // Count and CarSelect change only when the choice matches a car in the list.
            CityManagerShared::CarSelect = choice;
            Count = choice;
        } else {
            entry(Cars, i).hide();
            entry(CarBTN, i).hide();
        }
    }
}

void MenuManager::DriveStyleSelect(int choice) { VehicleSettings::selectDrivingBehaviour(choice); }

void MenuManager::ControlSelect(int choice) { DrivingChoices::selectSteering(choice); }

void MenuManager::OpenURL(std::string url) { App::openLink(url); }

void MenuManager::ShowAds() {}

void MenuManager::ShowRewardedAd() {}

void MenuManager::requestScene(int buildIndex) {
    Scenes::load(buildIndex);
    // A build index with no scene is refused (and logged) by the engine; the loading panel
    // would then hide the menu for good.
    if (Scenes::exists(buildIndex)) LoadingPanel.show();
}

void MenuManager::SelectSceneToLoad(int choice) { requestScene(choice); }

void MenuManager::SceneNumber(int scene) {
    DriveMode.show();
    SceneToLoad = scene;
}

void MenuManager::DriveModeWithSceneLoad(int choice) {
    // The driving behaviour is chosen before the load is requested, so it is in place for the
    // scene that follows.
    VehicleSettings::selectDrivingBehaviour(choice);
    requestScene(SceneToLoad);
}

void MenuManager::LoadSceneAfterOptionsSelect() { requestScene(SceneToLoad); }

}  // namespace rh
